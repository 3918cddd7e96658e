#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// The tiling picture ground materials draw their detail from (see the renderer's "_Detail*"
/// material properties): `size` x `size` RGBA texels, row by row, that repeat without a seam.
/// r: fine grain (grass, sand), g: broad soft patches, b: paving cells (0 in a cell's middle,
/// 1 on the joint between two cells), a: 255. The same every time (no random state is used).
struct DetailPattern {
  int size = 0;
  std::vector<std::uint8_t> rgba;

  static DetailPattern Make(int size = 256);
};

}  // namespace engine
