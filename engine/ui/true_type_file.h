// A TrueType file checked before any of it reaches stb_truetype, which trusts every offset it
// reads. Check() walks the table directory and every structure the font code reads (head, hhea,
// maxp, hmtx, loca, each glyph's outline and its components, the Unicode cmap, kern) and refuses
// a file whose offsets or lengths lead outside it. The lookups stb_truetype would do without
// bounds (character to glyph, advance widths, kerning) are done here, bounds-checked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

class TrueTypeFile {
 public:
  // The checked font, or the reason it can't be used.
  static std::optional<TrueTypeFile> Check(std::span<const uint8_t> bytes, std::string* problem);

  int GlyphCount() const { return _numGlyphs; }
  int UnitsPerEm() const { return _unitsPerEm; }
  // 0 when the font has no glyph for the codepoint.
  int GlyphFor(uint32_t codepoint) const;
  void HorizontalMetrics(int glyph, int* advance, int* leftBearing) const;
  int Kerning(int left, int right) const;

 private:
  explicit TrueTypeFile(std::span<const uint8_t> bytes) : _bytes(bytes) {}
  bool Read(std::string* problem);
  bool CheckGlyphs(std::string* problem) const;
  bool CheckCmap(uint32_t offset, uint32_t length, std::string* problem);
  bool CheckKern(uint32_t offset, uint32_t length);

  uint16_t U16(uint64_t at) const;
  uint32_t U32(uint64_t at) const;

  std::span<const uint8_t> _bytes;
  int _numGlyphs = 0, _unitsPerEm = 0, _longMetrics = 0;
  bool _longLoca = false;
  uint32_t _hmtx = 0, _loca = 0, _glyf = 0, _glyfLength = 0;
  // The Unicode subtable used (format 4 or 12), its offset and length.
  uint16_t _cmapFormat = 0;
  uint32_t _cmap = 0, _cmapLength = 0;
  // Format 0 kerning pairs, or none.
  uint32_t _kernPairs = 0, _kernCount = 0;
};

}  // namespace engine
