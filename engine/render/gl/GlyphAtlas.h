#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/FontFace.h"

namespace engine::gl {

/// Where one rasterised glyph sits in the atlas, with its metrics at the raster size.
struct AtlasGlyph {
  GlyphMetrics metrics;
  int x = 0, y = 0;     // top-left texel in the atlas (width and height from the metrics box)
  bool placed = false;  // false for glyphs with no ink (spaces) and for glyphs that did not fit
};

/// A single-channel texture image of rasterised glyphs, filled on demand and packed in shelves.
/// Glyphs are rasterised at a few bucketed pixel sizes (text that is scaled on screen reuses the
/// nearest bucket and is stretched), so animated sizes do not fill the atlas.
///
/// When the atlas is full, glyphs that do not fit are reported unplaced for the rest of the frame
/// and the atlas starts empty at the next BeginFrame (its generation changes, so the GPU copy is
/// uploaded again).
///
/// The image holds only the rows its shelves have reached (`rows()`, grown in steps as glyphs are
/// placed): the rows below them are empty and need neither memory nor an upload until then.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 2048);

  /// The raster size used for text of `px` pixels.
  static float BucketSize(float px);

  /// Starts a frame: clears the atlas if it overflowed during the last one.
  void BeginFrame();
  AtlasGlyph Get(const FontFace& face, int glyph, float bucket_px);

  int size() const { return size_; }
  /// `rows()` rows of `size()` texels; every texel below them is 0.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int rows() const { return static_cast<int>(pixels_.size() / static_cast<std::size_t>(size_)); }
  /// Changes whenever glyphs already uploaded are thrown away.
  std::uint32_t generation() const { return generation_; }
  /// Rows [dirty_y0, dirty_y1) changed since the last TakeDirtyRows; empty when y0 >= y1.
  bool TakeDirtyRows(int* y0, int* y1);
  std::size_t glyph_count() const { return glyphs_.size(); }

 private:
  struct Key {
    const FontFace* face;
    int glyph;
    int size10;  // bucket size x 10
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      // Mixed in 64 bits, then folded to size_t (32 bits on the web target).
      const std::uint64_t h =
          (static_cast<std::uint64_t>(k.glyph) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(k.size10) << 40);
      return std::hash<const void*>()(k.face) ^ static_cast<std::size_t>(h ^ (h >> 32));
    }
  };
  bool Place(int w, int h, int* x, int* y);
  void Clear();
  /// Makes the image reach row `y` (exclusive); the new rows are marked changed.
  void Reach(int y);
  void MarkDirty(int y0, int y1);

  int size_;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
  int shelf_y_ = 0, shelf_h_ = 0, pen_x_ = 0;
  bool overflowed_ = false;
  std::uint32_t generation_ = 1;
  int dirty_y0_ = 0, dirty_y1_ = 0;
};

}  // namespace engine::gl
