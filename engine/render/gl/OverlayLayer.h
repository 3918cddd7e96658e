#pragma once
// Header-only on purpose: SDK stand-ins (which do not link the GL renderer) fill panels through
// it, and the window draws them.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace engine {

/// A button of an overlay panel. Buttons sit in one row along the bottom of the panel unless
/// `rect` gives a place (fractions of the panel, origin bottom-left).
struct OverlayButton {
  std::string label;
  Color color{0.16f, 0.47f, 0.96f, 1.0f};
  Color text_color = Color::white();
  Rect rect{};  // empty: automatic place
};

/// Something a simulated SDK shows on top of the game and its UI (a full-screen ad, a banner, a
/// consent form), drawn by the window and pressed by the player.
struct OverlayPanel {
  /// Stable from frame to frame: the pressed look and a press in progress follow it.
  std::string id;
  /// Fractions of the screen, origin bottom-left ({0, 0, 1, 1} = full screen).
  Rect rect{0, 0, 1, 1};
  /// Dims everything behind it and takes every press, inside it or not.
  bool modal = false;
  Color background{0.98f, 0.98f, 0.99f, 1.0f};
  Color text_color{0.12f, 0.12f, 0.14f, 1.0f};
  std::string title;
  std::string message;
  /// Small grey text in a corner ("Ad", a countdown).
  std::string badge;
  /// When not clear: a picture-like card in this colour above the message (an ad's creative).
  Color accent = Color::clear();
  /// Text on the card.
  std::string card_text;
  std::vector<OverlayButton> buttons;
  /// A press and release on button `index`; on the panel's body (outside every button) when
  /// `body_clickable`, with index -1. Runs on the main thread between frames.
  std::function<void(int index)> on_press = [](int) {};
  bool body_clickable = false;
  /// Panels draw in ascending order; later ones are on top and hit first.
  int order = 0;
};

/// Screen-pixel places of one panel's parts (origin bottom-left), and the pixel sizes of its texts.
struct OverlayPanelLayout {
  Rect panel, title, message, badge, card;
  std::vector<Rect> buttons;
  float title_px = 0, message_px = 0, badge_px = 0, card_px = 0, button_px = 0;
};

/// The panels of one engine. Providers (one per simulated SDK) are asked for their panels once per
/// drawn frame; pointer presses over a panel (anywhere, for a modal one) are taken by the layer and
/// never reach the game's input, and a press keeps going to whoever took its down.
///
/// Providers and press callbacks run on the main thread; a provider must not add or remove
/// providers.
class OverlayLayer final : public EngineModule {
 public:
  using Provider = std::function<void(std::vector<OverlayPanel>&)>;

  /// A finger's smallest target and the smallest text, in points (a point is 1/160 inch, a CSS
  /// pixel on a phone): 15.5-point text keeps the UI font's capitals over 11 points tall.
  static constexpr float MIN_TOUCH_POINTS = 44.0f;
  static constexpr float MIN_TEXT_POINTS = 15.5f;

  static OverlayLayer& Of(Engine& engine) { return engine.GetOrAddModule<OverlayLayer>(); }

  /// Screen pixels per point for a screen of `screen` pixels at `dpi`. No phone is narrower than
  /// 320 points, so a screen is never taken for one (a window whose dpi the platform cannot tell
  /// keeps the engine's phone default, which would make a small window a tiny phone).
  static float PixelsPerPoint(float dpi, Vector2 screen) {
    return std::max(0.0f, std::min(dpi / 160.0f, std::min(screen.x, screen.y) / 320.0f));
  }

  int AddProvider(Provider p) {
    providers_.push_back({next_id_, std::move(p)});
    return next_id_++;
  }
  void RemoveProvider(int id) {
    std::erase_if(providers_, [id](const Entry& e) { return e.id == id; });
  }

  /// Asks every provider for its panels; the result is what the next frame draws and hits.
  const std::vector<OverlayPanel>& Refresh() {
    panels_.clear();
    for (const Entry& e : providers_) e.fn(panels_);
    std::stable_sort(panels_.begin(), panels_.end(),
                     [](const OverlayPanel& a, const OverlayPanel& b) { return a.order < b.order; });
    return panels_;
  }
  const std::vector<OverlayPanel>& panels() const { return panels_; }

