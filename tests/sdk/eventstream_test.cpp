/*
 * Checks the stream that turns log lines, application requests and explicit posts into events, and
 * the writer that puts them in a file as one JSON object per line. Most tests attach a stream to
 * the fixture's engine, cause some activity, and then look either at an EventRecorder or at the
 * lines read back from disk. A stream belongs to one engine, so Restart ends it and a new run has
 * to attach again. The last tests cover output that cannot be opened or written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/platform/Application.h"
#include "sdk/EventStreamWriters.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using testing_support::EventRecorder;

// Gives an empty list when the file cannot be opened, so a missing file shows up as a wrong line
// count in the caller.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Log lines stay off standard error: the fixture's capture already records them.
sdk::EventStreamOptions Quiet(std::filesystem::path jsonl = {}) {
  sdk::EventStreamOptions o;
  o.jsonl_path = std::move(jsonl);
  o.keep_log_on_stderr = false;
  return o;
}

class EventStreamTest : public testing_support::SceneFixture {};

TEST_F(EventStreamTest, LineKeepsTheDocumentedKeyOrderAndJsonTypes) {
  sdk::StreamEvent e;
  e.frame = 7;
  e.time = 0.5;
  e.source = "firebase";
  e.name = "level_end";
  e.params = {{"level", "12"}, {"fps", 60}, {"value", 0.25}, {"ad_source", nullptr}, {"text", "ステージ"}};
  // The outer keys keep a fixed order, while the keys inside params come out sorted: ad_source was
  // given fourth but is written first. The string "12" stays quoted and the number 60 does not.
  EXPECT_EQ(e.ToJsonLine(),
            "{\"frame\":7,\"time\":0.5,\"source\":\"firebase\",\"name\":\"level_end\",\"params\":"
            "{\"ad_source\":null,\"fps\":60,\"level\":\"12\",\"text\":\"ステージ\",\"value\":0.25}}");
  // Bytes that are not UTF-8 are replaced, never thrown on.
  e.params = {{"text", std::string("bad \xff byte")}};
  EXPECT_NO_THROW(engine::ParseJson(e.ToJsonLine(), "line"));
}

TEST_F(EventStreamTest, CarriesLogLinesAndApplicationRequests) {
  EventRecorder rec(engine());
  sdk::AttachEventStream(engine(), Quiet());
  // One step moves the frame counter to 1, the frame that the quit event is expected to carry.
  Step();
  engine::Log::Warning("careful");
  engine::Log::Exception("boom");
  engine::Application::OpenURL("https://example.org/privacy");
  engine::Application::Quit(3);

  ASSERT_EQ(rec.events().size(), 4u) << rec.Dump();
  EXPECT_EQ(rec.events()[0].source, "log");
  EXPECT_EQ(rec.events()[0].name, "warning");
  EXPECT_EQ(rec.events()[0].params, (engine::Json{{"text", "careful"}}));
  EXPECT_EQ(rec.events()[1].name, "exception");
  EXPECT_EQ(rec.events()[2].source, "app");
  EXPECT_EQ(rec.events()[2].name, "open_url");
  EXPECT_EQ(rec.events()[2].params, (engine::Json{{"url", "https://example.org/privacy"}}));
  EXPECT_EQ(rec.events()[3].name, "quit");
  EXPECT_EQ(rec.events()[3].params, (engine::Json{{"code", 3}}));
  EXPECT_EQ(rec.events()[3].frame, 1);
  // The other log sinks still get the lines.
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "careful"));
}

TEST_F(EventStreamTest, ASubscriberThatLogsDoesNotFeedItself) {
  sdk::AttachEventStream(engine(), Quiet());
  int calls = 0;
  // Logging from inside a subscriber would recurse without end if nested lines were posted too.
  // Here Post makes call 1, its "seen" line makes call 2, and the line logged within call 2 goes
  // no further.
  sdk::EventStream::Of().Subscribe([&](const sdk::StreamEvent&) {
    ++calls;
    engine::Log::Info("seen");
  });
  sdk::EventStream::Of().Post("run", "start");
  // The subscriber's own line is posted once (it logs again inside it, which is not posted).
  EXPECT_EQ(calls, 2);
}

TEST_F(EventStreamTest, EveryRunAppendsWholeLinesToTheFile) {
  const auto file = data_dir() / "events.jsonl";
  for (int run = 0; run < 2; ++run) {
    sdk::AttachEventStream(engine(), Quiet(file));
    Step(2);
    engine::Log::Info("run " + std::to_string(run));
    // Restart ends the run before the next one attaches to the same path. The second run has to
    // append, or only "run 1" would be left.
    Restart();
  }
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  for (int run = 0; run < 2; ++run) {
    const engine::Json j = engine::ParseJson(lines[static_cast<std::size_t>(run)], "events.jsonl");
    // Both lines say frame 2, because the counter starts again with each engine.
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["source"], "log");
    EXPECT_EQ(j["params"]["text"], "run " + std::to_string(run));
  }
}

TEST_F(EventStreamTest, LinesLoggedWhileTheEngineShutsDownStillReachTheFile) {
  struct LogsOnDestroy : engine::Behaviour {
    void OnDestroy() override { engine::Log::Info("going"); }
  };
  const auto file = data_dir() / "events.jsonl";
  sdk::AttachEventStream(engine(), Quiet(file));
  engine().CreateGameObject("x")->AddComponent<LogsOnDestroy>();
  // Tearing down the old engine destroys the object, and its OnDestroy logs "going". The stream
  // must still be attached at that moment for the line to reach the file.
  Restart();
  engine::Log::Info("after");  // the new engine has no stream attached
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("going"), std::string::npos);
}

TEST_F(EventStreamTest, AFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  // A regular file named "plain" stands where the path needs a directory, so opening events.jsonl
  // below it must fail.
  std::ofstream(data_dir() / "plain").put('x');
  const auto file = data_dir() / "plain" / "events.jsonl";
  sdk::AttachEventStream(engine(), Quiet(file));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, file.string())) << log().Dump();
  EventRecorder rec(engine());
  engine::Log::Info("still here");
  // Losing the file costs only the file: events still reach subscribers.
  EXPECT_EQ(rec.Count("log", "info"), 1);
}

TEST_F(EventStreamTest, AFailedWriteIsReportedOnceAndWritingStops) {
  // On Linux this device opens normally but refuses written data as if the disk were full.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  {
    sdk::JsonLinesWriter w(full, "/dev/full");
    sdk::StreamEvent e;
    e.source = "run";
    e.name = "x";
    w.Write(e);
    w.Write(e);
    // A short line fits in the stdio buffer, where the error would stay hidden. failed() can be
    // true here only because Write has already pushed the data out.
    EXPECT_TRUE(w.failed());
  }
  // The test opened the handle and closes it after the writer is gone, so a writer built on a
  // FILE* must not close it itself.
  std::fclose(full);
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 1) << log().Dump();
}

}  // namespace
