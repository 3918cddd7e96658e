/*
 * Packs glyph bitmaps into one growing image and tracks which rows changed. Get answers from the
 * cache or measures the glyph, finds it a place on the current shelf, extends the image with
 * Reach, rasterises into it and marks the rows dirty. TakeDirtyRows then hands the changed range
 * over once and resets it.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {
constexpr int PAD = 1;     // empty texels around each glyph, so bilinear sampling never bleeds
constexpr int GROW = 128;  // rows added at a time (a few shelves of UI text)
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(size) {}

// Steps widen with size: 13.4 gives 13, 50 gives 52 (steps of 4) and 100 gives 104 (steps of 8).
// The negated test also sends NaN to 1.
float GlyphAtlas::BucketSize(float px) {
  if (!(px > 0.0f)) return 1.0f;
  px = std::min(px, 256.0f);
  if (px <= 32.0f) return std::max(4.0f, std::round(px));
  if (px <= 64.0f) return std::round(px / 4.0f) * 4.0f;
  return std::round(px / 8.0f) * 8.0f;
}

void GlyphAtlas::BeginFrame() {
  if (overflowed_) Clear();
}

void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  glyphs_.clear();
  shelf_y_ = shelf_h_ = pen_x_ = 0;
  overflowed_ = false;
  ++generation_;
  dirty_y0_ = 0;
  dirty_y1_ = rows();
}

void GlyphAtlas::MarkDirty(int y0, int y1) {
  if (dirty_y0_ >= dirty_y1_) {
    dirty_y0_ = y0;
    dirty_y1_ = y1;
  } else {
    dirty_y0_ = std::min(dirty_y0_, y0);
    dirty_y1_ = std::max(dirty_y1_, y1);
  }
}

void GlyphAtlas::Reach(int y) {
  const int have = rows();
  if (y <= have) return;
  // Rounds up to whole steps: y = 130 gives 256 rows, capped at the atlas size.
  const int want = std::min(size_, (y + GROW - 1) / GROW * GROW);
  pixels_.resize(static_cast<std::size_t>(want) * size_, 0);
  MarkDirty(have, want);  // the GPU copy's rows there are not known to be empty
}

bool GlyphAtlas::Place(int w, int h, int* x, int* y) {
  if (w + 2 * PAD > size_ || h + 2 * PAD > size_) return false;
  // A full shelf is closed and the next starts below its tallest glyph.
  if (pen_x_ + w + 2 * PAD > size_) {
    shelf_y_ += shelf_h_;
    shelf_h_ = 0;
    pen_x_ = 0;
  }
  if (shelf_y_ + h + 2 * PAD > size_) return false;
  *x = pen_x_ + PAD;
  *y = shelf_y_ + PAD;
  pen_x_ += w + 2 * PAD;
  shelf_h_ = std::max(shelf_h_, h + 2 * PAD);
  return true;
}

AtlasGlyph GlyphAtlas::Get(const FontFace& face, int glyph, float bucket_px) {
  // Tenths of a pixel as an integer make the size an exact key.
  Key key{&face, glyph, static_cast<int>(std::lround(bucket_px * 10.0f))};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  AtlasGlyph g;
  g.metrics = face.Metrics(glyph, bucket_px);
  int w = g.metrics.x1 - g.metrics.x0, h = g.metrics.y1 - g.metrics.y0;
  if (w > 0 && h > 0) {
    if (Place(w, h, &g.x, &g.y)) {
      Reach(g.y + h + PAD);
      face.Rasterize(g.metrics, bucket_px, &pixels_[static_cast<std::size_t>(g.y) * size_ + g.x], size_);
      g.placed = true;
      MarkDirty(g.y, g.y + h);
    } else {
      overflowed_ = true;
      return g;  // not cached: after the clear it gets its place
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

bool GlyphAtlas::TakeDirtyRows(int* y0, int* y1) {
  if (dirty_y0_ >= dirty_y1_) return false;
  *y0 = dirty_y0_;
  *y1 = dirty_y1_;
  dirty_y0_ = dirty_y1_ = 0;
  return true;
}

}  // namespace engine::gl
