// UI layout: canvas scaling from the reference resolution, rect transforms with anchors and pivots,
// screen rectangles and points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Writes a vector as a JSON array, so it can be pasted into a template as well as shown in a
// message. std::to_string keeps six decimals, which limits how exactly a fraction gets through.
std::string V2(Vector2 v) {
  std::string s = "[";
  s += std::to_string(v.x) + "," + std::to_string(v.y) + "]";
  return s;
}

void ExpectRect(Rect got, Rect want, const std::string& label) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << label;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << label;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << label;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << label;
}

class UiLayoutTest : public testing_support::SceneFixture {
 protected:
  // Changes the size only and leaves the safe area alone. The tests call it before they spawn the
  // canvas that is to be laid out for that size.
  void SetScreen(int w, int h) {
    engine().screen().width = w;
    engine().screen().height = h;
  }
  // A canvas with the default scaler and one element described by `rect_fields`.
  RectTransform* SpawnElement(const std::string& rect_fields,
                              const std::string& scaler = R"({"type":"CanvasScaler"})") {
    // The template is glued together from text. The extra fields follow "type", so they need a
    // leading comma, and only when there are any: an empty string must give an element with
    // nothing but defaults.
    GameObject* root = Spawn(R"({"name":"Canvas","components":[{"type":"Canvas"},)" + scaler +
                             R"(],"children":[{"name":"E","components":[{"type":"RectTransform")" +
                             (rect_fields.empty() ? "" : "," + rect_fields) + "}]}]}");
    EXPECT_NE(root, nullptr) << log().Dump();
    // A failed spawn is reported here and passed on as null, so callers assert on the result
    // before using it.
    return root ? root->transform()->Find("E")->game_object()->GetComponent<RectTransform>() : nullptr;
  }
};

TEST_F(UiLayoutTest, ScalerFactorFollowsScreenAgainstReference) {
  struct Case {
    Vector2 screen;
    std::string fields;
    float want;
  };
  // The factor comes from two ratios, screen width to 1080 and screen height to 1920. For
  // 1080x2340 they are 1 and 1.21875, so match 0 gives 1, match 1 gives 1.21875 and match 0.5
  // gives about 1.104. For 1440x1920 they are 1.333 and 1: Expand takes the smaller, Shrink the
  // larger. At 540x960 both are 0.5, so the match value makes no difference. A reference or a
  // screen of zero size has no usable ratio and must give 1.
  const Case cases[] = {
      {{1080, 1920}, "", 1.0f},
      {{540, 960}, R"("matchWidthOrHeight":0.3)", 0.5f},
      {{1080, 2340}, R"("matchWidthOrHeight":0)", 1.0f},
      {{1080, 2340}, R"("matchWidthOrHeight":1)", 2340.0f / 1920.0f},
      // Halfway blends in log space: the geometric mean of the two ratios.
      {{1080, 2340}, R"("matchWidthOrHeight":0.5)", std::sqrt(2340.0f / 1920.0f)},
      {{1440, 1920}, R"("screenMatchMode":"Expand")", 1.0f},
      {{1440, 1920}, R"("screenMatchMode":"Shrink")", 1440.0f / 1080.0f},
      {{1080, 1920}, R"("uiScaleMode":"ConstantPixelSize","scaleFactor":2)", 2.0f},
      {{1080, 1920}, R"("referenceResolution":[0,0])", 1.0f},
      {{0, 0}, "", 1.0f},
  };
  for (const Case& c : cases) {
    SetScreen(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    GameObject* go = Spawn(R"({"name":"C","components":[{"type":"Canvas"},{"type":"CanvasScaler")" +
                           (c.fields.empty() ? "" : "," + c.fields) + "}]}");
    ASSERT_NE(go, nullptr) << log().Dump();
    EXPECT_NEAR(go->GetComponent<Canvas>()->scale_factor(), c.want, 1e-5f) << V2(c.screen) << " " << c.fields;
  }
}

TEST_F(UiLayoutTest, ScreenRectFromAnchorsPivotPositionAndSize) {
  struct Case {
    const char* label;
    std::string fields;
    Rect want;
  };
  // The size is the span between the anchors plus sizeDelta. The lower-left corner is the anchor
  // point plus anchoredPosition minus pivot times size. For the top-right case that is 1080 - 10 -
  // 100 = 970 and 1920 - 20 - 50 = 1850. With stretched anchors the pivot picks the anchor point
  // between them: the width is 1080 - 40 = 1040 and x is 540 - 520 = 20.
  const Case cases[] = {
      {"centred default", "", Rect(490, 910, 100, 100)},
      {"bottom-left corner",
       R"("anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[10,20],"sizeDelta":[100,50])",
       Rect(10, 20, 100, 50)},
      {"top-right corner",
       R"("anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"anchoredPosition":[-10,-20],"sizeDelta":[100,50])",
       Rect(970, 1850, 100, 50)},
      {"top-left pivot", R"("anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"sizeDelta":[200,100])",
       Rect(0, 1820, 200, 100)},
      {"stretched with margins", R"("anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-40,-40])",
       Rect(20, 20, 1040, 1880)},
      {"bottom bar",
       R"("anchorMin":[0,0],"anchorMax":[1,0],"pivot":[0.5,0],"anchoredPosition":[0,30],"sizeDelta":[0,100])",
       Rect(0, 30, 1080, 100)},
      {"pivot off centre moves the rect, not the anchor point", R"("pivot":[0,0],"sizeDelta":[100,100])",
       Rect(540, 960, 100, 100)},
  };
  for (const Case& c : cases) {
    RectTransform* rt = SpawnElement(c.fields);
    ASSERT_NE(rt, nullptr);
    ExpectRect(rt->screen_rect(), c.want, c.label);
  }
}

