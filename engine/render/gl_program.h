// A linked GLSL program with cached uniform locations. Shaders are written in the subset that
// GLSL 3.30 core and GLSL ES 3.00 share; only the version line differs between the two.
#pragma once

#include "engine/core/math.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  // Compiles and links; throws std::runtime_error with the driver's log naming `name`.
  GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool Compiled() const { return _id != 0; }
  void Use() const { glUseProgram(_id); }
  GLint Uniform(const char* name);
  void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
  void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
  void Set(const char* name, const Vec2& v) { glUniform2fv(Uniform(name), 1, &v[0]); }
  void Set(const char* name, const Vec3& v) { glUniform3fv(Uniform(name), 1, &v[0]); }
  void Set(const char* name, const Vec4& v) { glUniform4fv(Uniform(name), 1, &v[0]); }
  void Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]); }
  void Set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(Uniform(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint _id = 0;
  std::string _name;
  std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace engine
