#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Vector2.h"
#include "engine/platform/InputScript.h"

namespace testing_support {

/// Drives the primary pointer of an engine through its InputState, as the window would: each call
/// queues an event and (unless it says otherwise) steps one frame at 1/60 s so the event is
/// latched and routed. Positions are screen pixels, origin bottom-left.
class PointerDriver {
 public:
  explicit PointerDriver(engine::Engine& engine) : engine_(engine) {}

  void Down(engine::Vector2 p);
  void Move(engine::Vector2 p);
  void Up(engine::Vector2 p);
  /// Down and up in consecutive frames.
  void Click(engine::Vector2 p);
  /// Down at `from`, `moves` frames of evenly spaced moves ending at `to`, then up at `to`.
  void Drag(engine::Vector2 from, engine::Vector2 to, int moves);
  /// Queues an event without stepping (several events in one frame).
  void Queue(engine::PointerEventKind kind, engine::Vector2 p);
  void Step(int frames = 1);

 private:
  engine::Engine& engine_;
};

}  // namespace testing_support
