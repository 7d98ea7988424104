// The payment presets of the QR object: the Swiss QR bill text field by field with its
// settings, the Sber header, pairs, separator, static limits and encodings, the EPC text
// with its checks and messages, amounts and endings and its frame's room; presets chosen
// and removed, kept in templates, and their symbols decoded by ZXingReader.
#include "reports/barcodes/payment_presets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "barcodes/qr_barcode.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/image_codecs.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;

// The values of the fields "Pay"."<name>" that the presets' expressions name.
class PaymentTestData : public UserDataSet {
 public:
  using UserDataSet::UserDataSet;
  // Every field is declared a string, even when the stored variant is a number.
  FieldType GetFieldType(StringView) override { return FieldType::fftString; }
  // A name without a value gives an empty string and no error, so a test fills in only the fields
  // it is about.
  core::Variant GetValue(StringView field) override {
    const auto at = Values.find(String(field));
    return at == Values.end() ? core::Variant(String()) : at->second;
  }
  // The map is public so that a test can change a value between two calls of GetData while the
  // preset keeps the same expression.
  std::map<String, core::Variant> Values;
};

// A report with the data and a QR object on its page.
struct PaymentReport {
  PaymentReport() {
    // The static makes the script library register once per process, however many PaymentReport
    // objects the tests build. The presets below are registered each time, so that call has to
    // stand repetition.
    static const bool library = [] {
      script::library::RegisterScriptLibrary();
      return true;
    }();
    (void)library;
    RegisterPaymentPresets();
    data = new PaymentTestData(&report);
    // This is the name that Field writes into its expressions; they find the data set through it.
    data->SetUserName(u"Pay");
    report.DataSets().Add(data);
    view = new Barcode2DView(new ReportPage(&report));
    view->SetName(u"QR1");
    // The type has to be QR before QR() is called, since its cast is unchecked, and before a
    // preset is chosen, since the presets set up a QR symbol.
    view->SetBarType2D(Barcode2DType::bcCodeQR);
  }
  // The expression of a field holding `value`.
  String Field(const String& name, core::Variant value) {
    // For the name IBAN the result is Pay."IBAN". A second call with the same name replaces the
    // value, also for expressions handed out earlier.
    data->Values[name] = std::move(value);
    return u"Pay.\"" + name + u"\"";
  }
  // The cast holds only while the view's type is bcCodeQR.
  barcode::BarcodeQR& QR() const { return static_cast<barcode::BarcodeQR&>(view->Symbology()); }
  template <class P>
  P& Choose() {
    // The preset is created from its registered class name. The view's ExpressionPreset holds the
    // object, so the reference returned is good only while that class stays chosen.
    view->ExpressionPreset().SetPresetClass(P::StaticClassInfo().Name());
    return *dynamic_cast<P*>(view->ExpressionPreset().DataObject());
  }

  Report report;
  PaymentTestData* data;
  Barcode2DView* view;
};

// Line feeds are counted, not lines: a text that doesn't end in one has a line more than the
// result.
int32_t LineCount(const String& text) {
  int32_t n = 0;
  for (char16_t c : text) n += c == u'\n' ? 1 : 0;
  return n;
}