TEST_F(UiLayoutTest, ScaledCanvasMapsCanvasUnitsToPixels) {
  SetScreen(540, 960);  // half the reference: 0.5 pixels per canvas unit
  RectTransform* rt = SpawnElement(
      R"("anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[100,200],"sizeDelta":[200,100])");
  ASSERT_NE(rt, nullptr);
  // At 0.5 pixels per unit the position (100,200) lands on (50,100) and the size 200x100 covers
  // 100x50 pixels.
  ExpectRect(rt->screen_rect(), Rect(50, 100, 100, 50), "scaled");
  // rect() is measured from the element's own pivot, which is its lower-left corner here, so it
  // starts at 0,0 whatever the anchored position is.
  ExpectRect(rt->rect(), Rect(0, 0, 200, 100), "own space stays in canvas units");
}

TEST_F(UiLayoutTest, SafeAreaAnchorsGiveTheSafeAreaAtAnyScale) {
  SetScreen(1080, 2340);
  const Rect safe(0, 100, 1080, 2140);
  // Anchors are fractions of the parent, so the canvas scale cancels out, and a zero sizeDelta
  // puts the edges exactly on the anchors. The lower edge, 100 / 2340, is written as 0.042735; the
  // lost digits amount to about 0.0001 pixels, inside the tolerance of ExpectRect.
  const std::string anchors = R"("anchorMin":)" + V2({safe.x / 1080, safe.y / 2340}) + R"(,"anchorMax":)" +
                              V2({safe.x_max() / 1080, safe.y_max() / 2340}) + R"(,"sizeDelta":[0,0])";
  // On this screen match 0 gives a factor of 1 and match 1 gives 1.21875, so the same anchors are
  // tried at two different scales.
  for (const char* match : {"0", "1"}) {
    RectTransform* rt =
        SpawnElement(anchors, std::string(R"({"type":"CanvasScaler","matchWidthOrHeight":)") + match + "}");
    ASSERT_NE(rt, nullptr);
    ExpectRect(rt->screen_rect(), safe, std::string("match ") + match);
  }
}

