// The chart object: series items and their value lists, collecting them while
// the report runs, filling the chart's series from them, drawing and
// post-processing.
#include "reports/objects/chart_view.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

#include "core/stream.h"
#include "platform/charts/chart_draw.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/object.h"
#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/application_services.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/graphics/graphic_draw.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;
namespace ch = platform::charts;

namespace {

// Initialising this constant registers the description text as a side effect, and GetDescription
// looks the text up under the same key, obChart.
const bool kChartMessages = [] {
  foundation::ReportMessages().Register({{u"obChart", u"Chart object"}});
  return true;
}();

// The process-wide lock of the chart objects: charts are made and freed under
// it.
std::recursive_mutex& ChartObjectsLock() {
  // Being local to the function, the mutex is built on first use, whichever chart object comes
  // first. Being recursive, it can be taken again by the thread that already holds it.
  static std::recursive_mutex lock;
  return lock;
}

// The three enum descriptions are built on first call and then shared, so they are ready whenever
// SeriesItem's property table asks for them, whatever the order of static initialisation.
const pc::EnumInfo& SeriesDataTypeInfo() {
  static const pc::EnumInfo info{u"TrpSeriesDataType",
                                 {u"dtDBData", u"dtBandData", u"dtFixedData"}};
  return info;
}
const pc::EnumInfo& SeriesSortOrderInfo() {
  static const pc::EnumInfo info{u"TrpSeriesSortOrder",
                                 {u"soNone", u"soAscending", u"soDescending"}};
  return info;
}
const pc::EnumInfo& SeriesXTypeInfo() {
  static const pc::EnumInfo info{u"TrpSeriesXType", {u"xtText", u"xtNumber", u"xtDate"}};
  return info;
}

// A value list split at every ";": nothing for an empty text, an empty entry
// between two separators in a row, none after a final one.
void SplitValueList(StringView text, std::vector<String>& out) {
  out.clear();
  size_t start = 0;
  while (start < text.size()) {
    // Traced: "a;;b;" gives "a", "" and "b"; a lone ";" gives one empty entry. After a final
    // separator start equals the text's size, so the loop ends without adding another entry.
    const size_t end = text.find(u';', start);
    if (end == StringView::npos) {
      out.emplace_back(text.substr(start));
      break;
    }
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Text that is no number sorts as 0, so in ascending order it lands after the negative numbers and
// before the positive ones.
double SortNumber(const String& text) {
  return foundation::IsFloat(text) ? static_cast<double>(foundation::TextToFloat(text)) : 0;
}

// The text a collected value gives: source 1 always its text; the others by
// rule A (datasets: nulls "0" unless ignored, dates with their milliseconds) or
// rule B (bands: nulls "0" only when ignored).
String CollectedText(const core::Variant& v, int32_t n, bool dataset, bool ignoreNulls) {
  // n counts from 0, so this is source 1. It never turns a null into "0", whatever IgnoreNulls
  // says.
  if (n == 0) return v.IsNull() || v.IsEmpty() ? String() : foundation::VarToText(v);
  // The comparison covers both rules at once. A dataset null gives "0" with ignoreNulls off and an
  // empty text with it on; a band null gives an empty text with it off and "0" with it on.
  if (v.IsNull() || v.IsEmpty()) return (ignoreNulls != dataset) ? u"0" : String();
  if (dataset && v.Type() == core::VariantType::Date) {
    const double d = v.AsDate();
    // Rounding down, not towards zero, keeps the fraction of the day from being negative for dates
    // before day zero. Example: 1.25 seconds past midnight is 1250 ms, and the remainder by 1000
    // leaves 250.
    const double day = std::floor(d);
    const auto ms = static_cast<int64_t>(std::llround((d - day) * 86400000.0)) % 1000;
    return platform::text::FormatDateTime(u"c", d) + u"." + core::IntToStr(ms);
  }
  return foundation::VarToText(v);
}

}  // namespace

// ---- series items

SeriesItem::SeriesItem() = default;
SeriesItem::~SeriesItem() = default;

// The record is built once, by the lambda below, and lives until the program ends. The names in it
// are the ones items are stored and read under, so changing one breaks existing templates.
const pc::ClassInfo& SeriesItem::StaticClassInfo() {
  using S = SeriesItem;
  static const pc::ClassInfo info = [] {
    pc::PropertyTable<S> t;
    t.Enumeration(u"DataType", SeriesDataTypeInfo(), &S::DataType, pc::FieldSetter<&S::DataType>)
        .Reference<DataBand>(u"DataBand", &S::GetDataBand, &S::SetDataBand)
        .Reference<DataSet>(u"DataSet", &S::GetDataSet, &S::SetDataSet)
        .String(u"DataSetName", &S::DataSetName, &S::SetDataSetName)
        .Enumeration(u"SortOrder", SeriesSortOrderInfo(), &S::SortOrder,
                     pc::FieldSetter<&S::SortOrder>)
        .Integer(u"TopN", &S::TopN, pc::FieldSetter<&S::TopN>)
        .String(u"TopNCaption", &S::TopNCaption, pc::FieldSetter<&S::TopNCaption>)
        .Enumeration(u"XType", SeriesXTypeInfo(), &S::XType, pc::FieldSetter<&S::XType>);
    // n is captured by value, because the accessors outlive the loop and each needs its own index.
    // The names count from 1: slot 0 is Source1 and Values1.
    for (int32_t n = 0; n < kSeriesValueLists; ++n)
      t.String(
          u"Source" + core::IntToStr(n + 1), [n](const S& s) { return s.Source[n]; },
          [n](S& s, const String& v) { s.Source[n] = v; });
    for (int32_t n = 0; n < kSeriesValueLists; ++n)
      t.String(
          u"Values" + core::IntToStr(n + 1), [n](const S& s) { return s.Values[n]; },
          [n](S& s, const String& v) { s.Values[n] = v; });
    // Second names of the first two sources and value lists, stored as well.
    const char16_t* twins[] = {u"XSource", u"YSource"};
    const char16_t* twinValues[] = {u"XValues", u"YValues"};
    // A twin has no storage of its own: XSource and Source1 both read and write slot 0. When a
    // stored item carries both, the one read last stays.
    for (int32_t n = 0; n < 2; ++n) {
      t.String(
          twins[n], [n](const S& s) { return s.Source[n]; },
          [n](S& s, const String& v) { s.Source[n] = v; });
      t.String(
          twinValues[n], [n](const S& s) { return s.Values[n]; },
          [n](S& s, const String& v) { s.Values[n] = v; });
    }
    return pc::ClassInfo(u"TrpSeriesItem", &foundation::CollectionItem::StaticClassInfo(), t.Take(),
                         [](pc::Component*) -> pc::Persistent* { return new S(); });
  }();
  return info;
}

// A source of another class goes to the base class. From a SeriesItem the settings, sources and
// values are copied but not the work lists, which FillChartSeries rebuilds from Values.
void SeriesItem::Assign(const pc::Persistent& source) {
  const auto* from = dynamic_cast<const SeriesItem*>(&source);
  if (!from) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  DataType = from->DataType;
  // The setters are used instead of plain copies so that this item's own chart object asks to be
  // told when the band or dataset is freed.
  SetDataBand(from->dataBand_);
  SetDataSet(from->dataSet_);
  // SetDataSet(nullptr) has just cleared the name, so a name with no dataset behind it must be
  // copied after that call or it would be lost.
  if (!from->dataSet_) dataSetName_ = from->dataSetName_;
  SortOrder = from->SortOrder;
  TopN = from->TopN;
  TopNCaption = from->TopNCaption;
  XType = from->XType;
  for (int32_t n = 0; n < kSeriesValueLists; ++n) {
    Source[n] = from->Source[n];
    Values[n] = from->Values[n];
  }
}

SeriesData* SeriesItem::Owner() const {
  // Null when the item is in no collection or in one that is not a SeriesData; the setters below
  // check for this.
  return dynamic_cast<SeriesData*>(GetCollection());
}

// The pointer is not owned. The free notification lets ChartView::Notification drop it when the
// band goes; an item without an owner, or whose owner has no chart object, stores the pointer
// without registering.
void SeriesItem::SetDataBand(DataBand* band) {
  dataBand_ = band;
  if (SeriesData* owner = Owner(); owner && band && owner->ChartObject())
    band->FreeNotification(owner->ChartObject());
}

void SeriesItem::SetDataSet(DataSet* dataSet) {
  // Pointer and name change together: setting a dataset takes over its user name, and setting null
  // clears the name as well.
  dataSet_ = dataSet;
  dataSetName_ = dataSet ? dataSet->UserName() : String();
  if (SeriesData* owner = Owner(); owner && dataSet && owner->ChartObject())
    dataSet->FreeNotification(owner->ChartObject());
}

String SeriesItem::DataSetName() const {
  // The live name of a bound dataset wins, so a rename shows at once. The stored name counts only
  // while no dataset is bound.
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void SeriesItem::SetDataSetName(const String& name) {
  if (name.empty()) {
    SetDataSet(nullptr);
    return;
  }
  // The name is kept before the search, so it is not lost when there is no owner yet or no dataset
  // of that name. When one is found, SetDataSet replaces the name with the dataset's own.
  dataSetName_ = name;
  SeriesData* owner = Owner();
  if (ChartView* view = owner ? owner->ChartObject() : nullptr)
    if (DataSet* found = view->FindDataSet(dataSet_, name)) SetDataSet(found);
}

// Reorders all work lists by the numbers in the second one, so that entry i of each list still
// belongs to the same point. If the first two lists differ in length, or no order is set, nothing
// moves.
void SeriesItem::SortWorkLists() {
  const size_t count = work_[1].size();
  if (work_[0].size() != count || SortOrder == SeriesSortOrder::soNone) return;
  // The selection sort's order (the first of equal numbers first), stably.
  std::vector<double> keys(count);
  // The numbers are read once up front, so the comparisons below do not parse texts again. The
  // sort then arranges indices: order[i] is the old position of the entry that goes to place i.
  for (size_t i = 0; i < count; ++i) keys[i] = SortNumber(work_[1][i]);
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  const bool ascending = SortOrder == SeriesSortOrder::soAscending;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
  });
  for (int32_t n = 0; n < kSeriesValueLists; ++n) {
    std::vector<String>& list = work_[n];
    // A list at least as long as the sorted one is simply rebuilt in the new order. Each index
    // occurs once in order, so no entry is moved out twice; entries past count keep their places
    // at the end.
    if (list.size() >= count) {
      std::vector<String> sorted;
      sorted.reserve(list.size());
      for (size_t i : order) sorted.push_back(std::move(list[i]));
      for (size_t i = count; i < list.size(); ++i) sorted.push_back(std::move(list[i]));
      list = std::move(sorted);
      continue;
    }
    if (list.empty()) continue;
    // A shorter list takes the selection sort's moves where it has the entry
    // moved: the entry found at step i sits at i plus the unplaced entries
    // before it.
    std::vector<int32_t> tree(count + 1,
                              0);  // unplaced original positions, Fenwick
    // k & (~k + 1) is the lowest set bit of k, the step of a Fenwick tree. The tree counts from 1,
    // hence at + 1 here and the extra element in its size.
    const auto add = [&tree, count](size_t at, int32_t d) {
      for (size_t k = at + 1; k <= count; k += k & (~k + 1)) tree[k] += d;
    };
    // Counts the original positions below at that are still unplaced, in logarithmic time instead
    // of a scan.
    const auto before = [&tree](size_t at) {
      int32_t sum = 0;
      for (size_t k = at; k > 0; k -= k & (~k + 1)) sum += tree[k];
      return sum;
    };
    for (size_t i = 0; i < count; ++i) add(i, 1);
    for (size_t i = 0; i < count; ++i) {
      // Traced: the numbers 5, 9, 7 descending give order 1, 2, 0. For a list "a", "b", step 0
      // finds the entry at 0 + 1 = 1 and moves "b" to the front. Step 1 finds 1 + 1 = 2, past the
      // end, and moves nothing. The list ends as "b", "a".
      const size_t found = i + static_cast<size_t>(before(order[i]));
      // The position is taken out of the tree even when the list has no entry there, because later
      // steps count on it being placed.
      add(order[i], -1);
      if (found >= list.size() || found == i) continue;
      String moved = std::move(list[found]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(found));
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(moved));
    }
  }
}

