/*
 * Supplies the answers a platform inherits when it overrides nothing: a data folder taken from the
 * environment and a benchmark report on standard error.
 */
#include "Platform.h"

#include <cstdio>
#include <cstdlib>

namespace app {

std::filesystem::path Platform::DataDir() const {
  // A variable that is set but empty counts as unset; with XDG_DATA_HOME=/data the folder is
  // /data/tallorder.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tallorder";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/tallorder";
  // This last resort is relative, so it depends on the working directory.
  return std::filesystem::path(".tallorder-data");
}

void Platform::ReportBench(const BenchFigures& f) {
  std::fprintf(stderr,
               "tallorder: bench %lld frames at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms, mean %.2f ms\n",
               static_cast<long long>(f.frames), f.width, f.height, f.median, f.p99, f.max, f.mean);
  std::fprintf(stderr, "tallorder: bench main-thread CPU per frame: median %.2f ms, p99 %.2f ms\n", f.cpu_median,
               f.cpu_p99);
  // Without profiling the pass times were not measured, and their zeros would read as results.
  if (f.profiled)
    std::fprintf(stderr,
                 "tallorder: bench passes (mean ms): collect %.2f, shadow %.2f, opaque %.2f, transparent %.2f, "
                 "post %.2f, ui %.2f; %d draws, %d instances\n",
                 f.passes[0], f.passes[1], f.passes[2], f.passes[3], f.passes[4], f.passes[5], f.draw_calls,
                 f.instances);
}

}  // namespace app
