// Bad and missing assets, and resource paths from data: every refusal names the file and the
// field, nothing half-built is left, the engine keeps running, and no path leaves the asset root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The component that the test templates use: one number and one asset reference, so that a case
// can provoke a wrong value type as well as a missing asset.
class FaultProbe : public Behaviour {
 public:
  float speed = 0.0f;
  std::shared_ptr<const TextAsset> text;
  static void Describe(TypeBuilder<FaultProbe>& b) {
    b.Field("speed", &FaultProbe::speed).Field("text", &FaultProbe::text);
  }
};

// The stream is a temporary, so the file is flushed and closed when the statement ends and is
// complete before an engine reads it.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Serves as a marker: it is the object name in secret.json and the content of secret.txt, both
// beside the asset root. If it turns up in an error or as an object, something outside the root
// was read.
constexpr const char* kSecret = "outside-the-asset-root";

/// An engine over a private asset root holding the files a case writes, with a directory beside
/// the root that data must never reach.
class AssetFault : public testing::Test {
 protected:
  // Only files are prepared here. The engine waits for Start(), so that a test can first add its
  // own assets, and the tests that launch the game never create one in this process.
  AssetFault() {
    fs::create_directories(root());
    Write(outside() / "secret.json", std::string("{\"name\": \"") + kSecret + "\"}");
    Write(outside() / "secret.txt", kSecret);
    Write(root() / "Data/Note.txt", "inside");
    Write(root() / "Prefabs/Ok.json", R"({"name": "Ok", "components": [{"type": "FaultProbe", "text": "Data/Note"}]})");
  }
  void Start() {
    EngineConfig cfg;
    cfg.asset_root = root();
    cfg.data_dir = data_.path();
    engine_ = std::make_unique<Engine>(cfg);
    // The type must be known before a template that names it is instantiated, so it is registered
    // as soon as the engine exists.
    engine_->types().Register<FaultProbe>("FaultProbe");
    log_ = std::make_unique<testing_support::LogCapture>(*engine_);
  }
  ~AssetFault() override {
    // The capture was built on the engine, so it goes first. The temporary directories are members
    // and outlive both.
    log_.reset();
    engine_.reset();
  }
  fs::path root() const { return dir_.path() / "assets"; }
  fs::path outside() const { return dir_.path() / "private"; }
  // Returns null both when the template cannot be loaded and when building it fails; Errors()
  // tells which. The caller holds the reference to the new object.
  Ref<GameObject> Spawn(const std::string& path) {
    auto t = engine_->resources().LoadAsset<Template>(path);
    return t ? Instantiate(*t) : nullptr;
  }
  // Joins the error entries gathered since the last Clear(), so a fragment may sit in any one of
  // several messages.
  std::string Errors() const {
    std::string s;
    for (const auto& e : log_->entries())
      if (e.level == LogLevel::Error) s += e.text + "\n";
    return s;
  }

  testing_support::TempDir dir_, data_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
};

// One refusal to provoke. Tests that write their files some other way leave the first two fields
// empty and use only the path to load and the fragments.
struct BadAsset {
  const char* file;  // under the asset root; "" writes nothing
  const char* text;
  const char* load;                // the template to instantiate
  std::vector<std::string> named;  // what the error must name
};

