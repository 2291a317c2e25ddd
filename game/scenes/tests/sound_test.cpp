// The game's sound heard through a recording of the real mixer while the real scene "Main" is
// played by taps: every moment of a recorded solution sounds in the frame it happens, once; the
// complete screen's fanfare, stars and coins come with their animations; the sound switch
// silences everything and is kept across a restart; a retry neither loses nor repeats a sound;
// pausing holds the mix and quitting stops it.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/audio/audio.h"
#include "engine/audio/wav_file.h"
#include "engine/platform/application_events.h"
#include "game/puzzle/car_mover.h"
#include "game/scenes/sound_director.h"
#include "game/services/sound_manager.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/settings_canvas.h"

#include <cstdlib>
#include <fstream>
#include <set>

namespace Velmora::Main::testing {
namespace {

using engine::AudioCueKind;

const std::set<std::string> kCarCues{"select", "send", "engine", "park", "chime", "refuse"};

std::string Line(uint64_t frame, const std::string& cue, AudioCueKind kind) {
  return std::to_string(frame) + " " + cue + (kind == AudioCueKind::Stop ? " stop" : "");
}

// Watches the cars of a stage on its own and writes down, frame by frame, the sounds each of
// their moments should make.
class CarWitness {
 public:
  CarWitness(engine::World& world, Main::Stage& stage) : _world(world) {
    for (const auto& ref : stage.Cars()) {
      CarCore* car = ref.Get();
      auto driving = std::make_shared<bool>(false);
      _bag.Add(car->OnSelect().Subscribe([this](const engine::Unit&) { Expect("select"); }));
      _bag.Add(car->OnBeginMove().Subscribe([this](const engine::Unit&) { Expect("send"); }));
      _bag.Add(car->GetSceneObject().GetComponentInChildren<CarMover>()->OnDriveStart().Subscribe(
          [this, driving](const engine::Unit&) {
            *driving = true;
            Expect("engine");
          }));
      _bag.Add(car->OnEndMove().Subscribe([this, car, driving](const engine::Unit&) {
        if (!*driving) return;
        *driving = false;
        Expect("engine", AudioCueKind::Stop);
        Expect("park");
        if (car->GoalAchieved()) Expect("chime");
      }));
      _bag.Add(car->OnMissTake().Subscribe([this](const engine::Unit&) { Expect("refuse"); }));
    }
  }
  const std::vector<std::string>& Expected() const { return _expected; }

 private:
  void Expect(const std::string& cue, AudioCueKind kind = AudioCueKind::Play) {
    _expected.push_back(Line(_world.FrameCount(), cue, kind));
  }
  engine::World& _world;
  engine::DisposableBag _bag;
  std::vector<std::string> _expected;
};

class SoundTest : public MainSceneTest {
 public:
  void TearDown() override {
    if (runner) engine::Audio::Of(world()).AttachRecorder(nullptr);
    MainSceneTest::TearDown();
  }
  // A launch whose recording hears the scene from its first frame.
  void LaunchRecorded(int level) {
    SaveData::Initialize();
    SaveData::SetLevel(level);
    if (level > 1) SaveData::SetCompletedLevel(level - 1);
    SaveData::Save();
    player.reset();
    runner = std::make_unique<engine::HeadlessRunner>();
    engine::WriteBehind::Of(world()).SetWaitsBlock(blockingWriteWaits);
    player = std::make_unique<TapPlayer>(*runner);
    recorder = std::make_unique<engine::AudioRecorder>(true);
    engine::Audio::Of(world()).AttachRecorder(recorder.get());
    runner->Start(kMainSceneName);
    runner->RunFrames(1);
  }
  std::vector<std::string> CarCuesHeard(uint64_t from = 0) const {
    std::vector<std::string> out;
    for (const auto& c : recorder->Cues())
      if (c.frame >= from && kCarCues.contains(c.cue)) out.push_back(Line(c.frame, c.cue, c.kind));
    return out;
  }
  std::vector<uint64_t> FramesOf(const std::string& cue) const {
    std::vector<uint64_t> out;
    for (const auto& c : recorder->Named(cue))
      if (c.kind == AudioCueKind::Play) out.push_back(c.frame);
    return out;
  }
  engine::Audio& Audio() { return engine::Audio::Of(world()); }

