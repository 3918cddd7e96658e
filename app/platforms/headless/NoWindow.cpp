// The window of a build without SDL2 or GL: there is none, every run is headless.
#include <memory>
#include <string>

#include "app/common/Platforms.h"

namespace app {

bool BuildHasWindow() { return false; }

bool DisplayAvailable() { return false; }

std::unique_ptr<Platform> OpenWindowPlatform(const Options&, bool, std::string* error) {
  if (error) *error = "this build has no window (SDL2 or libepoxy was missing)";
  return nullptr;
}

}  // namespace app
