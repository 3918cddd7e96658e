#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/data/BlockDataList.h"

namespace game {

/// Every sheet of the map resource "output", by name. Lives on "SystemCore"/"MapData".
class MapData : public engine::Behaviour {
 public:
  struct CellInfo {
    std::int32_t column = -1;
    std::int32_t verce = -1;  // row
    std::string text;
  };
  struct SheetInfo {
    /// Column and row counts; the loader leaves them at 0, so GetCell answers none until content
    /// sets them.
    std::int32_t cols_count_ = 0;
    std::int32_t ver_count_ = 0;
    std::vector<CellInfo> cel_list;  // file order

    /// None outside [0, cols_count_) x [0, ver_count_); else the first cell at (h, v), or none.
    std::optional<CellInfo> GetCell(int h, int v) const;
    std::optional<CellInfo> FindCell(const std::string& text) const;
    std::optional<CellInfo> FindCell(const std::string& text1, const std::string& text2) const;
    std::vector<CellInfo> FindCellList(const std::string& text) const;
    /// As FindCell / FindCellList, for cells whose text begins with `text`.
    std::optional<CellInfo> FindStartCell(const std::string& text) const;
    std::vector<CellInfo> FindStartCellList(const std::string& text) const;
  };

  /// Reads "output" and rebuilds the sheets. A missing or malformed resource logs the error
  /// (naming the file and field) and leaves no sheets.
  void StartLoading();
  /// Rebuilds the sheets from `list` (what StartLoading does after parsing).
  void Load(BlockDataList list);

  const std::vector<std::string>& GetSheetNames() const { return sheet_names_; }
  /// The sheet of that name, or null. Valid until the next load.
  const SheetInfo* GetSheetInfo(const std::string& sheet_name) const;
  SheetInfo* GetSheetInfo(const std::string& sheet_name);

 private:
  BlockDataList block_datas_;
  std::vector<std::string> sheet_names_;
  std::map<std::string, SheetInfo> sheet_list_;
};

}  // namespace game