TEST(SwissPaymentPresetTest, TheTextFieldByField) {
  PaymentReport r;
  auto& swiss = r.Choose<SwissPaymentPreset>();
  swiss.CreditorInformation().IBAN = r.Field(u"IBAN", u"CH4431999123000889012");
  swiss.Creditor().Name = r.Field(u"Name", u"Robert Schneider AG");
  swiss.Creditor().PostalCode = r.Field(u"Zip", u"2501");
  swiss.Creditor().Town = r.Field(u"Town", u"Biel");
  swiss.Creditor().Country = r.Field(u"Country", u"CH");
  // A number is written with two decimals and a point, so 1949.5 becomes 1949.50.
  swiss.PaymentAmountInfo().Amount = r.Field(u"Amount", 1949.5);
  swiss.PaymentAmountInfo().Currency = r.Field(u"Currency", u"CHF");
  const String text = swiss.GetData(&r.report);
  // Empty fields keep their lines, because a reader finds each field by its position. The creditor
  // takes seven lines from the address type to the country. The first run of seven empty lines is
  // an unused party, the second the debtor, which is filled in further down. The alternative
  // schemes at the end are the exception: when empty they add no line.
  EXPECT_EQ(text,
            u"SPC\n0200\n1\n"
            u"CH4431999123000889012\n"
            u"S\nRobert Schneider AG\n\n\n2501\nBiel\nCH\n"
            u"\n\n\n\n\n\n\n"
            u"1949.50\nCHF\n"
            u"\n\n\n\n\n\n\n"
            u"QRR\n\n"
            u"\nEPD\n");
  // The sum is 3 for the header, 1 for the IBAN, 7 and 7 for two parties, 2 for amount and
  // currency, 7 for the debtor, 2 for the reference and 2 for the message and the trailer.
  EXPECT_EQ(LineCount(text), 31);

  // Without a report only the fixed parts remain.
  EXPECT_EQ(swiss.GetData(nullptr).substr(0, 15), u"SPC\n0200\n1\n\nS\n\n");

  // A combined address leaves out postal code and town; the amount is read as a number
  // in the user's format, and text that is none gives an empty line.
  swiss.Creditor().AddressType = SPAddressType::rfAddT_K;
  // Postal code and town still have their expressions from above, so their two empty lines in the
  // expected text come from the address type alone.
  swiss.Creditor().AddressLine1 = r.Field(u"Street", u"Rue du Lac 1268");
  swiss.Creditor().AddressLine2 = r.Field(u"Place", u"2501 Biel");
  swiss.UltimateDebtor().Name = r.Field(u"Debtor", u"Pia Rutschmann");
  swiss.PaymentReference().ReferenceTyp = SPReferenceType::rfRT_SCOR;
  swiss.PaymentReference().Reference = r.Field(u"Ref", u"RF18539007547034");
  swiss.AdditionalInformation().UnstructuredMessage = r.Field(u"Msg", u"Order of 15 June");
  swiss.AdditionalInformation().BillInformation = r.Field(u"Bill", u"//S1/10/10201409");
  swiss.AlternativeSchemes().SchemeParameterOne = r.Field(u"Alt1", u"Name AV1");
  swiss.AlternativeSchemes().SchemeParameterTwo = r.Field(u"Alt2", u"Name AV2");
  platform::text::FormatSettings comma;
  comma.DecimalSeparator = u',';
  // The user's format is shared by the whole process. It is reset below, or later tests would read
  // their amounts with a decimal comma.
  platform::text::SetUserFormatSettings(comma);
  // The comma counts only for reading: "12,5" is parsed in the user's format and still written as
  // 12.50.
  r.data->Values[u"Amount"] = String(u"12,5");
  EXPECT_EQ(swiss.GetData(&r.report),
            u"SPC\n0200\n1\n"
            u"CH4431999123000889012\n"
            u"K\nRobert Schneider AG\nRue du Lac 1268\n2501 Biel\n\n\nCH\n"
            u"\n\n\n\n\n\n\n"
            u"12.50\nCHF\n"
            u"S\nPia Rutschmann\n\n\n\n\n\n"
            u"SCOR\nRF18539007547034\n"
            u"Order of 15 June\nEPD\n//S1/10/10201409\n"
            u"Name AV1\nName AV2");
  r.data->Values[u"Amount"] = String(u"12.5x");
  // An amount that was read would stand directly before the currency, so the two line feeds in a
  // row show that its line is empty.
  EXPECT_NE(swiss.GetData(&r.report).find(u"\n\nCHF\n"), String::npos);
  platform::text::ResetUserFormatSettings();
  // An address-type expression replaces the letter.
  swiss.Creditor().AddressTypeExp = r.Field(u"Kind", u"S");
  EXPECT_NE(swiss.GetData(&r.report).find(u"\nS\nRobert"), String::npos);
}

TEST(SwissPaymentPresetTest, LevelMAndTheCrossWhileChosen) {
  PaymentReport r;
  barcode::BarcodeQR& qr = r.QR();
  // The level starts at H so that both the change to M and the return to H can be seen.
  qr.SetErrorLevels(barcode::QRErrorLevels::ecH);
  r.Choose<SwissPaymentPreset>();
  EXPECT_EQ(qr.ErrorLevels(), barcode::QRErrorLevels::ecM);
  // This is the size of the logo in the symbol; the picture shown in it has 166 pixels a side.
  EXPECT_EQ(qr.Logo().Width(), 26);
  EXPECT_EQ(qr.Logo().Height(), 26);
  auto* cross = dynamic_cast<platform::graphics::GraphicBitmap*>(qr.Logo().Logo().GetGraphic());
  ASSERT_TRUE(cross);
  EXPECT_EQ(cross->Width(), 166);
  EXPECT_EQ(cross->Height(), 166);
  EXPECT_EQ(cross->GetPixelFormat(), platform::graphics::PixelFormat::pf1bit);
  const platform::imaging::Bitmap& px = cross->Pixels();
  // The mask drops the top byte, so only the colour decides: zero is black.
  auto dark = [&px](int32_t x, int32_t y) { return (px.Pixel(x, y) & 0xFFFFFF) == 0; };
  EXPECT_FALSE(dark(2, 2));    // the white border
  EXPECT_TRUE(dark(20, 20));   // the black square
  EXPECT_FALSE(dark(83, 83));  // the cross's middle
  EXPECT_FALSE(dark(83, 40));  // an arm
  EXPECT_TRUE(dark(40, 40));   // between the arms
  EXPECT_TRUE(dark(83, 30));   // beyond an arm's end

  // Removed: the level and the (empty) picture come back, the size stays.
  r.view->ExpressionPreset().SetPresetClass(u"");
  // The preset remembers what it found when it was chosen. The logo's size is not part of that, so
  // 26 remains.
  EXPECT_EQ(qr.ErrorLevels(), barcode::QRErrorLevels::ecH);
  EXPECT_EQ(qr.Logo().Logo().GetGraphic(), nullptr);
  EXPECT_EQ(qr.Logo().Width(), 26);

  // A picture of the user's own survives the preset.
  platform::graphics::Picture own;
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  // The odd 5 by 7 size tells the user's picture from the cross by its width alone.
  bitmap->SetSize(5, 7);
  own.TakeGraphic(std::move(bitmap));
  qr.Logo().SetLogo(own);
  r.Choose<SwissPaymentPreset>();
  EXPECT_EQ(qr.Logo().Logo().Width(), 166);
  r.view->ExpressionPreset().SetPresetClass(u"");
  EXPECT_EQ(qr.Logo().Logo().Width(), 5);

  // Other objects and types are left alone.
  SwissPaymentPreset loose;
  Barcode2DView pdf417(nullptr);
  loose.ApplySettings(&pdf417);
  loose.ApplySettings(nullptr);
  EXPECT_EQ(pdf417.GetBarType2D(), Barcode2DType::bcCodePDF417);
}

