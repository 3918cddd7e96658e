// Audio for effects: Ogg Vorbis clips and their errors, music ducked under effects, sounds that
// ring out after their object hides, contact sounds and speed-driven volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/Instantiate.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ContactSound.h"
#include "engine/audio/SpeedVolume.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::MakeWav;

namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TALLORDER_TEST_FIXTURE_DIR) + "/audio/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps what the audio system told it per voice, to read gains.
struct GainBackend final : AudioBackend {
  // Holds the latest parameters of a voice, since a start and a later update write the same entry.
  // The map is ordered by id, so begin() is the voice with the lowest id.
  std::map<VoiceId, VoiceParams> params;
  // Kept apart from params, where stopped voices stay listed, so a test can walk the voices that
  // were ever started and ask whether each was stopped.
  std::map<VoiceId, bool> stopped;
  void StartVoice(const VoiceStart& v) override { params[v.id] = v.params; }
  void UpdateVoice(VoiceId id, const VoiceParams& p) override { params[id] = p; }
  void SetVoicePaused(VoiceId, bool) override {}
  void StopVoice(VoiceId id) override { stopped[id] = true; }
};

class AudioEffectsTest : public ::testing::Test {
 protected:
  // The engine comes first because the log capture and the recorder are both built on a reference
  // to it.
  AudioEffectsTest() {
    EngineConfig cfg;
    cfg.asset_root = assets_.path();
    cfg.data_dir = data_.path();
    engine_ = std::make_unique<Engine>(cfg);
    log_ = std::make_unique<testing_support::LogCapture>(*engine_);
    rec_ = std::make_unique<testing_support::AudioRecorder>(*engine_);
  }
  // Tears down in reverse: the recorder and the log capture let go while the engine they were
  // given still exists. The temporary directories are members declared earlier, so they are
  // destroyed after this body and outlive the engine.
  ~AudioEffectsTest() override {
    rec_.reset();
    log_.reset();
    engine_.reset();
  }
  void WriteAsset(const std::string& rel, const std::string& bytes) {
    auto p = assets_.path() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A mono clip at 1000 Hz.
  std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
    // The rate is 1000 Hz, so a frame is a millisecond: 0.3 seconds becomes 300 frames.
    WriteAsset("Sounds/" + name + ".wav", MakeWav(16, 1, 1000, static_cast<int>(seconds * 1000)));
    return engine_->resources().LoadOrThrow<AudioClip>("Sounds/" + name);
  }
  // A LoadError is not caught here, so a template that fails to load ends the test. The caller
  // gets a bare pointer, and the object is released through the engine's Destroy.
  GameObject* Spawn(const std::string& json) { return Instantiate(*Template::FromText(json, "test.json")).get(); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(1.0 / 60.0);
  }
  // The pointer is taken before ownership moves into AudioSystem. The returned reference is good
  // only while that backend stays installed, so another SetBackend must not follow while a test
  // still reads it.
  GainBackend& UseGainBackend() {
    auto owned = std::make_unique<GainBackend>();
    GainBackend* be = owned.get();
    engine_->GetOrAddModule<AudioSystem>().SetBackend(std::move(owned));
    return *be;
  }

  testing_support::TempDir assets_, data_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
  std::unique_ptr<testing_support::AudioRecorder> rec_;
};

TEST_F(AudioEffectsTest, OggClipsDecodeMonoAndStereoAndAreFoundBeforeAWavOfTheSameName) {
  struct Case {
    const char* file;
    int channels, rate;
    float seconds;
  } cases[] = {{"tone-mono-22k.ogg", 1, 22050, 0.05f}, {"tone-stereo-44k.ogg", 2, 44100, 0.03f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto clip = AudioClip::FromOgg(ReadFixture(c.file), c.file);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_NEAR(clip->length(), c.seconds, 0.002f);
    float peak = 0.0f;
    for (float s : clip->data()) peak = std::max(peak, std::abs(s));
    // Vorbis is lossy, so the decoded peak is compared loosely; the tolerance still tells half
    // scale from silence or full scale.
    EXPECT_NEAR(peak, 0.5f, 0.1f) << "the fixture is a tone at half scale";
  }
  // Both files answer to the path "Sounds/Tone". The WAV runs at 1000 Hz and the Ogg at 22050 Hz,
  // so the frequency alone tells which one was loaded.
  WriteAsset("Sounds/Tone.wav", MakeWav(16, 1, 1000, 10));
  WriteAsset("Sounds/Tone.ogg", ReadFixture("tone-mono-22k.ogg"));
  auto clip = engine_->resources().LoadOrThrow<AudioClip>("Sounds/Tone");
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->name(), "Tone");
}

