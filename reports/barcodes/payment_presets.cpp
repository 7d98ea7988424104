// The Swiss QR bill and Sber payment presets, the Swiss cross, and the registration of
// the payment presets.
#include "reports/barcodes/payment_presets.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "barcodes/qr_barcode.h"
#include "core/variant.h"
#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "platform/text/locale_format.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

namespace pc = platform::components;
namespace pg = platform::graphics;
using core::String;

// Report pixels per millimetre.
constexpr long double kPresetPixelsPerMm = 3.77953L;

}  // namespace

// Gives the text of an evaluated expression. A null report or an empty expression yields an empty
// text, so the GetData methods can call this for unset fields and still add their own line break.
String PresetExpressionValue(Report* report, const String& expression) {
  if (!report || expression.empty()) return {};
  return core::VariantToText(report->Calc(expression));
}

// Narrows a component to its QR symbology in three checks: it must be a 2D view, be set to the QR
// type, and hold a symbology object of that class. Null comes back if one fails, or for a null
// component, and the apply, save and restore methods of both presets then do nothing.
barcode::BarcodeQR* PresetQRSymbology(Component* component) {
  auto* view = dynamic_cast<Barcode2DView*>(component);
  if (!view || view->GetBarType2D() != Barcode2DType::bcCodeQR) return nullptr;
  return dynamic_cast<barcode::BarcodeQR*>(&view->Symbology());
}

namespace {

// The string properties of a class's public text fields.
template <class C>
void AddTextFields(pc::PropertyTable<C>& table,
                   std::initializer_list<std::pair<const char16_t*, String C::*>> fields) {
  for (const auto& entry : fields) {
    // The pointer to member is copied out of the list entry and captured by value, because the
    // lambdas are called long after the initializer list has gone.
    String C::*field = entry.second;
    table.String(
        entry.first, [field](const C& c) { return c.*field; },
        [field](C& c, const String& value) { c.*field = value; });
  }
}

const pc::EnumInfo& SPAddressTypeInfo() {
  // The names stand in the ordinal order of SPAddressType, so the default of 0 used below is
  // rfAddT_S. Reordering one side without the other would attach the wrong name to a value.
  static const pc::EnumInfo info{u"TrpSPAddressType", {u"rfAddT_S", u"rfAddT_K"}};
  return info;
}

const pc::EnumInfo& SPReferenceTypeInfo() {
  static const pc::EnumInfo info{u"TrpSPReferenceType", {u"rfRT_QRR", u"rfRT_SCOR", u"rfRT_NON"}};
  return info;
}

// Builds the property list of a person class. The derived creditor and debtor classes pass an
// empty list of their own and reach these properties through their parent class info.
template <class C>
std::vector<pc::PropertyInfo> PersonProperties() {
  pc::PropertyTable<C> t;
  t.Enumeration(
       u"AddressType", SPAddressTypeInfo(), [](const C& c) { return c.AddressType; },
       [](C& c, SPAddressType v) { c.AddressType = v; })
      .Default(0);
  AddTextFields<C>(t, {{u"AddressTypeExp", &C::AddressTypeExp},
                       {u"Name", &C::Name},
                       {u"AddressLine1", &C::AddressLine1},
                       {u"AddressLine2", &C::AddressLine2},
                       {u"PostalCode", &C::PostalCode},
                       {u"Town", &C::Town},
                       {u"Country", &C::Country}});
  return t.Take();
}

}  // namespace

// ---- Swiss parts

const pc::ClassInfo& SPCreditorInformation::StaticClassInfo() {
  using C = SPCreditorInformation;
  // Built on the first call and kept for the life of the program, which lets other class infos
  // hold its address as their parent. The lambda is called on the spot to turn the filled table
  // into the constructor's property list.
  static const pc::ClassInfo info(u"TrpSPCreditorInformation", &pc::Persistent::StaticClassInfo(),
                                  [] {
                                    pc::PropertyTable<C> t;
                                    AddTextFields<C>(t, {{u"IBAN", &C::IBAN}});
                                    return t.Take();
                                  }());
  return info;
}

// One line, written even when no IBAN is set, because the Swiss data is read by line position.
String SPCreditorInformation::GetData(Report* report) {
  return PresetExpressionValue(report, IBAN) + u"\n";
}

const pc::ClassInfo& SPPersonInfo::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpSPPersonInfo", &pc::Persistent::StaticClassInfo(),
                                  PersonProperties<SPPersonInfo>());
  return info;
}

// An expression takes precedence over the enumeration, but only when there is a report to evaluate
// it. Its result is used as it is, without a check that it is S or K.
String SPPersonInfo::GetAddressType(Report* report) {
  if (report && !AddressTypeExp.empty()) return PresetExpressionValue(report, AddressTypeExp);
  return AddressType == SPAddressType::rfAddT_K ? u"K" : u"S";
}

