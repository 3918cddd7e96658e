// Cameras: rays through screen points (perspective and orthographic, with viewport rects), the
// projections back to the screen, the main camera, and the render system's frame hook.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/SceneFixture.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

// Checks how cameras turn screen points into world rays and world points back into screen points,
// against values worked out by hand. The helper builds each camera on an object of its own, tagged
// MainCamera unless a test says otherwise, which decides what the main camera lookup finds. Where
// a test sets no size, the expected pixels rest on a screen of 1080 by 1920. Later tests read
// cameras from templates and step the engine to see when the render system calls its backend.
class CameraTest : public testing_support::SceneFixture {
 protected:
  Camera* MakeCamera(Vector3 pos, Vector3 euler, const std::string& tag = "MainCamera") {
    GameObject* go = engine().CreateGameObject("Cam");
    go->set_tag(tag);
    go->transform()->set_position(pos);
    go->transform()->set_euler_angles(euler);
    return go->AddComponent<Camera>();
  }
};

// Compares each component by itself, so a failure shows which axis is off; eps is an absolute
// tolerance.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, RayThroughTheScreenCentreIsTheCameraForward) {
  const Vector3 eulers[] = {{0, 0, 0}, {0, 90, 0}, {30, -45, 0}, {10, 200, 15}};
  for (bool ortho : {false, true}) {
    for (Vector3 e : eulers) {
      SCOPED_TRACE((ortho ? "orthographic " : "perspective ") + std::to_string(e.x) + "," + std::to_string(e.y));
      Camera* cam = MakeCamera({1, 2, 3}, e);
      cam->set_orthographic(ortho);
      // The centre is taken from the current screen size, so this test holds for whatever size the
      // fixture has.
      Ray r = cam->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
      ExpectNear(r.direction, cam->transform()->forward());
      // Rays start on the near plane, not at the camera's position.
      ExpectNear(r.origin, cam->transform()->position() + cam->transform()->forward() * cam->near_clip_plane());
    }
  }
}

TEST_F(CameraTest, PerspectiveRaysSpreadByTheFieldOfViewAndAspect) {
  engine().screen().width = 1000;
  engine().screen().height = 500;
  Camera* cam = MakeCamera({0, 0, 0}, {0, 90, 0});  // looking along +x
  cam->set_field_of_view(90);
  // Top-right corner: one unit up per unit ahead (fov 90), two right (aspect 2).
  Ray r = cam->ScreenPointToRay({1000, 500, 0});
  // At fov 90 the half height one unit ahead is tan 45 = 1, and aspect 2 makes the half width 2.
  // That gives (2,1,1) in camera space, which is then turned by the camera's rotation.
  ExpectNear(r.direction, Quaternion::Euler(0, 90, 0) * Vector3(2, 1, 1).normalized());
  EXPECT_EQ(cam->pixel_width(), 1000);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);

  // Screen and world points map back and forth, at the distance carried in z.
  for (Vector3 p : {Vector3{0, 0, 5}, Vector3{250, 400, 12}, Vector3{999, 1, 0.5f}}) {
    Vector3 w = cam->ScreenToWorldPoint(p);
    // z is the distance along the camera's forward axis, not along the ray: the point at pixel
    // (250,400) with z 12 lies 12 ahead, though farther away in a straight line.
    EXPECT_NEAR(Vector3::Dot(w - cam->transform()->position(), cam->transform()->forward()), p.z, 1e-3f);
    // The tolerance is wider than the default because x and y are pixels in the hundreds, where
    // float rounding is coarser.
    ExpectNear(cam->WorldToScreenPoint(w), p, 2e-3f);
  }
}

