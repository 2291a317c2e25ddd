// Line breaking and line placement shared by UI text and world-space labels, so what is measured
// (preferred sizes) and what the renderer draws come from the same arithmetic.
#pragma once

#include "engine/core/math.h"
#include "engine/core/screen.h"
#include "engine/ui/font.h"

#include <string_view>
#include <vector>

namespace engine {

// Where text sits in its rect: vertical first (Upper / Middle / Lower), then horizontal.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextLine {
  size_t begin = 0;   // byte offset into the text
  size_t length = 0;  // bytes, without the line break
  float width = 0;    // advance width at the text's size
};

// Splits at line breaks, and when wrapWidth > 0 also between words so no line is wider than it
// (a single word wider than that keeps a line of its own). Empty text has no lines.
std::vector<TextLine> BreakTextLines(const Font& font, std::string_view text, float size, float wrapWidth);

// The start of line `index`'s baseline inside `rect`, for `lineCount` lines of `lineHeight`.
Vec2 TextLineOrigin(const Font& font, float size, float lineHeight, TextAnchor alignment, const Rect& rect,
                    const TextLine& line, size_t index, size_t lineCount);

}  // namespace engine
