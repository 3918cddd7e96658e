// Text layout over the real UI font: Japanese glyphs, wrapping, alignment, rich text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/gl/FontFace.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/TextLayout.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::TextAnchor;
using engine::gl::FontFace;
using engine::gl::GlyphAtlas;
using engine::gl::LayoutText;
using engine::gl::TextStyle;

// These tests lay out text with a real UI font and check the resulting quads, line counts and
// atlas contents. The fixture loads the first default font file for each test and pairs it with a
// fresh atlas; LayoutText draws on both and returns quads that BoxOf reduces to one bounding box.
// Tests of atlas growth and clearing use their own smaller atlases, because the starting state and
// capacity matter there. The rich text and size bucket tests need no font, so they stand outside
// the fixture and run even where no font is installed.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto files = engine::gl::DefaultFontFiles();
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
    // dereference face_ without checking it.
    if (files.empty()) GTEST_SKIP() << "no UI font installed (fonts-noto-cjk)";
    std::string err;
    face_ = FontFace::Load(files.front(), 0, &err);
    ASSERT_TRUE(face_) << err;
  }
  struct Box {
    // The limits start inverted so that the first quad replaces all four. With no quads the box
    // stays inverted, with x0 greater than x1.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  static Box BoxOf(const engine::gl::TextLayoutResult& r) {
    Box b;
    for (const auto& q : r.quads) {
      b.x0 = std::min(b.x0, q.min.x);
      b.y0 = std::min(b.y0, q.min.y);
      b.x1 = std::max(b.x1, q.max.x);
      b.y1 = std::max(b.y1, q.max.y);
    }
    return b;
  }
  std::unique_ptr<FontFace> face_;
  GlyphAtlas atlas_{1024};
};

TEST_F(TextLayoutTest, TheDefaultFaceHasTheJapaneseLabelsOfTheDevelopmentMenu) {
  // The std::u32string leaves out the literal's terminating zero, which a loop over the bare array
  // would also look up.
  for (char32_t c : std::u32string(U"開発メニューステージ選択クリア失敗デバッグ"))
    EXPECT_NE(face_->GlyphIndex(c), 0) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
  TextStyle style;
  style.font_size = 40;
  auto r = LayoutText(*face_, atlas_, "開発メニュー", Rect(0, 0, 1000, 100), style, 1.0f);
  EXPECT_EQ(r.quads.size(), 6u);
  for (const auto& q : r.quads) EXPECT_GT(q.atlas_w * q.atlas_h, 40) << "a glyph rasterised to almost nothing";
}

TEST_F(TextLayoutTest, WrappedLinesStayInsideTheRectangle) {
  struct Case {
    const char* text;
    int min_lines;
  } cases[] = {
      {"The quick brown fox jumps over the lazy dog again and again", 3},
      {"ステージをクリアしました。つぎのステージへすすみましょう。", 3},
      {"Supercalifragilisticexpialidociousness", 2},  // one word longer than the line
  };
  for (const Case& c : cases) {
    TextStyle style;
    style.font_size = 30;
    // The rectangle starts at negative coordinates, so a layout that ignored its origin would run
    // past x_max.
    Rect rect(-150, -200, 300, 400);
    auto r = LayoutText(*face_, atlas_, c.text, rect, style, 1.0f);
    EXPECT_GE(r.line_count, c.min_lines) << c.text;
    Box b = BoxOf(r);
    EXPECT_GE(b.x0, rect.x_min() - 2.0f) << c.text;
    EXPECT_LE(b.x1, rect.x_max() + 2.0f) << c.text;
  }
}

