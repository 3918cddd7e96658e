/*
 * Turns UI graphics, overlay panels and labels into one list of triangles whose vertices carry
 * everything the shader needs: position, uv, colour, a kind number and shape parameters. Init has
 * to succeed first; then each frame goes Begin, any draw calls, End. The draw calls only append
 * vertices. Flush uploads new glyph rows and sends the list to GL when the bound sprite changes or
 * the frame ends, so things appear in call order and later ones cover earlier ones. Sprite
 * textures and named fonts are looked up once per name and kept until the renderer is destroyed.
 */
#include "engine/render/gl/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include <stb/stb_image.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/render/gl/UiShaders.h"

namespace engine::gl {

namespace {

// Kinds are floats because they travel as a vertex attribute, and the fragment shader has to use
// the same numbers. They differ from the SpriteShape values (Ring is 3 there, RING is 5 here), so
// DrawImage maps one to the other with a switch rather than a cast.
constexpr float SOLID = 0, GLYPH = 1, ROUNDED = 2, ELLIPSE = 3, SPRITE = 4, RING = 5, RETICLE = 6, VIGNETTE = 7,
                SKULL = 8, HEARTS = 9, REPLAY = 10, BURST = 11;

using shaders::UI_FRAGMENT;
using shaders::UI_VERTEX;

// Only the characters of `hay` are lowered, so `needle` must already be lower case or its capitals
// can never match.
bool Contains(std::string_view hay, std::string_view needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != hay.end();
}

// Weighted brightness, with green counting most: white gives 1.0, pure red only 0.299.
// DrawTextGraphic compares it with 0.55 to decide which text gets a shadow.
float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Screen pixels per element unit along x (the layout may rotate, so measure a unit vector).
float PixelsPerUnit(const UiLayout& l) {
  // Subtracting two mapped points cancels the translation, which leaves just the scale. The y
  // scale is not measured, so callers treat the scale as the same both ways.
  Vector2 a = l.ToScreen({0, 0}), b = l.ToScreen({1, 0});
  return Vector2::Distance(a, b);
}

// Finds the tint of the button that drives this graphic, which may sit on the same object or up to
// three parents above it. A button counts only if it is active and its target is exactly this
// graphic, so a label inside a button keeps its own colour unless it is the target. White leaves
// the colour unchanged when multiplied.
Color TintFor(const Graphic& g) {
  int depth = 0;
  for (Transform* t = g.transform(); t && depth < 4; t = t->parent(), ++depth)
    for (Button* b : t->game_object()->GetComponents<Button>())
      if (b->is_active_and_enabled() && b->target_graphic() == &g) return b->CurrentTint();
  return Color::white();
}

}  // namespace

// The order of the tests decides names that hold several words: "white_circle" is a Rect, and
// "reticle_ring" is a Reticle. The words match anywhere in the name, even inside a longer word, so
// a new word has to be placed with the earlier tests in mind.
SpriteShape ShapeForSpriteName(std::string_view n) {
  if (n.empty() || Contains(n, "white") || Contains(n, "square")) return SpriteShape::Rect;
  if (Contains(n, "vignette")) return SpriteShape::Vignette;
  if (Contains(n, "reticle") || Contains(n, "crosshair")) return SpriteShape::Reticle;
  if (Contains(n, "skull")) return SpriteShape::Skull;
  if (Contains(n, "hearts")) return SpriteShape::Hearts;
  if (Contains(n, "replay")) return SpriteShape::Replay;
  if (Contains(n, "burst")) return SpriteShape::Burst;
  if (Contains(n, "ring")) return SpriteShape::Ring;
  if (Contains(n, "circle") || Contains(n, "knob") || Contains(n, "dot") || Contains(n, "disc"))
    return SpriteShape::Ellipse;
  return SpriteShape::RoundedRect;
}

// Joins all digits of the name into one number, even when other characters lie between them:
// "hearts2x3" gives 23. Zero counts as no number, so "hearts0" returns `fallback`.
int CountInSpriteName(std::string_view n, int fallback) {
  int value = 0;
  bool any = false;
  for (char ch : n) {
    if (ch < '0' || ch > '9') continue;
    any = true;
    // The cap is applied at every digit, so a long run cannot overflow: from 1000 the next step
    // reaches at most 10009 and drops back to 1000.
    value = std::min(value * 10 + (ch - '0'), 1000);
  }
  return any && value > 0 ? value : fallback;
}

UiRenderer::UiRenderer() = default;

// The GL context must still be current here. Names that are still 0 were never created, as after
// an Init that found no font, and are skipped.
UiRenderer::~UiRenderer() {
  for (auto& [name, tex] : sprites_)
    if (tex) glDeleteTextures(1, &tex);
  if (atlas_tex_) glDeleteTextures(1, &atlas_tex_);
  if (white_tex_) glDeleteTextures(1, &white_tex_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The flag makes a second call do nothing, so a caller may start compilation early and Init can
// still call this unconditionally.
void UiRenderer::StartProgram() {
  if (program_started_) return;
  program_started_ = true;
  program_.Start("ui", UI_VERTEX, UI_FRAGMENT);
}

bool UiRenderer::Init(const std::vector<std::filesystem::path>& platform_fonts, std::string* error) {
  StartProgram();
  std::string font_errors;
  // Candidates are tried in order and the first that loads wins. The reasons of the failed ones
  // are collected and reported only if none loads.
  for (const auto& file : DefaultFontFiles(platform_fonts)) {
    std::string e;
    font_ = FontFace::Load(file, 0, &e);
    if (font_) break;
    font_errors += e + "; ";
  }
  if (!font_) {
    *error = "no usable font for UI text (install fonts-noto-cjk or set TALLORDER_FONT)" +
             (font_errors.empty() ? std::string() : ": " + font_errors);
    return false;
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The attribute locations and sizes below mirror Vertex: 2 floats from x, 2 from u, 4 from r (r,
  // g, b, a), 4 from kind (kind, radius, w, h) and 1 from soft. Reordering fields inside one of
  // these groups changes what the shader reads, so Vertex, these calls and the shader must change
  // together.
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, kind)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, soft)));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_tex_);
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  // Atlas rows are one byte per texel. The default alignment of 4 would make GL expect padding
  // whenever the row length is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Only its storage: the rows glyphs reach are uploaded as they are filled (UploadAtlas).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Storage now matches this generation, so the first UploadAtlas sends just the dirty rows unless
  // the atlas changes generation before then.
  atlas_generation_ = atlas_.generation();

