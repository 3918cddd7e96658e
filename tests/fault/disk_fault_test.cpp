// The event log and the preference store on a disk that fills up: a real small tmpfs where the
// system allows one (a mount namespace of the child's own), the file size limit elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "sdk/EventStream.h"
#include "sdk/EventStreamWriters.h"
#include "tests/fault/ChildProcess.h"
#include "tests/fault/FaultFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using fault::ConfigFor;
using fault::ReadAll;
namespace fs = std::filesystem;

namespace {

constexpr int kCannotStage = 77;

// Whether `p` holds only whole JSON lines (an empty file does); `lines` counts them.
bool WholeJsonLines(const fs::path& p, std::size_t* lines = nullptr) {
  const std::string text = ReadAll(p);
  if (!text.empty() && text.back() != '\n') return false;
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    try {
      ParseJson(text.substr(at, end - at), p.string());
    } catch (const std::exception&) {
      return false;
    }
    ++n;
    at = end + 1;
  }
  if (lines) *lines = n;
  return true;
}

sdk::StreamEvent Event(int i, std::size_t text_bytes = 100) {
  sdk::StreamEvent e;
  e.frame = i;
  e.source = "run";
  e.name = "tick";
  e.params = {{"i", i}, {"text", std::string(text_bytes, 'a' + i % 26)}};
  return e;
}

// Fills the disk of `dir` to the last byte with one file, which is returned.
fs::path FillDisk(const fs::path& dir) {
  const fs::path filler = dir / "filler";
  int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {}
  while (::write(fd, block.data(), 1) > 0) {}
  ::close(fd);
  return filler;
}

// A 64 KiB disk that the game's own event log would fill within a minute of play: every clear is
// stored, the log keeps the room the store needs, and a save that fails on a disk filled by
// something else is retried until it succeeds, with everything set meanwhile.
TEST(SmallDisk, TheEventLogLeavesTheStoreItsRoomAndFailedSavesAreRetried) {
  testing_support::TempDir dir;
  const int code = fault::RunInChild([&] {
    if (!fault::MountSmallDiskInChild(dir.path(), 64 * 1024)) return kCannotStage;
    Engine e(ConfigFor(dir.path()));
    testing_support::LogCapture log(e);
    sdk::EventStreamOptions options;
    options.jsonl_path = dir.path() / "events.jsonl";
    options.keep_log_on_stderr = false;
    sdk::AttachEventStream(e, options);
    e.prefs().SetString("Padding", std::string(4096, 'p'));
    for (int clear = 1; clear <= 4; ++clear) {
      for (int i = 0; i < 300; ++i) sdk::EventStream::Of().Post("run", "tick", {{"text", std::string(200, 't')}});
      e.prefs().SetInt("StageLevel", clear);
      if (!e.prefs().Save()) {
        std::fprintf(stderr, "%s", log.Dump().c_str());
        return 10 + clear;
      }
    }
    if (!WholeJsonLines(options.jsonl_path)) return 20;

    const fs::path filler = FillDisk(dir.path());
    e.prefs().SetInt("StageLevel", 5);
    if (e.prefs().Save()) return 21;
    e.prefs().SetString("Name", "set while the disk is full");
    for (int i = 0; i < 5; ++i) e.Step(1.0 / 60.0);
    fs::remove(filler);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    e.Step(1.0 / 60.0);
    const auto stored = PrefsStore::Parse(ReadAll(dir.path() / "prefs.json"), "prefs.json");
    if (std::get<int>(stored.at("StageLevel")) != 5) return 22;
    if (std::get<std::string>(stored.at("Name")) != "set while the disk is full") return 23;
    if (!log.Contains(LogLevel::Info, "after 1 failed attempts")) return 24;
    return 0;
  });
  if (code == kCannotStage) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(code, 0);
}

