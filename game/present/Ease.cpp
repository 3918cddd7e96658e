/*
 * Maps an easing type number to its equation in EaseUtil and guards the inputs first. The checks
 * run in a fixed order: an out-of-range type gives 0, then a missing duration gives the end value,
 * then the time is clamped, and after that one equation is evaluated. No state is kept between
 * calls, so a caller passes the elapsed time afresh each time.
 */
#include "game/present/Ease.h"

#include <algorithm>

#include "game/present/EaseUtil.h"

namespace game::Easing {

float Ease::Eval(EaseType type, float t, float total, float begin, float end) {
  // Relies on Linear and InOutBounce being the lowest and highest values of EaseType; a curve
  // numbered outside them would be refused here even with a case below. This test comes first, so
  // a bad type gives 0 even when the duration is 0.
  if (static_cast<int>(type) < static_cast<int>(EaseType::Linear) ||
      static_cast<int>(type) > static_cast<int>(EaseType::InOutBounce))
    return 0.0f;
  // A run with no duration is over at once (the equations would divide by zero).
  if (!(total > 0.0f)) return end;
  // The clamp needs the positive total checked above, as std::clamp requires low <= high. It also
  // makes late times land exactly on total, which the elastic equations compare with ==, and keeps
  // the circular ones inside the range where their square root is real.
  t = std::clamp(t, 0.0f, total);
  using U = EaseUtil;
  switch (type) {
    case EaseType::Linear: return U::EaseLinear(t, total, begin, end);
    case EaseType::InSine: return U::EaseInSine(t, total, begin, end);
    case EaseType::OutSine: return U::EaseOutSine(t, total, begin, end);
    case EaseType::InOutSine: return U::EaseInOutSine(t, total, begin, end);
    case EaseType::InQuad: return U::EaseInQuad(t, total, begin, end);
    case EaseType::OutQuad: return U::EaseOutQuad(t, total, begin, end);
    case EaseType::InOutQuad: return U::EaseInOutQuad(t, total, begin, end);
    case EaseType::InCubic: return U::EaseInCubic(t, total, begin, end);
    case EaseType::OutCubic: return U::EaseOutCubic(t, total, begin, end);
    case EaseType::InOutCubic: return U::EaseInOutCubic(t, total, begin, end);
    case EaseType::InQuart: return U::EaseInQuart(t, total, begin, end);
    case EaseType::OutQuart: return U::EaseOutQuart(t, total, begin, end);
    case EaseType::InOutQuart: return U::EaseInOutQuart(t, total, begin, end);
    case EaseType::InQuint: return U::EaseInQuint(t, total, begin, end);
    case EaseType::OutQuint: return U::EaseOutQuint(t, total, begin, end);
    case EaseType::InOutQuint: return U::EaseInOutQuint(t, total, begin, end);
    case EaseType::InExpo: return U::EaseInExpo(t, total, begin, end);
    case EaseType::OutExpo: return U::EaseOutExpo(t, total, begin, end);
    case EaseType::InOutExpo: return U::EaseInOutExpo(t, total, begin, end);
    case EaseType::InCirc: return U::EaseInCirc(t, total, begin, end);
    case EaseType::OutCirc: return U::EaseOutCirc(t, total, begin, end);
    case EaseType::InOutCirc: return U::EaseInOutCirc(t, total, begin, end);
    // Zero amplitude and period ask EaseUtil for its defaults: the amplitude becomes the change
    // itself and the period a fraction of the duration.
    case EaseType::InElastic: return U::EaseInElastic(t, total, begin, end, 0.0f, 0.0f);
    case EaseType::OutElastic: return U::EaseOutElastic(t, total, begin, end, 0.0f, 0.0f);
    case EaseType::InOutElastic: return U::EaseInOutElastic(t, total, begin, end, 0.0f, 0.0f);
    case EaseType::InBack: return U::EaseInBack(t, total, begin, end, U::BACK_OVERSHOOT);
    case EaseType::OutBack: return U::EaseOutBack(t, total, begin, end, U::BACK_OVERSHOOT);
    case EaseType::InOutBack: return U::EaseInOutBack(t, total, begin, end, U::BACK_OVERSHOOT);
    case EaseType::InBounce: return U::EaseInBounce(t, total, begin, end);
    case EaseType::OutBounce: return U::EaseOutBounce(t, total, begin, end);
    case EaseType::InOutBounce: return U::EaseInOutBounce(t, total, begin, end);
  }
  // Reached by a value that passes the range test but matches no case.
  return 0.0f;
}

}  // namespace game::Easing
