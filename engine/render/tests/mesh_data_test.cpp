// The procedural meshes are closed, unit-sized and wound so that back-face culling keeps the
// outside: every triangle's winding agrees with its vertices' normals.
#include "engine/render/mesh_data.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

TEST(MeshDataTest, TrianglesFaceOutwardAndFitTheUnitBox) {
  struct Case {
    const char* name;
    std::function<MeshData()> make;
  };
  for (const Case& c : {Case{"box", [] { return MakeBox(); }}, Case{"rounded box", [] { return MakeRoundedBox(); }},
                        Case{"cylinder", [] { return MakeCylinder(); }}, Case{"plane", [] { return MakePlane(); }},
                        Case{"sphere", [] { return MakeSphere(); }}}) {
    MeshData mesh = c.make();
    // The loop below reads indices i to i + 2, so a count that is not a multiple of three would
    // run past the end.
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << c.name;
    ASSERT_FALSE(mesh.indices.empty()) << c.name;
    // Starts inside out, so the first vertex sets both corners.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    // Height is left unchecked: only x and z must span 1.
    EXPECT_NEAR(hi.x - lo.x, 1, 1e-4) << c.name;
    EXPECT_NEAR(hi.z - lo.z, 1, 1e-4) << c.name;
    int wrong = 0, degenerate = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
      // Edges (0,0,1) and (1,0,0) give (0,1,0), so this winding faces up.
      Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      // A zero-area triangle has no direction; its dot product of 0 would count as wrong below.
      if (glm::length(face) < 1e-9f) {
        ++degenerate;  // the sphere's poles
        continue;
      }
      if (glm::dot(face, a.normal + b.normal + d.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
    // Without this, a mesh of nothing but collapsed triangles would pass with wrong at 0.
    EXPECT_LT(degenerate, static_cast<int>(mesh.indices.size() / 3)) << c.name;
  }
}

}  // namespace
