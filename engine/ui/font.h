// Font: a TrueType font read with stb_truetype, for measuring text (UI labels' preferred size)
// and for baking glyph atlases (the renderer draws text from them). Glyph metrics and kerning
// pairs are looked up once and cached, because labels are measured every time their text
// changes and the same few characters come back all the time.
//
// Units: "font units" are the font's own design units (UnitsPerEm per em). A size is the em
// size in whatever unit the caller draws in (canvas units for UI text, world units for labels in
// the scene); ScaleForSize converts font units to that unit.
//
// The default font is VELMORA_FONT_FILE (the bundled Lato Bold, chosen for its even letter spacing
// at label sizes); its bold / oblique siblings in the same folder serve the other styles when they
// exist, otherwise the regular face stands in. Characters it lacks (the check mark) come from
// VELMORA_FALLBACK_FONT_FILE when that is installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct GlyphMetrics {
  int glyphIndex = 0;  // 0: the font has no glyph for the codepoint (its "missing" box is used)
  int advance = 0;     // font units
  int leftBearing = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink box, font units, y up from the baseline
  // The glyph is the fallback font's (glyphIndex is then its index there); the numbers above are
  // still in this font's units.
  bool fromFallback = false;
};

// One glyph in an atlas bitmap.
struct FontAtlasGlyph {
  uint32_t codepoint = 0;
  int x = 0, y = 0, width = 0, height = 0;  // place in the bitmap, pixels (rows top-down)
  // From the pen position on the baseline to the bitmap's top-left corner, pixels, y down.
  float xOffset = 0, yOffset = 0;
  float advance = 0;  // pixels
};

struct FontAtlas {
  float pixelSize = 0;  // the em size the glyphs were rasterised at, pixels
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;                 // one byte of coverage per pixel, rows top-down
  std::vector<FontAtlasGlyph> glyphs;          // sorted by codepoint
  bool complete = false;                       // every requested glyph the font has fitted in the bitmap
  float ascent = 0, descent = 0, lineGap = 0;  // pixels at pixelSize (descent negative)

  const FontAtlasGlyph* Find(uint32_t codepoint) const;
};

class Font {
 public:
  // Reads a .ttf file, checked whole before any of it is used (see TrueTypeFile); throws
  // std::runtime_error naming the file and what is wrong with it.
  static std::unique_ptr<Font> Load(const std::string& path);
  // The font at `path`, or, when it can't be used, the game's own font in `style` (with a
  // warning in the log). Loaded once per path and kept for the process.
  static const Font& LoadOrDefault(const std::string& path, FontStyle style = FontStyle::Normal);
  // The game's font in the given style, loaded on first use and kept for the process.
  static const Font& Default(FontStyle style = FontStyle::Normal);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Path() const;
  int UnitsPerEm() const;
  int Ascent() const;   // font units above the baseline
  int Descent() const;  // font units, negative: below the baseline
  int LineGap() const;
  float ScaleForSize(float size) const;
  // Baseline-to-baseline distance for an em of `size`.
  float LineHeight(float size) const;

  const GlyphMetrics& Glyph(uint32_t codepoint) const;
  bool HasGlyph(uint32_t codepoint) const { return Glyph(codepoint).glyphIndex != 0; }
  // Kerning adjustment between two codepoints, font units (negative pulls them together).
  int Kerning(uint32_t left, uint32_t right) const;
  // Advance width of one line of UTF-8 text at an em of `size`, kerning included. Line breaks
  // are not interpreted: split lines first.
  float MeasureWidth(std::string_view utf8, float size) const;

  // Rasterises the codepoints at `pixelSize` (an em) into a width x height coverage bitmap,
  // shelf-packed with `padding` empty pixels around each glyph. Codepoints the font lacks are
  // left out; `complete` says whether all the others fitted.
  FontAtlas BakeAtlas(float pixelSize, const std::vector<uint32_t>& codepoints, int width, int height,
                      int padding = 1) const;
  // Space to tilde: enough for numbers and labels.
  static std::vector<uint32_t> PrintableAscii();

  // Reads the codepoint at `offset` and moves past it; malformed bytes read as U+FFFD.
  static uint32_t NextCodepoint(std::string_view utf8, size_t& offset);

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
