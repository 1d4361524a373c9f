// Bundles that are wrong in one way each: every one ends in an error naming what is wrong,
// and nothing of it reaches the world or any library.
#include "engine/EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/assets/Assets.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleFile.h"
#include "platform/engine/Engine.h"
#include "platform/net/Crc32.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/World.h"
#include "ship/ShipBundleKinds.h"
#include "support/TempContent.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace platform;
using enginetest::kFrame60;

// Builds a small bundle in memory, spoils it in one way at a time and checks the error, the asset
// libraries and the world after each attempt; two more tests take the unspoiled bundle through
// loading, copying and unloading. The bytes go from GoodEntries through WriteBundleFile into the
// fixture's Load, which runs Bundle::Read and then Apply and returns the first error. BundleProbe
// is the component the test templates carry, and shows whether a copy still runs and still holds
// its reference. The asset registries are global, so the fixture clears the names used here before
// each test.
class BundleProbe : public Behaviour {
public:
    // Only these two fields can be set from a template; any other name in the JSON, such as
    // "speed", must be refused as unknown.
    static void Reflect(Registrar<BundleProbe>& r) {
        r.Field<&BundleProbe::count>("count").Field<&BundleProbe::effect>("effect");
    }
    // Counts the frames the component has lived through, which the unload test compares with an
    // exact number.
    void Update() override { ++updates; }
    int count = 0;
    Ref<GameObject> effect;
    int updates = 0;
};

// Reaches other templates in both ways: "effect" refers to Spark without placing it, while the
// children are built from Part, which is in the bundle, and Known, which only the game's content
// has.
const Json kBoat = {
    {"name", "Boat"},
    {"components", {{{"type", "BundleProbe"}, {"count", 3}, {"effect", {{"template", "Spark"}}}}}},
    {"children", {{{"template", "Part"}}, {{"template", "Known"}}}}};
// The nested Bolt lets a test check that a copy brings its deeper children too, by the path
// "Part/Bolt".
const Json kPart = {{"name", "Part"}, {"children", {{{"name", "Bolt"}}}}};
const Json kSpark = {{"name", "Spark"}};
const Json kRed = {{"shader", "Lit"}, {"_Color", {1, 0, 0, 1}}};
const Json kHull = {{"length", 10}, {"beam", 3}};

// The order matters: WithEntry picks entries by index (0 Boat, 1 Part, 3 the material), and the
// truncation case expects the hull to be entry 4, the last.
std::vector<BundleEntry> GoodEntries() {
    return {{"template", "Boat", kBoat.dump()},
            {"template", "Part", kPart.dump()},
            {"template", "Spark", kSpark.dump()},
            {"material", "BundleRed", kRed.dump()},
            {"hull", "BundleHull", kHull.dump()}};
}

// Writes the payload's length and checksum again, so that a fault inside it gets past them.
std::string Reseal(std::string bytes) {
    // The checksum covers only what follows the header, so the two header fields can be rewritten
    // without changing it.
    const std::string payload = bytes.substr(kBundleHeaderBytes);
    auto put = [&](size_t at, uint32_t v) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    // The header holds the payload length at byte 16 and its CRC at byte 20, four bytes each.
    put(16, static_cast<uint32_t>(payload.size()));
    put(20, Crc32(payload));
    return bytes;
}

// Spoils one entry before the file is written, so length and checksum fit the spoiled content and
// the fault is only met when the entry itself is looked at.
std::string WithEntry(size_t index, const std::function<void(BundleEntry&)>& change) {
    auto entries = GoodEntries();
    change(entries[index]);
    return WriteBundleFile(entries);
}

// Valid JSON whose only fault is its depth: 150 arrays inside one object make 151 levels, against
// a limit of 100.
std::string Nested(int depth) {
    return "{\"name\": \"Boat\", \"deep\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
}

