/*
 * Loads clips from a folder into the registry and, for the game's sounds alone, falls back to
 * synthesising them when the folder yields none.
 */
#include "core/GameClips.h"

#include "core/sounds/GameSounds.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLoader.h"
#include "platform/log/Log.h"

namespace game {

int RegisterGameClips(const std::string& soundDirectory) {
    int found = platform::LoadClipsFrom(soundDirectory);
    if (found > 0) {
        return found;
    }
    platform::LogWarning("no sound files in " + soundDirectory + "; synthesising the sounds now");
    auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
    for (SynthClip& c : MakeGameSounds()) {
        // Only the samples are moved out, so c.name is still valid as the registry key. A clip
        // that can't be built is skipped and not counted.
        if (auto clip = platform::AudioClip::FromSamples(c.name, c.sampleRate, c.channels, std::move(c.samples))) {
            clips.Add(c.name, std::move(clip));
            ++found;
        }
    }
    return found;
}

int RegisterCaptainClips(const std::string& voiceDirectory) {
    int found = platform::LoadClipsFrom(voiceDirectory);
    if (found == 0) {
        platform::LogWarning("no captain's voice clips in " + voiceDirectory + "; the captain stays silent");
    }
    return found;
}

} // namespace game
