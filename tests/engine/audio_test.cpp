// Audio: WAV decoding and its errors, clips as template fields, source playback state (play,
// pause, resume, stop, loop, time), one-shot recording, and what a device backend is told.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::MakeWav;

namespace {

// Covers sound from the bytes of a WAV file to the calls a device receives. The byte helpers write
// little-endian fields, so a good WAV from MakeWav can be spoiled in one place and its error
// checked. The playback tests write clips at 1000 Hz, start them on an AudioSource and step the
// engine, reading the clock from the source and the plays from the recorder. FakeBackend replaces
// the default null backend in the last test and holds the state of each voice, which the test
// follows through references while it changes the source.
void Put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Writes the low half first: 100000 is 0x000186A0 and becomes A0 86 01 00. The four bytes from at
// must already exist, since the string is not grown.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// An engine over a private resource root, so each test writes the sound files it needs.
class AudioTest : public ::testing::Test {
 protected:
  // The recorder and the log capture attach to the engine, so it is built before them and, in the
  // destructor, released after them.
  AudioTest() {
    EngineConfig cfg;
    cfg.asset_root = assets_.path();
    cfg.data_dir = data_.path();
    engine_ = std::make_unique<Engine>(cfg);
    log_ = std::make_unique<testing_support::LogCapture>(*engine_);
    rec_ = std::make_unique<testing_support::AudioRecorder>(*engine_);
  }
  ~AudioTest() override {
    rec_.reset();
    log_.reset();
    engine_.reset();
  }

  void WriteAsset(const std::string& rel, const std::string& bytes) {
    auto p = assets_.path() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A one-second mono clip at 1000 Hz.
  std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
    WriteAsset("Sounds/" + name + ".wav", MakeWav(16, 1, 1000, static_cast<int>(seconds * 1000)));
    return engine_->resources().LoadOrThrow<AudioClip>("Sounds/" + name);
  }
  // Turns a LoadError into a logged error and a null result, so a test can look for the message in
  // the log capture. Callers have to check for null before using the object.
  GameObject* Spawn(const std::string& json) {
    try {
      return Instantiate(*Template::FromText(json, "test.json")).get();
    } catch (const LoadError& e) {
      Log::Error(e.what());
      return nullptr;
    }
  }
  // Hangs the source under a parent so that its path has two parts,
  // "SystemCore/AudioSourceManager", as the recorder and the warnings report it.
  AudioSource* MakeSource(const std::string& parent = "SystemCore", const std::string& child = "AudioSourceManager") {
    GameObject* root = engine_->CreateGameObject(parent);
    GameObject* go = engine_->CreateGameObject(child, root->transform());
    return go->AddComponent<AudioSource>();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(1.0 / 60.0);
  }

