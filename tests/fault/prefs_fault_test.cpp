// The preference store under faults: a process killed while saving, writes that fail (a directory
// that cannot be written, a disk that is full), and store files that are corrupt.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "tests/fault/ChildProcess.h"
#include "tests/fault/FaultFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using fault::ConfigFor;
using fault::ReadAll;
namespace fs = std::filesystem;

namespace {

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.corrupt-", 0) == 0) out.push_back(e.path());
  return out;
}

// Saves in save number i: the three entries must always be seen together.
std::string Blob(int i) {
  return std::string(256 * static_cast<std::size_t>(i % 300 + 1), static_cast<char>('a' + i % 26));
}

TEST(PrefsKilledMidSave, TheStoreReadBackIsTheLastCompleteSaveNeverAMix) {
  testing_support::TempDir dir;
  const fs::path store = dir.path() / "prefs.json";
  std::mt19937 rng(20240611);
  int last_seen = 0;
  for (int round = 0; round < 30; ++round) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(acks[0]);
      PrefsStore prefs(store);
      for (int i = prefs.GetInt("Seq") + 1; i < 1000000; ++i) {
        prefs.SetInt("Seq", i);
        prefs.SetString("Blob", Blob(i));
        prefs.SetInt("Check", i);
        if (prefs.Save() && ::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(acks[1]);
    int acked = 0;
    ASSERT_EQ(::read(acks[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked)) << "the child never saved";
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int v; ::read(acks[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) acked = v;
    ::close(acks[0]);

    ASSERT_TRUE(fs::exists(store)) << "round " << round;
    // The parent reads the file as the next start of the game would.
    std::map<std::string, PrefsStore::Value> values;
    ASSERT_NO_THROW(values = PrefsStore::Parse(ReadAll(store), store.string())) << "round " << round;
    const int seq = std::get<int>(values.at("Seq"));
    EXPECT_EQ(std::get<int>(values.at("Check")), seq) << "round " << round;
    EXPECT_EQ(std::get<std::string>(values.at("Blob")), Blob(seq)) << "round " << round;
    // A save that reported success is on disk; at most the one in flight went further.
    EXPECT_GE(seq, acked) << "round " << round;
    EXPECT_LE(seq, acked + 1) << "round " << round;
    EXPECT_GT(seq, last_seen) << "round " << round;
    last_seen = seq;
  }
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

// A component that counts frames, so a test can tell the engine kept running.
class FrameCounter : public Behaviour {
 public:
  int frames = 0;
  void Update() override { ++frames; }
};

struct FailingWrite {
  const char* name;
  // Runs in the child before the engine starts; false when the fault cannot be staged here.
  std::function<bool(const fs::path& dir)> stage;
  // Runs in the child after the failed writes: the fault goes away (or not, when null).
  std::function<void(const fs::path& dir)> clear;
  friend void PrintTo(const FailingWrite& c, std::ostream* os) { *os << c.name; }
};

class PrefsFailingWrite : public testing::TestWithParam<FailingWrite> {};

// The store holds StageLevel 1 on disk; in the child the game sets 2 while writes fail. The error
// is logged, the engine keeps running with the new value in memory, the old file stays whole and
// no temporary file is left behind. Where the fault goes away, the value reaches the disk.
TEST_P(PrefsFailingWrite, LogsKeepsTheOldStoreAndTheEngineRunning) {
  const FailingWrite& c = GetParam();
  testing_support::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const fs::path store = dir.path() / "prefs.json";
  {
    PrefsStore first(store);
    first.SetInt("StageLevel", 1);
    ASSERT_TRUE(first.Save());
    ::chmod(store.c_str(), 0644);
  }
  const std::string before = ReadAll(store);

  int code = fault::RunInChild([&] {
    if (!c.stage(dir.path())) return 77;
    Engine e(ConfigFor(dir.path()));
    testing_support::LogCapture log(e);
    auto* counter = e.CreateGameObject("Counter")->AddComponent<FrameCounter>();
    if (e.prefs().GetInt("StageLevel") != 1) return 10;
    e.prefs().SetInt("StageLevel", 2);
    e.prefs().SetString("Padding", std::string(64 * 1024, 'p'));
    for (int i = 0; i < 30; ++i) e.Step(1.0 / 60.0);
    if (!log.Contains(LogLevel::Error, "could not be saved")) return 11;
    if (log.Count(LogLevel::Error) > 5) {
      std::fprintf(stderr, "%s", log.Dump().c_str());
      return 12;  // a failing disk must not flood the log every frame
    }
    if (counter->frames != 30) return 13;
    if (e.prefs().GetInt("StageLevel") != 2) return 14;
    if (ReadAll(store) != before) return 15;
    for (const auto& f : fs::directory_iterator(dir.path()))
      if (f.path().filename().string().rfind("prefs.json.tmp", 0) == 0) return 16;
    if (!c.clear) return 0;
    c.clear(dir.path());
    return 0;  // the engine goes now and writes what is still unsaved
  });
  ::chmod(dir.path().c_str(), 0755);  // the child may have made it read-only
  if (code == 77) GTEST_SKIP() << "this fault cannot be staged here";
  ASSERT_EQ(code, 0) << c.name;
  auto values = PrefsStore::Parse(ReadAll(store), store.string());
  EXPECT_EQ(std::get<int>(values.at("StageLevel")), c.clear ? 2 : 1) << c.name;
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrefsFailingWrite,
    testing::Values(FailingWrite{"read-only data directory",
                                 [](const fs::path& dir) {
                                   return ::chmod(dir.c_str(), 0555) == 0 && fault::DropRootInChild();
                                 },
                                 nullptr},
                    // A file size limit makes writes past it fail with EFBIG, as a full disk fails them with
                    // ENOSPC: the temporary file is partly written, then the write fails.
                    FailingWrite{"full disk",
                                 [](const fs::path&) {
                                   ::signal(SIGXFSZ, SIG_IGN);
                                   rlimit lim{16 * 1024, RLIM_INFINITY};
                                   return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
                                 },
                                 [](const fs::path&) {
                                   rlimit lim{RLIM_INFINITY, RLIM_INFINITY};
                                   ::setrlimit(RLIMIT_FSIZE, &lim);
                                 }}),
    [](const testing::TestParamInfo<FailingWrite>& i) {
      std::string n = i.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

class PrefsCorruptStore : public testing::Test {
 protected:
  testing_support::TempDir dir_;
  fs::path store() const { return dir_.path() / "prefs.json"; }
};

// Every kind of damage is reported with the file's path, the damaged bytes are kept aside
// unchanged, the last sound backup is used, and the next save writes a sound store.
TEST_F(PrefsCorruptStore, IsReportedSetAsideAndReplacedFromTheBackup) {
  const std::string good = PrefsStore::Serialize({{"StageLevel", 7}});
  const std::string damaged[] = {
      "",
      good.substr(0, good.size() / 2),
      std::string("\x00\xff\xfe\x01garbage", 11),
      R"({"format":"tallorder-prefs","entries":{"StageLevel":{"int":"seven"}}})",
      R"({"format":"tallorder-prefs","entries":{"StageLevel":{"int":7e999}}})",
      std::string(5000, '['),
  };
  for (const std::string& bad : damaged) {
    for (const auto& p : CorruptCopies(dir_.path())) fs::remove(p);
    WriteAll(store().string() + ".bak", good);
    WriteAll(store(), bad);
    Engine e(ConfigFor(dir_.path()));
    testing_support::LogCapture log(e);
    EXPECT_EQ(e.prefs().GetInt("StageLevel"), 7) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences store is corrupt")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, store().string())) << log.Dump();
    auto aside = CorruptCopies(dir_.path());
    ASSERT_EQ(aside.size(), 1u) << bad;
    EXPECT_EQ(ReadAll(aside[0]), bad);
    e.prefs().SetInt("StageLevel", 8);
    ASSERT_TRUE(e.prefs().Save());
    EXPECT_EQ(std::get<int>(PrefsStore::Parse(ReadAll(store()), "prefs.json").at("StageLevel")), 8);
  }
}

TEST_F(PrefsCorruptStore, WithoutASoundBackupStartsEmptyAndKeepsEveryDamagedCopy) {
  // Two damaged stores within the same second: neither set-aside copy may replace the other.
  for (const char* bad : {"{first", "{second"}) {
    WriteAll(store(), bad);
    WriteAll(store().string() + ".bak", "{also bad");
    Engine e(ConfigFor(dir_.path()));
    testing_support::LogCapture log(e);
    EXPECT_FALSE(e.prefs().HasKey("StageLevel"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences store is corrupt")) << log.Dump();
  }
  auto aside = CorruptCopies(dir_.path());
  ASSERT_EQ(aside.size(), 2u);
  std::set<std::string> kept{ReadAll(aside[0]), ReadAll(aside[1])};
  EXPECT_EQ(kept, (std::set<std::string>{"{first", "{second"}));
}

// Game code that stores a value JSON cannot hold must not make the whole store unreadable.
TEST_F(PrefsCorruptStore, NonFiniteFloatsAreRefusedAndTheStoreStaysReadable) {
  Engine e(ConfigFor(dir_.path()));
  testing_support::LogCapture log(e);
  e.prefs().SetInt("StageLevel", 3);
  e.prefs().SetFloat("Volume", 0.5f);
  e.prefs().SetFloat("Volume", std::numeric_limits<float>::infinity());
  e.prefs().SetFloat("Gain", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Volume\" is not set")) << log.Dump();
  ASSERT_TRUE(e.prefs().Save());
  auto values = PrefsStore::Parse(ReadAll(store()), "prefs.json");
  EXPECT_EQ(std::get<int>(values.at("StageLevel")), 3);
  EXPECT_EQ(std::get<float>(values.at("Volume")), 0.5f);
  EXPECT_EQ(values.count("Gain"), 0u);
}

}  // namespace

namespace {

// A directory where the store belongs is said to be one: not parsed as a malformed store, not set
// aside, and saves fail (and say so) instead of writing somewhere else.
TEST_F(PrefsCorruptStore, ADirectoryInPlaceOfTheStoreIsNamedForWhatItIs) {
  fs::create_directories(store() / "inside");
  Engine e(ConfigFor(dir_.path()));
  testing_support::LogCapture log(e);
  EXPECT_EQ(e.prefs().GetInt("StageLevel", 4), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Error, store().string() + " is a directory")) << log.Dump();
  EXPECT_FALSE(log.Contains(LogLevel::Error, "corrupt")) << log.Dump();
  e.prefs().SetInt("StageLevel", 5);
  EXPECT_FALSE(e.prefs().Save());
  EXPECT_TRUE(fs::is_directory(store() / "inside"));
  EXPECT_TRUE(CorruptCopies(dir_.path()).empty());
}

}  // namespace
