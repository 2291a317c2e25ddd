// Building stage objects from their description.
#include "game/puzzle/stage_builder.h"

#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/nav/nav_graph.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/world_text.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/car_dolly_cart.h"
#include "game/puzzle/car_gizmos.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/car_outline.h"
#include "game/puzzle/car_particle_player.h"
#include "game/puzzle/car_renderer.h"
#include "game/puzzle/car_mover.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/road.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/tutorial.h"
#include "game/puzzle/vertical_loop_path.h"

#include <map>

namespace Velmora::Main {
namespace {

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

CarCore& BuildCar(World& world, SceneObject& parent, const CarDescription& d) {
  auto& car = world.CreateObject("Car " + ToString(d.number), &parent);
  auto& core = car.AddComponent<CarCore>();
  core.SetLength(d.length);
  core.SetParkingNo(d.number);
  Vec4 color = d.color.value_or(DefaultCarColor(d.number));

  auto& collider = world.CreateObject("Collider", &car);
  collider.SetTag(kCarTag);
  auto& box = collider.AddComponent<engine::BoxCollider>();
  // A little shorter than the car, so two cars lined up bumper to bumper do not touch.
  box.center = {0, 0.35f, 0};
  box.size = {0.9f, 0.7f, d.length * 0.92f};

  // The body's material shows whether the car stands in its own space; the cabin keeps the
  // colour of the car's number row, so cars stay easy to tell apart.
  auto& body = Part(world, car, "Body", engine::MeshKind::RoundedBox, {0, 0.28f, 0}, {0.9f, 0.36f, d.length}, color);
  body.cornerRadius = 0.2f;
  auto& cabin = Part(world, car, "Cabin", engine::MeshKind::RoundedBox, {0, 0.6f, -0.06f * d.length},
                     {0.74f, 0.3f, d.length * 0.52f}, color);
  cabin.cornerRadius = 0.25f;
  auto& label = world.CreateObject("Number", &car);
  label.GetTransform().SetLocalPosition({0, 0.78f, -0.06f * d.length});
  auto& text = label.AddComponent<engine::WorldText>();
  text.text = ToString(d.number);
  text.size = 0.42f;
  text.facing = engine::WorldTextFacing::Object;
  text.color = {1, 1, 1, 1};

  car.AddComponent<CarMover>();
  auto& outline = car.AddComponent<CarOutline>();
  outline.SetRenderers({&body, &cabin});
  auto& renderer = car.AddComponent<CarRenderer>();
  renderer.SetOutline(&outline);
  renderer.SetMeshRenderer(&body);
  renderer.SetNumberLabel(&text);
  renderer.SetCarMaterials(SharedCarMaterials());
  renderer.SetAchievedColor({1, 1, 1, 1});
  renderer.SetPendingColor({1, 0.97f, 0.85f, 1});
  car.AddComponent<CarParticlePlayer>();
  car.AddComponent<CarGizmos>();
  SceneObjectExtensions::SetLayerRecursively(car, kCarLayer);
  collider.SetTag(kCarTag);
  if (auto& decorate = Decorator()) decorate(core, d);
  return core;
}

ParkingSpace& BuildSpace(World& world, SceneObject& parent, const SpaceDescription& d) {
  auto& object = world.CreateObject("Space " + ToString(d.number), &parent);
  object.GetTransform().SetLocalPosition({d.position.x, 0, d.position.y});
  object.GetTransform().SetLocalEulerAngles({0, d.heading, 0});
  object.SetTag(kParkingSpaceTag);
  auto& space = object.AddComponent<ParkingSpace>();
  space.SetParkingNo(d.number);
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.center = {0, 0.02f, 0};
  box.size = {1.1f, 0.04f, 2.0f};

  const Vec4 paint(0.93f, 0.93f, 0.86f, 1);
  Part(world, object, "Line L", engine::MeshKind::Box, {-0.56f, 0.006f, 0}, {0.05f, 0.012f, 2.0f}, paint);
  Part(world, object, "Line R", engine::MeshKind::Box, {0.56f, 0.006f, 0}, {0.05f, 0.012f, 2.0f}, paint);
  Part(world, object, "Line End", engine::MeshKind::Box, {0, 0.006f, 0.98f}, {1.17f, 0.012f, 0.05f}, paint);
  auto& number = world.CreateObject("Painted Number", &object);
  number.GetTransform().SetLocalPosition({0, 0.015f, 0.45f});
  number.GetTransform().SetLocalEulerAngles({90, 0, 0});
  auto& text = number.AddComponent<engine::WorldText>();
  text.text = ToString(d.number);
  text.size = 0.5f;
  text.facing = engine::WorldTextFacing::Object;
  text.color = {0.93f, 0.93f, 0.86f, 0.8f};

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
  if (d.look == "planter") {
    Part(world, object, "Planter", engine::MeshKind::RoundedBox, {0, d.height * 0.35f, 0}, {size.x, d.height * 0.7f, size.z},
         {0.62f, 0.6f, 0.56f, 1})
        .cornerRadius = 0.15f;
    Part(world, object, "Shrubs", engine::MeshKind::RoundedBox, {0, d.height * 0.8f, 0},
         {size.x * 0.86f, d.height * 0.4f, size.z * 0.86f}, {0.3f, 0.62f, 0.32f, 1})
        .cornerRadius = 0.35f;
  } else if (d.look == "cone") {
    Part(world, object, "Cone", engine::MeshKind::Cylinder, {0, d.height / 2, 0}, size, {0.97f, 0.5f, 0.14f, 1});
  } else {
    Part(world, object, "Block", engine::MeshKind::Box, {0, d.height / 2, 0}, size, {0.55f, 0.56f, 0.6f, 1});
  }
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

  // The road's surface: short dark slabs laid along the path.
  float length = path->PathLength();
  int slabs = std::max(1, static_cast<int>(length / 0.3f));
  for (int i = 0; i < slabs; ++i) {
    float at = (static_cast<float>(i) + 0.5f) * length / static_cast<float>(slabs);
    auto& slab = Part(world, object, "Surface", engine::MeshKind::Box, Vec3(0), {1.15f, 0.02f, length / static_cast<float>(slabs) + 0.02f},
                      {0.23f, 0.24f, 0.27f, 1});
    slab.GetTransform().SetPosition(path->EvaluatePosition(at, engine::PathUnits::Distance) - path->EvaluateOrientation(at, engine::PathUnits::Distance) * Vec3(0, 0.01f, 0));
    slab.GetTransform().SetRotation(path->EvaluateOrientation(at, engine::PathUnits::Distance));
  }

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
  Part(world, model, "Palm", engine::MeshKind::RoundedBox, {0, 0.55f, 0.1f}, {0.46f, 0.5f, 0.2f}, skin).cornerRadius = 0.4f;
  Part(world, model, "Finger", engine::MeshKind::Cylinder, {0, 0.16f, 0.03f}, {0.13f, 0.42f, 0.13f}, skin);
  Part(world, model, "Tip", engine::MeshKind::Sphere, {0, -0.05f, 0.03f}, {0.14f, 0.14f, 0.14f}, skin);
  Part(world, model, "Thumb", engine::MeshKind::Cylinder, {0.24f, 0.5f, 0.12f}, {0.11f, 0.3f, 0.11f}, skin)
      .GetTransform()
      .SetLocalEulerAngles({0, 0, 40});
}

}  // namespace

void SetCarDecorator(CarDecorator decorator) { Decorator() = std::move(decorator); }

Vec4 DefaultCarColor(ParkingNo number) {
  static const Vec4 kRowColors[6] = {{0.93f, 0.3f, 0.28f, 1}, {0.27f, 0.52f, 0.95f, 1}, {0.98f, 0.78f, 0.2f, 1},
                                     {0.33f, 0.78f, 0.45f, 1}, {0.66f, 0.42f, 0.9f, 1}, {0.98f, 0.55f, 0.2f, 1}};
  int value = static_cast<int>(number);
  if (value <= 0) return {0.8f, 0.8f, 0.82f, 1};
  return kRowColors[(value - 1) / 5 % 6];
}

std::shared_ptr<const engine::ObjectTemplate> MakeStageTemplate(StageDescription description) {
  auto recipe = std::make_shared<engine::ObjectTemplate>();
  recipe->name = description.name;
  auto shared = std::make_shared<const StageDescription>(std::move(description));
  recipe->build = [shared](World& world) -> SceneObject& {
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

    Part(world, root, "Ground", engine::MeshKind::Plane, {0, -0.01f, 0}, {7.6f, 1, 8.6f}, {0.36f, 0.37f, 0.4f, 1});

    std::vector<ParkingSpace*> spaces;
    std::map<ParkingNo, SceneObject*> spaceObjects, carObjects;
    for (const SpaceDescription& s : d.spaces) {
      spaces.push_back(&BuildSpace(world, root, s));
      spaceObjects[s.number] = &spaces.back()->GetSceneObject();
    }
    for (size_t i = 0; i < d.roads.size(); ++i) BuildRoad(world, root, d.roads[i], static_cast<int>(i), carObjects);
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
