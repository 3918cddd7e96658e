/*
 * Validates progression and design events before they reach the event stream, and logs a warning
 * for an event it drops. Both event calls build a short label from the caller's id, pass the Ready
 * gate, then check their arguments, and post as the last step, so a refused event leaves nothing
 * in the stream. The check functions return the reason as text, which the callers append to the
 * label. The state is one flag kept as a module of the current engine, so Initialize has to run in
 * an engine before its events count.
 */
#include "sdk/gameanalytics/GameAnalytics.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "sdk/EventStream.h"

namespace sdk::gameanalytics {

namespace {

// The service's state in one engine.
class GameAnalyticsState : public engine::EngineModule {
 public:
  bool initialized = false;
};

GameAnalyticsState& State() { return engine::Engine::Require().GetOrAddModule<GameAnalyticsState>(); }

void Warn(const std::string& what) { engine::Log::Warning("GameAnalytics: " + what); }

// The limit counts bytes, not characters. The loop steps back over UTF-8 continuation bytes
// (10xxxxxx) so that a character is not cut in half: with a two-byte character at bytes 59 and 60,
// cut moves from 60 to 59 and 59 bytes remain before the dots.
std::string Excerpt(std::string_view text) {
  constexpr std::size_t MAX = 60;
  if (text.size() <= MAX) return std::string(text);
  std::size_t cut = MAX;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

// Compares ranges by hand, so the answer does not depend on the locale and the bytes of non-ASCII
// characters fail.
bool IsPartChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
}

bool Ready(const std::string& what) {
  if (State().initialized) return true;
  Warn(what + " dropped: Initialize has not been called");
  return false;
}

}  // namespace

const char* ProgressionStatusName(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Start: return "Start";
    case GAProgressionStatus::Complete: return "Complete";
    case GAProgressionStatus::Fail: return "Fail";
    default: return "Undefined";
  }
}

std::string CheckEventPart(std::string_view part, std::size_t max_len) {
  if (part.empty()) return "a part is empty";
  if (part.size() > max_len) return "a part is longer than " + std::to_string(max_len) + " characters";
  for (char c : part)
    if (!IsPartChar(c)) return "a part has a character other than letters, digits, spaces and -_.()!?";
  return {};
}

// Empty parts are errors, not skipped: "a::b" and "a:" both fail with "a part is empty", and so
// does an empty id.
std::string CheckDesignEventId(std::string_view event_id) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t colon = event_id.find(':', start);
    std::string_view part =
        event_id.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    // Counted before the part is checked, so "a:b:c:d:e:f" is refused for its sixth part whatever
    // that part holds.
    if (++parts > MAX_DESIGN_PARTS) return "more than " + std::to_string(MAX_DESIGN_PARTS) + " parts";
    if (std::string why = CheckEventPart(part, MAX_DESIGN_PART_LENGTH); !why.empty()) return why;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return {};
}

void GameAnalytics::Initialize() {
  GameAnalyticsState& s = State();
  if (s.initialized) {
    Warn("Initialize called again; ignored");
    return;
  }
  s.initialized = true;
  EventStream::Of().Post("gameanalytics", "initialize");
}

bool GameAnalytics::IsInitialized() { return State().initialized; }

void GameAnalytics::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                        const std::string& progression02, const std::string& progression03) {
  const std::string what = "progression event \"" + Excerpt(progression01) + "\"";
  if (!Ready(what)) return;
  // Names the accepted values instead of testing for Undefined, so a number cast to the enum from
  // outside its range is dropped too.
  if (status != GAProgressionStatus::Start && status != GAProgressionStatus::Complete &&
      status != GAProgressionStatus::Fail) {
    Warn(what + " dropped: the status is undefined");
    return;
  }
  // The loop below stops at the first empty later part, so without this test progression03 would
  // vanish without a warning.
  if (progression02.empty() && !progression03.empty()) {
    Warn(what + " dropped: progression03 is given without progression02");
    return;
  }
  engine::Json params = {{"status", ProgressionStatusName(status)}};
  const std::pair<const char*, const std::string*> parts[] = {
      {"progression01", &progression01}, {"progression02", &progression02}, {"progression03", &progression03}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [key, value] = parts[i];
    // The first part is exempt from this stop: an empty progression01 goes on to CheckEventPart
    // and is refused.
    if (i > 0 && value->empty()) break;
    if (std::string why = CheckEventPart(*value, MAX_PROGRESSION_PART_LENGTH); !why.empty()) {
      Warn(what + " dropped: " + key + ": " + why);
      return;
    }
    params[key] = *value;
  }
  EventStream::Of().Post("gameanalytics", "progression", std::move(params));
}

void GameAnalytics::AddDesignEvent(const std::string& event_id, std::optional<double> value) {
  const std::string what = "design event \"" + Excerpt(event_id) + "\"";
  if (!Ready(what)) return;
  if (std::string why = CheckDesignEventId(event_id); !why.empty()) {
    Warn(what + " dropped: " + why);
    return;
  }
  // JSON has no notation for NaN or infinity.
  if (value && !std::isfinite(*value)) {
    Warn(what + " dropped: the value is not a finite number");
    return;
  }
  engine::Json params = {{"eventId", event_id}};
  if (value) params["value"] = *value;
  EventStream::Of().Post("gameanalytics", "design", std::move(params));
}

}  // namespace sdk::gameanalytics
