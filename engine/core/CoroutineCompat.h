#pragma once
// The C++20 coroutine support library under one name, `engine::coro`, whichever header the
// standard library has: <coroutine> (libstdc++, newer libc++) or only <experimental/coroutine>
// (the libc++ that ships with the web toolchain, namespace std::experimental). The compiler
// accepts both; routine code names `coro::coroutine_handle` and `coro::suspend_always` and is
// otherwise unchanged.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}  // namespace engine
#else
#include <experimental/coroutine>
// clang 14 warns at every coroutine that the experimental traits will go away; that is the only
// library this toolchain has, so the warning says nothing actionable. It stays off for the rest of
// any file that includes this header.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace engine {
namespace coro = std::experimental;
}  // namespace engine
#endif
