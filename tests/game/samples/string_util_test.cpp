// StringUtil: blank tests, rich-text tags, colours, number formatting and the NG word list.
#include "game/samples/StringUtil.h"

#include <gtest/gtest.h>

#include "game/samples/SdkSampleApp.h"
#include "tests/support/SceneFixture.h"

using KestrelSample::StringUtil;

namespace {

// Checks text helpers through input and expected output pairs. Blank tests, tags and number
// formatting are static calls that need no engine, so they run as plain tests. Colour parsing and
// the word list use the engine fixture, because one reports through the log and the other must be
// forgotten on a restart. The last test covers the sample app's parsing of a level from text.
TEST(StringUtilTest, BlankAndAppendLine) {
  EXPECT_TRUE(StringUtil::IsNullOrEmptyOrWhiteSpace(std::optional<std::string>()));
  EXPECT_TRUE(StringUtil::IsNullOrEmptyOrWhiteSpace(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(StringUtil::IsNullOrEmptyOrWhiteSpace(""));
  EXPECT_TRUE(StringUtil::IsNullOrEmptyOrWhiteSpace(" \t\r\n"));
  EXPECT_FALSE(StringUtil::IsNullOrEmptyOrWhiteSpace(" a "));

  EXPECT_EQ(StringUtil::AppendLine("a", "b"), "a\nb");
  EXPECT_EQ(StringUtil::AppendLine(std::nullopt, "b"), "b");
  // A blank side is dropped along with the line break, so the break appears only between two parts
  // with content.
  EXPECT_EQ(StringUtil::AppendLine("a", "  "), "a");
  EXPECT_EQ(StringUtil::AppendLine(" ", std::nullopt), "");
}

TEST(StringUtilTest, TagsAndColours) {
  EXPECT_EQ(StringUtil::WrapColorTag("x", "#123456"), "<color=#123456>x</color>");
  EXPECT_EQ(StringUtil::Yellow("x"), "<color=#FFEB04>x</color>");
  EXPECT_EQ(StringUtil::Aqua("x"), "<color=#00FFFF>x</color>");
  EXPECT_EQ(StringUtil::Magenta("x"), "<color=#FF00FF>x</color>");
  EXPECT_EQ(StringUtil::Red("x"), "<color=#FF0000>x</color>");
  // Channels are clamped to 0..1, then scaled to 255 and rounded: 2 gives FF, -1 gives 00, and 0.5
  // gives 127.5, which becomes 128 or 80 in hex. Alpha is left out.
  EXPECT_EQ(StringUtil::ColorCode({2.0f, -1.0f, 0.5f, 1.0f}), "#FF0080");
  EXPECT_EQ(StringUtil::Small("x"), "<size=9>x</size>");
  EXPECT_EQ(StringUtil::Medium("x"), "<size=11>x</size>");
  EXPECT_EQ(StringUtil::Large("x"), "<size=16>x</size>");
  EXPECT_EQ(StringUtil::Bold(StringUtil::Italic("x")), "<b><i>x</i></b>");
  EXPECT_EQ(StringUtil::RemoveReturnCode("a\r\nb\nc\r"), "abc");
}

TEST(StringUtilTest, NumberSeparater) {
  // 999 and 1000 sit on either side of the first separator. INT64_MIN has no positive counterpart
  // in 64 bits, so negating it to group the digits would overflow.
  const std::pair<std::int64_t, const char*> ints[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& [v, want] : ints) EXPECT_EQ(StringUtil::NumberSeparater(v), want) << v;
  // Halves round away from zero. Rounding to even would give 1,234 here and -2 below.
  EXPECT_EQ(StringUtil::NumberSeparater(1234.5), "1,235");
  EXPECT_EQ(StringUtil::NumberSeparater(-2.5), "-3");
}

class StringUtilEngineTest : public testing_support::SceneFixture {};

TEST_F(StringUtilEngineTest, ToColorParsesHtmlColoursAndWarnsOnOthers) {
  struct Case {
    const char* code;
    engine::Color want;
  };
  // Short forms double each digit, so "#0f08" reads as 00 FF 00 88. A fourth channel is alpha,
  // which is 1 when absent, and colour names ignore case.
  const Case good[] = {{"#FF0000", {1, 0, 0, 1}},
                       {"#0f08", {0, 1, 0, 0x88 / 255.0f}},
                       {"#00000080", {0, 0, 0, 128 / 255.0f}},
                       {"Cyan", {0, 1, 1, 1}},
                       {"#abc", {0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f, 1}}};
  for (const Case& c : good) {
    engine::Color got = StringUtil::ToColor(c.code);
    EXPECT_NEAR(got.r, c.want.r, 1e-6) << c.code;
    EXPECT_NEAR(got.g, c.want.g, 1e-6) << c.code;
    EXPECT_NEAR(got.b, c.want.b, 1e-6) << c.code;
    EXPECT_NEAR(got.a, c.want.a, 1e-6) << c.code;
  }
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
  for (const char* bad : {"", "#12", "#GGGGGG", "notacolour", "#1234567"}) {
    // Cleared for each code, so a warning from an earlier one can't satisfy this check.
    log().Clear();
    StringUtil::ToColor(bad);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, std::string("Unknown color code... ") + bad)) << bad;
  }
}

TEST_F(StringUtilEngineTest, NGWordsBecomeOneStarEach) {
  EXPECT_EQ(StringUtil::ReplaceNGWord("bad words"), "bad words") << "no list yet";
  // The empty word must be skipped, as it would match at every position.
  StringUtil::SetNGWords({"bad", "", "rd"});
  // Each match becomes one star whatever its length, even inside a word: "words" loses "rd" and
  // becomes "wo*s", and "badbad" becomes two stars.
  EXPECT_EQ(StringUtil::ReplaceNGWord("bad words, badbad"), "* wo*s, **");
  Restart();
  EXPECT_EQ(StringUtil::ReplaceNGWord("bad"), "bad") << "the list belongs to one program run";
}

TEST(SdkSampleAppLevelTest, ParseLevelAcceptsWhatAnIntegerFieldAccepts) {
  // Surrounding blanks and one sign are accepted, but the whole text must be a number that fits 32
  // bits. 2147483648 is one too large and gives an empty result, not a wrapped value. Empty also
  // keeps bad text apart from a real 0.
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"5", 5},
      {"-3", -3},
      {" 12\t", 12},
      {"+7", 7},
      {"-0", 0},
      {"abc", {}},
      {"", {}},
      {"   ", {}},
      {"1.5", {}},
      {"3x", {}},
      {"+-1", {}},
      {"--1", {}},
      {"2147483647", INT32_MAX},
      {"2147483648", {}},
      {"-2147483649", {}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(SdkSampleApp::ParseLevel(text), want) << '"' << text << '"';
}

}  // namespace
