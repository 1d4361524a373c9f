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
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlOceanShaders.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/scene/Transform.h"

namespace platform {

using namespace platform::gl;

namespace {

// Attribute locations (GlShaders.h).
enum : GLuint { kPos = 0, kNormal = 1, kUv = 2, kColor = 3, kInstModel = 4, kInstColor = 8, kInstNormal = 9 };

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(MeshVertex) == 36);

struct InstanceData {
    float model[16];
    float color[4];
    float normal[9];
};
static_assert(sizeof(InstanceData) == 116);

struct ParticleVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(ParticleVertex) == 24);

uint8_t To8(float c) { return static_cast<uint8_t>(c <= 0 ? 0 : c >= 1 ? 255 : c * 255.0f + 0.5f); }

struct Program {
    std::string name;
    GLuint id = 0;
    bool ok = false;
    uint64_t uniformStamp = 0; // which pass (and fog variant) the pass uniforms were last set for
    std::unordered_map<std::string, GLint> uniforms;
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
    return (static_cast<uint64_t>(token.assignments()) << 32) | version;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t stamp = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t stamp = 0;
};

Vec3 Col(const Mat4& m, int c) { return {m.At(0, c), m.At(1, c), m.At(2, c)}; }

} // namespace

struct GlRenderer::Impl {
    GlRendererOptions options;
    bool ok = false;
    bool gles = false;
    std::string description;
    std::string header;

    Program lit, unlit, particle, sky, overlay, fallback, particleFallback, ocean;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint whiteTexture = 0;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    size_t particleVboCapacity = 0;
    uint32_t particleQuadCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    size_t overlayVboCapacity = 0, overlayIboCapacity = 0;
    std::vector<InstanceData> instanceScratch;
    std::vector<ParticleVertex> particleScratch;
    std::vector<uint32_t> order;
    std::vector<float> depth;
    int errorsLogged = 0;
    long framesDrawn = 0;
    int drawCalls = 0;
    uint64_t passStamp = 0;

