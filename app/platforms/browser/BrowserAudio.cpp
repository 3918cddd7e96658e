// The browser platform's sound: the OpenAL backend (emscripten's OpenAL over Web Audio) as the
// engine's audio device, resumed inside the person's gestures, suspended while the page is hidden,
// and what it does shown on the page hook `tallorder.audio` for tests and for a person debugging
// a silent phone:
//   state   the Web Audio context's state ("suspended" until the first gesture, then "running")
//   frames  audio frames the context has rendered (its clock times its sample rate; stands still
//           while suspended)
//   plays   clips the game started
//   peak()  the loudest sample of the last 2048 the context sent to the speakers (0 when silent)
#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>

#include "BrowserPlatform.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// Puts an analyser between the OpenAL contexts' output gain and the speakers (a Web Audio node
// that only looks at what passes) and defines tallorder.audio.
// clang-format off
EM_JS(void, BrowserAudioHook, (), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  var context = function() {
    if (typeof AL === 'undefined' || !AL.contexts) return null;
    for (var id in AL.contexts) {
      if (AL.contexts[id] && AL.contexts[id].audioCtx) return AL.contexts[id];
    }
    return null;
  };
  var c = context();
  var analyser = null;
  if (c && c.gain && c.audioCtx.createAnalyser) {
    analyser = c.audioCtx.createAnalyser();
    analyser.fftSize = 2048;
    c.gain.disconnect();
    c.gain.connect(analyser);
    analyser.connect(c.audioCtx.destination);
  }
  var samples = analyser ? new Float32Array(analyser.fftSize) : null;
  var plays = hook.audio ? hook.audio.plays : 0;
  hook.audio = {
    plays : plays,
    get state() {
      var a = context();
      return a ? a.audioCtx.state : 'none';
    },
    get frames() {
      var a = context();
      return a ? Math.round(a.audioCtx.currentTime * a.audioCtx.sampleRate) : 0;
    },
    peak : function() {
      if (!analyser) return 0;
      analyser.getFloatTimeDomainData(samples);
      var m = 0;
      for (var i = 0; i < samples.length; ++i) m = Math.max(m, Math.abs(samples[i]));
      return m;
    }
  };
});
// clang-format on

// Web Audio contexts start suspended until a user gesture; emscripten's OpenAL keeps them in
// AL.contexts.
// clang-format off
EM_JS(void, BrowserAudioResume, (), {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
});
EM_JS(int, BrowserAudioRunning, (), {
  if (typeof AL === 'undefined' || !AL.contexts) return 0;
  for (var id in AL.contexts) {
    var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
    if (ctx && ctx.state !== 'running') return 0;
  }
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, BrowserAudioPlayed, (), {
  var hook = globalThis.tallorder;
  if (hook && hook.audio) hook.audio.plays++;
});
// clang-format on

namespace app {

void BrowserPlatform::AttachAudio(engine::Engine& engine) {
  std::string error;
  auto backend = engine::OpenAlAudioBackend::Open(&error);
  if (!backend) {
    engine::Log::Warning("browser: no sound (" + error + ")");
    return;
  }
  backend->on_resume = [] { BrowserAudioResume(); };
  backend->host_running = [] { return BrowserAudioRunning() != 0; };
  audio_ = backend.get();
  auto& system = engine.GetOrAddModule<engine::AudioSystem>();
  system.SetBackend(std::move(backend));
  play_listener_ = system.AddPlayListener([](const engine::AudioPlay&) { BrowserAudioPlayed(); });
  BrowserAudioHook();
  engine::Log::Info(std::string("browser: sound through Web Audio (") +
                    (audio_->running() ? "running" : "waiting for the first touch") + ")");
}

void BrowserPlatform::DeferSounds(engine::Engine& engine) {
  engine::Resources& resources = engine.resources();
  const std::filesystem::path& root = resources.root();
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".ogg") continue;
    const std::string file = it->path().lexically_relative(root).generic_string();
    if (resources.FindLaterSound(file)) continue;  // the page's second package has it
    std::string bytes;
    if (std::FILE* f = std::fopen(it->path().c_str(), "rb")) {
      char chunk[16384];
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
      std::fclose(f);
    }
    try {
      const engine::AudioClip::Shape shape = engine::AudioClip::OggShape(bytes, file);
      resources.ExpectLaterSound(file, {shape.channels, shape.frequency, shape.frames});
      deferred_sounds_.push_back(file);
    } catch (const engine::LoadError&) {
      // Decoded when a clip loads it, which reports what is wrong.
    }
  }
}

void BrowserPlatform::DecodeDeferredSound(engine::Engine& engine) {
  if (deferred_sounds_.empty()) return;
  const std::string file = std::move(deferred_sounds_.back());
  deferred_sounds_.pop_back();
  engine::Resources& resources = engine.resources();
  const std::vector<std::string> errors = engine.GetOrAddModule<engine::AudioSystem>().LaterSoundsArrived(
      resources, [&file](const std::string& waiting) { return waiting == file; });
  resources.ForgetLaterSound(file);  // loaded by nothing yet: loads decode it from now on
  for (const std::string& e : errors) engine::Log::Error("browser: sound " + e);
}

void BrowserPlatform::DetachAudio() {
  if (!audio_) return;
  if (auto* system = engine_->GetModule<engine::AudioSystem>()) {
    system->RemovePlayListener(play_listener_);
    system->SetBackend(std::make_unique<engine::NullAudioBackend>());  // the device goes before the page's run
  }
  audio_ = nullptr;
  play_listener_ = -1;
}

}  // namespace app
