// The bytes of a bundle file: a header, then entries of named JSON documents. Data only,
// never code, and every size is bounded so that a hostile file cannot make a reader
// allocate without limit.
//
//   header (24 bytes, little-endian): "TWBUNDLE", u32 format version, u32 entry count,
//                                     u32 payload length, u32 CRC-32 of the payload
//   payload: per entry  u16 kind length, kind, u16 name length, name,
//                       u32 document length, document (UTF-8 JSON)
//
// ReadBundleFile checks only the container (magic, version, sizes, checksum, names); what the
// documents mean is Bundle's business (Bundle.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BundleEntry {
    std::string kind; // "template", "material", or a kind a subsystem registered (BundleKinds.h)
    std::string name;
    std::string document;
};

constexpr char kBundleMagic[8] = {'T', 'W', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr std::uint32_t kBundleFormatVersion = 1;
constexpr std::size_t kBundleHeaderBytes = 24;
constexpr std::size_t kBundleMaxEntries = 1024;
constexpr std::size_t kBundleMaxKindBytes = 32;
constexpr std::size_t kBundleMaxDocumentBytes = 4u << 20;
constexpr std::size_t kBundleMaxTotalBytes = 32u << 20;

std::string WriteBundleFile(const std::vector<BundleEntry>& entries);

// The entries, or nullopt with `error` saying what is wrong, starting with `label`.
std::optional<std::vector<BundleEntry>> ReadBundleFile(std::string_view bytes, const std::string& label,
                                                       std::string& error);

} // namespace platform
