/*
 * Stamps events with frame and game time, delivers them to the subscribers and renders an event as
 * one line of JSON. Events come from direct calls to Post and, once ConnectEngineSources has run,
 * also from the engine's log, quit and open-URL signals.
 */
#include "sdk/EventStream.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

namespace sdk {

std::string StreamEvent::ToJsonLine() const {
  // Keys in the documented order (a plain JSON object would sort them); tools may read lines
  // with a pattern as well as with a parser.
  constexpr auto REPLACE = engine::Json::error_handler_t::replace;
  std::string line = "{\"frame\":" + std::to_string(frame);
  line += ",\"time\":" + engine::Json(time).dump();
  // Invalid UTF-8 is replaced here; the default handler would throw, and one bad byte in a log
  // text would lose the event.
  line += ",\"source\":" + engine::Json(source).dump(-1, ' ', false, REPLACE);
  line += ",\"name\":" + engine::Json(name).dump(-1, ' ', false, REPLACE);
  // Null params are written as an empty object, so readers find an object there too.
  line += ",\"params\":" + (params.is_null() ? std::string("{}") : params.dump(-1, ' ', false, REPLACE));
  line += '}';
  return line;
}

EventStream::~EventStream() = default;

EventStream& EventStream::Of() { return engine::Engine::Require().GetOrAddModule<EventStream>(); }

void EventStream::Post(const std::string& source, const std::string& name, engine::Json params) {
  engine::Engine& e = engine_ ? *engine_ : engine::Engine::Require();
  StreamEvent ev;
  ev.frame = e.time().frame_count;
  ev.time = e.time().time;
  ev.source = source;
  ev.name = name;
  ev.params = std::move(params);
  subscribers_.Invoke(ev);
}

int EventStream::Subscribe(Subscriber s) { return subscribers_.Add(std::move(s)); }

void EventStream::Unsubscribe(int id) { subscribers_.Remove(id); }

void EventStream::ConnectEngineSources(engine::Engine& engine) {
  // engine_ doubles as the connected flag, which keeps a second call from posting each line twice.
  if (engine_) return;
  engine_ = &engine;
  log_sink_ = engine.log_sinks().Connect([this](engine::LogLevel level, const std::string& text) {
    if (posting_log_) return;
    posting_log_ = true;
    try {
      Post("log", engine::LogLevelName(level), engine::Json{{"text", text}});
    } catch (...) {
      // Without this reset a throwing subscriber would leave the flag set and silence all later
      // log lines.
      posting_log_ = false;
      throw;
    }
    posting_log_ = false;
  });
  engine.application().on_quit.Add([this](int code) { Post("app", "quit", engine::Json{{"code", code}}); }, life_);
  engine.application().on_open_url.Add(
      [this](const std::string& url) {
        Post("app", "open_url", engine::Json{{"url", url}});
      },
      life_);
}

}  // namespace sdk
