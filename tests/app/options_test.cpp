// The one option table of the executables: what each program takes, and what a bad command line
// is told.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/common/Options.h"

namespace {

using app::Program;

// Each test goes through the same table from a different side: refusals, accepted values, the
// page's query, and the README. This helper stands in for main: it puts a program name at index 0,
// ahead of the words under test, and hands the parser plain C strings. An empty result means the
// command line was refused, and error then holds the text the tests search.
std::optional<app::Options> Parse(Program p, std::vector<std::string> args, std::string& error) {
  // The pointers lead into args, which is taken by value and so outlives the call to the parser.
  std::vector<const char*> argv = {"prog"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return app::ParseOptions(p, static_cast<int>(argv.size()), argv.data(), error);
}

// The same word can be good for one program and unknown to another, so each row names its program.
// --autoplay, for example, is refused as unknown for AdSample but only for its value in Game.
TEST(Options, BadCommandLinesSayWhatIsAccepted) {
  struct Case {
    Program program;
    std::vector<std::string> args;
    // A part of the message is enough: rows quote as much as sets their refusal apart from others.
    const char* error;
  };
  // The profile word after --autoplay is optional, which makes the next word ambiguous. "-1" is
  // taken as a bad profile, while "--stagess" is left alone and reported as an unknown option.
  const Case cases[] = {
      {Program::Game, {"--seed", "-3"}, "--seed: not a seed (a whole number from 0 to 18446744073709551615): -3"},
      {Program::Game, {"--seed", "7x"}, "--seed: not a seed"},
      {Program::Game, {"--frames", "-1"}, "--frames: not a frame count (a whole number, 0 or more): -1"},
      {Program::Game, {"--stages", "0"}, "--stages: not a stage count (a whole number, 1 or more): 0"},
      {Program::Game, {"--at-frame", "5"}, "--at-frame only says which frame --screenshot takes"},
      {Program::Game, {"--screenshot", "a.png", "--at-frame", "0"}, "--at-frame: not a frame number"},
      {Program::Game, {"--window", "10x10"}, "--window: not a size WxH (64 to 16384 each): 10x10"},
      {Program::Game, {"--headless", "--bench-frames", "10"}, "--headless does not go with"},
      {Program::Game, {"--data-dir", ""}, "--data-dir: needs a directory"},
      {Program::Game, {"--stages"}, "option --stages needs a value"},
      {Program::Browser, {"--frames", ""}, "--frames: needs a frame count (a whole number, 0 or more)"},
      {Program::Browser, {"--seed", ""}, "--seed: needs a seed (a whole number from 0 to"},
      {Program::Browser, {"--autoplay", "-1"}, "--autoplay: not a bot profile (perfect, person or novice): -1"},
      {Program::Game, {"--autoplay", "--stagess", "3"}, "unknown option: --stagess"},
      {Program::Game, {"--manager"}, "unknown option: --manager (see --help)"},
      {Program::AdSample, {"--autoplay"}, "unknown option: --autoplay"},
      {Program::Game, {"--autoplay", "cheater"}, "--autoplay: not a bot profile (perfect, person or novice): cheater"},
      {Program::AdSample, {"--bench-frames", "5"}, "unknown option: --bench-frames"},
      {Program::AdSample,
       {"--headless", "--screenshot", "x.png"},
       "--headless does not go with --window or --screenshot"},
      {Program::Game, {"--screen", "360"}, "--screen: not a size WxH (1 to 16384 each): 360"},
      {Program::Game, {"--screen", "0x640"}, "--screen: not a size WxH"},
      {Program::Game, {"--record"}, "option --record needs a value"},
      {Program::Game, {"--replay", "r.jsonl", "--autoplay"}, "--replay takes the seed, the options and the input"},
      {Program::Game, {"--replay", "r.jsonl", "--record", "s.jsonl"}, "--replay takes the seed"},
      {Program::AdSample, {"--replay", "r.jsonl"}, "unknown option: --replay"},
      {Program::Browser, {"--replay", "r.jsonl"}, "unknown option: --replay"},
      {Program::Game, {"--check-stages", "--autoplay"}, "--check-stages plays nothing"},
      {Program::Game, {"--window", "540x960", "--check-stages"}, "--check-stages plays nothing"},
      {Program::Browser, {"--check-stages"}, "unknown option: --check-stages"},
  };
  // A fresh error string per row keeps an earlier row's message from satisfying a later search.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.program, c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
  // What a message quotes is cut (a page's address can carry megabytes).
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--seed", "7" + std::string(1 << 20, 'x')},
                                               {"--autoplay", std::string(1 << 20, 'p')},
                                               {"--" + std::string(1 << 20, 'o')}}) {
    std::string error;
    EXPECT_FALSE(Parse(Program::Browser, args, error));
    // Each input carries over a million characters (1 << 20), so a message under 400 can't be
    // quoting it whole. The failure text is cut to 200 for the same reason.
    EXPECT_LT(error.size(), 400u) << error.substr(0, 200);
  }
}