TEST(SberPaymentPresetTest, HeaderPairsSeparatorAndEncodings) {
  PaymentReport r;
  // The marker is switched off first, so that the preset turning it on and the removal turning it
  // off again are both visible.
  r.QR().GraphicMarker().SetShowGraphicMarker(false);
  auto& sber = r.Choose<SberPaymentPreset>();
  EXPECT_EQ(r.QR().ErrorLevels(), barcode::QRErrorLevels::ecM);
  EXPECT_TRUE(r.QR().GraphicMarker().ShowGraphicMarker());
  EXPECT_FALSE(r.view->ShowText());
  SberData& data = sber.GetSberData();
  // The digit before the separator follows the encoding: 1 for Windows-1251, 2 for UTF-8 and 3 for
  // KOI8-R, as the later checks show.
  EXPECT_EQ(data.Header(), u"ST00011|");
  // A field without a value is left out together with its name, so an unfilled preset gives the
  // bare header.
  EXPECT_EQ(sber.GetData(&r.report), u"ST00011|");
  SberPayee& payee = sber.RequiredBankingDetails().Payee();
  payee.SetValue(u"Name",
                 r.Field(u"Name", u"\u041E\u041E\u041E \u00AB\u0422\u0435\u0441\u0442\u00BB"));
  payee.SetValue(u"PersonalAcc", r.Field(u"Acc", u"40702810138250123017"));
  // Name and value each get an ECI token of their own, and every pair ends with the separator, the
  // last one included.
  EXPECT_EQ(sber.GetData(&r.report),
            u"ST00011|&ECI22;Name=&ECI22;\u041E\u041E\u041E \u00AB\u0422\u0435\u0441\u0442\u00BB|"
            u"&ECI22;PersonalAcc=&ECI22;40702810138250123017|");
  // Without a report the expressions can't be evaluated, so all pairs drop out like empty ones.
  EXPECT_EQ(sber.GetData(nullptr), u"ST00011|");

  // The separator reaches the header and every part, the departmental one included.
  SberDepartmentalInfo& departmental = sber.AdditionalBankingDetails().DepartmentalInfo();
  departmental.SetValue(u"CBC", r.Field(u"CBC", u"18210102010011000110"));
  sber.OtherAdditionalBankingDetails().SetValue(u"UIN", r.Field(u"UIN", u"0"));
  // The text follows the order of the parts and not that of the calls: Sum is set last, yet it
  // stands before CBC and UIN.
  sber.AdditionalBankingDetails().SetValue(u"Sum", r.Field(u"Sum", 150000));
  data.SetSeparator(u';');
  EXPECT_EQ(sber.GetData(&r.report),
            u"ST00011;&ECI22;Name=&ECI22;\u041E\u041E\u041E \u00AB\u0422\u0435\u0441\u0442\u00BB;"
            u"&ECI22;PersonalAcc=&ECI22;40702810138250123017;&ECI22;Sum=&ECI22;150000;"
            u"&ECI22;CBC=&ECI22;18210102010011000110;&ECI22;UIN=&ECI22;0;");

  data.SetEncoding(SberEncoding::ec_UTF8);
  // The prefix is 8 characters of header, a token of 7, the 5 of "Name=", another token of 7 and
  // the first 3 letters of the value, 30 in all.
  EXPECT_EQ(sber.GetData(&r.report).substr(0, 30),
            u"ST00012;&ECI26;Name=&ECI26;\u041E\u041E\u041E");
  data.SetEncoding(SberEncoding::ec_KOI8_R);
  const String koi8 = sber.GetData(&r.report);
  EXPECT_EQ(koi8.substr(0, 30), u"ST00013;&ECIKR;Name=&ECIKR;\u041E\u041E\u041E");
  // The encoding, like the separator, is handed down to the nested parts.
  EXPECT_EQ(departmental.Encoding(), SberEncoding::ec_KOI8_R);

  r.view->ExpressionPreset().SetPresetClass(u"");
  // The level was never set in this test, so L is what the QR object had before the preset was
  // chosen.
  EXPECT_EQ(r.QR().ErrorLevels(), barcode::QRErrorLevels::ecL);
  EXPECT_FALSE(r.QR().GraphicMarker().ShowGraphicMarker());
  EXPECT_TRUE(r.view->ShowText());
}

