// Keeps its scene object (and the object's children) alive when another scene is loaded.
#pragma once

#include "engine/core/world.h"

namespace OstrelKit::Common {

class PersistentSceneObject : public engine::Component {
 protected:
  void Awake() override { GetWorld().MarkPersistent(GetSceneObject()); }
};

}  // namespace OstrelKit::Common
