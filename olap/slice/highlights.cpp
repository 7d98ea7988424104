// Highlights: the collection and its requests, the kinds, their XML, the registry.
#include "olap/slice/highlights.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "olap/cube/ranges.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlight_calculators.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/script_model.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_types.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gradient.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;

// ---- one highlight

namespace {

// The live highlights by serial number; readers of saved pages may run beside the
// user-interface thread that makes and frees highlights.
struct LiveHighlightRegistry {
  // Guards both the map and the counter; entering, leaving and looking up each take it.
  std::mutex Lock;
  // Plain pointers without ownership. An entry exists from the highlight's base constructor to its
  // base destructor.
  std::unordered_map<uint64_t, CustomHighlight*> Items;
  // Incremented before use, so the first serial is 1 and 0 is not handed out. Numbers are not
  // reused, so an old serial finds nothing instead of a newer highlight that happens to have the
  // same address.
  uint64_t Last = 0;
};

// The local static is set up once even when two threads call first together. As the object is not
// deleted, a highlight destroyed during program exit can still lock it and remove its entry.
LiveHighlightRegistry& LiveHighlights() {
  static auto* registry = new LiveHighlightRegistry;  // outlives every highlight
  return *registry;
}

uint64_t EnterLiveHighlight(CustomHighlight* highlight) {
  LiveHighlightRegistry& r = LiveHighlights();
  const std::lock_guard<std::mutex> hold(r.Lock);
  const uint64_t serial = ++r.Last;
  r.Items.emplace(serial, highlight);
  return serial;
}

}  // namespace

// The collection may be null; the methods that use it test for that. Ownership runs the other way,
// from the collection to the highlight.
CustomHighlight::CustomHighlight(CustomHighlights* collection)
    : collection_(collection), serial_(EnterLiveHighlight(this)) {}

CustomHighlight::~CustomHighlight() {
  LiveHighlightRegistry& r = LiveHighlights();
  const std::lock_guard<std::mutex> hold(r.Lock);
  r.Items.erase(serial_);
}

// Null when the highlight with this serial has been destroyed, so a saved serial can be kept where
// a pointer would dangle.
CustomHighlight* CustomHighlight::FindLive(uint64_t serial) {
  LiveHighlightRegistry& r = LiveHighlights();
  const std::lock_guard<std::mutex> hold(r.Lock);
  const auto it = r.Items.find(serial);
  return it == r.Items.end() ? nullptr : it->second;
}

core::String CustomHighlight::GetCaptionForEditor() const {
  return u"<none>";
}

// Compares addresses, not contents. A highlight still being made by AddByName gives -1, as Append
// has not stored it yet.
int32_t CustomHighlight::Index() const {
  if (!collection_) return -1;
  for (int32_t i = 0; i < collection_->Count(); ++i)
    if (collection_->GetItem(i) == this) return i;
  return -1;
}

void CustomHighlight::SetApplyTo(HighlightApplyTo value) {
  Store(applyTo_, value);
}

void CustomHighlight::SetScanDirection(HighlightScanDirection value) {
  Store(scanDirection_, value);
}

// Only the outermost end reports: after two BeginUpdate calls the first end goes from 2 to 1
// silently and the second reaches 0 and calls Changed once. A surplus call is ignored, so the
// count cannot become negative. The report comes even if nothing was altered in between.
void CustomHighlight::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

// The collection hears first, then the highlight's own listener. A collection in the middle of its
// own update stays quiet, but OnChange here still fires.
void CustomHighlight::Changed() {
  if (updateCount_ > 0) return;
  if (collection_) collection_->Update(this);
  if (OnChange) OnChange(*this);
}

// Writes the fields directly inside an update. Overrides open their own update around this call,
// so the nested end here stays silent and listeners see one change with all fields in place.
void CustomHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  applyTo_ = source.applyTo_;
  scanDirection_ = source.scanDirection_;
  EndUpdate();
}

namespace {
// Saving indexes these three tables by the enum's value and loading turns the index found back
// into the enum, so their order must follow the enum declarations. Renaming an entry makes texts
// saved earlier load as the fallback.
constexpr const char16_t* kScanNames[] = {u"Auto", u"Rows", u"Columns"};
constexpr const char16_t* kUniqueNames[] = {u"Repeatable", u"Unique"};
constexpr const char16_t* kAverageNames[] = {u"Above", u"Below", u"AboveOrEqual", u"BelowOrEqual"};

// The member a stored text names; `fallback` for any other text.
template <typename E, size_t N>
E MemberNamed(const char16_t* const (&names)[N], core::StringView text, E fallback) {
  // The comparison is exact, case included: "Columns" gives index 2, while "columns" gives the
  // fallback.
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<E>(i);
  return fallback;
}
}  // namespace