// Writes seven lines: address type, name, two address lines, postal code, town and country. Unset
// fields leave empty lines, so whatever follows this person keeps its place. GetAddressType is the
// step that SPUltimateInfo replaces.
String SPPersonInfo::GetData(Report* report) {
  auto line = [report](const String& expression) {
    return PresetExpressionValue(report, expression) + u"\n";
  };
  String out = GetAddressType(report) + u"\n";
  out += line(Name) + line(AddressLine1) + line(AddressLine2);
  // The combined type K carries postal code and town in its address lines, so their two places are
  // filled with two bare line breaks. Both branches therefore add the same number of lines.
  out += AddressType == SPAddressType::rfAddT_K ? String(u"\n\n") : line(PostalCode) + line(Town);
  return out + line(Country);
}

const pc::ClassInfo& SPCreditor::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpSPCreditor", &SPPersonInfo::StaticClassInfo(), {});
  return info;
}

const pc::ClassInfo& SPUltimateInfo::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpSPUltimateInfo", &SPPersonInfo::StaticClassInfo(), {});
  return info;
}

// An optional person with no field set gets an empty address type instead of the default S.
// SPPersonInfo::GetData then yields seven empty lines, which marks the person as absent while the
// line count stays the same. The test looks at the expressions themselves, not at their results,
// so a field whose expression evaluates to nothing still counts as set.
String SPUltimateInfo::GetAddressType(Report* report) {
  if (Name.empty() && AddressLine1.empty() && AddressLine2.empty() && PostalCode.empty() &&
      Town.empty() && Country.empty())
    return {};
  return SPPersonInfo::GetAddressType(report);
}

const pc::ClassInfo& SPUltimateCreditor::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpSPUltimateCreditor", &SPUltimateInfo::StaticClassInfo(), {});
  return info;
}

const pc::ClassInfo& SPUltimateDebtor::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpSPUltimateDebtor", &SPUltimateInfo::StaticClassInfo(), {});
  return info;
}

const pc::ClassInfo& SPPaymentAmountInfo::StaticClassInfo() {
  using C = SPPaymentAmountInfo;
  static const pc::ClassInfo info(
      u"TrpSPPaymentAmountInfo", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<C> t;
        AddTextFields<C>(t, {{u"Amount", &C::Amount}, {u"Currency", &C::Currency}});
        return t.Take();
      }());
  return info;
}

// Reads an amount from an evaluated value: numbers directly, texts by the locale's number format,
// so "12,50" is accepted where the comma is the decimal sign. Other kinds of value, such as null,
// return false, and the caller then leaves the amount out.
bool PresetAmount(const core::Variant& value, double& amount) {
  if (value.IsNumeric()) return value.TryAsDouble(amount);
  if (!value.IsText()) return false;
  return platform::text::TryStrToFloatLocale(core::VariantToText(value), amount);
}

// Two lines, amount and currency. The amount line stays empty when there is no report, no
// expression or no readable number, so a failed conversion does not turn into 0.00.
String SPPaymentAmountInfo::GetData(Report* report) {
  String amount;
  double value = 0;
  if (report && !Amount.empty() && PresetAmount(report->Calc(Amount), value)) {
    char text[64];
    // Always two decimals: 12.5 becomes "12.50" and 1949 becomes "1949.00".
    std::snprintf(text, sizeof text, "%.2f", value);
    amount = core::U16(text);
  }
  return amount + u"\n" + PresetExpressionValue(report, Currency) + u"\n";
}

const pc::ClassInfo& SPPaymentReference::StaticClassInfo() {
  using C = SPPaymentReference;
  static const pc::ClassInfo info(u"TrpSPPaymentReference", &pc::Persistent::StaticClassInfo(), [] {
    pc::PropertyTable<C> t;
    t.Enumeration(
         u"ReferenceTyp", SPReferenceTypeInfo(), [](const C& c) { return c.ReferenceTyp; },
         [](C& c, SPReferenceType v) { c.ReferenceTyp = v; })
        .Default(0);
    AddTextFields<C>(t, {{u"ReferenceTypExp", &C::ReferenceTypExp}, {u"Reference", &C::Reference}});
    return t.Take();
  }());
  return info;
}

String SPPaymentReference::GetData(Report* report) {
  // Indexed by the ordinal of SPReferenceType, so the order must match the names in
  // SPReferenceTypeInfo. Each entry already carries its line break, which is why only the
  // expression branch below adds one.
  static constexpr const char16_t* kTypes[] = {u"QRR\n", u"SCOR\n", u"NON\n"};
  const String type = !ReferenceTypExp.empty()
                          ? PresetExpressionValue(report, ReferenceTypExp) + u"\n"
                          : String(kTypes[static_cast<size_t>(ReferenceTyp)]);
  return type + PresetExpressionValue(report, Reference) + u"\n";
}

