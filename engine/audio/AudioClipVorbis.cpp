// Ogg Vorbis decoding for AudioClip, through stb_vorbis (public domain, Debian's libstb-dev).
// Kept in its own file so the decoder's implementation and its warnings stay out of the rest.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/audio/AudioClip.h"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr int kMaxFrequency = 384000;

std::string DecoderError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_unexpected_eof: return "the stream ends early";
    case VORBIS_invalid_setup: return "invalid codec setup header";
    case VORBIS_invalid_stream: return "invalid stream";
    case VORBIS_missing_capture_pattern: return "no Ogg page capture pattern";
    case VORBIS_invalid_stream_structure_version: return "unknown Ogg stream structure version";
    case VORBIS_continued_packet_flag_invalid: return "invalid continued-packet flag";
    case VORBIS_incorrect_stream_serial_number: return "wrong stream serial number";
    case VORBIS_invalid_first_page: return "invalid first page";
    case VORBIS_bad_packet_type: return "bad packet type";
    case VORBIS_cant_find_last_page: return "no last page";
    case VORBIS_seek_failed: return "seek failed";
    case VORBIS_ogg_skeleton_not_supported: return "an Ogg skeleton stream, not Vorbis";
    case VORBIS_feature_not_supported: return "a Vorbis feature the decoder does not support";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_file_open_failure: return "cannot open";
    default: return "decoder error " + std::to_string(code);
  }
}

struct Closer {
  stb_vorbis* v;
  ~Closer() {
    if (v) stb_vorbis_close(v);
  }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string_view b, const std::string& file) {
  auto fail = [&](const std::string& what) -> LoadError { return LoadError(file + ": " + what); };
  if (b.size() < 4 || b.substr(0, 4) != "OggS") throw fail("not an Ogg stream (no \"OggS\" at the start)");
  if (b.size() > static_cast<std::size_t>(INT_MAX)) throw fail("too large for an Ogg Vorbis clip");
  int error = 0;
  Closer dec{stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                                    &error, nullptr)};
  if (!dec.v) throw fail("not a readable Ogg Vorbis stream: " + DecoderError(error));
  const stb_vorbis_info info = stb_vorbis_get_info(dec.v);
  if (info.channels != 1 && info.channels != 2)
    throw fail("field channels is " + std::to_string(info.channels) + "; only 1 or 2 are supported");
  if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(kMaxFrequency))
    throw fail("field sample_rate is " + std::to_string(info.sample_rate) + "; expected 1 to " +
               std::to_string(kMaxFrequency));

  // The length a stream claims is not trusted: the decode stops at kMaxSeconds whatever it says.
  const std::size_t max_frames = static_cast<std::size_t>(kMaxSeconds) * info.sample_rate;
  const int cc = info.channels;
  std::vector<float> data;
  constexpr int kChunk = 4096;
  float buffer[kChunk * 2];
  for (;;) {
    const int got = stb_vorbis_get_samples_float_interleaved(dec.v, cc, buffer, kChunk * cc);
    if (got <= 0) break;
    if (data.size() / cc + static_cast<std::size_t>(got) > max_frames)
      throw fail("longer than " + std::to_string(kMaxSeconds) + " s; a clip may be at most that long");
    data.insert(data.end(), buffer, buffer + static_cast<std::ptrdiff_t>(got) * cc);
  }
  if (data.empty()) throw fail("an Ogg Vorbis stream without audio: " + DecoderError(stb_vorbis_get_error(dec.v)));
  // The decoder's output may overshoot full scale slightly, and hostile data may give anything.
  for (float& s : data) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;

  auto clip = std::make_shared<AudioClip>();
  clip->channels_ = cc;
  clip->frequency_ = static_cast<int>(info.sample_rate);
  clip->data_ = std::move(data);
  return clip;
}

}  // namespace engine
