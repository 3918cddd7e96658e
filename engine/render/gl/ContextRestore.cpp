/*
 * Replaces the render system's backend, installing the new one just when it is initialised and
 * sized.
 */
#include "engine/render/gl/ContextRestore.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlBackend.h"

namespace engine::gl {

GlBackend* RebuildGlBackend(Engine& engine, int samples, int width, int height, std::string* error) {
  auto& rs = engine.GetOrAddModule<RenderSystem>();
  auto backend = std::make_unique<GlBackend>(engine);
  if (auto* old = dynamic_cast<GlBackend*>(rs.backend())) {
    // Copied before SetBackend(nullptr) destroys the old backend, and before Init, which reads
    // font_files.
    backend->draw_debug = old->draw_debug;
    backend->font_files = old->font_files;
    backend->set_profiling(old->profiling());
  }
  // The old objects' names mean nothing to the new context: deleting them only raises errors.
  rs.SetBackend(nullptr);
  // Drains errors left in the queue so that later checks do not pick them up; the cap of 16 keeps
  // the loop finite.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
  if (!backend->Init(samples, error)) return nullptr;
  backend->Resize(width, height);
  GlBackend* made = backend.get();
  rs.SetBackend(std::move(backend));
  return made;
}

}  // namespace engine::gl
