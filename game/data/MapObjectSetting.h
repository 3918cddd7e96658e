#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

/// Which source object stands for which cell text on a map sheet.
class MapObjectSetting : public engine::Behaviour {
 public:
  using Entry = std::pair<std::string, std::string>;  // cell text -> source object name

  /// Sets the table to exactly its two entries: "箱" -> "Block", "支柱" -> "Strut" (again on
  /// every call, so repeated set-ups never grow it).
  void Init();
  /// The entries in insertion order.
  const std::vector<Entry>& obj_name_map() const { return obj_name_map_; }
  /// The source name for a cell text, or null.
  const std::string* Find(const std::string& text) const;

 private:
  std::vector<Entry> obj_name_map_;
};

}  // namespace game
