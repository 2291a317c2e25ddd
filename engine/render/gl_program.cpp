// Shader compilation with readable errors.
#include "engine/render/gl_program.h"

#include <stdexcept>
#include <utility>

namespace engine {
namespace {

// Builds GL programs from source text and looks up their uniforms once per name. The constructor
// compiles both stages through Compile, which puts this line in front, so the sources must not
// bring a #version of their own. After linking, the object owns the program name until it is moved
// from or destroyed. The Set overloads write to whichever program is current, so Use has to come
// before them.
constexpr const char* kVersionLine = "#version 330 core\n";

GLuint Compile(std::string_view name, GLenum kind, std::string_view source) {
  GLuint shader = glCreateShader(kind);
  // GLSL wants #version first, and the joined string also supplies the terminating zero that a
  // string_view may lack.
  std::string full = std::string(kVersionLine) + std::string(source);
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource)
    : _name(name) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  _id = glCreateProgram();
  glAttachShader(_id, vs);
  glAttachShader(_id, fs);
  glLinkProgram(_id);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(_id, sizeof log, nullptr, log);
    throw std::runtime_error(_name + " program does not link: " + log);
  }
}

GlProgram::~GlProgram() {
  if (_id) glDeleteProgram(_id);
}

// The source is left with program 0, so its destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : _id(std::exchange(other._id, 0)), _name(std::move(other._name)), _uniforms(std::move(other._uniforms)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (_id) glDeleteProgram(_id);
    _id = std::exchange(other._id, 0);
    _name = std::move(other._name);
    _uniforms = std::move(other._uniforms);
  }
  return *this;
}

GLint GlProgram::Uniform(const char* name) {
  auto it = _uniforms.find(name);
  if (it != _uniforms.end()) return it->second;
  GLint location = glGetUniformLocation(_id, name);
  // A location of -1, for a name the linked program does not use, is cached too; glUniform calls
  // ignore it.
  _uniforms.emplace(name, location);
  return location;
}

}  // namespace engine
