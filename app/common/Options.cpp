/*
 * Defines the command-line options in one table and derives from it the parser, the usage text,
 * the Markdown table and the page's query parameters. A row says which programs know the option
 * and holds the function that checks a value and stores it, so a new option is normally one new
 * row. The page's query is first turned into command-line words by QueryArguments, and
 * InQueryWords turns the names in an error message back into query names. Rules that involve
 * several options are checked at the end of ParseOptions, once all words have been read.
 */
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/assets/LoadError.h"

namespace app {

namespace {

// One bit for each program, so that a row can name several and a lookup is a single mask test.
constexpr unsigned GAME = 1u << static_cast<int>(Program::Game);
constexpr unsigned AD_SAMPLE = 1u << static_cast<int>(Program::AdSample);
constexpr unsigned BROWSER = 1u << static_cast<int>(Program::Browser);
constexpr unsigned EXECUTABLES = GAME | AD_SAMPLE;
constexpr unsigned ALL = EXECUTABLES | BROWSER;

// Accepts the text only if the whole of it is a number in the range of T: "", "12x", " 12" and
// "+12" fail, and so does "-1" for an unsigned type. After "12x" the target may already hold 12,
// so a caller must discard it when this returns false.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Applies a value to the options; on a bad value returns false with the reason (without the
// option's name, which the parser puts in front).
using Apply = std::function<bool(Options&, std::string_view value, std::string& why)>;

// A name may occur in two rows, as --record does, provided their program masks do not overlap;
// otherwise the parser would take the later row.
struct Row {
  const char* name;
  const char* value;  // placeholder in the usage text; null for a flag
  const char* help;   // lines after the first start with '\n' and are indented under it
  unsigned programs;
  Apply apply;
  const char* adsample_help = nullptr;  // where the sample executable's meaning differs
  bool optional_value = false;          // the value may be left out (the next word is taken unless it is an option)
  const char* more = nullptr;           // what README.md says after the help text
  const char* query = nullptr;          // the page's query name where it is not the option's without "--"
};

// The assignment's own value, true, doubles as the report of success.
Apply Flag(bool Options::*field) {
  return [field](Options& o, std::string_view, std::string&) { return (o.*field) = true; };
}

// The field is written only after the check. With a minimum of 1 and "a frame count", an empty
// value gives "needs a frame count (a whole number, 1 or more)" and "0" gives "not a frame count
// (a whole number, 1 or more): 0". The pointer what is kept in the closure, so it must be a
// literal or live as long as the table.
Apply Count(std::int64_t Options::*field, std::int64_t min, const char* what) {
  return [field, min, what](Options& o, std::string_view v, std::string& why) {
    std::int64_t n = 0;
    if (!ParseNumber(v, n) || n < min) {
      why = std::string(v.empty() ? "needs " : "not ") + what + " (a whole number, " + std::to_string(min) +
            " or more)" + (v.empty() ? "" : ": " + engine::Echo(v));
      return false;
    }
    o.*field = n;
    return true;
  };
}

// An empty text is refused, so an empty field can go on meaning that the option was not given.
Apply Text(std::string Options::*field, const char* what) {
  return [field, what](Options& o, std::string_view v, std::string& why) {
    if (v.empty()) {
      why = std::string("needs ") + what;
      return false;
    }
    o.*field = std::string(v);
    return true;
  };
}

// Parses straight into the options; a failure leaves them unusable, and ParseOptions then drops
// them.
bool ApplySeed(Options& o, std::string_view v, std::string& why) {
  if (!ParseNumber(v, o.seed)) {
    why = std::string(v.empty() ? "needs" : "not") + " a seed (a whole number from 0 to " +
          std::to_string(std::numeric_limits<std::uint64_t>::max()) + ")" + (v.empty() ? "" : ": " + engine::Echo(v));
    return false;
  }
  // Keeps an explicit seed of 0 apart from no seed, which matters for the rule that --replay takes
  // no seed.
  o.seed_given = true;
  return true;
}

// The profile is optional: no value and "perfect" store the same name, so later code finds a
// profile whenever the bot is on.
bool ApplyAutoplay(Options& o, std::string_view v, std::string& why) {
  o.autoplay = true;
  if (v.empty() || v == "perfect") {
    o.autoplay_profile = "perfect";
  } else if (v == "person" || v == "novice") {
    o.autoplay_profile = std::string(v);
  } else {
    why = "not a bot profile (perfect, person or novice): " + engine::Echo(v);
    return false;
  }
  return true;
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not wholly a number. The limits are tested after both parts have parsed, so the comparisons do
// not see a stale size.
bool ApplyWindow(Options& o, std::string_view v, std::string& why) {
  auto x = v.find('x');
  if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.window_width) ||
      !ParseNumber(v.substr(x + 1), o.window_height) || o.window_width < 64 || o.window_height < 64 ||
      o.window_width > 16384 || o.window_height > 16384) {
    why = "not a size WxH (64 to 16384 each): " + engine::Echo(v);
    return false;
  }
  o.window_given = true;
  return true;
}

// The run is marked as recorded before the value is looked at, so the form without a file name
// still selects the settings of a recorded run.
bool ApplyRecord(Options& o, std::string_view v, std::string& why) {
  o.recorded_run = true;
  if (v.empty()) return true;  // the page keeps its recording in memory
  // Text makes a setter, which is called at once; this shares its check and its wording with the
  // table's rows.
  if (!Text(&Options::record, "a file name")(o, v, why)) return false;
  return true;
}

// A replay sets the same mark as a recording, so that BuildEngine gives both the same conditions:
// a fresh store and simulated viewers.
bool ApplyReplay(Options& o, std::string_view v, std::string& why) {
  o.recorded_run = true;
  return Text(&Options::replay, "a recording (a file name)")(o, v, why);
}

// Same form as the window size, but down to 1 pixel. No separate mark is set, since BuildEngine
// applies the size when the width is above 0.
bool ApplyScreen(Options& o, std::string_view v, std::string& why) {
  auto x = v.find('x');
  if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.screen_width) ||
      !ParseNumber(v.substr(x + 1), o.screen_height) || o.screen_width < 1 || o.screen_height < 1 ||
      o.screen_width > 16384 || o.screen_height > 16384) {
    why = "not a size WxH (1 to 16384 each): " + engine::Echo(v);
    return false;
  }
  return true;
}

