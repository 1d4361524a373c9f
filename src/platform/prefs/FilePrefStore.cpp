/*
 * Keeps integer preferences in a sorted map and rewrites the whole file when a value changes or
 * the disk is not known to match. The constructor fills the map through Load, which tries the data
 * file and then the backup, with DecodeFile checking the bytes; look-ups then use memory alone.
 * SetInt and DeleteAll go through Commit to Save, which writes a temp file, syncs it and renames
 * it into place while the previous file becomes the backup. Files that failed to load wait in
 * damaged_ and must be moved aside before a save replaces anything.
 */
#include "platform/prefs/FilePrefStore.h"

#include "platform/log/Log.h"
#include "platform/prefs/PosixFileOps.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace platform {
namespace {

// prefs.dat: a 16-byte header (magic "TWPF", format version, payload length, CRC-32 of the
// payload), then the payload: entry count, and per entry the key length, the key bytes and
// the value. Every number is 32 bits, little-endian; entries are sorted by key.
constexpr std::string_view kMagic = "TWPF";
// DecodeFile refuses any other number, and a refused file counts as damaged and is moved aside on
// the next save. Raising this without also reading the old layout would therefore drop the stored
// values.
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 16;
// An entry with an empty key: 4 bytes of key length and 4 of value.
constexpr size_t kMinEntrySize = 8;
// RemoveStaleTempFiles deletes whatever starts with this, so no file that is meant to last may
// share the prefix.
constexpr std::string_view kTempPrefix = "prefs.dat.tmp-";
constexpr int kMaxDamagedCopies = 10000;

static_assert(sizeof(int) == sizeof(int32_t), "values are stored as 32-bit integers");

// The usual reflected CRC-32 table, one entry per byte value, worked out at compile time.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

// Standard CRC-32, with all bits set at the start and inverted at the end; the text 123456789
// gives 0xCBF43926. Changing it would make existing files fail their check.
uint32_t Crc32(std::string_view bytes) {
    static constexpr std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

// The caller must have checked that four bytes exist from this position. The cast to unsigned char
// keeps bytes of 0x80 and above from being sign-extended over the higher bits.
uint32_t GetU32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

// False when the values are too big for the 32-bit lengths of the format.
bool EncodeFile(const std::map<std::string, int>& values, std::string& file) {
    // Counted in 64 bits so that the sum cannot wrap before it is compared with the limit. One
    // entry with key "a" makes 4 + 8 + 1 = 13 bytes. Passing the check also means that the entry
    // count and each key length fit their 32-bit fields.
    uint64_t payloadSize = 4;
    for (const auto& [key, value] : values) {
        payloadSize += kMinEntrySize + key.size();
    }
    if (payloadSize > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    std::string payload;
    payload.reserve(static_cast<size_t>(payloadSize));
    PutU32(payload, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        PutU32(payload, static_cast<uint32_t>(key.size()));
        payload += key;
        PutU32(payload, static_cast<uint32_t>(value));
    }
    file.clear();
    file.reserve(kHeaderSize + payload.size());
    // The order of these writes fixes the offsets DecodeFile reads: version at 4, payload length
    // at 8, CRC at 12, payload from 16.
    file += kMagic;
    PutU32(file, kFormatVersion);
    PutU32(file, static_cast<uint32_t>(payload.size()));
    PutU32(file, Crc32(payload));
    file += payload;
    return true;
}

// Empty when the file is good; otherwise what is wrong with it.
std::string DecodeFile(std::string_view file, std::map<std::string, int>& values) {
    // On failure the map must not be used: the returns for a cut-off entry leave the entries
    // decoded before it in place. Load clears the map once both files have failed.
    values.clear();
    if (file.empty()) {
        return "the file is empty";
    }
    if (file.size() < kHeaderSize) {
        return "truncated header (" + std::to_string(file.size()) + " of " + std::to_string(kHeaderSize) +
               " bytes)";
    }
    if (file.substr(0, kMagic.size()) != kMagic) {
        return "bad magic (not a preferences file)";
    }
    const uint32_t version = GetU32(file, 4);
    if (version != kFormatVersion) {
        return "unsupported format version " + std::to_string(version) + " (expected " +
               std::to_string(kFormatVersion) + ")";
    }
    const uint32_t length = GetU32(file, 8);
    const std::string_view payload = file.substr(kHeaderSize);
    if (payload.size() < length) {
        return "truncated: header says " + std::to_string(length) + " payload bytes, file has " +
               std::to_string(payload.size());
    }
    if (payload.size() > length) {
        return "length mismatch: header says " + std::to_string(length) + " payload bytes, file has " +
               std::to_string(payload.size());
    }
    const uint32_t storedCrc = GetU32(file, 12);
    const uint32_t actualCrc = Crc32(payload);
    if (storedCrc != actualCrc) {
        return "CRC mismatch (header " + Hex(storedCrc) + ", payload " + Hex(actualCrc) + ")";
    }

    // The CRC matched, so anything wrong below was written that way: still never trusted.
    if (payload.size() < 4) {
        return "garbled payload: no entry count";
    }
    const uint32_t count = GetU32(payload, 0);
    // Checked by division, since count times 8 could overflow. A 13-byte payload allows (13 - 4) /
    // 8 = 1 entry, so an absurd count is refused before the loop starts.
    if (count > (payload.size() - 4) / kMinEntrySize) {
        return "garbled payload: " + std::to_string(count) + " entries cannot fit in " +
               std::to_string(payload.size()) + " bytes";
    }
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string entry = "entry " + std::to_string(i);
        if (payload.size() - at < 4) {
            return "garbled payload: " + entry + " is cut off";
        }
        const uint32_t keySize = GetU32(payload, at);
        at += 4;
        // The first test must come first: it guarantees that the second subtraction does not wrap
        // below zero. As at never passes the payload's end, the other unsigned differences in this
        // loop hold as well.
        if (payload.size() - at < keySize || payload.size() - at - keySize < 4) {
            return "garbled payload: " + entry + " runs past the end";
        }
        std::string key(payload.substr(at, keySize));
        at += keySize;
        const int value = static_cast<int>(static_cast<int32_t>(GetU32(payload, at)));
        at += 4;
        // The map iterates in key order, so EncodeFile writes strictly rising keys. Comparing with
        // the last key read catches both a swap and a repeat, and lets the insert below go
        // straight to the end.
        if (!values.empty() && !(values.rbegin()->first < key)) {
            values.clear();
            return "garbled payload: " + entry + " is out of order or repeated";
        }
        values.emplace_hint(values.end(), std::move(key), value);
    }
    if (at != payload.size()) {
        values.clear();
        return "garbled payload: " + std::to_string(payload.size() - at) + " bytes after the last entry";
    }
    return {};
}

// Keeps a lone "/" as the root, while "/a//" becomes "/a"; paths are later joined with a slash of
// their own.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

FilePrefStore::FilePrefStore(std::string directory, FileOps& ops)
    : directory_(WithoutTrailingSlashes(std::move(directory))), ops_(ops) {
    Load();
    // Until something is written, a store that loaded from the backup (or from nothing usable)
    // still has the broken files in place.
    dirty_ = !loadedCleanly_;
}

FilePrefStore::FilePrefStore(std::string directory) : FilePrefStore(std::move(directory), SystemFileOps()) {}

int FilePrefStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void FilePrefStore::SetInt(const std::string& key, int value) {
    const auto found = values_.find(key);
    // Setting an equal value is skipped only when the disk is up to date. While dirty_ is set the
    // same call tries the save again, which is how a failed save gets another chance.
    if (found != values_.end() && found->second == value && !dirty_) {
        return;
    }
    values_[key] = value;
    Commit();
}

bool FilePrefStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void FilePrefStore::DeleteAll() {
    // Clearing still writes a file, with an entry count of 0: 16 header bytes and 4 of payload.
    // The old values remain in the backup until a later save replaces it.
    if (values_.empty() && !dirty_) {
        return;
    }
    values_.clear();
    Commit();
}

std::vector<std::pair<std::string, int>> FilePrefStore::All() const {
    return {values_.begin(), values_.end()};
}

std::string FilePrefStore::DataPath() const {
    return directory_ + "/" + std::string(kDataFileName);
}

std::string FilePrefStore::BackupPath() const {
    return directory_ + "/" + std::string(kBackupFileName);
}

void FilePrefStore::Load() {
    if (!ops_.Exists(directory_)) {
        return;
    }
    const std::string dataPath = DataPath();
    const std::string backupPath = BackupPath();
    const bool haveData = ops_.Exists(dataPath);
    const bool haveBackup = ops_.Exists(backupPath);
    if (!haveData && !haveBackup) {
        // A first run: having neither file is not an error, so nothing is logged and
        // loadedCleanly_ is left alone.
        return;
    }
    if (haveData && LoadFile(dataPath, values_)) {
        return;
    }
    // Set even if the backup turns out to be good, so that the constructor marks the store dirty
    // and the next SetInt or DeleteAll writes a proper data file.
    loadedCleanly_ = false;
    if (!haveData) {
        LogError("prefs: " + dataPath + " is missing although " + backupPath +
                 " exists (a save was cut short?); trying the backup");
    }
    if (haveBackup && LoadFile(backupPath, values_)) {
        LogWarning("prefs: loaded " + std::to_string(values_.size()) + " values from the backup " +
                   backupPath);
        return;
    }
    values_.clear();
    LogError("prefs: no usable preferences in " + directory_ +
             (haveBackup ? "" : " and no backup " + backupPath) +
             "; starting empty. Damaged files will be moved aside, not overwritten.");
}

bool FilePrefStore::LoadFile(const std::string& path, std::map<std::string, int>& into) {
    std::string bytes;
    if (FileStatus read = ops_.ReadWholeFile(path, bytes); !read) {
        LogError("prefs: cannot read " + path + ": " + read.error);
        // A file that cannot be read is treated like a damaged one: its contents are unknown, so
        // Save must not replace it.
        damaged_.push_back(path);
        return false;
    }
    if (const std::string problem = DecodeFile(bytes, into); !problem.empty()) {
        LogError("prefs: " + path + " is damaged: " + problem);
        damaged_.push_back(path);
        return false;
    }
    return true;
}

std::string FilePrefStore::SaveProblem() const {
    if (lastSaveSucceeded_) {
        return {};
    }
    return lastFailureNoSpace_ ? "the disk is full" : "the save file could not be written";
}

void FilePrefStore::Commit() {
    // Raised before saving, so that it stays set if Save fails or throws. The values in memory are
    // kept on failure, and GetInt goes on returning them.
    dirty_ = true;
    lastFailureNoSpace_ = false;
    lastSaveSucceeded_ = Save();
    dirty_ = !lastSaveSucceeded_;
}

// No step here cleans up through a destructor: when the process dies half-way, the files stay
// exactly as the last finished step left them, and the order of the steps is what keeps every
// such moment loadable. A failed step is undone by hand before returning.
bool FilePrefStore::Save() {
    const std::string dataPath = DataPath();
    const std::string backupPath = BackupPath();
    const std::string newBackupPath = backupPath + ".new";
    const std::string failed = "prefs: could not save " + dataPath + ": ";

    std::string bytes;
    // Encoding comes before any file operation, so values that are too large leave the disk
    // untouched.
    if (!EncodeFile(values_, bytes)) {
        LogError(failed + "the preferences are too large to store");
        return false;
    }
    if (!ops_.Exists(directory_)) {
        if (FileStatus created = ops_.CreateDirectories(directory_); !created) {
            LogError(failed + created.error);
            lastFailureNoSpace_ = created.noSpace;
            return false;
        }
    }
    // Must come before the link and renames below. Otherwise a damaged data file would become the
    // backup and push out the good copy the values were loaded from.
    if (!MoveDamagedAside()) {
        return false;
    }
    // Done before this save creates its own temp file, which would match the same prefix. It is
    // tried once per store, even if the listing fails.
    if (!firstSaveDone_) {
        RemoveStaleTempFiles();
        firstSaveDone_ = true;
    }

    FileHandle handle = kNoFile;
    std::string tempPath;
    FileStatus status = ops_.CreateTempFile(directory_, std::string(kTempPrefix), handle, tempPath);
    if (!status) {
        LogError(failed + status.error);
        lastFailureNoSpace_ = status.noSpace;
        return false;
    }
    // Ends a failed save with the temp file removed, and returns false for the caller to pass on.
    // stillOpen must be false once Close has been called, since Close releases the handle even on
    // error and the number may by then belong to another file.
    const auto abandon = [&](const FileStatus& why, bool stillOpen) {
        LogError(failed + why.error + " (while saving through " + tempPath +
                 "; the last saved values stay on disk)");
        lastFailureNoSpace_ = why.noSpace;
        if (stillOpen) {
            ops_.Close(handle);
        }
        if (FileStatus removed = ops_.Remove(tempPath); !removed) {
            LogWarning("prefs: could not remove the unfinished " + tempPath + ": " + removed.error);
        }
        return false;
    };
    if (!(status = ops_.WriteAll(handle, bytes))) {
        return abandon(status, true);
    }
    // The bytes must reach the disk before the rename; otherwise a power cut could leave the final
    // name on a file whose contents were not written.
    if (!(status = ops_.SyncFile(handle))) {
        return abandon(status, true);
    }
    if (!(status = ops_.Close(handle))) {
        return abandon(status, false);
    }

    // The current file becomes the backup. Normally a hard link to it waits beside prefs.bak
    // and replaces it only once the new file is in, so prefs.dat is always there and a failure
    // leaves both files as they were. Where links are not supported, prefs.dat is renamed to
    // the backup instead; until the next rename only the backup holds the values, which is
    // where a load looks when prefs.dat is missing.
    if (FileStatus removed = ops_.Remove(newBackupPath); !removed) {
        // Only a warning: Link refuses an existing target, so a leftover that stays sends this
        // save down the rename path instead.
        LogWarning("prefs: could not remove the leftover " + newBackupPath + ": " + removed.error);
    }
    bool linked = false;
    bool movedToBackup = false;
    if (ops_.Exists(dataPath)) {
        if (FileStatus link = ops_.Link(dataPath, newBackupPath); link) {
            linked = true;
        } else {
            LogWarning("prefs: " + link.error + "; renaming " + dataPath + " to " + backupPath + " instead");
            if (!(status = ops_.Rename(dataPath, backupPath))) {
                return abandon(status, false);
            }
            movedToBackup = true;
        }
    }
    // With links, if the data file holds v1 and the backup v0, the waiting link also holds v1.
    // This rename makes the data file v2 without touching the link, and the next one makes the
    // backup v1.
    if (!(status = ops_.Rename(tempPath, dataPath))) {
        if (linked) {
            ops_.Remove(newBackupPath);
        }
        if (movedToBackup) {
            // Back where it was, so that the next start loads cleanly; the backup it replaced
            // is gone either way.
            if (FileStatus restored = ops_.Rename(backupPath, dataPath); !restored) {
                LogWarning("prefs: the last saved values are only in " + backupPath + ": " + restored.error);
            }
        }
        return abandon(status, false);
    }
    // The new values are in; from here on a failure costs at most the freshness of the backup.
    if (linked) {
        if (FileStatus renamed = ops_.Rename(newBackupPath, backupPath); !renamed) {
            LogWarning("prefs: could not update the backup " + backupPath + ": " + renamed.error);
            ops_.Remove(newBackupPath);
        }
    }
    if (FileStatus synced = ops_.SyncDirectory(directory_); !synced) {
        LogError("prefs: wrote " + dataPath + " but a power cut could still undo it: " + synced.error);
        // The new file is in place, but the save counts as failed, so dirty_ stays set and setting
        // the same value again repeats the whole save.
        return false;
    }
    return true;
}

bool FilePrefStore::MoveDamagedAside() {
    while (!damaged_.empty()) {
        const std::string path = damaged_.back();
        // Already gone, so there is nothing left to preserve.
        if (!ops_.Exists(path)) {
            damaged_.pop_back();
            continue;
        }
        std::string aside;
        // Takes the first free number: with copies 1 and 2 present, the new one is 3. Exists
        // answers true when a look-up fails, so a doubtful name is passed over rather than renamed
        // onto. If no number is free, aside stays empty and the save is refused.
        for (int n = 1; n <= kMaxDamagedCopies && aside.empty(); ++n) {
            std::string candidate = path + ".damaged-" + std::to_string(n);
            if (!ops_.Exists(candidate)) {
                aside = std::move(candidate);
            }
        }
        FileStatus moved = aside.empty() ? FileStatus::Failure("no free name for a copy of " + path)
                                         : ops_.Rename(path, aside);
        if (!moved) {
            LogError("prefs: not saving, so as not to write over the damaged " + path + ": " + moved.error);
            return false;
        }
        LogWarning("prefs: moved the damaged " + path + " aside to " + aside);
        // Dropped from the list only after the rename worked, so a failure above leaves the path
        // queued for the next save.
        damaged_.pop_back();
    }
    return true;
}

void FilePrefStore::RemoveStaleTempFiles() {
    std::vector<std::string> names;
    if (FileStatus listed = ops_.ListDirectory(directory_, names); !listed) {
        // Leftovers are not read by Load, so failing to find or remove them does not stop the
        // save.
        LogWarning("prefs: could not look for leftover temp files: " + listed.error);
        return;
    }
    for (const std::string& name : names) {
        if (name.compare(0, kTempPrefix.size(), kTempPrefix) != 0) {
            continue;
        }
        const std::string path = directory_ + "/" + name;
        if (FileStatus removed = ops_.Remove(path); !removed) {
            LogWarning("prefs: could not remove the leftover " + path + ": " + removed.error);
        } else {
            LogInfo("prefs: removed " + path + ", left by a save that was cut short");
        }
    }
}

} // namespace platform
