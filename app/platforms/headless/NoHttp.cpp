// The headless platform's HTTP where the process has no HTTP stack of its own (the web target's
// command line for node): none, so downloads fail with "no HTTP on this platform".
#include "HeadlessPlatform.h"

namespace app {

std::unique_ptr<game::HttpService> MakeHeadlessHttp() { return nullptr; }

}  // namespace app
