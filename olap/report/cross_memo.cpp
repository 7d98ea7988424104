// The cross memo: gradient and highlight painting, the "Highlights" text that carries
// the cell and its highlights into prepared pages, its prepared-page difference; the
// script module of the cube's report classes and the start-up registrations.
#include "olap/report/cross_memo.h"

#include <algorithm>
#include <map>

#include "core/exception.h"
#include "olap/report/chart_view.h"
#include "olap/report/cross_view.h"
#include "olap/report/report_components.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/fields_container.h"
#include "olap/slice/highlights.h"
#include "olap/slice/slice.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gradient.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/tree/object_registry.h"
#include "reports/objects/cross_view.h"
#include "reports/script/bindings.h"
#include "reports/script/script.h"

namespace qv::olap {

namespace pc = platform::components;
using report::foundation::XMLItem;

namespace {

// The names stand in the order of the enum's values, with tgdNone first, matching the default of 0
// in the property table. Moving a name would tie text already stored in templates to another
// direction.
const pc::EnumInfo& ThemeGradientDirectionInfo() {
  static const pc::EnumInfo info{
      u"TolThemeGradientDirection",
      {u"tgdNone", u"tgdHorizontal", u"tgdVertical", u"tgdHorizontalCenter", u"tgdVerticalCenter",
       u"tgdDiagonal1", u"tgdDiagonal2", u"tgdDiagonal1Center", u"tgdDiagonal2Center",
       u"tgdCorner1", u"tgdCorner2", u"tgdCorner3", u"tgdCorner4", u"tgdCenter"}};
  return info;
}

// Reads a whole-number attribute of the stored XML. A missing or empty attribute counts as 0,
// while text such as "12a" throws, which makes SetHighlightsText give up before it has changed the
// memo.
int32_t HighlightsInt(const XMLItem& root, core::StringView name) {
  const String text = root.GetProp(name);
  int32_t value = 0;
  if (!text.empty() && !core::TryStrToInt(text, value))
    throw core::Exception(u"'" + text + u"' is not a valid integer value");
  return value;
}

// Accepts numbers as well as words: HighlightsText writes "-1" for true and "0" for false, and any
// non-zero number reads as true. The words true and false match in any letter case, missing text
// is false, and anything else throws.
bool HighlightsBool(const XMLItem& root, core::StringView name) {
  const String text = root.GetProp(name);
  if (text.empty()) return false;
  int32_t value = 0;
  if (core::TryStrToInt(text, value)) return value != 0;
  if (core::AsciiEqualsIgnoreCase(text, u"true")) return true;
  if (core::AsciiEqualsIgnoreCase(text, u"false")) return false;
  throw core::Exception(u"'" + text + u"' is not a valid boolean value");
}

}  // namespace

MemoView::MemoView(pc::Component* owner) : report::MemoView(owner) {}

MemoView::~MemoView() = default;

const report::ClassInfo& MemoView::StaticClassInfo() {
  using M = MemoView;
  // Built once, on first use. The StoredWhen condition keeps the Highlights property out of saved
  // output for a memo whose list is absent or empty, so the cell is not stored for it either.
  static const report::ClassInfo info(
      u"TolpMemoView", &report::MemoView::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Enumeration(u"GradientDirection", ThemeGradientDirectionInfo(), &M::GradientDirection,
                       &M::SetGradientDirection)
          .Default(0)
          .Integer(u"GradientColor", &M::GradientColor, &M::SetGradientColor)
          .Default(0)
          .String(u"Highlights", &M::HighlightsText, &M::SetHighlightsText)
          .StoredWhen([](const M& m) { return m.highlights_ && !m.highlights_->empty(); })
          .Take(),
      pc::ComponentFactory<MemoView>());
  return info;
}

// Keeps the highlight's serial number instead of its pointer, so a highlight freed before painting
// is never dereferenced. The list is created by the first call, and adding the same highlight
// twice keeps two entries.
void MemoView::AddHighlight(CustomHighlight* highlight) {
  if (!highlights_) highlights_ = std::make_unique<std::vector<uint64_t>>();
  highlights_->push_back(highlight->Serial());
}

// Looks up each serial anew on every call, so the result can be shorter than the stored list.
// Serials that match no live highlight stay in the list and are merely passed over. The pointers
// should be used at once and not kept.
std::vector<CustomHighlight*> MemoView::HighlightList() const {
  std::vector<CustomHighlight*> out;
  if (highlights_)
    for (const uint64_t serial : *highlights_)
      if (CustomHighlight* h = CustomHighlight::FindLive(serial)) out.push_back(h);
  return out;
}

String MemoView::HighlightsText() const {
  // The cell travels only together with highlights: a memo without any yields empty text even when
  // a cell has been set.
  if (!highlights_ || highlights_->empty()) return String();
  report::foundation::XMLDocument doc;
  XMLItem& root = doc.Root();
  root.SetName(u"highlights");
  root.SetProp(u"Value", report::foundation::XMLValueToText(cell_.Value));
  root.SetProp(u"StrValue", cell_.StrValue);
  root.SetProp(u"BaseIndex", core::IntToStr(cell_.BaseIndex));
  root.SetProp(u"SecondIndex", core::IntToStr(cell_.SecondIndex));
  root.SetProp(u"MeasureIndex", core::IntToStr(cell_.MeasureIndex));
  root.SetProp(u"Alignment", core::IntToStr(static_cast<int32_t>(cell_.Alignment)));
  root.SetProp(u"IsTotal", cell_.IsTotal ? u"-1" : u"0");
  root.SetProp(u"IsGrandTotal", cell_.IsGrandTotal ? u"-1" : u"0");
  // Serials are written without checking that their highlights still live; that check belongs to
  // SetHighlightsText, which drops the ones it cannot find. The attribute is a signed number, and
  // the reader refuses zero and below.
  for (const uint64_t serial : *highlights_)
    root.Add(u"highlight")->SetProp(u"ptr", core::IntToStr(static_cast<int64_t>(serial)));
  String text = doc.AsText();
  return text;
}

void MemoView::SetHighlightsText(const String& text) {
  // Empty text removes the list but leaves the cell as it was. Diff relies on this form to say
  // that a memo has no highlights where its dictionary object has some.
  if (text.empty()) {
    highlights_.reset();
    return;
  }
  report::foundation::XMLDocument doc;
  doc.SetAsText(text);
  const XMLItem& root = doc.Root();
  // Everything is parsed into local variables and moved into the members at the very end. If, say,
  // BaseIndex holds "x", HighlightsInt throws and the memo still has its former cell and list.
  MeasureCell cell;
  const String value = root.GetProp(u"Value");
  // A missing or empty Value becomes Null, which RenderBackground takes as nothing to highlight.
  // Text that is present but not a number becomes 0.0 instead. The decimal separator is fixed to a
  // point, so the text reads alike under any regional setting.
  if (root.PropExists(u"Value") && !value.empty()) {
    double d = 0;
    cell.Value = core::Variant(core::TryStrToFloat(value, d, u'.') ? d : 0.0);
  } else {
    cell.Value = core::Variant::Null();
  }
  cell.StrValue = root.GetProp(u"StrValue");
  cell.BaseIndex = HighlightsInt(root, u"BaseIndex");
  cell.SecondIndex = HighlightsInt(root, u"SecondIndex");
  cell.MeasureIndex = HighlightsInt(root, u"MeasureIndex");
  // The number is limited to 0..2 before the cast, so a stored 7 becomes 2 and the enum cannot
  // receive a value outside that range.
  cell.Alignment = static_cast<Alignment>(std::clamp(HighlightsInt(root, u"Alignment"), 0, 2));
  cell.IsTotal = HighlightsBool(root, u"IsTotal");
  cell.IsGrandTotal = HighlightsBool(root, u"IsGrandTotal");
  auto list = std::make_unique<std::vector<uint64_t>>();
  for (int32_t i = 0; i < root.Count(); ++i) {
    const XMLItem* item = root.GetItems(i);
    if (item->Name() != u"highlight") continue;
    int64_t serial = 0;
    // Entries with an unreadable or non-positive serial are skipped without an error, as are those
    // whose highlight is no longer alive. The list can therefore end up empty though the text
    // named highlights, and HighlightsText then returns empty text again.
    if (!core::TryStrToInt64(item->GetProp(u"ptr"), serial) || serial <= 0) continue;
    if (CustomHighlight::FindLive(static_cast<uint64_t>(serial)))
      list->push_back(static_cast<uint64_t>(serial));
  }
  cell_ = cell;
  highlights_ = std::move(list);
}

void MemoView::Assign(const pc::Persistent& source) {
  report::MemoView::Assign(source);
  // A source of another type passes on only what the base memo copies, and the gradient, cell and
  // highlights here stay untouched.
  if (const auto* m = dynamic_cast<const MemoView*>(&source)) {
    gradientDirection_ = m->gradientDirection_;
    gradientColor_ = m->gradientColor_;
    cell_ = m->cell_;
    // The list is duplicated, so a later AddHighlight on one memo does not show up in the other. A
    // source without a list clears this one.
    highlights_ =
        m->highlights_ ? std::make_unique<std::vector<uint64_t>>(*m->highlights_) : nullptr;
  }
}

// Appends to the base difference only the attributes that differ from the dictionary object. When
// that object is null or not a memo of this class, the comparison is made with the defaults: no
// gradient, colour 0 and no highlights.
String MemoView::Diff(report::Component* dictionaryObject) {
  String out = report::MemoView::Diff(dictionaryObject);
  const auto* d = dynamic_cast<MemoView*>(dictionaryObject);
  const ThemeGradientDirection dir = d ? d->gradientDirection_ : ThemeGradientDirection::tgdNone;
  const uint32_t color = d ? d->gradientColor_ : 0;
  if (gradientDirection_ != dir)
    out +=
        u" GradientDirection=\"" + core::IntToStr(static_cast<int32_t>(gradientDirection_)) + u"\"";
  if (gradientColor_ != color)
    out += u" GradientColor=\"" + core::IntToStr(static_cast<int64_t>(gradientColor_)) + u"\"";
  const bool mine = highlights_ && !highlights_->empty();
  const bool theirs = d && d->highlights_ && !d->highlights_->empty();
  // Both lists must hold the same serials in the same order to count as equal. If only the
  // dictionary object has highlights, the result is Highlights="" because HighlightsText returns
  // empty text here. The text is XML itself and must be escaped to fit in an attribute.
  if ((mine || theirs) && (!d || !theirs || !mine || *highlights_ != *d->highlights_))
    out += u" Highlights=\"" + report::foundation::XMLEscape(HighlightsText()) + u"\"";
  return out;
}

void MemoView::RenderBackground() {
  platform::graphics::Canvas* canvas = DrawCanvas();
  if (!canvas) return;
  // The base fill is used when no gradient is set, and also while drawing to a metafile with fills
  // switched off, so that the base class decides what is painted there.
  if (gradientDirection_ != ThemeGradientDirection::tgdNone &&
      !(IsDrawingToMetafile() && !drawFillToMetafile_)) {
    // Only the low 24 bits of both colours are passed on. The canvas enum has no entry for "none",
    // hence the shift by one: tgdHorizontal, the second name, becomes the first canvas direction.
    // The branch above keeps tgdNone from turning into -1.
    platform::graphics::FillGradient(*canvas, PixelRect(), Color() & 0xFFFFFF,
                                     gradientColor_ & 0xFFFFFF,
                                     static_cast<platform::graphics::GradientDirection>(
                                         static_cast<int>(gradientDirection_) - 1));
  } else {
    report::MemoView::RenderBackground();
  }
  // Highlights are painted in relation to the cell's value, so a cell without one gets only its
  // background. The list is tested first, which spares memos without highlights the lookup.
  if (!highlights_ || cell_.Value.IsEmpty() || cell_.Value.IsNull()) return;
  for (CustomHighlight* h : HighlightList()) {
    auto* continuous = dynamic_cast<ContinuousHighlight*>(h);
    if (!continuous) continue;
    // Rectangle and flags are set up anew for each highlight, so no highlight starts from values
    // left by the one before it.
    core::Rect rect = PixelRect();
    bool image = true, text = true;
    continuous->DrawValue(*canvas, 100, rect, cell_, image, text);
  }
}

// ---- script bindings

namespace {

using core::Variant;
using script::ClassVariable;
using script::HostObject;

// Declares the cube's classes to the report script and answers their calls. Each class is added
// after the base it names, such as TolSliceGrid after TolCustomGrid. Members are attached only
// when AddClass returns a class, and they lead into the two shared handlers Method and Property.
class OlapReportScriptModule : public script::RTTIModule {
 public:
  explicit OlapReportScriptModule(script::Script& s) : RTTIModule(s) {
    s.AddClass(u"TolCustomGrid", u"TCustomControl");
    s.AddClass(u"TolSliceGrid", u"TolCustomGrid");
    s.AddClass(u"TolCube", u"TComponent");
    s.AddEnum(u"TolRegionOfField", u"rf_Page, rf_CapXAx, rf_CapYAx, rf_CapFacts, rf_None");
    if (ClassVariable* c = s.AddClass(u"TolCommonFieldsOfRegion", u"TObject"))
      c->AddProperty(u"Count", u"integer",
                     script::GetValueEvent([](HostObject* o, const String&, const String& name) {
                       return Property(o, name);
                     }));
    s.AddClass(u"TolComponent", u"TComponent");
    s.AddClass(u"TolAbstractSlice", u"TolComponent");
    if (ClassVariable* c = s.AddClass(u"TolSlice", u"TolAbstractSlice"))
      c->AddIndexProperty(
          u"FieldsOfRegion", u"TolRegionOfField", u"TolCommonFieldsOfRegion",
          [](HostObject* o, const String&, const String& method, std::vector<Variant>& p) {
            return Method(o, method, p);
          },
          true);
    s.AddClass(u"TolpCube", u"TrpDialogComponent");
    s.AddClass(u"TolpSliceGridProvider", u"TrpDialogComponent");
    if (ClassVariable* c = s.AddClass(u"TolpCrossView", u"TrpView")) {
      c->AddMethod(u"procedure Update",
                   [](HostObject* o, const String&, const String& method, std::vector<Variant>& p) {
                     return Method(o, method, p);
                   });
      // Both properties share one handler, which tells them apart by the name it is given.
      for (const char16_t* prop : {u"Slice", u"SliceGridProvider"})
        c->AddProperty(prop, prop == String(u"Slice") ? u"TolSlice" : u"TolpSliceGridProvider",
                       script::GetValueEvent([](HostObject* o, const String&, const String& name) {
                         return Property(o, name);
                       }));
    }
  }

