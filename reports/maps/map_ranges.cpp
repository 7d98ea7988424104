// Map ranges: range items and collections, bound building, clustering, relative
// positions, the stream form, the scale and the legend picture.
#include "reports/maps/map_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exception.h"
#include "core/stream.h"
#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/maps/map_stream.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// Runs when the program's statics are initialised: the lambda registers the "Auto" message that
// AsString looks up later. The bool carries no information; it exists so that the registration has
// something to initialise.
const bool kMapRangeMessages = [] {
  foundation::ReportMessages().Register({{u"Auto", u"Auto"}});
  return true;
}();

// Formats one bound or legend number with the user's locale settings. A format the formatter
// rejects with a core::Exception gives an empty string, so a bad ValueFormat blanks the label
// instead of stopping the drawing. The value is narrowed to double first.
String FormatMapValue(StringView format, long double value) {
  try {
    return platform::text::FormatVariants(format, {core::Variant(static_cast<double>(value))},
                                          platform::text::UserFormatSettings());
  } catch (const core::Exception&) {
    return String();
  }
}

}  // namespace

// The names stand in the order of the RangeFactor enumerators; keep the two lists in step. The
// order matters for saved data too, because MapRangeCollection::Write stores the factor as its
// number.
const pc::EnumInfo& RangeFactorInfo() {
  static const pc::EnumInfo info{u"TRangeFactor",
                                 {u"rfValue", u"rfPercentile", u"rfCluster", u"rfAutoCluster"}};
  return info;
}

// Same order as the ScaleDock enumerators, where sdMiddleCenter comes last and not between the
// left and right middle docks.
const pc::EnumInfo& ScaleDockInfo() {
  static const pc::EnumInfo info{
      u"TScaleDock",
      {u"sdTopLeft", u"sdTopCenter", u"sdTopRight", u"sdMiddleLeft", u"sdMiddleRight",
       u"sdBottomLeft", u"sdBottomCenter", u"sdBottomRight", u"sdMiddleCenter"}};
  return info;
}

// ---- items

const pc::ClassInfo& MapRangeItem::StaticClassInfo() {
  using M = MapRangeItem;
  // The two values are set through the ByForce setters because the plain ones ignore a new value
  // while the bound is fixed. With AutoStart already set to false, SetStartValue would drop the
  // StartValue that follows it.
  static const pc::ClassInfo info(
      u"TMapRangeItem", &pc::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Boolean(u"AutoStart", &M::AutoStart, &M::SetAutoStart)
          .Float(u"StartValue", &M::StartValue, &M::SetStartValueByForce)
          .Boolean(u"AutoEnd", &M::AutoEnd, &M::SetAutoEnd)
          .Float(u"EndValue", &M::EndValue, &M::SetEndValueByForce)
          .Take());
  return info;
}

// Copies the fields directly, so a fixed bound in this item is overwritten as well. A source of
// another kind goes to the base class.
void MapRangeItem::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const MapRangeItem*>(&source);
  if (!s) return CollectionItem::Assign(source);
  autoStart_ = s->autoStart_;
  startValue_ = s->startValue_;
  autoEnd_ = s->autoEnd_;
  endValue_ = s->endValue_;
}

// Reads in the same order as Write. The four values go into locals first, so an exception halfway
// through leaves the item's own bounds unchanged.
void MapRangeItem::Read(pc::Reader& r) {
  const bool autoStart = r.ReadBoolean();
  const long double start = r.ReadFloat();
  const bool autoEnd = r.ReadBoolean();
  const long double end = r.ReadFloat();
  autoStart_ = autoStart;
  startValue_ = start;
  autoEnd_ = autoEnd;
  endValue_ = end;
}

void MapRangeItem::Write(pc::Writer& w) const {
  w.WriteBoolean(autoStart_);
  w.WriteFloat(startValue_);
  w.WriteBoolean(autoEnd_);
  w.WriteFloat(endValue_);
}

// An automatic bound shows as "Auto" even after range building has given it a number. With a fixed
// start of 2, an automatic end and the format "%1.2f", the result is "2.00 - Auto" where the
// decimal separator is a point.
String MapRangeItem::AsString(StringView valueFormat) const {
  (void)kMapRangeMessages;
  const String autoText = foundation::ResourceString(u"Auto");
  return (autoStart_ ? autoText : FormatMapValue(valueFormat, startValue_)) + u" - " +
         (autoEnd_ ? autoText : FormatMapValue(valueFormat, endValue_));
}

