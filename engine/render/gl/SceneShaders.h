/*
 * Supplies the GLSL text of three vertex and fragment pairs: lit surfaces, a depth-only pass and
 * the sky. Light is split at the vertices into v_base, which shows everywhere, and v_direct, which
 * the fragment stage scales by band and shadow before rim, ink, fog and vignette go on top. The
 * out names of one stage must match the in names of the next in type and flat qualifier. The lit
 * and sky fragment sources hold a marker that is not GLSL, so they have to pass through
 * WithVignette before they compile, and any define goes in before the #version header is put in
 * front.
 */
#pragma once
#include <string>
// GLSL sources of the scene renderer, shared by OpenGL 3.3 core and OpenGL ES 3.0 (WebGL2):
// GlProgram puts the #version header (SHADER_HEADER) before each.

namespace engine::gl::shaders {

// Multiplies a colour by the post-processing vignette (pasted where VIGNETTE_FUNCTION stands).
inline constexpr const char* VIGNETTE_FUNCTION = R"(
uniform int u_vignette_on;
uniform sampler2D u_vignette;  // the vignette's colour factor over the frame
uniform vec2 u_frame;          // framebuffer size in pixels
vec3 Vignette(vec3 c) {
  if (u_vignette_on == 0) return c;
  return c * texture(u_vignette, gl_FragCoord.xy / u_frame).rgb;
}
)";

// The look is cel-shaded: the light falls in two bands with a short soft edge instead of a
// smooth ramp, smooth figures get a rim of sky light and a dark ink line where they turn away
// from the eye (so they read against the sky at a few pixels' size), and a colour grade lifts the
// saturation. The terms are worked out per vertex (the content is low-poly and the software
// rasteriser pays per pixel); per pixel only the bands are cut, and the shadow lookup, the ground
// detail, the effect fades and the fog run.
inline constexpr const char* LIT_VERTEX = R"(layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec3 i_n0;
layout(location = 8) in vec3 i_n1;
layout(location = 9) in vec3 i_n2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_params;  // x: shine, y: receives shadows, z: unlit, w: emission
layout(location = 12) in vec4 i_detail;  // rgb: the detail colour over the base colour, a: its strength
layout(location = 13) in vec4 i_style;   // x: rim light, y: ink line, z: metres per detail tile, w: paving
uniform mat4 u_view_proj;
uniform vec3 u_cam_pos;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform int u_shadow_on;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_texel;  // world units per shadow texel
out vec3 v_base;     // colour without the direct light
out vec3 v_direct;   // direct light (diffuse and highlight) in full, before the bands and shadows
out vec4 v_shadow;   // shadow-map coordinates; w < 0: not shadowed
out vec4 v_toon;     // x: light facing (n.l), y: edge (1 - n.v), z: |n.v| for fading effects, w: alpha
out vec2 v_uv;
out vec3 v_world;
flat out vec4 v_detail;
flat out vec4 v_style;

// The grade: a little more saturation. It is linear, so it is applied to the vertex's light
// terms rather than to every pixel.
vec3 Grade(vec3 c) { return mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, 1.12); }

