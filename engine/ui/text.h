// Text: a UI label. Its content, size and style are behind setters so that the measured lines
// (and the preferred size the game fits counters to) are only recomputed when one of them
// changes. Sizes are in canvas units: fontSize is the em size.
//
// Preferred width is the widest line without wrapping; preferred height is the number of lines
// (wrapped at the element's width when wrapping is on) times the line height. Empty text
// measures 0 x 0.
#pragma once

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

#include <string>
#include <vector>

namespace engine {

enum class TextOverflow { Overflow, Wrap };

class Text final : public Graphic {
 public:
  // Editor-set field (does not change the measured size).
  TextAnchor alignment = TextAnchor::MiddleCenter;

  const std::string& GetText() const { return _text; }
  void SetText(std::string text);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  FontStyle GetFontStyle() const { return _fontStyle; }
  void SetFontStyle(FontStyle style);
  // Multiplies the font's own line height.
  float LineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float spacing);
  TextOverflow HorizontalOverflow() const { return _overflow; }
  void SetHorizontalOverflow(TextOverflow overflow);

  const Font& GetFont() const { return Font::Default(_fontStyle); }
  float LineHeight() const { return GetFont().LineHeight(_fontSize) * _lineSpacing; }

  float PreferredWidth();
  float PreferredHeight();
  // The lines as drawn: wrapped at the element's current width when wrapping is on.
  const std::vector<TextLine>& Lines();
  // Baseline start of a line in the element's local space, per the alignment.
  Vec2 LineOrigin(size_t index);

 private:
  void Invalidate() { _measured = _wrapped = false; }

  std::string _text;
  float _fontSize = 36.0f;
  FontStyle _fontStyle = FontStyle::Normal;
  float _lineSpacing = 1.0f;
  TextOverflow _overflow = TextOverflow::Overflow;

  bool _measured = false;  // _preferredWidth and _unwrappedLines are current
  float _preferredWidth = 0;
  std::vector<TextLine> _unwrappedLines;
  bool _wrapped = false;  // _wrappedLines are current for _wrapWidth
  float _wrapWidth = 0;
  std::vector<TextLine> _wrappedLines;
};

}  // namespace engine