// Lines end up whole however the disk fills: a short write is cut off again, and a torn last line
// that an earlier run left (a crash mid-write) is removed before the next line is appended.
TEST(SmallDisk, TheEventLogNeverKeepsATornLine) {
  testing_support::TempDir dir;
  const int code = fault::RunInChild([&] {
    if (!fault::MountSmallDiskInChild(dir.path(), 64 * 1024)) return kCannotStage;
    const fs::path file = dir.path() / "events.jsonl";
    sdk::JsonLinesLimits no_reserve;
    no_reserve.reserve_bytes = 0;
    {
      std::string error;
      auto w = sdk::JsonLinesWriter::OpenForAppend(file, error, no_reserve);
      if (!w) return 10;
      w->free_bytes = [](int) { return -1LL; };  // unknown: the writes themselves run out
      // Lines of odd sizes, so that the disk runs out inside one.
      for (int i = 0; i < 2000 && w->skipped() == 0; ++i) w->Write(Event(i, 97 + i % 13));
      if (w->skipped() == 0 || w->failed()) return 11;
      if (!WholeJsonLines(file)) return 12;
    }
    ::truncate(file.c_str(), 0);
    std::ofstream(file, std::ios::binary) << Event(1).ToJsonLine() << "\n{\"frame\":2,\"sou";
    std::string error;
    auto w = sdk::JsonLinesWriter::OpenForAppend(file, error, no_reserve);
    if (!w) return 13;
    w->Write(Event(3));
    std::size_t lines = 0;
    if (!WholeJsonLines(file, &lines)) {
      std::fprintf(stderr, "%s", ReadAll(file).c_str());
      return 14;
    }
    return lines == 2 ? 0 : 15;
  });
  if (code == kCannotStage) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(code, 0);
}

// The disk has room for the new store and nothing more: the backup is then the whole previous
// store (a copy would have been cut short), never a part of one.
TEST(SmallDisk, TheBackupIsAWholeStore) {
  testing_support::TempDir dir;
  const int code = fault::RunInChild([&] {
    if (!fault::MountSmallDiskInChild(dir.path(), 64 * 1024)) return kCannotStage;
    const fs::path store = dir.path() / "prefs.json";
    PrefsStore prefs(store);
    prefs.SetInt("StageLevel", 1);
    if (!prefs.Save()) return 10;  // a small backup to come
    prefs.SetString("Padding", std::string(6000, 'p'));
    prefs.SetInt("StageLevel", 2);
    if (!prefs.Save()) return 11;  // the store is two pages; its backup one
    const std::string previous = ReadAll(store);
    const fs::path filler = FillDisk(dir.path());
    ::truncate(filler.c_str(), static_cast<off_t>(fs::file_size(filler)) - 8192);  // two pages free
    prefs.SetInt("StageLevel", 3);
    if (!prefs.Save()) return 12;
    if (ReadAll(store.string() + ".bak") != previous) return 13;
    return std::get<int>(PrefsStore::Parse(ReadAll(store), "prefs.json").at("StageLevel")) == 3 ? 0 : 14;
  });
  if (code == kCannotStage) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(code, 0);
}

// Past its set size the log moves to "<file>.1" and older files up, keeping a few: the files
// never hold more than the cap allows, and the newest events are in the current file.
TEST(EventLogCap, RotatesAtItsSizeAndKeepsAFewFiles) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "events.jsonl";
  sdk::JsonLinesLimits limits;
  limits.max_bytes = 8 * 1024;
  limits.keep = 2;
  limits.reserve_bytes = 0;
  std::string error;
  {
    auto w = sdk::JsonLinesWriter::OpenForAppend(file, error, limits);
    ASSERT_TRUE(w) << error;
    for (int i = 0; i < 1000; ++i) w->Write(Event(i));
  }
  std::size_t lines = 0;
  for (const char* suffix : {"", ".1", ".2"}) {
    const fs::path p = file.string() + suffix;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_LE(fs::file_size(p), limits.max_bytes) << p;
    EXPECT_TRUE(WholeJsonLines(p, &lines)) << p;
    EXPECT_GT(lines, 0u) << p;
  }
  EXPECT_FALSE(fs::exists(file.string() + ".3"));
  const std::string current = ReadAll(file);
  EXPECT_NE(current.find("\"i\":999"), std::string::npos);
}

