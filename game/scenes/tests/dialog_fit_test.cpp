// Every dialog card, the level-complete card among them, stays whole on the screen for phone
// shapes from 9:16 to 9:21, a squat tablet and landscape windows, and keeps its authored size
// where it already fits.
#include "game/scenes/tests/main_scene_fixture.h"

#include "game/ui/card_fitter.h"

using namespace Velmora;
using engine::Vec3;

namespace {

class DialogFitTest : public Velmora::Main::testing::MainSceneTest {};

TEST_F(DialogFitTest, EveryCardFitsEveryWindowShape) {
  struct Shape {
    const char* name;
    int width, height;
  };
  const Shape shapes[] = {{"9:16", 540, 960}, {"9:20", 1080, 2400}, {"9:21", 540, 1260},
                          {"3:4", 768, 1024}, {"16:9", 1280, 720},  {"900x700", 900, 700}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // Set before the launch, so the scene starts in this shape; a change of shape while it runs is
    // the next test's case.
    engine::Screen::SetSize(shape.width, shape.height);
    Launch();
    runner->RunFrames(2);
    auto fitters = world().FindObjectsOfType<Wirra::Game::CardFitter>(true);
    // Without this floor, a search that found no cards would let the loop below pass with nothing
    // checked.
    ASSERT_GE(fitters.size(), 8u) << "complete, fail, present, pause, settings, stuck, buy, slots full, time up";
    for (auto* fitter : fitters) {
      const std::string& name = fitter->GetSceneObject().GetTransform().Parent()->Owner().Name();
      // Half a pixel of rounding is allowed at each edge: at 540 wide, x may run from -0.5 to
      // 540.5.
      for (const Vec3& corner : fitter->card->GetWorldCorners())
        EXPECT_TRUE(corner.x >= -0.5f && corner.x <= shape.width + 0.5f && corner.y >= -0.5f &&
                    corner.y <= shape.height + 0.5f)
            << name << " card corner at (" << corner.x << ", " << corner.y << ")";
    }
    // 540x960 has the same proportions as the 1080x1920 set at the end, so here the complete card
    // must need no shrinking at all.
    if (std::string(shape.name) == "9:16") {
      auto* complete = CompleteScreen().GetSceneObject().FindChild("Fit");
      ASSERT_NE(complete, nullptr);
      EXPECT_EQ(complete->GetTransform().LocalScale().x, 1) << "a card that fits keeps its size";
    }
    FreshStart();
  }
  // The screen size is static and outlives the test's world, so it is put back for the tests that
  // follow.
  engine::Screen::SetSize(1080, 1920);
}

TEST_F(DialogFitTest, ACardRefitsWhenTheWindowChangesShapeWhileItIsUp) {
  engine::Screen::SetSize(540, 960);
  Launch();
  runner->RunFrames(2);
  auto* fit = CompleteScreen().GetSceneObject().FindChild("Fit");
  ASSERT_NE(fit, nullptr);
  auto* fitter = fit->GetComponent<Wirra::Game::CardFitter>();
  ASSERT_NE(fitter, nullptr);
  const float tall = fitter->GetTransform().LocalScale().x;
  engine::Screen::SetSize(1600, 600);
  runner->RunFrames(1);
  EXPECT_LT(fitter->GetTransform().LocalScale().x, tall) << "shrunk for the landscape window";
  engine::Screen::SetSize(540, 960);
  runner->RunFrames(1);
  // Compared exactly on purpose: a fit worked out from the already shrunk scale, not from the
  // card's own size, would drift on the way back.
  EXPECT_EQ(fitter->GetTransform().LocalScale().x, tall) << "and back";
  engine::Screen::SetSize(1080, 1920);
}

// The complete card changes its height with the form it shows; the fit follows the card.
TEST_F(DialogFitTest, TheCompleteCardIsRefittedWhenItsFormChangesItsHeight) {
  // A low landscape window makes height the limit. Where both forms fitted unshrunk, both scales
  // would be 1 and the comparison below would fail.
  engine::Screen::SetSize(1280, 720);
  Launch();
  runner->RunFrames(2);
  Wirra::Game::CompleteCanvas& complete = CompleteScreen();
  auto* fitter = complete.GetSceneObject().FindChild("Fit")->GetComponent<Wirra::Game::CardFitter>();
  // Gives the shown form 20 frames to settle, checks that it lies within the window's height, then
  // returns the scale it got. Only y is checked, as the forms differ in height.
  auto fitsAndScale = [&] {
    runner->RunFrames(20);
    for (const Vec3& corner : fitter->card->GetWorldCorners())
      EXPECT_TRUE(corner.y >= -0.5f && corner.y <= 720.5f) << "card corner at y " << corner.y;
    return fitter->GetTransform().LocalScale().x;
  };
  Wirra::Game::PresentProgress progress(5, 1);
  progress.SetValue(2);
  engine::CancellationSource tall;
  // Not awaited, since the card has to be measured while it is still up; cancelling the token ends
  // this showing before the plain form is asked for.
  engine::Task<> present =
      complete.ShowAsync(20, 3, progress, Wirra::Game::PresentCanvas::PresentData("gift", 3), tall.Token());
  float withBar = fitsAndScale();
  tall.Cancel();
  engine::CancellationSource plain;
  engine::Task<> shown = complete.ShowAsync(20, 3, plain.Token());
  // Strictly greater, so a scale left over from the taller form fails here even though the shorter
  // card would still fit the window.
  EXPECT_GT(fitsAndScale(), withBar) << "the shorter card needs less shrinking";
  plain.Cancel();
  runner->RunFrames(1);
  engine::Screen::SetSize(1080, 1920);
}

}  // namespace