  /// Places a panel's parts on a screen of `screen` pixels. `scale` is pixels per design unit
  /// (the window passes its UI scale, so text and buttons keep their size on any screen);
  /// `pixels_per_point` (the screen's dpi / 160; 0: no floor) keeps every button at least
  /// MIN_TOUCH_POINTS on each side and every text at least MIN_TEXT_POINTS, whatever the scale.
  static OverlayPanelLayout Layout(const OverlayPanel& p, Vector2 screen, float scale, float pixels_per_point = 0.0f) {
    OverlayPanelLayout l;
    l.panel = Rect(p.rect.x * screen.x, p.rect.y * screen.y, p.rect.width * screen.x, p.rect.height * screen.y);
    const float min_touch = MIN_TOUCH_POINTS * pixels_per_point, min_text = MIN_TEXT_POINTS * pixels_per_point;
    const float text_floor = std::max(8.0f, min_text);
    // A short panel (a banner) keeps its text large and gives up padding instead.
    const float pad = std::min(36.0f * scale, l.panel.height * 0.1f);
    const float button_h = std::max(min_touch, std::min(150.0f * scale, std::max(0.0f, l.panel.height * 0.45f)));
    const float inner_w = std::max(0.0f, l.panel.width - 2 * pad);
    const float title_h =
        p.title.empty() ? 0.0f : std::max(text_floor * 1.3f, std::min(90.0f * scale, l.panel.height * 0.3f));
    l.badge_px = std::max(text_floor, 46.0f * scale);
    const float badge_h = l.badge_px * 1.45f;
    // Wide enough for its text (about 0.6 em a character) and no wider.
    int chars = 0;
    for (char ch : p.badge) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    const float badge_w = p.badge.empty() ? 0.0f : l.badge_px * (0.6f * static_cast<float>(chars) + 1.4f);
    const float inset = std::min(16.0f * scale, pad);
    // In a strip (a banner) the badge sits at the left, halfway up, and the text beside it.
    const bool strip = p.title.empty() && l.panel.height < badge_h * 3.0f;
    l.badge = Rect(l.panel.x + inset, strip ? l.panel.center().y - badge_h * 0.5f : l.panel.y_max() - inset - badge_h,
                   badge_w, badge_h);
    // A title starts below a badge that would run into it.
    float title_top = l.panel.y_max() - pad;
    if (!strip && badge_w > 0.0f && !p.title.empty()) title_top = std::min(title_top, l.badge.y - inset * 0.5f);
    l.title = Rect(l.panel.x + pad, title_top - title_h, inner_w, title_h);
    l.title_px = std::max(text_floor, std::min(54.0f * scale, title_h * 0.75f));
    l.button_px = std::max(text_floor, std::min(48.0f * scale, button_h * 0.42f));
    float buttons_top = l.panel.y;
    int automatic = 0;
    for (const OverlayButton& b : p.buttons) automatic += b.rect.width > 0 && b.rect.height > 0 ? 0 : 1;
    const float gap = 16.0f * scale;
    const float each_w = automatic > 0 ? std::max(0.0f, (inner_w - gap * (automatic - 1)) / automatic) : 0.0f;
    int k = 0;
    for (const OverlayButton& b : p.buttons) {
      if (b.rect.width > 0 && b.rect.height > 0) {
        Rect r(l.panel.x + b.rect.x * l.panel.width, l.panel.y + b.rect.y * l.panel.height,
               b.rect.width * l.panel.width, b.rect.height * l.panel.height);
        l.buttons.push_back(AtLeast(r, min_touch, l.panel));
      } else {
        l.buttons.emplace_back(l.panel.x + pad + k * (each_w + gap), l.panel.y + pad, std::max(each_w, min_touch),
                               button_h);
        buttons_top = l.panel.y + pad + button_h;
        ++k;
      }
    }
    float msg_top = l.title.y - (title_h > 0 ? pad * 0.5f : 0.0f);
    float msg_bottom = buttons_top + pad;
    if (p.accent.a > 0.0f) {
      // The card takes the upper part of the space between the title and the buttons.
      float space = std::max(0.0f, msg_top - msg_bottom);
      float card_h = space * 0.62f;
      l.card = Rect(l.panel.x + pad, msg_top - card_h, inner_w, card_h);
      l.card_px = std::max(text_floor, std::min(56.0f * scale, card_h * 0.13f));
      msg_top = l.card.y - pad * 0.5f;
    }
    l.message = Rect(l.panel.x + pad, msg_bottom, inner_w, std::max(0.0f, msg_top - msg_bottom));
    if (strip && badge_w > 0.0f) {
      const float left = l.badge.x_max() + pad;
      l.message = Rect(left, l.panel.y, std::max(0.0f, l.panel.x_max() - pad - left), l.panel.height);
    }
    l.message_px = std::max(text_floor, std::min(46.0f * scale, l.message.height * 0.6f));
    return l;
  }
  /// The layout of `p` on the screen the layer was last given.
  OverlayPanelLayout LayoutOf(const OverlayPanel& p) const { return Layout(p, screen_, scale_, pixels_per_point_); }

