#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/JsonUtil.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"

namespace engine {
class Engine;
}

namespace sdk {

/// One observable event of a run: an SDK stand-in's accepted call, a log line, an application
/// request. Serialised as {"frame":F,"time":T,"source":S,"name":N,"params":{...}}.
struct StreamEvent {
  std::int64_t frame = 0;
  double time = 0.0;
  std::string source;  // "firebase", "gameanalytics", "tenjin", "facebook", "max", "ump", "log", "app", "run"
  std::string name;
  engine::Json params = engine::Json::object();
  std::string ToJsonLine() const;
};

/// The one sink every stand-in posts to, per engine (get it with
/// `engine.GetOrAddModule<sdk::EventStream>()` or `EventStream::Of()` for the current engine).
/// Subscribers (tests, the --events printer, the events.jsonl writer) see events in post order.
/// Everything runs on the main thread; a subscriber may post (the nested event is delivered
/// before the outer Post returns) and may subscribe or unsubscribe, with the rule of
/// `engine::Event` (a subscriber added during a delivery sees the next event; one removed is not
/// called again).
class EventStream : public engine::EngineModule {
 public:
  using Subscriber = std::function<void(const StreamEvent&)>;

  EventStream() = default;
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;
  ~EventStream() override;

  /// The current engine's stream (created on first use).
  static EventStream& Of();
  /// Stamps frame and game time from the connected engine (else the current one) and delivers to
  /// every subscriber.
  void Post(const std::string& source, const std::string& name, engine::Json params = engine::Json::object());
  int Subscribe(Subscriber s);
  void Unsubscribe(int id);

  /// Posts every log line of `engine` as source "log" (name = level, params {"text"}) and its
  /// quit and open-URL requests as source "app" ("quit" {"code"}, "open_url" {"url"}). Call it
  /// with the engine that owns this module; a second call does nothing. The connections end
  /// with this module.
  void ConnectEngineSources(engine::Engine& engine);
  bool engine_sources_connected() const { return engine_ != nullptr; }

 private:
  engine::Event<const StreamEvent&> subscribers_;

  engine::Engine* engine_ = nullptr;
  engine::Connection log_sink_;
  // Owns this module's observers of the application: they are dropped once the module is gone.
  engine::Lifetime life_;
  // A log line written while a log line is being delivered (by a subscriber) is not posted again,
  // so a failing writer cannot feed itself.
  bool posting_log_ = false;
};

}  // namespace sdk
