// The desktop host's window on SDL's offscreen driver: contexts, screenshots, resizing, and the
// error a player sees without a display.
#include "HostTestSupport.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/log/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using platform::DesktopHostOptions;
using platform::GlApi;

// Opens the desktop host on SDL's offscreen driver and checks its contexts, screenshots, resizing
// and error messages. The picture tests draw a frame in two colours, have the host write a PNG
// into a temporary folder and read it back with stb_image, so size, row order and colour are
// judged from the file itself. The window tests call Open() in their bodies, because their options
// differ, and must return at once when it skipped. Their GL calls act on the context that Open()
// left current. The last fixture needs hosts that fail to open.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // The caller keeps x and y inside the picture. In one 320 wide, (160, 60) starts at byte (60 ×
    // 320 + 160) × 3 = 58080.
    Rgb At(int x, int y) const { // y = 0 is the top row of the file
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

bool ReadPng(const std::string& path, Png& png) {
    int channels = 0;
    // The final 3 asks for RGB whatever the file holds, so At() can count on three bytes a pixel;
    // channels receives the file's own number.
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (data == nullptr) {
        return false;
    }
    // Copied before the release below, because the buffer belongs to stb_image.
    png.rgb.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 3);
    stbi_image_free(data);
    return true;
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tideway-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        host_->Close();
        platform::TakeLoggedProblems();
        // With an error_code remove_all reports a filesystem failure there instead of throwing out
        // of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Skips the test (the caller returns on IsSkipped) when no context can be made here.
    void Open(DesktopHostOptions options) {
        std::string error;
        if (!host_->Open(options, error)) {
            GTEST_SKIP() << "no OpenGL context on SDL's offscreen driver here: " << error;
        }
    }
    std::string PngPath(const char* name) const { return dir_ + "/" + name + ".png"; }

    // Declared before host_, so the driver is chosen before the host exists and restored after it
    // is gone.
    hosttest::ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    std::unique_ptr<platform::DesktopHost> host_ = platform::CreateDesktopHost();
    std::string dir_;
};

