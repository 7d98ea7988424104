// The operator registries of the PostScript and CFF DICT readers and the predefined CFF
// charsets, checked against their lists.
#include <gtest/gtest.h>

#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_structures.h"
#include "pdf/fonts/postscript.h"

namespace qv::pdf {
namespace {

// Checks the registries from both sides: listed entries must be found, and chosen neighbours
// outside the lists must not. The PostScript operators are looked up by name, the CFF ones by
// numeric code, and the charsets by string identifier.
TEST(OperatorRegistries, PostScriptNamesCFFCodesAndCharsets) {
  // Several operators stand under two spellings, since Type 1 programs use either: RD and -|, ND
  // and |-, NP and |. Each spelling has to be registered by itself, because the lookup is by name.
  static const char16_t* const kPostScript[] = {u"string",
                                                u"abs",
                                                u"add",
                                                u"array",
                                                u"begin",
                                                u"cvr",
                                                u"index",
                                                u"roll",
                                                u"sub",
                                                u"exch",
                                                u"pop",
                                                u"closefile",
                                                u"currentdict",
                                                u"currentfile",
                                                u"definefont",
                                                u"dup",
                                                u"mul",
                                                u"dict",
                                                u"def",
                                                u"readonly",
                                                u"put",
                                                u"for",
                                                u"end",
                                                u"eexec",
                                                u"readstring",
                                                u"executeonly",
                                                u"noaccess",
                                                u"RD",
                                                u"-|",
                                                u"ND",
                                                u"|-",
                                                u"NP",
                                                u"|",
                                                u"get",
                                                u"known",
                                                u"mark",
                                                u"findfont",
                                                u"FontDirectory",
                                                u"ge",
                                                u"gt",
                                                u"ifelse",
                                                u"if",
                                                u"le",
                                                u"lt",
                                                u"StandardEncoding",
                                                u"systemdict",
                                                u"userdict",
                                                u"copy",
                                                u"cvi",
                                                u"div",
                                                u"dtransform",
                                                u"not",
                                                u"exp",
                                                u"exec"};
  // Fixes the length of the list above, so that a name dropped or added by accident stops the
  // build. It says nothing about the size of the registry, which may hold names the loop does not
  // ask for.
  static_assert(std::size(kPostScript) == 54);
  for (const char16_t* name : kPostScript)
    EXPECT_TRUE(PostScriptOperatorFactory::Create(name)) << core::U8(name);
  EXPECT_FALSE(PostScriptOperatorFactory::Create(u"showpage"));
  // A second registration of a known name leaves the first class in place.
  EXPECT_FALSE(PostScriptOperatorFactory::RegisterOperator(u"dup", nullptr));
  // Creating the operator again is what shows that the null passed above did not replace the
  // registered entry; the refused registration alone would not prove it.
  EXPECT_TRUE(PostScriptOperatorFactory::Create(u"dup"));

  // Code 12 is the one gap in the single-byte range: it is the escape that introduces a two-byte
  // operator, so it must not resolve by itself.
  for (uint16_t code = 0; code <= 21; ++code)
    EXPECT_EQ(CompactFontFormatFindOperator(code) != nullptr, code != 12) << code;
  // Second bytes of the escaped operators, with gaps at 16, 19, 20, 24 to 29, 32 and 33.
  const std::vector<uint16_t> escaped = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                         14, 15, 17, 18, 21, 22, 23, 30, 31, 34, 35, 36, 37, 38};
  // Runs two past the last listed value, 38, so that the end of the range is checked as well as
  // the gaps within it.
  for (uint16_t second = 0; second <= 40; ++second) {
    const bool listed = std::find(escaped.begin(), escaped.end(), second) != escaped.end();
    // The escape goes in the high byte and the second byte in the low one: 12 followed by 7 is
    // looked up as 0x0C07.
    EXPECT_EQ(CompactFontFormatFindOperator(uint16_t(0x0C00 + second)) != nullptr, listed)
        << "12 " << second;
  }

  // In this charset identifier and glyph index are equal, checked at 1 and at 228.
  const Type1FontPredefinedCharset isoAdobe(Type1FontPredefinedCharsetID::pcISOAdobe);
  EXPECT_EQ(isoAdobe.SIDToGIDMapping().at(228), 228);
  EXPECT_EQ(isoAdobe.SIDToGIDMapping().at(1), 1);
  // The expert charsets are not an identity: the mapping gives a glyph's position in the charset,
  // so identifier 229 lands on glyph 2.
  const Type1FontPredefinedCharset expert(Type1FontPredefinedCharsetID::pcExpert);
  EXPECT_EQ(expert.SIDToGIDMapping().at(229), 2);
  // The subset has its own order, not the expert one cut short: glyph 2 is identifier 231 here,
  // where the full expert charset has 229.
  const Type1FontPredefinedCharset subset(Type1FontPredefinedCharsetID::pcExpertSubset);
  EXPECT_EQ(subset.SIDToGIDMapping().at(231), 2);
}

}  // namespace
}  // namespace qv::pdf
