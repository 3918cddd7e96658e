#include "sdk/SdkTypes.h"

namespace sdk {

void RegisterTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace sdk
