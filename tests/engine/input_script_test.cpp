// Recorded input scripts: the line format, frame ordering, and errors naming file, line and field.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/platform/InputScript.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Feeds script text to ParseInputScript and checks the events it returns or the error it raises.
// ErrorOf turns a LoadError into its message and accepted text into "(no error)", so a row of a
// malformed-input table also fails when the parser lets the line through. The tables search for a
// fragment of the message, not the whole of it. Later tests go through LoadInputScript for real
// files, and through the FormatRecording functions, whose output must parse back to the run it was
// made from.
std::string ErrorOf(const std::string& text) {
  try {
    ParseInputScript(text, "rec.jsonl");
  } catch (const LoadError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(InputScriptTest, ParsesLinesSkipsBlanksAndKeepsFrameOrder) {
  // The text mixes line endings, key order, an empty line, a line of spaces and a last line
  // without a newline. Frame 2 stands after frame 4 in it, so the events must come out as down
  // (2), up (4), move (4).
  InputScript s = ParseInputScript(
      "{\"frame\":4,\"event\":\"up\",\"x\":3.5,\"y\":4}\r\n"
      "\n"
      "   \n"
      "{\"event\":\"down\",\"frame\":2,\"x\":1,\"y\":2}\r\n"
      "{\"frame\":4,\"event\":\"move\",\"x\":9,\"y\":9}",
      "rec.jsonl");
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.file, "rec.jsonl");
  EXPECT_EQ(s.events[0].frame, 2);
  EXPECT_EQ(s.events[0].event.kind, PointerEventKind::Down);
  EXPECT_EQ(s.events[0].line, 4);
  // Same frame: file order stands.
  EXPECT_EQ(s.events[1].event.kind, PointerEventKind::Up);
  EXPECT_TRUE(s.events[1].event.position == Vector2(3.5f, 4));
  EXPECT_EQ(s.events[2].event.kind, PointerEventKind::Move);
  EXPECT_TRUE(ParseInputScript("", "empty").events.empty());
}

TEST(InputScriptTest, MalformedLinesNameFileLineAndField) {
  const std::string ok = "{\"frame\":1,\"event\":\"down\",\"x\":1,\"y\":1}\n";
  struct Case {
    std::string text;
    std::string want;
  };
  // Rows that leave out "rec.jsonl:1" check only the field and the reason. 1e39 is a valid JSON
  // number but above the largest float, about 3.4e38, and the frame number of twenty nines does
  // not fit in 64 bits.
  const Case cases[] = {
      {"not json", "rec.jsonl:1: malformed JSON"},
      {ok + ok + "[1,2]", "rec.jsonl:3: expected a JSON object, got array"},
      {R"({"event":"down","x":1,"y":1})", "rec.jsonl:1: missing field \"frame\""},
      {R"({"frame":-1,"event":"down","x":1,"y":1})", "field \"frame\": expected a frame number of 0 or more, got -1"},
      {R"({"frame":1.5,"event":"down","x":1,"y":1})", "field \"frame\": expected an integer frame number, got number"},
      {R"({"frame":99999999999999999999,"event":"down","x":1,"y":1})", "field \"frame\""},
      {R"({"frame":1,"event":"tap","x":1,"y":1})",
       "field \"event\": expected \"down\", \"move\", \"up\" or \"cancel\", got \"tap\""},
      {R"({"frame":1,"event":3,"x":1,"y":1})", "field \"event\": expected a string, got integer"},
      {R"({"frame":1,"event":"up","x":"10","y":1})", "field \"x\": expected a number, got string"},
      {R"({"frame":1,"event":"up","x":1})", "missing field \"y\""},
      {R"({"frame":1,"event":"up","x":1,"y":1e39})", "field \"y\": number out of range"},
      {R"({"frame":1,"event":"up","x":1,"y":1,"finger":2})", "rec.jsonl:1: unknown field \"finger\""},
      {ok + R"({"frame":1,"event":"up","x":[[[[[[1]]]]]],"y":1})", "rec.jsonl:2: JSON nested deeper"},
  };
  for (const Case& c : cases) {
    std::string got = ErrorOf(c.text);
    EXPECT_NE(got.find(c.want), std::string::npos) << "input: " << c.text << "\nerror: " << got;
  }
}

// Outside text that a message quotes is cut: an unknown key of megabytes gives a line of a few
// hundred bytes that still names the file, the line and the start of the key; and no load error,
// whatever it quotes, grows past a few KiB.
TEST(InputScriptTest, AHugeUnknownKeyIsQuotedShort) {
  // 8 << 20 is 8 MiB of 'k' after the six letters of "finger", so an uncut message would be over
  // eight million bytes long.
  const std::string key = "finger" + std::string(8 << 20, 'k');
  const std::string got = ErrorOf(R"({"frame":1,"event":"up","x":1,"y":1,")" + key + R"(":2})");
  EXPECT_LT(got.size(), 400u);
  EXPECT_NE(got.find("rec.jsonl:1: unknown field \"fingerkkk"), std::string::npos) << got.substr(0, 200);
  EXPECT_NE(got.find("more bytes"), std::string::npos) << got;
  // Built directly, without the parser, so the limit is shown to hold in LoadError itself. The
  // oversized part is in the middle, and the cut has to fall there to keep both the file name and
  // the reason.
  const LoadError huge("file.json: object \"" + std::string(1 << 20, 'o') + "\": field \"x\": bad");
  const std::string what = huge.what();
  EXPECT_LT(what.size(), 4200u);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(what.rfind("file.json: object", 0), 0u) << "the start names the file";
  EXPECT_NE(what.find("field \"x\": bad"), std::string::npos) << "the end keeps the reason";
}

TEST(InputScriptTest, FilesThatCannotBeReadAreNamed) {
  testing_support::TempDir dir;
  const auto missing = dir.path() / "none.jsonl";
  try {
    LoadInputScript(missing);
    // Reached only when the call above did not throw; without it a load that wrongly succeeds
    // would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  // A directory exists, and some platforms even let a stream open it, so this must fail as a
  // LoadError and not come back as an empty script.
  EXPECT_THROW(LoadInputScript(dir.path()), LoadError);

  const auto file = dir.path() / "rec.jsonl";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadInputScript opens it.
  std::ofstream(file) << "{\"frame\":1,\"event\":\"down\",\"x\":1,\"y\":1}\n{\"frame\":2}\n";
  try {
    LoadInputScript(file);
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string() + ":2: missing field \"event\""), std::string::npos) << e.what();
  }
}

}  // namespace