// ---- the collection

MapRangeCollection::MapRangeCollection(ItemFactory factory)
    : Collection(factory), factory_(std::move(factory)) {}

// Exchanges two items by two moves, the later item first. In A B C D, Swap(1, 3) moves D to index
// 1, giving A D B C, then B to index 3, giving A D C B. The second move returns the items in
// between to their places. The pointers are taken before the first move because the indexes shift
// after it.
void MapRangeCollection::Swap(int32_t index1, int32_t index2) {
  if (index1 == index2) return;
  MapRangeItem* a = GetItem(index1);
  MapRangeItem* b = GetItem(index2);
  const int32_t lo = std::min(index1, index2), hi = std::max(index1, index2);
  (index1 < index2 ? b : a)->SetIndex(lo);
  (index1 < index2 ? a : b)->SetIndex(hi);
}

namespace {

DoubleArray EqualIntervalBounds(long double min, long double max, int32_t n) {
  DoubleArray b(static_cast<size_t>(n) + 1);
  b[0] = static_cast<double>(min - 0.001L);
  for (int32_t i = 1; i < n; ++i)
    b[static_cast<size_t>(i)] = static_cast<double>(min + (max - min) * i / n);
  b[static_cast<size_t>(n)] = static_cast<double>(max + 0.001L);
  return b;
}

}  // namespace

// Keeps a copy of the values with their minimum and maximum for RelativePosition and MiddleValue,
// computes one more bound than there are items, then hands the bounds to the items. Except for
// automatic clustering, the number of items stays as the caller set it.
void MapRangeCollection::FillRangeValues(const DoubleArray& values, RangeFactor factor) {
  values_ = values;
  rangeFactor_ = factor;
  // minmax_element returns end iterators for an empty array, which must not be dereferenced, so
  // the limits become 0 here.
  if (values_.empty()) {
    minValue_ = maxValue_ = 0;
  } else {
    const auto [lo, hi] = std::minmax_element(values_.begin(), values_.end());
    minValue_ = *lo;
    maxValue_ = *hi;
  }
  int32_t n = Count();
  DoubleArray bounds;
  switch (factor) {
    case RangeFactor::rfPercentile: {
      // Sorts the stored copy itself, not a temporary, because RelativePosition later does a
      // binary search in values_ for this factor.
      std::sort(values_.begin(), values_.end());
      if (values_.size() < 2 || n < 1) {
        bounds = EqualIntervalBounds(minValue_, maxValue_, std::max(n, 0));
        break;
      }
      bounds.resize(static_cast<size_t>(n) + 1);
      bounds[0] = static_cast<double>(minValue_ - 0.001L);
      const long double last = static_cast<long double>(values_.size() - 1);
      for (int32_t i = 1; i < n; ++i) {
        // A fractional position in the sorted values; the bound is the mean of the values on both
        // sides of it. For 1, 2, 3, 4, 5, 6 and n = 4, i = 1 gives x = 1.25, so the bound is (2 +
        // 3) / 2 = 2.5. When x is whole, floor and ceil meet and the value itself becomes the
        // bound.
        const long double x = last * i / n;
        bounds[static_cast<size_t>(i)] = (values_[static_cast<size_t>(std::floor(x))] +
                                          values_[static_cast<size_t>(std::ceil(x))]) /
                                         2;
      }
      bounds[static_cast<size_t>(n)] = static_cast<double>(maxValue_ + 0.001L);
      break;
    }
    case RangeFactor::rfCluster: {
      if (n < 1 || values_.empty()) {
        bounds = EqualIntervalBounds(minValue_, maxValue_, std::max(n, 0));
        break;
      }
      Taxonomy t(values_);
      t.Split(n);
      // With no deviation, clusters may be empty with a centre of 0, and midpoints would then be
      // out of order. The values 1 and 9 with n = 4 leave two such clusters, so equal intervals
      // are used instead: 0.999, 3, 5, 7, 9.001.
      bounds = t.IsExact() ? EqualIntervalBounds(minValue_, maxValue_, n) : t.Ranges();
      break;
    }
    case RangeFactor::rfAutoCluster: {
      DoubleArray sorted = values_;
      std::sort(sorted.begin(), sorted.end());
      // Allows about three values per cluster and at most 7 clusters: 20 values try 2 to 6. Fewer
      // than 6 values give a limit below 2 and take the branch for distinct values.
      const int32_t maxCount = std::min(static_cast<int32_t>(sorted.size() / 3), 7);
      if (maxCount < 2) {
        // Too few values to choose a cluster count: one range per distinct value.
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        n = static_cast<int32_t>(sorted.size());
        bounds.resize(static_cast<size_t>(n) + 1);
        // front() and back() need at least one value. The bounds between are midpoints of
        // neighbours: 4, 1, 4 becomes 1 and 4, with the bounds 0.999, 2.5 and 4.001.
        if (n > 0) {
          bounds[0] = sorted.front() - 0.001;
          for (int32_t i = 1; i < n; ++i)
            bounds[static_cast<size_t>(i)] =
                (sorted[static_cast<size_t>(i) - 1] + sorted[static_cast<size_t>(i)]) / 2;
          bounds[static_cast<size_t>(n)] = sorted.back() + 0.001;
        }
      } else {
        Taxonomy t(values_);
        t.OptimalSplit(2, maxCount);
        n = t.ClusterCount();
        bounds = t.IsExact() ? EqualIntervalBounds(minValue_, maxValue_, n) : t.Ranges();
      }
      // The old items are discarded along with any fixed bounds they had. MapRangeItem starts with
      // both ends automatic, so the loop below can fill the new ones.
      BeginUpdate();
      Clear();
      for (int32_t i = 0; i < n; ++i) Add();
      EndUpdate();
      break;
    }
    default:
      bounds = EqualIntervalBounds(minValue_, maxValue_, std::max(n, 0));
      break;
  }
  BeginUpdate();
  // Neighbouring items share a bound: the end of item i is the start of item i + 1. SetStartValue
  // and SetEndValue skip ends that are fixed, so those keep their numbers and may leave a gap or
  // an overlap with the neighbours.
  for (int32_t i = 0; i < Count() && static_cast<size_t>(i) + 1 < bounds.size(); ++i) {
    MapRangeItem* item = GetItem(i);
    item->SetStartValue(bounds[static_cast<size_t>(i)]);
    item->SetEndValue(bounds[static_cast<size_t>(i) + 1]);
  }
  EndUpdate();
}

