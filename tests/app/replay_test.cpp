// Recorded runs as files: a bot's run recorded with --record replays with --replay to the same
// event stream and summary, --script plays the same file, and a recording from another build or
// a malformed one is refused with the file and the field named.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class Replay : public testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    exe_ = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "tallorder";
    if (!fs::exists(exe_, ec)) GTEST_SKIP() << "the game executable is not built beside this test";
  }

  // Runs the game headless; answers its exit code, with standard output and error in out_, err_.
  int Run(const std::string& args) {
    const fs::path out = dir_.path() / "out.txt", err = dir_.path() / "err.txt";
    const std::string cmd =
        exe_.string() + " --headless " + args + " >" + out.string() + " 2>" + err.string() + " </dev/null";
    const int status = std::system(cmd.c_str());
    out_ = Slurp(out);
    err_ = Slurp(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path File(const std::string& name, const std::string& text) {
    fs::path p = dir_.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  fs::path exe_;
  testing_support::TempDir dir_;
  std::string out_, err_;
};

TEST_F(Replay, ARecordedBotRunReplaysToTheSameStreamAndSummary) {
  for (const char* bot : {"person", "perfect"}) {
    SCOPED_TRACE(bot);
    const fs::path rec = dir_.path() / (std::string(bot) + ".jsonl");
    ASSERT_EQ(Run(std::string("--autoplay ") + bot + " --seed 5 --stages 2 --screen 360x640 --events --record " +
                  rec.string()),
              0)
        << err_;
    const std::string recorded = out_;
    ASSERT_NE(recorded.find("\"name\":\"summary\""), std::string::npos);
    ASSERT_EQ(Run("--replay " + rec.string() + " --events"), 0) << err_;
    EXPECT_EQ(out_, recorded) << "the replay's stream and summary";
  }
  // --script plays the same file's pointer input (without the run's seed and options).
  EXPECT_EQ(Run("--script " + (dir_.path() / "person.jsonl").string() + " --frames 60"), 0) << err_;
}

TEST_F(Replay, RecordingsFromAnotherBuildOrMalformedAreRefusedNamingFileAndField) {
  ASSERT_EQ(Run("--frames 30 --record " + (dir_.path() / "ok.jsonl").string()), 0) << err_;
  const std::string ok = Slurp(dir_.path() / "ok.jsonl");
  const std::string build_field = "\"build\":\"";
  const std::size_t b = ok.find(build_field) + build_field.size();
  std::string other = ok;
  other.replace(b, ok.find('"', b) - b, "0123abcd");
  std::string bad_args = ok;
  bad_args.replace(bad_args.find("\"args\":[]"), 9, "\"args\":[\"--stages\",\"none\"]");
  struct Case {
    std::string name, text, want;
  };
  const Case cases[] = {
      {"other.jsonl", other, "other.jsonl: field \"build\": recorded by build 0123abcd, this is build "},
      {"script.jsonl", "{\"frame\":1,\"event\":\"down\",\"x\":1,\"y\":1}\n", "script.jsonl: not a recording of a run"},
      {"torn.jsonl", ok.substr(0, ok.size() / 2) + "\n{\"frame\":", "torn.jsonl:"},
      {"args.jsonl", bad_args, "args.jsonl:1: field \"args\": --stages: not a stage count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run("--replay " + File(c.name, c.text).string()), 2);
    EXPECT_NE(err_.find(c.want), std::string::npos) << err_;
  }
  EXPECT_EQ(Run("--replay " + (dir_.path() / "none.jsonl").string()), 2);
  EXPECT_NE(err_.find("none.jsonl: cannot open"), std::string::npos) << err_;
  EXPECT_EQ(Run("--replay " + (dir_.path() / "ok.jsonl").string() + " --seed 3"), 2);
  EXPECT_NE(err_.find("--replay takes the seed"), std::string::npos) << err_;
}

}  // namespace
