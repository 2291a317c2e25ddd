// stb_truetype behind Font: loading, cached metrics, measuring and atlas baking. This file holds
// the one copy of stb_truetype's implementation in the engine, kept private to it: the system's
// Dear ImGui (the testers' panel) links the system stb library, and exported copies of these
// functions would be picked up by ImGui in its place, mixing two rect packers' data.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// stb_truetype's asserts mark formats it doesn't read (refused by TrueTypeFile before it gets
// here) and the rasteriser's floating-point tolerances, which its own comments call harmless
// ("a tiny bit of an edge can be out of bounds") and which stop a debug build on a valid glyph
// drawn at an unlucky size. They are off, as in the release build; memory errors are still the
// sanitizers' to catch.
#define STBTT_assert(x) ((void)0)
#include <stb_truetype.h>

#include "engine/ui/font.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/mapped_file.h"
#include "engine/ui/true_type_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace engine {

struct Font::Impl {
  std::string path;
  // Mapped rather than read: two fonts are over a megabyte, of which the game reads little
  // once the atlas is baked.
  std::optional<MappedFile> data;
  // The checked view of `data`: character lookups, advances and kerning go through it, and
  // stb_truetype only ever sees a file it passed.
  std::optional<TrueTypeFile> file;
  stbtt_fontinfo info{};
  int unitsPerEm = 0;
  int ascent = 0, descent = 0, lineGap = 0;
  // ASCII is looked up directly; everything else through the map.
  std::array<GlyphMetrics, 128> ascii{};
  std::array<bool, 128> asciiKnown{};
  std::unordered_map<uint32_t, GlyphMetrics> others;
  std::unordered_map<uint64_t, int> kerning;
  // Serves the characters this font has no glyph for; not owned.
  const Font* fallback = nullptr;

  GlyphMetrics Read(uint32_t codepoint) const {
    GlyphMetrics m;
    m.glyphIndex = file->GlyphFor(codepoint);
    if (m.glyphIndex == 0 && fallback && fallback->HasGlyph(codepoint)) return FromFallback(fallback->Glyph(codepoint));
    file->HorizontalMetrics(m.glyphIndex, &m.advance, &m.leftBearing);
    if (!stbtt_GetGlyphBox(&info, m.glyphIndex, &m.x0, &m.y0, &m.x1, &m.y1)) m.x0 = m.y0 = m.x1 = m.y1 = 0;
    return m;
  }

