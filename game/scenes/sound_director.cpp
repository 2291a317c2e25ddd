/*
 * Turns game events into sounds: handlers on buttons, screen animators, counters and cars call
 * Play with a cue name, which a fixed table maps to a sound file and its mix. Awake loads the
 * clips, and Start then hooks the screens and starts the music from them. LateUpdate polls the
 * game for a changed stage or pause state. Car handlers are rebuilt per stage and share one record
 * per car, which holds the voice of its running engine loop.
 */
#include "game/scenes/sound_director.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/progression/complete_canvas.h"
#include "game/puzzle/car_mover.h"
#include "game/puzzle/stage.h"
#include "game/services/sound_manager.h"
#include "game/ui/attractor_controller.h"
#include "game/ui/coin_ui.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/transition_canvas.h"

#include <cmath>

namespace Velmora::Main {
namespace {

// One row of the mix. Cues may share a sound file at different volumes, as "select" and "send" do
// with "tap".
struct Cue {
  const char* sound;
  float volume;
  bool loop = false;
  bool ducksMusic = false;
  float fadeIn = 0;
};

// The mix: effects of play sit under the screens' rewards, the engines and the music under all.
const std::map<std::string, Cue, std::less<>>& Cues() {
  static const std::map<std::string, Cue, std::less<>> cues{
      {"select", {"tap", 0.8f}},
      {"send", {"tap", 0.7f}},
      {"engine", {"engine_loop", 0.5f, true, false, 0.08f}},
      {"park", {"park", 0.85f}},
      {"chime", {"home_chime", 0.7f}},
      {"refuse", {"refuse", 0.8f}},
      {"fanfare", {"fanfare", 1.0f, false, true}},
      {"star", {"star", 0.85f}},
      {"coin", {"coin", 0.55f}},
      {"fly-in", {"coin", 0.4f}},
      {"swish", {"swish", 0.6f}},
      {"button", {"button", 0.7f}},
  };
  return cues;
}

constexpr float kMusicVolume = 0.4f;
constexpr float kMusicFadeInSeconds = 1.5f;
constexpr float kSendPitch = 0.8f;
// Star pops rise a whole tone each; clinks rise a little per clink of one run and start over
// after a pause, so a count sounds like coins piling up.
constexpr float kStarStep = 1.1225f;
// Clinks closer together than this are dropped; a gap of four times this (0.24 s) ends the run.
constexpr double kClinkSpacingSeconds = 0.06;
constexpr float kClinkStep = 0.02f;
// The rise stops here, so a long run levels off at pitch 1 + 0.02 * 8 = 1.16.
constexpr int kClinkSteps = 8;

}  // namespace

// The same number gives the same pitch, from 0.9 up to 1.1: number 1 has spread 0.618 and pitch
// about 1.024, number 2 has 0.236 and about 0.947.
float SoundDirector::EnginePitch(ParkingNo number) {
  // Golden-ratio steps spread neighbouring numbers across the range.
  const double spread = std::fmod(static_cast<double>(number) * 0.6180339887, 1.0);
  return static_cast<float>(0.9 + 0.2 * spread);
}

void SoundDirector::Awake() {
  engine::Audio& audio = engine::Audio::Of(GetWorld());
  audio.SetEnabled(SoundManager::IsEnabled());
  std::vector<std::string> sounds{"music"};
  for (const auto& [name, cue] : Cues()) sounds.emplace_back(cue.sound);
  for (const std::string& sound : sounds) {
    // Files shared by two cues come up twice in the list; they are loaded once.
    if (_clips.contains(sound)) continue;
    try {
      _clips[sound] = audio.Load(_folder / (sound + ".wav"));
    } catch (const std::exception& error) {
      // A missing or damaged sound file costs that sound, not the game.
      engine::Logger::Warning(std::string("sound '") + sound + "' is left out: " + error.what());
      // The null entry also marks the file as tried, so a second cue using it neither loads nor
      // warns again.
      _clips[sound] = nullptr;
    }
  }
}

// Returns the voice to stop later. An unknown name gives 0, which StopEngine reads as no voice
// running.
engine::VoiceId SoundDirector::Play(const std::string& name, float pitch) {
  auto cue = Cues().find(name);
  if (cue == Cues().end()) return 0;
  const Cue& c = cue->second;
  return engine::Audio::Of(GetWorld())
      .Play(_clips[c.sound],
            {.volume = c.volume, .pitch = pitch, .loop = c.loop, .ducksMusic = c.ducksMusic, .fadeInSeconds = c.fadeIn},
            name);
}

void SoundDirector::Start() {
  ListenToScreens();
  engine::Audio::Of(GetWorld()).PlayMusic(_clips["music"], kMusicVolume, kMusicFadeInSeconds);
}

void SoundDirector::ListenToScreens() {
  engine::World& world = GetWorld();
  // Only buttons that exist at this moment get the click sound; one created later is not hooked.
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>(true))
    Own(button->OnClickAsObservable().Subscribe([this](const engine::Unit&) { Play("button"); }));

