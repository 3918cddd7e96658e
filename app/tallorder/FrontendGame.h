#pragma once

namespace engine {
class Engine;
}

namespace tallorder {

/// Shows what the simulated SDKs keep as on-screen state (the consent form) as overlay panels
/// the player answers in the window.
void InstallSdkOverlays(engine::Engine& engine);

}  // namespace tallorder
