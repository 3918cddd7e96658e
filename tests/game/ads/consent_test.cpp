// Consent flows over the simulated consent service: not required, required then obtained,
// rejected and asked again, failures retried, stored answers across a restart; the runner's
// waiting rules; quitting; the tracking permission on Android.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/ads/ATT.h"
#include "game/ads/UmpController.h"
#include "game/ads/UmpModule.h"
#include "sdk/ump/ConsentInformation.h"
#include "sdk/ump/ConsentService.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/EventRecorder.h"

using kestrel::UmpAsyncRunner;
using kestrel::UmpController;
using State = UmpController::eInitState;
using sdk::ump::ConsentService;

namespace {

// By default the viewer is in a region that requires consent and answers the form unaided after
// half a second. Tests change this through service() before the step it should affect.
class ConsentTest : public ads_test::AdsFixture {
 protected:
  ConsentTest() { Configure(); }
  void Configure() {
    auto& c = ConsentService::Of().config();
    c.region = sdk::ump::Region::EEA;
    c.viewer_answers = true;
    c.viewer_answer_after_s = 0.5;
  }
  // Returns the live configuration by reference, so an assignment takes effect without a further
  // call.
  sdk::ump::ConsentServiceConfig& service() { return ConsentService::Of().config(); }
  // Steps frames (the controller updated after each, as the ad manager does) until `done` holds.
  template <class F>
  int Run(UmpController& c, F done, int max_frames = 600) {
    // The condition is tested after a Step and an Update, so success is at least 1 even if it held
    // beforehand. Running out of frames gives -1, which is why callers check for a result above 0.
    for (int i = 1; i <= max_frames; ++i) {
      Step();
      c.Update();
      if (done()) return i;
    }
    return -1;
  }
  int RunUntil(UmpController& c, State s) {
    return Run(c, [&] { return c.InitState() == s; });
  }
};

TEST_F(ConsentTest, NotRequiredEndsInSuccessWithoutAForm) {
  testing_support::EventRecorder events(engine());
  service().region = sdk::ump::Region::Other;
  UmpController c;
  c.Init();
  // Init starts the information request within the call, while its answer comes in later frames.
  EXPECT_EQ(c.InitState(), State::ConsentInformationUpdating);
  EXPECT_GT(RunUntil(c, State::SuccessConsent), 0);
  EXPECT_EQ(events.Count("ump", "consent_form_show"), 0);
  EXPECT_EQ(c.ConsentStatus(), kestrel::UMPConsentStatus::NotRequired);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info,
                             "Consent information updated to NotRequired. You may load the consent form."));
}

TEST_F(ConsentTest, RequiredShowsTheFormAndTheViewersConsentEndsInSuccess) {
  UmpController c;
  // Before the information request there is no form to offer; it becomes available once the status
  // is known to be Required.
  EXPECT_FALSE(c.IsAvailableConsentForm());
  c.Init();
  EXPECT_GT(RunUntil(c, State::ConsentChecking), 0);
  EXPECT_TRUE(c.IsAvailableConsentForm());
  // Catches the form on screen in the frames before the viewer answers, so the success that
  // follows is shown to have passed through a visible form.
  EXPECT_GT(Run(c, [] { return ConsentService::Of().form_view().visible; }), 0);
  EXPECT_GT(RunUntil(c, State::SuccessConsent), 0);
  EXPECT_TRUE(c.CanRequestAds());
  EXPECT_EQ(c.ConsentStatus(), kestrel::UMPConsentStatus::Obtained);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info,
                             "Consent information updated to Required. You may load the consent form."));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Consent form is loaded and is ready to show."));

  // The answer is stored: after a restart consent is known before any request and no form shows.
  RestartAds();
  Configure();
  // Created after the restart, so it counts the second run only; the first run did show a form.
  testing_support::EventRecorder events(engine());
  EXPECT_EQ(sdk::ump::ConsentInformation::GetConsentStatus(), sdk::ump::ConsentStatus::Obtained);
  EXPECT_TRUE(sdk::ump::ConsentInformation::CanRequestAds());
  UmpController again;
  again.Init();
  EXPECT_GT(RunUntil(again, State::SuccessConsent), 0);
  EXPECT_EQ(events.Count("ump", "consent_form_show"), 0);
}

