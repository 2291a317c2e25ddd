/*
 * Lists the options DebugPanel holds in a Dear ImGui window and feeds that window SDL events. F1
 * flips DebugPanel's open flag, and the first opening builds the ImGui context with its SDL2 and
 * OpenGL3 backends. Until then, drawing does nothing and events other than F1 are left to the
 * game. Each draw runs one whole ImGui frame and hands edits and clicks to the options' own
 * callbacks.
 */
#include "engine/app/window_debug_panel.h"

#include "engine/platform/debug_panel.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <map>
#include <string>

namespace engine {

WindowDebugPanel::~WindowDebugPanel() {
  if (!_created) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void WindowDebugPanel::EnsureContext() {
  if (_created) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written next to the game
  io.FontGlobalScale = 1.5f;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(_window), _glContext);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  _created = true;
}

// The open flag lives in DebugPanel, outside this object, so it alone does not prove that a
// context exists here.
bool WindowDebugPanel::IsActive() const { return _created && DebugPanel::IsOpen(); }

bool WindowDebugPanel::HandleEvent(const void* sdlEvent) {
  if (!DebugPanel::IsInitialized()) return false;
  const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
  // Key repeats are skipped, or holding F1 would flick the panel open and shut.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
    DebugPanel::SetOpen(!DebugPanel::IsOpen());
    if (DebugPanel::IsOpen()) EnsureContext();
    return true;
  }
  if (!IsActive()) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // ImGui works out its capture flags in NewFrame, so the answer reflects the last frame
      // drawn, not this event.
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void WindowDebugPanel::Draw() {
  if (!IsActive()) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, 0), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Debug Options")) {
    for (const std::string& category : DebugPanel::Categories()) {
      if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
      // Scopes widget IDs by category, so options of the same name in two categories do not clash.
      ImGui::PushID(category.c_str());
      for (const auto& option : DebugPanel::IntOptions()) {
        if (option.category != category) continue;
        // The field edits a copy and applies it on Enter, so half-typed numbers never reach the game.
        static std::map<std::string, int> editing;
        auto [it, fresh] = editing.try_emplace(category + "/" + option.name, option.get());
        // While no widget is active the copy follows the game's value; during an edit it is left
        // alone, so typing is not overwritten.
        if (!ImGui::IsAnyItemActive() && !fresh) it->second = option.get();
        if (ImGui::InputInt(option.name.c_str(), &it->second, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue))
          option.set(it->second);
      }
      for (const auto& option : DebugPanel::ButtonOptions()) {
        if (option.category != category) continue;
        if (ImGui::Button(option.name.c_str(), ImVec2(-1, 0))) option.press();
      }
      ImGui::PopID();
    }
  }
  // ImGui wants End for every Begin, even when Begin returned false for a collapsed window.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