namespace {

// A valid header that the malformed cases below alter one piece at a time. It has no newline at
// its end, so whoever puts a line after it must add one.
const char* const kHeader =
    R"({"recording":1,"build":"b1","seed":9,"screen":{"width":360,"height":640,"dpi":160},"args":["--stages","2"]})";

TEST(InputScriptTest, RecordingsWriteAndReadBackTheSameRun) {
  RecordingHeader h;
  h.build = "abc-dirty";
  // The largest 64-bit unsigned value, 2^64 - 1: it would not survive a trip through a double or a
  // signed integer.
  h.seed = 18446744073709551615ull;
  h.screen_width = 360;
  h.screen_height = 640;
  h.screen_dpi = 160.5f;
  h.args = {"--autoplay", "person", "--stages", "5"};
  // Coordinates no short decimal gives: they must come back as the same floats.
  const PointerEvent down{PointerEventKind::Down, {0.1f, 1.0f / 3.0f}, 0};
  const PointerEvent move{PointerEventKind::Move, {359.99997f, 1e-7f}, 3};
  const PointerEvent cancel{PointerEventKind::Cancel, {5, 6}, 3};
  // The order matters, since the parser refuses a header that is not on the first line and any
  // line after the end. Nothing is put between the pieces, so each Format function has to finish
  // its own line.
  const std::string text = FormatRecordingHeader(h) + FormatRecordingEvent(7, down) + FormatRecordingEvent(8, move) +
                           FormatRecordingEvent(9, cancel) + FormatRecordingEnd(120);
  InputScript s = ParseInputScript(text, "rec.jsonl");
  ASSERT_TRUE(s.header);
  EXPECT_EQ(s.header->build, h.build);
  EXPECT_EQ(s.header->seed, h.seed);
  EXPECT_EQ(s.header->screen_width, 360);
  EXPECT_EQ(s.header->screen_height, 640);
  EXPECT_EQ(s.header->screen_dpi, 160.5f);
  EXPECT_EQ(s.header->args, h.args);
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].frame, 7);
  EXPECT_TRUE(s.events[0].event.position == down.position);
  EXPECT_EQ(s.events[1].event.pointer_id, 3);
  EXPECT_TRUE(s.events[1].event.position == move.position);
  EXPECT_EQ(s.events[2].event.kind, PointerEventKind::Cancel) << "a cancelled touch replays as one";
  EXPECT_EQ(s.end_frame, 120);
  // A script without header or end is still a script.
  InputScript plain = ParseInputScript(FormatRecordingEvent(1, down), "plain.jsonl");
  EXPECT_FALSE(plain.header);
  // -1 stands for a script without an end line and cannot be mistaken for a recorded one, because
  // an end frame must be 0 or more.
  EXPECT_EQ(plain.end_frame, -1);
}

