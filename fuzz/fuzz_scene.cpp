// The scene and template loader on any JSON text, with the real content behind it: the
// document is entered as a scene (which may instance the real templates and override their
// fields) and run for a few frames, and it is read as a template of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "HeadlessGame.h"
#include "platform/data/Content.h"
#include "platform/data/SceneLoader.h"
#include "platform/reflect/JsonParse.h"

namespace {

namespace fs = std::filesystem;

// A data folder with the real templates and one more, "Fuzzed", written from each input.
platform::Content& TemplateContent() {
    static platform::Content* content = [] {
        const fs::path dir = fs::path(fuzz::ScratchDir()) / "content";
        fuzz::WriteFile(dir / platform::Content::kMarkerFile, "");
        fuzz::WriteFile(dir / "project.json", R"({"scenes": []})");
        fs::create_directories(dir / "templates");
        for (const auto& entry : fs::directory_iterator(fs::path(fuzz::ContentDir()) / "templates")) {
            fs::create_symlink(entry.path(), dir / "templates" / entry.path().filename());
        }
        auto* made = new platform::Content;
        if (!made->Open(dir.string())) {
            std::abort();
        }
        return made;
    }();
    return *content;
}

void LoadAsTemplate(platform::Engine& engine, std::string_view text) {
    platform::Content& content = TemplateContent();
    fuzz::WriteFile(fs::path(content.Directory()) / "templates" / "Fuzzed.json", text);
    platform::SceneLoader loader(engine.world(), content);
    (void)loader.Template("Fuzzed");
    // The originals a loader builds are its own; this one goes with the input.
    for (const std::string& name : loader.TemplateNames()) {
        if (platform::GameObject* original = loader.Template(name)) {
            engine.world().DestroyNow(*original);
        }
    }
    engine.world().FlushRemovals();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Game((*argv)[0]);
    TemplateContent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Engine& engine = fuzz::Game().engine();
    engine.time().timeScale = 1; // an earlier input's pause stays out of this one
    platform::JsonParseError error;
    if (auto document = platform::ParseJson(text, error)) {
        if (engine.LoadSceneJson(*document, "Fuzzed")) {
            for (int frame = 0; frame < 3; ++frame) {
                engine.Frame(1.0 / 60);
            }
        }
        LoadAsTemplate(engine, text);
    }
    fuzz::ForgetLoggedProblems();
    return 0;
}
