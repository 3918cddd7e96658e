#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sdk::max {

/// How the simulated ad network serves one format.
struct FormatProfile {
  double fill_rate = 1.0;                         // chance that a load is filled, 0..1
  double load_latency_s = 1.0;                    // real seconds from a load to its answer
  double display_failure_rate = 0.0;              // chance that a show fails to display, 0..1
  double revenue = 0.01;                          // USD per impression
  std::vector<std::string> networks{"AppLovin"};  // a filled ad comes from one of these, drawn evenly
};

/// When the reward callback of a rewarded ad comes relative to its hidden callback.
enum class RewardTiming { BeforeHidden, AfterHidden, Random };

/// The simulated network and viewer. Draws come from the network's own generator, seeded from
/// the engine's random state when the network is created, so a seeded run replays exactly.
struct AdNetworkProfile {
  double init_latency_s = 0.5;  // real seconds from the initialise call to the initialised event
  FormatProfile interstitial{0.9, 1.5, 0.02, 0.012, {"AppLovin", "Northwind Ads", "Pelican Exchange"}};
  FormatProfile rewarded{0.9, 2.0, 0.02, 0.025, {"AppLovin", "Northwind Ads", "Pelican Exchange"}};
  FormatProfile banner{0.95, 0.8, 0.0, 0.0008, {"AppLovin", "Northwind Ads"}};
  FormatProfile mrec{0.9, 0.8, 0.0, 0.002, {"AppLovin", "Northwind Ads"}};
  /// Seconds the simulated viewer watches a full-screen ad before closing it (headless), and
  /// the time after which the window's close button appears.
  double watch_s = 5.0;
  /// Whether the viewer watches a rewarded ad to its end and so earns the reward.
  bool earns_reward = true;
  RewardTiming reward_timing = RewardTiming::Random;
  /// Real seconds between the hidden and the reward callback when the reward comes after.
  double reward_after_hidden_s = 0.3;
  /// Whether the consent service has a consent platform set up.
  bool has_supported_cmp = false;
};

/// Reads a profile from JSON text. Every key is optional (missing keys keep the defaults above);
/// an unknown key, a wrong type or a value out of range throws engine::LoadError naming `file`
/// and the field ("interstitial.fill_rate").
AdNetworkProfile ParseAdNetworkProfile(std::string_view text, const std::string& file);
/// Reads the file at `path`; a missing or unreadable file throws engine::LoadError naming it.
AdNetworkProfile LoadAdNetworkProfile(const std::string& path);

}  // namespace sdk::max
