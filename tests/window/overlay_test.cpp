// Overlay panels: layout, hit routing between panels and the game, press callbacks, and the
// bot's hand that answers them in a live window.
#include <gtest/gtest.h>

#include <vector>

#include "app/common/OverlayBot.h"
#include "engine/platform/Input.h"
#include "engine/render/gl/FrameTimes.h"
#include "engine/render/gl/OverlayLayer.h"
#include "engine/render/gl/PointerRouter.h"
#include "tests/support/SceneFixture.h"
#include "engine/platform/Screen.h"

namespace {

using engine::OverlayButton;
using engine::OverlayLayer;
using engine::OverlayPanel;
using engine::Rect;
using engine::Vector2;

// Screen pixels with y growing upward, so a panel rect that starts at y = 0 lies along the bottom
// edge. Panel rects are fractions of this size.
const Vector2 kScreen{540, 960};

// Centre of button `i` of the first panel with `id`.
Vector2 ButtonCentre(const OverlayLayer& layer, const std::string& id, int i) {
  // Uses the same screen size and 0.5 scale that the fixture gives the layer; with other values
  // the points would miss the buttons the layer tests against. An index past the last button
  // throws from at().
  for (const OverlayPanel& p : layer.panels())
    if (p.id == id) return OverlayLayer::Layout(p, kScreen, 0.5f).buttons.at(i).center();
  // This records a failure without stopping the test, so the caller goes on with the default point
  // returned below.
  ADD_FAILURE() << "no panel " << id;
  return {};
}

class OverlayTest : public testing_support::SceneFixture {
 protected:
  OverlayTest() : layer_(OverlayLayer::Of(engine())) {
    layer_.set_screen(kScreen, 0.5f);
    // The provider reads show_form_ when it runs, so a test that changes the flag must call
    // Refresh() before the layer's panels follow.
    layer_.AddProvider([this](std::vector<OverlayPanel>& out) {
      if (show_form_) {
        OverlayPanel p;
        p.id = "form";
        p.rect = {0.1f, 0.3f, 0.8f, 0.4f};
        p.modal = true;
        // The form is added before the banner but has the higher order, which puts it at the back
        // of panels(). The layout test relies on that when it takes back() as the form.
        p.order = 10;
        p.title = "Title";
        p.buttons = {OverlayButton{"No"}, OverlayButton{"Yes"}};
        p.on_press = [this](int i) { presses_.push_back("form:" + std::to_string(i)); };
        out.push_back(p);
      }
      OverlayPanel banner;
      banner.id = "banner";
      banner.rect = {0.0f, 0.0f, 1.0f, 0.1f};
      // The banner has no buttons, so a press on its body reaches on_press with index -1 and is
      // recorded as "banner:-1".
      banner.body_clickable = true;
      banner.on_press = [this](int i) { presses_.push_back("banner:" + std::to_string(i)); };
      out.push_back(banner);
    });
    layer_.Refresh();
  }
  OverlayLayer& layer_;
  bool show_form_ = true;
  std::vector<std::string> presses_;
};

TEST_F(OverlayTest, LayoutKeepsButtonsInARowInsideThePanel) {
  ASSERT_EQ(layer_.panels().size(), 2u);
  EXPECT_EQ(layer_.panels().front().id, "banner") << "panels come in ascending order";
  {
    auto l = OverlayLayer::Layout(layer_.panels().back(), kScreen, 0.5f);
    // The fractions times 540 x 960: 0.1 * 540 = 54, 0.3 * 960 = 288, 0.8 * 540 = 432 and 0.4 *
    // 960 = 384.
    EXPECT_EQ(l.panel, Rect(54, 288, 432, 384));
    ASSERT_EQ(l.buttons.size(), 2u);
    for (const Rect& b : l.buttons) {
      EXPECT_GE(b.x_min(), l.panel.x_min());
      EXPECT_LE(b.x_max(), l.panel.x_max());
      EXPECT_GE(b.y_min(), l.panel.y_min());
      EXPECT_GT(b.width, 100.0f);
    }
    EXPECT_LT(l.buttons[0].x_max(), l.buttons[1].x_min());
    EXPECT_EQ(l.buttons[0].y, l.buttons[1].y);
    EXPECT_GT(l.message.y_min(), l.buttons[0].y_max()) << "the message sits above the buttons";
    // The extra pixel lets the message touch the title's lower edge without failing on rounding.
    EXPECT_LT(l.message.y_max(), l.title.y_min() + 1.0f);
  }
}

// A button fires only when down and up land on the same one. Either way the layer takes the up and
// forgets the held button, so PressedButton() is back at -1 for the next row.
TEST_F(OverlayTest, ReleaseOnThePressedButtonPressesIt) {
  struct Case {
    int down_button;
    int up_button;  // -1: release far from any button
    std::vector<std::string> expect;
  } cases[] = {
      {1, 1, {"form:1"}},
      {0, 0, {"form:0"}},
      {0, 1, {}},   // slid to another button
      {1, -1, {}},  // slid off
  };
  for (const Case& c : cases) {
    presses_.clear();
    Vector2 down = ButtonCentre(layer_, "form", c.down_button);
    // The form covers x 54 to 486 and y 288 to 672, so (5, 900) is outside it as well as away from
    // its buttons.
    Vector2 up = c.up_button < 0 ? Vector2{5, 900} : ButtonCentre(layer_, "form", c.up_button);
    EXPECT_TRUE(layer_.PointerDown(down));
    EXPECT_EQ(layer_.PressedButton("form"), c.down_button);
    EXPECT_TRUE(layer_.PointerUp(up));
    EXPECT_EQ(layer_.PressedButton("form"), -1);
    EXPECT_EQ(presses_, c.expect) << c.down_button << " -> " << c.up_button;
  }
}

TEST_F(OverlayTest, ModalPanelsTakeEveryPressAndOthersOnlyTheirOwn) {
  EXPECT_TRUE(layer_.PointerDown({5, 900})) << "a modal panel takes presses outside it";
  EXPECT_TRUE(layer_.PointerUp({5, 900}));
  EXPECT_TRUE(presses_.empty());

  show_form_ = false;
  layer_.Refresh();
  EXPECT_FALSE(layer_.PointerDown({270, 500})) << "over the game";
  EXPECT_FALSE(layer_.PointerUp({270, 500})) << "an up the layer did not take is not its own";
  EXPECT_TRUE(layer_.PointerDown({270, 40}));
  // The up may land elsewhere than the down as long as it stays on the banner, which reaches up to
  // y = 96.
  EXPECT_TRUE(layer_.PointerUp({280, 45}));
  EXPECT_EQ(presses_, std::vector<std::string>{"banner:-1"});
}

TEST_F(OverlayTest, APanelThatGoesAwayMidPressPressesNothing) {
  EXPECT_TRUE(layer_.PointerDown(ButtonCentre(layer_, "form", 1)));
  show_form_ = false;
  // The refresh drops the form while its button is still held, so the up finds no panel to call.
  layer_.Refresh();
  EXPECT_TRUE(layer_.PointerUp({270, 500})) << "the layer still owns the press it took";
  EXPECT_TRUE(presses_.empty());
}

TEST_F(OverlayTest, RouterKeepsEachPressWithWhoeverTookItsDown) {
  // The router is built on the same engine as layer_, so both work on the panels of this fixture.
  // Input is read after Step(), once the frame has processed the routed events.
  engine::PointerRouter router(engine());
  auto& input = engine::InputState::Of(engine());

  // Down on the modal form: the game never sees the press.
  router.Down(0, ButtonCentre(layer_, "form", 1));
  Step();
  EXPECT_FALSE(input.mouse_button(0));
  EXPECT_TRUE(router.overlay_has_press());
  router.Up(0, ButtonCentre(layer_, "form", 1));
  Step();
  EXPECT_EQ(presses_, std::vector<std::string>{"form:1"});
  EXPECT_FALSE(input.mouse_button_up(0));

  // A press begun over the game stays the game's even when a modal panel appears before its up.
  show_form_ = false;
  layer_.Refresh();
  router.Down(0, {270, 500});
  Step();
  EXPECT_TRUE(input.mouse_button_down(0));
  show_form_ = true;
  layer_.Refresh();
  // Both points lie inside the form now showing, so only the ownership fixed at the down keeps the
  // move and the up with the game.
  router.Move(0, {280, 520});
  router.Up(0, {280, 520});
  Step();
  EXPECT_TRUE(input.mouse_button_up(0));
  EXPECT_FALSE(input.mouse_button(0));
  EXPECT_EQ(input.mouse_position(), Vector2(280, 520));

  // A second finger goes to the game even over the modal panel.
  router.Down(1, ButtonCentre(layer_, "form", 0));
  Step();
  EXPECT_EQ(input.touches().size(), 1u);
  router.ReleaseAll();
  Step();
  EXPECT_TRUE(input.touches().empty() || input.touches()[0].phase == engine::TouchPhase::Ended);
  // The one entry is still the "form:1" from the start: the second finger went down on "No" and
  // was released without pressing it.
  EXPECT_EQ(presses_.size(), 1u);

  // Cancelled presses end without a release: the form's button is not pressed, the game sees no up.
  presses_.clear();
  router.Down(0, ButtonCentre(layer_, "form", 1));
  router.CancelAll();
  Step();
  EXPECT_FALSE(router.overlay_has_press());
  router.Down(0, ButtonCentre(layer_, "form", 1));  // the layer takes a fresh press
  router.Up(0, ButtonCentre(layer_, "form", 1));
  Step();
  // Had the cancel acted as a release, the list would hold "form:1" twice.
  EXPECT_EQ(presses_, std::vector<std::string>{"form:1"}) << "only the whole press pressed the button";
  show_form_ = false;
  layer_.Refresh();
  router.Down(0, {270, 500});
  Step();
  router.Cancel(0, {270, 500});
  Step();
  EXPECT_FALSE(input.mouse_button(0));
  EXPECT_FALSE(input.mouse_button_up(0));
  // Unlike a release, a cancel leaves the touch visible for this frame with the phase Canceled,
  // while the mouse button goes up without an up event.
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Canceled);
}

