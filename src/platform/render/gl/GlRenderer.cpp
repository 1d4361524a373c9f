/*
 * Draws a frame plan and a 2D draw list with OpenGL 3.3 or OpenGL ES 3.0. A frame frees what its
 * owners released, uploads the instances of the whole plan into one buffer, fills the sun's depth
 * map from one chosen camera pass, then draws each pass in the order opaque, sky, translucent,
 * particles. The passes go straight to the screen or into an off-screen target that is then copied
 * over, and the overlay is drawn last at full resolution. Meshes and textures are uploaded when
 * first drawn, cached by their token id and sent again when their stamp changes. A shader that
 * does not build gives way to a simpler one. The GL context that was current when the renderer was
 * made must be current for each later call that touches GL.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OceanRenderer.h"
#include "platform/render/ShoreDistance.h"
#include "platform/render/SkyLook.h"
#include "platform/time/Time.h"
#include "platform/water/Ocean.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RendererSettings.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlOceanShaders.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/scene/Transform.h"

namespace platform {

using namespace platform::gl;

namespace {

// Attribute locations (GlShaders.h).
enum : GLuint { kPos = 0, kNormal = 1, kUv = 2, kColor = 3, kInstModel = 4, kInstColor = 8, kInstNormal = 9 };

// The vertex layout MeshFor uploads. Its attribute pointers spell the byte offsets out as 0, 12,
// 24 and 32, so a field moved or added here must be matched there; the assertion on the size
// catches padding but not a swap.
struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(MeshVertex) == 36);

// One instance as the vertex shaders read it: the model matrix at byte 0, the colour at 64 and the
// three columns of the normal matrix at 80, 92 and 104. BindMeshAndInstances writes these offsets
// by hand, so both must change together.
struct InstanceData {
    float model[16];
    float color[4];
    float normal[9];
};
static_assert(sizeof(InstanceData) == 116);

// The particle vertex, read at the offsets 0, 12 and 20 that Init gives to the particle vertex
// array.
struct ParticleVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(ParticleVertex) == 24);

// Clamps to [0, 1] and rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and values above
// 1 stop at 255 instead of wrapping round.
uint8_t To8(float c) { return static_cast<uint8_t>(c <= 0 ? 0 : c >= 1 ? 255 : c * 255.0f + 0.5f); }

// A linked program with its uniform locations. A build that fails leaves id at 0 and ok false, but
// with the name set, which is how Wanted knows not to try again.
struct Program {
    std::string name;
    GLuint id = 0;
    bool ok = false;
    // Zero means never set: DrawPass raises passStamp before it draws, so the stamps PassUniforms
    // makes start at 2.
    uint64_t uniformStamp = 0; // which pass (and fog variant) the pass uniforms were last set for
    std::unordered_map<std::string, GLint> uniforms;
    // Looks a location up once and remembers it, including the -1 of a uniform the program lacks.
    // GL ignores a write to -1, so callers may set uniforms that only some variants have.
    // Locations are fixed by linking, so an entry stays right for the life of the program.
    GLint U(const char* n) {
        auto it = uniforms.find(n);
        if (it != uniforms.end()) {
            return it->second;
        }
        GLint loc = id ? glGetUniformLocation(id, n) : -1;
        uniforms.emplace(n, loc);
        return loc;
    }
};

// Uploaded data is current while the owner's version and assignment count are unchanged.
inline uint64_t Stamp(uint32_t version, const GpuToken& token) {
    // The assignment count fills the high 32 bits and the version the low ones, so a change in
    // either gives a new stamp. Two assignments and version 5 give 2 * 4294967296 + 5 =
    // 8589934597.
    return (static_cast<uint64_t>(token.assignments()) << 32) | version;
}

// The GL side of one mesh. A vao of 0 means that nothing has been created yet, and stamp tells
// which state of the mesh the buffers hold.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t stamp = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t stamp = 0;
};

// The first three entries of a column: one of the model's axes, with its scale still in it.
Vec3 Col(const Mat4& m, int c) { return {m.At(0, c), m.At(1, c), m.At(2, c)}; }

} // namespace

// Holds the GL state and does the drawing; GlRenderer only forwards to it. The methods lean on
// GL's own bindings, so the order of calls inside them matters as much as the arguments.
struct GlRenderer::Impl {
    GlRendererOptions options;
    // The result of Init. Render, Finish, ReadPixels and the destructor make no GL calls while it
    // is false.
    bool ok = false;
    bool gles = false;
    std::string description;
    std::string header;

    Program lit, unlit, particle, sky, overlay, fallback, particleFallback, ocean, shadowCaster, post;
    // What takes the sun's shadows, one program per tap count, built when first drawn.
    Program litShadowed[3];
    // The sea's builds by their defines (waves, those from the grid, near rings, cheap, shadow taps), built when first
    // drawn; `ocean`, built at start, stands in for one that does not build.
    std::map<std::string, Program> seaPrograms;
    std::string lighting;    // the shared lighting and grading in front of each scene fragment shader
    std::string seaVertex;   // the sky's reflection and the sea's own
    std::string seaFragment; // lighting, noise, the sky's reflection and the sea's own
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint whiteTexture = 0;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    // Bytes allocated in instanceVbo, not instances in use; it grows and does not shrink.
    size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    size_t particleVboCapacity = 0;
    // Counted in quads, unlike the byte capacities around it, because the index pattern is the
    // same for each quad and is written once for the whole capacity.
    uint32_t particleQuadCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    size_t overlayVboCapacity = 0, overlayIboCapacity = 0;
    // These scratch arrays are kept between frames so that their memory is reused.
    std::vector<InstanceData> instanceScratch;
    std::vector<ParticleVertex> particleScratch;
    // Particle indices in drawing order. The depth array beside it is indexed by particle, not by
    // position in this order.
    std::vector<uint32_t> order;
    std::vector<float> depth;
    // Counts over the life of the renderer, not per frame; CheckErrors stops logging at 20.
    int errorsLogged = 0;
    long framesDrawn = 0;
    int drawCalls = 0;   // what the frame plan and overlay make (the NullRenderer counts the same)
    int shadowCalls = 0; // into the sun's depth map
    // Raised at the start of each camera pass. It makes the uniforms that programs kept from the
    // previous pass count as stale.
    uint64_t passStamp = 0;
    RendererSettings settings; // this frame's

    // The sun's depth map, fitted to one camera's near view each frame.
    GLuint shadowFbo = 0, shadowTex = 0, noShadowTex = 0;
    // Texels along one side, 0 while there is no map.
    int shadowSize = 0;
    // Set once the context has refused a depth-only framebuffer. From then on shadows stay off
    // instead of failing and logging again each frame.
    bool shadowBroken = false;
    // Points into the frame plan's own list of passes and is compared by address, so it is only
    // meaningful during the Render call that set it.
    const CameraPass* shadowPass = nullptr; // the pass the map was made for this frame
    Mat4 shadowMatrix;                      // world to the map's [0, 1] cube
    Mat4 lightViewProjection;
    float shadowTexel = 0;                  // one texel in map units
    float shadowNormalOffset = 0;           // m
    // Where the 3D scene is drawn when it is multisampled, smoothed or scaled; otherwise the
    // screen directly.
    struct Target {
        GLuint msFbo = 0, msColor = 0, msDepth = 0; // multisampled, resolved into fbo
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
        // Off-screen drawing failed once and is not tried again. FreeTarget carries this flag over
        // when it resets the rest.
        bool broken = false;
    } target;
    GLint maxSamples = 0;
    // The framebuffer the caller had bound when Render began. It need not be 0, so the code
    // returns to this one and not to a fixed default.
    GLint screenFbo = 0;
    // Scene target pixels per screen pixel, 1 when drawing straight to the screen. Scaled applies
    // them to the camera viewports.
    float viewportScaleX = 1, viewportScaleY = 1;

    // --- set-up ---------------------------------------------------------------------------
    GLuint Compile(GLenum type, const std::string& name, const std::string& body, const std::string& defines) {
        // GLSL wants the version line before anything else, so the header goes first, then the
        // defines, then the body that tests them.
        std::string src = header + defines + body;
        const char* text = src.c_str();
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint status = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &status);
        if (!status) {
            GLint len = 0;
            glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
            // At least one byte even when the driver reports an empty log, so the text is
            // terminated. The resize below cuts it at the first NUL, since the length GL reports
            // includes the terminator.
            std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetShaderInfoLog(s, len, nullptr, log.data());
            log.resize(std::strlen(log.c_str()));
            LogError("renderer: the " + std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader of \"" + name + "\" does not compile (" + (gles ? "GLSL ES 3.00" : "GLSL 3.30") +
                     "); drawing with the fallback shader instead. Info log:\n" + log);
            glDeleteShader(s);
            // Zero is not a valid shader name, so Build can take it as failure.
            return 0;
        }
        return s;
    }

    // Compiles and links into p, leaving id at 0 on failure. Fragment overrides are looked up by
    // name, and names are shared: one override for "lit" also replaces the shadowed variants, one
    // for "ocean" replaces each of the sea's builds, and one for "fallback" replaces both
    // fallbacks. A successful build leaves the new program current, so callers must select their
    // own program afterwards.
    void Build(Program& p, const std::string& name, const char* vs, const std::string& fs,
               const std::string& defines = "") {
        p.name = name;
        auto over = options.fragmentOverrides.find(name);
        std::string fragment = over != options.fragmentOverrides.end() ? over->second : fs;
        GLuint v = Compile(GL_VERTEX_SHADER, name, vs, defines);
        GLuint f = Compile(GL_FRAGMENT_SHADER, name, fragment, defines);
        // Both shaders are compiled before either result is tested, so errors in the two of them
        // reach the log in one run.
        if (!v || !f) {
            if (v) glDeleteShader(v);
            if (f) glDeleteShader(f);
            return;
        }
        GLuint prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        // After linking, the shader objects are no longer needed on their own; GL keeps them until
        // the program they are attached to is deleted.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint status = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &status);
        if (!status) {
            GLint len = 0;
            glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
            std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetProgramInfoLog(prog, len, nullptr, log.data());
            log.resize(std::strlen(log.c_str()));
            LogError("renderer: the shader program \"" + name + "\" does not link; drawing with the fallback "
                     "shader instead. Info log:\n" + log);
            glDeleteProgram(prog);
            return;
        }
        p.id = prog;
        p.ok = true;
        // glUniform writes to the current program, so it has to be selected before the samplers
        // are set. The units are fixed here for good: surface textures on 0, the shadow map on 1.
        // Render and the draw methods bind their textures to match.
        glUseProgram(prog);
        GLint tex = glGetUniformLocation(prog, "u_texture");
        if (tex >= 0) {
            glUniform1i(tex, 0);
        }
        GLint shadowMap = glGetUniformLocation(prog, "u_shadowMap");
        if (shadowMap >= 0) {
            glUniform1i(shadowMap, 1);
        }
    }

    // Loads the GL functions first, because nothing else here can be called without them, then
    // picks the GLSL dialect from the version string and builds the programs and shared objects.
    // The fallback is the only program it insists on; the others may fail and are replaced or
    // skipped when drawing.
    bool Init() {
        std::string missing;
        // The lambda captures nothing, so the unary plus below can turn it into a plain function
        // pointer; the Impl travels through the void pointer instead.
        auto viaOption = [](const char* name, void* self) -> void* {
            return static_cast<Impl*>(self)->options.getProcAddress(name);
        };
        if (!LoadFunctions(missing, options.getProcAddress ? +viaOption : nullptr, this)) {
            LogError("renderer: the GL context lacks " + missing + "; nothing will be drawn");
            return false;
        }
        // glGetString returns null when no context is current, which is what the test below
        // detects.
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!version) {
            LogError("renderer: no current GL context; nothing will be drawn");
            return false;
        }
        description = std::string(version) + " | " + (renderer ? renderer : "?");
        gles = std::strstr(version, "OpenGL ES") != nullptr;
        // GLSL ES gives fragment shaders no default precision for floats, so the ES header must
        // state one. Desktop GLSL needs none.
        header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
        LogInfo("renderer: " + description);

        // The pieces are joined as text, and GLSL needs a function declared before its use, so the
        // shared functions come before the shader that calls them.
        lighting = std::string(glsl::kColorGrade) + glsl::kFog + glsl::kSceneLighting;
        seaVertex = std::string(glsl::kOceanSky) + glsl::kOceanVertex;
        seaFragment = lighting + glsl::kValueNoise + glsl::kOceanSky + glsl::kOceanFragment;
        Build(lit, "lit", glsl::kMeshVertex, lighting + glsl::kSurfaceFragment, "#define LIT 1\n");
        Build(unlit, "unlit", glsl::kMeshVertex, lighting + glsl::kSurfaceFragment);
        Build(particle, "particle", glsl::kParticleVertex, lighting + glsl::kSurfaceFragment);
        Build(sky, "sky", glsl::kSkyVertex, std::string(glsl::kColorGrade) + glsl::kValueNoise + glsl::kSkyFragment);
        Build(overlay, "overlay", glsl::kOverlayVertex, glsl::kOverlayFragment);
        // The most general sea build: all the waves, none of them taken from the grid, no near
        // rings, no shadows. SeaProgram hands it out when a special variant fails, and DrawBatch
        // takes the sea's own path only when this one is ok.
        Build(ocean, "ocean", seaVertex.c_str(), seaFragment, SeaDefines(WaveSet::kMaxWaves, 0, false, false, -1));
        Build(fallback, "fallback", glsl::kMeshVertex, glsl::kFallbackFragment);
        Build(particleFallback, "fallback", glsl::kParticleVertex, glsl::kFallbackFragment);
        Build(shadowCaster, "shadow", glsl::kMeshVertex, glsl::kShadowFragment);
        Build(post, "post", glsl::kPostVertex, glsl::kPostFragment);
        // DrawBatch falls back on this program without testing it again, so the renderer must not
        // start without it.
        if (!fallback.ok) {
            LogError("renderer: not even the fallback shader builds; nothing will be drawn");
            return false;
        }

        // A single white texel stands in wherever a surface has no usable texture, so the shaders
        // can sample in each case without a variant for untextured surfaces.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        // Unit 1 always holds a depth texture in compare mode, so shadow samplers are never
        // left pointing at an incompatible texture (WebGL refuses to draw then).
        noShadowTex = MakeDepthTexture(1);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);

        // A core profile draws nothing without a vertex array bound. The sky and the copy to the
        // screen use this empty one, as they read no vertex attributes.
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);

        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glGenBuffers(1, &particleIbo);
        // The vertex array must be bound first: it records the element buffer and, through each
        // pointer call, the array buffer bound at that moment. Later draws then need only bind the
        // vertex array.
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
        glEnableVertexAttribArray(kPos);
        glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(kColor);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex), reinterpret_cast<void*>(20));

        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        // The overlay shader numbers its attributes by itself as 0, 1 and 2; the locations listed
        // at the top of the file are for meshes and particles.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, r)));
        // Unbound so that a later element buffer binding cannot change the overlay's vertex array
        // by accident.
        glBindVertexArray(0);
        CheckErrors("set-up");
        return true;
    }

    // Deletes the GL objects while the context is still current. Names that are still 0, such as
    // those of a target that was never made, are ignored by GL.
    void Shutdown() {
        for (auto& [id, m] : meshes) {
            FreeMesh(m);
        }
        meshes.clear();
        for (auto& [id, t] : textures) {
            glDeleteTextures(1, &t.id);
        }
        textures.clear();
        FreeShadowMap();
        FreeTarget();
        glDeleteTextures(1, &noShadowTex);
        for (Program* p : {&lit, &unlit, &particle, &sky, &overlay, &fallback, &particleFallback, &ocean,
                           &shadowCaster, &post}) {
            if (p->id) {
                glDeleteProgram(p->id);
            }
        }
        for (Program& p : litShadowed) {
            if (p.id) {
                glDeleteProgram(p.id);
            }
        }
        for (auto& [defines, p] : seaPrograms) {
            if (p.id) {
                glDeleteProgram(p.id);
            }
        }
        seaPrograms.clear();
        GLuint buffers[] = {instanceVbo, particleVbo, particleIbo, overlayVbo, overlayIbo};
        glDeleteBuffers(5, buffers);
        GLuint vaos[] = {emptyVao, particleVao, overlayVao};
        glDeleteVertexArrays(3, vaos);
        glDeleteTextures(1, &whiteTexture);
    }

    // Reads until GL reports no error, since several flags can be waiting at once. Once 20 have
    // been logged it still clears them but stays silent. Codes print as four hex digits, for
    // example 0x0502 for an invalid operation.
    void CheckErrors(const char* where) {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (errorsLogged < 20) {
                ++errorsLogged;
                LogError("renderer: GL error 0x" + [&] {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%04X", e);
                    return std::string(buf);
                }() + " during " + where);
            }
        }
    }

    // --- shadow map and scene target ---------------------------------------------------------
    GLuint MakeDepthTexture(int size) {
        // Allocates storage without contents and leaves the texture bound on the active unit. With
        // the compare mode set below, a shadow sampler returns the result of a depth test instead
        // of a depth, and linear filtering can blend the results of neighbouring texels.
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A lookup passes when the reference depth is no greater than the stored one, which means
        // that nothing nearer to the sun covers the point.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        return t;
    }

    // Leaves shadowBroken alone. Clearing the size as well makes EnsureShadowMap build a new map
    // next time.
    void FreeShadowMap() {
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowFbo = shadowTex = 0;
        shadowSize = 0;
    }

    // Makes shadowFbo ready at this size, or returns false when the context cannot do it. The map
    // is rebuilt only when the size changes, so calling this each frame is cheap.
    bool EnsureShadowMap(int size) {
        if (shadowBroken) {
            return false;
        }
        if (shadowFbo && shadowSize == size) {
            return true;
        }
        FreeShadowMap();
        shadowTex = MakeDepthTexture(size);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has depth only, so it must be told that there is no colour to draw or
        // read; some desktop drivers call it incomplete otherwise. glDrawBuffers is used because
        // ES 3.0 has no glDrawBuffer.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            LogError("renderer: this context cannot draw into a depth texture; the sun casts no shadows");
            FreeShadowMap();
            shadowBroken = true;
            return false;
        }
        shadowSize = size;
        return true;
    }

    // Frees both framebuffers and what is attached to them, then resets the record, sizes
    // included, so that the next EnsureTarget allocates afresh.
    void FreeTarget() {
        GLuint fbos[] = {target.msFbo, target.fbo};
        glDeleteFramebuffers(2, fbos);
        GLuint rbs[] = {target.msColor, target.msDepth, target.depth};
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(1, &target.color);
        const bool broken = target.broken;
        target = Target{};
        target.broken = broken;
    }

    // Prepares the off-screen target at w by h. There is always a single-sampled framebuffer with
    // a colour texture, because Present samples that texture; above one sample a multisampled
    // framebuffer is added, which the scene draws into and which is resolved into the first.
    bool EnsureTarget(int w, int h, int samples) {
        if (target.broken) {
            return false;
        }
        if (target.fbo && target.width == w && target.height == h && target.samples == samples) {
            return true;
        }
        FreeTarget();
        target.width = w;
        target.height = h;
        target.samples = samples;
        glGenTextures(1, &target.color);
        glBindTexture(GL_TEXTURE_2D, target.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        // Zero samples makes this the same as ordinary, single-sampled storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &target.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && samples > 1) {
            glGenRenderbuffers(1, &target.msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, target.msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glGenRenderbuffers(1, &target.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.msDepth);
            // Colour and depth need the same sample count, or the framebuffer is incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
            glGenFramebuffers(1, &target.msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, target.msFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.msColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.msDepth);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
        // Either framebuffer may have failed. The partial target is freed before the flag is set,
        // and Render then draws to the screen for the rest of the run.
        if (!complete) {
            LogError("renderer: this context cannot draw the scene off screen; drawing straight to the screen "
                     "without anti-aliasing or scaling");
            FreeTarget();
            target.broken = true;
            return false;
        }
        return true;
    }

    // The sun's view around the camera: a sphere holding the camera's view out to the shadow
    // distance, seen along the light. Its size only changes with the lens, and its centre moves
    // in whole texels, so shadow edges do not crawl while the camera moves.
    void FitShadow(const CameraPass& pass) {
        const Mat4& proj = pass.projection;
        // For a perspective lens these are the tangents of the half angles; for an orthographic
        // one, half the width and height of the view. The lower bound keeps a degenerate
        // projection from dividing by zero.
        const float tx = 1.0f / std::max(std::fabs(proj.At(0, 0)), 1e-4f);
        const float ty = 1.0f / std::max(std::fabs(proj.At(1, 1)), 1e-4f);
        // The last element is 1 in an orthographic projection and 0 in a perspective one.
        const bool ortho = std::fabs(proj.At(3, 3) - 1.0f) < 1e-4f;
        const float dist = std::max(settings.shadowDistance, 1.0f);
        float along = 0, radius = 0;
        if (ortho) {
            // The orthographic view is a box, so the sphere sits halfway along it and reaches its
            // corners. With a distance of 80, tx 16 and ty 9 the radius is sqrt(1600 + 256 + 81),
            // about 44.01, rounded up to 45 below.
            along = dist * 0.5f;
            radius = std::sqrt(along * along + tx * tx + ty * ty);
        } else {
            // The sphere must hold the eye and the four far corners. Its centre is put where both
            // are equally far away, but no further out than the shadow distance. With tx 0.6, ty
            // 0.4 and a distance of 100, k is 0.52 and along is 76; the corners are sqrt(24 * 24 +
            // 5200) = 76 away, the same as the eye.
            const float k = tx * tx + ty * ty;
            along = dist * std::min(1.0f, (1.0f + k) * 0.5f);
            radius = std::max(along, std::sqrt((dist - along) * (dist - along) + dist * dist * k));
        }
        // A whole number of metres hides rounding noise in the lens values, which would otherwise
        // change the texel size from frame to frame.
        radius = std::ceil(radius);
        const Vec3 forward = pass.camera->transform().forward().Normalized();
        const Vec3 centre = pass.position + forward * along;
        const Vec3 f = pass.sunDirection.Normalized();
        // World up serves as the helper axis unless the light is almost vertical; then the cross
        // product would shrink towards zero and x is used instead.
        const Vec3 hint = std::fabs(f.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 r = Vec3::Cross(hint, f).Normalized();
        const Vec3 u = Vec3::Cross(f, r);
        // World metres per texel. A radius of 64 in a map of 2048 gives 128 / 2048 = 0.0625 m.
        const float texelWorld = 2 * radius / static_cast<float>(shadowSize);
        // Snaps the centre to the texel grid along the map's two axes: with texels of 0.0625 m,
        // 10.03 lies 160.48 texels along and becomes texel 160, which is 10.0. The depth along the
        // light needs no snapping, as it does not move the grid.
        const float cx = std::floor(Vec3::Dot(centre, r) / texelWorld) * texelWorld;
        const float cy = std::floor(Vec3::Dot(centre, u) / texelWorld) * texelWorld;
        const float cz = Vec3::Dot(centre, f);
        // Casters up to 200 m towards the sun still land in the map.
        const float zn = cz - radius - 200.0f, zf = cz + radius;
        // Centre and half length of the depth range, used to bring it to [-1, 1] as GL's clip
        // space expects.
        const float zmid = 0.5f * (zn + zf), zhalf = 0.5f * (zf - zn);
        Mat4 clip;
        // Each row projects a world point on one light axis and divides by the half extent; the
        // offsets then move the centre to 0. A point one radius to the side of the centre lands at
        // 1, the edge of the map.
        const Vec3 rows[3] = {r * (1 / radius), u * (1 / radius), f * (1 / zhalf)};
        const float offsets[3] = {-cx / radius, -cy / radius, -zmid / zhalf};
        for (int i = 0; i < 3; ++i) {
            clip.At(i, 0) = rows[i].x;
            clip.At(i, 1) = rows[i].y;
            clip.At(i, 2) = rows[i].z;
            clip.At(i, 3) = offsets[i];
        }
        lightViewProjection = clip;
        for (int i = 0; i < 3; ++i) {
            for (int c = 0; c < 4; ++c) {
                // Takes [-1, 1] to [0, 1], since textures and stored depth use that range: -1
                // becomes 0 and 1 stays 1.
                shadowMatrix.At(i, c) = 0.5f * clip.At(i, c) + 0.5f * clip.At(3, c);
            }
        }
        for (int c = 0; c < 4; ++c) {
            shadowMatrix.At(3, c) = clip.At(3, c);
        }
        shadowTexel = 1.0f / static_cast<float>(shadowSize);
        // One and a half texels in metres, so the offset follows the resolution of the map:
        // 0.09375 m for texels of 0.0625 m.
        shadowNormalOffset = texelWorld * 1.5f;
    }

    // The pass that gets the sun's shadows: the largest view with a sun. Its opaque casters
    // fill the map.
    void DrawShadowMap(const FramePlan& plan) {
        // Cleared first, so that on each early return below shadows are off for the frame and last
        // frame's pointer is gone.
        shadowPass = nullptr;
        if (!settings.shadows || !shadowCaster.ok) {
            return;
        }
        // Starting from 0 with a strict comparison skips empty viewports and keeps the first of
        // two equally large ones.
        long best = 0;
        for (const CameraPass& p : plan.passes) {
            const long area = static_cast<long>(p.viewport.width) * p.viewport.height;
            if (p.hasSun && !p.opaque.empty() && area > best) {
                best = area;
                shadowPass = &p;
            }
        }
        // Without a map shadowPass must go back to null, because TakesShadows and Render take a
        // set pointer to mean that the map is filled.
        if (!shadowPass || !EnsureShadowMap(std::clamp(settings.shadowMapSize, 256, 4096))) {
            shadowPass = nullptr;
            return;
        }
        FitShadow(*shadowPass);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        // glClear obeys both the scissor and the depth mask, so both are put right before the map
        // is cleared.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth a little away from the sun, more on slopes, so that lit surfaces
        // do not shadow themselves.
        glPolygonOffset(2.0f, 2.0f);
        SetBlend(Blend::None);
        SetCull(false); // open hulls and planes cast from both sides
        glUseProgram(shadowCaster.id);
        glUniformMatrix4fv(shadowCaster.U("u_viewProjection"), 1, GL_FALSE, lightViewProjection.m);
        for (const MeshBatch& b : shadowPass->opaque) {
            // The sea is left out along with materials that cast no shadow: its grid is placed and
            // shaped by its own programs, which the plain mesh shader used here knows nothing of.
            if (!b.material->CastsShadows() ||
                dynamic_cast<const OceanRenderer*>(plan.instances[b.firstInstance].renderer)) {
                continue;
            }
            BindMeshAndInstances(b);
            const SubMesh sm = b.mesh->GetSubMesh(b.submesh);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                    static_cast<GLsizei>(b.instanceCount));
            ++shadowCalls;
        }
        // Both would leak into the camera passes otherwise; with the colour mask left off the
        // scene would not show at all. DrawPass sets the viewport, the scissor and the depth state
        // itself.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // The shadowed build of the lit surface for this frame's tap count, or nullptr when it does
    // not build (then the surface goes unshadowed).
    Program* Shadowed() {
        // Softness picks one of the three slots, and the same number goes into the shader as
        // SHADOW_TAPS, so a slot holds the same build whenever it is asked for.
        const int taps = std::clamp(settings.shadowSoftness, 0, 2);
        return Wanted(litShadowed[taps], [&](Program& p) {
            const std::string define = "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
            Build(p, "lit", glsl::kMeshVertex, lighting + glsl::kSurfaceFragment, "#define LIT 1\n" + define);
        });
    }

    // The text serves twice: as the lines in front of the sea's shaders and as the key in
    // seaPrograms, so equal arguments find the same program. The vertex waves are held to the
    // number of waves, and negative shadowTaps leaves SHADOW_TAPS undefined, which is the
    // unshadowed build.
    static std::string SeaDefines(int waves, int vertexWaves, bool nearRings, bool cheap, int shadowTaps) {
        waves = std::clamp(waves, 0, WaveSet::kMaxWaves);
        std::string d = "#define SEA_WAVES " + std::to_string(waves) + "\n#define SEA_VERTEX_WAVES " +
                        std::to_string(std::clamp(vertexWaves, 0, waves)) + "\n";
        if (nearRings) {
            d += "#define SEA_NEAR 1\n";
        }
        if (cheap) {
            d += "#define SEA_CHEAP 1\n";
        }
        if (shadowTaps >= 0) {
            d += "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n";
        }
        return d;
    }

    // The sea's build for these defines, or `ocean` when it does not build.
    Program& SeaProgram(const std::string& defines) {
        // Indexing the map creates an empty entry for new defines, which Wanted then fills. A
        // std::map does not move its entries, so the reference returned here stays good while
        // others are added.
        Program* p = Wanted(seaPrograms[defines], [&](Program& q) {
            Build(q, "ocean", seaVertex.c_str(), seaFragment, defines);
        });
        return p ? *p : ocean;
    }

    // A variant built the first time a frame wants it, so start-up compiles only what every
    // quality draws; nullptr when it does not build. Build names a program first, so a named
    // one has been tried.
    template <typename BuildIt>
    Program* Wanted(Program& p, BuildIt build) {
        if (p.name.empty()) {
            build(p);
        }
        return p.ok ? &p : nullptr;
    }

    // Compares addresses, so it works only with the passes of the plan itself; a copy of a pass
    // would come out as unshadowed.
    bool TakesShadows(const CameraPass& pass, bool receives) const { return receives && shadowPass == &pass; }

    // Per draw: whether this surface takes the map's shadows.
    void ShadowUniforms(Program& p, const CameraPass& pass, bool receives) {
        // Set for each draw and not in PassUniforms, since materials within one pass differ in
        // whether they receive shadows while the program stays the same. Programs without the
        // uniform take no shadows and return here.
        const GLint loc = p.U("u_shadowParams");
        if (loc < 0) {
            return;
        }
        const bool on = receives && shadowPass == &pass;
        glUniform4f(loc, on ? 1.0f : 0.0f, shadowTexel, static_cast<float>(std::clamp(settings.shadowSoftness, 0, 2)),
                    shadowNormalOffset);
    }

    // --- resources --------------------------------------------------------------------------
    void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    void FreeReleased() {
        // Deleting has to happen here, while the GL context is in use, and not where the owner
        // lets go. Meshes and textures are both keyed by token id, so an id is looked up in both
        // maps.
        for (uint64_t id : GpuToken::TakeReleased()) {
            if (auto it = meshes.find(id); it != meshes.end()) {
                FreeMesh(it->second);
                meshes.erase(it);
            }
            if (auto it = textures.find(id); it != textures.end()) {
                glDeleteTextures(1, &it->second.id);
                textures.erase(it);
            }
        }
    }

    GLuint TextureFor(const Texture2D* t) {
        // No texture, or one without a size, draws as plain white. Besides returning a name, this
        // method may bind the texture it uploads on the active unit, so callers select unit 0
        // first.
        if (!t || t->width <= 0 || t->height <= 0) {
            return whiteTexture;
        }
        const uint64_t stamp = Stamp(t->version, t->gpuToken);
        if (auto it = textures.find(t->gpuToken.id()); it != textures.end() && it->second.id && it->second.stamp == stamp) {
            return it->second.id;
        }
        // Textures are shared as const for drawing; one painted on first use (Texture2D.h) fills
        // in its pixels here.
        Texture2D& pixels = const_cast<Texture2D&>(*t);
        pixels.EnsurePixels();
        // Too few bytes for the stated size would make glTexImage2D read past the end of the
        // array.
        if (t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
            return whiteTexture;
        }
        GpuTexture& g = textures[t->gpuToken.id()];
        if (!g.id) {
            glGenTextures(1, &g.id);
        }
        g.stamp = stamp;
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top first, so texture coordinate v = 0 is the top of the image.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
        // glTexImage2D has copied the pixels by the time it returns, so the texture can be told
        // now that they are on the GPU.
        pixels.Uploaded();
        const GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
        GLint min = mag;
        // The smaller levels are made from the one just uploaded, so they are rebuilt with each
        // upload. Without them the minifying filter must not be a mipmap one, or GL would treat
        // the texture as incomplete.
        if (t->mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            min = t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        const GLint wrap = t->wrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return g.id;
    }

    GpuMesh* MeshFor(const Mesh& mesh) {
        // Finds or creates the entry. An unordered_map keeps its elements in place when it grows,
        // so the pointer returned holds until FreeReleased erases the entry.
        GpuMesh& g = meshes[mesh.gpuToken.id()];
        const uint64_t stamp = Stamp(mesh.version, mesh.gpuToken);
        if (g.vao && g.stamp == stamp) {
            return &g;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            // Bound before the buffers, so that the vertex array records the element buffer and
            // the attribute pointers; both are then set only on the first upload.
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const GLsizei stride = sizeof(MeshVertex);
            glEnableVertexAttribArray(kPos);
            glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(kNormal);
            glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
            glEnableVertexAttribArray(kUv);
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
            glEnableVertexAttribArray(kColor);
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
            // Locations 4 to 11 are the instance data: four columns of the model matrix, the
            // colour and three normal columns. A divisor of 1 advances them per instance instead
            // of per vertex. Their pointers are left to BindMeshAndInstances, as they differ with
            // each batch.
            for (GLuint i = 0; i < 8; ++i) {
                glEnableVertexAttribArray(kInstModel + i);
                glVertexAttribDivisor(kInstModel + i, 1);
            }
        } else {
            // The vertex array brings its element buffer back, but the plain array buffer binding
            // is not part of it and has to be restored for the upload below.
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        g.stamp = stamp;
        std::vector<MeshVertex> verts(mesh.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            const Vec3& p = mesh.positions[i];
            // Vertex arrays shorter than the positions are filled up: normals point up, texture
            // coordinates are zero and colours white.
            Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
            Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
            Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            verts[i] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        return &g;
    }

    void UploadInstances(const FramePlan& plan) {
        // The instances of all passes go up together, in the order of the plan, so a batch finds
        // its own by firstInstance. This has to run before the shadow map and the passes, which
        // read the buffer.
        instanceScratch.resize(plan.instances.size());
        for (size_t i = 0; i < plan.instances.size(); ++i) {
            const DrawInstance& in = plan.instances[i];
            InstanceData& d = instanceScratch[i];
            std::memcpy(d.model, in.model.m, sizeof d.model);
            d.color[0] = in.color.r;
            d.color[1] = in.color.g;
            d.color[2] = in.color.b;
            d.color[3] = in.color.a;
            // Normals go through the cofactor matrix (the inverse transpose up to scale).
            Vec3 c0 = Col(in.model, 0), c1 = Col(in.model, 1), c2 = Col(in.model, 2);
            // With a scale of 2 along x the columns become (1,0,0), (0,2,0) and (0,0,2). The
            // normal (1,1,0) turns into (1,2,0), which is still at right angles to the stretched
            // surface direction (2,-1,0); the model matrix itself would not keep that. The length
            // changes, so the result is not a unit vector.
            Vec3 n0 = Vec3::Cross(c1, c2), n1 = Vec3::Cross(c2, c0), n2 = Vec3::Cross(c0, c1);
            // This product is the determinant of the model's axes. A mirroring transform makes it
            // negative and would turn the normals inwards, so they are flipped back.
            if (Vec3::Dot(c0, n0) < 0) {
                n0 = -n0;
                n1 = -n1;
                n2 = -n2;
            }
            const Vec3 cols[3] = {n0, n1, n2};
            for (int c = 0; c < 3; ++c) {
                d.normal[c * 3 + 0] = cols[c].x;
                d.normal[c * 3 + 1] = cols[c].y;
                d.normal[c * 3 + 2] = cols[c].z;
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Room for at least one instance, so that the buffer has storage even in an empty frame.
        const size_t bytes = std::max<size_t>(instanceScratch.size() * sizeof(InstanceData), sizeof(InstanceData));
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
        }
        // Asking for fresh storage first lets the driver leave the old block to draws still in
        // flight, instead of making the CPU wait for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        if (!instanceScratch.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(InstanceData)),
                            instanceScratch.data());
        }
    }

    // --- state ------------------------------------------------------------------------------
    enum class Blend { None, Alpha, Additive };
    void SetBlend(Blend b) {
        if (b == Blend::None) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (b == Blend::Alpha) {
                // Colour blends by the source alpha, while alpha itself uses a factor of one, so
                // it adds up as coverage and is not multiplied by itself.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                // Adds light to the colour and leaves the alpha of the target as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            }
        }
    }
    static Blend BlendOf(const Material& m) {
        // Additive is tested first, so an additive material gets that blend whatever IsTranslucent
        // says of it.
        return m.shader == ShaderKind::UnlitAdditive ? Blend::Additive : m.IsTranslucent() ? Blend::Alpha : Blend::None;
    }

    void SetCull(bool on) {
        if (on) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }

    void PassUniforms(Program& p, const FramePlan& plan, const CameraPass& pass, bool additive) {
        // Pass 3 gives 6 for normal drawing and 7 for additive. The unlit and particle programs
        // serve both, and they need their fog and grading set again when a pass changes from one
        // to the other.
        const uint64_t stamp = passStamp * 2 + (additive ? 1 : 0);
        if (p.uniformStamp == stamp) {
            return;
        }
        // The uniforms below go to the current program, so the caller must have called
        // glUseProgram for p before this; otherwise the stamp would claim values that went
        // elsewhere.
        p.uniformStamp = stamp;
        glUniformMatrix4fv(p.U("u_viewProjection"), 1, GL_FALSE, pass.viewProjection.m);
        glUniform3f(p.U("u_cameraPos"), pass.position.x, pass.position.y, pass.position.z);
        Color fog = additive ? Color::Black() : plan.fogColor; // added light fades out in fog
        glUniform4f(p.U("u_fogColor"), fog.r, fog.g, fog.b, fog.a);
        glUniform4f(p.U("u_fogParams"), pass.fog ? 1.0f : 0.0f, plan.fogStart, plan.fogEnd, plan.fogDensity);
        GradeUniforms(p, plan.grade, additive);
        // Only programs that read the shadow map have this matrix. It is set for each pass, even
        // one without shadows; the switch in u_shadowParams decides whether it counts.
        if (p.U("u_shadowMatrix") >= 0) {
            glUniformMatrix4fv(p.U("u_shadowMatrix"), 1, GL_FALSE, shadowMatrix.m);
            glUniform4f(p.U("u_shadowFade"), pass.position.x, pass.position.y, pass.position.z,
                        std::max(settings.shadowDistance, 1.0f));
        }
        // The ambient uniform tells lit programs from unlit ones; the rest skip the sun and the
        // point lights.
        if (p.U("u_ambient") >= 0) {
            glUniform3f(p.U("u_ambient"), plan.ambient.r, plan.ambient.g, plan.ambient.b);
            // A pass without a sun gets a black one, so the shader needs no separate case.
            Color sun = pass.hasSun ? pass.sunColor : Color::Black();
            glUniform3f(p.U("u_sunDirection"), pass.sunDirection.x, pass.sunDirection.y, pass.sunDirection.z);
            glUniform3f(p.U("u_sunColor"), sun.r, sun.g, sun.b);
            float posRange[32] = {}, colors[24] = {};
            // The shader's arrays hold eight lights, so only the first eight of a pass count. The
            // arrays start at zero and are sent whole, which clears what an earlier pass left in
            // the unused places.
            const int n = static_cast<int>(std::min<size_t>(pass.pointLights.size(), 8));
            for (int i = 0; i < n; ++i) {
                const PointLightData& l = pass.pointLights[i];
                posRange[i * 4 + 0] = l.position.x;
                posRange[i * 4 + 1] = l.position.y;
                posRange[i * 4 + 2] = l.position.z;
                posRange[i * 4 + 3] = l.range;
                colors[i * 3 + 0] = l.color.r;
                colors[i * 3 + 1] = l.color.g;
                colors[i * 3 + 2] = l.color.b;
            }
            glUniform1i(p.U("u_pointCount"), n);
            glUniform4fv(p.U("u_pointPosRange"), 8, posRange);
            glUniform3fv(p.U("u_pointColor"), 8, colors);
        }
    }

    // Added light keeps black at black: no contrast lift or tone curve, only exposure and tint.
    static void GradeUniforms(Program& p, const ColorGrade& g, bool additive) {
        glUniform4f(p.U("u_grade"), g.exposure, additive ? 1.0f : g.contrast, additive ? 1.0f : g.saturation,
                    additive ? 0.0f : std::clamp(g.toneMapping, 0.0f, 1.0f));
        glUniform3f(p.U("u_gradeTint"), g.tint.r, g.tint.g, g.tint.b);
    }

    // --- drawing ----------------------------------------------------------------------------
    // The mesh's vertex array, its per-instance attributes reading this batch's instances.
    void BindMeshAndInstances(const MeshBatch& b) {
        // GL 3.3 and ES 3.0 have no draw call with a base instance, so the pointers are moved
        // instead. For firstInstance 10 the base is 1160 bytes, with the colour at 1224 and the
        // normals from 1240. The pointers stay in the mesh's vertex array, so they must be set
        // again for each batch. The instance buffer is bound after MeshFor, which may have bound
        // the mesh's own.
        GpuMesh* g = MeshFor(*b.mesh);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        const GLsizei stride = sizeof(InstanceData);
        for (GLuint i = 0; i < 4; ++i) {
            glVertexAttribPointer(kInstModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + i * 16));
        }
        glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
        for (GLuint i = 0; i < 3; ++i) {
            glVertexAttribPointer(kInstNormal + i, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + 80 + i * 12));
        }
    }

    void DrawBatch(const FramePlan& plan, const CameraPass& pass, const MeshBatch& b) {
        if (ocean.ok) {
            // The first instance speaks for the batch when looking for a sea. If the general sea
            // program did not build, this test is skipped and the sea is drawn like any other
            // mesh.
            const MeshRenderer* owner = plan.instances[b.firstInstance].renderer;
            if (const auto* sea = dynamic_cast<const OceanRenderer*>(owner)) {
                DrawOcean(plan, pass, b, *sea);
                return;
            }
        }
        const Material& mat = *b.material;
        Program* prog = mat.IsLit() ? &lit : &unlit;
        if (mat.IsLit() && TakesShadows(pass, mat.ReceivesShadows())) {
            // Without a shadowed build the plain lit program stays in place, and the fallback
            // comes only after that.
            if (Program* shadowed = Shadowed()) {
                prog = shadowed;
            }
        }
        if (!prog->ok) {
            prog = &fallback;
        }
        glUseProgram(prog->id);
        PassUniforms(*prog, plan, pass, mat.shader == ShaderKind::UnlitAdditive);
        glUniform4f(prog->U("u_uvScaleOffset"), mat.textureScale.x, mat.textureScale.y, mat.textureOffset.x,
                    mat.textureOffset.y);
        glUniform1f(prog->U("u_soft"), 0.0f);
        // The location test spares unlit materials the lookup of a value they have no use for.
        if (prog->U("u_specular") >= 0) {
            glUniform1f(prog->U("u_specular"), mat.GetFloat("_Specular"));
        }
        ShadowUniforms(*prog, pass, mat.ReceivesShadows());
        // The unit is chosen before TextureFor runs, because an upload binds on the active unit
        // and unit 1 must keep the shadow map.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(mat.mainTexture.get()));
        SetBlend(BlendOf(mat));
        SetCull(!mat.doubleSided);

        BindMeshAndInstances(b);
        SubMesh sm = b.mesh->GetSubMesh(b.submesh);
        // Index positions are passed to GL as byte offsets, and each index takes four bytes.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                static_cast<GLsizei>(b.instanceCount));
        ++drawCalls;
    }

    // The ocean's grid, centred under this camera and displaced by the ocean's waves; one draw
    // per batch like any mesh (an ocean has a grid of its own, so its batch is itself), made of
    // a call per run of rings shaded alike (OceanDrawParams::parts) and wedge of them in view
    // (ranges). It counts as one.
    void DrawOcean(const FramePlan& plan, const CameraPass& pass, const MeshBatch& b,
                   const OceanRenderer& sea) {
        const OceanDrawParams d = sea.DrawParamsFor(pass.position, pass.viewProjection);
        // When the sea has no material of its own, the batch's material is set aside here and the
        // settings and built-in colours apply.
        const Material* seaMat = sea.seaMaterial ? b.material : nullptr;
        // The material's choice wins when it has made one; otherwise the quality setting decides.
        const bool receives = seaMat ? seaMat->receiveShadows.value_or(settings.seaShadows) : settings.seaShadows;
        const int count = std::clamp(d.waves.count, 0, WaveSet::kMaxWaves);
        const bool cheap = sea.SeaDetail() == 0; // the coarsest sea detail (low quality) shades cheaper too
        // -1 asks SeaDefines for the build without shadows; 0 to 2 choose the tap count.
        const int taps = TakesShadows(pass, receives) ? std::clamp(settings.shadowSoftness, 0, 2) : -1;
        const SubMesh sm = b.mesh->GetSubMesh(b.submesh);
        // Bound once for all parts, since they share one grid and nothing in the loop binds
        // another vertex array.
        BindMeshAndInstances(b);
        for (int i = 0; i < d.partCount; ++i) {
            const OceanDrawParams::Part& part = d.parts[i];
            // Keeps a part from reaching past the indices the mesh really has.
            const uint32_t partEnd = std::min(part.firstIndex + part.indexCount, sm.indexCount);
            Program* p = nullptr;
            for (int r = 0; r < d.rangeCount; ++r) {
                // The overlap of a part with a visible range. A part covering 600 to 1800 and a
                // range covering 1200 to 2400 draw 1200 to 1800, that is 600 indices.
                const uint32_t first = std::max(d.ranges[r].firstIndex, part.firstIndex);
                const uint32_t end = std::min(d.ranges[r].firstIndex + d.ranges[r].indexCount, partEnd);
                if (end > first) {
                    // Fetched only when something of the part is in view, so a variant that is not
                    // needed yet is not compiled.
                    if (!p) {
                        p = &SeaProgram(SeaDefines(count, part.vertexWaves, part.nearShore, cheap, taps));
                    }
                    // Parts and ranges count from the start of the submesh, hence the submesh's
                    // own first index is added.
                    DrawOceanPart(*p, plan, pass, b, sea, d, sm.firstIndex + first, end - first);
                }
            }
        }
        ++drawCalls;
    }

    void DrawOceanPart(Program& p, const FramePlan& plan, const CameraPass& pass, const MeshBatch& b,
                       const OceanRenderer& sea, const OceanDrawParams& d, uint32_t firstIndex, uint32_t indexCount) {
        const Material* seaMat = sea.seaMaterial ? b.material : nullptr;
        const bool receives = seaMat ? seaMat->receiveShadows.value_or(settings.seaShadows) : settings.seaShadows;
        // Set again for each part: parts can use different programs, and building one in
        // SeaProgram also changes the current program.
        glUseProgram(p.id);
        PassUniforms(p, plan, pass, false);
        glUniform3f(p.U("u_gridOrigin"), d.origin.x, d.origin.y, d.origin.z);
        glUniform2f(p.U("u_lod"), d.cellSize, d.lodSlope);
        // Each wave is spread over two vec4 entries. Entries beyond the count stay zero and the
        // arrays are sent at full length, so the general build, which runs through all the waves,
        // finds waves of zero amplitude there.
        float waveA[4 * WaveSet::kMaxWaves] = {}, waveB[4 * WaveSet::kMaxWaves] = {};
        const int count = std::clamp(d.waves.count, 0, WaveSet::kMaxWaves);
        for (int i = 0; i < count; ++i) {
            const Wave& w = d.waves.waves[i];
            waveA[i * 4 + 0] = w.dirX;
            waveA[i * 4 + 1] = w.dirZ;
            waveA[i * 4 + 2] = w.k;
            waveA[i * 4 + 3] = w.amplitude;
            waveB[i * 4 + 0] = w.omega;
            waveB[i * 4 + 1] = w.phase;
        }
        glUniform4fv(p.U("u_waveA"), WaveSet::kMaxWaves, waveA);
        glUniform4fv(p.U("u_waveB"), WaveSet::kMaxWaves, waveB);
        glUniform1f(p.U("u_waveTime"), d.time);
        glUniform1f(p.U("u_waveScale"), d.scale);
        glUniform1f(p.U("u_maxWaveHeight"), d.maxWaveHeight);

        // Without a material of its own the sea keeps its own colours, not the grey fallback.
        const Material* mat = seaMat;
        // Looks in the material's own colours and not through a general getter, so a colour that
        // was never set gives the sea's default.
        auto color = [&](const char* name, Color fallbackColor) {
            if (!mat) {
                return fallbackColor;
            }
            auto it = mat->colors.find(name);
            return it == mat->colors.end() ? fallbackColor : it->second;
        };
        const Color deep = color("_Color", {0.02f, 0.17f, 0.22f, 1});
        const Color crest = color("_ShallowColor", {0.10f, 0.42f, 0.45f, 1});
        glUniform4f(p.U("u_deepColor"), deep.r, deep.g, deep.b, deep.a);
        glUniform4f(p.U("u_crestColor"), crest.r, crest.g, crest.b, crest.a);
        glUniform1f(p.U("u_specular"), mat ? mat->GetFloat("_Specular", 0.6f) : 0.6f);
        // The sea covers most of the screen: it takes shadows where the quality pays for them,
        // or where its material asks.
        ShadowUniforms(p, pass, receives);

        // What the water mirrors: the scene's sky as drawn (tinted), else the fog or the clear colour.
        Color zenith = plan.fog ? plan.fogColor : pass.background, horizon = zenith;
        // Starts out the same as the zenith with a strength of 0, so without a sky material the
        // water mirrors one flat colour.
        Color haze = zenith;
        float hazeStrength = 0;
        if (const Material* skyMat = RenderSettings::Active().skyboxMaterialOrNull();
            skyMat && skyMat->shader == ShaderKind::Sky) {
            const SkyLook look = SkyLookFor(skyMat, plan, pass);
            // The gradient is taken straight up. The horizon and haze are multiplied by the tint
            // by hand so that the reflection fits the tinted sky.
            zenith = look.GradientToward({0, 1, 0});
            horizon = {look.horizon.r * look.tint.r, look.horizon.g * look.tint.g, look.horizon.b * look.tint.b, 1};
            haze = {look.haze.r * look.tint.r, look.haze.g * look.tint.g, look.haze.b * look.tint.b, 1};
            hazeStrength = look.hazeStrength;
        }
        glUniform3f(p.U("u_skyZenith"), zenith.r, zenith.g, zenith.b);
        glUniform3f(p.U("u_skyHorizon"), horizon.r, horizon.g, horizon.b);
        glUniform4f(p.U("u_skyHaze"), haze.r, haze.g, haze.b, hazeStrength);

        // Foam: on the crests as the sea rises (none in a calm, full at a wave scale of 5),
        // and along the land the ocean renderer baked.
        const float foamAmount = mat ? std::clamp(mat->GetFloat("_Foam", 1.0f), 0.0f, 4.0f) : 1.0f;
        // A wave scale of 1.5 or less gives 0, and 5 gives 1. At 3.25 storm is 0.5, and the smooth
        // curve on the next line gives 0.25 * (3 - 1) = 0.5 of the full foam.
        const float storm = std::clamp((d.scale - 1.5f) / 3.5f, 0.0f, 1.0f);
        // A NaN in the material passes through std::clamp unchanged, so it is caught here and
        // turns the foam off.
        glUniform1f(p.U("u_crestFoam"), std::isfinite(foamAmount) ? foamAmount * storm * storm * (3 - 2 * storm) : 0.0f);
        glUniform1i(p.U("u_seaDetail"), sea.SeaDetail());
        const ShoreDistanceMap& shore = sea.shoreMap();
        const Texture2D* shoreTex = sea.shoreTexture();
        glActiveTexture(GL_TEXTURE0);
        // Without a shore map this binds the white texel, and the 0 in u_shoreParams below tells
        // the shader not to use it.
        glBindTexture(GL_TEXTURE_2D, TextureFor(shoreTex));
        glUniform1i(p.U("u_shore"), 0);
        if (shoreTex) {
            // The origin and the inverse of the map's extent turn a world position into [0, 1]:
            // 256 cells of 2 m give a factor of 1 / 512.
            glUniform4f(p.U("u_shoreRect"), shore.originX, shore.originZ,
                        1.0f / (shore.cellSize * static_cast<float>(shore.width)),
                        1.0f / (shore.cellSize * static_cast<float>(shore.height)));
        }
        glUniform4f(p.U("u_shoreParams"), shoreTex ? 1.0f : 0.0f, 4.0f, std::isfinite(foamAmount) ? std::min(foamAmount, 1.0f) : 0.0f,
                    ShoreDistanceMap::kMaxDistance);
        glUniform1i(p.U("u_debugHeight"), sea.debugView == OceanDebugView::Height ? 1 : 0);
        glUniform1f(p.U("u_debugRange"), OceanRenderer::kDebugHeightRange);

        // The height view is drawn opaque, so that what lies below does not tint its colours.
        SetBlend(sea.debugView == OceanDebugView::Height ? Blend::None : BlendOf(*b.material));
        SetCull(!b.material->doubleSided);
        // Not an instanced call, so the per-instance attributes stay at their first entry, which
        // BindMeshAndInstances has pointed at this batch's instance.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(firstIndex) * 4));
    }

    void DrawSky(const FramePlan& plan, const CameraPass& pass) {
        if (!sky.ok) {
            return;
        }
        const SkyLook look = SkyLookFor(pass.sky, plan, pass);
        glUseProgram(sky.id);
        // The sky has no mesh; the inverse matrix lets the shader go from a point on the screen
        // back to a direction in the world.
        Mat4 inv = pass.viewProjection.Inverse();
        glUniformMatrix4fv(sky.U("u_inverseViewProjection"), 1, GL_FALSE, inv.m);
        glUniform4f(sky.U("u_skyColor"), look.zenith.r, look.zenith.g, look.zenith.b, look.zenith.a);
        glUniform4f(sky.U("u_horizonColor"), look.horizon.r, look.horizon.g, look.horizon.b, look.horizon.a);
        glUniform4f(sky.U("u_groundColor"), look.ground.r, look.ground.g, look.ground.b, look.ground.a);
        glUniform4f(sky.U("u_tint"), look.tint.r, look.tint.g, look.tint.b, look.tint.a);
        glUniform4f(sky.U("u_hazeColor"), look.haze.r, look.haze.g, look.haze.b, look.hazeStrength);
        glUniform3f(sky.U("u_toSun"), look.toSun.x, look.toSun.y, look.toSun.z);
        glUniform3f(sky.U("u_sunColor"), look.sunColor.r, look.sunColor.g, look.sunColor.b);
        // The cheap sea detail draws the clouds with fewer octaves too.
        const Ocean* ocean = Ocean::Active();
        // The local name hides the member program of the same name, so within this method it means
        // the scene's ocean.
        const OceanRenderer* sea = ocean ? ocean->GetComponent<OceanRenderer>() : nullptr;
        const float octaves = sea && sea->SeaDetail() == 0 ? 2.0f : 4.0f;
        glUniform4f(sky.U("u_cloudParams"), look.cloudCover, octaves, look.cloudDrift, look.cloudScale);
        // Wrapped each hour before the change to float, because a large time would lose the fine
        // steps that smooth motion needs.
        glUniform1f(sky.U("u_time"), static_cast<float>(std::fmod(Time::time(), 3600.0)));
        GradeUniforms(sky, plan.grade, false);
        SetBlend(Blend::None);
        SetCull(false);
        // The depth buffer was cleared to 1.0, the far plane. Less-or-equal lets a sky drawn at
        // exactly that depth pass, while nearer opaque surfaces still hide it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        // Only the depth function is put back. The depth mask stays off, which DrawPass wants for
        // the translucent batches that follow.
        glDepthFunc(GL_LESS);
    }

    void EnsureParticleIndices(uint32_t quads) {
        if (quads <= particleQuadCapacity) {
            return;
        }
        // Grows at least twofold, so a slowly rising particle count does not rebuild the indices
        // each frame.
        particleQuadCapacity = std::max(quads, particleQuadCapacity * 2);
        std::vector<uint32_t> idx(static_cast<size_t>(particleQuadCapacity) * 6);
        for (uint32_t q = 0; q < particleQuadCapacity; ++q) {
            const uint32_t b = q * 4;
            // Two triangles over the four corners of a quad: quad 2 uses 8, 9, 10 and 8, 10, 11.
            const uint32_t k[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(k, k + 6, idx.begin() + q * 6);
        }
        // The element buffer binding belongs to the vertex array, so this must be bound for the
        // data to reach the particles' own index buffer.
        glBindVertexArray(particleVao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }

    // A streak: the quad's long axis along the velocity as seen from the camera, its short one
    // across it; a particle at rest, or moving straight at the camera, stays a billboard.
    static void StretchAlongVelocity(const ParticleSystem& ps, const Particle& p, Vec3 centre, float halfWidth,
                                     Vec3 eye, Vec3& across, Vec3& along) {
        // The caller passes in the billboard's axes, and the early returns leave them as they are.
        const Vec3 v = ps.WorldVelocity(p);
        const float speed = v.Magnitude();
        if (speed < 1e-4f) {
            return;
        }
        const Vec3 dir = v * (1 / speed);
        // At right angles to both the motion and the line to the eye, so the streak shows its full
        // width. It shrinks to nothing when the particle moves along that line, which the next
        // test catches.
        const Vec3 side = Vec3::Cross(dir, (eye - centre).Normalized());
        if (side.SqrMagnitude() < 1e-6f) {
            return;
        }
        across = side.Normalized() * halfWidth;
        // Half the streak's length: with a half width of 0.1, a lengthScale of 1, a speed of 10
        // and a speedScale of 0.05 it is 0.1 + 0.25 = 0.35.
        along = dir * (halfWidth * ps.lengthScale + 0.5f * speed * ps.speedScale);
    }

    void DrawParticles(const FramePlan& plan, const CameraPass& pass, const ParticleDraw& d) {
        const ParticleSystem& ps = *d.system;
        const Material& mat = *d.material;
        const auto& parts = ps.particles();
        if (parts.empty()) {
            return;
        }
        // Camera-facing quads: the camera's right and up axes.
        const Transform& ct = pass.camera->transform();
        const Vec3 right = ct.right(), up = ct.up();
        const Color tint = mat.MainColor();
        // Alpha-blended particles go far to near; added light needs no order.
        order.resize(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            order[i] = static_cast<uint32_t>(i);
        }
        if (mat.shader != ShaderKind::UnlitAdditive) {
            const Vec3 fwd = ct.forward();
            depth.resize(parts.size());
            for (size_t i = 0; i < parts.size(); ++i) {
                // Depth along the view direction, not distance from the eye; the quads face the
                // camera's plane, so this is the order in which they cover each other.
                depth[i] = Vec3::Dot(ps.WorldPosition(parts[i]), fwd);
            }
            std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return depth[a] > depth[b]; });
        }
        particleScratch.resize(parts.size() * 4);
        for (size_t i = 0; i < parts.size(); ++i) {
            const Particle& p = parts[order[i]];
            const Vec3 c = ps.WorldPosition(p);
            const float h = ps.SizeOf(p) * 0.5f;
            Color col = ps.ColorOf(p);
            col = {col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a};
            const uint8_t r = To8(col.r), g = To8(col.g), b = To8(col.b), a = To8(col.a);
            Vec3 rx = right * h, uy = up * h;
            if (ps.renderMode == ParticleRenderMode::Stretched) {
                StretchAlongVelocity(ps, p, c, h, ct.position(), rx, uy);
            }
            const Vec3 corners[4] = {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy};
            // The lower corners get v = 1, because textures are uploaded with their top row at v =
            // 0.
            const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k) {
                particleScratch[i * 4 + k] = {corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1], r, g, b, a};
            }
        }
        Program* prog = particle.ok ? &particle : &particleFallback;
        if (!prog->ok) {
            return;
        }
        glUseProgram(prog->id);
        PassUniforms(*prog, plan, pass, mat.shader == ShaderKind::UnlitAdditive);
        // Without a texture, u_soft tells the shader to shape the particle itself; with one, the
        // texture does.
        glUniform1f(prog->U("u_soft"), mat.mainTexture ? 0.0f : 1.0f);
        // Particles share their fragment source with the mesh surfaces, so the shadow switch is
        // turned off explicitly.
        ShadowUniforms(*prog, pass, false);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(mat.mainTexture.get()));
        SetBlend(mat.shader == ShaderKind::UnlitAdditive ? Blend::Additive : Blend::Alpha);
        SetCull(false);
        glBindVertexArray(particleVao);
        // Indices exist for at least this many quads after the call. They do not depend on the
        // particles, so only the vertices are sent each time.
        EnsureParticleIndices(static_cast<uint32_t>(parts.size()));
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const size_t bytes = particleScratch.size() * sizeof(ParticleVertex);
        if (bytes > particleVboCapacity) {
            particleVboCapacity = std::max(bytes, particleVboCapacity * 2);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleScratch.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(parts.size() * 6), GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }

    void DrawPass(const FramePlan& plan, const CameraPass& pass) {
        // Raised before anything is drawn, so each program sets its camera, fog and lights once
        // more for this pass.
        ++passStamp;
        const PixelRect vp = Scaled(pass.viewport);
        glViewport(vp.x, vp.y, vp.width, vp.height);
        // A viewport does not limit glClear but a scissor does, so without it one camera's clear
        // would wipe the views of the others.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.width, vp.height);
        glDepthMask(GL_TRUE);
        switch (pass.clearFlags) {
        // A sky camera clears its colour too; that shows when the pass has no sky to draw or the
        // sky shader did not build.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours of earlier passes and draws on top of them with a fresh depth range.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        for (const MeshBatch& b : pass.opaque) {
            DrawBatch(plan, pass, b);
        }
        // After the opaque batches, so the depth test skips sky pixels that are covered, and
        // before the translucent ones, which have to blend over it.
        if (pass.sky) {
            DrawSky(plan, pass);
        }
        // Translucent surfaces and particles are still tested against depth but do not write it,
        // so they do not cut holes into what is drawn after them.
        glDepthMask(GL_FALSE);
        for (const MeshBatch& b : pass.translucent) {
            DrawBatch(plan, pass, b);
        }
        for (const ParticleDraw& d : pass.particles) {
            DrawParticles(plan, pass, d);
        }
        glDepthMask(GL_TRUE);
    }

    // A screen rectangle in the scene target's pixels.
    PixelRect Scaled(const PixelRect& r) const {
        if (viewportScaleX == 1 && viewportScaleY == 1) {
            return r;
        }
        // Rounds the edges and not the sizes, so views that touch on the screen still touch here.
        // A width of 1366 at half scale is 683; two halves meet at 341.5, rounded to 342, and get
        // 342 and 341 pixels. Rounding each width would give 342 twice, one too many.
        const int x0 = static_cast<int>(std::lround(r.x * viewportScaleX));
        const int y0 = static_cast<int>(std::lround(r.y * viewportScaleY));
        const int x1 = static_cast<int>(std::lround((r.x + r.width) * viewportScaleX));
        const int y1 = static_cast<int>(std::lround((r.y + r.height) * viewportScaleY));
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The scene target onto the screen (resolved first when multisampled).
    void Present(int w, int h) {
        // A multisampled buffer cannot be sampled as an ordinary texture, so it is first resolved
        // into the single-sampled one. Both rectangles are the same size, as a resolve demands.
        if (target.samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.fbo);
            glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        SetBlend(Blend::None);
        SetCull(false);
        glUseProgram(post.id);
        // The size of one texel, for the shader to find its neighbours. Smoothing is left out when
        // multisampling has already dealt with the edges.
        glUniform3f(post.U("u_post"), 1.0f / static_cast<float>(target.width), 1.0f / static_cast<float>(target.height),
                    settings.fxaa && target.samples <= 1 ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target.color);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

    void DrawOverlay(const DrawList2D& list, int w, int h) {
        // Also covers an overlay program that did not build: the scene then shows without its 2D
        // layer.
        if (list.batches.empty() || list.indices.empty() || !overlay.ok) {
            return;
        }
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        SetCull(false);
        SetBlend(Blend::Alpha);
        glUseProgram(overlay.id);
        glUniform2f(overlay.U("u_screenSize"), static_cast<float>(w), static_cast<float>(h));
        // Bound before the index upload below, which goes to the element buffer of whichever
        // vertex array is current.
        glBindVertexArray(overlayVao);
        const size_t vbytes = list.vertices.size() * sizeof(Vertex2D);
        const size_t ibytes = list.indices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        if (vbytes > overlayVboCapacity) {
            overlayVboCapacity = std::max(vbytes, overlayVboCapacity * 2);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
        if (ibytes > overlayIboCapacity) {
            overlayIboCapacity = std::max(ibytes, overlayIboCapacity * 2);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayIboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
        glActiveTexture(GL_TEXTURE0);
        for (const DrawBatch2D& b : list.batches) {
            if (b.indexCount == 0) {
                continue;
            }
            // A clip without width means no clipping at all, not an empty area.
            if (b.clip.width > 0) {
                glEnable(GL_SCISSOR_TEST);
                // Rounds outwards so that partly covered pixels are kept: x 10.4 with width 20.2
                // runs from 10 to 31.
                int x0 = static_cast<int>(std::floor(b.clip.x)), y0 = static_cast<int>(std::floor(b.clip.y));
                int x1 = static_cast<int>(std::ceil(b.clip.x + b.clip.width));
                int y1 = static_cast<int>(std::ceil(b.clip.y + b.clip.height));
                glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * 4));
            ++drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
    }

    int Render(const FramePlan& plan, const DrawList2D& list, int w, int h) {
        drawCalls = 0;
        shadowCalls = 0;
        if (!ok) {
            return 0;
        }
        // Comes before the size test, so GPU memory is given back even while the window has no
        // area.
        FreeReleased();
        if (w <= 0 || h <= 0) {
            return 0;
        }
        // Copied once, so a change of settings during the frame cannot make its steps disagree.
        settings = RendererSettings::Active();
        // Asked for before anything here binds a framebuffer, because EnsureShadowMap,
        // EnsureTarget and Present all return to it.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
        glFrontFace(GL_CW); // the engine's meshes wind clockwise seen from the front
        glCullFace(GL_BACK);
        // Other users of the context may have left these in any state, and the clears below depend
        // on them.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        UploadInstances(plan);
        DrawShadowMap(plan);
        glActiveTexture(GL_TEXTURE1);
        // Unit 1 keeps this texture for the whole frame. Unit 0 is made active again right after,
        // as the uploads and draws that follow work on it.
        glBindTexture(GL_TEXTURE_2D, shadowPass ? shadowTex : noShadowTex);
        glActiveTexture(GL_TEXTURE0);

        // Off screen only when something needs it; otherwise straight to the screen.
        const float scale = std::clamp(settings.resolutionScale, 0.5f, 1.0f);
        // 0 stands for no multisampling. Larger requests are cut to what the context can do.
        const int samples = settings.msaaSamples > 1 ? std::min<int>(settings.msaaSamples, maxSamples) : 0;
        const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
        const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
        // EnsureTarget comes last, so nothing is allocated when the screen will do, and its
        // failure simply means drawing there. At 1280 by 720 and a scale of 0.75 the target is 960
        // by 540.
        const bool offscreen = post.ok && (samples > 1 || settings.fxaa || sw != w || sh != h) &&
                               EnsureTarget(sw, sh, samples);
        viewportScaleX = offscreen ? static_cast<float>(sw) / static_cast<float>(w) : 1.0f;
        viewportScaleY = offscreen ? static_cast<float>(sh) / static_cast<float>(h) : 1.0f;
        if (offscreen) {
            glBindFramebuffer(GL_FRAMEBUFFER, samples > 1 ? target.msFbo : target.fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
        }
        glViewport(0, 0, offscreen ? sw : w, offscreen ? sh : h);
        // What no camera covers is black; skipped when the first camera clears the whole screen.
        const bool firstClearsAll = !plan.passes.empty() && plan.passes[0].viewport == PixelRect{0, 0, w, h} &&
                                    (plan.passes[0].clearFlags == CameraClearFlags::SolidColor ||
                                     plan.passes[0].clearFlags == CameraClearFlags::Skybox);
        // The scissor is off at this point, so this clears the whole target, including the strips
        // between views.
        if (!firstClearsAll) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (const CameraPass& pass : plan.passes) {
            DrawPass(plan, pass);
        }
        glDisable(GL_SCISSOR_TEST);
        if (offscreen) {
            Present(w, h);
        }
        // Drawn after the copy, so text and panels keep the full resolution whatever the scene's
        // scale.
        DrawOverlay(list, w, h);
        glBindVertexArray(0);
        // glGetError waits for the GPU to catch up, which in a browser costs a frame's worth of
        // time: the first frames are checked, then one in every 600.
        if (framesDrawn++ < 3 || framesDrawn % 600 == 0) {
            CheckErrors("the frame");
        }
        return drawCalls;
    }
};

GlRenderer::GlRenderer(Engine& engine, GlRendererOptions options) : RenderService(engine), impl_(std::make_unique<Impl>()) {
    // The options must be in place before Init, which uses the function loader and the shader
    // overrides in them.
    impl_->options = std::move(options);
    GpuToken::Listen(true);
    impl_->ok = impl_->Init();
}

GlRenderer::~GlRenderer() {
    // Needs the context to be current still. It is skipped when Init failed.
    if (impl_->ok) {
        impl_->Shutdown();
    }
    GpuToken::Listen(false);
}

bool GlRenderer::ok() const { return impl_->ok; }
const char* GlRenderer::BackendName() const { return impl_->gles ? "gles3" : "gl33"; }
bool GlRenderer::IsGles() const { return impl_->gles; }
std::string GlRenderer::ContextDescription() const { return impl_->description; }
// Blocks until the GPU has carried out the commands given so far.
void GlRenderer::Finish() {
    if (impl_->ok) {
        glFinish();
    }
}
// Counts uploaded Texture2D objects only; the white texel, the depth maps and the scene target are
// not in this cache.
int GlRenderer::CachedTextureCount() const { return static_cast<int>(impl_->textures.size()); }
// Keeps its value until the next Render sets it back to zero.
int GlRenderer::ShadowDrawCallsLastFrame() const { return impl_->shadowCalls; }
int GlRenderer::CachedMeshCount() const { return static_cast<int>(impl_->meshes.size()); }

int GlRenderer::Render(const FramePlan& plan, const DrawList2D& overlay) {
    return impl_->Render(plan, overlay, plan.screenWidth, plan.screenHeight);
}

// Reads from the framebuffer that is bound, which after Render is the one the caller had bound
// when it began. The size comes from the input service and not from the last plan. The caller's
// width and height are overwritten even when the method then returns false for an empty screen.
bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!impl_->ok) {
        return false;
    }
    width = engine().input().ScreenWidth();
    height = engine().input().ScreenHeight();
    if (width <= 0 || height <= 0) {
        return false;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    // Rows are then packed without gaps, which the row length used below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    impl_->CheckErrors("ReadPixels");
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) { // GL's rows start at the bottom
        // Turns the picture over, so the result starts with the top row: in an image three rows
        // high, row 0 comes from GL's row 2.
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    return true;
}

} // namespace platform
