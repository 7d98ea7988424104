// The EPC payment preset: the credit-transfer text with its field checks, and the
// rounded frame with its caption drawn around the symbol.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "barcodes/qr_barcode.h"
#include "core/variant.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/payment_presets.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

namespace pc = platform::components;
namespace pg = platform::graphics;
using core::String;

// The names stand in ordinal order, since the property tables below give defaults as ordinals:
// Default(0) on Version means V1. The local static is built on the first call, so the class
// descriptions can use it whatever the order of static initialization.
const pc::EnumInfo& EPCVersionInfo() {
  static const pc::EnumInfo info{u"TrpEPCVersion", {u"V1", u"V2"}};
  return info;
}
const pc::EnumInfo& EPCCurrencyInfo() {
  static const pc::EnumInfo info{u"TrpEPCCurrency", {u"EUR"}};
  return info;
}
// Default(1) on TypeRemittance picks the second name here, itext, so reordering the list would
// change what an unset property means.
const pc::EnumInfo& EPCTypeRemittanceInfo() {
  static const pc::EnumInfo info{u"TrpEPCTypeRemittance", {u"iref", u"itext"}};
  return info;
}
const pc::EnumInfo& EPCHintTypeInfo() {
  static const pc::EnumInfo info{
      u"TrpEPCHintType", {u"htEPCNone", u"htEPCLeft", u"htEPCRight", u"htEPCTop", u"htEPCBottom"}};
  return info;
}

// Rounds to the nearest integer in the current floating-point mode. In the default mode a tie goes
// to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEPC(long double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

String LengthText(size_t length) {
  return core::IntToStr(static_cast<int64_t>(length));
}

[[noreturn]] void EPCFail(const String& message) {
  throw core::Exception(message);
}

// Tests the evaluated text and not the expression, so an expression that yields an empty string is
// refused as well.
void RequireField(const String& label, const String& value) {
  if (value.empty()) EPCFail(u"Mandatory property " + label + u" is empty");
}

// Both ends are allowed values. The length is the number of string elements, so a character
// outside the 16-bit range counts as two.
void CheckRange(const String& label, const String& value, size_t min, size_t max) {
  if (value.size() < min || value.size() > max)
    EPCFail(u"property " + label + u" must be in [" + LengthText(min) + u"-" + LengthText(max) +
            u"] but have " + LengthText(value.size()));
}

// The amount to the cent in its shortest plain form: "12.5", "0.01", "7".
String EPCAmountText(double amount) {
  char text[64];
  // Two decimals are forced first, so the text holds a decimal point and the zero stripping below
  // stops there at the latest: 100 becomes "100.00", then "100." and finally "100", keeping its
  // own zeros.
  std::snprintf(text, sizeof text, "%.2f", amount);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // A point is left at the end when both decimals were zero.
  if (s.back() == '.') s.pop_back();
  return core::U16(s);
}

}  // namespace

// ---- parts

const pc::ClassInfo& EPCPMoney::StaticClassInfo() {
  using C = EPCPMoney;
  // An Amount of "0.01" is left out of the stored template, so that text has to stay the value a
  // new object starts with; otherwise a saved 0.01 would load as something else.
  static const pc::ClassInfo info(
      u"TrpEPCPMoney", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Enumeration(
              u"Currency", EPCCurrencyInfo(), [](const C& c) { return c.Currency; },
              [](C& c, EPCCurrency v) { c.Currency = v; })
          .Default(0)
          .String(
              u"Amount", [](const C& c) { return c.Amount; },
              [](C& c, const String& v) { c.Amount = v; })
          .StoredWhen([](const C& c) { return c.Amount != u"0.01"; })
          .Take());
  return info;
}

const pc::ClassInfo& EPCPRemittance::StaticClassInfo() {
  using C = EPCPRemittance;
  static const pc::ClassInfo info(u"TrpEPCPRemittance", &pc::Persistent::StaticClassInfo(),
                                  pc::PropertyTable<C>()
                                      .Enumeration(
                                          u"TypeRemittance", EPCTypeRemittanceInfo(),
                                          [](const C& c) { return c.TypeRemittance; },
                                          [](C& c, EPCTypeRemittance v) { c.TypeRemittance = v; })
                                      .Default(1)
                                      .String(
                                          u"Value", [](const C& c) { return c.Value; },
                                          [](C& c, const String& v) { c.Value = v; })
                                      .Take());
  return info;
}