  if (auto* curtain = Wirra::Game::TransitionCanvas::Instance(); curtain && curtain->_animator)
    Own(curtain->_animator->OnPlay().Subscribe([this](const engine::AnimatorPlayed& p) {
      if (p.layer == 0 && (p.state == "Show" || p.state == "Hide")) Play("swish");
    }));

  if (auto* complete = Wirra::Game::CompleteCanvas::Instance()) {
    if (complete->_animator)
      Own(complete->_animator->OnPlay().Subscribe([this](const engine::AnimatorPlayed& p) {
        if (p.layer == 0 && p.state == "Show") Play("fanfare");
      }));
    // Captured by value per star, so the pitches run 1, 1.1225, 1.26. A skipped star does not
    // advance it, which leaves no gap in the scale.
    float pitch = 1;
    for (auto& star : complete->_stars) {
      if (!star || !star->_animator) continue;
      Own(star->_animator->OnPlay().Subscribe([this, pitch](const engine::AnimatorPlayed& p) {
        if (p.layer == 0 && p.state == "Show") Play("star", pitch);
      }));
      pitch *= kStarStep;
    }
  }

  // Coins and fly-ins share one run. After a clink at 10.00 s (pitch 1), one at 10.03 is dropped,
  // one at 10.08 plays at 1.02, and one at 10.40 starts over at 1. A dropped clink leaves
  // _lastClink alone, so spacing counts from the last one played.
  auto clink = [this](const char* cue) {
    const double now = GetWorld().UnscaledTime();
    if (_lastClink >= 0 && now - _lastClink < kClinkSpacingSeconds) return;
    _clinksInARow = _lastClink >= 0 && now - _lastClink < 4 * kClinkSpacingSeconds ? _clinksInARow + 1 : 0;
    _lastClink = now;
    Play(cue, 1 + kClinkStep * static_cast<float>(std::min(_clinksInARow, kClinkSteps)));
  };
  if (auto* coins = world.FindObjectOfType<CoinUI>(true); coins && coins->_animCounter) {
    // The last value lives on the heap because the handler's own captures are const. It follows
    // counts down too, so the next rise is measured from the lower value.
    auto shown = std::make_shared<int>(coins->_animCounter->Current);
    Own(coins->_animCounter->OnCountStep().Subscribe([clink, shown](const int& value) {
      // Only a count up is coins coming in.
      if (value > *shown) clink("coin");
      *shown = value;
    }));
  }
  for (AttractorController* attractor : world.FindObjectsOfType<AttractorController>(true))
    Own(attractor->OnEffectArrived().Subscribe([clink](const int&) { clink("fly-in"); }));

  if (auto* pause = Wirra::Game::PauseCanvas::Instance(); pause && pause->_animator)
    Own(pause->_animator->OnPlay().Subscribe([this](const engine::AnimatorPlayed& p) {
      if (p.layer != 0) return;
      if (p.state != "Show" && p.state != "Hide") return;
      _pauseDialogShown = p.state == "Show";
      ApplyPause();
    }));
}

