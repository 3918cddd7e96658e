/*
 * Simulates an ad network: full-screen ads, banner and mrec views, rewards and the consent flow,
 * with fills and failures drawn at the profile's rates. Calls post an event at once, while their
 * answers are queued through At and run by OnFrameBegin when real time reaches them. Queued work
 * carries ids and generation numbers instead of slot pointers and looks the state up again, since
 * ads may have been closed or views replaced meanwhile. With network_answers off, initialisation,
 * loads and shows are recorded but get no answer. The free functions at the end expose the ads on
 * screen to code that knows just the engine.
 */
#include "sdk/max/MaxNetwork.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "sdk/EventStream.h"
#include "sdk/ShownScreens.h"
#include "sdk/gma/MobileAds.h"

namespace sdk::max {

namespace {
// Real seconds before a view whose load went unfilled asks again, as the SDK's views do by
// themselves.
constexpr double VIEW_RETRY_S = 10.0;
// The resource read as the network's profile when the engine starts one.
constexpr const char* DEFAULT_PROFILE = "AdNetworkProfile";

// These names go into the "format" field and also into event names such as "load_rewarded", so
// changing one changes what readers of the stream must look for.
const char* FormatName(FullScreenFormat f) { return f == FullScreenFormat::Rewarded ? "rewarded" : "interstitial"; }
const char* KindName(ViewKind k) { return k == ViewKind::MRec ? "mrec" : "banner"; }

// A null ad leaves just the format and the id. "format" is the lower-case name from above,
// "ad_format" the SDK-style one set by MakeAd, such as "INTER".
engine::Json AdParams(const std::string& id, const AdInfoPtr& ad, const char* format) {
  engine::Json p{{"format", format}, {"ad_unit_id", id}};
  if (ad) {
    p["network"] = ad->NetworkName;
    p["ad_format"] = ad->AdFormat;
    p["revenue"] = ad->Revenue;
  }
  return p;
}
}  // namespace

// The switch has no default, so a compiler can warn about an enumerator left out; a value outside
// the list comes back as its number.
std::string ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unspecified: return "Unspecified";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::AdLoadFailed: return "AdLoadFailed";
    case ErrorCode::AdDisplayFailed: return "AdDisplayFailed";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NetworkTimeout: return "NetworkTimeout";
    case ErrorCode::NoNetwork: return "NoNetwork";
    case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
  }
  return std::to_string(static_cast<std::int32_t>(code));
}

const char* PositionName(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopCenter: return "TopCenter";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::Centered: return "Centered";
    case BannerPosition::CenterLeft: return "CenterLeft";
    case BannerPosition::CenterRight: return "CenterRight";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomCenter: return "BottomCenter";
    case BannerPosition::BottomRight: return "BottomRight";
  }
  return "Unknown";
}

MaxNetwork::MaxNetwork() : engine_(&engine::Engine::Require()) {
  // Takes a single draw from the engine's generator, however many ads are served later, so ad
  // traffic does not shift the engine's own sequence. The moment the network is created decides
  // which draw that is.
  rng_.Seed(engine_->random().NextU32() ^ 0x6d61785fULL);
  viewer_closes = engine_->config().headless;
  // Without the resource the built-in defaults stand; a resource that does not read is reported.
  std::error_code ec;
  // With the error code a failing check does not throw; it counts as a missing file and the
  // defaults stand.
  if (!std::filesystem::exists(engine_->resources().root() / (std::string(DEFAULT_PROFILE) + ".json"), ec)) return;
  try {
    auto text = engine_->resources().LoadOrThrow<engine::TextAsset>(DEFAULT_PROFILE);
    // A parse error throws before the assignment, so profile_ is either the whole file's profile
    // or the untouched defaults.
    profile_ = ParseAdNetworkProfile(text->text, text->path);
  } catch (const engine::LoadError& e) {
    engine::Log::Warning(std::string("max: the default ad network profile is not used: ") + e.what());
  }
}

MaxNetwork::~MaxNetwork() = default;

MaxNetwork& MaxNetwork::Of() { return engine::Engine::Require().GetOrAddModule<MaxNetwork>(); }

// Unlike Of, creates nothing and accepts that no engine is running; callers must handle null.
MaxNetwork* MaxNetwork::Find() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetModule<MaxNetwork>() : nullptr;
}