// Keeps the TopN - 1 largest points and sums the others into one last point. Traced: 5, 9, 7, 1
// with TopN 3 sorts to 9, 7, 5, 1, keeps 9 and 7, and adds 5 + 1 = 6 under TopNCaption.
void SeriesItem::CutTopN() {
  const size_t count = work_[1].size();
  if (work_[0].size() != count) return;
  // SortWorkLists takes its direction from this field, so it is set here, replacing the item's own
  // choice. The item stays descending afterwards.
  SortOrder = SeriesSortOrder::soDescending;
  SortWorkLists();
  // TopN must be at least 1, which FillChartSeries checks; 0 would wrap round to a huge number.
  // With TopN 1 nothing is kept and the sum is the only point.
  const auto keep = static_cast<size_t>(TopN - 1);
  double rest = 0;
  // The index is lowered after the test, so the loop covers count - 1 down to keep and also ends
  // properly when keep is 0, which an unsigned i >= keep test would not.
  for (size_t i = count; i-- > keep;)
    rest += static_cast<double>(foundation::TextToFloat(work_[1][i]));
  // The cut must come after the sum, since it drops the very entries that are added up. Lists
  // already short enough are left as they are.
  for (std::vector<String>& list : work_)
    if (list.size() > keep) list.resize(keep);
  // Only the first two lists get an entry for the summed point. Further lists end before it, and
  // FillChartSeries hands the filler an empty text there, unless such a list was cut to the same
  // length and simply stops.
  work_[0].push_back(TopNCaption);
  work_[1].push_back(platform::text::FloatToStrLocale(rest));
}

