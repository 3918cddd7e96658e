#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace game {

/// One HTTP(S) GET of a text, run in the background and collected on the main thread.
///
/// Only "http://" and "https://" addresses are fetched (redirects too); certificates and host
/// names are verified; the connection, the whole transfer and stalled transfers are timed out;
/// bodies above `max_bytes` are refused. The owner polls `done()` (once per frame, from a routine)
/// and reads `result()` after it turns true; nothing else is shared with the worker.
///
/// Natively (HttpGet.cpp) libcurl runs on a worker thread. On the web target (HttpGetFetch.cpp)
/// the browser's fetch runs the request and its callbacks arrive on the main thread between
/// frames; the browser applies its own redirect and certificate rules, and only the total timeout
/// and the size cap of `Options` apply there. `Fetch` (blocking) is native only.
class HttpGet {
 public:
  struct Options {
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
    /// A transfer slower than this many bytes per second for `low_speed_time_s` is abandoned.
    long low_speed_limit = 64;
    long low_speed_time_s = 15;
    std::size_t max_bytes = 8u << 20;
    long max_redirects = 5;
  };
  struct Result {
    bool success = false;
    std::string text;
    /// The transport's error text on failure ("Couldn't connect to server",
    /// "The requested URL returned error: 500", ...).
    std::string error;
  };

  /// Starts the request and returns at once.
  static std::shared_ptr<HttpGet> Start(std::string url, const Options& options);
  /// The same request, blocking the calling thread; `cancel` (may be null) aborts it.
  static Result Fetch(const std::string& url, const Options& options, const std::atomic<bool>* cancel = nullptr);

  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;
  /// Abandons a running transfer: the worker stops at its next progress check and is not waited for.
  ~HttpGet();

  bool done() const;
  /// Valid once done() has returned true.
  const Result& result() const;

 private:
  struct Shared;
  HttpGet() = default;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace game
