// Render data: primitive and loaded meshes, materials (shared assets and per-renderer copies),
// renderers and their bounds, bone-following pieces, the "render" scene section, volumes, lights.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonUtil.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// An engine over a private resource root that each test fills with the files it needs.
class RenderAssetsTest : public ::testing::Test {
 protected:
  // The log capture is built on the engine, so the engine has to exist before it. Both temporary
  // folders are members declared ahead of engine_, so their paths are ready when the config is
  // filled in.
  RenderAssetsTest() {
    EngineConfig cfg;
    cfg.asset_root = assets_.path();
    cfg.data_dir = data_.path();
    engine_ = std::make_unique<Engine>(cfg);
    log_ = std::make_unique<testing_support::LogCapture>(*engine_);
  }
  // Undoes the constructor in reverse: the capture goes first because it was built on the engine.
  // The temporary folders are destroyed after this body, so the engine still has its asset and
  // data folders while it shuts down.
  ~RenderAssetsTest() override {
    log_.reset();
    engine_.reset();
  }
  // rel is relative to the resource root and carries the extension, unlike the paths given to
  // LoadOrThrow. A file already there is replaced, which the tables of bad files rely on. The
  // stream is a temporary, so the text is flushed and closed before the function returns.
  void WriteAsset(const std::string& rel, const std::string& text) {
    auto p = assets_.path() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Turns a LoadError into a null result plus an error in the log, so a test can check both that
  // building failed and what was reported. Messages about the text itself begin with the name
  // test.json. Other exceptions pass through and fail the test.
  GameObject* Spawn(const std::string& json) {
    try {
      return Instantiate(*Template::FromText(json, "test.json")).get();
    } catch (const LoadError& e) {
      Log::Error(e.what());
      return nullptr;
    }
  }
  // The LoadError text of loading `path` as A, or "" when it loads.
  template <class A>
  std::string LoadFailure(const std::string& path) {
    // Callers rewrite one file and load it again under the same path, so the cache is emptied to
    // have each call read the text now on disk.
    engine_->resources().ClearCache();
    try {
      engine_->resources().LoadOrThrow<A>(path);
      return "";
    } catch (const LoadError& e) {
      return e.what();
    }
  }

  // These stay above engine_ because members are destroyed in reverse order: the folders must
  // outlive the engine that uses them.
  testing_support::TempDir assets_, data_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
};

// Each primitive goes through the same checks: its own consistency check, one normal and one uv
// per vertex, its size, and the direction of its triangles.
TEST(MeshTest, PrimitivesAreConsistentFaceOutwardsAndHaveUnitSizes) {
  // size is the full extent, not half of it: capsule and cylinder are 2 high, the plane lies flat
  // at 10 by 10, and the quad stands upright with no depth.
  struct Case {
    PrimitiveType type;
    Vector3 size;
  } cases[] = {{PrimitiveType::Box, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
               {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
               {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}}};
  for (const Case& c : cases) {
    Mesh m = Mesh::Primitive(c.type);
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.Check(), "");
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uv.size(), m.vertices.size());
    // An assertion rather than an expectation, since a mesh without triangles would pass the
    // winding loop below without testing anything.
    ASSERT_FALSE(m.triangles.empty());
    Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // Every front face looks the way its vertex normals point.
    int wrong = 0;
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
      Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], cc = m.vertices[m.triangles[t + 2]];
      Vector3 n = m.normals[m.triangles[t]] + m.normals[m.triangles[t + 1]] + m.normals[m.triangles[t + 2]];
      // The cross product of two edges gives the side the winding faces; a positive dot product
      // with the summed normals means both agree. Only the sign matters, so the sum is not
      // normalised. A zero counts as wrong too, which catches triangles with no area.
      wrong += Vector3::Dot(Vector3::Cross(b - a, cc - a), n) <= 0;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(Mesh::Quad().normals[0] == Vector3::back()) << "a quad faces a camera looking along +z";

  // Normals recomputed from the winding agree with the built-in ones.
  Mesh box = Mesh::Box();
  // A copy, because RecalculateNormals overwrites the normals it is compared with.
  auto built = box.normals;
  box.RecalculateNormals();
  for (std::size_t i = 0; i < built.size(); ++i) EXPECT_TRUE(box.normals[i] == built[i]) << i;
}

