// Vertex and index lists of the procedural meshes.
#include "engine/render/mesh_data.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Corners go round the edge in order, a to d. Every quad adds four vertices of its own instead of
// sharing any, so neighbouring faces keep separate normals and the edge between them stays sharp.
// The corners may run either way round, because the winding is settled from `normal`, which must
// point outwards.
void AddQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  // Taken before the pushes, so the indices reach this quad's vertices whatever the mesh already
  // holds: a box's second face starts at 4.
  auto base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({a, normal, {0, 0}});
  mesh.vertices.push_back({b, normal, {1, 0}});
  mesh.vertices.push_back({c, normal, {1, 1}});
  mesh.vertices.push_back({d, normal, {0, 1}});
  // Wind so the face is counter-clockwise seen from where the normal points.
  Vec3 faceNormal = glm::cross(b - a, c - a);
  if (glm::dot(faceNormal, normal) >= 0) mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

MeshData MakeBox() {
  MeshData mesh;
  const float h = 0.5f;
  AddQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  AddQuad(mesh, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  AddQuad(mesh, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  AddQuad(mesh, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  AddQuad(mesh, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  AddQuad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return mesh;
}

MeshData MakePlane() {
  MeshData mesh;
  // These corners run clockwise seen from above: cross(b - a, c - a) is (0, -1, 0), against the
  // normal, so AddQuad emits its flipped order 0, 2, 1, 0, 3, 2.
  AddQuad(mesh, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  return mesh;
}

// Each segment adds a side quad and a wedge of both caps, 10 vertices and 12 indices, so 24
// segments make 240 and 288. The caps repeat the rim points because their normals lie along Y.
// Zero segments give an empty mesh.
MeshData MakeCylinder(int segments) {
  MeshData mesh;
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vec3 p0(std::sin(a0) * r, 0, std::cos(a0) * r), p1(std::sin(a1) * r, 0, std::cos(a1) * r);
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    // Taken while y is still 0, so the normals are horizontal; adjoining segments agree on them at
    // their common edge, which shades the side as round.
    Vec3 n0 = glm::normalize(p0), n1 = glm::normalize(p1);
    mesh.vertices.push_back({p0 + Vec3(0, -h, 0), n0, {0, 0}});
    mesh.vertices.push_back({p1 + Vec3(0, -h, 0), n1, {1, 0}});
    mesh.vertices.push_back({p1 + Vec3(0, h, 0), n1, {1, 1}});
    mesh.vertices.push_back({p0 + Vec3(0, h, 0), n0, {0, 1}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Caps as fans around the centre.
    for (float y : {h, -h}) {
      auto c = static_cast<uint32_t>(mesh.vertices.size());
      Vec3 n(0, y > 0 ? 1 : -1, 0);
      mesh.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
      mesh.vertices.push_back({p0 + Vec3(0, y, 0), n, {0, 0}});
      mesh.vertices.push_back({p1 + Vec3(0, y, 0), n, {1, 0}});
      if (y > 0) mesh.indices.insert(mesh.indices.end(), {c, c + 1, c + 2});
      else mesh.indices.insert(mesh.indices.end(), {c, c + 2, c + 1});
    }
  }
  return mesh;
}

// `segments` must be at least 1, as it divides the corner angle. The defaults give a ring of 4 x 5
// = 20 points.
MeshData MakeRoundedBox(float radius, int segments) {
  // The outline in XZ: a rectangle with quarter circles at the corners; extruded along Y.
  MeshData mesh;
  const float h = 0.5f;
  // At 0.5 the four corner centres meet at the origin and the outline becomes a circle.
  radius = glm::clamp(radius, 0.01f, 0.5f);
  std::vector<Vec3> ring;
  std::vector<Vec3> normals;
  const Vec2 centers[4] = {{h - radius, h - radius}, {-(h - radius), h - radius}, {-(h - radius), -(h - radius)}, {h - radius, -(h - radius)}};
  for (int corner = 0; corner < 4; ++corner) {
    // Both ends of the quarter circle are included. With radius 0.15 the first corner ends at
    // (0.35, 0, 0.5) and the next starts at (-0.35, 0, 0.5), both with normal +Z, so the ring step
    // between them is a flat side.
    for (int s = 0; s <= segments; ++s) {
      float a = glm::half_pi<float>() * (static_cast<float>(corner) + static_cast<float>(s) / static_cast<float>(segments));
      Vec3 n(std::cos(a), 0, std::sin(a));
      ring.push_back(Vec3(centers[corner].x, 0, centers[corner].y) + n * radius);
      normals.push_back(n);
    }
  }
  auto count = static_cast<uint32_t>(ring.size());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t j = (i + 1) % count;
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({ring[i] + Vec3(0, -h, 0), normals[i], {0, 0}});
    mesh.vertices.push_back({ring[j] + Vec3(0, -h, 0), normals[j], {1, 0}});
    mesh.vertices.push_back({ring[j] + Vec3(0, h, 0), normals[j], {1, 1}});
    mesh.vertices.push_back({ring[i] + Vec3(0, h, 0), normals[i], {0, 1}});
    // The ring runs counter-clockwise seen from above, so outward faces wind this way.
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  for (float y : {h, -h}) {
    auto c = static_cast<uint32_t>(mesh.vertices.size());
    Vec3 n(0, y > 0 ? 1 : -1, 0);
    mesh.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (uint32_t i = 0; i < count; ++i) mesh.vertices.push_back({ring[i] + Vec3(0, y, 0), n, {ring[i].x + 0.5f, ring[i].z + 0.5f}});
    for (uint32_t i = 0; i < count; ++i) {
      // The remainder closes the fan: after the last of 20 rim points, b returns to c + 1.
      uint32_t a = c + 1 + i, b = c + 1 + (i + 1) % count;
      if (y > 0) mesh.indices.insert(mesh.indices.end(), {c, b, a});
      else mesh.indices.insert(mesh.indices.end(), {c, a, b});
    }
  }
  return mesh;
}

MeshData MakeSphere(int rings, int segments) {
  MeshData mesh;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float phi = v * glm::pi<float>();
    // One column more than there are segments: the first and last share positions but need u = 0
    // and u = 1, or the texture would run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float theta = u * glm::two_pi<float>();
      Vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      // Exact poles, so the triangles that meet there are exactly degenerate.
      if (r == 0 || r == rings) n = Vec3(0, r == 0 ? 1 : -1, 0);
      mesh.vertices.push_back({n * 0.5f, n, {u, v}});
    }
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // b lies directly below a, one row on. With 24 segments the first cell is 0, 25, 1 and 1,
      // 25, 26.
      uint32_t a = r * stride + s, b = a + stride;
      mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return mesh;
}

}  // namespace engine
