/*
 * Turns the frame's touches into pointer events for widgets and builds the draw list for the
 * interface. Both start from CollectDrawn, which flattens the active canvases into one
 * back-to-front list: routing searches it from the end, drawing runs it from the start. Press
 * picks a finger's handler and stores it, Move sends drags to that handler, and Release ends the
 * finger and may click. PreUpdate drives these steps from real touches, while PointerDown,
 * PointerMove, PointerUp and Click drive them by hand. Fingers and labels persist between calls
 * and are pruned in PreUpdate.
 */
#include "platform/ui/UiService.h"

#include "platform/assets/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/TextDrawing.h"

#include <algorithm>
#include <functional>

namespace platform {
namespace {

// The handler interface is reached by a cast from Component, so the result is null both for a null
// component and for one that takes no pointer events.
IPointerHandler* AsHandler(Component* c) {
    return c ? dynamic_cast<IPointerHandler*>(c) : nullptr;
}

} // namespace

UiService::UiService(Engine& engine) : engine_(engine) {
    engine.AddService(this);
}

UiService::~UiService() {
    engine_.RemoveService(this);
}

UiService* UiService::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<UiService>() : nullptr;
}

// A reported size of 0 becomes 1, because BuildOverlay divides by this size.
Vec2 UiService::ScreenSize() const {
    return {static_cast<float>(std::max(1, engine_.input().ScreenWidth())),
            static_cast<float>(std::max(1, engine_.input().ScreenHeight()))};
}

// Drawing order, which is also hit-test order backwards: canvases by sort order (ties in the
// order they were made), and within a canvas parents before children, siblings in order.
std::vector<UiService::Drawn> UiService::CollectDrawn() const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine_.world().FindObjectsOfType<Canvas>()) {
        // Only root canvases start a walk. A nested canvas is reached through its parent's
        // children, so starting there as well would list its graphics twice. Its graphics take
        // sort order and blocksInput from the root.
        if (c->isActiveAndEnabled() && Canvas::RootOf(c->transform()) == c) {
            canvases.push_back(c);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Drawn> out;
    const Vec2 screen = ScreenSize();
    for (Canvas* canvas : canvases) {
        const bool takesInput = canvas->blocksInput;
        // A std::function so that the lambda can call itself. Each child's space is derived from
        // its parent's, so parents have to be visited first.
        std::function<void(const Transform&, const ElementSpace&)> walk = [&](const Transform& t,
                                                                              const ElementSpace& space) {
            for (Graphic* g : t.gameObject().GetComponents<Graphic>()) {
                // A disabled graphic is left out but its children are still walked, whereas an
                // inactive child object below cuts off its whole subtree.
                if (g->isActiveAndEnabled()) {
                    out.push_back({g, space, takesInput});
                }
            }
            for (Transform* child : t.Children()) {
                if (child->gameObject().activeInHierarchy()) {
                    walk(*child, ChildElementSpace(space, *child));
                }
            }
        };
        walk(canvas->transform(), CanvasElementSpace(*canvas, screen));
    }
    return out;
}

// The result points into `drawn`, so it is valid only while that vector lives and is unchanged.
// The graphic is checked again here because a handler may have destroyed or disabled it since the
// list was collected. Graphics on canvases that take no input are passed over, and the search goes
// on to what lies beneath.
const UiService::Drawn* UiService::Hit(const std::vector<Drawn>& drawn, Vec2 point) const {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (it->takesInput && g && g->raycastTarget && g->isActiveAndEnabled() && g->Hit(it->space, point)) {
            return &*it;
        }
    }
    return nullptr;
}

Graphic* UiService::Raycast(Vec2 screenPoint) const {
    auto drawn = CollectDrawn();
    const Drawn* d = Hit(drawn, screenPoint);
    return d ? d->graphic.get() : nullptr;
}

// The nearest active pointer handler on the hit object or above it, up to its canvas.
Component* UiService::HandlerFor(GameObject* hit) {
    if (!hit) {
        return nullptr;
    }
    Canvas* root = Canvas::RootOf(hit->transform());
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (c->isActiveAndEnabled() && AsHandler(c.get())) {
                return c.get();
            }
        }
        // Tested after the object's own components, so a handler on the canvas itself still
        // counts. With no root canvas the climb goes on to the top of the hierarchy.
        if (root && &t->gameObject() == &root->gameObject()) {
            break;
        }
    }
    return nullptr;
}

// The pointer is into fingers_, so adding or erasing a finger can invalidate it.
UiService::Finger* UiService::FindFinger(int id) {
    for (Finger& f : fingers_) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}

