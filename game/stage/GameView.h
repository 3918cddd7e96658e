#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "game/combat/StageHud.h"

namespace engine {
class PostProcessVolume;
}

namespace game {

class App;
class GameMain;
class GameUI;
class Startup;
class StageController;

/// Result callback: a string command and a 32-bit number.
using ResultCallback = std::function<void(const std::string&, int)>;

/// The player's stage session: reads the stored level, reports the start, builds the stage,
/// keeps the HUD current, and on a clear or a failure shows the result, reports it, may offer an
/// interstitial (at most once per 30 s of play) and starts the next stage (or the same again).
///
/// Its links up to the shell (the app, the session owner, the boot component and the game screen)
/// are handed in by the shell (`GameMain.Init`); the player sees it through `StageHud`.
class GameView : public engine::Behaviour, public StageHud {
 public:
  void Init();
  void ClearAll();
  void StartStage(ResultCallback _callback = nullptr);
  void StartDevelopStage(int _dev_stage_idx, ResultCallback _callback = nullptr);
  engine::Routine Clear();
  engine::Routine Failed();
  void ControlEnemyAmount(bool kill_enemy_);
  void ControlDamageScreen();
  void TriggerOnHeadShot();
  void ControlReticle(bool active_) override;
  void ControlButtonInput(bool active_);
  void ControlVignette(float target_intensity_) override;
  engine::Transform* GetButtonInput() const override { return button_input_.get(); }
  bool ReticleShown() const override;
  GameUI* GetGameUI() const { return gameui.get(); }
  void SetGameUI(engine::Ref<GameUI> ui);
  void SetGameMain(engine::Ref<GameMain> obj);
  void SetApp(engine::Ref<App> app);
  void SetStartup(engine::Ref<Startup> startup);
  void SetStageIndex(int num) { current_stage_idx = dev_stage_idx = num; }
  void AddStageIndex() { AddStageIndex(1); }
  void AddStageIndex(int num) {
    current_stage_idx += num;
    dev_stage_idx += num;
  }
  StageController* GetStageController() const { return stage_controller_.get(); }
  bool IsInterstitialAllowed() const { return interstitial_can_show_; }
  float VignetteIntensity() const;

  /// The router hides the session (the development menu) by deactivating it, which ends its
  /// routines: the hit-point bar's routine starts again when the session is shown again.
  void OnEnable() override;
  void Update() override;

  /// The highest level index kept: far beyond any real play, and far enough from the 32-bit limit
  /// that the level reported (index + 1) and the next one never overflow.
  static constexpr int MAX_STAGE_LEVEL = 9999999;
  /// The stored "StageLevel" as the session may play it: a level outside [0, MAX_STAGE_LEVEL] is
  /// clamped with a warning naming the key; a value of another type is reported and counts as 0
  /// (`report` false: the same level, without a word).
  static int ReadStoredLevel(bool report = true);

  /// The level index of the session (the stored "StageLevel").
  int current_stage_idx = 0;
  int dev_stage_idx = 0;
  /// Recording mode: no HUD, no complete text, and the player takes no damage.
  bool video_mode_ = false;
  engine::Ref<engine::Transform> button_input_;
  engine::Ref<engine::Transform> reticle_;
  std::function<void(std::function<void()>)> pendingPaymentContinueAsync_ = [](std::function<void()>) {};

  static void Describe(engine::TypeBuilder<GameView>& b);

 private:
  void InitUI();
  void AdvanceNextStage(bool clear_);
  void CheckMaltipleOfTen();
  void ControlBackGroundGolor(int stage_index_);
  void ShowInterstitialThenAdvance(int placement, bool clear_);
  void SetMainCameraEnabled(bool enabled);
  void SetActive(const engine::Ref<engine::Transform>& t, bool active);
  engine::Routine HitPointBar();
  void ReportLevel(const char* status);

  ResultCallback callback_ = [](const std::string&, int) {};
  engine::Ref<Startup> startup_;
  engine::Ref<App> app_;
  engine::Ref<GameMain> game_main_;
  engine::Ref<StageController> stage_controller_;
  engine::Ref<GameUI> gameui;
  engine::Ref<engine::Transform> camera_;
  engine::Ref<engine::Transform> game_ui_;
  engine::Ref<engine::PostProcessVolume> volume_;
  engine::Ref<engine::Transform> black_screen_, damage_screen_, txt_level_, txt_failed_, txt_complete_;
  engine::Ref<engine::Transform> button_undo_, enemy_amount_, player_hp_, head_shot_;
  bool isinit_ = false;
  bool interstitial_can_show_ = false;
  float time_cnt_ = 0.0f;
  float intersitital_interval_ = 30.0f;
};

}  // namespace game