  testing_support::TempDir assets_, data_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
  std::unique_ptr<testing_support::AudioRecorder> rec_;
};

TEST_F(AudioTest, DecodesEveryPcmLayoutAndSkipsPaddedForeignChunks) {
  struct Case {
    int bits, channels;
  } cases[] = {{8, 1}, {8, 2}, {16, 1}, {16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
    std::string wav = MakeWav(c.bits, c.channels, 8000, 400, 0.5f);
    // An odd-sized chunk before the data must be skipped with its pad byte.
    std::string list = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
    // Byte 36 is where the data chunk begins: 12 bytes of RIFF header and 24 of "fmt ". The new
    // chunk states a size of 3 but takes 12 bytes with its header and pad; a reader that ignored
    // the pad would look for "data" one byte too early.
    wav.insert(36, list);
    // The RIFF size at byte 4 counts what follows the first 8 bytes, so it is renewed after the
    // insertion.
    Put32(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
    auto clip = AudioClip::FromWav(wav, "Sounds/Beep.wav");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 400);
    EXPECT_FLOAT_EQ(clip->length(), 0.05f);
    // The tolerance is about one step of an 8-bit sample, the coarsest layout here. Looking at
    // both ends catches a reader that starts or stops at the wrong byte.
    EXPECT_NEAR(clip->data().front(), 0.5f, 1.0f / 127.0f);
    EXPECT_NEAR(clip->data().back(), 0.5f, 1.0f / 127.0f);
  }
  // 16-bit extremes map to [-1, 1).
  auto lo = AudioClip::FromWav(MakeWav(16, 1, 8000, 1, -1.0f), "x.wav");
  EXPECT_NEAR(lo->data()[0], -1.0f, 1e-4f);
}

// Each case damages one field of a valid file by its fixed offset: format at 20, channels at 22,
// rate at 24, block align at 32, bits at 34, and the data chunk's id at 36 and size at 40.
TEST_F(AudioTest, BadWavFilesNameTheFileAndTheChunkOrField) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    const char* fragment;
  };
  const Case cases[] = {
      {"short", [](std::string& b) { b.resize(8); }, "too short"},
      {"not riff", [](std::string& b) { b.replace(0, 4, "RIFX"); }, "not a RIFF/WAVE file"},
      {"float format", [](std::string& b) { Put16(b, 20, 3); }, "chunk \"fmt \" at byte 12: field audioFormat is 3"},
      {"three channels", [](std::string& b) { Put16(b, 22, 3); }, "field numChannels is 3"},
      {"zero rate", [](std::string& b) { Put32(b, 24, 0); }, "field sampleRate is 0"},
      {"24 bits", [](std::string& b) { Put16(b, 34, 24); }, "field bitsPerSample is 24"},
      {"block align", [](std::string& b) { Put16(b, 32, 7); }, "field blockAlign is 7"},
      {"data past end", [](std::string& b) { Put32(b, 40, 100000); },
       "chunk \"data\" at byte 36: size 100000 runs past"},
      {"no data", [](std::string& b) { b.replace(36, 4, "junk"); }, "no \"data\" chunk"},
      {"no fmt", [](std::string& b) { b.replace(12, 4, "junk"); }, "no \"fmt \" chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh good file per case, so the error can only come from the one change made to it.
    std::string wav = MakeWav(16, 1, 8000, 100);
    c.spoil(wav);
    WriteAsset("Sounds/Bad.wav", wav);
    // The cases share one path, so the cache is emptied to make the loader read the file just
    // written.
    engine_->resources().ClearCache();
    try {
      engine_->resources().LoadOrThrow<AudioClip>("Sounds/Bad");
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      std::string msg = e.what();
      EXPECT_EQ(msg.rfind("Sounds/Bad.wav: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
    }
  }
}

TEST_F(AudioTest, EveryTruncationOfAWavIsAClipOrAnErrorNeverACrash) {
  std::string wav = MakeWav(16, 2, 8000, 6);
  // The stated size of 5 is odd, so a pad byte follows, and cuts also fall inside a skipped chunk
  // and on its padding. The RIFF size is left unchanged here, and the whole file still loads.
  wav.insert(36, std::string("LIST") + std::string("\x05\0\0\0", 4) + "abcde" + std::string(1, '\0'));
  int loaded = 0;
  for (std::size_t n = 0; n <= wav.size(); ++n) {
    try {
      auto clip = AudioClip::FromWav(std::string_view(wav).substr(0, n), "t.wav");
      ++loaded;
      // Six stereo frames are 12 samples, so a clip with more would have read beyond the data.
      EXPECT_LE(clip->data().size(), 12u);
    } catch (const LoadError&) {}
  }
  // The data chunk is last, so even a cut of one byte leaves its stated size running past the end.
  EXPECT_EQ(loaded, 1) << "only the whole file is a valid WAV";
}

TEST_F(AudioTest, TemplateClipFieldLoadsByResourcePathAndReportsMissingFiles) {
  WriteAsset("Sounds/Shoot.wav", MakeWav(16, 1, 1000, 100));
  GameObject* go = Spawn(R"({"name":"Gun","components":[{"type":"AudioSource","clip":"Sounds/Shoot",
    "volume":0.25,"loop":true,"playOnAwake":false}]})");
  ASSERT_NE(go, nullptr) << log_->Dump();
  auto* src = go->GetComponent<AudioSource>();
  ASSERT_TRUE(src->clip());
  EXPECT_EQ(src->clip()->name(), "Shoot");
  EXPECT_FLOAT_EQ(src->volume(), 0.25f);
  EXPECT_TRUE(src->loop());
  EXPECT_FALSE(src->is_playing());
  // The clone shares the clip.
  GameObject* copy = Instantiate(*go).get();
  // Compares pointers: the copy refers to the same decoded clip and does not hold samples of its
  // own.
  EXPECT_EQ(copy->GetComponent<AudioSource>()->clip(), src->clip());

  // A missing sound fails the whole template and not just the field, and the error names both the
  // field and the path asked for.
  EXPECT_EQ(Spawn(R"({"name":"X","components":[{"type":"AudioSource","clip":"Sounds/Missing"}]})"), nullptr);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "field \"clip\"")) << log_->Dump();
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Sounds/Missing")) << log_->Dump();
}

