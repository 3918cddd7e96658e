#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "sdk/tenjin/Tenjin.h"

namespace game::TenjinHelpers {

/// Connects the game to attribution: reads the SDK key and the revenue switch from the settings
/// resource, starts the SDK once at boot, connects again whenever the application returns from
/// the background, and reports purchases. One instance per program run, on the persistent object
/// "TenjinHelper" (CreateInstance). The SDK key is never logged.
class TenjinHelper : public engine::Behaviour {
 public:
  /// The single instance, or null before CreateInstance (or after its object was destroyed).
  static TenjinHelper* Instance();
  /// Run once at application start: creates "TenjinHelper", keeps it across scene loads and
  /// stores the component in Instance. Does nothing while an instance exists.
  static void CreateInstance();

  /// Set once the settings have loaded (not once a connection succeeded).
  bool Started() const { return started_; }
  void set_started(bool v) { started_ = v; }

  /// Loads the settings (once) and connects. Returns true at once when already started; false
  /// when the settings cannot be loaded (a later call tries again).
  bool StartTenjin();
  /// Store type, consent, connect, and the revenue subscription if the settings ask for it.
  bool TenjinConnect();
  /// The SDK instance for the configured key; null unless started, or when the key is empty.
  sdk::tenjin::TenjinInstance* GetTenjinInstance();
  void SetStore(sdk::tenjin::TenjinInstance* tenjinInstance);

  /// Reports a store purchase from its receipt (quantity 1, any platform). Nothing is reported
  /// unless started, or when the receipt is missing or lacks "Payload", "json" or "signature".
  /// `localizedPrice` is the store's decimal price.
  void OnSuccessPurchase(double localizedPrice, const std::string& isoCurrencyCode,
                         const std::optional<std::string>& receipt, const std::string& productDefinitionId,
                         const std::optional<std::string>& iosTransactionId);
  void CompletedAndroidPurchase(const std::string& ProductId, const std::string& CurrencyCode, int Quantity,
                                double UnitPrice, const std::optional<std::string>& Receipt,
                                const std::optional<std::string>& Signature);
  void CompletedIosPurchase(const std::string& ProductId, const std::string& CurrencyCode, int Quantity,
                            double UnitPrice, const std::optional<std::string>& TransactionId,
                            const std::optional<std::string>& Receipt);

  void Awake() override;
  /// Returning from the background (`pauseStatus` false) reconnects once started.
  void OnApplicationPause(bool pauseStatus) override;

 private:
  bool started_ = false;
};

}  // namespace game::TenjinHelpers
