// Store purchase receipts handed to attribution: any bytes either give nothing or the two
// members of the payload, and a receipt rebuilt from those members reads back the same.
#include <cstddef>
#include <cstdint>

#include "engine/assets/JsonUtil.h"
#include "fuzz/FuzzEngine.h"
#include "game/analytics/TenjinReceipt.h"

using game::TenjinHelpers::TenjinReceipt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<TenjinReceipt> r = TenjinReceipt::Parse(fuzzing::AsText(data, size));
  if (!r) return 0;
  engine::Json payload;
  try {
    payload = engine::Json{{"json", r->json}, {"signature", r->signature}};
    // Members taken from the receipt may hold bytes that are not UTF-8; JSON text cannot carry
    // them, so such a receipt cannot be rebuilt (and needs not be).
    std::string rebuilt = engine::Json{{"Store", "GooglePlay"}, {"Payload", payload.dump()}}.dump();
    std::optional<TenjinReceipt> again = TenjinReceipt::Parse(rebuilt);
    if (!again || again->json != r->json || again->signature != r->signature)
      fuzzing::Violation("a receipt rebuilt from its members reads back differently");
  } catch (const engine::Json::type_error&) {}
  return 0;
}