// Setting headless here has a consequence for the order of the checks in ParseOptions: the one for
// --check-stages has to come first.
bool ApplyCheckStages(Options& o, std::string_view, std::string&) {
  o.check_stages = true;
  o.headless = true;  // nothing is drawn
  return true;
}

// Built on the first call and constant from then on, so pointers to rows stay valid. The row order
// is the order of the usage text, of the Markdown table and of the words QueryArguments returns.
const std::vector<Row>& Table() {
  static const std::vector<Row> rows = {
      {"--manager", nullptr, "the KestrelSampleManager screen (default: the SdkSampleApp screen)", AD_SAMPLE,
       Flag(&Options::manager)},
      {"--headless", nullptr, "no window: fixed 1/60 s frames as fast as the CPU allows", EXECUTABLES,
       Flag(&Options::headless)},
      {"--frames", "N", "stop after N frames (exit code 0)", ALL, Count(&Options::frames, 0, "a frame count"),
       "stop after N frames (exit code 0); headless runs without it stop\n"
       "600 frames after the script's last event (or after 600 frames)"},
      {"--seed", "N", "seed of the engine's random draws (default 0; a seeded run repeats exactly)", ALL, ApplySeed,
       nullptr, false, "N runs from 0 to 2⁶⁴−1; two runs without `--seed` repeat each other too"},
      {"--data-dir", "DIR",
       "where preferences and the event log live\n(default $XDG_DATA_HOME/tallorder, else ~/.local/share/tallorder)",
       EXECUTABLES, Text(&Options::data_dir, "a directory"), nullptr, false,
       "The preferences are `prefs.json`. One running game holds the directory: a second one started on it says so "
       "on standard error and plays with a temporary store of its own, which is thrown away when it ends, so it "
       "never rolls the first one's progress back"},
      {"--assets", "DIR", "resource root (default: the assets/ folder of the source tree)", EXECUTABLES,
       Text(&Options::assets, "a directory")},
      {"--scene", "NAME", "scene to start (default Scenes/Boot); Stage/NAME plays that stage template alone", GAME,
       Text(&Options::scene, "a scene name")},
      {"--events", nullptr, "print every analytics, ad, log and application event as one\nJSON line on standard output",
       ALL, Flag(&Options::events)},
      {"--window", "WxH",
       "open the window at W x H screen points (default 540x960; the\nwindow opens by default when a display is "
       "available)",
       EXECUTABLES, ApplyWindow},
      {"--screenshot", "FILE",
       "draw one frame into the PNG FILE and exit (default: the first\nframe of the first stage, or frame 600 in a scene without one)",
       EXECUTABLES, Text(&Options::screenshot, "a file name"),
       "draw one frame into the PNG FILE and exit (default frame 1)", false, "It works under Xvfb"},
      {"--at-frame", "N", "the frame --screenshot takes", EXECUTABLES, Count(&Options::at_frame, 1, "a frame number"),
       nullptr, false, "`--at-frame` alone is refused"},
      {"--bench-frames", "N",
       "after 60 warm-up frames, run N frames in the window without\nwaiting, report the median and 99th-percentile "
       "frame time and exit",
       GAME | BROWSER, Count(&Options::bench_frames, 1, "a frame count"), nullptr, false, nullptr, "bench"},
      {"--script", "FILE",
       "replay recorded pointer input: JSON lines\n{\"frame\":F,\"event\":\"down\"|\"move\"|\"up\",\"x\":X,\"y\":Y} "
       "in screen pixels",
       EXECUTABLES, Text(&Options::script, "a file name"),
       "replay recorded pointer input: JSON lines\n{\"frame\":F,\"event\":\"down\"|\"move\"|\"up\",\"x\":X,\"y\":Y}\n"
       "in screen pixels of the run (headless: 1080x1920; in the window\nadd --window 1080x1920 to replay a headless "
       "recording)"},
      {"--autoplay", "[PROFILE]",
       "a bot plays the stages through the touch surface (without\n--data-dir it plays from a fresh temporary data "
       "directory);\nPROFILE perfect (default: knows every target, reacts at once),\nperson (a person's reaction, "
       "aim and view) or novice (a\nfirst-time player: slow, crude aim, no kept zoom)",
       GAME | BROWSER, ApplyAutoplay, nullptr, true,
       "`person` also shoots only what the camera shows, pauses between shots, sometimes sets off a barrel with "
       "enemies beside it and shoots a giant's legs when its head is out of view or reach; `novice` shoots about "
       "once in 2.5 s with an aim it does not correct. In a live window the bot also closes full-screen ads and "
       "answers the consent form through the same pointer path a person uses; without `--data-dir` its temporary "
       "data directory is removed at exit, so your own games' progress is untouched and a seeded bot run repeats"},
      {"--stages", "N", "stop after N stage ends (cleared or failed); the last line is\nthe run summary",
       GAME | BROWSER, Count(&Options::stages, 1, "a stage count")},
      {"--record", "FILE",
       "record the run into FILE (seed, build id, options and every\npointer event with its frame) for --replay; "
       "the run takes\nfixed 1/60 s frames and simulated viewers answer the SDKs'\nscreens, from a fresh temporary data "
       "directory",
       GAME, ApplyRecord, nullptr, false, "The recording is JSON lines; it replays exactly"},
      {"--record", nullptr, "record the run for download (fixed 1/60 s frames, simulated\nviewers, a fresh store)",
       BROWSER, ApplyRecord},
      {"--replay", "FILE",
       "play a recorded run again (the page's download or --record):\nheadless to its summary, or in the window to "
       "watch; the seed,\noptions and screen come from FILE, which must come from this\nbuild",
       GAME, ApplyReplay, nullptr, false,
       "A file recorded by another build (its `build` differs) or a malformed one is refused naming the file, line "
       "and field. `--script FILE` plays the same file's pointer input alone"},
      {"--screen", "WxH", "the headless screen in pixels (default 1080x1920)", GAME, ApplyScreen},
      {"--keep", nullptr, "with --autoplay: play on the stored progress, not a fresh store", BROWSER,
       Flag(&Options::keep_store)},
      {"--check-stages", nullptr,
       "build every stage of the start scene's list once, report each\none that cannot be played and exit (0: all "
       "can be played;\nthe last line of standard output lists them as JSON)",
       GAME, ApplyCheckStages, nullptr, false,
       "Nothing is played and no window opens. The page's build runs it on the files the page ships, so the page "
       "does not build every stage again at its start"},
      {"--ad-profile", "FILE", "the simulated ad network's profile (JSON; default\nassets/AdNetworkProfile.json)", GAME,
       Text(&Options::ad_profile, "a file name")},
      {"--help", nullptr, "this text", EXECUTABLES, Flag(&Options::help)},
  };
  return rows;
}

