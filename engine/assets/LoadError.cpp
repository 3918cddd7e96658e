/*
 * Shortens long text for error messages without splitting a UTF-8 character. Echo keeps the start
 * of a quoted value, while LoadError passes its whole message through Capped, which drops the
 * middle.
 */
#include "engine/assets/LoadError.h"

namespace engine {

namespace {
constexpr std::size_t MAX_MESSAGE = 4096;
constexpr std::size_t MESSAGE_TAIL = 512;

// The largest cut at or below `at` that does not split a UTF-8 character.
std::size_t CharBoundary(std::string_view s, std::size_t at) {
  while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

std::string Capped(const std::string& what) {
  if (what.size() <= MAX_MESSAGE) return what;
  const std::size_t head = CharBoundary(what, MAX_MESSAGE - MESSAGE_TAIL);
  // The tail's start moves forward while the head's cut moves back, so neither shows part of a
  // character. Of 10000 ASCII bytes, the first 3584 and last 512 stay and 5904 are reported left
  // out.
  std::size_t tail = what.size() - MESSAGE_TAIL;
  while (tail < what.size() && (static_cast<unsigned char>(what[tail]) & 0xC0) == 0x80) ++tail;
  return what.substr(0, head) + " ... (" + std::to_string(tail - head) + " bytes left out) ... " + what.substr(tail);
}
}  // namespace

std::string Echo(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  const std::size_t cut = CharBoundary(text, max);
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
}

LoadError::LoadError(const std::string& what) : std::runtime_error(Capped(what)) {}

}  // namespace engine