  // A single white texel that stands in as the sprite whenever no picture is in use, so the sprite
  // unit has a complete texture bound.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_tex_);
  glBindTexture(GL_TEXTURE_2D, white_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return program_.Finish(error);  // compiled while the font was read
}

// Vertices not yet flushed are dropped, and the texture is set directly rather than through
// UseTexture, which could flush them into the new frame. Sizes below 1, as from a minimised
// window, become 1 so the shader never gets a zero screen size.
void UiRenderer::Begin(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  atlas_.BeginFrame();
  vertices_.clear();
  bound_sprite_ = white_tex_;
}

void UiRenderer::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
}

// Each corner goes through the layout on its own, so a rotated element gives a rotated quad.
// Corners run bottom-left, top-left, top-right, bottom-right in the element's space, and the two
// triangles share the diagonal from corner 0 to corner 2.
void UiRenderer::Quad(const UiLayout& layout, Vector2 mn, Vector2 mx, Vector2 uv0, Vector2 uv1, Color c, float kind,
                      float radius, Vector2 size_px, float soft) {
  Vector2 p[4] = {layout.ToScreen({mn.x, mn.y}), layout.ToScreen({mn.x, mx.y}), layout.ToScreen({mx.x, mx.y}),
                  layout.ToScreen({mx.x, mn.y})};
  Vector2 uv[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a, kind, radius, size_px.x, size_px.y, soft};
  Triangle(v[0], v[1], v[2]);
  Triangle(v[0], v[2], v[3]);
}

void UiRenderer::UseTexture(GLuint sprite) {
  if (sprite == bound_sprite_) return;
  // Must come before the assignment: the waiting vertices belong to the old texture, and Flush
  // binds whatever `bound_sprite_` holds at that moment.
  Flush();
  bound_sprite_ = sprite;
}

