// The window renderer end to end: the game executable draws scenes under a private Xvfb server
// into PNG files, and the pictures are checked where the scene puts known things.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/support/TempDir.h"
#include "tests/window/WindowRun.h"

namespace {

using engine::gl::Picture;
using window_test::Pixel;
using window_test::Rgb;

class WindowScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new window_test::XvfbServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->ok()) GTEST_SKIP() << server_->error();
  }

  // Draws frame `frame` of `scene` (empty: the boot scene; frame 0: the default frame) and reads
  // the picture.
  Picture Shot(const std::string& scene, int frame, const std::vector<std::string>& extra = {}) {
    std::string file = (dir_.path() / ("shot" + std::to_string(shots_++) + ".png")).string();
    std::vector<std::string> args = {window_test::TallorderExe().string(), "--screenshot", file, "--data-dir",
                                     (dir_.path() / "data").string(),      "--seed",       "7"};
    if (frame > 0) args.insert(args.end(), {"--at-frame", std::to_string(frame)});
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    args.insert(args.end(), extra.begin(), extra.end());
    window_test::RunResult r = window_test::Run(args, server_->display());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    Picture p;
    std::string err;
    EXPECT_TRUE(engine::gl::ReadPng(file, &p, &err)) << err << "\n" << r.output;
    return p;
  }

  static window_test::XvfbServer* server_;
  testing_support::TempDir dir_;
  int shots_ = 0;
};

window_test::XvfbServer* WindowScreenshotTest::server_ = nullptr;

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(WindowScreenshotTest, TestSceneShowsSkyFogUiFillsAndText) {
  Picture p = Shot("Test/Window/Scene", 3);
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);

  // Sky: blue, deeper towards the top than at the horizon.
  Rgb high = Pixel(p, 300, 170), low = Pixel(p, 300, 330);
  EXPECT_GT(high.b, high.r + 40) << "sky " << high.r << "," << high.g << "," << high.b;
  EXPECT_LT(high.luma(), low.luma() - 15);

  // Horizontal fill 0.6 of a 400 px bar from x = 70: yellow up to x = 310, dark after.
  Rgb fill = Pixel(p, 120, 100), rest = Pixel(p, 420, 100);
  EXPECT_GT(fill.r, 200);
  EXPECT_GT(fill.g, 170);
  EXPECT_LT(fill.b, 120);
  EXPECT_LT(rest.luma(), 90);
  // Vertical fill 0.5 from the bottom of a 200 px column at x = 30 (y 150..350).
  Rgb col_low = Pixel(p, 30, 320), col_high = Pixel(p, 30, 180);
  EXPECT_TRUE(col_low.b > 200 && col_low.g > 170 && col_low.r < 120);
  EXPECT_FALSE(col_high.b > 200 && col_high.g > 170 && col_high.r < 120);
  // Radial fill 0.75 clockwise from the top, centre (475, 210): the upper-left quarter is empty.
  auto red = [](Rgb c) { return c.r > 200 && c.g < 110 && c.b < 110; };
  EXPECT_TRUE(red(Pixel(p, 500, 210)));
  EXPECT_TRUE(red(Pixel(p, 475, 235)));
  EXPECT_TRUE(red(Pixel(p, 450, 215)));
  EXPECT_FALSE(red(Pixel(p, 455, 190)));

  // The Japanese title draws as white ink in its rectangle.
  int ink = 0;
  for (int y = 25; y < 75; ++y)
    for (int x = 100; x < 440; ++x) ink += Pixel(p, x, y).luma() > 235 ? 1 : 0;
  EXPECT_GT(ink, 600);
  // The rounded button: blue inside, its corner cut off.
  Rgb button = Pixel(p, 160, 830);
  EXPECT_TRUE(button.b > 200 && button.r < 100) << button.r << "," << button.g << "," << button.b;
  Rgb corner = Pixel(p, 141, 794);
  EXPECT_FALSE(corner.b > 200 && corner.r < 100) << "rounded corner";

  // "_ShnIntense" 1 shows a highlight that the grey ball with 0 lacks.
  auto brightest = [&](int cx, int cy) {
    int best = 0;
    for (int y = cy - 55; y <= cy + 55; ++y)
      for (int x = cx - 55; x <= cx + 55; ++x) best = std::max(best, Pixel(p, x, y).luma());
    return best;
  };
  EXPECT_GT(brightest(85, 655), brightest(455, 655) + 40);
}