void UiService::Press(int id, Vec2 position, const std::vector<Drawn>& drawn, bool synthetic) {
    if (Finger* old = FindFinger(id); old && !old->ended) {
        Release(*old, old->position, true, drawn); // the host lost this finger's end
    }
    // An ended finger stays listed until the next PreUpdate, so a quick second press can meet its
    // old entry. Removing that keeps ids unique, which FindFinger relies on.
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }),
        fingers_.end());
    Finger f;
    f.id = id;
    f.position = f.pressPosition = position;
    f.seen = true;
    f.synthetic = synthetic;
    const Drawn* hit = Hit(drawn, position);
    f.pressedOnUi = f.overUi = hit != nullptr;
    Component* handler = hit ? HandlerFor(&hit->graphic->gameObject()) : nullptr;
    f.handler = handler;
    // Stored before the handler is told, so a handler that asks IsPointerOverUi already finds this
    // finger. The handler call comes last because it may press another finger and move the list.
    fingers_.push_back(f);
    if (IPointerHandler* h = AsHandler(handler)) {
        h->OnPointerDown({id, position, {}, position});
    }
}

// Drags go to the handler chosen at the press, even after the finger has left that widget. Pressed
// at (100, 100) and moved to (110, 100), then (110, 130), a finger reports deltas (10, 0) and (0,
// 30), with the press position still (100, 100).
void UiService::Move(Finger& f, Vec2 position, const std::vector<Drawn>& drawn) {
    Vec2 delta = position - f.position;
    f.position = position;
    // Updated even for a finger at rest, since the interface can change beneath it.
    f.overUi = Hit(drawn, position) != nullptr;
    if (delta == Vec2{}) {
        return;
    }
    Component* c = f.handler.get();
    if (IPointerHandler* h = AsHandler(c); h && c->isActiveAndEnabled()) {
        h->OnDrag({f.id, position, delta, f.pressPosition});
    }
}

void UiService::Release(Finger& f, Vec2 position, bool canceled, const std::vector<Drawn>& drawn) {
    Vec2 delta = position - f.position;
    f.position = position;
    // Marked ended and stripped of its handler before any callback, so a PointerUp for the same
    // finger from inside one does nothing.
    f.ended = true;
    const Drawn* hit = Hit(drawn, position);
    f.overUi = hit != nullptr;
    Component* c = f.handler.get();
    f.handler = nullptr;
    IPointerHandler* h = AsHandler(c);
    if (!h || !c->isActiveAndEnabled()) {
        return;
    }
    PointerEvent e{f.id, position, delta, f.pressPosition};
    h->OnPointerUp(e);
    // A click needs the release to resolve to the same handler as the press. Going down on a
    // button's label and up on its background still clicks, as both lead to the button; sliding
    // off it first does not.
    if (!canceled && hit && c->isActiveAndEnabled() && HandlerFor(&hit->graphic->gameObject()) == c) {
        h->OnPointerClick(e);
    }
}

void UiService::PreUpdate() {
    const int64_t frame = engine_.time().frameCount;
    if (frame == routedFrame_) {
        return; // added to the engine twice: a second pass would press every finger again
    }
    routedFrame_ = frame;
    labels_.erase(
        std::remove_if(labels_.begin(), labels_.end(), [frame](const Label& l) { return l.frame < frame; }),
        labels_.end());
    // Fingers that ended last frame go only now, so code running after the routing could still ask
    // IsPointerOverUi about a finger that had just lifted.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.ended; }),
                   fingers_.end());
    const auto& touches = engine_.input().Touches();
    if (touches.empty() && fingers_.empty()) {
        return;
    }
    const std::vector<Drawn> drawn = CollectDrawn();
    for (Finger& f : fingers_) {
        // Real fingers must be reported again by the loop below to count as held. Synthetic ones
        // never appear in the input, so they start as seen and last until PointerUp.
        f.seen = f.synthetic;
    }
    for (const Touch& t : touches) {
        Finger* f = FindFinger(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            Press(t.fingerId, t.position, drawn, false);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!f) {
                // Down before this service saw it (added mid-touch): it belongs to no widget.
                Finger orphan;
                orphan.id = t.fingerId;
                orphan.position = orphan.pressPosition = t.position;
                orphan.seen = true;
                fingers_.push_back(orphan);
                // The delta is zero and there is no handler, so this only works out overUi.
                Move(fingers_.back(), t.position, drawn);
            } else {
                f->seen = true;
                Move(*f, t.position, drawn);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (f) {
                f->seen = true;
                // The last stretch of movement is delivered as a drag first, so the release that
                // follows has a zero delta.
                Move(*f, t.position, drawn);
                // Found again: a drag handler may have pressed a synthetic finger, moving the list.
                if (Finger* again = FindFinger(t.fingerId)) {
                    Release(*again, t.position, t.phase == TouchPhase::Canceled, drawn);
                }
            }
            break;
        }
    }
    // Fingers the input no longer reports (released all, focus lost) end without a click.
    // Indexed: a handler may press a synthetic finger, which adds to the list.
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingers_[i].seen && !fingers_[i].ended) {
            Release(fingers_[i], fingers_[i].position, true, drawn);
        }
    }
}

void UiService::SceneLoaded() {
    // A finger held through a load must not press what the new scene puts under it.
    for (Finger& f : fingers_) {
        // overUi is left alone, as the next Move works it out against the new scene.
        f.handler = nullptr;
        f.pressedOnUi = false;
    }
}