// Goes from Values to points: split into work lists, cut or sort them, then hand the filler one
// entry of each list per point. The work lists are kept afterwards, because DoMouseMove looks up
// the texts of the point under the pointer in them.
void SeriesItem::FillChartSeries(ch::ChartSeries& series) {
  for (std::vector<String>& list : work_) list.clear();
  series.Clear();
  for (int32_t n = 0; n < kSeriesValueLists; ++n) {
    StringView text = Values[n];
    // Collecting puts a ";" before every value, so ";10;20" has to lose the first one to give two
    // entries instead of three. Only one is removed: ";;20" still begins with an empty entry,
    // which keeps the lists in step.
    if (!text.empty() && text[0] == u';') text.remove_prefix(1);
    SplitValueList(text, work_[n]);
  }
  const std::unique_ptr<SeriesHelper> helper = CreateSeriesHelper(series);
  // The second list decides how many points there are; with no entry in it the series stays empty,
  // whatever the other lists hold.
  const size_t count = work_[1].size();
  if (count == 0) return;
  // The cut sorts by itself, so the two are alternatives. A TopN equal to or above the number of
  // points cuts nothing and leaves the chosen sort order in force.
  if (TopN > 0 && static_cast<size_t>(TopN) < count)
    CutTopN();
  else if (SortOrder != SeriesSortOrder::soNone)
    SortWorkLists();
  SeriesTexts t;
  // The size is read afresh because CutTopN may have shortened the list. A conversion error in the
  // filler leaves through here, with the earlier points already in the series.
  for (size_t i = 0; i < work_[1].size(); ++i) {
    for (int32_t n = 0; n < kSeriesValueLists; ++n)
      t[static_cast<size_t>(n)] = i < work_[n].size() ? work_[n][i] : String();
    helper->AddValues(series, t, XType);
  }
}

// The lambda is how the collection makes its items. view_ is a plain back pointer, through which
// items reach the chart object for name lookups and free notifications.
SeriesData::SeriesData(ChartView* view)
    : foundation::Collection([] { return std::make_unique<SeriesItem>(); }), view_(view) {}

// ---- the chart object

const ClassInfo& ChartView::StaticClassInfo() {
  using C = ChartView;
  // HighlightColor is unsigned but is stored as a signed integer; the casts in both directions
  // keep its bits, and the default is given in the same signed form.
  static const ClassInfo info(
      u"TrpChartView", &View::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Boolean(u"IgnoreNulls", &C::IgnoreNulls, pc::FieldSetter<&C::IgnoreNulls>)
          .Default(0)
          .Integer(
              u"HighlightColor", [](const C& c) { return static_cast<int32_t>(c.HighlightColor); },
              [](C& c, int32_t v) { c.HighlightColor = static_cast<uint32_t>(v); })
          .Default(static_cast<int32_t>(0xFF00001A))
          .Take(),
      pc::ComponentFactory<ChartView>());
  return info;
}

ChartView::ChartView(pc::Component* owner)
    : View(owner), seriesData_(std::make_unique<report::SeriesData>(this)) {
  SetEditable(EditableRights{EditableRight::AllowInPreview});
  // From here on chart_ is set. The places that reset it, ClearSeries and the reading of a stored
  // chart, call CreateChart straight after, and the other methods rely on that by using chart_
  // without a check.
  CreateChart();
}

