// Layer names and masks. Layers 0-31 are numbered; a few are named by the engine and the game
// names its own ("Car", "Obstacle", ...) at start-up.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kUiLayer = 5;

class LayerTable {
 public:
  // Names a layer; throws if the number is outside 0-31 or the name is taken by another layer.
  static void Register(int layer, std::string name);
  // -1 when no layer has this name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Mask with the bits of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// What a ray cast hits when no mask is given: everything but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

}  // namespace engine