double MaxNetwork::Now() const { return engine_->time().realtime; }

// Draws before looking at p, so a call uses one number even when the result is certain, and
// setting a rate to 0 or 1 does not change how many numbers this step takes. The p >= 1 case
// stands apart because a draw of exactly 1.0 would fail 1.0 < 1.0.
bool MaxNetwork::Chance(double p) {
  const double draw = rng_.NextFloatInclusive();
  if (p >= 1.0) return true;
  if (p <= 0.0) return false;
  return draw < p;
}

void MaxNetwork::Post(const std::string& name, engine::Json params) {
  engine_->GetOrAddModule<EventStream>().Post("max", name, std::move(params));
}

// A delay of 0 or less still waits for a pump, so fn does not run inside the call that schedules
// it. The sequence number keeps entries with the same due time in the order they were added.
void MaxNetwork::At(double delay_s, std::string what, std::function<void()> fn) {
  scheduled_.push_back({Now() + std::max(0.0, delay_s), next_seq_++, std::move(what), std::move(fn)});
}

void MaxNetwork::OnFrameBegin() {
  // Only what was scheduled before this pump runs in it; callbacks scheduled by handlers wait
  // for a later frame, so a handler can never keep the pump going.
  const std::uint64_t limit = next_seq_;
  const double now = Now();
  // Searches afresh in each round, because a callback may add entries and so invalidate iterators.
  // Entries run by due time, then by sequence: at 2.0 s, (due 2.0, seq 5), (due 2.0, seq 3) and
  // (due 1.5, seq 7) run as 7, 3, 5.
  for (;;) {
    auto best = scheduled_.end();
    for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
      if (it->seq >= limit || it->due > now) continue;
      if (best == scheduled_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq)) best = it;
    }
    if (best == scheduled_.end()) break;
    // Taken out of the list before it runs: the callback may schedule more work, which can move
    // the list's storage, and the entry must not be found again in the next round.
    Scheduled s = std::move(*best);
    scheduled_.erase(best);
    engine::CatchAndLog([&] { return "max " + s.what + " callback"; }, s.fn);
  }
}

// --- initialisation ---------------------------------------------------------------------------------

void MaxNetwork::InitializeSdk() {
  if (initialize_called_) return;
  // Set even when the network does not answer, so a later call is ignored and the initialised
  // event is raised at most once.
  initialize_called_ = true;
  Post("initialize", engine::Json::object());
  if (!network_answers) return;
  At(profile_.init_latency_s, "initialised", [this] {
    // Set before the event is raised, so handlers already find the network initialised.
    initialized_ = true;
    Post("sdk_initialized", engine::Json::object());
    callbacks_.OnSdkInitializedEvent.Raise(SdkConfiguration{});
  });
}

void MaxNetwork::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) {
  test_device_ids_ = ids;
  Post("set_test_device_ids", {{"ids", ids}});
}

// --- full-screen formats ----------------------------------------------------------------------------

const FormatProfile& MaxNetwork::ProfileOf(FullScreenFormat f) const {
  return f == FullScreenFormat::Rewarded ? profile_.rewarded : profile_.interstitial;
}
const FormatProfile& MaxNetwork::ProfileOf(ViewKind k) const {
  return k == ViewKind::MRec ? profile_.mrec : profile_.banner;
}

FullScreenCallbacks& MaxNetwork::Group(FullScreenFormat f) {
  if (f == FullScreenFormat::Rewarded) return callbacks_.Rewarded;
  return callbacks_.Interstitial;
}
AdViewCallbacks& MaxNetwork::Group(ViewKind k) { return k == ViewKind::MRec ? callbacks_.MRec : callbacks_.Banner; }

// Adds the slot on first use, so Load and Show accept an id not met before. IsReady searches by
// itself, as a const query that adds nothing.
MaxNetwork::FullScreenSlot& MaxNetwork::Slot(FullScreenFormat f, const std::string& id) {
  for (auto& s : full_screen_slots_)
    if (s.format == f && s.id == id) return s;
  FullScreenSlot slot;
  slot.format = f;
  slot.id = id;
  full_screen_slots_.push_back(std::move(slot));
  return full_screen_slots_.back();
}

