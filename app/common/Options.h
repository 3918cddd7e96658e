#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

/// Which executable parses: each takes the options of the one table that name it.
enum class Program { Game, AdSample, Browser };

/// The command line of the executables (the browser build reads the same fields from the page's
/// query). Fields an executable does not take keep their defaults.
struct Options {
  bool headless = false;
  bool help = false;
  bool events = false;
  std::int64_t frames = -1;  // -1: no limit
  std::uint64_t seed = 0;
  bool seed_given = false;
  std::string data_dir;
  std::string assets;
  std::string scene;   // empty: the program's own start scene
  std::string script;  // recorded pointer input to replay

  // The game.
  std::string ad_profile;                    // the simulated ad network's profile (JSON)
  bool autoplay = false;                     // a bot plays through the input surface
  std::string autoplay_profile = "perfect";  // how the bot plays: "perfect" or "person"
  std::int64_t stages = -1;                  // stop after N stage ends (-1: no limit)
  bool check_stages = false;                 // build every stage once, report and exit

  // Recorded runs.
  std::string record;         // --record FILE: write the run's recording there
  std::string replay;         // --replay FILE: play a recording again
  bool recorded_run = false;  // fixed 1/60 s frames, simulated viewers, a fresh store (--record, --replay, ?record)
  int screen_width = 0, screen_height = 0;  // headless screen in pixels (0: the engine's 1080x1920)
  float screen_dpi = 0;                     // 0: the engine's default

  // The browser page.
  bool keep_store = false;  // ?keep: a bot plays on the stored progress instead of a fresh store

  // The sample screens.
  bool manager = false;  // the KestrelSampleManager screen instead of SdkSampleApp

  // The window.
  int window_width = 540, window_height = 960;
  bool window_given = false;
  std::string screenshot;         // draw one frame into this PNG and exit
  std::int64_t at_frame = -1;     // -1: the program's default frame for the screenshot
  std::int64_t bench_frames = 0;  // time N frames, report, exit

  /// Whether an option asks for the window (it then does not fall back to headless).
  bool WindowRequested() const { return window_given || !screenshot.empty() || bench_frames > 0; }
};

/// Parses argv against the option table for `program`. On a bad command line returns nullopt and
/// sets `error` to a message naming the option and what it accepts.
std::optional<Options> ParseOptions(Program program, int argc, const char* const* argv, std::string& error);
/// The option list of `program`, generated from the same table.
std::string UsageText(Program program);
/// The same list as a Markdown table (README.md's is this one for Program::Game).
std::string OptionTableMarkdown(Program program);
/// The command line the page's query stands for: each pair (name, value) the page was opened
/// with, in the page's order, becomes the option of the browser's row of that name (?seed=7 →
/// --seed 7, ?bench=600 → --bench-frames 600, ?autoplay=person → --autoplay person, ?events →
/// --events). Names of no row are the page's own (?nosw) and are left out; the first of a
/// repeated name counts. A flag given a value (?events=0, which would read as on) is refused:
/// the answer is empty and `error` (when given) says so in the query's words.
std::vector<std::string> QueryArguments(const std::vector<std::pair<std::string, std::string>>& query,
                                        std::string* error = nullptr);
/// An option parser's message in the page's words: each option named as the query names it
/// (--bench-frames → ?bench), without the pointer to --help, which a page does not have.
std::string InQueryWords(std::string message);

}  // namespace app
