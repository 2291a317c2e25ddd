// Turns a checked stage description into the template that StageProvider instantiates: the
// stage root with its navigation graph and ground, the roads with their cars (front to back),
// the parked cars, the parking spaces, the obstacles and the tutorial.
//
// Object layout the puzzle relies on:
//   car      root object (CarCore, CarMover, CarDollyCart + DollyCart when on a road), with its
//            collider on a direct child tagged "Car"; every part of it on the layer "Car"
//   space    ParkingSpace, tagged "ParkingSpace", collider on the default layer so taps hit it
//            while it neither blocks the path search nor stops road probes
//   obstacle box collider on the layer "Obstacle"
#pragma once

#include "engine/core/world.h"
#include "game/puzzle/stage_description.h"

#include <memory>

namespace Velmora::Main {

class CarCore;

// Hooks for the parts of a car that the builder does not know (its look and its particles),
// added to every car it builds.
using CarDecorator = std::function<void(CarCore& car, const CarDescription& description)>;
void SetCarDecorator(CarDecorator decorator);

// Off: stages are built with empty meshes for the lot's large dressing that only the renderer
// reads (the road surfaces, the obstacles' looks, the surroundings); every object and component
// is built as ever. For headless checkers that build a stage every few moves and never draw one.
void SetDressingMeshes(bool build);
bool DressingMeshes();

std::shared_ptr<const engine::ObjectTemplate> MakeStageTemplate(StageDescription description);

// The colour a car of this number gets when its file names none.
engine::Vec4 DefaultCarColor(ParkingNo number);

}  // namespace Velmora::Main
