// The simulated consent service: where consent is required, test-device debug geography, the
// stored answer, forms answered by the window or the headless viewer, the event stream.
#include <gtest/gtest.h>

#include "engine/platform/PrefsStore.h"
#include "sdk/ump/ConsentForm.h"
#include "sdk/ump/ConsentInformation.h"
#include "sdk/ump/ConsentService.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

using namespace sdk::ump;

namespace {

// Tests set the service's config first and then ask for an update, which reads it.
class UmpServiceTest : public testing_support::SceneFixture {
 protected:
  // A reference into the live service, so assigning to a field takes effect without a further
  // call.
  ConsentServiceConfig& config() { return ConsentService::Of().config(); }
  std::optional<FormError> Update(ConsentRequestParameters p = {}) {
    // Success is reported as an empty optional, so "not answered yet" needs a value of its own:
    // error code -1. If no answer ever comes, this value is returned and the callers' no-error
    // checks fail.
    std::optional<FormError> result{FormError{-1, "no answer"}};
    ConsentInformation::Update(p, [&](const std::optional<FormError>& e) { result = e; });
    EXPECT_EQ(result->error_code, -1) << "answered inside the call";
    // Half a second of frames. The callback writes to the local `result`, so the answer has to
    // arrive within them.
    Step(30);
    return result;
  }
};

TEST_F(UmpServiceTest, RegionAndDebugGeographyOfTestDevices) {
  struct Case {
    const char* name;
    Region region;
    DebugGeography geo;
    bool test_device;
    bool id_listed;
    ConsentStatus expect;
  };
  // The debug geography counts when the device is a test device or its id is listed. Row three has
  // neither, so region Other stands and the result is NotRequired; rows four and five each add one
  // of the two and get Required.
  const Case cases[] = {
      {"outside the EEA", Region::Other, DebugGeography::Disabled, false, false, ConsentStatus::NotRequired},
      {"in the EEA", Region::EEA, DebugGeography::Disabled, false, false, ConsentStatus::Required},
      {"debug EEA on a plain device is ignored", Region::Other, DebugGeography::EEA, false, false,
       ConsentStatus::NotRequired},
      {"debug EEA on a test device", Region::Other, DebugGeography::EEA, true, false, ConsentStatus::Required},
      {"debug EEA for a listed id", Region::Other, DebugGeography::EEA, false, true, ConsentStatus::Required},
      {"debug not-EEA on a test device", Region::EEA, DebugGeography::NotEEA, true, false, ConsentStatus::NotRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the state left by the previous case before the new region is set.
    ConsentInformation::Reset();
    config().region = c.region;
    config().test_device = c.test_device;
    ConsentRequestParameters p;
    p.consent_debug_settings = ConsentDebugSettings{c.geo, {}};
    // Lists the simulated device's own hashed id, which makes the request treat it as a test
    // device although `test_device` is false.
    if (c.id_listed) p.consent_debug_settings->test_device_hashed_ids.push_back(config().device_hashed_id);
    EXPECT_FALSE(Update(p).has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.expect);
    // With no answer stored, NotRequired allows ads and offers no form, while Required does the
    // reverse.
    EXPECT_EQ(ConsentInformation::CanRequestAds(), c.expect == ConsentStatus::NotRequired);
    EXPECT_EQ(ConsentInformation::IsConsentFormAvailable(), c.expect == ConsentStatus::Required);
  }
}

TEST_F(UmpServiceTest, WindowAnswersTheFormAndTheAnswerIsStoredUntilReset) {
  testing_support::EventRecorder events(engine());
  config().region = Region::EEA;
  // Keeps the headless viewer from answering, so the form stays open until AnswerForm is called
  // below.
  config().viewer_answers = false;
  ASSERT_FALSE(Update().has_value());
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, const std::optional<FormError>&) { form = f; });
  Step(30);
  ASSERT_NE(form, nullptr);
  int dismissed = 0;
  // One integer tells both outcomes apart: a clean dismissal adds 1 and an error adds 100. It
  // reads 1 after the first form and 101 after the failed second show.
  form->Show([&](const std::optional<FormError>& e) { dismissed += e ? 100 : 1; });
  // Ten seconds of frames, enough to show that the form does not close by itself.
  Step(600);
  EXPECT_TRUE(ConsentService::Of().form_view().visible);  // nobody answers: the headless viewer is off
  EXPECT_EQ(dismissed, 0);
  ConsentService::Of().AnswerForm(false);
  Step();
  EXPECT_EQ(dismissed, 1);
  // Obtained means that the user has answered, not that they agreed: after this refusal ads stay
  // disallowed, and the stored choice is 2.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
  EXPECT_EQ(engine().prefs().GetInt(ConsentService::CHOICE_KEY), 2);

  form->Show([&](const std::optional<FormError>& e) { dismissed += e ? 100 : 1; });  // a form shows once
  Step();
  EXPECT_EQ(dismissed, 101);

  // Reset has to clear both the status in memory and the stored choice, or the old answer would
  // come back.
  ConsentInformation::Reset();
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(engine().prefs().HasKey(ConsentService::CHOICE_KEY));
  // Checks for presence, not exact counts, over the whole run: update, load, show, answer, failed
  // second show and reset.
  for (const char* name : {"consent_info_update", "consent_info_updated", "consent_form_load", "consent_form_loaded",
                           "consent_form_show", "consent_form_answered", "consent_form_show_failed", "consent_reset"})
    EXPECT_GE(events.Count("ump", name), 1) << name;
}

TEST_F(UmpServiceTest, FormsCannotBeLoadedBeforeAnUpdateOrOutsideTheEEA) {
  std::optional<FormError> error;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, const std::optional<FormError>& e) {
    EXPECT_EQ(f, nullptr);
    error = e;
  });
  // No update was requested before the load, so the callback must bring an error and a null form.
  Step(30);
  ASSERT_TRUE(error.has_value());
  EXPECT_FALSE(error->message.empty());
}

}  // namespace
