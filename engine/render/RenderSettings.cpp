#include "engine/render/RenderSettings.h"

#include "engine/EngineTypes.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/NamedEnumCodec.h"

namespace engine {

ENGINE_NAMED_ENUM_CODEC(FogMode, {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
                        {"ExponentialSquared", FogMode::ExponentialSquared})

void RenderSettingsData::Read(const Json& j, const std::string& file) {
  if (!j.is_object()) throw LoadError(file + ": \"render\": expected an object, got " + JsonTypeName(j));
  RenderSettingsData out = *this;
  ReadContext ctx;
  ctx.file = file;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    try {
      if (k == "fog")
        FieldCodec<bool>::Read(*it, out.fog, ctx);
      else if (k == "fogColor")
        FieldCodec<Color>::Read(*it, out.fogColor, ctx);
      else if (k == "fogMode")
        FieldCodec<FogMode>::Read(*it, out.fogMode, ctx);
      else if (k == "fogDensity")
        FieldCodec<float>::Read(*it, out.fogDensity, ctx);
      else if (k == "fogStartDistance")
        FieldCodec<float>::Read(*it, out.fogStartDistance, ctx);
      else if (k == "fogEndDistance")
        FieldCodec<float>::Read(*it, out.fogEndDistance, ctx);
      else if (k == "ambientLight")
        FieldCodec<Color>::Read(*it, out.ambientLight, ctx);
      else if (k == "clouds") {
        FieldCodec<float>::Read(*it, out.clouds, ctx);
        if (!(out.clouds >= 0.0f && out.clouds <= 1.0f)) throw LoadError("expected a number from 0 to 1");
      } else
        throw LoadError("unknown key");
    } catch (const LoadError& e) {
      throw LoadError(file + ": \"render\": \"" + k + "\": " + e.what());
    }
  }
  *this = out;
}

namespace {
RenderSettingsData& Current() { return Engine::Require().GetOrAddModule<RenderSystem>().settings(); }
}  // namespace

bool RenderSettings::fog() { return Current().fog; }
void RenderSettings::set_fog(bool f) { Current().fog = f; }
Color RenderSettings::fogColor() { return Current().fogColor; }
void RenderSettings::set_fogColor(Color c) { Current().fogColor = c; }
FogMode RenderSettings::fogMode() { return Current().fogMode; }
void RenderSettings::set_fogMode(FogMode m) { Current().fogMode = m; }
float RenderSettings::fogDensity() { return Current().fogDensity; }
void RenderSettings::set_fogDensity(float d) { Current().fogDensity = d; }
float RenderSettings::fogStartDistance() { return Current().fogStartDistance; }
void RenderSettings::set_fogStartDistance(float d) { Current().fogStartDistance = d; }
float RenderSettings::fogEndDistance() { return Current().fogEndDistance; }
void RenderSettings::set_fogEndDistance(float d) { Current().fogEndDistance = d; }
Color RenderSettings::ambientLight() { return Current().ambientLight; }
void RenderSettings::set_ambientLight(Color c) { Current().ambientLight = c; }

// The scene section "render".
void RegisterRenderSections(Engine& engine) {
  // The reader looks the system up when a scene loads, so it never outlives what it writes to.
  engine.scenes().RegisterSection("render", [](const Json& section, const std::string& file) {
    Engine::Require().GetOrAddModule<RenderSystem>().settings().Read(section, file);
  });
}

}  // namespace engine