// The ad is shared, so queued callbacks can still report it after its slot has let it go. An empty
// network list skips the draw, since there would be no index to pick.
AdInfoPtr MaxNetwork::MakeAd(const FormatProfile& f, const char* format, const std::string& id) {
  auto ad = std::make_shared<AdInfo>();
  ad->AdUnitIdentifier = id;
  ad->AdFormat = format;
  const auto n = static_cast<std::uint32_t>(f.networks.size());
  ad->NetworkName = n ? f.networks[rng_.NextBelow(n)] : std::string("AppLovin");
  ad->Revenue = f.revenue;
  return ad;
}

void MaxNetwork::Load(FullScreenFormat format, const std::string& ad_unit_id) {
  FullScreenSlot& slot = Slot(format, ad_unit_id);
  // A load while one is in flight is dropped, as the real SDK does: one answer per load in flight.
  if (slot.loading) {
    Post(std::string("load_") + FormatName(format) + "_ignored", {{"ad_unit_id", ad_unit_id}});
    return;
  }
  Post(std::string("load_") + FormatName(format), {{"ad_unit_id", ad_unit_id}});
  if (!network_answers) return;
  // Set after the test above, so a load that will get no answer does not block the ones after it.
  slot.loading = true;
  const FormatProfile& f = ProfileOf(format);
  // The outcome is settled at the request, not when the answer arrives, so the order of the draws
  // follows the order of the calls and not the latencies.
  const bool filled = Chance(f.fill_rate);
  AdInfoPtr ad = filled ? MakeAd(f, format == FullScreenFormat::Rewarded ? "REWARDED" : "INTER", ad_unit_id) : nullptr;
  At(f.load_latency_s, "loaded", [this, format, ad_unit_id, ad] {
    FullScreenSlot& s = Slot(format, ad_unit_id);
    // Cleared before the event is raised, so a handler can start the next load at once. The slot
    // is not touched after the raise, because a handler may add slots.
    s.loading = false;
    FullScreenCallbacks& g = Group(format);
    if (ad) {
      s.ad = ad;
      Post("ad_loaded", AdParams(ad_unit_id, ad, FormatName(format)));
      g.OnAdLoadedEvent.Raise(ad_unit_id, ad);
    } else {
      // A failed load also discards an ad that was ready from an earlier load, so IsReady turns
      // false.
      s.ad = nullptr;
      ErrorInfo err{ErrorCode::NoFill, "No fill"};
      Post("ad_load_failed", {{"format", FormatName(format)},
                              {"ad_unit_id", ad_unit_id},
                              {"code", ErrorCodeName(err.Code)},
                              {"message", err.Message}});
      g.OnAdLoadFailedEvent.Raise(ad_unit_id, err);
    }
  });
}

bool MaxNetwork::IsReady(FullScreenFormat format, const std::string& ad_unit_id) const {
  for (const auto& s : full_screen_slots_)
    if (s.format == format && s.id == ad_unit_id) return s.ad != nullptr;
  return false;
}

