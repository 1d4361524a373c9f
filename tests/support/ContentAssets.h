// The assets the app registers at start-up (meshes, fonts, materials, sprites, hulls, sounds
// and voices), for tests that load the real content into a bare engine. Once per test binary.
#pragma once

#include "core/GameClips.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "ship/HullGenerator.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace testing_support {

inline void RegisterAssetsOnce(platform::Engine& engine) {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    platform::RegisterPrimitiveMeshes();
    platform::RegisterDefaultFonts();
    EXPECT_TRUE(platform::LoadMaterials(engine.content()));
    EXPECT_TRUE(platform::LoadSprites(engine.content()));
    EXPECT_TRUE(game::RegisterHullMeshes(engine.content()));
    const std::filesystem::path build = std::filesystem::path(TIDEWAY_BINARY).parent_path();
    game::RegisterGameClips((build / "sounds").string());
    game::RegisterCaptainClips((build / "voice").string());
}

} // namespace testing_support
