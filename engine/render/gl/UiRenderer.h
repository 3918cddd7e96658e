#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/OverlayLayer.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/UiLayout.h"

namespace engine {
class Engine;
class Image;
class Text;
class Graphic;
class Resources;
}  // namespace engine

namespace engine::gl {

/// How an image's sprite name is drawn when no picture file backs it: the names carry the
/// shape, so templates get round buttons and bars without image files.
enum class SpriteShape {
  Rect = 0,
  RoundedRect = 1,
  Ellipse = 2,
  Ring = 3,
  Reticle = 4,
  Vignette = 5,
  Skull = 6,
  Hearts = 7,
  Replay = 8,
  Burst = 9
};
/// Matched by words in the name (case ignored): "" and "white" or "square": a plain rectangle;
/// "circle", "knob", "dot", "disc": an ellipse filling the rectangle; "ring": a ring; "reticle",
/// "crosshair": a ring with four ticks; "vignette": the colour along the edges, clear in the
/// middle; "skull": a skull icon; "hearts": a row of hearts, as many as the number in the name
/// ("hearts5"; 5 without one); "replay": a circular arrow; "burst": rays from the centre;
/// anything else (e.g. "rounded", "UISprite", "Button"): a rounded rectangle. A PNG under
/// "Sprites/<name>" draws instead when it exists.
SpriteShape ShapeForSpriteName(std::string_view name);
/// The number in a sprite name ("hearts5" -> 5), or `fallback` when it has none.
int CountInSpriteName(std::string_view name, int fallback);

/// Draws the UI in screen pixels (origin bottom-left) over whatever is in the framebuffer: the
/// canvases' graphics in draw order, the overlay panels, and free labels and boxes for the
/// window's own debug displays. Batches everything into one vertex stream per texture.
/// Needs a current GL 3.3 core context for its whole life.
class UiRenderer {
 public:
  /// One copy of a text's glyphs in `color` (keeping each glyph's own alpha), moved by `offset` pixels.
  struct GlyphPass {
    Color color;
    Vector2 offset;
  };

  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the GL objects and opens the default font; false with a reason in `error`.
  bool Init(const std::vector<std::filesystem::path>& platform_fonts, std::string* error);
  /// Hands the program's sources to the driver (Init does, if this was not called before it).
  void StartProgram();

  /// Starts drawing into a framebuffer of `width` x `height` pixels.
  void Begin(int width, int height);
  /// Draws every canvas of the engine (through its event system's draw list).
  void DrawCanvases(Engine& engine);
  /// Draws the overlay panels, with the pressed look of the button being pressed.
  void DrawOverlays(const OverlayLayer& layer, float scale);
  /// A label in a screen rectangle; `size` in pixels.
  void DrawLabel(std::string_view text, const Rect& screen_rect, float size, Color color, TextAnchor anchor,
                 bool shadow = false);
  /// The passes of an outline `width_px` thick in `color`: copies of the glyphs moved around a
  /// circle, dense enough that the ring has no gaps.
  static std::vector<GlyphPass> OutlinePasses(Color color, float width_px);
  void DrawBox(const Rect& screen_rect, Color color, float radius = 0.0f, float soft = 0.0f);
  /// A rectangle shading from `top` to `bottom`.
  void DrawGradient(const Rect& screen_rect, Color top, Color bottom);
  /// Sends what is batched to the GPU.
  void End();

  const FontFace* default_font() const { return font_.get(); }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float kind, radius, w, h;
    float soft;
  };
  void DrawImage(const Image& image, const UiLayout& layout, Color color);
  void DrawTextGraphic(const Text& text, const UiLayout& layout, Color color);
  /// Draws the glyphs once per pass, in order, then in their own colours on top.
  void DrawGlyphs(const TextLayoutResult& r, const UiLayout& layout, const std::vector<GlyphPass>& under);
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void Quad(const UiLayout& layout, Vector2 min, Vector2 max, Vector2 uv0, Vector2 uv1, Color c, float kind,
            float radius, Vector2 size_px, float soft);
  void UseTexture(GLuint sprite);
  GLuint SpriteTexture(Resources& res, const std::string& name);
  const FontFace* FontFor(Resources* res, const std::string& name);
  void Flush();
  void UploadAtlas();

  bool program_started_ = false;
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, atlas_tex_ = 0, white_tex_ = 0;
  std::uint32_t atlas_generation_ = 0;
  GLuint bound_sprite_ = 0;
  std::vector<Vertex> vertices_;
  int width_ = 1, height_ = 1;

  GlyphAtlas atlas_;
  std::unique_ptr<FontFace> font_;
  std::map<std::string, std::unique_ptr<FontFace>, std::less<>> named_fonts_;
  std::map<std::string, GLuint, std::less<>> sprites_;  // 0: no picture file, draw the shape
};

}  // namespace engine::gl