// The bot in a live window answers what a person answers, the way a person does: after a
// moment, through the pointer router, once per panel. Panels as the window shows the SDKs'.
class OverlayBotTest : public testing_support::SceneFixture {
 protected:
  // The callback hands the bot the same 0.5 at each call, so its answers do not vary from run to
  // run. bot_ takes router_, so router_ must stay declared before it.
  OverlayBotTest() : layer_(OverlayLayer::Of(engine())), router_(engine()), bot_(router_, [] { return 0.5f; }) {
    layer_.set_screen(Screen(), 0.5f);
    layer_.AddProvider([this](std::vector<OverlayPanel>& out) {
      if (!showing_) return;
      OverlayPanel p = panel_;
      p.on_press = [this](int i) {
        // Index -1 means the panel's body and must be caught before it is used to index the
        // buttons.
        pressed_.push_back(i < 0 ? "body" : panel_.buttons[i].label);
        showing_ = false;  // the SDK takes its screen away
      };
      out.push_back(p);
    });
  }
  Vector2 Screen() {
    return {static_cast<float>(engine().screen().width), static_cast<float>(engine().screen().height)};
  }
  void Show(const std::string& id, bool modal, std::vector<std::string> labels) {
    panel_ = {};
    panel_.id = id;
    panel_.modal = modal;
    // Modal panels fill the screen; others are a strip over the bottom tenth, like a banner.
    panel_.rect = modal ? Rect{0, 0, 1, 1} : Rect{0, 0, 1, 0.1f};
    for (const std::string& l : labels) panel_.buttons.push_back(OverlayButton{l});
    showing_ = true;
    pressed_.clear();
  }
  // Frames of `seconds` as the window runs them: panels refreshed, the bot, the engine's step.
  void Play(double seconds) {
    // Counts frames at 60 a second, with the fraction cut off: 0.4 gives 24 passes, 2.0 gives 120
    // and 0.1 gives 6.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      // Refreshing first lets the bot act on the current panels, including the removal of one it
      // has just answered.
      layer_.Refresh();
      bot_.BeforeFrame(engine());
      Step();
    }
  }
  OverlayLayer& layer_;
  engine::PointerRouter router_;
  app::OverlayBot bot_;
  OverlayPanel panel_;
  bool showing_ = false;
  std::vector<std::string> pressed_;
};

