/*
 * Extracts the purchase data and its signature from a store receipt, which carries JSON as text
 * inside JSON: the outer object is parsed first, then its "Payload" text.
 */
#include "game/analytics/TenjinReceipt.h"

#include "engine/assets/JsonUtil.h"

namespace game::TenjinHelpers {

namespace {
// Gives null both for a missing member and for one that is not text. The pointer leads into obj,
// so obj must outlive it.
const engine::Json* StringMember(const engine::Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? &*it : nullptr;
}
}  // namespace

std::optional<TenjinReceipt> TenjinReceipt::Parse(std::string_view receipt) noexcept {
  try {
    const engine::Json outer = engine::ParseJson(receipt, "receipt");
    if (!outer.is_object()) return std::nullopt;
    const engine::Json* payload_text = StringMember(outer, "Payload");
    if (!payload_text) return std::nullopt;
    const engine::Json payload = engine::ParseJson(payload_text->get_ref<const std::string&>(), "receipt Payload");
    if (!payload.is_object()) return std::nullopt;
    const engine::Json* json = StringMember(payload, "json");
    const engine::Json* signature = StringMember(payload, "signature");
    if (!json || !signature) return std::nullopt;
    // Copies both texts, since payload ends with this scope.
    return TenjinReceipt{json->get<std::string>(), signature->get<std::string>()};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace game::TenjinHelpers
