// Registers the animation component classes (Animator) by name. Safe to call more than once.
#pragma once

namespace platform {

void RegisterAnimComponents();

} // namespace platform
