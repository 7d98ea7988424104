// The list box and combo box objects: items from data or expressions, their drawing
// through the shared text layout, the list box's scroll bar and mouse, the combo box's
// drop-down in the preview, and the text object exports draw in their place.
#include "reports/objects/list_control_view.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/variant.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"
#include "reports/text/draw_text.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// Declared ahead because the initialiser below calls it, while its body needs the classes and
// stands at the end of the file.
void RegisterListControlClasses();
// Registers the texts and both classes during static initialisation, so templates can name the
// classes even before RegisterListControlObjects is called.
const bool kListControlRegistered = [] {
  foundation::ReportMessages().Register(
      {{u"obComboBox", u"ComboBox object"}, {u"obListBox", u"ListBox object"}});
  RegisterListControlClasses();
  return true;
}();

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Pixel positions in this file go
// through this one rule, so neighbouring edges round alike.
int32_t ListRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

// The lines of a text, split at line breaks (a final break adds no empty line).
std::vector<String> ListLinesOf(StringView text) {
  pc::StringList list;
  list.SetText(text);
  std::vector<String> lines;
  lines.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  return lines;
}

// Holds the shared layout object's lock for a scope.
class ListLayoutLock {
 public:
  // The destructor releases the lock on every way out of the scope, exceptions included.
  explicit ListLayoutLock(text::DrawText& dt) : dt_(dt) { dt_.Lock(); }
  ~ListLayoutLock() { dt_.Unlock(); }
  // A copy would unlock the same object a second time.
  ListLayoutLock(const ListLayoutLock&) = delete;
  ListLayoutLock& operator=(const ListLayoutLock&) = delete;

 private:
  text::DrawText& dt_;
};

}  // namespace

// ---- right edge and scroll bar ---------------------------------------------------------

void RightEdge::Draw(pg::Canvas&, long double scaleX, long double) {
  // Paints nothing; it sets the strip to 20 units wide at the current scale. Left is derived from
  // Right and not from its old value, so repeated draws do not move it.
  rect_.Left = rect_.Right - ListRound(20 * scaleX);
}

// Takes over the sizes, with both heights at scale 1. The thumb, the step and the greatest top
// line keep their former values until Layout runs, so Layout must follow before they are used for
// drawing.
void VerticalScrollBar::Init(const core::Rect& rect, int32_t lineCount, long double controlHeight,
                             long double contentHeight) {
  RightEdge::Init(rect);
  lineCount_ = std::max(0, lineCount);
  controlHeight_ = controlHeight;
  contentHeight_ = contentHeight;
}

void VerticalScrollBar::Layout(long double scaleX, long double scaleY) {
  rect_.Left = rect_.Right - ListRound(20 * scaleX);
  // With nothing to scroll the list goes back to its first line. The test on the content height
  // also keeps the division below from dividing by zero.
  if (!Visible() || contentHeight_ <= 0) {
    maxTopLineIndex_ = 0;
    visibleLineCount_ = lineCount_;
    ClampTopLine();
    return;
  }
  const long double ratio = controlHeight_ / contentHeight_;
  // Rounded down, so a line that fits just in part counts as hidden and the last line can still be
  // scrolled fully into view.
  visibleLineCount_ = static_cast<int32_t>(std::floor(ratio * lineCount_));
  maxTopLineIndex_ = std::max(0, lineCount_ - visibleLineCount_);
  const long double thumb = scaleY * ratio * controlHeight_;
  const int32_t hidden = lineCount_ - visibleLineCount_;
  step_ = hidden > 0 ? (scaleY * controlHeight_ - thumb) / hidden : 0;
  // Must come after the new maximum and before the thumb is placed, or the thumb would follow an
  // index that no longer exists.
  ClampTopLine();
  long double top = rect_.Top + topLineIndex_ * step_;
  if (mouseCaptured_ && place_ == ScrollBoxMousePlace::cpCenter)
    top = rect_.Top + downTopLineIndex_ * step_ - (downY_ - currentY_);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires, when the thumb is higher than the strip.
  top = std::clamp<long double>(top, rect_.Top,
                                std::max<long double>(rect_.Top, rect_.Bottom - thumb));
  thumbTop_ = top;
  thumbBottom_ = top + thumb;
}

