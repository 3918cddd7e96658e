#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

/// Typed key-value preferences of one installation, kept in one file.
///
/// Every save writes a temporary file of its own beside the store (named after the process and
/// the save, so that saves never share one), flushes it to disk and renames it over the old one
/// (then flushes the directory), so a crash leaves either the old or the new store, never a mix.
/// The previous store is kept as "<file>.bak", replaced in one step too (a hard link, else a
/// copy renamed into place): the backup is the whole previous store or the backup before it,
/// never a part. A store that cannot be parsed is reported with its path and moved aside as
/// "prefs.corrupt-<time>", never overwritten; the backup is used when it is sound, else the store
/// starts empty. A failed write is logged once and keeps the old file; the values stay in memory,
/// unsaved, every later change included, and are saved again (at most once a second) until a
/// save succeeds, which is logged too.
class PrefsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  explicit PrefsStore(std::filesystem::path file) : file_(std::move(file)) {}

  bool HasKey(const std::string& key) const { return Values().count(key) != 0; }
  /// Values of another type count as absent: the default is returned.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int v) { Set(key, v); }
  void SetFloat(const std::string& key, float v) { Set(key, v); }
  void SetString(const std::string& key, const std::string& v) { Set(key, v); }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Writes now; false (and an error in the log) if the store could not be written.
  bool Save();
  /// Called after every successful write, on the thread that saved (the browser build copies the
  /// store to IndexedDB here). Starts as a no-op.
  std::function<void()> after_save = [] {};
  /// Writes if anything changed since the last write (the engine calls this at the end of a frame).
  /// After a failed write the store stays unsaved and this tries again at most once a second, so
  /// a full disk is neither hammered nor logged every frame.
  void FlushIfDirty() {
    if (dirty_ && std::chrono::steady_clock::now() >= retry_after_) Save();
  }
  /// Writes whatever is unsaved now, failure or not (the engine's shutdown).
  void Flush() {
    if (dirty_) Save();
  }

  const std::filesystem::path& file() const { return file_; }
  /// Moves the store to another file; the next save writes everything there.
  void set_file(std::filesystem::path file) {
    file_ = std::move(file);
    if (loaded_) dirty_ = true;
  }
  /// Whether a change waits to be written.
  bool dirty() const { return dirty_; }
  /// Whether the last attempt to write failed (the store on disk is older than the values).
  bool save_failing() const { return failed_saves_ > 0; }
  const std::map<std::string, Value>& values() const { return Values(); }

  /// Parses a store's text. Throws LoadError naming `file_name` and the bad entry.
  static std::map<std::string, Value> Parse(const std::string& text, const std::string& file_name);
  static std::string Serialize(const std::map<std::string, Value>& values);

 private:
  void Set(const std::string& key, Value v);
  // The file is read on first use, so that what loading reports reaches the log sinks that are
  // attached by then (the engine is built before its sinks).
  const std::map<std::string, Value>& Values() const;
  std::map<std::string, Value>& MutableValues();
  void Load() const;

  std::filesystem::path file_;
  mutable std::map<std::string, Value> values_;
  mutable bool loaded_ = false;
  mutable bool dirty_ = false;
  std::chrono::steady_clock::time_point retry_after_{};
  int failed_saves_ = 0;      // failed saves since the last one that succeeded
  std::string last_failure_;  // the reason of the last failed save
  bool backup_warned_ = false;
};

/// The engine's static preferences interface over the current engine's store.
class Prefs {
 public:
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0.0f);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace engine
