#pragma once
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class Engine;

/// Screen pixels (origin bottom-left) of a window point (screen points, origin top-left) on a
/// window of `window` points whose drawable is `drawable` pixels (they differ on high-DPI screens).
Vector2 WindowPointToScreen(Vector2 point, Vector2 window, Vector2 drawable);

/// Sends the window's pointer presses to whoever should have them: a press that starts on an
/// overlay panel (or anywhere while a modal panel shows) goes to the overlay layer, any other to
/// the engine's input queue. A press stays with whoever took its down until its up, so the game
/// never sees half a press, and a panel that appears mid-press does not swallow the release.
/// Only the primary pointer (0) reaches the overlays; further fingers always go to the game.
class PointerRouter {
 public:
  explicit PointerRouter(Engine& engine) : engine_(engine) {}

  void Down(int pointer, Vector2 screen);
  void Move(int pointer, Vector2 screen);
  void Up(int pointer, Vector2 screen);
  /// Ends `pointer`'s press without a release: the game gets a cancel, an overlay presses nothing.
  void Cancel(int pointer, Vector2 screen);
  /// Releases every press in progress where it last was (the window lost the pointer).
  void ReleaseAll();
  /// Cancels every press in progress where it last was (the page was hidden or lost focus mid-press).
  void CancelAll();

  /// Whether pointer 0 is pressed and owned by the overlay layer.
  bool overlay_has_press() const;

 private:
  enum class Owner { None, Game, Overlay };
  struct Press {
    int pointer;
    Owner owner;
    Vector2 last;
  };
  Press* Find(int pointer);

  Engine& engine_;
  std::vector<Press> presses_;
};

}  // namespace engine
