// The process-wide layer-name table.
#include "engine/core/layers.h"

#include <array>
#include <stdexcept>

namespace engine {
namespace {

// Layer names live in one array indexed by layer number, filled with the built-in names on first
// use. An empty string marks an unnamed layer. Register and GetMask both resolve names through
// NameToLayer's linear search.
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

void LayerTable::Register(int layer, std::string name) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0-31");
  int existing = NameToLayer(name);
  // Repeating a layer's own name passes; a new name replaces its old one.
  if (existing >= 0 && existing != layer)
    throw std::invalid_argument("layer name '" + name + "' already names layer " + std::to_string(existing));
  Names()[static_cast<size_t>(layer)] = std::move(name);
}

int LayerTable::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed slot, layer 3.
  if (name.empty()) return -1;
  auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerTable::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<size_t>(layer)];
}

uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) {
  // For example, "Water" and "UI" give 1<<4 | 1<<5 = 0x30.
  uint32_t mask = 0;
  for (auto name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace engine
