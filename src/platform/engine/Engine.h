// The engine: the world of scene objects and every service behaviours use, stepped one frame
// at a time in a fixed order:
//   1 input of the frame   2 a pending scene load   3 creation and enabling hooks of the new scene
//   4 Start   5 physics steps (FixedUpdate, step, contacts)   6 Update   7 delayed calls, routines
//   8 tweens   9 LateUpdate   10 drawing, end-of-frame routines   11 removals
// Hosts (desktop, headless, the browser) call Frame with the real time that passed.
#pragma once

#include "platform/data/Content.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/EngineService.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/World.h"
#include "platform/system/SystemServices.h"
#include "platform/time/RoutineRunner.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweener.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine {
public:
    // Without a store or services, in-memory and recording ones are used (tests).
    explicit Engine(std::unique_ptr<PrefStore> prefs = nullptr,
                    std::unique_ptr<SystemServices> system = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine behaviours talk to. The newest engine is current until another is made current.
    static Engine& Current();
    static Engine* CurrentOrNull();
    void MakeCurrent();

    // Runs one frame in which `realSeconds` passed (capped at maximumDeltaTime).
    void Frame(double realSeconds);

    // --- scenes ----------------------------------------------------------------------
    // Opens the data folder (project file, settings); false if it is unusable.
    bool OpenContent(const std::string& directory);
    // Asks for a scene; it replaces the current one at the start of the next frame. A scene
    // that is not in the project, or whose file has errors, is refused and the current stays.
    void LoadScene(const std::string& name);
    // Builds and enters a scene now (the frame does this for pending loads). False on errors.
    bool LoadSceneNow(const std::string& name);
    // Enters a scene given as a document (tests, tools).
    bool LoadSceneJson(const Json& document, const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    bool HasPendingLoad() const { return loadPending_; }
    // While some of the game's files are still arriving (a page fetches the voices after it
    // starts), a scene asked for with LoadScene waits and the current one runs on.
    void HoldSceneLoads(bool hold) { holdLoads_ = hold; }
    bool SceneLoadsHeld() const { return holdLoads_; }
    // Why the last scene load was refused ("" after a load that went in).
    const std::string& LastLoadError() const { return lastLoadError_; }
    // Templates the running scene asked for by name that could not be built, with why
    // (one line each); cleared when a scene is entered.
    const std::vector<std::string>& TemplateErrors() const { return loader_.TemplateErrors(); }

    // --- services ---------------------------------------------------------------------
    World& world() { return world_; }
    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    Tweener& tweens() { return tweens_; }
    Input& input() { return input_; }
    PrefStore& prefs() { return *prefs_; }
    SystemServices& system() { return *system_; }
    Content& content() { return content_; }
    SceneLoader& loader() { return loader_; }
    void AddService(EngineService* service) { services_.push_back(service); }
    void RemoveService(EngineService* service);
    // The newest service of a kind added to this engine, or nullptr.
    template <class T> T* FindService() const {
        for (auto it = services_.rbegin(); it != services_.rend(); ++it) {
            if (auto* service = dynamic_cast<T*>(*it)) {
                return service;
            }
        }
        return nullptr;
    }

private:
    void EnterScene(std::vector<GameObject*> roots, const std::string& name);

    World world_;
    TimeState time_;
    Scheduler scheduler_;
    RoutineRunner routines_;
    Tweener tweens_;
    Input input_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<SystemServices> system_;
    Content content_;
    SceneLoader loader_{world_, content_};
    std::vector<EngineService*> services_;
    std::string activeScene_;
    std::string pendingScene_;
    bool loadPending_ = false; // the name alone cannot say: an empty name must still be refused
    bool holdLoads_ = false;
    std::string lastLoadError_;
};

} // namespace platform
