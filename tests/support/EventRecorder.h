#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/EventStream.h"

namespace testing_support {

/// Records every event posted to an engine's event stream while alive. Make it after the engine
/// and drop it before the engine goes (after SceneFixture::Restart, make a new one).
class EventRecorder {
 public:
  explicit EventRecorder(engine::Engine& e) : stream_(e.GetOrAddModule<sdk::EventStream>()) {
    id_ = stream_.Subscribe([this](const sdk::StreamEvent& ev) { events_.push_back(ev); });
  }
  ~EventRecorder() { stream_.Unsubscribe(id_); }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  const std::vector<sdk::StreamEvent>& events() const { return events_; }
  /// The events of `source`, of one name if given.
  std::vector<sdk::StreamEvent> Of(const std::string& source, const std::string& name = "") const {
    std::vector<sdk::StreamEvent> out;
    for (const auto& e : events_)
      if (e.source == source && (name.empty() || e.name == name)) out.push_back(e);
    return out;
  }
  int Count(const std::string& source, const std::string& name = "") const {
    return static_cast<int>(Of(source, name).size());
  }
  void Clear() { events_.clear(); }
  std::string Dump() const {
    std::string s;
    for (const auto& e : events_) s += e.ToJsonLine() + "\n";
    return s;
  }

 private:
  sdk::EventStream& stream_;
  int id_;
  std::vector<sdk::StreamEvent> events_;
};

}  // namespace testing_support
