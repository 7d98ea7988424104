// Dot-matrix text objects, lines and printer commands, and the grid's font.
#include "reports/model/views/dmp_objects.h"

#include <cmath>

#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/highlights.h"

namespace qv::report {

namespace pc = platform::components;
using pc::PropertyTable;

namespace {

// Keeps text objects, lines and commands on a grid of character cells: the setters snap positions
// and sizes to kDMPCellWidth and kDMPCellHeight before the base class stores them. Text and
// commands sit on cell edges, while lines sit in the middle of a cell, where the text objects'
// frames are drawn as well. Text objects and lines take their font style from a dot-matrix page
// while they follow the parent font, and setting a style of their own ends that. Commands turn
// their written codes into the characters they stand for.
long double DMPSnapRound(long double value, long double cell) {
  return static_cast<long double>(RoundHalfEven(value / cell)) * cell;
}

long double DMPSnapTrunc(long double value, long double cell) {
  return std::trunc(value / cell) * cell;
}

// Gives an empty set for a component that is not on a dot-matrix page; callers that must keep
// their style then test the page first.
DMPFontStyles DMPPageStyleOf(const Component& c) {
  if (const auto* page = dynamic_cast<const DMPPage*>(c.GetPage())) return page->FontStyle();
  return {};
}

int32_t DMPHexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The object names, registered with the report messages on first use.
String DMPMessage(StringView name) {
  // The static's initialiser runs once, even with several threads, and finishes before the lookup
  // below, so the names are there when they are first asked for.
  static const bool registered = [] {
    foundation::ReportMessages().Register({
        {u"obDMPText", u"Dot-matrix Text object"},
        {u"obDMPLine", u"Dot-matrix Line object"},
        {u"obDMPCmd", u"Dot-matrix Command object"},
    });
    return true;
  }();
  (void)registered;
  return foundation::ResourceString(name);
}

[[noreturn]] void DMPBadNumber(const String& text) {
  throw core::ConvertException(u"'" + text + u"' is not a valid integer value");
}

}  // namespace

const pc::EnumInfo& DMPFontStylesInfo() {
  static const pc::EnumInfo info{
      u"TrpDMPFontStyles",
      {u"fsxBold", u"fsxItalic", u"fsxUnderline", u"fsxSuperScript", u"fsxSubScript",
       u"fsxCondensed", u"fsxWide", u"fsx12cpi", u"fsx15cpi"}};
  return info;
}

// Bold, italic and underline are the only styles passed on to the font; the others do not change
// it and live on in the caller's style set.
void ResetDMPFont(platform::fonts::Font& font, DMPFontStyles styles) {
  using platform::fonts::FontStyle;
  // Cleared before the changes below so that none of them calls the handler. It is not put back.
  font.OnChange = nullptr;
  font.SetName(u"Courier New");
  font.SetSize(12);
  platform::fonts::FontStyles style;
  if (styles.Has(DMPFontStyle::fsxBold)) style.Include(FontStyle::Bold);
  if (styles.Has(DMPFontStyle::fsxItalic)) style.Include(FontStyle::Italic);
  if (styles.Has(DMPFontStyle::fsxUnderline)) style.Include(FontStyle::Underline);
  font.SetStyle(style);
}

// ---- text object -------------------------------------------------------------

DMPMemoView::DMPMemoView(pc::Component* owner) : CustomMemoView(owner) {
  // Needed apart from the call below, because SetParentFont resets the font only on a dot-matrix
  // page.
  ResetFontOptions();
  // The base took the parent's font before this class existed; the page's style follows.
  if (ParentFont()) SetParentFont(true);
}

const ClassInfo& DMPMemoView::StaticClassInfo() {
  using M = DMPMemoView;
  using C = CustomMemoView;
  // FontStyle is stored only when the object does not follow its parent's font. Its setter
  // switches ParentFont off, so a style written for a following object would detach it when read
  // back.
  static const ClassInfo info(
      u"TrpDMPMemoView", &CustomMemoView::StaticClassInfo(),
      PropertyTable<M>()
          .Boolean(u"AutoWidth", &C::AutoWidth, &C::SetAutoWidth)
          .Default(0)
          .Boolean(u"AllowExpressions", &C::AllowExpressions, &C::SetAllowExpressions)
          .Default(1)
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Object(u"DisplayFormat", [](M& m) -> pc::Persistent* { return &m.DisplayFormat(); })
          .StoredWhen([](const M& m) { return m.Formats().Count() == 1; })
          .String(u"ExpressionDelimiters", &C::ExpressionDelimiters, &C::SetExpressionDelimiters)
          .StoredWhen([](const M& m) { return m.ExpressionDelimiters() != u"[,]"; })
          .Reference<CustomMemoView>(u"FlowTo", &C::FlowTo, &C::SetFlowTo)
          .Set(u"FontStyle", DMPFontStylesInfo(), &M::FontStyle, &M::SetFontStyle)
          .StoredWhen([](const M& m) { return !m.ParentFont(); })
          .Object(u"Frame", [](M& m) -> pc::Persistent* { return &m.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Enumeration(u"HAlign", MemoHAlignInfo(), &C::GetHAlign, &C::SetHAlign)
          .Default(0)
          .Boolean(u"HideZeros", &C::HideZeros, &C::SetHideZeros)
          .Default(0)
          .Boolean(u"ParentFont", &Component::ParentFont, &Component::SetParentFont)
          .Default(1)
          .Boolean(u"RTLReading", &C::RTLReading, &C::SetRTLReading)
          .Default(0)
          .Boolean(u"SuppressRepeated", &C::SuppressRepeated, &C::SetSuppressRepeated)
          .Default(0)
          .Boolean(u"WordWrap", &C::WordWrap, &C::SetWordWrap)
          .Default(1)
          .Boolean(u"TruncOutboundText", &M::TruncOutboundText, &M::SetTruncOutboundText)
          .Default(0)
          .Enumeration(u"VAlign", MemoVAlignInfo(), &C::GetVAlign, &C::SetVAlign)
          .Default(0)
          .Take(),
      pc::ComponentFactory<DMPMemoView>());
  return info;
}

// Reads fontStyle_, so a caller that changes the style has to assign it first. With no gaps and no
// extra character spacing, the text starts at the object's edge, which lies on the grid.
void DMPMemoView::ResetFontOptions() {
  ResetDMPFont(Font(), fontStyle_);
  SetCharSpacing(0);
  SetLineSpacing(1);
  SetGapX(0);
  SetGapY(0);
}

// Setting a style, even the current one, detaches the object from the parent font. The call names
// Component, so it passes by the overrides in CustomMemoView and in this class.
void DMPMemoView::SetFontStyle(DMPFontStyles value) {
  fontStyle_ = value;
  Component::SetParentFont(false);
  ResetFontOptions();
}

// The base runs first and may take over the parent's font; the reset then puts the dot-matrix font
// back over it. On other pages the style stays as it was.
void DMPMemoView::SetParentFont(bool value) {
  CustomMemoView::SetParentFont(value);
  if (value && dynamic_cast<const DMPPage*>(GetPage())) {
    fontStyle_ = DMPPageStyleOf(*this);
    ResetFontOptions();
  }
}

// A right-aligned object is cut to the cell on its left where others go to the nearest: 3.7 cells
// become 3 when right-aligned and 4 otherwise. Halves round to the even cell, so 2.5 becomes 2 and
// 3.5 becomes 4.
void DMPMemoView::SetLeft(long double value) {
  CustomMemoView::SetLeft(GetAlign() == Align::Right ? DMPSnapTrunc(value, kDMPCellWidth)
                                                     : DMPSnapRound(value, kDMPCellWidth));
}

void DMPMemoView::SetTop(long double value) {
  CustomMemoView::SetTop(DMPSnapRound(value, kDMPCellHeight));
}

void DMPMemoView::SetWidth(long double value) {
  CustomMemoView::SetWidth(DMPSnapRound(value, kDMPCellWidth));
}

void DMPMemoView::SetHeight(long double value) {
  CustomMemoView::SetHeight(DMPSnapRound(value, kDMPCellHeight));
}

// Calling the base setters by name avoids the snapping overrides of this class, so the bounds are
// not rounded to cells here.
void DMPMemoView::SetBoundsDirect(long double left, long double top, long double width,
                                  long double height) {
  CustomMemoView::SetLeft(left);
  CustomMemoView::SetTop(top);
  CustomMemoView::SetWidth(width);
  CustomMemoView::SetHeight(height);
}

long double DMPMemoView::CalcHeight() {
  return DMPSnapRound(CustomMemoView::CalcHeight(), kDMPCellHeight);
}

long double DMPMemoView::CalcWidth() {
  return DMPSnapRound(CustomMemoView::CalcWidth(), kDMPCellWidth);
}

String DMPMemoView::GetDescription() const {
  return DMPMessage(u"obDMPText");
}

// Draws the frame half a cell outside the box on every side, through the middle of the
// neighbouring cells. A text 10 cells wide gets a frame 11 cells wide, and its sides fall where
// DMPLineView places its lines.
void DMPMemoView::RenderFrame() {
  if (!canvas_) return;
  const long double left = AbsLeft(), top = AbsTop();
  auto px = [](long double v) { return static_cast<int32_t>(RoundHalfEven(v)); };
  const int32_t x = px((left - kDMPCellWidth / 2) * scaleX_ + offsetX_);
  const int32_t y = px((top - kDMPCellHeight / 2) * scaleY_ + offsetY_);
  // The far edges are scaled and rounded from their own absolute position, not added up from a
  // rounded left and width, so rounding errors do not accumulate.
  const int32_t x1 = px((left + Width() + kDMPCellWidth / 2) * scaleX_ + offsetX_);
  const int32_t y1 = px((top + Height() + kDMPCellHeight / 2) * scaleY_ + offsetY_);
  // Only the frame is left out when drawing to a metafile; the custom editor below is still drawn.
  if (!drawingToMetafile_) GetFrame().Draw(*canvas_, x, y, x1, y1, scaleX_, scaleY_);
  if (IComponentEditorsManager* editors = ComponentEditors())
    editors->DrawCustomEditor(*canvas_, PixelRect());
}

bool DMPMemoView::AlignToBottom(int32_t flags, long double bottom) {
  // The base call comes first in the condition, so it takes effect whatever the flags and the
  // stretch mode are. The tests after it only decide whether the frame needs room and what is
  // returned.
  const bool stretched = Stretcheable::AlignToBottom(flags, bottom) && (flags & 2) != 0 &&
                         (GetStretchMode() == StretchMode::MaxHeight ||
                          GetStretchMode() == StretchMode::PartMaxHeight);
  if (!stretched) return false;
  // The bottom frame line is drawn half a cell below the box, so the box gives up one row for it:
  // 10 rows become 9, and the line lies at 9.5, within the original height.
  if (GetFrame().Typ().Has(FrameType::Bottom)) SetHeight(Height() - kDMPCellHeight);
  return true;
}

// Returns the text that fits the box, not the part cut off. With 2 rows and 5 columns, the lines
// "abcdefg", "xy" and "z" give "abcde" and "xy", each followed by a line break, the last one too.
String DMPMemoView::GetoutBoundText() const {
  const int64_t rows = RoundHalfEven(Height() / kDMPCellHeight);
  const int64_t columns = RoundHalfEven(Width() / kDMPCellWidth);
  String out;
  const std::vector<String> lines = Lines();
  for (int64_t i = 0; i < rows && i < static_cast<int64_t>(lines.size()); ++i) {
    const String& line = lines[static_cast<size_t>(i)];
    // The count may exceed the line's length, as append stops at its end. A box without columns
    // still yields its line breaks.
    out.append(line, 0, columns > 0 ? static_cast<size_t>(columns) : 0);
    out += u"\r\n";
  }
  return out;
}

// ---- line --------------------------------------------------------------------

DMPLineView::DMPLineView(pc::Component* owner) : CustomLineView(owner) {
  // A virtual call made while the base was being constructed could not reach this class's
  // override, so the page's style is fetched here.
  if (ParentFont()) SetParentFont(true);
}

const ClassInfo& DMPLineView::StaticClassInfo() {
  using L = DMPLineView;
  static const ClassInfo info(
      u"TrpDMPLineView", &CustomLineView::StaticClassInfo(),
      PropertyTable<L>()
          .Set(u"FontStyle", DMPFontStylesInfo(), &L::FontStyle, &L::SetFontStyle)
          .StoredWhen([](const L& l) { return !l.ParentFont(); })
          .Boolean(u"ParentFont", &Component::ParentFont, &Component::SetParentFont)
          .Default(1)
          .Take(),
      pc::ComponentFactory<DMPLineView>());
  return info;
}

// A line has no font to reset, unlike the text object: only the style is kept.
void DMPLineView::SetFontStyle(DMPFontStyles value) {
  fontStyle_ = value;
  Component::SetParentFont(false);
}

void DMPLineView::SetParentFont(bool value) {
  CustomLineView::SetParentFont(value);
  if (value && dynamic_cast<const DMPPage*>(GetPage())) fontStyle_ = DMPPageStyleOf(*this);
}

// Puts the line in the middle of a cell. A left of 2.3 cells becomes 2 + 0.5 = 2.5; when
// right-aligned, 2.7 becomes 3 - 0.5 = 2.5.
void DMPLineView::SetLeft(long double value) {
  constexpr long double half = kDMPCellWidth / 2;
  // Truncation goes toward zero, so negative values need the half cell subtracted: -2.3 becomes -2
  // - 0.5 = -2.5, whereas adding it would give -1.5, a cell too far right.
  if (value < 0)
    value = DMPSnapTrunc(value, kDMPCellWidth) - half;
  else if (GetAlign() == Align::Right)
    value = DMPSnapRound(value, kDMPCellWidth) - half;
  else
    value = DMPSnapTrunc(value, kDMPCellWidth) + half;
  CustomLineView::SetLeft(value);
}

void DMPLineView::SetTop(long double value) {
  // A top of 3.2 rows becomes 3.5. Setting that again gives 3.5 once more, so the line does not
  // drift.
  CustomLineView::SetTop(DMPSnapTrunc(value, kDMPCellHeight) + kDMPCellHeight / 2);
}

// A line aligned to the full width is cut to whole cells so that it does not grow past the width
// given: 10.9 cells become 10, where other lines get 11.
void DMPLineView::SetWidth(long double value) {
  CustomLineView::SetWidth(GetAlign() == Align::Width ? DMPSnapTrunc(value, kDMPCellWidth)
                                                      : DMPSnapRound(value, kDMPCellWidth));
}

String DMPLineView::GetDescription() const {
  return DMPMessage(u"obDMPLine");
}

// ---- command -----------------------------------------------------------------

const ClassInfo& DMPCommand::StaticClassInfo() {
  static const ClassInfo info(u"TrpDMPCommand", &View::StaticClassInfo(),
                              PropertyTable<DMPCommand>()
                                  .String(u"Command", &DMPCommand::Command, &DMPCommand::SetCommand)
                                  .Take(),
                              pc::ComponentFactory<DMPCommand>());
  return info;
}

void DMPCommand::SetLeft(long double value) {
  View::SetLeft(DMPSnapRound(value, kDMPCellWidth));
}

void DMPCommand::SetTop(long double value) {
  View::SetTop(DMPSnapRound(value, kDMPCellHeight));
}

String DMPCommand::GetDescription() const {
  return DMPMessage(u"obDMPCmd");
}

// Reads two notations, told apart by the first character. "#27#64" lists decimal codes and "1B40"
// pairs of hex digits; both give the characters 27 and 64. An empty command gives an empty string.
String DMPCommand::ToChr() const {
  String out;
  if (!command_.empty() && command_[0] == u'#') {
    // The added "#" ends the last number like the ones before it, so the loop needs no extra step
    // after it: "#27#64" is read as "27#64#", and each "#" there completes one code.
    const String text = command_ + u"#";
    String digits;
    for (size_t i = 1; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c != u'#') {
        digits += c;
        continue;
      }
      int32_t code = 0;
      // A code is one character; a number past 65535 is refused like one that is none.
      if (!core::TryStrToInt(digits, code) || code < 0 || code > 0xFFFF) DMPBadNumber(digits);
      out += static_cast<char16_t>(code);
      digits.clear();
    }
    return out;
  }
  // Takes whole pairs only, so a single digit left at the end produces no character.
  for (size_t i = 0; i + 1 < command_.size(); i += 2) {
    const int32_t high = DMPHexDigit(command_[i]), low = DMPHexDigit(command_[i + 1]);
    // The "$" marks the pair as hexadecimal in the error text.
    if (high < 0 || low < 0) DMPBadNumber(u"$" + command_.substr(i, 2));
    // For "1B" this is 1 * 16 + 11 = 27.
    out += static_cast<char16_t>(high * 16 + low);
  }
  return out;
}

// ---- registration ------------------------------------------------------------

void RegisterDMPClasses() {
  // Called for its side effect: it registers the object names before the classes are announced.
  // The returned text is not used.
  DMPMessage(u"obDMPText");
  pc::RegisterClass(DMPPage::StaticClassInfo());
  // The addresses stay valid after this loop because each description is a function-local static.
  for (const ClassInfo* info : {&DMPMemoView::StaticClassInfo(), &DMPLineView::StaticClassInfo(),
                                &DMPCommand::StaticClassInfo()}) {
    pc::RegisterClass(*info);
    RegisterReportObject({.Info = info, .Category = u"ctDMP"});
  }
}

// Undoes the registration in the opposite order for each class: first the report object, then the
// class itself, and the page class last. The object names stay registered with the messages.
void UnregisterDMPClasses() {
  for (const ClassInfo* info : {&DMPMemoView::StaticClassInfo(), &DMPLineView::StaticClassInfo(),
                                &DMPCommand::StaticClassInfo()}) {
    UnregisterReportObject(*info);
    pc::UnregisterClass(*info);
  }
  pc::UnregisterClass(DMPPage::StaticClassInfo());
}

}  // namespace qv::report
