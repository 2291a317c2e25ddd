// The game's sound: a component of the scene "Main" that listens to the moments of play and of
// the screens and plays their sounds, so that no game logic calls sound itself.
//
//   car selected / sent            "select" / "send"    tap click (lower for a send)
//   car drives                     "engine"             engine loop from the drive's start to
//                                                       its end, pitched per car
//   car parks / in its own space   "park" / "chime"
//   drive refused                  "refuse"
//   complete screen opens          "fanfare"            the music dips under it
//   each star revealed             "star"               rising a step per star
//   coin counter counts up         "coin"               clinks in step with the count
//   fly-in effect arrives          "fly-in"             a clink per arrival
//   curtain closes or opens        "swish"
//   any button clicked             "button"
//   home and lot                   "music"              one calm loop
//
// The game's sound stays paused while the pause dialog shows and for as long as the game itself
// is paused, so the settings or buy dialogs opened from a pause keep it quiet too; the settings
// dialog's sound button flips the player's sound switch.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/disposable.h"
#include "engine/core/ref.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Velmora::Main {

class SoundDirector : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<Game> _game;
  std::filesystem::path _folder = std::filesystem::path(VELMORA_ASSETS_DIR) / "audio";

  // Per-car pitch of the engine loop: a few percent apart, so that cars driving together do
  // not drone in unison; the same car always sounds the same.
  static float EnginePitch(ParkingNo number);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct CarSound {
    engine::Ref<CarCore> car;
    engine::VoiceId engine = 0;
    bool driving = false;
  };

  engine::VoiceId Play(const std::string& cue, float pitch = 1);
  void ListenToScreens();
  void ListenToStage(Stage* stage);
  void ListenToCar(CarSound& sound);
  void StopEngine(CarSound& sound);
  void ForgetCars();
  // Pauses or resumes the game's sound to match the pause dialog and the game's own pause.
  void ApplyPause();

  std::map<std::string, engine::AudioClipPtr> _clips;
  engine::Ref<Stage> _stage;
  std::vector<CarSound> _cars;
  engine::DisposableBag _carSubscriptions;
  double _lastClink = -1;  // unscaled time of the last coin or fly-in clink
  int _clinksInARow = 0;
  bool _pauseDialogShown = false;
  bool _soundPaused = false;
};

}  // namespace Velmora::Main
