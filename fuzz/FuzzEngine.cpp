/*
 * Gives each fuzz input its own engine and turns broken expectations into aborts. The engines of
 * one process share a single temporary directory, which is emptied after each engine and removed
 * at exit. Refused checks an error's wording and passes a bad one to Violation, which ends the
 * process.
 */
#include "fuzz/FuzzEngine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "fuzz/FuzzProbe.h"

namespace fuzzing {

namespace fs = std::filesystem;

namespace {
bool LogShown() {
  static const bool shown = std::getenv("TALLORDER_FUZZ_LOG") != nullptr;
  return shown;
}

struct DataDir {
  fs::path path;
  DataDir() {
    // mkdtemp replaces the six X characters in place, so `tmpl` holds the real path afterwards.
    std::string tmpl = (fs::temp_directory_path() / "tallorder-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) Violation("cannot create the fuzz data directory");
    path = tmpl;
  }
  ~DataDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
}  // namespace

const fs::path& FuzzDataDir() {
  static DataDir dir;
  return dir.path;
}

void ClearFuzzDataDir() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(FuzzDataDir(), ec)) fs::remove_all(e.path(), ec);
}

void Violation(std::string_view what) {
  // A string_view need not end in a null, hence the explicit length.
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

void Refused(const std::exception& error, std::string_view file) {
  std::string_view what = error.what();
  if (LogShown()) std::fprintf(stderr, "[refused] %s\n", error.what());
  if (what.find(file) == std::string_view::npos && what.find(".json") == std::string_view::npos)
    Violation(std::string("a refusal that names no file: ") + error.what());
}

FuzzEngine::FuzzEngine(void (*register_types)(engine::TypeRegistry&)) {
  engine::EngineConfig cfg;
  cfg.asset_root = TALLORDER_FUZZ_ASSET_DIR;
  cfg.data_dir = FuzzDataDir();
  cfg.seed = 1;
  engine_ = std::make_unique<engine::Engine>(cfg);
  if (LogShown())
    engine_->log_sinks().Add([](engine::LogLevel level, const std::string& text) {
      std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(level), text.c_str());
    });
  else
    engine_->log_sinks().Add([](engine::LogLevel, const std::string&) {});
  if (register_types) register_types(engine_->types());
  engine_->types().Register<FuzzProbe>("FuzzProbe");
  // `register_types` may already have brought its own TestProbe, which then takes precedence.
  if (!engine_->types().Find("TestProbe")) engine_->types().Register<FuzzTestProbe, FuzzProbe>("TestProbe");
}

FuzzEngine::~FuzzEngine() {
  // Members outlive the destructor body, so the engine is reset by hand to be gone before its
  // directory is emptied.
  engine_.reset();
  ClearFuzzDataDir();
}

void FuzzEngine::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(1.0 / 60.0);
}

}  // namespace fuzzing