class BundleFaults : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global().Register<BundleProbe>("BundleProbe");
        game::RegisterShipBundleKinds();
        // An earlier test that applied the good bundle leaves these two in the global registries,
        // where they would look like something a faulty bundle had brought in.
        AssetRegistry<Material>::Global().Remove("BundleRed");
        AssetRegistry<Mesh>::Global().Remove("BundleHull");
        content.WriteProject();
        // Must be written before the content is opened on the next line.
        content.Template("Known", {{"name", "Known"}});
        ASSERT_TRUE(engine.content().Open(content.Dir()));
        ASSERT_NE(engine.loader().Template("Known"), nullptr); // the game's own, kept by the loader
    }
    // Read and apply; "" when the bundle went in.
    std::string Load(const std::string& bytes, std::optional<Bundle>& bundle) {
        std::string error;
        // The bundle is handed back through the parameter, so after a failed Apply the caller can
        // still ask it for templates.
        bundle = Bundle::Read(bytes, "test.twb", error);
        if (!bundle) {
            return error;
        }
        // Apply reports by its return value, with an empty string for success, whereas Read fills
        // the error and returns nothing.
        error = bundle->Apply(engine.loader(), engine.world());
        return error;
    }
    // True when the libraries have none of the bundle's assets and the bundle, if it was read at
    // all, gives out no Boat. BundleShipHouse belongs to the superstructure case, whose entry is
    // named BundleShip.
    bool NothingOfItArrived(const std::optional<Bundle>& bundle) {
        std::string error;
        return !AssetRegistry<Material>::Global().Has("BundleRed") &&
               !AssetRegistry<Mesh>::Global().Has("BundleHull") &&
               !AssetRegistry<Mesh>::Global().Has("BundleShipHouse") &&
               (!bundle || !bundle->LoadTemplate("Boat", error));
    }

    testing_support::TempContent content;
    Engine engine;
};

TEST_F(BundleFaults, EachFaultIsNamedAndLeavesNothingBehind) {
    const std::string good = WriteBundleFile(GoodEntries());
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // Altered after writing and not resealed: byte 0 is part of the magic, byte 8 the version, and
    // the last byte belongs to the payload, so flipping a bit there leaves the stored checksum
    // wrong.
    std::string badMagic = good, badVersion = good, badChecksum = good;
    badMagic[0] = 'X';
    badVersion[8] = 2;
    badChecksum.back() ^= 0x20;
    // Seven bytes are lost from the last entry and the header is made to agree, so the reader gets
    // past length and checksum and runs out inside the hull. The case that cuts three bytes
    // without resealing stops at the length instead.
    std::string cut = Reseal(good.substr(0, good.size() - 7));
    // The expected texts are fragments searched for in the error. In the self-containing case the
    // loop is indirect: Boat has Part as a child, and the altered Part has Boat.
    const Case cases[] = {
        {"bad magic", badMagic, "test.twb: not a bundle (bad magic bytes)"},
        {"wrong version", badVersion, "test.twb: format version 2 is not known"},
        {"wrong checksum", badChecksum, "test.twb: checksum does not match"},
        {"shorter than the header says", good.substr(0, good.size() - 3), "header says"},
        {"truncated entry", cut, "test.twb: entry 4: hull \"BundleHull\": truncated"},
        {"name with ../", WithEntry(1, [](BundleEntry& e) { e.name = "../Part"; }),
         "template name \"../Part\" is not a valid name"},
        {"name with /", WithEntry(1, [](BundleEntry& e) { e.name = "a/b"; }),
         "template name \"a/b\" is not a valid name"},
        {"unknown kind", WithEntry(3, [](BundleEntry& e) { e.kind = "shader"; }),
         "test.twb: shader \"BundleRed\": unknown kind \"shader\""},
        {"broken JSON", WithEntry(1, [](BundleEntry& e) { e.document = "{\"name\": "; }),
         "test.twb: template \"Part\": parse error at line 1, column 10: syntax error"},
        {"nested too deep", WithEntry(0, [](BundleEntry& e) { e.document = Nested(150); }),
         "nested deeper than 100 levels"},
        {"material refused by its kind",
         WithEntry(3, [](BundleEntry& e) { e.document = R"({"shader": "Glow"})"; }),
         "test.twb: material \"BundleRed\": property \"shader\""},
        {"unknown component",
         WithEntry(1, [](BundleEntry& e) { e.document = R"({"components": [{"type": "Warp"}]})"; }),
         "test.twb: template \"Part\": object \"Part\": unknown component \"Warp\""},
        {"unknown field",
         WithEntry(
             0,
             [](BundleEntry& e) { e.document = R"({"components": [{"type": "BundleProbe", "speed": 1}]})"; }),
         "component BundleProbe, field \"speed\": unknown field"},
        {"template nowhere",
         WithEntry(1, [](BundleEntry& e) { e.document = R"({"children": [{"template": "Nowhere"}]})"; }),
         "test.twb: template \"Nowhere\" is neither in the bundle nor in the game's content"},
        {"template containing itself",
         WithEntry(1, [](BundleEntry& e) { e.document = R"({"children": [{"template": "Boat"}]})"; }),
         "template \"Boat\" contains itself"},
        {"superstructure on a hull that is nowhere",
         [] {
             // Appended as a sixth entry, because the five good ones hold no superstructure to
             // spoil.
             auto entries = GoodEntries();
             entries.push_back({"superstructure", "BundleShip", R"({"hull": "NoSuchHull"})"});
             return WriteBundleFile(entries);
         }(),
         "test.twb: superstructure \"BundleShip\": no hull named \"NoSuchHull\""},
    };
    // Taken once for all cases, so an object left behind by one case also shows in those after it.
    const size_t objectsBefore = engine.world().ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Bundle> bundle;
        std::string error = Load(c.bytes, bundle);
        const std::string expected = c.expected;
        EXPECT_NE(error.find(expected), std::string::npos)
            << "expected an error with: " << expected << "\ngot: " << error;
        EXPECT_TRUE(NothingOfItArrived(bundle));
        // The world runs on before the count, so objects that appear or go during a frame are
        // reckoned with.
        enginetest::RunFrames(engine, 2);
        EXPECT_EQ(engine.world().ObjectCount(), objectsBefore)
            << "expected " << objectsBefore << " objects, got " << engine.world().ObjectCount();
    }
    // Clears whatever the refused bundles logged, so it does not carry over into a later test.
    platform::TakeLoggedProblems();
}

