#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One cell position of a map sheet: column `x`, row `y` (rows count downwards).
struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

/// Every position of one sheet that carries the same cell text.
struct Data {
  std::vector<Position> pos_list;
  std::string text;
};

/// One sheet of the map resource.
struct BlockData {
  std::vector<Data> data;
  std::string name;
};

/// The map resource ("output"): one BlockData per sheet, in file order.
struct BlockDataList {
  std::vector<BlockData> block_data;

  /// Parses the map resource's JSON text. Absent keys keep their defaults (empty lists and texts,
  /// zero positions); a malformed document, a value of the wrong type, an unknown key, an integer
  /// outside 32 bits, or a sheet name used twice throws engine::LoadError naming `file` and the
  /// field ("output: block_data[1].data[0].pos_list[2].x: expected an integer, got string").
  static BlockDataList Parse(std::string_view text, const std::string& file);
};

}  // namespace game