// Starts an ad or queues one failure callback. Becoming visible takes effect at once, while the
// displayed and revenue callbacks wait for the pump; a second Show in the same frame is therefore
// already refused.
void MaxNetwork::Show(FullScreenFormat format, const std::string& ad_unit_id, const std::string& placement,
                      const std::string& custom_data) {
  Post(std::string("show_") + FormatName(format),
       {{"ad_unit_id", ad_unit_id}, {"placement", placement}, {"custom_data", custom_data}});
  if (!network_answers) return;
  FullScreenSlot& slot = Slot(format, ad_unit_id);
  AdInfoPtr ad = slot.ad;
  auto fail = [this, format, ad_unit_id, ad](ErrorInfo err) {
    At(0.0, "display failed", [this, format, ad_unit_id, ad, err] {
      Post("ad_display_failed", {{"format", FormatName(format)},
                                 {"ad_unit_id", ad_unit_id},
                                 {"code", ErrorCodeName(err.Code)},
                                 {"message", err.Message}});
      Group(format).OnAdDisplayFailedEvent.Raise(ad_unit_id, err, ad);
    });
  };
  // Tested before the slot is emptied, so a show refused because of another ad leaves this one
  // ready for later.
  if (full_screen_.visible) return fail({ErrorCode::FullscreenAdAlreadyShowing, "Another ad is already showing"});
  if (!ad) return fail({ErrorCode::FullscreenAdNotReady, "Ad not ready"});
  slot.ad = nullptr;  // a shown ad is used up
  // Comes after the slot was emptied: an ad that fails to display is used up as well and needs a
  // new load.
  if (Chance(ProfileOf(format).display_failure_rate)) return fail({ErrorCode::AdDisplayFailed, "Ad failed to display"});

  full_screen_ = FullScreenAdView{};
  full_screen_.visible = true;
  full_screen_.format = format;
  full_screen_.ad_unit_id = ad_unit_id;
  full_screen_.network = ad->NetworkName;
  full_screen_.shown_at = Now();
  // Shown at 12.0 s with watch_s 5, the ad can be closed from 17.0 s.
  full_screen_.closable_at = Now() + profile_.watch_s;
  showing_ad_ = ad;
  // Tells this show from later ones. If an ad is skipped after 2 s and another is shown at 3 s,
  // the first ad's watched step still fires at 5 s, and without the number it would end the second
  // ad early.
  const std::uint64_t gen = ++show_generation_;
  At(0.0, "displayed", [this, format, ad_unit_id, ad] {
    Post("ad_displayed", AdParams(ad_unit_id, ad, FormatName(format)));
    Group(format).OnAdDisplayedEvent.Raise(ad_unit_id, ad);
    Post("ad_revenue_paid", AdParams(ad_unit_id, ad, FormatName(format)));
    Group(format).OnAdRevenuePaidEvent.Raise(ad_unit_id, ad);
  });
  // Both ways the reward may come: with the close or a little after the hidden callback.
  bool reward_first = true;
  if (format == FullScreenFormat::Rewarded) {
    // Drawn for a rewarded ad under all three timings, so changing reward_timing does not shift
    // later draws.
    const bool coin = Chance(0.5);
    reward_first = profile_.reward_timing == RewardTiming::BeforeHidden ||
                   (profile_.reward_timing == RewardTiming::Random && coin);
  }
  // Queued after "displayed", so even with watch_s 0 the displayed callback runs first. An
  // interstitial in the window passes through here unchanged and stays up until the player closes
  // it.
  At(profile_.watch_s, "watched", [this, gen, reward_first] {
    if (!full_screen_.visible || gen != show_generation_) return;
    const bool rewarded = full_screen_.format == FullScreenFormat::Rewarded && profile_.earns_reward;
    if (viewer_closes) {
      CloseFullScreen(rewarded && reward_first, rewarded && !reward_first);
    } else if (rewarded) {
      // In the window the video ends; the reward comes now and the player closes the ad.
      CloseFullScreen(true, false);
    }
  });
}

// Pays the reward, hides the ad, or does both. With reward_now in the window it pays and returns,
// leaving the ad visible; the player's later press calls it again with both flags false, which
// hides the ad. The id, format and ad are copied first because handlers may show another ad and
// overwrite full_screen_.
void MaxNetwork::CloseFullScreen(bool reward_now, bool reward_later) {
  const FullScreenFormat format = full_screen_.format;
  const std::string id = full_screen_.ad_unit_id;
  const AdInfoPtr ad = showing_ad_;
  auto reward = [this, id, ad] {
    Post("ad_received_reward", AdParams(id, ad, "rewarded"));
    callbacks_.Rewarded.OnAdReceivedRewardEvent.Raise(id, Reward{"coins", 1}, ad);
  };
  // The flag keeps one show from paying twice, and the window reads it to know that the reward is
  // in.
  if (reward_now && !full_screen_.reward_earned) {
    full_screen_.reward_earned = true;
    reward();
    if (!viewer_closes) return;  // the window keeps the ad up until the player closes it
  }
  // Cleared before the hidden event, so a handler can show the next ad straight away without being
  // told that one is already showing.
  full_screen_.visible = false;
  showing_ad_ = nullptr;
  Post("ad_hidden", AdParams(id, ad, FormatName(format)));
  Group(format).OnAdHiddenEvent.Raise(id, ad);
  if (reward_later) At(profile_.reward_after_hidden_s, "received reward", reward);
}

