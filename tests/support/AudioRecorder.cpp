/*
 * Listens to the engine's audio system and keeps a copy of each play in arrival order; the queries
 * read that list and never go back to the audio system. MakeWav is separate: it builds a small
 * sound file in memory.
 */
#include "tests/support/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/audio/AudioSystem.h"

namespace testing_support {

AudioRecorder::AudioRecorder(engine::Engine& e) : engine_(e) {
  id_ = e.GetOrAddModule<engine::AudioSystem>().AddPlayListener(
      [this](const engine::AudioPlay& p) { plays_.push_back(p); });
}

// Looks the module up without creating it, and skips the removal if it is gone.
AudioRecorder::~AudioRecorder() {
  if (auto* sys = engine_.GetModule<engine::AudioSystem>()) sys->RemovePlayListener(id_);
}

int AudioRecorder::Count(const std::string& clip_name) const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                        [&](const engine::AudioPlay& p) { return p.clip_name == clip_name; }));
}

std::vector<std::string> AudioRecorder::ClipNames() const {
  std::vector<std::string> out;
  for (const auto& p : plays_) out.push_back(p.clip_name);
  return out;
}

std::string AudioRecorder::Dump() const {
  std::ostringstream s;
  for (const auto& p : plays_)
    s << "frame " << p.frame << " t=" << p.time << " " << p.source_path << " " << p.clip_name << " vol=" << p.volume
      << (p.one_shot ? " one-shot" : "") << (p.loop ? " loop" : "") << (p.mute ? " muted" : "") << "\n";
  return s.str();
}

// For 16 bits, 2 channels and 10 frames, a block is 4 bytes, the data 40 and the whole file 84.
std::string MakeWav(int bits, int channels, int rate, int frames, float value) {
  const int block = channels * bits / 8;
  const std::uint32_t data_size = static_cast<std::uint32_t>(frames * block);
  std::string b;
  // WAV numbers are little-endian, so the low byte goes first whatever the host's order.
  auto u16 = [&](unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36.
  u32(36 + data_size);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(static_cast<unsigned>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * block));
  u16(static_cast<unsigned>(block));
  u16(static_cast<unsigned>(bits));
  b += "data";
  u32(data_size);
  for (int i = 0; i < frames * channels; ++i) {
    if (bits == 8) {
      // 8-bit samples are unsigned around 128, so 0.5 gives 191.5, rounded to 192. 16-bit ones are
      // signed, and 0.5 gives 16384.
      b += static_cast<char>(static_cast<unsigned char>(std::lround(128.0f + value * 127.0f)));
    } else {
      auto s = static_cast<std::int16_t>(std::lround(value * 32767.0f));
      u16(static_cast<std::uint16_t>(s));
    }
  }
  return b;
}

}  // namespace testing_support