TEST_F(RenderAssetsTest, MeshFilesLoadWithComputedNormalsAndBadOnesNameTheField) {
  // The file gives no normals, so the loader has to work them out. With edges (0,1,0) and (1,0,0)
  // from the first vertex, the cross product is (0,0,-1), the back direction expected below.
  WriteAsset("Meshes/Tri.json", R"({"vertices":[[0,0,0],[0,1,0],[1,0,0]],"triangles":[0,1,2]})");
  auto tri = engine_->resources().LoadOrThrow<Mesh>("Meshes/Tri");
  // The asset's name is the last part of its path, without folder or extension.
  EXPECT_EQ(tri->name, "Tri");
  ASSERT_EQ(tri->normals.size(), 3u);
  EXPECT_TRUE(tri->normals[0] == Vector3::back());

  // Each text breaks one rule, and fragment is the part of the message that must point at it. In
  // the first, one vertex leaves 0 as the sole valid index, so the 5 at position 2 is reported;
  // positions count from zero.
  struct Case {
    const char* text;
    const char* fragment;
  } cases[] = {
      {R"({"vertices":[[0,0,0]],"triangles":[0,0,5]})",
       "field \"triangles\": index 5 at position 2 is out of range (1 vertices)"},
      {R"({"vertices":[[0,0,0]],"triangles":[0,0]})", "not a multiple of 3"},
      {R"({"vertices":[[0,0]],"triangles":[]})", "field \"vertices\": element 0: expected [x, y, z]"},
      {R"({"vertices":[[0,0,0]],"uv":[],"normals":[[0,1,0],[0,1,0]]})", "field \"normals\": 2 for 1 vertices"},
      {R"({"vertices":[],"colors":[]})", "field \"colors\": unknown key"},
  };
  for (const Case& c : cases) {
    WriteAsset("Meshes/Bad.json", c.text);
    std::string err = LoadFailure<Mesh>("Meshes/Bad");
    // rfind with start 0 can match only at the very beginning, so this asks whether the message
    // starts with the file name.
    EXPECT_EQ(err.rfind("Meshes/Bad.json: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
  // Nothing was written under Primitives: a name there is looked up among the built-in shapes, and
  // an unknown one has its own message.
  EXPECT_NE(LoadFailure<Mesh>("Primitives/Torus").find("no such primitive"), std::string::npos);
}

// Mesh files of the usual shape are read without a JSON tree, to the same numbers: each one
// rounded as a correct decimal conversion rounds it, then to a float; any other text takes the
// general reader, with its messages (above).
TEST(MeshScan, PlainMeshFilesReadToTheGeneralReadersNumbersAndAnythingElseIsLeftToIt) {
  // The list covers signed zeros, whole numbers, fractions with no exact binary form and a number
  // of fifteen digits, one fewer than the sixteen refused further down.
  for (const char* number : {"0", "-0", "0.0", "-0.0", "0.4869", "-0.2394", "12", "-7", "0.1", "0.3", "2.675",
                             "123456789.012345", "0.00000000000001", "3.4028234"}) {
    // Spread over indented lines so that whitespace between tokens is covered as well. The number
    // under test lands in x; y and z stay fixed.
    const std::string text = std::string("{\n \"vertices\": [\n  [\n   ") + number + ",\n   1,\n   2.5\n  ]\n ]\n}\n";
    Mesh m;
    ASSERT_TRUE(detail::ScanMeshJson(text, m)) << number;
    ASSERT_EQ(m.vertices.size(), 1u);
    // Converted to double first and then narrowed to float, because the two roundings together can
    // differ in the last bit from a direct conversion to float.
    const float want = static_cast<float>(Json::parse(number).get<double>());
    // Compared byte by byte since == holds 0 and -0 to be equal, and the sign of zero must
    // survive.
    EXPECT_EQ(std::memcmp(&m.vertices[0].x, &want, sizeof want), 0) << number << ": " << m.vertices[0].x;
  }
  Mesh m;
  // Triangles and uv come before the vertices they belong to, so the scan must not depend on the
  // order of the keys.
  ASSERT_TRUE(detail::ScanMeshJson(R"({"triangles":[0,1,2],"uv":[[0,1],[1,0],[0.5,0.5]],"normals":[],
                                       "vertices":[[0,0,0],[0,1,0],[1,0,0]]})",
                                   m));
  EXPECT_EQ(m.triangles, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(m.uv.size(), 3u);
  // The scan stores what the text holds and leaves an empty normals list empty; normals are worked
  // out later in loading, as the triangle file above shows.
  EXPECT_TRUE(m.normals.empty());
  // A false result means that the text is not of the plain shape, not that it is wrong: 1e2 is
  // valid JSON and is left to the general reader. For the index limit, 2147483648 is one more than
  // the largest 32-bit signed integer.
  for (const char* text : {
           R"({"vertices":[[1e2,0,0]]})",               // an exponent
           R"({"vertices":[[1234567890123456,0,0]]})",  // sixteen digits
           R"({"vertices":[[01,0,0]]})",                // not JSON
           R"({"vertices":[[1.,0,0]]})",                // not JSON
           R"({"vertices":[[0,0]]})",                   // a short row
           R"({"vertices":[[0,0,0]],"vertices":[]})",   // a repeated key
           R"({"colors":[]})",                          // an unknown key
           R"({"triangles":[0.0,1,2]})",                // an index that is no integer
           R"({"triangles":[-1]})",                     // a negative index
           R"({"triangles":[2147483648]})",             // beyond the index range
           R"({"vertices":[[0,0,0]]} x)",               // text after the object
           R"({"vertices":[[0,0,0]],})",                // a trailing comma
           R"({"vert\u0069ces":[]})",                   // an escape
           "",
       }) {
    Mesh ignored;
    EXPECT_FALSE(detail::ScanMeshJson(text, ignored)) << text;
  }
}

// Every shipped mesh is of the shape read directly, and reads to the same mesh as through the
// general reader (made to take it by writing one number with an exponent, the same value).
TEST_F(RenderAssetsTest, EveryShippedMeshIsReadDirectlyToWhatTheGeneralReaderGives) {
  namespace fs = std::filesystem;
  // Serves twice: it numbers the files written below, M0a and M0b, then M1a and M1b, and it counts
  // the meshes for the check at the end.
  int meshes = 0;
  const fs::path shipped = fs::path(TALLORDER_TEST_ASSET_DIR) / "Prefabs/Enemies/Meshes";
  for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
    if (entry.path().extension() != ".json") continue;
    // Binary mode keeps the bytes as they are on disk, with no line-end translation.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mesh scanned;
    ASSERT_TRUE(detail::ScanMeshJson(text, scanned)) << entry.path();
    // The match holds iterators into text, so text must stay alive and unchanged until the prefix
    // and suffix have been used.
    std::smatch first;
    // Finds the first number with a decimal point. A mesh without one could not be given an
    // exponent below, so the test stops there.
    ASSERT_TRUE(std::regex_search(text, first, std::regex(R"(-?[0-9]+\.[0-9]+)"))) << entry.path();
    const std::string id = "Meshes/M" + std::to_string(meshes++);
    WriteAsset(id + "a.json", text);
    // With 0.5 as the first number, this file reads 0.5e0 in its place and is otherwise the same.
    // The scan refuses an exponent, so b goes through the general reader while a is read directly.
    WriteAsset(id + "b.json", first.prefix().str() + first.str() + "e0" + first.suffix().str());
    auto a = engine_->resources().LoadOrThrow<Mesh>(id + "a");
    auto b = engine_->resources().LoadOrThrow<Mesh>(id + "b");
    // Sizes are compared first so that memcmp never reads past the shorter list. The empty case is
    // handled apart because data() may then be null, which memcmp does not allow even for a length
    // of zero.
    auto same = [](const auto& x, const auto& y) {
      return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
    };
    EXPECT_TRUE(same(a->vertices, b->vertices) && same(a->normals, b->normals) && same(a->uv, b->uv) &&
                a->triangles == b->triangles)
        << entry.path();
  }
  // Guards against an empty or wrong folder, where the loop would pass without having compared
  // anything.
  EXPECT_GT(meshes, 50);
}

// Asking a renderer for material() or materials() gives its slots their own copies, while
// shared_material() returns what the slot holds and makes none. The test follows one slot from the
// asset to a copy, to a clone of the renderer, and back to the asset.
TEST_F(RenderAssetsTest, MaterialCopiesArePerRendererAndLeaveTheSharedAssetAlone) {
  WriteAsset("Materials/Body.json",
             R"({"shader":"Toon","colors":{"_Color":[1,0.8,0.7,1]},"floats":{"_ShnIntense":0.6}})");
  WriteAsset("Materials/Cut.json", R"({"colors":{"_Color":"#FF0000"}})");
  // Both renderers name the same two files, so the arm shows whether a change made through the
  // head leaks into the shared asset.
  GameObject* root = Spawn(R"({"name":"BodyMesh","children":[
    {"name":"Head","components":[{"type":"SkinnedMeshRenderer","materials":["Materials/Body","Materials/Cut"]}]},
    {"name":"Arm","components":[{"type":"SkinnedMeshRenderer","materials":["Materials/Body","Materials/Cut"]}]}]})");
  ASSERT_NE(root, nullptr) << log_->Dump();
  auto* head = root->transform()->Find("Head")->game_object()->GetComponent<Renderer>();
  auto* arm = root->transform()->Find("Arm")->game_object()->GetComponent<Renderer>();
  auto asset = engine_->resources().LoadOrThrow<Material>("Materials/Body");
  // This must come before materials() is called: until then the slot still holds the asset itself.
  EXPECT_EQ(head->shared_material(), asset);
  EXPECT_EQ(asset->shader(), "Toon");
  EXPECT_FLOAT_EQ(asset->GetFloat("_ShnIntense"), 0.6f);

  // Grey out the head as the enemies do: read, change and write back both materials.
  std::vector<Material*> mats = head->materials();
  ASSERT_EQ(mats.size(), 2u);
  // The pointers lead to the renderer's own copies, so changes take effect at once and the vector
  // is not handed back.
  mats[0]->SetColor("_Color", Color::gray());
  mats[0]->SetFloat("_ShnIntense", 0.0f);
  mats[1]->set_color(Color::gray());
  EXPECT_EQ(head->material(), mats[0]) << "later calls return the same copy";
  // Once a copy exists it has taken the asset's place in the slot, so the shared getter returns
  // the copy.
  EXPECT_EQ(head->shared_material().get(), mats[0]);
  EXPECT_EQ(head->material()->name(), "Body (Instance)");
  EXPECT_TRUE(head->HasInstance(1));
  EXPECT_EQ(asset->color(), Color(1, 0.8f, 0.7f, 1)) << "the asset is untouched";
  EXPECT_EQ(arm->shared_material(), asset);
  // The arm was only read through shared_material(), which leaves its slots without copies.
  EXPECT_FALSE(arm->HasInstance(0));

  // A clone starts from what the original's slots hold and makes its own copy when asked.
  GameObject* copy = Instantiate(*head->game_object()).get();
  auto* copied = copy->GetComponent<Renderer>();
  // The clone points at the head's grey copy, not at the asset and not yet at one of its own. The
  // next line has to come second, as material() then puts a new copy in the slot.
  EXPECT_EQ(copied->shared_material().get(), mats[0]);
  EXPECT_NE(copied->material(), mats[0]);
  EXPECT_EQ(copied->material()->color(), Color::gray());

  // Unset properties read as zero.
  EXPECT_FALSE(asset->HasProperty("_Missing"));
  EXPECT_FLOAT_EQ(asset->GetFloat("_Missing"), 0.0f);
  // Assigning a shared material drops that slot's copy.
  head->set_shared_material(asset);
  // Slot 0 is back on the asset, while the copy in slot 1 is untouched by the assignment.
  EXPECT_FALSE(head->HasInstance(0));
  EXPECT_TRUE(head->HasInstance(1));
}

