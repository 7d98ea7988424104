// Glyph names, the font-file encodings and the CFF standard-string table.
#include <gtest/gtest.h>

#include "pdf/fonts/glyph_names.h"

namespace qv::pdf {
namespace {

// Looks each name up and compares both the result flag and the code. The rows pair forms that
// resolve with near misses: uni20AC gives 0x20AC in upper or lower case, while the suffix in
// uni20AC.alt defeats the lookup, and u1F600 is not found, its value being too large for the
// 16-bit result.
TEST(GlyphNamesTest, FindCodeFollowsTheTableAndTheHexadecimalForms) {
  const struct {
    const char16_t* Name;
    bool Found;
    uint16_t Code;
  } cases[] = {
      {u"A", true, 0x41},
      {u"Aacutesmall", true, 0xF7E1},
      {u"a1", true, 0x2701},
      {u"union", true, 0x222A},
      {u"uni20AC", true, 0x20AC},
      {u"UNI20ac", true, 0x20AC},
      {u"u20AC", true, 0x20AC},
      {u"U20AC", true, 0x20AC},
      {u"uni20AC.alt", false, 0},
      {u"u1F600", false, 0},
      {u"dalethatafpatah", false, 0},
      {u"AEsmall", true, 0xF7E6},
      {u"dotlessj", true, 0xF6BE},
      {u"Zdot", true, 0x017B},
      {u"Zdotaccent", true, 0x017B},
      // Not hexadecimal after the prefix: not found, and no error.
      {u"uniform", false, 0},
      {u"uxyzw", false, 0},
      {u"a80", false, 0},
      {u"a206", true, 0x2770},
      {u"a207", false, 0},
  };
  for (const auto& c : cases) {
    // Starts anew for each row so that no code carries over from the one before; the code is
    // compared only for names that should be found.
    uint16_t code = 0;
    EXPECT_EQ(qeFontFileUnicodeConverter().FindCode(c.Name, code), c.Found) << core::U8(c.Name);
    if (c.Found) {
      EXPECT_EQ(code, c.Code) << core::U8(c.Name);
    }
  }
  // The 7 is there to be overwritten: a failed TryGetGlyphCode sets its output to 0, unlike
  // FindCode through an encoding, which leaves the output alone.
  uint16_t code = 7;
  EXPECT_FALSE(PDFUnicodeConverter::TryGetGlyphCode(u"uniform", code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(qeFontFileUnicodeConverter().GlyphCodes().size(), 4401u);
}

TEST(GlyphNamesTest, EncodingsHoldTheirTables) {
  const struct {
    const FontFileCustomEncoding* Encoding;
    size_t Count;
    uint8_t Code;
    const char16_t* Name;  // null: no entry
  } cases[] = {
      {&qeFontFileStandardEncoding(), 149, 39, u"quoteright"},
      {&qeFontFileStandardEncoding(), 149, 96, u"quoteleft"},
      {&qeFontFileWinAnsiEncoding(), 226, 39, u"quotesingle"},
      {&qeFontFileWinAnsiEncoding(), 226, 13, u"space"},
      {&qeFontFileWinAnsiEncoding(), 226, 160, u"space"},
      {&qeFontFileWinAnsiEncoding(), 226, 127, u"bullet"},
      {&qeFontFileWinAnsiEncoding(), 226, 173, u"hyphen"},  // the footnote's second hyphen
      {&qeFontFileWinAnsiEncoding(), 226, 128, u"Euro"},
      // Code 312 is the table's second space.
      {&qeFontFileMacRomanEncoding(), 208, 202, u"space"},
      {&qeFontFileMacRomanEncoding(), 208, 219, u"currency"},
      {&qeFontFileMacRomanEncoding(), 208, 222, u"fi"},
      {&qeFontFileZapfDingbatsEncoding(), 188, 240, nullptr},
      {&qeFontFileZapfDingbatsEncoding(), 188, 241, u"a201"},
      {&qeFontFileZapfDingbatsEncoding(), 188, 248, u"a186"},
      {&qeFontFileZapfDingbatsEncoding(), 188, 130, nullptr},
      {&qeFontFileSymbolEncoding(), 189, 240, nullptr},
      {&qeFontFileSymbolEncoding(), 189, 160, u"Euro"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Encoding->Dictionary().size(), c.Count) << core::U8(c.Encoding->GetName());
    // Find gives a pointer that is null for a code without an entry, so a missing name has to fail
    // the comparison below instead of being dereferenced.
    const core::String* name = c.Encoding->Find(c.Code);
    if (!c.Name)
      EXPECT_EQ(name, nullptr) << int(c.Code);
    else
      EXPECT_EQ(name ? *name : u"", c.Name) << int(c.Code);
  }
  const auto& reversed = qeFontFileMacRomanReversedEncoding();
  EXPECT_TRUE(reversed.Dictionary().empty());
  // One less than the 208 codes of the forward encoding: space stands at both 32 and 202 there,
  // but a name can be a key only once, and 32 is the code kept.
  EXPECT_EQ(reversed.ReversedDictionary().size(), 207u);
  EXPECT_EQ(reversed.ReversedDictionary().at(u"Adieresis"), 128);
  EXPECT_EQ(reversed.ReversedDictionary().at(u"currency"), 219);
  EXPECT_EQ(reversed.ReversedDictionary().at(u"space"), 32);
  EXPECT_EQ(reversed.ReversedDictionary().count(u"Euro"), 0u);
}

TEST(GlyphNamesTest, UnicodeToStandardSID) {
  // The keys are UTF-16 characters, which keeps the two quotes apart: U+2019 has identifier 8 and
  // the straight apostrophe 104.
  const auto& table = qeFontFileUnicodeToStandardSID();
  EXPECT_EQ(table.size(), 149u);
  EXPECT_EQ(table.at(u' '), 1);
  EXPECT_EQ(table.at(u'\u2019'), 8);
  EXPECT_EQ(table.at(u'\''), 104);
  EXPECT_EQ(table.at(u'`'), 124);
  EXPECT_EQ(table.at(u'\u00DF'), 149);
}

TEST(GlyphNamesTest, FindCodeThroughAnEncoding) {
  uint16_t value = 0;
  EXPECT_TRUE(qeFontFileUnicodeConverter().FindCode(qeFontFileWinAnsiEncoding(), 0x180, value));
  EXPECT_EQ(value, 0x20AC);  // the low byte, 0x80, is Euro
  value = 5;
  EXPECT_FALSE(qeFontFileUnicodeConverter().FindCode(qeFontFileWinAnsiEncoding(), 0x05, value));
  EXPECT_EQ(value, 5);
  // "Zdotaccent" falls back to "Zdot" in a dictionary that lacks it.
  PDFWordDictionary codes{{u"Zdot", 0x17B}};
  // Here the caller supplies the dictionary of names, and the code comes last. 0x41 is A in this
  // encoding, a name that codes does not hold, so the lookup fails.
  EXPECT_FALSE(
      FontFileUnicodeConverter::FindCode(qeFontFileMacRomanEncoding(), codes, value, 0x41));
}

}  // namespace
}  // namespace qv::pdf