TEST_F(ConsentTest, RejectionWaitsForReInitWhichShowsTheFormAgain) {
  service().viewer_accepts = false;
  UmpController c;
  // ReInitForConsentRejected is valid only after a rejection. Called in state None it throws and
  // leaves the state unchanged.
  EXPECT_THROW(c.ReInitForConsentRejected(), std::logic_error);
  EXPECT_EQ(c.InitState(), State::None);
  c.Init();
  EXPECT_GT(RunUntil(c, State::RejectedConsent), 0);
  EXPECT_FALSE(c.CanRequestAds());
  Step(60);
  c.Update();
  EXPECT_EQ(c.InitState(), State::RejectedConsent);  // no automatic retry

  // The viewer's answer has to change before the form is shown again, or the second form would end
  // in a rejection too.
  service().viewer_accepts = true;
  c.ReInitForConsentRejected();
  EXPECT_EQ(c.InitState(), State::StartRequireConsent);
  EXPECT_GT(RunUntil(c, State::SuccessConsent), 0);
}

TEST_F(ConsentTest, FailedRequestsAreRetriedOnEveryUpdateUntilTheySucceed) {
  // The recorder has to exist before Init, because the first information request is sent from
  // inside that call.
  testing_support::EventRecorder events(engine());
  service().fail_next_updates = 2;
  service().fail_next_loads = 1;
  service().fail_next_shows = 1;
  UmpController c;
  c.Init();
  EXPECT_GT(RunUntil(c, State::SuccessConsent), 0);
  // Each failure was followed by a new request: 2 failed updates, then a failed load and a failed show.
  EXPECT_EQ(events.Count("ump", "consent_info_update_failed"), 2);
  EXPECT_EQ(events.Count("ump", "consent_form_load_failed"), 1);
  EXPECT_EQ(events.Count("ump", "consent_form_show_failed"), 1);
  // The show that failed produces no answer, so only the later successful one is counted.
  EXPECT_EQ(events.Count("ump", "consent_form_answered"), 1);
  // Two failed requests and the one that succeeded make 3. The failed load and the failed show are
  // retried without asking for the consent information again.
  EXPECT_EQ(events.Count("ump", "consent_info_update"), 3);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Failed to update consent information with error: "));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Failed to load consent form with error: "));
}

TEST_F(ConsentTest, InitTwiceStartsOnceButRestartsAtOnceAfterAFailure) {
  testing_support::EventRecorder events(engine());
  service().fail_next_updates = 1;
  UmpController c;
  c.Init();
  // The first request is still in flight, so this call must not send another.
  c.Init();
  EXPECT_EQ(events.Count("ump", "consent_info_update"), 1);
  // Only the engine is stepped here. Calling Update as well would retry the request and could move
  // the controller out of the failed state before the test sees it.
  for (int i = 0; i < 60 && c.InitState() != State::FailedConsentInformationUpdate; ++i) Step();
  ASSERT_EQ(c.InitState(), State::FailedConsentInformationUpdate);
  c.Init();
  EXPECT_EQ(c.InitState(), State::ConsentInformationUpdating);
  EXPECT_EQ(events.Count("ump", "consent_info_update"), 2);
}

