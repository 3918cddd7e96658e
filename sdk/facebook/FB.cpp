/*
 * Plays the Facebook SDK's start-up and its covering of the game against the engine's frame
 * counter. The static calls forward to one module per engine, which stores callbacks and due work;
 * OnFrameBegin finishes the start and delivers what is queued. ActivateApp is accepted once a
 * start has succeeded, so Init has to come first.
 */
#include "sdk/facebook/FB.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "sdk/EventStream.h"

namespace sdk::facebook {

namespace {

template <class F>
void Deliver(const char* what, F&& f) {
  engine::CatchAndLog([what] { return std::string("Facebook ") + what; }, std::forward<F>(f));
}

}  // namespace

bool FB::IsInitialized() { return FacebookSdk::Of().initialized(); }
void FB::Init(InitDelegate on_init_complete, HideUnityDelegate on_hide_unity) {
  FacebookSdk::Of().StartInit(std::move(on_init_complete), std::move(on_hide_unity));
}
void FB::ActivateApp() { FacebookSdk::Of().Activate(); }

FacebookSdk& FacebookSdk::Of() { return engine::Engine::Require().GetOrAddModule<FacebookSdk>(); }

void FacebookSdk::StartInit(InitDelegate on_init_complete, HideUnityDelegate on_hide_unity) {
  if (initialized_ || initializing()) {
    engine::Log::Warning(initialized_ ? "Facebook: Init called after the SDK was initialised; ignored"
                                      : "Facebook: Init called while the SDK is starting; ignored");
    return;
  }
  on_init_ = std::move(on_init_complete);
  on_hide_ = std::move(on_hide_unity);
  // With init_frames 2, a call in frame 100 is due in frame 102; a setting of 0 still gives 101,
  // not the current frame.
  init_due_frame_ = engine::Engine::Require().time().frame_count + std::max(1, config_.init_frames);
  EventStream::Of().Post("facebook", "init");
}

void FacebookSdk::Activate() {
  if (!initialized_) {
    engine::Log::Warning("Facebook: ActivateApp dropped: the SDK is not initialised");
    return;
  }
  ++activation_count_;
  EventStream::Of().Post("facebook", "activate_app");
}

void FacebookSdk::SimulateGameShown(bool is_game_shown) { pending_shown_.push_back(is_game_shown); }

void FacebookSdk::OnFrameBegin() {
  const std::int64_t now = engine::Engine::Require().time().frame_count;
  if (init_due_frame_ >= 0 && now >= init_due_frame_) {
    // Cleared before the callback, so a callback that calls Init after a failed start schedules a
    // new one instead of being refused.
    init_due_frame_ = -1;
    initialized_ = config_.init_succeeds;
    EventStream::Of().Post("facebook", "init_complete", {{"initialized", initialized_}});
    // Runs a copy, because an Init made inside the callback replaces on_init_ while it is
    // executing.
    if (auto cb = on_init_) Deliver("init callback", cb);
  }
  if (!pending_shown_.empty()) {
    // Takes the queue out first, so a change simulated inside a callback waits for the next frame
    // and leaves this loop undisturbed.
    auto shown = std::move(pending_shown_);
    pending_shown_.clear();
    for (bool s : shown) {
      EventStream::Of().Post("facebook", "hide_unity", {{"is_game_shown", s}});
      if (auto cb = on_hide_) Deliver("hide callback", [&] { cb(s); });
    }
  }
}

}  // namespace sdk::facebook