TEST(ScreenSafeInsets, InsetsGiveTheSafeAreaClippedToTheScreen) {
  struct Case {
    const char* what;
    float left, top, right, bottom;
    Rect want;  // the stored safe area (empty: the whole screen)
  };
  // With y up, the bottom inset becomes the rectangle's y while the top inset only shortens its
  // height: 120 above and 60 below leave 2340 - 180 = 2160, starting at 60. When left and right
  // together exceed the width, the left one is kept and the width stops at 0, never below it.
  const Case cases[] = {
      {"no insets: the whole screen", 0, 0, 0, 0, Rect{}},
      {"a notch above, a home bar below", 0, 120, 0, 60, Rect(0, 60, 1080, 2160)},
      {"sideways: a notch on the left", 130, 0, 30, 40, Rect(130, 40, 920, 2300)},
      {"negative insets count as none", -20, -5, 0, 60, Rect(0, 60, 1080, 2280)},
      {"insets wider than the screen together stop at its edge", 800, 0, 800, 0, Rect(800, 0, 0, 2340)},
      {"an inset taller than the screen", 0, 3000, 0, 0, Rect(0, 0, 1080, 0)},
  };
  for (const Case& c : cases) {
    ScreenState s;
    s.width = 1080;
    s.height = 2340;
    s.SetSafeInsets(c.left, c.top, c.right, c.bottom);
    ExpectRect(s.safe_area, c.want, c.what);
  }
  ScreenState s;
  s.width = 1080;
  s.height = 2340;
  s.SetSafeInsets(0, 120, 0, 60);
  // Going back to zero insets must clear the area stored by the call before. The check reads
  // SafeArea(), which turns the stored empty rectangle into the full screen, while the table above
  // looks at the raw safe_area field.
  s.SetSafeInsets(0, 0, 0, 0);
  ExpectRect(s.SafeArea(), Rect(0, 0, 1080, 2340), "insets gone again: the whole screen");
}