void CustomHighlight::SaveToXML(XMLItem& item) const {
  item.SetPropAsInteger(u"ApplyTo", static_cast<int32_t>(applyTo_.Bits()));
  item.SetProp(u"scanDirection", kScanNames[static_cast<size_t>(scanDirection_)]);
}

void CustomHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  // Only the three lowest bits are taken over; a stored 13 (binary 1101) becomes 5.
  applyTo_ =
      HighlightApplyTo::FromBits(static_cast<uint64_t>(item.GetPropAsInteger(u"ApplyTo") & 7));
  scanDirection_ =
      MemberNamed(kScanNames, item.GetProp(u"scanDirection"), HighlightScanDirection::hsdAuto);
  EndUpdate();
}

// ---- graphic highlights

GraphicHighlight::GraphicHighlight(CustomHighlights* collection) : CustomHighlight(collection) {
  // Any edit of the style counts as a change of the highlight, and falls under the same update
  // count. The callback holds `this`, so it relies on the highlight staying at its address.
  style_.OnChange = [this] { Changed(); };
}

void GraphicHighlight::SaveToXML(XMLItem& item) const {
  CustomHighlight::SaveToXML(item);
  style_.SaveToXML(*item.Add(u"STYLE"));
}

void GraphicHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  CustomHighlight::LoadFromXML(item);
  // Without a stored style the current one is reset to the default; otherwise loading into a used
  // highlight would keep its old colours and font.
  const int32_t at = item.Find(u"STYLE");
  if (at >= 0)
    style_.LoadFromXML(*item.GetItems(at));
  else
    style_.Assign(CustomThemeStyle());
  EndUpdate();
}

void GraphicHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  CustomHighlight::Assign(source);
  // A source of another kind is accepted: the parts both share are copied and the rest stays as it
  // is. The overrides below follow the same pattern, each copying only the fields of its own
  // class.
  if (const auto* graphic = dynamic_cast<const GraphicHighlight*>(&source))
    style_.Assign(graphic->style_);
  EndUpdate();
}

// ---- the kinds

bool FillStyleBackground(platform::graphics::Canvas& canvas, const core::Rect& rect,
                         const CustomThemeStyle& style) {
  namespace pg = platform::graphics;
  // Directions in the style count from 1 while the enum counts from 0, so 1 becomes enum value 0.
  // Zero or a value past the last direction means no gradient, and the plain fill colour is tried
  // instead.
  const int32_t direction = style.GradientDirection();
  if (direction >= 1 && direction <= pg::kGradientDirectionCount) {
    // A gradient needs two ends, so a missing colour is replaced by white. One given colour
    // therefore fades to or from white.
    const int32_t from = style.FillColor() != kColorNone ? style.FillColor() : 0xFFFFFF;
    const int32_t to = style.GradientColor() != kColorNone ? style.GradientColor() : 0xFFFFFF;
    pg::FillGradient(canvas, rect, static_cast<uint32_t>(from), static_cast<uint32_t>(to),
                     static_cast<pg::GradientDirection>(direction - 1));
    return true;
  }
  // False tells the caller that nothing was painted and the background is still its own job, as
  // DrawExample does just below.
  if (style.FillColor() == kColorNone) return false;
  const pg::Brush saved = canvas.GetBrush();
  canvas.SetBrush({static_cast<uint32_t>(style.FillColor()), pg::BrushStyle::Solid});
  canvas.FillRect(rect);
  canvas.SetBrush(saved);
  return true;
}

void GraphicHighlight::DrawExample(platform::graphics::Canvas& canvas,
                                   const core::Rect& rect) const {
  namespace pg = platform::graphics;
  if (!FillStyleBackground(canvas, rect, style_)) {
    const pg::Brush saved = canvas.GetBrush();
    canvas.SetBrush({0xFF000005u, pg::BrushStyle::Solid});  // the window colour
    canvas.FillRect(rect);
    canvas.SetBrush(saved);
  }
  platform::fonts::FontDescription font = canvas.Font();
  // The font starts as the canvas's current one. The style replaces it only if it names a font,
  // and the size only if it is positive, so a style without a font name leaves size and bold alone
  // too.
  const ThemeFont& f = style_.Font();
  if (!f.Name.empty()) {
    font.Name = f.Name;
    if (f.Size > 0) font.SizeInPoints = static_cast<float>(f.Size);
    font.Bold = f.Bold;
    font.Italic = f.Italic;
    font.Underline = f.Underline;
    font.StrikeOut = f.StrikeOut;
  }
  canvas.SetFont(font,
                 style_.TextColor() != kColorNone ? static_cast<uint32_t>(style_.TextColor()) : 0u);
  const pg::BackgroundMode mode = canvas.GetBackgroundMode();
  // Otherwise the text would be drawn on a box of background colour and cover part of the fill
  // just painted.
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  const core::String text = SliceText(u"sExample");
  const core::Size size = canvas.TextExtent(text);
  // Centred both ways: text 40 wide in a rectangle 100 wide starts 30 from the left. Wider text
  // gets a negative offset and sticks out equally on both sides.
  canvas.TextOut(rect.Left + (rect.Width() - size.Width) / 2,
                 rect.Top + (rect.Height() - size.Height) / 2, text);
  canvas.SetBackgroundMode(mode);
}

