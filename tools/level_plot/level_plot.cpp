// level_plot: draws the catalogue's difficulty curve as a PNG from level_check's JSON report
// (--json-out): one bar per level, its height the difficulty score, its colour the detours
// (light to dark), with a grid line every 5 points. No text: the level number is the bar's place.
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: level_plot report.json curve.png\n";
    return 2;
  }
  nlohmann::json report;
  try {
    report = nlohmann::json::parse(std::ifstream(argv[1]));
  } catch (const std::exception& error) {
    std::cerr << argv[1] << ": " << error.what() << "\n";
    return 2;
  }
  std::vector<std::pair<double, int>> bars;  // score, detours
  for (const auto& level : report.at("levels")) {
    const auto& m = level.value("metrics", nlohmann::json::object());
    bars.emplace_back(m.value("score", 0.0), std::max(0, m.value("detours", 0)));
  }
  if (bars.empty()) {
    std::cerr << "no level in the report\n";
    return 2;
  }
  const int width = 960, height = 480, margin = 30, slot = (width - 2 * margin) / static_cast<int>(bars.size());
  double top = 5;
  for (auto [score, detours] : bars) top = std::max(top, score);
  top = 5 * std::ceil(top / 5);
  std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3), 255);
  auto fill = [&](int x0, int y0, int x1, int y1, std::array<unsigned char, 3> c) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        std::copy(c.begin(), c.end(), pixels.begin() + (y * width + x) * 3);
  };
  auto yOf = [&](double value) { return height - margin - static_cast<int>(value / top * (height - 2 * margin)); };
  for (double v = 0; v <= top; v += 5) fill(margin, yOf(v), width - margin, yOf(v) + 1, {200, 200, 200});
  for (size_t i = 0; i < bars.size(); ++i) {
    auto [score, detours] = bars[i];
    unsigned char shade = static_cast<unsigned char>(std::max(30, 210 - 45 * detours));
    int x = margin + static_cast<int>(i) * slot;
    fill(x + slot / 8, yOf(score), x + slot - slot / 8, yOf(0),
         {shade, static_cast<unsigned char>(shade / 2 + 60), 220});
    // Every tenth level marked under its bar.
    if ((i + 1) % 10 == 0)
      fill(x + slot / 4, height - margin + 6, x + slot - slot / 4, height - margin + 12, {220, 80, 60});
  }
  if (!stbi_write_png(argv[2], width, height, 3, pixels.data(), width * 3)) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
