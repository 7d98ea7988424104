// The map layer base: attributes, per-key aggregation, GetData, the hit tests with their
// grid, the design-time samples and the defined properties.
#include "reports/maps/map_layer.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/text/case_mapping.h"
#include "platform/text/variant_rules.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_view.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/views/data_links.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using foundation::PointF;
using foundation::RectF;

namespace {

// Turns report data into values on map shapes and finds the shape under a canvas point. GetData
// expands the expressions, collects one aggregate per key in the values list, gives each shape the
// aggregate that matches its legend and then refills the colour and size ranges. Hit testing goes
// through a grid of widened shape boxes when one is valid and through all shapes otherwise; both
// tests leave their result in selectedShapeIndex_. The converter holds a transform per shape, so
// it must be prepared before a shape is measured and dropped afterwards.
constexpr long double kHitThreshold = 8;

const uint32_t kMapPalettes[6][8] = {
    {0xFAE6E6, 0xF5F0FF, 0xB9DAFF, 0xCDFAFF, 0xE1E4FF, 0xF0FFF0, 0xFFF8F0, 0xF5F5F5},
    {0x89E0BF, 0xB7BDC8, 0x9CFAFF, 0x8AC5F4, 0xE2CE87, 0x96A0E6, 0xDCA0A0, 0x9595FF},
    {0xC8C8C8, 0xBCBCBC, 0xB2B2B2, 0xA8A8A8, 0x9D9D9D, 0x939393, 0x888888, 0x7D7D7D},
    {0x0080FF, 0x0B86B8, 0x0040C0, 0x238E6B, 0x3F85CD, 0x00C0C0, 0x228B22, 0x1E69D2},
    {0x578B2E, 0xAACD66, 0xB48246, 0x8B8B00, 0xA09E5F, 0x71B33C, 0xCCD148, 0x8BBC8F},
    {0xF08C41, 0x41B4FA, 0x0A40E0, 0x926405, 0xA8B9F1, 0x816350, 0x82E3FF, 0xDD9C12},
};

// Lines count as point-like here too: IsInclude treats a near miss of these types as a direct hit,
// since they have little or no area to click on.
bool MapShapeIsPointLike(ShapeType t) {
  return t == ShapeType::stPoint || t == ShapeType::stPolyLine || t == ShapeType::stMultiPoint ||
         t == ShapeType::stMultiPolyLine;
}

// The pixel at (x, y) belongs to the polygon's region when its centre has a non-zero
// winding number, as a polygon region filled by the winding rule holds it.
bool MapWindingContains(const PointArray& points, int32_t x, int32_t y) {
  // Vertices are whole numbers, so the pixel centre never has the same Y as a vertex and no
  // crossing is counted twice. For the square (0,0), (10,0), (10,10), (0,10), pixel (5,5) gets
  // winding 1 from the right edge, while pixel (10,5) gets 0: columns 0 to 9 are inside.
  const long double px = x + 0.5L, py = y + 0.5L;
  int32_t winding = 0;
  const size_t n = points.size();
  // The modulo joins the last point to the first, so the ring needs no repeated end point. An
  // empty array skips the loop and contains nothing.
  for (size_t i = 0; i < n; ++i) {
    const core::Point& a = points[i];
    const core::Point& b = points[(i + 1) % n];
    // One operand is widened before each subtraction, because the difference of two far-apart
    // 32-bit coordinates could overflow.
    const long double cross = (static_cast<long double>(b.X) - a.X) * (py - a.Y) -
                              (px - a.X) * (static_cast<long double>(b.Y) - a.Y);
    if (a.Y <= py) {
      if (b.Y > py && cross > 0) ++winding;
    } else if (b.Y <= py && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

}  // namespace

const pc::EnumInfo& MapOperationInfo() {
  static const pc::EnumInfo info{u"TMapOperation",
                                 {u"opSum", u"opAverage", u"opMin", u"opMax", u"opCount"}};
  return info;
}

const pc::EnumInfo& MapLabelKindInfo() {
  static const pc::EnumInfo info{u"TMapLabelKind",
                                 {u"mlNone", u"mlName", u"mlValue", u"mlNameAndValue"}};
  return info;
}

const pc::EnumInfo& MapPaletteInfo() {
  static const pc::EnumInfo info{u"TMapPalette",
                                 {u"mpNone", u"mpLight", u"mpPastel", u"mpGrayScale", u"mpEarth",
                                  u"mpSea", u"mpBrightPastel"}};
  return info;
}

uint32_t MapPaletteColor(MapPalette palette, int32_t index) {
  if (palette == MapPalette::mpNone) return 0;
  // mpNone has no row in the table, so rows start one below the enumeration value.
  const auto p = static_cast<size_t>(palette) - 1;
  // The double modulo also wraps negative indexes: 10 gives column 2 and -1 gives column 7.
  return kMapPalettes[p][static_cast<size_t>(((index % 8) + 8) % 8)];
}

// ---- aggregation

OperationCalculator::OperationCalculator(MapOperation operation) : operation_(operation) {
  // Minimum and maximum start at the far end of the range so that the first value added replaces
  // the start value; this holds for values within 1e38 of zero.
  switch (operation) {
    case MapOperation::opMin:
      value_ = 1e38L;
      break;
    case MapOperation::opMax:
      value_ = -1e38L;
      break;
    default:
      value_ = 0;
      break;
  }
}

void OperationCalculator::Add(long double x) {
  // Counted for every operation, since Get uses the count both as a result and to tell whether
  // anything was added.
  ++count_;
  switch (operation_) {
    case MapOperation::opSum:
    case MapOperation::opAverage:
      value_ += x;
      break;
    case MapOperation::opMin:
      value_ = std::min(value_, x);
      break;
    case MapOperation::opMax:
      value_ = std::max(value_, x);
      break;
    case MapOperation::opCount:
      break;
  }
}

// Without values the result is 0, which keeps the 1e38 start values from leaking out. After adding
// 4 and 10 the sum is 14, the average 7, the minimum 4, the maximum 10 and the count 2.
long double OperationCalculator::Get() const {
  switch (operation_) {
    case MapOperation::opAverage:
      return count_ > 0 ? value_ / count_ : 0;
    case MapOperation::opCount:
      return count_;
    default:
      return count_ > 0 ? value_ : 0;
  }
}

namespace {

bool MapKeyLess(StringView a, StringView b) {
  return platform::text::CompareText(a, b) < 0;
}

}  // namespace

// Binary search, which relies on the items staying sorted by the same comparison. On a miss, index
// is the place where the key belongs, possibly one past the end, so it must not be used to read an
// item.
bool ValuesList::Find(StringView key, int32_t& index) const {
  const auto it =
      std::lower_bound(items_.begin(), items_.end(), key,
                       [](const Item& item, StringView k) { return MapKeyLess(item.Key, k); });
  index = static_cast<int32_t>(it - items_.begin());
  return it != items_.end() && platform::text::CompareText(it->Key, key) == 0;
}

void ValuesList::AddValue(StringView key, long double value) {
  // A missing key is inserted at the position Find reports, which keeps the order: with keys A and
  // C, B gets index 1 and goes before C. Either way index then refers to the key's own calculator.
  int32_t index = 0;
  if (!Find(key, index))
    items_.insert(items_.begin() + index, Item{String(key), OperationCalculator(operation_)});
  items_[static_cast<size_t>(index)].Calculator.Add(value);
}

// Compares the finished aggregates per key, not the single values added.
long double ValuesList::MinValue() const {
  if (items_.empty()) return 0;
  long double v = items_[0].Calculator.Get();
  for (const Item& i : items_) v = std::min(v, i.Calculator.Get());
  return v;
}

long double ValuesList::MaxValue() const {
  if (items_.empty()) return 0;
  // Starting from the first aggregate rather than 0 keeps the result right when all of them are
  // negative.
  long double v = items_[0].Calculator.Get();
  for (const Item& i : items_) v = std::max(v, i.Calculator.Get());
  return v;
}

// The value depends on the index alone, so the designer shows the same samples each time. The
// unsigned arithmetic wraps at 32 bits and the result is scaled to at least 1 and below 1000;
// index 0 gives about 32.35.
long double MapDesignSampleValue(int32_t index) {
  uint32_t seed = static_cast<uint32_t>(index) + 1;
  seed = seed * 134775813u + 1u;
  return static_cast<long double>(seed) / 4294967296.0L * 999 + 1;
}

// ---- the layer

CustomLayer::CustomLayer(pc::Component* owner)
    : Component(owner),
      valuesList_(std::make_unique<ValuesList>(MapOperation::opSum)),
      style_(std::make_unique<ShapeStyle>()) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::DefaultDiff));
  // With an owner that is not a map view, the view, the converter and both scales stay null, which
  // is why later methods check them before use.
  mapView_ = dynamic_cast<report::MapView*>(owner);
  converter_ = mapView_ ? &mapView_->Converter() : nullptr;
  colorRanges_ =
      std::make_unique<report::ColorRanges>(mapView_ ? &mapView_->ColorScale() : nullptr);
  sizeRanges_ = std::make_unique<report::SizeRanges>(mapView_ ? &mapView_->SizeScale() : nullptr);
}

