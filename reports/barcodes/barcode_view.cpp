// The barcode report object: configuring the encoder, sizing and alignment, drawing with
// the error text, bearer bars and test line, bounds for long texts, data and dictionary.
#include "reports/barcodes/barcode_view.h"

#include <algorithm>
#include <cmath>

#include "core/variant.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas_image.h"
#include "platform/text/encoding.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/data/dataset.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

namespace pc = platform::components;
namespace pg = platform::graphics;
using barcode::BarcodeType;
using BT = barcode::BarcodeType;

// Implements the linear barcode report object around an encoder that measures and paints the bars.
// The view holds the settings and ConfigureEncoder copies them over before measuring or drawing.
// Draw does more than paint: it fits the size to the symbol or the zoom to the size, and moves the
// object to keep its alignment. GetRealBounds relies on that by drawing on a scratch canvas, and
// UpdateAlignedBounds calls it purely for this effect. Encoder exceptions become errorText_, which
// is painted in place of the symbol. Around a print run, the text can be swapped for a dictionary
// index and back.
constexpr uint32_t kBarcodeRed = 0x0000FF;

// In the default rounding mode nearbyint sends halves to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. Thin lines can therefore round to 0, which callers needing a visible line must
// guard against.
int32_t BarcodeRound(long double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// The encoder takes byte strings, so text is converted to code page 1252 on its way in. WideOf is
// the way back, used when the encoder's display text has to be measured on a canvas.
std::string AnsiOf(const String& text) {
  const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(text);
  return std::string(bytes.begin(), bytes.end());
}

String WideOf(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return platform::text::Encoding::GetEncoding(1252).GetString({bytes, text.size()});
}

// Selects the types whose bounds GetRealBounds does not widen for long text. EAN8 and the two- and
// five-digit supplements are not among them and do take the text measurement.
bool IsEanUpcType(BarcodeType t) {
  return t == BT::bcCodeEAN13 || t == BT::bcCodeUPC_A || t == BT::bcCodeUPC_E0 ||
         t == BT::bcCodeUPC_E1;
}

// SetBarType puts this sample into text_ and may measure it at once, so it should suit the
// symbology. The Leitcode sample, for instance, has 13 digits and goes together with the checksum
// SetBarType switches on for that type. A new type with special length or character rules needs
// its own case, or it gets the eight default digits.
const char16_t* SampleText(BarcodeType type) {
  switch (type) {
    case BT::bcCode_ITF_14:
      return u"12345678912345";
    case BT::bcCodeUSPSIntelligentMail:
      return u"12345678901234567890";
    case BT::bcCodePlessey:
      return u"0123456789ABCDEF";
    case BT::bcGS1Code128:
      return u"(01)12345678901234";
    case BT::bcPharmacode:
      return u"123456";
    case BT::bcDeutsche_Post_Identcode:
      return u"01234567890";
    case BT::bcDeutsche_Post_Leitcode:
      return u"0123456789012";
    default:
      return u"12345678";
  }
}

// Listed in the order of BarcodeType, because BarcodeTypeInfo passes on only the names and a
// name's position stands for its value. A new type needs its entry at the same position here and
// in kDesignerCaptions.
constexpr const char16_t* kBarcodeTypeNames[] = {u"bcCode_2_5_interleaved",
                                                 u"bcCode_2_5_industrial",
                                                 u"bcCode_2_5_matrix",
                                                 u"bcCode_ITF_14",
                                                 u"bcCode11",
                                                 u"bcCode39",
                                                 u"bcCode39Extended",
                                                 u"bcCode128",
                                                 u"bcCode128A",
                                                 u"bcCode128B",
                                                 u"bcCode128C",
                                                 u"bcCode93",
                                                 u"bcCode93Extended",
                                                 u"bcCodeMSI",
                                                 u"bcCodePostNet",
                                                 u"bcCodeCodabar",
                                                 u"bcCodeEAN8",
                                                 u"bcCodeEAN13",
                                                 u"bcCodeUPC_A",
                                                 u"bcCodeUPC_E0",
                                                 u"bcCodeUPC_E1",
                                                 u"bcCodeUPC_Supp2",
                                                 u"bcCodeUPC_Supp5",
                                                 u"bcCodeEAN128",
                                                 u"bcCodeEAN128A",
                                                 u"bcCodeEAN128B",
                                                 u"bcCodeEAN128C",
                                                 u"bcCodeUSPSIntelligentMail",
                                                 u"bcCodePlessey",
                                                 u"bcGS1Code128",
                                                 u"bcPharmacode",
                                                 u"bcDeutsche_Post_Identcode",
                                                 u"bcDeutsche_Post_Leitcode"};

// Indexed directly by the type's ordinal in BarcodeDesignerEntries, up to kBarcodeTypeCount. A
// missing entry would shift the captions after it and make the loop read past the end.
constexpr const char16_t* kDesignerCaptions[] = {u"2_5_interleaved",
                                                 u"2_5_industrial",
                                                 u"2_5_matrix",
                                                 u"ITF_14",
                                                 u"Code11",
                                                 u"Code39",
                                                 u"Code39 Extended",
                                                 u"Code128",
                                                 u"Code128A",
                                                 u"Code128B",
                                                 u"Code128C",
                                                 u"Code93",
                                                 u"Code93 Extended",
                                                 u"MSI",
                                                 u"PostNet",
                                                 u"Codabar",
                                                 u"EAN8",
                                                 u"EAN13",
                                                 u"UPC_A",
                                                 u"UPC_E0",
                                                 u"UPC_E1",
                                                 u"UPC_Supp2",
                                                 u"UPC_Supp5",
                                                 u"EAN128",
                                                 u"EAN128A",
                                                 u"EAN128B",
                                                 u"EAN128C",
                                                 u"USPS Intelligent Mail",
                                                 u"Plessey",
                                                 u"GS1 Code128",
                                                 u"Pharmacode",
                                                 u"Deutsche Post Identcode",
                                                 u"Deutsche Post Leitcode"};

// The object's description, registered with the report messages on first use.
String BarcodeMessage(StringView name) {
  // The static initialiser runs once, even with several threads calling, and completes before the
  // lookup below, so the message exists by the time it is asked for.
  static const bool registered = [] {
    foundation::ReportMessages().Register({{u"obBarC", u"Barcode object"}});
    return true;
  }();
  (void)registered;
  return foundation::ResourceString(name);
}

// Word-wrapped lines of `text` that fit `width` pixels in the canvas's font.
std::vector<String> WrappedLines(pg::Canvas& canvas, const String& text, int32_t width) {
  std::vector<String> lines;
  String line;
  size_t at = 0;
  // The bound includes text.size() so that the piece after a final separator is still visited;
  // substr accepts that position and gives an empty word. Empty text therefore passes through once
  // and yields no lines.
  while (at <= text.size()) {
    size_t end = text.find_first_of(u" \r\n", at);
    if (end == String::npos) end = text.size();
    const String word = text.substr(at, end - at);
    const String candidate = line.empty() ? word : line + u" " + word;
    // The test for a non-empty line lets a word wider than the limit stand on its own line instead
    // of looping or being cut. With a limit of 50, words measuring 30 and 40 end up on separate
    // lines, and a single word of 80 stays whole.
    if (!line.empty() && canvas.TextExtent(candidate).Width > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    // A carriage return or line feed ends the line even if it is empty, so blank lines survive. A
    // CR LF pair is skipped as one break; otherwise it would add a blank line.
    if (end < text.size() && text[end] != u' ') {
      lines.push_back(line);
      line.clear();
      if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

const pc::EnumInfo& BarcodeTypeInfo() {
  static const pc::EnumInfo info{u"TrpBarcodeType", [] {
                                   std::vector<String> names;
                                   for (const char16_t* n : kBarcodeTypeNames) names.push_back(n);
                                   return names;
                                 }()};
  return info;
}

const pc::EnumInfo& DigitsAutoFillModeInfo() {
  static const pc::EnumInfo info{u"TrpDigitsAutoFillMode", {u"dafmLeftOnly", u"dafmRightChecksum"}};
  return info;
}

// ---- the object

BarCodeView::BarCodeView(pc::Component* owner)
    : StyledView(owner), encoder_(std::make_unique<barcode::Barcode>()) {
  // Set before the OnChange handlers are attached, so the initial values reach the encoder through
  // the plain Assign below and not through a handler.
  Font().SetName(u"Arial");
  Font().SetSize(9);
  // The object's font is the encoder's main text font: a change on either side reaches
  // the other, and the font never grows past 9 points.
  platform::fonts::Font& mainFont = encoder_->GetBarcodeText().GetTextSettings().Font();
  mainFont.Assign(Font());
  // syncingFont_ is shared by both handlers. Assigning one font fires the other's handler, and
  // SetSize fires this one again, so without the flag the two would call each other endlessly.
  Font().OnChange = [this](platform::fonts::Font& font) {
    if (syncingFont_) return;
    syncingFont_ = true;
    if (font.Size() > 9) font.SetSize(9);
    encoder_->GetBarcodeText().GetTextSettings().Font().Assign(font);
    syncingFont_ = false;
  };
  mainFont.OnChange = [this](platform::fonts::Font& font) {
    if (syncingFont_) return;
    syncingFont_ = true;
    // The oversized font is copied first and then reduced, and the reduced version is written
    // back. Setting 12 points on the encoder's font thus leaves 9 on both sides.
    Font().Assign(font);
    if (Font().Size() > 9) {
      Font().SetSize(9);
      font.Assign(Font());
    }
    syncingFont_ = false;
  };
}

BarCodeView::~BarCodeView() {
  // Both handlers capture this and use encoder_, so they are detached while all members still
  // exist. A font change during destruction would otherwise run on a partly destroyed object.
  Font().OnChange = nullptr;
  encoder_->GetBarcodeText().GetTextSettings().Font().OnChange = nullptr;
}

const ClassInfo& BarCodeView::StaticClassInfo() {
  using B = BarCodeView;
  static const ClassInfo info(
      u"TrpBarCodeView", &StyledView::StaticClassInfo(),
      [] {
        // Qualifiers such as Default, NotStored and StoredWhen belong to the property named just
        // before them, so a new property must not be inserted between a property and its
        // qualifiers. URL is write-through only: its getter returns an empty string while the
        // setter reaches the view. WideBarRatio and Zoom are stored only when they differ from 2
        // and 1.
        pc::PropertyTable<B> t;
        t.Boolean(u"AutoSize", &B::AutoSize, &B::SetAutoSize)
            .Default(1)
            .Enumeration(u"BarType", BarcodeTypeInfo(), &B::GetBarType, &B::SetBarType)
            .Default(static_cast<int64_t>(BT::bcCode39))
            .Enumeration(u"BrushStyle", BrushStyleInfo(), &View::GetBrushStyle,
                         &View::SetBrushStyle)
            .NotStored()
            .Boolean(u"CalcCheckSum", &B::CalcCheckSum, &B::SetCalcCheckSum)
            .Default(0)
            .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
            .Default(0)
            .Object(u"Fill", [](B& v) -> pc::Persistent* { return &v.Fill(); })
            .Holds(&CustomFill::StaticClassInfo)
            .Integer(u"Color", &View::Color, &View::SetColor)
            .NotStored()
            .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
            .Default(0)
            .String(u"DataField", &View::DataField, &View::SetDataField)
            .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
            .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
            .Object(u"Frame", [](B& v) -> pc::Persistent* { return &v.GetFrame(); })
            .Holds(&Frame::StaticClassInfo)
            .Object(u"Processing", [](B& v) -> pc::Persistent* { return &v.GetProcessing(); })
            .String(u"Style", &View::Style, &View::SetStyle)
            .String(u"TagStr", &View::TagStr, &View::SetTagStr)
            .String(
                u"URL", [](const B&) { return String(); }, &View::SetURL)
            .NotStored()
            .Enumeration(u"DigitsAutoFillMode", DigitsAutoFillModeInfo(), &B::GetDigitsAutoFillMode,
                         &B::SetDigitsAutoFillMode)
            .Default(0)
            .String(u"Expression", &B::Expression, &B::SetExpression)
            .Enumeration(u"HAlign", MemoHAlignInfo(), &B::GetHAlign, &B::SetHAlign)
            .Default(0)
            .Integer(u"Rotation", &B::Rotation, &B::SetRotation)
            .Default(0)
            .Boolean(u"ShowText", &B::ShowText, &B::SetShowText)
            .Default(1)
            .Boolean(u"TestLine", &B::TestLine, &B::SetTestLine)
            .Default(0)
            .String(u"Text", &B::GetText, &B::SetText)
            .String(u"TextSup", &B::GetTextSup, &B::SetTextSup)
            .Float(u"WideBarRatio", &B::WideBarRatio, &B::SetWideBarRatio)
            .StoredWhen([](const B& v) { return v.WideBarRatio() != 2.0L; })
            .Float(u"Zoom", &B::GetZoom, &B::SetZoom)
            .StoredWhen([](const B& v) { return v.GetZoom() != 1.0L; })
            .Object(u"Font", [](B& v) -> pc::Persistent* { return &v.Font(); })
            .Holds(&platform::fonts::Font::StaticClassInfo)
            .NotStored()
            .Integer(u"ColorBar", &B::ColorBar, &B::SetColorBar)
            .Default(0)
            .Object(u"BarcodeText", [](B& v) -> pc::Persistent* { return &v.GetBarcodeText(); })
            .Holds(&barcode::BarcodeText::StaticClassInfo);
        return t.Take();
      }(),
      pc::ComponentFactory<BarCodeView>());
  return info;
}

void BarCodeView::SetBarcodeText(const barcode::BarcodeText& value) {
  // Copies into the encoder's own text object instead of replacing it, so references to that
  // object stay valid.
  encoder_->GetBarcodeText().Assign(value);
}

void BarCodeView::SetBarType(BarcodeType value) {
  // Returning early for the same type protects the text, which any real change of type overwrites
  // with a sample. Code that sets both must therefore set the type first and the text second.
  if (value == barType_) return;
  barType_ = value;
  text_ = SampleText(value);
  // These two types need their check digit, so the flag is forced on. It is not cleared when
  // another type is chosen later.
  if (value == BT::bcCodePlessey || value == BT::bcDeutsche_Post_Leitcode) calcCheckSum_ = true;
  UpdateAlignedBounds();
}

void BarCodeView::SetText(const String& value) {
  text_ = value;
  UpdateAlignedBounds();
}

void BarCodeView::UpdateAlignedBounds() {
  // The returned rectangle is ignored on purpose: GetRealBounds runs Draw on a scratch canvas, and
  // that updates width, height and position. Right-aligned and centred objects need this at once
  // because their position depends on the new size.
  if (GetAlign() == Align::Right || GetAlign() == Align::Center) GetRealBounds();
}

// The main text takes precedence, and the supplement counts only if it is not empty. At zoom 2
// with a font 12 pixels high the result is 2 * (4 + 12) = 32. The supplement is read from the
// encoder, not from textSup_, so ConfigureEncoder should have run since the last change.
int32_t BarCodeView::GetFontHeightTop() const {
  const barcode::BarcodeText& t = encoder_->GetBarcodeText();
  if (t.GetTextSettings().GetBarTextPos() == barcode::BarTextPos::btpTop)
    return BarcodeRound(zoom_ * (4 + barcode::FontPixelHeight(t.GetTextSettings().Font())));
  if (t.SupSettings().GetBarTextPos() == barcode::BarTextPos::btpTop &&
      !encoder_->TextSup().empty())
    return BarcodeRound(zoom_ * (4 + barcode::FontPixelHeight(t.SupSettings().Font())));
  return 0;
}

// Follows the same precedence as the top band but is decided separately, so main text below and a
// supplement above give a non-zero height on both sides.
int32_t BarCodeView::GetFontHeightBottom() const {
  const barcode::BarcodeText& t = encoder_->GetBarcodeText();
  if (t.GetTextSettings().GetBarTextPos() == barcode::BarTextPos::btpBottom)
    return BarcodeRound(zoom_ * (4 + barcode::FontPixelHeight(t.GetTextSettings().Font())));
  if (t.SupSettings().GetBarTextPos() == barcode::BarTextPos::btpBottom &&
      !encoder_->TextSup().empty())
    return BarcodeRound(zoom_ * (4 + barcode::FontPixelHeight(t.SupSettings().Font())));
  return 0;
}

void BarCodeView::SetDataBinding(Component* dataSet, const String& dataField) {
  // A component that is not a DataSet turns into null in the cast, which leaves the view without a
  // data set while the field name is still stored.
  SetDataSet(dynamic_cast<DataSet*>(dataSet));
  SetDataField(dataField);
}

String BarCodeView::GetDescription() const {
  return BarcodeMessage(u"obBarC");
}

void BarCodeView::GetData() {
  StyledView::GetData();
  // A bound data field wins over the expression. With neither, or with an expression but no report
  // to evaluate it, the present text stays. Values go through SetText so that an aligned object is
  // measured again.
  if (IsDataField()) {
    SetText(core::VariantToText(GetDataSet()->GetValue(DataField())));
  } else if (!expression_.empty()) {
    if (Report* report = GetReport()) SetText(core::VariantToText(report->Calc(expression_)));
  }
}

// Room for digits printed outside the bars, in the encoder's unzoomed width units. Added to
// TrailingMargin it gives the same total at all angles: 17 for bcCodeUPC_A, 8 for bcCodeEAN13, 9
// for the two UPC_E types and 0 for the rest.
int32_t BarCodeView::LeadingMargin() const {
  const bool swapped = rotation_ == 180 || rotation_ == 270;
  const bool lead = barType_ == BT::bcCodeEAN13 || barType_ == BT::bcCodeUPC_A;
  const bool trail =
      barType_ == BT::bcCodeUPC_A || barType_ == BT::bcCodeUPC_E0 || barType_ == BT::bcCodeUPC_E1;
  return swapped ? (trail ? 9 : 0) : (lead ? 8 : 0);
}

int32_t BarCodeView::TrailingMargin() const {
  const bool swapped = rotation_ == 180 || rotation_ == 270;
  const bool lead = barType_ == BT::bcCodeEAN13 || barType_ == BT::bcCodeUPC_A;
  const bool trail =
      barType_ == BT::bcCodeUPC_A || barType_ == BT::bcCodeUPC_E0 || barType_ == BT::bcCodeUPC_E1;
  return swapped ? (lead ? 8 : 0) : (trail ? 9 : 0);
}

// Has to run before the encoder is asked for its width, display text or drawing, because changes
// to the view's own fields take effect there only through this copy.
void BarCodeView::ConfigureEncoder() {
  barcode::Barcode& e = *encoder_;
  e.SetAngle(rotation_);
  e.SetChecksum(calcCheckSum_);
  e.SetTyp(barType_);
  e.SetRatio(static_cast<double>(wideBarRatio_));
  e.SetAddChecksumWhenEmpty(digitsAutoFillMode_ == DigitsAutoFillMode::dafmRightChecksum);
  // White is the fallback for a brush fill without a colour. A fill that is not a brush passes no
  // colour at all, so the encoder does not paint over what RenderBackground drew.
  uint32_t background = 0xFFFFFF;
  if (GetFillType() != FillType::Brush)
    background = barcode::kBarcodeColorNone;
  else if (Color() != kClNone)
    background = Color();
  e.SetColor(background);
  e.SetText(AnsiOf(text_));
  e.SetTextSup(AnsiOf(textSup_));
}

void DrawBarcodeError(pg::Canvas& canvas, const String& text, const core::Rect& rect,
                      long double scaleY) {
  // The size follows the vertical scale, so the message grows with the page: 8 at scale 1 and 12
  // at scale 1.5.
  canvas.SetFont(
      platform::fonts::FontDescription{u"Arial", static_cast<float>(BarcodeRound(8 * scaleY))},
      kBarcodeRed);
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  const int32_t left = rect.Left + 2, top = rect.Top + 2;
  int32_t y = top;
  // The clip keeps words that are too wide, and a last line that is only partly visible, inside
  // the object; it is restored because the canvas belongs to the caller.
  canvas.SaveClip();
  canvas.IntersectClipRect(rect);
  // The width is kept at 1 or more, so a very narrow rectangle still gives a valid limit and
  // simply puts one word on each line.
  for (const String& line : WrappedLines(canvas, text, std::max(1, rect.Right - left))) {
    canvas.TextOut(left, y, line);
    y += canvas.TextExtent(line).Height;
    // Lines from here on would lie entirely outside the clip, so the loop can stop.
    if (y >= rect.Bottom) break;
  }
  canvas.RestoreClip();
}

void BarCodeView::DrawError(pg::Canvas& canvas) {
  DrawBarcodeError(canvas, errorText_, {x_, y_, x1_, y1_}, scaleY_);
}

void BarCodeView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  // 1-4: the encoder's settings, the size along the bars and the alignment.
  ConfigureEncoder();
  // A zero, negative or tiny zoom would leave an auto-sized object with no usable extent, so it
  // falls back to 1 and the field itself is changed.
  if (zoom_ < 0.0001L) zoom_ = 1;
  errorText_.clear();
  // Taken before the resize below, since the alignment shift is worked out from the difference
  // between the old and new extent.
  const long double oldAlong = Vertical() ? Height() : Width();
  try {
    const long double length = encoder_->Width() + LeadingMargin() + TrailingMargin();
    // Auto-size derives the extent from the zoom, otherwise the zoom comes from the extent. With a
    // length of 100, zoom 1.5 sets a width of 150, while a fixed width of 250 sets the zoom to
    // 2.5. The length test avoids a division by zero.
    if (autoSize_) {
      if (Vertical())
        SetHeight(length * zoom_);
      else
        SetWidth(length * zoom_);
    } else if (length > 0) {
      zoom_ = (Vertical() ? Height() : Width()) / length;
    }
  } catch (const barcode::BarcodeException& e) {
    // Text the encoder rejects leaves size and zoom untouched, so no shift follows, and the
    // message is shown further down where the symbol would be.
    errorText_ = core::U16(e.what());
  }
  const long double newAlong = Vertical() ? Height() : Width();
  // Keeps the aligned edge or the centre in place. If the width shrinks from 200 to 150, right
  // alignment moves Left by 50 and centring by 25; left alignment needs no move. An unchanged size
  // gives a shift of 0.
  const long double shift = hAlign_ == HAlign::haRight    ? oldAlong - newAlong
                            : hAlign_ == HAlign::haCenter ? (oldAlong - newAlong) / 2
                                                          : 0;
  if (shift != 0) {
    if (Vertical())
      SetTop(Top() + shift);
    else
      SetLeft(Left() + shift);
  }

  // 5: the device rectangle and the background.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  // From here on the device coordinates x_, y_, x1_ and y1_ are used, so size and position must be
  // final before PrepareDraw; a later change would not show in this drawing.
  RenderBackground();
  // Capped at 1: a 72 dpi canvas gives 0.75, while 96 dpi and anything finer gives 1.
  const double ppiX = std::min(1.0, canvas.PixelsPerInchX() / 96.0);
  const double ppiY = std::min(1.0, canvas.PixelsPerInchY() / 96.0);

  if (!errorText_.empty()) {
    DrawError(canvas);  // 6
  } else {
    // 7: the symbol, its rectangle shortened by the outside digits' margins.
    core::Rect symbol{x_, y_, x1_, y1_};
    const int32_t lead = BarcodeRound(LeadingMargin() * scaleX * zoom_);
    const int32_t trail = BarcodeRound(TrailingMargin() * scaleX * zoom_);
    switch (rotation_) {
      case 90:
        symbol.Top += trail, symbol.Bottom -= lead;
        break;
      case 180:
        symbol.Left += trail, symbol.Right -= lead;
        break;
      case 270:
        symbol.Top += lead, symbol.Bottom -= trail;
        break;
      default:
        symbol.Left += lead, symbol.Right -= trail;
        break;
    }
    // Drawing can still throw after the width was measured successfully. The message is then
    // painted in the object's full rectangle, and the non-empty errorText_ keeps the extra bars
    // below from being added.
    try {
      encoder_->DrawBarcode(canvas, symbol, false, ppiX, ppiY, showText_);
    } catch (const barcode::BarcodeException& e) {
      errorText_ = core::U16(e.what());
      DrawError(canvas);
    }
    // 8: bearer bars (ITF-14) or the test line, along the edge opposite the text.
    if (errorText_.empty()) {
      // Pen and brush are saved because the canvas is the caller's. The clear pen keeps filled
      // bars free of an outline that would make them thicker.
      const pg::Pen savedPen = canvas.GetPen();
      const pg::Brush savedBrush = canvas.GetBrush();
      canvas.SetPen({ColorBar(), 1, pg::PenStyle::Clear});
      canvas.SetBrush({ColorBar(), BrushStyle::Solid});
      // Edges in the symbol's own frame (u along, v across from the top edge).
      auto bar = [&](int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
        core::Rect r;
        // Turns symbol coordinates into device ones, so the code below can ignore the angle. The
        // strip bar(0, 0, along, t) lies at the top for 0 degrees, at the left for 90, at the
        // bottom for 180 and at the right for 270.
        switch (rotation_) {
          case 90:
            r = {symbol.Left + v0, symbol.Bottom - u1, symbol.Left + v1, symbol.Bottom - u0};
            break;
          case 180:
            r = {symbol.Right - u1, symbol.Bottom - v1, symbol.Right - u0, symbol.Bottom - v0};
            break;
          case 270:
            r = {symbol.Right - v1, symbol.Top + u0, symbol.Right - v0, symbol.Top + u1};
            break;
          default:
            r = {symbol.Left + u0, symbol.Top + v0, symbol.Left + u1, symbol.Top + v1};
            break;
        }
        canvas.FillRect(r);
      };
      // The extent along the bars' row is the height of a vertical symbol and the width of a
      // horizontal one, matching the u and v axes of bar.
      const int32_t along = Vertical() ? symbol.Height() : symbol.Width();
      const int32_t across = Vertical() ? symbol.Width() : symbol.Height();
      if (barType_ == BT::bcCode_ITF_14) {
        // The bar thickness follows frame width, zoom and scale. With a frame width of 1, zoom 1
        // and scaleY 2 it is (1 + 4) * 2 = 10.
        const int32_t t =
            BarcodeRound(zoom_ * (GetFrame().Width() + 4) * static_cast<long double>(scaleY));
        const int32_t band =
            showText_
                ? BarcodeRound(zoom_ *
                               (4 + barcode::FontPixelHeight(
                                        encoder_->GetBarcodeText().GetTextSettings().Font())) *
                               scaleY)
                : 0;
        // The lower bar sits above the text band. With 200 across, a 12-pixel font, zoom 1 and
        // scaleY 2, the band is (4 + 12) * 2 = 32, so the bar runs from 158 to 168.
        const int32_t bottom = across - band;
        bar(0, 0, along, t);
        bar(0, bottom - t, along, bottom);
        // The two side bars close the frame around the symbol; with the test line switched on only
        // the upper and lower bars remain.
        if (!testLine_) {
          bar(0, 0, t, bottom);
          bar(along - t, 0, along, bottom);
        }
      } else if (testLine_) {
        // The minimum of 1 keeps the line visible at small scales: at scaleY 0.2 the product 0.4
        // would round to 0.
        bar(0, 0, along, std::max(1, BarcodeRound(2 * scaleY)));
      }
      canvas.SetPen(savedPen);
      canvas.SetBrush(savedBrush);
    }
  }
  RenderFrame();  // 9
}

foundation::RectF BarCodeView::GetRealBounds() {
  // Drawing at scale 1 without offset brings size, zoom and position up to date and fills the
  // encoder, so the base bounds and DisplayText must be read after it. Calling this method can
  // therefore change the object.
  pg::ImageCanvas scratch(1, 1);
  Draw(scratch, 1, 1, 0, 0);
  foundation::RectF bounds = StyledView::GetRealBounds();
  if (IsEanUpcType(barType_)) return bounds;
  platform::fonts::FontDescription mainFont = Font().Description();
  scratch.SetFont(mainFont, 0);
  // The wider of main text and supplement decides, each measured in its own font.
  int32_t c = scratch.TextExtent(WideOf(encoder_->DisplayText())).Width;
  if (!textSup_.empty()) {
    scratch.SetFont(encoder_->GetBarcodeText().SupSettings().Font().Description(), 0);
    c = std::max(c, scratch.TextExtent(textSup_).Width);
  }
  const int32_t b = BarcodeRound(Vertical() ? Height() : Width());
  if (c > b) {
    // Text wider than the bars sticks out evenly on both sides, plus 2 units of slack. Text of 120
    // over bars of 100 gives 20 / 2 + 2 = 12 at each end. The halving is done in integers, so an
    // odd difference loses its half.
    const long double grow = (c - b) / 2 + 2;
    if (Vertical()) {
      bounds.Top -= grow;
      bounds.Bottom += grow;
    } else {
      bounds.Left -= grow;
      bounds.Right += grow;
    }
  }
  return bounds;
}

void BarCodeView::DesignCreateFlags(int32_t flags) {
  // The flag is the type's ordinal, as RegisterBarcodeObjects hands it out. Numbers outside the
  // list are ignored and the current type stays.
  if (flags >= 0 && flags < static_cast<int32_t>(BarcodeDesignerEntries().size()))
    SetBarType(static_cast<BarcodeType>(flags));
}

// Works out a size without applying it. When the text cannot be encoded or the length is not
// positive it returns false and leaves both outputs untouched, so the caller needs its own
// fallback.
bool BarCodeView::DefaultDesignSize(long double& width, long double& height) {
  // Comes first because both the width and the supplement's text height are read from the encoder.
  ConfigureEncoder();
  if (zoom_ < 0.0001L) zoom_ = 1;
  long double along = 0;
  try {
    along = (encoder_->Width() + LeadingMargin() + TrailingMargin()) * zoom_;
  } catch (const barcode::BarcodeException&) {
    return false;
  }
  if (along <= 0) return false;
  // The text bands are measured in modules, as the encoder lays them out.
  const long double across =
      kDefaultBarHeight + (showText_ ? GetFontHeightTop() + GetFontHeightBottom() : 0);
  // Width and height swap roles for a vertical symbol, since along follows the bars' row and
  // across holds the bar height and text bands.
  width = Vertical() ? across : along;
  height = Vertical() ? along : across;
  return true;
}

void BarCodeView::SaveContentToDictionary(Report*, PostProcessor& postProcessor) {
  const String parentName = Parent() ? Parent()->Name() : String();
  const ProcessAtMode mode = GetProcessing().ProcessAt;
  // The parent's name is passed only for a delayed processing mode and only if there is a parent
  // with a name; otherwise the entry is added with an empty one.
  const bool later = mode != ProcessAtMode::Default && !parentName.empty();
  const int32_t index =
      postProcessor.Add(later ? parentName : String(), Name(), text_, mode, this, false, false);
  // From now on text_ holds the dictionary index, for example "7", until LoadContentFromDictionary
  // puts the real text back. An index of -1 means there is no entry to refer to, so the text
  // stays.
  if (index != -1) text_ = core::IntToStr(index);
}

bool BarCodeView::LoadContentFromDictionary(Report*, MacrosItem& item) {
  // Once the text has been fetched it must not be looked up again: a barcode whose real text is
  // "12" would otherwise be taken for index 12.
  if (textLoaded_) return false;
  int32_t index = 0;
  if (!core::TryStrToInt(text_, index)) return false;
  const String value = item.GetItem(index);
  // An empty entry leaves the index in place and the flag unset, so a later call can try again
  // when the entry has been filled.
  if (!value.empty()) {
    text_ = value;
    textLoaded_ = true;
  }
  return false;
}

// Evaluates the text late and writes it into the dictionary instead of the object. GetData works
// through text_, so the index stored there is saved first and put back at the end.
void BarCodeView::ProcessDictionary(MacrosItem& item, Report* report, PostProcessor&) {
  const String savedText = text_;
  const String savedObject = report ? report->CurObject : String();
  if (report) report->CurObject = Name();
  try {
    GetData();
  } catch (...) {
    // The report's current object and the text are restored on failure as well, before the
    // exception goes on, so that a failed expression does not leave the report pointing at this
    // object.
    if (report) report->CurObject = savedObject;
    text_ = savedText;
    throw;
  }
  // The result goes into the item's last entry; with no entries it is dropped.
  if (item.Count() > 0) item.SetItem(item.Count() - 1, text_);
  if (report) report->CurObject = savedObject;
  text_ = savedText;
}

// ---- registration

const pc::ClassInfo& BarCodeObject::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpBarCodeObject",
                                  &foundation::CustomComponent::StaticClassInfo(), {},
                                  pc::ComponentFactory<BarCodeObject>());
  return info;
}

std::vector<BarcodeDesignerEntry> BarcodeDesignerEntries() {
  std::vector<BarcodeDesignerEntry> entries;
  // The list position equals the type's ordinal. DesignCreateFlags depends on that when it checks
  // a flag against the size of this list and casts it.
  for (int32_t i = 0; i < barcode::kBarcodeTypeCount; ++i)
    entries.push_back({kDesignerCaptions[i], static_cast<BarcodeType>(i)});
  return entries;
}

void RegisterBarcodeObjects() {
  // Called for its side effect: it registers the message text before the category below refers to
  // it by key.
  BarcodeMessage(u"obBarC");
  pc::RegisterClass(BarCodeView::StaticClassInfo());
  pc::RegisterClass(BarCodeObject::StaticClassInfo());
  RegisterReportCategory({.Caption = u"Barcode", .ImageIndex = -1, .ResourceKey = u"obBarC"});
  // All entries share one class and differ only in caption and flag; the flag is what later tells
  // DesignCreateFlags which type to set.
  for (const BarcodeDesignerEntry& entry : BarcodeDesignerEntries())
    RegisterReportObject({.Info = &BarCodeView::StaticClassInfo(),
                          .Category = u"Barcode",
                          .DataBinding = true,
                          .Caption = entry.Caption,
                          .Flags = static_cast<int32_t>(entry.Flag)});
}

BarCodeView* DesignCreateBarCodeView(pc::Component* owner, BarcodeType flag) {
  BarCodeView* view = Component::DesignCreate<BarCodeView>(owner);
  // Also fills in the sample text, except when the flag equals the type the new view already has,
  // since SetBarType then returns at once.
  view->SetBarType(flag);
  return view;
}

}  // namespace qv::report