  std::unique_ptr<engine::AudioRecorder> recorder;
};

TEST_F(SoundTest, ARecordedSolutionSoundsEachMomentInItsFrameOnce) {
  // Level 5 sends a car to a space of another number first: a park without a chime.
  for (const int level : {1, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    FreshStart();
    LaunchRecorded(level);
    EXPECT_EQ(recorder->Count("music", AudioCueKind::Music), 1);
    PressPlay();
    EXPECT_EQ(FramesOf("swish").size(), 2u) << "the curtain closed over home and opened on the lot";
    CarWitness witness(world(), *Stage());
    const LevelCase& solution = Levels()[level - 1];
    ASSERT_TRUE(player->PlaySolution(solution));
    EXPECT_EQ(CarCuesHeard(), witness.Expected());
    EXPECT_EQ(recorder->Count("engine"), static_cast<int>(solution.solution.size()));
    EXPECT_EQ(recorder->Count("engine", AudioCueKind::Stop), static_cast<int>(solution.solution.size()));
    EXPECT_EQ(recorder->Count("park"), static_cast<int>(solution.solution.size()));
    int ownSpace = 0;
    for (const Move& m : solution.solution) ownSpace += std::string(m.car) == m.space;
    EXPECT_EQ(recorder->Count("chime"), ownSpace);

    // The complete screen: the fanfare as it opens, each star as it pops, clinks as the coins
    // are counted in, and the music low under the fanfare.
    ASSERT_TRUE(WaitForCompleteScreen());
    float lowestMusic = 1;
    auto& screen = CompleteScreen();
    std::vector<uint64_t> starShown;
    while (!screen._continueButton->interactable && world().FrameCount() < 3000) {
      runner->RunFrames(1);
      lowestMusic = std::min(lowestMusic, Audio().GetMixer().MusicGain());
      for (size_t i = starShown.size(); i < 3; ++i) {
        auto info = screen._stars[i]->_animator->GetCurrentStateInfo();
        if (info.IsName("Show") && info.normalizedTime < 0.2f) starShown.push_back(world().FrameCount());
        break;
      }
    }
    ASSERT_EQ(FramesOf("fanfare").size(), 1u);
    EXPECT_LT(lowestMusic, 0.5f * 0.4f);
    EXPECT_EQ(FramesOf("star"), starShown);
    // The reward's coins fly from the card into the header once the stars have shown, and
    // clink as they land. (Earlier clinks are the first-play bonus counted in at home.)
    const uint64_t revealed = world().FrameCount();
    CoinUI& header = *InGame()._coinUI.Get();
    ASSERT_TRUE(runner->RunUntil([&] { return header.HeldBack() == 0 && !InGame()._coinAttractor->IsPlaying(); }, 120));
    std::vector<uint64_t> coins;
    for (uint64_t frame : FramesOf("coin"))
      if (frame + 1 >= revealed) coins.push_back(frame);
    ASSERT_GE(coins.size(), 2u) << "the reward's coins landed without a sound";
    EXPECT_LE(coins.back() - revealed, 60u) << "clinks long after the coins landed";

    const int buttons = recorder->Count("button");
    player->Tap(*screen._continueButton.Get());
    EXPECT_EQ(recorder->Count("button"), buttons + 1);
    ASSERT_TRUE(runner->RunUntil([&] { return CurtainState() == "Hide" && CurtainDone(); }, 200));
    EXPECT_EQ(FramesOf("swish").size(), 4u);
    EXPECT_EQ(FramesOf("fanfare").size(), 1u);
    EXPECT_LT(recorder->Peak(), 1.0f) << "no clipping in a whole level's mix";
    // For looking at or listening to: the level's whole mix, when a folder is given.
    if (const char* dump = std::getenv("VELMORA_SOUND_DUMP")) {
      const auto bytes = engine::EncodeWav(recorder->Samples(), engine::Mixer::kDefaultSampleRate);
      std::ofstream(std::filesystem::path(dump) / ("level_" + std::to_string(level) + "_mix.wav"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
}

TEST_F(SoundTest, TheSwitchSilencesEverythingAtOnceAndIsKeptAcrossARestart) {
  LaunchRecorded(1);
  PressPlay();
  const Move first = Levels()[0].solution[0];
  CarCore& car = player->Car(first.car);
  ASSERT_TRUE(runner->RunUntil([&] { return car.IsSelectable(); }, 300));
  player->TapWorld(car.Position());
  player->TapWorld(player->Space(first.space).CenterPosition());
  ASSERT_TRUE(runner->RunUntil([&] { return recorder->Count("engine") == 1; }, 60));
  ASSERT_TRUE(car.IsMoving());

  SoundManager::SetIsEnabled(false);
  EXPECT_EQ(Audio().GetMixer().ActiveVoices(), 0) << "the engine stops mid-drive";
  EXPECT_FALSE(Audio().GetMixer().IsMusicPlaying());
  recorder->Clear();
  ASSERT_TRUE(runner->RunUntil([&] { return !car.IsMoving(); }, 300));
  ASSERT_TRUE(player->Play(Levels()[0].solution[1]));
  ASSERT_TRUE(WaitForCompleteScreen());
  runner->RunSeconds(2);
  EXPECT_TRUE(recorder->Cues().empty()) << recorder->Cues().front().cue;
  runner->RunFrames(30);
  ASSERT_GT(recorder->Samples().size(), 48000u);
  for (size_t i = recorder->Samples().size() - 48000; i < recorder->Samples().size(); ++i)
    ASSERT_EQ(recorder->Samples()[i], 0.0f);

  // A restart reads the switch back from the disk.
  engine::Audio::Of(world()).AttachRecorder(nullptr);
  engine::ResetPreferences();
  LaunchRecorded(2);
  EXPECT_FALSE(SoundManager::IsEnabled());
  EXPECT_FALSE(Audio().IsEnabled());
  PressPlay();
  EXPECT_TRUE(recorder->Cues().empty());

  // The settings dialog's sound button turns it back on, music first.
  auto* settings = ::Wirra::Game::SettingsCanvas::Instance();
  ASSERT_NE(settings, nullptr);
  engine::CancellationSource source;
  engine::Task<::Wirra::Game::SettingsCanvas::Result> shown = settings->ShowAsync(false, source.Token());
  runner->RunFrames(10);
  settings->_soundButton->Click();
  EXPECT_TRUE(SoundManager::IsEnabled());
  EXPECT_EQ(recorder->Count("music", AudioCueKind::Music), 1);
  EXPECT_TRUE(Audio().GetMixer().IsMusicPlaying());
  settings->_closeButton->Click();
  runner->RunFrames(2);
  EXPECT_TRUE(shown.IsCompleted());
  engine::ResetPreferences();
  EXPECT_TRUE(SoundManager::IsEnabled()) << "stored";
}

TEST_F(SoundTest, ARetryMidDriveStopsTheEngineAndThePlayAgainSoundsEachMomentOnce) {
  LaunchRecorded(1);
  PressPlay();
  engine::Ref<Main::Stage> firstStage(*Stage());
  const Move first = Levels()[0].solution[0];
  CarCore& car = player->Car(first.car);
  ASSERT_TRUE(runner->RunUntil([&] { return car.IsSelectable(); }, 300));
  player->TapWorld(car.Position());
  player->TapWorld(player->Space(first.space).CenterPosition());
  ASSERT_TRUE(runner->RunUntil([&] { return recorder->Count("engine") == 1; }, 60));
  player->Tap(*InGame()._retryButton.Get());
  ASSERT_TRUE(
      runner->RunUntil([&] { return !firstStage && Stage() && CurtainDone() && CurtainState() == "Hide"; }, 200));
  EXPECT_EQ(recorder->Count("engine", AudioCueKind::Stop), 1) << "the drive cut short by the retry";
  EXPECT_EQ(recorder->Count("park"), 0);
  EXPECT_FALSE(Audio().IsPlaying(recorder->Named("engine").front().voice));

  const uint64_t from = world().FrameCount();
  CarWitness witness(world(), *Stage());
  ASSERT_TRUE(player->PlaySolution(Levels()[0]));
  EXPECT_EQ(CarCuesHeard(from), witness.Expected());
  EXPECT_EQ(recorder->Count("select"), 3) << "one on the first try, two on the second";
}

TEST_F(SoundTest, PausesHoldTheMixAndQuittingStopsIt) {
  LaunchRecorded(1);
  PressPlay();
  auto& events = engine::ApplicationEvents::Of(world());
  events.SendPause(true);
  EXPECT_TRUE(Audio().GetMixer().IsPaused()) << "focus lost or minimised";
  events.SendPause(false);
  EXPECT_FALSE(Audio().GetMixer().IsPaused());

  auto* pause = ::Wirra::Game::PauseCanvas::Instance();
  ASSERT_NE(pause, nullptr);
  engine::CancellationSource source;
  engine::Task<::Wirra::Game::PauseCanvas::Result> shown = pause->ShowAsync(source.Token());
  EXPECT_TRUE(Audio().GetMixer().IsPaused()) << "the pause dialog";
  runner->RunFrames(10);
  pause->_closeButton->Click();
  runner->RunFrames(2);
  EXPECT_TRUE(shown.IsCompleted());
  EXPECT_FALSE(Audio().GetMixer().IsPaused());

  // Settings opened from the pause dialog hides that dialog, yet the game stays paused under it.
  auto shownFully = [](engine::Animator& animator) {
    auto state = animator.GetCurrentStateInfo();
    return state.IsName("Show") && state.normalizedTime >= 1;
  };
  auto* settings = ::Wirra::Game::SettingsCanvas::Instance();
  ASSERT_NE(settings, nullptr);
  player->Tap(*InGame()._pauseButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return shownFully(*pause->_animator.Get()); }, 30));
  player->Tap(*pause->_settingsButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return shownFully(*settings->_animator.Get()); }, 30));
  runner->RunFrames(5);
  EXPECT_TRUE(Audio().GetMixer().IsPaused()) << "the sound came back under settings over a paused game";
  player->Tap(*settings->_closeButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return shownFully(*pause->_animator.Get()); }, 30));
  EXPECT_TRUE(Audio().GetMixer().IsPaused()) << "back on the pause dialog";
  player->Tap(*pause->_resuumeButton.Get());
  runner->RunFrames(2);
  EXPECT_FALSE(Audio().GetMixer().IsPaused()) << "resumed with the game";

  EXPECT_TRUE(Audio().GetMixer().IsMusicPlaying());
  events.SendQuit();
  EXPECT_FALSE(Audio().GetMixer().IsMusicPlaying());
  EXPECT_EQ(Audio().GetMixer().ActiveVoices(), 0);
}

}  // namespace
}  // namespace Velmora::Main::testing