// Draws the thumb as one thick vertical line. Its colour comes from the canvas font and brush, so
// the caller must have set both.
void VerticalScrollBar::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY) {
  Layout(scaleX, scaleY);
  if (!Visible()) return;
  const pg::Pen saved = canvas.GetPen();
  const uint32_t font = pg::ColorToRGB(canvas.FontColor());
  const uint32_t brush = canvas.GetBrush().Style == BrushStyle::Clear
                             ? 0xFFFFFF
                             : pg::ColorToRGB(canvas.GetBrush().Color);
  uint32_t color = font;
  // The idle thumb is halfway between font and background, channel by channel; a captured one
  // takes the full font colour. Black on white gives 127.5, rounded to 128, thus 0x808080.
  if (!mouseCaptured_) {
    color = 0;
    for (int shift : {0, 8, 16}) {
      const uint32_t a = (font >> shift) & 0xFF, b = (brush >> shift) & 0xFF;
      color |= static_cast<uint32_t>(RoundHalfEven((a + b) / 2.0L)) << shift;
    }
  }
  const int32_t x = rect_.Left + (rect_.Right - rect_.Left) / 2;
  // A strip of 20 pixels gives a pen of 16, which leaves 2 pixels on each side. The flat cap
  // matters: other caps would lengthen so thick a line by half its width at both ends.
  canvas.SetPen(pg::Pen{color, std::max(1, rect_.Right - rect_.Left - 4), pg::PenStyle::Solid, true,
                        pg::PenEndCap::Flat});
  canvas.MoveTo(x, ListRound(thumbTop_) + 2);
  canvas.LineTo(x, ListRound(thumbBottom_) - 2);
  canvas.SetPen(saved);
}

// Layout never leaves a negative maximum, so a negative one means that no layout has run yet.
// Until then the last line is the limit, which lets a top line set before the first draw survive
// until Layout narrows it. An empty list gives 0.
void VerticalScrollBar::ClampTopLine() {
  const int32_t greatest = maxTopLineIndex_ < 0 ? std::max(0, lineCount_ - 1) : maxTopLineIndex_;
  topLineIndex_ = std::clamp(topLineIndex_, 0, std::max(0, greatest));
}

void VerticalScrollBar::SetTopLineIndex(int32_t index) {
  topLineIndex_ = index;
  ClampTopLine();
}

// Compares with the thumb of the last Layout; both of its edges count as the centre.
ScrollBoxMousePlace VerticalScrollBar::PlaceOf(int32_t y) const {
  if (y < thumbTop_) return ScrollBoxMousePlace::cpAbove;
  if (y > thumbBottom_) return ScrollBoxMousePlace::cpBelow;
  return ScrollBoxMousePlace::cpCenter;
}

// Returns false when the press misses the bar, which lets the list box use it to select an item. A
// press beside the thumb scrolls one line, and a press on it records the top line from which the
// drag is measured.
bool VerticalScrollBar::MouseDown(int32_t x, int32_t y) {
  if (!Visible() || !HitTest(x, y)) return false;
  mouseCaptured_ = true;
  downY_ = currentY_ = y;
  place_ = PlaceOf(y);
  switch (place_) {
    case ScrollBoxMousePlace::cpAbove:
      SetTopLineIndex(topLineIndex_ - 1);
      break;
    case ScrollBoxMousePlace::cpBelow:
      SetTopLineIndex(topLineIndex_ + 1);
      break;
    case ScrollBoxMousePlace::cpCenter:
      downTopLineIndex_ = topLineIndex_;
      break;
  }
  return true;
}

void VerticalScrollBar::MouseMove(int32_t, int32_t y) {
  if (!Visible()) return;
  // Recorded even without a capture; Layout reads it to place a dragged thumb.
  currentY_ = y;
  if (!mouseCaptured_) return;
  if (place_ == ScrollBoxMousePlace::cpCenter) {
    if (step_ > 0) SetTopLineIndex(downTopLineIndex_ - ListRound((downY_ - y) / step_));
  } else if (PlaceOf(y) == place_) {
    SetTopLineIndex(topLineIndex_ + (place_ == ScrollBoxMousePlace::cpAbove ? -1 : 1));
  }
}

bool VerticalScrollBar::MouseWheel(int32_t delta) {
  // Every third wheel event scrolls one line, whatever the size of its delta; a positive delta
  // goes up. The events in between are counted without regard to direction.
  if (++wheelCounter_ >= 3) {
    wheelCounter_ = 0;
    SetTopLineIndex(topLineIndex_ + (delta > 0 ? -1 : delta < 0 ? 1 : 0));
  }
  return true;
}