// ---- draw options

EPCDrawOptions::EPCDrawOptions(EPCPaymentPreset* preset)
    : preset_(preset), font_(std::make_unique<platform::fonts::Font>()) {
  // Caption font before any change: 8 points, which Draw treats as the largest size and reduces
  // when the caption is too long.
  font_->SetName(u"Arial");
  font_->SetSize(8);
}

// Defined here, where Font is a complete type, because the unique_ptr has to delete it.
EPCDrawOptions::~EPCDrawOptions() = default;

const pc::ClassInfo& EPCDrawOptions::StaticClassInfo() {
  using D = EPCDrawOptions;
  // The defaults given here decide what is stored, so they have to agree with the initial values
  // of the members.
  static const pc::ClassInfo info(
      u"TrpEPCDrawOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Integer(u"FrameColor", &D::FrameColor, &D::SetFrameColor)
          .Default(0)
          .Integer(u"FillColor", &D::FillColor, &D::SetFillColor)
          .Default(0xFFFFFF)
          .String(u"Hint", &D::Hint, &D::SetHint)
          .String(u"HintExpression", &D::HintExpression, &D::SetHintExpression)
          .Enumeration(u"HintType", EPCHintTypeInfo(), &D::HintType, &D::SetHintType)
          .Default(0)
          .Integer(u"FrameWidth", &D::FrameWidth, &D::SetFrameWidth)
          .Default(1)
          .Boolean(u"FrameVisible", &D::FrameVisible, &D::SetFrameVisible)
          .Default(0)
          .Take());
  return info;
}

// The caption takes room from the quiet zone, so the preset applies its settings again. Without a
// preset there is nothing to update.
void EPCDrawOptions::SetHintType(EPCHintType value) {
  hintType_ = value;
  if (preset_) preset_->UpdateSettings();
}

void EPCDrawOptions::SetFrameWidth(int32_t value) {
  // Zero and negative widths become 1, so the zone computed in CalcQuietZone is at least 3 for a
  // visible frame.
  frameWidth_ = std::max(value, 1);
  if (preset_) preset_->UpdateSettings();
}

void EPCDrawOptions::SetFrameVisible(bool value) {
  frameVisible_ = value;
  if (preset_) preset_->UpdateSettings();
}

// Room the frame needs around the symbol: twice the line width plus one, and the font height when
// there is a caption. A width of 2 without a caption gives 5. A hidden frame needs none.
int32_t EPCDrawOptions::CalcQuietZone() const {
  if (!frameVisible_) return 0;
  int32_t zone = 2 * frameWidth_ + 1;
  // A font height may be negative, the usual sign for a character height, so its size alone is
  // added.
  if (hintType_ != EPCHintType::htEPCNone) zone += std::abs(font_->Height());
  return zone;
}

