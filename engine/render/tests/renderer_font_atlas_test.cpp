// The renderer's font atlas: cut to the rows its glyphs take, with free rows left at the bottom
// for the solid block, and its bitmap handed over whole to every renderer that asks, while the
// atlas itself keeps none.
#include "engine/render/text_mesher.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RendererFontAtlasTest, IsCutToItsGlyphsAndHandsItsBitmapToEveryRenderer) {
  const FontAtlas& atlas = RendererFontAtlas();
  EXPECT_TRUE(atlas.complete);
  EXPECT_LT(atlas.height, 512) << "the game's glyphs take less than half of the baking height";
  EXPECT_EQ(atlas.height & (atlas.height - 1), 0) << "a power of two: " << atlas.height;
  for (const FontAtlasGlyph& glyph : atlas.glyphs) {
    EXPECT_LE(glyph.x + glyph.width, atlas.width) << glyph.codepoint;
    EXPECT_LE(glyph.y + glyph.height, atlas.height - kRendererAtlasFreeRows) << glyph.codepoint;
  }
  ASSERT_NE(atlas.Find('A'), nullptr);
  ASSERT_NE(atlas.Find(0x2714), nullptr);

  const std::vector<uint8_t> first = RendererFontAtlasPixels();
  ASSERT_EQ(first.size(), static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height));
  EXPECT_TRUE(atlas.pixels.empty()) << "the atlas keeps no copy once the bitmap is handed over";
  // Ink where the letter is: the bitmap is the glyphs', not a blank of the right size.
  const FontAtlasGlyph& a = *atlas.Find('A');
  int inked = 0;
  for (int y = a.y; y < a.y + a.height; ++y)
    for (int x = a.x; x < a.x + a.width; ++x) inked += first[static_cast<size_t>(y * atlas.width + x)] > 128;
  EXPECT_GT(inked, 100);
  EXPECT_EQ(RendererFontAtlasPixels(), first) << "a second window's renderer gets the same bitmap";
}
