// The real ad manager over the MAX backend and a network that fills half of its loads: every
// interstitial request is either shown and closed (one OnRewarded) or refused at once, and the
// unit keeps coming back to Ready after failed loads.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "sdk/max/MaxNetwork.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/EventRecorder.h"

using game::AdManagerAccess;

namespace {

// Drives the ad manager at a steady pace of requests while the simulated network refuses about
// half of the loads, once with no display failures and once with one in ten. Each request keeps
// its own counters, filled by the callbacks handed to the manager, and the loop watches the unit's
// state between requests. The totals are summed after a final quiet minute and then compared with
// the events the network recorded.
class MaxFillTest : public ads_test::AdsFixture {};

TEST_F(MaxFillTest, HalfFilledNetworkEveryRequestShowsOnceOrIsRefusedAtOnce) {
  struct Case {
    double display_failure_rate;
    int expect_failed_min;  // accepted requests that end in OnFail
  } cases[] = {{0.0, 0}, {0.1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display_failure_rate);
    RestartAds();
    testing_support::EventRecorder events(engine());
    sdk::max::MaxNetwork& net = sdk::max::MaxNetwork::Of();
    net.viewer_closes = true;
    // The profile is set before Init, so the loads that follow it already run with these rates and
    // delays.
    net.profile().interstitial.fill_rate = 0.5;
    net.profile().interstitial.load_latency_s = 2.0;
    net.profile().interstitial.display_failure_rate = c.display_failure_rate;
    net.profile().rewarded.fill_rate = 0.5;
    net.profile().rewarded.load_latency_s = 2.0;

    kestrel::AppAdManagerV2* m = AdManagerAccess::GetOrCreate();
    m->Init("release", nullptr);
    for (int i = 0; i < 600 && m->State() != kestrel::AppAdManagerV2::eState::Ready; ++i) Step();
    ASSERT_EQ(m->State(), kestrel::AppAdManagerV2::eState::Ready) << log().Dump();

    struct Request {
      bool accepted = false;
      int rewarded = 0, failed = 0;
    };
    constexpr int kRequests = 1000;
    constexpr int kFramesBetween = 600;  // one request per 10 s of play
    std::vector<std::shared_ptr<Request>> requests;
    int recovered = 0;  // Ready again after the unit had rested in LoadError
    bool was_load_error = false;
    for (int i = 0; i < kRequests; ++i) {
      // The callbacks hold the request by shared pointer, because an answer can arrive many frames
      // after this pass of the loop has ended.
      auto r = std::make_shared<Request>();
      auto record = std::make_shared<kestrel::InterstitialResultEvents>();
      record->OnRewarded += [r] { ++r->rewarded; };
      record->OnFail += [r] { ++r->failed; };
      r->accepted = AdManagerAccess::ShowInterstitial(AdManagerAccess::InterstitialPlacement::GameClear, record);
      requests.push_back(r);
      // A refusal must not call back from inside ShowInterstitial. The sum after the loop looks
      // again, for an answer that came late.
      if (!r->accepted) {
        EXPECT_EQ(r->rewarded + r->failed, 0) << "request " << i << " was refused but answered";
      }
      for (int f = 0; f < kFramesBetween; ++f) {
        Step();
        const auto s = m->InterstitialState();
        if (s == kestrel::eInterstitialState::LoadError) was_load_error = true;
        // Counts one recovery per rest in LoadError, however many failed loads came in between:
        // LoadError, a retry, LoadError, then Ready adds 1. The state is sampled once after each
        // step.
        if (s == kestrel::eInterstitialState::Ready && was_load_error) {
          was_load_error = false;
          ++recovered;
        }
      }
    }
    // Gives the last accepted request time to end before its counters are read.
    Step(60 * 60);

    int shown = 0, refused = 0, failed = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
      const Request& r = *requests[i];
      if (!r.accepted) {
        ++refused;
        EXPECT_EQ(r.rewarded + r.failed, 0) << "request " << i;
        continue;
      }
      // Exactly one answer of either kind, so the two sums below count requests and not callbacks.
      EXPECT_EQ(r.rewarded + r.failed, 1) << "request " << i << ": rewarded " << r.rewarded << ", failed " << r.failed;
      shown += r.rewarded;
      failed += r.failed;
    }
    EXPECT_EQ(shown + failed + refused, kRequests);
    EXPECT_GE(failed, c.expect_failed_min);
    if (c.display_failure_rate == 0.0) {
      EXPECT_EQ(failed, 0);
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(events.Count("max", "ad_load_failed"), 0);
    EXPECT_GT(recovered, 0);
    // An ad that failed to display must not be reported as hidden, so only the shown ones match.
    EXPECT_EQ(events.Count("max", "ad_hidden"), shown);
    std::printf(
        "[fill 0.5, latency 2 s, display failures %.0f%%] of %d requests: %d shown, %d failed to display, "
        "%d refused; the unit came back from LoadError %d times\n",
        c.display_failure_rate * 100.0, kRequests, shown, failed, refused, recovered);
  }
}

}  // namespace
