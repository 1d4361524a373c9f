// The download cache's files, and the work on them that runs off the main thread.
//
// An entry is one file, named "<16 hex digits>.entry" from a hash of the address and the
// version (never from the address itself, so nothing from outside picks a path). It holds the
// body, then the address, then a fixed 32-byte trailer (all numbers little-endian):
//   "TWDC"  format 1 (u32)  body length (u64)  body CRC-32 (u32)  version (u32)
//   address length (u32)  CRC-32 of the address and the trailer's first 28 bytes (u32)
// Entries are written as "partial-*" files in the same folder, synced, checked and renamed
// into place, so a crash leaves the old state or the whole entry; partial files found at
// start are what a crash left behind, and are removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kCacheTempPrefix = "partial-";
inline constexpr std::size_t kCacheTrailerBytes = 32;

std::string CacheEntryFileName(const std::string& address, std::uint32_t version);
// The address and trailer that follow `body` in an entry file.
std::string CacheEntryTail(const std::string& address, std::uint32_t version, std::uint64_t bodyLength,
                           std::uint32_t bodyCrc);

struct CacheFileInfo {
    std::string name;
    std::int64_t size = 0;
    std::int64_t lastUse = 0; // nanoseconds since the epoch, from the file's modification time
};

struct CacheScan {
    std::string error; // the folder cannot be made or read: the cache works without storing
    std::vector<CacheFileInfo> entries;
    int removedPartials = 0;
};
// Creates the folder when missing, removes what earlier crashes left, lists the entries.
CacheScan ScanCacheFolder(const std::string& folder);

struct CacheRead {
    enum class Status { Ok, Missing, Damaged } status = Status::Missing;
    std::string why; // for Damaged: what was wrong
    std::string body;
};
// Reads and checks an entry; marks it used on success; removes it when it is damaged (wrong
// length, checksum, address or version).
CacheRead ReadCacheEntry(const std::string& folder, const std::string& name, const std::string& address,
                         std::uint32_t version);

struct CacheStore {
    std::string error;     // empty when the entry was stored
    bool bodyRead = false; // the downloaded body read back whole and matching, in `body`
    std::string body;
    std::int64_t size = 0; // of the stored entry file
};
// Checks a finished download (its length and CRC-32 as the transfer saw them), adds the tail,
// syncs, removes `evict` (entry names) and renames it into place as `name`.
CacheStore StoreCacheEntry(const std::string& folder, const std::string& partialPath, const std::string& name,
                           const std::string& address, std::uint32_t version, std::int64_t expectedBytes,
                           std::uint32_t expectedCrc, const std::vector<std::string>& evict);

} // namespace platform
