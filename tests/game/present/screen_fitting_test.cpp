// Safe-area layout, unsafe-margin spacers, camera fitting, letterboxing and pointer-over-UI.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/present/AcpectKeeper.h"
#include "game/present/NativeScreenSize.h"
#include "game/present/OrthographicResize.h"
#include "game/present/PerspectiveResize.h"
#include "game/present/RectTransformUtil.h"
#include "game/present/SafeSpace.h"
#include "game/present/SimpleSafeArea.h"
#include "game/present/UIPointerUtil.h"
#include "tests/support/SceneFixture.h"

using engine::LogLevel;
using engine::Rect;
using engine::Screen;
using engine::Vector2;
using game::Lib::SafeSpace;
using Side = game::Lib::SafeSpace::SafeAreaType;

namespace {

void ExpectV2(Vector2 got, Vector2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

class ScreenFittingTest : public testing_support::SceneFixture {
 protected:
  // The scenes below name components by string, such as "Lib.SafeSpace", so the game's types have
  // to be registered before the first Spawn().
  void SetUp() override { game::RegisterTypes(engine().types()); }
  // A 1080 x 1920 reference canvas with one spacer of each kind below it.
  engine::GameObject* SpawnCanvas() {
    // The two spacers give safeAreaType once by name and once as a number, which covers both
    // forms; the layout test expects 2 to behave as the left side.
    return Spawn(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
      "children": [
        {"name": "Safe", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "sizeDelta": [0, 0]}, {"type": "SimpleSafeArea"}]},
        {"name": "TopSpace", "components": [{"type": "RectTransform"}, {"type": "Lib.SafeSpace", "safeAreaType": "Top"}]},
        {"name": "LeftSpace", "components": [{"type": "RectTransform"}, {"type": "Lib.SafeSpace", "safeAreaType": 2}]}
      ]})");
  }
  // The path is relative to root and must name an existing child, because the result of Find() is
  // used without a check.
  engine::RectTransform* RectOf(engine::GameObject* root, const char* path) {
    return root->transform()->Find(path)->game_object()->GetComponent<engine::RectTransform>();
  }
};

TEST_F(ScreenFittingTest, MarginsOfTheSafeArea) {
  Screen::SetSize(1000, 2000);
  // No notch: the safe area is the whole screen.
  ExpectV2(SafeSpace::GetSize(Side::Top), {1000, 0}, "top, no notch");
  ExpectV2(SafeSpace::GetSize(Side::Bottom), {1000, 0}, "bottom, no notch");
  ExpectV2(SafeSpace::GetSize(Side::Left), {0, 2000}, "left, no notch");

  // The rectangle is x, y, width, height with y counted from the bottom. Right is 1000 - 30 - 900
  // = 70 and top is 2000 - 100 - 1800 = 100. The other dimension of each margin is the extent of
  // the safe area, not of the screen.
  Screen::SetSafeArea(Rect(30, 100, 900, 1800));
  ExpectV2(SafeSpace::GetSize(Side::Top), {900, 100}, "top");
  ExpectV2(SafeSpace::GetSize(Side::Bottom), {900, 100}, "bottom");
  ExpectV2(SafeSpace::GetSize(Side::Left), {30, 1800}, "left");
  ExpectV2(SafeSpace::GetSize(Side::Right), {70, 1800}, "right");
  // A value outside the four sides gives a zero size.
  ExpectV2(SafeSpace::GetSize(static_cast<Side>(7)), {0, 0}, "other");
  // The same margin as a fraction of the screen: 70 / 1000 and 1800 / 2000.
  ExpectV2(SafeSpace::GetSizeScale(Side::Right), {0.07f, 0.9f}, "scale");
  ExpectV2(SafeSpace::GetSizeScaledByCanvasScale(nullptr, Side::Right), {70, 1800}, "no scaler");
  EXPECT_EQ(game::SimpleSafeArea::GetSafeArea(), Rect(30, 100, 900, 1800));
  EXPECT_EQ(kestrel::NativeScreenSize::NativeScreenSize::GetWidth(), 1000);
  EXPECT_EQ(kestrel::NativeScreenSize::NativeScreenSize::GetHeight(), 2000);
}