// Returns 0 when the name is empty, has no file or cannot be decoded; DrawImage then draws the
// name's shape instead.
GLuint UiRenderer::SpriteTexture(Resources& res, const std::string& name) {
  if (name.empty()) return 0;
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  GLuint tex = 0;
  try {
    std::filesystem::path file = res.ResolveOrThrow("Sprites/" + name, {".png"});
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which matches the GL_RGBA
    // upload below; `n` receives the file's own count and is not used.
    stbi_uc* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (px) {
      // Rows go bottom-up in GL; the uv flip below keeps the picture upright.
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      stbi_image_free(px);
    } else {
      Log::Warning("sprite " + file.string() + " could not be decoded: " + stbi_failure_reason());
    }
  } catch (const LoadError&) {
    // No picture file: the name's shape is drawn.
  }
  // Failures are stored too, as 0, so a missing or broken picture costs one file lookup and at
  // most one warning, not one per frame.
  sprites_.emplace(name, tex);
  return tex;
}

// The returned pointer is owned by this renderer. An empty name or missing resources gives the
// default face, and a name that failed before is kept as a null entry that also leads to the
// default.
const FontFace* UiRenderer::FontFor(Resources* res, const std::string& name) {
  if (name.empty() || !res) return font_.get();
  if (auto it = named_fonts_.find(name); it != named_fonts_.end()) return it->second ? it->second.get() : font_.get();
  std::unique_ptr<FontFace> face;
  try {
    std::filesystem::path file = res->ResolveOrThrow("Fonts/" + name, {".ttf", ".otf", ".ttc"});
    std::string e;
    face = FontFace::Load(file, 0, &e);
    if (!face) Log::Warning(e);
  } catch (const LoadError&) {
    // Unknown font names fall back to the default face.
  }
  // Taken before the move below, which leaves `face` null. The FontFace itself does not move, so
  // the pointer stays valid while the map holds it.
  const FontFace* out = face ? face.get() : font_.get();
  named_fonts_.emplace(name, std::move(face));
  return out;
}

void UiRenderer::DrawImage(const Image& image, const UiLayout& layout, Color color) {
  Rect r = layout.rect;
  if (image.preserve_aspect()) {
    // Without a picture there is no aspect to keep but the shape's: keep round things round.
    if (ShapeForSpriteName(image.sprite()) == SpriteShape::Ellipse) {
      // Takes the largest centred square: a 200 x 100 rectangle becomes 100 x 100, inset by 50 on
      // the left and right.
      float s = std::min(r.width, r.height);
      r = Rect(r.center().x - s * 0.5f, r.center().y - s * 0.5f, s, s);
    }
  }
  // Besides skipping invisible images, this keeps the divisions by width and height in `vert` away
  // from zero.
  if (r.width <= 0 || r.height <= 0 || color.a <= 0.0f) return;
  Image::Shape shape = image.VisibleShape(r);
  if (shape.points.size() < 3) return;

  Resources* res = image.game_object()->engine() ? &image.game_object()->engine()->resources() : nullptr;
  GLuint tex = res ? SpriteTexture(*res, image.sprite()) : 0;
  float ppu = PixelsPerUnit(layout);
  Vector2 size_px{r.width * ppu, r.height * ppu};
  float kind = SOLID, radius = 0.0f;
  if (tex) {
    kind = SPRITE;
    UseTexture(tex);
  } else {
    switch (ShapeForSpriteName(image.sprite())) {
      case SpriteShape::Rect: kind = SOLID; break;
      case SpriteShape::RoundedRect:
        kind = ROUNDED;
        // The corner size is given in element units and scaled to pixels, since the size handed to
        // the shader is in pixels too.
        radius = 18.0f * ppu;
        break;
      case SpriteShape::Ellipse: kind = ELLIPSE; break;
      case SpriteShape::Ring:
        kind = RING;
        // 12% of the shorter side but at least 2 pixels, so small rings stay visible: a 100 px
        // ring gets 12, a 10 px ring gets 2.
        radius = std::max(2.0f, std::min(size_px.x, size_px.y) * 0.12f);
        break;
      case SpriteShape::Reticle: kind = RETICLE; break;
      case SpriteShape::Vignette: kind = VIGNETTE; break;
      case SpriteShape::Skull: kind = SKULL; break;
      case SpriteShape::Hearts:
        kind = HEARTS;
        // The radius field carries the number of hearts for this kind.
        radius = static_cast<float>(CountInSpriteName(image.sprite(), 5));
        break;
      case SpriteShape::Replay: kind = REPLAY; break;
      case SpriteShape::Burst: kind = BURST; break;
    }
  }
  auto vert = [&](Vector2 local) {
    Vector2 s = layout.ToScreen(local);
    // Measured against the whole rectangle, not the visible outline, so an outline covering part
    // of it shows just that part of the picture or shape, unstretched.
    float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
    // The decoder delivers the top row first, and GL puts the first row at v = 0, so the element's
    // top edge (v = 1) has to read v = 0.
    if (kind == SPRITE) v = 1.0f - v;
    return Vertex{s.x, s.y, u, v, color.r, color.g, color.b, color.a, kind, radius, size_px.x, size_px.y, 0.0f};
  };
  const auto& pts = shape.points;
  if (shape.fan) {
    Vertex c = vert(pts[0]);
    // Triangles share point 0: five points give (0,1,2), (0,2,3) and (0,3,4).
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) Triangle(c, vert(pts[i]), vert(pts[i + 1]));
  } else {
    Vertex a = vert(pts[0]);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) Triangle(a, vert(pts[i]), vert(pts[i + 1]));
  }
  // Sends the picture's triangles at once and returns to the white texture, which the other draw
  // methods rely on without setting it. Each picture image is therefore its own draw call.
  if (kind == SPRITE) UseTexture(white_tex_);
}