TEST_F(BundleFaults, AGoodBundleAppliesAndNamesOnlyItsOwnTemplates) {
    std::optional<Bundle> bundle;
    ASSERT_EQ(Load(WriteBundleFile(GoodEntries()), bundle), "");
    EXPECT_TRUE(AssetRegistry<Material>::Global().Has("BundleRed"));
    EXPECT_TRUE(AssetRegistry<Mesh>::Global().Has("BundleHull"));
    std::string error;
    EXPECT_EQ(bundle->LoadTemplate("Ghost", error), nullptr);
    EXPECT_EQ(error, "no template \"Ghost\" in bundle test.twb");
    // Boat uses Known as a child, but that does not make it a template one can ask the bundle for.
    EXPECT_EQ(bundle->LoadTemplate("Known", error), nullptr) << "the game's templates are not the bundle's";
    EXPECT_NE(bundle->LoadTemplate("Boat", error), nullptr) << error;
    EXPECT_FALSE(engine.loader().TemplateExists("Boat")) << "a bundle's template must not become the game's";
}

TEST_F(BundleFaults, CopiesKeepWorkingAfterUnload) {
    std::optional<Bundle> bundle;
    ASSERT_EQ(Load(WriteBundleFile(GoodEntries()), bundle), "");
    std::string error;
    GameObject* original = bundle->LoadTemplate("Boat", error);
    ASSERT_NE(original, nullptr) << error;
    // Held by Ref, which can be tested later for whether the object still lives; a plain pointer
    // could not tell.
    Ref<GameObject> copy(engine.world().Instantiate(*original, Vec3{1, 0, 2}));
    enginetest::RunFrames(engine, 2);
    // Counted while the originals are still there, to compare with after the unload.
    const size_t objectsWithOriginals = engine.world().ObjectCount();

    // From here on `original` must not be used, as the unload takes the originals out of the
    // world.
    bundle->Unload();
    enginetest::RunFrames(engine, 3);
    EXPECT_EQ(bundle->LoadTemplate("Boat", error), nullptr);
    EXPECT_LT(engine.world().ObjectCount(), objectsWithOriginals) << "the originals should be gone";
    ASSERT_TRUE(copy);
    auto* probe = copy->GetComponent<BundleProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    // 2 frames before the unload and 3 after it make 5; a lower count would mean the copy had
    // paused.
    EXPECT_EQ(probe->updates, 5) << "expected the copy to run every frame, before and after the unload";
    EXPECT_TRUE(probe->effect) << "the effect template the copy names must outlive the unload";
    // One child came from the bundle's Part and the other from the game's Known; the copy must
    // keep both.
    EXPECT_NE(copy->transform().Find("Part/Bolt"), nullptr);
    EXPECT_NE(copy->transform().Find("Known"), nullptr);
    EXPECT_TRUE(AssetRegistry<Material>::Global().Has("BundleRed")) << "assets stay for the copies";
}

} // namespace
