// A font file: checked, and when it passes, measured and baked into an atlas as the renderer does.
#include "fuzz/fuzz_support.h"

#include "engine/ui/font.h"

// Turns the input into a font and checks that each baked glyph's rectangle lies inside the atlas.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  const auto file = WriteInput("font.ttf", data, size);
  std::unique_ptr<engine::Font> font;
  try {
    font = engine::Font::Load(file.string());
  } catch (const std::runtime_error&) {
    // Refusing a bad font is a normal result; an exception of another kind would escape and end
    // the run.
    return 0;
  }
  (void)font->MeasureWidth("Level 12 AVA \xC3\x85\xC3\xA9 \xF0\x9F\x98\x80", 48);
  (void)font->LineHeight(48);
  std::vector<uint32_t> codepoints = engine::Font::PrintableAscii();
  // Beyond ASCII: two accented letters, one code point above 0xFFFF, a noncharacter and the
  // highest code point Unicode has.
  codepoints.insert(codepoints.end(), {0xC5, 0xE9, 0x1F600, 0xFFFF, 0x10FFFF});
  const engine::FontAtlas atlas = font->BakeAtlas(40, codepoints, 256, 256, 1);
  for (const auto& glyph : atlas.glyphs)
    if (glyph.x < 0 || glyph.y < 0 || glyph.x + glyph.width > atlas.width || glyph.y + glyph.height > atlas.height)
      Defect("a glyph placed outside its atlas");
  return 0;
}
