// Every caption of every button of the real scene "Main" (home, in-game screen, result screens
// and dialogs, shown or not) reads against what it is drawn on: a contrast of at least 4.5:1.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/color_contrast.h"

using namespace Velmora::Main::testing;

namespace {

class ReadabilityTest : public MainSceneTest {};

// The nearest opaque image at or above the text: what the text is drawn on.
const engine::Image* Backdrop(engine::SceneObject* object) {
  for (; object; object = object->Parent())
    if (auto* image = object->GetComponent<engine::Image>(); image && image->color.a >= 0.5f) return image;
  return nullptr;
}

TEST_F(ReadabilityTest, EveryButtonCaptionHasAContrastOfAtLeastFourAndAHalf) {
  Launch();
  int captions = 0;
  for (engine::Button* button : world().FindObjectsOfType<engine::Button>(true))
    for (engine::Text* text : button->GetSceneObject().GetComponentsInChildren<engine::Text>(true)) {
      if (text->GetText().empty()) continue;
      const engine::Image* backdrop = Backdrop(&text->GetSceneObject());
      ASSERT_NE(backdrop, nullptr) << text->GetText();
      ++captions;
      EXPECT_GE(ColorContrast::Ratio(text->color, backdrop->color), 4.5f)
          << "\"" << text->GetText() << "\" on " << backdrop->GetSceneObject().Name();
    }
  EXPECT_GT(captions, 5);
}

}  // namespace
