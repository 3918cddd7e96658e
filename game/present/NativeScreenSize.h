#pragma once

namespace kestrel::NativeScreenSize {

/// The ad wrapper's screen-size query, in pixels.
class NativeScreenSize {
 public:
  static int GetWidth();
  static int GetHeight();
};

}  // namespace kestrel::NativeScreenSize
