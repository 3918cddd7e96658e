#include "sdk/ump/ConsentService.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "sdk/EventStream.h"
#include "sdk/ShownScreens.h"
#include "sdk/ump/ConsentForm.h"
#include "sdk/ump/ConsentInformation.h"

namespace sdk::ump {

std::string ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  // Reached for values outside the enumeration, which a configured reported_status can produce: 7
  // gives "7".
  return std::to_string(static_cast<std::int32_t>(s));
}

namespace {
constexpr int CHOICE_NONE = 0, CHOICE_CONSENT = 1, CHOICE_NO_CONSENT = 2;

void Post(const std::string& name, engine::Json params = engine::Json::object()) {
  EventStream::Of().Post("ump", name, std::move(params));
}

const char* GeographyName(DebugGeography g) {
  switch (g) {
    case DebugGeography::Disabled: return "Disabled";
    case DebugGeography::EEA: return "EEA";
    case DebugGeography::NotEEA: return "NotEEA";
  }
  return "Disabled";
}

// Runs a caller's callback behind the exception barrier, so one that throws does not stop the
// remaining answers of the frame.
template <class F>
void Deliver(const char* what, F&& f) {
  engine::CatchAndLog([what] { return std::string("ump ") + what + " callback"; }, std::forward<F>(f));
}
}  // namespace

ConsentService::ConsentService() : engine_(&engine::Engine::Require()) {
  engine::PrefsStore& prefs = engine_->prefs();
  status_ = static_cast<ConsentStatus>(prefs.GetInt(STATUS_KEY, 0));
  choice_ = prefs.GetInt(CHOICE_KEY, CHOICE_NONE);
  config_.viewer_answers = engine_->config().headless;
}

ConsentService& ConsentService::Of() { return engine::Engine::Require().GetOrAddModule<ConsentService>(); }

double ConsentService::Now() const { return engine_->time().realtime; }

// A negative delay counts as zero. Even a zero delay waits for OnFrameBegin to collect it, which
// keeps callbacks out of the call that caused them.
void ConsentService::Later(double delay_s, std::function<void()> fn) {
  pending_.push_back(Pending{Now() + std::max(0.0, delay_s), next_order_++, std::move(fn)});
}

void ConsentService::Store() {
  engine::PrefsStore& prefs = engine_->prefs();
  prefs.SetInt(STATUS_KEY, static_cast<int>(status_));
  prefs.SetInt(CHOICE_KEY, choice_);
}

void ConsentService::OnFrameBegin() {
  // Answers due by now, in the order they were scheduled; answers scheduled by these wait a frame.
  const double now = Now();
  // Due entries leave pending_ before any of them runs, because a callback may call Later and the
  // push_back could invalidate iterators into the vector.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small tolerance keeps rounding in the sum of time and delay from postponing an answer by
    // a frame.
    if (it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Sorted by order, not by due time: a load queued first with 0.3 s runs before an update queued
  // second with 0.2 s when one long frame covers both.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
  for (auto& p : due) p.fn();

  // With the default 1.5 s, a form shown at 10.0 is answered in the first frame at or after 11.5.
  // The dismissal callback is queued by AnswerForm after this frame's batch, so it runs in a later
  // frame.
  if (view_.visible && config_.viewer_answers && now - view_.shown_at >= config_.viewer_answer_after_s - 1e-9)
    AnswerForm(config_.viewer_accepts);
}

void ConsentService::Update(const ConsentRequestParameters& params, ErrorCallback on_done) {
  engine::Json p = {{"tag_for_under_age_of_consent", params.tag_for_under_age_of_consent}};
  bool test_device = config_.test_device;
  DebugGeography geo = DebugGeography::Disabled;
  if (params.consent_debug_settings) {
    geo = params.consent_debug_settings->debug_geography;
    const auto& ids = params.consent_debug_settings->test_device_hashed_ids;
    test_device = test_device || std::find(ids.begin(), ids.end(), config_.device_hashed_id) != ids.end();
    p["debug_geography"] = GeographyName(geo);
    p["test_device_hashed_ids"] = ids;
  }
  Post("consent_info_update", p);

  const bool fail = config_.fail_next_updates > 0;
  if (fail) --config_.fail_next_updates;
  bool eea = config_.region == Region::EEA;
  if (test_device && geo == DebugGeography::EEA) eea = true;
  if (test_device && geo == DebugGeography::NotEEA) eea = false;

  Later(config_.update_latency_s, [this, fail, eea, cb = std::move(on_done)] {
    std::optional<FormError> error;
    if (fail) {
      error = FormError{2, "Error making request: the network is unreachable."};
      Post("consent_info_update_failed", {{"message", error->message}});
    } else {
      info_updated_ = true;
      in_eea_ = eea;
      if (!eea) {
        status_ = ConsentStatus::NotRequired;
      } else {
        status_ = choice_ == CHOICE_NONE ? ConsentStatus::Required : ConsentStatus::Obtained;
      }
      Store();
      Post("consent_info_updated", {{"status", ConsentStatusName(GetConsentStatus())}, {"eea", eea}});
    }
    if (cb) Deliver("update", [&] { cb(error); });
  });
}

// The override changes only what is reported; CanRequestAds and the stored preference keep using
// status_.
ConsentStatus ConsentService::GetConsentStatus() const {
  if (config_.reported_status) return static_cast<ConsentStatus>(*config_.reported_status);
  return status_;
}

bool ConsentService::IsConsentFormAvailable() const { return info_updated_ && in_eea_; }

bool ConsentService::CanRequestAds() const {
  if (status_ == ConsentStatus::NotRequired) return true;
  return status_ == ConsentStatus::Obtained && choice_ == CHOICE_CONSENT;
}

void ConsentService::Reset() {
  Post("consent_reset");
  status_ = ConsentStatus::Unknown;
  choice_ = CHOICE_NONE;
  info_updated_ = false;
  in_eea_ = false;
  engine::PrefsStore& prefs = engine_->prefs();
  prefs.DeleteKey(STATUS_KEY);
  prefs.DeleteKey(CHOICE_KEY);
}

void ConsentService::LoadForm(
    std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)> on_loaded) {
  Post("consent_form_load");
  const bool fail = config_.fail_next_loads > 0;
  if (fail) --config_.fail_next_loads;
  Later(config_.load_latency_s, [this, fail, cb = std::move(on_loaded)] {
    std::shared_ptr<ConsentForm> form;
    std::optional<FormError> error;
    if (fail) {
      error = FormError{2, "Error loading the form: the network is unreachable."};
    } else if (!IsConsentFormAvailable()) {
      error = FormError{3, "No available form can be built."};
    } else {
      form = std::make_shared<ConsentForm>();
    }
    if (error)
      Post("consent_form_load_failed", {{"message", error->message}});
    else
      Post("consent_form_loaded");
    if (cb) Deliver("form load", [&] { cb(form, error); });
  });
}