// ---- the common base ---------------------------------------------------------------------

CustomListControlView::CustomListControlView(pc::Component* owner)
    : StyledView(owner), itemsList_(std::make_unique<pc::StringList>()) {
  SetParentFont(true);
  SetEditable(EditableRights{EditableRight::AllowInPreview});
  // items_ is the real store and the string list a mirror of it for editing and reading templates.
  // A change made through the list is copied back here.
  itemsList_->OnChange = [this](pc::StringList& list) {
    std::vector<String> items;
    items.reserve(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
    items_ = std::move(items);
    ItemsChanged();
  };
}

CustomListControlView::~CustomListControlView() = default;

namespace {
// The published properties both objects share, in their template order; the combo box
// adds its drop-down rows before Editable and its text after the items.
template <typename T>
pc::PropertyTable<T> ListControlProperties() {
  using L = CustomListControlView;
  pc::PropertyTable<T> t;
  t.Boolean(u"AllowExpressions", &L::AllowExpressions, &L::SetAllowExpressions).Default(1);
  // BrushStyle and Color can be read and set by name but are not stored; FillType and Fill below
  // are the stored description of the background.
  t.Enumeration(u"BrushStyle", BrushStyleInfo(), &View::GetBrushStyle, &View::SetBrushStyle)
      .NotStored();
  t.Integer(u"Color", &View::Color, &View::SetColor).NotStored();
  t.Integer(u"Cursor", &View::Cursor, &View::SetCursor).Default(0);
  t.String(u"DataField", &View::DataField, &View::SetDataField);
  t.template Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet);
  t.String(u"DataSetName", &View::DataSetName, &View::SetDataSetName);
  // Decided at compile time, so the list box's table does not have this row.
  if constexpr (std::is_same_v<T, ComboBoxView>)
    t.Integer(u"DropDownCount", &ComboBoxView::DropDownCount, &ComboBoxView::SetDropDownCount);
  t.Set(u"Editable", EditableRightsInfo(), &Component::Editable, &Component::SetEditable)
      .Default(EditableRights{EditableRight::AllowInPreview}.Bits());
  t.String(u"ExpressionDelimiters", &L::ExpressionDelimiters, &L::SetExpressionDelimiters)
      .StoredWhen([](const T& v) { return v.ExpressionDelimiters() != u"[,]"; });
  // Stored just when the object has a font of its own; a font taken from the parent is not
  // written.
  t.Object(u"Font", [](T& v) -> pc::Persistent* { return &v.Font(); })
      .Holds(&platform::fonts::Font::StaticClassInfo)
      .StoredWhen([](const T& v) { return !v.ParentFont(); });
  t.Object(u"Frame", [](T& v) -> pc::Persistent* {
     return &v.GetFrame();
   }).Holds(&Frame::StaticClassInfo);
  t.Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType).Default(0);
  t.Object(u"Fill", [](T& v) -> pc::Persistent* {
     return &v.Fill();
   }).Holds(&CustomFill::StaticClassInfo);
  t.Boolean(u"ParentFont", &Component::ParentFont, &Component::SetParentFont).Default(1);
  t.String(u"Style", &View::Style, &View::SetStyle);
  t.String(u"TagStr", &View::TagStr, &View::SetTagStr);
  // Written before the items; the index waits for them while a template is read.
  t.Integer(u"ItemIndex", &L::ItemIndex, [](T& v, int32_t i) { v.SetItemIndex(i); });
  // Calling ItemsList refreshes the mirror, so a writer sees the current items and a reader's
  // changes come back through OnChange.
  t.Object(u"Items", [](T& v) -> pc::Persistent* { return &v.ItemsList(); });
  t.String(u"ItemsText", &L::ItemsText, &L::SetItemsText);
  if constexpr (std::is_same_v<T, ComboBoxView>)
    t.String(u"Text", &ComboBoxView::Text, &ComboBoxView::SetText);
  return t;
}
}  // namespace

const ClassInfo& CustomListControlView::StaticClassInfo() {
  static const ClassInfo info(u"TrpCustomListControlView", &StyledView::StaticClassInfo(), {});
  return info;
}

// Ends every item with a line break, the last one too. ListLinesOf adds no empty line for that
// final break, so writing and reading back keeps the number of items, unless an item itself
// contains a line break.
String CustomListControlView::ItemsText() const {
  String text;
  for (const String& item : items_) text += item + u"\r\n";
  return text;
}