core::String ExpressionHighlight::GetCaptionForEditor() const {
  return SliceText(u"sExpressionHighlightCaption");
}

void ExpressionHighlight::SetExpression(const core::String& text) {
  // Setting the same text again raises no change, which spares listeners needless work.
  if (expression_.Text == text) return;
  expression_.Text = text;
  Changed();
}

Expressions ExpressionHighlight::GetExpressions() const {
  // An empty text is left out, so the collection's combined list holds only expressions that can
  // be called.
  if (expression_.Text.empty()) return {};
  return {expression_};
}

bool ExpressionHighlight::AcceptCell(const MeasureCell& cell) {
  // The cheap tests come first, so the interpreter is not bothered for an empty expression or a
  // highlight without a collection.
  if (expression_.Text.empty() || !Collection()) return false;
  const core::Variant v = Collection()->RequestExpression(cell, expression_);
  // RequestExpression also returns an empty value when there is no interpreter or the cells are
  // cleared, so such cells are simply not highlighted.
  if (v.IsEmpty() || v.IsNull()) return false;
  double d = 0;
  // A number decides by being nonzero, so 0 rejects and -1 accepts. Only a result that gives no
  // number is read as text, where "True" in any letter case accepts.
  if (v.TryAsDouble(d)) return d != 0;
  return v.IsText() && core::AsciiLower(v.AsString()) == u"true";
}

void ExpressionHighlight::SaveToXML(XMLItem& item) const {
  GraphicHighlight::SaveToXML(item);
  item.SetProp(u"Expression", expression_.Text);
}

void ExpressionHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  GraphicHighlight::LoadFromXML(item);
  // Only the text is replaced, whereas Assign copies the whole expression.
  expression_.Text = item.GetProp(u"Expression");
  EndUpdate();
}

void ExpressionHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  GraphicHighlight::Assign(source);
  if (const auto* same = dynamic_cast<const ExpressionHighlight*>(&source))
    expression_ = same->expression_;
  EndUpdate();
}

core::String UniqueHighlight::GetCaptionForEditor() const {
  return SliceText(u"sUniqueHighlightCaption");
}

core::String UniqueHighlight::AsString() const {
  return SliceText(condition_ == UniqueHighlightCondition::uhcRepeatable ? u"sCellRepeatableValues"
                                                                         : u"sCellUniqueValues");
}

bool UniqueHighlight::AcceptCell(const MeasureCell& cell) {
  // A cell without a group or without tables is reported as not repeatable, so it passes the
  // unique condition and fails the repeatable one.
  return Collection() && Collection()->RequestIsRepeatable(cell, ScanDirection()) ==
                             (condition_ == UniqueHighlightCondition::uhcRepeatable);
}

void UniqueHighlight::SaveToXML(XMLItem& item) const {
  GraphicHighlight::SaveToXML(item);
  item.SetProp(u"Condition", kUniqueNames[static_cast<size_t>(condition_)]);
}

void UniqueHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  GraphicHighlight::LoadFromXML(item);
  condition_ = MemberNamed(kUniqueNames, item.GetProp(u"Condition"),
                           UniqueHighlightCondition::uhcRepeatable);
  EndUpdate();
}

void UniqueHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  GraphicHighlight::Assign(source);
  if (const auto* same = dynamic_cast<const UniqueHighlight*>(&source))
    condition_ = same->condition_;
  EndUpdate();
}

core::String TopHighlight::GetCaptionForEditor() const {
  return SliceText(u"sTopHighlightCaption");
}

core::String TopHighlight::AsString() const {
  core::String count = core::IntToStr(topCount_);
  if (topPercent_) count += u" %";
  return core::Format(
      SliceText(topType_ == olap::TopType::ttMax ? u"sCellMostValues" : u"sCellLeastValues"),
      {count});
}