TEST_F(AudioTest, OneShotsOverlapAndEachIsRecordedWithSourcePathAndVolume) {
  auto shoot = Clip("Shoot", 0.5f);
  AudioSource* src = MakeSource();
  src->set_volume(0.8f);
  // Moves the engine to frame 3, so that the recorded frame number can be told from a default of
  // zero.
  Step(3);
  src->PlayOneShot(shoot);
  src->PlayOneShot(shoot);
  src->PlayOneShot(shoot, 0.5f);
  src->PlayOneShot(nullptr);  // an unset clip plays nothing and is no error
  ASSERT_EQ(rec_->plays().size(), 3u) << rec_->Dump();
  const AudioPlay& p = rec_->plays()[2];
  EXPECT_EQ(p.source_path, "SystemCore/AudioSourceManager");
  EXPECT_EQ(p.clip_name, "Shoot");
  EXPECT_FLOAT_EQ(rec_->plays()[0].volume, 0.8f);
  // The recorded volume is the source's times the shot's: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(p.volume, 0.4f);
  EXPECT_TRUE(p.one_shot);
  EXPECT_EQ(p.frame, 3);
  EXPECT_EQ(src->one_shot_count(), 3);
  EXPECT_TRUE(src->is_sounding());
  EXPECT_FALSE(src->is_playing());       // one-shots are not the main clip
  EXPECT_FLOAT_EQ(src->volume(), 0.8f);  // a one-shot leaves the source's volume alone

  // Half a second is 30 frames; the extra one puts the clock clearly past the end.
  Step(31);  // past half a second
  EXPECT_EQ(src->one_shot_count(), 0);
  EXPECT_FALSE(src->is_sounding());
  EXPECT_EQ(log_->Count(LogLevel::Error) + log_->Count(LogLevel::Warning), 0) << log_->Dump();

  // The null backend keeps its own record for headless summaries.
  auto* null = engine_->GetModule<AudioSystem>()->null_backend();
  ASSERT_NE(null, nullptr);
  // The call with a null clip is missing from this count too, so it never reached the backend as a
  // play.
  EXPECT_EQ(null->total_plays(), 3u);

  // A disabled source plays nothing and says so.
  src->set_enabled(false);
  src->PlayOneShot(shoot);
  EXPECT_EQ(rec_->plays().size(), 3u);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "SystemCore/AudioSourceManager"));
}

TEST_F(AudioTest, PlayPauseResumeStopFollowRealTime) {
  AudioSource* src = MakeSource();
  src->set_clip(Clip("Bgm"));
  src->Play();
  EXPECT_TRUE(src->is_playing());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  Step(30);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);

  src->Pause();
  EXPECT_FALSE(src->is_playing());
  Step(30);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
  src->UnPause();
  EXPECT_TRUE(src->is_playing());
  // The 15 frames still advance the clip by 0.25 s, from 0.5 to 0.75, so the audio clock runs on
  // unscaled time.
  engine_->time().time_scale = 0.0f;  // a hit stop does not hold sound
  Step(15);
  engine_->time().time_scale = 1.0f;
  EXPECT_NEAR(src->time(), 0.75f, 1e-4f);
  EXPECT_EQ(rec_->plays().size(), 1u) << "resuming is not a new play";

  src->Stop();
  EXPECT_FALSE(src->is_playing());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  src->UnPause();  // nothing to resume after a stop
  EXPECT_FALSE(src->is_playing());

  // A non-looping clip ends by itself; pitch scales the clock; a seek while stopped sets the start.
  src->set_pitch(2.0f);
  // From 0.5 s at double pitch, 12 frames are 0.2 s and advance the clip by 0.4 to 0.9. Four more
  // bring it past its length of 1 s, so it stops and its time goes back to 0.
  src->set_time(0.5f);
  src->Play();
  EXPECT_FLOAT_EQ(src->time(), 0.5f);
  Step(12);
  EXPECT_NEAR(src->time(), 0.9f, 1e-4f);
  Step(4);
  EXPECT_FALSE(src->is_playing());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  EXPECT_EQ(rec_->plays().size(), 2u);
}

TEST_F(AudioTest, LoopWrapsWithoutNewPlaysAndDisablingStops) {
  AudioSource* src = MakeSource();
  src->set_clip(Clip("Loop"));
  src->set_loop(true);
  src->Play();
  // 90 frames are 1.5 s on a clip of one second, so the clock wraps to 0.5 while the recorder
  // still holds a single play.
  Step(90);
  EXPECT_TRUE(src->is_playing());
  EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
  ASSERT_EQ(rec_->plays().size(), 1u);
  EXPECT_TRUE(rec_->plays()[0].loop);

  src->game_object()->SetActive(false);
  EXPECT_FALSE(src->is_playing());
  EXPECT_EQ(engine_->GetModule<AudioSystem>()->sounding_sources(), 1u);  // dropped on the next frame
  Step(1);
  EXPECT_EQ(engine_->GetModule<AudioSystem>()->sounding_sources(), 0u);
}