void CustomListControlView::SetItemsText(const String& text) {
  items_ = ListLinesOf(text);
  ItemsChanged();
}

void CustomListControlView::SetItems(std::vector<String> items) {
  items_ = std::move(items);
  ItemsChanged();
}

pc::StringList& CustomListControlView::ItemsList() const {
  // Filled from the items without telling them back.
  auto handler = std::move(itemsList_->OnChange);
  // A moved-from handler need not be empty, so it is cleared. If it fired during the refill, it
  // would replace items_ while the loop below reads from it.
  itemsList_->OnChange = nullptr;
  itemsList_->BeginUpdate();
  itemsList_->Clear();
  for (const String& item : items_) itemsList_->Add(item);
  itemsList_->EndUpdate();
  // Put back after EndUpdate, so that a change reported there is not told back either.
  itemsList_->OnChange = std::move(handler);
  return *itemsList_;
}

// Outside loading, an index out of range is ignored and the old selection stays: with five items,
// 7 changes nothing, and neither does -1. An empty list gives -1.
void CustomListControlView::SetItemIndex(int32_t index) {
  if (IsLoading()) {
    // The items come after the index in a template.
    pendingIndex_ = index;
    indexPending_ = true;
    itemIndex_ = index;
    return;
  }
  if (items_.empty())
    itemIndex_ = -1;
  else if (index >= 0 && static_cast<size_t>(index) < items_.size())
    itemIndex_ = index;
}

void CustomListControlView::Loaded() {
  // The base goes first: the call below relies on IsLoading being false by now, or it would just
  // put the index aside again.
  StyledView::Loaded();
  if (!indexPending_) return;
  indexPending_ = false;
  // Cleared first, because SetItemIndex leaves the old index in place when it refuses the new one.
  // The qualified call below also keeps ComboBoxView::SetItemIndex out, so the text read from the
  // template is not replaced by the item's.
  itemIndex_ = -1;
  // Checked against the items read: an index out of them is none.
  CustomListControlView::SetItemIndex(pendingIndex_);
}

void CustomListControlView::FillMemo(CustomMemoView& memo) {
  memo.SetAlign(GetAlign());
  memo.SetAllowExpressions(allowExpressions_);
  memo.SetAllowMirrorMode(AllowMirrorMode());
  memo.SetAllowVectorExport(AllowVectorExport());
  memo.SetAnchors(GetAnchors());
  memo.SetDataField(DataField());
  memo.SetDataSet(GetDataSet());
  memo.SetEditable(Editable());
  memo.SetExpressionDelimiters(expressionDelimiters_);
  memo.SetFill(Fill());
  // Comes before SetFont, so the memo keeps the font given to it and does not follow a parent.
  memo.SetParentFont(false);
  memo.SetFont(Font());
  memo.SetFrame(GetFrame());
  memo.SetHyperlink(GetHyperlink());
  // The memo stands alone, at this object's place on the page.
  memo.SetBounds(AbsLeft(), AbsTop(), Width(), Height());
  memo.SetLineSpacing(kLineSpacing);
  memo.SetVisibility(Visibility());
  memo.SetVisible(Visible());
  // From here on the memo gets the fixed look of a list: unwrapped, clipped lines from the top
  // left. Tags are off, so an item that contains markup is shown as typed.
  memo.SetAllowHTMLTags(false);
  memo.SetAutoWidth(false);
  memo.SetRTLReading(false);
  memo.SetSuppressRepeated(false);
  memo.SetUnderlines(false);
  memo.SetWordBreak(false);
  memo.SetWordWrap(false);
  memo.SetClipped(true);
  memo.SetUseDefaultCharset(true);
  memo.SetGapX(2);
  memo.SetGapY(0);
  memo.SetHAlign(HAlign::haLeft);
  memo.SetVAlign(VAlign::vaTop);
  memo.SetRotation(0);
  memo.SetStretchMode(StretchMode::DontStretch);
  FillMemoText(memo);
}

// ---- items when the report is prepared -----------------------------------------------------

