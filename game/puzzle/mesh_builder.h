// Building custom meshes for the lot and its cars out of flat-shaded pieces: quads, convex
// polygons, boxes, prisms, cylinders and cones, each painted with a colour of its own or left to
// take the material's colour (paint weight 0). Pure geometry, no engine calls: the same
// parameters always give the same vertices.
#pragma once

#include "engine/render/mesh_data.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Velmora::Main {

class MeshBuilder {
 public:
  // The material's own colour: a piece built with it takes the renderer's material colour.
  static constexpr engine::Vec4 kMaterial{0, 0, 0, 0};
  // A paint that replaces the material's colour.
  static engine::Vec4 Paint(engine::Vec4 color) { return {color.r, color.g, color.b, 1}; }

  // A flat convex polygon, its points in order round the face; the normal is taken from the
  // winding (counter-clockwise seen from outside), turned round when it points against a given
  // `outward` direction. `doubleSided` adds the back.
  void Polygon(std::initializer_list<engine::Vec3> points, engine::Vec4 paint, bool doubleSided = false,
               engine::Vec3 outward = engine::Vec3(0)) {
    Polygon(points.begin(), points.size(), paint, doubleSided, outward);
  }
  void Polygon(const std::vector<engine::Vec3>& points, engine::Vec4 paint, bool doubleSided = false,
               engine::Vec3 outward = engine::Vec3(0)) {
    Polygon(points.data(), points.size(), paint, doubleSided, outward);
  }
  void Quad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Vec4 paint,
            bool doubleSided = false) {
    Polygon({a, b, c, d}, paint, doubleSided);
  }
  // An axis-aligned box from its centre and size; `bottom` false leaves out the face underneath,
  // for a box standing on the ground, where nothing can see it.
  void Box(engine::Vec3 center, engine::Vec3 size, engine::Vec4 paint, bool bottom = true);
  // A prism: the convex `profile` (points (z, y), counter-clockwise with z to the right and y up)
  // extruded from x = -halfWidth to +halfWidth; `topInset` pulls the upper points in towards the
  // middle by that much on each side (a cabin narrower at its roof).
  void Prism(const std::vector<engine::Vec2>& profileZY, float halfWidth, engine::Vec4 paint, float topInset = 0);
  // A cylinder around an axis (a unit vector), from its centre; `caps` false leaves the ends
  // open (a trunk whose foot is in the ground and whose top is inside its crown).
  void Cylinder(engine::Vec3 center, engine::Vec3 axis, float radius, float length, int segments, engine::Vec4 paint,
                bool caps = true);
  // A cone standing on y = base, `segments` sides.
  void Cone(engine::Vec3 base, float radius, float height, int segments, engine::Vec4 paint);
  // A low-poly ball (an octahedron split once): a tree crown or a hedge's tuft. Faces whose
  // corners are all `hidden` (inside another closed piece, so nothing can see them) are left out.
  void Ball(engine::Vec3 center, engine::Vec3 radii, engine::Vec4 paint,
            const std::function<bool(engine::Vec3)>& hidden = nullptr);
  // Whether `p` lies inside the solid a Ball of this centre and radii draws (its flat faces cut
  // inside the true ellipsoid, so the test uses the largest ellipsoid they enclose).
  static bool InsideBall(engine::Vec3 p, engine::Vec3 center, engine::Vec3 radii);
  // A flat disc in the ground plane whose opacity falls from `centerOpacity` to 0 at its rim:
  // a soft shadow or a glow. Stretched into an ellipse by `radii` (x, z).
  void SoftDisc(engine::Vec3 center, engine::Vec2 radii, float centerOpacity, int segments, engine::Vec4 paint);
  // A flat ring in the ground plane, opaque at its middle radius and fading to both edges.
  void SoftRing(engine::Vec3 center, engine::Vec2 innerRadii, engine::Vec2 outerRadii, int segments,
                engine::Vec4 paint);

  // Raw access for strips laid along a path.
  // Reads the points in place: a lot's dressing is thousands of small faces, and copying each
  // face's points into a vector of its own was most of the cost of building it.
  void Polygon(const engine::Vec3* points, size_t count, engine::Vec4 paint, bool doubleSided, engine::Vec3 outward);
  uint32_t Vertex(engine::Vec3 position, engine::Vec3 normal, engine::Vec4 paint, float opacity = 1);
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { _mesh.indices.insert(_mesh.indices.end(), {a, b, c}); }

  // A copy of a piece built once, scaled by `scale` about its origin and then moved by
  // `offset`. A lot plants the same tree and bush many times over: copying a built one costs a
  // fraction of building each anew.
  void Append(const engine::MeshData& piece, engine::Vec3 offset, engine::Vec3 scale = engine::Vec3(1));

  // Divides the mesh by `size` so that a renderer scaled by `size` shows it as built; normals
  // are turned to match, so lighting (and an outline grown by the object's scale) stay right.
  void NormalizeTo(engine::Vec3 size);

  const engine::MeshData& Mesh() const { return _mesh; }
  // Room for this many more vertices and triangles, so a large mesh grows in one step.
  void Reserve(size_t vertices, size_t triangles);
  std::shared_ptr<engine::MeshData> Build() const& { return std::make_shared<engine::MeshData>(_mesh); }
  // The mesh itself, without a copy: a lot's surroundings are megabytes.
  std::shared_ptr<engine::MeshData> Build() && { return std::make_shared<engine::MeshData>(std::move(_mesh)); }

 private:
  engine::MeshData _mesh;
};

}  // namespace Velmora::Main