TEST(SberPaymentPresetTest, StaticValuesAreTheTextAndKeepToTheirLimits) {
  PaymentReport r;
  auto& sber = r.Choose<SberPaymentPreset>();
  SberData& data = sber.GetSberData();
  SberPayee& payee = sber.RequiredBankingDetails().Payee();
  // In static mode the value is itself the text, so its length is known when it is set and can be
  // checked there.
  data.SetFieldTypes(FieldTypesQR::fdStatic);
  EXPECT_TRUE(payee.SetValue(u"PersonalAcc", u"40702810138250123017"));
  EXPECT_FALSE(payee.SetValue(u"PersonalAcc", u"407028101382501230170"));  // 21 characters
  // A refused value returns false and leaves the one before it in place.
  EXPECT_EQ(payee.Value(u"PersonalAcc"), u"40702810138250123017");
  EXPECT_FALSE(data.SetValue(u"IdFormat", u"STX"));
  EXPECT_FALSE(sber.AdditionalBankingDetails().DepartmentalInfo().SetValue(u"TaxPaytKind", u"123"));
  // Not every field has a tight limit: 500 characters are accepted for this one.
  EXPECT_TRUE(sber.OtherAdditionalBankingDetails().SetValue(u"LastName", String(500, u'x')));
  // The 71 characters take in the header, the whole account pair and the start of the next pair up
  // to its equals sign.
  EXPECT_EQ(sber.GetData(&r.report).substr(0, 71),
            u"ST00011|&ECI22;PersonalAcc=&ECI22;40702810138250123017|&ECI22;LastName=");
  // Expressions are never checked.
  data.SetFieldTypes(FieldTypesQR::fdExpression);
  // The 40 characters are an expression here, and its length says nothing about the length of its
  // result.
  EXPECT_TRUE(payee.SetValue(u"PersonalAcc", String(40, u'a')));
}

// One set of fields and its outcome. `Fails` decides how `Expected` is read: as the finished text,
// or as the message of the exception.
struct EPCCase {
  const char* Label;
  EPCVersion Version;
  const char16_t* BIC;
  // A variant, because the amount may arrive as a number or as a string that has to be parsed.
  core::Variant Amount;
  EPCTypeRemittance Remittance;
  const char16_t* Information;
  const char16_t* Expected;  // the text, or the message
  bool Fails;
};

TEST(EPCPaymentPresetTest, FieldsAreCheckedInLineOrder) {
  const EPCCase cases[] = {
      {"V2 without BIC", EPCVersion::V2, u"", 0.01, EPCTypeRemittance::itext, u"",
       u"BCD\n002\n1\nSCT\n\nRed Cross\nBE72000000001616\nEUR0.01\n\n\nDonation", false},
      {"V1 without BIC", EPCVersion::V1, u"", 0.01, EPCTypeRemittance::itext, u"",
       u"Mandatory property BIC is empty", true},
      {"9-character BIC", EPCVersion::V1, u"BPOTBEB1X", 0.01, EPCTypeRemittance::itext, u"",
       u"property BIC must be [8/11] but have 9", true},
      {"a cent", EPCVersion::V1, u"BPOTBEB1", String(u"0.01"), EPCTypeRemittance::itext, u"",
       u"BCD\n001\n1\nSCT\nBPOTBEB1\nRed Cross\nBE72000000001616\nEUR0.01\n\n\nDonation", false},
      {"below a cent", EPCVersion::V1, u"BPOTBEB1", 0.009, EPCTypeRemittance::itext, u"",
       u"Amount must be 0.01 or more and 999999999.99 or less", true},
      {"no number", EPCVersion::V1, u"BPOTBEB1", String(u"abc"), EPCTypeRemittance::itext, u"",
       u"Wrong amount format", true},
      {"the largest", EPCVersion::V2, u"BPOTBEB1XXX", 999999999.99, EPCTypeRemittance::iref,
       u"Thanks",
       u"BCD\n002\n1\nSCT\nBPOTBEB1XXX\nRed Cross\nBE72000000001616\nEUR999999999.99\n\n"
       u"Donation\n\nThanks",
       false},
      {"a reference last", EPCVersion::V2, u"", 12.5, EPCTypeRemittance::iref, u"",
       u"BCD\n002\n1\nSCT\n\nRed Cross\nBE72000000001616\nEUR12.5\n\nDonation", false},
      {"too much", EPCVersion::V2, u"", 1e9, EPCTypeRemittance::iref, u"",
       u"Amount must be 0.01 or more and 999999999.99 or less", true},
  };
  for (const EPCCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case gets a report of its own, so no field or version carries over from the one before.
    PaymentReport r;
    auto& epc = r.Choose<EPCPaymentPreset>();
    epc.Version = c.Version;
    epc.BIC = r.Field(u"BIC", String(c.BIC));
    epc.Name = r.Field(u"Name", u"Red Cross");
    epc.IBAN = r.Field(u"IBAN", u"BE72000000001616");
    epc.Money().Amount = r.Field(u"Amount", c.Amount);
    epc.Remittance().TypeRemittance = c.Remittance;
    epc.Remittance().Value = r.Field(u"Remittance", u"Donation");
    epc.Information = r.Field(u"Information", String(c.Information));
    if (c.Fails) {
      try {
        epc.GetData(&r.report);
        // This is reached only when GetData returned normally. The failure is recorded without
        // throwing, so the handler below doesn't take it for the expected exception.
        ADD_FAILURE() << "no error";
      } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), c.Expected);
      }
    } else {
      EXPECT_EQ(epc.GetData(&r.report), c.Expected);
    }
  }
}

