// An engine service that takes part in the frame beyond behaviours: physics, audio, drawing.
// Services are added by the host; each hook is optional.
#pragma once

namespace platform {

class EngineService {
public:
    virtual ~EngineService() = default;
    // After the physics steps and before Update: the interface routes touches to widgets here,
    // so that button handlers run before the frame's updates.
    virtual void PreUpdate() {}
    // One physics step of `dt` game seconds, after every behaviour's FixedUpdate.
    virtual void PhysicsStep(float dt) {}
    // After the frame's updates, tweens and LateUpdate.
    virtual void Draw() {}
    // After a scene load replaced the scene.
    virtual void SceneLoaded() {}
};

} // namespace platform
