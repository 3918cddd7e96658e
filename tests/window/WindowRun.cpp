/*
 * Starts external programs with fork and exec and collects their output and exit codes under a
 * time limit. XvfbServer supplies a display, whose name the caller passes to Run or Child. Run
 * reads a pipe until the program closes it, while Child leaves the program running and reads its
 * output from a temporary file. A child that is started has to be waited for, or it stays behind
 * as a zombie.
 */
#include "tests/window/WindowRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace window_test {

// On any early return `display_` stays -1, which is what makes ok() false.
XvfbServer::XvfbServer() {
  if (!HaveProgram("Xvfb")) {
    error_ = "Xvfb is not installed (scripts/setup installs xvfb)";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // The write end stays open across exec, so Xvfb can be given its plain descriptor number.
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached when exec fails. _exit skips the exit handlers and buffered output copied from the
    // test process.
    _exit(127);
  }
  // The parent's copy must go, or the read below would never see end of file if Xvfb died, and the
  // loop would run its full 20 seconds.
  close(fds[1]);
  // Xvfb writes the display number once it accepts connections.
  std::string text;
  pollfd pfd{fds[0], POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The number may arrive in pieces, so reading goes on to the newline. The 200 ms poll lets the
  // deadline be checked while nothing arrives.
  while (std::chrono::steady_clock::now() < deadline && text.find('\n') == std::string::npos) {
    if (poll(&pfd, 1, 200) > 0) {
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(fds[0]);
  if (text.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  display_ = std::atoi(text.c_str());
}

XvfbServer::~XvfbServer() {
  // The pid is still -1 when Xvfb was not installed or the pipe failed, and then there is nothing
  // to stop.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::filesystem::path TallorderExe() {
  if (const char* e = std::getenv("TALLORDER_EXE"); e && *e) return e;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Goes up two levels from the running test: /b/tests/x leads to /b/app/tallorder.
  return self.parent_path().parent_path() / "app" / "tallorder";
}

bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  std::size_t start = 0;
  // `start` may equal the size when PATH ends in a colon; the last entry is then empty and is
  // skipped.
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

namespace {
// Forks `args` with stdout and stderr into a pipe; returns the pid and sets *read_fd.
pid_t Start(const std::vector<std::string>& args, const std::string& display,
            const std::vector<std::pair<std::string, std::string>>& env, int* read_fd) {
  int out[2];
  if (pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    dup2(out[1], 1);
    dup2(out[1], 2);
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    // Keeps the program off the desktop's Wayland session. `env` is applied afterwards, so it can
    // override the display settings too.
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // With the write end left to the child, its exit shows up as end of file in Run.
  close(out[1]);
  *read_fd = out[0];
  return pid;
}
}  // namespace

RunResult Run(const std::vector<std::string>& args, const std::string& display, int timeout_s,
              const std::vector<std::pair<std::string, std::string>>& env) {
  RunResult r;
  int fd = -1;
  pid_t pid = Start(args, display, env, &fd);
  if (pid < 0) return r;
  int out[1] = {fd};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  pollfd pfd{out[0], POLLIN, 0};
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      // A killed program did not exit normally, so its exit code is reported as -1 below; the note
      // in the output tells why.
      kill(pid, SIGKILL);
      r.output += "\n[killed after " + std::to_string(timeout_s) + " s]";
      break;
    }
    int n = poll(&pfd, 1, 200);
    if (n > 0) {
      char buf[4096];
      ssize_t k = read(out[0], buf, sizeof buf);
      // Zero means that all writers have closed the pipe, which is the normal way out of the loop.
      if (k <= 0) break;
      r.output.append(buf, static_cast<std::size_t>(k));
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Child::Child(const std::vector<std::string>& args, const std::string& display,
             const std::vector<std::pair<std::string, std::string>>& env) {
  // Output goes to a file, not a pipe: a long run's log would fill a pipe and stall the child.
  char name[] = "/tmp/tallorder-child-XXXXXX";
  int fd = mkstemp(name);
  // Leaves `pid_` at -1, so ok() is false. A program that cannot be executed still gets a pid, and
  // shows up later as exit code 127.
  if (fd < 0) return;
  file_ = name;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fd);
}

// Kills without a grace period if neither Stop nor Wait has collected the child, then removes the
// output file.
Child::~Child() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (!file_.empty()) unlink(file_.c_str());
}

RunResult Child::Stop(int timeout_s) {
  if (pid_ > 0) kill(pid_, SIGTERM);
  return Wait(timeout_s);
}

RunResult Child::Wait(int timeout_s) {
  RunResult r;
  // A second Wait, or one on a child that never started, returns the default result with exit code
  // -1 and no output.
  if (pid_ <= 0) return r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    // WNOHANG gives 0 while the child is running, so this polls about every 50 ms.
    done = waitpid(pid_, &status, WNOHANG) == pid_;
    if (!done) usleep(50 * 1000);
  }
  if (!done) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  // The pid has been collected and the system may reuse it, so the destructor must not signal it.
  pid_ = -1;
  r.exit_code = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(file_);
  r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!done) r.output += "\n[killed after " + std::to_string(timeout_s) + " s]";
  return r;
}

bool Child::WaitForOutput(const std::string& needle, int timeout_s) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    // Rereads the whole file on each pass, so text written in two parts is still found.
    std::ifstream in(file_);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (out.find(needle) != std::string::npos) return true;
    siginfo_t info{};
    // WNOWAIT leaves the exit status in place for Wait. With WNOHANG the call also succeeds while
    // the child runs, leaving `si_pid` 0, hence the comparison.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
      return false;  // ended (left for Wait to collect)
    usleep(100 * 1000);
  }
  return false;
}

// Rows are stored one after another at 4 bytes a pixel: in a picture 100 wide, x 3 and y 2 start
// at byte 812. The coordinates must lie inside the picture, as they are not checked.
Rgb Pixel(const engine::gl::Picture& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}

}  // namespace window_test
