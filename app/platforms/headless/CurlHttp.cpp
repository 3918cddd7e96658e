/*
 * Fetches a URL with libcurl, either blocking the caller or on a worker thread per request. Start
 * makes a CurlGet whose worker runs the blocking Fetch, and Fetch hands libcurl two callbacks, one
 * gathering the body under the size cap and one polling the cancel flag. The worker and the
 * request object meet only in a shared state: the result is published by setting `done`, and a
 * cancel travels the other way. Failures come back as text in the result's `error`.
 */
#include "CurlHttp.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <utility>

#include "HeadlessPlatform.h"
#include "game/data/HttpAddress.h"

namespace app {

using game::HttpGet;

namespace {

// Safe to call from several threads at once: call_once makes latecomers wait until the first
// initialisation has finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on Fetch's stack for one transfer; both callbacks receive it as their user pointer.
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
  // Compares with the room left, which cannot wrap because the body never exceeds the cap. With a
  // cap of 100 and 90 bytes held, a chunk of 20 is refused and one of 10 still fits.
  if (n > t->max_bytes - t->body.size()) {
    t->oversize = true;
    // A count other than `n` makes libcurl abort with a general write error, so `oversize` records
    // the real reason.
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// A request on its worker thread. The worker owns its share of the state, so an abandoned request
// ends at the worker's next progress check without being waited for.
class CurlGet final : public HttpGet {
 public:
  struct Shared {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    Result result;  // written by the worker before `done`, read by the owner after it
  };

  CurlGet(std::string url, const Options& options) : shared_(std::make_shared<Shared>()) {
    worker_ = std::thread([shared = shared_, url = std::move(url), options] {
      Result r;
      try {
        // An exception leaving the thread function would terminate the process, so it becomes a
        // failed result instead.
        r = CurlHttp::Fetch(url, options, &shared->cancel);
      } catch (const std::exception& e) {
        r = Result{};
        r.error = e.what();
      }
      shared->result = std::move(r);
      // Release pairs with the acquire load in done(): whoever sees true also sees the whole
      // result.
      shared->done.store(true, std::memory_order_release);
    });
  }
  ~CurlGet() override {
    if (!worker_.joinable()) return;
    if (shared_->done.load(std::memory_order_acquire)) {
      // The worker has nothing left to do but return, so this join is brief.
      worker_.join();
    } else {
      shared_->cancel.store(true, std::memory_order_relaxed);
      worker_.detach();
    }
  }
  bool done() const override { return shared_->done.load(std::memory_order_acquire); }
  // Read it only once done() is true; before that the worker may be writing it.
  const Result& result() const override { return shared_->result; }

 private:
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace

HttpGet::Result CurlHttp::Fetch(const std::string& url, const HttpGet::Options& options,
                                const std::atomic<bool>* cancel) {
  HttpGet::Result r;
  if (!game::IsHttpAddress(url)) {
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
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // libcurl calls the progress function only with this off; otherwise `cancel` would go unnoticed.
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
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
  }
  return r;
}

std::shared_ptr<HttpGet> CurlHttp::Start(std::string url, const HttpGet::Options& options) {
  GlobalInit();
  return std::make_shared<CurlGet>(std::move(url), options);
}

std::unique_ptr<game::HttpService> MakeHeadlessHttp() { return std::make_unique<CurlHttp>(); }

}  // namespace app
