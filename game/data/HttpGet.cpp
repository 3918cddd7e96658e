/*
 * Downloads a text over HTTP with libcurl, either blocking in Fetch or on a worker thread that
 * Start launches around the same Fetch. The worker and its owner share one reference-counted
 * block: the owner may raise `cancel`, and the worker writes the result and then raises `done`.
 * Because the worker holds its own reference, the owner can be destroyed in mid-transfer. The
 * result must not be read before `done` is seen.
 */
#include "game/data/HttpGet.h"

#include "game/data/HttpAddress.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace game {

struct HttpGet::Shared {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  Result result;  // written by the worker before `done`, read by the owner after it
};

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  std::size_t max_bytes = 0;
  bool oversize = false;
  const std::atomic<bool>* cancel = nullptr;
};

// The cap is enforced here because libcurl does not apply CURLOPT_MAXFILESIZE_LARGE to bodies
// sent without a length.
std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Written as a subtraction so it cannot overflow: the body never grows past the cap, so the
  // difference never goes below zero. With a cap of 100 and 90 bytes held, a chunk of 10 is kept
  // and one of 11 is refused.
  if (n > t->max_bytes - t->body.size()) {
    t->oversize = true;
    // Accepting fewer bytes than offered makes libcurl end with a general write error, so
    // `oversize` is what tells Fetch the real cause.
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero return makes libcurl abort the transfer. Relaxed order is enough, as the flag
  // guards no other data.
  return t->cancel && t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

HttpGet::Result HttpGet::Fetch(const std::string& url, const Options& options, const std::atomic<bool>* cancel) {
  Result r;
  if (!IsHttpAddress(url)) {
    r.error = "unsupported address (only http:// and https:// are fetched)";
    return r;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "could not create an HTTP transfer";
    return r;
  }
  Transfer t;
  t.max_bytes = options.max_bytes;
  t.cancel = cancel;
  char errbuf[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.max_redirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_limit);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.low_speed_time_s);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: safe on a worker thread
  // Turns a status of 400 or above into a failed transfer; otherwise an error page would come back
  // as a successful text.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; without this line OnProgress would never run and `cancel`
  // would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);

  if (code == CURLE_OK) {
    r.success = true;
    r.text = std::move(t.body);
  } else if (t.oversize || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "response larger than " + std::to_string(options.max_bytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    r.error = "request cancelled";
  } else {
    // The buffer holds the more specific message but can stay empty, in which case the code's
    // general text is used.
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
  }
  return r;
}

std::shared_ptr<HttpGet> HttpGet::Start(std::string url, const Options& options) {
  // Done on the calling thread before the worker exists; the call inside Fetch then finds the
  // setup complete.
  GlobalInit();
  std::shared_ptr<HttpGet> get(new HttpGet());
  get->shared_ = std::make_shared<Shared>();
  // The lambda copies the shared pointer, address and options and never touches the HttpGet, which
  // may be gone before the transfer ends.
  get->worker_ = std::thread([shared = get->shared_, url = std::move(url), options] {
    Result r;
    // An exception leaving a thread's function would end the program, so a standard one becomes a
    // failed result, dropping anything half filled.
    try {
      r = Fetch(url, options, &shared->cancel);
    } catch (const std::exception& e) {
      r = Result{};
      r.error = e.what();
    }
    shared->result = std::move(r);
    // Must follow the write of the result: the release here pairs with the acquire in done(), so
    // whoever sees true also sees the finished result.
    shared->done.store(true, std::memory_order_release);
  });
  return get;
}

HttpGet::~HttpGet() {
  // Destroying a thread object that is still joinable terminates the program, so both branches
  // below must join or detach it.
  if (!worker_.joinable()) return;
  if (shared_->done.load(std::memory_order_acquire)) {
    // Raising `done` is the worker's last step on the shared state, so this join waits only for
    // the thread to wind down.
    worker_.join();
  } else {
    shared_->cancel.store(true, std::memory_order_relaxed);
    worker_.detach();  // it owns its share of the state and ends at its next progress check
  }
}

bool HttpGet::done() const { return shared_->done.load(std::memory_order_acquire); }

const HttpGet::Result& HttpGet::result() const { return shared_->result; }

}  // namespace game
