/*
 * Reads named effects from scene data and plays them by name through one audio source that Awake
 * creates. PlaySE finds the entry, sets the source's volume from it and fires the clip as a
 * one-shot; StopSE and switching effects off act on that same source. Before Awake has run the
 * source is unset, and both calls leave the audio alone.
 */
#include "game/present/SoundSEBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void FieldCodec<game::SeInfo>::Read(const Json& j, game::SeInfo& v, ReadContext& ctx) {
  if (!j.is_object())
    throw LoadError(std::string("expected an object {\"name\", \"vol\", \"clip\"}, got ") + JsonTypeName(j));
  game::SeInfo out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    try {
      if (it.key() == "name")
        FieldCodec<std::string>::Read(*it, out.name, ctx);
      else if (it.key() == "vol")
        FieldCodec<float>::Read(*it, out.vol, ctx);
      else if (it.key() == "clip")
        FieldCodec<std::shared_ptr<const AudioClip>>::Read(*it, out.clip, ctx);
      else
        throw LoadError("unknown key");
    } catch (const LoadError& e) {
      // Prefixes the key, so nested errors read as a path: an unknown key "pan" gives "pan:
      // unknown key".
      throw LoadError(it.key() + ": " + e.what());
    }
  }
  // Assigned after the whole object has been read, so a failed read leaves `v` as it was.
  v = std::move(out);
}

}  // namespace engine

namespace game {

void SoundSEBase::Describe(engine::TypeBuilder<SoundSEBase>& b) {
  b.Field("se_list", &SoundSEBase::se_list)
      .Field("enableSe", &SoundSEBase::enableSe)
      .Message("PlaySE", &SoundSEBase::PlaySE)
      .Message("StopSE", &SoundSEBase::StopSE);
}

void SoundSEBase::Awake() {
  auto* source = game_object()->AddComponent<engine::AudioSource>();
  source->set_play_on_awake(false);
  seSource = source;
  // Runs last so that a derived Init can already use seSource.
  Init();
}

void SoundSEBase::Update() { Step(); }

void SoundSEBase::PlaySE(const std::string& se_name) {
  if (!enableSe) return;
  const SeInfo* info = FindSeInfo(se_name);
  if (!info) {
    engine::Log::Info("================ SE NOT FOUND [" + se_name + "]");
    return;
  }
  if (!seSource) return;
  seSource->set_volume(info->vol);
  seSource->PlayOneShot(info->clip);
}

void SoundSEBase::StopSE() {
  if (seSource && seSource->is_sounding()) seSource->Stop();
}

void SoundSEBase::SetEnableSe(bool enable) {
  enableSe = enable;
  if (!enable) StopSE();
}

const SeInfo* SoundSEBase::FindSeInfo(const std::string& name) const {
  for (const SeInfo& s : se_list)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace game