void UiRenderer::DrawGlyphs(const TextLayoutResult& r, const UiLayout& layout, const std::vector<GlyphPass>& under) {
  // Turns texel positions into uv: in an atlas 1024 texels wide, texel 256 becomes 0.25.
  const float inv = 1.0f / atlas_.size();
  auto emit = [&](const GlyphQuad& q, Color c, Vector2 offset) {
    UiLayout l = layout;
    if (offset.x != 0 || offset.y != 0) {
      // The offset goes into the translation of a copied layout, so it is in screen pixels
      // whatever the element's scale or rotation, and a shadow falls the same way under a rotated
      // label.
      l.to_screen.m[3][0] += offset.x;
      l.to_screen.m[3][1] += offset.y;
    }
    // Atlas rows run top-down; v grows with them.
    Quad(l, q.min, q.max, {q.atlas_x * inv, (q.atlas_y + q.atlas_h) * inv},
         {(q.atlas_x + q.atlas_w) * inv, q.atlas_y * inv}, c, GLYPH, 0.0f, {0, 0}, 0.0f);
  };
  // Each pass covers the whole text before the next begins, and the glyphs' own colours come last.
  // Drawing glyph by glyph would let one letter's outline cover its neighbour.
  for (const GlyphPass& pass : under) {
    if (pass.color.a <= 0.0f) continue;
    for (const GlyphQuad& q : r.quads)
      emit(q, Color(pass.color.r, pass.color.g, pass.color.b, pass.color.a * q.color.a), pass.offset);
  }
  for (const GlyphQuad& q : r.quads) emit(q, q.color, {0, 0});
}

std::vector<UiRenderer::GlyphPass> UiRenderer::OutlinePasses(Color color, float width_px) {
  std::vector<GlyphPass> passes;
  if (width_px <= 0.0f || color.a <= 0.0f) return passes;
  // Copies around the ring, and a second ring inside a thick one, so the outline stays closed at
  // thin strokes and corners: twelve copies leave scallops under 0.4 px deep on a 10 px ring.
  // Every copy is a blended pass over the glyphs, so there are no more than that.
  auto ring = [&](float radius, int most) {
    // Aims at one copy per 4 pixels of circumference, within 8 and `most`: a 3 px ring needs 5 and
    // gets 8, a 6 px ring gets 10, a 10 px ring needs 16 and gets 12.
    const int n = std::clamp(static_cast<int>(std::ceil(2.0f * 3.14159265f * radius / 4.0f)), 8, most);
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * 3.14159265f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      passes.push_back({color, {radius * std::cos(a), radius * std::sin(a)}});
    }
  };
  ring(width_px, 12);
  // With a limit of 8 the inner ring always has exactly 8 copies, so an outline never takes more
  // than 20 passes.
  if (width_px > 4.0f) ring(width_px * 0.55f, 8);
  return passes;
}

