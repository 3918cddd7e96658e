// Several processes on one data directory: a second running game must not roll the first one's
// progress back, and saves running side by side never share a temporary file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "tests/fault/ChildProcess.h"
#include "tests/fault/FaultFixtures.h"
#include "tests/support/TempDir.h"

using namespace engine;
using fault::ConfigFor;
using fault::ReadAll;
namespace fs = std::filesystem;

namespace {

int StoredLevel(const fs::path& store) {
  return std::get<int>(PrefsStore::Parse(ReadAll(store), store.string()).at("StageLevel"));
}

// The first instance reaches level 5 and keeps running while a second one starts on the same
// directory with the old level, plays to 2 and ends; then the first ends. The second kept its
// progress in a store of its own, which is gone with it.
TEST(TwoInstances, TheSecondKeepsAStoreOfItsOwnAndTheFirstOnesProgressStays) {
  testing_support::TempDir dir;
  {
    PrefsStore seed(dir.path() / "prefs.json");
    seed.SetInt("StageLevel", 1);
    ASSERT_TRUE(seed.Save());
  }
  int to_first[2], from_first[2];
  ASSERT_EQ(::pipe(to_first), 0);
  ASSERT_EQ(::pipe(from_first), 0);
  std::fflush(nullptr);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    int code = 0;
    {
      Engine e(ConfigFor(dir.path()));
      e.prefs().SetInt("StageLevel", 5);
      if (!e.prefs().Save()) code = 10;
      char c = 'r';
      if (::write(from_first[1], &c, 1) != 1 || ::read(to_first[0], &c, 1) != 1) code = 11;
      e.prefs().SetInt("Played", 1);  // written when this engine ends
    }
    ::_exit(code);
  }
  char c = 0;
  ASSERT_EQ(::read(from_first[0], &c, 1), 1) << "the first instance never started";

  const int second = fault::RunInChild([&] {
    fs::path own;
    {
      Engine e(ConfigFor(dir.path()));
      own = e.config().data_dir;
      if (own == dir.path()) return 20;
      if (e.prefs().GetInt("StageLevel", 1) != 1) return 21;  // its own, fresh store
      e.prefs().SetInt("StageLevel", 2);
      if (!e.prefs().Save()) return 22;
      if (StoredLevel(dir.path() / "prefs.json") != 5) return 23;
    }
    return fs::exists(own) ? 24 : 0;
  });
  EXPECT_EQ(second, 0);

  ASSERT_EQ(::write(to_first[1], &c, 1), 1);
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {to_first[0], to_first[1], from_first[0], from_first[1]}) ::close(fd);

  EXPECT_EQ(StoredLevel(dir.path() / "prefs.json"), 5);
  EXPECT_EQ(std::get<int>(PrefsStore::Parse(ReadAll(dir.path() / "prefs.json"), "prefs.json").at("Played")), 1);
  // Once the first has ended, the next instance has the directory again.
  EXPECT_EQ(fault::RunInChild([&] {
              Engine e(ConfigFor(dir.path()));
              return e.config().data_dir == dir.path() && e.prefs().GetInt("StageLevel") == 5 ? 0 : 1;
            }),
            0);
}

