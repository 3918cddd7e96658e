/*
 * Decides whether a closed rewarded ad earned its reward. The SDK's reward event sets
 * _isResultRewarded, the close starts a frame count, and when that runs out OnResult queues one of
 * the two outcome events. The state must stay Showing through the count, since both the reward
 * handler and the step test it.
 */
#include "game/ads/max/AppApplovinAdReward.h"

namespace kestrel {

std::optional<AdReward> AppApplovinAdReward::GetLoadedReward() {
  if (!_lastAvailableAdInfo) return std::nullopt;
  return AdReward{"USD", _lastAvailableAdInfo->Revenue};
}

void AppApplovinAdReward::RegisterMoreHandlers() {
  _subscriptions.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.Rewarded.OnAdReceivedRewardEvent; },
      [this](const std::string& id, const sdk::max::Reward&, const sdk::max::AdInfoPtr&) {
        if (id != _adUnitId) return;
        if (_state == eRewardState::Showing) _isResultRewarded = true;
      });
}

void AppApplovinAdReward::OnShowStarting() {
  // A flag left from an earlier show would otherwise reward this one.
  _isResultRewarded = false;
  _waitingResult = false;
}

void AppApplovinAdReward::OnClosed() {
  if (_state == eRewardState::Showing) _waitingResult = true;
}

bool AppApplovinAdReward::StepWhileShowing() {
  if (_state != eRewardState::Showing || !_waitingResult) return false;
  // Counts 1 to 60 wait; the 61st step reports.
  if (++_waitCount > WaitMax) OnResult();
  return true;
}

void AppApplovinAdReward::OnShowFailedWhileShowing() {
  _waitingResult = false;
  _waitCount = 0;
}

void AppApplovinAdReward::OnResult() {
  _waitingResult = false;
  _waitCount = 0;
  const bool rewarded = _isResultRewarded;
  _isResultRewarded = false;
  // The lambda owns copies of the record pointer and the flag, so neither the reset above nor a
  // later show can change this outcome.
  AdEventExecutor::ExecuteInUpdate(
      [events = _events, rewarded] {
        if (!events) return;
        if (rewarded)
          events->OnRewarded.Invoke();
        else
          events->OnSkipped.Invoke();
      },
      0);
}

}  // namespace kestrel
