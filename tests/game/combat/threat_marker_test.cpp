// Where the edge-of-screen marker goes for a threat outside the view.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/ThreatMarker.h"

using engine::Vector2;
using engine::Vector3;

namespace {

TEST(ThreatMarker, SitsOnTheInsetFrameAndPointsTowardTheThreat) {
  struct Case {
    const char* what;
    Vector3 viewport;
    bool marked;
    Vector2 at;
    float angle;
  } cases[] = {
      {"in view", {0.5f, 0.5f, 10}, false, {}, 0},
      {"on the very edge", {1.0f, 0.2f, 10}, false, {}, 0},
      {"off to the right", {1.5f, 0.5f, 10}, true, {0.9f, 0.5f}, 0},
      {"off to the left", {-2.0f, 0.5f, 10}, true, {0.1f, 0.5f}, 180},
      {"above", {0.5f, 3.0f, 10}, true, {0.5f, 0.9f}, 90},
      {"below and right, a wide screen's corner", {1.5f, -0.5f, 10}, true, {0.9f, 0.1f}, -45},
      {"behind, seen mirrored", {0.8f, 0.5f, -10}, true, {0.1f, 0.5f}, 180},
      {"straight behind", {0.5f, 0.5f, -10}, true, {0.5f, 0.1f}, -90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector2 at{-1, -1};
    float angle = 1234;
    ASSERT_EQ(game::ThreatMarker::EdgePlace(c.viewport, 1.0f, 0.1f, at, angle), c.marked);
    if (!c.marked) continue;
    EXPECT_NEAR(at.x, c.at.x, 1e-5f);
    EXPECT_NEAR(at.y, c.at.y, 1e-5f);
    EXPECT_NEAR(std::remainder(angle - c.angle, 360.0f), 0.0f, 1e-3f);  // 180 and -180 point alike
  }
}

TEST(ThreatMarker, ThePointerAnglesFollowTheScreensShape) {
  // On a portrait screen (9:16) a point one viewport unit right and one up lies at a steep angle.
  Vector2 at;
  float angle = 0;
  ASSERT_TRUE(game::ThreatMarker::EdgePlace({1.5f, 1.5f, 10}, 9.0f / 16.0f, 0.1f, at, angle));
  EXPECT_NEAR(angle, 60.64f, 0.01f);
  EXPECT_NEAR(at.x, 0.9f, 1e-5f);
  EXPECT_NEAR(at.y, 0.9f, 1e-5f);
}

}  // namespace
