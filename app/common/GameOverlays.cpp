/*
 * Turns what the simulated SDKs currently show into overlay panels and turns presses on those
 * panels into answers to the SDKs. The provider registered at the end builds its panels anew from
 * the SDK state on each call, so no panel state is kept here: a press changes the SDK, and a later
 * call reads the result. The callbacks hold a plain pointer to the engine, which therefore has to
 * outlive them.
 */
#include "GameOverlays.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/OverlayLayer.h"
#include "engine/render/gl/WindowHooks.h"
#include "sdk/ShownScreens.h"

namespace app {

namespace {

using engine::Color;
using engine::OverlayButton;
using engine::OverlayPanel;

void AddConsentForm(engine::Engine* e, std::vector<OverlayPanel>& out) {
  const std::optional<sdk::ConsentFormShown> v = sdk::ShownConsentForm(*e);
  if (!v) return;
  OverlayPanel p;
  p.id = "ump.consent";
  // Fractions of the area: 7% to 93% across and 30% to 70% up. KeepInSafeArea later maps them to
  // the safe area.
  p.rect = {0.07f, 0.3f, 0.86f, 0.4f};
  p.modal = true;
  p.order = 100;
  p.title = v->title;
  p.message = v->message;
  OverlayButton no;
  no.label = v->reject_label;
  no.color = {0.88f, 0.89f, 0.92f, 1.0f};
  no.text_color = {0.15f, 0.16f, 0.2f, 1.0f};
  OverlayButton yes;
  yes.label = v->accept_label;
  // The order carries meaning: on_press takes index 1 as consent, so swapping the buttons would
  // record a refusal as acceptance. A negative index, which names no button, gives no answer.
  p.buttons = {no, yes};
  p.on_press = [e](int i) {
    if (i >= 0) sdk::AnswerConsentForm(*e, i == 1);
  };
  out.push_back(std::move(p));
}

void AddFullScreenAd(engine::Engine* e, std::vector<OverlayPanel>& out) {
  const std::optional<sdk::FullScreenAdShown> v = sdk::ShownFullScreenAd(*e);
  if (!v) return;
  const bool rewarded = v->rewarded;
  const double now = e->time().realtime;
  const bool closable = now >= v->closable_at;
  OverlayPanel p;
  p.id = "max.fullscreen";
  p.rect = {0, 0, 1, 1};
  p.modal = true;
  p.order = 90;
  p.background = rewarded ? Color(0.12f, 0.1f, 0.24f, 1.0f) : Color(0.08f, 0.16f, 0.3f, 1.0f);
  p.text_color = Color::white();
  p.title = rewarded ? "Rewarded Ad" : "Interstitial Ad";
  p.message = "Test ad from " + (v->network.empty() ? std::string("the network") : v->network) + "\n" +
              (rewarded ? (v->reward_earned ? "Reward earned!" : "Watch to the end for a reward")
                        : "Tap the button to learn more");
  // Rounded up, so 2.3 s left reads "3 s" and the countdown does not show 0 while the ad still
  // cannot be closed.
  p.badge = closable ? "Ad" : "Ad · " + std::to_string(static_cast<int>(std::ceil(v->closable_at - now))) + " s";
  p.accent = rewarded ? Color(0.93f, 0.45f, 0.2f, 1.0f) : Color(0.2f, 0.55f, 0.95f, 1.0f);
  p.card_text = rewarded ? "Bonus Quest" : "Puzzle Garden";
  // Buttons: the call to action along the bottom, then a corner button (close, or skip for a
  // rewarded ad that cannot be closed yet).
  OverlayButton cta;
  cta.label = "Learn more";
  cta.color = {0.08f, 0.5f, 0.22f, 1.0f};  // dark enough for white text (5:1)
  p.buttons.push_back(cta);
  // An interstitial that cannot be closed yet gets no corner button, so index 1 does not exist for
  // it.
  enum Corner { None, Close, Skip } corner = closable ? Close : rewarded ? Skip : None;
  if (corner != None) {
    OverlayButton b;
    b.label = corner == Close ? "×  Close" : "Skip";
    b.color = {1, 1, 1, 0.18f};
    b.rect = {0.7f, 0.925f, 0.27f, 0.06f};  // top right, level with the badge, clear of the title
    p.buttons.push_back(b);
  }
  // The corner is captured by value: a press on "Skip" is sent as a skip even if the ad has become
  // closable since this panel was built.
  p.on_press = [e, corner](int i) {
    if (i == 0) sdk::PressFullScreenAd(*e, sdk::FullScreenPress::Ad);
    if (i == 1) sdk::PressFullScreenAd(*e, corner == Close ? sdk::FullScreenPress::Close : sdk::FullScreenPress::Skip);
  };
  out.push_back(std::move(p));
}

void AddAdViews(engine::Engine* e, std::vector<OverlayPanel>& out) {
  const float sw = static_cast<float>(e->screen().width), sh = static_cast<float>(e->screen().height);
  // Both are divisors below; a screen without a size gets no ad views.
  if (sw <= 0 || sh <= 0) return;
  // The vertical flip by example: on a screen 1920 high, a view at y 1800 with height 120 gets the
  // bottom (1920 - 1800 - 120) / 1920 = 0, the lower edge.
  for (const sdk::AdViewShown& v : sdk::ShownAdViews(*e)) {
    OverlayPanel p;
    p.id = std::string(v.mrec ? "max.mrec." : "max.banner.") + v.ad_unit_id;
    // The SDK measures from the top-left corner; panels from the bottom-left.
    p.rect = {v.x / sw, (sh - v.y - v.height) / sh, v.width / sw, v.height / sh};
    p.order = 80;
    p.background = v.mrec ? Color(0.96f, 0.97f, 1.0f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
    p.title = v.mrec ? "Test Ad" : "";
    p.message =
        (v.mrec ? "Rectangle from " : "Banner · ") + (v.network.empty() ? std::string("test network") : v.network);
    p.badge = "Ad";
    p.body_clickable = true;
    // The kind and the id are copied because the loop's reference is gone when the press comes.
    // The index is ignored, as the panel has no buttons and its whole body counts as one.
    p.on_press = [e, mrec = v.mrec, id = v.ad_unit_id](int) { sdk::PressAdView(*e, mrec, id); };
    out.push_back(std::move(p));
  }
}

// Panels are placed on the screen's safe area (its fractions become fractions of the safe area),
// so a notch, rounded corners or a home bar never cover an ad's buttons or the consent form.
void KeepInSafeArea(const engine::ScreenState& screen, std::vector<OverlayPanel>& panels, std::size_t first) {
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  if (w <= 0 || h <= 0) return;
  const engine::Rect safe = screen.SafeArea();
  const engine::Rect f(safe.x / w, safe.y / h, safe.width / w, safe.height / h);
  // Starts at first so that panels other providers put into the list earlier are not moved.
  for (std::size_t i = first; i < panels.size(); ++i) {
    engine::Rect& r = panels[i].rect;
    // With a safe area from 0.05 and 0.9 high, a panel at 0.3 with height 0.4 moves to 0.05 + 0.3
    // * 0.9 = 0.32 and becomes 0.36 high.
    r = engine::Rect(f.x + r.x * f.width, f.y + r.y * f.height, r.width * f.width, r.height * f.height);
  }
}

}  // namespace

void ConnectGameOverlays(engine::Engine& engine) {
  // The router is looked up at each use, so the hook survives a scene change and does nothing in a
  // scene without one.
  engine::WindowHooks::Of(engine).on_development_menu = [] {
    if (engine::GameObject* router = engine::GameObject::Find("Router")) router->SendMessage("ToggleDevTop");
  };
  engine::Engine* e = &engine;
  engine::OverlayLayer::Of(engine).AddProvider([e](std::vector<OverlayPanel>& out) {
    const std::size_t first = out.size();
    AddAdViews(e, out);
    AddFullScreenAd(e, out);
    AddConsentForm(e, out);
    KeepInSafeArea(e->screen(), out, first);
  });
}

}  // namespace app
