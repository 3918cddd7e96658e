/*
 * Applies a scene's "render" section to the fog, ambient light and cloud values, and gives code
 * static access to most of the same values. Both routes reach the one settings struct held by the
 * current engine's render system, so whichever writes last wins. A section is parsed in full
 * before any of it takes effect, and errors gain the file and key on their way out.
 */
#include "engine/render/RenderSettings.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {

ENGINE_NAMED_ENUM_CODEC(FogMode, {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
                        {"ExponentialSquared", FogMode::ExponentialSquared})

void RenderSettingsData::Read(const Json& j, const std::string& file) {
  if (!j.is_object()) throw LoadError(file + ": \"render\": expected an object, got " + JsonTypeName(j));
  // Keys are read into this copy, which is assigned back after the loop. A bad third key therefore
  // cannot leave the first two applied, and keys the section omits keep the values copied here.
  RenderSettingsData out = *this;
  ReadContext ctx;
  ctx.file = file;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    try {
      if (k == "fog")
        FieldCodec<bool>::Read(*it, out.fog, ctx);
      else if (k == "fogColor")
        FieldCodec<Color>::Read(*it, out.fog_color, ctx);
      else if (k == "fogMode")
        FieldCodec<FogMode>::Read(*it, out.fog_mode, ctx);
      else if (k == "fogDensity")
        FieldCodec<float>::Read(*it, out.fog_density, ctx);
      else if (k == "fogStartDistance")
        FieldCodec<float>::Read(*it, out.fog_start_distance, ctx);
      else if (k == "fogEndDistance")
        FieldCodec<float>::Read(*it, out.fog_end_distance, ctx);
      else if (k == "ambientLight")
        FieldCodec<Color>::Read(*it, out.ambient_light, ctx);
      else if (k == "clouds") {
        FieldCodec<float>::Read(*it, out.clouds, ctx);
        // The range test is negated so that NaN, which fails both comparisons, is refused as well:
        // 0 and 1 pass, 1.2 throws. By then the copy already holds the bad number, but the throw
        // discards the copy.
        if (!(out.clouds >= 0.0f && out.clouds <= 1.0f)) throw LoadError("expected a number from 0 to 1");
      } else
        throw LoadError("unknown key");
    } catch (const LoadError& e) {
      // The inner errors give just the reason, so the place is added here. A cloud value of 1.5 in
      // a.json ends as: a.json: "render": "clouds": expected a number from 0 to 1.
      throw LoadError(file + ": \"render\": \"" + k + "\": " + e.what());
    }
  }
  *this = out;
}

namespace {
// Looked up again on every call, so the accessors follow whichever engine is current; holding on
// to the reference would tie them to one engine. The render system is added if it is not there
// yet.
RenderSettingsData& Current() { return Engine::Require().GetOrAddModule<RenderSystem>().settings(); }
}  // namespace

// The getters return copies, so changing a returned colour does nothing until it is passed to the
// setter. The setters store what they are given, without the range check that Read makes for
// clouds.
bool RenderSettings::fog() { return Current().fog; }
void RenderSettings::set_fog(bool f) { Current().fog = f; }
Color RenderSettings::fog_color() { return Current().fog_color; }
void RenderSettings::set_fog_color(Color c) { Current().fog_color = c; }
FogMode RenderSettings::fog_mode() { return Current().fog_mode; }
void RenderSettings::set_fog_mode(FogMode m) { Current().fog_mode = m; }
float RenderSettings::fog_density() { return Current().fog_density; }
void RenderSettings::set_fog_density(float d) { Current().fog_density = d; }
float RenderSettings::fog_start_distance() { return Current().fog_start_distance; }
void RenderSettings::set_fog_start_distance(float d) { Current().fog_start_distance = d; }
float RenderSettings::fog_end_distance() { return Current().fog_end_distance; }
void RenderSettings::set_fog_end_distance(float d) { Current().fog_end_distance = d; }
Color RenderSettings::ambient_light() { return Current().ambient_light; }
void RenderSettings::set_ambient_light(Color c) { Current().ambient_light = c; }

// The scene section "render".
void RegisterRenderSections(Engine& engine) {
  // The reader looks the system up when a scene loads, so it never outlives what it writes to.
  engine.scenes().RegisterSection("render", [](const Json& section, const std::string& file) {
    // Read changes just the keys that are present, so starting from the defaults depends on
    // RenderSystem::OnSceneUnload having reset the settings beforehand.
    Engine::Require().GetOrAddModule<RenderSystem>().settings().Read(section, file);
  });
}

}  // namespace engine
