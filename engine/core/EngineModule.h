#pragma once

namespace engine {

/// A subsystem that the frame loop calls at fixed points (physics, input, UI, animation, render).
/// Every hook does nothing by default. Modules run in the order they were added.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  /// Start of the frame, after the clocks advance: read input here.
  virtual void OnFrameBegin() {}
  /// Once per fixed step, after every FixedUpdate: step the physics, deliver contacts.
  virtual void OnFixedStep() {}
  /// After the fixed steps, before Update: route pointer events to the UI.
  virtual void OnBeforeUpdate() {}
  /// After Update and the routines, before LateUpdate: apply animation poses and events.
  virtual void OnAnimate() {}
  /// After LateUpdate: draw, or record what would be drawn.
  virtual void OnRender() {}
  /// After end-of-frame routines and pending destroys.
  virtual void OnFrameEnd() {}
  /// Before the objects of the current scene are destroyed by a scene load.
  virtual void OnSceneUnload() {}
};

}  // namespace engine
