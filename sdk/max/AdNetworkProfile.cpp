/*
 * Turns JSON text into a checked ad network profile, or throws a load error that names the file
 * and the dotted path of the field at fault. The loader reads the file and hands its text to the
 * parser, which starts from a profile holding the defaults and overwrites just the fields the
 * document gives. Keys are checked before the values of their object are read, so a misspelt key
 * is an error instead of a default kept in silence. The profile is local until it is returned, so
 * a failure part way hands out nothing half filled.
 */
#include "sdk/max/AdNetworkProfile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"

namespace sdk::max {

namespace {

class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Does not return, so the checks below go straight on to use the value after a failed test
  // without a return of their own.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw engine::LoadError(file_ + ": " + field + ": " + what);
  }
  // Expects obj to be an object already; callers pass it through Object first.
  void OnlyKeys(const engine::Json& obj, const std::string& where, std::initializer_list<const char*> keys) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Fail(Join(where, it.key()), "unknown key");
    }
  }
  const engine::Json& Object(const engine::Json& j, const std::string& field) const {
    if (!j.is_object())
      Fail(field.empty() ? "(top level)" : field, std::string("expected an object, got ") + engine::JsonTypeName(j));
    return j;
  }
  // A missing key leaves out as it was, which is how defaults survive. Both limits are allowed
  // values: a fill_rate of 0 or 1 passes.
  void Number(const engine::Json& obj, const std::string& where, const char* key, double& out, double lo,
              double hi) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string f = Join(where, key);
    if (!it->is_number()) Fail(f, std::string("expected a number, got ") + engine::JsonTypeName(*it));
    const double v = it->get<double>();
    // NaN compares false with both limits, so the range test alone would let it through.
    if (!std::isfinite(v) || v < lo || v > hi) {
      std::ostringstream s;
      s << "out of range (" << lo << " to " << hi << ")";
      Fail(f, s.str());
    }
    out = v;
  }
  void Bool(const engine::Json& obj, const std::string& where, const char* key, bool& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean())
      Fail(Join(where, key), std::string("expected true or false, got ") + engine::JsonTypeName(*it));
    out = it->get<bool>();
  }
  void Format(const engine::Json& obj, const char* key, FormatProfile& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string where = key;
    const engine::Json& f = Object(*it, where);
    OnlyKeys(f, where, {"fill_rate", "load_latency_s", "display_failure_rate", "revenue", "networks"});
    Number(f, where, "fill_rate", out.fill_rate, 0.0, 1.0);
    Number(f, where, "load_latency_s", out.load_latency_s, 0.0, 3600.0);
    Number(f, where, "display_failure_rate", out.display_failure_rate, 0.0, 1.0);
    Number(f, where, "revenue", out.revenue, 0.0, 1000.0);
    auto n = f.find("networks");
    if (n == f.end()) return;
    const std::string nf = where + ".networks";
    if (!n->is_array() || n->empty()) Fail(nf, "expected a non-empty array of network names");
    // Collected apart and moved in at the end: the given list replaces the default networks, it
    // does not extend them.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n->size(); ++i) {
      const engine::Json& e = (*n)[i];
      if (!e.is_string() || e.get<std::string>().empty())
        Fail(nf + "[" + std::to_string(i) + "]", "expected a non-empty string");
      names.push_back(e.get<std::string>());
    }
    out.networks = std::move(names);
  }
  // Builds the path used in messages: "interstitial" and "fill_rate" give
  // "interstitial.fill_rate", while a top-level key stands alone.
  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

 private:
  // A reference, so the string passed to the constructor must outlive the reader.
  const std::string& file_;
};

}  // namespace

AdNetworkProfile ParseAdNetworkProfile(std::string_view text, const std::string& file) {
  const engine::Json root = engine::ParseJson(text, file);
  Reader r(file);
  r.Object(root, "");
  r.OnlyKeys(root, "",
             {"init_latency_s", "interstitial", "rewarded", "banner", "mrec", "watch_s", "earns_reward",
              "reward_timing", "reward_after_hidden_s", "has_supported_cmp"});
  AdNetworkProfile p;
  // A network that takes minutes to start is a broken one; the boot does not wait that long anyway.
  r.Number(root, "", "init_latency_s", p.init_latency_s, 0.0, 120.0);
  r.Format(root, "interstitial", p.interstitial);
  r.Format(root, "rewarded", p.rewarded);
  r.Format(root, "banner", p.banner);
  r.Format(root, "mrec", p.mrec);
  r.Number(root, "", "watch_s", p.watch_s, 0.0, 3600.0);
  r.Bool(root, "", "earns_reward", p.earns_reward);
  r.Number(root, "", "reward_after_hidden_s", p.reward_after_hidden_s, 0.0, 60.0);
  r.Bool(root, "", "has_supported_cmp", p.has_supported_cmp);
  if (auto it = root.find("reward_timing"); it != root.end()) {
    // A value of another type becomes empty text, which matches none of the names, so a wrong type
    // and an unknown word end in the same message.
    const std::string v = it->is_string() ? it->get<std::string>() : std::string();
    if (v == "before_hidden")
      p.reward_timing = RewardTiming::BeforeHidden;
    else if (v == "after_hidden")
      p.reward_timing = RewardTiming::AfterHidden;
    else if (v == "random")
      p.reward_timing = RewardTiming::Random;
    else
      r.Fail("reward_timing", "expected \"before_hidden\", \"after_hidden\" or \"random\"");
  }
  return p;
}

AdNetworkProfile LoadAdNetworkProfile(const std::string& path) {
  std::error_code ec;
  // Some platforms let a directory be opened as a stream, so it is ruled out first. With the error
  // code the test does not throw; a missing path gives false and is reported by the open below.
  if (std::filesystem::is_directory(path, ec))
    throw engine::LoadError(path + ": is a directory, not an ad network profile");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::LoadError(path + ": cannot read the ad network profile");
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw engine::LoadError(path + ": cannot read the ad network profile");
  return ParseAdNetworkProfile(s.str(), path);
}

}  // namespace sdk::max
