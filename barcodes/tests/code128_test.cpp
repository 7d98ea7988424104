// Code 128: the automatic code sets, the fixed sets and EAN-128, and GS1-128 through the
// element string conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/gs1_element_strings.h"
#include "barcodes/linear_encoder.h"

namespace qv::barcode {
namespace {

using T = BarcodeType;

// The check is the start value plus each later value times its position, mod 103. For "1234" in
// set B that is 104 + 17*1 + 18*2 + 19*3 + 20*4 = 294, and 294 mod 103 = 88.
TEST(Code128, SymbolValuesWithTheirSetsAndCheck) {
  struct Case {
    const char* Label;
    BarcodeType Type;
    std::string Text;
    std::vector<int> Values;  // start, data, check
  } const cases[] = {
      {"set B then C", T::bcCode128, "abc123456", {104, 65, 66, 67, 99, 12, 34, 56, 9}},
      {"four digits stay in B", T::bcCode128, "1234", {104, 17, 18, 19, 20, 88}},
      {"C then B for the odd digit", T::bcCode128, "12345x", {105, 12, 34, 100, 21, 88, 82}},
      {"SHIFT for one control character",
       T::bcCode128,
       "ab\tcd",
       {104, 65, 66, 98, 73, 67, 68, 85}},
      {"set A from the start", T::bcCode128A, "AB", {103, 33, 34, 101}},
      {"EAN-128C",
       T::bcCodeEAN128C,
       "(01)12345678901234",
       {105, 102, 1, 12, 34, 56, 78, 90, 12, 34, 101}},
      {"GS1-128",
       T::bcGS1Code128,
       "(01)12345678901234(10)AB1",
       {105, 102, 1, 12, 34, 56, 78, 90, 12, 34, 10, 100, 33, 34, 17, 8}},
      {"&FNC1; is FNC1", T::bcCode128B, "&FNC1;A", {104, 102, 33, 66}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(
        symbology::Code128SymbolValues(c.Type, c.Text, {false, false, CheckSumMethod::csmModulo10}),
        c.Values);
  }
}

TEST(Code128, RefusedTexts) {
  // Naming std::pair in the first entry fixes the element type, which the bare braced entries
  // could not supply.
  for (auto [type, text] : {std::pair{T::bcCode128, std::string()},
                            {T::bcGS1Code128, std::string("(01)123")},
                            {T::bcCode128C, std::string("12a4")},
                            {T::bcCode128B, std::string("\x80")}}) {
    Barcode code;
    code.SetTyp(type);
    code.SetText(text);
    try {
      // The setters stand outside the try block, so the refusal has to come from MakeModules.
      code.MakeModules();
      ADD_FAILURE() << text << " was accepted";
    } catch (const BarcodeException& e) {
      EXPECT_STREQ(e.what(), "Invalid Barcode") << text;
    }
  }
}

TEST(Code128, DisplayTextAndModuleString) {
  Barcode code;
  code.SetTyp(T::bcGS1Code128);
  code.SetText("(01)12345678901234");
  // In the module string a digit from 5 up is a bar of width digit - 4, and a lower digit is a
  // space of width digit + 1. "605171" therefore has the widths 2, 1, 1, 2, 3, 2.
  const std::string modules = code.MakeModules();
  // Start C, then the stop pattern at the end; the text stays bracketed.
  EXPECT_EQ(modules.substr(0, 6), "605171");
  // The stop pattern has seven elements where the other characters have six.
  EXPECT_EQ(modules.substr(modules.size() - 7), "6270506");
  EXPECT_EQ(code.DisplayText(), "(01)12345678901234");
  code.SetTyp(T::bcCode128);
  // The marks &C; and &1; must not show in the display text.
  code.SetText("&C;1234&1;");
  EXPECT_EQ(code.DisplayText(), "1234");
}

// "&1;" opens the result and also follows an element of variable length that is not the last. (01)
// has a fixed length, so (10) follows it directly, while (10) before (01) needs the separator. An
// empty result means the text was refused.
TEST(GS1ElementStrings, Conversion) {
  struct Case {
    std::string Text;
    std::string Converted;
  } const cases[] = {
      {"(01)12345678901234(10)AB1", "&1;011234567890123410AB1"},
      {"(10)AB1(01)12345678901234", "&1;10AB1&1;0112345678901234"},
      {"(99)1", "&1;991"},
      {"(3103)000123", "&1;3103000123"},
      {"(01)123", ""},
      {"(10)", ""},
      {"(01)12345678901234x", ""},
      {"01", ""},
      {"(1)2345", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertGS1ElementStrings(c.Text), c.Converted) << c.Text;
  // The count pins the table, so adding or removing an identifier means changing it here too.
  EXPECT_EQ(GS1ApplicationIdentifiers().size(), 89u);
}

}  // namespace
}  // namespace qv::barcode
