// The assets the app registers at start-up (meshes, fonts, materials, sprites, hulls, sounds
// and voices), for tests that load the real content into a bare engine. Once per test binary.
#pragma once

#include "core/GameClips.h"
#include "support/BuildFolders.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "ship/HullGenerator.h"

#include <gtest/gtest.h>

namespace testing_support {

inline void RegisterAssetsOnce(platform::Engine& engine) {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    platform::RegisterPrimitiveMeshes();
    platform::RegisterDefaultFonts(BuildFolder("fonts"));
    EXPECT_TRUE(platform::LoadMaterials(engine.content()));
    EXPECT_TRUE(platform::LoadSprites(engine.content()));
    EXPECT_TRUE(game::RegisterHullMeshes(engine.content()));
    game::RegisterGameClips(BuildFolder("sounds"));
    game::RegisterCaptainClips(BuildFolder("voice"));
}

} // namespace testing_support
