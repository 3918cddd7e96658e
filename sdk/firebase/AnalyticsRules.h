#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sdk::firebase {

/// Limits the analytics service applies to what it accepts.
constexpr std::size_t MAX_EVENT_NAME_LENGTH = 40;
constexpr std::size_t MAX_PARAMETER_NAME_LENGTH = 40;
constexpr std::size_t MAX_PARAMETERS = 25;
constexpr std::size_t MAX_STRING_VALUE_LENGTH = 100;  // characters, not bytes
constexpr std::size_t MAX_USER_PROPERTY_NAME_LENGTH = 24;
constexpr std::size_t MAX_USER_PROPERTY_VALUE_LENGTH = 36;
constexpr std::size_t MAX_USER_ID_LENGTH = 256;

/// Each returns "" when the text is acceptable, else the reason it is not (for a warning).
/// Names: 1 to the limit of ASCII letters, digits and underscores, starting with a letter, not
/// starting with "firebase_", "google_" or "ga_"; event and user property names the service keeps
/// for itself are refused too.
std::string CheckEventName(std::string_view name);
std::string CheckParameterName(std::string_view name);
std::string CheckUserPropertyName(std::string_view name);
/// String values count characters of UTF-8 text.
std::string CheckStringValue(std::string_view value, std::size_t max_chars = MAX_STRING_VALUE_LENGTH);

/// Number of characters of UTF-8 text (bytes that do not continue a sequence).
std::size_t Utf8Length(std::string_view text);
/// `text` cut to a readable length for a log line.
std::string Excerpt(std::string_view text, std::size_t max_bytes = 60);

}  // namespace sdk::firebase
