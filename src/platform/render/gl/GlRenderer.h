// The OpenGL backend of the render service: OpenGL 3.3 core or OpenGL ES 3.0 (and so WebGL 2
// later), whichever context the host made current before constructing it; every shader is
// written once and compiled with a "#version 330 core" or "#version 300 es" header chosen
// at run time. Construct and destroy it with that context current, before the engine goes.
//
// A shader that fails to compile or link is logged with its info log; what it would have
// drawn is drawn with a plain fallback shader instead. ok() is false only when the context
// is unusable (functions missing, or not even the fallback shader builds); Draw then does
// nothing but the CPU work.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderService.h"

namespace platform {

struct GlRendererOptions {
    // Where GL functions come from; empty: SDL_GL_GetProcAddress (SDL must have loaded GL).
    std::function<void*(const char*)> getProcAddress;
    // Replaces a program's fragment shader source (tests: a shader that does not compile).
    // Programs: "lit", "unlit", "particle", "sky", "overlay", "ocean", "fallback", "shadow", "post".
    std::map<std::string, std::string> fragmentOverrides;
};

class GlRenderer : public RenderService {
public:
    explicit GlRenderer(Engine& engine, GlRendererOptions options = {});
    ~GlRenderer() override;

    bool ok() const;
    const char* BackendName() const override;
    bool IsGles() const;
    // GL_VERSION and GL_RENDERER of the context, for logs and reports.
    std::string ContextDescription() const;

    // The pixels of the current framebuffer at the screen size, rows top first, RGBA8.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);

    // Waits until the GPU has finished the frame (timing).
    void Finish();

    // Draw calls into the sun's shadow map last frame (not in DrawCallsLastFrame, which counts
    // what any backend makes of the frame plan).
    int ShadowDrawCallsLastFrame() const;

    // Textures and meshes held on the GPU now.
    int CachedTextureCount() const;
    int CachedMeshCount() const;

protected:
    int Render(const FramePlan& plan, const DrawList2D& overlay) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
