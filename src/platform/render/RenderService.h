// The render service: draws the frame once per engine frame (EngineService::Draw).
//
//   1 advances every particle system by the frame's game time
//   2 plans the frame (FramePlan.h): cameras in depth order, culling, batching
//   3 collects the overlay: every OverlayProducer, in OverlayOrder, into one DrawList2D
//   4 the backend draws: per camera (in its viewport, scissored) clear, opaque meshes, sky,
//     translucent meshes back to front, particles; then the overlay on top, in screen pixels
//
// Backends: GlRenderer (render/gl/GlRenderer.h; OpenGL 3.3 core or OpenGL ES 3.0) and
// NullRenderer (headless: no GPU work; particles still run every frame, and steps 2-3 run
// only when someone asks for the plan, the overlay or the draw calls, which are counted as
// the GL backend would make them: planning a frame nobody sees was most of a headless frame).
//
// The constructor adds the service to the engine and the destructor removes it, so destroy
// the service before the engine. The screen size is the engine's Input::ScreenWidth/Height.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/EngineService.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/FramePlan.h"

namespace platform {

class Engine;

class RenderService : public EngineService {
public:
    explicit RenderService(Engine& engine);
    ~RenderService() override;
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    // The render service of the current engine, or nullptr.
    static RenderService* Current();

    void Draw() override;
    void SceneLoaded() override;

    // Producers must be removed before they go away. Lower OverlayOrder draws first; equal
    // orders draw in the order they were added.
    void AddOverlayProducer(OverlayProducer* producer);
    void RemoveOverlayProducer(OverlayProducer* producer);

    int DrawCallsLastFrame() {
        Settle();
        return drawCallsLastFrame_;
    }
    // CPU time of the last Draw (simulation, planning, overlay and the backend's submission), ms.
    double FrameMillisecondsLastFrame() const { return frameMsLastFrame_; }
    const FramePlan& LastFramePlan() {
        Settle();
        return plan_;
    }
    const DrawList2D& LastOverlay() {
        Settle();
        return overlay_;
    }
    Engine& engine() { return engine_; }
    virtual const char* BackendName() const = 0;

protected:
    // Draws the plan and the overlay; returns the number of draw calls made.
    virtual int Render(const FramePlan& plan, const DrawList2D& overlay) = 0;
    // A backend that shows nothing plans a frame only when asked about it.
    virtual bool PlansOnlyWhenAsked() const { return false; }

private:
    void PlanAndRender();
    // Plans the last frame now if that was put off.
    void Settle() {
        if (planPending_) {
            PlanAndRender();
        }
    }

    Engine& engine_;
    std::vector<OverlayProducer*> producers_;
    FramePlan plan_;
    DrawList2D overlay_;
    int drawCallsLastFrame_ = 0;
    double frameMsLastFrame_ = 0;
    bool planPending_ = false;
};

// Draws nothing; simulates, plans and counts.
class NullRenderer : public RenderService {
public:
    explicit NullRenderer(Engine& engine) : RenderService(engine) {}
    const char* BackendName() const override { return "null"; }

protected:
    int Render(const FramePlan& plan, const DrawList2D& overlay) override;
    bool PlansOnlyWhenAsked() const override { return true; }
};

} // namespace platform
