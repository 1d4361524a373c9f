/*
 * Runs the frame from particles to backend. Draw simulates, then either calls PlanAndRender at
 * once or only marks the plan as pending, in which case Settle makes it when a result is asked
 * for. PlanAndRender refills the stored plan and overlay and passes both to the backend's Render.
 */
#include "platform/render/RenderService.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace platform {

RenderService::RenderService(Engine& engine) : engine_(engine) {
    engine_.AddService(this);
}

RenderService::~RenderService() {
    engine_.RemoveService(this);
}

RenderService* RenderService::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<RenderService>() : nullptr;
}

// Ignores null and a producer already in the list, so none builds its overlay twice in a frame.
void RenderService::AddOverlayProducer(OverlayProducer* producer) {
    if (producer && std::find(producers_.begin(), producers_.end(), producer) == producers_.end()) {
        producers_.push_back(producer);
    }
}

void RenderService::RemoveOverlayProducer(OverlayProducer* producer) {
    producers_.erase(std::remove(producers_.begin(), producers_.end(), producer), producers_.end());
}

void RenderService::SceneLoaded() {
    // Resetting first keeps the previous scene's settings out of a scene that has no enabled
    // settings component.
    RenderSettings::ResetToDefaults();
    for (SceneRenderSettings* s : engine_.world().FindObjectsOfType<SceneRenderSettings>()) {
        if (s->enabled()) {
            s->Apply();
            break;
        }
    }
}

void RenderService::Draw() {
    const auto start = std::chrono::steady_clock::now();
    World& world = engine_.world();
    const float dt = engine_.time().deltaTime;
    for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
        if (p->enabled()) {
            p->Simulate(dt);
        }
    }
    if (PlansOnlyWhenAsked()) {
        // A plan put off here is built from the world as it stands when asked for, not as it stood
        // during this Draw.
        planPending_ = true;
        frameMsLastFrame_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return;
    }
    PlanAndRender();
    frameMsLastFrame_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderService::PlanAndRender() {
    // Cleared before any work, so a producer that asks for the plan while building its overlay
    // does not start the planning again.
    planPending_ = false;
    World& world = engine_.world();
    const int w = engine_.input().ScreenWidth(), h = engine_.input().ScreenHeight();
    plan_ = BuildFramePlan(world, w, h);

    overlay_.Clear();
    // Sorts a copy, because producers_ must keep the order of adding that decides between equal
    // OverlayOrder values.
    std::vector<OverlayProducer*> ordered = producers_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const OverlayProducer* a, const OverlayProducer* b) { return a->OverlayOrder() < b->OverlayOrder(); });
    for (OverlayProducer* p : ordered) {
        p->BuildOverlay(overlay_, w, h);
    }
    drawCallsLastFrame_ = Render(plan_, overlay_);
}

int NullRenderer::Render(const FramePlan& plan, const DrawList2D& overlay) {
    int calls = plan.PlannedDrawCalls();
    for (const DrawBatch2D& b : overlay.batches) {
        calls += b.indexCount > 0 ? 1 : 0;
    }
    return calls;
}

} // namespace platform
