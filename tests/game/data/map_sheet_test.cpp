// Map sheets: parsing, sheet look-ups, building a sheet into clones, paths and interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/core/Engine.h"
#include "game/GameTypes.h"
#include "game/data/BlockDataList.h"
#include "game/data/IntSprites.h"
#include "game/data/KeyFrameList.h"
#include "game/data/Lagrange.h"
#include "game/data/MapBuilder.h"
#include "game/data/MapControll.h"
#include "game/data/MapData.h"
#include "game/data/MathMapUtil.h"
#include "game/data/StringSprites.h"
#include "game/shell/GlobalObject.h"
#include "tests/support/SceneFixture.h"

using engine::LogLevel;
using engine::Vector3;
using game::BlockDataList;
using game::KeyFrameList;
using game::Lagrange;
using game::MapBuilder;
using game::MapControll;
using game::MapData;

namespace {

// Follows map sheets from JSON text to clones in a scene and to positions along a path. The plain
// tests call the parser, the key frame search and the blending maths directly. The scene tests
// load the sheets through MapData, have MapBuilder turn cells into clones held by MapControll, and
// query paths by the distance travelled. Paths are stored as key frames whose value is that
// distance, so most expected positions follow from segment lengths. Vectors are compared per axis
// within 1e-4, and the label tells which check failed.
void ExpectVec(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Absent keys are no error: the position without x reads as 0, sheet B without data gets an empty
// list, and an empty object gives no sheets at all.
TEST(MapSheetParseTest, ReadsSheetsAndDefaultsAbsentKeys) {
  BlockDataList l = BlockDataList::Parse(
      R"({"block_data": [{"name": "A", "data": [{"text": "箱", "pos_list": [{"x": 1, "y": 2}, {"y": 5}]}]},
                         {"name": "B"}]})",
      "output");
  ASSERT_EQ(l.block_data.size(), 2u);
  EXPECT_EQ(l.block_data[0].name, "A");
  ASSERT_EQ(l.block_data[0].data.size(), 1u);
  EXPECT_EQ(l.block_data[0].data[0].text, "箱");
  ASSERT_EQ(l.block_data[0].data[0].pos_list.size(), 2u);
  EXPECT_EQ(l.block_data[0].data[0].pos_list[1].x, 0);
  EXPECT_EQ(l.block_data[0].data[0].pos_list[1].y, 5);
  EXPECT_TRUE(l.block_data[1].data.empty());
  EXPECT_TRUE(BlockDataList::Parse("{}", "output").block_data.empty());
}

