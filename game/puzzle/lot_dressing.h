// The lot's surroundings and surfaces, built from the stage description and the look asset:
// asphalt with kerbs (open where roads cross them), grass and trees round it, road surfaces as
// smooth strips along their paths (loop roads as ramps: a concrete underside, striped kerb walls
// and direction chevrons), and the
// places where bay numbers are painted. Deterministic: the same stage gives the same meshes.
#pragma once

#include "engine/path/smooth_path.h"
#include "engine/render/mesh_data.h"
#include "game/puzzle/lot_look.h"
#include "game/puzzle/stage_description.h"

#include <memory>
#include <vector>

namespace Velmora::Main {

// A bay: 1.1 wide and 2 deep around its centre, its closed end towards its heading.
inline constexpr engine::Vec2 kBaySize{1.1f, 2.0f};

// The rectangle of asphalt the lot stands on: round every space, obstacle and road end inside
// the stage frame, with a margin.
struct LotArea {
  engine::Vec2 min{0}, max{0};
  static LotArea Of(const StageDescription& stage);
};

// Where the number of space `index` is painted, along the bay's axis from its centre (negative:
// in front of its open end, positive: past its closed end), chosen so that no car parked in any
// space and no obstacle covers it.
float BayNumberOffset(const StageDescription& stage, size_t index);
// The painted number's footprint on the ground, centred on its spot: for the overlap checks.
inline constexpr engine::Vec2 kBayNumberSize{0.5f, 0.34f};

// Asphalt, kerbs, lawn patches, trees and bushes in one mesh, in the stage's frame.
std::shared_ptr<engine::MeshData> LotSurroundingsMesh(const StageDescription& stage,
                                                      const std::vector<const engine::SmoothPath*>& roads,
                                                      const LotLook& look);
// Points along the roads, as the surroundings keep off them: what the mesh reads of the roads,
// so it can be built later from these (say, when first drawn) rather than from the paths.
std::vector<engine::Vec3> LotRoadSamples(const std::vector<const engine::SmoothPath*>& roads);
std::shared_ptr<engine::MeshData> LotSurroundingsMesh(const StageDescription& stage,
                                                      const std::vector<engine::Vec3>& roadSamples,
                                                      const LotLook& look);
// The earlier way, kept so benchmarks can set the two side by side: every tree, bush and lawn
// patch built anew where it stands, rather than copied from one built once.
void SetLotPlantedPieceByPiece(bool pieceByPiece);

// The surface of one road along its path, in the path's world frame; a `ramp` (a loop road) gets
// its underside, walls and chevrons.
// The grass under everything, `halfSize` out from the middle each way, facing up, in the
// material's colour, with a hole under the middle of the lot's asphalt: there the asphalt covers
// it from any view from above, and on a software rasteriser a full-screen ground hidden behind
// the asphalt still costs a depth test at every pixel.
std::shared_ptr<engine::MeshData> GroundMesh(const LotArea& area, float halfSize);

std::shared_ptr<engine::MeshData> RoadSurfaceMesh(const engine::SmoothPath& path, bool ramp, const LotLook& look);
// The look of an obstacle ("planter": a hedge in a stone trough, "cone", "block"), unit-sized.
std::shared_ptr<engine::MeshData> ObstacleMesh(const std::string& look, engine::Vec3 size, const LotLook& colors);

}  // namespace Velmora::Main
