#pragma once
#include <functional>
#include <memory>

#include "game/ads/IAdApi.h"

namespace kestrel {

/// Makes the backend for each new ad manager. The build's backend is chosen in one place,
/// CreateDefault; an override (per program run) lets tests and tools put in another backend.
class AdApiFactory {
 public:
  using Factory = std::function<std::unique_ptr<IAdApi>()>;

  /// The override's backend if one is set, else CreateDefault().
  static std::unique_ptr<IAdApi> Create();
  /// The backend this build uses.
  static std::unique_ptr<IAdApi> CreateDefault();
  /// Replaces the backend of managers created from now on in this run; empty restores the default.
  static void SetOverride(Factory factory);
};

}  // namespace kestrel
