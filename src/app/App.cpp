#include "app/App.h"

#include "app/StartClock.h"
#include "core/GameClips.h"
#include "core/GameEnums.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/data/AssetFolders.h"
#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/PrefsPaths.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/RendererSettings.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "ship/HullGenerator.h"
#include "world/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPrefStore.h"
#endif

namespace app {

App::~App() {
    Quit();
}

int App::Init(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tideway: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    options_ = *options;
    if (options_.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    const std::string executable = platform::ExecutablePath(argc > 0 ? argv[0] : "");
    auto dataDir = platform::Content::Locate(options_.dataDir, executable);
    if (!dataDir) {
        std::fprintf(stderr,
                     "tideway: no data folder found (a folder \"content\" with a %s file); "
                     "give one with --data-dir\n",
                     platform::Content::kMarkerFile);
        return 1;
    }
    platform::LogInfo("content from " + *dataDir);
    RegisterGameBehaviours();
    engine_ = std::make_unique<platform::Engine>(
        MakePrefStore(),
        // Automation records the pages it would open.
        options_.headless || options_.driver ? nullptr : platform::CreateSystemServices());
    StartClock clock;
    if (!engine_->OpenContent(*dataDir)) {
        return 1;
    }
    frameSeconds_ = 1.0 / options_.fps;
    engine_->input().SetScreenSize(options_.screenWidth, options_.screenHeight);

    if (options_.headless) {
        renderer_ = std::make_unique<platform::NullRenderer>(*engine_);
        auto backend = std::make_unique<platform::RecordingBackend>();
        recording_ = backend.get();
        audio_ = std::make_unique<platform::AudioService>(std::move(backend));
    } else {
        clock.Lap("content");
        if (!OpenDesktop()) {
            return 1;
        }
        audio_ = std::make_unique<platform::AudioService>(std::make_unique<platform::OpenAlBackend>());
    }
    engine_->AddService(audio_.get());
    physics_ = std::make_unique<platform::PhysicsService>(engine_.get());
    engine_->AddService(physics_.get());
    ui_ = std::make_unique<platform::UiService>(*engine_);
    renderer_->AddOverlayProducer(ui_.get());
    // Rewarded videos from the local provider, configured by "ads" in settings.json.
    ads_ = std::make_unique<platform::ads::AdMediation>(*engine_);
    clock.Lap("window");
    if (!LoadAssets(executable, clock)) {
        return 1;
    }

    std::string scene = options_.scene.empty() ? engine_->content().StartScene() : options_.scene;
    if (options_.level > 0) {
        scene = StartLevel(options_.level);
    }
    if (!engine_->LoadSceneNow(scene)) {
        std::fprintf(stderr, "tideway: scene \"%s\" could not be entered\n", scene.c_str());
        return 1;
    }
    if (options_.showFps) {
        ShowFrameTime();
    }
    clock.Lap("scene");
    platform::LogInfo(clock.Summary());
    if (options_.driver) {
        // The scene is entered now; its first frame runs with the first request that runs frames.
        driver_ = MakeDriver();
        return -1;
    }
    if (options_.seconds >= 0) {
        // Game seconds: a lowered time scale makes the run longer; a frozen one is cut off.
        framesLeft_ = static_cast<long>(std::ceil(options_.seconds * options_.fps - 1e-9)) * 100 + 100;
    }
    return -1;
}

std::unique_ptr<platform::PrefStore> App::MakePrefStore() const {
#ifdef __EMSCRIPTEN__
    if (options_.prefsDir.empty()) {
        return std::make_unique<platform::WebPrefStore>();
    }
#endif
    const std::string dir = options_.prefsDir.empty() ? platform::DefaultPrefsDirectory() : options_.prefsDir;
    return std::make_unique<platform::FilePrefStore>(dir);
}

std::string App::StartLevel(int number) {
    // What level selection does before the loading screen: the level scenes read the number.
    game::LevelSelectionScript::StoreLevel(number);
    return "Level" + std::to_string(number);
}

void App::ShowFrameTime() {
    platform::GameObject* readout = engine_->world().Create("FPSDisplay");
    readout->AddComponent<game::FPSDisplay>();
    engine_->world().MarkSurvivesLoad(*readout);
}

bool App::OpenDesktop() {
    host_ = platform::CreateDesktopHost();
    platform::DesktopHostOptions o;
    o.title = "Tideway";
    o.fullscreen =
        options_.fullscreen && !options_.sizeGiven && options_.screenshot.empty() && !options_.driver;
    if (options_.sizeGiven) {
        o.width = options_.screenWidth;
        o.height = options_.screenHeight;
    }
    // Pictures are taken after the frame is shown.
    o.keepLastFrame = !options_.screenshot.empty() || options_.driver;
#ifdef __EMSCRIPTEN__
    o.forceGles = true; // WebGL 2 is OpenGL ES 3.0; there is no core profile to try first
#endif
    std::string error;
    if (!host_->Open(o, error)) {
        std::fprintf(stderr, "tideway: %s\n", error.c_str());
        return false;
    }
    engine_->input().SetScreenSize(host_->DrawableWidth(), host_->DrawableHeight());
    auto gl = std::make_unique<platform::GlRenderer>(*engine_);
    if (!gl->ok()) {
        std::fprintf(stderr, "tideway: the renderer could not start on %s\n",
                     gl->ContextDescription().c_str());
        return false;
    }
    platform::LogInfo("drawing with " + gl->ContextDescription());
    renderer_ = std::move(gl);
    return true;
}

bool App::LoadAssets(const std::string& executablePath, StartClock& clock) {
    const std::string& content = engine_->content().Directory();
    platform::RegisterPrimitiveMeshes();
    platform::RegisterDefaultFonts(platform::LocateAssetFolder("fonts", executablePath, content));
    clock.Lap("fonts");
    // Every asset file is read even when one is bad, so a run reports all of them at once.
    bool ok = platform::LoadMaterials(engine_->content());
    ok = platform::LoadSprites(engine_->content()) && ok;
    clock.Lap("sprites");
    ok = game::RegisterHullMeshes(engine_->content()) && ok;
    clock.Lap("hulls");
    if (!ok) {
        return false;
    }
    game::RegisterGameClips(platform::LocateAssetFolder("sounds", executablePath, content));
    voiceDirectory_ = platform::LocateAssetFolder("voice", executablePath, content);
#ifdef __EMSCRIPTEN__
    // A page fetches the voices after the game has started and registers them then; the
    // scenes that speak wait for them.
    engine_->HoldSceneLoads(true);
#else
    RegisterVoices();
#endif
    clock.Lap("sounds");
    return true;
}

int App::RegisterVoices() {
    const int found = game::RegisterCaptainClips(voiceDirectory_);
    engine_->HoldSceneLoads(false);
    return found;
}

std::unique_ptr<Driver> App::MakeDriver() {
    // Frames the requests run are whole host frames, as in the game's own loop.
    return std::make_unique<Driver>(
        *engine_,
        Driver::Hooks{[this] { RunFrame(); },
                      [this](const std::string& path, std::string& err) { return TakeScreenshot(path, err); },
                      recording_});
}

std::string App::AnswerRequest(const std::string& line) {
    if (!engine_) {
        return R"({"ok":false,"error":"the game has not started"})";
    }
    if (!bridge_) {
        bridge_ = MakeDriver();
    }
    return bridge_->HandleLine(line);
}

float App::PixelRatioCap() {
    // Low, medium and high quality: fill rate is what a phone's GPU runs out of first.
    static constexpr float kCaps[] = {1.0f, 1.5f, 2.0f};
    const int quality = engine_->prefs().GetInt(game::GameEnums::Quality, 1);
    return kCaps[std::clamp(quality, 0, 2)];
}

void App::ApplyQualityOnSceneStart() {
    // A quality chosen in the settings takes effect with the next scene, never mid-level.
    if (engine_->ActiveSceneName() == qualityScene_ && qualityApplied_) {
        return;
    }
    qualityScene_ = engine_->ActiveSceneName();
    qualityApplied_ = true;
    const int quality = engine_->prefs().GetInt(game::GameEnums::Quality, 1);
    platform::RendererSettings::Active() = platform::RendererSettings::ForQuality(quality);
}

void App::RunFrame() {
    ApplyQualityOnSceneStart();
    if (host_) {
        host_->SetPixelRatioCap(PixelRatioCap());
        if (!host_->PumpEvents(engine_->input())) {
            quit_ = true;
        }
        double real = host_->TakeFrameSeconds();
        // While the window is away the game's own clock stands still; the time scale is untouched.
        engine_->Frame(host_->Paused() ? 0.0 : (driver_ ? frameSeconds_ : real));
        host_->Present();
    } else {
        engine_->Frame(frameSeconds_);
    }
}

bool App::TakeScreenshot(const std::string& path, std::string& error) {
    if (!host_) {
        error = "the headless host draws nothing; run with a display or SDL_VIDEODRIVER=offscreen";
        return false;
    }
    return host_->Screenshot(path, error);
}

bool App::Iterate() {
    return driver_ ? IterateDriver() : IterateFrames();
}

bool App::IterateFrames() {
    if (quit_ || engine_->system().QuitRequested()) {
        return false;
    }
    if (options_.seconds >= 0 && engine_->time().time >= options_.seconds - 1e-6) {
        if (!options_.screenshot.empty()) {
            std::string error;
            if (!TakeScreenshot(options_.screenshot, error)) {
                std::fprintf(stderr, "tideway: screenshot: %s\n", error.c_str());
                exitCode_ = 1;
            }
        }
        return false;
    }
    if (framesLeft_ == 0) {
        platform::LogWarning("game time stood still (time scale 0?); stopping the run");
        return false;
    }
    if (host_ && options_.seconds >= 0) {
        // A timed run on the desktop (screenshots) steps at the fixed frame time, so that the
        // picture shows the same moment every time.
        host_->PumpEvents(engine_->input());
        host_->TakeFrameSeconds();
        engine_->Frame(frameSeconds_);
        host_->Present();
    } else {
        RunFrame();
    }
    if (framesLeft_ > 0) {
        --framesLeft_;
    }
    return true;
}

bool App::IterateDriver() {
    std::string line;
    if (quit_ || !std::getline(std::cin, line)) {
        return false;
    }
    std::cout << driver_->HandleLine(line) << '\n' << std::flush;
    return !driver_->QuitRequested();
}

int App::Quit() {
    if (engine_) {
        platform::LogInfo("ran " + std::to_string(engine_->time().frameCount) + " frames, " +
                          std::to_string(engine_->time().time) + " s of game time");
    }
    driver_.reset();
    bridge_.reset();
    // Services go before the engine they belong to, the window last.
    ads_.reset();
    if (engine_ && audio_) {
        engine_->RemoveService(audio_.get());
    }
    audio_.reset();
    if (engine_ && physics_) {
        engine_->RemoveService(physics_.get());
    }
    physics_.reset();
    if (renderer_ && ui_) {
        renderer_->RemoveOverlayProducer(ui_.get());
    }
    ui_.reset();
    renderer_.reset();
    engine_.reset();
    host_.reset();
    return exitCode_;
}

} // namespace app
