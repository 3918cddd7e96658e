// The ad settings file ("AdSettings/AdSettingData.json"): any text either fails with an error
// naming the file, or gives settings whose written form reads back to the same record.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzEngine.h"
#include "game/ads/AdSettingSerialize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "AdSettings/AdSettingData.json";
  kestrel::AdSettingParseResult r = kestrel::ParseAdSettingData(fuzzing::AsText(data, size), file);
  if (!r.ok()) {
    if (r.error.find(file) == std::string::npos)
      fuzzing::Violation("an ad settings error that names no file: " + r.error);
    return 0;
  }
  if (!r.raw || !r.data->RelSettingAndroid || !r.data->RelSettingIOS)
    fuzzing::Violation("accepted ad settings without both platforms");
  const std::string written = kestrel::ToJsonText(*r.raw);
  kestrel::AdSettingParseResult again = kestrel::ParseAdSettingData(written, file);
  if (!again.ok()) fuzzing::Violation("written ad settings do not read back: " + again.error);
  if (kestrel::ToJsonText(*again.raw) != written) fuzzing::Violation("written ad settings read back differently");
  return 0;
}
