// A mesh uploaded to the GPU: vertex array, vertex buffer and index buffer.
#pragma once

#include "engine/render/mesh_data.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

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

  // `instances` > 0: an instanced draw of that many, reading MeshInstance from UseInstances.
  void Draw(GLsizei instances = 0) const;
  // Points the per-instance attributes at `buffer` (of MeshInstance), from `firstByte` on.
  void UseInstances(GLuint buffer, size_t firstByte) const;
  // The box round its vertices, in the mesh's own units.
  Vec3 Min() const { return _min; }
  Vec3 Max() const { return _max; }

  // A big mesh's triangles in runs of kRunTriangles, in their own order, each with the box round
  // it: a frame that redraws a small part of the screen draws only the runs that reach into it,
  // in the order they always go, so what they draw there is what the whole mesh would draw.
  // Short runs: the lot's surroundings reach far past the window's edges, and a long run that
  // only touches the screen sends all its off-screen triangles through the vertex stage.
  static constexpr size_t kRunTriangles = 32;
  struct Run {
    GLsizei firstIndex = 0, indexCount = 0;
    Vec3 min{0}, max{0};
  };
  // Empty for a mesh of one run or less.
  const std::vector<Run>& Runs() const { return _runs; }
  // Draws the runs for which `wanted` is true, adjacent ones in one call.
  template <class Wanted>
  void DrawRuns(Wanted&& wanted, GLsizei instances = 0) const {
    glBindVertexArray(_vao);
    GLsizei first = 0, count = 0;
    for (const Run& run : _runs) {
      if (!wanted(run)) continue;
      if (count > 0 && first + count != run.firstIndex) {
        DrawRange(first, count, instances);
        count = 0;
      }
      if (count == 0) first = run.firstIndex;
      count += run.indexCount;
    }
    if (count > 0) DrawRange(first, count, instances);
  }

 private:
  void Release();
  void DrawRange(GLsizei firstIndex, GLsizei indexCount, GLsizei instances) const;
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
  GLenum _indexType = GL_UNSIGNED_INT;
  Vec3 _min{0}, _max{0};
  std::vector<Run> _runs;
};

// What an instanced mesh draw reads per instance (attribute locations 5 to 12).
struct MeshInstance {
  Mat4 model{1};
  glm::mat3 normalMatrix{1};
  Vec4 color{1};
};

// The instances of a frame's mesh draws, rewritten every frame.
class InstanceBuffer {
 public:
  InstanceBuffer();
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  void Upload(const std::vector<MeshInstance>& instances);
  GLuint Buffer() const { return _buffer; }

 private:
  GLuint _buffer = 0;
  size_t _capacity = 0;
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
