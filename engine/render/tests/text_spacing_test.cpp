// Text is laid out on the font's own advances and kerning: between two neighbouring glyphs the
// ink gap drawn equals the font's (right bearing of the first, kerning, left bearing of the
// second), within the atlas's pixel rounding. A layout that stepped by ink widths, skipped the
// kerning or counted it twice shows up here as a gap that is too wide or too narrow. The game's
// font is held to an even rhythm as well: no gap inside a word may read as a break ("Leve l").
#include "engine/render/text_mesher.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// The ink gap between two neighbouring letters by the font's own numbers, at an em of `size`.
float InkGap(const Font& font, char left, char right, float size) {
  const GlyphMetrics& a = font.Glyph(static_cast<uint8_t>(left));
  const GlyphMetrics& b = font.Glyph(static_cast<uint8_t>(right));
  return static_cast<float>(a.advance - a.x1 + font.Kerning(left, right) + b.x0) * font.ScaleForSize(size);
}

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
    for (size_t i = 0, k = 0; i + 1 < word.size(); ++i) {
      if (word[i] == ' ' || word[i + 1] == ' ') {
        if (word[i] != ' ') ++k;
        continue;
      }
      float expected = InkGap(font, word[i], word[i + 1], size);
      float drawn = ink[k + 1].first - ink[k].second;
      EXPECT_NEAR(drawn, expected, 2.0f) << "'" << word[i] << word[i + 1] << "' in " << word;
      ++k;
    }
  }
}

// A gap wider than a stem and a quarter (the ink width of 'l') reads as a word break at label
// sizes; the widest pair of a well-spaced font is two stems side by side ("ll"), about one stem.
TEST(TextSpacingTest, NoGapInsideAWordOfTheGamesLabelsReadsAsABreak) {
  const Font& font = Font::Default();
  const float size = 36;
  const GlyphMetrics& l = font.Glyph('l');
  const float stem = static_cast<float>(l.x1 - l.x0) * font.ScaleForSize(size);
  for (std::string words : {"Level 12", "Retry", "Continue", "Settings", "Teleport", "No moves left", "Tap to fly"}) {
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == ' ' || words[i + 1] == ' ') continue;
      EXPECT_LE(InkGap(font, words[i], words[i + 1], size), 1.25f * stem)
          << "'" << words[i] << words[i + 1] << "' in " << words << " (stem " << stem << ")";
    }
  }
}

}  // namespace
