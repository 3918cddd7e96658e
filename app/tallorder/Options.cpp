#include "Options.h"

#include <charconv>
#include <cstring>

namespace tallorder {

namespace {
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
         "  --help              this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
      o.help = true;
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return std::nullopt;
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
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v) return std::nullopt;
      o.scene = v;
    } else {
      error = "unknown option: " + a + " (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace tallorder