TEST_F(RenderAssetsTest, BadMaterialFilesNameTheFileAndField) {
  // The cases go from wrong values inside a known key, through an unknown key, to a text that is
  // not an object or not complete JSON. A texture path that climbs out with .. is reported on the
  // property that names it.
  struct Case {
    const char* text;
    const char* fragment;
  } cases[] = {
      {R"({"shader":3})", "field \"shader\": expected a string"},
      {R"({"colors":{"_Color":[1,2]}})", "field \"colors\": property \"_Color\": expected a colour"},
      {R"({"floats":{"_ShnIntense":"high"}})", "field \"floats\": property \"_ShnIntense\": expected a number"},
      {R"({"textures":{"_MainTex":"../../etc/passwd"}})", "field \"textures\": property \"_MainTex\""},
      {R"({"colour":{}})", "unknown key \"colour\""},
      {R"([1,2])", "a material is a JSON object"},
      {R"({"colors":)", "malformed JSON"},
  };
  for (const Case& c : cases) {
    // The same file is overwritten for each case; LoadFailure empties the cache before it reads.
    WriteAsset("Materials/Bad.json", c.text);
    std::string err = LoadFailure<Material>("Materials/Bad");
    EXPECT_EQ(err.rfind("Materials/Bad.json: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
}

TEST_F(RenderAssetsTest, RenderersDrawTheirMeshWhereTheirObjectOrBoneIs) {
  // The giant stands at z 10, so world positions differ from local ones by that much. Bone and
  // Piece are siblings: the piece follows the bone by reference, not by being its child.
  GameObject* root = Spawn(R"({"name":"Giant","position":[0,0,10],"children":[
    {"name":"Bone","position":[0,3,0]},
    {"name":"Piece","scale":[2,2,2],"components":[{"type":"SkinnedMeshRenderer","mesh":"Primitives/Box","rootBone":"Bone"}]},
    {"name":"Crate","position":[5,0,0],"scale":[2,2,2],"components":[{"type":"MeshRenderer","mesh":"Primitives/Box"}]},
    {"name":"Ribbon","components":[{"type":"MeshFilter"},{"type":"MeshRenderer","castShadows":false}]}]})");
  ASSERT_NE(root, nullptr) << log_->Dump();
  auto* piece = root->transform()->Find("Piece")->game_object()->GetComponent<SkinnedMeshRenderer>();
  auto* crate = root->transform()->Find("Crate")->game_object()->GetComponent<MeshRenderer>();
  // The unit box is doubled by the crate's scale, and its centre is the parent's (0,0,10) plus the
  // local (5,0,0).
  EXPECT_TRUE(crate->bounds() == Bounds({5, 0, 10}, {2, 2, 2}));
  // The piece is drawn in the bone's space; its own scale does not matter.
  EXPECT_TRUE(piece->bounds() == Bounds({0, 3, 10}, {1, 1, 1}));
  // No frame is stepped between the move and the check, so bounds must follow the bone's present
  // position: (0,0,10) plus (1,0,0).
  root->transform()->Find("Bone")->set_local_position({1, 0, 0});
  EXPECT_TRUE(piece->bounds().center == Vector3(1, 0, 10));

  // Without its own mesh a MeshRenderer draws the filter's, such as a ribbon built in code.
  GameObject* ribbon = root->transform()->Find("Ribbon")->game_object();
  auto* r = ribbon->GetComponent<MeshRenderer>();
  // The renderer has no mesh of its own and the filter is still empty, so there is nothing to draw
  // and the result is null.
  EXPECT_EQ(r->mesh(), nullptr);
  Mesh quad = Mesh::Quad();
  ribbon->GetComponent<MeshFilter>()->set_mesh(quad);
  // The renderer was not told about the new mesh; it finds it through the filter on the same
  // object.
  ASSERT_NE(r->mesh(), nullptr);
  EXPECT_EQ(r->mesh()->vertices.size(), 4u);
  EXPECT_FALSE(r->cast_shadows());

  // Piece, Crate and Ribbon are counted; the mesh filter is not a renderer. Deactivating an object
  // takes its renderer out of the live list without destroying it.
  EXPECT_EQ(engine_->GetModule<RenderSystem>()->renderers().Live().size(), 3u);
  piece->game_object()->SetActive(false);
  EXPECT_EQ(engine_->GetModule<RenderSystem>()->renderers().Live().size(), 2u);
}

TEST_F(RenderAssetsTest, SceneRenderSectionSetsFogAndEachSceneStartsFromDefaults) {
  // fogDensity is left out on purpose, for the check that a missing key keeps its default.
  WriteAsset("Scenes/Foggy.json", R"({"render":{"fog":true,"fogColor":[0.525,0.925,1,1],"fogMode":"Linear",
    "fogStartDistance":10,"fogEndDistance":80,"ambientLight":"#404040","clouds":0.5},"objects":[]})");
  WriteAsset("Scenes/Plain.json", R"({"objects":[]})");
  // The key is spelt fogColour where the reader knows fogColor, so the load has to fail rather
  // than ignore it.
  WriteAsset("Scenes/Bad.json", R"({"render":{"fog":true,"fogColour":[1,1,1]},"objects":[]})");
  WriteAsset("Scenes/Overcast.json", R"({"render":{"clouds":2},"objects":[]})");

  ASSERT_TRUE(engine_->scenes().LoadSceneNow("Scenes/Foggy")) << log_->Dump();
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_FLOAT_EQ(RenderSettings::fog_color().g, 0.925f);
  EXPECT_EQ(RenderSettings::fog_mode(), FogMode::Linear);
  EXPECT_FLOAT_EQ(RenderSettings::fog_end_distance(), 80.0f);
  // Hex 40 is 64, so each channel is 64 / 255, about 0.251.
  EXPECT_FLOAT_EQ(RenderSettings::ambient_light().r, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(RenderSettings::fog_density(), 0.01f) << "keys left out keep their defaults";
  EXPECT_FLOAT_EQ(engine_->GetModule<RenderSystem>()->settings().clouds, 0.5f);

  // Changed at run time, as each stage colours its fog.
  RenderSettings::set_fog_color(Color(134.0f / 255.0f, 236.0f / 255.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(RenderSettings::fog_color().r, 134.0f / 255.0f);

  // Plain has no render section, yet loading it must clear both the fog from Foggy and the colour
  // set at run time just before.
  ASSERT_TRUE(engine_->scenes().LoadSceneNow("Scenes/Plain"));
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fog_color(), RenderSettingsData{}.fog_color);

  // A bad render section fails the whole load: the call returns false and the log names the file,
  // the section and the key.
  EXPECT_FALSE(engine_->scenes().LoadSceneNow("Scenes/Bad"));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Scenes/Bad.json: \"render\": \"fogColour\": unknown key"))
      << log_->Dump();
  EXPECT_FALSE(engine_->scenes().LoadSceneNow("Scenes/Overcast"));
  EXPECT_TRUE(
      log_->Contains(LogLevel::Error, "Scenes/Overcast.json: \"render\": \"clouds\": expected a number from 0 to 1"))
      << log_->Dump();
}

