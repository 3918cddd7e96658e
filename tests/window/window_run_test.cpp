// Stop conditions and the bot in a live window (real time, a person's screens): the run ends
// where the same options end it headless, and the bot answers the SDKs' full-screen ads itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <chrono>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/window/WindowRun.h"

namespace {

TEST(WindowRun, ABotInALiveWindowClosesTheInterstitialsAndStopsAfterItsStages) {
  window_test::XvfbServer server;
  if (!server.ok()) GTEST_SKIP() << server.error();
  testing_support::TempDir dir;
  // Five stages of the perfect bot take about a minute of real time; an interstitial follows the
  // first clear after 30 s of play, and nothing but the bot closes it in a live window.
  window_test::RunResult r =
      window_test::Run({window_test::TallorderExe().string(), "--autoplay", "--stages", "5", "--seed", "7", "--window",
                        "360x640", "--events", "--data-dir", (dir.path() / "data").string()},
                       server.display(), 300);
  ASSERT_EQ(r.exit_code, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  std::istringstream in(r.output);
  std::string line, last_json;
  int displayed = 0, hidden = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '{') continue;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    last_json = line;
    if (j.value("source", "") != "max" || j["params"].value("format", "") != "interstitial") continue;
    displayed += j.value("name", "") == "ad_displayed";
    hidden += j.value("name", "") == "ad_hidden";
  }
  EXPECT_GE(displayed, 1);
  EXPECT_EQ(hidden, displayed) << "every interstitial shown was closed";
  nlohmann::json summary = nlohmann::json::parse(last_json, nullptr, false);
  ASSERT_EQ(summary.value("name", ""), "summary") << "the run summary is the last line";
  EXPECT_EQ(summary["params"].value("stages_cleared", 0) + summary["params"].value("stages_failed", 0), 5);
}

TEST(WindowRun, AWindowDestroyedFromOutsideEndsTheRunWithItsSummary) {
  if (!window_test::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  window_test::XvfbServer server;
  if (!server.ok()) GTEST_SKIP() << server.error();
  testing_support::TempDir dir;
  window_test::Child game({window_test::TallorderExe().string(), "--autoplay", "--seed", "7", "--window", "360x640",
                           "--data-dir", (dir.path() / "data").string()},
                          server.display());
  ASSERT_TRUE(game.ok());
  std::this_thread::sleep_for(std::chrono::seconds(5));
  // xdotool ends the game's connection to the X server, as a window manager's "kill" does.
  window_test::Run({"xdotool", "search", "--name", "Tall Order", "windowkill"}, server.display(), 30);
  window_test::RunResult r = game.Wait(30);
  EXPECT_EQ(r.exit_code, 1) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  EXPECT_NE(r.output.find("the display's connection was lost"), std::string::npos);
  std::string last = r.output;
  while (!last.empty() && last.back() == '\n') last.pop_back();
  last = last.substr(last.rfind('\n') + 1);
  EXPECT_NE(last.find("\"name\":\"summary\""), std::string::npos) << last;
}

}  // namespace
