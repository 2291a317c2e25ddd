// Starting the outside services in order.
#include "game/services/third_party_sdk_manager.h"

#include "engine/async/async.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application_info.h"
#include "game/services/adjust_sdk.h"
#include "game/services/facebook_sdk.h"
#include "game/services/game_analytics_sdk.h"

namespace Tandri::ThirdPartySdk {

// Runs the start as one coroutine that belongs to a manager object, while its progress is kept in
// static flags that outlive the object. Initialize claims the start, finds or makes the manager
// and launches InitializeSdk, which loads the settings, builds the four wrappers and takes them in
// array order, waiting on each. OnDestroy withdraws what the object had published, so that a later
// call can begin again.
void ThirdPartySdkManager::Initialize(std::function<void()> onInitialized) {
  // Once started, a second call (the start-up scene entered again) must not start a second chain.
  if (_isInitialized || _starting) return;
  _starting = true;
  ThirdPartySdkManager& manager = FindOrCreateInstance();
  // Marks this manager as the owner of the start, so that the end of another one does not clear
  // `_starting`.
  manager._runsTheStart = true;
  // Nobody awaits the task; the token ends its waits when the object is destroyed.
  manager.InitializeSdk(std::move(onInitialized), manager.GetCancellationTokenOnDestroy()).Forget();
}

ThirdPartySdkManager& ThirdPartySdkManager::FindOrCreateInstance() {
  engine::World& world = engine::World::Current();
  if (!_instance) _instance = engine::Ref<ThirdPartySdkManager>(world.FindObjectOfType<ThirdPartySdkManager>(false));
  if (!_instance)
    _instance = engine::Ref<ThirdPartySdkManager>(
        &world.CreateObject("ThirdPartySdkManager").AddComponent<ThirdPartySdkManager>());
  // Repeated on every call, so a manager found in a scene is kept just like one made here.
  world.MarkPersistent(_instance->GetSceneObject());
  return *_instance;
}

engine::Task<> ThirdPartySdkManager::InitializeSdk(std::function<void()> onInitialized,
                                                   engine::CancellationToken token) {
  try {
    _settings = ThirdPartySdkSettings::LoadResource(ThirdPartySdkSettings::ResourceName);
  } catch (const engine::AssetError& error) {
    // Not passed on: `_settings` stays empty, so a damaged asset ends the same way as an absent
    // one.
    engine::Logger::Error(error.what());
  }
  if (!_settings) {
    engine::Logger::Warning("ThirdPartySdkSettings is missing or unreadable: running without outside services");
    co_return;
  }

  const bool developmentBuild = engine::IsDevelopmentBuild();
  using Advertising = ::Tandri::ThirdPartySdk::MaxSdk;
  auto advertising = std::make_unique<Advertising>(Advertising::Clock(), token);
  // Taken before the move; moving a unique_ptr leaves the object at the same address.
  _maxSdk = advertising.get();
  _sdks[0] = std::move(advertising);
  _sdks[1] = std::make_unique<AdjustSdk>(developmentBuild);
  _sdks[2] = std::make_unique<FacebookSdk>();
  _sdks[3] = std::make_unique<GameAnalyticsSdk>(developmentBuild);

  for (auto& sdk : _sdks) {
    IThirdPartySdk* current = sdk.get();
    current->Initialize(*_settings);
    // A wrapper that is ready at once costs no wait, so if all four are, the whole chain finishes
    // inside Initialize.
    if (current->IsInitialized()) continue;
    engine::WaitUntil ready([current] { return current->IsInitialized(); }, token);
    co_await ready;
  }
  // Set before the callback, which therefore already sees IsInitialized as true.
  _isInitialized = true;
  _starting = false;
  if (onInitialized) onInitialized();
}

void ThirdPartySdkManager::OnDestroy() {
  // The wrappers die with this object; nothing may reach them through the static accessor after.
  if (_sdks[0] && _sdks[0].get() == _maxSdk) _maxSdk = nullptr;
  // A start cut short by the object's end no longer blocks a new one.
  if (_runsTheStart && !_isInitialized) _starting = false;
}

void ThirdPartySdkManager::ResetForTests() {
  // Clears only the static state; a manager object still in a world is not destroyed.
  _instance = {};
  _isInitialized = false;
  _starting = false;
  _maxSdk = nullptr;
}

}  // namespace Tandri::ThirdPartySdk
