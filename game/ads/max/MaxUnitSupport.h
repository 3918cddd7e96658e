#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/WeakOwner.h"
#include "sdk/max/MaxNetwork.h"

namespace kestrel::max_detail {

/// The device's UTC clock in seconds: the engine's real-time clock (virtual when headless), so
/// ad ages follow the frames a test or a headless run steps.
double UtcNowSeconds();

/// Whether `s` is empty or only white space.
bool IsBlank(const std::string& s);

/// SDK subscriptions of one unit. Handlers are bound to the owner's lifetime: once the owner
/// is gone they do nothing, even if the SDK outlives it. Unsubscribing reaches the current
/// engine's SDK only if it still exists.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  /// Subscribes `fn` to the event that `pick` (a function of the callback groups returning one
  /// event by reference) selects in the current engine's SDK.
  template <class Pick, class Fn>
  void Add(Pick pick, Fn fn) {
    sdk::max::MaxCallbacks& cb = sdk::max::MaxNetwork::Of().callbacks();
    const int id = pick(cb).Subscribe(engine::WeakOwner(_life).Bind(std::move(fn)));
    _removers.push_back([pick, id](sdk::max::MaxCallbacks& c) { pick(c).Unsubscribe(id); });
  }
  void RemoveAll() {
    if (sdk::max::MaxNetwork* net = sdk::max::MaxNetwork::Find())
      for (auto& r : _removers) r(net->callbacks());
    _removers.clear();
  }
  std::size_t size() const { return _removers.size(); }
  /// Expires with the owner, for work queued on the ad event executor.
  engine::WeakOwner life() const { return _life; }

 private:
  engine::Lifetime _life;
  std::vector<std::function<void(sdk::max::MaxCallbacks&)>> _removers;
};

}  // namespace kestrel::max_detail
