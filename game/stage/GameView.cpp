/*
 * Runs the loop of the player's session: StartStage reads the stored level, has the
 * StageController build it and switches the camera back on. The controller later starts Clear or
 * Failed, which show a result, wait, and go through ShowInterstitialThenAdvance to
 * AdvanceNextStage, which calls StartStage again. The level travels through the stored
 * "StageLevel": StartStage reads it afresh, so a clear must write it before the next start. Init
 * finds the HUD objects and gives the controller its links; ClearAll calls it, so both start
 * methods are covered.
 */
#include "game/stage/GameView.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AdResultEvents.h"
#include "game/analytics/FirebaseHelper.h"
#include "game/combat/CombatNames.h"
#include "game/stage/StageController.h"
#include "sdk/gameanalytics/GameAnalytics.h"

namespace game {

using engine::Transform;

void GameView::Describe(engine::TypeBuilder<GameView>& b) {
  b.Field("video_mode_", &GameView::video_mode_)
      .Field("volume_", &GameView::volume_)
      .Field("intersitital_interval_", &GameView::intersitital_interval_);
}

namespace {
// Pads to three digits and lets longer numbers grow: 7 gives "Level007", 1234 gives "Level1234".
std::string LevelName(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Level%03d", n);
  return buf;
}

void SetTrigger(const engine::Ref<Transform>& t, const char* trigger) {
  if (!t) return;
  if (auto* a = t->GetComponent<engine::Animator>()) a->SetTrigger(trigger);
}
}  // namespace

void GameView::Init() {
  if (isinit_) return;
  isinit_ = true;
  camera_ = transform()->Find(names::CAMERA_RIG);
  if (Transform* sc = transform()->Find(names::STAGE_CONTROLLER))
    stage_controller_ = sc->GetComponent<StageController>();
  if (stage_controller_) stage_controller_->TriggerOnHeadShot = [this] { TriggerOnHeadShot(); };

  game_ui_ = transform()->Find("Size/GameUI");
  if (game_ui_) {
    auto find = [&](const char* path) -> engine::Ref<Transform> { return game_ui_->Find(path); };
    button_input_ = find("UI/Canvas/Size/ButtonInput");
    reticle_ = find("UI/Canvas/Size/Reticle");
    black_screen_ = find("UI/Canvas/Size/BlackScreen");
    damage_screen_ = find("UI/Canvas/Size/DamageScreen");
    txt_level_ = find("UI/Canvas/Size/TxtLevel");
    txt_failed_ = find("UI/Canvas/Size/TxtFailed");
    txt_complete_ = find("UI/Canvas/Size/TxtComplete");
    button_undo_ = find("UI/Canvas/Size/ButtonUndo");
    enemy_amount_ = find("UI/Canvas/Size/EnemyAmount");
    player_hp_ = find("UI/Canvas/Size/PlayerHP");
    head_shot_ = find("UI/Canvas/Size/HeadShot");
  }
  // Started after the lookups because the routine finds the bar's fill image through player_hp_
  // only once, at its start.
  StartCoroutine(HitPointBar());
  // The button restarts without counting a clear: false leaves the index alone, and StartStage
  // reads the stored level.
  if (button_undo_)
    if (Transform* b = button_undo_->Find("Size/Button"))
      if (auto* button = b->GetComponent<engine::Button>())
        button->on_click().AddListener([this] { AdvanceNextStage(false); });
  InitUI();
  // The zoom moves the volume's vignette; a volume without one would leave the picture unchanged
  // without a word.
  if (volume_ && !volume_->profile().TryGetVignette())
    engine::Log::Warning("GameView: the post-processing volume \"" + volume_->game_object()->name() +
                         "\" has no vignette, so zooming in cannot darken the corners");
  // The controller passes both links on to the player while it builds a stage, so they must be set
  // before the first GenerateStage.
  if (stage_controller_) {
    stage_controller_->SetGameView(this);
    stage_controller_->SetCamera(camera_.get());
  }
}

void GameView::OnEnable() {
  if (isinit_) StartCoroutine(HitPointBar());
}

void GameView::SetActive(const engine::Ref<Transform>& t, bool active) {
  if (t) t->game_object()->SetActive(active);
}

// Puts the HUD back to the start of a stage. Running it after StartStage is what takes down the
// black screen and the result texts that Clear and Failed put up.
void GameView::InitUI() {
  SetActive(button_input_, true);
  SetActive(reticle_, false);
  SetActive(button_undo_, !video_mode_);
  SetActive(txt_level_, !video_mode_);
  SetActive(enemy_amount_, !video_mode_);
  SetActive(player_hp_, !video_mode_);
  SetActive(head_shot_, !video_mode_);
  SetActive(damage_screen_, true);
  SetActive(black_screen_, false);
  SetActive(txt_failed_, false);
  SetActive(txt_complete_, false);
}

void GameView::SetMainCameraEnabled(bool enabled) {
  if (!camera_) return;
  if (Transform* cam = camera_->Find(names::RIG_MAIN_CAMERA))
    if (auto* c = cam->GetComponent<engine::Camera>()) c->set_enabled(enabled);
}

// The camera is off while the old stage is replaced; the caller must switch it on again once the
// new one stands.
void GameView::ClearAll() {
  Init();
  SetMainCameraEnabled(false);
}

// A status other than "Start" or "Complete" is reported as a failure. The number is one-based:
// index 0 goes out as level 1, "Level001". The std::string wrappers make the tests compare text,
// not pointers.
void GameView::ReportLevel(const char* status) {
  const int n = current_stage_idx + 1;
  if (std::string(status) == "Start")
    FirebaseHelper::OnLevelAttempted(n);
  else if (std::string(status) == "Complete")
    FirebaseHelper::OnLevelCompleted(n);
  else
    FirebaseHelper::OnLevelFailed(n);
  using sdk::gameanalytics::GAProgressionStatus;
  sdk::gameanalytics::GameAnalytics::AddProgressionEvent(std::string(status) == "Start" ? GAProgressionStatus::Start
                                                         : std::string(status) == "Complete"
                                                             ? GAProgressionStatus::Complete
                                                             : GAProgressionStatus::Fail,
                                                         LevelName(n));
}

void GameView::StartStage(ResultCallback _callback) {
  if (_callback) callback_ = std::move(_callback);
  ClearAll();
  current_stage_idx = ReadStoredLevel();
  ReportLevel("Start");
  if (txt_level_)
    if (Transform* t = txt_level_->Find("Size/Text"))
      if (auto* text = t->GetComponent<engine::Text>())
        text->set_text("Level " + std::to_string(current_stage_idx + 1));
  if (stage_controller_) stage_controller_->GenerateStage(current_stage_idx);
  SetMainCameraEnabled(true);
  // The stored level is never negative here, so a plain remainder gives the list position; an
  // empty list would make it a division by zero.
  if (stage_controller_ && !stage_controller_->stage_adress_.empty())
    ControlBackGroundGolor(current_stage_idx % static_cast<int>(stage_controller_->stage_adress_.size()));
}

// Reads the raw value map so that the type of the entry can be checked. No entry gives 0 without a
// message. Clamping example: -3 gives 0, 10000000 gives 9999999.
int GameView::ReadStoredLevel(bool report) {
  engine::PrefsStore& prefs = engine::Engine::Require().prefs();
  auto it = prefs.values().find("StageLevel");
  if (it == prefs.values().end()) return 0;
  const engine::PrefsStore::Value& v = it->second;
  if (!std::holds_alternative<int>(v)) {
    if (report)
      engine::Log::Error(prefs.file().string() + ": entry \"StageLevel\": expected an int, found a " +
                         (std::holds_alternative<float>(v) ? "float" : "string") + "; the level starts from 1");
    return 0;
  }
  const int level = std::get<int>(v);
  if (level >= 0 && level <= MAX_STAGE_LEVEL) return level;
  const int kept = level < 0 ? 0 : MAX_STAGE_LEVEL;
  if (report)
    engine::Log::Warning(prefs.file().string() + ": entry \"StageLevel\": " + std::to_string(level) +
                         " is out of range (0 to " + std::to_string(MAX_STAGE_LEVEL) + "); level index " +
                         std::to_string(kept) + " is played");
  return kept;
}

void GameView::StartDevelopStage(int _dev_stage_idx, ResultCallback _callback) {
  if (_callback) callback_ = std::move(_callback);
  ClearAll();
  dev_stage_idx = _dev_stage_idx;
  if (txt_level_)
    if (Transform* t = txt_level_->Find("Size/Text"))
      if (auto* text = t->GetComponent<engine::Text>()) text->set_text("Level " + std::to_string(dev_stage_idx + 1));
  if (stage_controller_) stage_controller_->GenerateStage(dev_stage_idx);
  SetMainCameraEnabled(true);
  if (stage_controller_ && !stage_controller_->stage_adress_.empty()) {
    int n = static_cast<int>(stage_controller_->stage_adress_.size());
    // A development index may be negative, and C++ keeps the sign in a remainder: with n = 5, -1 %
    // 5 is -1, and adding 5 before the second remainder gives 4.
    ControlBackGroundGolor(((dev_stage_idx % n) + n) % n);
  }
}

// Positions 0 to 7 share one fog and one background colour; any other position leaves the colours
// as they are.
void GameView::ControlBackGroundGolor(int stage_index_) {
  if (stage_index_ < 0 || stage_index_ > 7) return;
  engine::RenderSettings::set_fog_color(engine::Color(134.0f / 255.0f, 236.0f / 255.0f, 1.0f, 1.0f));
  if (engine::Camera* main = engine::Camera::main())
    main->set_background_color(engine::Color(177.0f / 255.0f, 248.0f / 255.0f, 1.0f, 1.0f));
}

// With no ad due the next stage starts at once; otherwise the game goes on only when one of the
// two handlers is called. That can happen after this object is gone, so they hold a Ref and test
// it.
void GameView::ShowInterstitialThenAdvance(int placement, bool clear_) {
  if (!interstitial_can_show_) {
    AdvanceNextStage(clear_);
    return;
  }
  auto events = std::make_shared<kestrel::InterstitialResultEvents>();
  engine::Ref<GameView> self = this;
  events->OnRewarded.Add([self, clear_] {
    if (!self) return;
    // Only this outcome uses up the allowance and lets Update count the interval again; after
    // OnFail it stays, and the next clear or failure tries once more.
    self->interstitial_can_show_ = false;
    sdk::gameanalytics::GameAnalytics::AddDesignEvent("DisplayInterstitial:Rewarded");
    self->AdvanceNextStage(clear_);
  });
  events->OnFail.Add([self, clear_] {
    if (!self) return;
    sdk::gameanalytics::GameAnalytics::AddDesignEvent("DisplayInterstitial:Failed");
    self->AdvanceNextStage(clear_);
  });
  AdManagerAccess::ShowInterstitialSimple(static_cast<AdManagerAccess::InterstitialPlacement>(placement), events);
}

// Stores index + 1 but leaves current_stage_idx alone, because AdvanceNextStage makes the same
// step later: at index 4, 5 is stored here, then the index becomes 5 and 5 is stored again.
engine::Routine GameView::Clear() {
  ReportLevel("Complete");
  // The clear is stored now, not when the next stage starts: a player who quits during the
  // "complete" banner keeps it.
  engine::Prefs::SetInt("StageLevel", std::min(current_stage_idx + 1, MAX_STAGE_LEVEL));
  if (video_mode_) {
    SetActive(txt_complete_, false);
    co_await engine::WaitForSeconds(3.0);
  } else {
    SetActive(txt_complete_, true);
    co_await engine::WaitForSeconds(1.5);
  }
  ShowInterstitialThenAdvance(1, true);
}

engine::Routine GameView::Failed() {
  ReportLevel("Fail");
  SetActive(black_screen_, true);
  SetActive(txt_failed_, true);
  co_await engine::WaitForSeconds(1.5);
  ShowInterstitialThenAdvance(2, false);
}

// StartStage overwrites current_stage_idx from the store, so after a clear the new index has to be
// saved before that call. With false the index stays and the stored level is played.
void GameView::AdvanceNextStage(bool clear_) {
  if (clear_) {
    current_stage_idx = std::min(current_stage_idx + 1, MAX_STAGE_LEVEL);
    engine::Prefs::SetInt("StageLevel", current_stage_idx);
    CheckMaltipleOfTen();
  }
  // An ad's result can arrive while the router shows another screen (the development menu has
  // hidden the session): a stage built now would come up inactive and half wired. The router
  // starts the session again from the stored level when it shows it.
  if (!is_active_and_enabled()) return;
  StartStage();
  InitUI();
}

// Called after the step, so it tells of levels reached, not cleared: index 9 is level 10 and sends
// "ReachStage:10".
void GameView::CheckMaltipleOfTen() {
  const int n = current_stage_idx + 1;
  if (n % 10 == 0) sdk::gameanalytics::GameAnalytics::AddDesignEvent("ReachStage:" + std::to_string(n));
}

// The clock stands still while an interstitial is allowed, so waiting time is not saved up: after
// an ad a full interval has to pass.
void GameView::Update() {
  if (!isinit_ || interstitial_can_show_) return;
  time_cnt_ += engine::Time::delta_time();
  if (time_cnt_ >= intersitital_interval_) {
    time_cnt_ = 0.0f;
    interstitial_can_show_ = true;
  }
}

// Each frame closes a tenth of the gap to the real value: from 1.0 towards 0.5 the bar shows 0.95,
// then 0.905. The loop has no exit of its own; it ends with the component's routines.
engine::Routine GameView::HitPointBar() {
  engine::Ref<engine::Image> fill;
  if (player_hp_)
    if (Transform* t = player_hp_->Find("Size/Bar/Fill")) fill = t->GetComponent<engine::Image>();
  float value = fill ? fill->fill_amount() : 1.0f;
  for (;;) {
    if (stage_controller_) value += (stage_controller_->GetRemainHP() - value) * 0.1f;
    if (fill) fill->set_fill_amount(value);
    co_await engine::WaitForNextFrame{};
  }
}

// Shows kills over total, such as "3/7". The animation is triggered only with true; a newly built
// stage passes false and just sets the text.
void GameView::ControlEnemyAmount(bool kill_enemy_) {
  if (kill_enemy_) SetTrigger(enemy_amount_, "ScaleUp");
  if (!enemy_amount_ || !stage_controller_) return;
  if (Transform* t = enemy_amount_->Find("Size/Text"))
    if (auto* text = t->GetComponent<engine::Text>())
      text->set_text(std::to_string(stage_controller_->GetKillEnemyAmount()) + "/" +
                     std::to_string(stage_controller_->GetTotalEnemyAmount()));
}

void GameView::ControlDamageScreen() { SetTrigger(damage_screen_, "Damaged"); }

void GameView::TriggerOnHeadShot() {
  if (stage_controller_ && !stage_controller_->GetClear()) SetTrigger(head_shot_, "HeadShot");
}

void GameView::ControlReticle(bool active_) { SetActive(reticle_, active_); }
void GameView::ControlButtonInput(bool active_) { SetActive(button_input_, active_); }

// Moves a fifth of the remaining way per call, so it takes repeated calls to near the target: from
// 0 towards 0.5 gives 0.1, then 0.18.
void GameView::ControlVignette(float target_intensity_) {
  if (!volume_) return;
  if (engine::VignetteSettings* v = volume_->profile().TryGetVignette())
    v->intensity += (target_intensity_ - v->intensity) * 0.2f;
}

float GameView::VignetteIntensity() const {
  if (!volume_) return 0.0f;
  const engine::VignetteSettings* v = volume_->profile().TryGetVignette();
  return v ? v->intensity : 0.0f;
}

bool GameView::ReticleShown() const { return reticle_ && reticle_->game_object()->active_self(); }

void GameView::SetGameUI(engine::Ref<GameUI> ui) { gameui = std::move(ui); }
void GameView::SetGameMain(engine::Ref<GameMain> obj) { game_main_ = std::move(obj); }
void GameView::SetApp(engine::Ref<App> app) { app_ = std::move(app); }
void GameView::SetStartup(engine::Ref<Startup> startup) { startup_ = std::move(startup); }

}  // namespace game