// A rejected sheet must say where it is wrong, as source name, then the path with array indexes,
// then the reason. The two large numbers lie just outside 32 bits: 4294967296 is 2^32, which would
// wrap to 0 if it were narrowed unchecked, and -2147483649 is one below the smallest value. The
// last text is well-formed JSON that is refused for its 200 levels of nesting alone.
TEST(MapSheetParseTest, BadSheetsNameFileAndField) {
  struct Case {
    std::string text;
    std::string fragment;
  } cases[] = {
      {R"({"block_data": [{"name": "A", "data": [{"text": "x", "pos_list": [{"x": "1"}]}]}]})",
       "output: block_data[0].data[0].pos_list[0].x: expected an integer, got string"},
      {R"({"block_data": [{"name": "A", "data": [{"text": 3}]}]})",
       "output: block_data[0].data[0].text: expected a string"},
      {R"({"block_data": [{"name": "A", "data": [{"pos_list": [{"x": 1, "y": 4294967296}]}]}]})",
       "output: block_data[0].data[0].pos_list[0].y: integer out of 32-bit range"},
      {R"({"block_data": [{"name": "A", "data": [{"pos_list": [{"x": -2147483649}]}]}]})",
       "pos_list[0].x: integer out of"},
      {R"({"block_data": [{"name": "A", "data": [{"pos_list": [{"x": 1.5}]}]}]})",
       "pos_list[0].x: expected an integer"},
      {R"({"block_data": [{"name": "A", "colour": 1}]})", "output: block_data[0].colour: unknown key"},
      {R"({"block_data": {"name": "A"}})", "output: block_data: expected an array, got object"},
      {R"({"block_data": [{"name": "A"}, {"name": "A"}]})", "output: block_data[1].name: sheet name \"A\" used twice"},
      {R"([1, 2])", "output: (root): expected an object, got array"},
      {R"({"block_data": [)", "output: malformed JSON"},
      {std::string(200, '[') + std::string(200, ']'), "output: JSON nested deeper than"},
  };
  for (const auto& c : cases) {
    try {
      // Only a LoadError is caught here. A return without a throw reaches ADD_FAILURE, and an
      // exception of another type leaves the loop and fails the test.
      BlockDataList::Parse(c.text, "output");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(KeyFrameListTest, KeyFramesAndIndexes) {
  // Each key frame is the length of the path up to its point: the first segment measures 5 (3 and
  // 4 at a right angle) and the second 12, which gives 0, 5 and 17.
  auto list = KeyFrameList::CreateFromPosList({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FLOAT_EQ(list[0].keyframe, 0.0f);
  EXPECT_FLOAT_EQ(list[1].keyframe, 5.0f);
  EXPECT_FLOAT_EQ(list[2].keyframe, 17.0f);
  // The index is that of the last key frame at or below t, so 4.99 still belongs to 0 while
  // exactly 5 moves on to 1. Values outside the path clamp to its ends, -1 to index 0 and 100 to
  // index 2. Only an empty list answers -1, so callers must test for that before indexing.
  struct Case {
    float t;
    int idx;
  } cases[] = {{0, 0}, {4.99f, 0}, {5, 1}, {16.9f, 1}, {17, 2}, {100, 2}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(KeyFrameList::FindIndex(c.t, list), c.idx) << c.t;
  EXPECT_EQ(KeyFrameList::FindIndex(1.0f, {}), -1);
  EXPECT_TRUE(KeyFrameList::CreateFromPosList({}).empty());
  ExpectVec(KeyFrameList::LerpKeyFrame(3.0f, {}, &KeyFrameList::DefaultLerpFunc), {}, "empty path");
}

TEST(LagrangeTest, BlendsThroughTheirPoints) {
  const Vector3 p1{0, 0, 0}, p2{2, 3, 1}, p3{5, -1, 4};
  ExpectVec(Lagrange::Calc3(0.0f, 3.0f, p1, p2, p3), p1, "t=0");
  ExpectVec(Lagrange::Calc3(1.0f, 3.0f, p1, p2, p3), p3, "t=1");
  ExpectVec(Lagrange::Calc3(0.5f, 4.0f, p1, p2, p3), p2, "k=4 middle");
  // k = 4 is the quadratic through the three points at 0, 0.5, 1.
  for (float t : {0.2f, 0.7f}) {
    // The weights add up to 1 for every t. At t = 0.2 they are 0.48, 0.64 and -0.12, so x becomes
    // 0.64 * 2 - 0.12 * 5 = 0.68.
    auto quad = [t](float a, float b, float c) {
      return a * (1 - t) * (1 - 2 * t) + b * 4 * t * (1 - t) + c * t * (2 * t - 1);
    };
    ExpectVec(Lagrange::Calc3(t, 4.0f, p1, p2, p3),
              {quad(p1.x, p2.x, p3.x), quad(p1.y, p2.y, p3.y), quad(p1.z, p2.z, p3.z)},
              "quadratic t=" + std::to_string(t));
  }
  // Calc4 runs from its second point to its third; the outer two, p0 and p3, are not met at either
  // end.
  const Vector3 p0{-3, 1, 0};
  ExpectVec(Lagrange::Calc4(0.0f, 3.0f, p0, p1, p2, p3), p1, "Calc4 start");
  ExpectVec(Lagrange::Calc4(1.0f, 3.0f, p0, p1, p2, p3), p2, "Calc4 end");
}

// A source range of zero width answers the lower bound (100 for Map, 0 for Normalize) instead of
// dividing by zero. Standardization goes the other way, from a fraction to a value: -4 + 0.25 * 8
// = -2.
TEST(MathMapUtilTest, RangeMapping) {
  EXPECT_FLOAT_EQ(game::MathMapUtil::Map(5, 0, 10, 100, 200), 150.0f);
  EXPECT_FLOAT_EQ(game::MathMapUtil::Map(5, 3, 3, 100, 200), 100.0f);
  EXPECT_FLOAT_EQ(game::MathMapUtil::Normalize(15, 10, 20), 0.5f);
  EXPECT_FLOAT_EQ(game::MathMapUtil::Normalize(7, 4, 4), 0.0f);
  EXPECT_FLOAT_EQ(game::MathMapUtil::Standardization(0.25f, -4, 4), -2.0f);
  EXPECT_FLOAT_EQ(game::MathMapUtil::Map(20, 0, 10, 0, 1), 2.0f);  // not clamped
}

TEST(KeySpritesTest, FirstMatchOrNone) {
  game::IntSprites ints;
  // Key 1 appears twice on purpose: the earlier entry wins, so the order of data matters when keys
  // repeat.
  ints.data = {{1, "One"}, {2, "Two"}, {1, "OneAgain"}};
  EXPECT_EQ(ints.Get(1), "One");
  EXPECT_EQ(ints.Get(2), "Two");
  EXPECT_FALSE(ints.Get(3).has_value());
  EXPECT_FALSE(game::StringSprites{}.Get("a").has_value());

  // Key equality is a template parameter, so a table can match loosely without changing the
  // look-up.
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const {
      if (a.size() != b.size()) return false;
      // The sizes are equal by now, so one index serves both strings. The casts matter because
      // std::tolower is undefined for negative char values other than EOF.
      for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
          return false;
      return true;
    }
  };
  game::KeySprites<std::string, NoCase> keyed;
  keyed.data = {{"Gold", "Sprites/Gold"}};
  EXPECT_EQ(keyed.Get("GOLD"), "Sprites/Gold");

  engine::ReadContext ctx;
  game::StringSprites read;
  engine::FieldCodec<game::StringSprites>::Read(engine::Json::parse(R"({"data": [{"key": "a", "image": "A"}]})"), read,
                                                ctx);
  EXPECT_EQ(read.Get("a"), "A");
  // The same JSON is fine for string keys but must throw here, since "a" is no integer key.
  EXPECT_THROW(engine::FieldCodec<game::IntSprites>::Read(
                   engine::Json::parse(R"({"data": [{"key": "a", "image": "A"}]})"), ints, ctx),
               engine::LoadError);
}

class MapSceneTest : public testing_support::SceneFixture {
 protected:
  // Types are registered before any component is added, and loading starts last, once the map data
  // object and the GlobalObject both exist.
  void SetUp() override {
    game::RegisterTypes(engine().types());
    auto* core = engine().CreateGameObject("SystemCore");
    map_data_ = engine().CreateGameObject("MapData", core->transform())->AddComponent<MapData>();
    core->AddComponent<game::GlobalObject>();
    map_data_->StartLoading();
  }
  // Stores the path under "p" straight on a bare MapControll, so path tests need neither a sheet
  // nor a builder.
  MapControll* SpawnPath(std::vector<Vector3> points) {
    auto* c = engine().CreateGameObject("Paths")->AddComponent<MapControll>();
    c->SetPosList("p", KeyFrameList::CreateFromPosList(points));
    return c;
  }
  MapData* map_data_ = nullptr;
};

TEST_F(MapSceneTest, SheetsFromTheMapResource) {
  ASSERT_EQ(map_data_->GetSheetNames(), (std::vector<std::string>{"Map01", "Map02"})) << log().Dump();
  EXPECT_EQ(map_data_->GetSheetInfo("Nope"), nullptr);
  MapData::SheetInfo* sheet = map_data_->GetSheetInfo("Map01");
  ASSERT_NE(sheet, nullptr);
  // The 22 cells are accounted for below: one goal, one start, four struts and 16 boxes.
  EXPECT_EQ(sheet->cel_list.size(), 22u);

  // Counts are never set by the loader: every cell answers none.
  EXPECT_FALSE(sheet->GetCell(3, 0).has_value());
  // Set by hand so that GetCell has bounds to check. With 7 columns and 5 rows the last valid cell
  // is (6, 4), so (7, 4) fails on the column alone and (6, 5) on the row alone.
  sheet->cols_count_ = 7;
  sheet->ver_count_ = 5;
  auto goal = sheet->GetCell(3, 0);
  ASSERT_TRUE(goal.has_value());
  EXPECT_EQ(goal->text, "G");
  EXPECT_FALSE(sheet->GetCell(0, 0).has_value());  // an empty cell
  for (auto [h, v] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {7, 4}, {6, 5}})
    EXPECT_FALSE(sheet->GetCell(h, v)) << h << "," << v;

  // The FindStart look-ups match the beginning of a cell's text, which is how "S" finds "S→"
  // whatever arrow follows.
  auto start = sheet->FindStartCell("S");
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->text, "S→");
  EXPECT_EQ(start->column, 0);
  EXPECT_EQ(start->verce, 3);
  EXPECT_EQ(sheet->FindStartCellList("支").size(), 4u);
  // FindCell needs the whole text but accepts alternatives: this sheet has no "S←", so the second
  // one is what matches.
  EXPECT_EQ(sheet->FindCell("S←", "S→")->column, 0);
  EXPECT_FALSE(sheet->FindCell("S←").has_value());
  auto boxes = sheet->FindCellList("箱");
  ASSERT_EQ(boxes.size(), 16u);
  EXPECT_EQ(boxes.front().column, 3);  // file order
  EXPECT_EQ(boxes.front().verce, 1);
  EXPECT_TRUE(sheet->FindCellList("無").empty());
}

TEST_F(MapSceneTest, BuildPlacesCopiesAtCells) {
  auto* root = SpawnResource("Map/MapRoot");
  ASSERT_NE(root, nullptr) << log().Dump();
  auto* builder = root->GetComponent<MapBuilder>();
  auto* ctrl = root->GetComponent<MapControll>();
  builder->ClearAll();
  // The path is given to the builder before Create, and its length is later read from the
  // controller: 4 along x and 3 along y make 7.
  builder->dpos_list["walk"] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
  builder->Create("Map01");

  // Once built, both groups of source objects are inactive and only the clones show.
  EXPECT_FALSE(ctrl->sources()->game_object()->active_self());
  EXPECT_FALSE(ctrl->sources_replace()->game_object()->active_self());
  EXPECT_TRUE(ctrl->clones()->game_object()->active_self());
  ASSERT_TRUE(builder->cell_start().has_value());
  EXPECT_EQ(builder->cell_start()->text, "S→");
  ASSERT_TRUE(builder->cell_goal().has_value());
  EXPECT_EQ(builder->cell_goal()->column, 3);
  EXPECT_TRUE(builder->map_grid_data().empty());  // no counts on the sheet

  int blocks = 0, struts = 0;
  for (engine::Transform* c : ctrl->clones()->children()) {
    if (c->name() == "Block") ++blocks;
    if (c->name() == "Strut") ++struts;
    EXPECT_TRUE(c->game_object()->active_in_hierarchy());
  }
  EXPECT_EQ(blocks, 16);
  EXPECT_EQ(struts, 4);
  EXPECT_EQ(ctrl->clones()->child_count(), 20);  // no marker: the object map names only boxes and struts
  // Clones are added in the sheet's file order, so child 0 is the box at column 3, row 1. Rows
  // count downward while y points up, hence the negated row in CalcPos.
  ExpectVec(ctrl->clones()->GetChild(0)->local_position(), builder->CalcPos(3, 1), "first box");
  ExpectVec(builder->CalcPos(2, 3), {2, -3, 0}, "CalcPos");
  // Struts keep their source's scale.
  for (engine::Transform* c : ctrl->clones()->children())
    if (c->name() == "Strut") ExpectVec(c->local_scale(), {0.3f, 0.5f, 0.3f}, "strut scale");

  EXPECT_FLOAT_EQ(ctrl->GetDistMax("walk"), 7.0f);
  // Makes one marker per path point, grouped under DevClones by path name, with each marker
  // carrying that name too.
  ctrl->CreateDevPosListPoint();
  engine::Transform* dev = root->transform()->Find("DevClones/walk");
  ASSERT_NE(dev, nullptr);
  ASSERT_EQ(dev->child_count(), 3);
  ExpectVec(dev->GetChild(2)->local_position(), {4, 3, 0}, "marker");
  EXPECT_EQ(dev->GetChild(2)->name(), "walk");

  // Clearing destroys the clones (at the end of the frame) and forgets the paths.
  ctrl->ClearAll();
  Step();
  EXPECT_EQ(ctrl->clones()->child_count(), 0);
  EXPECT_FLOAT_EQ(ctrl->GetDistMax("walk"), 0.0f);

  // The earlier clones are already gone, so the 12 counted here come from Map02 alone.
  builder->Create("Map02");
  EXPECT_EQ(ctrl->clones()->child_count(), 12);
  EXPECT_EQ(builder->cell_start()->text, "S←");
  // This must stand before the "Nope" build, which logs an error on purpose.
  EXPECT_EQ(log().Count(LogLevel::Error), 0) << log().Dump();

  builder->Create("Nope");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "MapBuilder.Create: no sheet \"Nope\""));
}

TEST_F(MapSceneTest, LinearAndCurvedPaths) {
  MapControll* c = SpawnPath({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}});
  EXPECT_FLOAT_EQ(c->GetDistMax("p"), 17.0f);
  // 2.5 is half of the first segment. 11 is 6 into the second, which is 12 long, so z is 6.
  // Distances outside 0 to 17 hold the nearer end point.
  ExpectVec(c->LerpPosition("p", 2.5f, false), {1.5f, 2, 0}, "linear 2.5");
  ExpectVec(c->LerpPosition("p", 11.0f, false), {3, 4, 6}, "linear 11");
  ExpectVec(c->LerpPosition("p", 20.0f, false), {3, 4, 12}, "linear past the end");
  ExpectVec(c->LerpPosition("p", -3.0f, false), {0, 0, 0}, "linear before the start");

  // The curve passes through the points at their key frames, but at or past the end answers the
  // first point.
  ExpectVec(c->LerpPosition("p", 0.0f, true), {0, 0, 0}, "curve start");
  ExpectVec(c->LerpPosition("p", 5.0f, true), {3, 4, 0}, "curve joint");
  ExpectVec(c->LerpPosition("p", 17.0f, true), {0, 0, 0}, "curve end");
  ExpectVec(c->LerpPosition("p", 30.0f, true), {0, 0, 0}, "curve past the end");
  // Inside the first segment: Calc3(u / 2) over the first three points, k = 3.
  ExpectVec(c->LerpPosition("p", 2.5f, true), Lagrange::Calc3(0.25f, 3.0f, {0, 0, 0}, {3, 4, 0}, {3, 4, 12}),
            "curve 2.5");
  // Last segment: Calc3(0.5 + u / 2).
  ExpectVec(c->LerpPosition("p", 11.0f, true), Lagrange::Calc3(0.75f, 3.0f, {0, 0, 0}, {3, 4, 0}, {3, 4, 12}),
            "curve 11");

  // Directions are unit length: (3, 4, 0) over its length 5. At 17 the last key frame is reached,
  // no segment follows it, and the answer is zero.
  ExpectVec(c->GetDirection("p", 1.0f), {0.6f, 0.8f, 0}, "segment 0 direction");
  ExpectVec(c->GetDirection("p", 6.0f), {0, 0, 1}, "segment 1 direction");
  ExpectVec(c->GetDirection("p", 17.0f), {0, 0, 0}, "past the last segment");
  ExpectVec(c->LerpDir("p", 2.0f, false), {0.6f, 0.8f, 0}, "travel direction");
  ExpectVec(c->LerpDir("p", 0.0f, false), {0.6f, 0.8f, 0}, "travel direction at the start looks ahead");
  // At 40 the linear position no longer changes, so there is no movement to take a direction from.
  ExpectVec(c->LerpDir("p", 40.0f, false), {0, 0, 0}, "standing still past the end");

  ExpectVec(c->LerpPosition("missing", 1.0f, true), {}, "unknown path");
  EXPECT_EQ(c->GetPosInfo("p"), "");
  c->SetPosInfo("p", "river");
  EXPECT_EQ(c->GetPosInfo("p"), "river");
  // Names under one type accumulate in the order they were added; the second call does not replace
  // the first.
  c->AddTypeName("enemy", "Map01");
  c->AddTypeName("enemy", "Map02");
  EXPECT_EQ(c->name_type_map().at("enemy"), (std::vector<std::string>{"Map01", "Map02"}));
}