const char* ProgramName(Program p) {
  switch (p) {
    case Program::Game: return "tallorder";
    case Program::AdSample: return "tallorder-adsample";
    case Program::Browser: return "the page";
  }
  return "";
}

// The help text on one line, for a table cell.
std::string OneLine(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c) {
    // A line break would end the table row and a bare '|' the cell; the help of --script, with its
    // "down"|"move"|"up", needs the escape.
    if (*c == '\n')
      out += ' ';
    else if (*c == '|')
      out += "\\|";
    else
      out += *c;
  }
  return out;
}

}  // namespace

std::string OptionTableMarkdown(Program program) {
  const unsigned bit = 1u << static_cast<int>(program);
  std::string out = "| option | meaning |\n|---|---|\n";
  for (const Row& r : Table()) {
    if (!(r.programs & bit)) continue;
    // A row without a text of its own for the sample falls back to the common one.
    const char* help = program == Program::AdSample && r.adsample_help ? r.adsample_help : r.help;
    out += std::string("| `") + r.name + (r.value ? std::string(" ") + r.value : "") + "` | " + OneLine(help);
    // The full stop is added here, so the help texts in the table end without one.
    if (r.more) out += std::string(". ") + OneLine(r.more);
    out += " |\n";
  }
  return out;
}

namespace {
// Drops the two dashes, so "--seed" becomes "seed"; a row with its own query name uses that, as
// "--bench-frames" does with "bench".
std::string QueryName(const Row& r) { return r.query ? r.query : std::string(r.name).substr(2); }
}  // namespace

