// A coin pickup a stage may hold: a coin model until it is taken, then a burst and a "+price"
// label. It never goes back to its first state.
#pragma once

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace Velmora::Main {

class Money : public engine::Component {
 public:
  // --- authoring ---
  void SetPrice(int price) { _price = price; }
  void SetModel(engine::SceneObject* model) { _model = engine::Ref<engine::SceneObject>(model); }
  void SetParticle(engine::ParticleSystem* particle) { _particle = engine::Ref<engine::ParticleSystem>(particle); }
  void SetCanvas(engine::Canvas* canvas) { _canvas = engine::Ref<engine::Canvas>(canvas); }
  void SetText(engine::Text* text) { _text = engine::Ref<engine::Text>(text); }

  int Price() const { return _price; }
  // Hides the coin and shows the burst and the label (both authored inactive until now).
  void Take();

 protected:
  void Start() override;

 private:
  int _price = 0;
  engine::Ref<engine::SceneObject> _model;
  engine::Ref<engine::ParticleSystem> _particle;
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::Text> _text;
};

}  // namespace Velmora::Main
