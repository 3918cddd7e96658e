// The drawn-frame observers of a build without a renderer: no platform of it draws.
#include "app/common/Platforms.h"

namespace app {

void AddPlatformObservers(RunLoop&, Platform&, const Options&, std::function<bool(engine::Engine&)>) {}

}  // namespace app
