// The map sheet ("output"): any text either fails with a LoadError naming the file and the field,
// or gives sheets with distinct names.
#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/assets/LoadError.h"
#include "fuzz/FuzzEngine.h"
#include "game/data/BlockDataList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::BlockDataList sheet;
  try {
    sheet = game::BlockDataList::Parse(fuzzing::AsText(data, size), "output");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "output");
    return 0;
  }
  std::set<std::string> names;
  for (const auto& b : sheet.block_data)
    if (!names.insert(b.name).second) fuzzing::Violation("a sheet name used twice was accepted");
  return 0;
}