// The top half gets another colour than the bottom: a picture written bottom row first shows
// them swapped.
void DrawTwoHalves(int width, int height, Rgb bottom, Rgb top) {
    // glClear obeys the scissor box, so the test is off for the clear of the whole window and on
    // for the top half. It is switched off again at the end so that later clears are not cut.
    glDisable(GL_SCISSOR_TEST);
    // n / 255 lands on n again in an 8-bit colour buffer, which lets the pictures be compared
    // exactly.
    glClearColor(bottom.r / 255.0f, bottom.g / 255.0f, bottom.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts y from the bottom, so the box that starts at height / 2 is the upper half. The
    // subtraction gives it the odd row: 241 rows split into 120 and 121.
    glScissor(0, height / 2, width, height - height / 2);
    glClearColor(top.r / 255.0f, top.g / 255.0f, top.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void ExpectTwoHalves(const std::string& path, Rgb bottom, Rgb top) {
    Png png;
    ASSERT_TRUE(ReadPng(path, png)) << "expected a readable PNG at " << path << ", got: " << stbi_failure_reason();
    ASSERT_EQ(png.width, 320) << "expected a 320 pixel wide picture, got " << png.width;
    ASSERT_EQ(png.height, 240) << "expected a 240 pixel high picture, got " << png.height;
    // Corners, middles and both sides of the seam: in 240 rows, 119 is the last of the top half
    // and 120 the first of the bottom, so a picture shifted by one row fails.
    for (auto [x, y, want] : {std::tuple{0, 0, top}, {319, 119, top}, {160, 60, top}, {0, 120, bottom},
                              {319, 239, bottom}, {160, 200, bottom}}) {
        EXPECT_EQ(png.At(x, y), want) << "at (" << x << ", " << y << ") from the top: expected " << Describe(want)
                                      << ", got " << Describe(png.At(x, y));
    }
}

struct ContextCase {
    const char* name;
    bool forceGles;
    const char* mesaGlVersion; // Mesa's override of the desktop version it offers; nullptr leaves it
    GlApi api;
    const char* versionPrefix; // "" for desktop OpenGL, whose version string starts with the number
};

// googletest finds this overload by the argument's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const ContextCase& c, std::ostream* os) {
    *os << c.name;
}

// HostWindowTest already derives from Test, so the parameter is added through WithParamInterface.
class HostContextTest : public HostWindowTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(HostContextTest, ScreenshotIsUprightAndSizedLikeTheWindow) {
    DesktopHostOptions options = hosttest::SmallWindow();
    options.forceGles = GetParam().forceGles;
    // Keeps the override in place until the test ends, and only for a case that asks for it. It
    // must be set before Open(), where the context is made.
    std::optional<hosttest::ScopedEnv> mesaVersion;
    if (GetParam().mesaGlVersion != nullptr) {
        mesaVersion.emplace("MESA_GL_VERSION_OVERRIDE", GetParam().mesaGlVersion);
    }
    Open(options);
    if (IsSkipped()) {
        return;
    }
    const platform::GlContextInfo& info = host_->ContextInfo();
    // Another driver ignores the variable and can still offer 3.3, so the fallback to OpenGL ES
    // could not be provoked there.
    if (GetParam().mesaGlVersion != nullptr && info.version.find("Mesa") == std::string::npos) {
        GTEST_SKIP() << "only Mesa can be told to offer no OpenGL 3.3; this is " << info.version;
    }
    EXPECT_EQ(info.api, GetParam().api);
    // rfind from position 0 can match only at the start, and an empty prefix matches any version.
    EXPECT_EQ(info.version.rfind(GetParam().versionPrefix, 0), 0u)
        << "expected a version starting \"" << GetParam().versionPrefix << "\", got \"" << info.version << "\"";
    EXPECT_FALSE(info.renderer.empty());
    EXPECT_EQ(host_->DrawableWidth(), 320);
    EXPECT_EQ(host_->DrawableHeight(), 240);

    // Red and blue differ in both colours, so swapped channels would show as well as swapped
    // halves.
    const Rgb bottom{255, 128, 0};
    const Rgb top{0, 64, 255};
    DrawTwoHalves(320, 240, bottom, top);
    std::string error;
    ASSERT_TRUE(host_->Screenshot(PngPath("halves"), error)) << error;
    ExpectTwoHalves(PngPath("halves"), bottom, top);
}

// The empty first argument leaves out the name prefix. An override of 3.0 lies below the 3.3 core
// context, which makes the host turn to OpenGL ES. The lambda's names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(, HostContextTest,
                         ::testing::Values(ContextCase{"CoreFirst", false, nullptr, GlApi::Core33, ""},
                                           ContextCase{"GlesWhenCoreIsMissing", false, "3.0", GlApi::Es30,
                                                       "OpenGL ES "},
                                           ContextCase{"GlesWhenAskedFor", true, nullptr, GlApi::Es30, "OpenGL ES "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostWindowTest, ScreenshotAfterPresentNeedsTheKeptFrame) {
    Open(hosttest::SmallWindow());
    if (IsSkipped()) {
        return;
    }
    DrawTwoHalves(320, 240, {10, 20, 30}, {200, 100, 50});
    // After a buffer swap the back buffer's content is undefined, so without keepLastFrame there
    // is no frame left to read. The host must then refuse and leave no file behind.
    host_->Present();
    std::string error;
    EXPECT_FALSE(host_->Screenshot(PngPath("late"), error)) << "expected a refusal once the frame is presented";
    EXPECT_NE(error.find("Present"), std::string::npos) << "expected the error to say when to call it, got: " << error;
    EXPECT_FALSE(std::filesystem::exists(PngPath("late")));
}

TEST_F(HostWindowTest, KeptFrameIsTheOnePresented) {
    DesktopHostOptions options = hosttest::SmallWindow();
    options.keepLastFrame = true;
    Open(options);
    if (IsSkipped()) {
        return;
    }
    const Rgb bottom{10, 20, 30};
    const Rgb top{200, 100, 50};
    DrawTwoHalves(320, 240, bottom, top);
    host_->Present();
    // What the renderer starts on after the swap must not end up in the picture.
    glClearColor(1, 1, 1, 1);
    // A screenshot that read the back buffer now would be white in both halves.
    glClear(GL_COLOR_BUFFER_BIT);
    std::string error;
    ASSERT_TRUE(host_->Screenshot(PngPath("kept"), error)) << error;
    ExpectTwoHalves(PngPath("kept"), bottom, top);
}

TEST_F(HostWindowTest, ScreenshotReadsTheWindowWhateverFramebufferIsBound) {
    Open(hosttest::SmallWindow());
    if (IsSkipped()) {
        return;
    }
    const Rgb bottom{0, 255, 0};
    const Rgb top{255, 0, 255};
    DrawTwoHalves(320, 240, bottom, top);
    // A renderer that drew into its own target last and left it bound.
    auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(host_->GetGlProcAddress("glGenFramebuffers"));
    // These entry points are newer than OpenGL 1.x and have to be looked up at run time, after
    // Open().
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(host_->GetGlProcAddress("glBindFramebuffer"));
    ASSERT_NE(genFramebuffers, nullptr);
    ASSERT_NE(bindFramebuffer, nullptr);
    GLuint framebuffer = 0;
    genFramebuffers(1, &framebuffer);
    // Nothing is attached to this framebuffer, so it is incomplete and pixels could not be read
    // from it. The screenshot has to switch to the window's own and then bind this one again.
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);

    std::string error;
    ASSERT_TRUE(host_->Screenshot(PngPath("bound"), error)) << error;
    ExpectTwoHalves(PngPath("bound"), bottom, top);
    GLint stillBound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &stillBound);
    EXPECT_EQ(stillBound, static_cast<GLint>(framebuffer)) << "expected the renderer's binding back";
}

TEST_F(HostWindowTest, ScreenshotToAnUnwritablePathFails) {
    Open(hosttest::SmallWindow());
    if (IsSkipped()) {
        return;
    }
    std::string error;
    EXPECT_FALSE(host_->Screenshot(dir_ + "/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("could not write"), std::string::npos) << "got: " << error;
    // Without this the last check could pass on the message left by the first failure.
    error.clear();
    EXPECT_FALSE(host_->Screenshot("", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(HostWindowTest, ResizeReachesInputAndViewport) {
    Open(hosttest::SmallWindow());
    if (IsSkipped()) {
        return;
    }
    platform::Input input;
    // The first pump already delivers the opening size, although no resize event was pushed.
    ASSERT_TRUE(host_->PumpEvents(input));
    EXPECT_EQ(input.ScreenWidth(), 320);
    EXPECT_EQ(input.ScreenHeight(), 240);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
    // One pump carries the new size to both the input and the GL viewport; BeginFrame is not
    // needed for it.
    ASSERT_TRUE(host_->PumpEvents(input));
    EXPECT_EQ(input.ScreenWidth(), 400);
    EXPECT_EQ(input.ScreenHeight(), 300);
    // GL fills in x, y, width and height, so the size is in elements 2 and 3.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400) << "expected the viewport to follow the window";
    EXPECT_EQ(viewport[3], 300);
}

TEST_F(HostWindowTest, BadWindowSizeFallsBackToTheDefault) {
    DesktopHostOptions options = hosttest::SmallWindow();
    options.width = -5;
    Open(options);
    if (IsSkipped()) {
        return;
    }
    // Only the width was bad, yet both values fall back: 1280×720, not 1280×240.
    EXPECT_EQ(host_->DrawableWidth(), 1280);
    EXPECT_EQ(host_->DrawableHeight(), 720);
}

TEST_F(HostWindowTest, CallsOnAClosedHostFailQuietly) {
    platform::Input input;
    std::string error;
    // No Open() came before. The pump answers false, just as after a quit, so a main loop would
    // end at once.
    EXPECT_FALSE(host_->PumpEvents(input));
    EXPECT_FALSE(host_->Screenshot(PngPath("closed"), error));
    EXPECT_EQ(host_->TakeFrameSeconds(), 0);
    // Present() gives no result to check; it only has to return.
    host_->Present();
    platform::TakeLoggedProblems();
}

struct NoDisplayCase {
    const char* name;
    const char* driver;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class HostNoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(HostNoDisplayTest, OpenNamesTheWaysToRunWithoutOne) {
    hosttest::ScopedEnv driver{"SDL_VIDEODRIVER", GetParam().driver};
    // Both variables are set before the host is made. The display named here does not exist, so
    // the x11 case fails on a desktop machine too; SDL's dummy driver needs no display but offers
    // no OpenGL.
    hosttest::ScopedEnv display{"DISPLAY", ":tideway-no-such-display"};
    auto host = platform::CreateDesktopHost();
    std::string error;
    ASSERT_FALSE(host->Open(hosttest::SmallWindow(), error)) << "expected no window without a display";
    EXPECT_FALSE(host->IsOpen());
    // The message has to give the cause as well as two ways round it.
    for (const char* needed : {"display", "--headless", "SDL_VIDEODRIVER=offscreen"}) {
        EXPECT_NE(error.find(needed), std::string::npos) << "expected \"" << needed << "\" in: " << error;
    }
}

INSTANTIATE_TEST_SUITE_P(, HostNoDisplayTest,
                         ::testing::Values(NoDisplayCase{"X11Unreachable", "x11"},
                                           NoDisplayCase{"OnlyTheDummyDriver", "dummy"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
