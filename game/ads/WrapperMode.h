#pragma once
#include <array>
#include <cstdint>

namespace kestrel {

/// The ad network the program was built for.
class WrapperMode {
 public:
  enum class WrapperAdMode : std::int32_t { Dmy = 0, IronSource = 1, Admob = 2, AppLovin = 3 };

  /// Build-symbol names by mode (none for Dmy). Nothing reads them at run time.
  static constexpr std::array<const char*, 4> ModeDefines{"", "KESTREL_ADS_IRONSOURCE", "KESTREL_ADS_ADMOB",
                                                          "KESTREL_ADS_APPLOVIN"};

  static WrapperAdMode GetMode() { return WrapperAdMode::AppLovin; }
};

}  // namespace kestrel