TEST_F(AudioEffectsTest, BadOggDataIsALoadErrorNamingTheFileNeverACrash) {
  const std::string good = ReadFixture("tone-mono-22k.ogg");
  // The cases below cut at byte 200 and start flipping at byte 60, which means something only if
  // the fixture was really read.
  ASSERT_GT(good.size(), 1000u);
  std::string flipped = good;
  // Changes every 53rd byte from byte 60 on. The beginning stays intact, so the data still opens
  // as an Ogg stream and the damage is met further in. XOR with a non-zero value guarantees that a
  // touched byte differs.
  for (std::size_t i = 60; i < flipped.size(); i += 53) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  struct Case {
    const char* what;
    std::string bytes;
    // Text the error must contain. An empty string marks the one case where decoding may also
    // succeed, because damaged bytes can still give a stream that reads.
    const char* says;
  } cases[] = {
      {"empty", "", "not an Ogg stream"},
      {"a WAV file", MakeWav(16, 1, 1000, 10), "not an Ogg stream"},
      {"the capture pattern only", "OggS", "not a readable Ogg Vorbis stream"},
      {"headers cut short", good.substr(0, 200), "not a readable Ogg Vorbis stream"},
      {"bytes flipped all through", flipped, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // rfind with position 0 tests for a prefix, so the message must begin with the file name. An
    // empty c.says is found in every string, which leaves just the prefix check for the damaged
    // stream.
    const auto refused = [&](const LoadError& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind("Sounds/Bad.ogg: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    };
    try {
      AudioClip::FromOgg(c.bytes, "Sounds/Bad.ogg");
      // Reached only when nothing was thrown, so it fails for every case that names an expected
      // message.
      EXPECT_STREQ(c.says, "") << "only a damaged stream may still decode";
    } catch (const LoadError& e) {
      refused(e);
    }
    // OggShape is a separate way into the same bytes and has to refuse them with the same
    // messages; otherwise a sound could be announced from data that cannot be decoded.
    try {
      AudioClip::OggShape(c.bytes, "Sounds/Bad.ogg");
      EXPECT_STREQ(c.says, "") << "only a damaged stream may still tell a shape";
    } catch (const LoadError& e) {
      refused(e);
    }
  }
  // Every cut of the stream decodes what it holds or is refused, and tells a shape or is refused.
  for (std::size_t n = 0; n <= good.size(); n += 97) {
    try {
      auto clip = AudioClip::FromOgg(good.substr(0, n), "cut.ogg");
      // A cut that is accepted must hold at least one frame. One that ends inside the headers
      // therefore has to throw rather than return an empty clip.
      EXPECT_GT(clip->samples(), 0);
    } catch (const LoadError&) {}
    try {
      EXPECT_GT(AudioClip::OggShape(good.substr(0, n), "cut.ogg").frames, 0);
    } catch (const LoadError&) {}
  }
  // Goes through the resource loader this time, which was asked for "Sounds/Bad" without an
  // extension, yet the error has to name the file with it.
  WriteAsset("Sounds/Bad.ogg", "OggS-not-really");
  try {
    engine_->resources().LoadOrThrow<AudioClip>("Sounds/Bad");
    ADD_FAILURE() << "a bad file loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Sounds/Bad.ogg: ", 0), 0u) << e.what();
  }
}

TEST_F(AudioEffectsTest, MusicDipsUnderAnAudibleEffectAndSwellsBackAfterIt) {
  GainBackend& be = UseGainBackend();
  auto music_clip = Clip("Music", 10.0f);
  auto hit = Clip("Hit", 0.3f);
  AudioSource* music = engine_->CreateGameObject("Music")->AddComponent<AudioSource>();
  music->set_clip(music_clip);
  music->set_loop(true);
  music->set_volume(0.5f);
  music->set_duck_volume(0.4f);
  AudioSource* fx = engine_->CreateGameObject("Fx")->AddComponent<AudioSource>();
  music->Play();
  Step(2);
  // Only the music is playing so far, so the first entry is its voice. The id is copied because
  // effects add more entries later.
  const VoiceId m = be.params.begin()->first;
  EXPECT_FLOAT_EQ(be.params[m].gain, 0.5f) << "a ducked source alone is not ducked";

  // The quiet shot still gets a voice of its own, so this shows that ducking depends on loudness
  // and not on whether an effect is playing.
  fx->PlayOneShot(hit, 0.01f);  // a whisper does not duck
  Step(6);
  EXPECT_FLOAT_EQ(be.params[m].gain, 0.5f);

  fx->PlayOneShot(hit);
  Step(6);  // 0.1 s: past the attack
  // A level of 1 is fully ducked, where the gain is volume times duck volume: 0.5 * 0.4 = 0.2.
  EXPECT_FLOAT_EQ(engine_->GetModule<AudioSystem>()->duck_level(), 1.0f);
  EXPECT_NEAR(be.params[m].gain, 0.5f * 0.4f, 1e-5f);
  // The hit lasts 0.3 s, or 18 frames. With 6 + 18 = 24 frames gone it ended 0.1 s ago, so the
  // gain is caught on its way from 0.2 back to 0.5. The whisper started earlier with the same clip
  // and is over too.
  Step(18);  // the effect has ended; the release has begun
  EXPECT_GT(be.params[m].gain, 0.2f);
  EXPECT_LT(be.params[m].gain, 0.5f);
  Step(60);
  EXPECT_FLOAT_EQ(be.params[m].gain, 0.5f);
}

// The one-shot lasts 60 frames. It plays 6 before the object is hidden, is still heard at 36 and
// is over at 76. The loop starts by itself on spawning, because playOnAwake is not set to false.
TEST_F(AudioEffectsTest, FinishWhenDisabledLetsOneShotsRingOutButStopsLoopsAndDestroyStopsAll) {
  auto boom = Clip("Boom", 1.0f);
  auto loop = Clip("Loop", 0.5f);
  GameObject* go = Spawn(R"({"name":"Fx","components":[{"type":"AudioSource","clip":"Sounds/Loop","loop":true,
                            "finishWhenDisabled":true}]})");
  ASSERT_NE(go, nullptr);
  auto* src = go->GetComponent<AudioSource>();
  EXPECT_TRUE(src->is_playing());
  src->PlayOneShot(boom);
  Step(6);
  go->SetActive(false);
  // is_playing speaks for the main clip alone, while is_sounding also counts one-shots, so the two
  // differ here.
  EXPECT_FALSE(src->is_playing()) << "a loop would never end";
  EXPECT_TRUE(src->is_sounding());
  Step(30);
  EXPECT_TRUE(src->is_sounding()) << "the one-shot rings on while its object is hidden";
  Step(40);
  EXPECT_FALSE(src->is_sounding()) << "and ends with its clip";

  go->SetActive(true);  // plays the loop again on awake
  src->PlayOneShot(boom);
  // The backend is swapped in while the loop and the one-shot are both running; AudioSystem starts
  // them on the new backend at once, hence two entries without a step.
  GainBackend& be = UseGainBackend();
  ASSERT_EQ(be.params.size(), 2u);
  engine_->Destroy(go);
  Step(1);
  // Looking up an id that was never stopped inserts false, so a voice left running fails the
  // check. Destroying the object overrides finishWhenDisabled, even for the one-shot.
  for (const auto& [id, p] : be.params) EXPECT_TRUE(be.stopped[id]) << "voice " << id;

  // Without the flag, hiding the object cuts the sound off.
  GameObject* plain = engine_->CreateGameObject("Plain");
  auto* cut = plain->AddComponent<AudioSource>();
  cut->PlayOneShot(boom);
  plain->SetActive(false);
  EXPECT_FALSE(cut->is_sounding());
}

