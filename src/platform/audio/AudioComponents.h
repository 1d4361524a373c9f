// Makes the audio components known by name to data files and the driver.
#pragma once

namespace platform {

// Registers AudioSource and AudioListener; safe to call more than once.
void RegisterAudioComponents();

} // namespace platform
