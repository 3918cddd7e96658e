#pragma once
#include "app/common/Platform.h"

namespace app {

/// No window: fixed 1/60 s frames as fast as the CPU allows, nothing drawn, simulated viewers
/// answer the SDKs' screens. Its services are the engine's defaults: no renderer, the null sound
/// device, the desktop's data folder (Platform::DataDir), the Android bridge with no far side.
class HeadlessPlatform final : public Platform {};

}  // namespace app
