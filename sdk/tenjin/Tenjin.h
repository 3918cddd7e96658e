#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EngineModule.h"

namespace sdk::tenjin {

enum class AppStoreType { Unspecified = 0, GooglePlay = 1, Amazon = 2, Other = 3 };

/// "unspecified", "googleplay", "amazon", "other".
const char* AppStoreTypeName(AppStoreType type);

/// One SDK instance, bound to the key it was obtained with (the key is kept in memory only:
/// never logged, never posted). Accepted calls are posted to the event stream, source "tenjin".
class TenjinInstance {
 public:
  void SetAppStoreType(AppStoreType type);
  /// Reads the consent a consent platform stored in the preferences (the IAB TCF keys
  /// "IABTCF_gdprApplies" and "IABTCF_PurposeConsents"): opted in unless GDPR applies and
  /// purpose 1 is not consented.
  void OptInOutUsingCMP();
  void Connect();
  /// Asks the SDK to collect the impression revenue of the MAX mediation; idempotent.
  void SubscribeAppLovinImpressions();
  /// Reports a purchase. Refused with a warning when the product id is empty, the currency is
  /// not three capital letters, the quantity is below 1 or the price is negative or not finite.
  void Transaction(const std::string& product_id, const std::string& currency_code, int quantity, double unit_price,
                   const std::optional<std::string>& transaction_id, const std::optional<std::string>& receipt,
                   const std::optional<std::string>& signature);

  AppStoreType app_store_type() const { return store_; }
  bool opted_in() const { return opted_in_; }
  int connect_count() const { return connect_count_; }
  bool impressions_subscribed() const { return impressions_subscribed_; }
  int transaction_count() const { return transaction_count_; }

 private:
  AppStoreType store_ = AppStoreType::Unspecified;
  bool opted_in_ = true;
  int connect_count_ = 0;
  bool impressions_subscribed_ = false;
  int transaction_count_ = 0;
};

/// Entry of the SDK.
class Tenjin {
 public:
  /// The instance for `api_key` (the same one for the same key), or null for an empty key. The
  /// instance belongs to the current engine's SDK state and lives as long as the engine.
  static TenjinInstance* GetInstance(const std::string& api_key);
};

/// The SDK's state in one engine: the instances by key.
class TenjinSdk : public engine::EngineModule {
 public:
  static TenjinSdk& Of();
  TenjinInstance* Get(const std::string& api_key);
  std::size_t instance_count() const { return instances_.size(); }

 private:
  std::map<std::string, std::unique_ptr<TenjinInstance>> instances_;
};

}  // namespace sdk::tenjin
