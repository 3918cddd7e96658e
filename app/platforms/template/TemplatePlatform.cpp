#include "TemplatePlatform.h"

#include "engine/core/Engine.h"

namespace app {

bool TemplatePlatform::Attach(engine::Engine& engine, std::string* error) {
  (void)error;  // set it and answer false when the context or a device cannot be had
  (void)engine;
  attached = true;
  return true;
}

void TemplatePlatform::Detach() { attached = false; }

bool TemplatePlatform::PumpEvents() {
  ++frames_pumped;
  return true;
}

void TemplatePlatform::Present() { ++frames_presented; }

}  // namespace app