TEST(Options, EachProgramTakesItsOwnRowsOfTheTable) {
  std::string error;
  // --autoplay stands directly before --stages here: the parser must not swallow the option as a
  // profile word, which the stage count of 3 below confirms.
  auto game = Parse(Program::Game,
                    {"--seed", "18446744073709551615", "--autoplay", "--stages", "3", "--window", "360x640",
                     "--screenshot", "s.png", "--at-frame", "90"},
                    error);
  ASSERT_TRUE(game) << error;
  // This is 2^64 - 1, the largest unsigned 64-bit value; reading it through a signed integer or a
  // double would not give it back exactly.
  EXPECT_EQ(game->seed, 18446744073709551615ull);
  EXPECT_TRUE(game->seed_given && game->autoplay && game->window_given);
  EXPECT_EQ(game->stages, 3);
  EXPECT_EQ(game->window_width, 360);
  EXPECT_EQ(game->at_frame, 90);
  EXPECT_EQ(game->autoplay_profile, "perfect") << "--autoplay without a profile word";
  // With the profile word present, the parser must consume it and still read the option after it,
  // hence the check on stages.
  for (const char* profile : {"person", "perfect", "novice"}) {
    auto bot = Parse(Program::Game, {"--autoplay", profile, "--stages", "2"}, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_TRUE(bot->autoplay);
    EXPECT_EQ(bot->autoplay_profile, profile);
    EXPECT_EQ(bot->stages, 2);
  }

  auto sample = Parse(Program::AdSample, {"--manager", "--frames", "10", "--script", "s.jsonl"}, error);
  ASSERT_TRUE(sample) << error;
  EXPECT_TRUE(sample->manager);
  EXPECT_EQ(sample->frames, 10);
  // -1 can't be mistaken for a user's choice, since --at-frame 0 is already refused.
  EXPECT_EQ(sample->at_frame, -1) << "no --at-frame: the program's default frame";

  // The help must follow the same split as the parser: an option appears in the usage of a program
  // that takes it and is missing from the other's.
  const std::string game_usage = app::UsageText(Program::Game), sample_usage = app::UsageText(Program::AdSample);
  EXPECT_NE(game_usage.find("--autoplay"), std::string::npos);
  EXPECT_EQ(game_usage.find("--manager"), std::string::npos);
  EXPECT_NE(sample_usage.find("--manager"), std::string::npos);
  EXPECT_EQ(sample_usage.find("--stages"), std::string::npos);
  EXPECT_NE(sample_usage.find("600 frames after the script's last event"), std::string::npos);
}

}  // namespace

namespace {

// The page's query becomes the browser's command line through the same table.
TEST(Options, ThePagesQueryStandsForTheBrowsersOptions) {
  using Query = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    Query query;
    std::vector<std::string> args;
    // True unless a row says otherwise; only the empty seed is turned into arguments and then
    // refused.
    bool parses = true;
  };
  const Case cases[] = {
      {{{"seed", "7"}, {"stages", "3"}}, {"--seed", "7", "--stages", "3"}},
      {{{"bench", "600"}}, {"--bench-frames", "600"}},       // a name of its own
      {{{"autoplay", ""}}, {"--autoplay"}},                  // a flag without its value
      {{{"autoplay", "person"}}, {"--autoplay", "person"}},  // with it
      {{{"events", ""}, {"record", ""}, {"keep", ""}}, {"--events", "--record", "--keep"}},
      {{{"seed", ""}}, {"--seed", ""}, false},                                         // refused by the parser
      {{{"nosw", ""}, {"utm_source", "x"}, {"headless", ""}, {"data-dir", "/"}}, {}},  // not the game's
      {{{"seed", "1"}, {"seed", "2"}}, {"--seed", "1"}},                               // the first counts
  };
  // Two steps are checked per row: the exact arguments made from the query, then whether the
  // browser's parser takes them. bench=600 becomes --bench-frames 600 and parses; a query of
  // foreign keys becomes an empty list, which parses too.
  for (const Case& c : cases) {
    EXPECT_EQ(app::QueryArguments(c.query), c.args) << (c.query.empty() ? "" : c.query[0].first);
    std::string error;
    EXPECT_EQ(Parse(Program::Browser, app::QueryArguments(c.query), error).has_value(), c.parses) << error;
  }
  // A flag given a value would read as on (?events=0): refused, in the query's words.
  std::string why;
  // One bad flag discards the whole query, the valid seed=7 included. An empty list also comes
  // from a query with nothing for the game, so the reason has to be read from why.
  EXPECT_TRUE(app::QueryArguments({{"seed", "7"}, {"events", "0"}}, &why).empty());
  EXPECT_EQ(why, "?events takes no value (write ?events alone): events=0");
  // The parser's messages as the page shows them: options named as the query names them.
  EXPECT_EQ(app::InQueryWords("--bench-frames: not a frame count (a whole number, 1 or more): 0"),
            "?bench: not a frame count (a whole number, 1 or more): 0");
  // Only options a query can name are rewritten: --replay and --script keep their dashes, and the
  // pointer to --help is dropped.
  EXPECT_EQ(app::InQueryWords("--replay does not go with --seed, --autoplay, --script (see --help)"),
            "--replay does not go with ?seed, ?autoplay, --script");
}

// README.md's option table is the one --help prints, generated from the same rows.
TEST(Options, ReadmesOptionTableIsTheHelpsTable) {
  const std::string readme_path = std::string(TALLORDER_TEST_ASSET_DIR) + "/../README.md";
  std::ifstream in(readme_path);
  ASSERT_TRUE(in) << readme_path;
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // The newline belongs to the mark, so the compared text starts at the table's first character.
  const std::string begin = "<!-- options: generated from app/common/Options.cpp -->\n";
  const std::string end = "<!-- end of options -->";
  const std::size_t from = readme.find(begin), to = readme.find(end);
  // Both marks must exist in this order before the subtraction below, which is unsigned and would
  // wrap around. The marks can't overlap, so to > from is enough.
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && to > from)
      << "README.md marks its option table with " << begin << " and " << end;
  const std::string expected = app::OptionTableMarkdown(Program::Game);
  // The comparison is exact, down to spaces and the last newline before the end mark.
  EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), expected)
      << "README.md's option table differs from --help's; the table between the marks should read:\n"
      << expected;
}

}  // namespace
