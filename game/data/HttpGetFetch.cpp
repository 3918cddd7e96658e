// HttpGet on the web target: the browser's own HTTP stack through emscripten's fetch API. The
// request runs asynchronously in the browser; its callbacks arrive on the main thread between
// frames, so nothing blocks and nothing is shared across threads. The browser verifies
// certificates and follows redirects itself (to http and https only).
#include "game/data/HttpGet.h"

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

namespace game {

// Lives until the browser has finished with the request, even if the HttpGet that started it is
// gone: `self` keeps it alive and is released by the last callback.
struct HttpGet::Shared {
  emscripten_fetch_t* fetch = nullptr;
  std::shared_ptr<Shared> self;
  bool done = false;
  bool closing = false;  // set before our own close, which may call the error callback
  std::size_t max_bytes = 0;
  long timeout_ms = 0;
  double started_ms = 0.0;
  Result result;

  static void Finish(Shared* s, bool abort);
  static void OnSuccess(emscripten_fetch_t* f);
  static void OnError(emscripten_fetch_t* f);
  static void OnProgress(emscripten_fetch_t* f);
};

namespace {

std::string TooLarge(std::size_t max_bytes) { return "response larger than " + std::to_string(max_bytes) + " bytes"; }

}  // namespace

void HttpGet::Shared::Finish(Shared* s, bool abort) {
  if (s->closing) return;
  s->closing = true;
  s->done = true;
  if (emscripten_fetch_t* f = std::exchange(s->fetch, nullptr)) {
    if (abort) tallorder_fetch_abort(f->id);
    emscripten_fetch_close(f);
  }
  std::shared_ptr<Shared> keep = std::move(s->self);  // may free `s` on return
}

void HttpGet::Shared::OnSuccess(emscripten_fetch_t* f) {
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

void HttpGet::Shared::OnError(emscripten_fetch_t* f) {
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
void HttpGet::Shared::OnProgress(emscripten_fetch_t* f) {
  auto* s = static_cast<Shared*>(f->userData);
  if (s->closing) return;
  const std::uint64_t seen = f->dataOffset + f->numBytes;
  if (f->totalBytes > s->max_bytes || seen > s->max_bytes) {
    s->result.error = TooLarge(s->max_bytes);
    Finish(s, true);
  }
}

HttpGet::Result HttpGet::Fetch(const std::string& url, const Options&, const std::atomic<bool>*) {
  Result r;
  r.error = IsHttpAddress(url) ? "a blocking HTTP request is not available in the browser (use HttpGet::Start)"
                               : "unsupported address (only http:// and https:// are fetched)";
  return r;
}

std::shared_ptr<HttpGet> HttpGet::Start(std::string url, const Options& options) {
  std::shared_ptr<HttpGet> get(new HttpGet());
  auto shared = std::make_shared<Shared>();
  get->shared_ = shared;
  if (!IsHttpAddress(url)) {
    shared->result.error = "unsupported address (only http:// and https:// are fetched)";
    shared->done = true;
    return get;
  }
  if (!tallorder_has_xhr()) {
    shared->result.error = "no HTTP transport in this runtime (the browser's fetch is needed)";
    shared->done = true;
    return get;
  }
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

HttpGet::~HttpGet() {
  // An abandoned transfer is stopped; its state goes with the last reference.
  if (shared_ && !shared_->done) {
    shared_->result.error = "request cancelled";
    Shared::Finish(shared_.get(), true);
  }
}

bool HttpGet::done() const { return shared_->done; }

const HttpGet::Result& HttpGet::result() const { return shared_->result; }

}  // namespace game
