#pragma once
// Runs the game executable for window tests: a private Xvfb server on a free display, and a
// child process with captured output.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/gl/Screenshot.h"

namespace window_test {

/// An Xvfb server on a display it picked itself (-displayfd), killed on destruction. `ok()` is
/// false (with `error()`) when Xvfb is not installed or did not start.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool ok() const { return display_ >= 0; }
  const std::string& error() const { return error_; }
  /// ":N".
  std::string display() const {
    std::string d = ":";
    d += std::to_string(display_);
    return d;
  }

 private:
  int pid_ = -1;
  int display_ = -1;
  std::string error_;
};

struct RunResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

/// The tallorder executable of this build ($TALLORDER_EXE overrides).
std::filesystem::path TallorderExe();
/// Whether a program is on the PATH.
bool HaveProgram(const std::string& name);
/// Runs `args` with DISPLAY set to `display` ("" removes it) and the extra environment `env`,
/// waiting at most `timeout_s`.
RunResult Run(const std::vector<std::string>& args, const std::string& display, int timeout_s = 120,
              const std::vector<std::pair<std::string, std::string>>& env = {});

/// A child process whose output is collected until it ends.
class Child {
 public:
  /// Starts `args` like Run does; `ok()` is false when it could not start.
  Child(const std::vector<std::string>& args, const std::string& display,
        const std::vector<std::pair<std::string, std::string>>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool ok() const { return pid_ > 0; }
  /// Sends SIGTERM (the game ends its run as on a close, with exit code 143) and waits at most `timeout_s`.
  RunResult Stop(int timeout_s = 60);
  /// Waits at most `timeout_s` for the child to end by itself (then kills it).
  RunResult Wait(int timeout_s = 60);
  /// Waits at most `timeout_s` until the child's output holds `needle` (false when it never did,
  /// or the child ended first). A loaded machine boots slower than a fixed sleep allows.
  bool WaitForOutput(const std::string& needle, int timeout_s = 60);

 private:
  int pid_ = -1;
  std::string file_;
};

/// RGB of a pixel (x right, y down from the top-left corner).
struct Rgb {
  int r, g, b;
  int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};
Rgb Pixel(const engine::gl::Picture& p, int x, int y);

}  // namespace window_test