void UiRenderer::DrawTextGraphic(const Text& text, const UiLayout& layout, Color color) {
  if (text.text().empty() || color.a <= 0.0f) return;
  Resources* res = text.game_object()->engine() ? &text.game_object()->engine()->resources() : nullptr;
  const FontFace* face = FontFor(res, text.font());
  TextStyle style;
  style.font_size = static_cast<float>(text.font_size());
  style.alignment = text.alignment();
  style.color = color;
  float ppu = PixelsPerUnit(layout);
  TextLayoutResult r = LayoutText(*face, atlas_, text.text(), layout.rect, style, ppu);
  // Font size in screen pixels, from which the drop shadow's distance is derived.
  const float px = style.font_size * ppu;
  if (text.outline_width() > 0.0f && text.outline_color().a > 0.0f) {
    // The outline fades with the label (an animated alpha), and a drop shadow of the outline's
    // colour below it gives the text some depth.
    Color oc = text.outline_color();
    // Multiplying keeps both fades: an outline alpha of 0.8 on a label at 0.5 gives 0.4, and the
    // shadow below takes 60% of that, 0.24.
    oc.a *= color.a;
    const float w = std::max(1.0f, text.outline_width() * ppu);
    // The shadow is the first pass, so it lies under the outline. Negative y is down: with w = 4
    // it moves 1.4 right and 5 down.
    std::vector<GlyphPass> passes = {{Color(oc.r, oc.g, oc.b, oc.a * 0.6f), {w * 0.35f, -w * 1.25f}}};
    for (const GlyphPass& p : OutlinePasses(oc, w)) passes.push_back(p);
    DrawGlyphs(r, layout, passes);
    return;
  }
  // Light text gets a soft drop shadow so it reads over the bright sky and the scene.
  Color shadow = Luma(color) > 0.55f ? Color(0, 0, 0, 0.35f) : Color::clear();
  // 6% of the text size but at least one pixel: 20 px text gives 1.2, so the shadow moves 0.6
  // right and 1.2 down.
  float off = std::max(1.0f, px * 0.06f);
  DrawGlyphs(r, layout, {{shadow, {off * 0.5f, -off}}});
}

void UiRenderer::DrawCanvases(Engine& engine) {
  EventSystem* es = engine.GetModule<EventSystem>();
  if (!es) return;
  // The list's order is the painting order, as there is no depth test; sorting it by texture to
  // save draw calls would change what covers what.
  for (const UiDrawItem& item : es->DrawList()) {
    Graphic* g = item.graphic;
    if (!g || !g->DrawsGeometry()) continue;
    Color c = g->color() * TintFor(*g);
    if (auto* img = dynamic_cast<Image*>(g)) {
      DrawImage(*img, item.layout, c);
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      DrawTextGraphic(*txt, item.layout, c);
    } else if (item.layout.rect.width > 0 && item.layout.rect.height > 0 && c.a > 0) {
      Quad(item.layout, item.layout.rect.position(), {item.layout.rect.x_max(), item.layout.rect.y_max()}, {0, 0},
           {1, 1}, c, SOLID, 0, {0, 0}, 0);
    }
  }
}

// Radius and softness are in screen pixels, like the rectangle. Either one being above zero
// selects ROUNDED, so a soft box with square corners takes that path as well.
void UiRenderer::DrawBox(const Rect& r, Color c, float radius, float soft) {
  UiLayout l;
  l.rect = r;
  l.in_canvas = true;
  Quad(l, r.position(), {r.x_max(), r.y_max()}, {0, 0}, {1, 1}, c, radius > 0 || soft > 0 ? ROUNDED : SOLID, radius,
       {r.width, r.height}, soft);
}

