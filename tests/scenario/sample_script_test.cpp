// The demo pointer script of tallorder-adsample, replayed on the SdkSampleApp screen as the
// headless executable replays it: every click lands on its button.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/samples/SdkSampleApp.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

// Replays a recorded pointer script on the ad sample scene and judges it by its effects: the
// banner, level and reward events, and the texts left on the screen. Nothing here presses a button
// itself, so a layout change that moves a button away from its recorded click shows up as a
// missing event.
class SampleScriptTest : public testing_support::GameFixture {};

TEST_F(SampleScriptTest, TheDemoScriptShowsAndHidesTheBannerSendsLevel42AndEarnsAReward) {
  ASSERT_TRUE(Boot("Scenes/AdSample")) << log().Dump();
  InputState::Of(engine()).PlayScript(
      LoadInputScript(std::string(TALLORDER_TEST_ASSET_DIR) + "/../app/tallorder-adsample/scripts/sample_app.jsonl"));
  // A fixed number of frames covers the whole script, and the check below proves that no input was
  // left unplayed.
  Step(1300);
  EXPECT_EQ(InputState::Of(engine()).script_remaining(), 0u);

  auto banner = events().Of("max", "create_banner");
  ASSERT_EQ(banner.size(), 1u) << events().Dump();
  EXPECT_EQ(banner[0].params["position"], "TopCenter");
  EXPECT_EQ(events().Count("max", "hide_banner"), 1);
  auto level = events().Of("firebase", "level_start");
  ASSERT_EQ(level.size(), 1u) << events().Dump();
  EXPECT_EQ(level[0].params["level"], "42");
  EXPECT_EQ(events().Count("max", "show_rewarded"), 1);

  auto* app = GameObject::Find("SdkSampleApp")->GetComponent<SdkSampleApp>();
  Transform* result = app->transform()->Find(KestrelSample::AdSampleScreen::CellPath("Cell_ResultRewarded"));
  // The text depends on how the ad ended, so only its presence is checked.
  EXPECT_FALSE(result->GetComponent<Text>()->text().empty());
  EXPECT_GE(app->IlrdLines().size(), 1u);
}

}  // namespace
