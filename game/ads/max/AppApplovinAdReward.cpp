#include "game/ads/max/AppApplovinAdReward.h"

namespace kestrel {

std::optional<AdReward> AppApplovinAdReward::GetLoadedReward() {
  if (!last_available_ad_info_) return std::nullopt;
  return AdReward{"USD", last_available_ad_info_->Revenue};
}

void AppApplovinAdReward::RegisterMoreHandlers() {
  subscriptions_.Add([](sdk::max::MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdReceivedRewardEvent; },
                     [this](const std::string& id, const sdk::max::Reward&, const sdk::max::AdInfoPtr&) {
                       if (id != ad_unit_id_) return;
                       if (state_ == eRewardState::Showing) is_result_rewarded_ = true;
                     });
}

void AppApplovinAdReward::OnShowStarting() {
  is_result_rewarded_ = false;
  waiting_result_ = false;
}

void AppApplovinAdReward::OnClosed() {
  if (state_ == eRewardState::Showing) waiting_result_ = true;
}

bool AppApplovinAdReward::StepWhileShowing() {
  if (state_ != eRewardState::Showing || !waiting_result_) return false;
  if (++wait_count_ > WaitMax) OnResult();
  return true;
}

void AppApplovinAdReward::OnShowFailedWhileShowing() {
  waiting_result_ = false;
  wait_count_ = 0;
}

void AppApplovinAdReward::OnResult() {
  waiting_result_ = false;
  wait_count_ = 0;
  const bool rewarded = is_result_rewarded_;
  is_result_rewarded_ = false;
  AdEventExecutor::ExecuteInUpdate(
      [events = events_, rewarded] {
        if (!events) return;
        if (rewarded) events->OnRewarded.Invoke();
        else events->OnSkipped.Invoke();
      },
      0);
}

}  // namespace kestrel