TEST_F(TextLayoutTest, ClosingPunctuationNeverStartsAWrappedLine) {
  TextStyle style;
  style.font_size = 30;
  // The width is derived from the font's own advance, so the expected breaks hold for whichever
  // font is installed: 3.5 em takes three full-width glyphs but not a fourth.
  const float em = face_->Metrics(face_->GlyphIndex(U'ア'), 30).advance;
  // "アイウ。" does not fit in 3.5 em, and "。" may not open the next line, so "ウ" goes down
  // with it: the first line keeps two glyphs.
  auto r = LayoutText(*face_, atlas_, "アイウ。エ", Rect(0, 0, em * 3.5f, 500), style, 1.0f);
  ASSERT_EQ(r.line_count, 2);
  // Five characters give five quads, two above and three below. Asserting this also makes the
  // front() call below valid.
  ASSERT_EQ(r.quads.size(), 5u);
  auto mid = [](const engine::gl::GlyphQuad& q) { return (q.min.y + q.max.y) / 2; };
  int first_line = 0;
  // Quads carry no line number here, so a glyph counts as first-line when its vertical middle is
  // within half an em of the first glyph's. The first glyph counts itself.
  for (const auto& q : r.quads) first_line += std::abs(mid(q) - mid(r.quads.front())) < em * 0.5f ? 1 : 0;
  EXPECT_EQ(first_line, 2);
  // Without the rule's help (a break right before an ordinary character), the line is full.
  auto plain = LayoutText(*face_, atlas_, "アイウエオ", Rect(0, 0, em * 3.5f, 500), style, 1.0f);
  first_line = 0;
  for (const auto& q : plain.quads) first_line += std::abs(mid(q) - mid(plain.quads.front())) < em * 0.5f ? 1 : 0;
  EXPECT_EQ(first_line, 3);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
  Rect rect(0, 0, 600, 300);
  for (int a = 0; a < 9; ++a) {
    TextStyle style;
    style.font_size = 40;
    style.alignment = static_cast<TextAnchor>(a);
    auto r = LayoutText(*face_, atlas_, "Level 12", rect, style, 1.0f);
    Box b = BoxOf(r);
    // Anchors run row by row from the top left: a = 5 gives column 2 and row 1, the right edge at
    // middle height.
    int col = a % 3, row = a / 3;
    float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    if (col == 0) {
      EXPECT_LT(b.x0, 10.0f) << a;
    } else if (col == 1) {
      EXPECT_NEAR(cx, 300.0f, 8.0f) << a;
    } else {
      EXPECT_GT(b.x1, 590.0f) << a;
    }
    if (row == 0) {
      // The y axis points up, so the top row of anchors puts the block's upper edge near 300.
      EXPECT_GT(b.y1, 270.0f) << a;
    } else if (row == 1) {
      EXPECT_NEAR(cy, 150.0f, 15.0f) << a;
    } else {
      EXPECT_LT(b.y0, 30.0f) << a;
    }
  }
}

TEST_F(TextLayoutTest, NewlinesAndScaleChangeLinesAndRasterSize) {
  TextStyle style;
  style.font_size = 20;
  auto one = LayoutText(*face_, atlas_, "A\nB\n\nC", Rect(0, 0, 500, 500), style, 1.0f);
  // The empty line between the two adjacent newlines counts as a line but gives no quad: four
  // lines, three glyphs.
  EXPECT_EQ(one.line_count, 4);
  EXPECT_EQ(one.quads.size(), 3u);
  // The same text at twice the screen scale keeps its size in element units but gets more texels.
  auto a = LayoutText(*face_, atlas_, "W", Rect(0, 0, 500, 500), style, 1.0f);
  auto b = LayoutText(*face_, atlas_, "W", Rect(0, 0, 500, 500), style, 2.0f);
  ASSERT_EQ(a.quads.size(), 1u);
  ASSERT_EQ(b.quads.size(), 1u);
  EXPECT_NEAR(a.quads[0].max.x - a.quads[0].min.x, b.quads[0].max.x - b.quads[0].min.x, 1.5f);
  // Doubling the scale should roughly double the width in texels; asking only for more than 1.5
  // times leaves room for rounding to whole texels.
  EXPECT_GT(b.quads[0].atlas_w, a.quads[0].atlas_w * 3 / 2);
}

TEST(RichText, ColourTagsNestAndMalformedInputStaysText) {
  using engine::gl::ParseRichText;
  Color base = Color::white();
  // Tags yield no entries, so five letters remain. The inner close must bring back red for "d",
  // not the base colour, which needs a stack of colours.
  auto s = ParseRichText("a<color=#FF0000>b<color=blue>c</color>d</color>e", base, true);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].color, base);
  EXPECT_EQ(s[1].color, Color(1, 0, 0, 1));
  EXPECT_EQ(s[2].color, Color::blue());
  EXPECT_EQ(s[3].color, Color(1, 0, 0, 1));
  EXPECT_EQ(s[4].color, base);

  // Each byte that cannot be decoded becomes its own U+FFFD, so the three surrogate bytes give
  // three.
  struct Case {
    const char* text;
    std::u32string expect;
  } cases[] = {
      {"<b>bold</b>", U"bold"},
      {"<color=#12>x</color>", U"<color=#12>x"},  // bad colour: the tag is text, the stray close is dropped
      {"1 < 2 > 0", U"1 < 2 > 0"},
      {"<unknown>", U"<unknown>"},
      {"\xE3\x82", U"\uFFFD\uFFFD"},            // truncated sequence
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xF0\x9F\x8E\xAF", U"\U0001F3AF"},
  };
  for (const Case& c : cases) {
    auto out = ParseRichText(c.text, base, true);
    std::u32string got;
    for (const auto& ch : out) got += ch.codepoint;
    EXPECT_EQ(got, c.expect) << c.text;
  }
  // With rich text off the tags are ordinary characters: 3 + 1 + 4 = 8.
  auto plain = ParseRichText("<b>x</b>", base, false);
  EXPECT_EQ(plain.size(), 8u);
}

