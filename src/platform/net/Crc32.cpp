/*
 * Computes CRC-32 a byte at a time through a 256-entry table, built on the first call and then
 * shared.
 */
#include "platform/net/Crc32.h"

#include <array>

namespace platform {
namespace {

std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

} // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = MakeTable();
    const auto* p = static_cast<const unsigned char*>(data);
    // Undoes the inversion the previous call ended with, so pieces chain; a start of 0 becomes
    // 0xFFFFFFFF.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

} // namespace platform
