// Text is laid out on the font's own advances and kerning: between two neighbouring glyphs the
// ink gap drawn equals the font's (right bearing of the first, kerning, left bearing of the
// second), within the atlas's pixel rounding. A layout that stepped by ink widths, skipped the
// kerning or counted it twice shows up here as a gap that is too wide or too narrow.
#include "engine/render/text_mesher.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

TEST(TextSpacingTest, InkGapsFollowTheFontsAdvancesAndKerning) {
  const Font& font = Font::Default();
  const float size = 64;
  for (std::string word : {"Level", "Level 12", "AVATAR", "Teleport"}) {
    std::vector<StreamBuffer::Vertex> quads;
    AppendTextLine(quads, font, word, size, {0, 0}, Vec4(1), [](Vec2 p) { return Vec3(p, 0); });
    // One quad per inked glyph; its left and right edges are the ink box.
    std::vector<std::pair<float, float>> ink;
    for (size_t i = 0; i < quads.size(); i += 6) ink.push_back({quads[i].position.x, quads[i + 1].position.x});
    std::string inked;
    for (char c : word)
      if (c != ' ') inked += c;
    ASSERT_EQ(ink.size(), inked.size()) << word;
    const float scale = font.ScaleForSize(size);
    for (size_t i = 0, k = 0; i + 1 < word.size(); ++i) {
      if (word[i] == ' ' || word[i + 1] == ' ') {
        if (word[i] != ' ') ++k;
        continue;
      }
      const GlyphMetrics& a = font.Glyph(static_cast<uint8_t>(word[i]));
      const GlyphMetrics& b = font.Glyph(static_cast<uint8_t>(word[i + 1]));
      float expected = static_cast<float>(a.advance - a.x1 + font.Kerning(word[i], word[i + 1]) + b.x0) * scale;
      float drawn = ink[k + 1].first - ink[k].second;
      EXPECT_NEAR(drawn, expected, 2.0f) << "'" << word[i] << word[i + 1] << "' in " << word;
      ++k;
    }
  }
}

}  // namespace
