// Text measured with the real font: preferred sizes, wrapping, kerning, UTF-8, atlas baking,
// and world-space labels.
#include "engine/ui/tests/ui_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>

using namespace engine;
using namespace engine::testing_ui;

namespace {

class TextTest : public UiFixture {
 protected:
  // Every label gets a 300 x 100 rect in the middle of the canvas. The wrap limit of 300 and the
  // edges at 150 and 50 in the tests below come from here.
  Text& MakeText(const std::string& content, float size = 36) {
    auto& text = Make<Text>(Root(canvas), "label", {0, 0}, {300, 100});
    text.SetFontSize(size);
    text.SetText(content);
    return text;
  }
  // Being a reference, it is bound once the base class is built, and before any test calls
  // MakeText.
  Canvas& canvas = MakeCanvas();
};

TEST_F(TextTest, PreferredWidthGrowsWithTheTextAndEmptyIsZero) {
  Text& text = MakeText("");
  EXPECT_EQ(text.PreferredWidth(), 0);
  EXPECT_EQ(text.PreferredHeight(), 0);
  float previous = 0;
  // Each string is wider than the one before, so a single running comparison covers them all,
  // starting from the empty text's 0.
  for (const char* content : {"9", "10", "100", "1000", "Level 1000"}) {
    text.SetText(content);
    float width = text.PreferredWidth();
    EXPECT_GT(width, previous) << content;
    previous = width;
  }
  // Lato Bold digits advance 0.58 em: "100" at 36 units is about 62.6 wide.
  text.SetText("100");
  EXPECT_NEAR(text.PreferredWidth(), 3 * 0.58f * 36, 0.5f);
  text.SetFontSize(72);
  EXPECT_NEAR(text.PreferredWidth(), 3 * 0.58f * 72, 1.0f);
}

TEST_F(TextTest, LinesAndHeightFollowLineBreaksAndWrapping) {
  Text& text = MakeText("short\nthe longest line");
  EXPECT_EQ(text.Lines().size(), 2u);
  EXPECT_FLOAT_EQ(text.PreferredHeight(), 2 * text.LineHeight());
  // The width is that of the longest line alone, not the sum of both.
  EXPECT_FLOAT_EQ(text.PreferredWidth(), text.GetFont().MeasureWidth("the longest line", 36));

  text.SetText("a few words that cannot fit on one line of three hundred");
  text.SetHorizontalOverflow(TextOverflow::Wrap);
  const auto& lines = text.Lines();
  EXPECT_GT(lines.size(), 2u);
  std::string rebuilt;
  for (const TextLine& line : lines) {
    EXPECT_LE(line.width, 300.0f);
    // A line is a range of the original text. Adding one space puts back the one dropped at the
    // break, which leaves a single extra space at the very end.
    rebuilt += text.GetText().substr(line.begin, line.length) + " ";
  }
  EXPECT_EQ(rebuilt, text.GetText() + " ") << "every word kept, the breaks eat one space";
  EXPECT_GT(text.PreferredWidth(), 300.0f) << "the preferred width is the unwrapped one";

  // Wider rect, fewer lines.
  size_t narrowLines = lines.size();
  // No frame is run, so a change of the rect's size must make the next Lines call wrap again.
  text.RectTransform().SetSizeDelta({600, 100});
  EXPECT_LT(text.Lines().size(), narrowLines);
}

TEST_F(TextTest, LineOriginFollowsTheAlignment) {
  Text& text = MakeText("Hi");
  float width = text.PreferredWidth();
  float ascent = static_cast<float>(text.GetFont().Ascent()) * text.GetFont().ScaleForSize(36);
  text.alignment = TextAnchor::UpperLeft;
  // Origins are relative to the rect's centre and lie on the baseline: the top edge at 50 less the
  // ascent.
  EXPECT_EQ(text.LineOrigin(0), Vec2(-150, 50 - ascent));
  text.alignment = TextAnchor::LowerRight;
  // For the last line at the bottom, its top is one line height above -50, and the baseline is an
  // ascent below that top.
  EXPECT_EQ(text.LineOrigin(0), Vec2(150 - width, -50 + text.LineHeight() - ascent));
  text.alignment = TextAnchor::MiddleCenter;
  EXPECT_FLOAT_EQ(text.LineOrigin(0).x, -width / 2);
}

TEST_F(TextTest, FontKernsAndDecodesUtf8) {
  const Font& font = Font::Default();
  EXPECT_EQ(font.UnitsPerEm(), 2000);
  EXPECT_LT(font.Kerning('A', 'V'), 0) << "Lato pulls A and V together";
  EXPECT_LT(font.MeasureWidth("AV", 100), font.MeasureWidth("A", 100) + font.MeasureWidth("V", 100));

  std::string text = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xFF";  // "été € " and a stray byte
  std::vector<uint32_t> codepoints;
  // NextCodepoint moves i itself, so the loop has no step of its own. It must advance even on a
  // bad byte, or the loop would not end.
  for (size_t i = 0; i < text.size();) codepoints.push_back(Font::NextCodepoint(text, i));
  // The accented letter takes two bytes and the euro sign three. The byte 0xFF cannot occur in
  // UTF-8 and becomes the replacement character U+FFFD.
  EXPECT_THAT(codepoints, ::testing::ElementsAre(0xE9, 't', 0xE9, ' ', 0x20AC, ' ', 0xFFFD));
  EXPECT_TRUE(font.HasGlyph(0xE9));
  EXPECT_FALSE(font.HasGlyph(0x10FFFD));
  // Two bytes, one glyph.
  EXPECT_FLOAT_EQ(font.MeasureWidth("\xC3\xA9", 36), font.Glyph(0xE9).advance * font.ScaleForSize(36));

  // The bundled face is already bold and has no bold sibling: it stands in for the style.
  EXPECT_EQ(&Font::Default(FontStyle::Bold), &font);
}

TEST_F(TextTest, CharactersTheFontLacksComeFromTheFallbackAtTheSameEm) {
  const Font& font = Font::Default();
  const uint32_t check = 0x2714;  // the home badge's check mark: not in Lato
  // A glyph supplied by the fallback counts as present; only fromFallback tells the two apart.
  ASSERT_TRUE(font.HasGlyph(check));
  const GlyphMetrics& metrics = font.Glyph(check);
  EXPECT_TRUE(metrics.fromFallback);
  EXPECT_FALSE(font.Glyph('A').fromFallback);
  // Restated in this font's units: measured at an em of 100 it is as wide as in the fallback.
  const auto fallback = Font::Load(VELMORA_FALLBACK_FONT_FILE);
  EXPECT_NEAR(font.MeasureWidth("\u2714", 100), fallback->MeasureWidth("\u2714", 100), 0.1f);
  EXPECT_EQ(font.Kerning('A', check), 0) << "the fallback's glyph indices mean nothing in this font's pairs";

  FontAtlas atlas = font.BakeAtlas(64, {'A', check}, 256, 256);
  const FontAtlasGlyph* glyph = atlas.Find(check);
  ASSERT_NE(glyph, nullptr);
  EXPECT_NEAR(glyph->advance, metrics.advance * font.ScaleForSize(64), 1e-3f);
  int inked = 0;
  // Scans the glyph's own box in the atlas, row by row, and counts the pixels that are more than
  // half covered.
  for (int y = glyph->y; y < glyph->y + glyph->height; ++y)
    for (int x = glyph->x; x < glyph->x + glyph->width; ++x)
      inked += atlas.pixels[static_cast<size_t>(y * atlas.width + x)] > 128;
  EXPECT_GT(inked, 200) << "drawn from the fallback's outline, not left blank";
}

TEST_F(TextTest, AtlasHoldsEveryGlyphItHasRoomFor) {
  const Font& font = Font::Default();
  FontAtlas atlas = font.BakeAtlas(32, Font::PrintableAscii(), 512, 512);
  EXPECT_TRUE(atlas.complete);
  // Printable ASCII runs from 0x20 to 0x7E, which is 95 characters including the space.
  EXPECT_EQ(atlas.glyphs.size(), 95u);
  const FontAtlasGlyph* a = atlas.Find('A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->width, 10);
  EXPECT_LT(a->yOffset, 0) << "the glyph's top is above the baseline";
  EXPECT_NEAR(a->advance, font.Glyph('A').advance * font.ScaleForSize(32), 1e-3f);
  int inked = 0;
  for (int y = a->y; y < a->y + a->height; ++y)
    for (int x = a->x; x < a->x + a->width; ++x) inked += atlas.pixels[static_cast<size_t>(y * atlas.width + x)] > 128;
  EXPECT_GT(inked, 20);
  const FontAtlasGlyph* space = atlas.Find(' ');
  ASSERT_NE(space, nullptr);
  // The space has an entry although it has no pixels, because laying out text still needs its
  // advance.
  EXPECT_EQ(space->width, 0);
  EXPECT_GT(space->advance, 0);

  FontAtlas tiny = font.BakeAtlas(32, Font::PrintableAscii(), 64, 64);
  // Running out of room is reported through the flag, and the atlas then holds fewer glyphs.
  EXPECT_FALSE(tiny.complete);
  EXPECT_LT(tiny.glyphs.size(), 95u);
}

TEST_F(TextTest, WorldLabelsAreListedWhileActiveAndMeasuredInWorldUnits) {
  auto& car = world.CreateObject("car");
  car.GetTransform().SetPosition({2, 0, 3});
  auto& label = car.AddComponent<WorldText>();
  label.text = "12";
  label.offset = {0, 1.2f, 0};
  EXPECT_THAT(WorldText::ActiveLabels(world), ::testing::ElementsAre(&label));
  // The offset is added to the object's position: (2, 0, 3) and (0, 1.2, 0) give (2, 1.2, 3).
  EXPECT_EQ(label.AnchorPosition(), Vec3(2, 1.2f, 3));
  float width = label.PreferredWidth();
  // Two digits of 0.58 em at the default size of 0.5 make 0.58 world units; doubling the size to 1
  // doubles the width.
  EXPECT_NEAR(width, 2 * 0.58f * 0.5f, 0.01f);
  label.size = 1;
  EXPECT_NEAR(label.PreferredWidth(), 2 * width, 1e-4f);
  car.SetActive(false);
  // Deactivating the object is enough to take its label off the list, with no frame in between.
  EXPECT_TRUE(WorldText::ActiveLabels(world).empty());
}

}  // namespace
