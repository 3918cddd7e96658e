#pragma once
// GLSL sources of the scene renderer (OpenGL 3.3 core).

namespace engine::gl::shaders {

inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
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
layout(location = 11) in vec4 i_params;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_params;
out vec2 v_uv;
void main() {
  vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_uv = a_uv;
  v_normal = mat3(i_n0, i_n1, i_n2) * a_normal;
  v_color = i_color;
  v_params = i_params;
  gl_Position = u_view_proj * w;
}
)";

// i_params: x = shine intensity (specular, rim, light contrast), y = receives shadows,
// z = 0 lit / 1 unlit, w = emission strength.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_params;
in vec2 v_uv;
uniform vec3 u_cam_pos;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec4 u_fog;          // x: mode (0 off, 1 linear, 2 exp, 3 exp2), y: density, z: start, w: end
uniform vec3 u_fog_color;
uniform int u_shadow_on;
uniform mat4 u_shadow_matrix;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;  // world units per shadow texel
uniform float u_additive;
uniform int u_soft;  // 0 hard edges, 1 radial fade over the uv square, 2 fade where the surface turns away
out vec4 frag;

const vec2 kTaps[12] = vec2[](
  vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
  vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
  vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

float Shadow(vec3 n) {
  if (u_shadow_on == 0 || v_params.y < 0.5) return 1.0;
  vec4 sc = u_shadow_matrix * vec4(v_world + n * u_shadow_texel * 1.5, 1.0);
  vec3 p = sc.xyz / sc.w;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  float texel = 1.0 / float(textureSize(u_shadow_map, 0).x);
  float s = 0.0;
  for (int i = 0; i < 12; ++i) s += texture(u_shadow_map, vec3(p.xy + kTaps[i] * texel * 2.2, p.z - 0.0015));
  s /= 12.0;
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 e = min(p.xy, 1.0 - p.xy);
  float edge = smoothstep(0.0, 0.06, min(e.x, e.y));
  return mix(1.0, s, edge);
}

float FogFactor(float d) {
  int mode = int(u_fog.x + 0.5);
  if (mode == 1) return clamp((u_fog.w - d) / max(u_fog.w - u_fog.z, 1e-4), 0.0, 1.0);
  if (mode == 2) return clamp(exp(-u_fog.y * d), 0.0, 1.0);
  if (mode == 3) { float x = u_fog.y * d; return clamp(exp(-x * x), 0.0, 1.0); }
  return 1.0;
}

void main() {
  vec3 albedo = v_color.rgb;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(u_cam_pos - v_world);
  vec3 col;
  if (v_params.z > 0.5) {
    col = albedo;
  } else {
    float shn = clamp(v_params.x, 0.0, 2.0);
    vec3 l = -u_light_dir;
    float ndl = dot(n, l);
    // Soft wrap-around diffuse with a gentle terminator: reads well on simple shapes.
    float diffuse = smoothstep(-0.1, 0.75, ndl);
    float shadow = Shadow(n) * step(0.0, ndl + 0.1);
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    float contrast = mix(0.6, 1.0, min(shn, 1.0));
    vec3 lit = albedo * (ambient + u_light_color * diffuse * shadow * contrast);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.35 * shn * shadow;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.3 * shn;
    col = lit + u_light_color * spec + u_sky_ambient * rim * (0.5 + 0.5 * shadow);
    col += albedo * v_params.w;
  }
  float alpha = v_color.a;
  if (u_soft == 1) {
    float r = length(v_uv - 0.5) * 2.0;
    alpha *= 1.0 - smoothstep(0.25, 1.0, r);
    col *= 1.0 + 0.6 * (1.0 - smoothstep(0.0, 0.45, r));  // a hot centre
  } else if (u_soft == 2) {
    alpha *= pow(abs(dot(n, v)), 1.5);
  }
  float f = FogFactor(length(v_world - u_cam_pos));
  if (u_additive > 0.5) {
    frag = vec4(col * alpha * f, 1.0);
  } else {
    frag = vec4(mix(u_fog_color, col, f), alpha);
  }
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A triangle that covers the screen; v_ndc is the clip-space position.
inline constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_cam_pos;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_light_dir;
uniform vec3 u_sun_color;
uniform int u_orthographic;
out vec4 frag;
void main() {
  vec4 far = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec4 near = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - near.xyz / near.w);
  float h = d.y;
  vec3 col = h >= 0.0 ? mix(u_horizon, u_zenith, pow(clamp(h, 0.0, 1.0), 0.5))
                      : mix(u_horizon, u_ground, pow(clamp(-h, 0.0, 1.0), 0.35));
  float s = max(dot(d, -u_light_dir), 0.0);
  col += u_sun_color * (pow(s, 900.0) * 1.2 + pow(s, 14.0) * 0.16);
  // A little noise breaks the bands of an 8-bit gradient.
  float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  frag = vec4(col + (n - 0.5) / 255.0, 1.0);
}
)";

// Multiplies the picture by the vignette (blend: destination colour x source colour).
inline constexpr const char* kVignetteFragment = R"(#version 330 core
in vec2 v_ndc;
uniform vec2 u_center;
uniform float u_intensity;
uniform float u_smoothness;
uniform vec3 u_color;
uniform float u_aspect;
out vec4 frag;
void main() {
  vec2 uv = v_ndc * 0.5 + 0.5;
  vec2 d = abs(uv - u_center) * u_intensity;
  d = clamp(d, 0.0, 1.0);
  float f = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), u_smoothness);
  frag = vec4(mix(u_color, vec3(1.0), f), 1.0);
}
)";

}  // namespace engine::gl::shaders
