// The ad wrapper sample executable: the SdkSampleApp screen (or, with --manager, the
// KestrelSampleManager screen) in the window, or headless driven by a recorded pointer script.
// The run ends with the screen's status cells on standard error.
#include <cstdio>
#include <string>

#include "app/common/EngineBuild.h"
#include "app/common/Options.h"
#include "app/common/Platforms.h"
#include "app/common/Process.h"
#include "app/common/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/gl/WindowHooks.h"
#include "engine/ui/Text.h"
#include "game/samples/AdSampleScreen.h"
#include "game/samples/InputField.h"

namespace {

constexpr const char* PROGRAM = "tallorder-adsample";

/// Headless runs without --frames stop this many frames after the script's last event.
class ScriptDone final : public app::FrameObserver {
 public:
  static constexpr std::int64_t FRAMES_AFTER_SCRIPT = 600;
  std::optional<int> AfterStep(engine::Engine& engine) override {
    idle_ = engine::InputState::Of(engine).script_remaining() == 0 ? idle_ + 1 : 0;
    if (idle_ >= FRAMES_AFTER_SCRIPT) return 0;
    return std::nullopt;
  }

 private:
  std::int64_t idle_ = 0;
};

/// Every status cell of the screen as "Cell_X: value", and the number of revenue lines.
class StatusReport final : public app::FrameObserver {
 public:
  explicit StatusReport(bool manager) : screen_name_(manager ? "KestrelSampleManager" : "SdkSampleApp") {}
  void OnEnd(engine::Engine& engine, int, app::EndReport& report) override {
    report.err.push_back(std::string(PROGRAM) + ": " + screen_name_ + " after " +
                         std::to_string(engine.time().frame_count) + " frames");
    engine::GameObject* screen = engine::GameObject::Find(screen_name_);
    if (!screen) return;
    std::string root = KestrelSample::AdSampleScreen::CELL_ROOT;
    root.pop_back();
    engine::Transform* cells = screen->transform()->Find(root);
    if (!cells) return;
    for (int i = 0; i < cells->child_count(); ++i) {
      engine::Transform* cell = cells->GetChild(i);
      if (engine::Transform* content = cell->Find("Content"))
        if (auto* text = content->game_object()->GetComponent<engine::Text>())
          report.err.push_back("  " + cell->game_object()->name() + ": " + text->text());
    }
    if (auto* s = screen->GetComponent<KestrelSample::AdSampleScreen>())
      report.err.push_back("  revenue lines: " + std::to_string(s->IlrdLines().size()));
  }

 private:
  std::string screen_name_;
};

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::unique_ptr<app::Platform> platform;
  if (auto code = app::StartProcess(app::Program::AdSample, PROGRAM, argc, argv, options, platform)) return *code;
  app::EngineRecipe recipe;
  recipe.start_scene = options.manager ? "Scenes/AdSampleManager" : "Scenes/AdSample";
  recipe.event_log = "adsample-events.jsonl";
  app::BuiltEngine built;
  if (auto failure = app::BuildEngine(options, recipe, *platform, built))
    return app::ReportStartFailure(PROGRAM, *failure);
  // The window's keyboard goes to the focused text field (the level number of SdkSampleApp).
  engine::WindowHooks& keys = engine::WindowHooks::Of(*built.engine);
  keys.on_text = [](const std::string& text) {
    if (auto* field = KestrelSample::InputField::Focused()) field->Type(text);
  };
  keys.on_backspace = [] {
    if (auto* field = KestrelSample::InputField::Focused()) field->Backspace();
  };

  app::RunLoop loop(*built.engine, *platform);
  loop.Add(std::make_unique<app::StopOnSignal>());
  loop.Add(std::make_unique<app::FrameLimit>(options.frames));
  if (options.frames < 0 && !platform->capabilities().has_display) loop.Add(std::make_unique<ScriptDone>());
  loop.Add(std::make_unique<StatusReport>(options.manager));
  app::AddPlatformObservers(loop, *platform, options, nullptr);
  loop.Run();
  return loop.Finish(std::move(built.engine));
}