TEST_F(OverlayBotTest, AnswersTheConsentFormAndClosesFullScreenAdsOnlyWhenAPersonCould) {
  struct Case {
    const char* what;
    const char* id;
    bool modal;
    std::vector<std::string> buttons;
    std::vector<std::string> pressed;
  };
  const Case cases[] = {
      {"consent form: accepted", "ump.consent", true, {"Manage options", "Consent"}, {"Consent"}},
      {"interstitial closable", "max.fullscreen", true, {"Learn more", "×  Close"}, {"×  Close"}},
      {"interstitial still counting down", "max.fullscreen", true, {"Learn more"}, {}},
      {"rewarded ad before its end: watched, not skipped", "max.fullscreen", true, {"Learn more", "Skip"}, {}},
      {"rewarded ad at its end", "max.fullscreen", true, {"Learn more", "×  Close"}, {"×  Close"}},
      {"a banner is never tapped", "max.banner", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.id, c.modal, c.buttons);
    Play(0.4);
    EXPECT_TRUE(pressed_.empty()) << "a person reads the panel first";
    Play(2.0);
    // Comparing the whole list also catches a second press on the same panel, 144 frames after it
    // appeared.
    EXPECT_EQ(pressed_, c.pressed);
    // Four rows in a row share the id "max.fullscreen"; a few frames without a panel separate each
    // from the one before.
    showing_ = false;
    Play(0.1);
  }
}

