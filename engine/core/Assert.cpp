#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
AssertHook& Hook() {
  static AssertHook hook;  // process-wide by nature: it guards programmer errors everywhere
  return hook;
}
}  // namespace

void SetAssertHook(AssertHook hook) { Hook() = std::move(hook); }

void AssertFailed(std::string_view message) {
  if (Hook()) {
    Hook()(message);
    return;
  }
  std::fprintf(stderr, "[exception] %s\n", std::string(message).c_str());
  std::abort();
}

}  // namespace engine