TEST(EPCPaymentPresetTest, LengthsAndTheMandatoryNameWithoutAReport) {
  PaymentReport r;
  auto& epc = r.Choose<EPCPaymentPreset>();
  epc.Version = EPCVersion::V2;
  // Returns the message of the exception, or an empty string if the text could be built. The
  // preset is captured by reference, so every call sees the fields as they are at that moment.
  auto message = [&epc](Report* report) {
    try {
      epc.GetData(report);
    } catch (const core::Exception& e) {
      return e.Message();
    }
    return String();
  };
  // Without a report the mandatory fields come out empty and the first one checked is reported. V2
  // passes over the missing BIC and stops at the name; V1 stops at the BIC.
  EXPECT_EQ(message(nullptr), u"Mandatory property Name is empty");
  epc.Version = EPCVersion::V1;
  EXPECT_EQ(message(nullptr), u"Mandatory property BIC is empty");
  epc.Version = EPCVersion::V2;
  epc.Name = r.Field(u"Name", String(71, u'n'));
  EXPECT_EQ(message(&r.report), u"property Name must be in [1-70] but have 71");
  // The first field at fault ends the check, so each one is put right before the next is made too
  // long.
  epc.Name = r.Field(u"Name", u"N");
  epc.IBAN = r.Field(u"IBAN", String(35, u'1'));
  EXPECT_EQ(message(&r.report), u"property IBAN must be in [1-34] but have 35");
  epc.IBAN = r.Field(u"IBAN", u"DE89370400440532013000");
  // Five characters where four are allowed. The message calls this field Reason.
  epc.Purpose = r.Field(u"Purpose", u"CHARI");
  EXPECT_EQ(message(&r.report), u"property Reason must be in [0-4] but have 5");
  epc.Purpose = r.Field(u"Purpose", u"CHAR");
  epc.Remittance().Value = r.Field(u"Text", String(141, u't'));
  EXPECT_EQ(message(&r.report), u"property Remittance must be in [0-140] but have 141");
  // The type decides the limit: 140 characters for a text, 35 for a reference. The reference is
  // therefore tried with 36, which would pass as a text.
  epc.Remittance().TypeRemittance = EPCTypeRemittance::iref;
  epc.Remittance().Value = r.Field(u"Text", String(36, u't'));
  EXPECT_EQ(message(&r.report), u"property Remittance must be in [0-35] but have 36");
  epc.Remittance().Value = r.Field(u"Text", u"RF18539007547034");
  epc.Information = r.Field(u"Info", String(71, u'i'));
  EXPECT_EQ(message(&r.report), u"property Information must be in [1-70] but have 71");
  // The 71 characters must go, or the text below could not be built.
  epc.Information.clear();
  // In the user's format with a decimal comma.
  platform::text::FormatSettings comma;
  comma.DecimalSeparator = u',';
  platform::text::SetUserFormatSettings(comma);
  // The amount is a string here, so it is parsed with the comma of the user's format; the text has
  // a point again.
  epc.Money().Amount = r.Field(u"Amount", String(u"1234,56"));
  EXPECT_EQ(epc.GetData(&r.report),
            u"BCD\n002\n1\nSCT\n\nN\nDE89370400440532013000\nEUR1234.56\nCHAR\nRF18539007547034");
  platform::text::ResetUserFormatSettings();
}