TEST_F(WindowScreenshotTest, ShadowsOnlyDarkenFogHidesTheFarAndTheVignetteDarkensTheCorners) {
  Picture full = Shot("Test/Window/Scene", 3);
  Picture no_shadows = Shot("Test/Window/NoShadows", 3);
  Picture no_vignette = Shot("Test/Window/NoVignette", 3);
  int darker = 0, brighter = 0;
  for (int y = 450; y < 780; ++y)
    for (int x = 0; x < 540; ++x) {
      int d = Pixel(no_shadows, x, y).luma() - Pixel(full, x, y).luma();
      darker += d > 25 ? 1 : 0;
      brighter += d < -8 ? 1 : 0;
    }
  EXPECT_GT(darker, 3000) << "the objects cast shadows on the ground";
  EXPECT_LT(brighter, 50);
  EXPECT_GT(Pixel(no_vignette, 4, 4).luma(), Pixel(full, 4, 4).luma() + 30);
  EXPECT_GT(Pixel(no_vignette, 535, 955).luma(), Pixel(full, 535, 955).luma() + 30);
  EXPECT_NEAR(Pixel(no_vignette, 300, 400).luma(), Pixel(full, 300, 400).luma(), 8);

  // The far tower is almost the fog colour; the near pillar of the same stone is not.
  Rgb fog{199, 230, 250};
  EXPECT_TRUE(Near(Pixel(no_vignette, 165, 230), fog, 45));
  EXPECT_FALSE(Near(Pixel(no_vignette, 240, 300), fog, 45));
}

TEST_F(WindowScreenshotTest, BootSceneShowsTheHudOverTheSky) {
  // Frame 240, and the default frame: the first of the first stage, after the boot's black cover.
  for (int frame : {240, 0}) {
    SCOPED_TRACE(frame);
    Picture p = Shot("", frame);
    ASSERT_EQ(p.width, 540);
    // The level label ("Level 1") is white text centred 75 px below the top.
    int ink = 0;
    for (int y = 50; y < 100; ++y)
      for (int x = 150; x < 390; ++x) ink += Pixel(p, x, y).luma() > 235 ? 1 : 0;
    EXPECT_GT(ink, 200);
    // Sky in the upper half: the camera's light cyan background, brightest towards the horizon.
    Rgb sky = Pixel(p, 270, 300);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.g, 180);
    EXPECT_LT(sky.r, sky.b);
  }
}

TEST_F(WindowScreenshotTest, ZoomingInTheGameDarkensTheCorners) {
  // The same seeded start twice: once untouched, once with the finger held down from frame 200,
  // which zooms in and moves the boot scene's vignette towards 0.45.
  const std::string hold = (dir_.path() / "hold.jsonl").string();
  {
    std::ofstream f(hold);
    f << R"({"frame":200,"event":"down","x":270,"y":480})"
      << "\n";
  }
  Picture free = Shot("", 260);
  Picture zoomed = Shot("", 260, {"--script", hold});
  ASSERT_EQ(free.width, 540);
  ASSERT_EQ(zoomed.width, 540);
  for (auto [x, y] : {std::pair{6, 6}, std::pair{533, 6}, std::pair{4, 300}, std::pair{535, 300}}) {
    int before = Pixel(free, x, y).luma(), after = Pixel(zoomed, x, y).luma();
    EXPECT_LT(after, before - 40) << "at " << x << "," << y << ": " << before << " untouched, " << after << " zoomed";
  }
}

