#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

/// Decoded sound data: interleaved float samples in [-1, 1], one or two channels. Immutable once
/// built, so sources and device backends share one clip through shared_ptr (also across the
/// audio thread). A clip whose file comes later (Resources::ExpectLaterSound) has its shape and
/// length from the start but no samples: it sounds as silence, and keeps time like the real one,
/// until AudioSystem::LaterSoundsArrived gives it its samples on the main thread. Backends start
/// voices only for clips with samples, so no audio thread sees a clip before it is whole.
class AudioClip {
 public:
  /// The clip's name: the last segment of its resource path ("Sounds/Shoot" -> "Shoot").
  const std::string& name() const { return name_; }
  /// The resource path it was loaded from ("" for clips built in code).
  const std::string& path() const { return path_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  /// Sample frames (one value per channel each).
  int samples() const {
    return data_.empty() ? later_frames_ : static_cast<int>(data_.size() / static_cast<std::size_t>(channels_));
  }
  /// Waiting for its file: the shape and length are known, the samples not yet (data() is empty).
  bool waiting() const { return data_.empty() && later_frames_ > 0; }
  /// Length in seconds at pitch 1.
  float length() const {
    return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f;
  }
  const std::vector<float>& data() const { return data_; }

  /// Loads "<path>.ogg" or "<path>.wav" below the resource root (the Ogg file when both exist),
  /// or the file named with its extension. Throws LoadError naming the file.
  static std::shared_ptr<AudioClip> LoadFromResources(Resources& r, const std::string& path);
  /// Decodes a RIFF/WAVE file of 8-bit or 16-bit PCM, mono or stereo. Throws LoadError naming
  /// `file` and the chunk or field that is wrong.
  static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, const std::string& file);
  /// Decodes an Ogg Vorbis stream of one or two channels, at most MAX_SECONDS long. Throws
  /// LoadError naming `file` and what is wrong.
  static std::shared_ptr<AudioClip> FromOgg(std::string_view bytes, const std::string& file);
  /// What a clip is made of without its samples: channels, sample rate and sample frames.
  struct Shape {
    int channels = 0;
    int frequency = 0;
    int frames = 0;
  };
  /// The shape of the clip FromOgg decodes from `bytes`, read from the stream's headers and the
  /// position its last page ends at, without decoding it (a small part of the time). Throws
  /// LoadError naming `file` for a stream it cannot read or whose length it cannot tell.
  static Shape OggShape(std::string_view bytes, const std::string& file);
  /// The longest clip FromOgg decodes: bounds the memory a damaged or hostile file can claim.
  static constexpr int MAX_SECONDS = 600;
  /// A clip from samples made in code; `interleaved` holds frames x channels values.
  /// Throws std::invalid_argument for a channel count other than 1 or 2 or a frequency <= 0.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> interleaved);
  /// The silent stand-in for a clip whose file comes later, of `frames` sample frames.
  static std::shared_ptr<AudioClip> Later(std::string path, int channels, int frequency, int frames);

 private:
  friend class AudioSystem;  // fills a waiting clip's samples
  std::string name_;
  std::string path_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
  int later_frames_ = 0;  // the length of a waiting clip
};

}  // namespace engine
