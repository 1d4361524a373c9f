// OpenAL Soft's "null" output (a device that mixes into nothing) for the tests of the OpenAL
// backend: real AL sources and buffers without speakers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace audiotest {

// OpenAL Soft reads its driver list once per process, at its first call: whichever test runs
// first decides, so each asks for the null output while it opens its device. A list set by
// whoever runs the tests is left alone, and the setting is taken back at once so that
// processes started by other tests do not inherit it.
inline std::unique_ptr<platform::OpenAlBackend> OpenPreferringNullOutput(const std::string& device) {
    const bool set = getenv("ALSOFT_DRIVERS") == nullptr;
    if (set) {
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    auto backend = std::make_unique<platform::OpenAlBackend>(device);
    if (set) {
        unsetenv("ALSOFT_DRIVERS");
    }
    return backend;
}

// A fixture on top of `Base`: an engine whose audio goes to the null output, a listener and one
// source. Skips where OpenAL has no output at all.
template <class Base>
class OnNullAudioDevice : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        platform::RegisterAudioComponents();
        auto owned = OpenPreferringNullOutput("");
        backend = owned.get();
        audio = std::make_unique<platform::AudioService>(std::move(owned));
        platform::TakeLoggedProblems();
        if (backend->silent()) {
            GTEST_SKIP() << "no OpenAL output, not even the null one";
        }
        engine.AddService(audio.get());
        platform::GameObject::Create("Camera")->AddComponent<platform::AudioListener>();
        source = platform::GameObject::Create("Speaker")->AddComponent<platform::AudioSource>();
    }

    platform::Engine engine;
    platform::OpenAlBackend* backend = nullptr;
    std::unique_ptr<platform::AudioService> audio;
    platform::AudioSource* source = nullptr;
};

} // namespace audiotest