TEST(InputScriptTest, MalformedRecordingsNameLineAndField) {
  const std::string ev = "{\"frame\":1,\"event\":\"down\",\"x\":1,\"y\":1}\n";
  // Replaces the first place where from occurs in kHeader. The text must be there exactly as
  // written: otherwise find gives npos and replace throws std::out_of_range, so a change to
  // kHeader has to be carried into the rows below.
  auto header_with = [](const std::string& from, const std::string& to) {
    std::string h = kHeader;
    h.replace(h.find(from), from.size(), to);
    return h + "\n";
  };
  struct Case {
    std::string text;
    std::string want;
  };
  // An error inside "screen" names the outer field and then the inner one. Pointer ids run from 0
  // to 63, so 64 and -1 are the nearest values refused on either side. The row that removes "dpi"
  // takes its comma along, so the text stays valid JSON and the missing field is what gets
  // reported.
  const Case cases[] = {
      {ev + kHeader, "rec.jsonl:2: a recording's header must be its first line"},
      {std::string(kHeader) + "\n" + kHeader, "rec.jsonl:2: a recording's header must be its first line"},
      {header_with("\"recording\":1", "\"recording\":2"), "field \"recording\": expected 1 to 1, got 2"},
      {header_with("\"build\":\"b1\"", "\"build\":7"), "field \"build\": expected a string, got integer"},
      {header_with("\"seed\":9", "\"seed\":-9"), "field \"seed\": expected a whole number of 0 or more, got -9"},
      {header_with("\"width\":360", "\"width\":0"), "field \"screen\": field \"width\": expected 1 to 16384, got 0"},
      {header_with(",\"dpi\":160", ""), "field \"screen\": missing field \"dpi\""},
      {header_with("\"dpi\":160", "\"dpi\":0"), "field \"dpi\": expected a number above 0"},
      {header_with("\"screen\":{", "\"screen\":{\"depth\":1,"), "field \"screen\": unknown field \"depth\""},
      {header_with("[\"--stages\",\"2\"]", "[\"--stages\",2]"), "field \"args\": expected strings, got integer"},
      {header_with("\"args\"", "\"flags\""), "rec.jsonl:1: unknown field \"flags\""},
      {ev + "{\"end\":5}\n" + ev, "rec.jsonl:3: a line after the recording's end"},
      {ev + "{\"end\":\"last\"}", "rec.jsonl:2: field \"end\": expected a frame number of 0 or more, got \"last\""},
      {ev + "{\"end\":5,\"frame\":5}", "rec.jsonl:2: unknown field \"frame\""},
      {R"({"frame":1,"event":"up","x":1,"y":1,"pointer":64})", "field \"pointer\": expected 0 to 63, got 64"},
      {R"({"frame":1,"event":"up","x":1,"y":1,"pointer":-1})", "field \"pointer\": expected 0 to 63, got -1"},
  };
  for (const Case& c : cases) {
    std::string got = ErrorOf(c.text);
    EXPECT_NE(got.find(c.want), std::string::npos) << "input: " << c.text << "\nerror: " << got;
  }
}

}  // namespace