TEST(GlyphAtlasBuckets, AnimatedSizesShareRasterSizes) {
  using engine::gl::GlyphAtlas;
  struct Case {
    float px, bucket;
  } cases[] = {{0.0f, 1.0f},   {-3.0f, 1.0f},  {2.0f, 4.0f},     {13.4f, 13.0f},   {32.0f, 32.0f},
               {33.0f, 32.0f}, {62.5f, 64.0f}, {100.0f, 104.0f}, {5000.0f, 256.0f}};
  for (const Case& c : cases) EXPECT_EQ(GlyphAtlas::BucketSize(c.px), c.bucket) << c.px;
  int distinct = 0;
  // No bucket is negative, so the first size always counts as a change. The loop tries 161 sizes,
  // and a bucket that flickered back and forth would be counted each time.
  float last = -1;
  for (float px = 40; px <= 80; px += 0.25f) {
    float b = GlyphAtlas::BucketSize(px);
    distinct += b != last;
    last = b;
  }
  EXPECT_LE(distinct, 12);
}

// The atlas holds only the rows its glyphs reach: each glyph's texels (and the empty texel under
// it) lie in rows it has, with their ink, and every row it adds is sent to the GPU copy.
TEST_F(TextLayoutTest, TheAtlasGrowsItsRowsAsGlyphsArePlaced) {
  GlyphAtlas atlas(512);
  int y0 = 0, y1 = 0;
  EXPECT_EQ(atlas.rows(), 0);
  EXPECT_FALSE(atlas.TakeDirtyRows(&y0, &y1));
  TextStyle style;
  style.font_size = 60;
  int rows = 0;
  for (const char* line : {"開発", "メニューステージ選択クリア失敗デバッグ漢字仮名交文章表示確認用長例"}) {
    auto r = LayoutText(*face_, atlas, line, Rect(0, 0, 4000, 100), style, 1.0f);
    ASSERT_FALSE(r.quads.empty());
    // Taking the dirty range must precede the update of rows, which still holds the height before
    // this line. The end y1 is exclusive, so it equals the new row count.
    ASSERT_TRUE(atlas.TakeDirtyRows(&y0, &y1));
    EXPECT_LE(y0, rows) << "the rows added since the last upload are sent";
    EXPECT_EQ(y1, atlas.rows());
    EXPECT_GT(atlas.rows(), rows);
    rows = atlas.rows();
    for (const auto& q : r.quads) {
      EXPECT_LE(q.atlas_y + q.atlas_h + 1, rows);
      int ink = 0;
      // Pixels are stored row by row with a stride of atlas.size(), whatever number of rows is
      // held so far.
      for (int y = q.atlas_y; y < q.atlas_y + q.atlas_h; ++y)
        for (int x = q.atlas_x; x < q.atlas_x + q.atlas_w; ++x) ink += atlas.pixels()[y * atlas.size() + x] > 0;
      EXPECT_GT(ink, 0) << "a glyph's texels are empty";
    }
  }
  EXPECT_LT(rows, atlas.size()) << "two lines of text should not need the whole atlas";
}

TEST_F(TextLayoutTest, AFullAtlasClearsAtTheNextFrameAndEveryGlyphFitsAgain) {
  GlyphAtlas small(128);
  TextStyle style;
  style.font_size = 40;
  const char* text = "漢字仮名交文章表示確認用長例";
  auto first = LayoutText(*face_, small, text, Rect(0, 0, 2000, 100), style, 1.0f);
  // Glyphs that find no room are left out of the result, while those placed earlier are still
  // returned.
  EXPECT_LT(first.quads.size(), 14u) << "a 128 px atlas cannot hold fourteen 40 px glyphs";
  std::uint32_t gen = small.generation();
  small.BeginFrame();
  // The changed generation marks atlas positions from the first layout as stale, so its quads must
  // not be used after this point.
  EXPECT_NE(small.generation(), gen);
  EXPECT_EQ(small.glyph_count(), 0u);
  int y0 = 0, y1 = 0;
  EXPECT_TRUE(small.TakeDirtyRows(&y0, &y1));
  EXPECT_EQ(y1 - y0, 128) << "after a clear the whole atlas is uploaded again";
  auto second = LayoutText(*face_, small, "漢字", Rect(0, 0, 2000, 100), style, 1.0f);
  EXPECT_EQ(second.quads.size(), 2u);
}

}  // namespace
