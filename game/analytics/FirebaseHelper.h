#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdEvent.h"
#include "game/ads/ILRDData.h"
#include "sdk/firebase/FirebaseAnalytics.h"

namespace game {

class FirebaseFps;

/// The game's one entry to Firebase Analytics. Static members only; the state behind them lives
/// once per engine (one per program run). Starts Firebase once (InitCore), then sends the level
/// events, the impression revenue ("ad_impression_self"), the A/B test group and the sampler's
/// "fps" events. Every send is gated on IsReadyCore: what is sent before Firebase has finished
/// starting is dropped, not queued. Main thread only.
class FirebaseHelper {
 public:
  /// A parameterless event; the helper raises it only when one is set.
  using CoreEvent = kestrel::AdEvent<>;

  static bool IsInitialisingCore();
  static void set_is_initialising_core(bool v);
  static bool IsReadyCore();
  static void set_is_ready_core(bool v);
  /// Readiness of a messaging service; nothing in the game sets it.
  static bool IsReadyMessaging();
  static void set_is_ready_messaging(bool v);
  /// IsReadyCore and IsReadyMessaging.
  static bool IsReady();

  /// Created empty on first use; a caller may replace them, or set null for none.
  static std::shared_ptr<CoreEvent> OnStartCoreInit();
  static void set_on_start_core_init(std::shared_ptr<CoreEvent> e);
  static std::shared_ptr<CoreEvent> OnSuccessCoreInit();
  static void set_on_success_core_init(std::shared_ptr<CoreEvent> e);
  static std::shared_ptr<CoreEvent> OnFailCoreInit();
  static void set_on_fail_core_init(std::shared_ptr<CoreEvent> e);

  /// Starts Firebase: the sampler, then the asynchronous dependency check whose answer arrives on
  /// the main thread in a later frame. Ignored while initialising or once ready.
  static void InitCore();
  /// The set-up after a successful dependency check (internal): collection on, the stored
  /// "TrackingUserId" (created once) as the user id, a 30-minute session time-out, ready.
  static void InitializeFirebase();
  /// Finds the loaded FirebaseFps or creates "FirebaseFpsCounter" with one; keeps it alive across
  /// scene loads (internal).
  static void TryCreateFpsCounter();

  static void SendEvent(const std::string& eventName, const std::vector<sdk::firebase::Parameter>& eventValues);
  static void SendAbTestGroup(int groupName);
  /// `levelNumber` is the 1-based level; it is sent as decimal text.
  static void OnLevelAttempted(int levelNumber);
  static void OnLevelCompleted(int levelNumber);
  static void OnLevelFailed(int levelNumber);
  static std::string LevelNumToName(int levelNum);
  static std::string BoolToString(bool value);
  /// A listener for the ad manager's revenue event; a null record sends nothing.
  static void OnILRDReceived(kestrel::ILRDDataPtr ilrdData);
  /// Sends "fps" while the sampler exists.
  static void SendFpsEvent(int fps);

  /// The sampler made by TryCreateFpsCounter, or null.
  static FirebaseFps* fps();

  /// A new random (version 4) GUID in its 36-character lower-case form.
  static std::string NewGuid();
};

}  // namespace game