const pc::ClassInfo& SPAdditionalInformation::StaticClassInfo() {
  using C = SPAdditionalInformation;
  static const pc::ClassInfo info(
      u"TrpSPAdditionalInformation", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<C> t;
        AddTextFields<C>(t, {{u"UnstructuredMessage", &C::UnstructuredMessage},
                             {u"BillInformation", &C::BillInformation}});
        return t.Take();
      }());
  return info;
}

// The message line is followed by the fixed EPD line, then by a line of bill information if one is
// set. The test is on the expression: one that evaluates to nothing still adds its empty line,
// while an unset one adds no line at all.
String SPAdditionalInformation::GetData(Report* report) {
  String out = PresetExpressionValue(report, UnstructuredMessage) + u"\nEPD";
  if (!BillInformation.empty())
    out += u"\n" + PresetExpressionValue(report, BillInformation) + u"\n";
  else
    out += u"\n";
  return out;
}

const pc::ClassInfo& SPAlternativeSchemes::StaticClassInfo() {
  using C = SPAlternativeSchemes;
  static const pc::ClassInfo info(
      u"TrpSPAlternativeSchemes", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<C> t;
        AddTextFields<C>(t, {{u"SchemeParameterOne", &C::SchemeParameterOne},
                             {u"SchemeParameterTwo", &C::SchemeParameterTwo}});
        return t.Take();
      }());
  return info;
}

// The closing lines of the Swiss data, left out entirely when neither scheme is set. With only the
// second one set, the first still gives an empty line so that the second keeps its position. The
// second line has no line break after it, since nothing follows.
String SPAlternativeSchemes::GetData(Report* report) {
  if (SchemeParameterOne.empty() && SchemeParameterTwo.empty()) return {};
  String out = PresetExpressionValue(report, SchemeParameterOne) + u"\n";
  if (report && !SchemeParameterTwo.empty())
    out += PresetExpressionValue(report, SchemeParameterTwo);
  return out;
}

// ---- the Swiss preset

std::unique_ptr<pg::Picture> SwissCrossPicture() {
  // With a side of 166 pixels the square measures 145.25, the border 10.375, half an arm 13.6 and
  // the reach 45.4, all in pixels. These stay fractional, and the tests on pixel centres below
  // settle which pixels belong to a shape.
  constexpr int32_t kSide = 166;
  // In sixteenths of the side: a white border of one, the black square inside it; the
  // cross's arms are 6/32 of the square wide and reach 10/32 from its middle.
  const double square = kSide * 14.0 / 16.0;
  const double border = (kSide - square) / 2;
  const double middle = kSide / 2.0;
  const double halfArm = square * 3.0 / 32.0;
  const double reach = square * 10.0 / 32.0;
  const platform::imaging::Argb white = platform::imaging::MakeArgb(255, 255, 255);
  const platform::imaging::Argb black = platform::imaging::MakeArgb(0, 0, 0);
  platform::imaging::Bitmap pixels(kSide, kSide, white);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      // Testing the centre of the pixel keeps the picture symmetric about the middle at 83. The
      // square then covers pixels 10 to 155 in both directions, 146 of them, with equal white
      // margins of 10 pixels on opposite sides.
      const double cx = x + 0.5, cy = y + 0.5;
      const bool inSquare =
          cx >= border && cx <= kSide - border && cy >= border && cy <= kSide - border;
      const double dx = std::abs(cx - middle), dy = std::abs(cy - middle);
      // The cross is the union of an upright and a level bar. Each is 28 pixels wide (69 to 96)
      // and 90 long (38 to 127), as distances up to 13.5 and 44.5 from the middle pass the two
      // limits.
      const bool inCross = (dx <= halfArm && dy <= reach) || (dy <= halfArm && dx <= reach);
      // The bitmap starts out white, so only the square outside the cross is painted. The border
      // and the cross are what is left untouched.
      if (inSquare && !inCross) pixels.SetPixel(x, y, black);
    }
  auto bitmap = std::make_unique<pg::GraphicBitmap>();
  bitmap->SetPixels(std::move(pixels));
  // The pixels are pure black and white, so one bit each and a palette of two entries hold the
  // picture without loss.
  bitmap->SetPixelFormat(pg::PixelFormat::pf1bit);
  bitmap->SetPalette({0x000000, 0xFFFFFF});
  auto picture = std::make_unique<pg::Picture>();
  picture->TakeGraphic(std::move(bitmap));
  return picture;
}

