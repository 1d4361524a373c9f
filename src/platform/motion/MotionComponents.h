#pragma once

namespace platform {

// Registers the engine's motion components (WaypointPathMover) for scene data.
void RegisterMotionComponents();

} // namespace platform
