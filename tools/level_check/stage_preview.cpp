// Rendering a stage into a PNG.
#include "tools/level_check/stage_preview.h"

#include "engine/app/window_app.h"
#include "engine/core/camera.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/stage_provider.h"
#include "game/scenes/lot_camera.h"

#include <stb_image_write.h>

#include <functional>
#include <stdexcept>

namespace Velmora::Tools {
namespace {

// Simulated seconds per frame, however long a frame really takes to draw: the 300-frame waits
// below cover at most 10 seconds of play.
constexpr double kStep = 1.0 / 30.0;

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame. False means the frames ran out or RunFrame returned false first.
bool RunUntil(engine::WindowApp& app, const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    if (!app.RunFrame(kStep)) return false;
  }
  return condition();
}

}  // namespace

void SaveStagePreview(std::shared_ptr<const engine::ObjectTemplate> stage, const PreviewOptions& options) {
  engine::WindowAppSettings settings;
  settings.title = "level_check preview";
  settings.width = options.width;
  settings.height = options.height;
  engine::WindowApp app(settings);
  app.Open();
  engine::World& world = app.GetWorld();
  Main::RegisterGameLayers();

  // The game's own camera over the lot.
  Velmora::CreateLotCamera(world);

  auto& provider = world.CreateObject("Stage Provider").AddComponent<Main::StageProvider>();
  LevelData level(std::move(stage));
  Main::Stage& built = provider.CreateStage(level);
  built.Initialize();
  app.RunFrame(kStep);

  // The first car with the number wins, and empty entries in the stage's list are skipped.
  auto find = [&](Main::ParkingNo number) -> Main::CarCore* {
    for (const auto& car : built.Cars())
      if (car && car->GetParkingNo() == number) return car.Get();
    return nullptr;
  };
  for (const Move& move : options.moves) {
    Main::CarCore* car = find(move.car);
    Main::ParkingSpace* space = nullptr;
    for (Main::ParkingSpace* s : built.GetSceneObject().GetComponentsInChildren<Main::ParkingSpace>(false))
      if (s->GetParkingNo() == move.space) space = s;
    if (!car || !space) throw std::runtime_error("no car or space for the move " + ToString(move));
    // A car queued on its road becomes ready only after earlier moves make room, so each move
    // waits here for its own car, by the same test as StageSession::IsWaiting.
    if (!RunUntil(
            app, [&] { return car->IsInParking() && !car->IsMoving(); }, 300))
      throw std::runtime_error("the car of the move " + ToString(move) + " never reached the parking area");
    space->Select();
    car->BeginMove(*space);
    // The result is ignored: a drive that outlasts the 300 frames does not throw, and the next
    // move or the picture follows anyway.
    RunUntil(
        app, [&] { return !car->IsMoving(); }, 300);
  }
  // Let the queues move up and the last drive come to rest.
  for (int i = 0; i < 45; ++i) app.RunFrame(kStep);

  engine::FramePixels frame = app.ReadFrame();
  // Four bytes per pixel, rows packed without padding: a frame 540 wide has a stride of 2160
  // bytes. The writer returns 0 on failure.
  if (!stbi_write_png(options.output.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                      frame.width * 4))
    throw std::runtime_error("cannot write " + options.output.string());
}

}  // namespace Velmora::Tools
