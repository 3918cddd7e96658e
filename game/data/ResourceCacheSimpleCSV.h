#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/ResourceCacheText.h"

namespace game {

/// A text cache with containers for a workbook of sheets of cells. What fills `sheets` is up to
/// the content; the cell split is fixed.
class ResourceCacheSimpleCSV : public ResourceCacheText {
 public:
  struct SHEET_CELL {
    std::string txt;
    std::string txt_0;  // before the first hyphen
    std::string txt_1;  // after it
    /// A cell of `_txt`, split at its first hyphen when there is text on both sides of it (and no
    /// line break after it): "A-B-C" gives "A" and "B-C"; "A-", "-A" and "A" stay whole with an
    /// empty second part.
    static SHEET_CELL CreateCell(const std::string& _txt);
  };
  struct SHEET {
    std::string name;
    std::int32_t cols_cnt = 0;
    std::vector<std::vector<SHEET_CELL>> data_table;
  };
  struct IN_SHEET {
    std::string name;
    std::vector<std::string> data;
  };
  struct IN_BOOK {
    std::vector<IN_SHEET> data_list;
  };

  std::vector<SHEET> sheets;
};

}  // namespace game
