#pragma once
// The two #version headers of the renderer's shared GLSL sources (no GL headers needed here, so
// tests can check the sources against both dialects).

namespace engine::gl::shaders {

/// OpenGL 3.3 core (the native window).
inline constexpr const char* DESKTOP_HEADER = "#version 330 core\n";
/// OpenGL ES 3.0 (WebGL2). ES needs default precisions in fragment shaders; highp everywhere
/// matches desktop GL's single precision.
inline constexpr const char* ES_HEADER =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

}  // namespace engine::gl::shaders
