/*
 * Keeps the registered options in one process-wide state that every function here shares. Adding
 * an option first notes its category, then moves the option into its list; a lookup scans that
 * list from the front. Opening is remembered even before initialisation, but the panel reports
 * itself open only when both flags are set.
 */
#include "engine/platform/debug_panel.h"

#include <algorithm>

namespace engine {
namespace {

struct PanelState {
  bool initialized = false;
  bool open = false;
  std::vector<DebugPanel::IntOption> ints;
  std::vector<DebugPanel::ButtonOption> buttons;
  std::vector<std::string> categories;
};

// Built on the first call, so registering from another file's static initialiser works whatever
// order those run in.
PanelState& State() {
  static PanelState state;
  return state;
}

void NoteCategory(const std::string& category) {
  auto& categories = State().categories;
  if (std::find(categories.begin(), categories.end(), category) == categories.end()) categories.push_back(category);
}

}  // namespace

void DebugPanel::Initialize() { State().initialized = true; }
bool DebugPanel::IsInitialized() { return State().initialized; }

void DebugPanel::AddInt(IntOption option) {
  // Has to come before the move below, which takes the category string along with the option.
  NoteCategory(option.category);
  State().ints.push_back(std::move(option));
}

void DebugPanel::AddButton(ButtonOption option) {
  NoteCategory(option.category);
  State().buttons.push_back(std::move(option));
}

const std::vector<DebugPanel::IntOption>& DebugPanel::IntOptions() { return State().ints; }
const std::vector<DebugPanel::ButtonOption>& DebugPanel::ButtonOptions() { return State().buttons; }
std::vector<std::string> DebugPanel::Categories() { return State().categories; }

// The pointer leads into the vector, so a later AddInt or Reset can leave it dangling. When two
// options share category and name, the first one added is found.
const DebugPanel::IntOption* DebugPanel::FindInt(const std::string& category, const std::string& name) {
  for (const auto& option : State().ints)
    if (option.category == category && option.name == name) return &option;
  return nullptr;
}

const DebugPanel::ButtonOption* DebugPanel::FindButton(const std::string& category, const std::string& name) {
  for (const auto& option : State().buttons)
    if (option.category == category && option.name == name) return &option;
  return nullptr;
}

bool DebugPanel::IsOpen() { return State().open && State().initialized; }
void DebugPanel::SetOpen(bool open) { State().open = open; }

void DebugPanel::Reset() { State() = PanelState{}; }

}  // namespace engine