TEST(EPCPaymentPresetTest, TheFrameMakesRoomAndIsDrawn) {
  PaymentReport r;
  // Q differs from the level the preset sets, so its return at the end shows that the old one was
  // kept.
  r.QR().SetErrorLevels(barcode::QRErrorLevels::ecQ);
  auto& epc = r.Choose<EPCPaymentPreset>();
  EPCDrawOptions& options = epc.DrawOptions();
  EXPECT_EQ(epc.Owner(), r.view);
  EXPECT_EQ(r.QR().ErrorLevels(), barcode::QRErrorLevels::ecM);
  EXPECT_FALSE(r.view->ShowText());
  EXPECT_EQ(options.CalcQuietZone(), 0);
  EXPECT_EQ(r.view->QuietZone(), 0);
  options.SetFrameVisible(true);
  // A visible frame of width 1 needs 3 around the symbol, one of width 2 needs 5. A hidden frame
  // needs nothing.
  EXPECT_EQ(options.CalcQuietZone(), 3);
  EXPECT_EQ(r.view->QuietZone(), 3);  // applied again
  // Zero and negative widths are raised to 1.
  for (int32_t width : {0, -4}) {
    options.SetFrameWidth(width);
    EXPECT_EQ(options.FrameWidth(), 1);
  }
  options.SetFrameWidth(2);
  options.SetHintType(EPCHintType::htEPCBottom);
  // The caption adds the height of its font to the room for the frame, 5 + 11 = 16.
  EXPECT_EQ(options.CalcQuietZone(), 5 + 11);  // Arial 8 is 11 pixels high
  EXPECT_EQ(r.view->QuietZone(), 16);
  // The symbol's own quiet zone counts towards the room needed: of the 16, 4 are already there and
  // the view has to add 12.
  r.QR().SetQuietZone(4);
  epc.UpdateSettings();
  EXPECT_EQ(r.view->QuietZone(), 12);

  // The caption's expression is read each time the text is built.
  options.SetHintExpression(r.Field(u"Hint", u"Pay"));
  epc.Name = r.Field(u"Name", u"N");
  epc.IBAN = r.Field(u"IBAN", u"DE89370400440532013000");
  // V2, because no BIC is set and V1 would refuse to build the text.
  epc.Version = EPCVersion::V2;
  // Building the view's text also evaluates the caption, so this has to come before Hint is read
  // and before the drawing.
  r.view->GetData();
  EXPECT_EQ(options.Hint(), u"Pay");
  platform::graphics::ImageCanvas canvas(400, 400);
  canvas.Clear(0xFFFFFF);
  options.SetFrameColor(0x0000FF);
  r.view->Draw(canvas, 1, 1, 0, 0);
  // The frame's top line runs inside the area, by half the caption's height.
  const core::Rect area = r.view->PixelRect();
  int32_t lineRow = -1;
  // The first twelve rows are searched for one that is red over more than half its width, which
  // the sides of the frame can't reach. If there is none, lineRow stays at -1 and the check below
  // fails.
  for (int32_t y = area.Top; y < area.Top + 12 && lineRow < 0; ++y) {
    int32_t red = 0;
    for (int32_t x = area.Left; x < area.Right; ++x) red += canvas.Pixel(x, y) == 0x0000FFu;
    if (red > area.Width() / 2) lineRow = y;
  }
  EXPECT_GT(lineRow, area.Top + 2);

  r.view->ExpressionPreset().SetPresetClass(u"");
  // Removing the preset undoes all it had changed on the view: the level, the text's visibility
  // and the room for the frame.
  EXPECT_EQ(r.QR().ErrorLevels(), barcode::QRErrorLevels::ecQ);
  EXPECT_TRUE(r.view->ShowText());
  EXPECT_EQ(r.view->QuietZone(), 0);

  EPCPaymentPreset loose;
  // ApplySettings makes the view the preset's owner and RestoreComponentState lets it go again,
  // even for a preset that no view holds.
  loose.ApplySettings(r.view);
  EXPECT_EQ(loose.Owner(), r.view);
  loose.RestoreComponentState(r.view);
  EXPECT_EQ(loose.Owner(), nullptr);
}