void MaxNetwork::Press(FullScreenButton button) {
  if (!full_screen_.visible) return;
  const std::string id = full_screen_.ad_unit_id;
  switch (button) {
    case FullScreenButton::Ad:
      // Captures the ad as it is now, so the click is reported for the ad that was pressed even if
      // it closes before the pump.
      At(0.0, "clicked", [this, format = full_screen_.format, id, ad = showing_ad_] {
        Post("ad_clicked", AdParams(id, ad, FormatName(format)));
        Group(format).OnAdClickedEvent.Raise(id, ad);
      });
      return;
    // Close and Skip cover separate spans: for a rewarded ad shown at 10 s with watch_s 5, Skip
    // works before 15 s and Close from 15 s on. A press outside its span is ignored.
    case FullScreenButton::Close:
      if (Now() < full_screen_.closable_at) return;
      break;
    case FullScreenButton::Skip:
      if (full_screen_.format != FullScreenFormat::Rewarded || Now() >= full_screen_.closable_at) return;
      break;
  }
  // The hidden callback goes through the pump like every other callback.
  const std::uint64_t gen = show_generation_;
  At(0.0, "hidden", [this, gen] {
    if (full_screen_.visible && gen == show_generation_) CloseFullScreen(false, false);
  });
}

// --- views ------------------------------------------------------------------------------------------

MaxNetwork::ViewSlot* MaxNetwork::FindView(ViewKind k, const std::string& id) {
  for (auto& v : views_)
    if (v.kind == k && v.id == id) return &v;
  return nullptr;
}
const MaxNetwork::ViewSlot* MaxNetwork::FindView(ViewKind k, const std::string& id) const {
  for (const auto& v : views_)
    if (v.kind == k && v.id == id) return &v;
  return nullptr;
}

// Creating a view that exists replaces it, so its ad and paid mark are gone and loading starts
// over.
void MaxNetwork::CreateView(ViewKind kind, const std::string& ad_unit_id, BannerPosition position) {
  Post(std::string("create_") + KindName(kind), {{"ad_unit_id", ad_unit_id}, {"position", PositionName(position)}});
  views_.erase(std::remove_if(views_.begin(), views_.end(),
                              [&](const ViewSlot& v) { return v.kind == kind && v.id == ad_unit_id; }),
               views_.end());
  ViewSlot v;
  v.kind = kind;
  v.id = ad_unit_id;
  v.position = position;
  // A fresh number makes loads and retries still queued for the replaced view recognise that they
  // are out of date.
  v.generation = next_generation_++;
  views_.push_back(v);
  if (network_answers) StartViewLoad(kind, ad_unit_id, v.generation);
}

// Runs one load and, if it goes unfilled, a chain of retries: a view without an ad asks again
// VIEW_RETRY_S after the failure, so with a latency of 0.8 s the next answer comes about 10.8 s
// later. Destroying or recreating the view ends the chain.
void MaxNetwork::StartViewLoad(ViewKind kind, const std::string& id, std::uint64_t generation) {
  const FormatProfile& f = ProfileOf(kind);
  const bool filled = Chance(f.fill_rate);
  AdInfoPtr ad = filled ? MakeAd(f, kind == ViewKind::MRec ? "MREC" : "BANNER", id) : nullptr;
  At(f.load_latency_s, "view loaded", [this, kind, id, generation, ad] {
    ViewSlot* v = FindView(kind, id);
    if (!v || v->generation != generation) return;  // destroyed or created anew meanwhile
    if (ad) {
      v->ad = ad;
      // A new ad is a new impression and may be paid once more.
      v->revenue_paid = false;
      Post("ad_loaded", AdParams(id, ad, KindName(kind)));
      Group(kind).OnAdLoadedEvent.Raise(id, ad);
      // Looked up again because the loaded handler may have destroyed, replaced, shown or hidden
      // the view; v may dangle by now. A view still hidden is paid later, through ShowView.
      if (ViewSlot* again = FindView(kind, id); again && again->generation == generation && again->visible)
        PayViewRevenue(*again);
    } else {
      ErrorInfo err{ErrorCode::NoFill, "No fill"};
      Post("ad_load_failed", {{"format", KindName(kind)},
                              {"ad_unit_id", id},
                              {"code", ErrorCodeName(err.Code)},
                              {"message", err.Message}});
      Group(kind).OnAdLoadFailedEvent.Raise(id, err);
      if (ViewSlot* again = FindView(kind, id); again && again->generation == generation) {
        At(VIEW_RETRY_S, "view retry", [this, kind, id, generation] {
          if (ViewSlot* w = FindView(kind, id); w && w->generation == generation && !w->ad)
            StartViewLoad(kind, id, generation);
        });
      }
    }
  });
}

