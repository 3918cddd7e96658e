#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace engine::gl {

class GlBackend;

/// After the GL context was lost and has come back (a phone's browser drops it when the app is
/// switched away or the GPU resets): every object the old context held is gone, so the render
/// system's backend is replaced by a new one built on the current, restored context — shaders,
/// framebuffers and the glyph atlas made again, and meshes and textures uploaded again as they
/// are drawn. The old backend's own settings (its debug display, profiling, the platform's fonts)
/// carry over. Returns the new backend, or null with `error` set (the old one is gone either way).
GlBackend* RebuildGlBackend(Engine& engine, int samples, int width, int height, std::string* error);

}  // namespace engine::gl
