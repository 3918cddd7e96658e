/*
 * Shows an ad manager's state in text cells, forwards button presses to it and lists its revenue
 * records. Derived screens supply the manager and call the fill, hook and status helpers; the
 * manager is fetched anew on each use because it can be missing or go away. Results of an ad
 * request come back through event objects whose handlers hold a weak reference to the screen. Each
 * revenue record becomes a clone of a hidden template line, stacked by the number of lines already
 * added.
 */
#include "game/samples/AdSampleScreen.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdResultEvents.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/ads/Utils.h"
#include "game/present/NativeScreenSize.h"
#include "game/samples/SampleNames.h"

namespace KestrelSample {

namespace {

// These are literals, so the bare pointers kept by the result handlers stay valid however late an
// ad reports.
constexpr const char* FAILED = "失敗";
constexpr const char* REWARDED = "報酬獲得";
constexpr const char* SKIPPED = "スキップ";

/// Shortest text that reads back as the same float, with "." as the decimal point whatever the
/// locale.
std::string InvariantFloat(float v) { return engine::ShortestFloatText(v); }

// An unset value gives an empty text, which keeps "not known yet" distinct from "False".
std::string BoolText(std::optional<bool> v) {
  if (!v) return "";
  return *v ? "True" : "False";
}

}  // namespace

void AdSampleScreen::SetText(ObjectItem<engine::Text>& item, const std::string& text) {
  if (engine::Text* t = TextAt(item)) t->set_text(text);
}

// The hooked actions capture a bare `this`, so they must not outlive the screen; the Ref passed
// with them names it as their owner.
void AdSampleScreen::Hook(ObjectItem<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.Get(transform()))
    b->on_click().AddListener(engine::Ref<engine::Object>(this), std::move(action));
}

void AdSampleScreen::FillModeTexts(const std::string& ad_mode) {
  SetText(wrapperModeText, NameOf(kestrel::AppAdManagerV2::WrapperAdMode()));
  SetText(adMode_Text, ad_mode);
}

void AdSampleScreen::FillScreenSizeTexts() {
  SetText(screenHeightText, std::to_string(engine::Screen::height()));
  SetText(screenWidthText, std::to_string(engine::Screen::width()));
}

void AdSampleScreen::HookCommonButtons() {
  Hook(button_ShowInspector, [this] { ShowInspector(); });
  Hook(button_ShowReward, [this] { ShowReward(); });
  Hook(button_ShowInterstitital, [this] { ShowInterstitial(); });
  Hook(button_ShowImageInterstitital, [this] { ShowImageInterstitial(); });
  Hook(button_ShowBanner_Top, [this] { ShowBanner(kestrel::AppAdPosition::Top); });
  Hook(button_ShowBanner_Bottom, [this] { ShowBanner(kestrel::AppAdPosition::Bottom); });
  Hook(button_Hidebanner, [this] { HideBanner(); });
  Hook(button_AppOpenAd, [this] { ToggleAppOpenAd(); });
  Hook(button_ShowConsent, [this] { ShowConsentForm(); });
  Hook(button_ResetConsent, [this] { ResetConsent(); });
}

// Hides the line that OnILRD clones. It stays in the scene because its position, size and look are
// the pattern for the lines added later.
void AdSampleScreen::HideIlrdTemplate() {
  if (engine::Text* t = TextAt(ilrdEventTextOriginal)) t->game_object()->SetActive(false);
}

// Polls once per frame and asks for the manager again each time, since it may appear or be
// replaced while waiting. Without a Ready manager the loop goes on and these three cells are not
// filled.
engine::Routine AdSampleScreen::ReadyRoutine() {
  while (true) {
    kestrel::AppAdManagerV2* m = Manager();
    if (m && m->State() == kestrel::AppAdManagerV2::eState::Ready) break;
    co_await engine::WaitForNextFrame{};
  }
  SetText(deviceScaleText, InvariantFloat(kestrel::Utils::GetDeviceScale()));
  SetText(nativeScreenHeightText, std::to_string(kestrel::NativeScreenSize::NativeScreenSize::GetHeight()));
  SetText(nativeScreenWidthText, std::to_string(kestrel::NativeScreenSize::NativeScreenSize::GetWidth()));
}

// Without a manager the cells keep the last texts written.
void AdSampleScreen::WriteStatus(bool with_consent) {
  kestrel::AppAdManagerV2* m = Manager();
  if (!m) return;
  SetText(state_MgrText, NameOf(m->State()));
  SetText(state_ConsentSkipText, BoolText(m->IsSkipConsent()));
  if (with_consent) SetText(state_ConsentStatusText, NameOf(m->GetConsentStatus()));
  SetText(state_rewardedText, NameOf(m->RewardState()));
  SetText(state_interstitialText, NameOf(m->InterstitialState()));
  SetText(state_imageInterstitialText, NameOf(m->ImageInterstitialState()));
  SetText(state_bannerText, NameOf(m->BannerState()));
  SetText(state_rectangleText, NameOf(m->RectangleState()));
  SetText(appOpenAdEnableText, NameOf(m->AppOpenAdState()));
  SetText(bannerShowStatus, m->IsBannerShowing() ? "○" : "×");
  SetText(rectangleShowStatus, m->IsRectangleShowing() ? "○" : "×");
  SetText(appOpenAdButtonText, std::string("起動AD ") + (m->IsAppOpenAdShowOnForeground() ? "有効" : "無効"));
}

