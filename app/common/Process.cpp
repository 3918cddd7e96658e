/*
 * Opens missing standard descriptors at start-up and turns SIGINT and SIGTERM into a flag that
 * StopOnSignal polls after a frame's step.
 */
#include "Process.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace app {

namespace {
// The only process-wide state here: a signal handler can do nothing but set a flag.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void OnStopSignal(int sig) {
  if (g_stop_signal == sig) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_stop_signal = sig;
}
}  // namespace

void EnsureStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // Lower descriptors are open by now, so open normally returns fd itself, which must then stay
    // open.
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int StopSignal() { return g_stop_signal; }

std::optional<int> StopOnSignal::AfterStep(engine::Engine&) {
  // SIGINT is 2, so Ctrl+C gives exit code 130.
  if (int sig = g_stop_signal) return 128 + sig;
  return std::nullopt;
}

}  // namespace app
