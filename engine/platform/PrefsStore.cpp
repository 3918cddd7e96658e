#include "engine/platform/PrefsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* FORMAT = "tallorder-prefs";

/// Writes `data` to a new file at `path` and flushes it to disk; on failure the file is removed
/// again (a part-written file is never left) and `err` says why.
bool WriteAllAndSync(const fs::path& path, const std::string& data, std::string& err) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    err = std::strerror(errno);
    return false;
  }
  int failure = 0;
  for (std::size_t at = 0; at < data.size() && failure == 0;) {
    const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
    if (n > 0)
      at += static_cast<std::size_t>(n);
    else if (n == 0)
      failure = ENOSPC;
    else if (errno != EINTR)
      failure = errno;
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  err = std::strerror(failure);
  ::unlink(path.c_str());
  return false;
}

void SyncDir(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

/// A name beside `file` that no other save, in this process or another, is using: the process id
/// (which tells a stale file from a live one) and a random part. The file is created exclusively,
/// so two saves can never share one even if the names met.
fs::path UniqueTemp(const fs::path& file, const char* kind) {
  std::random_device entropy;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(entropy()));
  return file.string() + "." + kind + "-" + std::to_string(::getpid()) + "-" + suffix;
}

/// Temporary files that a process which no longer runs left beside `file` (it died mid-save).
void RemoveStaleTemps(const fs::path& file) {
  std::error_code ec;
  const std::string stem = file.filename().string() + ".";
  for (const auto& e : fs::directory_iterator(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(stem, 0) != 0) continue;
    std::string rest = name.substr(stem.size());
    if (rest == "tmp") {  // the fixed name earlier versions used
      fs::remove(e.path(), ec);
      continue;
    }
    if (rest.rfind("tmp-", 0) == 0)
      rest = rest.substr(4);
    else if (rest.rfind("bak-tmp-", 0) == 0)
      rest = rest.substr(8);
    else
      continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(e.path(), ec);
  }
}

/// Makes `bak` a copy of `file` in one step: `bak` is either the old backup or a whole copy of
/// `file`, never a part. A hard link costs no space on a full disk; a copy is the fallback.
bool ReplaceBackup(const fs::path& file, const fs::path& bak, std::string& err) {
  const fs::path tmp = UniqueTemp(file, "bak-tmp");
  if (::link(file.c_str(), tmp.c_str()) != 0) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) {
      err = "cannot read " + file.string();
      return false;
    }
    if (!WriteAllAndSync(tmp, ss.str(), err)) return false;
  }
  const bool renamed = ::rename(tmp.c_str(), bak.c_str()) == 0;
  if (!renamed) err = std::strerror(errno);
  // A rename between two links of one file does nothing and succeeds: the name is ours to drop.
  ::unlink(tmp.c_str());
  return renamed;
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}
}  // namespace

const std::map<std::string, PrefsStore::Value>& PrefsStore::Values() const {
  if (!loaded_) Load();
  return values_;
}

std::map<std::string, PrefsStore::Value>& PrefsStore::MutableValues() {
  if (!loaded_) Load();
  return values_;
}

std::map<std::string, PrefsStore::Value> PrefsStore::Parse(const std::string& text, const std::string& file_name) {
  Json j = ParseJson(text, file_name, 8);
  if (!j.is_object()) throw LoadError(file_name + ": the store must be a JSON object");
  if (!j.contains("format") || j["format"] != FORMAT)
    throw LoadError(file_name + ": field \"format\": expected \"" + FORMAT + "\"");
  if (!j.contains("entries") || !j["entries"].is_object())
    throw LoadError(file_name + ": field \"entries\": expected an object");
  std::map<std::string, Value> out;
  for (auto it = j["entries"].begin(); it != j["entries"].end(); ++it) {
    const Json& e = it.value();
    std::string where = file_name + ": entry \"" + it.key() + "\"";
    if (!e.is_object() || e.size() != 1) throw LoadError(where + ": expected {\"int\"|\"float\"|\"string\": value}");
    auto kv = e.begin();
    if (kv.key() == "int" && kv.value().is_number_integer()) {
      long long v = kv.value().get<long long>();
      if (v < INT32_MIN || v > INT32_MAX) throw LoadError(where + ": int out of range");
      out[it.key()] = static_cast<int>(v);
    } else if (kv.key() == "float" && kv.value().is_number()) {
      float f = kv.value().get<float>();
      // JSON has no infinity: a value beyond float's range would be written back as null.
      if (!std::isfinite(f)) throw LoadError(where + ": float out of range");
      out[it.key()] = f;
    } else if (kv.key() == "string" && kv.value().is_string()) {
      out[it.key()] = kv.value().get<std::string>();
    } else {
      throw LoadError(where + ": expected {\"int\"|\"float\"|\"string\": value}");
    }
  }
  return out;
}

std::string PrefsStore::Serialize(const std::map<std::string, Value>& values) {
  Json entries = Json::object();
  for (const auto& [k, v] : values) {
    if (std::holds_alternative<int>(v))
      entries[k] = {{"int", std::get<int>(v)}};
    else if (std::holds_alternative<float>(v))
      entries[k] = {{"float", std::get<float>(v)}};
    else
      entries[k] = {{"string", std::get<std::string>(v)}};
  }
  Json j = {{"format", FORMAT}, {"version", 1}, {"entries", entries}};
  return j.dump(1) + "\n";
}

