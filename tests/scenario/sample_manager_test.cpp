// The KestrelSampleManager sample screen on the headless game: the scene's own ad manager in
// either mode, the rectangle buttons, and revenue lines without any analytics.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/samples/KestrelSampleManager.h"
#include "tests/support/game/GameFixture.h"
#include "engine/platform/Screen.h"

using namespace engine;
using KestrelSample::KestrelSampleManager;

namespace {

// Tests the sample screen that works with an ad manager placed in the scene instead of one
// obtained through the game's access class. Two tests boot the scene as it is stored. The others
// load its JSON over an empty scene and change it first, to switch the mode or to take the manager
// away. Checks compare the screen's cells with the state of the manager found in the scene.
class SampleManagerTest : public testing_support::GameFixture {
 protected:
  KestrelSampleManager* screen() {
    return GameObject::Find("KestrelSampleManager")->GetComponent<KestrelSampleManager>();
  }
  // Needs the manager's object in the scene, as the result of Find is used unchecked. The test
  // that removes the manager must not call this or ToReady.
  kestrel::AppAdManagerV2* manager() {
    return GameObject::Find("AppAdManagerV2")->GetComponent<kestrel::AppAdManagerV2>();
  }
  Transform* At(const std::string& path) {
    Transform* t = screen()->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  std::string Cell(const std::string& name) {
    Transform* t = At(KestrelSample::AdSampleScreen::CellPath(name));
    return t ? t->GetComponent<Text>()->text() : "<missing>";
  }
  void Press(const std::string& path) {
    Transform* t = At(path);
    ASSERT_NE(t, nullptr);
    t->GetComponent<Button>()->Press();
  }
  /// Builds the manager scene after `edit` has changed its JSON.
  void BootEdited(const std::function<void(Json&)>& edit) {
    // The empty scene brings the engine up first; the edited objects are then built into the
    // running game, so the edit is in place before any of them exists.
    ASSERT_TRUE(Boot("Test/EmptyScene")) << log().Dump();
    std::ifstream in(asset_root / "Scenes/AdSampleManager.json");
    std::stringstream text;
    text << in.rdbuf();
    Json scene = Json::parse(text.str());
    edit(scene);
    BuildSceneObjects(scene["objects"], "AdSampleManager.json");
  }
  // Returns a reference into the scene that was passed in, so writing to it changes what gets
  // built. It throws when there is no such component, since an edit that did nothing would make
  // the test meaningless.
  static Json& ScreenComponent(Json& scene) {
    for (Json& o : scene["objects"])
      for (Json& c : o["components"])
        if (c["type"] == "KestrelSample.KestrelSampleManager") return c;
    throw std::runtime_error("no screen component");
  }
  void ToReady() {
    // Waits on the manager's state and not on the screen's; the step after it lets the cells
    // follow.
    ASSERT_TRUE(StepUntil([&] { return manager()->State() == kestrel::AppAdManagerV2::eState::Ready; }, 600))
        << log().Dump();
    Step();
  }
};

TEST_F(SampleManagerTest, DrivesTheScenesManagerInDevelopModeAndStartsNoSdkOfItsOwn) {
  ASSERT_TRUE(Boot("Scenes/AdSampleManager")) << log().Dump();
  Step();
  EXPECT_EQ(manager()->Mode(), std::optional<std::string>("develop"));
  EXPECT_EQ(Cell("Cell_AdMode"), "Develop");
  EXPECT_EQ(Cell("Cell_WrapperMode"), "AppLovin");
  EXPECT_EQ(Cell("Cell_Width"), std::to_string(engine().screen().width));
  ToReady();
  EXPECT_EQ(Cell("Cell_Mgr"), "Ready");
  EXPECT_EQ(Cell("Cell_Consent"), "") << "this screen leaves the consent status cell alone";
  EXPECT_NE(Cell("Cell_DeviceScale"), "");
  EXPECT_EQ(Cell("Cell_NativeHeight"), std::to_string(engine().screen().height));
  EXPECT_EQ(events().Count("tenjin", "connect"), 0) << events().Dump();
  EXPECT_EQ(events().Count("facebook"), 0) << events().Dump();

  // A record left at its defaults must still be written out, with its value as 0.0 and not left
  // out.
  manager()->OnRewardEvent.Invoke(std::make_shared<kestrel::ILRDData>());
  Step();
  ASSERT_EQ(screen()->IlrdLines().size(), 1u);
  EXPECT_NE(screen()->IlrdLines()[0]->text().find("\"value\":0.0"), std::string::npos)
      << screen()->IlrdLines()[0]->text();
  EXPECT_EQ(events().Count("firebase", "ad_impression_self"), 0);
}

TEST_F(SampleManagerTest, RectangleButtonsPlaceAndHideTheRectangle) {
  ASSERT_TRUE(Boot("Scenes/AdSampleManager")) << log().Dump();
  ToReady();
  for (const char* button :
       {"ShowRectangle", "ShowRectanglePos1", "ShowRectanglePos2", "ShowRectanglePos3", "ShowRectanglePosDefault"}) {
    SCOPED_TRACE(button);
    // Hiding first clears the request, so the check after the press proves that this button set it
    // and not the one before.
    Press("HideRectangle");
    EXPECT_FALSE(manager()->IsRectangleRequestedShow());
    Press(button);
    EXPECT_TRUE(manager()->IsRectangleRequestedShow());
  }
  // The last button's request still stands, so the cell has only to wait for the rectangle to load
  // and appear.
  ASSERT_TRUE(StepUntil([&] { return Cell("Cell_RectangleShowState") == "○"; }, 1200)) << log().Dump();
  Press("HideRectangle");
  Step(2);
  EXPECT_EQ(Cell("Cell_RectangleShowState"), "×");
}

TEST_F(SampleManagerTest, ReleaseModeLoadsTheReleaseSettings) {
  BootEdited([](Json& scene) { ScreenComponent(scene)["adMode"] = "Release"; });
  Step();
  EXPECT_EQ(manager()->Mode(), std::optional<std::string>("release"));
  EXPECT_EQ(Cell("Cell_AdMode"), "Release");
  ToReady();
  // The message says that loading the settings file failed, so it must be absent once the release
  // settings are in use.
  EXPECT_FALSE(log().Contains(LogLevel::Error, "設定ファイルのロードに失敗しました。")) << log().Dump();
}

TEST_F(SampleManagerTest, WithoutAManagerTheScreenShowsItsLayoutAndButtonsDoNothing) {
  BootEdited([](Json& scene) {
    // The manager is erased before the screen is looked up, because the lookup returns a reference
    // into this same array. The screen's own link to the manager goes too, so that it names no
    // object that is gone.
    scene["objects"].erase(0);  // the manager's object
    ScreenComponent(scene).erase("appAdManagerV2");
  });
  Step();
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no ad manager")) << log().Dump();
  EXPECT_EQ(Cell("Cell_AdMode"), "Develop");
  for (const char* button :
       {"ShowReward", "ShowInterstitial", "ShowbannerTop", "ToggleAppOpenAd", "ShowConsentForm", "ShowRectanglePos1"})
    Press(button);
  Step(3);
  EXPECT_EQ(Cell("Cell_Mgr"), "");
  // An exception raised in a button's handler would end up in the log, so the count covers all the
  // presses above.
  EXPECT_EQ(log().Count(LogLevel::Exception), 0) << log().Dump();
}

}  // namespace
