// Registers the water component classes (Ocean, Buoyancy) by name, for data files. Safe to
// call more than once.
#pragma once

namespace platform {

void RegisterWaterComponents();

} // namespace platform
