// The browser's HTTP: the request runs asynchronously in the browser and its callbacks arrive on
// the main thread between frames, so nothing blocks and nothing is shared across threads. The
// browser follows redirects itself (to http and https only).
#include "FetchHttp.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <utility>

#include "game/data/HttpAddress.h"

// emscripten's fetch keeps its XMLHttpRequest in Fetch.xhrs (ids are 1-based), and closing a fetch
// does not stop the transfer: abort it here so an oversized or abandoned body stops downloading.
// clang-format off
EM_JS(void, tallorder_fetch_abort, (unsigned int id), {
  var xhr = (typeof Fetch !== 'undefined' && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
  if (xhr) xhr.abort();
});
// clang-format on
// clang-format off
EM_JS(int, tallorder_has_xhr, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });
// clang-format on

namespace app {

using game::HttpGet;

namespace {

// Lives until the browser has finished with the request, even if the HttpGet that started it is
// gone: `self` keeps it alive and is released by the last callback.
struct Shared {
  emscripten_fetch_t* fetch = nullptr;
  std::shared_ptr<Shared> self;
  bool done = false;
  bool closing = false;  // set before our own close, which may call the error callback
  std::size_t max_bytes = 0;
  long timeout_ms = 0;
  double started_ms = 0.0;
  HttpGet::Result result;

  static void Finish(Shared* s, bool abort);
  static void OnSuccess(emscripten_fetch_t* f);
  static void OnError(emscripten_fetch_t* f);
  static void OnProgress(emscripten_fetch_t* f);
};

std::string TooLarge(std::size_t max_bytes) { return "response larger than " + std::to_string(max_bytes) + " bytes"; }

void Shared::Finish(Shared* s, bool abort) {
  if (s->closing) return;
  s->closing = true;
  s->done = true;
  if (emscripten_fetch_t* f = std::exchange(s->fetch, nullptr)) {
    if (abort) tallorder_fetch_abort(f->id);
    emscripten_fetch_close(f);
  }
  std::shared_ptr<Shared> keep = std::move(s->self);  // may free `s` on return
}

void Shared::OnSuccess(emscripten_fetch_t* f) {
  auto* s = static_cast<Shared*>(f->userData);
  if (s->closing) return;
  if (f->numBytes > s->max_bytes) {
    s->result.error = TooLarge(s->max_bytes);
  } else {
    s->result.success = true;
    s->result.text.assign(f->data, static_cast<std::size_t>(f->numBytes));
  }
  Finish(s, false);
}

void Shared::OnError(emscripten_fetch_t* f) {
  auto* s = static_cast<Shared*>(f->userData);
  if (s->closing) return;
  if (f->status >= 400) {
    // The same wording as the native transport's, so the log reads the same on both.
    s->result.error = "The requested URL returned error: " + std::to_string(f->status);
  } else if (f->status == 0 && s->timeout_ms > 0 && emscripten_get_now() - s->started_ms >= s->timeout_ms - 1) {
    s->result.error = "Timeout was reached";
  } else if (f->status == 0) {
    s->result.error = "could not reach the server (network error, or the browser refused the response)";
  } else {
    s->result.error = "HTTP status " + std::to_string(f->status);
  }
  Finish(s, false);
}

// Refuses a body above the cap as soon as its length is known or its bytes pass the cap.
void Shared::OnProgress(emscripten_fetch_t* f) {
  auto* s = static_cast<Shared*>(f->userData);
  if (s->closing) return;
  const std::uint64_t seen = f->dataOffset + f->numBytes;
  if (f->totalBytes > s->max_bytes || seen > s->max_bytes) {
    s->result.error = TooLarge(s->max_bytes);
    Finish(s, true);
  }
}

class FetchGet final : public HttpGet {
 public:
  explicit FetchGet(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // An abandoned transfer is stopped; its state goes with the last reference.
  ~FetchGet() override {
    if (!shared_->done) {
      shared_->result.error = "request cancelled";
      Shared::Finish(shared_.get(), true);
    }
  }
  bool done() const override { return shared_->done; }
  const Result& result() const override { return shared_->result; }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::shared_ptr<HttpGet> FetchHttp::Start(std::string url, const HttpGet::Options& options) {
  if (!game::IsHttpAddress(url)) return HttpGet::Failed("unsupported address (only http:// and https:// are fetched)");
  if (!tallorder_has_xhr()) return HttpGet::Failed("no HTTP transport in this runtime (the browser's fetch is needed)");
  auto shared = std::make_shared<Shared>();
  auto get = std::make_shared<FetchGet>(shared);
  shared->max_bytes = options.max_bytes;
  shared->timeout_ms = options.total_timeout_ms;
  shared->started_ms = emscripten_get_now();
  shared->self = shared;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = options.total_timeout_ms > 0 ? static_cast<unsigned long>(options.total_timeout_ms) : 0;
  attr.userData = shared.get();
  attr.onsuccess = Shared::OnSuccess;
  attr.onerror = Shared::OnError;
  attr.onprogress = Shared::OnProgress;
  shared->fetch = emscripten_fetch(&attr, url.c_str());
  if (!shared->fetch) {
    shared->result.error = "could not start an HTTP request";
    shared->done = true;
    shared->self.reset();
  }
  return get;
}

}  // namespace app
