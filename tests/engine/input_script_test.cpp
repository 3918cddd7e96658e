// Recorded input scripts: the line format, frame ordering, and errors naming file, line and field.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/platform/InputScript.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

std::string ErrorOf(const std::string& text) {
  try {
    ParseInputScript(text, "rec.jsonl");
  } catch (const LoadError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(InputScriptTest, ParsesLinesSkipsBlanksAndKeepsFrameOrder) {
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
  const Case cases[] = {
      {"not json", "rec.jsonl:1: malformed JSON"},
      {ok + ok + "[1,2]", "rec.jsonl:3: expected a JSON object, got array"},
      {R"({"event":"down","x":1,"y":1})", "rec.jsonl:1: missing field \"frame\""},
      {R"({"frame":-1,"event":"down","x":1,"y":1})", "field \"frame\": expected a frame number of 0 or more, got -1"},
      {R"({"frame":1.5,"event":"down","x":1,"y":1})", "field \"frame\": expected an integer frame number, got number"},
      {R"({"frame":99999999999999999999,"event":"down","x":1,"y":1})", "field \"frame\""},
      {R"({"frame":1,"event":"tap","x":1,"y":1})",
       "field \"event\": expected \"down\", \"move\" or \"up\", got \"tap\""},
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
  const std::string key = "finger" + std::string(8 << 20, 'k');
  const std::string got = ErrorOf(R"({"frame":1,"event":"up","x":1,"y":1,")" + key + R"(":2})");
  EXPECT_LT(got.size(), 400u);
  EXPECT_NE(got.find("rec.jsonl:1: unknown field \"fingerkkk"), std::string::npos) << got.substr(0, 200);
  EXPECT_NE(got.find("more bytes"), std::string::npos) << got;
  const LoadError huge("file.json: object \"" + std::string(1 << 20, 'o') + "\": field \"x\": bad");
  const std::string what = huge.what();
  EXPECT_LT(what.size(), 4200u);
  EXPECT_EQ(what.rfind("file.json: object", 0), 0u) << "the start names the file";
  EXPECT_NE(what.find("field \"x\": bad"), std::string::npos) << "the end keeps the reason";
}

TEST(InputScriptTest, FilesThatCannotBeReadAreNamed) {
  testing_support::TempDir dir;
  const auto missing = dir.path() / "none.jsonl";
  try {
    LoadInputScript(missing);
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(LoadInputScript(dir.path()), LoadError);

  const auto file = dir.path() / "rec.jsonl";
  std::ofstream(file) << "{\"frame\":1,\"event\":\"down\",\"x\":1,\"y\":1}\n{\"frame\":2}\n";
  try {
    LoadInputScript(file);
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string() + ":2: missing field \"event\""), std::string::npos) << e.what();
  }
}

}  // namespace