ChartView::~ChartView() {
  // The chart is released in the body because the guard ends with it; left to the destruction of
  // the members, the chart would be freed without the lock.
  std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
  chart_.reset();
}

String ChartView::GetDescription() const {
  (void)kChartMessages;
  return foundation::ResourceString(u"obChart");
}

void ChartView::CreateChart() {
  {
    std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
    chart_ = std::make_unique<ch::Chart>();
  }
  chart_->SetName(u"Chart");
  // The index refers to a point of the previous chart. At -1 RestoreHighlight does nothing, so no
  // colour is written into the new one.
  HighlightIndex = -1;
}

// Adds a chart series and an item together. FillSeries pairs them by index, so the two lists have
// to keep the same length and order.
void ChartView::AddSeries(int32_t kind) {
  const ChartSeriesKindInfo* entry = ChartSeriesKindAt(kind);
  if (!entry)
    throw core::ArgumentException(u"Series kind " + core::IntToStr(kind) + u" is outside 0 to " +
                                  core::IntToStr(kChartSeriesKindCount - 1));
  chart_->AddSeries(std::make_unique<ch::ChartSeries>(entry->SeriesClass, entry->Family));
  seriesData_->Add();
  // These settings belong to the whole chart, so the series added last decides them: a pie added
  // after a line hides the axes, and a line added after a pie shows them again.
  const bool pie = entry->Family == ch::SeriesFamily::Circled;
  chart_->Orthogonal = !pie;
  chart_->AxisVisible = !pie;
  chart_->View3DWalls = !pie;
}

// The whole chart is replaced, not just its series, so title, colours and 3D settings start anew
// as well. The indices are reset first because they point into the chart being freed.
void ChartView::ClearSeries() {
  ClickedSeriesIndex = -1;
  HighlightIndex = -1;
  {
    std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
    chart_.reset();
  }
  CreateChart();
  seriesData_->Clear();
  // Without this the designer would go on treating its sample points as present and never fill the
  // series added next.
  seriesFilled_ = false;
}

void ChartView::Notification(pc::Component* component, pc::Operation operation) {
  View::Notification(component, operation);
  if (operation != pc::Operation::Remove) return;
  for (int32_t i = 0; i < seriesData_->Count(); ++i) {
    SeriesItem* item = seriesData_->GetSeries(i);
    // Clears the stored name too, so a removed dataset is not found again by name. The test for
    // null keeps items without a dataset out of the comparison.
    if (item->dataSet_ && item->dataSet_ == component) item->SetDataSet(nullptr);
    if (item->dataBand_ && item->dataBand_ == component) item->dataBand_ = nullptr;
  }
}

// ---- the report run

