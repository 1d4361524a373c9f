// The preference stores: the contract both share, the file store's crash safety (a fault or
// a simulated crash at every step of a save), recovery from damaged files, and the paths.
#include "platform/log/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PosixFileOps.h"
#include "platform/prefs/PrefsPaths.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace platform {
namespace {

using Values = std::vector<std::pair<std::string, int>>;

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique suffix into this buffer, so it has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tideway-prefs-test-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        // The error_code overload of remove_all reports failure without throwing, which matters
        // inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // The object owns the directory on disk. A copy would remove it while the original still used
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Returns the raw bytes with no newline translation. A file that cannot be opened reads as an
// empty string, so the result alone does not tell a missing file from an empty one.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content, creating the file if needed. The stream is flushed and closed when
// the function returns, so a store opened afterwards sees the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool PathExists(const std::string& path) {
    struct stat info;
    // lstat does not follow symbolic links, so a dangling link still counts as present. Any lstat
    // error counts as absent.
    return ::lstat(path.c_str(), &info) == 0;
}

// Lists one level only and gives an empty set when the directory cannot be read. The set sorts the
// names, which keeps failure messages stable.
std::set<std::string> NamesIn(const std::string& directory) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Describe(const Values& values) {
    std::string text = "{";
    for (const auto& [key, value] : values) {
        // The text starts as "{", so a length above 1 means that an entry has already been written
        // and a separator is due.
        if (text.size() > 1) {
            text += ", ";
        }
        for (const char ch : key) {
            // Where plain char is signed, bytes from 0x80 up are negative and would pass the test
            // for control characters. As unsigned values they go through unescaped, so UTF-8 keys
            // stay readable.
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20 || byte == 0x7f) {
                // The escape takes four characters and a terminator, for example \x0a for a
                // newline, so eight bytes are enough.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                text += escaped;
            } else {
                text += ch;
            }
        }
        text += "=" + std::to_string(value);
    }
    return text + "}";
}

std::string Describe(const std::set<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return "[" + text + "]";
}

std::string Describe(const std::vector<LogLine>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += "\n  " + line.text;
    }
    return text.empty() ? " (nothing)" : text;
}

