/*
 * Runs the start-up flow as one coroutine that Start launches and leaves running. It starts the
 * services, races their readiness against a time limit and then loads the main scene.
 */
#include "game/services/splash_scene.h"

#include "engine/async/awaitables.h"
#include "engine/async/when_any.h"
#include "engine/core/world.h"
#include "game/scenes/scene_names.h"
#include "game/services/third_party_sdk_manager.h"

namespace Velmora::Splash {
namespace {

engine::Task<> Timeout(engine::CancellationToken ct) { co_await engine::Delay(SplashScene::ReadinessTimeoutSeconds, ct); }

}  // namespace

void SplashScene::Start() { MainLoop(GetCancellationTokenOnDestroy()).Forget(); }

engine::Task<> SplashScene::MainLoop(engine::CancellationToken ct) {
  Tandri::ThirdPartySdk::ThirdPartySdkManager::Initialize();
  // The plain when-any: the loser is not cancelled, it ends with this component's token.
  using Tandri::ThirdPartySdk::ThirdPartySdkManager;
  // Checked again as frames pass; both waits share the token, so destroying the component ends
  // them.
  engine::Task<> ready = engine::WaitUntilAsync([] { return ThirdPartySdkManager::IsInitialized(); }, ct);
  engine::Task<> timeout = Timeout(ct);
  engine::Task<int> first = engine::WhenAny(ready, timeout);
  // Which wait won is not looked at: the main scene loads even if a service never gets ready.
  co_await first;
  engine::World::Current().LoadScene(kMainSceneName);
}

}  // namespace Velmora::Splash
