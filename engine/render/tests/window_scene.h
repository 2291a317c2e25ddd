// What the window tests share: a fixed scene (a top-down camera over three boxes, a canvas with
// a label and a button) and a fixture that skips without a display and points the data folder
// at a fresh temporary folder (removed afterwards with the screenshots beside it).
#pragma once

#include "engine/app/window_app.h"
#include "engine/core/camera.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace engine::window_tests {

inline bool HasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

// A top-down camera over three boxes and a canvas with a button and a label.
struct FixedScene {
  MeshRenderer* red = nullptr;
  MeshRenderer* outlined = nullptr;
  MeshRenderer* plain = nullptr;
  LayoutRect* labelRect = nullptr;
  Button* button = nullptr;
  int clicks = 0;

  explicit FixedScene(World& world) {
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    cameraObject.GetTransform().SetPosition({0, 12, 0});
    cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
    red = &Box(world, "red", {0, 0, 2}, {1, 0, 0, 1});
    outlined = &Box(world, "outlined", {-2, 0, -1}, {0.2f, 0.2f, 0.9f, 1});
    outlined->outline = true;
    outlined->outlineColor = {0, 1, 0, 1};
    outlined->outlineWidth = 0.15f;
    plain = &Box(world, "plain", {2, 0, -1}, {0.2f, 0.2f, 0.9f, 1});

    auto& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& labelObject = world.CreateObject("Label", &canvasObject);
    labelRect = &labelObject.AddComponent<LayoutRect>();
    labelRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    labelRect->SetPivot({0.5f, 1});
    labelRect->SetSizeDelta({600, 160});
    labelRect->SetAnchoredPosition({0, -40});
    auto& text = labelObject.AddComponent<Text>();
    text.SetText("Level 12");
    text.SetFontSize(110);
    text.color = {1, 1, 1, 1};

    auto& buttonObject = world.CreateObject("Button", &canvasObject);
    auto& buttonRect = buttonObject.AddComponent<LayoutRect>();
    buttonRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    buttonRect.SetSizeDelta({500, 180});
    buttonRect.SetAnchoredPosition({0, 200});
    buttonObject.AddComponent<Image>().color = {0.9f, 0.6f, 0.1f, 1};
    button = &buttonObject.AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }

  static MeshRenderer& Box(World& world, const char* name, Vec3 position, Vec4 color) {
    auto& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetLocalScale({1.5f, 1, 1.5f});
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.material.color = color;
    return renderer;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run";
    folder = std::filesystem::temp_directory_path() / ("velmora-window-" + std::to_string(::getpid()));
    SetDataFolder(folder);
  }
  void TearDown() override {
    if (folder.empty()) return;
    std::filesystem::remove_all(ScreenshotFolder());
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

inline Vec2 ScreenOf(const Camera& camera, const Vec3& world) {
  Vec3 p = camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

// Pixels of (nearly) white inside an element's rectangle: its text, over the dark background.
inline int BrightPixelsIn(const FramePixels& frame, LayoutRect& rect) {
  auto corners = rect.GetWorldCorners();
  int bright = 0;
  for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[1].y); ++y)
    for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x)
      if (frame.At(x, y).r > 0.9f && frame.At(x, y).b > 0.9f) ++bright;
  return bright;
}

}  // namespace engine::window_tests