// The cases share one component and one clock, so their order matters. The wave plays right after
// the refused leaf with no step between, which shows that a refused touch does not restart the
// interval.
TEST_F(AudioEffectsTest, ContactSoundPlaysForListedTagsOnceWithinItsInterval) {
  Clip("Wood", 0.2f);
  GameObject* tree = Spawn(R"({"name":"Tree","components":[{"type":"ContactSound","clip":"Sounds/Wood",
                              "tags":["Bullet","ShockWave"],"volume":0.7}]})");
  ASSERT_NE(tree, nullptr);
  auto* sound = tree->GetComponent<ContactSound>();
  ASSERT_NE(tree->GetComponent<AudioSource>(), nullptr) << "the source is added when missing";
  GameObject* bullet = engine_->CreateGameObject("Bullet");
  bullet->set_tag("Bullet");
  GameObject* wave = engine_->CreateGameObject("Wave");
  wave->set_tag("ShockWave");
  GameObject* leaf = engine_->CreateGameObject("Leaf");

  struct Case {
    GameObject* other;
    int step_before;
    bool plays;
  } cases[] = {
      {bullet, 0, true},    {bullet, 1, false} /* 1/60 s later: within min_interval */,
      {leaf, 10, false},    {wave, 0, true},
      {nullptr, 10, false},
  };
  int expected = 0;
  for (const Case& c : cases) {
    Step(c.step_before);
    EXPECT_EQ(sound->Touched(c.other), c.plays) << (c.other ? c.other->name() : "null");
    expected += c.plays;
  }
  EXPECT_EQ(rec_->Count("Wood"), expected);
  EXPECT_FLOAT_EQ(rec_->plays().back().volume, 0.7f);

  sound->tags.clear();  // no list: anything counts
  Step(10);
  EXPECT_TRUE(sound->Touched(leaf));
}

