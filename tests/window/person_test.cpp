// The game played as a person would: the real window under a private Xvfb, the real mouse moved
// by xdotool (press, drag, hold, release over the giants), and the run's event stream read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <optional>

#include "tests/support/TempDir.h"
#include "tests/window/WindowRun.h"

namespace {

class PersonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window_test::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    server_ = std::make_unique<window_test::XvfbServer>();
    if (!server_->ok()) GTEST_SKIP() << server_->error();
  }
  // Runs xdotool with `args` on the test's display; its standard output.
  std::string Xdo(const std::vector<std::string>& args, int timeout_s = 30) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    window_test::RunResult r = window_test::Run(all, server_->display(), timeout_s);
    EXPECT_EQ(r.exit_code, 0) << "xdotool";
    return r.output;
  }
  static void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

  std::unique_ptr<window_test::XvfbServer> server_;
  testing_support::TempDir dir_;
};

// Where a person would aim on a picture of the game: the upper part of the biggest patch of giant
// skin (orange-brown, as the body material is) near the middle of the screen; nullopt if fewer
// than `min_pixels` show.
std::optional<std::pair<int, int>> FindGiant(const engine::gl::Picture& p, int min_pixels = 40) {
  const int x0 = p.width / 8, x1 = p.width * 7 / 8, y0 = p.height / 5, y1 = p.height * 3 / 5;
  std::vector<int> column(static_cast<std::size_t>(p.width), 0);
  int top = p.height, count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      window_test::Rgb c = window_test::Pixel(p, x, y);
      bool skin = c.r > 110 && c.r > c.g + 25 && c.g > c.b + 10 && c.r - c.b > 55;
      if (!skin) continue;
      ++column[static_cast<std::size_t>(x)];
      ++count;
    }
  if (count < min_pixels) return std::nullopt;
  // The densest 40-pixel-wide band of columns is one giant.
  int best_x = x0, best = -1;
  for (int x = x0; x + 40 < x1; ++x) {
    int sum = 0;
    for (int k = 0; k < 40; ++k) sum += column[static_cast<std::size_t>(x + k)];
    if (sum > best) best = sum, best_x = x;
  }
  int bottom = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = best_x; x < best_x + 40; ++x) {
      window_test::Rgb c = window_test::Pixel(p, x, y);
      if (c.r > 110 && c.r > c.g + 25 && c.g > c.b + 10 && c.r - c.b > 55) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  return std::make_pair(best_x + 20, top + (bottom - top) / 4);
}

// The newest picture the window's F12 key saved under `dir`.
std::optional<engine::gl::Picture> NewestShot(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::path newest;
  std::filesystem::file_time_type when{};
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".png" && (newest.empty() || e.last_write_time() > when)) {
      newest = e.path();
      when = e.last_write_time();
    }
  engine::gl::Picture p;
  std::string err;
  if (newest.empty() || !engine::gl::ReadPng(newest, &p, &err)) return std::nullopt;
  return p;
}

// The summary line ("source": "run", "name": "summary") of a run's output.
nlohmann::json Summary(const std::string& output) {
  std::istringstream in(output);
  std::string line;
  nlohmann::json found;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '{') continue;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("source", "") == "run" && j.value("name", "") == "summary") found = j;
  }
  return found;
}

TEST_F(PersonTest, F1OpensTheDevelopmentMenuAndF1AgainReturnsToTheGame) {
  window_test::Child game({window_test::TallorderExe().string(), "--window", "540x960", "--data-dir",
                           (dir_.path() / "data").string(), "--seed", "3", "--events"},
                          server_->display());
  ASSERT_TRUE(game.ok());
  std::string id = Xdo({"search", "--sync", "--name", "Tall Order"}, 60);
  ASSERT_FALSE(id.substr(0, id.find('\n')).empty());
  ASSERT_TRUE(game.WaitForOutput("\"level_start\"")) << "the first stage never started";
  Sleep(1.5);  // the stage on screen
  const std::filesystem::path shots = dir_.path() / "data" / "screenshots";
  // The picture after each key: the game shows sky in the upper half, the menu a dark page.
  auto look = [&](const char* key) -> std::optional<engine::gl::Picture> {
    if (key) Xdo({"key", key});
    Sleep(1.0);
    Xdo({"key", "F12"});
    Sleep(1.0);  // F12 names pictures by the second: one second apart, each is new
    return NewestShot(shots);
  };
  auto sky = [](const engine::gl::Picture& p) { return window_test::Pixel(p, 270, 300); };
  std::optional<engine::gl::Picture> before = look(nullptr), menu = look("F1"), after = look("F1");
  window_test::RunResult r = game.Stop();
  ASSERT_EQ(r.exit_code, 143) << "SIGTERM ends the run with its summary"
                              << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  ASSERT_TRUE(before && menu && after) << "F12 saved no picture under " << shots;
  EXPECT_GT(sky(*before).b, 200) << "the game before F1";
  EXPECT_LT(sky(*menu).luma(), 60) << "the development menu after F1";
  EXPECT_GT(sky(*after).b, 200) << "the game after the second F1";
  EXPECT_EQ(r.output.find("Coroutine couldn't be started"), std::string::npos) << r.output;
}

