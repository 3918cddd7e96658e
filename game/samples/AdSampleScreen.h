#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/ads/AdEnums.h"
#include "game/ads/ILRDData.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/samples/ObjectItem.h"

namespace kestrel {
class AppAdManagerV2;
}

namespace KestrelSample {

/// What the two ad sample screens share: the status cells below
/// "Scroll View/Viewport/Content/AdInfo", the buttons of the ad operations, and the list of
/// impression-revenue lines. Each screen says which ad manager it drives (Manager) and when it
/// hooks things up; elements missing from the scene are skipped.
class AdSampleScreen : public engine::Behaviour {
 public:
  static constexpr const char* CELL_ROOT = "Scroll View/Viewport/Content/AdInfo/";
  /// Path of a status cell's value text.
  static std::string CellPath(const std::string& cell) { return CELL_ROOT + cell + "/Content"; }

  /// The manager the screen drives, or null (not yet made, or destroyed).
  virtual kestrel::AppAdManagerV2* Manager() const = 0;

  // Button actions. Without a manager they do nothing.
  void ShowInspector() {}
  void ShowReward();
  void ShowInterstitial();
  void ShowImageInterstitial();
  void ShowBanner(kestrel::AppAdPosition position);
  void HideBanner();
  void ToggleAppOpenAd();
  void ShowConsentForm();
  void ResetConsent();

  /// The revenue handler: logs, then appends one line (local time, a line break, the record as
  /// JSON or "null") under `ilrdParent`. Lines are never removed.
  void OnILRD(kestrel::ILRDDataPtr data);
  const std::vector<engine::Ref<engine::Text>>& IlrdLines() const { return ilrdEventTexts; }

  /// The record as a JSON object with its fields by name; "null" for a missing record.
  static std::string IlrdJson(const kestrel::ILRDDataPtr& data);
  /// Local time as "yyyy/MM/dd HH:mm:ss".
  static std::string LocalTimeText();

 protected:
  engine::Text* TextAt(ObjectItem<engine::Text>& item) { return item.Get(transform()); }
  void SetText(ObjectItem<engine::Text>& item, const std::string& text);
  /// Adds `action` as a listener owned by this screen to the button, when it exists.
  void Hook(ObjectItem<engine::Button>& button, std::function<void()> action);

  void FillModeTexts(const std::string& ad_mode);
  void FillScreenSizeTexts();
  void HookCommonButtons();
  void HideIlrdTemplate();
  /// Waits until the manager is Ready, then fills the device scale and native screen size.
  engine::Routine ReadyRoutine();
  /// The per-frame status cells; the consent status cell only when `with_consent`.
  void WriteStatus(bool with_consent);

  ObjectItem<engine::Text> wrapperModeText{CellPath("Cell_WrapperMode")};
  ObjectItem<engine::Text> adMode_Text{CellPath("Cell_AdMode")};
  ObjectItem<engine::Text> state_MgrText{CellPath("Cell_Mgr")};
  ObjectItem<engine::Text> state_ConsentSkipText{CellPath("Cell_ConsentSkip")};
  ObjectItem<engine::Text> state_ConsentStatusText{CellPath("Cell_Consent")};
  ObjectItem<engine::Text> state_rewardedText{CellPath("Cell_Rewarded")};
  ObjectItem<engine::Text> state_interstitialText{CellPath("Cell_Interstitial")};
  ObjectItem<engine::Text> state_imageInterstitialText{CellPath("Cell_ImageInterstitial")};
  ObjectItem<engine::Text> state_bannerText{CellPath("Cell_Banner")};
  ObjectItem<engine::Text> state_rectangleText{CellPath("Cell_Rectangle")};
  ObjectItem<engine::Text> result_rewardedText{CellPath("Cell_ResultRewarded")};
  ObjectItem<engine::Text> result_interstitialText{CellPath("Cell_ResultInterstitial")};
  ObjectItem<engine::Text> result_imageInterstitialText{CellPath("Cell_ResultImageInterstitial")};
  ObjectItem<engine::Text> deviceScaleText{CellPath("Cell_DeviceScale")};
  ObjectItem<engine::Text> screenHeightText{CellPath("Cell_Height")};
  ObjectItem<engine::Text> screenWidthText{CellPath("Cell_Width")};
  ObjectItem<engine::Text> nativeScreenHeightText{CellPath("Cell_NativeHeight")};
  ObjectItem<engine::Text> nativeScreenWidthText{CellPath("Cell_NativeWidth")};
  ObjectItem<engine::Text> appOpenAdEnableText{CellPath("Cell_AppOpenAdEnable")};
  ObjectItem<engine::Text> bannerShowStatus{CellPath("Cell_BannerShowState")};
  ObjectItem<engine::Text> rectangleShowStatus{CellPath("Cell_RectangleShowState")};

  ObjectItem<engine::Button> button_ShowInspector{"ShowInspector"};
  ObjectItem<engine::Button> button_ShowReward{"ShowReward"};
  ObjectItem<engine::Button> button_ShowInterstitital{"ShowInterstitial"};
  ObjectItem<engine::Button> button_ShowImageInterstitital{"ShowImageInterstitial"};
  ObjectItem<engine::Button> button_ShowBanner_Top{"ShowbannerTop"};
  ObjectItem<engine::Button> button_ShowBanner_Bottom{"ShowbannerBottom"};
  ObjectItem<engine::Button> button_Hidebanner{"Hidebanner"};
  ObjectItem<engine::Text> appOpenAdButtonText{"ToggleAppOpenAd/Text"};
  ObjectItem<engine::Button> button_AppOpenAd{"ToggleAppOpenAd"};
  ObjectItem<engine::Button> button_ShowConsent{"ShowConsentForm"};
  ObjectItem<engine::Button> button_ResetConsent{"ResetConsent"};

  ObjectItem<engine::Text> ilrdEventTextOriginal{std::string(CELL_ROOT) + "Cell_ILRD/Item"};
  ObjectItem<engine::RectTransform> ilrdParent{std::string(CELL_ROOT) + "Cell_ILRD"};
  std::vector<engine::Ref<engine::Text>> ilrdEventTexts;
};

}  // namespace KestrelSample
