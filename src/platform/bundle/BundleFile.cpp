/*
 * Converts between a list of entries and the bytes of a bundle file. WriteBundleFile builds the
 * payload first, because the header carries its length and checksum. ReadBundleFile goes the other
 * way, checking the header and checksum before a Reader steps through the entries, and it returns
 * either the full list or none of it. The order and width of the fields are written out once in
 * each function, so a change to one must be made in the other.
 */
#include "platform/bundle/BundleFile.h"

#include "platform/data/SceneLoader.h"
#include "platform/net/Crc32.h"

#include <cstring>

namespace platform {

namespace {

// Writes the low 16 bits, low byte first: 0x1234 becomes 34 12. Higher bits are dropped, which
// PutU32 relies on only after splitting the value itself.
void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

// Reads little-endian numbers and strings, refusing to step past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool U16(std::uint32_t& v) { return Number(2, v); }
    bool U32(std::uint32_t& v) { return Number(4, v); }
    bool Bytes(std::size_t n, std::string& out) {
        // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could overflow
        // for a huge n.
        if (bytes_.size() - at_ < n) {
            return false;
        }
        out.assign(bytes_.substr(at_, n));
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    bool Number(std::size_t n, std::uint32_t& v) {
        if (bytes_.size() - at_ < n) {
            return false;
        }
        v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The step through unsigned char keeps bytes of 0x80 and above from being
            // sign-extended over the higher bits. The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        }
        at_ += n;
        return true;
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool IsValidKind(const std::string& kind) {
    if (kind.empty() || kind.size() > kBundleMaxKindBytes) {
        return false;
    }
    for (char c : kind) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string WriteBundleFile(const std::vector<BundleEntry>& entries) {
    std::string payload;
    for (const auto& e : entries) {
        PutU16(payload, static_cast<std::uint32_t>(e.kind.size()));
        payload += e.kind;
        PutU16(payload, static_cast<std::uint32_t>(e.name.size()));
        payload += e.name;
        PutU32(payload, static_cast<std::uint32_t>(e.document.size()));
        payload += e.document;
    }
    // The size is passed because the magic has no terminating zero.
    std::string out(kBundleMagic, sizeof kBundleMagic);
    PutU32(out, kBundleFormatVersion);
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    PutU32(out, Crc32(payload));
    return out + payload;
}

std::optional<std::vector<BundleEntry>> ReadBundleFile(std::string_view bytes, const std::string& label,
                                                       std::string& error) {
    auto fail = [&](const std::string& text) {
        error = label + ": " + text;
        return std::nullopt;
    };
    // Comes first, so that an oversized input costs neither a checksum nor a copy.
    if (bytes.size() > kBundleMaxTotalBytes) {
        return fail("larger than " + std::to_string(kBundleMaxTotalBytes) + " bytes");
    }
    if (bytes.size() < kBundleHeaderBytes ||
        std::memcmp(bytes.data(), kBundleMagic, sizeof kBundleMagic) != 0) {
        return fail("not a bundle (bad magic bytes)");
    }
    // The size test above guarantees the 16 bytes after the magic, just enough for four U32 reads,
    // so their results need no check.
    Reader header(bytes.substr(sizeof kBundleMagic, kBundleHeaderBytes - sizeof kBundleMagic));
    std::uint32_t version = 0, count = 0, length = 0, crc = 0;
    header.U32(version);
    header.U32(count);
    header.U32(length);
    header.U32(crc);
    if (version != kBundleFormatVersion) {
        return fail("format version " + std::to_string(version) + " is not known (expected " +
                    std::to_string(kBundleFormatVersion) + ")");
    }
    if (count > kBundleMaxEntries) {
        return fail(std::to_string(count) + " entries, more than " + std::to_string(kBundleMaxEntries));
    }
    const std::string_view payload = bytes.substr(kBundleHeaderBytes);
    // The length must match exactly: a file of 100 bytes has to declare 76.
    if (payload.size() != length) {
        return fail("payload is " + std::to_string(payload.size()) + " bytes, header says " +
                    std::to_string(length) + " (truncated or padded)");
    }
    // Covers the payload only. A wrong entry count passes here and shows up below, as a truncated
    // entry when too high or as leftover bytes when too low.
    if (Crc32(payload) != crc) {
        return fail("checksum does not match: the file is damaged");
    }
    std::vector<BundleEntry> entries;
    Reader in(payload);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i) + ": ";
        BundleEntry e;
        std::uint32_t n = 0;
        // The limit is tested before Bytes copies anything, and a failed read of n stops the chain
        // before n is used.
        if (!in.U16(n) || n > kBundleMaxKindBytes || !in.Bytes(n, e.kind)) {
            return fail(where + "truncated or oversized kind");
        }
        if (!IsValidKind(e.kind)) {
            return fail(where + "kind \"" + e.kind + "\" is not a valid kind name");
        }
        // Needs no limit of its own, since a 16-bit length cannot exceed 65535.
        if (!in.U16(n) || !in.Bytes(n, e.name)) {
            return fail(where + "truncated name");
        }
        if (!IsValidContentName(e.name)) {
            return fail(where + e.kind + " name \"" + e.name +
                        "\" is not a valid name (plain letters, digits, '_', '-', ' ', '.', no leading '.')");
        }
        if (!in.U32(n) || n > kBundleMaxDocumentBytes || !in.Bytes(n, e.document)) {
            return fail(where + e.kind + " \"" + e.name + "\": truncated or oversized document");
        }
        entries.push_back(std::move(e));
    }
    if (!in.AtEnd()) {
        return fail("bytes left over after the last entry");
    }
    return entries;
}

} // namespace platform
