/*
 * Polls the stage controller and the bullet-hit counter each frame and turns them into three
 * overlays: the gesture guide, the aiming hint and the card for something new. Update attaches the
 * release listener, counts new hits and notices a changed stage before it runs the two countdowns;
 * the hint and the card are shown exactly while theirs is above zero. The listener and StageBuilt
 * only set those countdowns, and Update does the showing. The guide is decided last because it
 * gives way to a running hint.
 */
#include "game/stage/StageHints.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefsStore.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/BulletHits.h"
#include "game/combat/PlayerController.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "game/stage/StageIntro.h"

namespace game {

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* GUIDE = "Canvas/Size/Guide";
constexpr const char* GUIDE_FINGER = "Canvas/Size/Guide/Finger";
constexpr const char* GUIDE_RING = "Canvas/Size/Guide/Ring";
constexpr const char* HINT = "Canvas/Size/Hint";
constexpr const char* CARD = "Canvas/Size/Card";
constexpr const char* CARD_THING = "Canvas/Size/Card/Thing";
constexpr const char* CARD_TEXT = "Canvas/Size/Card/Text";

// The gesture the guide draws, in the guide's own space: the finger goes down at the start,
// drags to the end and lifts.
const Vector2 DRAG_FROM{-260.0f, -80.0f};
const Vector2 DRAG_TO{40.0f, 110.0f};

// Eases in and out with zero speed at both ends, so 0.25 gives 0.15625 and 0.5 gives 0.5. Input
// outside 0 to 1 is clamped, so the result holds at its end value.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

void SetAlpha(Transform* t, float a) {
  if (!t) return;
  if (auto* g = t->GetComponent<engine::Graphic>()) {
    engine::Color c = g->color();
    c.a = a;
    g->set_color(c);
  }
}

void Place(Transform* t, Vector2 at, float scale) {
  if (!t) return;
  if (auto* rt = t->GetComponent<engine::RectTransform>()) rt->set_anchored_position(at);
  t->set_local_scale(Vector3(scale, scale, 1.0f));
}

// A pop on showing: grows from 0.7 to a little over full size and settles in the first 0.25 s.
float Pop(float shown_for) {
  // Halfway, at 0.125 s, the scale is 0.7 + 0.15 + 0.12 = 0.97; it peaks near 1.01 and the sine
  // falls back to zero for a final 1.0.
  const float t = std::clamp(shown_for / 0.25f, 0.0f, 1.0f);
  return 0.7f + 0.3f * t + 0.12f * std::sin(t * 3.14159265f);
}

}  // namespace

int StageHints::ReadGuideHits() {
  engine::PrefsStore& prefs = engine::Engine::Require().prefs();
  auto it = prefs.values().find(GUIDE_KEY);
  if (it == prefs.values().end()) return 0;
  const engine::PrefsStore::Value& v = it->second;
  if (!std::holds_alternative<int>(v)) {
    engine::Log::Error(prefs.file().string() + ": entry \"" + GUIDE_KEY + "\": expected an int, found a " +
                       (std::holds_alternative<float>(v) ? "float" : "string") + "; the gesture guide starts over");
    return 0;
  }
  return std::max(0, std::get<int>(v));
}

void StageHints::Start() {
  view_ = GetComponentInParent<GameView>();
  guide_hits_ = ReadGuideHits();
  // Hits already on the counter are taken as seen, so only those made from here on add to the
  // stored count.
  if (engine::Engine* e = engine::Engine::Current()) hits_seen_ = BulletHits::Of(*e).enemy_hits();
  Show(Child(GUIDE), false);
  Show(Child(HINT), false);
  Show(Child(CARD), false);
}

Transform* StageHints::Child(const char* path) const { return transform()->Find(path); }

// Acts only on a change, so Update can call it every frame without activating an object again.
void StageHints::Show(Transform* t, bool shown) {
  if (t && t->game_object()->active_self() != shown) t->game_object()->SetActive(shown);
}

