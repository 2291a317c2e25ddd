// Draws the loaded scenes: every active camera's view (lit meshes, outlines, particles as
// camera-facing quads, world-space text), then the UI canvases on top. Only the windowed app
// owns a Renderer; the game never touches it.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_mesh.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;
  int particles = 0;
  int uiItems = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();

  // Needs a current GL context.
  void Initialize();
  void Render(World& world, int width, int height);
  const RenderStats& LastStats() const { return _stats; }

 private:
  class Texture;
  void DrawCamera(World& world, Camera& camera);
  void DrawMeshes(World& world, const Camera& camera, const Mat4& viewProjection);
  void DrawParticles(World& world, const Camera& camera, const Mat4& viewProjection);
  void DrawWorldTexts(World& world, const Camera& camera, const Mat4& viewProjection);
  void DrawUi(World& world, int width, int height);
  GLuint TextureNamed(const std::string& name);
  GLuint FontAtlas();

  GlProgram _lit, _flat, _sprite;
  std::map<int, GpuMesh> _meshes;  // by mesh kind (and rounded-box radius bucket)
  std::unique_ptr<StreamBuffer> _stream;
  std::map<std::string, GLuint> _textures;
  GLuint _white = 0;
  GLuint _fontAtlas = 0;
  RenderStats _stats;
  int _width = 0, _height = 0;
};

}  // namespace engine
