// Scene builders of the reward and progression pieces: the coin counter, a power-up button, the
// power-up tutorial bubble, the star fly-in effect and the home screen with its mission panel.
// Each builds one piece's complete hierarchy under `parent` (a canvas or an element under one),
// sets every authored field and returns the piece's component. Call them while the scene is
// being built, so the components wake once their fields are set.
#pragma once

#include "engine/core/world.h"
#include "game/progression/home_ui.h"
#include "game/ui/attractor_controller.h"
#include "game/ui/coin_ui.h"
#include "game/ui/power_up_choice_ui.h"
#include "game/ui/power_up_data.h"
#include "game/ui/power_ups_tutorial_ui.h"
#include "game/ui/power_ups_ui.h"
#include "game/ui/tutorial_message_ui.h"

#include <memory>
#include <vector>

namespace Velmora::Scenes {

// A pill at the parent's top-right corner with a coin and the animated count.
Main::CoinUI& BuildCoinCounter(engine::World& world, engine::SceneObject& parent);

// A round button 200 units across at `anchor` + `position`: the power-up's short name, a badge
// with the owned count, and a padlock skin reading "LVL n" below the unlock level.
Main::PowerUpsUI& BuildPowerUpButton(engine::World& world, engine::SceneObject& parent,
                                     std::shared_ptr<PowerUpData> definition, engine::Vec2 anchor,
                                     engine::Vec2 position);

// A speech bubble over whichever button it teaches. It is placed by the buttons' anchored
// positions, so `parent` must have the same rect as the buttons' parent and `anchor` must be the
// one the buttons were built with. Build it after the buttons' parent (not inside it): a button
// at its unlock level moves to the end of its siblings, and the bubble must still draw above it.
// It rests hidden and never takes the pointer.
Main::PowerUpsTutorialUI& BuildPowerUpsTutorial(engine::World& world, engine::SceneObject& parent,
                                                std::vector<std::shared_ptr<PowerUpData>> definitions,
                                                engine::Vec2 anchor = {0.5f, 0.0f});
// The line that says what a running power-up choice waits for, and the glow of its button.
Main::PowerUpChoiceUI& BuildPowerUpChoice(engine::World& world, engine::SceneObject& parent, Main::Game& game,
                                          Main::PowerUpsUI& teleport, Main::PowerUpsUI& fly);

// One coin of a reward flying in (an attractor effect).
engine::ObjectTemplate CoinEffect();

// The teaching levels' message bubble, in the in-game screen, fed by the game's current stage.
Main::TutorialMessageUI& BuildTutorialMessage(engine::World& world, engine::SceneObject& parent, Main::Game& game);

// A full-size layer that flies small stars; it draws above what was built before it.
Main::AttractorController& BuildAttractor(engine::World& world, engine::SceneObject& parent);

// The home screen: title, the "Level n" play button, the mission panel (gauge, target star,
// reward badge with ribbon, claim button), the star spawner and the star fly-in layer.
Main::HomeUI& BuildHomeScreen(engine::World& world, engine::SceneObject& parent);

}  // namespace Velmora::Scenes