// All parts exist from the start and are owned by the preset, so GetData and the property getters
// can dereference them without a null check.
SwissPaymentPreset::SwissPaymentPreset()
    : creditorInformation_(std::make_unique<SPCreditorInformation>()),
      creditor_(std::make_unique<SPCreditor>()),
      ultimateCreditor_(std::make_unique<SPUltimateCreditor>()),
      paymentAmountInfo_(std::make_unique<SPPaymentAmountInfo>()),
      ultimateDebtor_(std::make_unique<SPUltimateDebtor>()),
      paymentReference_(std::make_unique<SPPaymentReference>()),
      additionalInformation_(std::make_unique<SPAdditionalInformation>()),
      alternativeSchemes_(std::make_unique<SPAlternativeSchemes>()) {}

SwissPaymentPreset::~SwissPaymentPreset() = default;

const pc::ClassInfo& SwissPaymentPreset::StaticClassInfo() {
  using P = SwissPaymentPreset;
  // Each Holds call names the class of the object property added just before it, so the two must
  // stay paired when properties are inserted or moved. The last argument creates a preset by class
  // and ignores the component it is given.
  static const pc::ClassInfo info(
      u"TrpSwissPaymentPreset", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Object(u"CreditorInformation",
                  [](P& p) -> pc::Persistent* { return &p.CreditorInformation(); })
          .Holds(&SPCreditorInformation::StaticClassInfo)
          .Object(u"Creditor", [](P& p) -> pc::Persistent* { return &p.Creditor(); })
          .Holds(&SPCreditor::StaticClassInfo)
          .Object(u"UltimateCreditor",
                  [](P& p) -> pc::Persistent* { return &p.UltimateCreditor(); })
          .Holds(&SPUltimateCreditor::StaticClassInfo)
          .Object(u"PaymentAmountInfo",
                  [](P& p) -> pc::Persistent* { return &p.PaymentAmountInfo(); })
          .Holds(&SPPaymentAmountInfo::StaticClassInfo)
          .Object(u"UltimateDebtor", [](P& p) -> pc::Persistent* { return &p.UltimateDebtor(); })
          .Holds(&SPUltimateDebtor::StaticClassInfo)
          .Object(u"PaymentReference",
                  [](P& p) -> pc::Persistent* { return &p.PaymentReference(); })
          .Holds(&SPPaymentReference::StaticClassInfo)
          .Object(u"AdditionalInformation",
                  [](P& p) -> pc::Persistent* { return &p.AdditionalInformation(); })
          .Holds(&SPAdditionalInformation::StaticClassInfo)
          .Object(u"AlternativeSchemes",
                  [](P& p) -> pc::Persistent* { return &p.AlternativeSchemes(); })
          .Holds(&SPAlternativeSchemes::StaticClassInfo)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new SwissPaymentPreset(); });
  return info;
}

String SwissPaymentPreset::GetData(Report* report) {
  return u"SPC\n0200\n1\n" + creditorInformation_->GetData(report) + creditor_->GetData(report) +
         ultimateCreditor_->GetData(report) + paymentAmountInfo_->GetData(report) +
         ultimateDebtor_->GetData(report) + paymentReference_->GetData(report) +
         additionalInformation_->GetData(report) + alternativeSchemes_->GetData(report);
}

// Overwrites settings of the symbology, so SaveComponentState has to run first if the user's error
// level, encoding and logo are to come back later.
void SwissPaymentPreset::ApplySettings(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  qr->SetErrorLevels(barcode::QRErrorLevels::ecM);
  qr->SetEncoding(barcode::QRCodeEncoding::qrUTF8NoBOM);
  // The cross is 7 mm wide: 7 x 3.77953 = 26.46, rounded to 26 report pixels.
  const int32_t side = static_cast<int32_t>(std::nearbyint(7 * kPresetPixelsPerMm));
  qr->Logo().SetWidth(side);
  qr->Logo().SetHeight(side);
  qr->Logo().SetLogo(*SwissCrossPicture());
}

// Keeps the error level, the encoding and the logo for RestoreComponentState. The preset holds one
// saved state, so a second save replaces the first.
void SwissPaymentPreset::SaveComponentState(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  savedErrorLevel_ = static_cast<uint8_t>(qr->ErrorLevels());
  savedEncoding_ = static_cast<uint8_t>(qr->Encoding());
  // Dropped before the test, so that a logo from an earlier save is not restored to a component
  // that had none.
  savedLogo_.reset();
  if (qr->Logo().HasPicture() && qr->Logo().Logo().GetGraphic()) {
    savedLogo_ = std::make_unique<pg::Picture>();
    savedLogo_->Assign(qr->Logo().Logo());
  }
}

// Writes back what the last save stored. It relies on such a save having been made for a QR
// component, because the saved fields are applied without a check.
void SwissPaymentPreset::RestoreComponentState(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  qr->SetErrorLevels(static_cast<barcode::QRErrorLevels>(savedErrorLevel_));
  qr->SetEncoding(static_cast<barcode::QRCodeEncoding>(savedEncoding_));
  if (savedLogo_)
    qr->Logo().SetLogo(*savedLogo_);
  else
    qr->Logo().SetLogo(pg::Picture{});
  // The saved logo serves one restore. Another restore without a new save would take the branch
  // above and clear the logo.
  savedLogo_.reset();
}

