#include "sdk/EventStream.h"

#include "engine/core/Engine.h"

namespace sdk {

std::string StreamEvent::ToJsonLine() const {
  engine::Json j = engine::Json::object();
  j["frame"] = frame;
  j["time"] = time;
  j["source"] = source;
  j["name"] = name;
  j["params"] = params;
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

EventStream& EventStream::Of() { return engine::Engine::Require().GetOrAddModule<EventStream>(); }

void EventStream::Post(const std::string& source, const std::string& name, engine::Json params) {
  engine::Engine& e = engine::Engine::Require();
  StreamEvent ev;
  ev.frame = e.time().frame_count;
  ev.time = e.time().time;
  ev.source = source;
  ev.name = name;
  ev.params = std::move(params);
  const std::size_t n = subscribers_.size();
  for (std::size_t i = 0; i < n && i < subscribers_.size(); ++i) {
    auto fn = subscribers_[i].fn;
    fn(ev);
  }
}

int EventStream::Subscribe(Subscriber s) {
  subscribers_.push_back({next_id_, std::move(s)});
  return next_id_++;
}

void EventStream::Unsubscribe(int id) {
  for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it)
    if (it->id == id) {
      subscribers_.erase(it);
      return;
    }
}

}  // namespace sdk
