// An engine service that takes part in the frame beyond behaviours: physics, audio, drawing.
// Services are added by the host; each hook is optional.
#pragma once

namespace platform {

class EngineService {
public:
    virtual ~EngineService() = default;
    // One physics step of `dt` game seconds, after every behaviour's FixedUpdate.
    virtual void PhysicsStep(float dt) {}
    // After the frame's updates, tweens and LateUpdate.
    virtual void Draw() {}
    // After a scene load replaced the scene.
    virtual void SceneLoaded() {}
};

} // namespace platform
