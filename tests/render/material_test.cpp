// Materials from data: the shipped starter set, errors that name the file, the material and
// the property, and per-renderer instances.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Objects.h"
#include "support/TempContent.h"

namespace {

using namespace platform;

// Loads the real content folder, so a name missing from the shipped file, a changed shader kind or
// a stray warning fails here. The loop asks for presence; the lines after it spot-check shader,
// property set and one value.
TEST(RenderMaterials, TheShippedMaterialsLoad) {
    Content content;
    ASSERT_TRUE(content.Open(TIDEWAY_SOURCE_CONTENT));
    // Empties the problem log first, so the empty-log check at the end covers this load and the
    // lookups after it, not what ran earlier.
    TakeLoggedProblems();
    // gtest evaluates the streamed text only when the assertion fails, so on success the log is
    // not drained here and the last check still sees it.
    ASSERT_TRUE(LoadMaterials(content)) << enginetest::TakeProblemsText();
    for (const char* name : {"Default", "Sea", "Rock", "Sand", "Hull", "Deck", "Cabin", "Glass", "Metal", "Buoy",
                             "Foam", "Spark", "Smoke", "Rain", "Fire", "Sky", "Marker"}) {
        EXPECT_TRUE(AssetRegistry<Material>::Global().Has(name)) << name;
    }
    auto marker = AssetRegistry<Material>::Global().Find("Marker");
    EXPECT_TRUE(marker->IsTranslucent());
    EXPECT_TRUE(marker->HasProperty("_TintColor"));
    EXPECT_EQ(AssetRegistry<Material>::Global().Find("Sky")->shader, ShaderKind::Sky);
    EXPECT_TRUE(AssetRegistry<Material>::Global().Find("Sky")->HasProperty("_Tint"));
    EXPECT_EQ(AssetRegistry<Material>::Global().Find("Spark")->shader, ShaderKind::UnlitAdditive);
    EXPECT_EQ(AssetRegistry<Material>::Global().Find("Sea")->GetFloat("_Specular"), 0.6f);
    EXPECT_EQ(enginetest::TakeProblemsText(), "");
}

// One load meets four entries broken in different ways beside one good entry. All four messages
// are looked for in the same log, so the loader has to carry on past a bad material instead of
// stopping at the first.
TEST(RenderMaterials, ErrorsNameTheFileTheMaterialAndTheProperty) {
    testing_support::TempContent dir;
    dir.WriteProject();
    dir.Write("materials.json", R"({"materials": {
        "GoodOne": {"shader": "Unlit", "_Color": [0, 1, 0]},
        "BadColour": {"shader": "Lit", "_Color": "blue"},
        "BadShader": {"shader": "Shiny"},
        "BadTexture": {"texture": "NoSuchTexture"},
        "BadKey": {"colour": [1, 0, 0]}
    }})");
    Content content;
    ASSERT_TRUE(content.Open(dir.Dir()));
    TakeLoggedProblems();
    EXPECT_FALSE(LoadMaterials(content));
    // Taken once into a string because taking empties the log; the four searches below need the
    // same text.
    const std::string log = enginetest::TakeProblemsText();
    const std::string file = dir.Dir() + "/materials.json";
    EXPECT_NE(log.find(file + ": material \"BadColour\": property \"_Color\": expected a colour"), std::string::npos)
        << log;
    EXPECT_NE(log.find(file + ": material \"BadShader\": property \"shader\": unknown value \"Shiny\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(file + ": material \"BadTexture\": property \"texture\": no texture named \"NoSuchTexture\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(file + ": material \"BadKey\": property \"colour\": unknown property"), std::string::npos) << log;
    // A false return does not mean that nothing was loaded: the good entry is registered, while
    // the one with the bad colour is left out.
    EXPECT_TRUE(AssetRegistry<Material>::Global().Has("GoodOne"));
    EXPECT_FALSE(AssetRegistry<Material>::Global().Has("BadColour"));

    // The comma before the closing brace is invalid JSON. The whole text sits on one line, so the
    // reported line has to be 1. The Content opened above is reused, which means each load reads
    // the file again.
    dir.Write("materials.json", "{\"materials\": {\"X\": {\"shader\": \"Lit\",}}}");
    EXPECT_FALSE(LoadMaterials(content));
    const std::string syntax = enginetest::TakeProblemsText();
    EXPECT_NE(syntax.find(file + ": syntax error at line 1"), std::string::npos) << syntax;

    // This project has no materials.json, so the failure comes from reading the file and not from
    // parsing it.
    testing_support::TempContent empty;
    empty.WriteProject();
    Content none;
    ASSERT_TRUE(none.Open(empty.Dir()));
    EXPECT_FALSE(LoadMaterials(none));
    EXPECT_NE(enginetest::TakeProblemsText().find("materials.json: cannot be read"), std::string::npos);
}

// The scene is loaded twice with one wrong name each time: first the mesh, then, with the mesh
// corrected, the material. That way the second message can't be the mesh error left over from the
// first load.
TEST(RenderMaterials, MissingMeshOrMaterialNamesInScenesAreLoadErrors) {
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    Engine engine;
    Json scene = Json::parse(R"({"objects": [{"name": "Thing", "components": [
        {"type": "MeshRenderer", "mesh": "Boxx", "materials": ["Default"]}]}]})");
    TakeLoggedProblems();
    EXPECT_FALSE(engine.LoadSceneJson(scene, "MeshTest"));
    EXPECT_NE(engine.LastLoadError().find("no mesh named \"Boxx\""), std::string::npos) << engine.LastLoadError();
    scene["objects"][0]["components"][0]["mesh"] = "Box";
    scene["objects"][0]["components"][0]["materials"] = Json::array({"NoSuchMaterial"});
    EXPECT_FALSE(engine.LoadSceneJson(scene, "MeshTest"));
    EXPECT_NE(engine.LastLoadError().find("no material named \"NoSuchMaterial\""), std::string::npos)
        << engine.LastLoadError();
    // Both failures were expected, so whatever they logged is dropped here and can't upset a later
    // test that wants an empty log.
    TakeLoggedProblems();
}

