/*
 * Holds the shader pair that places UI vertices and computes each shape's coverage per pixel. The
 * vertex stage passes colour, uv and shape data through; the fragment stage branches on the shape
 * number and scales alpha by the result. The shape numbers and attribute locations have to agree
 * with UiRenderer's vertex format.
 */
#pragma once
// GLSL of the UI pass (solid and rounded boxes, glyphs, sprites, rings, the reticle, the vignette,
// the skull), shared by GL 3.3 and GL ES 3.0: GlProgram puts the #version header before it.

namespace engine::gl::shaders {

// Maps pixels with a bottom-left origin to clip space: x = 480 on a 1920 wide screen gives 480 /
// 1920 * 2 - 1 = -0.5. a_shape holds kind, radius, width and height; it is flat because
// interpolation could disturb the kind.
inline constexpr const char* kUiVertex = R"(layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in float a_soft;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
flat out float v_soft;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_soft = a_soft;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Most shapes are signed distances in pixels, negative inside, which Cover turns into alpha across
// one pixel or across v_soft if that is wider. In RoundBox, half size (50, 20) with radius 10 at
// point (50, 0) gives q = (10, -10) and 10 + 0 - 10 = 0, right on the edge. A ring folds the
// ellipse distance around the middle of its band, so thickness 12 covers distances from -12 to 0.
// Nearly clear pixels are discarded.
inline constexpr const char* kUiFragment = R"(in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;
flat in float v_soft;
uniform sampler2D u_atlas;
uniform sampler2D u_sprite;
out vec4 frag;
float RoundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Cover(float d) {
  float aa = max(v_soft, fwidth(d));
  return 1.0 - smoothstep(-aa * 0.5, aa * 0.5, d);
}
void main() {
  int kind = int(v_shape.x + 0.5);
  vec4 c = v_color;
  vec2 size = v_shape.zw;
  if (kind == 1) {
    c.a *= texture(u_atlas, v_uv).r;
  } else if (kind == 2) {
    vec2 p = (v_uv - 0.5) * size;
    c.a *= Cover(RoundBox(p, size * 0.5, min(v_shape.y, min(size.x, size.y) * 0.5)));
    if (v_soft <= 0.0) c.rgb *= mix(0.93, 1.06, v_uv.y);
  } else if (kind == 3 || kind == 5) {
    vec2 q = (v_uv - 0.5) * 2.0;
    float r = 0.5 * min(size.x, size.y);
    float d = (length(q) - 1.0) * r;
    if (kind == 5) d = abs(d + v_shape.y * 0.5) - v_shape.y * 0.5;
    c.a *= Cover(d);
    if (kind == 3) c.rgb *= mix(0.93, 1.06, v_uv.y);
  } else if (kind == 4) {
    c *= texture(u_sprite, v_uv);
  } else if (kind == 6) {
    // Ring with four ticks pointing at the centre, drawn in a square of side s.
    float s = min(size.x, size.y);
    vec2 p = (v_uv - 0.5) * size;
    float r = length(p);
    float ring = abs(r - s * 0.42) - s * 0.025;
    vec2 a = abs(p);
    float tick_h = max(a.x - s * 0.018, abs(a.y - s * 0.3) - s * 0.1);
    float tick_v = max(a.y - s * 0.018, abs(a.x - s * 0.3) - s * 0.1);
    c.a *= Cover(min(ring, min(tick_h, tick_v)));
  } else if (kind == 7) {
    vec2 q = (v_uv - 0.5) * 2.0;
    float r = length(q * vec2(1.0, 0.85));
    c.a *= smoothstep(0.45, 1.25, r);
  } else if (kind == 8) {
    float s = min(size.x, size.y);
    vec2 p = (v_uv - 0.5) * size / s;  // square units, centre at 0
    float head = length(p - vec2(0.0, 0.07)) - 0.36;
    float jaw = RoundBox(p - vec2(0.0, -0.26), vec2(0.2, 0.12), 0.05);
    float d = min(head, jaw);
    float eyes = min(length(p - vec2(-0.14, 0.03)) - 0.095, length(p - vec2(0.14, 0.03)) - 0.095);
    float nose = RoundBox(p - vec2(0.0, -0.1), vec2(0.03, 0.045), 0.02);
    float teeth = max(abs(p.y + 0.3) - 0.08, abs(fract((p.x + 0.5) * 12.5) - 0.5) / 12.5 - 0.012);
    d = max(d, -min(min(eyes, nose), teeth));
    c.a *= Cover(d * s);
  }
  if (c.a <= 0.002) discard;
  frag = c;
}
)";

}  // namespace engine::gl::shaders
