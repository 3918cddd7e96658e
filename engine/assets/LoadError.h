#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Bad outside data: the message names the file and, where known, the object path and the field.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
