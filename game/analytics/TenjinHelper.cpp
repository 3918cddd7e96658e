/*
 * Connects to the Tenjin SDK and reports purchases through it. StartTenjin loads the settings,
 * sets started_ and calls TenjinConnect, which OnApplicationPause repeats when the application
 * resumes. TenjinConnect and the purchase methods get the SDK instance from GetTenjinInstance,
 * which gives null until started_ is set. The component that Instance returns is kept in an engine
 * module written by CreateInstance and Awake.
 */
#include "game/analytics/TenjinHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/analytics/TenjinReceipt.h"
#include "game/analytics/TenjinSettings.h"

namespace game::TenjinHelpers {

namespace {
struct TenjinHelperState final : engine::EngineModule {
  engine::Ref<TenjinHelper> instance;
};
TenjinHelperState& S() { return engine::Engine::Require().GetOrAddModule<TenjinHelperState>(); }
}  // namespace

TenjinHelper* TenjinHelper::Instance() { return S().instance.get(); }

void TenjinHelper::CreateInstance() {
  if (Instance()) return;
  engine::Engine& e = engine::Engine::Require();
  engine::GameObject* go = e.CreateGameObject("TenjinHelper");
  e.DontDestroyOnLoad(go);
  // Stores the same component that Awake may already have stored, so it does not matter which of
  // the two comes first.
  S().instance = go->AddComponent<TenjinHelper>();
}

void TenjinHelper::Awake() {
  // One placed in a scene serves as the instance when none was created at start.
  if (!Instance()) S().instance = this;
}

bool TenjinHelper::StartTenjin() {
  if (started_) return true;
  if (!TenjinSettings::IsLoaded()) {
    if (!TenjinSettings::Load()) {
      engine::Log::Error("TenjinSettings.Load is failed");
      return false;
    }
    engine::Log::Info("TenjinSettings.Load is success");
  }
  // Must come before TenjinConnect, because GetTenjinInstance returns null while started_ is
  // false.
  started_ = true;
  return TenjinConnect();
}

bool TenjinHelper::TenjinConnect() {
  sdk::tenjin::TenjinInstance* tenjin = GetTenjinInstance();
  if (!tenjin) return false;
  // Store type and consent are handed over before Connect, so that they are in place when the
  // connection starts.
  SetStore(tenjin);
  tenjin->OptInOutUsingCMP();
  tenjin->Connect();
  if (TenjinSettings::GetActiveAdRevenue()) tenjin->SubscribeAppLovinImpressions();
  engine::Log::Info("TenjinConnect is started");
  return true;
}

sdk::tenjin::TenjinInstance* TenjinHelper::GetTenjinInstance() {
  if (!started_) return nullptr;
  const std::optional<std::string> key = TenjinSettings::GetSDKKey();
  // No key means that no settings are loaded, an empty one that the field was blank or left out;
  // both end in the same error, which does not show the key.
  if (!key || key->empty()) {
    engine::Log::Error("TenjinSettings.GetSDKKey is failed");
    return nullptr;
  }
  return sdk::tenjin::Tenjin::GetInstance(*key);
}

void TenjinHelper::SetStore(sdk::tenjin::TenjinInstance* tenjinInstance) {
  if (tenjinInstance) tenjinInstance->SetAppStoreType(sdk::tenjin::AppStoreType::GooglePlay);
}

void TenjinHelper::OnSuccessPurchase(double localizedPrice, const std::string& isoCurrencyCode,
                                     const std::optional<std::string>& receipt, const std::string& productDefinitionId,
                                     const std::optional<std::string>& /*iosTransactionId*/) {
  if (!started_ || !receipt) return;
  const double unit_price = localizedPrice;
  const std::optional<TenjinReceipt> parts = TenjinReceipt::Parse(*receipt);
  if (!parts) return;
  // The "json" text travels as the receipt and "signature" beside it; with the quantity fixed at
  // 1, the unit price is the whole price.
  CompletedAndroidPurchase(productDefinitionId, isoCurrencyCode, 1, unit_price, parts->json, parts->signature);
}

void TenjinHelper::CompletedAndroidPurchase(const std::string& ProductId, const std::string& CurrencyCode, int Quantity,
                                            double UnitPrice, const std::optional<std::string>& Receipt,
                                            const std::optional<std::string>& Signature) {
  if (!started_) return;
  // Android purchases pass no transaction id and iOS purchases no signature; both use the same SDK
  // call with the unused place left empty.
  if (auto* tenjin = GetTenjinInstance())
    tenjin->Transaction(ProductId, CurrencyCode, Quantity, UnitPrice, std::nullopt, Receipt, Signature);
}

void TenjinHelper::CompletedIosPurchase(const std::string& ProductId, const std::string& CurrencyCode, int Quantity,
                                        double UnitPrice, const std::optional<std::string>& TransactionId,
                                        const std::optional<std::string>& Receipt) {
  if (!started_) return;
  if (auto* tenjin = GetTenjinInstance())
    tenjin->Transaction(ProductId, CurrencyCode, Quantity, UnitPrice, TransactionId, Receipt, std::nullopt);
}

void TenjinHelper::OnApplicationPause(bool pauseStatus) {
  // StartTenjin would return at once here because started_ is set, so TenjinConnect is called
  // directly.
  if (!pauseStatus && started_) TenjinConnect();
}

}  // namespace game::TenjinHelpers