// Called from the dialog's handler and each LateUpdate; only a change of state reaches the audio.
void SoundDirector::ApplyPause() {
  // The pause dialog hides while settings opens over it; the game is still paused under both.
  const bool paused = _pauseDialogShown || (_game && _game->IsPaused());
  if (paused == _soundPaused) return;
  _soundPaused = paused;
  engine::Audio::Of(GetWorld()).SetPaused(engine::AudioPause::Game, paused);
}

void SoundDirector::LateUpdate() {
  ApplyPause();
  Stage* stage = _game ? _game->CurrentStage() : nullptr;
  if (stage != _stage.Get()) ListenToStage(stage);
  // A car destroyed mid-drive (its stage went, on a retry or a quit) reports no end of move.
  for (CarSound& sound : _cars)
    if (!sound.car) StopEngine(sound);
}

// Subscriptions go first because their handlers index into _cars; the voices stop before the
// records holding their ids are dropped.
void SoundDirector::ForgetCars() {
  _carSubscriptions.Clear();
  for (CarSound& sound : _cars) StopEngine(sound);
  _cars.clear();
}

void SoundDirector::ListenToStage(Stage* stage) {
  ForgetCars();
  _stage = engine::Ref<Stage>(stage);
  if (!stage) return;
  for (const auto& car : stage->Cars())
    if (car) _cars.push_back({car, 0, false});
  // A separate loop, since ListenToCar works out a car's index from its address and push_back may
  // move the records.
  for (CarSound& sound : _cars) ListenToCar(sound);
}

void SoundDirector::ListenToCar(CarSound& sound) {
  CarCore& car = *sound.car;
  // Handlers keep the index, not the reference; it stays valid until ForgetCars clears handlers
  // and records together.
  const size_t i = static_cast<size_t>(&sound - _cars.data());
  _carSubscriptions.Add(car.OnSelect().Subscribe([this](const engine::Unit&) { Play("select"); }));
  _carSubscriptions.Add(car.OnBeginMove().Subscribe([this](const engine::Unit&) { Play("send", kSendPitch); }));
  if (auto* mover = car.GetSceneObject().GetComponentInChildren<CarMover>())
    _carSubscriptions.Add(mover->OnDriveStart().Subscribe([this, i](const engine::Unit&) {
      CarSound& s = _cars[i];
      // A drive that starts before the last one ended would otherwise overwrite the voice id and
      // leave the old loop running.
      StopEngine(s);
      s.driving = true;
      if (s.car) s.engine = Play("engine", EnginePitch(s.car->GetParkingNo()));
    }));
  _carSubscriptions.Add(car.OnEndMove().Subscribe([this, i](const engine::Unit&) {
    CarSound& s = _cars[i];
    // A car authored as parked reports an end of move without having driven: no sound.
    if (!s.driving) return;
    // This also clears the driving flag, so a repeated end of move stays silent until the next
    // drive.
    StopEngine(s);
    Play("park");
    if (s.car && s.car->GoalAchieved()) Play("chime");
  }));
  _carSubscriptions.Add(car.OnMissTake().Subscribe([this, i](const engine::Unit&) {
    // With the driving flag cleared here, an end of move that follows a refusal plays no "park".
    StopEngine(_cars[i]);
    Play("refuse");
  }));
}

// May be called repeatedly: once the id is back to 0, further calls only clear the flag.
void SoundDirector::StopEngine(CarSound& sound) {
  sound.driving = false;
  if (sound.engine == 0) return;
  engine::Audio::Of(GetWorld()).Stop(sound.engine, "engine");
  sound.engine = 0;
}

void SoundDirector::OnDestroy() {
  ForgetCars();
  engine::Audio::Of(GetWorld()).StopMusic(0.3f);
}

}  // namespace Velmora::Main
