/*
 * Loads scenes from JSON and checks both what gets built and what is turned away. SceneProbe has a
 * field for many kinds of value a document can hold and logs its lifecycle hooks, so a test can
 * see the data that arrived as well as the moment objects woke up. LoadSceneJson and LoadSceneNow
 * take effect at once, while LoadScene leaves a request that a later Frame carries out. The last
 * part feeds in a table of bad documents and expects the running scene to stay untouched, with an
 * error that says where the trouble lies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Behaviours.h"
#include "platform/engine/Engine.h"
#include "platform/reflect/JsonParse.h"
#include "platform/render/RenderComponents.h"
#include "support/TempContent.h"

namespace {

using namespace platform;
using enginetest::Join;
using enginetest::kFrame60;
using enginetest::TakeProblemsText;

// Kept apart from any engine and shared by the tests in this file, so a test clears it right
// before the part whose hooks it wants to compare.
std::vector<std::string>& LoadLog() {
    static std::vector<std::string> log;
    return log;
}

// A record without a component of its own, used to test lists of structured values and errors that
// occur inside one of them.
struct Speech {
    std::vector<std::string> lines;
    int priority = 0;
    static void Reflect(RecordFields<Speech>& r) { r.Field<&Speech::lines>("lines").Field<&Speech::priority>("priority"); }
};

class SceneProbe : public Behaviour {
public:
    // Ties JSON keys to members. A key that is not registered here makes the whole load fail, as
    // the "nosuch" cases show, and a member whose key is absent from the document keeps its
    // default.
    static void Reflect(Registrar<SceneProbe>& r) {
        r.Field<&SceneProbe::number>("number")
            .Field<&SceneProbe::speed>("speed")
            .Field<&SceneProbe::flag>("flag")
            .Field<&SceneProbe::text>("text")
            .Field<&SceneProbe::offset>("offset")
            .Field<&SceneProbe::values>("values")
            .Field<&SceneProbe::speeches>("speeches")
            .Field<&SceneProbe::target>("target")
            .Field<&SceneProbe::peer>("peer")
            .Field<&SceneProbe::prefab>("prefab")
            .Field<&SceneProbe::crew>("crew");
    }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    int number = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    Vec3 offset;
    std::vector<int> values;
    std::vector<Speech> speeches;
    // References are written as object paths and resolved to live objects, or null for a JSON
    // null. The list form, crew, lets a good reference stand ahead of a bad element.
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> crew;
    // Written as the path of an object too, but it resolves to the SceneProbe on that object.
    Ref<SceneProbe> peer;
    // Takes {"template": "Boat"} instead of a path and refers to the template's original, not to
    // an object in the scene.
    Ref<GameObject> prefab;

private:
    void Record(const char* hook) { LoadLog().push_back(gameObject().name() + "." + hook); }
};

void RegisterSceneProbe() { TypeRegistry::Global().Register<SceneProbe>("SceneProbe"); }

// Used where inactive objects must be found as well, such as "Harbour/Pier/Light", which is loaded
// with its active flag off.
GameObject* AtPath(Engine& engine, const std::string& path) { return engine.world().FindPath(path); }

// Gives null both when the path leads nowhere and when the object has no probe, so callers check
// the result before using its fields.
SceneProbe* ProbeAt(Engine& engine, const std::string& path) {
    GameObject* o = AtPath(engine, path);
    return o ? o->GetComponent<SceneProbe>() : nullptr;
}

// The target path is relative to the template's own root, so one text has to lead to a different
// Flag in each instance. The root carries no name; an instance that gives none is called "Boat".
const Json kBoatTemplate = Json::parse(R"({
    "components": [{"type": "SceneProbe", "number": 1, "target": "Mast/Flag"}],
    "children": [{"name": "Mast", "children": [
        {"name": "Flag", "components": [{"type": "SceneProbe", "text": "plain"}]}]}]
})");

class SceneLoading : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture, and with it a new engine, for each test, but the log and the
    // reported problems live outside it and have to be emptied here. The probe must be registered
    // before a document can name it.
    void SetUp() override {
        RegisterSceneProbe();
        LoadLog().clear();
        TakeLoggedProblems();
    }
    Engine engine;
};

TEST_F(SceneLoading, ADocumentBuildsObjectsChildrenFieldsAndReferences) {
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Harbour", "tag": "Port", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "SceneProbe", "number": 4, "speed": 2.5, "flag": true, "text": "hi",
                         "offset": [1, 0, -1], "values": [3, 1, 2],
                         "speeches": [{"lines": ["ahoy", "there"], "priority": 2}, {"lines": []}],
                         "target": "Harbour/Pier/Light", "peer": "Buoy"}],
         "children": [{"name": "Pier", "children": [
             {"name": "Light", "active": false, "components": [{"type": "SceneProbe", "enabled": false}]}]}]},
        {"name": "Buoy", "components": [{"type": "SceneProbe", "target": null, "peer": "Harbour"}]}
    ]})");
    // The streamed text is evaluated only when the assertion fails, so a successful load does not
    // take problems from the log.
    ASSERT_TRUE(engine.LoadSceneJson(doc, "inline")) << TakeProblemsText();
    EXPECT_EQ(engine.ActiveSceneName(), "inline");

    GameObject* harbour = AtPath(engine, "Harbour");
    GameObject* light = AtPath(engine, "Harbour/Pier/Light");
    ASSERT_NE(harbour, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(harbour->tag(), "Port");
    // The document gives the layer by name, "Water", and the object holds its number.
    EXPECT_EQ(harbour->layer(), 4);
    EXPECT_TRUE(harbour->transform().localPosition() == Vec3(1, 2, 3));
    EXPECT_TRUE(harbour->transform().localScale() == Vec3(2, 2, 2));
    // Compares the angle between the two rotations, since converting from Euler angles leaves
    // small rounding differences.
    EXPECT_LT(Quat::Angle(harbour->transform().localRotation(), Quat::Euler(0, 90, 0)), 0.1f);
    EXPECT_FALSE(light->activeSelf());

    SceneProbe* p = harbour->GetComponent<SceneProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->number, 4);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->text, "hi");
    EXPECT_TRUE(p->offset == Vec3(1, 0, -1));
    EXPECT_EQ(p->values, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p->speeches.size(), 2u);
    EXPECT_EQ(p->speeches[0].lines, (std::vector<std::string>{"ahoy", "there"}));
    EXPECT_EQ(p->speeches[0].priority, 2);
    // An empty list is valid input and must still produce its record, so the array keeps two
    // entries.
    EXPECT_TRUE(p->speeches[1].lines.empty());
    // Light is read after the component that refers to it, so the path can only be resolved once
    // the later objects exist.
    EXPECT_EQ(p->target.get(), light) << "a path reaches inactive objects too";
    EXPECT_EQ(p->peer.get(), ProbeAt(engine, "Buoy"));
    EXPECT_EQ(ProbeAt(engine, "Buoy")->peer.get(), p) << "references may point at objects read earlier";
    EXPECT_FALSE(light->GetComponent<SceneProbe>()->enabled());

    // Light is missing from the list because its object is inactive and therefore does not even
    // get Awake. The others wake during the load itself, in document order, before any frame has
    // run.
    std::vector<std::string> expected = {"Harbour.Awake", "Harbour.OnEnable", "Buoy.Awake", "Buoy.OnEnable"};
    EXPECT_EQ(LoadLog(), expected) << "expected " << Join(expected) << " got " << Join(LoadLog());
    engine.Frame(kFrame60);
    // The log is not cleared in between, so the expected list grows: Start arrives only with the
    // first frame.
    expected.insert(expected.end(), {"Harbour.Start", "Buoy.Start"});
    EXPECT_EQ(LoadLog(), expected) << "expected " << Join(expected) << " got " << Join(LoadLog());
}

// Two instances come from one template, one with overrides and one without, so a change that
// leaked into the shared original or the sibling would show.
TEST_F(SceneLoading, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
    testing_support::TempContent content;
    content.Template("Boat", kBoatTemplate);
    content.WriteProject();
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    // The first override entry lands on the instance's root, the second on the object at a path
    // below it. Inside an entry, "active" applies to the object and a component's name opens the
    // fields to change; fields left out keep the template's values.
    const Json doc = Json::parse(R"({"objects": [
        {"template": "Boat", "name": "Red", "position": [5, 0, 0],
         "overrides": {"": {"SceneProbe": {"number": 7}},
                       "Mast/Flag": {"active": false, "SceneProbe": {"text": "red"}}}},
        {"template": "Boat"},
        {"name": "Captain", "components": [{"type": "SceneProbe", "target": "Red/Mast/Flag",
                                            "prefab": {"template": "Boat"}}]}
    ]})");
    ASSERT_TRUE(engine.LoadSceneJson(doc, "fleet")) << TakeProblemsText();

    SceneProbe* red = ProbeAt(engine, "Red");
    SceneProbe* plain = ProbeAt(engine, "Boat");
    GameObject* redFlag = AtPath(engine, "Red/Mast/Flag");
    GameObject* plainFlag = AtPath(engine, "Boat/Mast/Flag");
    ASSERT_TRUE(red && plain && redFlag && plainFlag);
    EXPECT_TRUE(red->transform().localPosition() == Vec3(5, 0, 0));
    EXPECT_EQ(red->number, 7);
    EXPECT_FALSE(redFlag->activeSelf());
    EXPECT_EQ(redFlag->GetComponent<SceneProbe>()->text, "red");
    // A reference copied as it stands from the template would point at the original's Flag or at
    // that of the other boat.
    EXPECT_EQ(red->target.get(), redFlag) << "an instance's inner reference points at its own child";

    EXPECT_EQ(plain->number, 1);
    EXPECT_TRUE(plainFlag->activeSelf());
    EXPECT_EQ(plainFlag->GetComponent<SceneProbe>()->text, "plain");
    EXPECT_EQ(plain->target.get(), plainFlag);

    SceneProbe* captain = ProbeAt(engine, "Captain");
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->target.get(), redFlag);
    // Fetches the shared original to compare it with the prefab reference and to see that Red's
    // changes, number 7 and the inactive Flag, stayed in the instance.
    GameObject* original = LoadTemplate("Boat");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(captain->prefab.get(), original);
    EXPECT_TRUE(original->isTemplate());
    EXPECT_EQ(original->GetComponent<SceneProbe>()->number, 1) << "overrides must not reach the original";
    EXPECT_TRUE(original->transform().Find("Mast/Flag")->gameObject().activeSelf());
}

TEST_F(SceneLoading, ALoadReplacesEverythingButObjectsMarkedToSurvive) {
    testing_support::TempContent content;
    content.Scene("Second", Json::parse(R"({"objects": [{"name": "New", "components": [{"type": "SceneProbe"}]}]})"));
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    const Json first = Json::parse(R"({"objects": [
        {"name": "Keeper", "components": [{"type": "SceneProbe"}],
         "children": [{"name": "Crew", "components": [{"type": "SceneProbe"}]}]},
        {"name": "Old", "components": [{"type": "SceneProbe"}]}
    ]})");
    ASSERT_TRUE(engine.LoadSceneJson(first, "First")) << TakeProblemsText();
    // Runs the first scene's Start hooks now, so they cannot turn up among the hooks of the scene
    // change.
    engine.Frame(kFrame60);
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // Only the root is marked; Crew survives because it belongs to Keeper.
    DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // plain pointer would dangle. Keeper can be held as a plain pointer because it survives.
    Ref<GameObject> old = GameObject::Find("Old");
    LoadLog().clear();

    // Only records the request. The checks up to the next Frame show the old scene still fully in
    // place, so code that calls this from a hook does not lose its object in mid-call.
    engine.LoadScene("Second");
    EXPECT_TRUE(engine.HasPendingLoad());
    EXPECT_EQ(engine.ActiveSceneName(), "First") << "a load waits for the next frame";
    EXPECT_TRUE(old);
    engine.Frame(kFrame60);

    EXPECT_EQ(engine.ActiveSceneName(), "Second");
    EXPECT_FALSE(engine.HasPendingLoad());
    EXPECT_FALSE(old);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_NE(GameObject::Find("Keeper/Crew"), nullptr) << "a survivor keeps its children";
    EXPECT_NE(GameObject::Find("New"), nullptr);
    // The old scene is torn down before the new one wakes, and New gets its Start in the very
    // frame that loads it. Keeper and Crew are absent because survivors are neither disabled nor
    // woken again.
    const std::vector<std::string> expected = {"Old.OnDisable", "Old.OnDestroy", "New.Awake", "New.OnEnable",
                                               "New.Start"};
    EXPECT_EQ(LoadLog(), expected) << "expected " << Join(expected) << " got " << Join(LoadLog());
}

TEST_F(SceneLoading, AHeldLoadWaitsWithTheCurrentSceneRunningAndGoesInOnceReleased) {
    testing_support::TempContent content;
    content.Scene("Second", Json::parse(R"({"objects": [{"name": "New", "components": [{"type": "SceneProbe"}]}]})"));
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    ASSERT_TRUE(engine.LoadSceneJson(Json::parse(R"({"objects": [{"name": "Old"}]})"), "First"));
    // Set before the request, so that no frame can carry it out; three frames then pass without
    // the request being dropped.
    engine.HoldSceneLoads(true);
    engine.LoadScene("Second");
    for (int i = 0; i < 3; ++i) {
        engine.Frame(kFrame60);
    }
    EXPECT_EQ(engine.ActiveSceneName(), "First") << "files still arriving hold the load";
    EXPECT_TRUE(engine.HasPendingLoad());
    EXPECT_NE(GameObject::Find("Old"), nullptr);

    // Lifting the hold loads nothing by itself. The kept request goes in with the next frame,
    // without a second LoadScene.
    engine.HoldSceneLoads(false);
    engine.Frame(kFrame60);
    EXPECT_EQ(engine.ActiveSceneName(), "Second");
    EXPECT_NE(GameObject::Find("New"), nullptr);
}

TEST_F(SceneLoading, ANameOutsideTheProjectIsRefused) {
    testing_support::TempContent content;
    content.Scene("Only", Json::parse(R"({"objects": [{"name": "Here"}]})"));
    // Writes only the file, without listing the scene in the project. The file is readable and
    // well formed, so being unlisted is the one reason to refuse it.
    content.Write("scenes/Hidden.json", R"({"objects": [{"name": "Sneaked"}]})");
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    ASSERT_TRUE(engine.LoadSceneNow("Only")) << TakeProblemsText();
    // Tells a file that exists but is not listed apart from a name with nothing behind it; both
    // must leave the current scene alone.
    for (const char* name : {"Hidden", "Nowhere", ""}) {
        SCOPED_TRACE(name);
        engine.LoadScene(name);
        engine.Frame(kFrame60);
        EXPECT_EQ(engine.ActiveSceneName(), "Only");
        EXPECT_NE(GameObject::Find("Here"), nullptr);
        EXPECT_EQ(GameObject::Find("Sneaked"), nullptr);
        const std::string problems = TakeProblemsText();
        // Looks for the name together with its quotes, so a chance match inside some other word of
        // the message does not count.
        EXPECT_NE(problems.find(std::string("\"") + name + "\""), std::string::npos) << "got: " << problems;
    }
}

// The name serves three purposes: the scene to request, the file name under scenes/ and the suffix
// of the test's name. It must therefore be unique and made of characters valid in all three.
struct BadDocument {
    const char* name;
    std::string text;                   // the scene file; it also holds a good root "Fresh"
    std::vector<std::string> mentions;  // what the error must name
};

// Prints the name alone, because the text may be larger than a whole content file is allowed to
// be.
void PrintTo(const BadDocument& d, std::ostream* os) { *os << d.name; }

// Puts a valid object ahead of the bad one. If a reader built objects as it went, Fresh would be
// in the world, or its hooks in the log, before the error was found. It takes index 0, so the
// objects passed in start at /objects/1.
std::string WithFresh(const std::string& objects) {
    return R"({"objects": [{"name": "Fresh", "components": [{"type": "SceneProbe"}]}, )" + objects + "]}";
}

// Expects the inside of an object, members without the braces. The result sits at
// /objects/1/children/0 in the file and is called "Root/Kid" in errors, which tests that messages
// give the full path of a nested object.
std::string KidWith(const std::string& kid) {
    return WithFresh(R"({"name": "Root", "children": [{"name": "Kid", )" + kid + "}]}");
}

// Objects nested `depth` deep under "Root" (each one a level of "children").
std::string NestedObjects(int depth) {
    // Opening and closing parts grow in step, so the text stays valid JSON and only its depth is
    // at fault. A depth of 2 gives an N that holds an N whose children list is empty.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "N", "children": [)";
        close += "]}";
    }
    return WithFresh(R"({"name": "Root", "children": [)" + open + close + "]}");
}

// The elements are references that do resolve, so nothing but the length of the array can be the
// reason for refusal.
std::string LongArray(size_t count) {
    std::string crew;
    for (size_t i = 0; i < count; ++i) {
        // The first element goes without a comma: a count of 3 gives "Root", "Root", "Root".
        crew += i ? ", \"Root\"" : "\"Root\"";
    }
    return KidWith(R"("components": [{"type": "SceneProbe", "crew": [)" + crew + "]}]");
}

// Most entries break one thing and leave the rest valid. One element more than kMaxJsonArray means
// indices 0 to 10000, so the error names /crew/10000, the first one over. The oversized file is a
// good document followed by spaces, which leaves only its size to object to. In the record and
// crew cases "[1]" is the second element, the bad one behind a good one. A fault inside a template
// must name both the template's file and the scene that used it.
const std::vector<BadDocument>& BadDocuments() {
    static const std::vector<BadDocument> docs = {
        // Deep enough to overflow the stack of a reader that walks it.
        {"NestedTooDeep", NestedObjects(20000),
         {"scenes/NestedTooDeep.json", "nested deeper than 100 levels", "/objects/1/children/0/children/0/children"}},
        {"ArrayTooLong", LongArray(kMaxJsonArray + 1),
         {"scenes/ArrayTooLong.json", "an array of more than 10000 elements",
          "/objects/1/children/0/components/0/crew/10000"}},
        {"FileTooLarge", WithFresh(R"({"name": "Root"})") + std::string(Content::kMaxFileBytes, ' '),
         {"scenes/FileTooLarge.json", "more than a content file may hold"}},
        // A count that sizes memory, far past what any system draws.
        {"ParticlesBeyondTheLimit", KidWith(R"("components": [{"type": "ParticleSystem", "maxParticles": 2147483647}])"),
         {"scenes/ParticlesBeyondTheLimit.json", "object \"Root/Kid\"", "ParticleSystem", "\"maxParticles\"",
          "from 0 to 10000"}},
        {"SyntaxError", "{\n  \"objects\": [\n    {\"name\": \"Fresh\",, }\n  ]\n}",
         {"scenes/SyntaxError.json", "syntax error", "line 3"}},
        {"UnknownComponent", KidWith(R"("components": [{"type": "NoSuchThing"}])"),
         {"scenes/UnknownComponent.json", "object \"Root/Kid\"", "NoSuchThing"}},
        {"UnknownField", KidWith(R"("components": [{"type": "SceneProbe", "nosuch": 1}])"),
         {"scenes/UnknownField.json", "object \"Root/Kid\"", "SceneProbe", "\"nosuch\""}},
        {"WrongType", KidWith(R"("components": [{"type": "SceneProbe", "number": "five"}])"),
         {"scenes/WrongType.json", "object \"Root/Kid\"", "SceneProbe", "\"number\"", "\"five\""}},
        {"WrongTypeInARecord",
         KidWith(R"("components": [{"type": "SceneProbe", "speeches": [{"lines": ["a"]}, {"lines": [3]}]}])"),
         {"scenes/WrongTypeInARecord.json", "object \"Root/Kid\"", "SceneProbe", "\"speeches\"", "[1]", "lines"}},
        // The good reference ahead of the bad element must not be resolved into the array that
        // the failed read threw away.
        {"ReferenceThenABadElement", KidWith(R"("components": [{"type": "SceneProbe", "crew": ["Root", 5]}])"),
         {"scenes/ReferenceThenABadElement.json", "object \"Root/Kid\"", "SceneProbe", "\"crew\"", "[1]"}},
        {"DanglingReference", KidWith(R"("components": [{"type": "SceneProbe", "target": "Root/Nobody"}])"),
         {"scenes/DanglingReference.json", "object \"Root/Kid\"", "SceneProbe", "\"target\"", "Root/Nobody"}},
        {"UnknownTemplate", WithFresh(R"({"name": "Root", "children": [{"name": "Ghost", "template": "NoSuchTemplate"}]})"),
         {"scenes/UnknownTemplate.json", "object \"Root/Ghost\"", "NoSuchTemplate"}},
        {"UnknownLayer", KidWith(R"("layer": "Lava")"), {"scenes/UnknownLayer.json", "object \"Root/Kid\"", "Lava"}},
        {"BadOverride",
         WithFresh(R"({"template": "Boat", "overrides": {"Mast/Flag": {"SceneProbe": {"number": "x"}}}})"),
         {"scenes/BadOverride.json", "object \"Boat/Mast/Flag\"", "SceneProbe", "\"number\""}},
        {"BrokenTemplate", WithFresh(R"({"template": "Broken"})"),
         {"templates/Broken.json", "object \"Broken\"", "SceneProbe", "\"nosuch\"", "scenes/BrokenTemplate.json"}},
    };
    return docs;
}

class BadSceneFiles : public ::testing::TestWithParam<BadDocument> {};

// Loads a good scene, asks for the bad one and checks that the request changed nothing: same
// objects, same count, no hooks, and an error with the expected details.
TEST_P(BadSceneFiles, AreRefusedWithWhereAndTheSceneStays) {
    RegisterSceneProbe();
    // Makes ParticleSystem a known type; without it that case would be refused for an unknown
    // component instead of its particle count.
    RegisterRenderComponents();
    const BadDocument& bad = GetParam();
    testing_support::TempContent content;
    content.Template("Boat", kBoatTemplate);
    // Present in every case, though only one document uses it, so a broken template must not stop
    // the project from opening or Good from loading.
    content.Template("Broken", Json::parse(R"({"components": [{"type": "SceneProbe", "nosuch": 1}]})"));
    content.Scene("Good", Json::parse(R"({"objects": [{"name": "Dock", "components": [{"type": "SceneProbe"}]}]})"));
    content.SceneText(bad.name, bad.text);
    Engine engine;
    ASSERT_TRUE(engine.OpenContent(content.Dir()));
    ASSERT_TRUE(engine.LoadSceneNow("Good")) << TakeProblemsText();
    // Lets Dock's Start run now. Otherwise it would be logged during the frame that refuses the
    // bad scene, and the check for an empty log would fail.
    engine.Frame(kFrame60);
    GameObject* dock = GameObject::Find("Dock");
    ASSERT_NE(dock, nullptr);
    // The count also catches leftovers that have a name other than Fresh, such as Root or Kid.
    const size_t objectsBefore = engine.world().SceneObjects().size();
    LoadLog().clear();
    TakeLoggedProblems();

    engine.LoadScene(bad.name);
    engine.Frame(kFrame60);
    const std::string problems = TakeProblemsText();

    EXPECT_EQ(engine.ActiveSceneName(), "Good");
    // The same pointer as before shows that the scene was kept, not thrown away and loaded again.
    EXPECT_EQ(GameObject::Find("Dock"), dock);
    EXPECT_EQ(GameObject::Find("Fresh"), nullptr) << "nothing of a refused file enters";
    EXPECT_EQ(engine.world().SceneObjects().size(), objectsBefore);
    EXPECT_TRUE(LoadLog().empty()) << "no hooks may run for a refused load, got " << Join(LoadLog());
    for (const auto& m : bad.mentions) {
        EXPECT_NE(problems.find(m), std::string::npos) << "expected the error to name " << m << ", got:\n" << problems;
    }
    // The details have to reach both the log and LastLoadError, so a caller can show the reason
    // without reading the log.
    for (const auto& m : bad.mentions) {
        EXPECT_NE(engine.LastLoadError().find(m), std::string::npos)
            << "LastLoadError: expected " << m << ", got:\n" << engine.LastLoadError();
    }

    // Shows that a refusal leaves no state behind that would block the next request.
    engine.LoadScene("Good");
    engine.Frame(kFrame60);
    EXPECT_EQ(engine.ActiveSceneName(), "Good") << "a later good load still goes in";
    EXPECT_NE(GameObject::Find("Dock"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, BadSceneFiles, ::testing::ValuesIn(BadDocuments()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
