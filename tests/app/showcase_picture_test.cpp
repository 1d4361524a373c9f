// The showcase on the desktop host under SDL's offscreen video driver, driven through the
// automation protocol: what the screenshots show must change as the scene says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using nlohmann::json;

// A decoded image, three bytes per pixel with no padding between rows, the top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        int channels = 0;
        // The last argument asks for three channels whatever the file holds, so the copy below is
        // width * height * 3 bytes even for a PNG with alpha. The decoder's buffer is freed once
        // copied.
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) {
            return false;
        }
        rgb.assign(data, data + width * height * 3);
        stbi_image_free(data);
        return true;
    }
    // Mean absolute difference per channel over a rectangle given as shares of the picture,
    // from the top left.
    double Difference(const Picture& other, double x0, double y0, double x1, double y1) const {
        long total = 0, count = 0;
        // The shares become half-open pixel ranges, cut to whole numbers. At 640 x 360 the
        // button's rectangle covers columns 19 to 146 and rows 302 to 337. The index uses this
        // picture's width for both, so the other must have the same size.
        for (int y = int(y0 * height); y < int(y1 * height); ++y) {
            for (int x = int(x0 * width); x < int(x1 * width); ++x) {
                for (int c = 0; c < 3; ++c) {
                    size_t i = (size_t(y) * width + x) * 3 + c;
                    total += std::abs(int(rgb[i]) - int(other.rgb[i]));
                    ++count;
                }
            }
        }
        // A rectangle too small to hold a pixel counts as no difference and avoids dividing by
        // zero.
        return count ? double(total) / count : 0;
    }
};

TEST(ShowcasePicture, ClickChangesTheButtonAndTheCornerCameraDrawsItsOwnView) {
    char pattern[] = "/tmp/tideway-shots-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    // Three pictures with one change between each pair: first the click, then the corner camera
    // switched off. A frame is advanced after each change so that the next picture is drawn with
    // it. Later checks use positions in this list.
    std::vector<json> requests = {
        {{"cmd", "load"}, {"scene", "Showcase"}},
        {{"cmd", "advance"}, {"frames", 3}},
        {{"cmd", "screenshot"}, {"file", dir + "/before.png"}},
        {{"cmd", "click"}, {"path", "HUD/PressMe"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "screenshot"}, {"file", dir + "/after.png"}},
        {{"cmd", "set"}, {"path", "Corner Camera"}, {"component", "Camera"}, {"field", "enabled"}, {"value", false}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "screenshot"}, {"file", dir + "/nocorner.png"}},
        {{"cmd", "get"}, {"path", "HUD/PressMe/Label"}, {"component", "Text"}, {"field", "text"}},
        {{"cmd", "quit"}},
    };
    {
        // Closed at the end of this scope, so the file is complete before the binary opens it.
        std::ofstream in(dir + "/requests");
        for (const auto& r : requests) {
            in << r.dump() << "\n";
        }
    }
    const std::string cmd = "SDL_VIDEODRIVER=offscreen TIDEWAY_PREFS_DIR='" + dir + "/prefs' '" + TIDEWAY_BINARY +
                            "' --driver --size 640x360 < '" + dir + "/requests' > '" + dir + "/answers' 2> '" + dir +
                            "/log'";
    int code = std::system(cmd.c_str());
    std::ifstream out(dir + "/answers");
    std::vector<json> answers;
    for (std::string line; std::getline(out, line);) {
        answers.push_back(json::parse(line));
    }
    // Skips only when the program failed without answering anything, which is taken as having no
    // graphics here. If it fails after some answers, the count check below reports it.
    if (code != 0 && answers.empty()) {
        std::ifstream log(dir + "/log");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no offscreen GL context here: " << text.substr(0, 400);
    }
    ASSERT_EQ(answers.size(), requests.size());
    // Answers come in request order, so the same index gives the request to print beside a failed
    // answer.
    for (size_t i = 0; i < answers.size(); ++i) {
        ASSERT_TRUE(answers[i]["ok"].get<bool>()) << requests[i].dump() << " → " << answers[i].dump();
    }
    // Index 3 is the click, and index 9 reads the label the click should have changed.
    EXPECT_TRUE(answers[3]["delivered"].get<bool>());
    EXPECT_EQ(answers[9]["value"], "Pressed!");

    Picture before, after, noCorner;
    ASSERT_TRUE(before.Load(dir + "/before.png"));
    ASSERT_TRUE(after.Load(dir + "/after.png"));
    ASSERT_TRUE(noCorner.Load(dir + "/nocorner.png"));
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(before.height, 360);

    // The button sits in the bottom-left corner; its label changed, the title did not.
    EXPECT_GT(before.Difference(after, 0.03, 0.84, 0.23, 0.94), 4.0) << "the button's text did not change";
    // This is the control for the check above: a change over the whole picture would pass there
    // but fail here.
    EXPECT_LT(before.Difference(after, 0.03, 0.06, 0.40, 0.14), 1.0) << "the title should stay as it was";
    // The corner viewport (bottom right) shows the top camera's picture, not the main view.
    EXPECT_GT(after.Difference(noCorner, 0.76, 0.66, 0.97, 0.92), 4.0) << "the corner camera drew nothing of its own";
    // Switching the camera off must alter its corner alone, so a patch near the middle has to stay
    // almost the same between the two pictures.
    EXPECT_LT(after.Difference(noCorner, 0.30, 0.30, 0.60, 0.55), 2.0) << "the main view must not change";
    std::filesystem::remove_all(dir);
}

} // namespace
