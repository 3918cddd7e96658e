#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// One start of a sound, as the audio system reports it to listeners and backends: a `Play`
/// (`one_shot` false) or a `PlayOneShot`. Resuming a paused sound and looping are not new plays.
struct AudioPlay {
  std::string source_path;  // the source's object path from its root ("SystemCore/AudioSourceManager")
  std::string clip_name;
  float volume = 1.0f;  // source volume x volume scale, before mute and the listener volume
  bool mute = false;
  bool one_shot = false;
  bool loop = false;
  double time = 0.0;  // scaled game time of the frame
  double realtime = 0.0;
  std::int64_t frame = 0;
};

}  // namespace engine