void main() {
  vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
  gl_Position = u_view_proj * w;
  vec3 n = normalize(mat3(i_n0, i_n1, i_n2) * a_normal);
  vec3 v = normalize(u_cam_pos - w.xyz);
  float nv = dot(n, v);
  v_uv = a_uv;
  v_world = w.xyz;
  v_detail = i_detail;
  v_style = i_style;
  vec3 albedo = i_color.rgb;
  vec3 l = -u_light_dir;
  float ndl = dot(n, l);
  v_toon = vec4(ndl, 1.0 - max(nv, 0.0), abs(nv), i_color.a);
  if (i_params.z > 0.5) {
    v_base = albedo;
    v_direct = vec3(0.0);
    v_toon.x = -1.0;
    v_style.xy = vec2(0.0);
    v_shadow = vec4(0.0, 0.0, 0.0, -1.0);
    return;
  }
  float shn = clamp(i_params.x, 0.0, 2.0);
  vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
  float contrast = mix(0.55, 0.85, min(shn, 1.0));
  vec3 h = normalize(l + v);
  float nh = max(dot(n, h), 0.0);
  float nh4 = nh * nh * nh * nh, nh16 = nh4 * nh4 * nh4 * nh4;
  float specular = nh16 * nh16 * 0.3 * shn * step(0.0, ndl);  // nh^32
  // Faceted pieces (boxes, cylinders) have no ink line; a soft sheen at grazing angles keeps
  // their faces apart instead.
  float t = 1.0 - max(nv, 0.0);
  float sheen = i_style.x > 0.0 ? 0.0 : t * t * t * 0.3 * shn;
  v_base = Grade(albedo * ambient + u_sky_ambient * sheen * 0.5 + albedo * i_params.w);
  v_direct = Grade(albedo * u_light_color * contrast + u_light_color * specular + u_sky_ambient * sheen * 0.5);
  bool shadowed = u_shadow_on != 0 && i_params.y > 0.5;
  v_shadow = shadowed ? u_shadow_matrix * vec4(w.xyz + n * u_shadow_texel * 2.5, 1.0) : vec4(0.0, 0.0, 0.0, -1.0);
  // Faces turned from the light are in their own shade already.
  if (shadowed && ndl < -0.1) v_shadow.w = -2.0;
}
)";

inline constexpr const char* LIT_FRAGMENT = R"(in vec3 v_base;
in vec3 v_direct;
in vec4 v_shadow;
in vec4 v_toon;
in vec2 v_uv;
in vec3 v_world;
flat in vec4 v_detail;
flat in vec4 v_style;
uniform vec3 u_cam_pos;
uniform vec3 u_rim_color;  // the rim light's colour (graded)
uniform vec4 u_fog;  // x: mode (0 off, 1 linear, 2 exp, 3 exp2), y: density, z: start, w: end
uniform vec3 u_fog_color;
uniform vec4 u_haze;  // without fog: the sky's horizon colour (rgb) that far things fade into, and how much (a)
uniform sampler2DShadow u_shadow_map;
uniform sampler2D u_detail_map;  // tiling patterns: r fine grain, g broad patches, b paving cells
uniform float u_additive;
uniform int u_soft;  // 0 hard edges, 1 radial fade over the uv square, 2 fade where the surface turns away
out vec4 frag;
VIGNETTE_FUNCTION
float FogFactor(float d) {
  int mode = int(u_fog.x + 0.5);
  if (mode == 1) return clamp((u_fog.w - d) / max(u_fog.w - u_fog.z, 1e-4), 0.0, 1.0);
  if (mode == 2) return clamp(exp2(-1.442695 * u_fog.y * d), 0.0, 1.0);
  if (mode == 3) { float x = u_fog.y * d; return clamp(exp2(-1.442695 * x * x), 0.0, 1.0); }
  return 1.0;
}

float Shadow() {
  if (v_shadow.w < -1.5) return 0.0;
  if (v_shadow.w < 0.0) return 1.0;
  vec3 p = v_shadow.xyz / v_shadow.w;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  // Four filtered taps (each a 2x2 comparison) around the point: a soft tent free of noise.
  float texel = 1.4 / float(textureSize(u_shadow_map, 0).x);
  float z = p.z - 0.002;
  float s = texture(u_shadow_map, vec3(p.xy + vec2(-texel, -texel), z)) + texture(u_shadow_map, vec3(p.xy + vec2(texel, -texel), z)) +
            texture(u_shadow_map, vec3(p.xy + vec2(-texel, texel), z)) + texture(u_shadow_map, vec3(p.xy + vec2(texel, texel), z));
  s *= 0.25;
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 e = min(p.xy, 1.0 - p.xy);
  return mix(1.0, s, smoothstep(0.0, 0.06, min(e.x, e.y)));
}

// Keeps the middle tones and rolls bright ones off, so sunlit pale surfaces do not burn out.
vec3 Shoulder(vec3 c) {
  vec3 e = max(c - 0.75, 0.0);
  return min(c, 0.75) + e / (1.0 + e * 2.0);
}