// Uses the default face directly, so Init must have succeeded. The scale is 1 because the
// rectangle and `size` are already in pixels.
void UiRenderer::DrawLabel(std::string_view text, const Rect& r, float size, Color color, TextAnchor anchor,
                           bool shadow) {
  UiLayout l;
  l.rect = r;
  l.in_canvas = true;
  TextStyle style;
  style.font_size = size;
  style.alignment = anchor;
  style.color = color;
  TextLayoutResult res = LayoutText(*font_, atlas_, text, r, style, 1.0f);
  // Without a shadow the pass is clear, and DrawGlyphs skips it.
  DrawGlyphs(res, l, {{shadow ? Color(0, 0, 0, 0.45f) : Color::clear(), {1.0f, -1.5f}}});
}

// The colours sit on the corners and GL blends them across the triangles. Coordinates go in as
// screen pixels without a layout.
void UiRenderer::DrawGradient(const Rect& r, Color top, Color bottom) {
  Vertex v[4] = {
      {r.x, r.y, 0, 0, bottom.r, bottom.g, bottom.b, bottom.a, SOLID, 0, 0, 0, 0},
      {r.x, r.y_max(), 0, 1, top.r, top.g, top.b, top.a, SOLID, 0, 0, 0, 0},
      {r.x_max(), r.y_max(), 1, 1, top.r, top.g, top.b, top.a, SOLID, 0, 0, 0, 0},
      {r.x_max(), r.y, 1, 0, bottom.r, bottom.g, bottom.b, bottom.a, SOLID, 0, 0, 0, 0},
  };
  Triangle(v[0], v[1], v[2]);
  Triangle(v[0], v[2], v[3]);
}

void UiRenderer::DrawOverlays(const OverlayLayer& layer, float scale) {
  Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  auto shade = [](Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); };
  // Panels are painted in list order, so a modal panel's dimming also darkens the panels before
  // it.
  for (const OverlayPanel& p : layer.panels()) {
    OverlayPanelLayout l = OverlayLayer::Layout(p, screen, scale, layer.pixels_per_point());
    if (p.modal) DrawBox(Rect(0, 0, screen.x, screen.y), Color(0, 0, 0, 0.55f));
    // The one-pixel slack lets a panel that falls short through rounding still count as full
    // screen, which drops its rounded corners and shadow.
    bool full = l.panel.width >= screen.x - 1 && l.panel.height >= screen.y - 1;
    float radius = full ? 0.0f : 28.0f * scale;
    if (!full) {
      // The shadow is larger than the panel and shifted down: at scale 1 it extends 18 px to each
      // side, 25.2 px below and 10.8 px above.
      float grow = 18.0f * scale;
      DrawBox(Rect(l.panel.x - grow, l.panel.y - grow * 1.4f, l.panel.width + 2 * grow, l.panel.height + 2 * grow),
              Color(0, 0, 0, 0.28f), radius + grow, grow * 2.0f);
      DrawBox(l.panel, p.background, radius);
    } else {
      DrawGradient(l.panel, shade(p.background, 1.25f), shade(p.background, 0.7f));
    }
    if (p.accent.a > 0.0f && l.card.height > 0) {
      // A card standing in for the ad's picture: a soft gradient, a round "icon" and its name.
      Rect c = l.card;
      float cr = std::min(40.0f * scale, c.height * 0.2f);
      DrawBox(Rect(c.x, c.y - 10 * scale, c.width, c.height), Color(0, 0, 0, 0.25f), cr, 24.0f * scale);
      DrawBox(c, p.accent, cr);
      DrawBox(Rect(c.x, c.y + c.height * 0.5f, c.width, c.height * 0.5f), Color(1, 1, 1, 0.08f), cr);
      float icon = std::min(c.width, c.height) * 0.38f;
      Rect ir(c.center().x - icon * 0.5f, c.y + c.height * 0.42f, icon, icon);
      DrawBox(Rect(ir.x, ir.y - 6 * scale, ir.width, ir.height), Color(0, 0, 0, 0.2f), icon * 0.24f, 14.0f * scale);
      DrawBox(ir, Color(1, 1, 1, 0.95f), icon * 0.24f);
      DrawBox(Rect(ir.x + icon * 0.2f, ir.y + icon * 0.2f, icon * 0.6f, icon * 0.6f), shade(p.accent, 0.85f),
              icon * 0.3f);
      if (!p.card_text.empty())
        DrawLabel(p.card_text, Rect(c.x, c.y + c.height * 0.08f, c.width, c.height * 0.3f), l.card_px, Color::white(),
                  TextAnchor::MiddleCenter, true);
    }
    if (!p.title.empty()) DrawLabel(p.title, l.title, l.title_px, p.text_color, TextAnchor::MiddleCenter);
    if (!p.message.empty() && l.message.height > 0)
      DrawLabel(p.message, l.message, l.message_px, p.text_color, TextAnchor::MiddleCenter);
    if (!p.badge.empty()) {
      // The badge takes at most half the panel's width, and its label is laid out in the same
      // reduced width.
      float bw = std::min(l.badge.width, l.panel.width * 0.5f);
      // Dark enough that its white text reads on a white banner too (5:1 there).
      DrawBox(Rect(l.badge.x, l.badge.y, bw, l.badge.height), Color(0, 0, 0, 0.58f), l.badge.height * 0.5f);
      DrawLabel(p.badge, Rect(l.badge.x, l.badge.y, bw, l.badge.height), l.badge_px, Color::white(),
                TextAnchor::MiddleCenter);
    }
    // Compared with the button's index in the loop below; a value that equals no index leaves
    // every button unpressed.
    int pressed = layer.PressedButton(p.id);
    for (std::size_t i = 0; i < p.buttons.size() && i < l.buttons.size(); ++i) {
      const OverlayButton& b = p.buttons[i];
      Rect br = l.buttons[i];
      Color fill = b.color;
      if (static_cast<int>(i) == pressed) {
        fill = shade(fill, 0.78f);
        float s = 0.04f;
        // Shrinks the button 4% about its centre: 200 x 50 becomes 192 x 48, moved by (4, 1). It
        // also loses its shadow, so it looks pushed in.
        br = Rect(br.x + br.width * s * 0.5f, br.y + br.height * s * 0.5f, br.width * (1 - s), br.height * (1 - s));
      } else {
        DrawBox(Rect(br.x, br.y - 5 * scale, br.width, br.height), Color(0, 0, 0, 0.22f), br.height * 0.5f, 10 * scale);
      }
      DrawBox(br, fill, std::min(br.height * 0.5f, 30.0f * scale));
      DrawLabel(b.label, br, l.button_px, b.text_color, TextAnchor::MiddleCenter);
    }
  }
}

