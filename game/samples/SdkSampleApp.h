#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "game/samples/AdSampleScreen.h"
#include "game/samples/InputField.h"

/// The hand-testing screen that starts everything as the game's boot does (Facebook, the ad
/// manager in mode "develop", Tenjin, Firebase), shows the wrapper's states every frame, offers
/// a button per ad operation, and sends Firebase level events for a typed level number.
class SdkSampleApp : public KestrelSample::AdSampleScreen {
 public:
  enum class AppState : std::int32_t { None = 0, Initialize = 1, InitializeError = 2, Ready = 3 };

  AppState State() const { return state_; }
  kestrel::AppAdManagerV2* Manager() const override;

  /// Public for scenes to bind; no button is hooked to them by code.
  void ShowRectangle();
  void HideRectangle();

  // The level event buttons: the input field's text as an integer; nothing when it does not
  // parse; the error "Invalid level number" when negative; else the Firebase level event.
  void OnLevelAttemptButton();
  void OnLevelCompleteButton();
  void OnLevelFailureButton();

  /// The integer in `text` (surrounding whitespace and one leading sign allowed), or empty.
  static std::optional<std::int32_t> ParseLevel(const std::string& text);
  static const char* StateName(AppState s);

  void Awake() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<SdkSampleApp>& b);

 private:
  enum class LevelEvent { Attempted, Completed, Failed };
  engine::Routine StartUp();
  void SendLevelEvent(LevelEvent kind);

  AppState state_ = AppState::None;
  engine::Ref<kestrel::AppAdManagerV2> manager_;

  KestrelSample::ObjectItem<engine::Text> appStateText{CellPath("Cell_Status")};
  KestrelSample::ObjectItem<KestrelSample::InputField> eventLevelNumInputField{"StageEvent/LevelInputField"};
  KestrelSample::ObjectItem<engine::Button> eventLevelAttemptButton{"StageEvent/LevelAttemptButton"};
  KestrelSample::ObjectItem<engine::Button> eventLevelCompleteButton{"StageEvent/LevelCompleteButton"};
  KestrelSample::ObjectItem<engine::Button> eventLevelFailureButton{"StageEvent/LevelFailureButton"};
};
