// CRC-32 (the zlib / PNG polynomial), for checking that a stored download reads back as written.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Feed bytes in any number of pieces: Crc32Update(Crc32Update(0, a), b) == Crc32Update(0, a + b).
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);
inline std::uint32_t Crc32(std::string_view bytes) {
    return Crc32Update(0, bytes.data(), bytes.size());
}

} // namespace platform
