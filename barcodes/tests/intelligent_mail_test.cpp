// USPS Intelligent Mail: the published examples of USPS-B-3200, the accepted lengths
// and routing codes, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "barcodes/intelligent_mail.h"
#include "barcodes/linear_encoder.h"

namespace qv::barcode {
namespace {

TEST(IntelligentMail, PublishedExamples) {
  struct Case {
    std::string Text;
    std::string Bars;
  } const cases[] = {
      {"01234567094987654321", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
      {"0123456709498765432101234",
       "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
      {"01234567094987654321012345678",
       "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
      {"0123456709498765432101234567891",
       "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
  };
  for (const Case& c : cases) EXPECT_EQ(OneCode::Instance().Bars(c.Text), c.Bars) << c.Text;
}

TEST(IntelligentMail, AcceptedTexts) {
  const OneCode& code = OneCode::Instance();
  EXPECT_EQ(code.Bars("12345678901234567890").size(), 65u);
  // Dashes, blanks and points are left out.
  EXPECT_EQ(code.Bars("01234567094987654321-01234567891"),
            code.Bars("0123456709498765432101234567891"));
  EXPECT_EQ(code.Bars("01234 56709.49876-54321"), code.Bars("01234567094987654321"));
  // Routing 00000 counts as 1 and nine zeros as 100001: different from no routing.
  const std::string none = code.Bars("01234567094987654321");
  EXPECT_NE(code.Bars("0123456709498765432100000"), none);
  EXPECT_NE(code.Bars("01234567094987654321000000000"), code.Bars("0123456709498765432100000"));
  for (const char* refused :
       {"", "0523456709498765432101234567891", "0123456709498765432", "012345670949876543210",
        "0123456709498765432a", "01234567094987654321012345678912"})
    EXPECT_EQ(code.Bars(refused), "") << refused;
}

TEST(IntelligentMail, AnUnacceptableTextIsAnErrorNotABlankSymbol) {
  Barcode barcode;
  barcode.SetTyp(BarcodeType::bcCodeUSPSIntelligentMail);
  barcode.SetText("0523456709498765432101234567891");
  EXPECT_THROW(barcode.Width(), BarcodeException);
  barcode.SetText("12345678901234567890");
  // A margin module, a narrow space and 65 bars each with a space, 3 modules each.
  EXPECT_EQ(barcode.Width(), 2 + 3 + 65 * 6);
}

}  // namespace
}  // namespace qv::barcode
