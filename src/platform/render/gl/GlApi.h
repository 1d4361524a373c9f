// The OpenGL functions the renderer uses, loaded at run time through SDL_GL_GetProcAddress
// from whatever context the host made current (OpenGL 3.3 core or OpenGL ES 3.0); only
// functions both have are listed. The pointers live in platform::gl, so they never clash with
// the GL library's own symbols. Only files in render/gl/ include this.
#pragma once

#include <string>

#include <GL/glcorearb.h> // types, enums and PFN typedefs only (no prototypes are declared)

// The single list behind the declarations below and the definitions and loading in GlApi.cpp, so a
// function added here gets all three. X is a macro taking the pointer type and the name. The name
// must be GL's exact spelling, because the loader turns it into the lookup string, and the type
// must match that function, because the loader's reinterpret_cast checks nothing. Each entry is
// mandatory: one that the context lacks makes LoadFunctions return false. Every line but the last
// needs its trailing backslash, or the list ends early.
#define TIDEWAY_GL_FUNCTIONS(X)                                                                          \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                   \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                               \
    X(PFNGLGETERRORPROC, glGetError)                                                                     \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                     \
    X(PFNGLSCISSORPROC, glScissor)                                                                       \
    X(PFNGLENABLEPROC, glEnable)                                                                         \
    X(PFNGLDISABLEPROC, glDisable)                                                                       \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                 \
    X(PFNGLCLEARPROC, glClear)                                                                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                   \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                   \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                   \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                   \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                     \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                   \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                               \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                 \
    X(PFNGLFINISHPROC, glFinish)                                                                         \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                               \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                         \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                               \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                 \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                           \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                           \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                         \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                 \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                 \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                 \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                           \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                       \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                               \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                               \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                           \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                 \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                             \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                             \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                           \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                               \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                     \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                             \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                           \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                             \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                   \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                 \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                   \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                   \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                   \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                   \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                   \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                 \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                 \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                     \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                           \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                               \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                 \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                 \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                         \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                     \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                               \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                     \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)                         \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)

namespace platform::gl {

// Declares without defining: X(PFNGLCLEARPROC, glClear) becomes `extern PFNGLCLEARPROC glClear;`.
// The one definition sits in GlApi.cpp; without `extern` each file including this header would
// define its own copy and the link would fail on duplicates. The macro carries its own semicolon,
// which is why the entries in the list have none.
#define TIDEWAY_GL_DECLARE(type, name) extern type name;
// Expanded inside the namespace, so code in platform::gl calls glClear(...) as usual and reaches
// the pointer. All including files share this one set, which holds whatever the last LoadFunctions
// call found: loading again with another context current replaces the pointers for everyone.
TIDEWAY_GL_FUNCTIONS(TIDEWAY_GL_DECLARE)
#undef TIDEWAY_GL_DECLARE

// Loads every function from the current context; false with the missing names otherwise.
// `getProcAddress` may be null: SDL_GL_GetProcAddress is used then.
bool LoadFunctions(std::string& missing, void* (*getProcAddress)(const char*, void*) = nullptr, void* user = nullptr);

} // namespace platform::gl
