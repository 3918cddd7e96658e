#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

// Reads little-endian bytes whatever the host's byte order: 0x44 0xAC gives 44100. The unsigned
// casts keep bytes from 0x80 up from being sign-extended. Bounds are not checked here, so callers
// test sizes first.
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

// A chunk id is raw file data, so bytes outside printable ASCII become '?' before it is quoted in
// an error.
std::string Printable(std::string_view id) {
  std::string s;
  for (char c : id) s += (c >= 32 && c < 127) ? c : '?';
  return s;
}

constexpr int MAX_FREQUENCY = 384000;
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view b, const std::string& file) {
  auto fail = [&](const std::string& what) -> LoadError { return LoadError(file + ": " + what); };
  if (b.size() < 12) throw fail("too short for a RIFF/WAVE header (" + std::to_string(b.size()) + " bytes)");
  if (b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") throw fail("not a RIFF/WAVE file");

  bool have_fmt = false;
  std::uint16_t channels = 0, bits = 0, block_align = 0;
  std::uint32_t rate = 0;
  std::string_view data;
  bool have_data = false;

  std::size_t at = 12;
  // Needs a whole 8-byte chunk header; fewer bytes left at the end are ignored. This also keeps
  // `left` below from wrapping around.
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    std::uint32_t size = U32(b, at + 4);
    std::size_t body = at + 8;
    std::size_t left = b.size() - body;
    std::string chunk = "chunk \"" + Printable(id) + "\" at byte " + std::to_string(at);
    // The size is compared with what is left, not added to an offset first, so a huge value cannot
    // overflow. Once it passes, the substr and field reads stay inside the file.
    if (size > left)
      throw fail(chunk + ": size " + std::to_string(size) + " runs past the end of the file (" + std::to_string(left) +
                 " bytes left)");
    if (id == "fmt ") {
      if (size < 16) throw fail(chunk + ": " + std::to_string(size) + " bytes, a format chunk needs at least 16");
      std::uint16_t format = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      block_align = U16(b, body + 12);
      bits = U16(b, body + 14);
      if (format == FORMAT_EXTENSIBLE) {
        // The sub-format's first two bytes carry the plain format code.
        if (size < 40) throw fail(chunk + ": extensible format chunk of " + std::to_string(size) + " bytes, needs 40");
        format = U16(b, body + 24);
      }
      if (format != FORMAT_PCM)
        throw fail(chunk + ": field audioFormat is " + std::to_string(format) + "; only PCM (1) is supported");
      if (channels != 1 && channels != 2)
        throw fail(chunk + ": field numChannels is " + std::to_string(channels) + "; only 1 or 2 are supported");
      if (rate == 0 || rate > static_cast<std::uint32_t>(MAX_FREQUENCY))
        throw fail(chunk + ": field sampleRate is " + std::to_string(rate) + "; expected 1 to " +
                   std::to_string(MAX_FREQUENCY));
      if (bits != 8 && bits != 16)
        throw fail(chunk + ": field bitsPerSample is " + std::to_string(bits) + "; only 8 and 16 are supported");
      // For 16-bit stereo this must be 4. The check also guarantees a non-zero divisor when the
      // frames are counted below.
      if (block_align != channels * (bits / 8))
        throw fail(chunk + ": field blockAlign is " + std::to_string(block_align) + "; expected " +
                   std::to_string(channels * (bits / 8)) + " for " + std::to_string(channels) + " channel(s) of " +
                   std::to_string(bits) + " bits");
      have_fmt = true;
    } else if (id == "data") {
      // Only a view is kept; converting waits until the walk ends, so "data" may come before "fmt
      // ". If a chunk is repeated, the last one counts.
      data = b.substr(body, size);
      have_data = true;
    }
    // A 5-byte chunk at 12 has its body at 20, so the next header is at 26. If the last chunk
    // lacks its padding byte, `at` lands one past the end and the loop stops.
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  if (!have_fmt) throw fail("no \"fmt \" chunk");
  if (!have_data) throw fail("no \"data\" chunk");

  auto clip = std::make_shared<AudioClip>();
  clip->channels_ = channels;
  clip->frequency_ = static_cast<int>(rate);
  // A trailing partial frame carries no whole sample set; it is dropped.
  std::size_t frames = data.size() / block_align;
  // 10 data bytes of 16-bit stereo make 2 frames, so 4 samples; the last 2 bytes are dropped.
  clip->data_.resize(frames * channels);
  for (std::size_t i = 0; i < clip->data_.size(); ++i) {
    if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
      clip->data_[i] = (static_cast<float>(static_cast<unsigned char>(data[i])) - 128.0f) / 128.0f;
    } else {
      // 16-bit samples are signed: -32768 becomes -1 and 32767 just under 1.
      auto s = static_cast<std::int16_t>(U16(data, i * 2));
      clip->data_[i] = static_cast<float>(s) / 32768.0f;
    }
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromResources(Resources& r, const std::string& path) {
  // Tried in the same order as the files below, but before any of them: an expected ".ogg" wins
  // over a ".wav" already there.
  for (const char* ext : {".ogg", ".wav", ""}) {
    const Resources::LaterSound* later = r.FindLaterSound(path + ext);
    if (!later) continue;
    auto clip = Later(path, later->channels, later->frequency, later->frames);
    if (!*ext) clip->name_ = std::filesystem::path(path).stem().string();  // named with its extension
    // The clip is also handed to Resources with its full file name, so it can be matched to the
    // file once that is there.
    r.AddWaitingClip(clip, path + ext);
    return clip;
  }
  auto file = r.ResolveOrThrow(path, {".ogg", ".wav", ""});
  std::string last = path.substr(path.rfind('/') + 1);  // npos + 1 == 0
  // True when the path itself named the file. "Sounds/Music.ogg" matches with the empty extension
  // and gives the name "Music"; "Sounds/Music" matches with ".ogg", which `shown` adds for errors.
  const bool explicit_ext = file.filename().string() == last;
  const std::string ext = file.extension().string();
  const std::string shown = explicit_ext ? path : path + ext;
  const std::string bytes = r.ReadFileOrThrow(file);
  // Anything but ".ogg" is read as WAV, including a file without an extension, and FromWav's
  // header check refuses other formats.
  auto clip = ext == ".ogg" ? FromOgg(bytes, shown) : FromWav(bytes, shown);
  clip->path_ = path;
  clip->name_ = explicit_ext ? file.stem().string() : last;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("AudioClip::Create: channels must be 1 or 2");
  if (frequency <= 0) throw std::invalid_argument("AudioClip::Create: frequency must be positive");
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // Drops samples that do not fill a last frame: 5 stereo samples become 4.
  interleaved.resize(interleaved.size() - interleaved.size() % static_cast<std::size_t>(channels));
  clip->data_ = std::move(interleaved);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Later(std::string path, int channels, int frequency, int frames) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("AudioClip::Later: channels must be 1 or 2");
  if (frequency <= 0) throw std::invalid_argument("AudioClip::Later: frequency must be positive");
  if (frames <= 0) throw std::invalid_argument("AudioClip::Later: frames must be positive");
  auto clip = std::make_shared<AudioClip>();
  // The name must be taken before the path is moved from on the next line.
  clip->name_ = path.substr(path.rfind('/') + 1);  // npos + 1 == 0
  clip->path_ = std::move(path);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // No samples are stored; the frame count alone carries the length.
  clip->later_frames_ = frames;
  return clip;
}

}  // namespace engine
