// What one frame draws, gathered from the world before any GL call: every mesh with its
// placement and material, every outline hull, and every run of sprite triangles (world labels,
// particles, the UI) with its vertices. The renderer draws from nothing else, so two equal
// records make the same picture; that is how the window app knows a frame can be skipped.
#pragma once

#include "engine/core/math.h"
#include "engine/render/gpu_mesh.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct FrameRecord {
  // A lit mesh, in draw order.
  struct Mesh {
    uint64_t owner = 0;  // the drawing component, to follow a mesh from frame to frame
    int meshKey = 0;
    Mat4 model{1};
    Vec4 color{1};
    GLuint texture = 0;
    bool textured = false;
    bool stencil = false;  // marks the outline mask
    bool blend = false;
    bool operator==(const Mesh&) const = default;
  };
  // The grown hull drawn around an outlined mesh.
  struct Outline {
    int meshKey = 0;
    Mat4 model{1};
    Vec4 color{1};
    bool operator==(const Outline&) const = default;
  };
  // Triangles [first, first + count) of `vertices`, drawn with the sprite shader.
  struct Sprites {
    GLuint texture = 0;
    int mode = 0;  // the sprite shader's uMode
    size_t first = 0, count = 0;
    bool operator==(const Sprites&) const = default;
  };
  // One camera's view: cleared to its background, then meshes, outlines, labels, particles.
  struct CameraPass {
    Vec4 background{0};
    Mat4 viewProjection{1};
    size_t firstMesh = 0, meshCount = 0;
    size_t firstOutline = 0, outlineCount = 0;
    Sprites worldTexts, particles;
    bool operator==(const CameraPass&) const = default;
  };

  int width = 0, height = 0;
  std::vector<CameraPass> cameras;
  std::vector<Mesh> meshes;
  std::vector<Outline> outlines;
  std::vector<Sprites> ui;  // over every camera, in order
  std::vector<StreamBuffer::Vertex> vertices;
  int particleCount = 0;

  // Empties the record and keeps its storage for the next frame.
  void Clear() {
    width = height = 0;
    cameras.clear();
    meshes.clear();
    outlines.clear();
    ui.clear();
    vertices.clear();
    particleCount = 0;
  }
  // Exact comparison: a NaN anywhere makes two records differ, which only costs a redraw.
  bool operator==(const FrameRecord&) const = default;
};

}  // namespace engine