TEST_F(ScreenFittingTest, LayoutFollowsScreenChanges) {
  Screen::SetSize(1080, 1920);
  auto* root = SpawnCanvas();
  ASSERT_NE(root, nullptr) << log().Dump();
  Step();
  // No notch: anchors span the screen; spacers have no height on top and no width on the left.
  ExpectV2(RectOf(root, "Safe")->anchor_min(), {0, 0}, "anchor min");
  ExpectV2(RectOf(root, "Safe")->anchor_max(), {1, 1}, "anchor max");
  ExpectV2(RectOf(root, "TopSpace")->size_delta(), {1080, 0}, "top spacer");
  ExpectV2(RectOf(root, "LeftSpace")->size_delta(), {0, 1920}, "left spacer");

  // A notch alone does not count as a change: the size is what is compared.
  Screen::SetSafeArea(Rect(0, 60, 1080, 1740));
  Step();
  // By the safe area alone the top margin would now be 1920 - 60 - 1740 = 120, yet the spacer
  // keeps its old height of 0.
  ExpectV2(RectOf(root, "TopSpace")->size_delta(), {1080, 0}, "unchanged size");

  // Rotating to a wider screen applies the layout again, in reference units of the canvas.
  Screen::SetSize(1440, 2560);
  // Set in the same frame as the new size. Since only a size change triggers the layout, a safe
  // area set after the next Step() would not be picked up.
  Screen::SetSafeArea(Rect(40, 80, 1360, 2400));
  Step();
  ExpectV2(RectOf(root, "Safe")->anchor_min(), {40.0f / 1440, 80.0f / 2560}, "anchor min after resize");
  ExpectV2(RectOf(root, "Safe")->anchor_max(), {1400.0f / 1440, 2480.0f / 2560}, "anchor max after resize");
  // Margins are scaled from screen to reference units: 1360 of 1440 pixels become 1020 of 1080,
  // and 80 of 2560 become 60 of 1920. The left spacer works out as 30 x 1800 in the same way.
  ExpectV2(RectOf(root, "TopSpace")->size_delta(), {1360.0f / 1440 * 1080, 80.0f / 2560 * 1920},
           "top spacer in reference units");
  ExpectV2(RectOf(root, "LeftSpace")->size_delta(), {40.0f / 1440 * 1080, 2400.0f / 2560 * 1920}, "left spacer");
  EXPECT_EQ(log().Count(LogLevel::Error), 0) << log().Dump();
}

TEST_F(ScreenFittingTest, RootCanvasLookUp) {
  auto* root = SpawnCanvas();
  ASSERT_NE(root, nullptr);
  engine::RectTransform* top = RectOf(root, "TopSpace");
  EXPECT_EQ(game::Lib::RectTransformUtil::GetRootCanvas(top), root->GetComponent<engine::Canvas>());
  EXPECT_NE(game::Lib::RectTransformUtil::GetRootCanvasScaler(top), nullptr);

  auto* loose = engine().CreateGameObject("Loose")->AddComponent<engine::RectTransform>();
  // Cleared so that the message checked below can only come from this look-up; the same is done
  // again before the spacer's frame.
  log().Clear();
  EXPECT_EQ(game::Lib::RectTransformUtil::GetRootCanvas(loose), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "RectTransformUtil.GetRootCanvas: Canvas not found"));
  EXPECT_EQ(game::Lib::RectTransformUtil::GetRootCanvasScaler(loose), nullptr);
  // A spacer outside any canvas reports the missing canvas and keeps its size.
  auto* spacer = engine().CreateGameObject("Spacer");
  auto* rect = spacer->AddComponent<engine::RectTransform>();
  spacer->AddComponent<SafeSpace>();
  log().Clear();
  Step();
  // 100 x 100 is the size the RectTransform had before the spacer ran.
  ExpectV2(rect->size_delta(), {100, 100}, "untouched");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "RectTransformUtil.GetRootCanvas: Canvas not found"));
}