// Ranks are compared with distinct values, not cells. With 20 distinct values and 10 percent, n is
// 2: the maximum side takes ranks 1 and 2, the minimum side ranks above 18, that is 19 and 20.
bool TopHighlight::AcceptCell(const MeasureCell& cell) {
  if (cell.Value.IsNull() || !Collection()) return false;
  const CustomHighlights& c = *Collection();
  const int32_t rank = c.RequestRank(cell, ScanDirection());
  // Kept as a function because the count is needed only for percentages and for the minimum side;
  // a plain top N avoids the request and the statistics it may have to compute.
  const auto distinct = [&] {
    return static_cast<int32_t>(
        c.RequestAggregate(cell, HighlightAggregate::haCountDistinct, ScanDirection()));
  };
  int32_t d = topPercent_ ? distinct() : 0;
  // Rounded down, so 15 percent of 10 values gives 1 and 10 percent of 5 gives 0. The product is
  // formed in double, which keeps a large count from overflowing an int32_t.
  const int32_t n =
      topPercent_ ? static_cast<int32_t>(std::floor(static_cast<double>(d) * topCount_ / 100.0))
                  : topCount_;
  if (topType_ == olap::TopType::ttMax) return rank <= n;
  if (!topPercent_) d = distinct();
  return rank > d - n;
}

void TopHighlight::SaveToXML(XMLItem& item) const {
  GraphicHighlight::SaveToXML(item);
  item.SetProp(u"TopType", topType_ == olap::TopType::ttMax ? u"ttMax" : u"ttMin");
  item.SetPropAsInteger(u"TopCount", topCount_);
  item.SetPropAsBoolean(u"TopPercent", topPercent_);
}

void TopHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  GraphicHighlight::LoadFromXML(item);
  // Any text other than "ttMin", including a missing property, loads as the maximum side.
  topType_ = item.GetProp(u"TopType") == u"ttMin" ? olap::TopType::ttMin : olap::TopType::ttMax;
  topCount_ = item.GetPropAsInteger(u"TopCount");
  topPercent_ = item.GetPropAsBoolean(u"TopPercent");
  EndUpdate();
}

void TopHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  GraphicHighlight::Assign(source);
  if (const auto* same = dynamic_cast<const TopHighlight*>(&source)) {
    topType_ = same->topType_;
    topCount_ = same->topCount_;
    topPercent_ = same->topPercent_;
  }
  EndUpdate();
}

core::String AverageHighlight::GetCaptionForEditor() const {
  return SliceText(u"sAverageHighlightCaption");
}

core::String AverageHighlight::AsString() const {
  constexpr const char16_t* kTexts[] = {u"sCellValueAboveAverage", u"sCellValueBelowAverage",
                                        u"sCellValueAboveOrEqualAverage",
                                        u"sCellValueBelowOrEqualAverage"};
  core::String text = SliceText(kTexts[static_cast<size_t>(condition_)]);
  // A zero deviation means a comparison with the plain average, so the text says nothing about it.
  if (stdDev_ != 0) {
    // "%f": fixed notation with two decimals.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.2f", stdDev_);
    core::String by = SliceText(u"sByStdDev");
    // Only the first placeholder is filled, 1.5 giving "1.50"; a translation without one is
    // appended unchanged.
    const size_t at = by.find(u"%f");
    if (at != core::String::npos) by.replace(at, 2, core::U16(digits));
    text += u" " + by;
  }
  return text;
}

// The band around the average is stdDev_ times the group's standard deviation. With average 10,
// deviation 2 and stdDev_ 1.5 the margin is 3, so above needs more than 13 and below less than 7.
// A cell without a group gets its own value as the average; with stdDev_ 0 it then fails the
// strict conditions and meets those that allow equality.
bool AverageHighlight::AcceptCell(const MeasureCell& cell) {
  if (cell.Value.IsNull() || !Collection()) return false;
  const CustomHighlights& c = *Collection();
  const double a = c.RequestAggregate(cell, HighlightAggregate::haAvg, ScanDirection());
  const double v = c.RequestValue(cell);
  const double s = stdDev_ != 0 ? stdDev_ * c.RequestAggregate(cell, HighlightAggregate::haStdDev,
                                                               ScanDirection())
                                : 0;
  switch (condition_) {
    case AverageHighlightCondition::ahcAbove:
      return v > a + s;
    case AverageHighlightCondition::ahcBelow:
      return v < a - s;
    case AverageHighlightCondition::ahcAboveOrEqual:
      return v >= a + s;
    case AverageHighlightCondition::ahcBelowOrEqual:
      return v <= a - s;
  }
  return false;
}

void AverageHighlight::SaveToXML(XMLItem& item) const {
  GraphicHighlight::SaveToXML(item);
  item.SetProp(u"condition", kAverageNames[static_cast<size_t>(condition_)]);
  item.SetPropAsFloat(u"stdDev", stdDev_);
}

void AverageHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  GraphicHighlight::LoadFromXML(item);
  condition_ =
      MemberNamed(kAverageNames, item.GetProp(u"condition"), AverageHighlightCondition::ahcAbove);
  stdDev_ = item.GetPropAsFloat(u"stdDev");
  EndUpdate();
}

void AverageHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  GraphicHighlight::Assign(source);
  if (const auto* same = dynamic_cast<const AverageHighlight*>(&source)) {
    condition_ = same->condition_;
    stdDev_ = same->stdDev_;
  }
  EndUpdate();
}

RangeHighlight::RangeHighlight(CustomHighlights* collection)
    : GraphicHighlight(collection), range_(std::make_unique<olap::Range>()) {
  // Edits made directly on the range reach the collection through this callback, and stay silent
  // while the highlight is being updated.
  range_->OnChange = [this](platform::components::Persistent&) { Changed(); };
}

// Defined in this file because the unique_ptr needs the complete Range type to delete it.
RangeHighlight::~RangeHighlight() = default;

core::String RangeHighlight::GetCaptionForEditor() const {
  return SliceText(u"sRangeHighlightCaption");
}

core::String RangeHighlight::AsString() const {
  return range_->AsString();
}

bool RangeHighlight::AcceptCell(const MeasureCell& cell) {
  // Null cells are passed on as well; unlike the top and average kinds, the decision about them is
  // left to the range.
  return range_->Match(cell.Value);
}

void RangeHighlight::SaveToXML(XMLItem& item) const {
  GraphicHighlight::SaveToXML(item);
  // The range writes to the highlight's own element, not to a child, so its property names share
  // one space with ApplyTo, scanDirection and the rest.
  range_->SaveToXML(item);
}

void RangeHighlight::LoadFromXML(const XMLItem& item) {
  BeginUpdate();
  GraphicHighlight::LoadFromXML(item);
  range_->LoadFromXML(item);
  EndUpdate();
}

void RangeHighlight::LoadRange(const LoadedRange& range) {
  // Four setters follow, two on the range and two on the style; the update joins them into a
  // single change.
  BeginUpdate();
  range_->SetLowRange(range.Low);
  range_->SetHighRange(range.High);
  Style().SetFillColor(range.FillColor);
  Style().SetTextColor(range.TextColor);
  EndUpdate();
}

void RangeHighlight::LoadRangeXML(const XMLItem& item) {
  LoadedRange r;
  r.Low = item.GetPropAsFloat(u"low");
  r.High = item.GetPropAsFloat(u"high");
  // Limits this close to the largest double stand for an open end and become infinities, so a low
  // of -1.7e308 or less excludes no number.
  if (r.Low <= -1.7e308) r.Low = -INFINITY;
  if (r.High >= 1.7e308) r.High = INFINITY;
  r.FillColor = item.GetPropAsInteger(u"fill_color");
  r.TextColor = item.GetPropAsInteger(u"text_color");
  LoadRange(r);
}

void RangeHighlight::Assign(const CustomHighlight& source) {
  BeginUpdate();
  GraphicHighlight::Assign(source);
  if (const auto* same = dynamic_cast<const RangeHighlight*>(&source))
    range_->Assign(*same->range_);
  EndUpdate();
}

// ---- registry

namespace {
// One plain function per kind, so that the registry can hold function pointers with a common
// signature.
template <typename T>
std::unique_ptr<CustomHighlight> MakeHighlight(CustomHighlights* collection) {
  return std::make_unique<T>(collection);
}
}  // namespace

const std::vector<RegisteredHighlight>& RegisteredHighlights() {
  // The names are a storage format: SaveToXML writes a highlight's ClassName as the element name
  // and loading looks it up here. A name that differs from the kind's ClassName would make that
  // kind disappear on load and on Assign.
  static const std::vector<RegisteredHighlight> kinds = {
      {u"TolContinuousHighlight", &MakeHighlight<ContinuousHighlight>},
      {u"TolRangeHighlight", &MakeHighlight<RangeHighlight>},
      {u"TolTopHighlight", &MakeHighlight<TopHighlight>},
      {u"TolAverageHighlight", &MakeHighlight<AverageHighlight>},
      {u"TolUniqueHighlight", &MakeHighlight<UniqueHighlight>},
      {u"TolExpressionHighlight", &MakeHighlight<ExpressionHighlight>},
  };
  return kinds;
}

// The match is exact, and the pointer goes into the static table, so it stays valid while the
// program runs.
const RegisteredHighlight* FindRegisteredHighlight(core::StringView className) {
  for (const RegisteredHighlight& r : RegisteredHighlights())
    if (className == r.ClassName) return &r;
  return nullptr;
}

// ---- the collection

CustomHighlights::~CustomHighlights() = default;

