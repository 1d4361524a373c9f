// A small interface scene on a real engine with its UiService: canvases and elements
// built in code, touches fed to the input and delivered by the next frame.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/input/Touch.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiService.h"
#include "support/BuildFolders.h"

#include <string>

namespace uitest {

using platform::GameObject;
using platform::Vec2;

// A new element starts as a 100 x 100 box centred in its parent, which is what passing {} gives.
// The tests fill this by position, so the field order is part of its use. Where the two anchors
// lie apart, size is added to the span between them: anchors {0, 0} and {1, 1} with size {0, 0}
// cover the parent exactly.
struct Layout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

class UiScene {
public:
    explicit UiScene(int width = 1920, int height = 1080) {
        platform::RegisterUiComponents();
        platform::RegisterDefaultFonts(testing_support::BuildFolder("fonts"));
        // Touches are given in these pixels. At the default 1920 x 1080 one canvas unit is one
        // pixel, which the tests' fixed positions such as (960, 540) rely on.
        engine.input().SetScreenSize(width, height);
    }

    GameObject* MakeCanvas(const std::string& name, int sortOrder = 0, float match = 0) {
        GameObject* o = engine.world().Create(name);
        auto* c = o->AddComponent<platform::Canvas>();
        c->sortOrder = sortOrder;
        c->matchWidthOrHeight = match;
        return o;
    }

    GameObject* Element(GameObject* parent, const std::string& name, const Layout& l) {
        GameObject* o = engine.world().Create(name);
        o->transform().SetParent(&parent->transform(), false);
        auto* rt = o->AddComponent<platform::RectTransform>();
        rt->anchorMin = l.anchorMin;
        rt->anchorMax = l.anchorMax;
        rt->pivot = l.pivot;
        rt->sizeDelta = l.size;
        // An offset from the anchor to the pivot, y up: a 200-high element hung from the top
        // centre at {0, -50} spans y 830 … 1030.
        o->transform().SetLocalPosition({l.position.x, l.position.y, 0});
        return o;
    }

    // An element showing a plain image, which catches touches.
    GameObject* Panel(GameObject* parent, const std::string& name, const Layout& l) {
        GameObject* o = Element(parent, name, l);
        o->AddComponent<platform::Image>();
        return o;
    }

    // A fixed step of 1/60 s, so results do not depend on how fast the test machine runs.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.Frame(1.0 / 60);
        }
    }
    // Feeding only queues the touch; the frame that follows hands it to the controls. Tests that
    // need several fingers in one frame call FeedTouch themselves and then run a single Frame.
    void Down(Vec2 p, int finger = 0) {
        engine.input().FeedTouch(finger, platform::TouchPhase::Began, p);
        Frame();
    }
    void Drag(Vec2 p, int finger = 0) {
        engine.input().FeedTouch(finger, platform::TouchPhase::Moved, p);
        Frame();
    }
    void Up(Vec2 p, int finger = 0) {
        engine.input().FeedTouch(finger, platform::TouchPhase::Ended, p);
        Frame();
    }
    // Takes two frames, so the press and the release are delivered separately.
    void Tap(Vec2 p, int finger = 0) {
        Down(p, finger);
        Up(p, finger);
    }
    // The element must have a RectTransform, as those made by Element and Panel do; the result is
    // used unchecked.
    static Vec2 Centre(GameObject* o) {
        return o->GetComponent<platform::RectTransform>()->WorldRect().center();
    }

    platform::Engine engine;
    // Built from the engine, so it has to stay declared after it. It is then also destroyed first.
    platform::UiService ui{engine};
};

} // namespace uitest