void AdSampleScreen::ShowReward() {
  kestrel::AppAdManagerV2* m = Manager();
  if (!m) return;
  // Cleared before the request, so an old result is not taken for the new one and a result
  // reported during the call is not wiped.
  SetText(result_rewardedText, "");
  auto events = std::make_shared<kestrel::RewardResultEvents>();
  engine::Ref<AdSampleScreen> self(this);
  // Builds one handler per outcome. Each handler holds the weak `self`, because the ad may finish
  // after the screen is destroyed.
  auto write = [self](const char* text) {
    return [self, text] {
      if (self) self->SetText(self->result_rewardedText, text);
    };
  };
  events->OnFail += write(FAILED);
  events->OnRewarded += write(REWARDED);
  events->OnSkipped += write(SKIPPED);
  m->Async_RequestReward(events);
}

namespace {
// Both interstitial kinds share this record and differ in the cell that `write` fills. Each
// handler keeps its own copy of `write`, so the caller's function may be a temporary.
kestrel::InterstitialResultEventsPtr InterstitialRecord(std::function<void(const char*)> write) {
  auto events = std::make_shared<kestrel::InterstitialResultEvents>();
  events->OnFail += [write] { write(FAILED); };
  events->OnRewarded += [write] { write(REWARDED); };
  return events;
}
}  // namespace

void AdSampleScreen::ShowInterstitial() {
  kestrel::AppAdManagerV2* m = Manager();
  if (!m) return;
  SetText(result_interstitialText, "");
  engine::Ref<AdSampleScreen> self(this);
  m->Async_RequestInterstitial(InterstitialRecord([self](const char* text) {
    if (self) self->SetText(self->result_interstitialText, text);
  }));
}

void AdSampleScreen::ShowImageInterstitial() {
  kestrel::AppAdManagerV2* m = Manager();
  if (!m) return;
  SetText(result_imageInterstitialText, "");
  engine::Ref<AdSampleScreen> self(this);
  m->Async_RequestImageInterstitial(InterstitialRecord([self](const char* text) {
    if (self) self->SetText(self->result_imageInterstitialText, text);
  }));
}

void AdSampleScreen::ShowBanner(kestrel::AppAdPosition position) {
  if (kestrel::AppAdManagerV2* m = Manager()) m->ShowBanner(position);
}

void AdSampleScreen::HideBanner() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->HideBanner();
}

void AdSampleScreen::ToggleAppOpenAd() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->SetIsAppOpenAdShowOnForeground(!m->IsAppOpenAdShowOnForeground());
}

void AdSampleScreen::ShowConsentForm() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->Async_ShowConsentForm(nullptr);
}

void AdSampleScreen::ResetConsent() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->ResetConsent();
}

std::string AdSampleScreen::IlrdJson(const kestrel::ILRDDataPtr& data) {
  if (!data) return "null";
  // The ordered variant keeps the fields in the order they are added here; the plain json type
  // would sort them by name.
  nlohmann::ordered_json j;
  j["platform"] = data->platform;
  j["adSource"] = data->adSource;
  j["adUnitName"] = data->adUnitName;
  j["adFormat"] = data->adFormat;
  j["currency"] = data->currency;
  j["value"] = data->value;
  // Replacement characters instead of an exception for text that is not UTF-8.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string AdSampleScreen::LocalTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's struct, unlike localtime, which returns a pointer to shared static storage.
  localtime_r(&now, &local);
  // The format gives 19 characters for a four-digit year, plus the terminator.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
  return buf;
}

void AdSampleScreen::OnILRD(kestrel::ILRDDataPtr data) {
  engine::Log::Info("OnILRD OnAdRevenuePaidEvent");
  engine::Text* original = TextAt(ilrdEventTextOriginal);
  engine::RectTransform* parent = ilrdParent.Get(transform());
  // The record has been logged by now; without a template or a parent no line is added.
  if (!original || !parent) return;
  engine::Text* line = engine::Instantiate(*original, parent->transform());
  if (!line) return;
  // Lines stack downwards from the template's place, one template height apart.
  if (auto* rt = line->GetComponent<engine::RectTransform>()) {
    const float height = rt->size_delta().y;
    engine::Vector2 p = rt->anchored_position();
    // The count excludes the new line, which is appended further down. With a template at y = -10,
    // height 40 and two earlier lines, the third goes to -10 - 80 = -90.
    p.y -= height * static_cast<float>(ilrdEventTexts.size());
    rt->set_anchored_position(p);
  }
  // The template was hidden by HideIlrdTemplate, so its clone has to be switched on.
  line->game_object()->SetActive(true);
  line->set_text(LocalTimeText() + "\n" + IlrdJson(data));
  ilrdEventTexts.push_back(line);
  // A parent hung from one anchor height grows to hold the new line, so a scroll list sees it.
  auto* rt = line->GetComponent<engine::RectTransform>();
  // With equal vertical anchors, size_delta().y is the parent's actual height. With the line's
  // anchor and pivot at the top, -y is the distance from the parent's top edge to the line's top.
  // Other layouts make the sum below meaningless, so they are left alone.
  if (rt && parent->anchor_min().y == parent->anchor_max().y && rt->anchor_min().y == 1.0f && rt->pivot().y == 1.0f) {
    // A line at y = -90 with height 40 ends at 130, so a parent 100 high grows to 130; a taller
    // one keeps its size.
    const float bottom = -rt->anchored_position().y + rt->size_delta().y;
    engine::Vector2 size = parent->size_delta();
    if (size.y < bottom) {
      size.y = bottom;
      parent->set_size_delta(size);
    }
  }
}

}  // namespace KestrelSample