void CustomListControlView::GetData() {
  StyledView::GetData();
  if (IsDataField()) {
    DataSet* ds = GetDataSet();
    // A blob field gives one item for each of its lines, another field a single item with its
    // value. IsDataField must vouch for the data set, as ds is used without a check.
    if (ds->IsBlobField(DataField())) {
      pc::StringList lines;
      ds->AssignBlobTo(DataField(), &lines);
      std::vector<String> items;
      for (int32_t i = 0; i < lines.Count(); ++i) items.push_back(lines.Strings(i));
      items_ = std::move(items);
    } else {
      items_ = {foundation::VarToText(ds->GetValue(DataField()))};
    }
    ItemsChanged();
    // Follows the new items, since the index is checked against them; an empty blob gives -1.
    SetItemIndex(0);
  } else if (allowExpressions_) {
    // Expressions are expanded in the joined text and the result is split again, so an item whose
    // value holds line breaks becomes several items.
    const String text = ItemsText();
    const String expanded = ExpandItems(text);
    // Items without expressions are left alone, which avoids a needless ItemsChanged.
    if (expanded != text) SetItemsText(expanded);
  }
}

String CustomListControlView::ExpandItems(const String& source) {
  // The delimiters are one string split at its first comma: "[,]" gives "[" and "]". Without a
  // comma there is no closing part, and the text is returned as it came.
  const size_t comma = expressionDelimiters_.find(u',');
  const String open = expressionDelimiters_.substr(0, comma);
  const String close = comma == String::npos ? String() : expressionDelimiters_.substr(comma + 1);
  if (open.empty() || close.empty() || source.find(open) == String::npos) return source;
  Report* report = GetReport();
  if (!report) return source;
  String text = source;
  size_t i = 0;
  while (i <= text.size()) {
    // Moves on to the next opening delimiter, so GetBracketedText starts right at a bracket.
    if (i < text.size() && text.compare(i, open.size(), open) != 0) {
      ++i;
      continue;
    }
    String expression;
    int32_t end = static_cast<int32_t>(i), start = static_cast<int32_t>(i);
    foundation::GetBracketedText(text, open, close, expression, end, start);
    // The start and end are both inclusive. A pair counts when the text up to end really finishes
    // with the closing delimiter; an unclosed bracket ends the loop and the rest stays as written.
    const bool found =
        end > start && static_cast<size_t>(end) < text.size() &&
        static_cast<size_t>(end) + 1 >= close.size() &&
        text.compare(static_cast<size_t>(end) + 1 - close.size(), close.size(), close) == 0;
    if (!found) break;
    const String saved = report->CurObject;
    report->CurObject = Name();
    // Restores the name through a destructor, so it is put back even if Calc throws. It refers to
    // saved, which is declared earlier and therefore lives longer.
    struct RestoreName {
      Report& R;
      const String& Name;
      ~RestoreName() { R.CurObject = Name; }
    } restore{*report, saved};
    const String value = foundation::VarToText(report->Calc(expression));
    // In "a [X] b" start is 2 and end is 4, so three characters are replaced. A value of 42 gives
    // "a 42 b", and the scan goes on at 4.
    text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start + 1), value);
    // The value is not scanned again.
    i = static_cast<size_t>(start) + value.size();
  }
  return text;
}

// ---- drawing ---------------------------------------------------------------------------------

bool CustomListControlView::IsInteractive() const {
  const ComponentState state = RfComponentState();
  // While exporting, the preview right plays no part: the export must offer interactive forms and
  // the object must allow them.
  if (state.Has(ComponentStateFlag::Exporting))
    return state.Has(ComponentStateFlag::InteractiveForms) &&
           Editable().Has(EditableRight::AllowInExport);
  return !IsDesigning() && Editable().Has(EditableRight::AllowInPreview);
}

// Moves each side in by one unit, and by half the frame's width where that side has a line. At
// scale 1 with a full frame 3 wide, the left edge becomes x_ + 1 + 1 and the right edge x1_ - 1 +
// 1 - 2, so the text keeps 2 pixels from both.
core::Rect CustomListControlView::BaseTextRect() const {
  const report::Frame& f = GetFrame();
  const long double w = f.Width();
  const FrameTypes typ = f.Typ();
  const long double sx = ScaleX(), sy = ScaleY();
  return {x_ + ListRound(sx) + (typ.Has(FrameType::Left) ? ListRound((sx * w - 1) / 2) : 0),
          y_ + ListRound(sy) + (typ.Has(FrameType::Top) ? ListRound((sy * w - 1) / 2) : 0),
          x1_ - ListRound(sx) + 1 - (typ.Has(FrameType::Right) ? ListRound(sx * w / 2) : 0),
          y1_ - ListRound(sy) + 1 - (typ.Has(FrameType::Bottom) ? ListRound(sy * w / 2) : 0)};
}