void ChartView::BeforeStartReport() {
  View::BeforeStartReport();
  // OnNotify appends to Values, so texts left from an earlier run would otherwise become points of
  // this one.
  for (int32_t i = 0; i < seriesData_->Count(); ++i)
    for (String& v : seriesData_->GetSeries(i)->Values) v.clear();
  Report* report = GetReport();
  if (CustomEngine* engine = report ? report->GetEngine() : nullptr) {
    std::vector<Component*>& list = engine->NotifyList();
    // The search above keeps this object in the list once. A second entry could have each band row
    // collected twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  }
}

void ChartView::OnNotify(Component* sender) {
  View::OnNotify(sender);
  Report* report = GetReport();
  if (!report) return;
  for (int32_t i = 0; i < seriesData_->Count(); ++i) {
    SeriesItem* item = seriesData_->GetSeries(i);
    // Reacts only to the item's own band, and only for band data; dataset and fixed items get
    // their values in GetData.
    if (item->DataType != SeriesDataType::dtBandData || !item->dataBand_ ||
        item->dataBand_ != sender)
      continue;
    report->CurObject = Name();
    // Each notification adds one entry to every list that has a source. A null still adds its
    // separator, so entry k of all those lists comes from the same row.
    for (int32_t n = 0; n < kSeriesValueLists; ++n)
      if (!item->Source[n].empty())
        item->Values[n] +=
            u";" + CollectedText(report->Calc(item->Source[n]), n, false, IgnoreNulls);
  }
}

// Band items pass through untouched, since OnNotify has already filled them. Fixed items take
// their sources as literal lists, without calculation; dataset items walk their dataset.
void ChartView::GetData() {
  View::GetData();
  Report* report = GetReport();
  for (int32_t i = 0; i < seriesData_->Count(); ++i) {
    SeriesItem* item = seriesData_->GetSeries(i);
    if (item->DataType == SeriesDataType::dtFixedData) {
      for (int32_t n = 0; n < kSeriesValueLists; ++n) item->Values[n] = item->Source[n];
      continue;
    }
    if (item->DataType != SeriesDataType::dtDBData || !item->dataSet_ || !report) continue;
    // Unlike band values, these are collected anew at each call, so a second call replaces the
    // rows instead of doubling them.
    for (String& v : item->Values) v.clear();
    DataSet& ds = *item->dataSet_;
    // Runs over all rows from the first and leaves the dataset at its end; the position it had
    // before is not restored.
    ds.First();
    while (!ds.Eof()) {
      for (int32_t n = 0; n < kSeriesValueLists; ++n)
        if (!item->Source[n].empty())
          item->Values[n] +=
              u";" + CollectedText(report->Calc(item->Source[n]), n, true, IgnoreNulls);
      ds.Next();
    }
  }
}

void ChartView::AfterPrint() {
  View::AfterPrint();
  // Empties the values after each print, so that band items collect from nothing for the next one.
  for (int32_t i = 0; i < seriesData_->Count(); ++i)
    for (String& v : seriesData_->GetSeries(i)->Values) v.clear();
}

// ---- filling and drawing

void ChartView::FillSeries() {
  // In the designer the sample points are made once. In a running report every draw fills again,
  // except while the pointer is over a filled chart: a refill would drop the highlight colour set
  // on a point.
  if (lockFillSeries_ || (IsDesigning() && seriesFilled_)) return;
  for (int32_t i = 0; i < seriesData_->Count(); ++i) {
    ch::ChartSeries* series = chart_->Series(i);  // raises when the chart has fewer
    if (IsDesigning()) {
      series->Clear();
      // Sample points that need no data and are the same at each fill. Traced for the first
      // series: 10, 47, 34, 21, 58; the second starts at 21. The formula stays within 10 to 59.
      for (int32_t k = 0; k < 5; ++k)
        series->Add(static_cast<double>((k * 37 + i * 11) % 50 + 10), String(),
                    ch::kSeriesChoosesColor);
    } else {
      seriesData_->GetSeries(i)->FillChartSeries(*series);
    }
  }
  // Set only after the loop, so a fill that raises does not mark the series as filled.
  seriesFilled_ = true;
}

// Besides copying the settings it empties hits_ and passes its address for the draw to fill. Call
// it directly before drawing: after it, the positions of the previous draw are gone.
ch::ChartDrawOptions ChartView::DrawOptions() {
  ch::ChartDrawOptions o;
  o.Title = chart_->Title;
  o.LegendVisible = chart_->LegendVisible;
  o.BackColor = chart_->Color;
  o.View3D = chart_->View3D;
  o.Depth3DPercent = chart_->Chart3DPercent;
  o.Orthogonal = chart_->Orthogonal;
  o.Rotation = chart_->Rotation;
  o.Elevation = chart_->Elevation;
  o.Zoom = chart_->Zoom;
  o.Walls = chart_->View3DWalls;
  o.Axes = chart_->AxisVisible;
  hits_.clear();
  o.Hits = &hits_;
  return o;
}

void ChartView::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                     long double offsetX, long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  // With delayed processing, Values hold dictionary indices until LoadContentFromDictionary has
  // put the texts in; filling earlier would plot the indices as data.
  if (IsDesigning() || GetProcessing().ProcessAt == ProcessAtMode::Default || macroLoaded_)
    FillSeries();
  const core::Rect box = PixelRect();
  const bool clip = !IsPrinting() && !IsDrawingToMetafile();
  if (clip) {
    // Each saved clip is restored exactly once: in the handler when drawing raises, otherwise
    // after the try block.
    canvas.SaveClip();
    canvas.IntersectClipRect(box);
  }
  try {
    const ch::ChartDrawOptions options = DrawOptions();
    if (IsDesigning()) {
      // Straight onto the target; the hits are in its pixels.
      hitsInMetafile_ = false;
      if (box.Right > box.Left && box.Bottom > box.Top)
        ch::DrawChart(canvas, box, *chart_, options);
    } else {
      // Into a picture of the object's size at the screen's scale, stretched into the box;
      // the hits are in the picture's pixels.
      hitsInMetafile_ = true;
      const ScreenScaleFactors f =
          ScreenScale(platform::ui::ScreenDpi(), platform::ui::ScreenDpi());
      // At most 16384 pixels a side, whatever size a template gives.
      const auto pixels = [](long double v) {
        // The lower bound of 1 gives the picture at least one pixel a side, even for an object
        // without width or height.
        return static_cast<int32_t>(std::lround(std::clamp<long double>(v, 1, 16384)));
      };
      // An infinite or undefined size would pass through the clamp or the rounding unpredictably,
      // so it counts as 0 and ends up as one pixel.
      const long double width = std::isfinite(Width()) ? Width() : 0;
      const long double height = std::isfinite(Height()) ? Height() : 0;
      const int32_t mw = pixels(width * f.X), mh = pixels(height * f.Y);
      // Testing width first avoids a division by zero. Example: width 200 at a factor of 1.5 gives
      // mw 300 and a ratio of 1.5, so the chart is laid out 300 wide; at a factor of 1 it is laid
      // out at 200.
      const bool larger = width > 0 && mw / width > 1;
      const int32_t w = larger ? mw : pixels(width);
      const int32_t h = larger ? mh : pixels(height);
      platform::graphics::GraphicMetafile emf;
      emf.SetSize(mw, mh);
      {
        // The canvas is committed and closed by the end of this block, so the picture is complete
        // before it is drawn into the box.
        platform::graphics::MetafileCanvas target(emf);
        ch::DrawChart(target, {0, 0, w, h}, *chart_, options);
        target.Commit();
      }
      if (box.Right > box.Left && box.Bottom > box.Top) emf.Draw(canvas, box);
    }
  } catch (...) {
    if (clip) canvas.RestoreClip();
    throw;
  }
  if (clip) canvas.RestoreClip();
  // The frame comes after the clip has been restored, so its lines are not cut off at the object's
  // edge.
  if (!IsDrawingToMetafile()) RenderFrame();
  if (IsDesigning() && IsSelected()) DrawDesignMarker(canvas);
}

void ChartView::DrawDesignMarker(platform::graphics::Canvas& canvas) const {
  // A small bar chart in a frame at the object's top-left corner.
  namespace pg = platform::graphics;
  const core::Rect box = PixelRect();
  // Pen and brush are saved here and put back at the end, so the marker leaves the caller's canvas
  // settings unchanged.
  const pg::Pen pen = canvas.GetPen();
  const pg::Brush brush = canvas.GetBrush();
  canvas.SetPen(pg::Pen{0x404040, 1, pg::PenStyle::Solid});
  canvas.SetBrush({0xFFFFFF, pg::BrushStyle::Solid});
  canvas.Rectangle(box.Left, box.Top, box.Left + 16, box.Top + 16);
  const int32_t heights[] = {6, 11, 8};
  for (int32_t i = 0; i < 3; ++i) {
    canvas.SetBrush({ch::DefaultSeriesColor(i), pg::BrushStyle::Solid});
    canvas.FillRect(
        {box.Left + 3 + i * 4, box.Top + 14 - heights[i], box.Left + 6 + i * 4, box.Top + 14});
  }
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
}