TEST_F(MapSceneTest, DegeneratePaths) {
  // Two points: the curve has no point before the last segment and is followed straight.
  MapControll* two = SpawnPath({{0, 0, 0}, {10, 0, 0}});
  ExpectVec(two->LerpPosition("p", 4.0f, true), {4, 0, 0}, "two-point curve");
  // Repeated points make a zero-length segment: no direction, and no NaN anywhere.
  MapControll* dup = SpawnPath({{1, 1, 1}, {1, 1, 1}, {4, 5, 1}});
  // The key frames are 0, 0 and 5. A distance of -1 clamps to index 0, whose segment joins two
  // equal points and has no length to normalise by.
  ExpectVec(dup->GetDirection("p", -1.0f), {0, 0, 0}, "zero-length segment");
  for (bool curve : {false, true}) {
    // The distances cover the doubled key frame at 0, the inside of the real segment and the exact
    // end.
    for (float d : {0.0f, 2.0f, 5.0f}) {
      Vector3 p = dup->LerpPosition("p", d, curve);
      EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << d << " " << curve;
    }
  }
  // A single point is its own path of length 0.
  MapControll* one = SpawnPath({{2, 2, 2}});
  ExpectVec(one->LerpPosition("p", 3.0f, false), {2, 2, 2}, "single point");
  EXPECT_FLOAT_EQ(one->GetDistMax("p"), 0.0f);
}