core::Rect CustomListControlView::GetTextRect(const core::Rect& rect) const {
  return rect;
}

// Sets up the shared layout object from scratch, as another object may have left its own settings
// in it. Both callers hold the lock here and for as long as they use the result.
void CustomListControlView::ConfigureLayout(text::DrawText& dt, const core::Rect& textRect) const {
  dt.SetUseDefaultCharset(false);
  dt.SetUseMonoFont(DrawAsMask());
  dt.SetFont(Font());
  dt.SetOptions(false, false, false, false, true, true, 0);
  dt.SetGaps(0, 0, kLineSpacing);
  // The rectangle at scale 1, from which the layout measures.
  const long double sx = ScaleX() > 0 ? ScaleX() : 1, sy = ScaleY() > 0 ? ScaleY() : 1;
  // Takes off the drawing offset before dividing by the scale: a left edge of 230 with offset 30
  // and scale 2 becomes 100.
  const core::Rect unscaled{
      ListRound((textRect.Left - offsetX_) / sx), ListRound((textRect.Top - offsetY_) / sy),
      ListRound((textRect.Right - offsetX_) / sx), ListRound((textRect.Bottom - offsetY_) / sy)};
  dt.SetDimensions(sx, sy, 1, unscaled, textRect);
}

long double CustomListControlView::MeasureLines(const std::vector<String>& lines,
                                                const core::Rect& textRect) {
  // Compared by address, so just the object's own item list uses the cache; binding and combo box
  // texts are measured each time. The key is the item generation with the font's name, height and
  // style. The rectangle is not part of it, so a layout whose height depends on the width would
  // need it added.
  const bool items = &lines == &items_;
  const platform::fonts::Font& f = Font();
  const String fontKey = f.Name() + u"|" + core::IntToStr(f.Height()) + u"|" +
                         core::IntToStr(static_cast<int32_t>(f.Style().Bits()));
  if (items && measured_.Height >= 0 && measured_.Generation == itemsGeneration_ &&
      measured_.Font == fontKey)
    return measured_.Height;
  text::DrawText& dt = GetDrawTextObject();
  long double height = 0;
  {
    // The lock ends with this block and is free again when DrawLines takes it.
    ListLayoutLock lock(dt);
    ConfigureLayout(dt, textRect);
    dt.SetText(lines, false, 0);
    dt.SetParaBreaks(false, false);
    height = dt.CalcHeight();
  }
  if (items) measured_ = {itemsGeneration_, fontKey, height};
  return height;
}

void CustomListControlView::DrawLines(pg::Canvas& canvas, const std::vector<String>& lines,
                                      const core::Rect& textRect, int32_t topLine,
                                      int32_t selectedLine) {
  text::DrawText& dt = GetDrawTextObject();
  ListLayoutLock lock(dt);
  ConfigureLayout(dt, textRect);
  // Only the lines that reach into the rectangle are laid out, however many items there are.
  const long double sy = ScaleY() > 0 ? ScaleY() : 1;
  // At least one pixel, so the division below cannot be by zero.
  const long double pitch = std::max<long double>(1, dt.LineHeight() * sy);
  const auto fit =
      static_cast<size_t>(std::ceil(std::max(0, textRect.Bottom - textRect.Top) / pitch) + 1);
  // A top line beyond the end gives an empty slice. A rectangle 100 high with a pitch of 16 takes
  // 7 + 1 = 8 lines from here.
  const size_t first = std::min(lines.size(), static_cast<size_t>(std::max(0, topLine)));
  const std::vector<String> shown(
      lines.begin() + static_cast<std::ptrdiff_t>(first),
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), first + fit)));
  dt.SetText(shown, false, 0);
  dt.SetParaBreaks(false, false);
  // selectedLine counts within the slice, not within all items; -1 marks none.
  dt.Draw(canvas, text::HAlign::haLeft, text::VAlign::vaTop, text::UnderlinesTextMode::ulmNone,
          selectedLine);
  // Kept for SelectAt, which finds the clicked row by these positions. They too count from the
  // first line shown.
  lineY_ = dt.GetLineY();
}

// A data set named Orders with the field Total reads as [Orders."Total"].
String CustomListControlView::BindingText() const {
  return u"[" + (GetDataSet() ? GetDataSet()->UserName() : String()) + u".\"" + DataField() +
         u"\"]";
}