TEST_F(AssetFault, MissingAndMalformedAssetsNameTheFileAndTheField) {
  // The file named must be the one at fault. Nesting is sound itself, so its error has to point to
  // BadField.json inside it; in MissingNested the reference is what is wrong, so the file holding
  // it is named, with the object path Stage/Slot.
  const BadAsset cases[] = {
      {"Prefabs/BadField.json",
       R"({"name": "Enemy", "children": [{"name": "Body", "components": [{"type": "FaultProbe", "speed": "fast"}]}]})",
       "Prefabs/BadField",
       {"Prefabs/BadField.json", "Enemy/Body", "FaultProbe", "speed", "expected a number"}},
      {"Prefabs/Nesting.json",
       R"({"name": "Stage", "children": [{"template": "Prefabs/BadField"}]})",
       "Prefabs/Nesting",
       {"Prefabs/BadField.json", "speed"}},
      {"Prefabs/MissingNested.json",
       R"({"name": "Stage", "children": [{"name": "Slot", "template": "Prefabs/Gone"}]})",
       "Prefabs/MissingNested",
       {"Prefabs/MissingNested.json", "Stage/Slot", "Prefabs/Gone", "not found"}},
      {"Prefabs/MissingAsset.json",
       R"({"name": "Board", "components": [{"type": "FaultProbe", "text": "Data/Gone"}]})",
       "Prefabs/MissingAsset",
       {"Prefabs/MissingAsset.json", "field \"text\"", "Data/Gone"}},
      {"Prefabs/UnknownField.json",
       R"({"name": "Board", "components": [{"type": "FaultProbe", "sped": 1}]})",
       "Prefabs/UnknownField",
       {"Prefabs/UnknownField.json", "field \"sped\"", "unknown field"}},
      {"Prefabs/Truncated.json",
       R"({"name": "Board", "children": [)",
       "Prefabs/Truncated",
       {"Prefabs/Truncated.json", "malformed JSON"}},
      {"", "", "Prefabs/Ghost", {"Prefabs/Ghost", "not found"}},
  };
  // All files are written before any is loaded, because the Nesting case also needs the file of
  // the BadField case.
  for (const BadAsset& c : cases)
    if (*c.file) Write(root() / c.file, c.text);
  Start();
  for (const BadAsset& c : cases) {
    log_->Clear();
    EXPECT_FALSE(Spawn(c.load)) << c.load;
    // The count covers the whole engine, so nothing may stay alive from one case to the next.
    EXPECT_EQ(engine_->object_count(), 0u) << c.load << ": a failed build left objects behind";
    for (const std::string& fragment : c.named)
      EXPECT_NE(Errors().find(fragment), std::string::npos) << c.load << " must name " << fragment << ":\n" << Errors();
  }
  // The engine goes on and sound assets still load.
  for (int i = 0; i < 3; ++i) engine_->Step(1.0 / 60.0);
  auto ok = Spawn("Prefabs/Ok");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->GetComponent<FaultProbe>()->text->text, "inside");
}

