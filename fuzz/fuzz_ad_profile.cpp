// The simulated ad network's profile (--ad-profile FILE): any text either fails with an error
// naming the file, or gives a profile whose rates, times and network lists are usable.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/assets/LoadError.h"
#include "fuzz/FuzzEngine.h"
#include "sdk/max/AdNetworkProfile.h"

namespace {
// Checks the bounds of one ad format. Violation never returns, so the first broken bound ends the
// run and later checks can rely on the earlier ones.
void CheckFormat(const sdk::max::FormatProfile& f) {
  // Both ends are inclusive: a rate of 0 or 1 passes, while 1.01, NaN and infinity do not.
  auto in = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!in(f.fill_rate, 0, 1) || !in(f.display_failure_rate, 0, 1)) fuzzing::Violation("an accepted rate outside 0..1");
  if (!in(f.load_latency_s, 0, 3600) || !in(f.revenue, 0, 1000))
    fuzzing::Violation("an accepted latency or revenue out of range");
  if (f.networks.empty()) fuzzing::Violation("an accepted format without networks");
  for (const auto& n : f.networks)
    if (n.empty()) fuzzing::Violation("an accepted empty network name");
}
}  // namespace

// Only LoadError counts as a refusal; an exception of another type escapes and is reported as a
// failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "profile.json";
  try {
    sdk::max::AdNetworkProfile p = sdk::max::ParseAdNetworkProfile(fuzzing::AsText(data, size), file);
    CheckFormat(p.interstitial);
    CheckFormat(p.rewarded);
    CheckFormat(p.banner);
    CheckFormat(p.mrec);
    // These two times have no upper limit here, unlike a format's load latency, which stops at
    // 3600.
    if (!std::isfinite(p.watch_s) || p.watch_s < 0 || !std::isfinite(p.init_latency_s) || p.init_latency_s < 0)
      fuzzing::Violation("an accepted negative or infinite time");
  } catch (const engine::LoadError& e) {
    if (std::string(e.what()).find(file) == std::string::npos)
      fuzzing::Violation(std::string("a profile error that names no file: ") + e.what());
  }
  return 0;
}