TEST_F(AudioTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  WriteAsset("Sounds/Ambient.wav", MakeWav(16, 1, 1000, 1000));
  GameObject* on = Spawn(R"({"name":"On","components":[{"type":"AudioSource","clip":"Sounds/Ambient"}]})");
  GameObject* off =
      Spawn(R"({"name":"Off","components":[{"type":"AudioSource","clip":"Sounds/Ambient","playOnAwake":false}]})");
  ASSERT_TRUE(on && off) << log_->Dump();
  EXPECT_TRUE(on->GetComponent<AudioSource>()->is_playing());
  EXPECT_FALSE(off->GetComponent<AudioSource>()->is_playing());
  on->SetActive(false);
  on->SetActive(true);
  // Both objects use this clip, so the count of two is the first spawn and the re-enabling, with
  // nothing from the source that has playOnAwake off.
  EXPECT_EQ(rec_->Count("Ambient"), 2);
}

// Stands in for a device: remembers what each voice was told.
class FakeBackend : public AudioBackend {
 public:
  // start stays as it was given and params takes the later updates, so a test can check the
  // starting offset and the current gain separately.
  struct State {
    VoiceStart start;
    VoiceParams params;
    bool paused = false;
    bool stopped = false;
  };
  // References into a std::map stay valid when entries are added, which lets the test keep hold of
  // one voice while others start.
  std::map<VoiceId, State> voices;
  void StartVoice(const VoiceStart& v) override { voices[v.id] = State{v, v.params}; }
  // An id that was never started would get a new entry here and count as running.
  void UpdateVoice(VoiceId id, const VoiceParams& p) override { voices[id].params = p; }
  void SetVoicePaused(VoiceId id, bool p) override { voices[id].paused = p; }
  void StopVoice(VoiceId id) override { voices[id].stopped = true; }
  // Paused voices are counted as well; only a stop takes a voice out.
  int Running() const {
    int n = 0;
    for (auto& [id, s] : voices) n += !s.stopped;
    return n;
  }
};

TEST_F(AudioTest, DeviceBackendGetsGainsPausesStopsAndTakesOverSoundingVoices) {
  auto clip = Clip("Hit");
  AudioSource* src = MakeSource();
  src->set_clip(clip);
  src->set_volume(0.5f);
  src->Play();
  Step(30);

  auto owned = std::make_unique<FakeBackend>();
  FakeBackend* be = owned.get();
  engine_->GetModule<AudioSystem>()->SetBackend(std::move(owned));
  ASSERT_EQ(be->Running(), 1);
  // Ids are in order in the map, so the voice taken over is the first entry and the newer one-shot
  // is found through rbegin.
  const auto& main = be->voices.begin()->second;
  EXPECT_NEAR(main.start.offset, 0.5, 1e-4) << "takes over where the clip is";
  EXPECT_FLOAT_EQ(main.params.gain, 0.5f);

  src->PlayOneShot(clip, 0.5f);
  ASSERT_EQ(be->Running(), 2);
  const auto& shot = be->voices.rbegin()->second;
  EXPECT_FLOAT_EQ(shot.params.gain, 0.25f);
  EXPECT_FALSE(shot.params.loop);

  AudioListener::set_volume(0.5f);
  // The gain is source volume, shot volume and listener volume multiplied: 0.5 * 0.5 * 0.5 =
  // 0.125. No step lies between the call and the check, so the change has to reach the backend at
  // once.
  EXPECT_FLOAT_EQ(shot.params.gain, 0.125f);
  src->set_mute(true);
  // Muting sends a gain of zero and leaves the voice running, so the clip keeps its place for when
  // the sound returns.
  EXPECT_FLOAT_EQ(main.params.gain, 0.0f);
  src->set_mute(false);
  src->set_loop(true);
  EXPECT_TRUE(main.params.loop);

  src->Pause();
  // Pausing the source holds its one-shots together with the main clip, and UnPause releases both.
  EXPECT_TRUE(main.paused && shot.paused);
  src->UnPause();
  EXPECT_FALSE(main.paused || shot.paused);

  // The clip lasts 60 frames. The main voice was already halfway through, so it goes on only
  // because looping was switched on above.
  Step(61);  // the one-shot ran out; the looping main clip goes on
  EXPECT_TRUE(shot.stopped);
  EXPECT_FALSE(main.stopped);
  engine_->Destroy(src->game_object());
  Step(1);
  // Counts both voices: the one-shot ended by itself, and the looping one is stopped because its
  // object was destroyed.
  EXPECT_EQ(be->Running(), 0);
}

}  // namespace