// For percentiles the position is the rank of x among the sorted values; for the other factors it
// is the linear distance from the minimum. It uses what the last FillRangeValues or Read stored.
long double MapRangeCollection::RelativePosition(long double x) const {
  switch (rangeFactor_) {
    case RangeFactor::rfPercentile: {
      const size_t n = values_.size();
      if (n < 2) break;  // a single value: as equal intervals
      size_t lo = 0, hi = n - 1;
      while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (x > values_[mid])
          lo = mid;
        else if (x < values_[mid])
          hi = mid;
        else
          return static_cast<long double>(mid) / static_cast<long double>(n - 1);
      }
      // Between two neighbouring values the position is halfway, however close x is to either.
      // With 10, 20, 30, x = 25 ends at lo = 1 and hi = 2, giving 1.5 / 2 = 0.75, while x = 30
      // equals values_[hi] and gives 1.
      long double pos = (static_cast<long double>(lo) + hi) / 2;
      if (x == values_[lo])
        pos = static_cast<long double>(lo);
      else if (x == values_[hi])
        pos = static_cast<long double>(hi);
      return pos / static_cast<long double>(n - 1);
    }
    case RangeFactor::rfValue:
    case RangeFactor::rfCluster:
    case RangeFactor::rfAutoCluster:
      break;
    default:
      return 0.5L;
  }
  // A spread this small would make the division meaningless or divide by zero, so the middle is
  // returned. Otherwise, with limits of 10 and 30, x = 15 gives 0.25.
  if (maxValue_ - minValue_ < 0.001L) return 0.5L;
  return (x - minValue_) / (maxValue_ - minValue_);
}

