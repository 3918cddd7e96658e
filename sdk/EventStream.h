#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/JsonUtil.h"
#include "engine/core/EngineModule.h"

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
class EventStream : public engine::EngineModule {
 public:
  using Subscriber = std::function<void(const StreamEvent&)>;

  /// The current engine's stream (created on first use).
  static EventStream& Of();
  /// Stamps frame and game time from the current engine and delivers to every subscriber.
  void Post(const std::string& source, const std::string& name, engine::Json params = engine::Json::object());
  int Subscribe(Subscriber s);
  void Unsubscribe(int id);

 private:
  struct Entry {
    int id;
    Subscriber fn;
  };
  std::vector<Entry> subscribers_;
  int next_id_ = 1;
};

}  // namespace sdk