// Takes ownership and stores the item before reporting, so a listener already finds it in the
// collection. The returned pointer lasts until the item is deleted or the collection is cleared,
// reloaded or assigned.
CustomHighlight* CustomHighlights::Append(std::unique_ptr<CustomHighlight> item) {
  items_.push_back(std::move(item));
  Update(nullptr);
  return items_.back().get();
}

// Null for an unregistered name, and the collection is then unchanged; callers test the result
// before use.
CustomHighlight* CustomHighlights::AddByName(core::StringView className) {
  const RegisteredHighlight* kind = FindRegisteredHighlight(className);
  return kind ? Append(kind->Create(this)) : nullptr;
}

void CustomHighlights::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  Update(nullptr);
}

void CustomHighlights::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Update(nullptr);
}

void CustomHighlights::EndUpdate() {
  // As with a single highlight, the outermost end sends one notice for the whole batch and a
  // surplus call does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) Update(nullptr);
}

// Highlights pass themselves and the collection passes null for changes to its list, but the
// argument is not used: listeners learn only that something changed.
void CustomHighlights::Update(CustomHighlight*) {
  if (updateCount_ == 0 && OnChange) OnChange();
}

void CustomHighlights::Assign(const CustomHighlights& source) {
  // Without this test, assigning a collection to itself would clear the very items it is about to
  // copy.
  if (&source == this) return;
  BeginUpdate();
  items_.clear();
  // Each copy is a new object bound to this collection and then filled from the source. The
  // measure and the listener are not taken over.
  for (const auto& item : source.items_)
    if (CustomHighlight* copy = AddByName(item->ClassName())) copy->Assign(*item);
  EndUpdate();
}

Expressions CustomHighlights::GetExpressions() const {
  Expressions all;
  // GetExpressions returns a temporary list that lives for the inner loop, so its elements can be
  // moved out without touching the highlight.
  for (const auto& item : items_)
    for (Expression& e : item->GetExpressions()) all.push_back(std::move(e));
  return all;
}

void CustomHighlights::SaveToXML(XMLItem& item) const {
  item.SetName(u"HIGHLIGHTS");
  // One child per highlight in list order, which loading restores because it appends in the same
  // order.
  for (const auto& h : items_) h->SaveToXML(*item.Add(h->ClassName()));
}

namespace {
// Ends a collection's update also when a highlight's load raises.
class HighlightsUpdate {
 public:
  // The constructor opens the update and the destructor ends it, so an exception cannot leave the
  // count raised and the collection silent from then on.
  explicit HighlightsUpdate(CustomHighlights& h) : h_(h) { h_.BeginUpdate(); }
  ~HighlightsUpdate() { h_.EndUpdate(); }
  HighlightsUpdate(const HighlightsUpdate&) = delete;
  HighlightsUpdate& operator=(const HighlightsUpdate&) = delete;

 private:
  CustomHighlights& h_;
};
}  // namespace

void CustomHighlights::LoadFromXML(const XMLItem& item) {
  HighlightsUpdate update(*this);
  // The old items go before the element's name is checked, so an element of another name leaves an
  // empty collection.
  items_.clear();
  if (core::AsciiLower(item.Name()) == u"highlights") {
    for (int32_t i = 0; i < item.Count(); ++i) {
      const XMLItem& child = *item.GetItems(i);
      // Elements with unknown names are skipped and the rest still load. The element's own name is
      // compared without regard to case, but the children's names must match exactly.
      if (CustomHighlight* h = AddByName(child.Name())) h->LoadFromXML(child);
    }
  }
}

void CustomHighlights::LoadRangeXML(const XMLItem& item) {
  // Adds one range highlight per child to those already present; unlike LoadFromXML it does not
  // clear first.
  BeginUpdate();
  for (int32_t i = 0; i < item.Count(); ++i)
    if (CustomHighlight* h = AddByName(u"TolRangeHighlight")) h->LoadRangeXML(*item.GetItems(i));
  EndUpdate();
}

// ---- requests