// Pays once per loaded ad. It marks the ad paid and copies what it needs before raising the event,
// since the handler may destroy the view and leave v dangling.
void MaxNetwork::PayViewRevenue(ViewSlot& v) {
  if (!v.ad || v.revenue_paid) return;
  v.revenue_paid = true;
  const ViewKind kind = v.kind;
  const std::string id = v.id;
  const AdInfoPtr ad = v.ad;
  Post("ad_revenue_paid", AdParams(id, ad, KindName(kind)));
  Group(kind).OnAdRevenuePaidEvent.Raise(id, ad);
}

void MaxNetwork::ShowView(ViewKind kind, const std::string& ad_unit_id) {
  Post(std::string("show_") + KindName(kind), {{"ad_unit_id", ad_unit_id}});
  ViewSlot* v = FindView(kind, ad_unit_id);
  if (!v) return;
  v->visible = true;
  // Covers an ad that loaded while the view was hidden. Payment waits for the pump and checks
  // visibility again, so showing and hiding within one frame pays nothing; showing twice queues
  // two entries, and the second finds the ad already paid.
  if (v->ad && !v->revenue_paid) {
    const std::uint64_t gen = v->generation;
    At(0.0, "view revenue", [this, kind, ad_unit_id, gen] {
      if (ViewSlot* w = FindView(kind, ad_unit_id); w && w->generation == gen && w->visible) PayViewRevenue(*w);
    });
  }
}

void MaxNetwork::HideView(ViewKind kind, const std::string& ad_unit_id) {
  Post(std::string("hide_") + KindName(kind), {{"ad_unit_id", ad_unit_id}});
  if (ViewSlot* v = FindView(kind, ad_unit_id)) v->visible = false;
}

// Nothing queued has to be cancelled: pending loads, retries and payments look the view up and
// stop when they do not find it.
void MaxNetwork::DestroyView(ViewKind kind, const std::string& ad_unit_id) {
  Post(std::string("destroy_") + KindName(kind), {{"ad_unit_id", ad_unit_id}});
  views_.erase(std::remove_if(views_.begin(), views_.end(),
                              [&](const ViewSlot& v) { return v.kind == kind && v.id == ad_unit_id; }),
               views_.end());
}

// Gives the view's place in pixels with y running down from the top edge. At scale 3 on a screen
// 1080 wide, a banner is 960 by 150 and a centred one starts at x = 60.
LayoutRect MaxNetwork::GetViewLayout(ViewKind kind, const std::string& ad_unit_id) const {
  const ViewSlot* v = FindView(kind, ad_unit_id);
  if (!v) return {};
  const float scale = sdk::gma::MobileAdsUtils::GetDeviceScale();
  const auto sw = static_cast<float>(engine_->screen().width), sh = static_cast<float>(engine_->screen().height);
  // A view wider than the screen (a small window at a phone's density) shrinks to the screen's
  // width with its shape kept, so none of it (its "Ad" badge, its text) is cut off at the sides.
  const float dp_w = kind == ViewKind::MRec ? 300.0f : 320.0f, dp_h = kind == ViewKind::MRec ? 250.0f : 50.0f;
  // At scale 3 on a screen 720 wide, fit is 720 / 960 = 0.75 and the banner becomes 720 by 112.5.
  // Just the width is fitted, not the height. A screen without width keeps the nominal size
  // instead of shrinking the view to nothing.
  const float fit = sw > 0.0f ? std::min(1.0f, sw / (dp_w * scale)) : 1.0f;
  const float w = dp_w * scale * fit, h = dp_h * scale * fit;
  LayoutRect r{0.0f, 0.0f, w, h};
  // The position is resolved one axis at a time; the default here takes the three centred columns,
  // and in the next switch the three middle rows.
  switch (v->position) {
    case BannerPosition::TopLeft:
    case BannerPosition::CenterLeft:
    case BannerPosition::BottomLeft: r.x = 0.0f; break;
    case BannerPosition::TopRight:
    case BannerPosition::CenterRight:
    case BannerPosition::BottomRight: r.x = sw - w; break;
    default: r.x = (sw - w) / 2.0f; break;
  }
  switch (v->position) {
    case BannerPosition::TopLeft:
    case BannerPosition::TopCenter:
    case BannerPosition::TopRight: r.y = 0.0f; break;
    case BannerPosition::BottomLeft:
    case BannerPosition::BottomCenter:
    case BannerPosition::BottomRight: r.y = sh - h; break;
    default: r.y = (sh - h) / 2.0f; break;
  }
  return r;
}

