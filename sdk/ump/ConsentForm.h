#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "sdk/ump/UmpTypes.h"

namespace sdk::ump {

class ConsentService;

/// A loaded consent form. It can be shown once; load a new one for the next request.
class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)>;

  /// Loads a form; the callback gets the form, or no form and an error. Delivered later on the
  /// main thread.
  static void Load(LoadCallback on_loaded);
  /// Shows the form; `on_dismissed` runs once the player has answered (no error) or the form could
  /// not be shown (an error). Delivered later on the main thread.
  void Show(ErrorCallback on_dismissed);

  bool used() const { return used_; }

 private:
  friend class ConsentService;
  bool used_ = false;
};

}  // namespace sdk::ump