TEST(PaymentPresetsTest, OfferedAndKeptInTemplates) {
  PaymentReport r;
  int32_t offered = 0;
  // Classes are compared by the address of their ClassInfo. Others may be in the list too, so only
  // these three are counted.
  for (const platform::components::ClassInfo* c : ObjectPresetClasses())
    if (c == &SwissPaymentPreset::StaticClassInfo() || c == &SberPaymentPreset::StaticClassInfo() ||
        c == &EPCPaymentPreset::StaticClassInfo())
      ++offered;
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(ObjectPresetClasses().front(), nullptr);
  RegisterBarcode2DObjects();

  // The second and third objects go on the page of the first, so one template carries all three
  // presets.
  auto* sberView = new Barcode2DView(r.view->Parent());
  sberView->SetName(u"QR2");
  sberView->SetBarType2D(Barcode2DType::bcCodeQR);
  auto* epcView = new Barcode2DView(r.view->Parent());
  epcView->SetName(u"QR3");
  epcView->SetBarType2D(Barcode2DType::bcCodeQR);

  auto& swiss = r.Choose<SwissPaymentPreset>();
  swiss.CreditorInformation().IBAN = r.Field(u"IBAN", u"CH4431999123000889012");
  swiss.Creditor().AddressType = SPAddressType::rfAddT_K;
  // Address type, reference type, separator, encoding and version are set away from what the
  // presets start with where a loss in the template would show in the text.
  swiss.PaymentReference().ReferenceTyp = SPReferenceType::rfRT_NON;
  // Choose works only on the view of PaymentReport, so for the other two views the class is named
  // directly.
  sberView->ExpressionPreset().SetPresetClass(u"TrpSberPaymentPreset");
  auto& sber = *dynamic_cast<SberPaymentPreset*>(sberView->ExpressionPreset().DataObject());
  sber.GetSberData().SetSeparator(u';');
  sber.GetSberData().SetEncoding(SberEncoding::ec_UTF8);
  sber.RequiredBankingDetails().Payee().SetValue(u"BIC", r.Field(u"BIC", u"044525225"));
  sber.OtherAdditionalBankingDetails().SetValue(u"TechCode", r.Field(u"Tech", u"02"));
  epcView->ExpressionPreset().SetPresetClass(u"TrpEPCPaymentPreset");
  auto& epc = *dynamic_cast<EPCPaymentPreset*>(epcView->ExpressionPreset().DataObject());
  epc.Version = EPCVersion::V2;
  epc.Name = r.Field(u"Name", u"Red Cross");
  epc.IBAN = r.Field(u"IBAN2", u"BE72000000001616");
  epc.Money().Amount = r.Field(u"Amount", 5);
  epc.Remittance().TypeRemittance = EPCTypeRemittance::iref;
  epc.DrawOptions().SetFrameVisible(true);
  epc.DrawOptions().SetHintType(EPCHintType::htEPCLeft);
  // The texts are taken before saving and serve as the measure for the loaded presets.
  const String texts[] = {swiss.GetData(&r.report), sber.GetData(&r.report),
                          epc.GetData(&r.report)};

  core::MemoryStream saved;
  r.report.SaveToStream(saved);
  Report back;
  // Saving leaves the stream at its end; loading has to start from the beginning.
  saved.SetPosition(0);
  back.Component::LoadFromStream(saved);
  // The loaded expressions still name "Pay", so the second report gets a data set of that name
  // with the same values before any text is built.
  auto* data = new PaymentTestData(&back);
  data->SetUserName(u"Pay");
  data->Values = r.data->Values;
  back.DataSets().Add(data);
  const char16_t* names[] = {u"QR1", u"QR2", u"QR3"};
  for (int32_t i = 0; i < 3; ++i) {
    auto* loaded = dynamic_cast<Barcode2DView*>(back.FindObject(names[i]));
    ASSERT_TRUE(loaded);
    CustomObjectPreset* preset = loaded->ExpressionPreset().DataObject();
    ASSERT_TRUE(preset) << i;
    EXPECT_EQ(preset->GetData(&back), texts[i]) << i;
  }
  auto* loadedEpc = dynamic_cast<EPCPaymentPreset*>(
      dynamic_cast<Barcode2DView*>(back.FindObject(u"QR3"))->ExpressionPreset().DataObject());
  // The frame and the caption's side don't appear in the text, so the comparison above would miss
  // their loss.
  EXPECT_EQ(loadedEpc->DrawOptions().HintType(), EPCHintType::htEPCLeft);
  EXPECT_TRUE(loadedEpc->DrawOptions().FrameVisible());
}

// ---- peers

bool ZXingMissing() {
  return test::FindProgram("ZXingReader").empty();
}

