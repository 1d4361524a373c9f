// An interface scene with the ad-mediation service added, the game's sprites loaded, and
// helpers to run real seconds of frames and look objects up by path. A scripted provider
// stands in for the local one where a test must say exactly when a video is ready or done.
#pragma once

#include "platform/ads/AdMediation.h"
#include "platform/ads/AdProvider.h"
#include "platform/assets/Assets.h"
#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteLibrary.h"
#include "ui/UiTestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace adtest {

using platform::GameObject;

inline void EnsureSprites() {
    if (!platform::AssetRegistry<platform::Sprite>::Global().Has("Close")) {
        platform::Content content;
        content.Open(TIDEWAY_SOURCE_CONTENT);
        platform::LoadSprites(content);
    }
}

inline std::string Problems() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

inline platform::ads::AdSettings Settings(bool consentRequired = false) {
    platform::ads::AdSettings s;
    s.managerIds = {"test-app"};
    s.readyDelaySeconds = 3;
    s.videoSeconds = 5;
    s.consentRequired = consentRequired;
    return s;
}

// Says ready and completes only when the test tells it to; counts the shows.
class ScriptedProvider final : public platform::ads::AdProvider {
public:
    bool ready = true;
    int shows = 0;

    void Start(platform::ads::AdProviderStart start) override { start_ = std::move(start); }
    void Tick(float) override {}
    bool IsReady(platform::ads::AdType type) const override { return ready; }
    bool Show(platform::ads::AdType) override {
        ++shows;
        return ready;
    }
    // Delivered to subscribers by the next frame's hook.
    void Complete() { start_.post(platform::ads::AdEvent::RewardedCompleted); }

private:
    platform::ads::AdProviderStart start_;
};

class AdScene : public uitest::UiScene {
public:
    explicit AdScene(platform::ads::AdSettings settings = Settings(),
                     platform::ads::AdMediation::ProviderFactory factory = nullptr)
        : ads(engine, std::move(settings), std::move(factory)) {
        EnsureSprites();
        platform::TakeLoggedProblems();
    }

    void RunSeconds(double seconds) { Frame(static_cast<int>(std::lround(seconds * 60))); }
    // The object at a scene path, if it is still in the scene.
    GameObject* At(const std::string& path) {
        GameObject* o = engine.world().FindPath(path);
        return o && !o->removed() ? o : nullptr;
    }
    int CountNamed(const std::string& name) {
        int n = 0;
        for (GameObject* o : engine.world().SceneObjects()) {
            n += o->name() == name && !o->removed() ? 1 : 0;
        }
        return n;
    }
    // Presses the sponsor panel's close button as a player would; false when it is not there.
    bool PressClose() {
        GameObject* close = At("AdSponsorCanvas/Panel/Close");
        return close && ui.Click(*close);
    }
    // Enters an empty scene, as a scene change does.
    void ChangeScene() { engine.LoadSceneJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "Next"); }

    platform::ads::AdMediation ads;
};

// A service whose managers run on scripted providers, kept here for the test to drive.
class ScriptedAdScene : public AdScene {
public:
    ScriptedAdScene()
        : AdScene(Settings(), [this](platform::Engine&, const platform::ads::AdSettings&) {
              auto p = std::make_unique<ScriptedProvider>();
              providers.push_back(p.get());
              return p;
          }) {}

    std::vector<ScriptedProvider*> providers;
};

} // namespace adtest