    // --- set-up ---------------------------------------------------------------------------
    GLuint Compile(GLenum type, const std::string& name, const std::string& body, const std::string& defines) {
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
            std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
            glGetShaderInfoLog(s, len, nullptr, log.data());
            log.resize(std::strlen(log.c_str()));
            LogError("renderer: the " + std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader of \"" + name + "\" does not compile (" + (gles ? "GLSL ES 3.00" : "GLSL 3.30") +
                     "); drawing with the fallback shader instead. Info log:\n" + log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    void Build(Program& p, const std::string& name, const char* vs, const std::string& fs,
               const std::string& defines = "") {
        p.name = name;
        auto over = options.fragmentOverrides.find(name);
        std::string fragment = over != options.fragmentOverrides.end() ? over->second : fs;
        GLuint v = Compile(GL_VERTEX_SHADER, name, vs, defines);
        GLuint f = Compile(GL_FRAGMENT_SHADER, name, fragment, defines);
        if (!v || !f) {
            if (v) glDeleteShader(v);
            if (f) glDeleteShader(f);
            return;
        }
        GLuint prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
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
        glUseProgram(prog);
        GLint tex = glGetUniformLocation(prog, "u_texture");
        if (tex >= 0) {
            glUniform1i(tex, 0);
        }
    }

    bool Init() {
        std::string missing;
        auto viaOption = [](const char* name, void* self) -> void* {
            return static_cast<Impl*>(self)->options.getProcAddress(name);
        };
        if (!LoadFunctions(missing, options.getProcAddress ? +viaOption : nullptr, this)) {
            LogError("renderer: the GL context lacks " + missing + "; nothing will be drawn");
            return false;
        }
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!version) {
            LogError("renderer: no current GL context; nothing will be drawn");
            return false;
        }
        description = std::string(version) + " | " + (renderer ? renderer : "?");
        gles = std::strstr(version, "OpenGL ES") != nullptr;
        header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
        LogInfo("renderer: " + description);

        const std::string lighting = glsl::kSceneLighting;
        Build(lit, "lit", glsl::kMeshVertex, lighting + glsl::kSurfaceFragment, "#define LIT 1\n");
        Build(unlit, "unlit", glsl::kMeshVertex, lighting + glsl::kSurfaceFragment);
        Build(particle, "particle", glsl::kParticleVertex, lighting + glsl::kSurfaceFragment);
        Build(sky, "sky", glsl::kSkyVertex, glsl::kSkyFragment);
        Build(overlay, "overlay", glsl::kOverlayVertex, glsl::kOverlayFragment);
        Build(ocean, "ocean", glsl::kOceanVertex, lighting + glsl::kOceanFragment);
        Build(fallback, "fallback", glsl::kMeshVertex, glsl::kFallbackFragment);
        Build(particleFallback, "fallback", glsl::kParticleVertex, glsl::kFallbackFragment);
        if (!fallback.ok) {
            LogError("renderer: not even the fallback shader builds; nothing will be drawn");
            return false;
        }

        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);

        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glGenBuffers(1, &particleIbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
        glEnableVertexAttribArray(kPos);
        glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex), reinterpret_cast<void*>(20));

        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, r)));
        glBindVertexArray(0);
        CheckErrors("set-up");
        return true;
    }

    void Shutdown() {
        for (auto& [id, m] : meshes) {
            FreeMesh(m);
        }
        meshes.clear();
        for (auto& [id, t] : textures) {
            glDeleteTextures(1, &t.id);
        }
        textures.clear();
        for (Program* p : {&lit, &unlit, &particle, &sky, &overlay, &fallback, &particleFallback, &ocean}) {
            if (p->id) {
                glDeleteProgram(p->id);
            }
        }
        GLuint buffers[] = {instanceVbo, particleVbo, particleIbo, overlayVbo, overlayIbo};
        glDeleteBuffers(5, buffers);
        GLuint vaos[] = {emptyVao, particleVao, overlayVao};
        glDeleteVertexArrays(3, vaos);
        glDeleteTextures(1, &whiteTexture);
    }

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

    // --- resources --------------------------------------------------------------------------
    void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    void FreeReleased() {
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
        if (!t || t->width <= 0 || t->height <= 0 ||
            t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
            return whiteTexture;
        }
        GpuTexture& g = textures[t->gpuToken.id()];
        const uint64_t stamp = Stamp(t->version, t->gpuToken);
        if (g.id && g.stamp == stamp) {
            return g.id;
        }
        if (!g.id) {
            glGenTextures(1, &g.id);
        }
        g.stamp = stamp;
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top first, so texture coordinate v = 0 is the top of the image.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
        const GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
        GLint min = mag;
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
        GpuMesh& g = meshes[mesh.gpuToken.id()];
        const uint64_t stamp = Stamp(mesh.version, mesh.gpuToken);
        if (g.vao && g.stamp == stamp) {
            return &g;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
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
            for (GLuint i = 0; i < 8; ++i) {
                glEnableVertexAttribArray(kInstModel + i);
                glVertexAttribDivisor(kInstModel + i, 1);
            }
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        g.stamp = stamp;
        std::vector<MeshVertex> verts(mesh.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            const Vec3& p = mesh.positions[i];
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
            Vec3 n0 = Vec3::Cross(c1, c2), n1 = Vec3::Cross(c2, c0), n2 = Vec3::Cross(c0, c1);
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
        const size_t bytes = std::max<size_t>(instanceScratch.size() * sizeof(InstanceData), sizeof(InstanceData));
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
        }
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
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            }
        }
    }
    static Blend BlendOf(const Material& m) {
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
        const uint64_t stamp = passStamp * 2 + (additive ? 1 : 0);
        if (p.uniformStamp == stamp) {
            return;
        }
        p.uniformStamp = stamp;
        glUniformMatrix4fv(p.U("u_viewProjection"), 1, GL_FALSE, pass.viewProjection.m);
        glUniform3f(p.U("u_cameraPos"), pass.position.x, pass.position.y, pass.position.z);
        Color fog = additive ? Color::Black() : plan.fogColor; // added light fades out in fog
        glUniform4f(p.U("u_fogColor"), fog.r, fog.g, fog.b, fog.a);
        glUniform3f(p.U("u_fogParams"), pass.fog ? 1.0f : 0.0f, plan.fogStart, plan.fogEnd);
        if (p.U("u_ambient") >= 0) {
            glUniform3f(p.U("u_ambient"), plan.ambient.r, plan.ambient.g, plan.ambient.b);
            Color sun = pass.hasSun ? pass.sunColor : Color::Black();
            glUniform3f(p.U("u_sunDirection"), pass.sunDirection.x, pass.sunDirection.y, pass.sunDirection.z);
            glUniform3f(p.U("u_sunColor"), sun.r, sun.g, sun.b);
            float posRange[32] = {}, colors[24] = {};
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

    // --- drawing ----------------------------------------------------------------------------
    // The mesh's vertex array, its per-instance attributes reading this batch's instances.
    void BindMeshAndInstances(const MeshBatch& b) {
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
            const MeshRenderer* owner = plan.instances[b.firstInstance].renderer;
            if (const auto* sea = dynamic_cast<const OceanRenderer*>(owner)) {
                DrawOcean(plan, pass, b, *sea);
                return;
            }
        }
        const Material& mat = *b.material;
        Program* prog = mat.IsLit() ? &lit : &unlit;
        if (!prog->ok) {
            prog = &fallback;
        }
        glUseProgram(prog->id);
        PassUniforms(*prog, plan, pass, mat.shader == ShaderKind::UnlitAdditive);
        glUniform4f(prog->U("u_uvScaleOffset"), mat.textureScale.x, mat.textureScale.y, mat.textureOffset.x,
                    mat.textureOffset.y);
        glUniform1f(prog->U("u_soft"), 0.0f);
        if (prog->U("u_specular") >= 0) {
            glUniform1f(prog->U("u_specular"), mat.GetFloat("_Specular"));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(mat.mainTexture.get()));
        SetBlend(BlendOf(mat));
        SetCull(!mat.doubleSided);

        BindMeshAndInstances(b);
        SubMesh sm = b.mesh->GetSubMesh(b.submesh);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                static_cast<GLsizei>(b.instanceCount));
        ++drawCalls;
    }

    // The ocean's grid, centred under this camera and displaced by the ocean's waves; one call
    // per batch like any mesh (an ocean has a grid of its own, so its batch is itself).
    void DrawOcean(const FramePlan& plan, const CameraPass& pass, const MeshBatch& b,
                   const OceanRenderer& sea) {
        const OceanDrawParams d = sea.DrawParamsFor(pass.position, pass.viewProjection);
        Program& p = ocean;
        glUseProgram(p.id);
        PassUniforms(p, plan, pass, false);
        glUniform3f(p.U("u_gridOrigin"), d.origin.x, d.origin.y, d.origin.z);
        glUniform2f(p.U("u_lod"), d.cellSize, d.lodSlope);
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
        glUniform1i(p.U("u_waveCount"), count);
        glUniform1f(p.U("u_waveTime"), d.time);
        glUniform1f(p.U("u_waveScale"), d.scale);
        glUniform1f(p.U("u_maxWaveHeight"), d.maxWaveHeight);

        // Without a material of its own the sea keeps its own colours, not the grey fallback.
        const Material* mat = sea.seaMaterial ? b.material : nullptr;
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

        // What the water mirrors: the scene's sky as drawn (tinted), else the fog or the clear colour.
        Color zenith = plan.fog ? plan.fogColor : pass.background, horizon = zenith;
        if (const Material* skyMat = RenderSettings::Active().skyboxMaterialOrNull();
            skyMat && skyMat->shader == ShaderKind::Sky) {
            auto skyColor = [&](const char* name, Color fallbackColor) {
                auto it = skyMat->colors.find(name);
                return it == skyMat->colors.end() ? fallbackColor : it->second;
            };
            const Color tint = skyColor("_Tint", Color::White());
            const Color top = skyColor("_SkyColor", {0.25f, 0.45f, 0.80f, 1});
            const Color mid = skyColor("_HorizonColor", {0.75f, 0.85f, 0.95f, 1});
            zenith = {top.r * tint.r, top.g * tint.g, top.b * tint.b, 1};
            horizon = {mid.r * tint.r, mid.g * tint.g, mid.b * tint.b, 1};
        }
        glUniform3f(p.U("u_skyZenith"), zenith.r, zenith.g, zenith.b);
        glUniform3f(p.U("u_skyHorizon"), horizon.r, horizon.g, horizon.b);
        glUniform1i(p.U("u_debugHeight"), sea.debugView == OceanDebugView::Height ? 1 : 0);
        glUniform1f(p.U("u_debugRange"), OceanRenderer::kDebugHeightRange);

        SetBlend(sea.debugView == OceanDebugView::Height ? Blend::None : BlendOf(*b.material));
        SetCull(!b.material->doubleSided);
        BindMeshAndInstances(b);
        const SubMesh sm = b.mesh->GetSubMesh(b.submesh);
        const uint32_t drawn = std::min(d.indexCount, sm.indexCount);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(drawn), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4));
        ++drawCalls;
    }

    void DrawSky(const CameraPass& pass) {
        if (!sky.ok) {
            return;
        }
        const Material& m = *pass.sky;
        auto color = [&](const char* name, Color fallbackColor) {
            auto it = m.colors.find(name);
            return it == m.colors.end() ? fallbackColor : it->second;
        };
        Color top = color("_SkyColor", {0.25f, 0.45f, 0.80f, 1});
        Color horizon = color("_HorizonColor", {0.75f, 0.85f, 0.95f, 1});
        Color ground = color("_GroundColor", {0.35f, 0.40f, 0.45f, 1});
        Color tint = color("_Tint", Color::White());
        glUseProgram(sky.id);
        Mat4 inv = pass.viewProjection.Inverse();
        glUniformMatrix4fv(sky.U("u_inverseViewProjection"), 1, GL_FALSE, inv.m);
        glUniform4f(sky.U("u_skyColor"), top.r, top.g, top.b, top.a);
        glUniform4f(sky.U("u_horizonColor"), horizon.r, horizon.g, horizon.b, horizon.a);
        glUniform4f(sky.U("u_groundColor"), ground.r, ground.g, ground.b, ground.a);
        glUniform4f(sky.U("u_tint"), tint.r, tint.g, tint.b, tint.a);
        SetBlend(Blend::None);
        SetCull(false);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glDepthFunc(GL_LESS);
    }

    void EnsureParticleIndices(uint32_t quads) {
        if (quads <= particleQuadCapacity) {
            return;
        }
        particleQuadCapacity = std::max(quads, particleQuadCapacity * 2);
        std::vector<uint32_t> idx(static_cast<size_t>(particleQuadCapacity) * 6);
        for (uint32_t q = 0; q < particleQuadCapacity; ++q) {
            const uint32_t b = q * 4;
            const uint32_t k[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(k, k + 6, idx.begin() + q * 6);
        }
        glBindVertexArray(particleVao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }

    // A streak: the quad's long axis along the velocity as seen from the camera, its short one
    // across it; a particle at rest, or moving straight at the camera, stays a billboard.
    static void StretchAlongVelocity(const ParticleSystem& ps, const Particle& p, Vec3 centre, float halfWidth,
                                     Vec3 eye, Vec3& across, Vec3& along) {
        const Vec3 v = ps.WorldVelocity(p);
        const float speed = v.Magnitude();
        if (speed < 1e-4f) {
            return;
        }
        const Vec3 dir = v * (1 / speed);
        const Vec3 side = Vec3::Cross(dir, (eye - centre).Normalized());
        if (side.SqrMagnitude() < 1e-6f) {
            return;
        }
        across = side.Normalized() * halfWidth;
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
        glUniform1f(prog->U("u_soft"), mat.mainTexture ? 0.0f : 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(mat.mainTexture.get()));
        SetBlend(mat.shader == ShaderKind::UnlitAdditive ? Blend::Additive : Blend::Alpha);
        SetCull(false);
        glBindVertexArray(particleVao);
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
        ++passStamp;
        const PixelRect& vp = pass.viewport;
        glViewport(vp.x, vp.y, vp.width, vp.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.width, vp.height);
        glDepthMask(GL_TRUE);
        switch (pass.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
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
        if (pass.sky) {
            DrawSky(pass);
        }
        glDepthMask(GL_FALSE);
        for (const MeshBatch& b : pass.translucent) {
            DrawBatch(plan, pass, b);
        }
        for (const ParticleDraw& d : pass.particles) {
            DrawParticles(plan, pass, d);
        }
        glDepthMask(GL_TRUE);
    }

    void DrawOverlay(const DrawList2D& list, int w, int h) {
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
            if (b.clip.width > 0) {
                glEnable(GL_SCISSOR_TEST);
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
        if (!ok) {
            return 0;
        }
        FreeReleased();
        if (w <= 0 || h <= 0) {
            return 0;
        }
        glFrontFace(GL_CW); // the engine's meshes wind clockwise seen from the front
        glCullFace(GL_BACK);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, w, h);
        // What no camera covers is black; skipped when the first camera clears the whole screen.
        const bool firstClearsAll = !plan.passes.empty() && plan.passes[0].viewport == PixelRect{0, 0, w, h} &&
                                    (plan.passes[0].clearFlags == CameraClearFlags::SolidColor ||
                                     plan.passes[0].clearFlags == CameraClearFlags::Skybox);
        if (!firstClearsAll) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        UploadInstances(plan);
        for (const CameraPass& pass : plan.passes) {
            DrawPass(plan, pass);
        }
        glDisable(GL_SCISSOR_TEST);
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
    impl_->options = std::move(options);
    GpuToken::Listen(true);
    impl_->ok = impl_->Init();
}

GlRenderer::~GlRenderer() {
    if (impl_->ok) {
        impl_->Shutdown();
    }
    GpuToken::Listen(false);
}

bool GlRenderer::ok() const { return impl_->ok; }
const char* GlRenderer::BackendName() const { return impl_->gles ? "gles3" : "gl33"; }
bool GlRenderer::IsGles() const { return impl_->gles; }
std::string GlRenderer::ContextDescription() const { return impl_->description; }
void GlRenderer::Finish() {
    if (impl_->ok) {
        glFinish();
    }
}
int GlRenderer::CachedTextureCount() const { return static_cast<int>(impl_->textures.size()); }
int GlRenderer::CachedMeshCount() const { return static_cast<int>(impl_->meshes.size()); }

int GlRenderer::Render(const FramePlan& plan, const DrawList2D& overlay) {
    return impl_->Render(plan, overlay, plan.screenWidth, plan.screenHeight);
}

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
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    impl_->CheckErrors("ReadPixels");
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) { // GL's rows start at the bottom
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    return true;
}

} // namespace platform