namespace {

// Where a measure cell lies in the store, and which group a scan direction compares it
// with.
struct CellPlace {
  // Set only once the cell is found in the store, so a null here means that no place was found,
  // whatever the other fields hold.
  const CellStore* Cells = nullptr;
  // Filled only when PlaceOf is asked for tables, which RequestRank does not do.
  HighlightTables* Tables = nullptr;
  int32_t Measure = -1;
  // B and S are the cell's levels on the base and the second axis, N and K its indices within
  // those levels. Pos is its position as DirectIndex gives it, negative when the store has no such
  // cell. A level of -1 has no parent above it.
  int32_t B = -1, S = -1, N = 0, K = 0, Pos = -1;
  bool AlongSecond = true;
};

CellPlace PlaceOf(const MeasureField* measure, const MeasureCell& cell,
                  HighlightScanDirection direction, bool needTables) {
  CellPlace p;
  MeasuresContainer* container = measure ? measure->GetMeasuresContainer() : nullptr;
  if (!container) return p;
  const CellStore& cells = container->Cells();
  // Cleared cells have no positions to look up, and both axis containers are needed to turn cell
  // indices into levels.
  if (cells.IsCleared() || !cells.BaseContainer() || !cells.SecondContainer()) return p;
  p.Measure = measure->Index();
  p.B = cells.BaseContainer()->LevelOfCell(cell.BaseIndex);
  p.N = cells.BaseContainer()->IndexInLevelOfCell(cell.BaseIndex);
  p.S = cells.SecondContainer()->LevelOfCell(cell.SecondIndex);
  p.K = cells.SecondContainer()->IndexInLevelOfCell(cell.SecondIndex);
  p.Pos = cells.DirectIndex(p.B, p.S, p.N, p.K, p.Measure);
  if (p.Pos < 0) return p;
  const bool baseIsX = cells.BaseAxisIsX();
  // Auto compares along the second axis. Rows do so when the base axis is X and columns when it is
  // not; the other two combinations compare along the base axis.
  p.AlongSecond = direction == HighlightScanDirection::hsdAuto ||
                  (direction == HighlightScanDirection::hsdRows) == baseIsX;
  p.Cells = &cells;
  if (needTables) {
    // The tables are a cache kept by the measure and made on the first request, which is why a
    // const measure is changed here. They are read back afterwards because the calculator hands
    // them to the measure instead of returning them.
    auto* m = const_cast<MeasureField*>(measure);
    if (!m->HighlightTablesOrNull()) FieldAggregatesCalculator(*m, cells).Calculate();
    p.Tables = m->HighlightTablesOrNull();
  }
  return p;
}

// The statistics of the cell's group; null for a cell without a parent on that axis.
const HighlightAggregates* GroupOf(const CellPlace& p) {
  // A group's statistics are stored with its parent cell. The search therefore climbs one level on
  // the compared axis, keeps the place on the other axis, and reads the parent's record. For S = 2
  // the parent is at level 1 in the same base row.
  if (!p.Cells || !p.Tables) return nullptr;
  if (p.AlongSecond) {
    if (p.S < 0) return nullptr;
    const int32_t parent = p.Cells->AncestorOf(false, p.S, p.K, p.S - 1);
    const int32_t pos = p.Cells->DirectIndex(p.B, p.S - 1, p.N, parent, p.Measure);
    const HighlightGroupStats* stats = p.Tables->Stats(p.B, p.S - 1, p.N, pos);
    return stats ? &stats->Second : nullptr;
  }
  // The mirror case: the parent is one level up on the base axis, the second node stays the same,
  // and the Base half of the record holds the siblings.
  if (p.B < 0) return nullptr;
  const int32_t parent = p.Cells->AncestorOf(true, p.B, p.N, p.B - 1);
  const int32_t pos = p.Cells->DirectIndex(p.B - 1, p.S, parent, p.K, p.Measure);
  const HighlightGroupStats* stats = p.Tables->Stats(p.B - 1, p.S, parent, pos);
  return stats ? &stats->Base : nullptr;
}

}  // namespace

double CustomHighlights::RequestValue(const MeasureCell& cell) const {
  return CellValueAsFloat(cell);
}

double CustomHighlights::RequestAggregate(const MeasureCell& cell, HighlightAggregate aggregate,
                                          HighlightScanDirection direction) const {
  const HighlightAggregates* g = GroupOf(PlaceOf(measure_, cell, direction, true));
  // A cell without a group answers with its own value for each aggregate, so its minimum, maximum
  // and average all coincide.
  if (!g) return RequestValue(cell);
  switch (aggregate) {
    case HighlightAggregate::haCount:
      return g->Count;
    case HighlightAggregate::haCountDistinct:
      return g->Distinct;
    case HighlightAggregate::haSum:
      return g->Sum;
    case HighlightAggregate::haMin:
      return g->Min;
    case HighlightAggregate::haMax:
      return g->Max;
    case HighlightAggregate::haAvg:
      // The average is derived from sum and count, with 0 for an empty group instead of a division
      // by zero.
      return g->Count ? g->Sum / g->Count : 0;
    case HighlightAggregate::haStdDev:
      return g->StdDev;
  }
  return 0;
}

// A point on the line between the group's extremes, not a percentile: with a minimum of 20 and a
// maximum of 60, 25 percent gives 30 however the values are spread. A cell without a group gets
// its own value back, both ends being equal.
double CustomHighlights::RequestPercent(const MeasureCell& cell, HighlightScanDirection direction,
                                        double percent) const {
  const double lo = RequestAggregate(cell, HighlightAggregate::haMin, direction);
  const double hi = RequestAggregate(cell, HighlightAggregate::haMax, direction);
  return lo + (hi - lo) * percent / 100;
}