// When the older files cannot move up (directories in their places), the log is kept whole and
// grows past its limit, and the run says so once; nothing it held is cut away.
TEST(EventLogCap, ARotationThatCannotMoveTheLogAsideKeepsItAndSaysSo) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "events.jsonl";
  for (const char* suffix : {".1", ".2"}) {
    fs::create_directories(file.string() + suffix + "/inside");
  }
  Engine e(ConfigFor(dir.path()));
  testing_support::LogCapture log(e);
  sdk::JsonLinesLimits limits;
  limits.max_bytes = 4 * 1024;
  limits.keep = 2;
  limits.reserve_bytes = 0;
  std::string error;
  {
    auto w = sdk::JsonLinesWriter::OpenForAppend(file, error, limits);
    ASSERT_TRUE(w) << error;
    for (int i = 0; i < 300; ++i) w->Write(Event(i));
    EXPECT_FALSE(w->failed());
  }
  std::size_t lines = 0;
  EXPECT_TRUE(WholeJsonLines(file, &lines));
  EXPECT_EQ(lines, 300u) << "every event is still in the log";
  EXPECT_TRUE(fs::is_directory(file.string() + ".1/inside"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot rotate")) << log.Dump();
}

// The log is never opened through a symbolic link or as anything but a regular file: the file a
// link names is left as it was, torn last line included.
TEST(EventLogCap, ALinkOrANonRegularFileInTheLogsPlaceIsRefused) {
  testing_support::TempDir dir;
  const fs::path other = dir.path() / "other.txt";
  std::ofstream(other) << "first line\nno newline at the end";
  const std::string before = ReadAll(other);
  const fs::path link = dir.path() / "events.jsonl";
  fs::create_symlink(other, link);
  const fs::path fifo = dir.path() / "fifo.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& p : {link, fifo, dir.path()}) {
    std::string error;
    EXPECT_FALSE(sdk::JsonLinesWriter::OpenForAppend(p, error, {})) << p;
    EXPECT_NE(error.find(p.string()), std::string::npos) << error;
  }
  EXPECT_EQ(ReadAll(other), before);
}

// A text of outside data (a stage name of megabytes) is cut in the log, on standard error and in
// the event log, saying how much was left out; a cut never splits a character.
TEST(LongTexts, AreCutInTheLogAndTheEventLog) {
  testing_support::TempDir dir;
  Engine e(ConfigFor(dir.path()));
  testing_support::LogCapture log(e);
  std::string huge = "é" + std::string(Log::kMaxText - 2, 'x') + "é" + std::string(1 << 20, 'y');
  Log::Error("Stage " + huge);
  ASSERT_EQ(log.entries().size(), 1u);
  const std::string& logged = log.entries()[0].text;
  EXPECT_LT(logged.size(), Log::kMaxText + 64);
  EXPECT_NE(logged.find("more bytes"), std::string::npos) << logged.substr(logged.size() - 64);
  EXPECT_NO_THROW(ParseJson(Json(logged).dump(), "line"));  // throws on a split character

  const fs::path file = dir.path() / "events.jsonl";
  std::string error;
  auto w = sdk::JsonLinesWriter::OpenForAppend(file, error);
  ASSERT_TRUE(w) << error;
  sdk::StreamEvent ev = Event(1);
  ev.name = huge;
  ev.params["text"] = huge;
  w->Write(ev);
  EXPECT_LT(fs::file_size(file), 16u * 1024);
  EXPECT_TRUE(WholeJsonLines(file));
}

}  // namespace
