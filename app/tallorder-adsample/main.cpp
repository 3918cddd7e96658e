// The ad wrapper sample executable: the SdkSampleApp screen (or, with --manager, the
// KestrelSampleManager screen) in the window, or headless driven by a recorded pointer script.
#include <cstdio>
#include <string>

#include "AdSampleOptions.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/samples/AdSampleScreen.h"
#include "game/samples/InputField.h"
#include "sdk/EventStreamWriters.h"

#ifdef TALLORDER_HAS_WINDOW
#include <SDL.h>

#include <memory>

#include "Frontend.h"
#endif

namespace {

constexpr const char* kProgram = "tallorder-adsample";
constexpr std::int64_t kFramesAfterScript = 600;

/// Every status cell of the screen as "Cell_X: value", and the number of revenue lines.
void PrintSummary(const adsample::AdSampleOptions& opts, std::int64_t frames) {
  const char* screen_name = opts.manager ? "KestrelSampleManager" : "SdkSampleApp";
  std::fprintf(stderr, "%s: %s after %lld frames\n", kProgram, screen_name, static_cast<long long>(frames));
  engine::GameObject* screen = engine::GameObject::Find(screen_name);
  if (!screen) return;
  std::string root = KestrelSample::AdSampleScreen::kCellRoot;
  root.pop_back();
  engine::Transform* cells = screen->transform()->Find(root);
  if (!cells) return;
  for (int i = 0; i < cells->childCount(); ++i) {
    engine::Transform* cell = cells->GetChild(i);
    if (engine::Transform* content = cell->Find("Content"))
      if (auto* text = content->gameObject()->GetComponent<engine::Text>())
        std::fprintf(stderr, "  %s: %s\n", cell->gameObject()->name().c_str(), text->text().c_str());
  }
  if (auto* s = screen->GetComponent<KestrelSample::AdSampleScreen>())
    std::fprintf(stderr, "  revenue lines: %zu\n", s->IlrdLines().size());
}

#ifdef TALLORDER_HAS_WINDOW
/// The window's keyboard goes to the focused text field (the level number of SdkSampleApp).
/// Runs inside SDL's event pump on the main thread, between frames.
int ForwardKeyboard(void*, SDL_Event* e) {
  KestrelSample::InputField* field = KestrelSample::InputField::Focused();
  if (!field) return 1;
  if (e->type == SDL_TEXTINPUT) field->Type(e->text.text);
  else if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_BACKSPACE) field->Backspace();
  return 1;
}

tallorder::Options FrontendOptions(const adsample::AdSampleOptions& o) {
  tallorder::Options f;
  f.frames = o.frames;
  f.window_width = o.window_width;
  f.window_height = o.window_height;
  f.window_given = o.window_given;
  f.screenshot = o.screenshot;
  f.at_frame = o.at_frame;
  return f;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto opts = adsample::ParseAdSampleOptions(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(adsample::AdSampleUsageText(), stdout);
    return 0;
  }

  engine::EngineConfig config;
  config.asset_root = opts->assets;
  config.data_dir = opts->data_dir;
  config.seed = opts->seed_given ? opts->seed : 0;
  config.headless = true;

#ifdef TALLORDER_HAS_WINDOW
  std::unique_ptr<tallorder::Frontend> frontend;
  if (!opts->headless && (opts->WindowRequested() || tallorder::DisplayAvailable())) {
    frontend = std::make_unique<tallorder::Frontend>(FrontendOptions(*opts));
    std::string window_error;
    if (!frontend->OpenWindow(&window_error)) {
      frontend.reset();
      if (opts->WindowRequested()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, window_error.c_str());
        return 1;
      }
      std::fprintf(stderr, "%s: %s; running headless\n", kProgram, window_error.c_str());
    } else {
      config.headless = !frontend->interactive();
    }
  }
#else
  if (opts->WindowRequested()) {
    std::fprintf(stderr, "%s: this build has no window (SDL2 or libepoxy was missing)\n", kProgram);
    return 2;
  }
#endif

  engine::Engine engine(config);
  sdk::EventStreamOptions stream;
  stream.print_stdout = opts->events;
  stream.jsonl_path = engine.config().data_dir / "adsample-events.jsonl";
  sdk::AttachEventStream(engine, stream);
  game::RegisterTypes(engine.types());
  game::RunStartupHooks();
  if (!opts->script.empty()) {
    try {
      engine::InputState::Of(engine).PlayScript(engine::LoadInputScript(opts->script));
    } catch (const engine::LoadError& e) {
      std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
      return 2;
    }
  }
#ifdef TALLORDER_HAS_WINDOW
  if (frontend) {
    std::string attach_error;
    if (!frontend->Attach(engine, &attach_error)) {
      std::fprintf(stderr, "%s: the window renderer could not start: %s\n", kProgram, attach_error.c_str());
      return 1;
    }
  }
#endif
  if (!engine.scenes().LoadSceneNow(opts->Scene())) {
    std::fprintf(stderr, "%s: the scene %s could not be loaded (see the log above)\n", kProgram, opts->Scene().c_str());
    return 1;
  }
#ifdef TALLORDER_HAS_WINDOW
  if (frontend) {
    SDL_AddEventWatch(ForwardKeyboard, nullptr);
    SDL_StartTextInput();
    int code = frontend->Run();
    SDL_DelEventWatch(ForwardKeyboard, nullptr);
    engine.NotifyQuit();
    frontend->Detach();
    return code;
  }
#endif

  constexpr double kFrame = 1.0 / 60.0;
  int exit_code = 0;
  std::int64_t frame = 0;
  std::int64_t idle_frames = 0;  // frames since the script ran out
  auto& input = engine::InputState::Of(engine);
  while (opts->frames < 0 ? idle_frames < kFramesAfterScript : frame < opts->frames) {
    engine.Step(kFrame);
    ++frame;
    idle_frames = input.script_remaining() == 0 ? idle_frames + 1 : 0;
    if (engine.application().quit_requested()) {
      exit_code = engine.application().exit_code();
      break;
    }
  }
  PrintSummary(*opts, frame);
  engine.NotifyQuit();
  return exit_code;
}
