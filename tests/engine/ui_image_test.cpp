// Image fill: amount limits, the visible part per fill method and origin, names in templates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

class UiImageTest : public testing_support::SceneFixture {};

// Renders the points as "(x,y) " pairs, so a failed comparison shows the whole outline and not
// just the point that differs.
std::string Dump(const std::vector<Vector2>& pts) {
  std::string s;
  for (auto p : pts) (s += "(") += std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
  return s;
}

// The limit is checked on both ways in: 1.7 arrives through the template and must read back as 1,
// the later values go through the setter. Exact comparison is fine because the result is either a
// limit or the very float passed in.
TEST_F(UiImageTest, FillAmountStaysInRange) {
  GameObject* go = Spawn(R"({"name":"I","components":[{"type":"Image","fillAmount":1.7}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  auto* img = go->GetComponent<Image>();
  EXPECT_EQ(img->fill_amount(), 1.0f);
  img->set_fill_amount(-0.2f);
  EXPECT_EQ(img->fill_amount(), 0.0f);
  // NaN compares false with every number, so a clamp built on plain comparisons could let it
  // through. The expected result is an empty fill, 0.
  img->set_fill_amount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(img->fill_amount(), 0.0f);
  img->set_fill_amount(0.35f);
  EXPECT_EQ(img->fill_amount(), 0.35f);
}

TEST_F(UiImageTest, VisibleShapePerMethodAndOrigin) {
  const Rect r(0, 0, 100, 50);
  struct Case {
    const char* label;
    Image::Type type;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    bool fan;
    std::vector<Vector2> want;
  };
  using M = Image::FillMethod;
  // Outlines run clockwise from the bottom-left corner with y up. A fan begins with the centre,
  // here (50,25), then follows the edge from the origin side: 0 is the bottom, 1 the right, 2 the
  // top. The sweep is measured as in a square stretched to the rectangle: an eighth from the top
  // ends exactly in the corner (100,50), although the true angle to that corner is about 63
  // degrees, not 45. A full circle repeats its starting edge point to close the fan.
  const Case cases[] = {
      {"simple ignores the fill",
       Image::Type::Simple,
       M::Horizontal,
       0,
       true,
       0.3f,
       false,
       {{0, 0}, {0, 50}, {100, 50}, {100, 0}}},
      {"from the left",
       Image::Type::Filled,
       M::Horizontal,
       0,
       true,
       0.25f,
       false,
       {{0, 0}, {0, 50}, {25, 50}, {25, 0}}},
      {"from the right",
       Image::Type::Filled,
       M::Horizontal,
       1,
       true,
       0.25f,
       false,
       {{75, 0}, {75, 50}, {100, 50}, {100, 0}}},
      {"from the bottom",
       Image::Type::Filled,
       M::Vertical,
       0,
       true,
       0.5f,
       false,
       {{0, 0}, {0, 25}, {100, 25}, {100, 0}}},
      {"from the top",
       Image::Type::Filled,
       M::Vertical,
       1,
       true,
       0.5f,
       false,
       {{0, 25}, {0, 50}, {100, 50}, {100, 25}}},
      {"empty", Image::Type::Filled, M::Horizontal, 0, true, 0.0f, false, {}},
      // Clockwise from the bottom on a y-up screen: through the left side to the top.
      {"radial half clockwise",
       Image::Type::Filled,
       M::Radial360,
       0,
       true,
       0.5f,
       true,
       {{50, 25}, {50, 0}, {0, 0}, {0, 50}, {50, 50}}},
      {"radial quarter counter-clockwise",
       Image::Type::Filled,
       M::Radial360,
       0,
       false,
       0.25f,
       true,
       {{50, 25}, {50, 0}, {100, 0}, {100, 25}}},
      {"radial from the top, an eighth",
       Image::Type::Filled,
       M::Radial360,
       2,
       true,
       0.125f,
       true,
       {{50, 25}, {50, 50}, {100, 50}}},
      {"radial full",
       Image::Type::Filled,
       M::Radial360,
       1,
       true,
       1.0f,
       true,
       {{50, 25}, {100, 25}, {100, 0}, {0, 0}, {0, 50}, {100, 50}, {100, 25}}},
  };
  GameObject* go = Spawn(R"({"name":"I","components":[{"type":"Image"}]})");
  ASSERT_NE(go, nullptr);
  auto* img = go->GetComponent<Image>();
  // One image serves all cases, so each case has to set all five properties; one left out would
  // carry over from the case before.
  for (const Case& c : cases) {
    img->set_type(c.type);
    img->set_fill_method(c.method);
    img->set_fill_origin(c.origin);
    img->set_fill_clockwise(c.clockwise);
    img->set_fill_amount(c.amount);
    Image::Shape s = img->VisibleShape(r);
    EXPECT_EQ(s.fan, c.fan) << c.label;
    // The sizes must match before the loop below indexes both lists by the expected count, hence
    // ASSERT and not EXPECT.
    ASSERT_EQ(s.points.size(), c.want.size()) << c.label << ": " << Dump(s.points);
    for (std::size_t i = 0; i < c.want.size(); ++i)
      EXPECT_TRUE(std::fabs(s.points[i].x - c.want[i].x) < 1e-3f && std::fabs(s.points[i].y - c.want[i].y) < 1e-3f)
          << c.label << " point " << i << ": " << Dump(s.points);
  }
}

TEST_F(UiImageTest, TemplatesNameTypesAndMethods) {
  // Enum fields are given by name and the colour as RRGGBBAA hex: the last pair, 80, is 128 of
  // 255, an alpha of about 0.502.
  GameObject* go = Spawn(R"({"name":"Bar","components":[{"type":"Image","sprite":"UI/bar","imageType":"Filled",
    "fillMethod":"Radial360","fillOrigin":2,"fillAmount":0.4,"color":"#FF000080","raycastTarget":false}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  auto* img = go->GetComponent<Image>();
  EXPECT_EQ(img->sprite(), "UI/bar");
  EXPECT_EQ(img->type(), Image::Type::Filled);
  EXPECT_EQ(img->fill_method(), Image::FillMethod::Radial360);
  EXPECT_EQ(img->fill_origin(), 2);
  EXPECT_FLOAT_EQ(img->fill_amount(), 0.4f);
  EXPECT_FALSE(img->raycast_target());
  EXPECT_NEAR(img->color().a, 128.0f / 255.0f, 1e-3f);

  // An unknown name refuses the whole object instead of falling back to a default, and the error
  // lists the names that are accepted.
  EXPECT_EQ(Spawn(R"({"name":"Bad","components":[{"type":"Image","fillMethod":"Radial90"}]})"), nullptr);
  EXPECT_TRUE(log().Contains(
      LogLevel::Error,
      "field \"fillMethod\": expected one of \"Horizontal\", \"Vertical\", \"Radial360\", got \"Radial90\""))
      << log().Dump();
}

}  // namespace