// For percentiles this is the median of all the values and the item is ignored: 1, 3, 5, 9 gives
// 4. It sorts a copy since the method is const. Other factors, or an empty value list, give the
// midpoint of the item.
long double MapRangeCollection::MiddleValue(const MapRangeItem& item) const {
  if (rangeFactor_ == RangeFactor::rfPercentile && !values_.empty()) {
    DoubleArray sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2]
                 : (static_cast<long double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2;
  }
  return (item.StartValue() + item.EndValue()) / 2;
}

// The number of items is not written, so the reader must already hold as many items as were saved.
// Read depends on this exact order of fields.
void MapRangeCollection::Write(pc::Writer& w) const {
  w.WriteFloat(minValue_);
  w.WriteFloat(maxValue_);
  w.WriteInteger(static_cast<int32_t>(rangeFactor_));
  w.WriteInteger(static_cast<int64_t>(values_.size()) - 1);
  for (double v : values_) w.WriteFloat(v);
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->Write(w);
}

void MapRangeCollection::Read(pc::Reader& r) {
  const long double min = r.ReadFloat();
  const long double max = r.ReadFloat();
  const int32_t factor = r.ReadInteger();
  // Checked before the cast, so no number outside the enumeration reaches rangeFactor_. A new
  // enumerator after rfAutoCluster needs this limit raised.
  if (factor < 0 || factor > static_cast<int32_t>(RangeFactor::rfAutoCluster))
    throw pc::ReadError(u"Invalid range factor");
  // The stored count is one less than the values (-1 for none).
  const int32_t last = r.ReadInteger();
  if (last < -1) throw pc::ReadError(u"Stream read error");
  // The sum is made in 64 bits because adding 1 to the largest int32_t would overflow. The check
  // comes before the array is allocated, since the count is taken from the stream.
  CheckMapCount(int64_t{last} + 1, kMinMapValueBytes);
  DoubleArray values(static_cast<size_t>(int64_t{last} + 1));
  for (double& v : values) v = static_cast<double>(r.ReadFloat());
  // Items are read into copies first, so a damaged stream changes nothing.
  std::vector<std::unique_ptr<pc::CollectionItem>> read;
  for (int32_t i = 0; i < Count(); ++i) {
    read.push_back(factory_());
    auto& copy = static_cast<MapRangeItem&>(*read.back());
    // The copy starts from the held item's state, then Read replaces what the stream carries.
    copy.Assign(*GetItem(i));
    copy.Read(r);
  }
  // Everything has been read by now, so the collection starts to change only here.
  minValue_ = min;
  maxValue_ = max;
  rangeFactor_ = static_cast<RangeFactor>(factor);
  values_ = std::move(values);
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->Assign(*read[static_cast<size_t>(i)]);
}

void MapRangeCollection::WriteDFM(core::Stream& stream) const {
  pc::Writer w(stream);
  Write(w);
}

void MapRangeCollection::ReadDFM(core::Stream& stream) {
  MapReadStreamScope scope(stream);
  pc::Reader r(stream);
  Read(r);
}

// ---- the scale

MapScale::MapScale()
    : font_(std::make_unique<platform::fonts::Font>()),
      titleFont_(std::make_unique<platform::fonts::Font>()) {}

// Defined here, where Font is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
MapScale::~MapScale() = default;

