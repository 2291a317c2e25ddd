// The authored result screens, present screen, dialogs and curtain: each builder makes one
// screen's whole hierarchy under `parent` (a canvas, or an element filling one), sets every
// editor-set field and returns the screen's component. Every screen starts hidden and lets the
// pointer through until its "Show" plays. Build them after the in-game screens, and the
// present screen after the complete screen and the curtain last, so each covers what it must.
#pragma once

#include "game/puzzle/game.h"
#include "game/ui/buy_power_up_canvas.h"
#include "game/ui/power_ups_ui.h"
#include "game/ui/stuck_prompt_ui.h"

#include "engine/core/world.h"
#include "game/progression/complete_canvas.h"
#include "game/progression/fail_canvas.h"
#include "game/progression/present_canvas.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/settings_canvas.h"
#include "game/ui/slot_full_canvas.h"
#include "game/ui/time_up_canvas.h"
#include "game/ui/transition_canvas.h"

namespace Velmora::Scenes {

// A card over a dimmed backdrop: "Level Complete!", three star slots that pop in, the "+{0}"
// coin reward, the bar towards the next present and "Continue" (greyed while it is dead).
Wirra::Game::CompleteCanvas& BuildCompleteCanvas(engine::World& world, engine::SceneObject& parent);
// "Level Failed" with a "Continue" button.
Wirra::Game::FailCanvas& BuildFailCanvas(engine::World& world, engine::SceneObject& parent);
// "A Present!" with the present's picture, its "×{0}" amount and "Claim".
Wirra::Game::PresentCanvas& BuildPresentCanvas(engine::World& world, engine::SceneObject& parent);
// "Paused" with "Resume", "Quit" and "Close".
Wirra::Game::PauseCanvas& BuildPauseCanvas(engine::World& world, engine::SceneObject& parent);
// "Settings" with "Haptics", "Sound", "Home" and "Close".
Wirra::Game::SettingsCanvas& BuildSettingsCanvas(engine::World& world, engine::SceneObject& parent);
// "Slots Full!": "Keep Playing" for a price (coin and amount) or "Free", and "Close".
// The offer of one more charge of a power-up run out.
Wirra::Game::BuyPowerUpCanvas& BuildBuyPowerUpCanvas(engine::World& world, engine::SceneObject& parent);

// The prompt over a lot with no move left, in the in-game screen.
Main::StuckPromptUI& BuildStuckPrompt(engine::World& world, engine::SceneObject& parent, Main::Game& game,
                                      Main::PowerUpsUI& teleport, Main::PowerUpsUI& fly);
Wirra::Game::SlotFullCanvas& BuildSlotFullCanvas(engine::World& world, engine::SceneObject& parent);
// "Time's Up!": the same choice as the slots-full dialog.
Wirra::Game::TimeUpCanvas& BuildTimeUpCanvas(engine::World& world, engine::SceneObject& parent);
// A full-screen deep-navy curtain with the game's name: "Show" fades it closed, "Hide" fades it
// open, 0.35 s each. It rests open and takes the pointer only while it is closed or moving.
Wirra::Game::TransitionCanvas& BuildTransitionCanvas(engine::World& world, engine::SceneObject& parent);

}  // namespace Velmora::Scenes
