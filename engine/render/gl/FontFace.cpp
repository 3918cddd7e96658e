/*
 * Loads one face of a font file into memory and answers metric and bitmap queries about it through
 * stb_truetype. Load is the one way to get a face, and it returns one only after the parser has
 * accepted the data, so the other methods use the parsed font without checking. Sizes are given in
 * pixels on each call and nothing is cached per size.
 */
#include "engine/render/gl/FontFace.h"

#include <cstdlib>
#include <fstream>

#include <stb/stb_truetype.h>

namespace engine::gl {

// Defined here so that the header does not need stb_truetype.
struct FontFace::Info {
  stbtt_fontinfo font{};
};

// Must stay in this file: destroying the unique_ptr to Info needs the complete type.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, int face_index, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<FontFace> {
    if (error) *error = "font " + file.string() + ": " + why;
    return nullptr;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::unique_ptr<FontFace> f(new FontFace());
  f->file_ = file;
  in.seekg(0, std::ios::end);
  // A failed tellg gives -1, so the check for size <= 0 catches that as well as an empty file.
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size <= 0) return fail("empty or unreadable");
  // The buffer must not be resized once stbtt_InitFont has run, because the parsed font points
  // into it.
  f->data_.resize(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(f->data_.data()), size)) return fail("cannot be read");
  // stb_truetype is given no length, so a tiny buffer has to be refused before it reads the
  // header.
  if (f->data_.size() < 12) return fail("too short to be a font");
  // The parser trusts table offsets; refuse faces whose offset lies outside the file.
  int faces = stbtt_GetNumberOfFonts(f->data_.data());
  if (faces <= 0 || face_index < 0 || face_index >= faces) return fail("no face " + std::to_string(face_index));
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), face_index);
  if (offset < 0 || static_cast<std::size_t>(offset) >= f->data_.size()) return fail("bad face offset");
  f->info_ = std::make_unique<Info>();
  if (!stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) return fail("not a TrueType or OpenType face");
  return f;
}

float FontFace::ScaleForSize(float px) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, px); }

void FontFace::VerticalMetrics(float px, float* ascent, float* descent, float* line_gap) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
  // Font units become pixels through one factor: with a 2000-unit em at 20 px the scale is 0.01,
  // so an ascent of 1600 becomes 16.
  float s = ScaleForSize(px);
  if (ascent) *ascent = a * s;
  if (descent) *descent = d * s;
  if (line_gap) *line_gap = g * s;
}

int FontFace::GlyphIndex(char32_t cp) const { return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp)); }

GlyphMetrics FontFace::Metrics(int glyph, float px) const {
  GlyphMetrics m;
  m.glyph = glyph;
  float s = ScaleForSize(px);
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &adv, &lsb);
  m.advance = adv * s;
  // The box is in whole pixels, while the advance stays fractional. A glyph without an outline,
  // such as a space, gets an empty box but still has its advance.
  stbtt_GetGlyphBitmapBox(&info_->font, glyph, s, s, &m.x0, &m.y0, &m.x1, &m.y1);
  return m;
}

float FontFace::Kerning(int a, int b, float px) const {
  return stbtt_GetGlyphKernAdvance(&info_->font, a, b) * ScaleForSize(px);
}

void FontFace::Rasterize(const GlyphMetrics& m, float px, std::uint8_t* out, int stride) const {
  // The size must be the one the metrics were made with; otherwise the box and the scale disagree
  // and the glyph is cut off or misplaced.
  float s = ScaleForSize(px);
  stbtt_MakeGlyphBitmap(&info_->font, out, m.x1 - m.x0, m.y1 - m.y0, stride, s, s, m.glyph);
}

std::vector<std::filesystem::path> DefaultFontFiles(const std::vector<std::filesystem::path>& platform_fonts) {
  std::vector<std::filesystem::path> candidates;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TALLORDER_FONT"); env && *env) candidates.emplace_back(env);
  candidates.insert(candidates.end(), platform_fonts.begin(), platform_fonts.end());
  for (const char* p :
       {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    candidates.emplace_back(p);
  std::vector<std::filesystem::path> out;
  // With an error code, is_regular_file reports a path it cannot examine as false instead of
  // throwing, so that candidate is skipped.
  std::error_code ec;
  for (auto& c : candidates)
    if (std::filesystem::is_regular_file(c, ec)) out.push_back(c);
  return out;
}

}  // namespace engine::gl
