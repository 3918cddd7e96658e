// A platform as the executables use it, through the template a new port starts from: the engine
// takes its data folder unless an option or a fresh bot's store names another, the SDKs' screens
// get simulated viewers when no person answers, and the run loop attaches, pumps, presents and
// detaches it.
#include <gtest/gtest.h>

#include <memory>

#include "app/common/EngineBuild.h"
#include "app/common/Options.h"
#include "app/common/RunLoop.h"
#include "app/platforms/template/TemplatePlatform.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace {

struct Case {
  const char* name;
  bool data_dir_option;
  bool autoplay;
  const char* expected;  // "platform", "option" or "fresh"
};

TEST(PlatformTest, TheEnginesDataFolderComesFromTheOptionAFreshStoreOrThePlatform) {
  const Case cases[] = {
      {"a person's run", false, false, "platform"},
      {"--data-dir", true, false, "option"},
      {"a bot's run", false, true, "fresh"},
      {"a bot's run with --data-dir", true, true, "option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir platform_dir, option_dir;
    app::TemplatePlatform platform;
    platform.data_dir = platform_dir.path();
    app::Options options;
    options.assets = TALLORDER_TEST_ASSET_DIR;
    options.autoplay = c.autoplay;
    if (c.data_dir_option) options.data_dir = option_dir.path().string();
    app::BuiltEngine built;
    auto failure = app::BuildEngine(options, app::EngineRecipe{}, platform, built);
    ASSERT_FALSE(failure) << failure->message;
    const std::filesystem::path used = built.engine->config().data_dir;
    const std::string expected = c.expected;
    if (expected == "platform") {
      EXPECT_EQ(used, platform_dir.path());
    } else if (expected == "option") {
      EXPECT_EQ(used, option_dir.path());
    } else {
      EXPECT_EQ(used, built.temp_dir.path());
      EXPECT_NE(used, platform_dir.path());
    }
    // No person answers on the template: simulated viewers do.
    EXPECT_TRUE(built.engine->config().headless);
    EXPECT_TRUE(platform.attached);

    app::RunLoop loop(*built.engine, platform);
    loop.Add(std::make_unique<app::FrameLimit>(3));
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(platform.frames_pumped, 3);
    EXPECT_EQ(platform.frames_presented, 2);  // the last frame ends the run at its step, unshown
    loop.Finish(std::move(built.engine));
    EXPECT_FALSE(platform.attached);
  }
}

}  // namespace