// Volume rises linearly between the two speeds: at 6 units per second it is (6 - 2) / (10 - 2) *
// 0.8 = 0.4. Below 2 it is zero and above 10 it stays at 0.8. Smoothing is 0, so no earlier speed
// lingers in the result.
TEST_F(AudioEffectsTest, SpeedVolumeFollowsHowFastTheObjectMoves) {
  Clip("Rush", 1.0f);
  GameObject* go = Spawn(R"({"name":"Rock","components":[
      {"type":"AudioSource","clip":"Sounds/Rush","loop":true},
      {"type":"SpeedVolume","silentSpeed":2,"fullSpeed":10,"volume":0.8,"smoothing":0}]})");
  ASSERT_NE(go, nullptr);
  auto* src = go->GetComponent<AudioSource>();
  EXPECT_TRUE(src->is_playing());
  // The source plays on at zero volume instead of being stopped, so the loop is already running
  // when the object starts to move.
  EXPECT_FLOAT_EQ(src->volume(), 0.0f) << "silent before any speed is known";
  struct Case {
    float speed;  // units per second
    float volume;
  } cases[] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {6.0f, 0.4f}, {10.0f, 0.8f}, {30.0f, 0.8f}, {1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    for (int i = 0; i < 3; ++i) {
      Transform* t = go->transform();
      // Speed comes from the change in position, so moving speed / 60 in a frame of 1/60 s gives
      // the wanted units per second.
      t->set_position(t->position() + Vector3{0.0f, 0.0f, c.speed / 60.0f});
      Step(1);
    }
    EXPECT_NEAR(src->volume(), c.volume, 0.01f);
  }
}

// A sound whose file comes later (a page's second package) plays as a silent clip of its announced
// length; when the file is there, what plays it sounds from its clock, and a file that is missing
// or of another shape is reported by name and leaves the clip silent, never a failed load.
// A clip announced with the shape its headers tell keeps time exactly as the decoded one: every
// sound of the game, and the fixtures.
TEST_F(AudioEffectsTest, TheShapeAnOggStreamTellsIsTheShapeItDecodesTo) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {TALLORDER_TEST_FIXTURE_DIR "/audio", TALLORDER_TEST_ASSET_DIR})
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.path().extension() == ".ogg") files.push_back(e.path());
  // Guards against a wrong or empty directory, where the loop below would pass without checking
  // anything.
  ASSERT_GT(files.size(), 10u);
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    std::ifstream in(f, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string bytes = read.str();
    const AudioClip::Shape shape = AudioClip::OggShape(bytes, f.string());
    const auto clip = AudioClip::FromOgg(bytes, f.string());
    EXPECT_EQ(shape.channels, clip->channels());
    EXPECT_EQ(shape.frequency, clip->frequency());
    // The frame count must match exactly, not nearly: a late file whose length differs from its
    // announcement is refused.
    EXPECT_EQ(shape.frames, clip->samples());
  }
}

// Only the files asked for arrive; the other waiting clips keep waiting for theirs.
TEST_F(AudioEffectsTest, LaterSoundsArriveOnlyForTheFilesAskedFor) {
  AudioSystem& audio = engine_->GetOrAddModule<AudioSystem>();
  // The shape is channels, rate and frames: mono, 1000 Hz, 100 frames. With it announced, the
  // loads below succeed although no file exists yet.
  for (const char* f : {"Sounds/A.wav", "Sounds/B.wav"}) engine_->resources().ExpectLaterSound(f, {1, 1000, 100});
  auto a = engine_->resources().LoadOrThrow<AudioClip>("Sounds/A");
  auto b = engine_->resources().LoadOrThrow<AudioClip>("Sounds/B");
  // Both files are in place before the first call, so it is the filter that keeps B waiting and
  // not a missing file.
  WriteAsset("Sounds/A.wav", MakeWav(16, 1, 1000, 100));
  WriteAsset("Sounds/B.wav", MakeWav(16, 1, 1000, 100));
  EXPECT_TRUE(
      audio.LaterSoundsArrived(engine_->resources(), [](const std::string& f) { return f == "Sounds/A.wav"; }).empty());
  EXPECT_FALSE(a->waiting());
  EXPECT_TRUE(b->waiting());
  // Without a filter the call takes whatever still waits. The clips are filled in place, so the
  // pointers handed out earlier see the change.
  EXPECT_TRUE(audio.LaterSoundsArrived(engine_->resources()).empty());
  EXPECT_FALSE(b->waiting());
}