// The bytes ZXingReader reads from the object's symbol drawn at 4 pixels a module.
std::string DecodedBytes(Barcode2DView& view, const String& name) {
  barcode::BarcodeQR& qr = static_cast<barcode::BarcodeQR&>(view.Symbology());
  // Four modules of white around the symbol are what the QR standard asks for.
  qr.SetQuietZone(4);
  view.SetLeft(0);
  view.SetTop(0);
  // The canvas is sized from the view, so the view has to take on the size of its symbol first.
  view.UpdateSize();
  platform::graphics::ImageCanvas canvas(static_cast<int32_t>(view.Width()) + 8,
                                         static_cast<int32_t>(view.Height()) + 8);
  canvas.Clear(0xFFFFFF);
  // The offset of 4 together with the 8 added to each side of the canvas leaves four more white
  // pixels all round.
  view.Draw(canvas, 1, 1, 4, 4);
  const std::vector<uint8_t> png = platform::imaging::EncodePng(canvas.ToBitmap());
  test::TempDir dir;
  const String file = dir.Write(
      name + u".png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  std::string output;
  // With -bytes the reader prints the decoded bytes as they are and converts nothing, so callers
  // can compare them in any code page.
  test::RunProgram({"ZXingReader", "-bytes", "-format", "QRCode", core::U8(file)}, output);
  return output;
}

// The text without its ECI tokens, in the bytes of a code page.
std::string TextBytes(const String& text, uint32_t codePage) {
  String plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // A token is seven characters long: "&ECI", two more and a semicolon. The length is tested
    // before the semicolon is looked at, so a cut-off token at the end stays as text. Skipping six
    // and the loop's own step pass over it: "&ECI22;Name=" leaves "Name=".
    if (text.compare(i, 4, u"&ECI") == 0 && i + 6 < text.size() && text[i + 6] == u';') {
      i += 6;
      continue;
    }
    plain += text[i];
  }
  const std::vector<uint8_t> bytes =
      platform::text::Encoding::GetEncoding(codePage).GetBytes(plain);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PaymentPresetsTest, SymbolsDecodeInZXingToTheirTexts) {
  if (ZXingMissing()) QV_PEER_MISSING() << "ZXingReader is not installed";
  {
    PaymentReport r;
    auto& swiss = r.Choose<SwissPaymentPreset>();
    swiss.CreditorInformation().IBAN = r.Field(u"IBAN", u"CH4431999123000889012");
    swiss.Creditor().Name = r.Field(u"Name", u"Robert Schneider AG");
    swiss.Creditor().AddressLine1 = r.Field(u"Street", u"Rue du Lac");
    swiss.Creditor().AddressLine2 = r.Field(u"Number", u"1268");
    swiss.Creditor().PostalCode = r.Field(u"Zip", u"2501");
    swiss.Creditor().Town = r.Field(u"Town", u"Z\u00FCrich");
    swiss.Creditor().Country = r.Field(u"Country", u"CH");
    swiss.PaymentAmountInfo().Amount = r.Field(u"Amount", 1949.75);
    swiss.PaymentAmountInfo().Currency = r.Field(u"Currency", u"CHF");
    swiss.PaymentReference().Reference = r.Field(u"Ref", u"210000000003139471430009017");
    swiss.AdditionalInformation().UnstructuredMessage = r.Field(u"Msg", u"Auftrag vom 15.06.2020");
    // This puts the preset's text into the view; the symbol is drawn from it afterwards.
    r.view->GetData();
    EXPECT_EQ(r.view->GetText(), swiss.GetData(&r.report));
    // The text must come back as UTF-8, which the two-byte letter in the town's name puts to the
    // test.
    EXPECT_EQ(DecodedBytes(*r.view, u"swiss"), core::U8(swiss.GetData(&r.report)));
  }
  struct SberCase {
    SberEncoding Encoding;
    uint32_t CodePage;
  };
  // Each encoding is paired with the Windows number of its code page; 65001 is UTF-8 and 20866 is
  // KOI8-R.
  for (const SberCase& c :
       {SberCase{SberEncoding::ec_WIN1251, 1251}, SberCase{SberEncoding::ec_UTF8, 65001},
        SberCase{SberEncoding::ec_KOI8_R, 20866}}) {
    SCOPED_TRACE(c.CodePage);
    PaymentReport r;
    auto& sber = r.Choose<SberPaymentPreset>();
    sber.GetSberData().SetEncoding(c.Encoding);
    SberPayee& payee = sber.RequiredBankingDetails().Payee();
    payee.SetValue(u"Name",
                   r.Field(u"Name", u"\u041E\u041E\u041E \u00AB\u0422\u0435\u0441\u0442\u00BB"));
    payee.SetValue(u"PersonalAcc", r.Field(u"Acc", u"40702810138250123017"));
    payee.SetValue(
        u"BankName",
        r.Field(u"Bank", u"\u041F\u0410\u041E \u0421\u0431\u0435\u0440\u0431\u0430\u043D\u043A"));
    payee.SetValue(u"BIC", r.Field(u"BIC", u"044525225"));
    sber.AdditionalBankingDetails().SetValue(
        u"Purpose", r.Field(u"Purpose", u"\u041E\u043F\u043B\u0430\u0442\u0430"));
    r.view->GetData();
    const String text = sber.GetData(&r.report);
    // The tokens only tell the encoder which character set follows and are not content, so they
    // are taken out of the text before the bytes are compared.
    EXPECT_EQ(DecodedBytes(*r.view, u"sber"), TextBytes(text, c.CodePage));
  }
  {
    PaymentReport r;
    auto& epc = r.Choose<EPCPaymentPreset>();
    epc.BIC = r.Field(u"BIC", u"BPOTBEB1");
    epc.Name = r.Field(u"Name", u"Soci\u00E9t\u00E9 G\u00E9n\u00E9rale");
    epc.IBAN = r.Field(u"IBAN", u"BE72000000001616");
    epc.Money().Amount = r.Field(u"Amount", 12.3);
    epc.Remittance().Value = r.Field(u"Remittance", u"Urgency fund");
    // The frame and a caption at the left are drawn around this symbol, and it must still decode.
    epc.DrawOptions().SetFrameVisible(true);
    epc.DrawOptions().SetHintType(EPCHintType::htEPCLeft);
    // The caption is given as plain text here, with no expression to evaluate.
    epc.DrawOptions().SetHint(u"Zahlen mit Code");
    r.view->GetData();
    EXPECT_EQ(DecodedBytes(*r.view, u"epc"), core::U8(epc.GetData(&r.report)));
  }
}

}  // namespace
}  // namespace qv::report
