// Greedy word wrapping and alignment of text lines.
#include "engine/ui/text_layout.h"

namespace engine {

// Cuts a string into lines of byte offsets and widths, and places such lines in a rect.
// BreakTextLines splits at '\n', then fills each paragraph greedily when wrapWidth is positive; a
// trailing '\n' yields a last empty line. TextLineOrigin places one line, but needs the total
// count to align the block.
std::vector<TextLine> BreakTextLines(const Font& font, std::string_view text, float size, float wrapWidth) {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);

    if (wrapWidth <= 0) {
      lines.push_back({start, paragraph.size(), font.MeasureWidth(paragraph, size)});
    } else {
      // Grow the line word by word; break before the word that would overflow.
      size_t lineBegin = 0;
      size_t lineEnd = 0;  // end of the last word that fitted
      size_t cursor = 0;
      while (true) {
        size_t wordEnd = paragraph.find(' ', cursor);
        if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
        std::string_view candidate = paragraph.substr(lineBegin, wordEnd - lineBegin);
        // The first test lets a line's first word through however wide it is, which also ends the
        // retry. With "aa bb" and room for "aa" only, {0, 2} is pushed, lineBegin becomes 3, and
        // "bb" is then accepted since lineEnd is still 2.
        if (lineEnd > lineBegin && font.MeasureWidth(candidate, size) > wrapWidth) {
          std::string_view fitted = paragraph.substr(lineBegin, lineEnd - lineBegin);
          lines.push_back({start + lineBegin, fitted.size(), font.MeasureWidth(fitted, size)});
          lineBegin = lineEnd + 1;  // the space becomes the break
          continue;                 // retry the same word on the new line
        }
        lineEnd = wordEnd;
        if (wordEnd >= paragraph.size()) break;
        cursor = wordEnd + 1;
      }
      std::string_view rest = paragraph.substr(lineBegin < paragraph.size() ? lineBegin : paragraph.size());
      lines.push_back({start + (paragraph.size() - rest.size()), rest.size(), font.MeasureWidth(rest, size)});
    }

    if (last) break;
    start = end + 1;
  }
  return lines;
}

Vec2 TextLineOrigin(const Font& font, float size, float lineHeight, TextAnchor alignment, const Rect& rect,
                    const TextLine& line, size_t index, size_t lineCount) {
  int a = static_cast<int>(alignment);
  // Relies on the enum's row by row order: MiddleRight is 5, so vertical 1 and horizontal 2.
  int vertical = a / 3, horizontal = a % 3;
  float blockHeight = lineHeight * static_cast<float>(lineCount);
  float top = vertical == 0   ? rect.y + rect.height
              : vertical == 1 ? rect.y + rect.height / 2 + blockHeight / 2
                              : rect.y + blockHeight;
  // y grows upwards, so later lines subtract. Two lines of 20 centred in a rect from 0 to 100 have
  // their top at 50 + 20 = 70.
  float baseline = top - static_cast<float>(font.Ascent()) * font.ScaleForSize(size) - lineHeight * static_cast<float>(index);
  float x = horizontal == 0   ? rect.x
            : horizontal == 1 ? rect.x + rect.width / 2 - line.width / 2
                              : rect.x + rect.width - line.width;
  return {x, baseline};
}

}  // namespace engine
