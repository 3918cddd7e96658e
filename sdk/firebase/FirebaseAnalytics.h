#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sdk::firebase {

/// One event parameter: a name and a string (possibly missing), 64-bit integer or double value.
class Parameter {
 public:
  using Value = std::variant<std::monostate, std::string, std::int64_t, double>;  // monostate: missing string

  Parameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
  /// A null pointer is a missing string.
  Parameter(std::string name, const char* value) : name_(std::move(name)) {
    if (value) value_ = std::string(value);
  }
  Parameter(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (value) value_ = std::move(*value);
  }
  Parameter(std::string name, std::int64_t value) : name_(std::move(name)), value_(value) {}
  Parameter(std::string name, int value) : name_(std::move(name)), value_(static_cast<std::int64_t>(value)) {}
  Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}

  const std::string& name() const { return name_; }
  const Value& value() const { return value_; }

 private:
  std::string name_;
  Value value_;
};

/// The analytics calls of the stand-in. Each is accepted only after a dependency check has
/// reported Available; what is refused is dropped with a warning in the log, what is accepted
/// is posted to the event stream (source "firebase"). Invalid parameters are dropped one by one
/// (the event goes out without them); an invalid event name drops the whole event.
class FirebaseAnalytics {
 public:
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void SetUserId(const std::string& user_id);
  static void SetSessionTimeoutDuration(std::chrono::milliseconds duration);
  /// While collection is disabled, events are dropped silently, as the service does.
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
  static void SetUserProperty(const std::string& name, const std::string& value);
};

}  // namespace sdk::firebase
