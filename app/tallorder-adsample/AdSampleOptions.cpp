/*
 * Reads the command line into one AdSampleOptions value in a single left-to-right pass. Each
 * switch sets a flag or takes the argument after it, numbers go through a strict parser, and the
 * first bad option ends the pass with nullopt and a message in `error`. The one rule that joins
 * several options is checked after the pass, so the order on the command line does not matter. A
 * repeated option overwrites its earlier value.
 */
#include "AdSampleOptions.h"

#include <charconv>
#include <cstring>

namespace adsample {

namespace {
// Accepts the text only if the number uses all of it: "12" passes, while "12x", "", "+5" and " 5"
// fail, as does a value too large for T. After "12x" `out` already holds 12, so callers must drop
// it when this returns false.
template <class T>
bool ParseNumber(const char* s, T& out) {
  const char* end = s + std::strlen(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

const char* AdSampleUsageText() {
  return "Usage: tallorder-adsample [options]\n"
         "  --manager           the KestrelSampleManager screen (default: the SdkSampleApp screen)\n"
         "  --headless          no window: fixed 1/60 s frames as fast as the CPU allows\n"
         "  --frames N          stop after N frames (exit code 0); headless runs without it stop\n"
         "                      600 frames after the script's last event (or after 600 frames)\n"
         "  --script FILE       replay recorded pointer input: JSON lines\n"
         "                      {\"frame\":F,\"event\":\"down\"|\"move\"|\"up\",\"x\":X,\"y\":Y}\n"
         "                      in screen pixels of the run (headless: 1080x1920; in the window\n"
         "                      add --window 1080x1920 to replay a headless recording)\n"
         "  --seed N            seed of the engine's random draws\n"
         "  --data-dir DIR      where preferences and the event log live\n"
         "  --assets DIR        resource root (default: the assets/ folder of the source tree)\n"
         "  --events            print every analytics, ad and log event as one JSON line\n"
         "  --window WxH        open the window at W x H screen points (default 540x960)\n"
         "  --screenshot FILE   draw frame --at-frame N (default 1) into the PNG FILE and exit\n"
         "  --at-frame N        the frame --screenshot takes\n"
         "  --help              this text\n"
         "Headless runs end with the screen's status cells on standard error.\n";
}

std::optional<AdSampleOptions> ParseAdSampleOptions(int argc, char** argv, std::string& error) {
  AdSampleOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps `i` onto the value, so the loop's own ++i then moves past it. The next argument is
    // taken whatever it looks like: `--script --events` makes "--events" the script name.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string("option ") + name + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--manager") {
      o.manager = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--events") {
      o.events = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames" || a == "--at-frame" || a == "--seed") {
      const char* v = value(a.c_str());
      if (!v) return std::nullopt;
      // `seed` is unsigned and the two frame numbers are signed, hence the separate calls; "--seed
      // -1" fails to parse, while "--frames -1" parses and is refused by the range test below.
      bool ok = a == "--seed" ? ParseNumber(v, o.seed) : ParseNumber(v, a == "--frames" ? o.frames : o.at_frame);
      if (!ok || (a == "--frames" && o.frames < 0) || (a == "--at-frame" && o.at_frame < 1)) {
        error = a + ": not a valid number: " + v;
        return std::nullopt;
      }
      if (a == "--seed") o.seed_given = true;
    } else if (a == "--data-dir" || a == "--assets" || a == "--script" || a == "--screenshot") {
      const char* v = value(a.c_str());
      if (!v) return std::nullopt;
      // An empty screenshot name means "not requested" to WindowRequested(), so an empty value is
      // refused instead of being silently ignored.
      if (!*v) {
        error = a + ": needs a non-empty value";
        return std::nullopt;
      }
      (a == "--data-dir" ? o.data_dir : a == "--assets" ? o.assets : a == "--script" ? o.script : o.screenshot) = v;
    } else if (a == "--window") {
      const char* v = value("--window");
      if (!v) return std::nullopt;
      std::string sv = v;
      auto x = sv.find('x');
      // "1080x1920" splits at index 4 into "1080" and "1920". "1080x" and "10x20x30" fail because
      // the part after the first x is not a whole number.
      if (x == std::string::npos || !ParseNumber(sv.substr(0, x).c_str(), o.window_width) ||
          !ParseNumber(sv.substr(x + 1).c_str(), o.window_height) || o.window_width < 64 || o.window_height < 64 ||
          o.window_width > 16384 || o.window_height > 16384) {
        error = std::string("--window: not a size WxH (64 to 16384 each): ") + v;
        return std::nullopt;
      }
      o.window_given = true;
    } else {
      error = "unknown option: " + a + " (see --help)";
      return std::nullopt;
    }
  }
  if (o.headless && o.WindowRequested()) {
    error = "--headless does not go with --window or --screenshot";
    return std::nullopt;
  }
  return o;
}

}  // namespace adsample