  // --- pointer routing (the window calls these with screen pixels, origin bottom-left) --------
  void set_screen(Vector2 screen, float scale, float pixels_per_point = 0.0f) {
    screen_ = screen;
    scale_ = scale;
    pixels_per_point_ = pixels_per_point;
  }
  Vector2 screen() const { return screen_; }
  float scale() const { return scale_; }
  float pixels_per_point() const { return pixels_per_point_; }
  /// True when the layer takes this press (the game must not see it, nor its moves and up).
  bool PointerDown(Vector2 p) {
    press_ = {};
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
      OverlayPanelLayout l = LayoutOf(*it);
      if (!it->modal && !l.panel.Contains(p)) continue;
      press_.active = true;
      press_.panel = it->id;
      press_.button = HitButton(l, p);
      return true;
    }
    return false;
  }
  /// True while a press the layer took is going on.
  bool PointerMove(Vector2 /*p*/) const { return press_.active; }
  /// True when the press was the layer's; a release on the pressed button (or the clickable body)
  /// calls the panel's on_press.
  bool PointerUp(Vector2 p) {
    if (!press_.active) return false;
    Press done = press_;
    press_ = {};
    for (const OverlayPanel& panel : panels_) {
      if (panel.id != done.panel) continue;
      OverlayPanelLayout l = LayoutOf(panel);
      int b = HitButton(l, p);
      if (b != done.button) break;
      if (b >= 0 || (panel.body_clickable && l.panel.Contains(p))) {
        auto fn = panel.on_press;  // the callback may change the providers' state
        fn(b);
      }
      break;
    }
    return true;
  }
  /// Ends the layer's press without pressing anything (the platform cancelled it).
  void PointerCancel() { press_ = {}; }
  /// The pressed button of a panel, for the pressed look: -1 for none.
  int PressedButton(const std::string& panel_id) const {
    return press_.active && press_.panel == panel_id ? press_.button : -1;
  }

 private:
  // `r` grown about its centre to at least `min` on each side, moved back inside `within` where it fits.
  static Rect AtLeast(Rect r, float min, const Rect& within) {
    const float w = std::max(r.width, min), h = std::max(r.height, min);
    float x = r.center().x - w * 0.5f, y = r.center().y - h * 0.5f;
    if (w <= within.width) x = std::clamp(x, within.x, within.x_max() - w);
    if (h <= within.height) y = std::clamp(y, within.y, within.y_max() - h);
    return Rect(x, y, w, h);
  }
  static int HitButton(const OverlayPanelLayout& l, Vector2 p) {
    for (std::size_t i = l.buttons.size(); i-- > 0;)
      if (l.buttons[i].Contains(p)) return static_cast<int>(i);
    return -1;
  }
  struct Entry {
    int id;
    Provider fn;
  };
  struct Press {
    bool active = false;
    std::string panel;
    int button = -1;
  };
  std::vector<Entry> providers_;
  int next_id_ = 1;
  std::vector<OverlayPanel> panels_;
  Vector2 screen_{1080, 1920};
  float scale_ = 1.0f;
  float pixels_per_point_ = 0.0f;
  Press press_;
};

}  // namespace engine