// Paints in layers: the filled rounded area, then the frame line, then the caption over that line.
// With a caption the frame moves inwards so that its line runs through the middle of the text.
void EPCDrawOptions::Draw(pg::Canvas& canvas, const core::Rect& area, long double scaleY) const {
  if (!frameVisible_) return;
  // Corner measure, an eighth of the shorter side: an area of 200 by 160 gives 20.
  const int32_t k = std::min(area.Width(), area.Height()) / 8;
  // Pen and brush are copied by value, so the changes below, including the one made through
  // GetBrush, do not reach the saved ones.
  const pg::Pen savedPen = canvas.GetPen();
  const pg::Brush savedBrush = canvas.GetBrush();
  // The fill is drawn without an outline, because the line may be drawn further in than the edge
  // of the filled area.
  canvas.SetPen({0, 1, pg::PenStyle::Clear});
  canvas.SetBrush({fillColor_, fillColor_ == kClNone ? platform::graphics::BrushStyle::Clear
                                                     : platform::graphics::BrushStyle::Solid});
  canvas.RoundRect(area.Left, area.Top, area.Right, area.Bottom, k, k);
  canvas.SetPen({frameColor_, frameWidth_,
                 frameColor_ == kClNone ? pg::PenStyle::Clear : pg::PenStyle::Solid});
  // The line is drawn with an empty brush so that the second rectangle does not fill its inside
  // again.
  canvas.GetBrush().Style = platform::graphics::BrushStyle::Clear;
  if (hintType_ == EPCHintType::htEPCNone) {
    canvas.RoundRect(area.Left, area.Top, area.Right, area.Bottom, k, k);
  } else {
    // The blanks leave a gap between the letters and the ends of the interrupted frame line.
    const String text = u" " + hint_ + u" ";
    // The caption's size at the canvas's resolution and the vertical scale, made smaller
    // until it fits between the corners.
    const long double factor = canvas.IsPrinterCanvas() ? 1 : scaleY;
    float points = static_cast<float>(font_->Size() * factor);
    platform::fonts::FontDescription description = font_->Description();
    // Width left between the two corners: 200 wide with k of 20 leaves 160.
    const int32_t room = area.Width() - 2 * k;
    // Steps down by half a point and measures again with the new font. The size is clamped to 1
    // and the loop leaves there even if the text is still too wide, so it ends for any caption.
    for (;;) {
      description.SizeInPoints = points;
      canvas.SetFont(description, font_->Color());
      if (points <= 1 || canvas.TextExtent(text).Width <= room) break;
      points = std::max(1.0f, points - 0.5f);
    }
    // Caption height in pixels from the final point size, 72 points to the inch: 8 points at 96
    // pixels per inch give 10.67, rounded to 11.
    const int32_t h = RoundEPC(points * canvas.PixelsPerInchY() / 72.0L);
    const bool turned = hintType_ == EPCHintType::htEPCLeft || hintType_ == EPCHintType::htEPCRight;
    // Measured after the loop, with the font that was finally chosen. The offset below centres the
    // text and is held at 0 for a caption that is wider than the area.
    const int32_t textWidth = canvas.TextExtent(text).Width;
    const int32_t c = std::max(0, (area.Width() - textWidth) / 2);
    core::Point at;
    switch (hintType_) {
      case EPCHintType::htEPCLeft:
        // Turned text runs upwards from its starting point, so the side captions start near the
        // bottom edge, c above it.
        at = {area.Left + 1, area.Bottom - c};
        break;
      case EPCHintType::htEPCRight:
        at = {area.Right - h - 4, area.Bottom - c};
        break;
      case EPCHintType::htEPCTop:
        at = {area.Left + c, area.Top + 1};
        break;
      // Only the bottom caption gets here, since the case without a caption was handled above.
      default:
        at = {area.Left + c, area.Bottom - h - 4};
        break;
    }
    // Distance the frame moves in: half of line width and caption height together, less a small
    // correction of one pixel at 96 pixels per inch. With scale 1, width 1 and h of 11 this is 12
    // / 2 - 1 = 5.
    const int32_t shrink =
        RoundEPC((scaleY * frameWidth_ + h) / 2.0L - canvas.PixelsPerInchY() / 96.0L);
    canvas.RoundRect(area.Left + shrink, area.Top + shrink, area.Right - shrink,
                     area.Bottom - shrink, k, k);
    // The text state is saved apart from pen and brush, because it changes only on this path.
    const pg::BackgroundMode savedMode = canvas.GetBackgroundMode();
    const uint32_t savedBackground = canvas.BackgroundColor();
    const int32_t savedRotation = canvas.TextRotation();
    if (fillColor_ == kClNone) {
      canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
    } else if (turned) {
      // Turned text has no background box of its own: the caption's cell, standing up
      // from its starting point, is filled first.
      canvas.SetBrush({fillColor_, platform::graphics::BrushStyle::Solid});
      canvas.FillRect({at.X, at.Y - textWidth, at.X + h, at.Y});
      canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
    } else {
      // The opaque background of the text covers the piece of frame line behind it, so the line
      // seems to stop on both sides of the caption. That is why the caption is drawn after the
      // frame.
      canvas.SetBackgroundMode(pg::BackgroundMode::Opaque);
      canvas.SetBackgroundColor(fillColor_);
    }
    // The angle is in tenths of a degree: 900 is a quarter turn.
    canvas.SetTextRotation(turned ? 900 : 0);
    canvas.ExtTextOut(at.X, at.Y, 0, {}, text, {});
    canvas.SetTextRotation(savedRotation);
    canvas.SetBackgroundColor(savedBackground);
    canvas.SetBackgroundMode(savedMode);
  }
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
}