// Replaces the event's offset by that of the last draw, since the line positions and the scroll
// bar are kept in drawing pixels. With x 300, p.OffsetX 50 and offsetX_ 20 the result is 270.
void CustomListControlView::MouseToDrawing(int32_t& x, int32_t& y,
                                           const InteractiveEventsParams& p) const {
  x = ListRound(x - p.OffsetX + offsetX_);
  y = ListRound(y - p.OffsetY + offsetY_);
}

// ---- list box -------------------------------------------------------------------------------

ListBoxView::ListBoxView(pc::Component* owner) : CustomListControlView(owner) {}

const ClassInfo& ListBoxView::StaticClassInfo() {
  static const ClassInfo info(u"TrpListBoxView", &CustomListControlView::StaticClassInfo(),
                              ListControlProperties<ListBoxView>().Take(),
                              pc::ComponentFactory<ListBoxView>());
  return info;
}

String ListBoxView::GetDescription() const {
  (void)kListControlRegistered;
  return foundation::ResourceString(u"obListBox");
}

void ListBoxView::SetTopLineIndex(int32_t index) {
  // Brings the line count up to date first, as the items may have changed since the last draw and
  // the index is limited by that count.
  scrollBar_.Init(scrollBar_.GetRect(), static_cast<int32_t>(Items().size()), Height(),
                  contentHeight_);
  scrollBar_.SetTopLineIndex(index);
}

core::Rect ListBoxView::GetTextRect(const core::Rect& rect) const {
  core::Rect r = rect;
  if (scrollBar_.Visible() && IsInteractive()) r.Right -= ListRound(20 * ScaleX());
  return r;
}

void ListBoxView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  const bool interactive = IsInteractive();
  const auto count = static_cast<int32_t>(Items().size());
  const core::Rect pixels{x_, y_, x1_, y1_};
  if (interactive) {
    // Measured over the full width first, because GetTextRect and TopLineIndex below depend on
    // whether the bar is shown and how far it can scroll.
    contentHeight_ = MeasureLines(Items(), BaseTextRect());
    scrollBar_.Init(pixels, count, Height(), contentHeight_);
    scrollBar_.Layout(scaleX, scaleY);
  }
  StyledView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (Color() == kClNone) canvas.GetBrush().Style = BrushStyle::Clear;
  const int32_t top = TopLineIndex();
  const core::Rect textRect = GetTextRect(BaseTextRect());
  const int32_t selected = ItemIndex() >= 0 ? ItemIndex() - top : -1;
  if (IsDataField()) {
    const std::vector<String> binding{BindingText()};
    contentHeight_ = MeasureLines(binding, textRect);
    DrawLines(canvas, binding, textRect, top, selected);
  } else {
    contentHeight_ = MeasureLines(Items(), textRect);
    DrawLines(canvas, Items(), textRect, top, selected);
  }
  if (interactive) {
    // Repeated with the height measured for the final text rectangle. The font is set next because
    // the bar takes its colour from the canvas.
    scrollBar_.Init(pixels, count, Height(), contentHeight_);
    canvas.SetFont(Font());
    scrollBar_.Draw(canvas, scaleX, scaleY);
  }
}

void ListBoxView::FillMemoText(CustomMemoView& memo) {
  String text;
  // Starts at the top line, so an export shows the list as it was scrolled.
  for (size_t i = static_cast<size_t>(TopLineIndex()); i < Items().size(); ++i)
    text += Items()[i] + u"\r\n";
  memo.SetText(text);
}

bool ListBoxView::HandlesMouse(const InteractiveEventsParams& p) const {
  return p.EventSender == EventSenderKind::Preview && Editable().Has(EditableRight::AllowInPreview);
}

void ListBoxView::SelectAt(int32_t y, InteractiveEventsParams& p) {
  for (size_t i = 0; i + 1 < lineY_.size(); ++i) {
    if (lineY_[i] > y || lineY_[i + 1] <= y) continue;
    const int32_t before = ItemIndex();
    SetItemIndex(TopLineIndex() + static_cast<int32_t>(i));
    p.Refresh = true;
    if (ItemIndex() != before) p.Modified = true;
    return;
  }
}

bool ListBoxView::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                              InteractiveEventsParams& p) {
  if (!HandlesMouse(p) || button != MouseButton::Left)
    return CustomListControlView::DoMouseDown(x, y, button, shift, p);
  MouseToDrawing(x, y, p);
  // The bar is asked first, so a press on it does not also select the item beside it.
  if (scrollBar_.MouseDown(x, y)) {
    p.Refresh = true;
    return true;
  }
  SelectAt(y, p);
  mouseCaptured_ = true;
  return true;
}

