/*
 * Picks the transport at compile time: Emscripten builds get UnavailableTransport and ignore the
 * settings, the others get CurlTransport with the settings passed on.
 */
#include "platform/net/DownloadTransport.h"
#include "platform/net/UnavailableTransport.h"
#ifndef __EMSCRIPTEN__
#include "platform/net/CurlTransport.h"
#endif

namespace platform {

std::unique_ptr<DownloadTransport> CreateDefaultDownloadTransport(const DownloadTransportSettings& settings) {
#ifdef __EMSCRIPTEN__
    (void)settings;
    return std::make_unique<UnavailableTransport>();
#else
    return std::make_unique<CurlTransport>(settings);
#endif
}

} // namespace platform
