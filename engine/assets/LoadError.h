#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// `text` from outside data as a message may quote it: whole up to `max` bytes, else its start
/// (cut at a character boundary) and how much was left out, so a key of megabytes does not make a
/// message of megabytes.
std::string Echo(std::string_view text, std::size_t max = 120);

/// Bad outside data: the message names the file and, where known, the object path and the field.
/// A message longer than 4 KiB keeps its start and its end (the file, and the reason) and says how
/// much of the middle was left out.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& what);
};

}  // namespace engine
