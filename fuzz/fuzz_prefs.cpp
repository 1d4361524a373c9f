// The preference file reader on any bytes, as prefs.dat or (behind a damaged prefs.dat) as
// prefs.bak; then a save and a second load, which must give back exactly what was kept.
//
// The first byte picks how the rest is used: bit 0 rewrites the header's length and CRC to
// match the bytes (so that the fuzzer reaches the entries behind the checksum), bit 1 puts
// the bytes in the backup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "MemoryFileOps.h"
#include "platform/prefs/FilePrefStore.h"

namespace {

uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutU32At(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0];
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr size_t kHeaderSize = 16;
    if ((mode & 1) && file.size() >= kHeaderSize) {
        const std::string_view payload = std::string_view(file).substr(kHeaderSize);
        PutU32At(file, 8, static_cast<uint32_t>(payload.size()));
        PutU32At(file, 12, Crc32(payload));
    }

    const std::string dir = fuzz::MemoryFileOps::kDirectory;
    fuzz::MemoryFileOps ops;
    if (mode & 2) {
        ops.files[dir + "/prefs.dat"] = "damaged";
        ops.files[dir + "/prefs.bak"] = file;
    } else {
        ops.files[dir + "/prefs.dat"] = file;
    }

    std::vector<std::pair<std::string, int>> kept;
    {
        platform::FilePrefStore store(dir, ops);
        (void)store.GetInt("TotalCoins");
        store.SetInt("FuzzMarker", static_cast<int>(size));
        kept = store.All();
        if (!store.LastSaveSucceeded()) {
            std::abort(); // memory files never fail
        }
    }
    platform::FilePrefStore reread(dir, ops);
    if (reread.All() != kept || !reread.LoadedCleanly()) {
        std::abort(); // a save that does not read back is a lost save
    }
    fuzz::ForgetLoggedProblems();
    return 0;
}