// ---- Sber parts

namespace {

const pc::EnumInfo& SberEncodingInfo() {
  // Names in the ordinal order of SberEncoding, the same order that the digits in SberData::Header
  // rely on.
  static const pc::EnumInfo info{u"TrpSberEncoding", {u"ec_WIN1251", u"ec_UTF8", u"ec_KOI8_R"}};
  return info;
}

const pc::EnumInfo& FieldTypesQRInfo() {
  static const pc::EnumInfo info{u"TrpFieldTypesQR", {u"fdExpression", u"fdStatic"}};
  return info;
}

// In these tables a name serves both as the property name and as the key written into the data,
// and the number is the longest static value in characters, 0 meaning no limit. The order of
// entries is the order of output, and other code addresses fields by index, so inserting an entry
// shifts the meaning of fixed indices such as ValueAt(2).
constexpr SberFieldSpec kSberHeaderFields[] = {{u"IdFormat", 2}, {u"Version", 4}};
constexpr SberFieldSpec kSberPayeeFields[] = {
    {u"Name", 160}, {u"PersonalAcc", 20}, {u"BankName", 45}, {u"BIC", 9}, {u"CorrespAcc", 20}};
constexpr SberFieldSpec kSberAdditionalFields[] = {
    {u"Sum", 18}, {u"Purpose", 210}, {u"PayerINN", 12}};
constexpr SberFieldSpec kSberPayeeAdditionalFields[] = {{u"PayeeINN", 12}, {u"KPP", 9}};
constexpr SberFieldSpec kSberDepartmentalFields[] = {
    {u"DrawerStatus", 2}, {u"CBC", 20},   {u"OKTMO", 11},   {u"PaytReason", 2},
    {u"TaxPeriod", 10},   {u"DocNo", 15}, {u"DocDate", 10}, {u"TaxPaytKind", 2}};
constexpr SberFieldSpec kSberOtherFields[] = {
    {u"LastName", 0},        {u"FirstName", 0}, {u"MiddleName", 0},  {u"PayerAddress", 0},
    {u"PersonalAccount", 0}, {u"DocIdx", 0},    {u"PensAcc", 0},     {u"Contract", 0},
    {u"PersAcc", 0},         {u"Flat", 0},      {u"Phone", 0},       {u"PayerIdType", 0},
    {u"PayerIdNum", 0},      {u"ChildFio", 0},  {u"BirthDate", 0},   {u"PaymTerm", 0},
    {u"PaymPeriod", 0},      {u"Category", 0},  {u"ServiceName", 0}, {u"CounterId", 0},
    {u"CounterVal", 0},      {u"QuittId", 0},   {u"InstNum", 0},     {u"ClassNum", 0},
    {u"SpecFio", 0},         {u"AddAmount", 0}, {u"RuleId", 0},      {u"ExecId", 0},
    {u"RegType", 0},         {u"UIN", 0},       {u"TechCode", 0}};

// The ECI token around each name and value of an encoding.
const char16_t* SberToken(SberEncoding encoding) {
  // Windows-1251 is handled by the default branch, so a value outside the enumeration is also
  // written with that token.
  switch (encoding) {
    case SberEncoding::ec_UTF8:
      return u"&ECI26;";
    case SberEncoding::ec_KOI8_R:
      return barcode::kKOI8RToken;
    default:
      return u"&ECI22;";
  }
}

}  // namespace

// The string properties of a Sber part's fields.
template <class C>
struct SberFieldTable {
  // Each property captures its index and goes through ValueAt and SetValueAt, so the fields passed
  // here must be the table given to the part's constructor or a leading piece of it. Assigning
  // through SetValueAt applies the length limit, and a refused value leaves the property
  // unchanged.
  static void Add(pc::PropertyTable<C>& table, std::span<const SberFieldSpec> fields) {
    for (size_t i = 0; i < fields.size(); ++i)
      table.String(
          fields[i].Name, [i](const C& c) { return c.ValueAt(i); },
          [i](C& c, const String& value) { c.SetValueAt(i, value); });
  }
};

// One value slot per field, all empty at first. The field tables are constants of the program, so
// the part can keep referring to them for as long as it lives.
SberPresetAttr::SberPresetAttr(std::span<const SberFieldSpec> fields)
    : fields_(fields), values_(fields.size()) {}

const String& SberPresetAttr::Value(core::StringView name) const {
  // An unknown name returns a reference to this shared empty text, which outlives the call as a
  // local variable would not.
  static const String kNone;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (name == fields_[i].Name) return values_[i];
  return kNone;
}