TEST_F(AssetFault, ABadSceneIsRefusedNamingTheFileAndTheField) {
  // A position must be an array of numbers; the text "here" makes this one object, and with it the
  // whole scene, fail.
  Write(root() / "Scenes/Bad.json", R"({"objects": [{"name": "SystemCore", "position": "here"}]})");
  Start();
  EXPECT_FALSE(engine_->scenes().LoadSceneNow("Scenes/Bad"));
  EXPECT_NE(Errors().find("Scenes/Bad.json"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("SystemCore"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("field \"position\""), std::string::npos) << Errors();
  EXPECT_FALSE(engine_->scenes().LoadSceneNow("Scenes/Missing"));
  // The log is not cleared between the two loads, but this path does not occur in the first scene,
  // so the match can only come from the second.
  EXPECT_NE(Errors().find("Scenes/Missing"), std::string::npos) << Errors();
  engine_->Step(1.0 / 60.0);
}

// Nested templates multiply: eight small files, each holding ten copies of the next, would build
// ten million objects. The build stops at its limit, names the file and the chain of templates,
// and leaves nothing behind; so do a template that includes itself and a chain nested too deep.
TEST_F(AssetFault, TemplatesThatMultiplyOrIncludeThemselvesFailNamingTheChain) {
  // A0 to A6 each hold ten references to the next file, and A7 ends the chain with ten leaves that
  // carry a component.
  for (int i = 0; i < 8; ++i) {
    Json children = Json::array();
    for (int k = 0; k < 10; ++k)
      children.push_back(i < 7 ? Json{{"template", "Amp/A" + std::to_string(i + 1)}}
                               : Json{{"name", "Leaf"}, {"components", Json::array({{{"type", "FaultProbe"}}})}});
    Write(root() / ("Amp/A" + std::to_string(i) + ".json"),
          Json{{"name", "A" + std::to_string(i)}, {"children", children}}.dump());
  }
  // Components multiply as well: one object with a thousand of them, a thousand times.
  Json many = Json::array();
  for (int k = 0; k < 1000; ++k) many.push_back({{"type", "FaultProbe"}});
  Write(root() / "Amp/Heavy.json", Json{{"name", "Heavy"}, {"components", many}}.dump());
  Json heavies = Json::array();
  // This asks for 1000 x 1000 = 1,000,000 components on only 1001 objects, so it is the component
  // limit that has to stop the build, not the object limit.
  for (int k = 0; k < 1000; ++k) heavies.push_back({{"template", "Amp/Heavy"}});
  Write(root() / "Amp/Heavies.json", Json{{"name", "Heavies"}, {"children", heavies}}.dump());
  // A and B include each other, while Stage only leads into the loop. The reported chain must
  // therefore start at Stage and end where A appears for the second time.
  Write(root() / "Loop/A.json", R"({"name": "A", "children": [{"name": "Slot", "template": "Loop/B"}]})");
  Write(root() / "Loop/B.json", R"({"name": "B", "children": [{"template": "Loop/A"}]})");
  Write(root() / "Loop/Stage.json", R"({"name": "Stage", "children": [{"template": "Loop/A"}]})");
  // Twenty files, D0 to D19, each nest the next. Started from D0 the chain is too deep, and the
  // error shows the step from D16 to D17 as the one that went too far.
  for (int i = 0; i < 20; ++i)
    Write(
        root() / ("Deep/D" + std::to_string(i) + ".json"),
        i < 19
            ? Json{{"name", "D"}, {"children", Json::array({{{"template", "Deep/D" + std::to_string(i + 1)}}})}}.dump()
            : std::string(R"({"name": "Bottom"})"));
  Start();
  // The object and component limits are taken from the constants, so these texts follow a change
  // there. The depth of 16 is written out: if it changes, this text, the number of Deep files and
  // the closing check on D3 have to change with it.
  const BadAsset cases[] = {
      {"",
       "",
       "Amp/A0",
       {"Amp/A0.json", "more than " + std::to_string(MAX_OBJECTS_PER_BUILD) + " objects",
        "Amp/A0.json -> Amp/A1.json -> Amp/A2.json -> Amp/A3.json -> Amp/A4.json"}},
      {"",
       "",
       "Amp/Heavies",
       {"Amp/Heavies.json", "more than " + std::to_string(MAX_COMPONENTS_PER_BUILD) + " components",
        "Amp/Heavies.json -> Amp/Heavy.json"}},
      {"",
       "",
       "Loop/Stage",
       {"Loop/Stage.json", "Loop/A.json includes itself",
        "Loop/Stage.json -> Loop/A.json -> Loop/B.json -> Loop/A.json"}},
      {"",
       "",
       "Deep/D0",
       {"Deep/D0.json", "nested more than 16 deep", "Deep/D0.json -> Deep/D1.json", "Deep/D16.json -> Deep/D17.json"}},
  };
  for (const BadAsset& c : cases) {
    log_->Clear();
    EXPECT_FALSE(Spawn(c.load)) << c.load;
    EXPECT_EQ(engine_->object_count(), 0u) << c.load << ": a failed build left objects behind";
    for (const std::string& fragment : c.named)
      EXPECT_NE(Errors().find(fragment), std::string::npos) << c.load << " must name " << fragment << ":\n" << Errors();
  }
  // Sixteen levels are allowed: the chain from D4 down is exactly that deep.
  EXPECT_TRUE(Spawn("Deep/D3"));
}

// Numbers and integers beyond what the field can hold are refused by name, never read as
// infinity or wrapped round.
TEST_F(AssetFault, NumbersBeyondTheirFieldsRangeAreRefusedAsWritten) {
  Start();
  // Each value is just too big for something. 1e39 is finite as a double but beyond the largest
  // float, about 3.4028e38. 2147483648 is one more than a 32-bit int holds, 9223372036854775808
  // one more than a signed 64-bit integer, and 18446744073709551615 is the largest unsigned one.
  // The messages must repeat the integers as they were written.
  struct Case {
    const char* json;
    std::vector<std::string> named;
  } cases[] = {
      {R"({"name": "R", "components": [{"type": "FaultProbe", "speed": 1e39}]})",
       {"field \"speed\"", "not a finite number", "1e+39"}},
      {R"({"name": "R", "components": [{"type": "FaultProbe", "speed": -1e39}]})",
       {"field \"speed\"", "not a finite number"}},
      {R"({"name": "R", "position": [1e39, 0, 0]})",
       {"object \"R\"", "field \"position\"", "element 0", "not a finite number"}},
      {R"({"name": "R", "scale": [1, 1, -3.5e38]})", {"field \"scale\"", "element 2"}},
      {R"({"name": "R", "layer": 9223372036854775808})",
       {"field \"layer\"", "integer out of range: 9223372036854775808"}},
      {R"({"name": "R", "layer": 18446744073709551615})",
       {"field \"layer\"", "integer out of range: 18446744073709551615"}},
      {R"({"name": "R", "layer": 2147483648})", {"field \"layer\"", "integer out of range: 2147483648"}},
  };
  for (const Case& c : cases) {
    log_->Clear();
    // The second argument is only the name that messages use for this text; no such file exists
    // under the root.
    auto t = Template::FromText(c.json, "Prefabs/Numbers.json");
    EXPECT_FALSE(Instantiate(*t)) << c.json;
    // 9223372036854775808 forced into a signed 64-bit integer wraps to this negative number, so
    // seeing it would mean that the value was converted before it was checked.
    EXPECT_EQ(Errors().find("-9223372036854775808"), std::string::npos) << Errors();
    for (const std::string& fragment : c.named)
      EXPECT_NE(Errors().find(fragment), std::string::npos) << c.json << " must name " << fragment << ":\n" << Errors();
  }
  // 3.4e38 lies just below the largest float, so it must still be accepted with either sign. This
  // keeps the range check from being too strict.
  auto ok = Template::FromText(
      R"({"name": "R", "position": [3.4e38, 0, 0], "components": [{"type": "FaultProbe", "speed": -3.4e38}]})",
      "ok.json");
  EXPECT_TRUE(Instantiate(*ok)) << Errors();
}

// Something other than a file where a resource is looked for is named for what it is, and never
// opened (a FIFO would block the loader for good).
TEST_F(AssetFault, ADirectoryFifoOrDeviceInPlaceOfAResourceSaysWhatItIs) {
  fs::create_directories(root() / "Prefabs/Folder.json");
  ASSERT_EQ(::mkfifo((root() / "Data/Pipe.txt").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end, so the loader has to look at what the link leads to
  // before it reads.
  fs::create_symlink("/dev/zero", root() / "Data/Zero.txt");
  Start();
  const BadAsset cases[] = {
      {"", "", "Prefabs/Folder", {"Prefabs/Folder.json is a directory"}},
  };
  for (const BadAsset& c : cases) {
    log_->Clear();
    EXPECT_FALSE(Spawn(c.load));
    for (const std::string& fragment : c.named) EXPECT_NE(Errors().find(fragment), std::string::npos) << Errors();
  }
  struct TextCase {
    const char* path;
    const char* named;
  } texts[] = {{"Data/Pipe", "Data/Pipe.txt is a FIFO"}, {"Data/Zero", "Data/Zero.txt is a character device"}};
  for (const TextCase& c : texts) {
    // The message itself is checked, which EXPECT_THROW cannot do, hence the explicit try. The
    // failure line is reached only if the load returns.
    try {
      engine_->resources().LoadOrThrow<TextAsset>(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      // "Not found" would be misleading here, since something does exist at that path.
      EXPECT_EQ(std::string(e.what()).find("not found"), std::string::npos) << e.what();
    }
  }
}

// Paths that data hands to the resources: whichever way it is written, nothing outside the
// asset root is read, and the refusal names the path.
TEST_F(AssetFault, ResourcePathsFromDataCannotLeaveTheAssetRoot) {
  // Two links lead out of the root, one to a file and one to a directory. Alias stays inside and
  // must keep working, so links as such are not refused.
  fs::create_symlink(outside() / "secret.json", root() / "Prefabs/Escape.json");
  fs::create_directory_symlink(outside(), root() / "Linked");
  fs::create_symlink(root() / "Prefabs/Ok.json", root() / "Prefabs/Alias.json");
  Start();
  // Given without an extension because the loader adds it by type, .json for a template and .txt
  // for a text; both secret files are thus within reach of this one path.
  const std::string outside_abs = (outside() / "secret").string();
  // "Prefabs//Ok" would lead to a sound template, so it is refused for its form alone. The last
  // entry needs the explicit length to keep the NUL in its middle: without it the string would end
  // at "Prefabs/Ok", which loads. The 32 counts 10 characters, the NUL, 20 more and the literal's
  // own terminator.
  const std::string escapes[] = {
      outside_abs,
      "/etc/passwd",
      "../private/secret",
      "Prefabs/../../private/secret",
      "./../private/secret",
      "Prefabs/Escape",
      "Linked/secret",
      "C:/Windows/win",
      "Prefabs\\..\\..\\private\\secret",
      "Prefabs//Ok",
      "",
      std::string("Prefabs/Ok\0../../private/secret", 32),
  };
  for (const std::string& path : escapes) {
    log_->Clear();
    // As a template path, an asset field, and a nested template inside data.
    EXPECT_THROW(engine_->resources().LoadOrThrow<Template>(path), LoadError) << path;
    EXPECT_THROW(engine_->resources().LoadOrThrow<TextAsset>(path), LoadError) << path;
    Json field = {{"name", "Probe"}, {"components", Json::array({{{"type", "FaultProbe"}, {"text", path}}})}};
    Json nested = {{"name", "Holder"}, {"children", Json::array({{{"template", path}}})}};
    for (const Json& j : {field, nested}) {
      // The bad path now sits inside data, so the error has to name the file that contains it, not
      // only the path.
      auto t = Template::FromText(j.dump(), "Prefabs/FromData.json");
      EXPECT_FALSE(Instantiate(*t)) << path;
      EXPECT_NE(Errors().find("Prefabs/FromData.json"), std::string::npos) << Errors();
    }
    EXPECT_EQ(Errors().find(kSecret), std::string::npos) << path << " reached outside the root";
    // Had secret.json been instantiated, its object would carry this name, even if nothing was
    // logged.
    EXPECT_EQ(engine_->Find(kSecret), nullptr) << path;
  }
  // A link that stays inside the root is an ordinary file.
  EXPECT_TRUE(Spawn("Prefabs/Alias"));
}

// The game executable beside this test (build/<dir>/app/tallorder), or empty.
fs::path GameExecutable() {
  // Goes from the running binary two directories up and then into app: build/x/tests/name gives
  // build/x/app/tallorder. A failed lookup or a missing game yields an empty path, on which the
  // callers skip their test.
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path exe = self.parent_path().parent_path() / "app" / "tallorder";
  return fs::exists(exe, ec) ? exe : fs::path();
}

// The code stays -1 if the command could not be started at all, which no test takes for a proper
// exit.
struct RunResult {
  int code = -1;
  std::string output;
};

RunResult RunGame(const fs::path& exe, const std::vector<std::string>& args) {
  // Each argument is put in single quotes for the shell, so spaces are fine but an argument must
  // not contain a single quote itself.
  std::string cmd = "'" + exe.string() + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  // popen captures standard output only; the redirection brings the error messages into the same
  // text.
  cmd += " 2>&1";
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  // Reads to the end of the output before pclose waits for the process; otherwise a game with much
  // to print could stall on a full pipe.
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.output.append(buf.data(), n);
  int status = ::pclose(p);
  // A run ended by a signal becomes 128 plus its number, for example 139 for signal 11, and so
  // cannot be mistaken for the expected code 1.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST_F(AssetFault, TheGameQuitsWithAClearMessageOnABadOrMissingBootScene) {
  fs::path exe = GameExecutable();
  if (exe.empty()) GTEST_SKIP() << "the game executable is not built beside this test";
  // Without --scene the game loads Scenes/Boot, so the first run needs no further argument to meet
  // this broken file.
  Write(root() / "Scenes/Boot.json", R"({"objects": [{"name": "SystemCore", "position": "here"}]})");
  const std::string common[] = {"--headless", "--frames",           "5", "--assets", root().string(),
                                "--data-dir", data_.path().string()};
  std::vector<std::string> args(std::begin(common), std::end(common));
  RunResult bad = RunGame(exe, args);
  EXPECT_EQ(bad.code, 1) << bad.output;
  EXPECT_NE(bad.output.find("Scenes/Boot.json"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("field \"position\""), std::string::npos) << bad.output;

  // The second run keeps the same arguments and adds a scene that does not exist, which must
  // override the boot scene.
  args.insert(args.end(), {"--scene", "Scenes/Nowhere"});
  RunResult missing = RunGame(exe, args);
  EXPECT_EQ(missing.code, 1) << missing.output;
  EXPECT_NE(missing.output.find("Scenes/Nowhere"), std::string::npos) << missing.output;
}

// A scene that carries the game but cannot start it ends the run with code 1 and says why, rather
// than sitting there with nothing on screen.
TEST_F(AssetFault, ABootSceneWithoutStartupOrStageControllerEndsTheRun) {
  fs::path exe = GameExecutable();
  if (exe.empty()) GTEST_SKIP() << "the game executable is not built beside this test";
  // Both scenes load without a format error but lack a part. The first has a router and no Startup
  // object; in the second Startup finds its router through app_, but that router carries nothing
  // besides App.
  Write(root() / "Scenes/NoStartup.json", R"({"objects": [{"name": "Router", "components": [{"type": "App"}]}]})");
  Write(root() / "Scenes/NoStages.json",
        R"({"objects": [{"name": "Startup", "components": [{"type": "Startup", "app_": "Router"}]},
                        {"name": "Router", "components": [{"type": "App"}]}]})");
  struct Case {
    const char* scene;
    const char* named;
  } cases[] = {
      {"Scenes/NoStartup", R"(Scenes/NoStartup: object "Startup": component "Startup": missing)"},
      {"Scenes/NoStages", "the router holds no StageController"},
  };
  for (const Case& c : cases) {
    // The run is allowed 600 frames, so ending with code 1 must come from the game giving up and
    // not from a normal finish.
    RunResult r = RunGame(exe, {"--headless", "--frames", "600", "--assets", root().string(), "--data-dir",
                                data_.path().string(), "--scene", c.scene});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
  }
}

}  // namespace