const pc::ClassInfo& MapScale::StaticClassInfo() {
  using M = MapScale;
  // The defaults repeat the field initialisers in the class, and the "%1.2f" in StoredWhen repeats
  // that of ValueFormat. Change both places together.
  static const pc::ClassInfo info(
      u"TMapScale", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Boolean(u"Visible", &M::Visible, pc::FieldSetter<&M::Visible>)
          .Default(1)
          .Integer(u"BorderColor", &M::BorderColor, pc::FieldSetter<&M::BorderColor>)
          .Default(0)
          .Integer(u"BorderWidth", &M::BorderWidth, pc::FieldSetter<&M::BorderWidth>)
          .Default(1)
          .Enumeration(u"Dock", ScaleDockInfo(), &M::Dock, pc::FieldSetter<&M::Dock>)
          .Default(static_cast<int64_t>(ScaleDock::sdBottomRight))
          .Integer(u"FillColor", &M::FillColor, pc::FieldSetter<&M::FillColor>)
          .Default(0xFFFFFF)
          .Object(u"Font", [](M& m) -> pc::Persistent* { return &m.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Object(u"TitleFont", [](M& m) -> pc::Persistent* { return &m.TitleFont(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .String(u"TitleText", &M::TitleText, pc::FieldSetter<&M::TitleText>)
          .String(u"ValueFormat", &M::ValueFormat, pc::FieldSetter<&M::ValueFormat>)
          .StoredWhen([](const M& m) { return m.ValueFormat != u"%1.2f"; })
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new MapScale(); });
  return info;
}

void MapScale::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const MapScale*>(&source);
  if (!s) return Persistent::Assign(source);
  Visible = s->Visible;
  BorderColor = s->BorderColor;
  BorderWidth = s->BorderWidth;
  Dock = s->Dock;
  FillColor = s->FillColor;
  TitleText = s->TitleText;
  ValueFormat = s->ValueFormat;
  // Copies the contents into this scale's own fonts, so the two scales never share a Font object.
  font_->Assign(*s->font_);
  titleFont_->Assign(*s->titleFont_);
}

// Picks Y from the dock's row and X from its column; the default branches cover the bottom row and
// the right column. With Left = 10 and Right = 110, a centre dock gives X = 60. The rectangle must
// already be reduced by the legend's size, since the result is a corner and not a centre.
core::Point MapScale::LeftTopPoint(const core::Rect& r) const {
  core::Point p;
  switch (Dock) {
    case ScaleDock::sdTopLeft:
    case ScaleDock::sdTopCenter:
    case ScaleDock::sdTopRight:
      p.Y = r.Top;
      break;
    case ScaleDock::sdMiddleLeft:
    case ScaleDock::sdMiddleRight:
    case ScaleDock::sdMiddleCenter:
      p.Y = (r.Top + r.Bottom) / 2;
      break;
    default:
      p.Y = r.Bottom;
      break;
  }
  switch (Dock) {
    case ScaleDock::sdTopLeft:
    case ScaleDock::sdMiddleLeft:
    case ScaleDock::sdBottomLeft:
      p.X = r.Left;
      break;
    case ScaleDock::sdTopCenter:
    case ScaleDock::sdBottomCenter:
    case ScaleDock::sdMiddleCenter:
      p.X = (r.Left + r.Right) / 2;
      break;
    default:
      p.X = r.Right;
      break;
  }
  return p;
}

// ---- ranges and the legend

MapRanges::MapRanges(MapScale* scale, std::unique_ptr<MapRangeCollection> collection)
    : collection_(std::move(collection)), scale_(scale) {}

MapRanges::~MapRanges() = default;

// Remaining items keep their bounds. New MapRangeItem bounds are 0 until FillRangeValues runs. A
// negative count empties the collection.
void MapRanges::SetRangeCount(int32_t count) {
  // Each item is made, so a huge count from a template is refused.
  if (count > kMaxRangeCount) throw core::Exception(foundation::ResourceString(u"prInvProp"));
  count = std::max(count, 0);
  collection_->BeginUpdate();
  while (collection_->Count() < count) collection_->Add();
  while (collection_->Count() > count) collection_->Delete(collection_->Count() - 1);
  collection_->EndUpdate();
}

// Without a scale the default font size is used. The three layout measures below are multiples of
// it: at size 8 the margin is 24, the step 32 and the bar height 16.
int32_t MapRanges::FontSize() const {
  return scale_ ? scale_->Font().Size() : platform::fonts::Font::kDefaultSize;
}

int32_t MapRanges::LegendMargin() const {
  return FontSize() * 3;
}
int32_t MapRanges::LegendStep() const {
  return FontSize() * 4;
}
int32_t MapRanges::LegendBarHeight() const {
  return FontSize() * 2;
}

void MapRanges::Measure() {
  // Used just to measure text; nothing is drawn on it.
  pg::EmfCanvas probe(1, 1, u"");
  titleHeight_ = 0;
  if (scale_ && !scale_->TitleText.empty()) {
    probe.SetFont(scale_->TitleFont());
    titleHeight_ = probe.TextExtent(u"0123456789").Height;
  }
  if (scale_) probe.SetFont(scale_->Font());
  digitHeight_ = probe.TextExtent(u"0123456789").Height;
  // Room for at least two steps, because a one-range legend spreads three labels over two steps.
  // At font size 8, one or two ranges give 48 + 64 = 112 and five give 208. The height counts two
  // rows of digits, one above the bar and one below.
  width_ = 2 * LegendMargin() + std::max(RangeCount(), 2) * LegendStep();
  height_ = titleHeight_ + 2 * digitHeight_ + LegendBarHeight();
}

pg::EmfMetafile MapRanges::GetGraphic() {
  Measure();
  pg::EmfCanvas canvas(std::max(width_, 1), std::max(height_, 1), u"");
  Draw(canvas);
  return canvas.Finish();
}

// Centres the text on x by moving it left by half its width, using the font currently set on the
// canvas.
void MapRanges::DrawValue(pg::Canvas& canvas, long double value, int32_t x, int32_t y) {
  const String text = FormatMapValue(scale_ ? scale_->ValueFormat : String(u"%1.2f"), value);
  canvas.TextOut(x - canvas.TextExtent(text).Width / 2, y, text);
}

void MapRanges::Draw(pg::Canvas& canvas) {
  // A direct Draw measures just while there is no width yet; GetGraphic measures each time and so
  // follows changes in the range count or fonts.
  if (width_ == 0) Measure();
  const uint32_t fill = scale_ ? scale_->FillColor : 0xFFFFFF;
  canvas.SetBrush({fill, pg::BrushStyle::Solid});
  canvas.SetPen({scale_ ? scale_->BorderColor : 0u, scale_ ? scale_->BorderWidth : 1});
  canvas.Rectangle(0, 0, width_, height_);
  // Resets the pen so that DrawLegendBar starts with a plain one and not with the border's colour
  // and width.
  canvas.SetPen({0, 1});
  const int32_t y0 = titleHeight_ + digitHeight_;
  DrawLegendBar(canvas, y0);
  // From here on only text is drawn; the clear brush and transparent background keep it from
  // painting over the frame and the bar.
  canvas.SetBrush({fill, pg::BrushStyle::Clear});
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  if (scale_ && !scale_->TitleText.empty()) {
    canvas.SetFont(scale_->TitleFont());
    canvas.TextOut((width_ - canvas.TextExtent(scale_->TitleText).Width) / 2, 0, scale_->TitleText);
  }
  if (scale_) canvas.SetFont(scale_->Font());
  const int32_t below = y0 + LegendBarHeight(), above = titleHeight_;
  const int32_t n = RangeCount(), step = LegendStep();
  int32_t x = LegendMargin();
  // A single range shows its start and end below and the middle value above, at x, x + step - 1
  // and x + 2 * (step - 1).
  if (n == 1) {
    const MapRangeItem& item = *collection_->GetItem(0);
    DrawValue(canvas, item.StartValue(), x, below);
    DrawValue(canvas, collection_->MiddleValue(item), x + step - 1, above);
    DrawValue(canvas, item.EndValue(), x + 2 * (step - 1), below);
  } else if (n > 1) {
    // Labels alternate between the rows below and above so that neighbours don't collide. With
    // three ranges the starts go below, above, below, and the closing end value goes above,
    // continuing the pattern. They stand step - 1 apart, so the bar's segments must use the same
    // spacing to line up.
    for (int32_t i = 0; i < n; ++i) {
      DrawValue(canvas, collection_->GetItem(i)->StartValue(), x, i % 2 == 0 ? below : above);
      x += step - 1;
    }
    DrawValue(canvas, collection_->GetItem(n - 1)->EndValue(), x, n % 2 ? above : below);
  }
}

// ---- clustering

Taxonomy::Taxonomy(const DoubleArray& values) : values_(values) {
  // Split deals values out by their position and Ranges takes the first and last as the extremes;
  // both need this order.
  std::sort(values_.begin(), values_.end());
}

// Starts from equal runs of the sorted values, then repeats two steps: average each cluster, move
// values to a nearer centre. For 1, 2, 3, 10 and k = 2 the first centres are 1.5 and 6.5, so 3
// moves to the first cluster; the centres become 2 and 10 and nothing moves again. A count below 1
// is taken as 1.
void Taxonomy::Split(int32_t k) {
  const size_t n = values_.size();
  clusterCount_ = std::max(k, 1);
  const auto kk = static_cast<size_t>(clusterCount_);
  clusters_.assign(n, 0);
  for (size_t i = 0; i < n; ++i)
    clusters_[i] = std::min(static_cast<int32_t>(static_cast<long double>(clusterCount_) / n * i),
                            clusterCount_ - 1);
  centers_.assign(kk, 0);
  std::vector<long double> sums(kk);
  std::vector<size_t> counts(kk);
  // Passes until no value moves; each move lowers the total deviation, so this ends.
  for (int pass = 0; pass < 10000; ++pass) {
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
    for (size_t i = 0; i < n; ++i) {
      sums[static_cast<size_t>(clusters_[i])] += values_[i];
      ++counts[static_cast<size_t>(clusters_[i])];
    }
    for (size_t c = 0; c < kk; ++c)
      centers_[c] = counts[c] ? static_cast<double>(sums[c] / counts[c]) : 0;
    bool moved = false;
    for (size_t i = 0; i < n; ++i) {
      for (size_t c = 0; c < kk; ++c) {
        const auto current = static_cast<size_t>(clusters_[i]);
        if (c == current) continue;
        // The comparison is strict, so a value equally far from two centres stays where it is and
        // cannot swing between them. Centres are not updated until the next pass.
        if (std::fabs(values_[i] - centers_[c]) < std::fabs(values_[i] - centers_[current])) {
          clusters_[i] = static_cast<int32_t>(c);
          moved = true;
        }
      }
    }
    if (!moved) break;
  }
  // Must come before the sort below: sorting the centres breaks their link to the indexes in
  // clusters_. For 1, 2, 3, 10 the sum is 1 + 0 + 1 + 0 = 2.
  deviation_ = 0;
  for (size_t i = 0; i < n; ++i) {
    const long double d = values_[i] - centers_[static_cast<size_t>(clusters_[i])];
    deviation_ += d * d;
  }
  std::sort(centers_.begin(), centers_.end());
}

// Needs a finished Split. For 1, 2, 3, 10 in two clusters, the centres 2 and 10 give a mean
// squared distance of 64 and the mean squared deviation is 2 / 4 = 0.5, so the quality is 128.
long double Taxonomy::Quality() const {
  const size_t k = centers_.size();
  if (k < 2 || values_.empty()) return 0;
  long double pairs = 0;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) {
      const long double d = static_cast<long double>(centers_[i]) - centers_[j];
      pairs += d * d;
    }
  // There are k * (k - 1) / 2 pairs of centres, hence the factor 2.
  const long double between = 2 * pairs / (static_cast<long double>(k) * (k - 1));
  if (deviation_ == 0) return std::numeric_limits<long double>::infinity();
  return between / (deviation_ / values_.size());
}

void Taxonomy::OptimalSplit(int32_t minCount, int32_t maxCount) {
  int32_t best = minCount;
  // Starts below zero so that even a quality of 0 is accepted. The strict comparison keeps the
  // smaller count on a tie, including between two exact splits, which are both infinite.
  long double bestQuality = -1;
  for (int32_t k = minCount; k <= maxCount; ++k) {
    Split(k);
    const long double q = Quality();
    if (q > bestQuality) {
      bestQuality = q;
      best = k;
    }
  }
  // The loop leaves the state of the last count tried, so the best one is split again before the
  // centres are used.
  Split(best);
}

// Relies on the centres being sorted by Split. For 1, 2, 3, 10 in two clusters the bounds are
// 0.999, 6 and 10.001. With no values the bounds are all 0.
DoubleArray Taxonomy::Ranges() const {
  DoubleArray b(centers_.size() + 1);
  if (values_.empty()) return b;
  b[0] = values_.front() - 0.001;
  for (size_t i = 1; i < centers_.size(); ++i) b[i] = (centers_[i - 1] + centers_[i]) / 2;
  b[centers_.size()] = values_.back() + 0.001;
  return b;
}

}  // namespace qv::report
