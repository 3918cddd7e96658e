/*
 * Registers a provider on the engine's overlay layer that turns the consent service's visible form
 * into one modal two-button panel, and hands the pressed button back as the answer.
 */
#include "FrontendOverlays.h"

#include "engine/core/Engine.h"
#include "engine/render/gl/OverlayLayer.h"
#include "sdk/ump/ConsentService.h"

namespace tallorder {

void InstallSdkOverlays(engine::Engine& engine) {
  engine::Engine* e = &engine;
  engine::OverlayLayer::Of(engine).AddProvider([e](std::vector<engine::OverlayPanel>& out) {
    auto* ump = e->GetModule<sdk::ump::ConsentService>();
    if (!ump || !ump->form_view().visible) return;
    const sdk::ump::ConsentFormView& v = ump->form_view();
    engine::OverlayPanel p;
    p.id = "ump.consent";
    p.rect = {0.07f, 0.3f, 0.86f, 0.4f};
    p.modal = true;
    p.order = 100;
    p.title = v.title;
    p.message = v.message;
    engine::OverlayButton no;
    no.label = v.reject_label;
    no.color = {0.88f, 0.89f, 0.92f, 1.0f};
    no.text_color = {0.15f, 0.16f, 0.2f, 1.0f};
    engine::OverlayButton yes;
    yes.label = v.accept_label;
    p.buttons = {no, yes};
    // Indices follow p.buttons: 0 rejects, 1 accepts, and a negative one leaves the form
    // unanswered. The service is looked up again at press time.
    p.on_press = [e](int i) {
      if (i < 0) return;
      if (auto* s = e->GetModule<sdk::ump::ConsentService>()) s->AnswerForm(i == 1);
    };
    out.push_back(std::move(p));
  });
}

}  // namespace tallorder