// Goes through the table and not through the query, so the words come out in table order, keys
// that match no option are passed over, and of a repeated key the first one counts. The result has
// no program name in front, whereas ParseOptions skips its first word, so a caller has to put one
// there.
std::vector<std::string> QueryArguments(const std::vector<std::pair<std::string, std::string>>& query,
                                        std::string* error) {
  std::vector<std::string> args;
  for (const Row& r : Table()) {
    if (!(r.programs & BROWSER)) continue;
    const std::string key = QueryName(r);
    auto it = std::find_if(query.begin(), query.end(), [&](const auto& kv) { return kv.first == key; });
    if (it == query.end()) continue;
    // Refuses "?keep=1": the value would otherwise be dropped silently, and "?keep=0" would switch
    // the option on.
    if (!r.value && !r.optional_value && !it->second.empty()) {
      if (error)
        *error = "?" + key + " takes no value (write ?" + key + " alone): " + key + "=" + engine::Echo(it->second);
      // An empty list is also what a query without options gives, so a caller can tell the failure
      // only by the error text.
      return {};
    }
    args.push_back(r.name);
    // A required value is passed on even when empty, so "?seed=" reaches the parser as an empty
    // seed and gets its message. An optional one is left out when empty, so "?autoplay=" means the
    // same as "?autoplay".
    if (r.optional_value ? !it->second.empty() : r.value != nullptr) args.push_back(it->second);
  }
  return args;
}

// Rewrites a parser message for someone who typed a page address: "--bench-frames: needs a frame
// count" becomes "?bench: needs a frame count". Names the page does not know, such as --window,
// stay as they are.
std::string InQueryWords(std::string message) {
  // The hint is 13 characters long and is cut because the page has no --help.
  if (const auto at = message.find(" (see --help)"); at != std::string::npos) message.erase(at, 13);
  std::string out;
  for (std::size_t i = 0; i < message.size();) {
    const Row* named = nullptr;
    if (message.compare(i, 2, "--") == 0)
      for (const Row& r : Table()) {
        const std::size_t n = std::strlen(r.name);
        // The name has to end here, or "--recorded" would be taken for "--record" with "ed" left
        // over. The length test comes first, so the index after it stays inside the message.
        const bool whole = i + n >= message.size() ||
                           !(std::isalnum(static_cast<unsigned char>(message[i + n])) || message[i + n] == '-');
        if ((r.programs & BROWSER) && message.compare(i, n, r.name) == 0 && whole) named = &r;
      }
    if (named) {
      out += '?';
      out += QueryName(*named);
      // Steps over the option's name, not over the query name, which can be shorter.
      i += std::strlen(named->name);
    } else {
      out += message[i++];
    }
  }
  return out;
}

