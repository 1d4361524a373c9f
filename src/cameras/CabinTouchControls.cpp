#include "cameras/CabinTouchControls.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/ElementSpace.h"

namespace game {

using namespace platform;

namespace {
// Fingers are wide and the widgets small: a touch this far outside (in fractions of the
// screen) still counts. The lever's track is thin, so it gets more.
constexpr float kButtonMargin = 0.01f;
constexpr float kLeverMargin = 0.025f;
constexpr float kPressedScale = 0.9f;
constexpr float kReleaseDelay = 0.12f; // game seconds a pressed button stays shrunk
} // namespace

void CabinTouchControls::Reflect(Registrar<CabinTouchControls>& r) {
    r.Field<&CabinTouchControls::stopBtn>("stopBtn")
        .Field<&CabinTouchControls::hornBtn>("hornBtn")
        .Field<&CabinTouchControls::throttle>("throttle")
        .Field<&CabinTouchControls::root>("root")
        .Field<&CabinTouchControls::throttleFinger>("throttleFinger")
        .Field<&CabinTouchControls::corners>("corners")
        .Method<&CabinTouchControls::Release>("Release");
}

void CabinTouchControls::Init(platform::Button* stop, platform::Button* horn, platform::Scrollbar* lever) {
    stopBtn = stop;
    hornBtn = horn;
    throttle = lever;
    // Without a rectangle of its own the canvas fills what it is in; one stretched over its
    // parent changes nothing of that and gives the hit tests their reference.
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) {
        own = gameObject().AddComponent<RectTransform>();
        own->anchorMin = {0, 0};
        own->anchorMax = {1, 1};
        own->sizeDelta = {0, 0};
    }
    root = own;
    // Ordinary pointer events would press the widgets a second time and would let only one
    // finger work at a time; every touch comes through Update instead.
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->blocksInput = false;
    }
}

void CabinTouchControls::Update() {
    if (!root || Time::timeScale() == 0) {
        return;
    }
    // A copy: a pressed button's handlers may change the scene, never the frame's touches.
    const std::vector<Touch> touches = GetInput().Touches();
    for (const Touch& touch : touches) {
        HandleTouch(touch);
    }
}

void CabinTouchControls::HandleTouch(const Touch& touch) {
    if (touch.phase == TouchPhase::Began) {
        if (Hits(stopBtn.get(), touch.position, kButtonMargin)) {
            Press(*stopBtn);
        } else if (Hits(hornBtn.get(), touch.position, kButtonMargin)) {
            Press(*hornBtn);
        } else if (throttle && Hits(throttle.get(), touch.position, kLeverMargin)) {
            // A second finger landing on the lever takes it over.
            throttleFinger = touch.fingerId;
            SetLeverFrom(touch.position);
        }
        return;
    }
    if (touch.fingerId != throttleFinger) {
        return;
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        throttleFinger = -1;
    } else {
        SetLeverFrom(touch.position);
    }
}

Rect CabinTouchControls::NormalisedRect(const Transform& widget) {
    Vec2 screenCorners[4];
    ComputeElementSpace(widget).Corners(screenCorners);
    corners.resize(4);
    for (int i = 0; i < 4; ++i) {
        corners[i] = {screenCorners[i].x, screenCorners[i].y, 0};
    }
    const ElementSpace space = root->Space();
    const Rect& r = space.local;
    if (r.width == 0 || r.height == 0) {
        return {};
    }
    const Vec2 lowerLeft = space.ScreenToLocal(screenCorners[0]);
    const Vec2 upperRight = space.ScreenToLocal(screenCorners[2]);
    const float xMin = (lowerLeft.x - r.x) / r.width;
    const float yMin = (lowerLeft.y - r.y) / r.height;
    return {xMin, yMin, (upperRight.x - r.x) / r.width - xMin, (upperRight.y - r.y) / r.height - yMin};
}

bool CabinTouchControls::Hits(const Component* widget, Vec2 screenPoint, float margin) {
    if (!widget || !widget->gameObject().activeInHierarchy()) {
        return false;
    }
    const Rect r = NormalisedRect(widget->transform());
    const float u = screenPoint.x / static_cast<float>(std::max(1, GetInput().ScreenWidth()));
    const float v = screenPoint.y / static_cast<float>(std::max(1, GetInput().ScreenHeight()));
    return r.xMin() - margin <= u && u <= r.xMax() + margin && r.yMin() - margin <= v && v <= r.yMax() + margin;
}

void CabinTouchControls::Press(Button& button) {
    if (!button.gameObject().activeInHierarchy()) {
        return;
    }
    button.InvokeClick();
    button.transform().SetLocalScale(Vec3::One() * kPressedScale);
    CancelInvoke("Release");
    Invoke("Release", kReleaseDelay);
}

void CabinTouchControls::SetLeverFrom(Vec2 screenPoint) {
    Scrollbar* lever = throttle.get();
    if (!lever) {
        return;
    }
    const Transform* track = &lever->transform();
    if (RectTransform* handle = lever->handleRect.get(); handle && handle->transform().parent()) {
        track = handle->transform().parent();
    }
    const Rect r = NormalisedRect(*track);
    const float v = screenPoint.y / static_cast<float>(std::max(1, GetInput().ScreenHeight()));
    // Only the height matters: bottom full astern, middle stop, top full ahead.
    lever->SetValue(Mathf::Clamp01((v - r.yMin()) / std::max(r.height, 0.0001f)));
}

void CabinTouchControls::OnDisable() {
    throttleFinger = -1;
}

void CabinTouchControls::Release() {
    if (Button* stop = stopBtn.get()) {
        stop->transform().SetLocalScale(Vec3::One());
    }
    if (Button* horn = hornBtn.get()) {
        horn->transform().SetLocalScale(Vec3::One());
    }
}

} // namespace game