// ---- the preset

EPCPaymentPreset::EPCPaymentPreset()
    : money_(std::make_unique<EPCPMoney>()),
      remittance_(std::make_unique<EPCPRemittance>()),
      drawOptions_(std::make_unique<EPCDrawOptions>(this)) {}

// Defaulted here, where the parts' types are complete. The draw options hold a plain pointer back
// to this preset, which stays valid because the preset owns them.
EPCPaymentPreset::~EPCPaymentPreset() = default;

const pc::ClassInfo& EPCPaymentPreset::StaticClassInfo() {
  using P = EPCPaymentPreset;
  // Adds a text property that reads and writes the member behind the pointer. The accessors copy
  // that pointer, so they do not depend on this helper after the table is built.
  auto text = [](pc::PropertyTable<P>& t, const char16_t* name, String P::*field) {
    t.String(
        name, [field](const P& p) { return p.*field; },
        [field](P& p, const String& v) { p.*field = v; });
  };
  static const pc::ClassInfo info(
      u"TrpEPCPaymentPreset", &pc::Persistent::StaticClassInfo(),
      [&text] {
        pc::PropertyTable<P> t;
        // With no setter the property can be read but not set, and NotStored keeps the fixed tag
        // out of the template. Identification is treated the same way.
        t.String(u"ServiceTag", &P::ServiceTag, nullptr)
            .NotStored()
            .Enumeration(
                u"Version", EPCVersionInfo(), [](const P& p) { return p.Version; },
                [](P& p, EPCVersion v) { p.Version = v; })
            .Default(0)
            .String(u"Identification", &P::Identification, nullptr)
            .NotStored();
        text(t, u"BIC", &P::BIC);
        text(t, u"Name", &P::Name);
        text(t, u"IBAN", &P::IBAN);
        // The sub-objects are handed out as pointers to members the preset owns, so a caller must
        // not delete them.
        t.Object(u"Money", [](P& p) -> pc::Persistent* {
           return &p.Money();
         }).Holds(&EPCPMoney::StaticClassInfo);
        text(t, u"Purpose", &P::Purpose);
        t.Object(u"Remittance", [](P& p) -> pc::Persistent* {
           return &p.Remittance();
         }).Holds(&EPCPRemittance::StaticClassInfo);
        text(t, u"Information", &P::Information);
        t.Object(u"DrawOptions", [](P& p) -> pc::Persistent* {
           return &p.DrawOptions();
         }).Holds(&EPCDrawOptions::StaticClassInfo);
        return t.Take();
      }(),
      [](pc::Component*) -> pc::Persistent* { return new EPCPaymentPreset(); });
  return info;
}