// Follows one material through sharing, instancing, copying and batching. The steps build on each
// other: the colours set along the way are the three that the frame plan at the end must contain.
TEST(RenderMaterials, RenderersTintTheirOwnInstances) {
    RegisterRenderComponents();
    RegisterPrimitiveMeshes();
    // The test keeps its own pointer to the registered object, both to compare addresses and to
    // edit the shared material later on.
    auto shared = std::make_shared<Material>();
    shared->name = "TestMarker";
    shared->shader = ShaderKind::UnlitTranslucent;
    shared->SetColor("_TintColor", {1, 1, 0, 0.5f});
    // Must come before the scene is loaded, since a material name that isn't registered makes the
    // load fail.
    AssetRegistry<Material>::Global().Add("TestMarker", shared);

    Engine engine;
    Json scene = Json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["TestMarker"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["TestMarker"]}]}]})");
    ASSERT_TRUE(engine.LoadSceneJson(scene, "Markers")) << engine.LastLoadError();
    auto* a = GameObject::Find("A")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
    EXPECT_EQ(a->sharedMaterial(), shared.get());
    // Has to be checked before the first material() call, which is what creates the instance;
    // asking for sharedMaterial() creates none.
    EXPECT_FALSE(a->HasMaterialInstance());

    Material* mine = a->material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, shared.get());
    EXPECT_EQ(a->material(), mine) << "made once";
    EXPECT_EQ(mine->name, "TestMarker (Instance)");
    mine->SetColor("_TintColor", {1, 0, 0, 0.5f});
    // RenderMaterial(0) gives the material that slot 0 draws with: the instance where there is
    // one, otherwise the shared material. Hence red for A, while B stays yellow.
    EXPECT_EQ(a->RenderMaterial(0).GetColor("_TintColor"), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(b->RenderMaterial(0).GetColor("_TintColor"), Color(1, 1, 0, 0.5f));
    EXPECT_EQ(shared->GetColor("_TintColor"), Color(1, 1, 0, 0.5f));
    EXPECT_EQ(a->sharedMaterial(), shared.get()) << "the shared one stays reachable";

    // Changing the shared material shows on every renderer without an instance.
    shared->SetColor("_TintColor", {0, 0, 1, 1});
    EXPECT_EQ(b->RenderMaterial(0).MainColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(a->RenderMaterial(0).MainColor(), Color(1, 0, 0, 0.5f));

    // A copy starts with the tint but changes on its own.
    GameObject* c = Instantiate(*GameObject::Find("A"));
    auto* cr = c->GetComponent<MeshRenderer>();
    ASSERT_TRUE(cr->HasMaterialInstance());
    EXPECT_EQ(cr->RenderMaterial(0).MainColor(), Color(1, 0, 0, 0.5f));
    // Written through SetMainColor and read back below as _TintColor, the property that this
    // translucent shader uses as its main colour.
    cr->material()->SetMainColor({0, 1, 0, 1});
    EXPECT_EQ(a->RenderMaterial(0).MainColor(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(cr->RenderMaterial(0).GetColor("_TintColor"), Color(0, 1, 0, 1));

    // Tinted instances still batch with the shared material: one draw for the three spheres.
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    FramePlan plan = BuildFramePlan(engine.world(), 640, 480);
    ASSERT_EQ(plan.passes.size(), 1u);
    ASSERT_EQ(plan.passes[0].translucent.size(), 1u);
    EXPECT_EQ(plan.passes[0].translucent[0].instanceCount, 3u);
    // The order of instances inside a draw is not promised, so the three colours are collected
    // from firstInstance onwards and searched: blue from B through the shared material, red from
    // A, green from the copy.
    std::vector<Color> colours;
    for (uint32_t i = 0; i < 3; ++i) {
        colours.push_back(plan.instances[plan.passes[0].translucent[0].firstInstance + i].color);
    }
    EXPECT_NE(std::find(colours.begin(), colours.end(), Color(0, 0, 1, 1)), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), Color(1, 0, 0, 0.5f)), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), Color(0, 1, 0, 1)), colours.end());
}

// The same material changes shader while keeping the colours set before. After the switch to
// UnlitAdditive, _Color is still grey, so reading red proves that _TintColor was chosen.
TEST(RenderMaterials, MainColourFollowsTheShader) {
    Material m;
    m.shader = ShaderKind::Lit;
    // No colour has been set yet, so this is the fallback value.
    EXPECT_EQ(m.MainColor(), Color::White());
    m.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(m.MainColor(), Color(0.5f, 0.5f, 0.5f, 1));
    m.shader = ShaderKind::UnlitAdditive;
    m.SetColor("_TintColor", {1, 0, 0, 1});
    EXPECT_EQ(m.MainColor(), Color(1, 0, 0, 1));
    m.shader = ShaderKind::Sky;
    m.SetColor("_Tint", {1, 1, 1, 1});
    // _Tint starts white and must end up at 0.2, which shows that the setter picks the property by
    // shader just as the getter does.
    m.SetMainColor({0.2f, 0.2f, 0.2f, 1});
    EXPECT_EQ(m.GetColor("_Tint"), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(m.MainColor(), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_TRUE(m.HasProperty("_Tint"));
    EXPECT_FALSE(m.HasProperty("_Nope"));
}

} // namespace
