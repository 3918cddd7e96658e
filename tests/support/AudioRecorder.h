#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioPlay.h"
#include "engine/core/Engine.h"

namespace testing_support {

/// Records every play (Play and PlayOneShot) of an engine's audio system while alive, whatever the
/// backend. Make it after the engine and drop it before; after SceneFixture::Restart make a new one.
class AudioRecorder {
 public:
  explicit AudioRecorder(engine::Engine& e);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  const std::vector<engine::AudioPlay>& plays() const { return plays_; }
  /// Plays of the clip named `clip_name` (the last segment of its resource path).
  int Count(const std::string& clip_name) const;
  /// Clip names in play order.
  std::vector<std::string> ClipNames() const;
  void Clear() { plays_.clear(); }
  std::string Dump() const;

 private:
  engine::Engine& engine_;
  int id_;
  std::vector<engine::AudioPlay> plays_;
};

/// Bytes of a PCM RIFF/WAVE file: `frames` frames of `channels` channels at `bits` (8 or 16) bits,
/// each sample `value` in [-1, 1] (a flat signal keeps expectations simple).
std::string MakeWav(int bits, int channels, int rate, int frames, float value = 0.5f);

}  // namespace testing_support
