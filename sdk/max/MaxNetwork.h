#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/JsonUtil.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Random.h"
#include "sdk/max/AdNetworkProfile.h"
#include "sdk/max/MaxTypes.h"

namespace engine {
class Engine;
}

namespace sdk::max {

enum class FullScreenFormat { Interstitial, Rewarded };
enum class ViewKind { Banner, MRec };

/// The full-screen ad on screen, as a window draws it. The close button appears once
/// `closable_at` (real time) has passed; a rewarded ad also offers a skip button until then,
/// which closes it without the reward.
struct FullScreenAdView {
  bool visible = false;
  FullScreenFormat format = FullScreenFormat::Interstitial;
  std::string ad_unit_id;
  std::string network;
  double shown_at = 0.0;
  double closable_at = 0.0;
  bool reward_earned = false;
};

enum class FullScreenButton { Ad, Close, Skip };

/// One banner or medium rectangle that exists, as a window draws it.
struct AdViewState {
  ViewKind kind = ViewKind::Banner;
  std::string ad_unit_id;
  BannerPosition position = BannerPosition::BottomCenter;
  bool visible = false;
  bool loaded = false;  // an ad has filled the view
  std::string network;
  LayoutRect rect;  // screen pixels
};

/// The ad SDK of one engine and the simulated network behind it.
///
/// Every call answers nothing directly: its callbacks are delivered on the main thread during
/// this module's OnFrameBegin, at the earliest in the frame after the call, in the order the real
/// service uses (loaded or load failed once per load; displayed and revenue paid, then hidden, or
/// display failed, once per show; a rewarded ad's reward before or after hidden). Exceptions
/// thrown by handlers are logged, never passed on. Every accepted call and every delivered
/// callback is posted to the event stream with source "max".
///
/// Headless (the engine's config), the simulated viewer closes a full-screen ad after the
/// profile's watch time; in a window the player closes it with Press.
class MaxNetwork final : public engine::EngineModule {
 public:
  MaxNetwork();
  ~MaxNetwork() override;
  MaxNetwork(const MaxNetwork&) = delete;
  MaxNetwork& operator=(const MaxNetwork&) = delete;

  /// The current engine's SDK (created on first use).
  static MaxNetwork& Of();
  /// The current engine's SDK if it exists, else null (for teardown, which must not create one).
  static MaxNetwork* Find();

  const AdNetworkProfile& profile() const { return profile_; }
  AdNetworkProfile& profile() { return profile_; }
  void SetProfile(AdNetworkProfile p) { profile_ = std::move(p); }

  /// False: loads, shows and the initialise call are recorded but never answered, so tests can
  /// raise the callbacks themselves through callbacks().
  bool network_answers = true;
  /// Whether the simulated viewer closes full-screen ads (true when the engine is headless).
  bool viewer_closes = true;

  MaxCallbacks& callbacks() { return callbacks_; }

  // --- the SDK's calls ---------------------------------------------------------------------------
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids);
  const std::vector<std::string>& test_device_ids() const { return test_device_ids_; }

  void Load(FullScreenFormat format, const std::string& ad_unit_id);
  bool IsReady(FullScreenFormat format, const std::string& ad_unit_id) const;
  void Show(FullScreenFormat format, const std::string& ad_unit_id, const std::string& placement,
            const std::string& custom_data);

  void CreateView(ViewKind kind, const std::string& ad_unit_id, BannerPosition position);
  void ShowView(ViewKind kind, const std::string& ad_unit_id);
  void HideView(ViewKind kind, const std::string& ad_unit_id);
  void DestroyView(ViewKind kind, const std::string& ad_unit_id);
  /// The view's rectangle in screen pixels; all zero when the view does not exist.
  LayoutRect GetViewLayout(ViewKind kind, const std::string& ad_unit_id) const;

  /// The consent flow for an existing user: the handler runs once, with no error on success and
  /// an error when no consent platform is set up.
  void ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> on_completed);
  bool HasSupportedCmp() const { return profile_.has_supported_cmp; }

  // --- what a window draws -----------------------------------------------------------------------
  const FullScreenAdView& full_screen_view() const { return full_screen_; }
  /// The player's press on the visible full-screen ad; ignored when none is visible or the
  /// button is not offered yet.
  void Press(FullScreenButton button);
  std::vector<AdViewState> view_states() const;
  /// The player's tap on a visible, filled banner or rectangle.
  void PressView(ViewKind kind, const std::string& ad_unit_id);

  /// Callbacks waiting for their time.
  std::size_t pending_count() const { return scheduled_.size(); }

  void OnFrameBegin() override;

 private:
  struct Scheduled {
    double due;
    std::uint64_t seq;
    std::string what;  // for the log line of a throwing handler
    std::function<void()> fn;
  };
  struct FullScreenSlot {
    FullScreenFormat format = FullScreenFormat::Interstitial;
    std::string id;
    bool loading = false;
    AdInfoPtr ad;  // the loaded ad, until it is shown
  };
  struct ViewSlot {
    ViewKind kind = ViewKind::Banner;
    std::string id;
    BannerPosition position = BannerPosition::BottomCenter;
    bool visible = false;
    AdInfoPtr ad;
    bool revenue_paid = false;
    std::uint64_t generation = 0;
  };

  void At(double delay_s, std::string what, std::function<void()> fn);
  double Now() const;
  bool Chance(double p);
  AdInfoPtr MakeAd(const FormatProfile& f, const char* format, const std::string& id);
  const FormatProfile& ProfileOf(FullScreenFormat f) const;
  const FormatProfile& ProfileOf(ViewKind k) const;
  FullScreenSlot& Slot(FullScreenFormat f, const std::string& id);
  FullScreenCallbacks& Group(FullScreenFormat f);
  AdViewCallbacks& Group(ViewKind k);
  ViewSlot* FindView(ViewKind k, const std::string& id);
  const ViewSlot* FindView(ViewKind k, const std::string& id) const;
  void StartViewLoad(ViewKind k, const std::string& id, std::uint64_t generation);
  void PayViewRevenue(ViewSlot& v);
  void CloseFullScreen(bool reward_now, bool reward_later);
  void Post(const std::string& name, engine::Json params);

  engine::Engine* engine_;
  AdNetworkProfile profile_;
  engine::RandomState rng_;
  MaxCallbacks callbacks_;
  bool initialize_called_ = false;
  bool initialized_ = false;
  std::vector<std::string> test_device_ids_;
  std::vector<FullScreenSlot> full_screen_slots_;
  std::vector<ViewSlot> views_;
  std::uint64_t next_generation_ = 1;
  FullScreenAdView full_screen_;
  AdInfoPtr showing_ad_;
  std::uint64_t show_generation_ = 0;
  std::vector<Scheduled> scheduled_;
  std::uint64_t next_seq_ = 0;
};

}  // namespace sdk::max
