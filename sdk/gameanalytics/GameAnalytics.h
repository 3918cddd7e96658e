#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sdk::gameanalytics {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

/// "Start", "Complete", "Fail" ("Undefined" for anything else).
const char* ProgressionStatusName(GAProgressionStatus status);

/// Limits the service applies.
constexpr std::size_t MAX_PROGRESSION_PART_LENGTH = 64;
constexpr std::size_t MAX_DESIGN_PART_LENGTH = 32;
constexpr int MAX_DESIGN_PARTS = 5;

/// "" when `part` is 1 to `max_len` characters of ASCII letters, digits, spaces and "-_.()!?",
/// else the reason it is not.
std::string CheckEventPart(std::string_view part, std::size_t max_len);
/// "" when `event_id` is 1 to 5 parts joined by ":", each a valid part of at most 32 characters.
std::string CheckDesignEventId(std::string_view event_id);

/// The calls of the stand-in, per engine. Events are accepted after Initialize only; what is
/// refused is dropped with a warning in the log, what is accepted is posted to the event stream
/// (source "gameanalytics": "initialize", "progression" {"status", "progression01",
/// "progression02", "progression03" as present}, "design" {"eventId", "value" if given}).
class GameAnalytics {
 public:
  /// A second call is refused with a warning.
  static void Initialize();
  static bool IsInitialized();
  /// One to three parts; a later part needs the earlier ones (an empty later part means absent).
  static void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                  const std::string& progression02 = "", const std::string& progression03 = "");
  static void AddDesignEvent(const std::string& event_id, std::optional<double> value = std::nullopt);
};

}  // namespace sdk::gameanalytics