// Returns false in two cases: the name is not a field of this part, or SetValueAt refused the
// value. Nested parts are not searched.
bool SberPresetAttr::SetValue(core::StringView name, const String& value) {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (name == fields_[i].Name) return SetValueAt(i, value);
  return false;
}

// Encoding, separator and field type are stored in every part, because each one formats its own
// pairs. The setters pass a change down, and the parts pass it on to theirs: from SberData through
// the required details to the payee.
void SberPresetAttr::SetEncoding(SberEncoding value) {
  encoding_ = value;
  for (SberPresetAttr* part : parts_) part->SetEncoding(value);
}

void SberPresetAttr::SetSeparator(char16_t value) {
  separator_ = value;
  for (SberPresetAttr* part : parts_) part->SetSeparator(value);
}

void SberPresetAttr::SetFieldTypes(FieldTypesQR value) {
  fieldTypes_ = value;
  for (SberPresetAttr* part : parts_) part->SetFieldTypes(value);
}

// Stores a value by position; the index must be below the number of fields, as it is not checked.
// The limit applies to static values only, since the length of an expression says nothing about
// the length of its result. With a limit of 9, a static text of 10 characters returns false and
// the old value stays.
bool SberPresetAttr::SetValueAt(size_t index, const String& value) {
  const size_t max = fields_[index].Max;
  if (fieldTypes_ == FieldTypesQR::fdStatic && max > 0 && value.size() > max) return false;
  values_[index] = value;
  return true;
}

// Formats one field as key, equals sign, value and separator, with the encoding token before both
// key and value. In UTF-8 with the separator |, a payee name of Acme becomes
// "&ECI26;Name=&ECI26;Acme|".
String SberPresetAttr::Pair(Report* report, size_t index) const {
  const String& field = values_[index];
  String value;
  // A static field is taken literally and an expression is evaluated, but without a report both
  // give nothing.
  if (report && !field.empty())
    value =
        fieldTypes_ == FieldTypesQR::fdStatic ? field : core::VariantToText(report->Calc(field));
  // A field without a value is left out with its key and separator. That is possible here because
  // the data is read by key, unlike the Swiss data, which is read by position.
  if (value.empty()) return {};
  const String token = SberToken(encoding_);
  return token + fields_[index].Name + u"=" + token + value + String(1, separator_);
}

String SberPresetAttr::GetData(Report* report) {
  String out;
  for (size_t i = 0; i < fields_.size(); ++i) out += Pair(report, i);
  return out;
}

SberPayee::SberPayee() : SberPresetAttr(kSberPayeeFields) {}

const pc::ClassInfo& SberPayee::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpSberPayee", &pc::Persistent::StaticClassInfo(), [] {
    pc::PropertyTable<SberPayee> t;
    SberFieldTable<SberPayee>::Add(t, kSberPayeeFields);
    return t.Take();
  }());
  return info;
}

// Has no fields of its own, only the payee. AddPart makes the setters for encoding, separator and
// field type reach it; the payee itself stays owned by payee_.
SberRequiredBankingDetails::SberRequiredBankingDetails()
    : SberPresetAttr({}), payee_(std::make_unique<SberPayee>()) {
  AddPart(payee_.get());
}

SberRequiredBankingDetails::~SberRequiredBankingDetails() = default;

const pc::ClassInfo& SberRequiredBankingDetails::StaticClassInfo() {
  using C = SberRequiredBankingDetails;
  static const pc::ClassInfo info(
      u"TrpSberRequiredBankingDetails", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Object(u"Payee", [](C& c) -> pc::Persistent* { return &c.Payee(); })
          .Holds(&SberPayee::StaticClassInfo)
          .Take());
  return info;
}

String SberRequiredBankingDetails::GetData(Report* report) {
  return payee_->GetData(report);
}

SberPayeeAdditionalInfo::SberPayeeAdditionalInfo() : SberPresetAttr(kSberPayeeAdditionalFields) {}

const pc::ClassInfo& SberPayeeAdditionalInfo::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TrpSberPayeeAdditionalInfo", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<SberPayeeAdditionalInfo> t;
        SberFieldTable<SberPayeeAdditionalInfo>::Add(t, kSberPayeeAdditionalFields);
        return t.Take();
      }());
  return info;
}

SberDepartmentalInfo::SberDepartmentalInfo() : SberPresetAttr(kSberDepartmentalFields) {}

const pc::ClassInfo& SberDepartmentalInfo::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TrpSberDepartmentalInfo", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<SberDepartmentalInfo> t;
        SberFieldTable<SberDepartmentalInfo>::Add(t, kSberDepartmentalFields);
        return t.Take();
      }());
  return info;
}

