#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game::TenjinHelpers {

/// The parts of a store purchase receipt that attribution reports.
struct TenjinReceipt {
  std::string json;       // the purchase data
  std::string signature;  // the store's signature of it

  /// Reads a receipt: a JSON object whose "Payload" member is JSON text of an object with the
  /// text members "json" and "signature". None for anything else (not JSON, too deeply nested,
  /// not an object, a member missing or not text). Pure: no log, no engine, never throws, so it
  /// can be fed arbitrary bytes.
  static std::optional<TenjinReceipt> Parse(std::string_view receipt) noexcept;
};

}  // namespace game::TenjinHelpers
