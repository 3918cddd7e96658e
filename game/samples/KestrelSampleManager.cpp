/*
 * Sets up the sample screen once, on first enable, around the ad manager assigned in the scene,
 * then refreshes the status cells each frame. Setup starts the manager, fills the fixed texts,
 * hooks the buttons, subscribes to revenue records and starts the wait for the manager to be
 * ready. The rectangle buttons either show the ad as it stands or first turn a marker's rectangle
 * into a position for it.
 */
#include "game/samples/KestrelSampleManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/ads/PxRectanglePosition.h"

namespace KestrelSample {

kestrel::AppAdManagerV2* KestrelSampleManager::Manager() const { return app_ad_manager_.get(); }

const char* KestrelSampleManager::AdModeName(AdMode m) { return m == AdMode::Release ? "Release" : "Develop"; }

void KestrelSampleManager::OnEnable() {
  // Later enables must not repeat the setup: each button would get a second listener and each
  // revenue record a second line.
  if (started_) return;
  started_ = true;
  if (kestrel::AppAdManagerV2* m = Manager()) {
    // The callback captures nothing, so it may run after this screen is gone.
    m->Init(ad_mode_ == AdMode::Release ? "release" : "develop", [](bool ok) {
      if (!ok) engine::Log::Error("設定ファイルのロードに失敗しました。");
    });
  } else {
    engine::Log::Warning(
        "KestrelSampleManager: no ad manager is set in appAdManagerV2; the screen only shows its layout.");
  }
  FillModeTexts(AdModeName(ad_mode_));
  FillScreenSizeTexts();
  HookCommonButtons();
  Hook(button_ShowRectangle, [this] { ShowRectangle(); });
  Hook(button_HideRectangle, [this] { HideRectangle(); });
  Hook(button_ShowRectangle_1, [this] { ShowRectangleAtMarker(1); });
  Hook(button_show_rectangle_2_, [this] { ShowRectangleAtMarker(2); });
  Hook(button_show_rectangle_3_, [this] { ShowRectangleAtMarker(3); });
  Hook(button_ShowRectangle_default, [this] { ShowRectangleDefault(); });
  HideIlrdTemplate();
  if (kestrel::AppAdManagerV2* m = Manager()) {
    // The manager can outlive the screen, so its handler holds a weak reference and ignores
    // records once the screen is destroyed.
    engine::Ref<KestrelSampleManager> self(this);
    m->OnRewardEvent.Add([self](kestrel::ILRDDataPtr data) {
      if (self) self->OnILRD(std::move(data));
    });
  }
  StartCoroutine(ReadyRoutine());
}

// Passes false, so the consent status cell is not written on this screen.
void KestrelSampleManager::Update() { WriteStatus(false); }

void KestrelSampleManager::ShowRectangle() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->ShowRectangle();
}

void KestrelSampleManager::HideRectangle() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->HideRectangle();
}

void KestrelSampleManager::ShowRectangleAtMarker(int index) {
  kestrel::AppAdManagerV2* m = Manager();
  if (!m) return;
  ObjectItem<engine::RectTransform>* items[] = {&trans_RectanglePos1, &trans_rectangle_pos2_, &trans_rectangle_pos3_};
  // Must come before the array access: markers count from 1, so index 2 reads items[1], and 0 or 4
  // would fall outside the array.
  if (index < 1 || index > 3) return;
  engine::RectTransform* rect = items[index - 1]->Get(transform());
  // A missing marker gives a null canvas as well, so the one check below covers both before they
  // are dereferenced.
  engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return;
  m->ShowRectangle(kestrel::PxRectanglePosition::CreateFromRectTransform(*canvas, *rect));
}

void KestrelSampleManager::ShowRectangleDefault() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->ShowRectangle(kestrel::PxRectanglePosition::DefaultPosition());
}

void KestrelSampleManager::Describe(engine::TypeBuilder<KestrelSampleManager>& b) {
  b.Field("adMode", &KestrelSampleManager::ad_mode_).Field("appAdManagerV2", &KestrelSampleManager::app_ad_manager_);
}

}  // namespace KestrelSample
