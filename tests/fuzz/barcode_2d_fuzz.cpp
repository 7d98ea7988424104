// Two-dimensional barcodes: bytes become a symbology, its settings (QR: encoding, level,
// quiet zone, code page, GS1, corner mark; PDF417: layout, level, code page, compaction,
// macro fields), the base's rotation, text lines and zoom, and a text given as UTF-8 or
// as UTF-16 code units (what HexData carries), which is encoded and drawn onto a small
// image canvas. Failures must come out as the symbology's error text, never raised.
// A second byte from 0xF0 on takes the report objects instead: a composite of linear and
// two-dimensional parts whose texts are split at a delimiter (0xF0 to 0xF7), or a payment
// preset on a QR object with its fields from the payload (from 0xF8).
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "barcodes/aztec.h"
#include "barcodes/data_matrix.h"
#include "barcodes/gs1_databar.h"
#include "barcodes/maxicode.h"
#include "barcodes/pdf417.h"
#include "barcodes/pharmacode_two_track.h"
#include "barcodes/qr_barcode.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "reports/barcodes/composite.h"
#include "reports/barcodes/payment_presets.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace rp = qv::report;
using qv::core::String;

// The field values of the presets' expressions, "Pay"."F<n>".
class FuzzPaymentData : public rp::UserDataSet {
 public:
  using UserDataSet::UserDataSet;
  rp::FieldType GetFieldType(qv::core::StringView) override { return rp::FieldType::fftString; }
  qv::core::Variant GetValue(qv::core::StringView field) override {
    const auto at = Values.find(String(field));
    return at == Values.end() ? qv::core::Variant(String()) : qv::core::Variant(at->second);
  }
  std::map<String, String> Values;
};

// One report for every input: its page holds the object of the input.
struct FuzzReport {
  FuzzReport() {
    rp::RegisterPaymentPresets();
    Data = new FuzzPaymentData(&Report);
    Data->SetUserName(u"Pay");
    Report.DataSets().Add(Data);
    Page = new rp::ReportPage(&Report);
  }
  rp::Report Report;
  FuzzPaymentData* Data;
  rp::ReportPage* Page;
};

// The parts of the payload between zero bytes, as UTF-8.
std::vector<String> FuzzParts(std::span<const uint8_t> rest) {
  std::vector<std::string> bytes(1);
  for (uint8_t b : rest) {
    if (b == 0)
      bytes.emplace_back();
    else
      bytes.back() += static_cast<char>(b);
  }
  std::vector<String> parts;
  for (const std::string& p : bytes) parts.push_back(qv::core::U16(p));
  return parts;
}

// A composite of up to five parts (linear or two-dimensional, with their relativity
// positions and paddings), its texts split at a chosen delimiter, laid out and drawn.
void FuzzComposite(uint8_t flags, qv::fuzz::FuzzInput& in) {
  static constexpr const char16_t* kDelimiters[] = {u";", u"|", u"##", u"", u";;", u"\u00E9"};
  rp::BarCodeCompositeView composite(nullptr);
  composite.SetDataDelimiter(kDelimiters[in.Byte() % std::size(kDelimiters)]);
  composite.SetBounds(in.Byte(), in.Byte(), in.Byte(), in.Byte());
  if (flags & 1) composite.SetColor(0xCCCCCC);
  composite.SetIsDesigning(flags & 2);
  const int32_t count = in.Byte() % 6;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t kind = in.Byte();
    const uint8_t place = in.Byte();
    qv::report::Component* child;
    if (kind & 0x80)
      child =
          composite.Add2DBarcode(static_cast<rp::Barcode2DType>(kind % rp::kBarcode2DTypeCount));
    else
      child = composite.AddLinearBarcode(
          static_cast<qv::barcode::BarcodeType>(kind % qv::barcode::kBarcodeTypeCount));
    auto* internal = dynamic_cast<rp::IBarCodeInternal*>(child);
    if (auto* position = dynamic_cast<rp::LeftToRightPosition*>(&internal->GetPosition())) {
      position->SetLeftPadding(static_cast<int8_t>(in.Byte()) / 4.0L);
      position->LeftToRightRelativity().SetRelativityTopPosition(
          static_cast<rp::RelativityTopPosition>(place % 3));
      position->LeftToRightRelativity().SetRelativityBootomPosition(
          static_cast<rp::RelativityBootomPosition>(place / 3 % 3));
    }
  }
  if (flags & 4) rp::BarPresets()[1 + in.Byte() % 4]->SetPresset(composite);
  const std::vector<String> parts = FuzzParts(in.Rest());
  composite.SetText(parts[0]);
  if (parts.size() > 1) composite.SetSupText(parts[1]);
  composite.SetBarCount(composite.BarCount() + (flags & 8 ? 1 : 0) - (flags & 16 ? 1 : 0));
  qv::platform::graphics::ImageCanvas canvas(128, 128);
  composite.Draw(canvas, 0.5L, 0.5L, 2, 2);
  composite.GetRealBounds();
  (void)composite.Text();
  (void)composite.SupText();
}

