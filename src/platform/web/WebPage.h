// What the page tells the host each frame: the canvas's size, the safe area and the device's
// tilt. The page lays the canvas out in CSS pixels; its drawing buffer is that size times the
// device's pixel ratio, capped, since a phone at a ratio of 3 would otherwise shade nine pixels
// for every one laid out.
#pragma once

#include "platform/input/Input.h"
#include "platform/math/Vec3.h"

namespace platform {

// Resizes the drawing buffer to the page's layout × min(devicePixelRatio, cap) when it differs.
// Gives the buffer's size; true when it changed.
bool FitCanvasToPage(float pixelRatioCap, int& width, int& height);

// The page's safe-area insets (the CSS env(safe-area-inset-*) the page measures), in drawing-
// buffer pixels; y is up, as the game's screen is.
Input::Insets PageSafeArea(int bufferWidth);

// The device's gravity from the page's orientation events, in g, in the frame of the screen as
// the player holds it (x along its width); false until the page has had a reading.
bool PageTilt(Vec3& gravity);

} // namespace platform
