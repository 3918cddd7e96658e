/*
 * Draws every interface element with one shader pair, choosing the shape per vertex rather than
 * per program. The vertex stage turns pixel positions into clip space and passes on texture
 * coordinates, colour, shape data and softness. The fragment stage rounds v_shape.x to a kind,
 * works out a signed distance or reads a texture for that kind, and scales the colour's alpha by
 * the resulting coverage. Both stages must agree on the names, types and flat qualifiers of the
 * values passed between them, so a change to one string needs the same change in the other.
 */
#pragma once
// GLSL of the UI pass (solid and rounded boxes, glyphs, sprites, rings, the reticle, the vignette,
// the skull, a row of hearts, the play-again arrow, a burst of rays), shared by GL 3.3 and GL ES
// 3.0: GlProgram puts the #version header before it.

namespace engine::gl::shaders {

// Positions are pixels with the origin at the lower left and y upwards: on a 1080 by 1920 screen,
// (540, 1440) becomes (0, 0.5) in clip space. The shape and softness outputs are flat, so a
// triangle takes them from a single vertex; give all vertices of one element the same values, or
// its triangles may be drawn as different shapes. Interpolating them would blend the kind number
// into values that select other branches. Locations 0 to 4 are the contract with the code that
// sets up the vertex attributes.
inline constexpr const char* UI_VERTEX = R"(layout(location = 0) in vec2 a_pos;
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

// v_shape holds the kind in x, the size in pixels in zw and a kind-specific value in y: corner
// radius for 2, band width for 5, number of hearts for 9. Kind 0 matches no branch and keeps the
// plain colour. A radius is capped at half the shorter side, so 30 on a 100 by 40 box becomes 20.
// Cover expects pixels, hence kinds 8 and 10, computed in units of the shorter side, multiply by s
// first. With an edge width of 1, distance -0.5 is fully covered, 0 half and 0.5 not at all.
inline constexpr const char* UI_FRAGMENT = R"(in vec2 v_uv;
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
// Coverage of a signed distance d (in pixels). fwidth(d) is exactly 0 where d is flat across a
// 2x2 pixel block, as on a box's inner diagonals and midline; smoothstep with equal edges is
// undefined there (some GPUs drop those pixels), so the edge width never falls to 0.
float Dot2(vec2 v) { return dot(v, v); }
// A heart about 1.2 wide and 1.1 tall with its tip at the origin (exact distance).
float Heart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(Dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  return sqrt(min(Dot2(p - vec2(0.0, 1.0)), Dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}
// Signed distance (negative inside) of the triangle a, b, c, either winding.
float Tri(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float sg = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), sg * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), sg * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), sg * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float Cover(float d) {
  float aa = max(max(v_soft, fwidth(d)), 1e-3);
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
  } else if (kind == 9) {
    // A row of v_shape.y hearts, one per equal cell, each with a dark rim.
    float n = max(1.0, v_shape.y);
    float cw = size.x / n;
    vec2 p = vec2((fract(v_uv.x * n) - 0.5) * cw, (v_uv.y - 0.5) * size.y);
    float s = min(cw * 0.84 / 1.2, size.y * 0.9 / 1.1);
    float d = Heart(p / s + vec2(0.0, 0.55)) * s;
    float rim = max(1.0, s * 0.09);
    c.rgb = mix(c.rgb * 0.45, c.rgb, smoothstep(rim - 0.75, rim + 0.75, -d));
    c.rgb *= mix(0.9, 1.1, v_uv.y);
    c.a *= Cover(d);
  } else if (kind == 10) {
    // A circular arrow (play again): an open ring with an arrowhead at one end.
    float s = min(size.x, size.y);
    vec2 p = (v_uv - 0.5) * size / s;
    float ang = atan(p.y, p.x);
    float ring = abs(length(p) - 0.27) - 0.06;
    float gap = max(ang - 0.95, -0.1 - ang);  // < 0 inside the opening, angles -0.1 .. 0.95
    float d = max(ring, -gap * 0.27);
    vec2 e = 0.27 * vec2(cos(0.95), sin(0.95));
    vec2 t = vec2(-sin(0.95), cos(0.95));  // the arc's direction at its end
    vec2 rad = e / 0.27;
    vec2 a = e + rad * 0.17, b = e - rad * 0.17, tip = e - t * 0.2;
    d = min(d, Tri(p, a, b, tip));
    c.a *= Cover(d * s);
  } else if (kind == 11) {
    // A burst of rays from the centre, fading outwards.
    vec2 q = (v_uv - 0.5) * 2.0;
    float r = length(q);
    float rays = abs(fract(atan(q.y, q.x) * 14.0 / 6.2831853) - 0.5);
    float ray = smoothstep(0.12, 0.26, rays);
    c.a *= ray * (1.0 - smoothstep(0.15, 1.0, r)) + 0.6 * (1.0 - smoothstep(0.0, 0.45, r));
  }
  if (c.a <= 0.002) discard;
  frag = c;
}
)";

}  // namespace engine::gl::shaders
