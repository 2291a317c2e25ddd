// Plays the real scene "Main" the way a player does: only pointer presses and releases at screen
// positions, aimed at buttons by their rectangles and at cars and spaces by projecting them
// through the main camera. Used by the end-to-end tests and the play-through benchmark.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/core/camera.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/kit/layout_rect_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/tests/level_solutions.h"

#include <stdexcept>
#include <string>

namespace Velmora::Main::testing {

class TapPlayer {
 public:
  explicit TapPlayer(engine::HeadlessRunner& runner) : _runner(runner) {}

  engine::World& World() { return _runner.GetWorld(); }

  // A finger down in one frame and up in the next.
  void TapAt(engine::Vec2 pixel) {
    auto& input = engine::Input::Of(World());
    input.QueueTouch(0, engine::PointerPhase::Down, pixel);
    _runner.RunFrames(1);
    input.QueueTouch(0, engine::PointerPhase::Up, pixel);
    _runner.RunFrames(1);
  }
  void Tap(engine::Button& button) {
    auto* rect = engine::LayoutRect::Of(button.GetSceneObject());
    if (!rect) throw std::logic_error("the button has no rectangle");
    engine::Vec3 center = LayoutRectExtensions::GetWorldCenter(*rect);
    TapAt({center.x, center.y});
  }
  void TapWorld(const engine::Vec3& point) {
    engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(point);
    TapAt({screen.x, screen.y});
  }
  // Whether a tap at the world point would land on a button of a screen (the header's pause, the
  // power-ups, retry) rather than on the lot.
  bool CoveredByAButton(const engine::Vec3& point) {
    engine::Vec3 at = engine::Camera::Main()->WorldToScreenPoint(point);
    for (engine::Button* button : World().FindObjectsOfType<engine::Button>()) {
      auto* rect = engine::LayoutRect::Of(button->GetSceneObject());
      if (!rect || !button->GetSceneObject().ActiveInHierarchy()) continue;
      auto c = rect->GetWorldCorners();
      if (at.x >= c[0].x && at.x <= c[2].x && at.y >= c[0].y && at.y <= c[2].y) return true;
    }
    return false;
  }

  // Kept between calls: the play-through asks for it every frame it waits.
  Game& Controller() {
    if (!_game) _game = engine::Ref<Game>(World().FindObjectOfType<Game>());
    if (!_game) throw std::logic_error("the scene has no game controller");
    return *_game.Get();
  }
  // Of the stage being played.
  CarCore& Car(const std::string& number) {
    if (Stage* stage = Controller().CurrentStage())
      for (const auto& car : stage->Cars())
        if (car && ToString(car->GetParkingNo()) == number) return *car.Get();
    throw std::logic_error("no car " + number);
  }
  ParkingSpace& Space(const std::string& number) {
    for (ParkingSpace* space : ParkingSpace::All())
      if (&space->GetWorld() == &World() && space->GetSceneObject().ActiveInHierarchy() &&
          ToString(space->GetParkingNo()) == number)
        return *space;
    throw std::logic_error("no space " + number);
  }

  // Waits for the car to wait in the lot, taps it and then its space, and waits for the drive to
  // end. False when the car never became tappable, was not selected by the tap or still drives.
  bool Play(const Move& move, int maxFrames = 900) {
    CarCore& car = Car(move.car);
    if (!_runner.RunUntil([&] { return car.IsSelectable(); }, maxFrames)) return false;
    TapWorld(car.Position());
    if (Controller().SelectedCar() != &car) return false;
    TapWorld(Space(move.space).CenterPosition());
    return _runner.RunUntil([&] { return !car.IsMoving(); }, maxFrames);
  }
  bool PlaySolution(const LevelCase& level) {
    for (const Move& move : level.solution)
      if (!Play(move)) return false;
    return true;
  }

 private:
  engine::HeadlessRunner& _runner;
  engine::Ref<Game> _game;
};

}  // namespace Velmora::Main::testing
