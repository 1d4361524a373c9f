/*
 * Drives the running game one frame at a time. Frame first settles the clocks, input and a
 * requested scene change, then runs fixed steps, updates, timed work, late updates and drawing in
 * a set order, and flushes removals last. A scene is built completely before the old one is torn
 * down, so a failed build leaves the current scene in place; EnterScene makes the switch. Several
 * engines can exist at once, and g_current points to the one in use.
 */
#include "platform/engine/Engine.h"

#include "platform/log/Log.h"
#include "platform/prefs/MemoryPrefStore.h"

#include <algorithm>
#include <cassert>

namespace platform {
namespace {
Engine* g_current = nullptr;

std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += (out.empty() ? "" : "\n") + l;
    }
    return out;
}
} // namespace

// Either service may be passed as null; a default is made then, so prefs_ and system_ are set from
// here on. The newest engine becomes the current one.
Engine::Engine(std::unique_ptr<PrefStore> prefs, std::unique_ptr<SystemServices> system)
    : prefs_(prefs ? std::move(prefs) : std::make_unique<MemoryPrefStore>()),
      system_(system ? std::move(system) : std::make_unique<RecordingSystemServices>()) {
    LiveEngines().push_back(this);
    g_current = this;
    world_.onDeactivated = [this](Component& c) { routines_.Stop(c.handle(), ""); };
}

Engine::~Engine() {
    // Routine frames may hold references into the world: end them first.
    routines_.Clear();
    tweens_.Clear();
    scheduler_.Clear();
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Engines need not go in the reverse order of their making: fall back to one still alive.
    if (g_current == this) {
        g_current = live.empty() ? nullptr : live.back();
    }
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

void Engine::MakeCurrent() {
    g_current = this;
}

void Engine::RemoveService(EngineService* service) {
    services_.erase(std::remove(services_.begin(), services_.end(), service), services_.end());
}

bool Engine::OpenContent(const std::string& directory) {
    return content_.Open(directory);
}

// Only notes the request, and a later one replaces it. Frame carries it out near its start, so the
// calling object is not destroyed in the middle of its own update.
void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
    loadPending_ = true;
}

// Returns true only if the scene asked for was entered; landing in the fallback still counts as
// failure.
bool Engine::LoadSceneNow(const std::string& name) {
    if (!content_.SceneExists(name)) {
        lastLoadError_ = content_.HasScene(name)
                             ? "scene \"" + name + "\" has no file in this build"
                             : "scene \"" + name + "\" is not in the project's scene list";
        // A button leading to a screen that is not there yet must not leave the player stuck
        // on a dead screen: the project names where such a request goes instead.
        const std::string& fallback = content_.FallbackScene();
        // The fallback must itself exist, so the nested call gets past this branch and the
        // recursion goes one level deep at most.
        if (!fallback.empty() && fallback != name && content_.SceneExists(fallback)) {
            LogError(lastLoadError_ + "; going to \"" + fallback + "\" instead");
            const std::string why = lastLoadError_;
            if (LoadSceneNow(fallback)) {
                lastLoadError_ = why; // entering the fallback cleared it; the request still failed
            }
            return false;
        }
        LogError(lastLoadError_ + "; staying in \"" + activeScene_ + "\"");
        return false;
    }
    auto roots = loader_.BuildScene(name);
    if (!roots) {
        lastLoadError_ = JoinLines(loader_.LastErrors());
        LogError("scene \"" + name + "\" was not entered; staying in \"" + activeScene_ + "\"");
        return false;
    }
    EnterScene(std::move(*roots), name);
    return true;
}

bool Engine::LoadSceneJson(const Json& document, const std::string& name) {
    auto roots = loader_.BuildSceneJson(document, name);
    if (!roots) {
        lastLoadError_ = JoinLines(loader_.LastErrors());
        return false;
    }
    EnterScene(std::move(*roots), name);
    return true;
}

// The old objects are flushed before the new roots are committed, and activeScene_ is set in
// between, so anything Commit runs already sees the new name. Services hear of the scene last.
void Engine::EnterScene(std::vector<GameObject*> roots, const std::string& name) {
    MakeCurrent();
    lastLoadError_.clear();
    loader_.ClearTemplateErrors();
    world_.DestroySceneObjects();
    world_.FlushRemovals();
    activeScene_ = name;
    world_.Commit(roots);
    for (EngineService* s : services_) {
        s->SceneLoaded();
    }
}

void Engine::Frame(double realSeconds) {
    MakeCurrent();
    TimeState& t = time_;
    // Sums in double: a float frame time added up drifts off whole seconds within minutes.
    const double real = std::clamp(realSeconds, 0.0, static_cast<double>(t.maximumDeltaTime));
    const double scaled = real * t.timeScale;
    t.unscaledDeltaTime = static_cast<float>(real);
    t.unscaledTime += real;
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;
    ++t.frameCount;

    input_.BeginFrame(t.unscaledTime);

    if (loadPending_ && !holdLoads_) {
        // The request is taken out before loading, so a LoadScene made while the new scene is
        // entered stays pending for the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadPending_ = false;
        LoadSceneNow(name);
    }

    world_.RunStart();

    t.fixedAccumulator += scaled;
    int steps = 0;
    // With a step of 0.02, 0.05 of scaled time gives two steps and leaves 0.01; another 0.05 makes
    // 0.06 and three steps, if the cap allows. kTimeSlack lets a sum that rounding left just short
    // still count.
    while (t.fixedAccumulator + kTimeSlack >= t.fixedDeltaTime && steps < t.maxStepsPerFrame) {
        const float frameDelta = t.deltaTime;
        t.inFixedStep = true;
        // Code reading deltaTime inside a step must get the step's length; the frame's value is
        // put back afterwards.
        t.deltaTime = t.fixedDeltaTime;
        world_.RunFixedUpdate();
        for (EngineService* s : services_) {
            s->PhysicsStep(t.fixedDeltaTime);
        }
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
    }
    if (steps == t.maxStepsPerFrame && t.fixedAccumulator > t.fixedDeltaTime) {
        t.fixedAccumulator = 0; // too far behind: drop the rest rather than spiral
    }

    for (EngineService* s : services_) {
        s->PreUpdate();
    }
    world_.RunUpdate();
    // Timers, routines and tweens run before LateUpdate, so it sees what they changed this frame.
    scheduler_.RunDue(t.time, world_);
    routines_.ResumeDue(t.time, t.frameCount, world_);
    tweens_.Advance(t.deltaTime, world_);
    world_.RunLateUpdate();
    for (EngineService* s : services_) {
        s->Draw();
    }
    routines_.ResumeEndOfFrame(world_);
    world_.FlushRemovals();
}

} // namespace platform
