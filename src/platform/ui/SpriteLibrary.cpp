#include "platform/ui/SpriteLibrary.h"

#include "platform/assets/Assets.h"
#include "platform/data/Content.h"
#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFile.h"
#include "platform/ui/VectorRaster.h"

#include <algorithm>
#include <atomic>
#include <memory>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace platform {
namespace {

constexpr int kAtlasWidth = 1024;
// The tallest texture every phone's GPU takes; sprites that do not fit are left out, named.
constexpr int kMaxAtlasHeight = 4096;
// Room around each sprite for its edge pixels to be repeated into, so filtering at the edge
// of a sprite never reaches its neighbour.
constexpr int kPad = 2;

struct Placed {
    const SpriteDefinition* def;
    int x = 0, y = 0; // top-left of the padded cell in the atlas
};

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// Copies a painted sprite into its cell, its edge pixels repeated into the padding.
void Blit(Texture2D& atlas, const Placed& p, const std::vector<uint8_t>& rgba) {
    const int w = p.def->width, h = p.def->height;
    for (int y = -kPad; y < h + kPad; ++y) {
        for (int x = -kPad; x < w + kPad; ++x) {
            int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
            const uint8_t* src = &rgba[(static_cast<size_t>(sy) * w + sx) * 4];
            uint8_t* dst =
                &atlas.rgba[(static_cast<size_t>(p.y + kPad + y) * atlas.width + (p.x + kPad + x)) * 4];
            std::copy(src, src + 4, dst);
        }
    }
}

void PaintInto(Texture2D& atlas, const Placed& p) {
    VectorRaster raster(p.def->width, p.def->height);
    for (const VectorShape& shape : p.def->shapes) {
        raster.Draw(shape);
    }
    Blit(atlas, p, raster.ToRgba());
}

// Painting every sprite is most of what the game's start would cost, and a headless run never
// draws them, so the atlas is painted when the renderer first needs it. The cells do not
// overlap, so the sprites are painted side by side on a few threads.
void PaintAtlas(Texture2D& atlas, const std::vector<Placed>& placed) {
    atlas.rgba.assign(static_cast<size_t>(atlas.width) * atlas.height * 4, 0);
    for (size_t i = 0; i < atlas.rgba.size(); i += 4) {
        atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
    }
#ifdef __EMSCRIPTEN__
    for (const Placed& p : placed) {
        PaintInto(atlas, p);
    }
#else
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < placed.size(); i = next++) {
            PaintInto(atlas, placed[i]);
        }
    };
    const unsigned helpers = std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& t : threads) {
        t.join();
    }
#endif
}

} // namespace

bool LoadSpritesFromJson(const Json& document, const std::string& label,
                         std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    auto defs = std::make_shared<const std::vector<SpriteDefinition>>(ParseSpriteFile(document, label, errors));

    // Placed before anything is painted, so that sprites with no room cost nothing.
    // Shelves, tallest first: few sprites of a handful of sizes pack well enough this way.
    std::vector<Placed> placed;
    std::vector<const SpriteDefinition*> order;
    for (const SpriteDefinition& def : *defs) {
        order.push_back(&def);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const SpriteDefinition* a, const SpriteDefinition* b) { return a->height > b->height; });
    int x = 0, y = 0, shelf = 0;
    for (const SpriteDefinition* def : order) {
        int w = def->width + 2 * kPad, h = def->height + 2 * kPad;
        if (x + w > kAtlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (w > kAtlasWidth) {
            // Its padded cell would run into the next row of the atlas (and past its end).
            errors.push_back(label + ": sprite \"" + def->name + "\": " + std::to_string(def->width) +
                             " pixels wide, more than the atlas takes (" + std::to_string(kAtlasWidth - 2 * kPad) +
                             ")");
            continue;
        }
        if (y + h > kMaxAtlasHeight) {
            errors.push_back(label + ": sprite \"" + def->name + "\": no room left in the " +
                             std::to_string(kAtlasWidth) + " x " + std::to_string(kMaxAtlasHeight) + " atlas");
            continue;
        }
        placed.push_back({def, x, y});
        x += w;
        shelf = std::max(shelf, h);
    }
    // Registered in the file's order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.def < b.def; });

    auto atlas = std::make_shared<Texture2D>();
    atlas->width = kAtlasWidth;
    atlas->height = NextPowerOfTwo(std::max(4, y + shelf));
    atlas->filterLinear = true;
    // `defs` rides along: `placed` points into it.
    atlas->painter = [defs, placed](Texture2D& t) { PaintAtlas(t, placed); };
    atlas->dropAfterUpload = true;

    auto& registry = AssetRegistry<Sprite>::Global();
    const float W = static_cast<float>(atlas->width), H = static_cast<float>(atlas->height);
    for (const Placed& p : placed) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = atlas;
        sprite->uvMin = {(p.x + kPad) / W, (p.y + kPad) / H};
        sprite->uvMax = {(p.x + kPad + p.def->width) / W, (p.y + kPad + p.def->height) / H};
        sprite->size = {static_cast<float>(p.def->width), static_cast<float>(p.def->height)};
        sprite->border = p.def->border;
        registry.Add(p.def->name, std::move(sprite));
    }
    AssetRegistry<Texture2D>::Global().Add("sprites", atlas);

    for (const std::string& e : errors) {
        LogError(e);
    }
    if (errorsOut) {
        errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    }
    return errors.empty();
}

bool LoadSprites(const Content& content) {
    std::string error;
    auto document = content.ReadJson("sprites.json", error);
    if (!document) {
        LogError(error);
        return false;
    }
    return LoadSpritesFromJson(*document, content.Directory() + "/sprites.json");
}

} // namespace platform