SberAdditionalBankingDetails::SberAdditionalBankingDetails()
    : SberPresetAttr(kSberAdditionalFields),
      payeeAdditionalInfo_(std::make_unique<SberPayeeAdditionalInfo>()),
      departmentalInfo_(std::make_unique<SberDepartmentalInfo>()) {
  // Registration as parts only serves the shared settings. The place of both objects in the output
  // is decided in GetData.
  AddPart(payeeAdditionalInfo_.get());
  AddPart(departmentalInfo_.get());
}

SberAdditionalBankingDetails::~SberAdditionalBankingDetails() = default;

const pc::ClassInfo& SberAdditionalBankingDetails::StaticClassInfo() {
  using C = SberAdditionalBankingDetails;
  static const pc::ClassInfo info(
      u"TrpSberAdditionalBankingDetails", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<C> t;
        // Only Sum and Purpose are added here, so that the payee's object property can come
        // between them and PayerINN. PayerINN is added by hand with its real index, since a
        // separate Add over the rest of the table would count from 0 again and bind it to Sum.
        SberFieldTable<C>::Add(t, std::span(kSberAdditionalFields).first(2));
        t.Object(u"PayeeAdditionalInfo", [](C& c) -> pc::Persistent* {
           return &c.PayeeAdditionalInfo();
         }).Holds(&SberPayeeAdditionalInfo::StaticClassInfo);
        // PayerINN is the third field.
        t.String(
            u"PayerINN", [](const C& c) { return c.ValueAt(2); },
            [](C& c, const String& value) { c.SetValueAt(2, value); });
        t.Object(u"DepartmentalInfo", [](C& c) -> pc::Persistent* {
           return &c.DepartmentalInfo();
         }).Holds(&SberDepartmentalInfo::StaticClassInfo);
        return t.Take();
      }());
  return info;
}

// Keeps the same order as the properties: Sum and Purpose, the payee's additional fields,
// PayerINN, then the departmental fields. The indices 0, 1 and 2 refer to kSberAdditionalFields.
String SberAdditionalBankingDetails::GetData(Report* report) {
  return Pair(report, 0) + Pair(report, 1) + payeeAdditionalInfo_->GetData(report) +
         Pair(report, 2) + departmentalInfo_->GetData(report);
}

SberOtherAdditionalBankingDetails::SberOtherAdditionalBankingDetails()
    : SberPresetAttr(kSberOtherFields) {}

const pc::ClassInfo& SberOtherAdditionalBankingDetails::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TrpSberOtherAdditionalBankingDetails", &pc::Persistent::StaticClassInfo(), [] {
        pc::PropertyTable<SberOtherAdditionalBankingDetails> t;
        SberFieldTable<SberOtherAdditionalBankingDetails>::Add(t, kSberOtherFields);
        return t.Take();
      }());
  return info;
}

SberData::SberData()
    : SberPresetAttr(kSberHeaderFields),
      required_(std::make_unique<SberRequiredBankingDetails>()),
      additional_(std::make_unique<SberAdditionalBankingDetails>()),
      other_(std::make_unique<SberOtherAdditionalBankingDetails>()) {
  // The header defaults fit their limits of 2 and 4 characters, so neither call is refused
  // whatever the field type is at this point.
  SetValueAt(0, u"ST");
  SetValueAt(1, u"0001");
  AddPart(required_.get());
  AddPart(additional_.get());
  AddPart(other_.get());
}

SberData::~SberData() = default;

const pc::ClassInfo& SberData::StaticClassInfo() {
  using C = SberData;
  static const pc::ClassInfo info(u"TrpSberData", &pc::Persistent::StaticClassInfo(), [] {
    pc::PropertyTable<C> t;
    // The two header fields become ordinary text properties, while Encoding, Separator and
    // FieldTypes use the setters that also update the nested parts. Setting them on a part alone
    // would leave the others formatting with different values.
    SberFieldTable<C>::Add(t, kSberHeaderFields);
    t.Enumeration(u"Encoding", SberEncodingInfo(), &C::Encoding, &C::SetEncoding)
        .Default(0)
        .Ordinal(u"Separator", pc::PropertyKind::WideChar, &C::Separator, &C::SetSeparator)
        .Default(u'|')
        .Enumeration(u"FieldTypes", FieldTypesQRInfo(), &C::FieldTypes, &C::SetFieldTypes)
        .Default(0)
        .Object(u"RequiredBankingDetails",
                [](C& c) -> pc::Persistent* { return &c.RequiredBankingDetails(); })
        .Holds(&SberRequiredBankingDetails::StaticClassInfo)
        .Object(u"AdditionalBankingDetails",
                [](C& c) -> pc::Persistent* { return &c.AdditionalBankingDetails(); })
        .Holds(&SberAdditionalBankingDetails::StaticClassInfo)
        .Object(u"OtherAdditionalBankingDetails",
                [](C& c) -> pc::Persistent* { return &c.OtherAdditionalBankingDetails(); })
        .Holds(&SberOtherAdditionalBankingDetails::StaticClassInfo);
    return t.Take();
  }());
  return info;
}