TEST_F(ConsentTest, RunnerWaitsForAFormLoadAndAReShowWhileLoadingReportsTwice) {
  UmpController c;
  c.Init();
  // RunUntil stops on the first frame in ConsentChecking, early enough for the load to be
  // unfinished; the assertion after it confirms that, as the rest of the test depends on it.
  ASSERT_GT(RunUntil(c, State::ConsentChecking), 0);  // a form is loading now
  ASSERT_EQ(c.module().GetConsentFormStatus(), kestrel::UmpModule::ConsentFormStatus::Loading);

  // An information request made during the load is answered only after it.
  int answered = 0;
  c.runner().AsyncGetConsentInformation([&](bool, kestrel::UMPConsentStatus) { ++answered; }, [] {}, false);
  EXPECT_TRUE(c.runner().waiting_consent_info_load());
  EXPECT_EQ(answered, 0);

  // A second show while loading: LoadError at once, then the running load goes on to the form.
  std::vector<UmpAsyncRunner::FormResult> results;
  c.runner().AsyncShowConsentForm([&](UmpAsyncRunner::FormResult r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<UmpAsyncRunner::FormResult>{UmpAsyncRunner::FormResult::LoadError});
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Consent form is already showing or loading."));
  // The runner is updated directly, without the controller, until the callback has been called
  // twice or the frame limit is reached.
  for (int i = 0; i < 120 && results.size() < 2; ++i) {
    Step();
    c.runner().Update();
    // From the first frame on which the load is over, the waiting information request must have
    // been answered, and exactly once however many frames follow.
    if (c.module().GetConsentFormStatus() != kestrel::UmpModule::ConsentFormStatus::Loading) {
      EXPECT_EQ(answered, 1);
    }
  }
  // The same callback receives both results in this order: LoadError from the refused second show,
  // then Close from the form that the running load led to. A callback passed here must therefore
  // cope with a second call.
  EXPECT_EQ(results, (std::vector<UmpAsyncRunner::FormResult>{UmpAsyncRunner::FormResult::LoadError,
                                                              UmpAsyncRunner::FormResult::Close}));
}

TEST_F(ConsentTest, QuitDetachesTheModuleAndOddStatusesReadAsUnknown) {
  UmpController c;
  // Quitting leaves the controller without its module: CanRequestAds answers false, while showing
  // a form or calling Init throws.
  c.OnApplicationQuit();
  EXPECT_FALSE(c.CanRequestAds());
  EXPECT_THROW(c.AsyncShowConsentForm([](UmpAsyncRunner::FormResult) {}), std::logic_error);
  try {
    // A try block is used instead of EXPECT_THROW so that the message can be compared too. If Init
    // returns normally, FAIL ends the test.
    c.Init();
    FAIL() << "expected the missing module to be reported";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "ConsentModule is null.");
  }

  // 7 matches no known status. Reading it through ConsentStatus gives Unknown, whereas the
  // information report throws on it. A new controller is needed because the first one has lost its
  // module.
  service().reported_status = 7;
  UmpController odd;
  EXPECT_EQ(odd.ConsentStatus(), kestrel::UMPConsentStatus::Unknown);
  odd.Init();
  Step(30);
  odd.Update();
  // The information report fails on the unknown value; the flow waits and nothing crashes.
  EXPECT_EQ(odd.InitState(), State::ConsentInformationUpdating);
  // The exception ends up in the log instead of leaving Step, so the frames keep running.
  EXPECT_TRUE(log().Contains(engine::LogLevel::Exception, "is not a consent status"));
}

TEST_F(ConsentTest, TrackingPermissionOnAndroidAnswersAuthorizedAtOnce) {
  using game::ATT;
  EXPECT_EQ(ATT::GetAttStatus(), ATT::ATTStatus::authorized);
  std::vector<ATT::ATTStatus> got;
  ATT::ShowRequestATTAlert([&](ATT::ATTStatus s) { got.push_back(s); });
  EXPECT_EQ(got, std::vector<ATT::ATTStatus>{ATT::ATTStatus::authorized});
  // With nothing pending the report is dropped. The earlier callback was used up by its one answer
  // and is not called again, so the size stays 1.
  ATT::ReportResult("denied");  // no request pending
  EXPECT_EQ(got.size(), 1u);
  // Matching is case-sensitive: "Authorized" with a capital letter is an unknown text and maps to
  // error, not to authorized.
  for (auto [text, status] : {std::pair{"notDetermined", ATT::ATTStatus::notDetermined},
                              {"restricted", ATT::ATTStatus::restricted},
                              {"denied", ATT::ATTStatus::denied},
                              {"Authorized", ATT::ATTStatus::error}})
    EXPECT_EQ(ATT::ToStatus(text), status) << text;
}

}  // namespace
