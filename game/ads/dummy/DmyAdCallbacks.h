#pragma once
#include <functional>

namespace kestrel {

/// What a dummy view reports to the controller. Each slot is empty until set.
class DmyAdCallbacks {
 public:
  std::function<void()> OnClick;
  std::function<void()> OnOpen;
  std::function<void()> OnClose;
  std::function<void()> OnReward;
  std::function<void()> OnSkip;

  void Clear() {
    OnClick = nullptr;
    OnOpen = nullptr;
    OnClose = nullptr;
    OnReward = nullptr;
    OnSkip = nullptr;
  }
};

}  // namespace kestrel