// Sets the options in a left column 22 characters wide and the help to the right of it.
std::string UsageText(Program program) {
  const unsigned bit = 1u << static_cast<int>(program);
  std::string out = std::string("Usage: ") + ProgramName(program) + " [options]\n";
  for (const Row& r : Table()) {
    if (!(r.programs & bit)) continue;
    std::string head = std::string("  ") + r.name + (r.value ? std::string(" ") + r.value : "");
    // Pads to column 22 but leaves at least one space: "  --seed N" grows from 10 to 22
    // characters, while "  --autoplay [PROFILE]" already has 22 and becomes 23.
    head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
    const char* help = program == Program::AdSample && r.adsample_help ? r.adsample_help : r.help;
    out += head;
    for (const char* c = help; *c; ++c) {
      out += *c;
      // Lines after the first start at the help column.
      if (*c == '\n') out += std::string(22, ' ');
    }
    out += '\n';
  }
  if (program == Program::AdSample) out += "Headless runs end with the screen's status cells on standard error.\n";
  return out;
}

// Reads the words from left to right, skipping the program name, and stops at the first error with
// no options returned. A repeated option is applied again, so for a single value the last one
// wins. --help is an ordinary flag here: an error elsewhere on the line is still reported instead
// of the help.
std::optional<Options> ParseOptions(Program program, int argc, const char* const* argv, std::string& error) {
  const unsigned bit = 1u << static_cast<int>(program);
  Options o;
  bool at_frame_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Replaced before the lookup, so the short form needs no row; a program without --help refuses
    // it like an unknown option.
    if (a == "-h") a = "--help";
    const Row* row = nullptr;
    // The program's bit is part of the match: an option of another program counts as unknown, and
    // of the two --record rows the right one is found.
    for (const Row& r : Table())
      if ((r.programs & bit) && a == r.name) row = &r;
    if (!row) {
      error = "unknown option: " + engine::Echo(a) + " (see --help)";
      return std::nullopt;
    }
    // Stays empty for a flag and for an optional value that was left out.
    std::string_view value;
    if (row->optional_value) {
      // The next word is the value unless it looks like an option ("--stages", "-h"): a value such
      // as "-1" is refused as a value rather than taken for an unknown option.
      const std::string_view next = i + 1 < argc ? argv[i + 1] : "";
      if (i + 1 < argc && !next.starts_with("--") && next != "-h") value = argv[++i];
    } else if (row->value) {
      // Here the next word is taken whatever it looks like: "--frames --events" fails with "not a
      // frame count", and does not report a missing value.
      if (i + 1 >= argc) {
        error = std::string("option ") + row->name + " needs a value";
        return std::nullopt;
      }
      value = argv[++i];
    }
    std::string why;
    // The reason comes without the option's name, which is put in front here.
    if (!row->apply(o, value, why)) {
      error = std::string(row->name) + ": " + why;
      return std::nullopt;
    }
    at_frame_given = at_frame_given || a == "--at-frame";
  }
  // These checks wait until all words are read, so the order on the command line makes no
  // difference. A frame limit of 0 or more counts as given, because "--frames 0" is allowed. This
  // check precedes the one for --headless, since --check-stages sets that flag itself and a window
  // request would be blamed on an option the user did not type.
  if (o.check_stages &&
      (o.WindowRequested() || o.autoplay || o.stages > 0 || o.frames >= 0 || !o.script.empty() || o.recorded_run)) {
    error =
        "--check-stages plays nothing: it does not go with --window, --screenshot, --bench-frames, --autoplay, "
        "--stages, --frames, --script, --record or --replay";
    return std::nullopt;
  }
  if (o.headless && o.WindowRequested()) {
    // The sample has no --bench-frames, so its message leaves that out.
    error = program == Program::Game ? "--headless does not go with --window, --screenshot or --bench-frames"
                                     : "--headless does not go with --window or --screenshot";
    return std::nullopt;
  }
  // The file name of --record is tested and not the recorded-run mark, which --replay itself has
  // set.
  if (!o.replay.empty() && (o.seed_given || o.autoplay || !o.script.empty() || o.stages > 0 || !o.record.empty())) {
    error =
        "--replay takes the seed, the options and the input from the recording: it does not go with --seed, "
        "--autoplay, --script, --stages or --record";
    return std::nullopt;
  }
  // Without a file to write, the frame number would have no effect, so it is refused instead of
  // being ignored.
  if (at_frame_given && o.screenshot.empty()) {
    error = "--at-frame only says which frame --screenshot takes: add --screenshot FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