TEST_F(CameraTest, OrthographicRaysRunParallelFromTheViewRectangle) {
  Camera* cam = MakeCamera({0, 1, -10}, {0, 0, 0});
  cam->set_orthographic(true);
  cam->set_orthographic_size(4);
  // The orthographic size is half the view's height, so the half width is 4 * 0.5625 = 2.25.
  const float half_w = 4.0f * 1080.0f / 1920.0f;
  Ray bl = cam->ScreenPointToRay({0, 0, 0});
  Ray tr = cam->ScreenPointToRay({1080, 1920, 0});
  ExpectNear(bl.direction, Vector3::forward());
  ExpectNear(tr.direction, Vector3::forward());
  // The bottom edge is at 1 - 4 = -3, and the near plane, 0.3 ahead of the camera, is at z -9.7.
  ExpectNear(bl.origin, {-half_w, 1 - 4, -10 + 0.3f});
  ExpectNear(tr.origin, {half_w, 1 + 4, -10 + 0.3f});
  // The point lies on the top right corner of the view, hence (1,1), and 7 - (-10) = 17 ahead.
  ExpectNear(cam->WorldToViewportPoint({half_w, 5, 7}), {1, 1, 17});
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraOnPartOfTheScreen) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->set_rect({0.5f, 0.25f, 0.5f, 0.5f});
  EXPECT_EQ(cam->pixel_width(), 540);
  EXPECT_EQ(cam->pixel_height(), 960);
  // The rect is in fractions of the screen: x 0.5 * 1080 = 540 and y 0.25 * 1920 = 480, with half
  // of each size.
  EXPECT_EQ(cam->pixel_rect(), Rect(540, 480, 540, 960));
  // The middle of that rect is (540 + 270, 480 + 480), so this pixel looks straight ahead although
  // it is not the screen's centre.
  ExpectNear(cam->ScreenPointToRay({810, 960, 0}).direction, Vector3::forward());
  ExpectNear(cam->WorldToScreenPoint({0, 0, 3}), {810, 960, 3});
  // A rect reaching past the screen is cut at its edge.
  cam->set_rect({0.5f, 0, 1, 1});
  // Starting at half the width, a full width would end at pixel 1620; cut at 1080, it leaves 540.
  EXPECT_EQ(cam->pixel_rect(), Rect(540, 0, 540, 1920));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = MakeCamera({}, {}, "Untagged");
  Camera* first = MakeCamera({}, {});
  Camera* second = MakeCamera({}, {});
  // The untagged camera was made first and is passed over, though it counts among all cameras.
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::all_cameras().size(), 3u);
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->game_object()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->set_enabled(true);
  // Enabled again, the first camera takes its place back from before; the second is still on an
  // inactive object.
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->game_object());
  EXPECT_EQ(Camera::main(), nullptr) << "a camera waiting to be destroyed is already gone";
  Step();
  // After the step the destroyed camera is gone, and the inactive one is not listed either.
  EXPECT_EQ(Camera::all_cameras(), std::vector<Camera*>{other});
}

TEST_F(CameraTest, TemplateFieldsAndDrawOrder) {
  GameObject* go = Spawn(R"({"name":"Rig","children":[
    {"name":"MainCamera","tag":"MainCamera","components":[{"type":"Camera","fieldOfView":90,"clearFlags":"SolidColor",
      "backgroundColor":"#B1F8FFFF","rect":[0,0,1,0.5],"depth":2}]},
    {"name":"UiCamera","components":[{"type":"Camera","orthographic":true,"orthographicSize":9.6,"depth":-1,
      "clearFlags":3}]}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name(), "MainCamera");
  EXPECT_FLOAT_EQ(main->field_of_view(), 90.0f);
  EXPECT_EQ(main->clear_flags(), CameraClearFlags::SolidColor);
  EXPECT_FLOAT_EQ(main->background_color().g, 248.0f / 255.0f);
  EXPECT_EQ(main->pixel_height(), 960);
  // Sorted by rising depth, so the camera at -1 comes before the one at 2, against their order in
  // the template.
  auto order = engine().GetModule<RenderSystem>()->CamerasByDepth();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->name(), "UiCamera");
  // The template gave the number 3 here and a name for the other camera; both forms are accepted.
  EXPECT_EQ(order[0]->clear_flags(), CameraClearFlags::Depth);

  EXPECT_EQ(Spawn(R"({"name":"X","components":[{"type":"Camera","clearFlags":"Sky"}]})"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "\"clearFlags\"")) << log().Dump();
}

// Records how often it is called and how many live cameras it finds at the latest call; it draws
// nothing.
class CountingBackend : public RenderBackend {
 public:
  int frames = 0;
  std::size_t cameras_seen = 0;
  void Render(RenderSystem& rs) override {
    ++frames;
    cameras_seen = rs.cameras().Live().size();
  }
};

TEST_F(CameraTest, RenderSystemCountsFramesAndHandsTheSceneToItsBackend) {
  MakeCamera({}, {});
  RenderSystem& rs = *engine().GetModule<RenderSystem>();
  Step(3);
  // Frames are counted before the test installs a backend of its own.
  EXPECT_EQ(rs.frames_rendered(), 3);
  auto owned = std::make_unique<CountingBackend>();
  // Kept because ownership moves to the render system on the next line; the pointer is good as
  // long as the system holds the backend.
  CountingBackend* be = owned.get();
  rs.SetBackend(std::move(owned));
  Step(2);
  // Only the two steps made after the backend was installed reach it, not the three before.
  EXPECT_EQ(be->frames, 2);
  EXPECT_EQ(be->cameras_seen, 1u);
}

}  // namespace
