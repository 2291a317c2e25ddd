// Turns text into textured quads from the shared font atlas: UI labels (in an element's local
// space, canvas units) and world labels (in a label's plane, world units).
#pragma once

#include "engine/render/gpu_mesh.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// The atlas the renderer bakes once: printable ASCII at a size that stays sharp for labels.
// Only the glyphs' places and metrics are kept here; its bitmap is handed to the renderer. Its
// height is cut to a power of two that leaves at least kRendererAtlasFreeRows free rows at the bottom.
inline constexpr int kRendererAtlasFreeRows = 6;
const FontAtlas& RendererFontAtlas();
// The atlas's bitmap, for uploading: the first call takes the one baked with the atlas (half a
// megabyte nobody reads once it is on the GPU), a later one (another window's renderer) bakes
// it again.
std::vector<uint8_t> RendererFontAtlasPixels();

// Appends two triangles per glyph of `line`, starting at the baseline point `origin` (local
// units, y up), at an em of `size`. `place` maps local points to the drawing space.
void AppendTextLine(std::vector<StreamBuffer::Vertex>& out, const Font& font, std::string_view line, float size,
                    Vec2 origin, const Vec4& color, const std::function<Vec3(Vec2)>& place);

}  // namespace engine