// Asks for the state in the hierarchy, so an overlay under an inactive parent does not count as
// shown.
bool StageHints::GuideShown() const {
  Transform* t = Child(GUIDE);
  return t && t->game_object()->active_in_hierarchy();
}
bool StageHints::HintShown() const {
  Transform* t = Child(HINT);
  return t && t->game_object()->active_in_hierarchy();
}
bool StageHints::CardShown() const {
  Transform* t = Child(CARD);
  return t && t->game_object()->active_in_hierarchy();
}

PlayerController* StageHints::Player() const {
  StageController* sc = view_ ? view_->GetStageController() : nullptr;
  Transform* p = sc ? sc->GetActivePlayer() : nullptr;
  return p ? p->GetComponent<PlayerController>() : nullptr;
}

bool StageHints::Running() const {
  StageController* sc = view_ ? view_->GetStageController() : nullptr;
  // Reading view_ last needs no null check of its own: sc is non-null only when view_ is.
  return sc && sc->GetActiveStage() && !sc->GetClear() && !sc->GetFailed() && !view_->video_mode_;
}

// Called every frame, because the input surface may not be there yet. listening_ is set only once
// the trigger is found, which allows retries but adds the listener just once.
void StageHints::Listen() {
  if (listening_ || !view_) return;
  Transform* input = view_->GetButtonInput();
  auto* trigger = input ? input->GetComponent<engine::EventTrigger>() : nullptr;
  if (!trigger) return;
  listening_ = true;
  engine::Ref<engine::Object> owner(this);
  trigger->AddListener(engine::EventTriggerType::PointerUp, owner, [this](const engine::PointerEventData& d) {
    if (!d.canceled) OnRelease();
  });
}

void StageHints::OnRelease() {
  // The player fires on a release only once the view has zoomed in far enough; the zoom is kept
  // for a moment after a shot, so a quick press then still fires.
  PlayerController* pc = Player();
  if (!Running() || !pc || pc->focused()) return;
  // Another early release during the hint starts the full time, and the pop, over again.
  hint_left_ = HINT_TIME;
}

// Runs when the active stage differs from the last one seen, also when it became null. Both
// countdowns are cleared first, so nothing from the previous stage carries over.
void StageHints::StageBuilt(Transform* stage) {
  stage_seen_ = stage;
  hint_left_ = 0.0f;
  card_left_ = 0.0f;
  StageController* sc = view_ ? view_->GetStageController() : nullptr;
  // With ten templates, level indices 0 to 9 may show a card and index 10, the first repeat, may
  // not.
  if (!stage || !sc) return;
  // A card introduces a template the first time through the list, not when it comes back.
  if (view_->current_stage_idx >= static_cast<int>(sc->stage_adress_.size())) return;
  auto* intro = stage->game_object()->GetComponentInChildren<StageIntro>();
  if (!intro || intro->thing.empty()) return;
  if (Transform* t = Child(CARD_THING))
    if (auto* label = t->GetComponent<engine::Text>()) label->set_text(intro->thing);
  if (Transform* t = Child(CARD_TEXT))
    if (auto* label = t->GetComponent<engine::Text>()) label->set_text(intro->text);
  card_left_ = CARD_TIME;
}

// Adds the growth of the engine's counter since the last look. With 2 stored and 4 new hits the
// sum 6 is capped at 3, and the preference is written only while the count is still below that
// cap.
void StageHints::CountHits() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  const std::int64_t now = BulletHits::Of(*e).enemy_hits();
  if (now <= hits_seen_) return;
  const std::int64_t made = now - hits_seen_;
  hits_seen_ = now;
  if (guide_hits_ >= GUIDE_HITS) return;
  guide_hits_ = static_cast<int>(std::min<std::int64_t>(GUIDE_HITS, guide_hits_ + made));
  engine::Prefs::SetInt(GUIDE_KEY, guide_hits_);
}