TEST_F(RenderAssetsTest, VolumeVignetteAndLightComeFromTemplates) {
  // The two volumes differ in what the checks need: the first has a priority and a vignette, the
  // second is global with an empty profile.
  GameObject* go = Spawn(R"({"name":"Post","components":[
    {"type":"PostProcessVolume","priority":1,"profile":{"vignette":{"intensity":0.1,"color":"#200000FF"}}},
    {"type":"PostProcessVolume","isGlobal":true,"profile":{}},
    {"type":"Light","lightType":"Point","intensity":2,"shadows":true,"color":[1,0.9,0.8]}]})");
  ASSERT_NE(go, nullptr) << log_->Dump();
  auto vols = go->GetComponents<PostProcessVolume>();
  // Returns a pointer into the volume's own profile, or null when the profile has no vignette.
  VignetteSettings* v = vols[0]->profile().TryGetVignette();
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->intensity, 0.1f);
  EXPECT_FLOAT_EQ(v->color.r, 32.0f / 255.0f);
  // The session eases the intensity towards a target each frame.
  v->intensity += (0.45f - v->intensity) * 0.2f;
  // From 0.1, a fifth of the way to 0.45 adds 0.35 * 0.2 = 0.07, giving 0.17. Reading it back
  // through the profile shows that the write through the pointer changed the volume itself.
  EXPECT_FLOAT_EQ(vols[0]->profile().vignette->intensity, 0.17f);
  EXPECT_EQ(vols[1]->profile().TryGetVignette(), nullptr);
  // The first volume has priority 1 and the second states none, so the first is on top although
  // the other comes later and is global.
  EXPECT_EQ(engine_->GetModule<RenderSystem>()->TopVolume(), vols[0]);

  auto* light = go->GetComponent<Light>();
  EXPECT_EQ(light->type(), LightType::Point);
  EXPECT_FLOAT_EQ(light->intensity(), 2.0f);
  EXPECT_TRUE(light->shadows());
  EXPECT_EQ(engine_->GetModule<RenderSystem>()->lights().Live().size(), 1u);

  EXPECT_EQ(Spawn(R"({"name":"X","components":[{"type":"PostProcessVolume","profile":{"bloom":{}}}]})"), nullptr);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "unknown effect \"bloom\"")) << log_->Dump();
  // The misspelt key sits one level deeper than the unknown effect, so the message has to name the
  // effect and then the key.
  EXPECT_EQ(Spawn(R"({"name":"X","components":[{"type":"PostProcessVolume","profile":{"vignette":{"intensty":1}}}]})"),
            nullptr);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "\"vignette\": \"intensty\": unknown key")) << log_->Dump();
}

}  // namespace
