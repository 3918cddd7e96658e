#include "sdk/tenjin/Tenjin.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "sdk/EventStream.h"

namespace sdk::tenjin {

namespace {

void Post(const std::string& name, engine::Json params = engine::Json::object()) {
  EventStream::Of().Post("tenjin", name, std::move(params));
}

// An absent value becomes JSON null, so the key stays in the event; a present but empty string
// stays a string.
engine::Json OrNull(const std::optional<std::string>& s) { return s ? engine::Json(*s) : engine::Json(nullptr); }

// Checks the form only: "USD" passes, "usd" and "US" fail, and an unassigned code such as "ABC"
// passes too.
bool IsCurrencyCode(const std::string& c) {
  if (c.size() != 3) return false;
  for (char ch : c)
    if (ch < 'A' || ch > 'Z') return false;
  return true;
}

}  // namespace

// The default branch also covers values cast from outside the enumeration.
const char* AppStoreTypeName(AppStoreType type) {
  switch (type) {
    case AppStoreType::GooglePlay: return "googleplay";
    case AppStoreType::Amazon: return "amazon";
    case AppStoreType::Other: return "other";
    default: return "unspecified";
  }
}

void TenjinInstance::SetAppStoreType(AppStoreType type) {
  store_ = type;
  Post("set_app_store_type", {{"store", AppStoreTypeName(type)}});
}

void TenjinInstance::OptInOutUsingCMP() {
  // A missing flag reads as 0, which counts as GDPR not applying and leaves the player opted in.
  const bool gdpr_applies = engine::Prefs::GetInt("IABTCF_gdprApplies", 0) == 1;
  const std::string purposes = engine::Prefs::GetString("IABTCF_PurposeConsents", "");
  // The first character stands for purpose 1: with GDPR applying, "1000" opts in, while "0111" or
  // an empty string opts out.
  opted_in_ = !gdpr_applies || (!purposes.empty() && purposes[0] == '1');
  Post("opt_in_out_using_cmp", {{"gdpr_applies", gdpr_applies}, {"opted_in", opted_in_}});
}

void TenjinInstance::Connect() {
  ++connect_count_;
  Post("connect", {{"store", AppStoreTypeName(store_)}, {"opted_in", opted_in_}});
}

void TenjinInstance::SubscribeAppLovinImpressions() {
  impressions_subscribed_ = true;
  Post("subscribe_applovin_impressions");
}

void TenjinInstance::Transaction(const std::string& product_id, const std::string& currency_code, int quantity,
                                 double unit_price, const std::optional<std::string>& transaction_id,
                                 const std::optional<std::string>& receipt,
                                 const std::optional<std::string>& signature) {
  std::string why;
  if (product_id.empty())
    why = "the product id is empty";
  else if (!IsCurrencyCode(currency_code))
    why = "the currency code is not three capital letters";
  else if (quantity < 1)
    why = "the quantity is below 1";
  else if (!std::isfinite(unit_price) || unit_price < 0.0)
    why = "the unit price is negative or not a number";
  if (!why.empty()) {
    engine::Log::Warning("Tenjin: transaction dropped: " + why);
    return;
  }
  ++transaction_count_;
  Post("transaction", {{"productId", product_id},
                       {"currencyCode", currency_code},
                       {"quantity", quantity},
                       {"unitPrice", unit_price},
                       {"transactionId", OrNull(transaction_id)},
                       {"receipt", OrNull(receipt)},
                       {"signature", OrNull(signature)}});
}

TenjinSdk& TenjinSdk::Of() { return engine::Engine::Require().GetOrAddModule<TenjinSdk>(); }

TenjinInstance* TenjinSdk::Get(const std::string& api_key) {
  // Tested before the lookup because operator[] would insert a slot for the empty key and raise
  // instance_count.
  if (api_key.empty()) return nullptr;
  auto& slot = instances_[api_key];
  if (!slot) slot = std::make_unique<TenjinInstance>();
  return slot.get();
}

TenjinInstance* Tenjin::GetInstance(const std::string& api_key) {
  TenjinInstance* i = TenjinSdk::Of().Get(api_key);
  // Posted on every successful call, not only when the instance is created.
  if (i) Post("get_instance");
  return i;
}

}  // namespace sdk::tenjin