#ifdef GROUND_DETAIL
// The ground's pattern by world position: the base colour turns towards the detail colour in
// broad patches and fine grain, and paving darkens the joints between its cells.
vec3 Detail(vec3 col) {
  vec2 p = v_world.xz / max(v_style.z, 0.05);
  vec4 fine = texture(u_detail_map, p);
  float broad = texture(u_detail_map, p * 0.0625 + vec2(0.37, 0.71)).g;
  float k = v_detail.a * clamp(smoothstep(0.38, 0.62, broad) * 0.75 + (fine.r - 0.5) * 0.9, 0.0, 1.0);
  col *= mix(vec3(1.0), v_detail.rgb, k) * (1.0 + (fine.r - 0.5) * 0.22 * v_detail.a);
  return col * (1.0 - v_style.w * 0.5 * smoothstep(0.55, 0.9, fine.b));
}
#endif

// 0 below `a`, 1 above `a` + 1 / `k`, a straight ramp between (cheaper than smoothstep for the
// software rasteriser, and as crisp at these widths).
float Ramp(float x, float a, float k) { return clamp((x - a) * k, 0.0, 1.0); }

void main() {
  // Two light bands (full, and a lighter shade near the terminator) with a soft edge of a few pixels.
  float ndl = v_toon.x;
  float band = Ramp(ndl, -0.03, 12.5) * (0.78 + 0.22 * Ramp(ndl, 0.28, 12.5));
  vec3 col = v_base + v_direct * (band * Shadow());
#ifdef GROUND_DETAIL
  col = Detail(col);
#endif
  // Rim of sky light inside the outline, then the ink line at the very edge.
  float edge = v_toon.y;
  col += u_rim_color * (v_style.x * Ramp(edge, 0.58, 10.0) * (1.0 - Ramp(edge, 0.8, 16.0)));
  col *= 1.0 - v_style.y * 0.7 * Ramp(edge, 0.8, 10.0);
  col = Shoulder(max(col, 0.0));
  float dist = length(v_world - u_cam_pos);
  float fog = FogFactor(dist);
  col = mix(col, u_haze.rgb, u_haze.a * smoothstep(40.0, 320.0, dist));
  float alpha = v_toon.w;
  if (u_soft == 1) {
    float r = length(v_uv - 0.5) * 2.0;
    alpha *= 1.0 - smoothstep(0.25, 1.0, r);
    col *= 1.0 + 0.6 * (1.0 - smoothstep(0.0, 0.45, r));  // a hot centre
  } else if (u_soft == 2) {
    float a = v_toon.z;
    alpha *= a * sqrt(a);
  }
  if (u_additive > 0.5) {
    frag = vec4(Vignette(col * alpha * fog), 1.0);
  } else {
    frag = vec4(Vignette(mix(u_fog_color, col, fog)), alpha);
  }
}
)";

// Reads the model matrix from locations 3 to 6, as LIT_VERTEX does, so the same instance records
// can feed both programs; the attributes it does not declare are simply ignored. The position has
// to be formed the same way in both, or shadows drift away from what casts them. Only the lookup
// in LIT_VERTEX is pushed out along the normal, by 2.5 texels (0.125 units when a texel covers
// 0.05), and that gap between drawn and looked-up depth keeps a surface from shadowing itself.
inline constexpr const char* DEPTH_VERTEX = R"(layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0)); }
)";

// Depth comes from gl_Position alone, so there is nothing to write, yet OpenGL ES will not link a
// program without a fragment stage. With no discard here, a triangle casts its full shape whatever
// its colour or alpha.
inline constexpr const char* DEPTH_FRAGMENT = R"(void main() {}
)";

// A triangle that covers the screen at the far plane; v_far is the homogeneous world point under
// each pixel (interpolated before the division, so exact).
inline constexpr const char* SKY_VERTEX = R"(layout(location = 0) in vec2 a_pos;
uniform mat4 u_inv_view_proj;
out vec4 v_far;
void main() {
  vec2 p = a_pos;
  v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);  // at the far plane: drawn where nothing nearer is
}
)";

