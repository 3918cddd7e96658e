#pragma once
#include <cstddef>
#include <deque>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// The headless backend: nothing sounds, every play is recorded. The record keeps the newest
/// `max_records` plays so a long unattended run cannot grow it without bound.
class NullAudioBackend final : public AudioBackend {
 public:
  explicit NullAudioBackend(std::size_t max_records = 100000) : max_records_(max_records) {}

  void StartVoice(const VoiceStart&) override {}
  void UpdateVoice(VoiceId, const VoiceParams&) override {}
  void SetVoicePaused(VoiceId, bool) override {}
  void StopVoice(VoiceId) override {}
  void OnPlay(const AudioPlay& play) override;

  const std::deque<AudioPlay>& plays() const { return plays_; }
  /// Plays ever recorded, including those dropped from the front of the record.
  std::size_t total_plays() const { return total_; }
  void Clear() { plays_.clear(); }

 private:
  std::size_t max_records_;
  std::deque<AudioPlay> plays_;
  std::size_t total_ = 0;
};

}  // namespace engine
