#pragma once
// The GL API the renderer is written against: OpenGL 3.3 core through libepoxy natively, OpenGL
// ES 3.0 (WebGL2 in the browser) where the build defines TALLORDER_GL_ES (the web target's
// engine/render/gl). The renderer's code and shaders are shared; what differs is here, and only
// here.
#ifdef TALLORDER_GL_ES
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "engine/render/gl/ShaderHeaders.h"

namespace engine::gl {

/// Put before every shader source (the sources start without a #version line).
#ifdef TALLORDER_GL_ES
inline constexpr bool GLES = true;
inline constexpr const char* SHADER_HEADER = shaders::ES_HEADER;
#else
inline constexpr bool GLES = false;
inline constexpr const char* SHADER_HEADER = shaders::DESKTOP_HEADER;
#endif

/// Whether draws can start at a base instance (GL 4.2 or GL_ARB_base_instance); never on ES 3.0.
inline bool HasBaseInstance() {
#ifdef TALLORDER_GL_ES
  return false;
#else
  return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
#endif
}

/// Draws `instances` instances of the bound triangles starting at instance record `first`; only
/// where HasBaseInstance() answers true.
inline void DrawInstancedFrom(GLsizei index_count, GLsizei instances, GLuint first) {
#ifdef TALLORDER_GL_ES
  (void)index_count;
  (void)instances;
  (void)first;
#else
  glDrawElementsInstancedBaseInstance(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr, instances, first);
#endif
}

}  // namespace engine::gl
