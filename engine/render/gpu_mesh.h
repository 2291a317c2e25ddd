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
  // The box round its vertices, in the mesh's own units.
  Vec3 Min() const { return _min; }
  Vec3 Max() const { return _max; }

 private:
  void Release();
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
  Vec3 _min{0}, _max{0};
};

// A vertex buffer rewritten every frame (particles, text, UI quads).
class StreamBuffer {
 public:
  struct Vertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    bool operator==(const Vertex&) const = default;
  };

  StreamBuffer();
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // A frame's vertices (triangles) go up once, then runs of them are drawn.
  void Upload(const std::vector<Vertex>& vertices);
  void DrawUploaded(size_t first, size_t count);

 private:
  GLuint _vao = 0, _vbo = 0;
  size_t _capacity = 0;
};

}  // namespace engine
