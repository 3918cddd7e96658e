// The game executable as a process: stop signals end a run cleanly, closed standard streams are
// not taken over by the files the game opens, and a data directory that cannot be used is
// refused before anything runs, as is a directory where a file is asked for.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/JsonUtil.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Finds a program relative to the running test: a test at build/tests/t looks for build/app/name.
// Returns an empty path when nothing is there, which SetUp turns into a skip.
fs::path Exe(const char* name) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  fs::path exe = self.parent_path().parent_path() / "app" / name;
  return fs::exists(exe, ec) ? exe : fs::path();
}

// A file that does not exist yet reads as an empty string, so WaitFor can start polling before the
// child has created its output.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A started child with standard output and error in files; closed_fds are closed in the child.
struct Child {
  pid_t pid = -1;
  fs::path out, err;
  // Blocks until the child ends and reaps it, so call it once per child. A death by signal becomes
  // 128 plus the signal number, as in a shell: SIGTERM is 15, giving 143. A child that handles the
  // signal and returns 143 itself looks the same, so the callers also check what the run left
  // behind.
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// Returns as soon as the child is forked; the caller has to call Wait before relying on complete
// output. The file names are settled before the fork, so parent and child agree on them.
Child Start(const fs::path& exe, const std::vector<std::string>& args, const fs::path& dir,
            const std::vector<int>& closed_fds = {}) {
  Child c;
  // Fresh names per child: a file an earlier child wrote must never be read as this one's.
  static int children = 0;
  ++children;
  c.out = dir / ("stdout" + std::to_string(children) + ".txt");
  c.err = dir / ("stderr" + std::to_string(children) + ".txt");
  // Owned, writable copies, because execv takes non-const char pointers. They must live until
  // execv has replaced the process.
  std::vector<std::string> all = {exe.string()};
  all.insert(all.end(), args.begin(), args.end());
  c.pid = fork();
  if (c.pid == 0) {
    int o = open(c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    // Descriptors 1 and 2 keep the files open; the spare ones would otherwise be inherited by the
    // game.
    close(o);
    close(e);
    // Comes after the redirection, which would open 1 and 2 again. Once they are closed, the next
    // file the game opens would get the lowest free number, so an ordinary file could end up as
    // standard output.
    for (int fd : closed_fds) close(fd);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output copied
    // from the test process, and 127 matches none of the codes the tests expect.
    _exit(127);
  }
  return c;
}

// Waits until `file` holds `text` (the game has got that far), up to a minute.
bool WaitFor(const fs::path& file, const std::string& text) {
  // 600 tries of 100 ms make the minute. The whole file is read again each time, so text that
  // arrives in two writes is still found.
  for (int i = 0; i < 600; ++i) {
    if (Slurp(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Trailing newlines are dropped first, so "a\nb\n" gives "b". Without any newline left, rfind
// returns npos, and npos + 1 wraps to 0, which keeps the whole text.
std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') + 1);
}

class GameProcess : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests never start an empty path.
  void SetUp() override {
    exe_ = Exe("tallorder");
    if (exe_.empty()) GTEST_SKIP() << "the game executable is not built beside this test";
  }
  fs::path exe_;
  testing_support::TempDir dir_;
};

TEST_F(GameProcess, StopSignalsEndARunWithItsSummaryStoredPrefsAndTheConventionalCode) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    fs::path data = dir_.path() / ("data" + std::to_string(sig));
    Child c =
        Start(exe_, {"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string(), "--events"}, dir_.path());
    ASSERT_TRUE(WaitFor(c.out, "\"level_end\"")) << Slurp(c.err);
    EXPECT_NE(Slurp(c.err).find("headless without --frames or --stages: plays until stopped"), std::string::npos)
        << "a run only a signal ends says so at its start";
    kill(c.pid, sig);
    EXPECT_EQ(c.Wait(), 128 + sig);
    const std::string last = LastLine(Slurp(c.out));
    EXPECT_NE(last.find("\"source\":\"run\",\"name\":\"summary\""), std::string::npos) << last;
    EXPECT_NE(Slurp(data / "prefs.json").find("TrackingUserId"), std::string::npos)
        << "the preferences are saved on the way out";
  }
}

TEST_F(GameProcess, ABotRunStoppedBySignalLeavesNoTemporaryDataDirectory) {
  // The child gets a temporary folder of its own, so other runs going on meanwhile (tests in
  // parallel make bot runs too) cannot be counted as its leftovers.
  const fs::path tmp = dir_.path() / "tmp";
  fs::create_directories(tmp);
  auto autoplay_dirs = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(tmp))
      n += e.path().filename().string().rfind("tallorder-autoplay-", 0) == 0;
    return n;
  };
  const char* old_tmp = std::getenv("TMPDIR");
  const std::string saved = old_tmp ? old_tmp : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  Child c = Start(exe_, {"--headless", "--autoplay", "--seed", "3", "--events"}, dir_.path());
  if (old_tmp)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_TRUE(WaitFor(c.out, "\"level_start\"")) << Slurp(c.err);
  EXPECT_EQ(autoplay_dirs(), 1) << "the bot plays in a temporary data directory";
  kill(c.pid, SIGTERM);
  EXPECT_EQ(c.Wait(), 143);
  EXPECT_EQ(autoplay_dirs(), 0);
}

TEST_F(GameProcess, ClosedStandardStreamsAreNotTakenByTheEventLog) {
  fs::path data = dir_.path() / "data";
  Child c =
      Start(exe_, {"--headless", "--frames", "120", "--data-dir", data.string(), "--events"}, dir_.path(), {1, 2});
  EXPECT_EQ(c.Wait(), 0);
  std::ifstream log(data / "events.jsonl");
  std::string line;
  int lines = 0;
  while (std::getline(log, line)) {
    ++lines;
    EXPECT_TRUE(engine::Json::accept(line)) << "not an event: " << line;
  }
  EXPECT_GT(lines, 0);
}

TEST_F(GameProcess, AFileOrDirectoryOfTheWrongKindIsRefusedAtStartNamingWhatItIs) {
  const fs::path file = dir_.path() / "file";
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // child looks at it.
  std::ofstream(file) << "x";
  const fs::path folder = dir_.path() / "folder";
  fs::create_directories(folder);
  struct Case {
    const char* option;
    fs::path value;
    std::string said;
  };
  const Case cases[] = {
      {"--data-dir", file, "--data-dir: " + file.string() + " is not a directory"},
      {"--ad-profile", folder, "--ad-profile: " + folder.string() + " is a directory, not a file"},
      {"--script", folder, "--script: " + folder.string() + " is a directory, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::vector<std::string> args = {"--headless", "--frames", "5", c.option, c.value.string()};
    // The other options get a usable data directory, so the refusal can come only from the option
    // under test.
    if (std::string(c.option) != "--data-dir") args.insert(args.end(), {"--data-dir", (dir_.path() / "data").string()});
    Child child = Start(exe_, args, dir_.path());
    EXPECT_EQ(child.Wait(), 2);
    EXPECT_NE(Slurp(child.err).find(c.said), std::string::npos) << Slurp(child.err);
    EXPECT_EQ(Slurp(child.out), "") << "nothing ran";
  }
}

// --check-stages builds the start scene's stages and lists them (the page's build runs it on the
// files the page ships); a stage that cannot be played fails it, naming the file.
TEST_F(GameProcess, CheckStagesListsTheStagesOrFailsNamingTheBrokenOne) {
  const fs::path assets = dir_.path() / "assets";
  fs::copy(TALLORDER_TEST_ASSET_DIR, assets, fs::copy_options::recursive);
  const std::vector<std::string> common = {"--check-stages", "--assets", assets.string(), "--data-dir",
                                           (dir_.path() / "data").string()};
  Child good = Start(exe_, common, dir_.path());
  ASSERT_EQ(good.Wait(), 0) << Slurp(good.err);
  const engine::Json listed = engine::Json::parse(LastLine(Slurp(good.out)))["checked_stages"];
  ASSERT_TRUE(listed.is_array());
  EXPECT_GE(listed.size(), 9u);
  EXPECT_EQ(listed.front(), "Stage01");

  // The third stage of the list loses its player.
  const std::string third = listed[2].get<std::string>();
  engine::Json stage = engine::Json::parse(Slurp(assets / "Stage" / (third + ".json")));
  auto& children = stage["children"];
  for (auto it = children.begin(); it != children.end(); ++it)
    if ((*it)["name"] == "Player") {
      children.erase(it);
      break;
    }
  std::ofstream(assets / "Stage" / (third + ".json")) << stage.dump();
  Child bad = Start(exe_, common, dir_.path());
  EXPECT_EQ(bad.Wait(), 1);
  EXPECT_NE(Slurp(bad.err).find("Stage/" + third + ".json"), std::string::npos) << Slurp(bad.err);
  EXPECT_EQ(Slurp(bad.out).find("checked_stages"), std::string::npos);
}

}  // namespace
