// The text state, the records of text addressing, the font width data and the character
// tests of text extraction.
#include <gtest/gtest.h>

#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/text_state.h"
#include "pdf/objects/exceptions.h"

namespace qv::pdf {
namespace {

// Sets a few values by hand and checks what is derived from them: a text space matrix from size,
// scaling and rise, the validity of text positions and ranges, the missing width of a font from
// its descriptor, and the class of characters in short strings. The tests share no state.
TEST(TextStateTest, StateAndMatrices) {
  PDFTextState state;
  EXPECT_EQ(state.HorizontalScaling, 100);
  state.FontSize = 10;
  state.HorizontalScaling = 50;
  state.Rise = 2;
  const PDFTransformationMatrix& m = state.GetTextSpaceMatrix();
  // Scaling is a percentage that acts on the horizontal entry alone: A is 10 * 50 / 100 = 5, D is
  // the plain size 10, and F is the rise 2.
  EXPECT_EQ(m.GetA(), 5);
  EXPECT_EQ(m.GetD(), 10);
  EXPECT_EQ(m.GetF(), 2);
  PDFTextState other;
  other.TextMatrix = PDFTransformationMatrix(2, 0, 0, 2, 0, 0);
  state.FontSize = -12;
  other.Assign(state);
  // The sign of the size is dropped for both values: -12 gives 12, and the factor is 12 / 1000 =
  // 0.012.
  EXPECT_EQ(other.AbsoluteFontSize(), 12);
  EXPECT_DOUBLE_EQ(other.FontSizeFactor(), 0.012);
  EXPECT_EQ(other.TextMatrix.GetA(), 2);  // the matrices stay
}

TEST(TextStateTest, Records) {
  EXPECT_TRUE(PDFPageTextRange::Create(3).IsValid());
  EXPECT_TRUE(PDFPageTextRange::Create(3).WholePage);
  EXPECT_FALSE(PDFPageTextRange::Create().IsValid());
  // An invalid start does not make a range invalid when its end is a real position.
  EXPECT_TRUE(
      PDFPageTextRange::Create(0, PDFPageTextPosition::Invalid(), PDFPageTextPosition::Create(1, 2))
          .IsValid());
  EXPECT_TRUE(PDFTextPosition::Create(1, 2, 3).Same(
      PDFTextPosition::Create(1, PDFPageTextPosition::Create(2, 3))));
  EXPECT_FALSE(PDFTextPosition::Invalid().IsValid());
}

TEST(TextStateTest, FontData) {
  Ref<PDFSimpleFont> simple = MakeRef<PDFSimpleFont>();
  Ref<PDFCustomFontDescriptor> descriptor = MakeRef<PDFCustomFontDescriptor>();
  simple->SetFontDescriptor(descriptor.get());
  simple->FirstChar = 32;
  simple->Widths = {250, 300};
  auto data = PDFFontData::CreateFontData(simple.get());
  EXPECT_EQ(data->MissingWidth(), 1);  // MissingWidth 0 and AvgWidth 0
  EXPECT_EQ(data->FirstChar(), 32);
  EXPECT_EQ(data->Widths().size(), 2u);
  // With MissingWidth still 0, the average width is the next choice, so 400 replaces the last
  // resort of 1.
  descriptor->AvgWidth = 400;
  EXPECT_EQ(PDFFontData::CreateFontData(simple.get())->MissingWidth(), 400);
  Ref<PDFType0Font> type0 = MakeRef<PDFType0Font>();
  // A composite font with a default width of 0 falls back to the descriptor in the same way.
  type0->DefaultWidth = 0;
  type0->SetFontDescriptor(descriptor.get());
  EXPECT_EQ(PDFFontData::CreateFontData(type0.get())->MissingWidth(), 400);
  // A font that is neither simple nor composite has no width data to build from, so the call
  // aborts.
  Ref<PDFCustomFont> other = MakeRef<PDFCustomFont>();
  EXPECT_THROW(PDFFontData::CreateFontData(other.get()), PDFAbortException);
}

TEST(TextStateTest, CharacterTests) {
  EXPECT_TRUE(PDFBaseTextUtils::IsWhiteSpace(u"\u00A0"));
  // White space and separators are judged by the first character: the x after U+2029 changes
  // nothing, and "a," is no separator while ",a" is one.
  EXPECT_TRUE(PDFBaseTextUtils::IsWhiteSpace(u"\u2029x"));
  EXPECT_TRUE(PDFBaseTextUtils::IsWhiteSpace(u"\u3000"));
  EXPECT_FALSE(PDFBaseTextUtils::IsWhiteSpace(u"\u00AD"));
  EXPECT_FALSE(PDFBaseTextUtils::IsWhiteSpace(u""));
  EXPECT_FALSE(PDFBaseTextUtils::IsSeparator(u"a,"));
  EXPECT_TRUE(PDFBaseTextUtils::IsSeparator(u",a"));
  EXPECT_FALSE(PDFBaseTextUtils::IsSeparator(u"'"));
  EXPECT_FALSE(PDFBaseTextUtils::IsSeparator(u"~"));
  EXPECT_TRUE(PDFBaseTextUtils::IsSeparator(u"\\"));
  EXPECT_TRUE(PDFBaseTextUtils::IsWrapSymbol(u"well-known"));
  // The marker tests search the whole string instead, finding the third character here and the
  // second one below.
  EXPECT_TRUE(PDFBaseTextUtils::HasCJKMarker(u"ab\u3042"));
  EXPECT_TRUE(PDFBaseTextUtils::HasRTLMarker(u"a\u05D0"));
  EXPECT_FALSE(PDFBaseTextUtils::HasRTLMarker(u"abc"));
  EXPECT_TRUE(PDFBaseTextUtils::HasFlag(0x81, 0x01));
  EXPECT_FALSE(PDFBaseTextUtils::HasFlag(0x80, 0x80));
}

}  // namespace
}  // namespace qv::pdf
