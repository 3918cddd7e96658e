// Ogg Vorbis clips: any bytes as an Ogg file either fail with a LoadError naming the file, or decode
// to one or two channels of samples in [-1, 1] at a positive frequency; the shape read from the
// headers alone likewise fails with a LoadError or is one or two channels, a positive frequency
// and a positive length.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/assets/LoadError.h"
#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const engine::AudioClip::Shape shape = engine::AudioClip::OggShape(fuzzing::AsText(data, size), "fuzz/sound.ogg");
    if (shape.channels != 1 && shape.channels != 2) fuzzing::Violation("a shape with neither one nor two channels");
    if (shape.frequency <= 0 || shape.frames <= 0)
      fuzzing::Violation("a shape without a positive frequency and length");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/sound.ogg");
  }
  std::shared_ptr<engine::AudioClip> clip;
  try {
    clip = engine::AudioClip::FromOgg(fuzzing::AsText(data, size), "fuzz/sound.ogg");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/sound.ogg");
    return 0;
  }
  if (clip->channels() != 1 && clip->channels() != 2) fuzzing::Violation("a clip with neither one nor two channels");
  if (clip->frequency() <= 0) fuzzing::Violation("a clip without a positive frequency");
  if (clip->data().size() % static_cast<std::size_t>(clip->channels()) != 0)
    fuzzing::Violation("a partial sample frame");
  for (float s : clip->data())
    if (!(s >= -1.0f && s <= 1.0f)) fuzzing::Violation("a sample outside [-1, 1]");
  if (!std::isfinite(clip->length())) fuzzing::Violation("a clip of non-finite length");
  return 0;
}
