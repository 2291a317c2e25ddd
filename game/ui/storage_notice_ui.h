// A short notice that tells the player when their progress can't reach the device ("Progress could
// not be saved: storage is full") and, briefly, when it is saved again. It follows
// OstrelKit::Common::StorageStatus; play goes on underneath.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/kit/storage_status.h"

namespace Velmora::Main {

class StorageNoticeUI : public engine::Component {
 public:
  // How long "Progress saved" stays up once every write went through again.
  static constexpr double SavedAgainSeconds = 2.5;

  // --- authored ---
  // The notice's panel, shown and hidden here; the label inside it.
  engine::Ref<engine::SceneObject> _panel;
  engine::Ref<engine::Text> _label;

  bool IsShown() const;
  std::string Text() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply(const OstrelKit::Common::StorageNotice& notice);

  double _hideAt = -1;
};

}  // namespace Velmora::Main
