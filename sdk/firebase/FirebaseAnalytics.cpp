/*
 * Checks analytics calls and passes on what is acceptable. Each public call first asks whether the
 * SDK is available, then validates its arguments, and only then acts. The setters store the value
 * in FirebaseSdk and post an event about it, whereas LogEvent stores nothing and only posts.
 * Refusals are logged as warnings, except for events logged while collection is disabled.
 */
#include "sdk/firebase/FirebaseAnalytics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "sdk/EventStream.h"
#include "sdk/firebase/AnalyticsRules.h"
#include "sdk/firebase/FirebaseSdk.h"

namespace sdk::firebase {

namespace {

void Warn(const std::string& what) { engine::Log::Warning("Firebase Analytics: " + what); }

// The service refuses every call until the app is set up.
bool Ready(const char* call) {
  if (FirebaseSdk::Of().available()) return true;
  Warn(std::string(call) + " dropped: the dependency check has not reported Available");
  return false;
}

void Post(const std::string& name, engine::Json params) { EventStream::Of().Post("firebase", name, std::move(params)); }

}  // namespace

// Of the calls here, only LogEvent consults this flag; the setters keep storing and posting while
// collection is off.
void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  if (!Ready("SetAnalyticsCollectionEnabled")) return;
  FirebaseSdk::Of().set_collection_enabled(enabled);
  Post("set_analytics_collection_enabled", {{"enabled", enabled}});
}

void FirebaseAnalytics::SetUserId(const std::string& user_id) {
  if (!Ready("SetUserId")) return;
  if (Utf8Length(user_id) > MAX_USER_ID_LENGTH) {
    Warn("user id dropped: longer than " + std::to_string(MAX_USER_ID_LENGTH) + " characters");
    return;
  }
  FirebaseSdk::Of().set_user_id(user_id);
  Post("set_user_id", {{"id", user_id}});
}

void FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::milliseconds duration) {
  if (!Ready("SetSessionTimeoutDuration")) return;
  // Zero is accepted; only negative durations are refused.
  if (duration.count() < 0) {
    Warn("session time-out dropped: negative duration");
    return;
  }
  FirebaseSdk::Of().set_session_timeout(duration);
  Post("set_session_timeout_duration", {{"milliseconds", static_cast<std::int64_t>(duration.count())}});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  if (!Ready("LogEvent")) return;
  // Comes before the name check, so while collection is off even an invalid name gives no warning.
  if (!FirebaseSdk::Of().collection_enabled()) return;
  if (std::string why = CheckEventName(name); !why.empty()) {
    // A refused name can have any length or content, hence the excerpt. Later warnings print the
    // name whole, as by then it is known to be short ASCII.
    Warn("event \"" + Excerpt(name) + "\" dropped: " + why);
    return;
  }
  engine::Json params = engine::Json::object();
  std::size_t kept = 0;
  for (const Parameter& p : parameters) {
    // Only accepted parameters count towards the limit. With 27 parameters of which the second is
    // invalid, the first 26 yield 25 kept ones, and the 27th triggers this warning and ends the
    // loop.
    if (kept == MAX_PARAMETERS) {
      Warn("event \"" + name + "\": parameters after the first " + std::to_string(MAX_PARAMETERS) + " dropped");
      break;
    }
    if (std::string why = CheckParameterName(p.name()); !why.empty()) {
      Warn("event \"" + name + "\": parameter \"" + Excerpt(p.name()) + "\" dropped: " + why);
      continue;
    }
    const Parameter::Value& v = p.value();
    if (const auto* s = std::get_if<std::string>(&v)) {
      if (std::string why = CheckStringValue(*s); !why.empty()) {
        Warn("event \"" + name + "\": parameter \"" + p.name() + "\" dropped: " + why);
        continue;
      }
      params[p.name()] = *s;
    } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
      params[p.name()] = *i;
    } else if (const auto* d = std::get_if<double>(&v)) {
      // JSON has no notation for NaN or infinity, so such values cannot be carried as numbers.
      if (!std::isfinite(*d)) {
        Warn("event \"" + name + "\": parameter \"" + p.name() + "\" dropped: the value is not a finite number");
        continue;
      }
      params[p.name()] = *d;
    } else {
      params[p.name()] = nullptr;  // a missing string travels as a missing value
    }
    ++kept;
  }
  Post(name, std::move(params));
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  if (!Ready("SetUserProperty")) return;
  if (std::string why = CheckUserPropertyName(name); !why.empty()) {
    Warn("user property \"" + Excerpt(name) + "\" dropped: " + why);
    return;
  }
  // Both checks precede the store, so a refused call leaves an earlier value of the property in
  // place.
  if (std::string why = CheckStringValue(value, MAX_USER_PROPERTY_VALUE_LENGTH); !why.empty()) {
    Warn("user property \"" + name + "\" dropped: " + why);
    return;
  }
  FirebaseSdk::Of().set_user_property(name, value);
  Post("set_user_property", {{"name", name}, {"value", value}});
}

}  // namespace sdk::firebase
