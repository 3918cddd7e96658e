// Ogg Vorbis decoding for AudioClip, through stb_vorbis (public domain, Debian's libstb-dev).
// Kept in its own file so the decoder's implementation and its warnings stay out of the rest.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "engine/assets/LoadError.h"
#include "engine/audio/AudioClip.h"

namespace engine::vorbis_support {

// The decoder's memory while one clip decodes. Some of its error paths return without freeing what
// they took, so what is left when the clip's decoder closes is freed with it; and a block larger
// than MAX_BLOCK is refused (the decoder reports that as out of memory) instead of granting
// whatever a damaged header asks for. Set only for the length of one FromOgg call.
struct Heap {
  std::unordered_set<void*> live;
};
thread_local Heap* current = nullptr;
constexpr std::size_t MAX_BLOCK = std::size_t{64} << 20;

void* Alloc(std::size_t n) {
  if (n == 0 || n > MAX_BLOCK) return nullptr;
  void* p = std::malloc(n);
  if (p && current) current->live.insert(p);
  return p;
}

void Free(void* p) {
  if (!p) return;
  if (current) current->live.erase(p);
  std::free(p);
}

class Scope {
 public:
  explicit Scope(Heap& h) : previous_(current) { current = &h; }
  ~Scope() {
    Heap* h = current;
    current = previous_;
    for (void* p : h->live) std::free(p);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Heap* previous_;
};

// The decoder sizes a codebook's lookup table as (int) floor(pow(r, dimensions)), which for a
// damaged header is far outside an int (undefined behaviour, whatever the target makes of it).
// Held to the int range, the decoder's own check then refuses the codebook.
double IntRangeFloor(double x) {
  const double f = std::floor(x);
  if (!(f >= static_cast<double>(INT_MIN))) return static_cast<double>(INT_MIN);  // NaN too
  return f > static_cast<double>(INT_MAX) ? static_cast<double>(INT_MAX) : f;
}

}  // namespace engine::vorbis_support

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
#define malloc(n) ::engine::vorbis_support::Alloc(n)
#define free(p) ::engine::vorbis_support::Free(p)
#define floor(x) ::engine::vorbis_support::IntRangeFloor(x)
#include <stb/stb_vorbis.h>
#undef malloc
#undef free
#undef floor
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr int MAX_FREQUENCY = 384000;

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

std::uint32_t Le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The decoder trusts the comment header's counts and lengths (a count times a pointer's size can
// wrap, a length near 2^31 turns negative) and would write past what it allocated; so the first
// two packets are put together from the pages here and the comment header is checked against its
// own size before the decoder sees the stream. Returns what is wrong, or "".
std::string CheckCommentHeader(std::string_view b) {
  std::string packets[2];
  int done = 0;
  std::size_t at = 0;
  while (done < 2) {
    const std::string where = "the Ogg page at byte " + std::to_string(at);
    if (b.size() - at < 27 || b.substr(at, 4) != "OggS") return where + " is missing or cut short";
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (b.size() - at - 27 < segments) return where + ": its segment table runs past the end of the file";
    std::size_t body = at + 27 + segments;
    for (std::size_t i = 0; i < segments && done < 2; ++i) {
      const std::size_t len = static_cast<unsigned char>(b[at + 27 + i]);
      if (b.size() - body < len) return where + ": its body runs past the end of the file";
      packets[done].append(b.substr(body, len));
      body += len;
      if (len < 255) ++done;  // a segment shorter than 255 bytes ends a packet
    }
    at = body;
    if (done < 2 && at >= b.size()) return "the stream ends inside its header packets";
  }
  const std::string& c = packets[1];
  if (c.size() < 7 || c[0] != 3 || c.compare(1, 6, "vorbis") != 0) return "the second packet is no comment header";
  std::size_t p = 7;
  auto length = [&](const char* what, std::uint64_t unit) -> std::string {
    if (c.size() - p < 4) return std::string("the comment header ends before its ") + what;
    const std::uint64_t n = Le32(c, p);
    p += 4;
    if (n > (c.size() - p) / unit)
      return std::string("the comment header's ") + what + " (" + std::to_string(n) + ") is more than the header holds";
    return "";
  };
  if (std::string e = length("vendor length", 1); !e.empty()) return e;
  p += Le32(c, 7);
  if (std::string e = length("comment count", 4); !e.empty()) return e;
  const std::uint32_t count = Le32(c, p - 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::string e = length("comment length", 1); !e.empty()) return e;
    p += Le32(c, p - 4);
  }
  return "";
}

