#pragma once

namespace engine {
class Engine;
}

namespace app {

/// Connects the window to the game and the simulated SDKs: what the SDKs keep as on-screen state
/// (the consent form, full-screen ads, banners and rectangles) becomes overlay panels the player
/// presses, and F1 opens and closes the development menu (the router's "ToggleDevTop") unless
/// the game sets its own hook.
void ConnectGameOverlays(engine::Engine& engine);

}  // namespace app