// Brings the GPU copy of the atlas up to date. It leaves the atlas bound on texture unit 0.
void UiRenderer::UploadAtlas() {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int y0 = 0, y1 = 0;
  if (atlas_generation_ != atlas_.generation()) {
    // Every row the atlas has (below them the GPU copy was never written).
    atlas_generation_ = atlas_.generation();
    // The range is ignored because all rows are sent below; the call takes the pending range so
    // the next upload does not repeat it.
    atlas_.TakeDirtyRows(&y0, &y1);
    if (atlas_.rows() > 0)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas_.size(), atlas_.rows(), GL_RED, GL_UNSIGNED_BYTE,
                      atlas_.pixels().data());
  } else if (atlas_.TakeDirtyRows(&y0, &y1)) {
    // `y1` is one past the last row: y0 = 10 and y1 = 14 send four full-width rows, read from 10 *
    // size bytes into the pixels.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas_.size(), y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    atlas_.pixels().data() + static_cast<std::size_t>(y0) * atlas_.size());
  }
}

void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  // Has to precede the draw, since the waiting quads may point at glyphs rasterised after the last
  // upload.
  UploadAtlas();
  // The state set here is not restored: depth test and culling stay off and blending stays on, so
  // whatever draws next must set its own.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the colour
  // factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("u_screen"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(program_.Uniform("u_atlas"), 0);
  glUniform1i(program_.Uniform("u_sprite"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bound_sprite_ ? bound_sprite_ : white_tex_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // New storage on every flush lets the driver keep the old data for draws still in progress
  // instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
}

// Without this call the last batch is never drawn, because the next Begin discards it.
void UiRenderer::End() { Flush(); }

}  // namespace engine::gl
