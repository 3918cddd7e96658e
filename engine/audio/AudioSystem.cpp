/*
 * Keeps a list of the sources that have voices and advances their clocks once a frame, whichever
 * backend makes the sound. A source enters the list through Track and leaves it in OnFrameBegin
 * when its Advance returns false. Backend, volume and pause changes walk the same list to reach
 * the voices. Ducking is one level shared by the whole system, moved after the clocks and pushed
 * to the ducked sources. A listed source may be gone by the time a loop reaches it, so each Ref is
 * checked for null first.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Null selects the silent backend, so backend_ can be used everywhere without a check.
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  backend_ = std::move(backend);
  for (auto& r : sources_)
    if (AudioSource* s = r.get()) s->Restart();
}

NullAudioBackend* AudioSystem::null_backend() const { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

int AudioSystem::AddPlayListener(PlayListener listener) {
  listeners_.push_back(Listener{next_listener_, std::move(listener)});
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  return next_listener_++;
}

void AudioSystem::RemovePlayListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

void AudioSystem::set_listener_volume(float v) {
  listener_volume_ = std::clamp(v, 0.0f, 1.0f);
  PushAllParams();
}

void AudioSystem::set_paused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  for (auto& r : sources_) {
    AudioSource* s = r.get();
    if (!s) continue;
    // Id 0 means no main voice, as NewVoiceId starts at 1. A voice paused on its own stays paused
    // when the system resumes.
    if (s->main_.id) backend_->SetVoicePaused(s->main_.id, p || s->main_.paused);
    for (const auto& v : s->one_shots_) backend_->SetVoicePaused(v.id, p || v.paused);
  }
}

void AudioSystem::Track(AudioSource* s) {
  // The flag keeps a source from being listed twice, which would advance its clock twice a frame.
  if (s->tracked_) return;
  s->tracked_ = true;
  sources_.emplace_back(s);
}

void AudioSystem::Report(const AudioPlay& play) {
  backend_->OnPlay(play);
  // A listener may add or remove listeners; walk a snapshot.
  auto snapshot = listeners_;
  // A listener removed during this loop is still called for this play; one added during it hears
  // only later plays.
  for (auto& l : snapshot) l.fn(play);
}

void AudioSystem::PushAllParams() {
  for (auto& r : sources_)
    if (AudioSource* s = r.get()) s->PushParams();
}

std::vector<std::string> AudioSystem::LaterSoundsArrived(Resources& resources,
                                                         const std::function<bool(const std::string&)>& only) {
  std::vector<std::string> errors;
  for (Resources::WaitingClip& w : resources.TakeWaitingClips()) {
    if (only && !only(w.file)) {
      resources.AddWaitingClip(std::move(w.clip), std::move(w.file));
      continue;
    }
    AudioClip& clip = *w.clip;
    std::shared_ptr<AudioClip> real;
    try {
      const std::string bytes = resources.ReadFileOrThrow(resources.ResolveOrThrow(w.file, {""}));
      real = w.file.ends_with(".wav") ? AudioClip::FromWav(bytes, w.file) : AudioClip::FromOgg(bytes, w.file);
    } catch (const LoadError& e) {
      // Unlike a file that `only` declines, a failed one is not put back among the waiting clips.
      errors.push_back(e.what());
      continue;
    }
    // Only the samples are moved over below, so the shape the clip already announces has to fit
    // them.
    if (real->channels() != clip.channels() || real->frequency() != clip.frequency() ||
        real->samples() != clip.samples()) {
      errors.push_back(w.file + ": " + std::to_string(real->channels()) + " channel(s) at " +
                       std::to_string(real->frequency()) + " Hz, " + std::to_string(real->samples()) +
                       " frames; expected " + std::to_string(clip.channels()) + " at " +
                       std::to_string(clip.frequency()) + " Hz, " + std::to_string(clip.samples()));
      continue;
    }
    clip.data_ = std::move(real->data_);
    resources.ForgetLaterSound(w.file);
    // Resend must follow the move: a backend may skip a clip that has no samples, as the OpenAL
    // one does.
    for (auto& r : sources_)
      if (AudioSource* s = r.get()) s->Resend(&clip);
  }
  return errors;
}

void AudioSystem::OnFrameBegin() {
  if (paused_ || sources_.empty()) return;
  const double dt = Engine::Require().time().unscaled_delta_time;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i].get();
    if (!s) continue;
    if (!s->Advance(dt)) {
      // Clearing the flag lets Track list the source again at its next play.
      s->tracked_ = false;
      continue;
    }
    // Compacts in place: keep never passes i, so no unread entry is overwritten.
    sources_[keep++] = sources_[i];
  }
  sources_.resize(keep);
  UpdateDuck(dt);
}

void AudioSystem::UpdateDuck(double dt) {
  bool effects = false;
  bool ducked = false;
  for (auto& r : sources_) {
    const AudioSource* s = r.get();
    if (!s) continue;
    // Ducked sources do not count as effects, or music would lower itself.
    if (s->duck_volume_ < 1.0f)
      ducked = true;
    else if (s->Audible())
      effects = true;
  }
  const float before = duck_level_;
  // With dt 0.01 the level rises by 0.2 a frame, full after five, but falls by only about 0.017.
  const double step = dt / (effects ? DUCK_ATTACK : DUCK_RELEASE);
  duck_level_ = static_cast<float>(std::clamp(duck_level_ + (effects ? step : -step), 0.0, 1.0));
  if (!ducked || duck_level_ == before) return;
  for (auto& r : sources_)
    if (AudioSource* s = r.get(); s && s->duck_volume_ < 1.0f) s->PushParams();
}

}  // namespace engine
