// Simulating the particle systems of a world and announcing the plays that ended.
#include "engine/fx/particle_simulation.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/fx/particle_system_stopped_listener.h"
#include "engine/fx/particle_system.h"

#include <utility>

namespace engine {

void ParticleSimulation::Add(ParticleSystem& system) { _systems.emplace_back(&system); }

void ParticleSimulation::OnAdvance() {
  const double scaled = _world.DeltaTimeExact();
  const double unscaled = _world.UnscaledDeltaTimeExact();
  // Systems made by a listener during the pass start next frame.
  const size_t count = _systems.size();
  for (size_t i = 0; i < count; ++i) {
    ParticleSystem* system = _systems[i].Get();
    if (system && system->IsActiveAndEnabled()) system->Simulate(system->settings.useUnscaledTime ? unscaled : scaled);
  }

  // Which plays ended is settled before anyone hears of it: a listener may deactivate or
  // destroy objects, or play other effects.
  std::vector<Ref<ParticleSystem>> ended;
  for (size_t i = 0; i < count; ++i) {
    ParticleSystem* system = _systems[i].Get();
    if (system && system->IsActiveAndEnabled() && system->TakeStopNotification()) ended.emplace_back(system);
  }
  for (const Ref<ParticleSystem>& ref : ended) {
    ParticleSystem* system = ref.Get();
    if (!system) continue;
    std::vector<std::pair<Ref<Component>, IParticleSystemStoppedListener*>> listeners;
    for (const auto& component : system->GetSceneObject().Components())
      if (component->IsAlive())
        if (auto* listener = dynamic_cast<IParticleSystemStoppedListener*>(component.get()))
          listeners.emplace_back(Ref<Component>(component.get()), listener);
    for (auto& [component, listener] : listeners) {
      if (!component) continue;
      try {
        listener->OnParticleSystemStopped();
      } catch (const std::exception& error) {
        const Component& failed = *component;
        Logger::Error(fmt::format("{}.OnParticleSystemStopped on '{}': {}", DemangledName(typeid(failed)),
                                  failed.GetSceneObject().Name(), error.what()));
      }
    }
  }
  std::erase_if(_systems, [](const Ref<ParticleSystem>& s) { return s.IsNone(); });
}

}  // namespace engine
