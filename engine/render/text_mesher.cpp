// Glyph quads from the baked atlas.
#include "engine/render/text_mesher.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// 64 px per em keeps 18-100 px labels crisp enough with linear filtering; the printable ASCII
// set, the multiplication sign of reward amounts ("×3") and a heavy check mark fit in 1024 x 512.
FontAtlas BakeRendererAtlas() {
  std::vector<uint32_t> codepoints = Font::PrintableAscii();
  codepoints.push_back(0x00D7);
  codepoints.push_back(0x2714);
  FontAtlas atlas = Font::Default().BakeAtlas(64.0f, codepoints, 1024, 512, 2);
  // The glyphs fill the rows from the top, less than half of them: the bitmap is cut to the
  // power of two that holds them and a strip below (where the renderer puts its solid block).
  // A power of two, so every texture coordinate is the same texel position as in the full one.
  int used = 0;
  for (const FontAtlasGlyph& glyph : atlas.glyphs) used = std::max(used, glyph.y + glyph.height);
  int height = 16;
  while (height < used + kRendererAtlasFreeRows && height < atlas.height) height *= 2;
  atlas.height = height;
  atlas.pixels.resize(static_cast<size_t>(atlas.width) * static_cast<size_t>(height));
  return atlas;
}

FontAtlas& BakedAtlas() {
  static FontAtlas atlas = BakeRendererAtlas();
  return atlas;
}

}  // namespace

const FontAtlas& RendererFontAtlas() { return BakedAtlas(); }

std::vector<uint8_t> RendererFontAtlasPixels() {
  FontAtlas& atlas = BakedAtlas();
  if (!atlas.pixels.empty()) return std::exchange(atlas.pixels, {});
  return BakeRendererAtlas().pixels;
}

void AppendTextLine(std::vector<StreamBuffer::Vertex>& out, const Font& font, std::string_view line, float size,
                    Vec2 origin, const Vec4& color, const std::function<Vec3(Vec2)>& place) {
  const FontAtlas& atlas = RendererFontAtlas();
  float scale = size / atlas.pixelSize;
  float kerningScale = font.ScaleForSize(size);
  float penX = origin.x;
  uint32_t previous = 0;
  size_t offset = 0;
  while (offset < line.size()) {
    uint32_t cp = Font::NextCodepoint(line, offset);
    if (previous) penX += static_cast<float>(font.Kerning(previous, cp)) * kerningScale;
    previous = cp;
    const FontAtlasGlyph* glyph = atlas.Find(cp);
    if (!glyph) glyph = atlas.Find('?');
    if (!glyph) continue;
    if (glyph->width > 0 && glyph->height > 0) {
      float left = penX + glyph->xOffset * scale;
      float top = origin.y - glyph->yOffset * scale;
      float right = left + static_cast<float>(glyph->width) * scale;
      float bottom = top - static_cast<float>(glyph->height) * scale;
      float u0 = static_cast<float>(glyph->x) / static_cast<float>(atlas.width);
      float u1 = static_cast<float>(glyph->x + glyph->width) / static_cast<float>(atlas.width);
      float v0 = static_cast<float>(glyph->y) / static_cast<float>(atlas.height);
      float v1 = static_cast<float>(glyph->y + glyph->height) / static_cast<float>(atlas.height);
      StreamBuffer::Vertex bl{place({left, bottom}), {u0, v1}, color}, br{place({right, bottom}), {u1, v1}, color},
          tr{place({right, top}), {u1, v0}, color}, tl{place({left, top}), {u0, v0}, color};
      out.insert(out.end(), {bl, br, tr, bl, tr, tl});
    }
    penX += glyph->advance * scale;
  }
}

}  // namespace engine
