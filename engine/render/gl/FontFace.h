#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::gl {

/// Horizontal metrics of one glyph at one pixel size (y grows downwards from the baseline, as
/// in the font rasteriser).
struct GlyphMetrics {
  int glyph = 0;                       // glyph index in the face (0 = the face's "missing" box)
  float advance = 0.0f;                // pen movement in pixels
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box relative to the pen on the baseline
};

/// One face of a TrueType or OpenType font file (collections: a face by index), read once into
/// memory. Not copyable: the rasteriser keeps pointers into the file's bytes.
class FontFace {
 public:
  /// Null when the file cannot be read or holds no usable face; `error` then names the file and why.
  static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, int face_index, std::string* error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::filesystem::path& file() const { return file_; }
  /// Scale from font units to pixels for a font size of `px` (the em square is `px` high).
  float ScaleForSize(float px) const;
  /// Ascent (positive, above the baseline), descent (negative) and line gap in pixels at `px`.
  void VerticalMetrics(float px, float* ascent, float* descent, float* line_gap) const;
  /// 0 when the face has no glyph for the code point.
  int GlyphIndex(char32_t codepoint) const;
  GlyphMetrics Metrics(int glyph, float px) const;
  float Kerning(int glyph_a, int glyph_b, float px) const;
  /// Renders the glyph's coverage (0..255) into `out` (width x1-x0, height y1-y0, row stride `stride`).
  void Rasterize(const GlyphMetrics& m, float px, std::uint8_t* out, int stride) const;

 private:
  FontFace() = default;
  struct Info;
  std::filesystem::path file_;
  std::vector<std::uint8_t> data_;
  std::unique_ptr<Info> info_;
};

/// Candidate font files for UI text, best first: `TALLORDER_FONT` from the environment, the
/// platform's own (`platform_fonts`: the page packs a face with the UI's glyphs), then the CJK
/// faces of fonts-noto-cjk (Japanese labels need them), then common Latin faces. Only files that
/// exist are listed.
std::vector<std::filesystem::path> DefaultFontFiles(const std::vector<std::filesystem::path>& platform_fonts = {});

}  // namespace engine::gl