TEST(MapBuilderDirTest, DirectionVocabulary) {
  using D = MapBuilder::DIR;
  // Only a bare arrow counts as a direction; "S→" is NONE, so a start cell's arrow has to be split
  // off before it is passed in. Vertical steps follow the sheet's rows, which makes UP -1.
  EXPECT_EQ(MapBuilder::CheckDirStr("←"), D::LEFT);
  EXPECT_EQ(MapBuilder::CheckDirStr("↑"), D::UP);
  EXPECT_EQ(MapBuilder::CheckDirStr("→"), D::RIGHT);
  EXPECT_EQ(MapBuilder::CheckDirStr("↓"), D::DOWN);
  EXPECT_EQ(MapBuilder::CheckDirStr("S→"), D::NONE);
  EXPECT_EQ(MapBuilder::DirH(D::LEFT), -1);
  EXPECT_EQ(MapBuilder::DirH(D::RIGHT), 1);
  EXPECT_EQ(MapBuilder::DirH(D::UP), 0);
  EXPECT_EQ(MapBuilder::DirV(D::UP), -1);
  EXPECT_EQ(MapBuilder::DirV(D::DOWN), 1);
  EXPECT_EQ(MapBuilder::DirV(D::LEFT), 0);

  MapBuilder b;
  // Turns the forward axis and measures its angle from z towards x. Negative angles are shifted by
  // a full turn so that -90 compares as 270, and the small margin keeps rounding noise just under
  // 0 from turning into almost 360.
  auto yaw = [](engine::Quaternion q) {
    Vector3 f = q * Vector3::forward();
    float deg = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    return deg < -0.01f ? deg + 360.0f : deg;
  };
  EXPECT_NEAR(yaw(b.GetStraightDirRot(D::LEFT)), 90.0f, 1e-3);
  EXPECT_NEAR(yaw(b.GetStraightDirRot(D::RIGHT)), 90.0f, 1e-3);
  EXPECT_NEAR(yaw(b.GetStraightDirRot(D::UP)), 0.0f, 1e-3);
  // The angle depends on which two sides the bend joins, not on the way it is travelled: DOWN to
  // RIGHT and LEFT to UP both join the top and right sides, so both give 90. Pairs that make no
  // corner, such as UP to UP or one with NONE, answer 0, which is also the angle of a real bend.
  struct Case {
    D in, out;
    float angle;
  } cases[] = {
      {D::DOWN, D::RIGHT, 90}, {D::RIGHT, D::UP, 0},    {D::DOWN, D::LEFT, 0}, {D::RIGHT, D::DOWN, 270},
      {D::LEFT, D::UP, 90},    {D::LEFT, D::DOWN, 180}, {D::UP, D::LEFT, 270}, {D::UP, D::RIGHT, 180},
      {D::UP, D::UP, 0},       {D::NONE, D::LEFT, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(yaw(b.GetCurveDirRot(c.in, c.out)), c.angle, 1e-3)
        << static_cast<int>(c.in) << "->" << static_cast<int>(c.out);
}

}  // namespace
