// Vertex buffers and their attribute layouts.
#include "engine/render/gpu_mesh.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

// Rewrites a buffer streamed every frame, growing it to twice what was asked when it is too small,
// so that a frame's data rarely reallocates it.
void UploadStream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // `capacity` mirrors the size GL holds for this buffer, so it changes only together with the
    // glBufferData below. A request for 1000 bytes against a capacity of 600 allocates 2000, and
    // requests up to that size then reuse the storage.
    capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

GpuMesh::GpuMesh(const MeshData& data) : _indexCount(static_cast<GLsizei>(data.indices.size())) {
  // Starting from a real vertex keeps the origin out of the box of a mesh that lies away from it.
  // A mesh without vertices keeps the zero box.
  if (!data.vertices.empty()) _min = _max = data.vertices.front().position;
  for (const MeshVertex& v : data.vertices) {
    _min = glm::min(_min, v.position);
    _max = glm::max(_max, v.position);
  }
  const size_t runIndices = kRunTriangles * 3;
  // Runs are cut only when there are more than 96 indices: 250 indices give runs of 96, 96 and 58,
  // while exactly 96 give none.
  for (size_t first = 0; data.indices.size() > runIndices && first < data.indices.size(); first += runIndices) {
    Run run;
    run.firstIndex = static_cast<GLsizei>(first);
    run.indexCount = static_cast<GLsizei>(std::min(runIndices, data.indices.size() - first));
    // `at` throws on an index past the vertices, and this happens before any GL object has been
    // created.
    run.min = run.max = data.vertices.at(data.indices[first]).position;
    for (size_t i = first; i < first + static_cast<size_t>(run.indexCount); ++i) {
      const Vec3& p = data.vertices.at(data.indices[i]).position;
      run.min = glm::min(run.min, p);
      run.max = glm::max(run.max, p);
    }
    _runs.push_back(run);
  }
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it must be made while `_vao` is bound. The
  // GL_ARRAY_BUFFER binding is not remembered that way; each glVertexAttribPointer call below
  // captures it instead.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  // The driver keeps the indices for as long as the mesh is drawn (on a software rasteriser in
  // the game's own memory): a mesh of up to 65536 vertices keeps them at half the size.
  if (data.vertices.size() <= 65536) {
    // With 65536 vertices the highest index is 65535, which still just fits 16 bits. `_indexType`
    // has to change along with the data, because DrawRange takes both the element type and the
    // byte offset from it.
    std::vector<uint16_t> narrow(data.indices.begin(), data.indices.end());
    _indexType = GL_UNSIGNED_SHORT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)), narrow.data(),
                 GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  }
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, paint)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, opacity)));
  // Unbound so that a later index buffer binding elsewhere does not land in this mesh's vertex
  // array.
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() { Release(); }

// Zeroing the names makes a second call harmless and leaves the object ready for move assignment
// to fill.
void GpuMesh::Release() {
  if (_vao) glDeleteVertexArrays(1, &_vao);
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_ibo) glDeleteBuffers(1, &_ibo);
  _vao = _vbo = _ibo = 0;
}

// Taking the names and leaving zeros gives the GL objects a single owner, so the source's
// destructor frees nothing.
GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : _vao(std::exchange(other._vao, 0)),
      _vbo(std::exchange(other._vbo, 0)),
      _ibo(std::exchange(other._ibo, 0)),
      _indexCount(other._indexCount),
      _indexType(other._indexType),
      _min(other._min),
      _max(other._max),
      _runs(std::move(other._runs)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
  if (this != &other) {
    // The mesh's own objects go first, as their names are about to be overwritten; the self-check
    // above keeps a mesh from freeing what it is about to keep.
    Release();
    _vao = std::exchange(other._vao, 0);
    _vbo = std::exchange(other._vbo, 0);
    _ibo = std::exchange(other._ibo, 0);
    _indexCount = other._indexCount;
    _indexType = other._indexType;
    _min = other._min;
    _max = other._max;
    _runs = std::move(other._runs);
  }
  return *this;
}

void GpuMesh::Draw(GLsizei instances) const {
  glBindVertexArray(_vao);
  DrawRange(0, _indexCount, instances);
}

// Expects `_vao` to be bound already, which Draw and DrawRuns both do.
void GpuMesh::DrawRange(GLsizei firstIndex, GLsizei indexCount, GLsizei instances) const {
  const size_t indexBytes = _indexType == GL_UNSIGNED_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
  // GL takes the start as a byte offset into the bound index buffer: index 96 is byte 192 with
  // 16-bit indices and byte 384 with 32-bit ones.
  void* offset = reinterpret_cast<void*>(static_cast<size_t>(firstIndex) * indexBytes);
  if (instances > 0)
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, _indexType, offset, instances);
  else
    glDrawElements(GL_TRIANGLES, indexCount, _indexType, offset);
}

// The pointers set here are stored in this mesh's vertex array, so the call must come before an
// instanced draw and again whenever the buffer or the starting byte changes.
void GpuMesh::UseInstances(GLuint buffer, size_t firstByte) const {
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // `firstByte` selects where a group's instances begin: for a group starting at instance 10 it is
  // 10 * sizeof(MeshInstance).
  auto at = [&](size_t member) { return reinterpret_cast<void*>(firstByte + member); };
  constexpr GLsizei stride = sizeof(MeshInstance);
  // An attribute holds at most four floats, so matrices go column by column: the model takes
  // locations 5 to 8, the normal matrix 9 to 11, and the colour 12.
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(5 + column);
    glVertexAttribPointer(5 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, model) + column * sizeof(Vec4)));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(5 + column, 1);
  }
  for (GLuint column = 0; column < 3; ++column) {
    glEnableVertexAttribArray(9 + column);
    glVertexAttribPointer(9 + column, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, normalMatrix) + column * sizeof(Vec3)));
    glVertexAttribDivisor(9 + column, 1);
  }
  glEnableVertexAttribArray(12);
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
  glVertexAttribDivisor(12, 1);
}

InstanceBuffer::InstanceBuffer() { glGenBuffers(1, &_buffer); }

InstanceBuffer::~InstanceBuffer() { glDeleteBuffers(1, &_buffer); }

// Growing replaces the storage but keeps the buffer's name, so Buffer() returns the same value
// throughout the object's life.
void InstanceBuffer::Upload(const std::vector<MeshInstance>& instances) {
  UploadStream(_buffer, _capacity, instances.data(), instances.size() * sizeof(MeshInstance));
}

StreamBuffer::StreamBuffer() {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

StreamBuffer::~StreamBuffer() {
  glDeleteVertexArrays(1, &_vao);
  glDeleteBuffers(1, &_vbo);
}

void StreamBuffer::Upload(const std::vector<Vertex>& vertices) {
  glBindVertexArray(_vao);
  UploadStream(_vbo, _capacity, vertices.data(), vertices.size() * sizeof(Vertex));
}

// Both arguments count vertices, not triangles or bytes, and refer to the data of the latest
// Upload: first 6 and count 3 draw the third triangle.
void StreamBuffer::DrawUploaded(size_t first, size_t count) {
  if (count == 0) return;
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace engine