// ---- the preview

bool ChartView::RestoreHighlight() {
  // The result tells the caller whether a point was highlighted, and so whether a redraw may be
  // needed.
  if (HighlightIndex == -1) return false;
  // The series may have been replaced or refilled with fewer points since the highlight was set,
  // so both indices are checked before the colour is written back.
  if (seriesIndex_ >= 0 && seriesIndex_ < chart_->SeriesCount()) {
    ch::ChartSeries& s = *chart_->Series(seriesIndex_);
    if (HighlightIndex < s.Count()) s.SetPointColor(HighlightIndex, savedColor_);
  }
  HighlightIndex = seriesIndex_ = -1;
  return true;
}

void ChartView::ClearClickedValues() {
  for (String& v : ClickedVal) v.clear();
  ClickedSeriesName.clear();
  ClickedSeriesIndex = -1;
}

void ChartView::DoMouseEnter(Component* previousObject, InteractiveEventsParams& p) {
  View::DoMouseEnter(previousObject, p);
  // Locks the points only if there are any; a chart not yet filled can still be filled while the
  // pointer is over it.
  lockFillSeries_ = seriesFilled_;
}

void ChartView::DoMouseLeave(Component* nextObject, InteractiveEventsParams& p) {
  View::DoMouseLeave(nextObject, p);
  // The colour is put back before the lock is lifted, while the points are still those the
  // highlight was set on.
  RestoreHighlight();
  lockFillSeries_ = false;
  mouseDown_ = false;
}

bool ChartView::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                            InteractiveEventsParams& p) {
  const bool handled = View::DoMouseDown(x, y, button, shift, p);
  if (p.EventSender != EventSenderKind::Preview) return handled;
  mouseDown_ = true;
  // The press point is the fixed reference for turning the chart in DoMouseMove. In the preview
  // the result is true only for a 3D chart, the kind a drag can turn.
  mouseOffsetX_ = x;
  mouseOffsetY_ = y;
  return chart_->View3D;
}

void ChartView::DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) {
  View::DoMouseMove(x, y, shift, p);
  if (chart_->SeriesCount() == 0 || p.EventSender != EventSenderKind::Preview) return;
  // The pointer in the pixels of the last draw: the picture's at the screen's scale, or
  // the target's when the chart was drawn straight onto it.
  core::Point at;
  if (hitsInMetafile_) {
    const ScreenScaleFactors f = ScreenScale(platform::ui::ScreenDpi(), platform::ui::ScreenDpi());
    // Undoes the preview's scale, takes off the object's position and applies the screen factor.
    // Example: x 300 at scale 2 is 150; minus AbsLeft 100 leaves 50, which at a factor of 1.5 is
    // picture pixel 75. A scale of 0 counts as 1.
    const long double sx = ScaleX() != 0 ? ScaleX() : 1, sy = ScaleY() != 0 ? ScaleY() : 1;
    at = {static_cast<int32_t>(std::lround(f.X * (x / sx - AbsLeft()))),
          static_cast<int32_t>(std::lround(f.Y * (y / sy - AbsTop())))};
  } else {
    const core::Rect box = PixelRect();
    at = {static_cast<int32_t>(std::nearbyint(x - AbsLeft() * ScaleX())) + box.Left,
          static_cast<int32_t>(std::nearbyint(y - AbsTop() * ScaleY())) + box.Top};
  }
  int32_t series = -1, index = -1;
  const bool hit = ch::ChartHitAt(hits_, at, series, index);
  // Over the highlighted point nothing changes.
  if (hit && series == seriesIndex_ && index == HighlightIndex) return;
  // The old point gets its colour back first, because the lines below overwrite the saved colour
  // and both indices that this needs.
  if (RestoreHighlight()) p.Refresh = true;
  const bool linked = !GetHyperlink().Value.empty();
  if (!hit) {
    ClearClickedValues();
  } else {
    ch::ChartSeries& s = *chart_->Series(series);
    seriesIndex_ = series;
    HighlightIndex = index;
    // Saved even when there is no hyperlink and the point is not recoloured; restoring then writes
    // back the colour it already has.
    savedColor_ = s.Point(index).Color;
    if (linked) s.SetPointColor(index, HighlightColor);
    ClickedSeriesName = s.Title();
    ClickedSeriesIndex = series;
    if (series < seriesData_->Count()) {
      const SeriesItem& item = *seriesData_->GetSeries(series);
      // A point's index is also its index in the work lists, since FillChartSeries adds one point
      // per entry after sorting and cutting. Shorter lists have no entry for it, hence the check.
      for (int32_t n = 0; n < kSeriesValueLists; ++n)
        if (index < static_cast<int32_t>(item.WorkList(n).size()))
          ClickedVal[n] = item.WorkList(n)[static_cast<size_t>(index)];
    }
    p.Refresh = linked;
  }
  if (mouseDown_ && chart_->View3D) {
    // The turn is measured from the press point, which does not follow the pointer, so each move
    // event applies the full distance again: 50 pixels to the right takes 5 off Rotation per
    // event.
    chart_->Orthogonal = false;
    chart_->Rotation =
        static_cast<int32_t>(std::lround(chart_->Rotation - (x - mouseOffsetX_) / 10.0)) % 360;
    chart_->Elevation =
        static_cast<int32_t>(std::lround(chart_->Elevation - (y - mouseOffsetY_) / 10.0)) % 360;
    p.Refresh = true;
  }
}

void ChartView::DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                          InteractiveEventsParams& p) {
  View::DoMouseUp(x, y, button, shift, p);
  mouseDown_ = false;
  p.Modified = true;
}