// One loop has four phases: down until 0.4 s, drag until 1.5 s, lift until 1.9 s, then blank until
// 2.4 s. A step past the end wraps round, so the remainder carries into the next loop.
void StageHints::AnimateGuide(float dt) {
  guide_time_ = std::fmod(guide_time_ + dt, GUIDE_LOOP);
  const float t = guide_time_;
  Transform* finger = Child(GUIDE_FINGER);
  Transform* ring = Child(GUIDE_RING);
  if (t < 0.4f) {  // the finger comes down
    const float k = Smooth(t / 0.4f);
    Place(finger, DRAG_FROM, 1.25f - 0.25f * k);
    Place(ring, DRAG_FROM, 2.0f - k);
    SetAlpha(finger, 0.9f * k);
    SetAlpha(ring, 0.8f * k);
  } else if (t < 1.5f) {  // held down, it drags
    const float k = Smooth((t - 0.4f) / 1.1f);
    // At 0.95 s the eased value is 0.5, which puts finger and ring at (-110, 15), midway along the
    // drag.
    const Vector2 at = DRAG_FROM + (DRAG_TO - DRAG_FROM) * k;
    Place(finger, at, 1.0f);
    Place(ring, at, 1.0f);
    SetAlpha(finger, 0.9f);
    SetAlpha(ring, 0.8f);
  } else if (t < 1.9f) {  // and lifts: the shot
    const float k = Smooth((t - 1.5f) / 0.4f);
    Place(finger, DRAG_TO, 1.0f + 0.3f * k);
    Place(ring, DRAG_TO, 1.0f + 1.4f * k);
    SetAlpha(finger, 0.9f * (1.0f - k));
    SetAlpha(ring, 0.8f * (1.0f - k));
  } else {
    SetAlpha(finger, 0.0f);
    SetAlpha(ring, 0.0f);
  }
}

void StageHints::Update() {
  Listen();
  CountHits();
  StageController* sc = view_ ? view_->GetStageController() : nullptr;
  Transform* stage = sc ? sc->GetActiveStage() : nullptr;
  // Done before the countdowns, so a new stage's card appears in this same frame.
  if (stage != stage_seen_.get()) StageBuilt(stage);

  // Unscaled time keeps the overlays moving at real speed whatever the time scale is.
  const float dt = engine::Time::unscaled_delta_time();
  const bool running = Running();
  PlayerController* pc = Player();

  // Zeroed, not paused, when the stage stops running, so an old hint cannot come back later.
  hint_left_ = running ? std::max(0.0f, hint_left_ - dt) : 0.0f;
  Transform* hint = Child(HINT);
  const bool hint_was = HintShown();
  Show(hint, hint_left_ > 0.0f);
  if (hint_left_ > 0.0f) {
    if (!hint_was) guide_time_ = 0.0f;
    if (hint) hint->set_local_scale(Vector3::one() * Pop(HINT_TIME - hint_left_));
  }

  card_left_ = running ? std::max(0.0f, card_left_ - dt) : 0.0f;
  Transform* card = Child(CARD);
  Show(card, card_left_ > 0.0f);
  if (card && card_left_ > 0.0f) {
    // Pops in, and shrinks away over its last fifth of a second.
    const float out = std::clamp(card_left_ / 0.2f, 0.0f, 1.0f);
    // With 0.1 s left the pop has long settled at 1.0 and the card is drawn at half size.
    card->set_local_scale(Vector3::one() * Pop(CARD_TIME - card_left_) * out);
  }

  // The gesture waits while the player is doing it (the view zoomed in) and while the hint says
  // what went wrong.
  const bool guide = running && pc && guide_hits_ < GUIDE_HITS && view_->current_stage_idx < GUIDE_LEVELS &&
                     !pc->zoomed() && hint_left_ <= 0.0f;
  // Read before Show changes it. On the frame the guide appears the clock restarts and advances by
  // 0, so the gesture begins at its very first pose.
  const bool guide_was = GuideShown();
  Show(Child(GUIDE), guide);
  if (guide) {
    if (!guide_was) guide_time_ = 0.0f;
    AnimateGuide(guide_was ? dt : 0.0f);
  }
}

}  // namespace game