// Includes hidden and unloaded views, which a caller tells apart by the flags; ShownAdViews below
// filters them out.
std::vector<AdViewState> MaxNetwork::view_states() const {
  std::vector<AdViewState> out;
  for (const auto& v : views_) {
    AdViewState s;
    s.kind = v.kind;
    s.ad_unit_id = v.id;
    s.position = v.position;
    s.visible = v.visible;
    s.loaded = v.ad != nullptr;
    s.network = v.ad ? v.ad->NetworkName : std::string();
    s.rect = GetViewLayout(v.kind, v.id);
    out.push_back(std::move(s));
  }
  return out;
}

void MaxNetwork::PressView(ViewKind kind, const std::string& ad_unit_id) {
  const ViewSlot* v = FindView(kind, ad_unit_id);
  if (!v || !v->visible || !v->ad) return;
  // Holds the ad itself, so the click is still reported if the view is destroyed or gets a new ad
  // before the pump.
  At(0.0, "view clicked", [this, kind, ad_unit_id, ad = v->ad] {
    Post("ad_clicked", AdParams(ad_unit_id, ad, KindName(kind)));
    Group(kind).OnAdClickedEvent.Raise(ad_unit_id, ad);
  });
}

// --- consent ----------------------------------------------------------------------------------------

void MaxNetwork::ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> on_completed) {
  Post("cmp_show_for_existing_user", engine::Json::object());
  // Queued even when the result is already known, so the handler does not run inside the caller's
  // own call. This answer does not depend on network_answers.
  At(0.0, "consent flow", [this, on_completed = std::move(on_completed)] {
    std::optional<CmpError> err;
    if (!profile_.has_supported_cmp) err = CmpError{1, "No consent platform is set up"};
    Post("cmp_completed", {{"error", err ? err->Message : std::string()}});
    // An empty handler is allowed; the completion event is posted either way.
    if (on_completed) on_completed(err);
  });
}

}  // namespace sdk::max

namespace sdk {

// Looks the module up without creating it: asking what is on screen must not start a network,
// whose constructor would take a draw from the engine's random state.
std::optional<FullScreenAdShown> ShownFullScreenAd(engine::Engine& engine) {
  auto* max = engine.GetModule<max::MaxNetwork>();
  if (!max || !max->full_screen_view().visible) return std::nullopt;
  const max::FullScreenAdView& v = max->full_screen_view();
  return FullScreenAdShown{v.format == max::FullScreenFormat::Rewarded, v.network, v.closable_at, v.reward_earned};
}

void PressFullScreenAd(engine::Engine& engine, FullScreenPress press) {
  auto* max = engine.GetModule<max::MaxNetwork>();
  if (!max) return;
  // A value other than Ad or Close is passed on as Skip. Press itself decides whether the button
  // counts at this moment.
  max->Press(press == FullScreenPress::Ad      ? max::FullScreenButton::Ad
             : press == FullScreenPress::Close ? max::FullScreenButton::Close
                                               : max::FullScreenButton::Skip);
}

std::vector<AdViewShown> ShownAdViews(engine::Engine& engine) {
  std::vector<AdViewShown> out;
  auto* max = engine.GetModule<max::MaxNetwork>();
  if (!max) return out;
  for (const max::AdViewState& v : max->view_states())
    if (v.visible && v.loaded)
      out.push_back(
          {v.kind == max::ViewKind::MRec, v.ad_unit_id, v.network, v.rect.x, v.rect.y, v.rect.width, v.rect.height});
  return out;
}

void PressAdView(engine::Engine& engine, bool mrec, const std::string& ad_unit_id) {
  if (auto* max = engine.GetModule<max::MaxNetwork>())
    max->PressView(mrec ? max::ViewKind::MRec : max::ViewKind::Banner, ad_unit_id);
}

}  // namespace sdk