bool ChartView::DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                             InteractiveEventsParams& p) {
  const bool handled = View::DoMouseWheel(shift, wheelDelta, mousePos, p);
  // The wheel zooms only while a button pressed in the preview is held; otherwise the base class's
  // answer stands.
  if (!mouseDown_) return handled;
  chart_->Orthogonal = false;
  // A wheelDelta of 120 takes 12 off, so a Zoom of 100 becomes 88; turning the other way adds.
  chart_->Zoom = static_cast<int32_t>(std::lround(chart_->Zoom - wheelDelta / 10.0)) % 360;
  p.Refresh = true;
  return true;
}

// ---- post-processing

void ChartView::SaveContentToDictionary(Report*, PostProcessor& postProcessor) {
  const ProcessAtMode mode = GetProcessing().ProcessAt;
  for (int32_t i = 0; i < seriesData_->Count(); ++i) {
    SeriesItem* item = seriesData_->GetSeries(i);
    // The source expressions themselves are what goes into the dictionary, so anything collected
    // in Values before this call is overwritten.
    for (int32_t n = 0; n < kSeriesValueLists; ++n) item->Values[n] = item->Source[n];
    for (int32_t n = 0; n < kSeriesValueLists; ++n) {
      const int32_t r = postProcessor.Add(String(), Name(), item->Values[n], mode, this,
                                          mode != ProcessAtMode::Default, false);
      // The index is kept twice: as text in Values, which LoadContentFromDictionary resolves, and
      // as a number in ValueIndex, which ProcessDictionary uses after Values has been filled with
      // data. An index of -1 leaves the text empty.
      item->Values[n] = r == -1 ? String() : core::IntToStr(r);
      item->ValueIndex[n] = r;
    }
  }
}

void ChartView::ProcessDictionary(MacrosItem& item, Report*, PostProcessor&) {
  for (int32_t i = seriesData_->Count() - 1; i >= 0; --i) {
    SeriesItem* series = seriesData_->GetSeries(i);
    // Whatever Values holds at this moment goes into the slots, so the data must have been
    // collected by then. Lists without an entry, or with an index past the dictionary's end, are
    // passed over.
    for (int32_t n = kSeriesValueLists - 1; n >= 0; --n)
      if (series->ValueIndex[n] >= 0 && series->ValueIndex[n] < item.Count())
        item.SetItem(series->ValueIndex[n], series->Values[n]);
  }
}

bool ChartView::LoadContentFromDictionary(Report*, MacrosItem& item) {
  // Runs once per object. A second pass could take a loaded value such as "3" for an index and
  // replace it with entry 3.
  if (macroLoaded_) return false;
  macroLoaded_ = true;
  for (int32_t i = seriesData_->Count() - 1; i >= 0; --i) {
    SeriesItem* series = seriesData_->GetSeries(i);
    for (String& v : series->Values) {
      int32_t k = 0;
      // A text that is no integer, or is outside the dictionary, stays as it is.
      if (core::TryStrToInt(v, k) && k >= 0 && k < item.Count()) v = item.GetItem(k);
    }
  }
  return false;
}

// ---- the template

