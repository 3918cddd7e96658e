// Every GLSL source of the renderer compiles both as OpenGL 3.3 core (the native window) and as
// OpenGL ES 3.0 (WebGL2), with the header GlProgram puts before it. ES rejects what desktop GLSL
// lets pass (implicit int-to-float conversions, missing precisions), so a source that only ever
// ran natively is caught here, without a browser. Needs glslangValidator (glslang-tools).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/render/gl/SceneShaders.h"
#include "engine/render/gl/ShaderHeaders.h"
#include "engine/render/gl/UiShaders.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::gl::shaders;

struct Source {
  const char* name;
  const char* stage;  // glslang's file extension: vert or frag
  std::string text;
};

bool HaveValidator() { return std::system("command -v glslangValidator >/dev/null 2>&1") == 0; }

// Runs the validator on header + source; returns its output when it fails, "" when it passes.
std::string Validate(const fs::path& dir, const Source& s, const char* dialect, const char* header) {
  const fs::path file = dir / (std::string(s.name) + "-" + dialect + "." + s.stage);
  {
    std::ofstream out(file);
    out << header << s.text;
  }
  const fs::path log = dir / (std::string(s.name) + "-" + dialect + ".log");
  const std::string cmd = "glslangValidator " + file.string() + " >" + log.string() + " 2>&1";
  if (std::system(cmd.c_str()) == 0) return "";
  std::ifstream in(log);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShaderDialects, EverySourceCompilesAsGl33AndAsEs30) {
  if (!HaveValidator()) GTEST_SKIP() << "glslangValidator not installed (scripts/setup installs glslang-tools)";
  const Source sources[] = {
      {"lit", "vert", LIT_VERTEX},
      {"lit", "frag", WithVignette(LIT_FRAGMENT)},
      {"lit-ground", "frag", WithGroundDetail(WithVignette(LIT_FRAGMENT))},
      {"depth", "vert", DEPTH_VERTEX},
      {"depth", "frag", DEPTH_FRAGMENT},
      {"sky", "vert", SKY_VERTEX},
      {"sky", "frag", WithVignette(SKY_FRAGMENT)},
      {"ui", "vert", UI_VERTEX},
      {"ui", "frag", UI_FRAGMENT},
  };
  const fs::path dir = fs::temp_directory_path() / ("tallorder-shaders-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Source& s : sources) {
    EXPECT_EQ(Validate(dir, s, "gl33", DESKTOP_HEADER), "") << s.name << "." << s.stage << " as GLSL 330 core";
    EXPECT_EQ(Validate(dir, s, "es30", ES_HEADER), "") << s.name << "." << s.stage << " as GLSL ES 300";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
