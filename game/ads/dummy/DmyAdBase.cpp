/*
 * Runs one dummy ad view: its buttons end in the OnRequest methods, which report the reason and
 * then hide the view through SetActiveAd. Hiding fires OnClose, so a reward or skip is reported
 * before the close. Each callback is copied before it is called, which lets it clear or replace
 * its own slot.
 */
#include "game/ads/dummy/DmyAdBase.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"

namespace kestrel {

void DmyAdBase::SetActiveAd(bool active) {
  // Binds the buttons before the first show. If activation then triggers OnEnable, its AutoInit
  // finds _initialized set and adds no second listener.
  AutoInit();
  game_object()->SetActive(active);
  if (active)
    OnOpen();
  else
    OnClose();
}

void DmyAdBase::AutoInit() {
  if (_initialized) return;
  _initialized = true;
  // The listeners hold a Ref and test it, so a click that arrives after the view is gone does
  // nothing.
  engine::Ref<DmyAdBase> self(this);
  if (auto* b = clickButton.get())
    b->on_click().AddListener(engine::Ref<engine::Object>(this), [self] {
      if (self) self->OnClick();
    });
  if (auto* b = rewardCloseButton.get())
    b->on_click().AddListener(engine::Ref<engine::Object>(this), [self] {
      if (self) self->OnRequestRewardClose();
    });
  if (auto* b = skipButton.get())
    b->on_click().AddListener(engine::Ref<engine::Object>(this), [self] {
      if (self) self->OnRequestSkipClose();
    });
}

void DmyAdBase::OnEnable() { AutoInit(); }

void DmyAdBase::OnClick() {
  engine::Application::OpenURL(url);
  if (auto cb = Callbacks.OnClick) cb();
}

void DmyAdBase::OnOpen() {
  if (auto cb = Callbacks.OnOpen) cb();
}

void DmyAdBase::OnClose() {
  if (auto cb = Callbacks.OnClose) cb();
}

void DmyAdBase::OnRequestClose() { SetActiveAd(false); }

void DmyAdBase::OnRequestSkipClose() {
  if (auto cb = Callbacks.OnSkip) cb();
  SetActiveAd(false);
}

void DmyAdBase::OnRequestRewardClose() {
  if (auto cb = Callbacks.OnReward) cb();
  SetActiveAd(false);
}

// Only fills the references and adds no listeners. It must run before the first AutoInit, because
// buttons found later stay unbound.
void DmyAdBase::InitializeButtons() {
  for (engine::Button* b : game_object()->GetComponentsInChildren<engine::Button>(true)) {
    const std::string& n = b->game_object()->name();
    if (n == ClickButtonName) clickButton = b;
    if (n == RewardCloseButtonName) rewardCloseButton = b;
    if (n == SkipButtonName) skipButton = b;
  }
}

void DmyAdBase::Describe(engine::TypeBuilder<DmyAdBase>& b) {
  // These strings are the names by which templates refer to the fields and handlers, so renaming
  // one breaks templates that use it.
  b.Field("clickButton", &DmyAdBase::clickButton)
      .Field("rewardCloseButton", &DmyAdBase::rewardCloseButton)
      .Field("skipButton", &DmyAdBase::skipButton)
      .Field("url", &DmyAdBase::url)
      .Message("OnClick", &DmyAdBase::OnClick)
      .Message("OnRequestClose", &DmyAdBase::OnRequestClose)
      .Message("OnRequestSkipClose", &DmyAdBase::OnRequestSkipClose)
      .Message("OnRequestRewardClose", &DmyAdBase::OnRequestRewardClose);
}

}  // namespace kestrel