 private:
  // A host object standing for a region's field list.
  class RegionFields : public pc::Object {
   public:
    // Wraps a region's field list in an object the script can hold as a value; it refers to the
    // list and does not own it.
    explicit RegionFields(CommonFieldsOfRegion* fields) : Fields(fields) {}
    String ClassName() const override { return u"TolCommonFieldsOfRegion"; }
    CommonFieldsOfRegion* Fields;
  };

  // Picks the call by the object's real type and the upper-cased method name, so both must match.
  // A null object or an unknown combination yields 0 and raises no script error. An indexed
  // property arrives under its name with ".GET" appended.
  static Variant Method(HostObject* o, const String& method, std::vector<Variant>& p) {
    if (!o) return Variant(0);
    const String upper = platform::text::ToUpper(method);
    if (auto* view = dynamic_cast<CrossView*>(o); view && upper == u"UPDATE") {
      view->Update();
      return Variant(0);
    }
    if (auto* slice = dynamic_cast<Slice*>(o); slice && upper == u"FIELDSOFREGION.GET") {
      // A missing or unreadable index counts as 0, which is rf_Page. The clamp to 0..4 covers the
      // five names declared for TolRegionOfField, so an index of 9 is taken as 4, rf_None.
      int64_t region = 0;
      if (!p.empty()) p[0].TryAsInt64(region);
      CommonFieldsOfRegion* fields =
          slice->GetFieldsOfRegion(static_cast<RegionOfField>(std::clamp<int64_t>(region, 0, 4)));
      if (!fields) return Variant(0);
      auto& cache = RegionCache();
      auto& holder = cache[fields];
      if (!holder) holder = std::make_unique<RegionFields>(fields);
      return script::ValueOfObject(holder.get());
    }
    return Variant(0);
  }

