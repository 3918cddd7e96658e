/*
 * Turns vertex and fragment sources into a linked GL program in two steps. Start issues the
 * compile and link calls without reading any status back; Finish asks for the result, gathers a
 * log on failure and gives the shader objects up. After that, Uniform answers location lookups
 * from a map it fills as names are first asked for.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace engine::gl {

namespace {
GLuint Compile(GLenum type, const std::string& src) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  return s;
}

// The compiler's message when `shader` did not compile, else "".
std::string CompileLog(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  GLint n = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
  // One extra zeroed byte keeps the text terminated even when the driver reports a length of 0.
  std::vector<char> buf(static_cast<std::size_t>(n) + 1, '\0');
  glGetShaderInfoLog(shader, n, nullptr, buf.data());
  return buf[0] ? std::string(buf.data()) : std::string("did not compile");
}
}  // namespace

GlProgram::~GlProgram() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  if (id_) glDeleteProgram(id_);
}

void GlProgram::Start(const char* name, const std::string& vs, const std::string& fs) {
  name_ = name;
  // The sources are shared by GL 3.3 and GL ES 3.0: only the header with the #version differs.
  vertex_ = Compile(GL_VERTEX_SHADER, SHADER_HEADER + vs);
  fragment_ = Compile(GL_FRAGMENT_SHADER, SHADER_HEADER + fs);
  id_ = glCreateProgram();
  glAttachShader(id_, vertex_);
  glAttachShader(id_, fragment_);
  glLinkProgram(id_);
}

bool GlProgram::Finish(std::string* error) {
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A shader that failed to compile makes the link fail too, so the shader logs are tried before
    // the link log.
    if (std::string log = CompileLog(vertex_); !log.empty()) {
      *error = name_ + " vertex shader: " + log;
    } else if (log = CompileLog(fragment_); !log.empty()) {
      *error = name_ + " fragment shader: " + log;
    } else {
      GLint n = 0;
      glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &n);
      std::vector<char> buf(static_cast<std::size_t>(n) + 1, '\0');
      glGetProgramInfoLog(id_, n, nullptr, buf.data());
      *error = name_ + " link: " + buf.data();
    }
  }
  // GL keeps an attached shader alive until its program is deleted, so a linked program loses
  // nothing here.
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  if (!ok) {
    glDeleteProgram(id_);
    id_ = 0;
  }
  return ok != 0;
}

bool GlProgram::Build(const char* name, const std::string& vs, const std::string& fs, std::string* error) {
  Start(name, vs, fs);
  return Finish(error);
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  // A name the program lacks gives -1, which is cached as well; glUniform calls ignore that
  // location.
  GLint loc = glGetUniformLocation(id_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine::gl
