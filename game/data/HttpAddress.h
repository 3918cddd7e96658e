#pragma once
#include <string>

namespace game {

/// True for "http://" and "https://" addresses (the scheme in any case): the only ones the
/// resource cache fetches, on every platform.
inline bool IsHttpAddress(const std::string& url) {
  auto starts = [&](const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
      if (i >= url.size()) return false;
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace game