CustomLayer::~CustomLayer() {
  // The dataset must forget this layer, or it would later notify a destroyed object.
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
}

const ClassInfo& CustomLayer::StaticClassInfo() {
  using L = CustomLayer;
  static const ClassInfo info(
      u"TrpCustomLayer", &Component::StaticClassInfo(),
      pc::PropertyTable<L>()
          .Boolean(u"Active", &L::Active, pc::FieldSetter<&L::Active>)
          .Default(1)
          .Boolean(u"Visible", &Component::Visible, &Component::SetVisible)
          .Default(1)
          .Object(u"Font", [](L& l) -> pc::Persistent* { return &l.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Reference<DataSet>(u"DataSet", &L::GetDataSet, &L::SetDataSet)
          .String(u"Filter", &L::Filter, pc::FieldSetter<&L::Filter>)
          .String(u"AnalyticalValue", &L::AnalyticalValue, pc::FieldSetter<&L::AnalyticalValue>)
          .Enumeration(u"Operation", MapOperationInfo(), &L::Operation,
                       pc::FieldSetter<&L::Operation>)
          .Default(0)
          .String(u"ValueFormat", &L::ValueFormat, pc::FieldSetter<&L::ValueFormat>)
          .StoredWhen([](const L& l) { return l.ValueFormat != u"%1.2f"; })
          .Enumeration(u"LabelKind", MapLabelKindInfo(), &L::LabelKind,
                       pc::FieldSetter<&L::LabelKind>)
          .Default(0)
          .Enumeration(u"MapPalette", MapPaletteInfo(), &L::Palette, pc::FieldSetter<&L::Palette>)
          .Default(0)
          .Integer(u"HighlightColor", &L::HighlightColor, pc::FieldSetter<&L::HighlightColor>)
          .Default(0x00FF00)
          .Object(u"DefaultShapeStyle",
                  [](L& l) -> pc::Persistent* { return &l.DefaultShapeStyle(); })
          .Object(u"ColorRanges", [](L& l) -> pc::Persistent* { return &l.ColorRanges(); })
          .Object(u"SizeRanges", [](L& l) -> pc::Persistent* { return &l.SizeRanges(); })
          .Float(u"PointLabelsVisibleAtZoom", &L::PointLabelsVisibleAtZoom,
                 pc::FieldSetter<&L::PointLabelsVisibleAtZoom>)
          .StoredWhen([](const L& l) { return l.PointLabelsVisibleAtZoom != 1; })
          .Take());
  return info;
}

void CustomLayer::SetParent(Component* parent) {
  // A parent other than a map view is silently refused; null is let through so that the layer can
  // be detached.
  if (parent && !dynamic_cast<report::MapView*>(parent)) return;
  Component::SetParent(parent);
}

void CustomLayer::SetDataSet(DataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  // The old dataset is released before the pointer is overwritten. Registering with the new one
  // lets Notification clear the pointer when that dataset goes away.
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

void CustomLayer::Notification(pc::Component* component, pc::Operation operation) {
  Component::Notification(component, operation);
  if (operation == pc::Operation::Remove && component == dataSet_) dataSet_ = nullptr;
}

void CustomLayer::DefineProperties(pc::Filer& filer) {
  DefineExtraProperties(filer);
  Component::DefineProperties(filer);
  // The binary form on every path (templates, prepared pages, copies): it carries its own
  // length, so a reader always knows where the property ends.
  auto define = [&](StringView name, auto& object) {
    auto* target = &object;
    filer.DefineBinaryProperty(
        name, [target](core::Stream& s) { target->ReadDFM(s); },
        [target](core::Stream& s) { target->WriteDFM(s); }, true);
  };
  if (shapes_) define(u"Shapes", *shapes_);
  define(u"ColorRangeCollection", colorRanges_->Collection());
  define(u"SizeRangeCollection", sizeRanges_->Collection());
}

Shape* CustomLayer::SelectedShape() const {
  // The index is kept between hit tests and the list may have shrunk since, so an index out of
  // range means no selection.
  if (selectedShapeIndex_ < 0 || !shapes_ || selectedShapeIndex_ >= shapes_->Count())
    return nullptr;
  return shapes_->GetShape(selectedShapeIndex_);
}

void CustomLayer::ExpandVar(String& expression) const {
  if (mapView_) mapView_->ExpandVar(expression);
}

void CustomLayer::ResetData() {
  // The list takes its operation when it is built, so a new one is needed to pick up a changed
  // Operation as well as to drop the old totals.
  valuesList_ = std::make_unique<ValuesList>(Operation);
}

bool CustomLayer::HasAnalyticalData() const {
  return !core::Trim(AnalyticalValue).empty();
}

void CustomLayer::ExpandExpressions() {
  // Expansion works in place: from here on these members hold the expanded text.
  ExpandVar(AnalyticalValue);
  ExpandVar(SpatialValue);
  ExpandVar(Filter);
}

void CustomLayer::GetColumnList(pc::StringList& list) const {
  if (!shapes_) return;
  // Names are gathered in a sorted temporary list that drops repeats, then appended to the
  // caller's list, whose existing entries stay.
  pc::StringList names;
  names.SetSorted(true);
  names.SetDuplicates(pc::Duplicates::Ignore);
  shapes_->GetColumnList(names);
  list.AddStrings(names);
}

void CustomLayer::RefillRanges() {
  DoubleArray values;
  // Without shapes or values the ranges keep their present contents.
  if (!shapes_ || !shapes_->IsGetValues(values)) return;
  if (colorRanges_->RangeCount() > 0) colorRanges_->Fill(values);
  if (sizeRanges_->RangeCount() > 0) sizeRanges_->Fill(values);
}

void CustomLayer::RunGetData() {
  Report* report = GetReport();
  auto processRecord = [&] {
    // A blank filter lets every record through; a filter that yields null or empty rejects the
    // record, just as false does.
    if (!core::Trim(Filter).empty()) {
      const core::Variant pass = report ? report->Calc(Filter) : core::Variant();
      if (pass.IsNull() || pass.IsEmpty() || !platform::text::VarToBool(pass)) return;
    }
    const core::Variant value = report ? report->Calc(AnalyticalValue) : core::Variant();
    // Null values never reach AddRecordValue, so they cannot raise a count or pull down an
    // average.
    if (!value.IsNull()) AddRecordValue(value);
  };
  if (dataSet_) {
    // The dataset is back on its first record afterwards, also on failure.
    struct Rewind {
      DataSet* d;
      // This can run while another exception unwinds the stack, and a destructor that throws would
      // end the program, so a failing First is swallowed.
      ~Rewind() {
        try {
          d->First();
        } catch (...) {
        }
      }
    } rewind{dataSet_};
    // The dataset may stand on any record at this point, so the pass starts with an explicit move
    // to the first.
    dataSet_->First();
    while (!dataSet_->Eof()) {
      processRecord();
      dataSet_->Next();
    }
  } else {
    // Without a dataset the expressions are evaluated once, as if for a single record.
    processRecord();
  }
  if (!shapes_) return;
  // The join runs only after the last record, when the aggregates are final. A shape whose legend
  // matches no key is not touched.
  for (int32_t i = 0; i < shapes_->Count(); ++i) {
    Shape& shape = *shapes_->GetShape(i);
    int32_t index = 0;
    if (valuesList_->Find(shape.GetLegend(SpatialColumn), index))
      shape.SetValue(valuesList_->GetOperationCalculator(index).Get());
  }
}

void CustomLayer::GetData() {
  // The order matters: the expressions must be expanded before they are evaluated, the totals
  // emptied before new ones are added, and the ranges filled after the shapes have their values.
  ExpandExpressions();
  ResetData();
  if (HasAnalyticalData()) RunGetData();
  RefillRanges();
  // A layer that loads its shapes through a data link (the file layer) loads them now.
  if (auto* object = dynamic_cast<IDataLinkObject*>(this)) {
    String link = object->GetDataLink(DataLinkLoadMethod::OnGetData);
    if (!link.empty() && object->IsExpressionDataLink()) ExpandVar(link);
    // The shapes come from the link: one that fails to load leaves the layer empty.
    if (!link.empty()) {
      object->ClearDataLinkContent();
      DataLinkProtocols::Instance().LoadToObject(link, object);
    }
  }
}

bool CustomLayer::IsHasMapRect(RectF& mapRect) const {
  return shapes_ && shapes_->IsValidMapRect(mapRect);
}

bool CustomLayer::IsMercatorSuitable() const {
  // A layer without shapes raises no objection to the projection.
  return !shapes_ || shapes_->IsMercatorSuitable();
}

void CustomLayer::AssignDesignSamples() {
  // Collected totals are dropped first, and the ranges are refilled last because they are computed
  // from the sample values.
  ResetData();
  if (!shapes_) return;
  for (int32_t i = 0; i < shapes_->Count(); ++i)
    shapes_->GetShape(i)->SetValue(MapDesignSampleValue(i));
  RefillRanges();
}

// ---- hit tests

void CustomLayer::BuildHitGrid() {
  // Resetting first means that each early return below leaves an invalid grid, which makes the hit
  // tests fall back to scanning all shapes.
  grid_ = HitGrid{};
  if (!shapes_ || !converter_ || shapes_->Count() == 0) return;
  const int32_t n = shapes_->Count();
  struct Box {
    long double L, T, R, B;
    bool Any;
  };
  std::vector<Box> boxes(static_cast<size_t>(n));
  long double gl = 0, gt = 0, gr = 0, gb = 0;
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    Box& b = boxes[static_cast<size_t>(i)];
    b.Any = false;
    const ShapeData* d = shapes_->GetShape(i)->GetShapeData();
    if (!d) continue;
    // Selects the transform of this shape; without it the points would be converted with that of
    // the shape before.
    PrepareShapeTransform(i);
    for (const DoublePointArray& part : d->Data())
      for (const DoublePoint& p : part) {
        const PointF c = converter_->Transform(p);
        if (!b.Any) {
          b = {c.X, c.Y, c.X, c.Y, true};
        } else {
          b.L = std::min(b.L, c.X);
          b.R = std::max(b.R, c.X);
          b.T = std::min(b.T, c.Y);
          b.B = std::max(b.B, c.Y);
        }
      }
    // A shape without points gets no box and enters no cell. Other boxes grow by 9 on each side,
    // so 100..140 becomes 91..149: 8 for the hit distance and 1 to spare for coordinates rounded
    // to whole pixels.
    if (!b.Any) continue;
    // The hit threshold around the box; ellipses and diamonds lie inside theirs.
    b.L -= kHitThreshold + 1;
    b.T -= kHitThreshold + 1;
    b.R += kHitThreshold + 1;
    b.B += kHitThreshold + 1;
    if (!any) {
      gl = b.L, gt = b.T, gr = b.R, gb = b.B;
      any = true;
    } else {
      gl = std::min(gl, b.L), gt = std::min(gt, b.T), gr = std::max(gr, b.R),
      gb = std::max(gb, b.B);
    }
  }
  converter_->IgnoreShape();
  if (!any || !std::isfinite(gl) || !std::isfinite(gr) || !std::isfinite(gt) || !std::isfinite(gb))
    return;
  // About one shape per cell, at most a million cells.
  const long double area = std::max((gr - gl) * (gb - gt), 1.0L);
  // With 100 shapes on 1000 by 800 the cell side is the root of 8000, about 89.4, which gives 12
  // columns and 9 rows. The lower limit of 8 stops tiny cells, and each doubling in the loop cuts
  // the number of cells to about a quarter.
  long double cell = std::max(std::sqrt(area / n), 8.0L);
  while ((gr - gl) / cell * ((gb - gt) / cell) > 1e6L) cell *= 2;
  grid_.CellSize = cell;
  grid_.Left = gl;
  grid_.Top = gt;
  // The extra column and row hold boxes that end exactly on the right or bottom edge of the grid.
  grid_.Columns = static_cast<int32_t>((gr - gl) / cell) + 1;
  grid_.Rows = static_cast<int32_t>((gb - gt) / cell) + 1;
  grid_.Cells.assign(static_cast<size_t>(grid_.Columns) * static_cast<size_t>(grid_.Rows), {});
  // A shape is entered in each cell its box touches, so a lookup needs one cell only. Going
  // through the shapes in rising order leaves each cell's list sorted, which HitCandidates and
  // IsInclude depend on.
  for (int32_t i = 0; i < n; ++i) {
    const Box& b = boxes[static_cast<size_t>(i)];
    if (!b.Any) continue;
    const auto c0 = static_cast<int32_t>((b.L - gl) / cell),
               c1 = static_cast<int32_t>((b.R - gl) / cell);
    const auto r0 = static_cast<int32_t>((b.T - gt) / cell),
               r1 = static_cast<int32_t>((b.B - gt) / cell);
    for (int32_t r = r0; r <= std::min(r1, grid_.Rows - 1); ++r)
      for (int32_t c = c0; c <= std::min(c1, grid_.Columns - 1); ++c)
        grid_
            .Cells[static_cast<size_t>(r) * static_cast<size_t>(grid_.Columns) +
                   static_cast<size_t>(c)]
            .push_back(i);
  }
  grid_.Boxes.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const Box& b = boxes[static_cast<size_t>(i)];
    // The box for a shape without points has its left edge right of its right edge, so no point
    // can lie in it.
    grid_.Boxes[static_cast<size_t>(i)] = b.Any ? RectF{b.L, b.T, b.R, b.B} : RectF{1, 0, 0, 0};
  }
  // Set last, once cells and boxes are both complete.
  grid_.Valid = true;
}

bool CustomLayer::InHitBox(int32_t index, const PointF& p) const {
  // True means only that the shape cannot be ruled out. Without a usable grid, or for a shape
  // beyond those it was built over, the caller has to do the exact test.
  if (!useHitGrid_ || !grid_.Valid || static_cast<size_t>(index) >= grid_.Boxes.size()) return true;
  return IsPointInReportRect(p, grid_.Boxes[static_cast<size_t>(index)]);
}

// Null and an empty list mean different things: null says that the grid cannot answer and all
// shapes must be tested, an empty list says that no shape is near.
const std::vector<int32_t>* CustomLayer::HitCandidates(const PointF& p) const {
  if (!useHitGrid_ || !grid_.Valid || !shapes_) return nullptr;
  static const std::vector<int32_t> kNone;
  const long double cx = (p.X - grid_.Left) / grid_.CellSize,
                    cy = (p.Y - grid_.Top) / grid_.CellSize;
  // Written as negated comparisons so that a NaN coordinate is also turned away before the casts
  // to an index below.
  if (!(cx >= 0) || !(cy >= 0) || cx >= grid_.Columns || cy >= grid_.Rows) return &kNone;
  // Cells are stored row by row. As the indexes in a cell rise, its last entry is the largest, and
  // checking that one is enough to detect a list that has become shorter.
  const auto& cell = grid_.Cells[static_cast<size_t>(cy) * static_cast<size_t>(grid_.Columns) +
                                 static_cast<size_t>(cx)];
  // The grid belongs to the shapes it was built over.
  if (!cell.empty() && cell.back() >= shapes_->Count()) return nullptr;
  return &cell;
}

bool CustomLayer::IsInclude(const PointF& p) {
  if (!shapes_) return false;
  previousSelectedShapeIndex_ = selectedShapeIndex_;
  selectedShapeIndex_ = -1;
  // Distances up to and including 8 count as near, which is the reach the grid boxes were widened
  // for.
  MinDistance tracker(kHitThreshold);
  const std::vector<int32_t>* candidates = HitCandidates(p);
  const int32_t count = candidates ? static_cast<int32_t>(candidates->size()) : shapes_->Count();
  // From the last shape to the first, stopping at the first distance 0.
  for (int32_t k = count - 1; k >= 0; --k) {
    const int32_t i = candidates ? (*candidates)[static_cast<size_t>(k)] : k;
    // Outside its widened box a shape is farther than the threshold and holds no point.
    if (!InHitBox(i, p)) continue;
    const ShapeData* d = shapes_->GetShape(i)->GetShapeData();
    if (!d || d->GetShapeType() == ShapeType::stNone) continue;
    PrepareShapeTransform(i);
    const long double distance = shapes_->CanvasDistance(i, p);
    if (MapShapeIsPointLike(d->GetShapeType()) && distance < kHitThreshold)
      tracker.Add(0, i);
    else if (shapes_->IsInside(i, p))
      tracker.Add(0, i);
    else
      tracker.Add(distance, i);
    if (tracker.IsZero()) break;
  }
  if (converter_) converter_->IgnoreShape();
  if (tracker.IsNear()) {
    selectedShapeIndex_ = tracker.Index();
    return true;
  }
  // Nothing was near enough by distance, so the areas are tried once more as whole-pixel polygons.
  return IsInsidePolygon(p);
}

bool CustomLayer::IsInsidePolygon(const PointF& p) {
  previousSelectedShapeIndex_ = selectedShapeIndex_;
  selectedShapeIndex_ = -1;
  if (!shapes_) return false;
  // The point is rounded to a whole pixel to match the polygons it is tested against: 10.6 becomes
  // 11.
  const core::Point q = ReportPointToPoint(p);
  const std::vector<int32_t>* candidates = HitCandidates(p);
  const int32_t count = candidates ? static_cast<int32_t>(candidates->size()) : shapes_->Count();
  PointArray points;
  // Runs from the first shape to the last, the opposite of IsInclude, so the lowest index wins
  // among overlapping areas.
  for (int32_t k = 0; k < count && selectedShapeIndex_ < 0; ++k) {
    const int32_t i = candidates ? (*candidates)[static_cast<size_t>(k)] : k;
    if (!InHitBox(i, p)) continue;
    const ShapeData* d = shapes_->GetShape(i)->GetShapeData();
    if (!d) continue;
    const ShapeType t = d->GetShapeType();
    // A polyline encloses an area only when its data is closed; open lines and points are left to
    // the distance test.
    const bool area =
        t == ShapeType::stPolygon || t == ShapeType::stMultiPolygon ||
        ((t == ShapeType::stPolyLine || t == ShapeType::stMultiPolyLine) && d->IsClosed());
    if (!area) continue;
    PrepareShapeTransform(i);
    // Each part is tested as a ring of its own, and one hit is enough to select the shape.
    for (int32_t part = 0; part < d->PartCount(); ++part) {
      if (!shapes_->IsCanvasPolyPoints(i, part, MapAccuracy, PixelAccuracy, points)) continue;
      // The winding rule over the whole-pixel polygon.
      if (MapWindingContains(points, q.X, q.Y)) {
        selectedShapeIndex_ = i;
        break;
      }
    }
  }
  if (converter_) converter_->IgnoreShape();
  return selectedShapeIndex_ >= 0;
}

}  // namespace qv::report