// The y flip uses the window's height before scaling: in the high-DPI row (960 - 200) * 2 = 1520.
// With a zero-sized window the scale is 1 and y becomes 0 - 10 = -10.
TEST(WindowPointToScreen, FlipsYAndScalesToDrawablePixels) {
  struct Case {
    Vector2 point, window, drawable, expect;
  } cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0, 960}},
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},
      {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // high-DPI: two pixels per point
      {{10, 10}, {0, 0}, {540, 960}, {10, -10}},            // degenerate window: no scaling
  };
  for (const Case& c : cases) EXPECT_EQ(engine::WindowPointToScreen(c.point, c.window, c.drawable), c.expect);
}

TEST(FrameTimes, NearestRankQuantiles) {
  engine::gl::FrameTimes empty;
  EXPECT_EQ(empty.Median(), 0.0);
  engine::gl::FrameTimes t;
  for (int i = 100; i >= 1; --i) t.Add(i);  // 1..100 in any order
  // The nearest rank is q times the count, rounded up: 0.5 * 100 picks the 50th smallest value and
  // 0.99 * 100 the 99th. The result is always a recorded sample, never a blend of two.
  EXPECT_EQ(t.Median(), 50.0);
  EXPECT_EQ(t.P99(), 99.0);
  EXPECT_EQ(t.Max(), 100.0);
  EXPECT_EQ(t.Quantile(0.0), 1.0);
  EXPECT_DOUBLE_EQ(t.Mean(), 50.5);
  engine::gl::FrameTimes spike;
  for (int i = 0; i < 99; ++i) spike.Add(10);
  spike.Add(500);
  EXPECT_EQ(spike.P99(), 10.0) << "one spike in a hundred frames is above the 99th percentile";
  spike.Add(500);
  // With 101 samples the rank is 0.99 * 101 = 99.99, rounded up to 100, which is the first value
  // after the 99 tens.
  EXPECT_EQ(spike.P99(), 500.0);
}

}  // namespace