TEST_F(AudioEffectsTest, ALaterSoundKeepsTimeSilentlyAndSoundsFromItsClockWhenItsFileArrives) {
  struct Starts final : AudioBackend {
    struct Start {
      VoiceId id;
      bool has_samples;
      double offset;
    };
    std::vector<Start> starts;
    // Whether there are samples is noted at the moment of the start, because the same clip object
    // may be filled later.
    void StartVoice(const VoiceStart& v) override { starts.push_back({v.id, !v.clip->data().empty(), v.offset}); }
    void UpdateVoice(VoiceId, const VoiceParams&) override {}
    void SetVoicePaused(VoiceId, bool) override {}
    void StopVoice(VoiceId) override {}
  };
  struct Case {
    const char* what;
    int arriving_frames;  // 0: the file never comes
    const char* error;    // "" when it arrives whole
  } cases[] = {
      {"arrives as announced", 10000, ""},
      {"never arrives", 0, "Sounds/Music.wav"},
      {"arrives of another length", 9000,
       "Sounds/Music.wav: 1 channel(s) at 1000 Hz, 9000 frames; expected 1 at 1000 Hz, 10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse one engine and one path, so the file and the cached clip of the case before
    // must go, or the clip would not start out waiting.
    std::filesystem::remove(assets_.path() / "Sounds/Music.wav");
    engine_->resources().ClearCache();
    auto owned = std::make_unique<Starts>();
    Starts& be = *owned;
    AudioSystem& audio = engine_->GetOrAddModule<AudioSystem>();
    audio.SetBackend(std::move(owned));
    engine_->resources().ExpectLaterSound("Sounds/Music.wav", {1, 1000, 10000});

    auto clip = engine_->resources().LoadOrThrow<AudioClip>("Sounds/Music");
    EXPECT_TRUE(clip->waiting());
    EXPECT_EQ(clip->name(), "Music");
    EXPECT_FLOAT_EQ(clip->length(), 10.0f);
    AudioSource* music = engine_->CreateGameObject("Music")->AddComponent<AudioSource>();
    music->set_clip(clip);
    music->set_loop(true);
    music->Play();
    Step(120);
    EXPECT_TRUE(music->is_playing());
    EXPECT_NEAR(music->time(), 2.0f, 0.02f) << "the silent clip keeps the real one's clock";

    if (c.arriving_frames) WriteAsset("Sounds/Music.wav", MakeWav(16, 1, 1000, c.arriving_frames));
    const std::vector<std::string> errors = audio.LaterSoundsArrived(engine_->resources());
    // Tests for a non-empty string: its first character is the terminator when no error is
    // expected.
    if (*c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      EXPECT_TRUE(clip->waiting());
      engine_->resources().ClearCache();
      EXPECT_TRUE(engine_->resources().LoadOrThrow<AudioClip>("Sounds/Music")->waiting())
          << "a stage loading the sound still gets a silent clip";
      engine_->resources().TakeWaitingClips();  // the next case starts with none
    } else {
      EXPECT_TRUE(errors.empty());
      EXPECT_FALSE(clip->waiting());
      EXPECT_EQ(clip->samples(), 10000);
      ASSERT_FALSE(be.starts.empty());
      EXPECT_TRUE(be.starts.back().has_samples);
      // The arrival starts the voice again with real samples at 2 s, where the silent clip had got
      // to, and not from the beginning.
      EXPECT_NEAR(be.starts.back().offset, 2.0, 0.02);
      engine_->resources().ClearCache();
      EXPECT_FALSE(engine_->resources().LoadOrThrow<AudioClip>("Sounds/Music")->waiting()) << "loads read the file now";
    }
    // The looping source would otherwise live on and be handed to the next case's backend.
    engine_->Destroy(music->game_object());
    Step(1);
  }
}

}  // namespace