// The header is written without keys or tokens, and its fields are taken as plain text even when
// the field type is expression. The digit follows the encoding's ordinal: 1 for Windows-1251, 2
// for UTF-8, 3 for KOI8-R. With the defaults and UTF-8 this gives "ST00012|". The separator stands
// at the end of the header, so a reader learns it before the first pair.
String SberData::Header() const {
  static constexpr char16_t kDigits[] = u"123";
  return ValueAt(0) + ValueAt(1) + String(1, kDigits[static_cast<size_t>(Encoding())]) +
         String(1, Separator());
}

// The header comes first because it tells how to split and decode the rest. The pairs follow in
// the order required, additional, other, and each ends with its own separator, so the parts are
// simply joined.
String SberData::GetData(Report* report) {
  return Header() + required_->GetData(report) + additional_->GetData(report) +
         other_->GetData(report);
}

// ---- the Sber preset

SberPaymentPreset::SberPaymentPreset() : sberData_(std::make_unique<SberData>()) {}

SberPaymentPreset::~SberPaymentPreset() = default;

const pc::ClassInfo& SberPaymentPreset::StaticClassInfo() {
  using P = SberPaymentPreset;
  // The last three properties expose objects that already belong to SberData. Marking them as not
  // stored keeps the same values from being written twice.
  static const pc::ClassInfo info(
      u"TrpSberPaymentPreset", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Object(u"SberData", [](P& p) -> pc::Persistent* { return &p.GetSberData(); })
          .Holds(&SberData::StaticClassInfo)
          // References into SberData, which stores them.
          .Object(u"RequiredBankingDetails",
                  [](P& p) -> pc::Persistent* { return &p.RequiredBankingDetails(); })
          .Holds(&SberRequiredBankingDetails::StaticClassInfo)
          .NotStored()
          .Object(u"AdditionalBankingDetails",
                  [](P& p) -> pc::Persistent* { return &p.AdditionalBankingDetails(); })
          .Holds(&SberAdditionalBankingDetails::StaticClassInfo)
          .NotStored()
          .Object(u"OtherAdditionalBankingDetails",
                  [](P& p) -> pc::Persistent* { return &p.OtherAdditionalBankingDetails(); })
          .Holds(&SberOtherAdditionalBankingDetails::StaticClassInfo)
          .NotStored()
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new SberPaymentPreset(); });
  return info;
}

String SberPaymentPreset::GetData(Report* report) {
  return sberData_->GetData(report);
}

// Changes three settings, two on the symbology and one on the view. SaveComponentState covers the
// same three, so a setting added here also needs a place in save and restore.
void SberPaymentPreset::ApplySettings(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  qr->SetErrorLevels(barcode::QRErrorLevels::ecM);
  qr->GraphicMarker().SetShowGraphicMarker(true);
  // The static cast is valid because PresetQRSymbology returns non-null only after a dynamic cast
  // of this component to Barcode2DView has succeeded.
  static_cast<Barcode2DView*>(component)->SetShowText(false);
}

// Does nothing for a component that is not a QR barcode, which leaves an earlier saved state in
// place.
void SberPaymentPreset::SaveComponentState(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  savedErrorLevel_ = static_cast<uint8_t>(qr->ErrorLevels());
  savedGraphicMarker_ = qr->GraphicMarker().ShowGraphicMarker();
  savedShowText_ = static_cast<Barcode2DView*>(component)->ShowText();
}

// Undoes ApplySettings from the last saved state. The values remain after the restore, so
// repeating it gives the same result.
void SberPaymentPreset::RestoreComponentState(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  qr->SetErrorLevels(static_cast<barcode::QRErrorLevels>(savedErrorLevel_));
  qr->GraphicMarker().SetShowGraphicMarker(savedGraphicMarker_);
  static_cast<Barcode2DView*>(component)->SetShowText(savedShowText_);
}

// ---- registration

void RegisterPaymentPresets() {
  // The initializer of a static local runs once, even with several threads, so repeated calls do
  // not add a preset class to the list twice. The list keeps plain pointers, which stay valid
  // because each class info is itself a static object.
  static const bool registered = [] {
    for (const pc::ClassInfo* info :
         {&SwissPaymentPreset::StaticClassInfo(), &SberPaymentPreset::StaticClassInfo(),
          &EPCPaymentPreset::StaticClassInfo()}) {
      pc::RegisterClass(*info);
      ObjectPresetClasses().push_back(info);
    }
    return true;
  }();
  (void)registered;
}

}  // namespace qv::report