// All the parts must occur in one and the same line, and that line must have exactly the given
// level. Parts spread over several lines do not count, so a path and its reason have to be
// reported together.
bool Logged(const std::vector<LogLine>& lines, LogLevel level, const std::vector<std::string>& parts) {
    for (const auto& line : lines) {
        bool all = line.level == level;
        for (const auto& part : parts) {
            all = all && line.text.find(part) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// The file layout, written out independently of the store so that the two must agree.
void PutU32(std::string& out, uint32_t value) {
    // Low byte first, whatever the byte order of the machine: 1500 is 0x5DC and becomes DC 05 00
    // 00. A negative int arrives already converted to unsigned, so -2 becomes FE FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

// The usual reflected CRC-32, worked out bit by bit without a table. It starts from all ones and
// inverts the result, so empty input gives 0.
uint32_t BitwiseCrc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        // Without the cast a byte from 0x80 up could be sign-extended and disturb the upper 24
        // bits of the running value.
        crc ^= static_cast<unsigned char>(ch);
        for (int bit = 0; bit < 8; ++bit) {
            // 0 minus the low bit is either zero or all ones, so the polynomial is mixed in just
            // when the bit shifted out is 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Builds the payload: an entry count, then for each entry the key length, the key bytes and the
// value. {coins=1} takes 4 + (4 + 5 + 4) = 17 bytes. Entries are written in the order given, so a
// comparison with a saved file needs them sorted by key. Passing count makes the stated number
// disagree with the entries, for the damage tests.
std::string Entries(const Values& values, std::optional<uint32_t> count = std::nullopt) {
    std::string payload;
    PutU32(payload, count.value_or(static_cast<uint32_t>(values.size())));
    for (const auto& [key, value] : values) {
        PutU32(payload, static_cast<uint32_t>(key.size()));
        payload += key;
        PutU32(payload, static_cast<uint32_t>(value));
    }
    return payload;
}

// Puts the 16-byte header in front of the payload: magic, version, payload length and CRC, four
// bytes each. The CRC covers the payload alone, so a payload that makes no sense still gets a
// matching checksum here and reaches the checks that come after it.
std::string PrefsFile(const std::string& payload, uint32_t version = 1) {
    std::string file = "TWPF";
    PutU32(file, version);
    PutU32(file, static_cast<uint32_t>(payload.size()));
    PutU32(file, BitwiseCrc32(payload));
    return file + payload;
}

// Keeps expected errors off the test output and gives each test a log of its own. Fixtures that
// override SetUp or TearDown have to call these versions as well.
class QuietLog : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEcho(false);
        // The result is dropped on purpose: expectations such as TakeLoggedProblems().empty() must
        // speak of this test alone.
        TakeLoggedProblems();
    }
    void TearDown() override {
        TakeLoggedProblems();
        SetLogEcho(true);
    }
};

// What every PrefStore promises.

template <typename Store> struct StoreMaker;

// The primary template is only declared, so adding a store type to StoreTypes without a
// specialization here fails to compile.
template <> struct StoreMaker<MemoryPrefStore> {
    std::unique_ptr<PrefStore> Make() { return std::make_unique<MemoryPrefStore>(); }
};

template <> struct StoreMaker<FilePrefStore> {
    // The directory belongs to the maker, which the fixture holds, so it outlives the stores that
    // a test body creates from it.
    TempDir dir;
    std::unique_ptr<PrefStore> Make() { return std::make_unique<FilePrefStore>(dir.Path()); }
};

template <typename Store> class PrefStoreContract : public QuietLog {
protected:
    StoreMaker<Store> maker_;
};

using StoreTypes = ::testing::Types<MemoryPrefStore, FilePrefStore>;
// Runs each TYPED_TEST below once per store type. The bodies reach the fixture through this->
// because its members depend on the template parameter.
TYPED_TEST_SUITE(PrefStoreContract, StoreTypes);

TYPED_TEST(PrefStoreContract, MissingKeysGiveTheDefaultAndSetValuesReplaceOldOnes) {
    auto store = this->maker_.Make();
    EXPECT_EQ(store->GetInt("coins"), 0);
    EXPECT_EQ(store->GetInt("coins", -5), -5);
    EXPECT_FALSE(store->HasKey("coins"));

    store->SetInt("coins", 10);
    // Storing 0 over 10 checks two things: the old value is replaced, and 0, which is also
    // GetInt's own default, is not mistaken for a missing key. Reading it back with -5 as the
    // default tells the two apart.
    store->SetInt("coins", 0);
    EXPECT_TRUE(store->HasKey("coins")) << "a key set to the default value is still a key";
    EXPECT_EQ(store->GetInt("coins", -5), 0);
    EXPECT_FALSE(store->HasKey("Coins"));
}

TYPED_TEST(PrefStoreContract, AllIsSortedByKeyBytesAndDeleteAllEmptiesIt) {
    auto store = this->maker_.Make();
    store->SetInt("ship.b", 2);
    store->SetInt("Z", 26);
    store->SetInt("ship.a", 1);
    // The first byte, 0xC3, must sort after "Z" (0x5A) and "ship" (0x73). A comparison of signed
    // chars would see it as negative and put it ahead of them. The keys are also inserted out of
    // order, so insertion order cannot pass for sorting.
    store->SetInt("\xc3\xa9t\xc3\xa9", 3);
    store->SetInt("", 4);
    const Values expected = {{"", 4}, {"Z", 26}, {"ship.a", 1}, {"ship.b", 2}, {"\xc3\xa9t\xc3\xa9", 3}};
    EXPECT_EQ(store->All(), expected)
        << "expected " << Describe(expected) << ", got " << Describe(store->All());

    store->DeleteAll();
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(store->HasKey("Z"));
    // A store that has been emptied must stay usable, and nothing from before may come back with
    // the new key.
    store->SetInt("after", 1);
    EXPECT_EQ(store->All(), (Values{{"after", 1}}));
}

// Round trips through the disk.

class FilePrefStoreTest : public QuietLog {
protected:
    // Reads the state back through a new store on the same directory, so the values come from disk
    // and not from another object's memory. An unclean load is reported as a failure, but the
    // values are still returned for the caller to compare.
    Values Reload() {
        FilePrefStore fresh(dir_.Path(), ops_);
        EXPECT_TRUE(fresh.LoadedCleanly()) << "problems:" << Describe(TakeLoggedProblems());
        return fresh.All();
    }

    TempDir dir_;
    PosixFileOps ops_;
};

TEST_F(FilePrefStoreTest, KeysWithAnyBytesAndExtremeValuesSurviveAReload) {
    // The key with the nul needs its explicit length of 10, or it would end at "nul". The last
    // UTF-8 literal is split before "ber" because b and e are hex digits and would be read as part
    // of the \xbc escape.
    const Values values = {
        {"", INT_MIN},
        {"has \"quotes\" and 'apostrophes'", INT_MAX},
        {"new\nline and \r\n", -1},
        {std::string("nul\0inside", 10), 7},
        {"=;:, {}[]\\/\t", 0},
        {"\xe8\x88\xb9 \xf0\x9f\x9a\xa2 \xc3\xbc"
         "ber",
         42},
        {std::string(5000, 'k'), 123456789},
    };
    {
        FilePrefStore store(dir_.Path(), ops_);
        for (const auto& [key, value] : values) {
            store.SetInt(key, value);
        }
    }
    FilePrefStore fresh(dir_.Path(), ops_);
    // The list is not in key order, so it cannot be compared with All() directly. Each key is
    // looked up instead, and the size check further down rules out extra keys.
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(fresh.HasKey(key)) << "lost key " << Describe(Values{{key, value}});
        // 99 is none of the stored values, so a lost key cannot look like a correct one.
        EXPECT_EQ(fresh.GetInt(key, 99), value) << "for key " << Describe(Values{{key, value}});
    }
    EXPECT_EQ(fresh.All().size(), values.size());
    EXPECT_TRUE(fresh.LoadedCleanly());
}

TEST_F(FilePrefStoreTest, ManyKeysSurviveAReload) {
    Values expected;
    {
        FilePrefStore store(dir_.Path(), ops_);
        for (int i = 0; i < 1000; ++i) {
            // 7919 shares no factor with 1000, so the remainders visit each number from 0 to 999
            // once, out of order: 0, 919, 838 and so on. That yields 1000 distinct keys.
            const std::string key = "level." + std::to_string(i * 7919 % 1000) + ".stars";
            store.SetInt(key, i * 31 - 500);
        }
        expected = store.All();
    }
    // Checked before the reload: if two keys had collided, the comparison below could pass with
    // fewer entries than intended.
    ASSERT_EQ(expected.size(), 1000u);
    EXPECT_EQ(Reload(), expected);
}

TEST_F(FilePrefStoreTest, DeleteAllIsPersistedAndLaterValuesToo) {
    {
        FilePrefStore store(dir_.Path(), ops_);
        store.SetInt("coins", 500);
        store.SetInt("ship.2.unlocked", 1);
        store.DeleteAll();
    }
    EXPECT_EQ(Reload(), Values{}) << "deleted values came back";
    {
        FilePrefStore store(dir_.Path(), ops_);
        store.SetInt("coins", 3);
    }
    EXPECT_EQ(Reload(), (Values{{"coins", 3}}));
}

// Each SetInt is a save of its own, so after two of them the data file holds the second state and
// the backup the first. The bytes are compared with the layout built by PrefsFile, not with what
// the store reads back.
TEST_F(FilePrefStoreTest, KeepsThePreviousFileAsTheBackup) {
    {
        FilePrefStore store(dir_.Path(), ops_);
        store.SetInt("coins", 1);
        store.SetInt("coins", 2);
    }
    EXPECT_EQ(ReadBytes(dir_.File("prefs.bak")), PrefsFile(Entries({{"coins", 1}})));
    EXPECT_EQ(ReadBytes(dir_.File("prefs.dat")), PrefsFile(Entries({{"coins", 2}})));
}

TEST_F(FilePrefStoreTest, ReadsAndWritesTheSameLayoutAsEarlierBuilds) {
    // Listed in key order, since both All() and the bytes of the saved file are compared with it.
    const Values values = {{"", -2}, {"coins", 1500}, {"ship.3", 1}};
    WriteBytes(dir_.File("prefs.dat"), PrefsFile(Entries(values)));
    FilePrefStore store(dir_.Path(), ops_);
    EXPECT_TRUE(store.LoadedCleanly());
    EXPECT_EQ(store.All(), values) << "expected " << Describe(values) << ", got " << Describe(store.All());

    store.SetInt("coins", 1501);
    EXPECT_EQ(ReadBytes(dir_.File("prefs.dat")),
              PrefsFile(Entries({{"", -2}, {"coins", 1501}, {"ship.3", 1}})));
}

TEST_F(FilePrefStoreTest, MissingDirectoryIsAnEmptyStoreAndTheFirstSaveCreatesIt) {
    // Three levels are missing, so the save has to create the parents as well as the last
    // directory.
    const std::string nested = dir_.File("not/yet/there");
    {
        FilePrefStore store(nested, ops_);
        EXPECT_TRUE(store.All().empty());
        EXPECT_TRUE(store.LoadedCleanly());
        EXPECT_FALSE(PathExists(nested)) << "loading must create nothing";
        store.SetInt("coins", 9);
        EXPECT_TRUE(store.LastSaveSucceeded());
    }
    EXPECT_TRUE(TakeLoggedProblems().empty());
    FilePrefStore fresh(nested, ops_);
    EXPECT_EQ(fresh.All(), (Values{{"coins", 9}}));
}

TEST_F(FilePrefStoreTest, AFailedSaveKeepsTheValueForThisRunAndSaysWhere) {
    // A plain file where the directory should be: every save fails.
    const std::string blocked = dir_.File("blocked");
    WriteBytes(blocked, "not a directory");
    FilePrefStore store(blocked + "/prefs", ops_);
    store.SetInt("coins", 5);
    EXPECT_FALSE(store.LastSaveSucceeded());
    EXPECT_EQ(store.GetInt("coins"), 5);
    const auto problems = TakeLoggedProblems();
    // The reason is the wording of the error. It happens to equal the text put into the blocking
    // file, but the store cannot open anything below that file to read it.
    EXPECT_TRUE(Logged(problems, LogLevel::Error, {store.DataPath(), "not a directory"}))
        << "expected an error naming " << store.DataPath() << " and the reason, got:" << Describe(problems);
    EXPECT_EQ(ReadBytes(blocked), "not a directory");
}

// Damaged files.

struct DamageCase {
    // Becomes part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<std::string(const std::string&)> damage; // good file in, damaged file out
    const char* reason;                                    // what the log must say
};

// Works on its own copy and flips a single bit, so the byte is certain to change and the length
// stays the same. The index must lie inside the string.
std::string FlipByte(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

// The good file here holds {coins=1, ship=2}: 16 header bytes and 29 payload bytes. Flipping byte
// 22 changes the first key's length, yet the CRC must be blamed, which shows that it is checked
// before the entries are parsed. Flipping byte 5 turns version 1 into 8193. The four cases
// expecting "garbled" come with a correct length and CRC, so only the parsing of the entries can
// refuse them.
const DamageCase kDamageCases[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "empty"},
    {"TruncatedHeader", [](const std::string& good) { return good.substr(0, 10); }, "truncated header"},
    {"TruncatedPayload", [](const std::string& good) { return good.substr(0, good.size() - 3); },
     "truncated"},
    {"FlippedPayloadByte", [](const std::string& good) { return FlipByte(good, 22); }, "CRC mismatch"},
    {"FlippedMagic", [](const std::string& good) { return FlipByte(good, 1); }, "bad magic"},
    {"NewerVersion", [](const std::string& good) { return FlipByte(good, 5); }, "version"},
    {"TrailingBytes", [](const std::string& good) { return good + "xx"; }, "length mismatch"},
    {"Garbage",
     [](const std::string&) {
         std::string junk;
         // A fixed seed and wrapping unsigned arithmetic give the same 300 bytes on each run, so a
         // failure can be repeated.
         uint32_t state = 12345;
         for (int i = 0; i < 300; ++i) {
             state = state * 1103515245u + 12345u;
             junk.push_back(static_cast<char>(state >> 24));
         }
         return junk;
     },
     "bad magic"},
    {"TextInstead", [](const std::string&) { return std::string("coins=100\nship=2\n"); }, "bad magic"},
    {"EntryCountTooHigh",
     [](const std::string&) {
         // The count promises 1000 entries while the payload holds one.
         return PrefsFile(Entries({{"coins", 1}}, 1000));
     },
     "garbled"},
    {"KeyLengthPastTheEnd",
     [](const std::string&) {
         std::string payload;
         PutU32(payload, 1);
         // A key length of 4294967280 with four bytes behind it. The reader has to compare it with
         // what is left before it takes the key.
         PutU32(payload, 0xFFFFFFF0u);
         return PrefsFile(payload + "abcd");
     },
     "garbled"},
    {"RepeatedKey",
     [](const std::string&) {
         // The store writes each key once, so a repeat marks the payload as damaged. It must be
         // refused as a whole and not settled by letting one of the values win.
         return PrefsFile(Entries({{"coins", 1}, {"coins", 2}}));
     },
     "garbled"},
    {"EntriesEndEarly",
     [](const std::string&) {
         // The one promised entry is complete, but two bytes follow it inside the payload. The
         // header's length includes them, so this is not the "length mismatch" of TrailingBytes.
         return PrefsFile(Entries({{"coins", 1}}) + "zz");
     },
     "garbled"},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamageCase. Failure messages then show the case name instead of the raw bytes of the object.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

// QuietLog already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class FilePrefStoreDamageTest : public QuietLog, public ::testing::WithParamInterface<DamageCase> {
protected:
    TempDir dir_;
    PosixFileOps ops_;
};

TEST_P(FilePrefStoreDamageTest, FallsBackToTheBackupAndKeepsTheDamagedFile) {
    const DamageCase& damage = GetParam();
    {
        FilePrefStore store(dir_.Path(), ops_);
        // Two saves are needed: the first state, {coins=1}, becomes the backup, and the second,
        // {coins=1, ship=2}, is the data file that gets damaged. A fallback is then visible by the
        // missing ship.
        store.SetInt("coins", 1);
        store.SetInt("ship", 2);
    }
    const std::string dataPath = dir_.File("prefs.dat");
    const std::string backupPath = dir_.File("prefs.bak");
    const std::string damaged = damage.damage(ReadBytes(dataPath));
    WriteBytes(dataPath, damaged);
    // Taken before the damaged load, so that the comparison after the next save shows whether the
    // backup was touched.
    const std::string backup = ReadBytes(backupPath);

    FilePrefStore store(dir_.Path(), ops_);
    EXPECT_EQ(store.All(), (Values{{"coins", 1}}))
        << "expected the backup's values, got " << Describe(store.All());
    EXPECT_FALSE(store.LoadedCleanly());
    // Takes the problems of the load, so the check after the save sees only what the save itself
    // logged.
    const auto problems = TakeLoggedProblems();
    EXPECT_TRUE(Logged(problems, LogLevel::Error, {dataPath, damage.reason}))
        << "expected an error naming " << dataPath << " and \"" << damage.reason
        << "\", got:" << Describe(problems);
    EXPECT_TRUE(Logged(problems, LogLevel::Warning, {backupPath}))
        << "expected a note that the backup was used, got:" << Describe(problems);

    // The damaged file must neither be overwritten nor become the backup.
    store.SetInt("ship", 3);
    EXPECT_TRUE(store.LastSaveSucceeded());
    EXPECT_EQ(ReadBytes(dataPath + ".damaged-1"), damaged);
    EXPECT_EQ(ReadBytes(backupPath), backup) << "the backup was replaced by the damaged file";
    EXPECT_TRUE(Logged(TakeLoggedProblems(), LogLevel::Warning, {dataPath + ".damaged-1"}));
    FilePrefStore fresh(dir_.Path(), ops_);
    EXPECT_TRUE(fresh.LoadedCleanly());
    EXPECT_EQ(fresh.All(), (Values{{"coins", 1}, {"ship", 3}}));
}

// The lambda names each instance after its case, so a failing run shows which damage was involved
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Prefs, FilePrefStoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing data file beside an existing backup counts as a loss and is logged as an error. With
// both files missing the store is simply new and loads cleanly, as
// MissingDirectoryIsAnEmptyStoreAndTheFirstSaveCreatesIt shows.
TEST_F(FilePrefStoreTest, MissingDataFileWithABackupLoadsTheBackup) {
    WriteBytes(dir_.File("prefs.bak"), PrefsFile(Entries({{"coins", 4}})));
    FilePrefStore store(dir_.Path(), ops_);
    EXPECT_EQ(store.All(), (Values{{"coins", 4}}));
    EXPECT_FALSE(store.LoadedCleanly());
    const auto problems = TakeLoggedProblems();
    EXPECT_TRUE(Logged(problems, LogLevel::Error, {dir_.File("prefs.dat"), "missing"})) << Describe(problems);
}

TEST_F(FilePrefStoreTest, BothFilesDamagedStartsEmptyAndMovesBothAsideOnTheFirstSave) {
    const std::string data = "definitely not prefs";
    // The whole file is 33 bytes. Cutting it to 20 keeps the header and 4 of the 17 payload bytes,
    // so the magic is fine and the length is what gives it away.
    const std::string backup = PrefsFile(Entries({{"coins", 1}})).substr(0, 20);
    WriteBytes(dir_.File("prefs.dat"), data);
    WriteBytes(dir_.File("prefs.bak"), backup);
    // Left by an earlier accident: must not be reused.
    WriteBytes(dir_.File("prefs.dat.damaged-1"), "older");

    FilePrefStore store(dir_.Path(), ops_);
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.LoadedCleanly());
    const auto problems = TakeLoggedProblems();
    EXPECT_TRUE(Logged(problems, LogLevel::Error, {dir_.File("prefs.dat"), "bad magic"}))
        << Describe(problems);
    EXPECT_TRUE(Logged(problems, LogLevel::Error, {dir_.File("prefs.bak"), "truncated"}))
        << Describe(problems);
    EXPECT_TRUE(Logged(problems, LogLevel::Error, {"starting empty"})) << Describe(problems);
    EXPECT_EQ(ReadBytes(dir_.File("prefs.dat")), data) << "loading must not touch the damaged files";
    EXPECT_EQ(ReadBytes(dir_.File("prefs.bak")), backup);

    store.SetInt("coins", 2);
    // The number 1 is taken for prefs.dat, so its damaged file moves to number 2. The backup's
    // names are numbered separately and start at 1.
    EXPECT_EQ(ReadBytes(dir_.File("prefs.dat.damaged-1")), "older");
    EXPECT_EQ(ReadBytes(dir_.File("prefs.dat.damaged-2")), data);
    EXPECT_EQ(ReadBytes(dir_.File("prefs.bak.damaged-1")), backup);
    EXPECT_EQ(Reload(), (Values{{"coins", 2}}));
}

TEST_F(FilePrefStoreTest, RewritingTheLoadedValueAfterADamagedLoadStillRepairsTheFiles) {
    {
        FilePrefStore store(dir_.Path(), ops_);
        store.SetInt("coins", 1);
        store.SetInt("ship", 2);
    }
    WriteBytes(dir_.File("prefs.dat"), "junk");
    FilePrefStore store(dir_.Path(), ops_);
    ASSERT_EQ(store.GetInt("coins"), 1);
    // The loaded value is already 1, so nothing changes in memory. The save must happen all the
    // same, because the data file on disk is still junk.
    store.SetInt("coins", 1);
    EXPECT_TRUE(PathExists(dir_.File("prefs.dat.damaged-1"))) << "an unchanged value skipped the repair";
    // ship is gone for good: it was only in the data file, and the backup predates it.
    EXPECT_EQ(Reload(), (Values{{"coins", 1}}));
}

// A fault or a crash at every step of a save.

// Thrown to stand for the process dying: the save stops where it is, and nothing it would
// have cleaned up afterwards gets cleaned up.
struct SimulatedCrash {};

// Fail makes the chosen call report an error without doing its work, except that a failing Close
// still releases the handle. ShortWrite does this too on calls other than WriteAll, where half the
// bytes go out first. Crash ends the save at the chosen call.
enum class Fault { None, Fail, ShortWrite, Crash };

// The result ends up in test names, so it must keep to letters, digits and underscores.
const char* FaultName(Fault fault) {
    switch (fault) {
    case Fault::None:
        return "None";
    case Fault::Fail:
        return "Fail";
    case Fault::ShortWrite:
        return "ShortWrite";
    case Fault::Crash:
        return "Crash";
    }
    return "?";
}

std::string BaseName(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // returned.
    return path.substr(path.find_last_of('/') + 1);
}

// Passes file operations on to a real implementation, after Step has recorded the call and decided
// whether it meets the armed fault. Fail and Crash act in place of the operation, so a crash after
// one call is covered by a crash at the next. The real operations must outlive this object, and
// this object must outlive the stores that use it.
class FaultyFileOps final : public FileOps {
public:
    explicit FaultyFileOps(FileOps& real) : real_(real) {}
    ~FaultyFileOps() override { CloseAbandonedFiles(); }

    // The operation-th call from now on, counting from 1, meets the fault.
    void Arm(int operation, Fault fault) {
        // Calls count from 1, so an operation of 0 matches none of them and switches injection
        // off. Arming also empties the record, which is how the tests separate the calls of one
        // change from those of its setup.
        trigger_ = operation;
        fault_ = fault;
        crashed_ = false;
        operations_.clear();
    }
    // Stays in force across Arm, because it describes the file system and not a single fault.
    void SetLinksUnsupported(bool unsupported) { linksUnsupported_ = unsupported; }
    const std::vector<std::string>& Operations() const { return operations_; }

    // What a dead process leaves open, the kernel closes.
    void CloseAbandonedFiles() {
        // Goes straight to the real operations: through Step, the cleanup would count as I/O after
        // the crash. The set is emptied afterwards, so the destructor can call this again without
        // closing a handle twice.
        for (const FileHandle handle : open_) {
            real_.Close(handle);
        }
        open_.clear();
    }

    FileStatus CreateTempFile(const std::string& directory, const std::string& namePrefix, FileHandle& handle,
                              std::string& path) override {
        if (Step("CreateTempFile " + namePrefix) != Action::Proceed) {
            return Injected("create temp file");
        }
        FileStatus status = real_.CreateTempFile(directory, namePrefix, handle, path);
        if (status) {
            // Remembered until Close, so a crash in between does not leak the descriptor into the
            // attempts that follow.
            open_.insert(handle);
        }
        return status;
    }
    FileStatus WriteAll(FileHandle handle, std::string_view bytes) override {
        const Action action = Step("WriteAll");
        if (action == Action::Proceed) {
            return real_.WriteAll(handle, bytes);
        }
        if (action == Action::Fail) {
            return Injected("write");
        }
        // Half of the file really reaches the disk. With {A=1, B=2, C=3} that is 23 of 47 bytes:
        // the header and the start of the payload. The short write and the crash leave the same
        // bytes and differ in whether the store gets the chance to clean up.
        const std::string_view part = bytes.substr(0, bytes.size() / 2);
        real_.WriteAll(handle, part);
        if (action == Action::CrashMidWrite) {
            throw SimulatedCrash{};
        }
        return FileStatus::Failure("injected short write: " + std::to_string(part.size()) + " of " +
                                   std::to_string(bytes.size()) + " bytes, then no space left");
    }
    FileStatus SyncFile(FileHandle handle) override {
        return Step("SyncFile") == Action::Proceed ? real_.SyncFile(handle) : Injected("fsync");
    }
    FileStatus Close(FileHandle handle) override {
        // On a crash Step throws before anything is closed. The handle then stays in open_ for
        // CloseAbandonedFiles.
        if (Step("Close") != Action::Proceed) {
            // Close releases the handle even when it fails.
            real_.Close(handle);
            open_.erase(handle);
            return Injected("close");
        }
        open_.erase(handle);
        return real_.Close(handle);
    }
    FileStatus Rename(const std::string& from, const std::string& to) override {
        return Step("Rename " + BaseName(from) + " -> " + BaseName(to)) == Action::Proceed
                   ? real_.Rename(from, to)
                   : Injected("rename");
    }
    FileStatus Link(const std::string& existing, const std::string& to) override {
        // Step comes first, so the call is recorded and can meet a fault even when links are
        // unsupported. The operation numbers therefore match between the counting run and the
        // attempts.
        if (Step("Link " + BaseName(existing) + " -> " + BaseName(to)) != Action::Proceed ||
            linksUnsupported_) {
            return Injected("hard link");
        }
        return real_.Link(existing, to);
    }
    FileStatus SyncDirectory(const std::string& directory) override {
        return Step("SyncDirectory") == Action::Proceed ? real_.SyncDirectory(directory)
                                                        : Injected("fsync dir");
    }
    FileStatus ReadWholeFile(const std::string& path, std::string& contents) override {
        return Step("Read " + BaseName(path)) == Action::Proceed ? real_.ReadWholeFile(path, contents)
                                                                 : Injected("read");
    }
    FileStatus Remove(const std::string& path) override {
        return Step("Remove " + BaseName(path)) == Action::Proceed ? real_.Remove(path) : Injected("remove");
    }
    bool Exists(const std::string& path) override {
        // A failed look-up answers true, as the interface asks.
        return Step("Exists " + BaseName(path)) == Action::Proceed ? real_.Exists(path) : true;
    }
    FileStatus CreateDirectories(const std::string& directory) override {
        return Step("CreateDirectories") == Action::Proceed ? real_.CreateDirectories(directory)
                                                            : Injected("create directories");
    }
    FileStatus ListDirectory(const std::string& directory, std::vector<std::string>& names) override {
        return Step("ListDirectory") == Action::Proceed ? real_.ListDirectory(directory, names)
                                                        : Injected("list directory");
    }

private:
    // What Step tells its caller to do. The last two are returned for WriteAll alone; at other
    // calls a short write becomes Fail and a crash is thrown from inside Step.
    enum class Action { Proceed, Fail, WriteShort, CrashMidWrite };

    // Counts and records one call, then decides its fate. The label carries base names only, so it
    // does not depend on the temporary directory. The labels also steer the tests, which look for
    // "WriteAll", "SyncFile" and others by exact text.
    Action Step(std::string label) {
        if (crashed_) {
            // After a crash the store must not touch the disk again. A call that still arrives
            // fails the test and is stopped before it reaches the real operations.
            ADD_FAILURE() << "\"" << label << "\" was called after the simulated crash";
            throw SimulatedCrash{};
        }
        // Must be worked out before the label is moved into the list.
        const bool isWrite = label == "WriteAll";
        operations_.push_back(std::move(label));
        // The call has just been added, so the size of the list is its number, counted from 1.
        if (static_cast<int>(operations_.size()) != trigger_) {
            return Action::Proceed;
        }
        switch (fault_) {
        case Fault::None:
            return Action::Proceed;
        case Fault::Fail:
            return Action::Fail;
        case Fault::ShortWrite:
            return isWrite ? Action::WriteShort : Action::Fail;
        case Fault::Crash:
            // Set before leaving, on both ways out, so that any later call is caught by the check
            // at the top.
            crashed_ = true;
            // A process killed inside a write leaves part of it on disk.
            if (isWrite) {
                return Action::CrashMidWrite;
            }
            throw SimulatedCrash{};
        }
        return Action::Proceed;
    }

    // Relies on Step having run just before: the size of the list is then the number of the
    // failing call.
    FileStatus Injected(const std::string& what) {
        return FileStatus::Failure("injected failure of " + what + " (operation " +
                                   std::to_string(operations_.size()) + ")");
    }

    FileOps& real_;
    // Handles created and not yet closed.
    std::set<FileHandle> open_;
    std::vector<std::string> operations_;
    // Number of the call that meets fault_, or 0 for none.
    int trigger_ = 0;
    Fault fault_ = Fault::None;
    bool crashed_ = false;
    bool linksUnsupported_ = false;
};

// How the store under test came to hold {A=1, C=3} before the change that meets the fault.
enum class Start {
    SameStore,   // it wrote them itself
    NewSession,  // a previous run wrote them; this is its first save
    AfterDamage, // a previous run wrote them, then prefs.dat was damaged (so it loads {A=1})
    NoHardLinks, // like SameStore, on a file system without hard links
};

// Each change is applied to a store holding A and possibly C, so B is a new key while A already
// exists.
enum class Change { AddKey, OverwriteKey, DeleteAll };

const char* StartName(Start start) {
    switch (start) {
    case Start::SameStore:
        return "SameStore";
    case Start::NewSession:
        return "NewSession";
    case Start::AfterDamage:
        return "AfterDamage";
    case Start::NoHardLinks:
        return "NoHardLinks";
    }
    return "?";
}

const char* ChangeName(Change change) {
    switch (change) {
    case Change::AddKey:
        return "AddKey";
    case Change::OverwriteKey:
        return "OverwriteKey";
    case Change::DeleteAll:
        return "DeleteAll";
    }
    return "?";
}

void PrintTo(Start start, std::ostream* out) {
    *out << StartName(start);
}
void PrintTo(Change change, std::ostream* out) {
    *out << ChangeName(change);
}
void PrintTo(Fault fault, std::ostream* out) {
    *out << FaultName(fault);
}

// Each change is a single call on the store and so at most one save. Doing it twice gives the same
// state as doing it once, which the fault test relies on when it repeats a failed change.
void Apply(Change change, PrefStore& store) {
    switch (change) {
    case Change::AddKey:
        store.SetInt("B", 2);
        break;
    case Change::OverwriteKey:
        store.SetInt("A", 2);
        break;
    case Change::DeleteAll:
        store.DeleteAll();
        break;
    }
}

// Works out the expected state with the memory store as the reference, which PrefStoreContract
// holds to the same rules. {A=1, C=3} with AddKey becomes {A=1, B=2, C=3}, sorted like All() and
// so directly comparable.
Values Applied(const Values& before, Change change) {
    MemoryPrefStore store;
    for (const auto& [key, value] : before) {
        store.SetInt(key, value);
    }
    Apply(change, store);
    return store.All();
}

// Goes through a store instead of appending, so that the result stays sorted and an existing key
// is replaced rather than doubled.
Values With(Values values, const std::string& key, int value) {
    MemoryPrefStore store;
    for (const auto& [k, v] : values) {
        store.SetInt(k, v);
    }
    store.SetInt(key, value);
    return store.All();
}

// Names of files that exist only while a save is under way. The temp file's random suffix is why
// this searches for a part of the name.
bool IsLeftover(const std::string& name) {
    return name.find(".tmp-") != std::string::npos || name.find(".new") != std::string::npos;
}

bool IsExpectedFile(const std::string& name) {
    return name == "prefs.dat" || name == "prefs.bak" || name.find(".damaged-") != std::string::npos;
}

using FaultParam = std::tuple<Start, Change, Fault>;

class FilePrefStoreFaultTest : public QuietLog, public ::testing::WithParamInterface<FaultParam> {
protected:
    // Builds the starting state that the test parameter asks for and returns the store that will
    // meet the fault. The store keeps using faulty, so faulty must be declared before it and
    // outlive it. damaged is filled in for AfterDamage and left alone otherwise, so an empty
    // string means that there is nothing to preserve.
    std::unique_ptr<FilePrefStore> Prepare(const TempDir& dir, FaultyFileOps& faulty, std::string& damaged) {
        const Start start = std::get<0>(GetParam());
        // No fault may hit the setup itself.
        faulty.Arm(0, Fault::None);
        faulty.SetLinksUnsupported(start == Start::NoHardLinks);
        // These two keep the store that did the writing, so the change is not its first save. The
        // other starts get a new store that has to load the files first.
        if (start == Start::SameStore || start == Start::NoHardLinks) {
            auto store = std::make_unique<FilePrefStore>(dir.Path(), faulty);
            store->SetInt("A", 1);
            store->SetInt("C", 3);
            return store;
        }
        {
            FilePrefStore earlier(dir.Path(), real_);
            earlier.SetInt("A", 1);
            earlier.SetInt("C", 3);
        }
        if (start == Start::AfterDamage) {
            const std::string good = ReadBytes(dir.File("prefs.dat"));
            // The last byte belongs to the value of C, so the entry still looks well formed and
            // the CRC has to expose it. The load then falls back to the backup, which holds {A=1}.
            damaged = FlipByte(good, good.size() - 1);
            WriteBytes(dir.File("prefs.dat"), damaged);
        }
        return std::make_unique<FilePrefStore>(dir.Path(), faulty);
    }

    // Every file operation one clean attempt at the change performs.
    std::vector<std::string> OperationsOfACleanSave() {
        // Runs in a directory of its own, so counting leaves no trace for the attempts that
        // follow.
        TempDir dir;
        FaultyFileOps faulty(real_);
        std::string damaged;
        auto store = Prepare(dir, faulty, damaged);
        // Clears the calls recorded while the store was being prepared, so that entry 1 is the
        // first call of the change.
        faulty.Arm(0, Fault::None);
        Apply(std::get<1>(GetParam()), *store);
        EXPECT_TRUE(store->LastSaveSucceeded()) << "problems:" << Describe(TakeLoggedProblems());
        return faulty.Operations();
    }

    PosixFileOps real_;
};

// A clean run first tells how many calls the change makes. Each of them then gets its own attempt,
// in a fresh directory, with the fault at that call. This depends on the save making the same
// calls in the same order each time.
TEST_P(FilePrefStoreFaultTest, AFreshLoadFindsTheOldOrTheNewStateAfterAFaultAtAnyStep) {
    const auto [start, change, fault] = GetParam();
    const std::vector<std::string> operations = OperationsOfACleanSave();
    ASSERT_FALSE(operations.empty());
    int attempts = 0;

    for (int n = 1; n <= static_cast<int>(operations.size()); ++n) {
        // At other calls a short write behaves like Fail, which has test instances of its own.
        if (fault == Fault::ShortWrite && operations[n - 1] != "WriteAll") {
            continue;
        }
        ++attempts;
        SCOPED_TRACE(std::string(FaultName(fault)) + " at operation " + std::to_string(n) + " of " +
                     std::to_string(operations.size()) + " (" + operations[n - 1] + ")");
        TempDir dir;
        FaultyFileOps faulty(real_);
        std::string damaged;
        auto store = Prepare(dir, faulty, damaged);
        // Taken from the store and not written out, because after damage it is {A=1} and not {A=1,
        // C=3}.
        const Values before = store->All();
        const Values after = Applied(before, change);
        TakeLoggedProblems();

        faulty.Arm(n, fault);
        bool crashed = false;
        try {
            Apply(change, *store);
        } catch (const SimulatedCrash&) {
            crashed = true;
        }
        // Switches injection off, so that the repeated change below can succeed.
        faulty.Arm(0, Fault::None);
        // The armed number lies within the clean run's calls, so a crash has to happen exactly
        // when one was asked for. Anything else means that this run took a different path.
        ASSERT_EQ(crashed, fault == Fault::Crash);
        const auto problems = TakeLoggedProblems();

        if (!crashed) {
            EXPECT_EQ(store->All(), after) << "the change must hold for this run even when the save fails";
            // A fault does not have to make the save fail: the store may manage without the step
            // that was hit. The error is required only when the save is reported as failed.
            if (!store->LastSaveSucceeded()) {
                EXPECT_TRUE(Logged(problems, LogLevel::Error, {store->DataPath()}))
                    << "expected an error naming " << store->DataPath() << ", got:" << Describe(problems);
            }
            if (fault == Fault::ShortWrite) {
                EXPECT_TRUE(Logged(problems, LogLevel::Error, {"injected short write"}))
                    << "expected the reason in the log, got:" << Describe(problems);
            }
            for (const auto& name : NamesIn(dir.Path())) {
                EXPECT_FALSE(IsLeftover(name)) << "a failed save left " << name << " behind";
            }
        } else {
            // The process is gone: nothing of it may run any more, not even its destructors' I/O.
            store.reset();
            // Releases the descriptors while leaving the files on disk as the crash left them.
            faulty.CloseAbandonedFiles();
        }

        Values loaded;
        {
            // Loads through the real operations, as the next start of the program would. Either
            // state is acceptable, a mixture or an empty store is not, unless the change was
            // DeleteAll.
            FilePrefStore fresh(dir.Path(), real_);
            loaded = fresh.All();
            EXPECT_TRUE(loaded == before || loaded == after)
                << "expected " << Describe(before) << " or " << Describe(after) << ", got "
                << Describe(loaded);
            // After a crash the data file may be missing and the backup in use, and after damage
            // the load was unclean to begin with. In the remaining cases a failed save must leave
            // the files in good order.
            if (!crashed && start != Start::AfterDamage) {
                EXPECT_TRUE(fresh.LoadedCleanly())
                    << "a failed save damaged the files:" << Describe(TakeLoggedProblems());
            }
        }

        // The next save, by this run after a failure or by the next run after a crash, must
        // carry everything forward and leave clean files.
        Values expected;
        if (crashed) {
            FilePrefStore next(dir.Path(), real_);
            next.SetInt("later", 7);
            EXPECT_TRUE(next.LastSaveSucceeded());
            // Builds on what was really loaded, since a crash may leave either the old or the new
            // state.
            expected = With(loaded, "later", 7);
        } else {
            // The very same change again: the store must know the disk is behind.
            Apply(change, *store);
            EXPECT_TRUE(store->LastSaveSucceeded());
            expected = after;
        }
        // Drops the expected messages, so a failure below shows only the problems of the reload.
        TakeLoggedProblems();
        FilePrefStore reloaded(dir.Path(), real_);
        EXPECT_TRUE(reloaded.LoadedCleanly()) << "problems:" << Describe(TakeLoggedProblems());
        EXPECT_EQ(reloaded.All(), expected)
            << "expected " << Describe(expected) << ", got " << Describe(reloaded.All());

        // Stricter than the check after a failed save: temp files left by a crash must be gone
        // too, once the next run has saved.
        const auto names = NamesIn(dir.Path());
        for (const auto& name : names) {
            EXPECT_TRUE(IsExpectedFile(name)) << "stray file " << name << " in " << Describe(names);
        }
        // The damaged bytes must survive unchanged in some file. The name is left open here,
        // because the fault may have affected which one was used.
        if (!damaged.empty()) {
            bool kept = false;
            for (const auto& name : names) {
                kept = kept || ReadBytes(dir.File(name)) == damaged;
            }
            EXPECT_TRUE(kept) << "the damaged file was destroyed; left: " << Describe(names);
        }
        // Stops at the first step that fails, so the report is not buried under the same failure
        // at later steps.
        if (HasFailure()) {
            return;
        }
    }
    // Guards against a pass in which the loop skipped each step, for example if no call were
    // labelled "WriteAll" any more.
    EXPECT_GT(attempts, 0) << "no step of the save was tried";
}

// Four starts, three changes and three faults give 36 tests, with names such as
// SameStore_AddKey_Fail.
INSTANTIATE_TEST_SUITE_P(Prefs, FilePrefStoreFaultTest,
                         ::testing::Combine(::testing::Values(Start::SameStore, Start::NewSession,
                                                              Start::AfterDamage, Start::NoHardLinks),
                                            ::testing::Values(Change::AddKey, Change::OverwriteKey,
                                                              Change::DeleteAll),
                                            ::testing::Values(Fault::Fail, Fault::ShortWrite, Fault::Crash)),
                         [](const ::testing::TestParamInfo<FaultParam>& info) {
                             return std::string(StartName(std::get<0>(info.param))) + "_" +
                                    ChangeName(std::get<1>(info.param)) + "_" +
                                    FaultName(std::get<2>(info.param));
                         });

// A killed process cannot show a missing fsync; only the order of the calls can.
TEST_F(FilePrefStoreTest, SyncsTheNewFileBeforeRenamingItAndTheDirectoryAfter) {
    FaultyFileOps faulty(ops_);
    FilePrefStore store(dir_.Path(), faulty);
    // Makes the save under test replace an existing file. Arming afterwards clears the calls of
    // this first save.
    store.SetInt("coins", 1);
    faulty.Arm(0, Fault::None);
    store.SetInt("coins", 2);
    // A reference to the live record, so the store must not be used again before the checks are
    // done.
    const auto& calls = faulty.Operations();
    // Gives the position of the first matching call, or -1 if there is none.
    const auto at = [&](const std::function<bool(const std::string&)>& match) {
        for (size_t i = 0; i < calls.size(); ++i) {
            if (match(calls[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int write = at([](const std::string& c) { return c == "WriteAll"; });
    const int sync = at([](const std::string& c) { return c == "SyncFile"; });
    const int close = at([](const std::string& c) { return c == "Close"; });
    // The label reads "Rename from -> to" with a random temp suffix in the middle, so only its
    // start and its end are compared. 9 is the length of "prefs.dat". Other renames in the save do
    // not match.
    const int install = at([](const std::string& c) {
        return c.rfind("Rename prefs.dat.tmp-", 0) == 0 && c.size() > 10 &&
               c.substr(c.size() - 9) == "prefs.dat";
    });
    const int syncDir = at([](const std::string& c) { return c == "SyncDirectory"; });
    std::string sequence;
    for (const auto& call : calls) {
        sequence += "\n  " + call;
    }
    // A missing step is -1. Testing the first position and the strict order of the rest therefore
    // also proves that all five steps took place. The directory sync is the first one recorded, so
    // one made before the rename fails the check.
    EXPECT_TRUE(write >= 0 && write < sync && sync < close && close < install && install < syncDir)
        << "expected write, fsync, close, rename into prefs.dat, fsync of the directory; got:" << sequence;
}

// The POSIX operations themselves.

class PosixFileOpsTest : public QuietLog {
protected:
    TempDir dir_;
};

TEST_F(PosixFileOpsTest, WriteAllFinishesThroughShortAndInterruptedWrites) {
    int calls = 0;
    // Stands in for write(2): every second call is interrupted before writing, and the others
    // accept at most three bytes.
    PosixFileOps ops([&calls](int fd, const void* data, size_t size) -> ssize_t {
        if (++calls % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, size < 3 ? size : 3);
    });
    FileHandle handle = kNoFile;
    std::string path;
    ASSERT_TRUE(ops.CreateTempFile(dir_.Path(), "w-", handle, path));
    const std::string text = "a line of twenty-nine bytes.\n";
    const FileStatus wrote = ops.WriteAll(handle, text);
    EXPECT_TRUE(wrote) << wrote.error;
    EXPECT_TRUE(ops.Close(handle));
    EXPECT_EQ(ReadBytes(path), text);
    // 29 bytes at three per call need 10 successful writes, with 9 interruptions between them, 19
    // calls in all. More than 10 shows that interrupted calls were retried.
    EXPECT_GT(calls, 10);
}

TEST_F(PosixFileOpsTest, WriteAllReportsWritesThatFailOrStall) {
    struct Case {
        const char* name;
        ssize_t result;
        int error;
        const char* reason;
    };
    // A result of 0 is not an error by itself, but repeating the call could loop forever. WriteAll
    // has to give up and say how far it got.
    const Case cases[] = {
        {"disk full", -1, ENOSPC, "No space left"},
        {"no progress", 0, 0, "stopped after 0 of 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        PosixFileOps ops([&](int, const void*, size_t) -> ssize_t {
            ++calls;
            errno = c.error;
            return c.result;
        });
        FileHandle handle = kNoFile;
        std::string path;
        ASSERT_TRUE(ops.CreateTempFile(dir_.Path(), "w-", handle, path));
        const FileStatus wrote = ops.WriteAll(handle, "hello");
        EXPECT_FALSE(wrote);
        EXPECT_NE(wrote.error.find(c.reason), std::string::npos)
            << "expected \"" << c.reason << "\", got \"" << wrote.error << "\"";
        // One call only: neither case may be retried, unlike EINTR.
        EXPECT_EQ(calls, 1);
        ops.Close(handle);
    }
}

TEST_F(PosixFileOpsTest, TempFilesAreNewAndInTheGivenDirectory) {
    PosixFileOps ops;
    // Both files are open at the same time, so the second name cannot come from reusing the first.
    FileHandle first = kNoFile, second = kNoFile;
    std::string firstPath, secondPath;
    ASSERT_TRUE(ops.CreateTempFile(dir_.Path(), "prefs.dat.tmp-", first, firstPath));
    ASSERT_TRUE(ops.CreateTempFile(dir_.Path(), "prefs.dat.tmp-", second, secondPath));
    EXPECT_NE(firstPath, secondPath);
    EXPECT_EQ(firstPath.rfind(dir_.File("prefs.dat.tmp-"), 0), 0u) << firstPath;
    EXPECT_TRUE(ops.Close(first));
    EXPECT_TRUE(ops.Close(second));
    EXPECT_EQ(NamesIn(dir_.Path()).size(), 2u);

    // first still holds the old, closed handle. A failure must reset it to kNoFile, or a caller
    // might close a descriptor that by then belongs to something else.
    const FileStatus missing = ops.CreateTempFile(dir_.File("absent"), "x-", first, firstPath);
    EXPECT_FALSE(missing);
    EXPECT_EQ(first, kNoFile);
    EXPECT_NE(missing.error.find(dir_.File("absent")), std::string::npos) << missing.error;
}

TEST_F(PosixFileOpsTest, FileSystemEdgeCases) {
    PosixFileOps ops;
    EXPECT_TRUE(ops.Remove(dir_.File("never-there"))) << "removing what is gone is not an error";
    EXPECT_FALSE(ops.Exists(dir_.File("never-there")));

    // Doubled and trailing slashes must not produce empty path components or an error.
    EXPECT_TRUE(ops.CreateDirectories(dir_.File("a/b//c/")));
    EXPECT_TRUE(ops.Exists(dir_.File("a/b/c")));
    EXPECT_TRUE(ops.CreateDirectories(dir_.File("a/b/c"))) << "an existing directory is fine";
    WriteBytes(dir_.File("file"), "x");
    const FileStatus underFile = ops.CreateDirectories(dir_.File("file/sub"));
    EXPECT_FALSE(underFile);
    EXPECT_NE(underFile.error.find("not a directory"), std::string::npos) << underFile.error;

    // Starts with text in it to show that a failed read clears the output instead of leaving old
    // content behind.
    std::string contents = "stale";
    const FileStatus read = ops.ReadWholeFile(dir_.File("never-there"), contents);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error.find(dir_.File("never-there")), std::string::npos) << read.error;
    EXPECT_TRUE(contents.empty());

    EXPECT_TRUE(ops.Link(dir_.File("file"), dir_.File("linked")));
    EXPECT_FALSE(ops.Link(dir_.File("file"), dir_.File("linked"))) << "a link must never replace a file";
    EXPECT_TRUE(ops.SyncDirectory(dir_.Path()));
}

// Where the files go.

class PrefsPathsTest : public QuietLog {
protected:
    // The environment belongs to the whole process, so the variables are saved here and put back
    // in TearDown. nullopt records one that was not set, which is different from one set to an
    // empty string.
    void SetUp() override {
        QuietLog::SetUp();
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Copied into a string because the pointer from getenv may become invalid once setenv
            // changes the variable.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            // saved_ was filled in the order of kNames, so the same index belongs to the same
            // variable.
            Set(kNames[i], saved_[i]);
        }
        QuietLog::TearDown();
    }
    // nullopt removes the variable, while an empty string sets it to nothing. The path tests need
    // both.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    static constexpr const char* kNames[] = {"TIDEWAY_PREFS_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PrefsPathsTest, PicksTheFirstUsableVariable) {
    using Env = std::optional<std::string>;
    struct Case {
        Env own, xdg, home;
        std::string expected;
    };
    // TIDEWAY_PREFS_DIR is used as it stands, while the other two get a subdirectory appended. An
    // empty value counts as unset, and a relative XDG_DATA_HOME is passed over in favour of HOME.
    const Case cases[] = {
        {"/custom/prefs", "/xdg", "/home/p", "/custom/prefs"},
        {std::nullopt, "/xdg", "/home/p", "/xdg/tideway"},
        {"", "/xdg", "/home/p", "/xdg/tideway"},
        {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/tideway"},
        {std::nullopt, "", "/home/p", "/home/p/.local/share/tideway"},
        {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/tideway"},
    };
    for (const Case& c : cases) {
        // All three are set for each case, so nothing carries over from the previous case or from
        // the user's environment.
        Set("TIDEWAY_PREFS_DIR", c.own);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(DefaultPrefsDirectory(), c.expected)
            << "TIDEWAY_PREFS_DIR=" << c.own.value_or("(unset)")
            << " XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

// Working out the path must leave the disk alone. HOME points at an empty directory, so anything
// created would show up in the listing.
TEST_F(PrefsPathsTest, CreatesNothing) {
    TempDir dir;
    Set("TIDEWAY_PREFS_DIR", std::nullopt);
    Set("XDG_DATA_HOME", std::nullopt);
    Set("HOME", dir.Path());
    EXPECT_EQ(DefaultPrefsDirectory(), dir.Path() + "/.local/share/tideway");
    EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

TEST_F(PrefsPathsTest, WithoutHomeStillGivesAPath) {
    Set("TIDEWAY_PREFS_DIR", std::nullopt);
    Set("XDG_DATA_HOME", std::nullopt);
    Set("HOME", std::nullopt);
    // Only the presence of a path is required here; which one is left open.
    EXPECT_FALSE(DefaultPrefsDirectory().empty());
}

} // namespace
} // namespace platform