TEST_F(WindowScreenshotTest, AGameTouchAreaDrawsNothing) {
  // A ClickDetector covers the middle 400 x 400 pixels of a plain sky: it takes touches and
  // shows nothing, so each row looks the same inside the area and beside it.
  Picture p = Shot("Test/Window/TouchArea", 3);
  ASSERT_EQ(p.width, 540);
  for (int y : {300, 480, 660}) {
    Rgb inside = Pixel(p, 270, y), outside = Pixel(p, 20, y);
    EXPECT_TRUE(Near(inside, outside, 6))
        << "row " << y << ": inside " << inside.r << "," << inside.g << "," << inside.b << ", beside " << outside.r
        << "," << outside.g << "," << outside.b;
  }
}

TEST_F(WindowScreenshotTest, WindowSizeOptionSetsThePictureSize) {
  Picture p = Shot("Test/Window/Scene", 1, {"--window", "360x640"});
  EXPECT_EQ(p.width, 360);
  EXPECT_EQ(p.height, 640);
}

TEST_F(WindowScreenshotTest, BenchModeReportsMedianAndP99) {
  window_test::RunResult r = window_test::Run({window_test::TallorderExe().string(), "--bench-frames", "30", "--scene",
                                               "Test/Window/Scene", "--data-dir", (dir_.path() / "data").string()},
                                              server_->display());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("bench 30 frames at 540x960: median "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" p99 "), std::string::npos) << r.output;
}

TEST_F(WindowScreenshotTest, AScreenshotThatCannotBeWrittenEndsTheRunWithTheReason) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  window_test::RunResult r =
      window_test::Run({window_test::TallorderExe().string(), "--screenshot", "/dev/full", "--at-frame", "2", "--scene",
                        "Test/Window/Scene", "--data-dir", (dir_.path() / "data").string()},
                       server_->display());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("screenshot /dev/full not written"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("No space"), std::string::npos) << r.output;
}

TEST(WindowOptions, BadWindowOptionsAreRefusedWithoutOpeningAWindow) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--headless", "--screenshot", "x.png"}, "--headless does not go with"},
      {{"--window", "10x10"}, "--window: not a size"},
      {{"--window", "540"}, "--window: not a size"},
      {{"--screenshot", "x.png", "--at-frame", "0"}, "--at-frame: not a frame number"},
      {{"--bench-frames", "-4"}, "--bench-frames: not a frame count"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {window_test::TallorderExe().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    window_test::RunResult r = window_test::Run(args, "", 30);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

TEST(WindowOptions, AWindowThatCannotOpenFailsClearly) {
  // SDL's dummy video driver has no OpenGL: the requested window cannot open.
  testing_support::TempDir dir;
  window_test::RunResult r =
      window_test::Run({window_test::TallorderExe().string(), "--screenshot", (dir.path() / "x.png").string(),
                        "--data-dir", (dir.path() / "data").string()},
                       "", 60, {{"SDL_VIDEODRIVER", "dummy"}});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("tallorder: "), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
}

// The picture's bytes must all reach the disk: a device that takes none, and a file that can grow
// no further (a nearly full disk), fail with the reason, and no cut-short file is left.
TEST(PngWrite, AFailedOrShortWriteFailsAndLeavesNoFile) {
  Picture noisy;
  noisy.width = noisy.height = 256;
  noisy.rgba.resize(256 * 256 * 4);
  std::uint32_t x = 12345;
  for (auto& b : noisy.rgba) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);

  std::string err;
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(engine::gl::WritePng("/dev/full", noisy, &err));
    EXPECT_NE(err.find("/dev/full"), std::string::npos) << err;
    EXPECT_NE(err.find("No space"), std::string::npos) << err;
  }
  testing_support::TempDir dir;
  const std::filesystem::path file = dir.path() / "short.png";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{8 * 1024, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::string child_err;
    const bool written = engine::gl::WritePng(file, noisy, &child_err);
    ::_exit(!written && child_err.find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(WindowOptions, NoDisplayRunsHeadless) {
  testing_support::TempDir dir;
  window_test::RunResult r = window_test::Run({window_test::TallorderExe().string(), "--frames", "5", "--scene",
                                               "Test/Window/Scene", "--data-dir", (dir.path() / "data").string()},
                                              "", 60);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find("window:"), std::string::npos) << "no window was opened:\n" << r.output;
}

}  // namespace
