// Building stage objects from their description.
#include "game/puzzle/stage_builder.h"

#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/tile_cache.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/world_text.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/car_dolly_cart.h"
#include "game/puzzle/car_feedback.h"
#include "game/puzzle/car_gizmos.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/car_model.h"
#include "game/puzzle/car_mover.h"
#include "game/puzzle/car_outline.h"
#include "game/puzzle/car_particle_player.h"
#include "game/puzzle/car_renderer.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/lot_dressing.h"
#include "game/puzzle/lot_look.h"
#include "game/puzzle/mesh_builder.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/refusal_mark.h"
#include "game/puzzle/road.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/tutorial.h"
#include "game/puzzle/vertical_loop_path.h"

#include <map>

namespace Velmora::Main {
namespace {

// A stage's navigation tiles kept for reuse: a whole lot's set is a few hundred kilobytes.
constexpr size_t kTileCacheBytes = size_t{2} << 20;

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// The body materials, read once from their data file.
std::shared_ptr<const Velmora::CarMaterials> SharedCarMaterials() {
  static const auto materials = std::make_shared<const Velmora::CarMaterials>(Velmora::CarMaterials::Load());
  return materials;
}

CarDecorator& Decorator() {
  static CarDecorator decorator;
  return decorator;
}

bool& BuildDressing() {
  static bool build = true;
  return build;
}

// The dressing's mesh, or an empty one when stages are built without it.
template <class Make>
std::shared_ptr<engine::MeshData> Dressing(Make&& make) {
  return BuildDressing() ? make() : std::make_shared<engine::MeshData>();
}

engine::MeshRenderer& Part(World& world, SceneObject& parent, const char* name, engine::MeshKind kind, Vec3 position,
                           Vec3 size, Vec4 color) {
  auto& object = world.CreateObject(name, &parent);
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalScale(size);
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.mesh = kind;
  renderer.material.color = color;
  return renderer;
}

engine::MeshRenderer& CustomPart(World& world, SceneObject& parent, const char* name,
                                 std::shared_ptr<engine::MeshData> mesh, Vec3 position, Vec3 size, Vec4 color) {
  auto& renderer = Part(world, parent, name, engine::MeshKind::Custom, position, size, color);
  renderer.customMesh = std::move(mesh);
  return renderer;
}

// A bay's three painted lines (its sides and its end) as one mesh shared by every bay: one draw
// a bay instead of three, which on a software rasteriser is most of what such small pieces cost.
// Unpainted, so the material colour shows; the faces underneath stand on the ground unseen.
const std::shared_ptr<engine::MeshData>& BayLinesMesh() {
  static const auto mesh = [] {
    MeshBuilder lines;
    const Vec4 unpainted(1, 1, 1, 0);
    lines.Box({-0.56f, 0.006f, 0}, {0.05f, 0.012f, 2.0f}, unpainted, false);
    lines.Box({0.56f, 0.006f, 0}, {0.05f, 0.012f, 2.0f}, unpainted, false);
    lines.Box({0, 0.006f, 0.98f}, {1.17f, 0.012f, 0.05f}, unpainted, false);
    return std::move(lines).Build();
  }();
  return mesh;
}

// A short burst of glints rising round a car that has just parked in its own space.
engine::ParticleSystem& BuildSparkle(World& world, SceneObject& car, Vec4 color) {
  auto& object = world.CreateObject("Sparkle", &car);
  object.GetTransform().SetLocalPosition({0, 0.5f, 0});
  object.GetTransform().SetLocalEulerAngles({-90, 0, 0});
  auto& particles = object.AddComponent<engine::ParticleSystem>();
  auto& s = particles.settings;
  s.looping = false;
  s.playOnAwake = false;
  s.duration = 0.2f;
  s.startLifetime = {0.45f, 0.8f};
  s.startSpeed = {1.2f, 2.4f};
  s.startSize = {0.1f, 0.2f};
  s.startColor = {0.8f + color.r * 0.2f, 0.8f + color.g * 0.2f, 0.8f + color.b * 0.2f, 1};
  s.bursts = {{0, 14}};
  s.rateOverTime = 0;
  s.gravityModifier = 0.6f;
  s.shape.kind = engine::ParticleShapeKind::Sphere;
  s.shape.radius = 0.5f;
  s.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  s.stopAction = engine::ParticleStopAction::None;
  return particles;
}

// The badge of a car standing in its own space: a glow ring on the ground and a check mark by
// the roof number, so the state reads without telling colours apart.
SceneObject& BuildHomeMarker(World& world, SceneObject& car, const CarModel& model, const LotLook& look) {
  auto& marker = world.CreateObject("Home Marker", &car);
  CustomPart(world, marker, "Glow", HomeRingMesh(), {0, 0.015f, 0}, {model.size.x * 1.75f, 1, model.size.z * 1.3f},
             {look.cars.homeRing.r, look.cars.homeRing.g, look.cars.homeRing.b, 0.85f});
  Vec3 corner = model.roofCenter + Vec3(model.roofSize.x * 0.5f, 0.02f, model.roofSize.y * 0.5f);
  Part(world, marker, "Badge", engine::MeshKind::Cylinder, corner, {0.26f, 0.03f, 0.26f}, {1, 1, 1, 1});
  auto& tick = world.CreateObject("Check", &marker);
  tick.GetTransform().SetLocalPosition(corner + Vec3(0, 0.03f, 0));
  auto& text = tick.AddComponent<engine::WorldText>();
  text.text = "\u2714";
  text.size = 0.24f;
  text.facing = engine::WorldTextFacing::Object;
  text.color = look.cars.plateTextWaiting;
  tick.GetTransform().SetLocalEulerAngles({90, 0, 0});
  marker.SetActive(false);
  return marker;
}

CarCore& BuildCar(World& world, SceneObject& parent, const CarDescription& d) {
  const LotLook& look = LotLook::Shared();
  auto& car = world.CreateObject("Car " + ToString(d.number), &parent);
  auto& core = car.AddComponent<CarCore>();
  core.SetLength(d.length);
  core.SetParkingNo(d.number);
  Vec4 color = d.color.value_or(look.CarColor(d.number));

  auto& collider = world.CreateObject("Collider", &car);
  collider.SetTag(kCarTag);
  auto& box = collider.AddComponent<engine::BoxCollider>();
  // A little shorter than the car, so two cars lined up bumper to bumper do not touch.
  box.center = {0, 0.35f, 0};
  box.size = {0.9f, 0.7f, d.length * 0.92f};

  const CarModel& model = CarModelFor(look, d.length);
  CustomPart(world, car, "Shadow", CarShadowMesh(), {0, 0.012f, 0}, {model.size.x * 1.3f, 1, model.size.z * 1.12f},
             {0, 0, 0, look.lot.shadow});
  // Everything that shakes, hops and settles hangs off the model; the car object stays put.
  auto& modelObject = world.CreateObject("Model", &car);
  auto& body = CustomPart(world, modelObject, "Body", model.mesh, Vec3(0), model.size, color);
  // The roof plate carries the number; its material shows whether the car stands in its own
  // space (light while it waits, dark once home, with the number's colour flipped to match).
  Vec3 plateSize(model.roofSize.x * 0.9f, 0.02f, std::min(model.roofSize.y * 0.9f, 0.66f));
  auto& plate = Part(world, modelObject, "Roof Plate", engine::MeshKind::RoundedBox,
                     model.roofCenter + Vec3(0, 0.01f, 0), plateSize, {1, 1, 1, 1});
  plate.cornerRadius = 0.2f;
  auto& label = world.CreateObject("Number", &modelObject);
  label.GetTransform().SetLocalPosition(model.roofCenter + Vec3(0, 0.025f, 0));
  auto& text = label.AddComponent<engine::WorldText>();
  text.text = ToString(d.number);
  text.size = std::min(0.4f, plateSize.x * 0.62f);
  text.facing = engine::WorldTextFacing::Object;
  text.color = look.cars.plateTextWaiting;
  SceneObject& homeMarker = BuildHomeMarker(world, modelObject, model, look);

  car.AddComponent<CarMover>();
  auto& outline = car.AddComponent<CarOutline>();
  outline.SetRenderers({&body});
  auto& renderer = car.AddComponent<CarRenderer>();
  renderer.SetOutline(&outline);
  renderer.SetMeshRenderer(&plate);
  renderer.SetNumberLabel(&text);
  renderer.SetCarMaterials(SharedCarMaterials());
  renderer.SetAchievedColor(look.cars.plateTextHome);
  renderer.SetPendingColor(look.cars.plateTextWaiting);
  renderer.SetHomeMarker(&homeMarker);
  car.AddComponent<CarParticlePlayer>();
  car.AddComponent<CarGizmos>();
  auto& feedback = car.AddComponent<CarFeedback>();
  feedback.SetModel(&modelObject);
  feedback.SetSparkle(&BuildSparkle(world, car, look.cars.homeRing));
  SceneObjectExtensions::SetLayerRecursively(car, kCarLayer);
  collider.SetTag(kCarTag);
  if (auto& decorate = Decorator()) decorate(core, d);
  return core;
}

ParkingSpace& BuildSpace(World& world, SceneObject& parent, const StageDescription& stage, size_t index) {
  const SpaceDescription& d = stage.spaces[index];
  const LotLook& look = LotLook::Shared();
  auto& object = world.CreateObject("Space " + ToString(d.number), &parent);
  object.GetTransform().SetLocalPosition({d.position.x, 0, d.position.y});
  object.GetTransform().SetLocalEulerAngles({0, d.heading, 0});
  object.SetTag(kParkingSpaceTag);
  auto& space = object.AddComponent<ParkingSpace>();
  space.SetParkingNo(d.number);
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.center = {0, 0.02f, 0};
  box.size = {kBaySize.x, 0.04f, kBaySize.y};

  const Vec4 paint = look.lot.paint;
  CustomPart(world, object, "Lines", BayLinesMesh(), {0, 0, 0}, Vec3(1), paint);
  // The number is painted where no parked car covers it, upright for a player looking up the lot.
  auto& number = world.CreateObject("Painted Number", &object);
  number.GetTransform().SetLocalPosition({0, 0.015f, BayNumberOffset(stage, index)});
  number.GetTransform().SetEulerAngles({90, 0, 0});
  auto& text = number.AddComponent<engine::WorldText>();
  text.text = ToString(d.number);
  text.size = 0.42f;
  text.facing = engine::WorldTextFacing::Object;
  text.color = paint;

  // The red cross a refused move leaves on the space for a moment.
  auto& cross = world.CreateObject("Refusal Cross", &object);
  for (float angle : {45.0f, -45.0f})
    Part(world, cross, "Bar", engine::MeshKind::Box, {0, 0.03f, 0}, {0.16f, 0.02f, 1.3f}, {0.93f, 0.16f, 0.16f, 1})
        .GetTransform()
        .SetLocalEulerAngles({0, angle, 0});
  Part(world, cross, "Edge", engine::MeshKind::Box, {0, 0.02f, 0}, {1.12f, 0.01f, 2.02f}, {0.93f, 0.16f, 0.16f, 0.35f});
  cross.SetActive(false);
  object.AddComponent<RefusalMark>().SetMark(&cross);

  // Sparkles that rise from the space while the car of its number is selected.
  auto& hint = world.CreateObject("Hint", &object);
  auto& particles = hint.AddComponent<engine::ParticleSystem>();
  auto& s = particles.settings;
  s.looping = true;
  s.playOnAwake = false;
  s.duration = 1;
  s.startLifetime = {0.6f, 1.0f};
  s.startSpeed = {0.6f, 1.2f};
  s.startSize = {0.12f, 0.22f};
  s.startColor = {1.0f, 0.92f, 0.45f, 0.9f};
  s.rateOverTime = 18;
  s.shape.kind = engine::ParticleShapeKind::Sphere;
  s.shape.radius = 0.45f;
  s.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  s.stopAction = engine::ParticleStopAction::None;
  hint.GetTransform().SetLocalEulerAngles({-90, 0, 0});
  space.SetHintParticle(&particles);
  return space;
}

void BuildObstacle(World& world, SceneObject& parent, const ObstacleDescription& d) {
  auto& object = world.CreateObject("Obstacle", &parent);
  object.GetTransform().SetLocalPosition({d.position.x, 0, d.position.y});
  object.GetTransform().SetLocalEulerAngles({0, d.heading, 0});
  object.SetLayer(kObstacleLayer);
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.center = {0, d.height / 2, 0};
  box.size = {d.size.x, d.height, d.size.y};
  Vec3 size(d.size.x, d.height, d.size.y);
  auto& look =
      CustomPart(world, object, "Look", Dressing([&] { return ObstacleMesh(d.look, size, LotLook::Shared()); }),
                 Vec3(0), size, {1, 1, 1, 1});
  look.customMesh->freeAfterUpload = true;  // the lot's meshes are only drawn, never read back
  SceneObjectExtensions::SetLayerRecursively(object, kObstacleLayer);
}

engine::SmoothPath& BuildRoad(World& world, SceneObject& parent, const RoadDescription& d, int index,
                              std::map<ParkingNo, SceneObject*>& cars) {
  auto& object = world.CreateObject("Road " + std::to_string(index + 1), &parent);
  engine::SmoothPath* path = d.kind == RoadDescription::Kind::VerticalLoop
                                 ? static_cast<engine::SmoothPath*>(&object.AddComponent<VerticalLoopPath>())
                                 : &object.AddComponent<engine::SmoothPath>();
  std::vector<engine::PathWaypoint> waypoints;
  for (size_t i = 0; i < d.points.size(); ++i) waypoints.push_back({d.points[i], d.rolls[i]});
  path->SetWaypoints(std::move(waypoints));
  object.AddComponent<Road>();

  // The road's surface: one strip along the path; loop roads get rails, so they read as ramps.
  auto& surface = CustomPart(world, object, "Surface", Dressing([&] {
                               return RoadSurfaceMesh(*path, d.kind == RoadDescription::Kind::VerticalLoop,
                                                      LotLook::Shared());
                             }),
                             Vec3(0), Vec3(1), {1, 1, 1, 1});
  surface.customMesh->freeAfterUpload = true;
  surface.GetTransform().SetPosition(Vec3(0));
  surface.GetTransform().SetRotation(engine::IdentityRotation());

  for (const CarDescription& c : d.cars) {
    CarCore& core = BuildCar(world, object, c);
    auto& cart = core.GetSceneObject().AddComponent<engine::DollyCart>();
    cart.path = engine::Ref<engine::SmoothPath>(path);
    cart.positionUnits = engine::PathUnits::Distance;
    auto& carCart = core.GetSceneObject().AddComponent<CarDollyCart>();
    carCart.SetDollyCart(&cart);
    cars[c.number] = &core.GetSceneObject();
  }
  return *path;
}

void BuildHand(World& world, SceneObject& hand) {
  // A pointing hand lying almost flat, finger towards the top of the screen and the fingertip a
  // little above the hand object's position, so from the camera it reads as a whole hand floating
  // over the roof of the car (or the space) it points at.
  const Vec4 skin(1.0f, 0.86f, 0.72f, 1);
  auto& model = world.CreateObject("Model", &hand);
  model.GetTransform().SetLocalPosition({0, 0.45f, 0});
  model.GetTransform().SetLocalEulerAngles({-70, 0, 0});
  model.GetTransform().SetLocalScale(Vec3(1.3f));
  Part(world, model, "Palm", engine::MeshKind::RoundedBox, {0, 0.55f, 0.1f}, {0.46f, 0.5f, 0.2f}, skin).cornerRadius =
      0.4f;
  Part(world, model, "Finger", engine::MeshKind::Cylinder, {0, 0.16f, 0.03f}, {0.13f, 0.42f, 0.13f}, skin);
  Part(world, model, "Tip", engine::MeshKind::Sphere, {0, -0.05f, 0.03f}, {0.14f, 0.14f, 0.14f}, skin);
  Part(world, model, "Thumb", engine::MeshKind::Cylinder, {0.24f, 0.5f, 0.12f}, {0.11f, 0.3f, 0.11f}, skin)
      .GetTransform()
      .SetLocalEulerAngles({0, 0, 40});
}

}  // namespace

void SetCarDecorator(CarDecorator decorator) { Decorator() = std::move(decorator); }

void SetDressingMeshes(bool build) { BuildDressing() = build; }

bool DressingMeshes() { return BuildDressing(); }

Vec4 DefaultCarColor(ParkingNo number) { return LotLook::Shared().CarColor(number); }

std::shared_ptr<const engine::ObjectTemplate> MakeStageTemplate(StageDescription description) {
  auto recipe = std::make_shared<engine::ObjectTemplate>();
  recipe->name = description.name;
  auto shared = std::make_shared<const StageDescription>(std::move(description));
  // The home screen's lot and the level's stage are the same template built twice, both standing
  // for a moment: while one stands the other takes its surroundings mesh, the largest piece of a
  // stage to build, to keep and to upload.
  auto surroundings = std::make_shared<std::weak_ptr<engine::MeshData>>();
  // The same holds for the navigation tiles, and within one stage a car lifted off the graph for
  // a search and put back finds the tiles it stood in built already.
  auto tiles = std::make_shared<std::weak_ptr<engine::TileCache>>();
  recipe->build = [shared, surroundings, tiles](World& world) -> SceneObject& {
    const StageDescription& d = *shared;
    RegisterGameLayers();
    auto& root = world.CreateObject("Stage " + d.name);
    auto& stage = root.AddComponent<Stage>();
    stage.Info = d.info;
    auto& graph = root.AddComponent<engine::NavGraph>();
    graph.groundMin = {-3.5f, -4};
    graph.groundMax = {3.5f, 4};
    graph.agentRadius = d.agentRadius;
    graph.cellSize = d.cellSize;
    graph.agentHeight = 1.5f;
    graph.obstacleMask = NavigationObstacleMask();
    // Every search and stuck check rescans first, so a scan on the stage's first frame would
    // only be redone where the cars have rolled in by the first tap.
    graph.scanOnStart = false;
    graph.tileCache = tiles->lock();
    if (!graph.tileCache) *tiles = graph.tileCache = std::make_shared<engine::TileCache>(kTileCacheBytes);

    // Grass far past any window's edges, the lot and its surroundings on it.
    const LotLook& look = LotLook::Shared();
    auto& ground = CustomPart(world, root, "Ground", GroundMesh(LotArea::Of(d), 40), {0, -0.03f, 0}, Vec3(1),
                              look.lot.grass);
    ground.customMesh->freeAfterUpload = true;

    std::vector<ParkingSpace*> spaces;
    std::map<ParkingNo, SceneObject*> spaceObjects, carObjects;
    for (size_t i = 0; i < d.spaces.size(); ++i) {
      spaces.push_back(&BuildSpace(world, root, d, i));
      spaceObjects[d.spaces[i].number] = &spaces.back()->GetSceneObject();
    }
    std::vector<const engine::SmoothPath*> paths;
    for (size_t i = 0; i < d.roads.size(); ++i)
      paths.push_back(&BuildRoad(world, root, d.roads[i], static_cast<int>(i), carObjects));
    // Made when first drawn: a world that is never drawn (the headless game) never pays for it.
    // Without dressing (the level checker's stages) it stays empty.
    auto& around = CustomPart(world, root, "Surroundings",
                              BuildDressing() ? surroundings->lock() : std::make_shared<engine::MeshData>(), Vec3(0),
                              Vec3(1), {1, 1, 1, 1});
    if (!around.customMesh)
      around.customMeshSource = [shared, surroundings, samples = LotRoadSamples(paths)] {
        std::shared_ptr<engine::MeshData> mesh = surroundings->lock();
        if (!mesh) {
          *surroundings = mesh = LotSurroundingsMesh(*shared, samples, LotLook::Shared());
          mesh->freeAfterUpload = true;  // read by nothing but the renderer
        }
        return mesh;
      };
    for (const ParkedCarDescription& p : d.parked) {
      CarCore& core = BuildCar(world, root, p.car);
      ParkingSpace& space = *spaces[static_cast<size_t>(p.spaceIndex)];
      core.SetCurrentParkingSpace(&space);
      core.GetTransform().SetPosition(space.CenterPosition());
      core.GetTransform().SetRotation(space.GetTransform().Rotation());
      carObjects[p.car.number] = &core.GetSceneObject();
    }
    for (const ObstacleDescription& o : d.obstacles) BuildObstacle(world, root, o);

    if (d.hasTutorial) {
      auto& tutorialObject = world.CreateObject("Tutorial", &root);
      auto& tutorial = tutorialObject.AddComponent<Tutorial>();
      auto& hand = world.CreateObject("Hand", &tutorialObject);
      BuildHand(world, hand);
      std::vector<SceneObject*> targets;
      for (const TutorialTarget& t : d.tutorialTargets)
        targets.push_back(t.kind == TutorialTarget::Kind::Car ? carObjects.at(t.number) : spaceObjects.at(t.number));
      tutorial.SetTargets(std::move(targets));
      tutorial.SetHand(&hand);
      tutorial.SetMessageText(d.tutorialMessage);
      stage.SetTutorial(&tutorial);
    }
    return root;
  };
  return recipe;
}

}  // namespace Velmora::Main
