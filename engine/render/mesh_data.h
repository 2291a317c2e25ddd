// Procedural meshes on the CPU: unit-sized boxes, rounded boxes, cylinders, planes and spheres.
// Every built-in mesh is centred on the origin and fits a 1 x 1 x 1 box (planes lie in XZ), so a
// scene object's scale is its size. Callers may also fill a MeshData of their own (any size) and
// hand it to a MeshRenderer as a custom mesh; its vertices may carry paint, so one mesh can show
// several colours in a single draw.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  // A colour that replaces the material's by its weight `paint.a` (0: the material's colour).
  Vec4 paint{0};
  // Multiplies the material's alpha: soft edges of decals and blob shadows.
  float opacity = 1;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // Set by an owner that never reads the mesh back: the renderer that uploads it then empties
  // `vertices` and `indices`, whose copy on the GPU is all it draws from (a lot's surroundings
  // are megabytes). Such a mesh draws in that one renderer only.
  bool freeAfterUpload = false;
};

MeshData MakeBox();
// A box whose vertical edges are rounded with the given radius (as a fraction of the size).
MeshData MakeRoundedBox(float radius = 0.15f, int segments = 4);
MeshData MakeCylinder(int segments = 24);  // axis along Y
MeshData MakePlane();                      // in XZ, facing +Y
MeshData MakeSphere(int rings = 12, int segments = 24);

}  // namespace engine