// A payment preset on a QR object with its fields from the payload (expressions naming
// the data, or static Sber values), its settings from the option bytes; the text is
// built, encoded and drawn. Only the EPC checks may raise, with their messages.
void FuzzPreset(uint8_t flags, qv::fuzz::FuzzInput& in) {
  static FuzzReport r;
  r.Data->Values.clear();
  r.Report.Errors().Clear();
  auto view = std::make_unique<rp::Barcode2DView>(r.Page);
  view->SetBarType2D(rp::Barcode2DType::bcCodeQR);
  const uint8_t which = in.Byte() % 3, a = in.Byte(), b = in.Byte();
  const std::vector<String> parts = FuzzParts(in.Rest());
  size_t next = 0;
  // The next part as the value of a field expression.
  auto field = [&]() -> String {
    if (next >= parts.size()) return {};
    const String name = u"F" + qv::core::IntToStr(static_cast<int64_t>(next));
    r.Data->Values[name] = parts[next++];
    return u"Pay.\"" + name + u"\"";
  };
  rp::ObjectDataPreset& holder = view->ExpressionPreset();
  if (which == 0) {
    holder.SetPresetClass(u"TrpSwissPaymentPreset");
    auto& swiss = *dynamic_cast<rp::SwissPaymentPreset*>(holder.DataObject());
    swiss.CreditorInformation().IBAN = field();
    for (rp::SPPersonInfo* person : {static_cast<rp::SPPersonInfo*>(&swiss.Creditor()),
                                     static_cast<rp::SPPersonInfo*>(&swiss.UltimateCreditor()),
                                     static_cast<rp::SPPersonInfo*>(&swiss.UltimateDebtor())}) {
      person->AddressType = static_cast<rp::SPAddressType>(a & 1);
      if (a & 2) person->AddressTypeExp = field();
      for (String* f : {&person->Name, &person->AddressLine1, &person->AddressLine2,
                        &person->PostalCode, &person->Town, &person->Country})
        *f = field();
    }
    swiss.PaymentAmountInfo().Amount = field();
    swiss.PaymentAmountInfo().Currency = field();
    swiss.PaymentReference().ReferenceTyp = static_cast<rp::SPReferenceType>(b % 3);
    if (a & 4) swiss.PaymentReference().ReferenceTypExp = field();
    swiss.PaymentReference().Reference = field();
    swiss.AdditionalInformation().UnstructuredMessage = field();
    swiss.AdditionalInformation().BillInformation = field();
    swiss.AlternativeSchemes().SchemeParameterOne = field();
    swiss.AlternativeSchemes().SchemeParameterTwo = field();
  } else if (which == 1) {
    holder.SetPresetClass(u"TrpSberPaymentPreset");
    auto& sber = *dynamic_cast<rp::SberPaymentPreset*>(holder.DataObject());
    rp::SberData& data = sber.GetSberData();
    data.SetEncoding(static_cast<rp::SberEncoding>(a % 3));
    data.SetFieldTypes(static_cast<rp::FieldTypesQR>(a / 3 % 2));
    data.SetSeparator(b ? static_cast<char16_t>(b) : u'|');
    const bool fixed = data.FieldTypes() == rp::FieldTypesQR::fdStatic;
    for (rp::SberPresetAttr* part :
         {static_cast<rp::SberPresetAttr*>(&data),
          static_cast<rp::SberPresetAttr*>(&sber.RequiredBankingDetails().Payee()),
          static_cast<rp::SberPresetAttr*>(&sber.AdditionalBankingDetails()),
          static_cast<rp::SberPresetAttr*>(&sber.AdditionalBankingDetails().PayeeAdditionalInfo()),
          static_cast<rp::SberPresetAttr*>(&sber.AdditionalBankingDetails().DepartmentalInfo()),
          static_cast<rp::SberPresetAttr*>(&sber.OtherAdditionalBankingDetails())})
      for (const rp::SberFieldSpec& spec : part->Fields()) {
        if (next >= parts.size()) break;
        part->SetValue(spec.Name, fixed ? parts[next++] : field());
      }
  } else {
    holder.SetPresetClass(u"TrpEPCPaymentPreset");
    auto& epc = *dynamic_cast<rp::EPCPaymentPreset*>(holder.DataObject());
    epc.Version = static_cast<rp::EPCVersion>(a & 1);
    epc.Remittance().TypeRemittance = static_cast<rp::EPCTypeRemittance>((a >> 1) & 1);
    rp::EPCDrawOptions& options = epc.DrawOptions();
    options.SetFrameVisible(a & 4);
    options.SetHintType(static_cast<rp::EPCHintType>(b % 5));
    options.SetFrameWidth(static_cast<int8_t>(b) / 5);
    epc.BIC = field();
    epc.Name = field();
    epc.IBAN = field();
    epc.Money().Amount = field();
    epc.Purpose = field();
    epc.Remittance().Value = field();
    epc.Information = field();
    options.SetHint(next < parts.size() ? parts[next] : String());
    if (a & 8) options.SetHintExpression(field());
  }
  view->SetRotation(90 * (flags & 3));
  try {
    view->GetData();
  } catch (const qv::core::Exception&) {
    if (which != 2) throw;  // only the EPC preset's field checks raise
  }
  qv::platform::graphics::ImageCanvas canvas(128, 128);
  view->Draw(canvas, 0.5L, 0.5L, 2, 2);
  holder.SetPresetClass(u"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace barcode = qv::barcode;
  if (size > 2048) return 0;
  qv::fuzz::FuzzInput in(data, size);
  static constexpr int32_t kCodePages[] = {0,    28591, 28592, 28600, 28606, 874,   932,   1250,
                                           1251, 1252,  1256,  1200,  65001, 20127, 950,   936,
                                           949,  437,   12345, 28603, 28604, 28605, 28598, 28599};
  const uint8_t flags = in.Byte();
  const uint8_t typeByte = in.Byte();
  if (typeByte >= 0xF8) {
    FuzzPreset(flags, in);
    return 0;
  }
  if (typeByte >= 0xF0) {
    FuzzComposite(flags, in);
    return 0;
  }
  const uint8_t type = typeByte % 8;
  const uint8_t a = in.Byte(), b = in.Byte(), c = in.Byte(), d = in.Byte();
  const int32_t codePage = kCodePages[in.Byte() % std::size(kCodePages)];
  std::unique_ptr<barcode::Barcode2DBase> symbol;
  switch (type) {
    case 0: {
      auto pdf = std::make_unique<barcode::BarcodePDF417>();
      pdf->SetAspectRatio(a / 16.0L);
      pdf->SetColumns(b % 40 - 4);
      pdf->SetRows(c % 100 - 4);
      pdf->SetErrorCorrection(static_cast<barcode::PDF417ErrorCorrection>(d % 10));
      pdf->SetCodePage(codePage);
      pdf->SetCompactionMode(static_cast<barcode::PDF417CompactionMode>(flags >> 6));
      if (flags & 32) {
        barcode::MacroInfo& macro = pdf->GetMacroInfo();
        macro.RequiredFields().SetSegmentIndex(a * 500 - 100);
        macro.RequiredFields().SetFileID(qv::core::IntToStr(b * 1009 + c));
        macro.RequiredFields().SetLastSegment(d & 1);
        macro.OptionalFields().SetSegmentCount(d);
        macro.OptionalFields().SetFileName(u"name.txt");
        macro.SetMacroPDF(true);
      }
      symbol = std::move(pdf);
      break;
    }
    case 2: {
      auto qr = std::make_unique<barcode::BarcodeQR>();
      qr->SetEncoding(static_cast<barcode::QRCodeEncoding>(a % 7));
      qr->SetErrorLevels(static_cast<barcode::QRErrorLevels>(b % 4));
      qr->SetQuietZone(static_cast<int8_t>(c));
      qr->SetCodepage(codePage);
      qr->SetPixelSize(d % 6);
      qr->GraphicMarker().SetShowGraphicMarker(flags & 4);
      qr->GraphicMarker().SetWidthLine(d);
      if (flags & 32) qr->SetGS1Rule(true);
      symbol = std::move(qr);
      break;
    }
    case 1: {
      auto dm = std::make_unique<barcode::BarcodeDataMatrix>();
      dm->SetEncoding(static_cast<barcode::DatamatrixEncoding>(a % 7));
      dm->SetSymbolSize(static_cast<barcode::DatamatrixSymbolSize>(b % 31));
      dm->SetCodePage(codePage);
      dm->SetGS1Rule(flags & 32);
      symbol = std::move(dm);
      break;
    }
    case 3: {
      auto aztec = std::make_unique<barcode::BarcodeAztec>();
      // Negative and huge shares too, as templates may store them.
      aztec->SetMinECCPercent(static_cast<int8_t>(a) * (b % 4 == 0 ? 16000000 : 1));
      symbol = std::move(aztec);
      break;
    }
    case 4:
      symbol = std::make_unique<barcode::BarcodeMaxiCode>();
      break;
    case 5:
      symbol = std::make_unique<barcode::GS1DatabarE>();
      break;
    case 6: {
      auto stacked = std::make_unique<barcode::GS1DatabarES>();
      stacked->SetColumns(static_cast<int8_t>(a) % 12);
      symbol = std::move(stacked);
      break;
    }
    default:
      symbol = std::make_unique<barcode::PTTDatabar>();
      break;
  }
  symbol->SetRotation(90 * (in.Byte() % 5));
  symbol->SetShowText(flags & 1);
  symbol->SetFontScaled(flags & 2);
  if (flags & 8)
    symbol->GetBarcodeText().SupSettings().SetBarTextPos(barcode::BarTextPos::btpBottom);
  symbol->SetZoom(0.25L + in.Byte() / 64.0L);
  symbol->SetHeight(in.Byte() * 2);
  qv::core::String text;
  const std::span<const uint8_t> rest = in.Rest();
  if (flags & 16) {
    for (size_t i = 0; i + 1 < rest.size(); i += 2)
      text.push_back(static_cast<char16_t>(rest[i] | rest[i + 1] << 8));
  } else {
    text = qv::core::U16(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  }
  symbol->SetTextSup(text.substr(0, flags & 8 ? 8 : 0));
  symbol->SetText(text);
  symbol->Width();
  symbol->Height();
  qv::platform::graphics::ImageCanvas canvas(128, 128);
  symbol->Draw2DBarcode(canvas, 0.5L, 0.5L, 2, 2);
  return 0;
}
