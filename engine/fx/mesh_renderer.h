// What the renderer draws for an object: one of the built-in meshes, or a mesh the caller built,
// placed by the object's transform, with a material, and optionally outlined (the highlight
// around a selected car). Only data lives here; the renderer reads it.
#pragma once

#include "engine/core/component.h"
#include "engine/fx/material.h"
#include "engine/render/mesh_data.h"

#include <functional>
#include <memory>

namespace engine {

enum class MeshKind {
  Box,         // unit cube centred on the origin
  RoundedBox,  // unit cube with edges rounded by cornerRadius
  Cylinder,    // unit height and diameter, along Y
  Plane,       // unit square in XZ, facing up
  Sphere,      // unit diameter
  Custom,      // customMesh, as built
};

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  float cornerRadius = 0.1f;  // RoundedBox only, in the mesh's unit size
  Material material;
  // Custom only. Shared and never changed once handed over (but see MeshData::freeAfterUpload):
  // the renderer uploads it once per mesh and draws every renderer holding the same pointer
  // from that upload.
  std::shared_ptr<MeshData> customMesh;
  // Custom only, instead of customMesh: makes the mesh when it is first asked for (by the
  // renderer, as it first draws this), so a world that is never drawn never builds it.
  std::function<std::shared_ptr<MeshData>()> customMeshSource;

  // customMesh, made from customMeshSource first if it is still to be made.
  const std::shared_ptr<MeshData>& CustomMesh() {
    if (!customMesh && customMeshSource) {
      customMesh = customMeshSource();
      customMeshSource = nullptr;
    }
    return customMesh;
  }

  // The outline effect: drawn around the mesh while on.
  bool outline = false;
  Vec4 outlineColor{1, 1, 1, 1};
  float outlineWidth = 0.05f;  // in world units
};

}  // namespace engine
