// The interface's event system and drawing, one per engine. Like the render service, it
// adds itself to the engine when made and removes itself when destroyed, so destroy it before
// the engine; the host hands it to the renderer as an overlay producer:
//
//   platform::UiService ui(engine);
//   render.AddOverlayProducer(&ui);   // and RemoveOverlayProducer before `ui` goes
//
// Each frame, before Update, it routes the frame's touches to widgets (see PointerHandler.h);
// when the renderer asks, it draws every active canvas in sort order, then hierarchy order,
// then this frame's debug labels. Components reach it through UiService::Current().
#pragma once

#include "platform/engine/EngineService.h"
#include "platform/input/Touch.h"
#include "platform/math/Color.h"
#include "platform/render/DrawList2D.h"
#include "platform/scene/Ref.h"
#include "platform/ui/ElementSpace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Engine;
class GameObject;

class UiService final : public EngineService, public OverlayProducer {
public:
    // The finger id of presses made by Click.
    static constexpr int kClickFingerId = -1000;

    explicit UiService(Engine& engine);
    ~UiService() override;
    UiService(const UiService&) = delete;
    UiService& operator=(const UiService&) = delete;

    // The service of the current engine, or nullptr when it has none.
    static UiService* Current();
    Engine& engine() { return engine_; }

    void PreUpdate() override;
    void SceneLoaded() override;
    // Lays out for the input's screen size (where touches are measured) and stretches the
    // result to the given size when the render target's pixels differ.
    void BuildOverlay(DrawList2D& list, int screenWidth, int screenHeight) override;
    int OverlayOrder() const override { return 0; }

    // Whether the finger is down on the interface: it went down on a raycast target, or it is
    // over one now. Game controls that read raw touches skip such fingers.
    bool IsPointerOverUi(int fingerId) const;
    // The topmost raycast-target graphic at a screen point on a canvas that takes input.
    Graphic* Raycast(Vec2 screenPoint) const;

    // A press and release at the centre of the widget's on-screen rectangle, routed like a
    // real touch, so a hidden, covered or non-interactable widget does not react. True when
    // they reached an interactable pointer handler on `widget` (its button clicked).
    bool Click(GameObject& widget);
    // Single steps of a synthetic finger, routed like real touches (drivers, tests of drags).
    void PointerDown(int fingerId, Vec2 position);
    void PointerMove(int fingerId, Vec2 position);
    void PointerUp(int fingerId, Vec2 position, bool canceled = false);

    // Drawn on top of the interface in the frame it was asked for (see DebugLabel.h).
    void AddDebugLabel(const Rect& screenRect, const std::string& text, Color color, float pixelSize);

private:
    struct Drawn {
        Ref<Graphic> graphic;
        ElementSpace space;
        bool takesInput = true;
    };
    struct Finger {
        int id = 0;
        Ref<Component> handler;
        Vec2 position, pressPosition;
        bool pressedOnUi = false;
        bool overUi = false;
        bool ended = false;
        bool seen = false;
        bool synthetic = false; // made by PointerDown or Click, not by the input
    };
    struct Label {
        Rect rect;
        std::string text;
        Color color;
        float pixelSize = 24;
        int64_t frame = 0;
    };

    Vec2 ScreenSize() const;
    std::vector<Drawn> CollectDrawn() const;
    const Drawn* Hit(const std::vector<Drawn>& drawn, Vec2 point) const;
    static Component* HandlerFor(GameObject* hit);
    Finger* FindFinger(int id);
    void Press(int id, Vec2 position, const std::vector<Drawn>& drawn, bool synthetic);
    void Move(Finger& f, Vec2 position, const std::vector<Drawn>& drawn);
    void Release(Finger& f, Vec2 position, bool canceled, const std::vector<Drawn>& drawn);
    void DrawLabels(DrawList2D& list);

    Engine& engine_;
    std::vector<Finger> fingers_;
    std::vector<Label> labels_;
    int64_t routedFrame_ = -1;
};

// The current engine's UiService answers; false without one.
bool IsPointerOverUi(int fingerId);
bool Click(GameObject& widget);

} // namespace platform
