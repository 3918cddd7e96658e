/*
 * Decides whether names and string values may go to the analytics service, answering with an empty
 * string for yes or with the reason for no, ready to be put in a warning. The three name checks
 * share one routine for length, alphabet and prefixes; event and user property names are then also
 * looked up in a list of reserved names. Values are measured in UTF-8 characters, and a separate
 * helper shortens text for log lines. Nothing here keeps state, so calls may come in any order.
 */
#include "sdk/firebase/AnalyticsRules.h"

#include <algorithm>
#include <array>

namespace sdk::firebase {

namespace {

// Each prefix ends in an underscore and must match whole: "ga_level" is refused, while "game" and
// "ga" pass. The comparison is case-sensitive.
constexpr std::array<std::string_view, 3> RESERVED_PREFIXES = {"firebase_", "google_", "ga_"};

// Events the service logs by itself.
constexpr std::array<std::string_view, 31> RESERVED_EVENT_NAMES = {"ad_activeview",
                                                                   "ad_click",
                                                                   "ad_exposure",
                                                                   "ad_query",
                                                                   "ad_reward",
                                                                   "adunit_exposure",
                                                                   "app_background",
                                                                   "app_clear_data",
                                                                   "app_exception",
                                                                   "app_remove",
                                                                   "app_store_refund",
                                                                   "app_store_subscription_cancel",
                                                                   "app_store_subscription_convert",
                                                                   "app_store_subscription_renew",
                                                                   "app_update",
                                                                   "app_upgrade",
                                                                   "dynamic_link_app_open",
                                                                   "dynamic_link_app_update",
                                                                   "dynamic_link_first_open",
                                                                   "error",
                                                                   "first_open",
                                                                   "first_visit",
                                                                   "in_app_purchase",
                                                                   "notification_dismiss",
                                                                   "notification_foreground",
                                                                   "notification_open",
                                                                   "notification_receive",
                                                                   "os_update",
                                                                   "session_start",
                                                                   "session_start_with_rollout",
                                                                   "user_engagement"};

constexpr std::array<std::string_view, 5> RESERVED_USER_PROPERTY_NAMES = {
    "first_open_after_install", "first_open_time", "first_visit_time", "last_deep_link_referrer", "user_id"};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Returns the reason of the first rule broken, so the order decides which message is seen. The
// empty check has to come first because front() needs at least one character.
std::string CheckName(std::string_view name, std::size_t max_len) {
  if (name.empty()) return "the name is empty";
  // This counts bytes, which equals characters for any name that gets through, since the alphabet
  // check below lets only ASCII pass.
  if (name.size() > max_len) return "the name is longer than " + std::to_string(max_len) + " characters";
  if (!IsAsciiLetter(name.front())) return "the name does not start with a letter";
  if (!std::all_of(name.begin(), name.end(), IsNameChar))
    return "the name has a character other than letters, digits and underscores";
  // substr stops at the end of a name shorter than the prefix, so the comparison is then simply
  // unequal.
  for (std::string_view p : RESERVED_PREFIXES)
    if (name.substr(0, p.size()) == p) return "the prefix \"" + std::string(p) + "\" is reserved";
  return {};
}

// Exact, case-sensitive linear search; the template lets lists of different lengths share it.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// The reserved list is consulted only when the general rules found nothing, so an earlier reason
// is never overwritten.
std::string CheckEventName(std::string_view name) {
  std::string r = CheckName(name, MAX_EVENT_NAME_LENGTH);
  if (r.empty() && Contains(RESERVED_EVENT_NAMES, name)) r = "the event name is reserved";
  return r;
}

std::string CheckParameterName(std::string_view name) { return CheckName(name, MAX_PARAMETER_NAME_LENGTH); }

std::string CheckUserPropertyName(std::string_view name) {
  std::string r = CheckName(name, MAX_USER_PROPERTY_NAME_LENGTH);
  if (r.empty() && Contains(RESERVED_USER_PROPERTY_NAMES, name)) r = "the user property name is reserved";
  return r;
}

// A text of exactly max_chars characters passes, and so does an empty one.
std::string CheckStringValue(std::string_view value, std::size_t max_chars) {
  if (Utf8Length(value) > max_chars) return "the value is longer than " + std::to_string(max_chars) + " characters";
  return {};
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them and
  // they add 0. "é" is the bytes C3 A9: C3 counts, A9 does not, giving 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The limit applies to the kept text; the three dots come on top, so a result can be max_bytes + 3
// bytes long.
std::string Excerpt(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // text[cut] is the first byte left out, and it exists because the text is longer than max_bytes.
  // With 59 ASCII letters followed by "é" and more, byte 60 is a continuation byte, so cut moves
  // back to 59 and the whole "é" is dropped.
  std::size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // keep whole characters
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace sdk::firebase
