// The browser platform's HTTP (app::FetchHttp) in a page, for fetch.test.mjs. The page starts requests with
// fetch_check_start(checker, id, url, max_bytes, timeout_ms) and abandons one with
// fetch_check_cancel(checker, id); every frame the finished ones are reported to the page's
// globalThis.fetchCheck.done(id, success, text, error), as the resource cache would take them up.
#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <string>

#include "app/platforms/browser/FetchHttp.h"

// clang-format off
EM_JS(void, ReportDone, (int id, int success, const char* text, const char* error), {
  globalThis.fetchCheck.done(id, !!success, UTF8ToString(text), UTF8ToString(error));
});
// clang-format on

// clang-format off
EM_JS(void, ReportReady, (void* checker), { globalThis.fetchCheck.ready(checker); });
// clang-format on

namespace {

struct Checker {
  app::FetchHttp http;
  std::map<int, std::shared_ptr<game::HttpGet>> pending;
};

void Poll(void* arg) {
  auto* c = static_cast<Checker*>(arg);
  for (auto it = c->pending.begin(); it != c->pending.end();) {
    if (!it->second->done()) {
      ++it;
      continue;
    }
    const game::HttpGet::Result& r = it->second->result();
    ReportDone(it->first, r.success ? 1 : 0, r.text.c_str(), r.error.c_str());
    it = c->pending.erase(it);
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fetch_check_start(void* checker, int id, const char* url, double max_bytes,
                                            double timeout_ms) {
  game::HttpGet::Options o;
  o.max_bytes = static_cast<std::size_t>(max_bytes);
  o.total_timeout_ms = static_cast<long>(timeout_ms);
  auto* c = static_cast<Checker*>(checker);
  c->pending[id] = c->http.Start(url, o);
}

/// Drops the request unfinished, as a destroyed resource cache does.
EMSCRIPTEN_KEEPALIVE void fetch_check_cancel(void* checker, int id) {
  static_cast<Checker*>(checker)->pending.erase(id);
}

}  // extern "C"

int main() {
  auto* checker = new Checker();  // lives as long as the page
  ReportReady(checker);
  emscripten_set_main_loop_arg(Poll, checker, 0, 0);
  return 0;
}