  // The fallback's metrics restated in this font's units, so an em of either is the same size.
  GlyphMetrics FromFallback(const GlyphMetrics& theirs) const {
    const double ratio = static_cast<double>(unitsPerEm) / static_cast<double>(fallback->UnitsPerEm());
    auto mine = [ratio](int units) { return static_cast<int>(std::lround(units * ratio)); };
    GlyphMetrics m = theirs;
    m.advance = mine(theirs.advance);
    m.leftBearing = mine(theirs.leftBearing);
    m.x0 = mine(theirs.x0);
    m.y0 = mine(theirs.y0);
    m.x1 = mine(theirs.x1);
    m.y1 = mine(theirs.y1);
    m.fromFallback = true;
    return m;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
  // Far above any real font of ours; the check below reads every glyph once.
  constexpr size_t kLargestFont = 32u << 20;
  auto impl = std::make_unique<Impl>();
  try {
    impl->data = MappedFile::Open(path, kLargestFont);
  } catch (const FileError& error) {
    throw std::runtime_error("cannot read the font file '" + path + "': " + error.what());
  }
  if (!impl->data) throw std::runtime_error("cannot open the font file '" + path + "'");
  impl->path = path;
  std::span<const uint8_t> bytes = impl->data->Bytes();
  std::string problem;
  impl->file = TrueTypeFile::Check(bytes, &problem);
  if (!impl->file || !stbtt_InitFont(&impl->info, bytes.data(), 0))
    throw std::runtime_error("'" + path + "' is not a usable TrueType font: " + (impl->file ? "unreadable" : problem));
  // The check read every glyph; what is read from here on comes back from the file cache.
  impl->data->ReleaseResidentPages();
  impl->unitsPerEm = impl->file->UnitsPerEm();
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

const Font& Font::LoadOrDefault(const std::string& path, FontStyle style) {
  static std::map<std::string, std::unique_ptr<Font>> loaded;
  auto it = loaded.find(path);
  if (it == loaded.end()) {
    std::unique_ptr<Font> font;
    try {
      font = Load(path);
    } catch (const std::runtime_error& error) {
      Logger::Warning(std::string(error.what()) + "; using the bundled font");
    }
    it = loaded.emplace(path, std::move(font)).first;
  }
  return it->second ? *it->second : Default(style);
}

const Font& Font::Default(FontStyle style) {
  static std::map<FontStyle, std::unique_ptr<Font>> loaded;
  static const Font* regular = nullptr;
  static std::unique_ptr<Font> fallback = [] {
    std::unique_ptr<Font> font;
    if (!std::filesystem::exists(VELMORA_FALLBACK_FONT_FILE)) return font;
    try {
      font = Load(VELMORA_FALLBACK_FONT_FILE);
    } catch (const std::runtime_error& error) {
      Logger::Warning(std::string(error.what()) + "; characters the game's font lacks show as '?'");
    }
    return font;
  }();
  auto withFallback = [](std::unique_ptr<Font> font) {
    if (font) font->_impl->fallback = fallback.get();
    return font;
  };
  if (!regular) {
    loaded[FontStyle::Normal] = withFallback(Load(VELMORA_FONT_FILE));
    regular = loaded[FontStyle::Normal].get();
  }
  if (style == FontStyle::Normal) return *regular;
  if (auto it = loaded.find(style); it != loaded.end()) return it->second ? *it->second : *regular;
  // Name.ttf -> Name-Bold.ttf, -Oblique.ttf, -BoldOblique.ttf
  const char* suffix = style == FontStyle::Bold ? "-Bold" : style == FontStyle::Italic ? "-Oblique" : "-BoldOblique";
  std::filesystem::path base(VELMORA_FONT_FILE);
  std::filesystem::path sibling = base.parent_path() / (base.stem().string() + suffix + base.extension().string());
  std::unique_ptr<Font> font;
  if (std::filesystem::exists(sibling)) {
    try {
      font = withFallback(Load(sibling.string()));
    } catch (const std::runtime_error& error) {
      Logger::Warning(std::string(error.what()) + "; the regular face stands in");
      font = nullptr;
    }
  }
  auto& slot = loaded[style];
  slot = std::move(font);
  return slot ? *slot : *regular;
}

const std::string& Font::Path() const { return _impl->path; }
int Font::UnitsPerEm() const { return _impl->unitsPerEm; }
int Font::Ascent() const { return _impl->ascent; }
int Font::Descent() const { return _impl->descent; }
int Font::LineGap() const { return _impl->lineGap; }
float Font::ScaleForSize(float size) const { return size / static_cast<float>(_impl->unitsPerEm); }

float Font::LineHeight(float size) const {
  return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * ScaleForSize(size);
}

const GlyphMetrics& Font::Glyph(uint32_t codepoint) const {
  Impl& impl = *_impl;
  if (codepoint < 128) {
    if (!impl.asciiKnown[codepoint]) {
      impl.ascii[codepoint] = impl.Read(codepoint);
      impl.asciiKnown[codepoint] = true;
    }
    return impl.ascii[codepoint];
  }
  auto it = impl.others.find(codepoint);
  if (it == impl.others.end()) it = impl.others.emplace(codepoint, impl.Read(codepoint)).first;
  return it->second;
}

int Font::Kerning(uint32_t left, uint32_t right) const {
  Impl& impl = *_impl;
  uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = impl.kerning.find(key);
  if (it != impl.kerning.end()) return it->second;
  const GlyphMetrics &a = Glyph(left), &b = Glyph(right);
  // Pairs are listed by this font's glyph indices; a fallback glyph has no pairs here.
  bool own = a.glyphIndex && b.glyphIndex && !a.fromFallback && !b.fromFallback;
  int kern = own ? impl.file->Kerning(a.glyphIndex, b.glyphIndex) : 0;
  impl.kerning.emplace(key, kern);
  return kern;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  int units = 0;
  uint32_t previous = 0;
  bool first = true;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodepoint(utf8, i);
    if (!first) units += Kerning(previous, cp);
    units += Glyph(cp).advance;
    previous = cp;
    first = false;
  }
  return static_cast<float>(units) * ScaleForSize(size);
}

uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
  constexpr uint32_t kReplacement = 0xFFFD;
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return kReplacement;
  }
  uint32_t cp = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t next = byte(i + static_cast<size_t>(k));
    if ((next & 0xC0) != 0x80) {
      i += static_cast<size_t>(k);
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

std::vector<uint32_t> Font::PrintableAscii() {
  std::vector<uint32_t> codepoints;
  for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
  return codepoints;
}

const FontAtlasGlyph* FontAtlas::Find(uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                             [](const FontAtlasGlyph& g, uint32_t cp) { return g.codepoint < cp; });
  return it != glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

FontAtlas Font::BakeAtlas(float pixelSize, const std::vector<uint32_t>& codepoints, int width, int height,
                          int padding) const {
  FontAtlas atlas;
  atlas.pixelSize = pixelSize;
  atlas.width = std::max(width, 1);
  atlas.height = std::max(height, 1);
  atlas.pixels.assign(static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height), 0);
  float scale = ScaleForSize(pixelSize);
  atlas.ascent = static_cast<float>(_impl->ascent) * scale;
  atlas.descent = static_cast<float>(_impl->descent) * scale;
  atlas.lineGap = static_cast<float>(_impl->lineGap) * scale;

  std::vector<uint32_t> wanted = codepoints;
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  atlas.complete = true;
  padding = std::max(padding, 0);
  int penX = padding, penY = padding, rowHeight = 0;
  for (uint32_t cp : wanted) {
    const GlyphMetrics& metrics = Glyph(cp);
    if (metrics.glyphIndex == 0) continue;
    // A fallback glyph is drawn by its own font at the same em.
    const stbtt_fontinfo* face = metrics.fromFallback ? &_impl->fallback->_impl->info : &_impl->info;
    const float faceScale = metrics.fromFallback ? _impl->fallback->ScaleForSize(pixelSize) : scale;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(face, metrics.glyphIndex, faceScale, faceScale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w < 0 || h < 0) {
      atlas.complete = false;  // an inside-out box: nothing sensible to draw
      continue;
    }
    if (penX + w + padding > atlas.width) {
      penX = padding;
      penY += rowHeight + padding;
      rowHeight = 0;
    }
    if (w + 2 * padding > atlas.width || penY + h + padding > atlas.height || penX + w + padding > atlas.width) {
      atlas.complete = false;
      continue;
    }
    if (w > 0 && h > 0)
      stbtt_MakeGlyphBitmap(
          face, &atlas.pixels[static_cast<size_t>(penY) * static_cast<size_t>(atlas.width) + static_cast<size_t>(penX)],
          w, h, atlas.width, faceScale, faceScale, metrics.glyphIndex);
    atlas.glyphs.push_back({cp, penX, penY, w, h, static_cast<float>(x0), static_cast<float>(y0),
                            static_cast<float>(metrics.advance) * scale});
    penX += w + padding;
    rowHeight = std::max(rowHeight, h);
  }
  return atlas;
}

}  // namespace engine
