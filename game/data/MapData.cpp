/*
 * Turns the parsed map resource into sheets that can be searched by cell text or position.
 * StartLoading parses and passes the result to Load, which rebuilds the name list and the sheet
 * map together. Searches scan a sheet's cells one by one and hand back copies, whereas
 * GetSheetInfo gives a pointer into the map.
 */
#include "game/data/MapData.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace game {

namespace {
constexpr const char* MAP_RESOURCE = "output";
}

std::optional<MapData::CellInfo> MapData::SheetInfo::GetCell(int h, int v) const {
  // The upper bounds are exclusive: in a sheet of 3 columns and 2 rows, (2, 1) is searched for and
  // (3, 0) is refused.
  if (h < 0 || v < 0 || h >= cols_count_ || v >= ver_count_) return std::nullopt;
  for (const CellInfo& c : cel_list)
    if (c.column == h && c.verce == v) return c;
  return std::nullopt;
}

std::optional<MapData::CellInfo> MapData::SheetInfo::FindCell(const std::string& text) const {
  for (const CellInfo& c : cel_list)
    if (c.text == text) return c;
  return std::nullopt;
}

std::optional<MapData::CellInfo> MapData::SheetInfo::FindCell(const std::string& text1,
                                                              const std::string& text2) const {
  // One pass tests both texts, so cell order decides, not the order of the arguments.
  for (const CellInfo& c : cel_list)
    if (c.text == text1 || c.text == text2) return c;
  return std::nullopt;
}

std::vector<MapData::CellInfo> MapData::SheetInfo::FindCellList(const std::string& text) const {
  std::vector<CellInfo> out;
  for (const CellInfo& c : cel_list)
    if (c.text == text) out.push_back(c);
  return out;
}

std::optional<MapData::CellInfo> MapData::SheetInfo::FindStartCell(const std::string& text) const {
  // A prefix match: "S" fits both "S→" and "S←".
  for (const CellInfo& c : cel_list)
    if (c.text.starts_with(text)) return c;
  return std::nullopt;
}

std::vector<MapData::CellInfo> MapData::SheetInfo::FindStartCellList(const std::string& text) const {
  std::vector<CellInfo> out;
  for (const CellInfo& c : cel_list)
    if (c.text.starts_with(text)) out.push_back(c);
  return out;
}

void MapData::StartLoading() {
  BlockDataList list;
  if (auto text = engine::Resources::Load<engine::TextAsset>(MAP_RESOURCE)) {
    try {
      list = BlockDataList::Parse(text->text, MAP_RESOURCE);
    } catch (const engine::LoadError& e) {
      engine::Log::Error(e.what());
    }
  }
  // Runs after a failure too, with an empty list, so that sheets from an earlier load don't
  // linger.
  Load(std::move(list));
}

void MapData::Load(BlockDataList list) {
  block_datas_ = std::move(list);
  sheet_names_.clear();
  sheet_list_.clear();
  for (const BlockData& block : block_datas_.block_data) {
    sheet_names_.push_back(block.name);
    SheetInfo sheet;
    // Cells end up grouped by text, not by row; "G" at x 3, y 4 becomes column 3, row 4.
    for (const Data& d : block.data)
      for (const Position& p : d.pos_list) sheet.cel_list.push_back(CellInfo{p.x, p.y, d.text});
    // Names are unique in a parsed resource; a hand-built list keeps the first sheet of a name.
    sheet_list_.emplace(block.name, std::move(sheet));
  }
}

const MapData::SheetInfo* MapData::GetSheetInfo(const std::string& sheet_name) const {
  auto it = sheet_list_.find(sheet_name);
  return it == sheet_list_.end() ? nullptr : &it->second;
}

MapData::SheetInfo* MapData::GetSheetInfo(const std::string& sheet_name) {
  auto it = sheet_list_.find(sheet_name);
  return it == sheet_list_.end() ? nullptr : &it->second;
}

}  // namespace game
