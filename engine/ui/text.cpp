// Text measuring with cached lines.
#include "engine/ui/text.h"

#include "engine/ui/layout_rect.h"

#include <algorithm>

namespace engine {

// Keeps the broken lines of a label and rebuilds them on demand. A setter drops both line caches,
// and only when its value really changes; PreferredWidth refills the unwrapped set. Lines hands
// that set out in Overflow mode, or a second one wrapped at the rect's current width, and
// PreferredHeight and LineOrigin build on Lines.
void Text::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  Invalidate();
}

void Text::SetFontSize(float size) {
  if (size == _fontSize) return;
  _fontSize = size;
  Invalidate();
}

void Text::SetFontStyle(FontStyle style) {
  if (style == _fontStyle) return;
  _fontStyle = style;
  Invalidate();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == _lineSpacing) return;
  _lineSpacing = spacing;
  Invalidate();
}

void Text::SetHorizontalOverflow(TextOverflow overflow) {
  if (overflow == _overflow) return;
  _overflow = overflow;
  Invalidate();
}

float Text::PreferredWidth() {
  if (!_measured) {
    _unwrappedLines = BreakTextLines(GetFont(), _text, _fontSize, 0);
    _preferredWidth = 0;
    for (const TextLine& line : _unwrappedLines) _preferredWidth = std::max(_preferredWidth, line.width);
    _measured = true;
  }
  return _preferredWidth;
}

const std::vector<TextLine>& Text::Lines() {
  PreferredWidth();
  if (_overflow == TextOverflow::Overflow) return _unwrappedLines;
  float width = RectTransform().Rect().width;
  if (!_wrapped || width != _wrapWidth) {
    // BreakTextLines takes a width of 0 or less as "don't wrap", so a collapsed rect passes a tiny
    // positive width and still breaks between words.
    _wrappedLines = BreakTextLines(GetFont(), _text, _fontSize, width > 0 ? width : 1e-3f);
    _wrapWidth = width;
    _wrapped = true;
  }
  return _wrappedLines;
}

float Text::PreferredHeight() { return static_cast<float>(Lines().size()) * LineHeight(); }

Vec2 Text::LineOrigin(size_t index) {
  const auto& lines = Lines();
  if (index >= lines.size()) return {0, 0};
  return TextLineOrigin(GetFont(), _fontSize, LineHeight(), alignment, RectTransform().Rect(), lines[index], index,
                        lines.size());
}

}  // namespace engine
