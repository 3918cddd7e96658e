#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

/// A linked vertex + fragment shader program with cached uniform locations. Needs a current GL
/// context for its whole life.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the compiler's log in `error` (the program is then unusable).
  bool Build(const char* name, const std::string& vertex, const std::string& fragment, std::string* error);
  /// Build in two halves: Start hands the sources to the driver without waiting for it, so that
  /// several programs compile together (a browser's GPU process or the driver works on them while
  /// the next are sent); Finish waits for the result, as Build does.
  void Start(const char* name, const std::string& vertex, const std::string& fragment);
  bool Finish(std::string* error);
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  GLuint vertex_ = 0, fragment_ = 0;  // between Start and Finish
  std::string name_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::gl
