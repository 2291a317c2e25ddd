// The coin pickup's label and its taking.
#include "game/puzzle/money.h"

#include <fmt/format.h>

namespace Velmora::Main {

// Start writes the price into the label, so a price set after it does not show; Take then switches
// objects on and off, skipping unset references.
void Money::Start() {
  if (engine::Text* text = _text.Get()) text->SetText(fmt::format("+{0}", _price));
}

void Money::Take() {
  if (engine::SceneObject* model = _model.Get()) model->SetActive(false);
  if (engine::ParticleSystem* particle = _particle.Get()) particle->GetSceneObject().SetActive(true);
  if (engine::Canvas* canvas = _canvas.Get()) canvas->GetSceneObject().SetActive(true);
}

}  // namespace Velmora::Main