// A refused show leaves used_ unset, so a form turned down because another was visible can be
// shown later.
void ConsentService::ShowForm(const std::shared_ptr<ConsentForm>& form, ErrorCallback on_dismissed) {
  Post("consent_form_show");
  std::optional<FormError> error;
  if (config_.fail_next_shows > 0) {
    --config_.fail_next_shows;
    error = FormError{1, "The form could not be presented."};
  } else if (!form || form->used_) {
    error = FormError{5, "The consent form has already been shown; load a new one."};
  } else if (view_.visible) {
    error = FormError{5, "Another consent form is being shown."};
  }
  if (error) {
    Post("consent_form_show_failed", {{"message", error->message}});
    Later(0.0, [error, cb = std::move(on_dismissed)] {
      if (cb) Deliver("form show", [&] { cb(error); });
    });
    return;
  }
  form->used_ = true;
  view_.visible = true;
  view_.shown_at = Now();
  // One slot is enough, since the visibility check above admits a single form at a time. It is
  // held until AnswerForm.
  on_dismissed_ = std::move(on_dismissed);
}

void ConsentService::AnswerForm(bool consent) {
  if (!view_.visible) return;
  view_.visible = false;
  choice_ = consent ? CHOICE_CONSENT : CHOICE_NO_CONSENT;
  status_ = ConsentStatus::Obtained;
  Store();
  Post("consent_form_answered", {{"consent", consent}});
  Later(0.0, [cb = std::move(on_dismissed_)] {
    if (cb) Deliver("form show", [&] { cb(std::nullopt); });
  });
  on_dismissed_ = nullptr;
}

// --- the SDK's call surface -----------------------------------------------------------------------

void ConsentInformation::Update(const ConsentRequestParameters& params, ErrorCallback on_done) {
  ConsentService::Of().Update(params, std::move(on_done));
}
ConsentStatus ConsentInformation::GetConsentStatus() { return ConsentService::Of().GetConsentStatus(); }
bool ConsentInformation::IsConsentFormAvailable() { return ConsentService::Of().IsConsentFormAvailable(); }
bool ConsentInformation::CanRequestAds() { return ConsentService::Of().CanRequestAds(); }
void ConsentInformation::Reset() { ConsentService::Of().Reset(); }

void ConsentForm::Load(LoadCallback on_loaded) { ConsentService::Of().LoadForm(std::move(on_loaded)); }
void ConsentForm::Show(ErrorCallback on_dismissed) {
  // shared_from_this needs a form owned by a shared_ptr, as LoadForm creates it; on any other
  // object it throws std::bad_weak_ptr.
  ConsentService::Of().ShowForm(shared_from_this(), std::move(on_dismissed));
}

}  // namespace sdk::ump

namespace sdk {

std::optional<ConsentFormShown> ShownConsentForm(engine::Engine& engine) {
  auto* ump = engine.GetModule<ump::ConsentService>();
  if (!ump || !ump->form_view().visible) return std::nullopt;
  const ump::ConsentFormView& v = ump->form_view();
  return ConsentFormShown{v.title, v.message, v.accept_label, v.reject_label};
}

void AnswerConsentForm(engine::Engine& engine, bool consent) {
  if (auto* ump = engine.GetModule<ump::ConsentService>()) ump->AnswerForm(consent);
}

}  // namespace sdk