// The roots keep the horizon colour in a narrow belt: a height of 0.25 is already half zenith, and
// -0.0625 is half ground. The lower limit of 0.03 on h also keeps the division that projects the
// clouds from blowing up. Cloud cover rises from nothing to full between pattern values 0.62 and
// 0.645, is complete from a height of about 0.2, and thins again above 0.35. The sun's disc fades
// out between roughly 1.8 and 3 degrees from its centre, with a wide glow of s^14 around it. Noise
// goes on after the vignette, because it must act on the final value that gets rounded.
inline constexpr const char* SKY_FRAGMENT = R"(in vec4 v_far;
uniform vec3 u_cam_pos;
uniform vec3 u_view_dir;  // orthographic cameras: every pixel looks this way
uniform int u_orthographic;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_light_dir;
uniform vec3 u_sun_color;
uniform sampler2D u_detail_map;  // its broad patches (g) shape the clouds
uniform float u_clouds;          // how much cloud: 0 a clear sky
out vec4 frag;
VIGNETTE_FUNCTION
void main() {
  vec3 d = u_orthographic != 0 ? u_view_dir : normalize(v_far.xyz / v_far.w - u_cam_pos);
  float h = d.y;
  vec3 col = h >= 0.0 ? mix(u_horizon, u_zenith, sqrt(h)) : mix(u_horizon, u_ground, sqrt(sqrt(-h)));
  // Flat-bottomed cartoon clouds on a plane overhead, with crisp edges and a shaded underside,
  // thinning out towards the horizon.
  if (u_clouds > 0.0 && h > 0.03 && h < 0.6) {
    vec2 p = d.xz / h * 0.16 + vec2(0.21, 0.43);
    float c = texture(u_detail_map, p).g;
    float body = clamp((c - 0.62) * 40.0, 0.0, 1.0) * clamp((h - 0.03) * 6.0, 0.0, 1.0) *
                 clamp((0.6 - h) * 4.0, 0.0, 1.0) * u_clouds;
    vec3 cloud = mix(u_horizon * 0.88 + 0.08, vec3(0.98), clamp((c - 0.64) * 12.5, 0.0, 1.0));
    col = mix(col, cloud, body);
  }
  float s = max(dot(d, -u_light_dir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  col += u_sun_color * (smoothstep(0.9986, 0.9995, s) * 1.2 + s8 * s4 * s2 * 0.16);
  // A little noise breaks the bands of an 8-bit gradient.
  float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  frag = vec4(Vignette(col) + (n - 0.5) / 255.0, 1.0);
}
)";

/// The lit fragment source for grounds with detail (their own program, so the others do not pay
/// for the pattern's lookups).
inline std::string WithGroundDetail(const std::string& src) { return "#define GROUND_DETAIL 1\n" + src; }

/// `src` with the vignette function pasted where VIGNETTE_FUNCTION stands.
inline std::string WithVignette(const char* src) {
  // The sources are constants, so the edit is made on a copy. It has to happen at run time: the
  // marker stands inside a raw string literal, where the C++ constant of the same name is plain
  // text and is never substituted.
  std::string s = src;
  // Must be spelt exactly as in LIT_FRAGMENT and SKY_FRAGMENT; renaming the constant without
  // changing the marker in those strings would leave an undeclared word in the GLSL.
  const std::string key = "VIGNETTE_FUNCTION";
  // Replaces the first occurrence only, so a GLSL comment that names the marker further up would
  // receive the text instead. Both sources place it at global scope ahead of main(), where
  // uniforms may be declared and Vignette is known before it is called. A source without the
  // marker comes back unchanged; the npos test is needed because replace() throws for a position
  // past the end.
  if (auto at = s.find(key); at != std::string::npos) s.replace(at, key.size(), VIGNETTE_FUNCTION);
  // The result owns its text and can go straight into WithGroundDetail, which takes a std::string
  // and only adds a line in front.
  return s;
}

}  // namespace engine::gl::shaders