TEST_F(UiLayoutTest, NestedElementsScaleAndCornersFollowTheHierarchy) {
  // The canvas has no scaler, and on the 1080x1920 screen one unit is one pixel, so the expected
  // numbers follow directly from the template. Panel is 200 smaller than the screen each way and
  // centred, so it spans 100 to 980 across and 100 to 1820 up.
  GameObject* root = Spawn(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-200,-200]}],
     "children":[{"name":"Corner","components":[{"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],"sizeDelta":[100,100]}]},
                 {"name":"Badge","scale":[2,2,1],"components":[{"type":"RectTransform","sizeDelta":[50,20]}]},
                 {"name":"Plain","position":[10,0,0],"children":[{"name":"Inner","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"sizeDelta":[10,10]}]}]}]}]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  auto rt = [&](const char* path) {
    return root->transform()->Find(path)->game_object()->GetComponent<RectTransform>();
  };
  ExpectRect(rt("Panel")->screen_rect(), Rect(100, 100, 880, 1720), "panel");
  // The parent's lower-right corner is (980,100). The pivot [1,0] puts the element's own
  // lower-right corner there, so x is 980 - 100 = 880.
  ExpectRect(rt("Panel/Corner")->screen_rect(), Rect(880, 100, 100, 100), "child anchored to the parent's corner");
  // Local scale (what a "ScaleUp" animation drives) grows the element about its pivot.
  ExpectRect(rt("Panel/Badge")->screen_rect(), Rect(540 - 50, 960 - 20, 100, 40), "scaled badge");
  // An object without a RectTransform passes its parent's rectangle on, moved by its position.
  ExpectRect(rt("Panel/Plain/Inner")->screen_rect(), Rect(110, 100, 10, 10), "through a plain object");

  Vector3 c[4];
  rt("Panel/Corner")->GetWorldCorners(c);
  const Vector3 want[4] = {{880, 100, 0}, {880, 200, 0}, {980, 200, 0}, {980, 100, 0}};  // BL, TL, TR, BR
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(c[i] == want[i]) << i << ": " << c[i].x << "," << c[i].y;

  Vector2 local;
  // The point lies (20,10) pixels from the pivot at the badge's centre. The local scale of 2 is
  // divided out, which leaves (10,5) in the badge's own units.
  ASSERT_TRUE(rt("Panel/Badge")->ScreenPointToLocalPoint({540 + 20, 960 + 10}, local));
  EXPECT_NEAR(local.x, 10.0f, 1e-4f);
  EXPECT_NEAR(local.y, 5.0f, 1e-4f);

  // Squashed to nothing: no point maps back, nothing is contained.
  rt("Panel/Badge")->transform()->set_local_scale({0, 0, 1});
  EXPECT_FALSE(rt("Panel/Badge")->ScreenPointToLocalPoint({540, 960}, local));
  EXPECT_FALSE(rt("Panel/Badge")->ContainsScreenPoint({540, 960}));
}

TEST_F(UiLayoutTest, RootCanvasCoversTheScreenWhateverItsOwnTransform) {
  // Everything that could shift the canvas is set to something conspicuous: the parent's position
  // and scale, and the canvas's own sizeDelta and anchoredPosition. A root canvas ignores them
  // all, and a child stretched over it must see the plain screen too.
  GameObject* holder = Spawn(R"({"name":"Holder","position":[500,-300,7],"scale":[3,3,3],"children":[
    {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform","sizeDelta":[10,10],"anchoredPosition":[99,99]}],
     "children":[{"name":"Full","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}]}]}]})");
  ASSERT_NE(holder, nullptr) << log().Dump();
  Transform* canvas = holder->transform()->Find("Canvas");
  ExpectRect(canvas->game_object()->GetComponent<RectTransform>()->screen_rect(), Rect(0, 0, 1080, 1920), "canvas");
  ExpectRect(canvas->Find("Full")->game_object()->GetComponent<RectTransform>()->screen_rect(), Rect(0, 0, 1080, 1920),
             "full");
  EXPECT_TRUE(canvas->game_object()->GetComponent<Canvas>()->is_root_canvas());
}

TEST_F(UiLayoutTest, OffsetsAndSizeWithCurrentAnchorsKeepTheLayoutConsistent) {
  RectTransform* rt = SpawnElement(R"("anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0])");
  ASSERT_NE(rt, nullptr);
  // Each offset is the distance of one corner from its anchor, and setting one must leave the
  // other corner in place. The right edge ends at 1080 - 30 = 1050 and the left at 10, so the
  // width is 1040; the height is 1920 - 40 - 20 = 1860.
  rt->set_offset_min({10, 20});
  rt->set_offset_max({-30, -40});
  ExpectRect(rt->screen_rect(), Rect(10, 20, 1080 - 30 - 10, 1920 - 40 - 20), "offsets");
  EXPECT_TRUE(rt->offset_min() == Vector2(10, 20));
  EXPECT_TRUE(rt->offset_max() == Vector2(-30, -40));

  RectTransform* fixed = SpawnElement(R"("anchorMin":[0.25,0.5],"anchorMax":[0.75,0.5])");
  ASSERT_NE(fixed, nullptr);
  // The call asks for a final size, so sizeDelta has to make up the difference to the anchor span.
  // Horizontally the anchors span half of 1080, which is 540, giving 300 - 540 = -240. Vertically
  // they coincide, so sizeDelta is the 80 itself.
  fixed->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  fixed->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
  EXPECT_NEAR(fixed->rect().width, 300, 1e-3f);
  EXPECT_NEAR(fixed->rect().height, 80, 1e-3f);
  EXPECT_NEAR(fixed->size_delta().x, 300 - 540, 1e-3f);
}

// Without a canvas above it an element still exists and can be asked for its layout; it reports
// that it has no canvas and contains no screen point, not even the origin.
TEST_F(UiLayoutTest, OutsideACanvasThereIsNoScreenPlace) {
  GameObject* go = Spawn(R"({"name":"Loose","components":[{"type":"RectTransform"}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  auto* rt = go->GetComponent<RectTransform>();
  EXPECT_FALSE(rt->layout().in_canvas);
  EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
  EXPECT_EQ(rt->canvas(), nullptr);
}

TEST_F(UiLayoutTest, BadLayoutFieldsNameTheField) {
  EXPECT_EQ(Spawn(R"({"name":"C","components":[{"type":"CanvasScaler","screenMatchMode":"Fit"}]})"), nullptr);
  EXPECT_TRUE(log().Contains(
      LogLevel::Error,
      "field \"screenMatchMode\": expected one of \"MatchWidthOrHeight\", \"Expand\", \"Shrink\", got \"Fit\""))
      << log().Dump();
  // A vector field with too few elements refuses the object; the missing y is not filled in with a
  // default.
  EXPECT_EQ(Spawn(R"({"name":"C","components":[{"type":"RectTransform","pivot":[0.5]}]})"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "field \"pivot\"")) << log().Dump();
}

}  // namespace
