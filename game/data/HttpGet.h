#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/EngineModule.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

/// One HTTP(S) GET of a text, run in the background and collected on the main thread.
///
/// Only "http://" and "https://" addresses are fetched (redirects too); certificates and host
/// names are verified; the connection, the whole transfer and stalled transfers are timed out;
/// bodies above `max_bytes` are refused. The owner polls `done()` (once per frame, from a routine)
/// and reads `result()` after it turns true; nothing else is shared with the transfer.
///
/// The transfer is the platform's: it installs an HttpService in the engine when it attaches
/// (libcurl on a worker thread natively, the browser's fetch on the page, whose own redirect and
/// certificate rules apply there). Without one every request fails at once with
/// "no HTTP on this platform".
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

  /// Starts the request through the current engine's HttpService and returns at once.
  static std::shared_ptr<HttpGet> Start(std::string url, const Options& options);
  /// A request that has already ended with `error`.
  static std::shared_ptr<HttpGet> Failed(std::string error);

  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;
  /// Abandons a running transfer: it stops at its next chance and is not waited for.
  virtual ~HttpGet() = default;

  virtual bool done() const = 0;
  /// Valid once done() has returned true.
  virtual const Result& result() const = 0;

 protected:
  HttpGet() = default;
};

/// How a platform runs HttpGet's transfers. The engine holds it (as a module) until the engine
/// ends; a request started from it may outlive it.
class HttpService : public engine::EngineModule {
 public:
  virtual std::shared_ptr<HttpGet> Start(std::string url, const HttpGet::Options& options) = 0;
};

/// Makes `service` the HTTP of `engine`'s requests (a platform's Attach calls this); null keeps
/// the one it has.
void InstallHttp(engine::Engine& engine, std::unique_ptr<HttpService> service);

}  // namespace game