TEST_F(PersonTest, PressDragHoldAndReleaseShootAGiant) {
  window_test::Child game({window_test::TallorderExe().string(), "--window", "540x960", "--data-dir",
                           (dir_.path() / "data").string(), "--seed", "3", "--events"},
                          server_->display());
  ASSERT_TRUE(game.ok());
  std::string id = Xdo({"search", "--sync", "--name", "Tall Order"}, 60);
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  // The window's place on the X screen, so presses land where the player would put them.
  std::string geometry = Xdo({"getwindowgeometry", "--shell", id});
  int wx = 0, wy = 0;
  std::istringstream g(geometry);
  for (std::string kv; std::getline(g, kv);) {
    if (kv.rfind("X=", 0) == 0) wx = std::stoi(kv.substr(2));
    if (kv.rfind("Y=", 0) == 0) wy = std::stoi(kv.substr(2));
  }
  auto at = [&](int x, int y) {
    return std::vector<std::string>{"mousemove", std::to_string(wx + x), std::to_string(wy + y)};
  };
  ASSERT_TRUE(game.WaitForOutput("\"level_start\"")) << "the first stage never started";
  Sleep(1.0);  // the stage on screen

  const std::filesystem::path shots = dir_.path() / "data" / "screenshots";
  // The first stage's giants start far out; a person waits until one is big enough to aim at
  // (about 60 m out, half a minute in).
  for (int look = 0; look < 45; ++look) {
    Xdo({"key", "F12"});
    Sleep(1.0);
    auto pic = NewestShot(shots);
    if (pic && FindGiant(*pic, 400)) break;
  }

  // Giants walk in from the front; the gun fires at the point under the screen centre. Each
  // attempt looks at the screen (F12 saves a picture), presses at the centre (zooming in), drags
  // the view towards the giant nearest the middle, holds, looks again through the zoomed view and
  // drags the rest of the way (as a person corrects the aim), and releases to fire. A drag of the
  // screen's height (width) turns the view by 120 degrees up (across); the wide view shows 90
  // degrees up and about 59 across, the zoomed one about 50 and 30. A frame late under load moves
  // the view less than the drag meant, which the second look takes up.
  const auto look_for_giant = [&]() -> std::optional<std::pair<int, int>> {
    Xdo({"key", "F12"});
    Sleep(0.4);
    if (auto pic = NewestShot(shots)) return FindGiant(*pic);
    return std::nullopt;
  };
  const int kShots = 10;
  for (int i = 0; i < kShots; ++i) {
    int dx = 0, dy = -60;  // no giant in sight: aim a little above the horizon
    if (auto giant = look_for_giant()) {
      dx = (giant->first - 270) * 49 / 100;
      dy = (giant->second - 480) * 3 / 4;
    }
    int x = 270, y = 480;
    std::vector<std::string> press = at(x, y);
    press.insert(press.end(), {"mousedown", "1"});
    Xdo(press);
    Sleep(0.3);
    auto drag = [&](int by_x, int by_y) {
      const int from_x = x, from_y = y;
      for (int k = 1; k <= 6; ++k) {
        x = from_x + by_x * k / 6;
        y = from_y + by_y * k / 6;
        Xdo(at(x, y));
        Sleep(0.05);
      }
    };
    drag(dx, dy);
    Sleep(0.6);
    for (int look = 0; look < 2; ++look)
      if (auto giant = look_for_giant()) drag((giant->first - 270) * 25 / 100, (giant->second - 480) * 42 / 100);
    Sleep(0.2);
    Xdo({"mouseup", "1"});
    Sleep(1.0);
  }
  window_test::RunResult r = game.Stop();
  // Stopped by SIGTERM: the run ends with its summary and the conventional 128 + 15.
  ASSERT_EQ(r.exit_code, 143) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  nlohmann::json summary = Summary(r.output);
  ASSERT_TRUE(summary.is_object()) << "no run summary in the output";
  const nlohmann::json& p = summary["params"];
  // A press that lands while a stage ends or restarts fires nothing, so not every attempt counts.
  EXPECT_GE(p.value("shots_fired", 0), 1) << summary.dump();
  EXPECT_LE(p.value("shots_fired", 0), kShots) << summary.dump();
  int enemy_hits = 0;
  for (const char* zone : {"Head", "UpperBody", "UnderBody", "MainSpine", "SmallEnemy"})
    enemy_hits += p["hits"].value(zone, 0);
  EXPECT_GE(enemy_hits, 1) << summary.dump();
}

}  // namespace
