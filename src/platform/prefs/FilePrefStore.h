// The preference store on disk: prefs.dat in one directory, the previous good file kept
// as prefs.bak, every change written to a temp file and renamed into place before returning.
#pragma once

#include "platform/prefs/FileOps.h"
#include "platform/prefs/PrefStore.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class FilePrefStore final : public PrefStore {
public:
    static constexpr std::string_view kDataFileName = "prefs.dat";
    static constexpr std::string_view kBackupFileName = "prefs.bak";

    // Loads at once; a missing directory is an empty store and is only created by the first save.
    FilePrefStore(std::string directory, FileOps& ops);
    explicit FilePrefStore(std::string directory);

    FilePrefStore(const FilePrefStore&) = delete;
    FilePrefStore& operator=(const FilePrefStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, int>> All() const override;

    // False when prefs.dat was missing or damaged while something else was there (the backup,
    // a damaged file); the details went to the log.
    bool LoadedCleanly() const { return loadedCleanly_; }
    // False when the latest change could not be written; it is kept in memory and goes out
    // with the next save.
    bool LastSaveSucceeded() const { return lastSaveSucceeded_; }
    std::string SaveProblem() const override;

    const std::string& Directory() const { return directory_; }
    std::string DataPath() const;
    std::string BackupPath() const;

private:
    void Load();
    bool LoadFile(const std::string& path, std::map<std::string, int>& into);
    void Commit();
    bool Save();
    bool MoveDamagedAside();
    void RemoveStaleTempFiles();

    std::string directory_;
    FileOps& ops_;
    std::map<std::string, int> values_;
    // Files found damaged at load; they are renamed aside before anything is written over them.
    std::vector<std::string> damaged_;
    bool loadedCleanly_ = true;
    bool lastSaveSucceeded_ = true;
    bool lastFailureNoSpace_ = false;
    // The disk holds something other than values_ (a save failed or was never made).
    bool dirty_ = false;
    bool firstSaveDone_ = false;
};

} // namespace platform
