/*
 * Names, lists, reads and stores the download cache's entry files. A store verifies the partial
 * file, appends the address and trailer, syncs, and only then renames it to its entry name; a read
 * checks the same layout from the end of the file backwards before handing out the body. The
 * functions keep no state between calls and report failures in their result structs.
 * ScanCacheFolder deletes every partial file it finds, so it has to run before a download starts
 * writing one.
 */
#include "platform/net/CacheFiles.h"

#include "platform/net/Crc32.h"
#include "platform/prefs/PosixFileOps.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kMagic[4] = {'T', 'W', 'D', 'C'};
constexpr std::uint32_t kFormat = 1;

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
// The caller makes sure that `at + bytes` lies within the string. The cast to unsigned char stops
// bytes of 0x80 and above from being sign-extended over the higher ones.
std::uint64_t GetLe(const std::string& s, size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    }
    return v;
}

// 64-bit FNV-1a, which is quick but not collision-proof; ReadCacheEntry therefore compares the
// stored address too. A change here would give existing entries names that are no longer looked
// up.
std::uint64_t Fnv1a64(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 0x100000001b3ull;
    }
    return h;
}

bool IsEntryName(const std::string& name) {
    if (name.size() != 16 + 6 || name.compare(16, 6, ".entry") != 0) {
        return false;
    }
    for (size_t i = 0; i < 16; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string AppendAndSync(const std::string& path, const std::string& tail) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    FileOps& files = SystemFileOps();
    FileStatus status = files.WriteAll(fd, tail);
    if (status) {
        status = files.SyncFile(fd);
    }
    // Closed even after a failed write or sync, so the descriptor does not leak; the earlier error
    // is the one reported. A failing close counts as a failure too.
    FileStatus closed = files.Close(fd);
    if (!status) {
        return status.error;
    }
    return closed ? std::string() : closed.error;
}

} // namespace

std::string CacheEntryFileName(const std::string& address, std::uint32_t version) {
    static const char* kHex = "0123456789abcdef";
    // The newline keeps the two parts apart: without it, address "a1" with version 2 and "a" with
    // version 12 would both hash "a12".
    const std::uint64_t h = Fnv1a64(address + '\n' + std::to_string(version));
    std::string name(16, '0');
    for (int i = 0; i < 16; ++i) {
        // The lowest four bits go last, so the name reads as the usual hexadecimal number with its
        // leading zeros.
        name[15 - i] = kHex[(h >> (4 * i)) & 0xF];
    }
    return name + ".entry";
}

std::string CacheEntryTail(const std::string& address, std::uint32_t version, std::uint64_t bodyLength,
                           std::uint32_t bodyCrc) {
    std::string trailer(kMagic, 4);
    PutU32(trailer, kFormat);
    PutU64(trailer, bodyLength);
    PutU32(trailer, bodyCrc);
    PutU32(trailer, version);
    PutU32(trailer, static_cast<std::uint32_t>(address.size()));
    // At this point the trailer holds 4 + 4 + 8 + 4 + 4 + 4 = 28 bytes; this checksum brings it to
    // kCacheTrailerBytes. The order of the fields must match the offsets in ReadCacheEntry.
    PutU32(trailer, Crc32(address + trailer));
    return address + trailer;
}