void ListBoxView::DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) {
  if (!HandlesMouse(p)) return CustomListControlView::DoMouseMove(x, y, shift, p);
  // The button may have been released where this object got no event, so a move without it ends
  // the drag. This comes before the conversion, as DoMouseUp expects the event's own coordinates.
  if ((mouseCaptured_ || scrollBar_.MouseCaptured()) && !shift.Has(ShiftKey::Left))
    return DoMouseUp(x, y, MouseButton::Left, shift, p);
  MouseToDrawing(x, y, p);
  if (scrollBar_.MouseCaptured()) {
    scrollBar_.MouseMove(x, y);
    p.Refresh = true;
    return;
  }
  scrollBar_.MouseMove(x, y);
  // Dragging with the button held carries the selection along.
  if (mouseCaptured_) SelectAt(y, p);
}

void ListBoxView::DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                            InteractiveEventsParams& p) {
  if (!HandlesMouse(p)) return CustomListControlView::DoMouseUp(x, y, button, shift, p);
  scrollBar_.MouseUp();
  mouseCaptured_ = false;
  p.Refresh = true;
}

bool ListBoxView::DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                               InteractiveEventsParams& p) {
  if (!HandlesMouse(p)) return CustomListControlView::DoMouseWheel(shift, wheelDelta, mousePos, p);
  if (scrollBar_.MouseWheel(wheelDelta)) p.Refresh = true;
  return true;
}

// ---- combo box ------------------------------------------------------------------------------

ComboBoxView::ComboBoxView(pc::Component* owner) : CustomListControlView(owner) {}

const ClassInfo& ComboBoxView::StaticClassInfo() {
  static const ClassInfo info(u"TrpComboBoxView", &CustomListControlView::StaticClassInfo(),
                              ListControlProperties<ComboBoxView>().Take(),
                              pc::ComponentFactory<ComboBoxView>());
  return info;
}

String ComboBoxView::GetDescription() const {
  (void)kListControlRegistered;
  return foundation::ResourceString(u"obComboBox");
}

void ComboBoxView::SetItemIndex(int32_t index) {
  CustomListControlView::SetItemIndex(index);
  // The text follows just an accepted index; a refused one differs from ItemIndex. While loading,
  // the text stays as the template gives it.
  if (!IsLoading() && index >= 0 && index == ItemIndex())
    text_ = Items()[static_cast<size_t>(index)];
}

core::Rect ComboBoxView::GetTextRect(const core::Rect& rect) const {
  core::Rect r = rect;
  // The strip for the drop-down button is kept free in every mode, unlike the list box's, which
  // depends on its scroll bar.
  r.Right -= ListRound(20 * ScaleX());
  return r;
}

void ComboBoxView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                        long double offsetX, long double offsetY) {
  StyledView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  const std::vector<String> shown{text_};
  const core::Rect textRect = GetTextRect(BaseTextRect());
  contentHeight_ = MeasureLines(shown, textRect);
  DrawLines(canvas, shown, textRect, 0, -1);
  // The editor draws last, over the finished text, and without an editors manager the box stays
  // plain.
  if (IComponentEditorsManager* editors = ComponentEditors())
    editors->DrawCustomEditor(canvas, {x_, y_, x1_, y1_});
}

void ComboBoxView::FillMemoText(CustomMemoView& memo) {
  memo.SetText(text_);
}

void ComboBoxView::DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) {
  CustomListControlView::DoMouseMove(x, y, shift, p);
  // NeedReDraw is turned into one refresh at the next preview move with no key or button held,
  // then cleared so that later moves do not redraw again.
  if (p.EventSender != EventSenderKind::Preview || !NeedReDraw || !shift.Empty()) return;
  NeedReDraw = false;
  p.Refresh = true;
}

namespace {
void RegisterListControlClasses() {
  pc::RegisterClass(ListBoxView::StaticClassInfo());
  pc::RegisterClass(ComboBoxView::StaticClassInfo());
}
}  // namespace

void RegisterListControlObjects() {
  (void)kListControlRegistered;
  // The classes were already registered during static initialisation, so this relies on
  // RegisterClass accepting the same class twice.
  RegisterListControlClasses();
  RegisterReportObject({.Info = &ComboBoxView::StaticClassInfo(), .Category = u"Other"});
  RegisterReportObject({.Info = &ListBoxView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
