// What a phone player touches and reads: on the phones the page is tried on, every button of the
// HUD, the screens and the drawn ads is at least a finger's 44 points on each side, and every text
// at least 15.5 points, so that its capitals stand 11 points tall in the UI font. A point is a CSS
// pixel; the screen's pixels per point is its device pixel ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/gl/FontFace.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/OverlayLayer.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "tests/support/SceneFixture.h"
#include "engine/platform/Screen.h"

namespace {

using engine::OverlayButton;
using engine::OverlayLayer;
using engine::OverlayPanel;
using engine::Rect;
using engine::Vector2;

struct Phone {
  const char* name;
  float width_pt, height_pt, ratio;
};
// The tested phone at both of its ratios, and the narrowest phones a page meets.
const Phone kPhones[] = {{"360x740@2.625", 360, 740, 2.625f},
                         {"360x740@3", 360, 740, 3.0f},
                         {"412x915@2.625", 412, 915, 2.625f},
                         {"320x568@2", 320, 568, 2.0f}};

void Walk(engine::Transform* t, const std::function<void(engine::Transform*)>& fn) {
  fn(t);
  for (int i = 0; i < t->child_count(); ++i) Walk(t->GetChild(i), fn);
}

std::string PathOf(engine::Transform* t) {
  std::string p = t->game_object()->name();
  for (engine::Transform* u = t->parent(); u; u = u->parent()) p = u->game_object()->name() + "/" + p;
  return p;
}

class PhoneSizesTest : public testing_support::SceneFixture {
 protected:
  PhoneSizesTest() { game::RegisterTypes(engine().types()); }
};

// The templates' own buttons and texts, each panel shown in turn (the layout does not depend on
// what is active).
TEST_F(PhoneSizesTest, TemplateButtonsAndTextsAreLargeEnoughOnAPhone) {
  for (const char* templ :
       {"Prefabs/UI/GameHUD", "Prefabs/UI/GameModeScreens", "Prefabs/UI/ModeUI", "DmyAdController"}) {
    for (const Phone& ph : kPhones) {
      engine().screen().width = static_cast<int>(ph.width_pt * ph.ratio);
      engine().screen().height = static_cast<int>(ph.height_pt * ph.ratio);
      engine().screen().dpi = 160.0f * ph.ratio;
      engine::GameObject* root = SpawnResource(templ);
      ASSERT_TRUE(root) << templ << "\n" << log().Dump();
      int buttons = 0, texts = 0;
      Walk(root->transform(), [&](engine::Transform* t) {
        auto* rt = t->game_object()->GetComponent<engine::RectTransform>();
        if (!rt) return;
        const engine::UiLayout l = rt->layout();
        const float ppu = Vector2::Distance(l.ToScreen({0, 0}), l.ToScreen({1, 0}));  // pixels per unit
        // A touch target is a button a finger can hit (the mode screens' hidden placeholders are not).
        auto* button = t->game_object()->GetComponent<engine::Button>();
        if (button && button->target_graphic() && button->target_graphic()->raycast_target()) {
          ++buttons;
          const Rect r = rt->screen_rect();
          EXPECT_GE(std::min(r.width, r.height) / ph.ratio, OverlayLayer::MIN_TOUCH_POINTS - 0.01f)
              << templ << " " << ph.name << ": button " << PathOf(t) << " is " << r.width / ph.ratio << " x "
              << r.height / ph.ratio << " points";
        }
        if (auto* text = t->game_object()->GetComponent<engine::Text>()) {
          ++texts;
          EXPECT_GE(text->font_size() * ppu / ph.ratio, OverlayLayer::MIN_TEXT_POINTS - 0.01f)
              << templ << " " << ph.name << ": text " << PathOf(t) << " \"" << text->text() << "\" is "
              << text->font_size() * ppu / ph.ratio << " points";
        }
      });
      EXPECT_GT(buttons + texts, 0) << templ;
      engine().DestroyImmediate(root);
    }
  }
}

// The drawn ads and the consent form, in the shapes the window gives them: the full-screen ad with
// its countdown badge and corner button, the consent form, a banner strip.
TEST(OverlayPhoneSizes, ButtonsTextsAndBadgesKeepTheirFloorsOnEveryPhone) {
  OverlayPanel full;
  full.rect = {0, 0, 1, 1};
  full.title = "Interstitial Ad";
  full.message = "Test ad from the network\nTap the button to learn more";
  full.badge = "Ad · 5 s";
  full.accent = {0.2f, 0.55f, 0.95f, 1.0f};
  full.card_text = "Puzzle Garden";
  full.buttons = {OverlayButton{"Learn more"}, OverlayButton{"×  Close", {}, {}, {0.7f, 0.925f, 0.27f, 0.06f}}};
  OverlayPanel form;
  form.rect = {0.07f, 0.3f, 0.86f, 0.4f};
  form.title = "Your privacy";
  form.message = "We and our partners use data from this device to show you personalised ads. Do you consent?";
  form.buttons = {OverlayButton{"Do not consent"}, OverlayButton{"Consent"}};
  const struct {
    const char* name;
    OverlayPanel panel;
    bool banner;
  } panels[] = {{"full-screen ad", full, false}, {"consent form", form, false}, {"banner", {}, true}};
  for (const Phone& ph : kPhones) {
    const Vector2 screen{ph.width_pt * ph.ratio, ph.height_pt * ph.ratio};
    const float scale = std::max(0.25f, std::min(screen.x / 1080.0f, screen.y / 1920.0f));  // as the window
    const float ppp = OverlayLayer::PixelsPerPoint(160.0f * ph.ratio, screen);
    EXPECT_FLOAT_EQ(ppp, ph.ratio) << ph.name << ": a phone's own ratio is used";
    for (const auto& c : panels) {
      OverlayPanel p = c.panel;
      if (c.banner) {  // 320 x 50 points at the bottom centre, as the ad network places it
        p.rect = {(screen.x - 320 * ph.ratio) * 0.5f / screen.x, 0, 320 * ph.ratio / screen.x,
                  50 * ph.ratio / screen.y};
        p.message = "Banner · test network";
        p.badge = "Ad";
      }
      const auto l = OverlayLayer::Layout(p, screen, scale, ppp);
      const std::string where = std::string(ph.name) + " " + c.name;
      for (const Rect& b : l.buttons) {
        EXPECT_GE(std::min(b.width, b.height) / ph.ratio, OverlayLayer::MIN_TOUCH_POINTS - 0.01f) << where;
        EXPECT_TRUE(l.panel.Contains(b.center())) << where;
      }
      for (float px : {l.message_px, l.badge_px, l.button_px})
        EXPECT_GE(px / ph.ratio, OverlayLayer::MIN_TEXT_POINTS) << where;
      if (!p.title.empty()) {
        EXPECT_GE(l.title_px / ph.ratio, OverlayLayer::MIN_TEXT_POINTS) << where;
      }
      if (p.accent.a > 0) {
        EXPECT_GE(l.card_px / ph.ratio, OverlayLayer::MIN_TEXT_POINTS) << where;
      }
      EXPECT_GE(l.badge.x_min(), l.panel.x_min()) << where << ": the badge is on the panel";
      EXPECT_LE(l.badge.y_max(), l.panel.y_max() + 0.01f) << where;
      if (c.banner) {
        EXPECT_GE(l.message.x_min(), l.badge.x_max()) << where << ": the text is beside the badge";
      }
    }
  }
}

TEST(OverlayPhoneSizes, AWindowOfUnknownDensityIsNotTakenForATinyPhone) {
  // 540 x 960 at the engine's 420 dpi default would be 206 points wide; no phone is that narrow.
  EXPECT_FLOAT_EQ(OverlayLayer::PixelsPerPoint(420.0f, {540, 960}), 540.0f / 320.0f);
  EXPECT_FLOAT_EQ(OverlayLayer::PixelsPerPoint(96.0f, {540, 960}), 0.6f);
  EXPECT_FLOAT_EQ(OverlayLayer::PixelsPerPoint(420.0f, {1280, 720}), 720.0f / 320.0f) << "landscape: the short side";
}

// The smallest text in the UI font has capitals at least 11 points tall.
TEST(OverlayPhoneSizes, TheSmallestTextHasElevenPointCapitals) {
  auto files = engine::gl::DefaultFontFiles();
  if (files.empty()) GTEST_SKIP() << "no UI font installed (fonts-noto-cjk)";
  std::string err;
  auto face = engine::gl::FontFace::Load(files.front(), 0, &err);
  ASSERT_TRUE(face) << err;
  engine::gl::GlyphAtlas atlas;
  engine::gl::TextStyle style;
  style.font_size = OverlayLayer::MIN_TEXT_POINTS;
  const auto r = engine::gl::LayoutText(*face, atlas, "ADHE05", Rect(0, 0, 200, 40), style, 8.0f);
  ASSERT_FALSE(r.quads.empty());
  float shortest = 1e9f;
  for (const auto& q : r.quads) shortest = std::min(shortest, q.max.y - q.min.y);
  EXPECT_GE(shortest, 11.0f) << "capital height in points";
}

}  // namespace