TEST_F(ScreenFittingTest, OrthographicSizeAndPerspectiveFov) {
  // "size" refers to the child Ref, whose z scale of 8 is the base size in the expectation below.
  // No camera is named, so the component has to find the one on its own object.
  auto* cam_go = Spawn(R"({"name": "Cam", "components": [{"type": "Camera", "orthographic": true},
      {"type": "OrthographicResize", "size": "Ref"}], "children": [{"name": "Ref", "scale": [1, 1, 8]}]})");
  ASSERT_NE(cam_go, nullptr) << log().Dump();
  auto* ortho = cam_go->GetComponent<game::OrthographicResize>();
  auto* cam = cam_go->GetComponent<engine::Camera>();
  EXPECT_EQ(ortho->target_camera.get(), cam);
  // The aspect is width / height, capped at 0.55. 1080 x 1920 is 0.5625 and so uses 0.55, giving 8
  // * 0.5625 / 0.55, about 8.18; 900 x 2000 stays at 0.45 and gives 10.
  struct OCase {
    int w, h;
    float aspect;
  } ocases[] = {{500, 1000, 0.5f}, {750, 1000, 0.55f}, {1080, 1920, 0.55f}, {900, 2000, 0.45f}};
  for (const auto& c : ocases) {
    Screen::SetSize(c.w, c.h);
    Step();
    EXPECT_FLOAT_EQ(ortho->aspect, c.aspect) << c.w << "x" << c.h;
    EXPECT_NEAR(cam->orthographic_size(), 8 * 0.5625f / c.aspect, 1e-4f) << c.w << "x" << c.h;
  }

  // The camera starts at 10 so that a result of 60 can only come from the component's own fov.
  auto* pcam = Spawn(R"({"name": "PCam", "components": [{"type": "Camera", "fieldOfView": 10},
      {"type": "PerspectiveResize", "fov": 60}]})");
  ASSERT_NE(pcam, nullptr) << log().Dump();
  auto* persp = pcam->GetComponent<game::PerspectiveResize>();
  // Up to an aspect of 0.7 the angle is 2 * asin(0.5625 / aspect * sin(fov / 2)), with sin(30°) =
  // 0.5. For 900 x 2000 that is 2 * asin(0.625), about 77.4°. At exactly 0.7 it is about 47.4°, so
  // the view jumps back to 60° just above that limit.
  struct PCase {
    int w, h;
    double want;
  } pcases[] = {
      {1080, 1920, 60.0},                                                        // 9:16 keeps the view
      {750, 1000, 60.0},                                                         // wider than 0.7: unchanged
      {700, 1000, 2 * std::asin(0.5625 / 0.7 * 0.5) * 180 / 3.14159265358979},   // at 0.7 the formula applies
      {900, 2000, 2 * std::asin(0.5625 / 0.45 * 0.5) * 180 / 3.14159265358979},  // narrower: wider view
  };
  for (const auto& c : pcases) {
    Screen::SetSize(c.w, c.h);
    Step();
    EXPECT_NEAR(persp->CalcFov(), c.want, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(pcam->GetComponent<engine::Camera>()->field_of_view(), c.want, 1e-3) << c.w << "x" << c.h;
  }
  // The camera still holds the value of the last case, 900 x 2000.
  EXPECT_GT(pcam->GetComponent<engine::Camera>()->field_of_view(), 60.0f);
  // Beyond the formula's range the view opens fully instead of turning into NaN.
  Screen::SetSize(200, 1000);
  // An aspect of 0.2 would need asin(1.406), which does not exist; limiting the argument to 1
  // gives 2 * 90°. No frame is stepped, so CalcFov() must read the current screen size itself.
  EXPECT_FLOAT_EQ(persp->CalcFov(), 180.0f);
}

TEST_F(ScreenFittingTest, AspectKeeperBars) {
  auto* go =
      Spawn(R"({"name": "Cam", "components": [{"type": "Camera"}, {"type": "AcpectKeeper", "aspect_": [9, 16]}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  auto* cam = go->GetComponent<engine::Camera>();
  // The wanted rectangle is in fractions of the screen and centred. A square screen is too wide
  // for 9:16, so the width shrinks to 0.5625 and x is (1 - 0.5625) / 2. 900 x 2000 is too narrow,
  // so the height is 0.45 / 0.5625 = 0.8 and y is 0.1.
  struct Case {
    int w, h;
    Rect want;
  } cases[] = {
      {1080, 1920, Rect(0, 0, 1, 1)},
      {1920, 1920, Rect(0.5f - 0.28125f, 0, 0.5625f, 1)},  // square: bars left and right
      {900, 2000, Rect(0, 0.5f - 0.4f, 1, 0.8f)},          // taller: bars above and below
  };
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    Step();
    Rect r = cam->rect();
    EXPECT_NEAR(r.x, c.want.x, 1e-5f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.y, c.want.y, 1e-5f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.width, c.want.width, 1e-5f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.height, c.want.height, 1e-5f) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenFittingTest, PointerOverUi) {
  using game::UI::UIPointerUtil;
  EXPECT_FALSE(UIPointerUtil::IsPointerOverUIObject());  // no event system yet
  // Back fills the lower half and Front the left half of the lower quarter. Front comes later
  // among the siblings, so it lies on top where they overlap.
  auto* root = Spawn(R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
                                         "sizeDelta": [0, 0]}, {"type": "Image"}]},
        {"name": "Front", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 0.25],
                                          "sizeDelta": [0, 0]}, {"type": "Image"}]}
      ]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  Step();
  EXPECT_FALSE(UIPointerUtil::IsPointerOverUIObject());  // the pointer has not reported yet

  auto& input = engine::InputState::Of(engine());
  // A queued event takes effect in the next Step(), so the queries have to come after it. The
  // point near the lower left corner lies inside both images.
  input.QueuePointerEvent(engine::PointerEventKind::Move, {100, 100});
  Step();
  auto hits = UIPointerUtil::GetPointerOverUIObjects();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].game_object->name(), "Front");  // topmost first
  EXPECT_EQ(hits[1].game_object->name(), "Back");
  EXPECT_TRUE(UIPointerUtil::IsPointerOverUIObject());

  input.QueuePointerEvent(engine::PointerEventKind::Move, {540, 1800});
  Step();
  // The pointer is now above both images. The canvas spans this point too, but having no Image it
  // does not count as a hit.
  EXPECT_FALSE(UIPointerUtil::IsPointerOverUIObject());
  EXPECT_TRUE(UIPointerUtil::GetPointerOverUIObjects().empty());
}

}  // namespace