namespace {

void WriteChartStream(const ch::Chart& chart, core::Stream& stream) {
  pc::Writer w(stream);
  // The layout is a list of name and value pairs, with one inner list per series under Series.
  // ReadChartStream finds settings by these names, so a name changed here must change there too.
  // Points are not written; FillSeries makes them from the items.
  w.WriteListBegin();
  const auto flag = [&w](core::StringView name, bool on) {
    w.WritePropName(name);
    w.WriteBoolean(on);
  };
  const auto number = [&w](core::StringView name, int64_t v) {
    w.WritePropName(name);
    w.WriteInteger(v);
  };
  w.WritePropName(u"Title");
  w.WriteString(chart.Title);
  // The unsigned colour goes out as a signed integer, and the reader casts it back to the same
  // bits.
  number(u"Color", static_cast<int32_t>(chart.Color));
  flag(u"LegendVisible", chart.LegendVisible);
  flag(u"View3D", chart.View3D);
  number(u"Chart3DPercent", chart.Chart3DPercent);
  flag(u"Orthogonal", chart.Orthogonal);
  flag(u"AxisVisible", chart.AxisVisible);
  flag(u"View3DWalls", chart.View3DWalls);
  number(u"Rotation", chart.Rotation);
  number(u"Elevation", chart.Elevation);
  number(u"Zoom", chart.Zoom);
  w.WritePropName(u"Series");
  w.WriteListBegin();
  for (int32_t i = 0; i < chart.SeriesCount(); ++i) {
    const ch::ChartSeries& s = *chart.Series(i);
    w.WriteListBegin();
    w.WritePropName(u"Class");
    w.WriteString(s.ClassName());
    w.WritePropName(u"Title");
    w.WriteString(s.Title());
    flag(u"Active", s.Active());
    number(u"SeriesColor", static_cast<int32_t>(s.SeriesColor));
    flag(u"MarksVisible", s.MarksVisible);
    flag(u"XDateTime", s.XDateTime);
    flag(u"YDateTime", s.YDateTime);
    flag(u"StartDateTime", s.StartDateTime);
    flag(u"EndDateTime", s.EndDateTime);
    w.WritePropName(u"Minimum");
    w.WriteDouble(s.Minimum);
    w.WritePropName(u"Maximum");
    w.WriteDouble(s.Maximum);
    w.WriteListEnd();
  }
  w.WriteListEnd();
  w.WriteListEnd();
}

// The family a stored series class draws as: its kind's, else the other kinds'.
ch::SeriesFamily FamilyOfSeriesClass(const String& seriesClass) {
  // Kinds that share a series class are settled by the first one in the table; a class in no kind
  // draws as Other.
  for (int32_t k = 0; k < kChartSeriesKindCount; ++k)
    if (seriesClass == ChartSeriesKindAt(k)->SeriesClass) return ChartSeriesKindAt(k)->Family;
  return ch::SeriesFamily::Other;
}

// Settings may come in any order, and those absent keep the values the given chart already has.
// Series are appended, so the caller passes a newly made chart.
void ReadChartStream(ch::Chart& chart, core::Stream& stream) {
  pc::Reader r(stream);
  r.ReadListBegin();
  while (!r.EndOfList()) {
    const String name = r.ReadStr();
    if (name == u"Title") {
      chart.Title = r.ReadString();
    } else if (name == u"Color") {
      chart.Color = static_cast<uint32_t>(r.ReadInteger());
    } else if (name == u"LegendVisible") {
      chart.LegendVisible = r.ReadBoolean();
    } else if (name == u"Chart3DPercent") {
      // Brought into 0 to 100 whatever the stream holds; the other whole numbers are taken as they
      // come.
      chart.Chart3DPercent = std::clamp(r.ReadInteger(), 0, 100);
    } else if (name == u"View3D") {
      chart.View3D = r.ReadBoolean();
    } else if (name == u"Orthogonal") {
      chart.Orthogonal = r.ReadBoolean();
    } else if (name == u"AxisVisible") {
      chart.AxisVisible = r.ReadBoolean();
    } else if (name == u"View3DWalls") {
      chart.View3DWalls = r.ReadBoolean();
    } else if (name == u"Rotation") {
      chart.Rotation = r.ReadInteger();
    } else if (name == u"Elevation") {
      chart.Elevation = r.ReadInteger();
    } else if (name == u"Zoom") {
      chart.Zoom = r.ReadInteger();
    } else if (name == u"Series") {
      r.ReadListBegin();
      while (!r.EndOfList()) {
        r.ReadListBegin();
        // The settings first, the series made of its class when the list ends.
        ch::ChartSeries read(u"TLineSeries", ch::SeriesFamily::Other);
        // Used when the stored series has no Class entry.
        String seriesClass = u"TLineSeries", title;
        bool active = true;
        const auto finite = [&r](double fallback) {
          // The value is read before it is judged, so the stream moves on even when it is infinite
          // or undefined and the fallback is returned instead.
          const double v = static_cast<double>(r.ReadFloat());
          return std::isfinite(v) ? v : fallback;
        };
        while (!r.EndOfList()) {
          const String prop = r.ReadStr();
          if (prop == u"Class")
            seriesClass = r.ReadString();
          else if (prop == u"Title")
            title = r.ReadString();
          else if (prop == u"Active")
            active = r.ReadBoolean();
          else if (prop == u"SeriesColor")
            read.SeriesColor = static_cast<uint32_t>(r.ReadInteger());
          else if (prop == u"MarksVisible")
            read.MarksVisible = r.ReadBoolean();
          else if (prop == u"XDateTime")
            read.XDateTime = r.ReadBoolean();
          else if (prop == u"YDateTime")
            read.YDateTime = r.ReadBoolean();
          else if (prop == u"StartDateTime")
            read.StartDateTime = r.ReadBoolean();
          else if (prop == u"EndDateTime")
            read.EndDateTime = r.ReadBoolean();
          else if (prop == u"Minimum")
            read.Minimum = finite(0);
          else if (prop == u"Maximum")
            read.Maximum = finite(100);
          else
            r.SkipValue();
        }
        r.ReadListEnd();
        // The chart takes ownership and s only points to the new series. Its family is not stored
        // but worked out again from the class name.
        ch::ChartSeries* s = chart.AddSeries(
            std::make_unique<ch::ChartSeries>(seriesClass, FamilyOfSeriesClass(seriesClass)));
        s->SetTitle(title);
        s->SetActive(active);
        s->SeriesColor = read.SeriesColor;
        s->MarksVisible = read.MarksVisible;
        s->XDateTime = read.XDateTime;
        s->YDateTime = read.YDateTime;
        s->StartDateTime = read.StartDateTime;
        s->EndDateTime = read.EndDateTime;
        s->Minimum = read.Minimum;
        s->Maximum = read.Maximum;
      }
      r.ReadListEnd();
    } else {
      r.SkipValue();  // a setting this version does not know
    }
  }
  r.ReadListEnd();
}

}  // namespace

void ChartView::DefineProperties(pc::Filer& filer) {
  View::DefineProperties(filer);
  filer.DefineBinaryProperty(
      u"Chart",
      [this](core::Stream& stream) {
        {
          // The old chart is freed under the lock and a new one made, so reading into an object
          // that already has series does not add to them.
          std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
          chart_.reset();
        }
        CreateChart();
        ReadChartStream(*chart_, stream);
        // The series just read have no points, so the next draw in the designer has to fill them.
        seriesFilled_ = false;
      },
      [this](core::Stream& stream) { WriteChartStream(*chart_, stream); }, true);
  // The elevation is also in the chart's own stream. Written after it here, this entry is normally
  // read later and then sets the final value.
  filer.DefineProperty(
      u"ChartElevation", [this](pc::Reader& r) { chart_->Elevation = r.ReadInteger(); },
      [this](pc::Writer& w) { w.WriteInteger(chart_->Elevation); }, true);
  // The items are stored apart from the chart's series, and FillSeries joins the two by index, so
  // both have to be read for the chart to have its data.
  filer.DefineProperty(
      u"SeriesData", [this](pc::Reader& r) { ReadCollection(*seriesData_, r, this); },
      [this](pc::Writer& w) { WriteCollection(*seriesData_, w, this); }, true);
}

void RegisterChartObject() {
  // Both registrations refer to the same static class record, which carries the factory that makes
  // a ChartView.
  pc::RegisterClass(ChartView::StaticClassInfo());
  RegisterReportObject({.Info = &ChartView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