struct Closer {
  stb_vorbis* v;
  ~Closer() {
    if (v) stb_vorbis_close(v);
  }
};

}  // namespace

AudioClip::Shape AudioClip::OggShape(std::string_view b, const std::string& file) {
  auto fail = [&](const std::string& what) -> LoadError { return LoadError(file + ": " + what); };
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(b[at]); };
  const auto little = [&](std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | byte(at + static_cast<std::size_t>(i));
    return v;
  };
  if (b.size() < 4 || b.substr(0, 4) != "OggS") throw fail("not an Ogg stream (no \"OggS\" at the start)");
  // The first page holds the identification header alone: "\x01vorbis", the version, the
  // channels and the sample rate.
  if (b.size() < 27 || byte(4) != 0) throw fail("not a readable Ogg Vorbis stream: the first page is cut or unknown");
  const std::size_t packet = 27 + static_cast<std::size_t>(byte(26));
  if (b.size() < packet + 16 || b.substr(packet, 7) != "\x01vorbis")
    throw fail("not a readable Ogg Vorbis stream: no identification header on the first page");
  const int channels = byte(packet + 11);
  const std::uint64_t rate = little(packet + 12, 4);
  if (channels != 1 && channels != 2)
    throw fail("field channels is " + std::to_string(channels) + "; only 1 or 2 are supported");
  if (rate == 0 || rate > static_cast<std::uint64_t>(MAX_FREQUENCY))
    throw fail("field sample_rate is " + std::to_string(rate) + "; expected 1 to " + std::to_string(MAX_FREQUENCY));
  // The stream's length: the granule position (sample frames decoded by its end) of the last page.
  std::size_t last = b.rfind("OggS");
  while (last != std::string_view::npos && last > 0 && (last + 27 > b.size() || byte(last + 4) != 0))
    last = b.rfind("OggS", last - 1);
  const std::uint64_t frames = last == std::string_view::npos || last == 0 ? 0 : little(last + 6, 8);
  if (frames == 0) throw fail("not a readable Ogg Vorbis stream: no page of audio tells its length");
  if (frames > static_cast<std::uint64_t>(MAX_SECONDS) * rate)
    throw fail("field granule position of the last page is " + std::to_string(static_cast<std::int64_t>(frames)) +
               "; expected 1 to " + std::to_string(MAX_SECONDS) + " s of frames");
  return {channels, static_cast<int>(rate), static_cast<int>(frames)};
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string_view b, const std::string& file) {
  auto fail = [&](const std::string& what) -> LoadError { return LoadError(file + ": " + what); };
  if (b.size() < 4 || b.substr(0, 4) != "OggS") throw fail("not an Ogg stream (no \"OggS\" at the start)");
  if (b.size() > static_cast<std::size_t>(INT_MAX)) throw fail("too large for an Ogg Vorbis clip");
  if (std::string e = CheckCommentHeader(b); !e.empty()) throw fail("not a readable Ogg Vorbis stream: " + e);
  vorbis_support::Heap heap;
  const vorbis_support::Scope scope(heap);  // outlives the decoder below
  int error = 0;
  Closer dec{stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                                    &error, nullptr)};
  if (!dec.v) throw fail("not a readable Ogg Vorbis stream: " + DecoderError(error));
  const stb_vorbis_info info = stb_vorbis_get_info(dec.v);
  if (info.channels != 1 && info.channels != 2)
    throw fail("field channels is " + std::to_string(info.channels) + "; only 1 or 2 are supported");
  if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(MAX_FREQUENCY))
    throw fail("field sample_rate is " + std::to_string(info.sample_rate) + "; expected 1 to " +
               std::to_string(MAX_FREQUENCY));

  // The length a stream claims is not trusted: the decode stops at MAX_SECONDS whatever it says.
  const std::size_t max_frames = static_cast<std::size_t>(MAX_SECONDS) * info.sample_rate;
  const int cc = info.channels;
  std::vector<float> data;
  constexpr int CHUNK = 4096;
  float buffer[CHUNK * 2];
  for (;;) {
    const int got = stb_vorbis_get_samples_float_interleaved(dec.v, cc, buffer, CHUNK * cc);
    if (got <= 0) break;
    if (data.size() / cc + static_cast<std::size_t>(got) > max_frames)
      throw fail("longer than " + std::to_string(MAX_SECONDS) + " s; a clip may be at most that long");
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
