// Stand-in for the outside app-events service: it initialises on a later frame and then calls
// the completion callback once; while running it may cover the game with its own screens, which
// it reports through the hide callback (false when the game is covered, true when shown again).
// Tests choose whether the start succeeds and when the service covers the game. No network.
#pragma once

#include <functional>

namespace engine::sdk {

class AppEventsService {
 public:
  static bool IsInitialized();
  static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame);
  static void ActivateApp();
  static void SetAdvertiserTrackingEnabled(bool enabled);

  // Tests.
  static void SetInitFails(bool fails);
  // The service covers (false) or uncovers (true) the game; the hide callback hears it on the
  // next frame.
  static void SimulateGameShown(bool isGameShown);
  static int InitCalls();
  static int Activations();
  static bool IsAdvertiserTrackingEnabled();
  static void Reset();
};

}  // namespace engine::sdk