void PrefsStore::Load() const {
  loaded_ = true;
  std::error_code ec;
  fs::path bak = file_.string() + ".bak";
  std::string text;
  if (!fs::exists(file_, ec)) {
    // A crash between backup and rename cannot lose the store, but a missing main file with a
    // backup beside it means the last good state is the backup.
    if (fs::exists(bak, ec) && ReadFile(bak, text)) {
      try {
        values_ = Parse(text, bak.string());
        Log::Warning("Preferences restored from backup " + bak.string());
        dirty_ = true;
      } catch (const LoadError&) {}
    }
    return;
  }
  if (!fs::is_regular_file(file_, ec)) {
    // Not something to parse, nor to set aside: saves fail and say so until it is removed.
    Log::Error("Preferences store " + file_.string() + " is " +
               (fs::is_directory(file_, ec) ? "a directory" : "not a regular file") +
               ", not a store; preferences are kept in memory only");
    return;
  }
  RemoveStaleTemps(file_);
  if (!ReadFile(file_, text)) {
    Log::Error("Preferences could not be read: " + file_.string());
    return;
  }
  try {
    values_ = Parse(text, file_.string());
    return;
  } catch (const LoadError& e) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = file_.parent_path() / ("prefs.corrupt-" + std::to_string(stamp));
    // A copy set aside earlier in the same second is kept too.
    for (int n = 2; fs::exists(aside, ec); ++n)
      aside = file_.parent_path() / ("prefs.corrupt-" + std::to_string(stamp) + "-" + std::to_string(n));
    fs::rename(file_, aside, ec);
    Log::Error(std::string("Preferences store is corrupt: ") + e.what() + "; kept as " +
               (ec ? file_.string() : aside.string()));
  }
  if (ReadFile(bak, text)) {
    try {
      values_ = Parse(text, bak.string());
      Log::Warning("Preferences restored from backup " + bak.string());
    } catch (const LoadError&) {
      values_.clear();
    }
  }
  dirty_ = true;
}

int PrefsStore::GetInt(const std::string& key, int def) const {
  auto it = Values().find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
  auto it = Values().find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = Values().find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                : def;
}

void PrefsStore::Set(const std::string& key, Value v) {
  // A non-finite float cannot be written as JSON; storing it would make the whole store unreadable.
  if (const float* f = std::get_if<float>(&v); f && !std::isfinite(*f)) {
    Log::Error("Preferences: \"" + key + "\" is not set: " + std::to_string(*f) + " is not a finite number");
    return;
  }
  auto it = MutableValues().find(key);
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirty_ = true;
}

void PrefsStore::DeleteKey(const std::string& key) {
  if (MutableValues().erase(key)) dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (!MutableValues().empty()) dirty_ = true;
  values_.clear();
}

bool PrefsStore::Save() {
  if (!loaded_) Load();
  // Values set from here on (by an observer of this save, say) make the store dirty again.
  dirty_ = false;
  std::error_code ec;
  fs::path dir = file_.parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  const fs::path tmp = UniqueTemp(file_, "tmp");
  std::string err;
  auto failed = [&](const std::string& why) {
    // The first failure of a run of them is logged; the retries are not, until one succeeds.
    if (failed_saves_++ == 0 || why != last_failure_)
      Log::Error("Preferences could not be saved to " + file_.string() + ": " + why +
                 (failed_saves_ > 1 ? "" : "; retrying"));
    last_failure_ = why;
    dirty_ = true;
    retry_after_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    return false;
  };
  if (!WriteAllAndSync(tmp, Serialize(values_), err)) return failed(err);
  if (fs::is_regular_file(file_, ec)) {
    std::string bak_err;
    // Without a sound backup the save goes on: the old backup, if any, is left as it was.
    if (!ReplaceBackup(file_, file_.string() + ".bak", bak_err) && !backup_warned_) {
      backup_warned_ = true;
      Log::Warning("Preferences backup " + file_.string() + ".bak could not be renewed: " + bak_err +
                   "; the previous one is kept");
    }
  }
  if (::rename(tmp.c_str(), file_.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    fs::remove(tmp, ec);
    return failed(why);
  }
  SyncDir(dir.empty() ? fs::path(".") : dir);
  if (failed_saves_ > 0)
    Log::Info("Preferences saved to " + file_.string() + " after " + std::to_string(failed_saves_) +
              " failed attempts");
  failed_saves_ = 0;
  last_failure_.clear();
  after_save();
  return true;
}

static PrefsStore& P() { return Engine::Require().prefs(); }

bool Prefs::HasKey(const std::string& key) { return P().HasKey(key); }
int Prefs::GetInt(const std::string& key, int def) { return P().GetInt(key, def); }
float Prefs::GetFloat(const std::string& key, float def) { return P().GetFloat(key, def); }
std::string Prefs::GetString(const std::string& key, const std::string& def) { return P().GetString(key, def); }
void Prefs::SetInt(const std::string& key, int v) { P().SetInt(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { P().SetFloat(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) { P().SetString(key, v); }
void Prefs::DeleteKey(const std::string& key) { P().DeleteKey(key); }
void Prefs::DeleteAll() { P().DeleteAll(); }
bool Prefs::Save() { return P().Save(); }

}  // namespace engine
