#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "sdk/ump/UmpTypes.h"

namespace engine {
class Engine;
}

namespace sdk::ump {

class ConsentForm;

enum class Region { EEA, Other };

/// How the simulated consent service answers. Tests set it directly; the defaults describe a
/// phone outside the EEA with a quick network.
struct ConsentServiceConfig {
  /// Where the device really is: in the EEA consent is required, elsewhere it is not.
  Region region = Region::Other;
  /// Debug geography from the request applies to test devices only: this device is one when this
  /// is set or when its hashed id is listed in the request.
  bool test_device = false;
  std::string device_hashed_id = "5A1E0C3B9D7F42E68A1B0C9D3E7F2A64";
  double update_latency_s = 0.2;  // real seconds until an update answers
  double load_latency_s = 0.3;    // real seconds until a form load answers
  /// The headless viewer answers a shown form after a set time; the window turns it off and lets
  /// the player answer with AnswerForm.
  bool viewer_answers = true;
  double viewer_answer_after_s = 1.5;
  bool viewer_accepts = true;
  /// The next n requests of a kind fail (a network error, a form that cannot be built or shown).
  int fail_next_updates = 0;
  int fail_next_loads = 0;
  int fail_next_shows = 0;
  /// Test hook: the status the service reports instead of its own (may be outside the enumeration).
  std::optional<std::int32_t> reported_status;
};

/// What a window draws while a consent form is up: a title, a message and two buttons.
struct ConsentFormView {
  bool visible = false;
  std::string title = "Your privacy";
  std::string message = "We and our partners use data from this device to show you personalised ads. Do you consent?";
  std::string accept_label = "Consent";
  std::string reject_label = "Do not consent";
  double shown_at = 0.0;  // real time
};

/// The simulated consent service of one engine. The answer to a form (consent or not) is kept in
/// the engine's preferences, so it survives restarts, until Reset. Callbacks run at the start of a
/// frame on the main thread; an exception from one is logged, never passed on. Every accepted call
/// is posted to the event stream under the source "ump".
class ConsentService final : public engine::EngineModule {
 public:
  ConsentService();
  /// The current engine's service (created on first use).
  static ConsentService& Of();

  ConsentServiceConfig& config() { return config_; }
  const ConsentFormView& form_view() const { return view_; }
  /// The player's answer to the visible form (window input). Ignored when no form is visible.
  void AnswerForm(bool consent);

  // The calls behind ConsentInformation and ConsentForm.
  void Update(const ConsentRequestParameters& params, ErrorCallback on_done);
  ConsentStatus GetConsentStatus() const;
  bool IsConsentFormAvailable() const;
  bool CanRequestAds() const;
  void Reset();
  void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)> on_loaded);
  void ShowForm(const std::shared_ptr<ConsentForm>& form, ErrorCallback on_dismissed);

  void OnFrameBegin() override;

  /// Preference keys of the stored answer.
  static constexpr const char* STATUS_KEY = "sdk.ump.consent_status";
  static constexpr const char* CHOICE_KEY = "sdk.ump.consent_choice";  // 0 none, 1 consent, 2 no consent

 private:
  void Later(double delay_s, std::function<void()> fn);
  void Store();
  double Now() const;

  engine::Engine* engine_ = nullptr;
  ConsentServiceConfig config_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  int choice_ = 0;
  bool info_updated_ = false;  // an update succeeded in this run
  bool in_eea_ = false;        // as decided by the last successful update
  ConsentFormView view_;
  ErrorCallback on_dismissed_;
  struct Pending {
    double due;
    std::uint64_t order;
    std::function<void()> fn;
  };
  std::vector<Pending> pending_;
  std::uint64_t next_order_ = 0;
};

}  // namespace sdk::ump