double CustomHighlights::RequestPercentile(const MeasureCell& cell,
                                           HighlightScanDirection direction,
                                           double percentile) const {
  const CellPlace p = PlaceOf(measure_, cell, direction, true);
  if (!GroupOf(p)) return RequestValue(cell);
  // Percentiles are matched exactly, so each different number requested adds one more entry to the
  // measure's list.
  int32_t at = p.Tables->PercentileIndex(percentile);
  if (at < 0) {
    // Computes this percentile for the measure's other groups as well, so later requests for
    // neighbouring cells find it ready.
    PercentileCalculator(*measure_, *p.Cells).Calculate(percentile);
    at = p.Tables->PercentileIndex(percentile);
  }
  // The index found in the measure's list is also the index in each group's own list. The size
  // test covers a group that has no entry there and falls back to the cell's value.
  const HighlightAggregates* g = GroupOf(p);
  return at >= 0 && static_cast<size_t>(at) < g->Percentiles.size()
             ? g->Percentiles[static_cast<size_t>(at)]
             : RequestValue(cell);
}

int32_t CustomHighlights::RequestRank(const MeasureCell& cell,
                                      HighlightScanDirection direction) const {
  const CellPlace p = PlaceOf(measure_, cell, direction, false);
  // Zero stands for a cell that is not stored or has no siblings to be ranked with. Returning here
  // also covers a null measure, which the next line dereferences.
  if (!p.Cells || (p.AlongSecond ? p.S < 0 : p.B < 0)) return 0;
  MeasuresContainer* container = measure_->GetMeasuresContainer();
  // Ranks are kept by the cell store per measure, apart from the highlight tables, and are worked
  // out when first needed.
  if (!p.Cells->HasRanks(p.Measure)) container->CalculateRanks(p.Measure);
  const bool baseIsX = p.Cells->BaseAxisIsX();
  // The last argument is true when the compared axis is X: the second axis is X just when the base
  // axis is not.
  return p.Cells->GetCellRanks(p.B, p.S, p.N, p.K, p.Measure, p.AlongSecond ? !baseIsX : baseIsX);
}

bool CustomHighlights::RequestIsRepeatable(const MeasureCell& cell,
                                           HighlightScanDirection direction) const {
  const CellPlace p = PlaceOf(measure_, cell, direction, true);
  if (!p.Tables || (p.AlongSecond ? p.S < 0 : p.B < 0)) return false;
  // Repeat marks sit at the cell's own level pair and position, whereas GroupOf has to read its
  // record at the parent.
  return p.AlongSecond ? p.Tables->SecondIsRepeatable(p.B, p.S, p.N, p.Pos)
                       : p.Tables->BaseIsRepeatable(p.B, p.S, p.N, p.Pos);
}

core::Variant CustomHighlights::RequestExpression(const MeasureCell& cell,
                                                  const Expression& expression) const {
  MeasuresContainer* container = measure_ ? measure_->GetMeasuresContainer() : nullptr;
  // An empty result stands for "no answer" here and below, and ExpressionHighlight treats it as a
  // rejection.
  if (!container) return {};
  Slice* slice = container->GetSlice();
  IInterpreter* interpreter = slice ? slice->Interpreter().get() : nullptr;
  const CellStore& cells = container->Cells();
  if (!interpreter || cells.IsCleared() || !cells.BaseContainer() || !cells.SecondContainer())
    return {};
  const int32_t b = cells.BaseContainer()->LevelOfCell(cell.BaseIndex);
  const int32_t n = cells.BaseContainer()->IndexInLevelOfCell(cell.BaseIndex);
  const int32_t s = cells.SecondContainer()->LevelOfCell(cell.SecondIndex);
  const int32_t k = cells.SecondContainer()->IndexInLevelOfCell(cell.SecondIndex);
  // Both script collections are set to this cell before the call, because they are shared by the
  // slice and would otherwise still describe whichever cell was evaluated before.
  for (ScriptItems* items : {static_cast<ScriptItems*>(&slice->ScriptMeasures()),
                             static_cast<ScriptItems*>(&slice->ScriptDimensions())}) {
    items->Init(*container, b, s, n, k);
    items->Cell.CurrentMeasureIndex = cell.MeasureIndex;
  }
  // The function gets the cell's value as its only argument, wrapped in an array of one.
  return interpreter->CallFunction(interpreter->GetExpressionPointer(expression),
                                   core::Variant::FromArray({cell.Value}));
}

}  // namespace qv::olap
