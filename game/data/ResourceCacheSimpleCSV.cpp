/*
 * Splits a cell's text into two parts at its first hyphen, keeping the full text beside them.
 */
#include "game/data/ResourceCacheSimpleCSV.h"

namespace game {

ResourceCacheSimpleCSV::SHEET_CELL ResourceCacheSimpleCSV::SHEET_CELL::CreateCell(const std::string& _txt) {
  SHEET_CELL cell;
  cell.txt = _txt;
  const std::size_t hyphen = _txt.find('-');
  // A line break before the hyphen does not prevent the split; only one after it does.
  const bool splits = hyphen != std::string::npos && hyphen > 0 && hyphen + 1 < _txt.size() &&
                      _txt.find('\n', hyphen + 1) == std::string::npos;
  if (splits) {
    cell.txt_0 = _txt.substr(0, hyphen);
    cell.txt_1 = _txt.substr(hyphen + 1);
  } else {
    cell.txt_0 = _txt;
  }
  return cell;
}

}  // namespace game