CacheScan ScanCacheFolder(const std::string& folder) {
    CacheScan scan;
    FileOps& files = SystemFileOps();
    if (FileStatus made = files.CreateDirectories(folder); !made) {
        scan.error = made.error;
        return scan;
    }
    std::vector<std::string> names;
    if (FileStatus listed = files.ListDirectory(folder, names); !listed) {
        scan.error = listed.error;
        return scan;
    }
    for (const std::string& name : names) {
        const std::string path = Join(folder, name);
        // Partial files are handled before the name check below, which would merely skip them. One
        // that cannot be removed is not counted and does not fail the scan.
        if (name.rfind(kCacheTempPrefix, 0) == 0) {
            if (files.Remove(path)) {
                ++scan.removedPartials;
            }
            continue;
        }
        struct stat info {};
        // Foreign files, folders and files that vanish after the listing are passed over without
        // an error.
        if (!IsEntryName(name) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        // The seconds are widened to 64 bits before the multiplication, as nanoseconds since the
        // epoch do not fit in 32.
        scan.entries.push_back(CacheFileInfo{name, static_cast<std::int64_t>(info.st_size),
                                             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                                                 info.st_mtim.tv_nsec});
    }
    return scan;
}

CacheRead ReadCacheEntry(const std::string& folder, const std::string& name, const std::string& address,
                         std::uint32_t version) {
    CacheRead read;
    const std::string path = Join(folder, name);
    FileOps& files = SystemFileOps();
    std::string data;
    if (!files.Exists(path) || !files.ReadWholeFile(path, data)) {
        read.status = CacheRead::Status::Missing;
        return read;
    }
    // Deletes the file as well, so the next read of this entry reports Missing instead of failing
    // the same check again.
    auto damaged = [&](std::string why) {
        files.Remove(path);
        read.status = CacheRead::Status::Damaged;
        read.why = std::move(why);
        return read;
    };
    // Must come first: the subtraction below is unsigned and would wrap round for a shorter file.
    if (data.size() < kCacheTrailerBytes) {
        return damaged("shorter than its trailer");
    }
    const size_t t = data.size() - kCacheTrailerBytes;
    if (data.compare(t, 4, kMagic, 4) != 0 || GetLe(data, t + 4, 4) != kFormat) {
        return damaged("no trailer at its end");
    }
    const std::uint64_t bodyLength = GetLe(data, t + 8, 8);
    const auto bodyCrc = static_cast<std::uint32_t>(GetLe(data, t + 16, 4));
    const auto storedVersion = static_cast<std::uint32_t>(GetLe(data, t + 20, 4));
    const std::uint64_t addressLength = GetLe(data, t + 24, 4);
    const auto trailerCrc = static_cast<std::uint32_t>(GetLe(data, t + 28, 4));
    // Testing the address length first keeps `t - addressLength` from wrapping. For a 100-byte
    // body and a 20-byte address the file has 152 bytes, so t is 120 and the body length must be
    // 100.
    if (addressLength > t || bodyLength != t - addressLength) {
        return damaged("its length does not match its trailer");
    }
    const size_t addressStart = t - addressLength;
    // Covers the address and the trailer up to, but not including, the checksum itself.
    if (Crc32(std::string_view(data).substr(addressStart, addressLength + 28)) != trailerCrc) {
        return damaged("its trailer's checksum is wrong");
    }
    // Also catches two addresses whose hashes give the same file name; the entry found is then
    // removed like a damaged one.
    if (storedVersion != version || data.compare(addressStart, addressLength, address) != 0) {
        return damaged("it holds another address or version");
    }
    if (Crc32(std::string_view(data).substr(0, bodyLength)) != bodyCrc) {
        return damaged("its checksum is wrong");
    }
    // The modification time is the entry's last use, for the size cap.
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    // The body lies at the front, so cutting off the address and trailer leaves just the body
    // without a second copy.
    data.resize(bodyLength);
    read.status = CacheRead::Status::Ok;
    read.body = std::move(data);
    return read;
}

CacheStore StoreCacheEntry(const std::string& folder, const std::string& partialPath, const std::string& name,
                           const std::string& address, std::uint32_t version, std::int64_t expectedBytes,
                           std::uint32_t expectedCrc, const std::vector<std::string>& evict) {
    CacheStore store;
    FileOps& files = SystemFileOps();
    std::string body;
    if (FileStatus read = files.ReadWholeFile(partialPath, body); !read) {
        files.Remove(partialPath);
        store.error = read.error;
        return store;
    }
    // Compares what the disk gives back with what the transfer counted, so a short or altered
    // write never becomes an entry.
    if (static_cast<std::int64_t>(body.size()) != expectedBytes || Crc32(body) != expectedCrc) {
        files.Remove(partialPath);
        store.error = "the downloaded file " + partialPath + " reads back " + std::to_string(body.size()) +
                      " bytes, " + std::to_string(expectedBytes) + " were received, or its checksum differs";
        return store;
    }
    // Set before anything is appended: if storing fails from here on, the caller still gets the
    // verified body along with the error.
    store.bodyRead = true;
    const std::string tail = CacheEntryTail(address, version, body.size(), expectedCrc);
    store.body = std::move(body);
    if (std::string failed = AppendAndSync(partialPath, tail); !failed.empty()) {
        files.Remove(partialPath);
        store.error = failed;
        return store;
    }
    // Old entries go only after the new file is complete and synced, so a failed check or append
    // costs none of them.
    for (const std::string& victim : evict) {
        files.Remove(Join(folder, victim));
    }
    if (FileStatus renamed = files.Rename(partialPath, Join(folder, name)); !renamed) {
        files.Remove(partialPath);
        store.error = renamed.error;
        return store;
    }
    // The result is not looked at: the entry already stands under its final name, and the store
    // counts as done.
    files.SyncDirectory(folder);
    store.size = static_cast<std::int64_t>(store.body.size() + tail.size());
    return store;
}

} // namespace platform
