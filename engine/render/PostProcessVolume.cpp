/*
 * Decodes a post-processing profile from JSON and keeps a volume registered with the render system
 * while it is enabled. OnEnable and OnDisable form a pair around the RenderSystem's list of
 * volumes.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void FieldCodec<PostProcessProfile>::Read(const Json& j, PostProcessProfile& v, ReadContext& ctx) {
  if (!j.is_object()) throw LoadError(std::string("expected a profile object, got ") + JsonTypeName(j));
  // Decoding into a local leaves v untouched if something throws. On success v is replaced whole,
  // so an effect missing from the JSON ends up absent.
  PostProcessProfile out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "vignette") throw LoadError("unknown effect \"" + Echo(it.key()) + "\" (known: \"vignette\")");
    const Json& e = *it;
    if (!e.is_object()) throw LoadError(std::string("\"vignette\": expected an object, got ") + JsonTypeName(e));
    // Starts from the defaults, so an empty "vignette" object still makes the effect present.
    VignetteSettings s;
    for (auto f = e.begin(); f != e.end(); ++f) {
      const std::string& k = f.key();
      try {
        if (k == "enabled")
          FieldCodec<bool>::Read(*f, s.enabled, ctx);
        else if (k == "intensity")
          FieldCodec<float>::Read(*f, s.intensity, ctx);
        else if (k == "color")
          FieldCodec<Color>::Read(*f, s.color, ctx);
        else if (k == "smoothness")
          FieldCodec<float>::Read(*f, s.smoothness, ctx);
        else if (k == "center")
          FieldCodec<Vector2>::Read(*f, s.center, ctx);
        else
          throw LoadError("unknown key");
      } catch (const LoadError& err) {
        throw LoadError("\"vignette\": \"" + k + "\": " + err.what());
      }
    }
    out.vignette = s;
  }
  v = std::move(out);
}

void PostProcessVolume::OnEnable() { gameObject()->engine()->GetOrAddModule<RenderSystem>().volumes().Add(this); }

void PostProcessVolume::OnDisable() {
  // Looks the module up without creating it, so disabling a volume when there is no render system
  // does nothing.
  if (auto* rs = gameObject()->engine()->GetModule<RenderSystem>()) rs->volumes().Remove(this);
}

}  // namespace engine
