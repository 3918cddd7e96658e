/*
 * Turns the argument list into an Options value in a single pass from left to right. A value is
 * taken from the following argument, converted and range-checked on the spot, and the first bad
 * one ends the parse with a message in error and no Options. Rules that concern several options
 * together wait until the pass is over. When an option is repeated, the later value wins.
 */
#include "Options.h"

#include <charconv>
#include <cstring>

namespace tallorder {

namespace {
// Accepts the text only if all of it is one number that fits T: "12x" stops at the x and fails, as
// do empty text, a leading space or plus sign, and overflow. A minus sign fails for an unsigned T
// such as the seed.
template <class T>
bool ParseNumber(const char* s, T& out) {
  const char* end = s + std::strlen(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

const char* UsageText() {
  return "Usage: tallorder [options]\n"
         "  --headless          no window: fixed 1/60 s frames as fast as the CPU allows\n"
         "  --frames N          stop after N frames (exit code 0)\n"
         "  --seed N            seed of the engine's random draws (a seeded run repeats exactly)\n"
         "  --data-dir DIR      where preferences and the event log live\n"
         "                      (default $XDG_DATA_HOME/tallorder)\n"
         "  --assets DIR        resource root (default: the assets/ folder of the source tree)\n"
         "  --scene NAME        scene to start (default Scenes/Boot)\n"
         "  --events            print every analytics, ad, log and application event as one\n"
         "                      JSON line on standard output\n"
         "  --window WxH        open the window at W x H screen points (default 540x960; the\n"
         "                      window opens by default when a display is available)\n"
         "  --screenshot FILE   draw frame --at-frame N (default 1) into the PNG FILE and exit\n"
         "  --at-frame N        the frame --screenshot takes\n"
         "  --bench-frames N    after 60 warm-up frames, run N frames in the window without\n"
         "                      waiting, report the median and 99th-percentile frame time and exit\n"
         "  --script FILE       replay recorded pointer input: JSON lines\n"
         "                      {\"frame\":F,\"event\":\"down\"|\"move\"|\"up\",\"x\":X,\"y\":Y}\n"
         "  --autoplay [PROFILE] a bot plays the stages through the touch surface (without\n"
         "                      --data-dir it plays from a fresh temporary data directory);\n"
         "                      PROFILE perfect (default) or person (a person's reaction and aim)\n"
         "  --stages N          stop after N stage ends (cleared or failed)\n"
         "  --ad-profile FILE   the simulated ad network's profile (JSON; default\n"
         "                      assets/AdNetworkProfile.json)\n"
         "  --help              this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as it stands, even one that begins with dashes. Advancing i here
    // makes the loop skip the value afterwards. On nullptr the error text is already set, so
    // callers just return.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string("option ") + name + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--events") {
      o.events = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still fails.
      o.help = true;
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return std::nullopt;
      // Zero frames is accepted; negatives are refused because -1 is the stored mark for no limit.
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = std::string("--frames: not a frame count: ") + v;
        return std::nullopt;
      }
    } else if (a == "--seed") {
      const char* v = value("--seed");
      if (!v) return std::nullopt;
      if (!ParseNumber(v, o.seed)) {
        error = std::string("--seed: not a number: ") + v;
        return std::nullopt;
      }
      o.seed_given = true;
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return std::nullopt;
      o.data_dir = v;
    } else if (a == "--assets") {
      const char* v = value("--assets");
      if (!v) return std::nullopt;
      o.assets = v;
    } else if (a == "--autoplay") {
      o.autoplay = true;
      // The profile is optional, so the next argument is consumed only when it is exactly one of
      // the two known words. Otherwise it is parsed as an option of its own: "--autoplay --events"
      // sets both, while "--autoplay fast" fails on "fast".
      if (i + 1 < argc && (std::string(argv[i + 1]) == "person" || std::string(argv[i + 1]) == "perfect"))
        o.autoplay_profile = argv[++i];
    } else if (a == "--stages") {
      const char* v = value("--stages");
      if (!v) return std::nullopt;
      if (!ParseNumber(v, o.stages) || o.stages < 1) {
        error = std::string("--stages: not a stage count (1 or more): ") + v;
        return std::nullopt;
      }
    } else if (a == "--ad-profile") {
      const char* v = value("--ad-profile");
      if (!v) return std::nullopt;
      o.ad_profile = v;
      if (o.ad_profile.empty()) {
        error = "--ad-profile: needs a file name";
        return std::nullopt;
      }
    } else if (a == "--script") {
      const char* v = value("--script");
      if (!v) return std::nullopt;
      o.script = v;
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v) return std::nullopt;
      o.scene = v;
    } else if (a == "--window") {
      const char* v = value("--window");
      if (!v) return std::nullopt;
      std::string sv = v;
      auto x = sv.find('x');
      // Splits at the first x: "540x960" gives 540 and 960. A missing side leaves an empty string,
      // which ParseNumber rejects.
      if (x == std::string::npos || !ParseNumber(sv.substr(0, x).c_str(), o.window_width) ||
          !ParseNumber(sv.substr(x + 1).c_str(), o.window_height) || o.window_width < 64 || o.window_height < 64 ||
          o.window_width > 16384 || o.window_height > 16384) {
        error = std::string("--window: not a size WxH (64 to 16384 each): ") + v;
        return std::nullopt;
      }
      o.window_given = true;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return std::nullopt;
      o.screenshot = v;
      // WindowRequested reads an empty name as no screenshot wanted, so an empty one would be
      // ignored silently.
      if (o.screenshot.empty()) {
        error = "--screenshot: needs a file name";
        return std::nullopt;
      }
    } else if (a == "--at-frame") {
      const char* v = value("--at-frame");
      if (!v) return std::nullopt;
      if (!ParseNumber(v, o.at_frame) || o.at_frame < 1) {
        error = std::string("--at-frame: not a frame number (1 or more): ") + v;
        return std::nullopt;
      }
    } else if (a == "--bench-frames") {
      const char* v = value("--bench-frames");
      if (!v) return std::nullopt;
      if (!ParseNumber(v, o.bench_frames) || o.bench_frames < 1) {
        error = std::string("--bench-frames: not a frame count (1 or more): ") + v;
        return std::nullopt;
      }
    } else {
      error = "unknown option: " + a + " (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (o.headless && o.WindowRequested()) {
    error = "--headless does not go with --window, --screenshot or --bench-frames";
    return std::nullopt;
  }
  return o;
}

}  // namespace tallorder
