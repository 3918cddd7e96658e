// A backend that offers no format at all: it implements only its state and Init, and the manager
// built on it reports every format as not offered and refuses every request.
#include <gtest/gtest.h>

#include "game/ads/AdApiFactory.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

// This class can be instantiated only while every other IAdApi method has a default body. The
// answers checked below therefore start from those defaults, and a new pure virtual method would
// stop this file from compiling.
class BareBackend final : public kestrel::IAdApi {
 public:
  kestrel::SDKStatus State() const override { return _state; }
  void Init(std::shared_ptr<kestrel::AppAdSettingsV2>, std::shared_ptr<kestrel::UmpController>, engine::GameObject*,
            std::shared_ptr<kestrel::ILRDEvents>) override {
    // Ready is reached inside Init, so the manager has no backend start-up to wait for.
    _state = kestrel::SDKStatus::Ready;
  }

 private:
  kestrel::SDKStatus _state = kestrel::SDKStatus::None;
};

class CapabilitiesTest : public ads_test::AdsFixture {};

TEST_F(CapabilitiesTest, ABackendOfferingNothingReportsEveryFormatAsNotOffered) {
  kestrel::AdApiFactory::SetOverride([] { return std::make_unique<BareBackend>(); });
  kestrel::AppAdManagerV2* m = game::AdManagerAccess::GetOrCreate();
  m->Init("develop", [](bool) {});
  // The None and false answers below are meant to come from a manager that is ready, so the test
  // stops here if it is not.
  Step(3);
  ASSERT_EQ(m->State(), kestrel::AppAdManagerV2::eState::Ready);

  EXPECT_EQ(m->BannerState(), kestrel::eBannerState::None);
  EXPECT_EQ(m->RewardState(), kestrel::eRewardState::None);
  EXPECT_FALSE(game::AdManagerAccess::IsRewardAdReady());
  EXPECT_FALSE(game::AdManagerAccess::IsInterstitialAdReady());
  m->ShowBanner();  // nothing to show; must not fail

  // Both requests share one counter: one OnFail from each gives 2, so a lost or repeated report
  // changes the sum. The count is read after two more frames, which leaves room for events
  // delivered later than the call.
  int fails = 0;
  auto reward = std::make_shared<kestrel::RewardResultEvents>();
  reward->OnFail.Add([&] { ++fails; });
  game::AdManagerAccess::ShowRewardSimple(game::AdManagerAccess::RewardPlacement::Test, reward);
  auto interstitial = std::make_shared<kestrel::InterstitialResultEvents>();
  interstitial->OnFail.Add([&] { ++fails; });
  game::AdManagerAccess::ShowInterstitialSimple(game::AdManagerAccess::InterstitialPlacement::Game, interstitial);
  Step(2);
  EXPECT_EQ(fails, 2);
  EXPECT_FALSE(game::AdManagerAccess::IsFullScreenAdWorking());

  EXPECT_FALSE(m->IsAvailableConsentForm());
  std::vector<kestrel::UmpAsyncRunner::FormResult> forms;
  // No frame is stepped before the check, so the single LoadError has to arrive within the call
  // itself.
  m->Async_ShowConsentForm([&](kestrel::UmpAsyncRunner::FormResult r) { forms.push_back(r); });
  EXPECT_EQ(forms, std::vector<kestrel::UmpAsyncRunner::FormResult>{kestrel::UmpAsyncRunner::FormResult::LoadError});
}

}  // namespace
