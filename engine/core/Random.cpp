/*
 * Produces random numbers from one state held by the current engine, so each draw, float or
 * integer, shifts those that follow.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

void RandomState::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to run its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

std::uint32_t RandomState::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

float RandomState::NextFloatInclusive() {
  // 24 bits of mantissa, divided by 2^24 - 1 so that both 0 and 1 are reachable.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

std::uint32_t RandomState::NextBelow(std::uint32_t n) {
  if (n == 0) return 0;
  // This is 2^32 mod n. For n = 10 it is 6: rejecting 0 to 5 leaves a multiple of 10 values, so
  // remainders are equally likely.
  std::uint32_t threshold = (0u - n) % n;
  for (;;) {
    std::uint32_t r = NextU32();
    if (r >= threshold) return r % n;
  }
}

static RandomState& State() { return Engine::Require().random(); }

void Random::InitState(std::uint64_t seed) { State().Seed(seed); }

float Random::Range(float min, float max) { return min + (max - min) * State().NextFloatInclusive(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Subtracting in 64 bits keeps a wide range, such as -2 billion to 2 billion, from overflowing
  // int.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(State().NextBelow(span)));
}

float Random::value() { return State().NextFloatInclusive(); }

}  // namespace engine
