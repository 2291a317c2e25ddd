// Damaged fonts are refused before stb_truetype reads them, with the file and the problem named,
// and a font that can't be used gives way to the game's own.
#include "engine/core/log.h"
#include "engine/platform/tests/temp_dir.h"
#include "engine/ui/font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

using engine::Font;
using engine::platform_test::ReadText;
using engine::platform_test::TempDir;
using engine::platform_test::WriteText;
using ::testing::HasSubstr;

// TrueType numbers are big-endian. Each char goes through uint8_t first, since a signed char of
// 0x80 or more would otherwise spread its sign bit over the higher bytes.
uint32_t Read32(const std::string& f, size_t at) {
  return (uint32_t(uint8_t(f[at])) << 24) | (uint32_t(uint8_t(f[at + 1])) << 16) | (uint32_t(uint8_t(f[at + 2])) << 8) |
         uint8_t(f[at + 3]);
}
uint16_t Read16(const std::string& f, size_t at) { return uint16_t((uint8_t(f[at]) << 8) | uint8_t(f[at + 1])); }
void Write16(std::string& f, size_t at, uint16_t v) {
  f[at] = char(v >> 8);
  f[at + 1] = char(v & 0xFF);
}
void Write32(std::string& f, size_t at, uint32_t v) {
  Write16(f, at, uint16_t(v >> 16));
  Write16(f, at + 2, uint16_t(v & 0xFFFF));
}
// The directory record of the table `tag`.
size_t Record(const std::string& f, const char* tag) {
  // The table count is at byte 4, and the 16-byte records follow a 12-byte header, so the record
  // at index 2 starts at 44.
  for (size_t i = 0; i < Read16(f, 4); ++i)
    if (f.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
  throw std::logic_error(std::string("no table ") + tag);
}
// A record holds the tag, checksum, offset and length, 4 bytes each: the offset is at +8 and the
// length, which one case below damages, at +12.
size_t TableAt(const std::string& f, const char* tag) { return Read32(f, Record(f, tag) + 8); }

// Makes the first composite glyph its own first component.
void ComponentCycle(std::string& f) {
  const size_t loca = TableAt(f, "loca"), glyf = TableAt(f, "glyf");
  // This 'head' field says how 'loca' stores its offsets: 1 for 32-bit byte offsets, 0 for 16-bit
  // values that are half the byte offset, hence the doubling below.
  const bool longLoca = Read16(f, TableAt(f, "head") + 50) == 1;
  for (uint16_t g = 0; g < Read16(f, TableAt(f, "maxp") + 4); ++g) {
    const size_t start = longLoca ? Read32(f, loca + 4u * g) : 2u * Read16(f, loca + 2u * g);
    const size_t end = longLoca ? Read32(f, loca + 4u * g + 4) : 2u * Read16(f, loca + 2u * g + 2);
    // A negative contour count marks a composite glyph. Equal offsets mean an empty glyph with no
    // header to read, so that is tested first.
    if (end > start && int16_t(Read16(f, glyf + start)) < 0) {
      // The 10-byte glyph header and the component's 2 bytes of flags come before its glyph index,
      // so the index is at +12.
      Write16(f, glyf + start + 12, g);
      return;
    }
  }
  throw std::logic_error("no composite glyph");
}

TEST(FontCheck, DamagedFontsAreRefusedWithTheProblemNamedAndGiveWayToTheGamesFont) {
  const std::string good = ReadText(VELMORA_FONT_FILE);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* problem;
  };
  // Each damage aims at one check and leaves the earlier ones satisfied: cutting the file in half,
  // for example, keeps the table directory whole but leaves a table outside the file. The 'loca'
  // case writes at 4 times the glyph count, which is the last entry only when the font uses 32-bit
  // offsets.
  const Case cases[] = {
      {"67 bytes", [](std::string& f) { f.resize(67); }, "the table directory runs past the end of the file"},
      {"a table past the end", [](std::string& f) { Write32(f, Record(f, "glyf") + 12, 0x7FFFFFFF); },
       "a table lies outside the file"},
      {"no units per em", [](std::string& f) { Write16(f, TableAt(f, "head") + 18, 0); },
       "units per em outside 16..16384"},
      {"more metrics than glyphs", [](std::string& f) { Write16(f, TableAt(f, "hhea") + 34, 0xFFFF); },
       "the metrics count doesn't fit the glyph count"},
      {"a glyph past its table",
       [](std::string& f) { Write32(f, TableAt(f, "loca") + 4u * Read16(f, TableAt(f, "maxp") + 4), 0x7FFFFFF0); },
       "a glyph lies outside the 'glyf' table"},
      {"a glyph made of itself", ComponentCycle, "glyph components that contain themselves"},
      {"cut in half", [](std::string& f) { f.resize(f.size() / 2); }, "a table lies outside the file"},
      {"an OpenType outline", [](std::string& f) { f.replace(0, 4, "OTTO"); }, "not a TrueType font"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so damage does not add up.
    std::string font = good;
    c.damage(font);
    const auto file = dir / (std::string(c.name) + ".ttf");
    WriteText(file, font);
    try {
      Font::Load(file.string());
      // Reached only when Load did not throw.
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr("'" + file.string() + "' is not a usable TrueType font: " + c.problem));
    }
    engine::LogCapture log;
    // Compares addresses: the fallback must be the shared default font itself, not another copy of
    // it.
    EXPECT_EQ(&Font::LoadOrDefault(file.string()), &Font::Default());
    EXPECT_TRUE(log.Contains("; using the bundled font"));
  }
}

TEST(FontCheck, AtlasBakingStaysInsideItsBitmapWhateverTheSizes) {
  const Font& font = Font::Default();
  // The sizes include a single-pixel bitmap, glyphs far larger than the bitmap, a bitmap only 2
  // pixels high, a tiny font size, and a negative width and padding.
  for (const auto& [pixels, width, height, padding] : std::vector<std::tuple<float, int, int, int>>{
           {64, 1, 1, 0}, {512, 64, 64, 1}, {8, 4096, 2, 3}, {0.01f, 16, 16, -5}, {64, -3, 100, 1}}) {
    const engine::FontAtlas atlas = font.BakeAtlas(pixels, Font::PrintableAscii(), width, height, padding);
    for (const auto& glyph : atlas.glyphs) {
      EXPECT_GE(glyph.x, 0);
      // Measured against the size the atlas reports, not the one asked for, which can be negative
      // here.
      EXPECT_LE(glyph.x + glyph.width, atlas.width);
      EXPECT_LE(glyph.y + glyph.height, atlas.height);
    }
  }
}

}  // namespace