// The data directory is removed while a game runs. Its next save makes the directory again and
// the lock follows it there, so a game started afterwards does not share it; and when another game
// has taken the new directory first, the first one saves into a store of its own instead of
// rolling the other's progress back.
TEST(TwoInstances, ALockFollowsItsDirectoryWhenTheDirectoryIsRemovedAndMadeAgain) {
  for (const bool taken_first : {false, true}) {
    SCOPED_TRACE(taken_first ? "another game took the new directory" : "nobody took it");
    testing_support::TempDir dir;
    int go[2], ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      int code = 0;
      {
        Engine e(ConfigFor(dir.path()));
        e.prefs().SetInt("StageLevel", 21);
        e.Step(1.0 / 60);
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) code = 11;
        e.prefs().SetInt("StageLevel", 22);
        e.Step(1.0 / 60);  // the save that finds the directory gone
        if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) code = 12;
      }
      ::_exit(code);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    fs::remove_all(dir.path());
    if (taken_first) {
      // Another game makes the directory and holds it while the first one saves.
      int hold[2], held[2];
      ASSERT_EQ(::pipe(hold), 0);
      ASSERT_EQ(::pipe(held), 0);
      const pid_t second = ::fork();
      ASSERT_GE(second, 0);
      if (second == 0) {
        int code = 0;
        {
          Engine e(ConfigFor(dir.path()));
          if (e.config().data_dir != dir.path()) code = 20;
          e.prefs().SetInt("StageLevel", 2);
          if (!e.prefs().Save()) code = 21;
          char k = 'h';
          if (::write(held[1], &k, 1) != 1 || ::read(hold[0], &k, 1) != 1) code = 22;
        }
        ::_exit(code);
      }
      ASSERT_EQ(::read(held[0], &c, 1), 1);
      ASSERT_EQ(::write(go[1], &c, 1), 1);
      ASSERT_EQ(::read(ready[0], &c, 1), 1);
      ASSERT_EQ(::write(hold[1], &c, 1), 1);
      int status = 0;
      ::waitpid(second, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      for (int fd : {hold[0], hold[1], held[0], held[1]}) ::close(fd);
      EXPECT_EQ(StoredLevel(dir.path() / "prefs.json"), 2) << "the other game's progress stays";
    } else {
      ASSERT_EQ(::write(go[1], &c, 1), 1);
      ASSERT_EQ(::read(ready[0], &c, 1), 1);
      EXPECT_EQ(StoredLevel(dir.path() / "prefs.json"), 22) << "the save made the directory again";
      EXPECT_EQ(fault::RunInChild([&] {
                  Engine e(ConfigFor(dir.path()));
                  return e.config().data_dir != dir.path() ? 0 : 1;
                }),
                0)
          << "a game started now finds the directory held";
    }
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
    if (taken_first) {
      EXPECT_EQ(StoredLevel(dir.path() / "prefs.json"), 2);
    }
  }
}

// A file system without locks (ENOLCK, as some network mounts answer) cannot keep a second game
// out: the game plays on a store of its own, says why, and leaves the shared store as it was.
TEST(TwoInstances, ADirectoryThatCannotBeLockedIsTreatedAsHeldByAnotherGame) {
  testing_support::TempDir dir;
  {
    PrefsStore seed(dir.path() / "prefs.json");
    seed.SetInt("StageLevel", 21);
    ASSERT_TRUE(seed.Save());
  }
  EngineConfig config = ConfigFor(dir.path());
  config.lock_call = [](int, int) {
    errno = ENOLCK;
    return -1;
  };
  fs::path own;
  testing::internal::CaptureStderr();
  {
    Engine e(config);
    own = e.config().data_dir;
    e.prefs().SetInt("StageLevel", 2);
    EXPECT_TRUE(e.prefs().Save());
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(own, dir.path());
  EXPECT_FALSE(fs::exists(own)) << "its own store goes with it";
  EXPECT_EQ(StoredLevel(dir.path() / "prefs.json"), 21);
  EXPECT_NE(said.find("cannot be locked (" + std::string(std::strerror(ENOLCK)) + ")"), std::string::npos) << said;
}

// Sixteen processes saving one store at once (as instances without the lock would): every save
// succeeds, the store is always whole, and no temporary file is left.
TEST(TwoInstances, SavesSideBySideNeverShareATemporaryFile) {
  testing_support::TempDir dir;
  const fs::path store = dir.path() / "prefs.json";
  std::vector<pid_t> children;
  std::fflush(nullptr);
  for (int k = 0; k < 16; ++k) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefsStore prefs(store);
      int failed = 0;
      for (int i = 0; i < 40; ++i) {
        prefs.SetInt("StageLevel", k * 100 + i);
        prefs.SetString("Blob", std::string(2000, static_cast<char>('a' + k)));
        if (!prefs.Save()) ++failed;
      }
      ::_exit(failed > 0 ? 10 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in process " << pid;
  }
  EXPECT_NO_THROW(PrefsStore::Parse(ReadAll(store), "prefs.json"));
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.bak") << name;
  }
}

}  // namespace
