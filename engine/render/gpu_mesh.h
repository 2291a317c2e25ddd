// A mesh uploaded to the GPU: vertex array, vertex buffer and index buffer.
#pragma once

#include "engine/render/mesh_data.h"

#include <epoxy/gl.h>

namespace engine {

class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;

 private:
  void Release();
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
};

// A vertex buffer rewritten every frame (particles, text, UI quads).
class StreamBuffer {
 public:
  struct Vertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
  };

  StreamBuffer();
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Uploads the vertices (triangles) and draws them.
  void DrawTriangles(const std::vector<Vertex>& vertices);

 private:
  GLuint _vao = 0, _vbo = 0;
  size_t _capacity = 0;
};

}  // namespace engine
