#include <gtest/gtest.h>

#include "sdk/facebook/FB.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace sdk::facebook;
using testing_support::EventRecorder;

class FacebookSdkTest : public testing_support::SceneFixture {};

TEST_F(FacebookSdkTest, InitCompletesOnALaterFrameAndThenActivates) {
  EventRecorder rec(engine());
  FacebookSdk::Of().config().init_frames = 2;
  int inits = 0;
  bool initialised_in_callback = false;
  FB::Init(
      [&] {
        ++inits;
        initialised_in_callback = FB::IsInitialized();
        FB::ActivateApp();
      },
      [](bool) {});
  // Its callback must never run, which is why inits ends at 1 and not 2.
  FB::Init([&] { ++inits; }, [](bool) {});  // while starting: refused
  EXPECT_FALSE(FB::IsInitialized());
  Step();
  // One of the two configured frames has passed, so nothing may have been called yet.
  EXPECT_EQ(inits, 0);
  Step();
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(initialised_in_callback);
  EXPECT_EQ(FacebookSdk::Of().activation_count(), 1);
  std::vector<std::string> names;
  for (const auto& e : rec.Of("facebook")) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"init", "init_complete", "activate_app"}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "while the SDK is starting"));
}

TEST_F(FacebookSdkTest, AFailedInitStillCallsBackAndActivationIsRefused) {
  FacebookSdk::Of().config().init_succeeds = false;
  bool called = false;
  FB::Init([&] { called = true; }, [](bool) {});
  Step(FacebookSdk::Of().config().init_frames);
  // The callback tells only that the attempt is over; callers must ask IsInitialized for the
  // outcome.
  EXPECT_TRUE(called);
  EXPECT_FALSE(FB::IsInitialized());
  FB::ActivateApp();
  EXPECT_EQ(FacebookSdk::Of().activation_count(), 0);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "ActivateApp dropped"));
}

TEST_F(FacebookSdkTest, HideCallbackRunsOnTheNextFrameAndItsExceptionsAreLogged) {
  std::vector<bool> shown;
  // The throwing init handler must not stop the hide callback, given in the same call, from
  // working later.
  FB::Init([] { throw std::runtime_error("init handler"); }, [&](bool s) { shown.push_back(s); });
  Step(FacebookSdk::Of().config().init_frames);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Exception, "init handler"));
  FacebookSdk::Of().SimulateGameShown(false);
  FacebookSdk::Of().SimulateGameShown(true);
  EXPECT_TRUE(shown.empty());
  Step();
  // Both changes were queued in one frame and arrive together, in the order they were made.
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

}  // namespace