bool UiService::IsPointerOverUi(int fingerId) const {
    for (const Finger& f : fingers_) {
        if (f.id == fingerId) {
            return f.pressedOnUi || f.overUi;
        }
    }
    return false;
}

bool UiService::Click(GameObject& widget) {
    ElementSpace space = ComputeElementSpace(widget.transform(), ScreenSize());
    Vec2 centre = space.toScreen.Apply(space.local.center());
    std::vector<Drawn> drawn = CollectDrawn();
    const Drawn* hit = Hit(drawn, centre);
    Component* target = hit ? HandlerFor(&hit->graphic->gameObject()) : nullptr;
    // Decided before the press, because the handlers may change the interface. The handler must
    // sit on `widget` itself, though the graphic that was hit may be a child. The press is sent
    // whatever the answer, so a covered widget's click goes to whatever covers it.
    const bool delivered = target && &target->gameObject() == &widget && AsHandler(target)->IsInteractable();
    PointerDown(kClickFingerId, centre);
    PointerUp(kClickFingerId, centre);
    return delivered;
}

void UiService::PointerDown(int fingerId, Vec2 position) {
    Press(fingerId, position, CollectDrawn(), true);
}

void UiService::PointerMove(int fingerId, Vec2 position) {
    if (Finger* f = FindFinger(fingerId); f && !f->ended) {
        Move(*f, position, CollectDrawn());
    }
}

void UiService::PointerUp(int fingerId, Vec2 position, bool canceled) {
    if (Finger* f = FindFinger(fingerId); f && !f->ended) {
        auto drawn = CollectDrawn();
        Move(*f, position, drawn);
        Release(*f, position, canceled, drawn);
    }
}

void UiService::AddDebugLabel(const Rect& screenRect, const std::string& text, Color color, float pixelSize) {
    labels_.push_back({screenRect, text, color, pixelSize, engine_.time().frameCount});
}

void UiService::BuildOverlay(DrawList2D& list, int screenWidth, int screenHeight) {
    // Vertices already in the list belong to others, so the stretch at the end starts from here.
    const size_t firstVertex = list.vertices.size();
    std::vector<Drawn> drawn = CollectDrawn();
    // Two passes, so each graphic and the label font have been prepared before the first quad is
    // added.
    for (Drawn& d : drawn) {
        if (Graphic* g = d.graphic.get()) {
            g->Prepare(d.space);
        }
    }
    Font* labelFont = labels_.empty() ? nullptr : AssetRegistry<Font>::Global().Find("Default").get();
    if (labelFont) {
        for (const Label& l : labels_) {
            labelFont->Prepare(l.pixelSize);
        }
    }
    for (const Drawn& d : drawn) {
        if (const Graphic* g = d.graphic.get()) {
            g->Populate(list, d.space);
        }
    }
    DrawLabels(list);

    // Layout is in the input's pixels, where touches land. A renderer whose target has other
    // pixels (a high-density display) gets the same picture stretched onto it.
    const Vec2 layout = ScreenSize();
    if (screenWidth > 0 && screenHeight > 0 && (screenWidth != layout.x || screenHeight != layout.y)) {
        // With a layout of 800 x 600 and a target of 1600 x 1200 both factors are 2, and a vertex
        // at x 400 lands at 800.
        const float sx = screenWidth / layout.x, sy = screenHeight / layout.y;
        for (size_t i = firstVertex; i < list.vertices.size(); ++i) {
            list.vertices[i].x *= sx;
            list.vertices[i].y *= sy;
        }
    }
}

void UiService::DrawLabels(DrawList2D& list) {
    Font* font = AssetRegistry<Font>::Global().Find("Default").get();
    const int64_t frame = engine_.time().frameCount;
    if (!font) {
        return;
    }
    for (const Label& l : labels_) {
        if (l.frame != frame) {
            continue;
        }
        TextSettings settings;
        settings.fontSize = l.pixelSize;
        TextLayout layout = LayOutText(*font, l.text, l.rect, settings);
        // A dark backing keeps read-outs legible over water and sky alike.
        constexpr float kPad = 4;
        // The backing follows the laid-out text rather than the requested rectangle, and is added
        // before the glyphs so that they draw over it.
        Rect b = layout.bounds;
        Vec2 corners[4] = {{b.xMin() - kPad, b.yMin() - kPad},
                           {b.xMax() + kPad, b.yMin() - kPad},
                           {b.xMax() + kPad, b.yMax() + kPad},
                           {b.xMin() - kPad, b.yMax() + kPad}};
        Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        list.AddQuad(nullptr, corners, uvs, Color{0, 0, 0, 0.55f});
        AppendTextQuads(list, *font, layout, l.pixelSize, Affine2{}, l.color);
    }
}

bool IsPointerOverUi(int fingerId) {
    UiService* ui = UiService::Current();
    return ui && ui->IsPointerOverUi(fingerId);
}

bool Click(GameObject& widget) {
    UiService* ui = UiService::Current();
    return ui && ui->Click(widget);
}

} // namespace platform