  static Variant Property(HostObject* o, const String& name) {
    if (!o) return Variant(0);
    const String upper = platform::text::ToUpper(name);
    if (auto* view = dynamic_cast<CrossView*>(o)) {
      if (upper == u"SLICE") return script::ValueOfObject(view->GetSlice());
      if (upper == u"SLICEGRIDPROVIDER") return script::ValueOfObject(view->GetSliceGridProvider());
    }
    if (auto* fields = dynamic_cast<RegionFields*>(o); fields && upper == u"COUNT")
      return Variant(fields->Fields->Count());
    return Variant(0);
  }

  static std::map<CommonFieldsOfRegion*, std::unique_ptr<RegionFields>>& RegionCache() {
    static std::map<CommonFieldsOfRegion*, std::unique_ptr<RegionFields>> cache;
    return cache;
  }
};

// Only the address of this constant matters: it identifies the script module when it is added and
// again when it is removed. Its value is not read.
const char kOlapScriptModuleKey = 0;
bool olapReportObjectsRegistered = false;

}  // namespace

void RegisterOlapReportObjects() {
  if (olapReportObjectsRegistered) return;
  // Set before the work begins, so a repeated call returns at once and nothing is registered
  // twice.
  olapReportObjectsRegistered = true;
  report::foundation::ReportMessages().Register(
      {{u"obfrcCrossView", u"VadeVavo 2 Cross-tab object"},
       {u"obfrcChartView", u"VadeVavo 2 Chart object"},
       {u"obfrcCube", u"VadeVavo 2 Cube object"}});
  report::RegisterCrossObjects();  // the cross-tab event prototypes the view shares
  for (const report::ClassInfo* info :
       {&MemoView::StaticClassInfo(), &CrossView::StaticClassInfo(), &ReportCube::StaticClassInfo(),
        &SliceGridProvider::StaticClassInfo(), &ChartView::StaticClassInfo(),
        &ChartProvider::StaticClassInfo(), &CrossPaintSizes::StaticClassInfo(),
        &Components::StaticClassInfo(), &ChartComponents::StaticClassInfo()})
    pc::RegisterClass(*info);
  report::RegisterReportCategory(
      {.Caption = u"VadeVavo 2 Components", .ImageIndex = -1, .ResourceKey = {}});
  // The memo is registered so that templates can create it by class, but as hidden, unlike the
  // three objects after it.
  report::RegisterReportObject(
      {.Info = &MemoView::StaticClassInfo(), .Category = u"VadeVavo 2", .Hidden = true});
  report::RegisterReportObject({.Info = &CrossView::StaticClassInfo(), .Category = u"VadeVavo 2"});
  report::RegisterReportObject({.Info = &ChartView::StaticClassInfo(), .Category = u"VadeVavo 2"});
  report::RegisterReportObject({.Info = &ReportCube::StaticClassInfo(), .Category = u"VadeVavo 2"});
  // Set through the provider's own editor and by the host, never typed in.
  report::RegisterHiddenProperties(CrossView::StaticClassInfo(), {u"SliceGridProviderName"});
  report::RegisterHiddenProperties(ChartView::StaticClassInfo(), {u"olpChartProviderName"});
  RegisterProviderPropertyEditors();
  script::AddRTTIModule(&kOlapScriptModuleKey, [](script::Script& s) {
    return std::make_unique<OlapReportScriptModule>(s);
  });
  RegisterChartScriptModule();
}

void UnregisterOlapReportObjects() {
  // Clearing the flag lets a later RegisterOlapReportObjects run its whole sequence again.
  olapReportObjectsRegistered = false;
  report::UnregisterReportObject(CrossView::StaticClassInfo());
  report::UnregisterReportObject(ReportCube::StaticClassInfo());
  report::UnregisterReportObject(ChartView::StaticClassInfo());
  UnregisterProviderPropertyEditors();
  script::RemoveRTTIModule(&kOlapScriptModuleKey);
  UnregisterChartScriptModule();
}

}  // namespace qv::olap