// Builds the text line by line in a fixed order, evaluating and checking each field as it is
// added. A reader finds a field by its line number, so an empty optional field still adds its line
// break. The first field that fails throws and no text is returned.
String EPCPaymentPreset::GetData(Report* report) {
  auto value = [report](const String& expression) {
    return PresetExpressionValue(report, expression);
  };
  // The caption is evaluated before the checks and kept in the draw options, where Draw later
  // takes it from.
  if (report && !drawOptions_->HintExpression().empty())
    drawOptions_->SetHint(value(drawOptions_->HintExpression()));
  String text = serviceTag_ + u"\n" + (Version == EPCVersion::V1 ? u"001" : u"002") + u"\n1\n" +
                identification_ + u"\n";

  const String bic = value(BIC);
  // Only V1 demands a BIC. Under V2 it may be empty, but a BIC that is given must have 8 or 11
  // characters in either version.
  if (Version == EPCVersion::V1) RequireField(u"BIC", bic);
  if (!bic.empty() && bic.size() != 8 && bic.size() != 11)
    EPCFail(u"property BIC must be [8/11] but have " + LengthText(bic.size()));
  text += bic + u"\n";

  const String name = value(Name);
  RequireField(u"Name", name);
  CheckRange(u"Name", name, 1, 70);
  text += name + u"\n";

  const String iban = value(IBAN);
  RequireField(u"IBAN", iban);
  // The lower bound cannot fail here, because RequireField has refused an empty value; it serves
  // the wording of the message.
  CheckRange(u"IBAN", iban, 1, 34);
  text += iban + u"\n";

  double amount = 0;
  // The amount needs a report to evaluate it, so without one the call ends here at the latest.
  // Calc works on the raw expression and PresetAmount turns the result into a number.
  if (!report || money_->Amount.empty() || !PresetAmount(report->Calc(money_->Amount), amount))
    EPCFail(u"Wrong amount format");
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too. The test comes before rounding: 0.009 fails although it would print as 0.01.
  if (!(amount >= 0.01 && amount <= 999999999.99))
    EPCFail(u"Amount must be 0.01 or more and 999999999.99 or less");
  text += u"EUR" + EPCAmountText(amount) + u"\n";

  const String purpose = value(Purpose);
  if (!purpose.empty()) CheckRange(u"Reason", purpose, 0, 4);
  text += purpose + u"\n";

  const String remittance = value(remittance_->Value);
  const bool structured = remittance_->TypeRemittance == EPCTypeRemittance::iref;
  if (!remittance.empty()) CheckRange(u"Remittance", remittance, 0, structured ? 35 : 140);
  // Two lines share the remittance: the first for a structured reference, the second for free
  // text. The unused one stays blank, so both forms add two line breaks and the information that
  // follows keeps its place.
  text += structured ? remittance + u"\n\n" : u"\n" + remittance + u"\n";

  const String information = value(Information);
  if (!information.empty()) CheckRange(u"Information", information, 1, 70);
  text += information;

  while (!text.empty() && text.back() == u'\n') text.pop_back();
  // Trailing empty fields have been cut off by now: with nothing after an amount of 12.5, the text
  // ends in "EUR12.5". Blank lines between filled fields remain.
  return text;
}

// Sets up the symbol for the payment text and can run again whenever a draw option changes. A
// component without a QR symbology is left alone; the cast below relies on that test.
void EPCPaymentPreset::ApplySettings(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  auto* view = static_cast<Barcode2DView*>(component);
  qr->SetErrorLevels(barcode::QRErrorLevels::ecM);
  qr->SetEncoding(barcode::QRCodeEncoding::qrUTF8NoBOM);
  // The QR's own quiet zone (modules) already gives part of the room; a margin is never
  // negative.
  view->SetQuietZone(std::max(0, drawOptions_->CalcQuietZone() - qr->QuietZone()));
  view->SetShowText(false);
  // Remembered so that UpdateSettings can reach the view. The pointer does not own it.
  owner_ = view;
}

// Has to run before ApplySettings, which overwrites the four values kept here.
void EPCPaymentPreset::SaveComponentState(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  auto* view = static_cast<Barcode2DView*>(component);
  savedErrorLevel_ = static_cast<uint8_t>(qr->ErrorLevels());
  savedEncoding_ = static_cast<uint8_t>(qr->Encoding());
  savedShowText_ = view->ShowText();
  savedQuietZone_ = view->QuietZone();
}

void EPCPaymentPreset::RestoreComponentState(Component* component) {
  barcode::BarcodeQR* qr = PresetQRSymbology(component);
  if (!qr) return;
  auto* view = static_cast<Barcode2DView*>(component);
  qr->SetErrorLevels(static_cast<barcode::QRErrorLevels>(savedErrorLevel_));
  qr->SetEncoding(static_cast<barcode::QRCodeEncoding>(savedEncoding_));
  view->SetShowText(savedShowText_);
  view->SetQuietZone(savedQuietZone_);
  // From here on, changes to the draw options no longer touch the view whose own settings were
  // just put back.
  owner_ = nullptr;
}

// Called by the setters of the draw options. It does nothing until ApplySettings has accepted a
// component.
void EPCPaymentPreset::UpdateSettings() {
  if (owner_) ApplySettings(owner_);
}

// Draws the frame from the area and the vertical scale alone. The edges are rounded one by one,
// not the width and height, so areas that share an edge still share it after rounding.
void EPCPaymentPreset::BeginDraw(pg::Canvas& canvas, const foundation::RectF& area, long double,
                                 long double scaleY, long double, long double) {
  drawOptions_->Draw(
      canvas,
      {RoundEPC(area.Left), RoundEPC(area.Top), RoundEPC(area.Right), RoundEPC(area.Bottom)},
      scaleY);
}

}  // namespace qv::report
