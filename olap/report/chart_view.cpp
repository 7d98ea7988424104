// The report chart view over a slice chart: its slice and provider binding, the stored
// schema, chart template and picture, the capture of the filled chart as a metafile at
// preparation time, its chart events, and the chart provider with its list.
#include "olap/report/chart_view.h"

#include <cmath>

#include "core/exception.h"
#include "core/stream.h"
#include "olap/cube/change_alerts.h"
#include "olap/report/report_components.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_chart.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/metafile_play.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/template/report.h"
#include "reports/script/bindings.h"
#include "reports/script/script.h"

namespace qv::olap {

namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// The initializer runs once while the program's statics are set up, so both texts are registered
// before a view can ask for them. The bool carries no information; GetDescription names it only so
// that it counts as used.
const bool kChartViewMessages = [] {
  report::foundation::ReportMessages().Register({{u"obfrcChartView", u"VadeVavo 2 Chart object"},
                                                 {u"crBuildMx", u"Building the cross-tab..."}});
  return true;
}();

// Copies from the stream's current position to its end, so a caller that has already read from the
// stream must rewind it first.
std::unique_ptr<core::MemoryStream> ChartCopyOf(core::Stream& s) {
  return std::make_unique<core::MemoryStream>(s.ReadToEnd());
}

// The provider's chart when it has a slice, else null.
SliceChart* ProviderChart(const ChartProvider* p) {
  // A provider whose chart is missing or has no slice counts as no provider at all, and callers
  // then fall back to the view's own chart or slice.
  return p && p->Chart() && p->Chart()->GetSlice() ? p->Chart() : nullptr;
}

}  // namespace

ChartView::ChartView(pc::Component* owner)
    : report::ChartView(owner),
      ownSlice_(std::make_unique<olap::Slice>(nullptr)),
      listener_(std::make_unique<SliceAlertListener>([this] { SliceChanged(); })),
      chart_(std::make_unique<SliceChart>(nullptr)) {
  // Attached only once chart_ exists, because an alert runs SliceChanged, which uses chart_. Only
  // the own slice is listened to here.
  ownSlice_->ListnersManager().AddListner(listener_.get());
  BindChart(GetSlice());
  WireEvents();
}

// The order matters. The chart lets go of its slice first, and the listener is taken off while
// chart_ still exists, so no alert can reach a null chart. Left to member destruction, listener_
// would die before ownSlice_ while still registered with it.
ChartView::~ChartView() {
  chart_->SetSlice(nullptr);
  ownSlice_->ListnersManager().RemoveListner(listener_.get());
  chart_.reset();
  ownSlice_.reset();
}

const report::ClassInfo& ChartView::StaticClassInfo() {
  using V = ChartView;
  // The provider reference is marked as not stored; its user name is a property of its own, and
  // that property's setter looks the provider up again.
  static const report::ClassInfo info(
      u"TolpChartView", &report::ChartView::StaticClassInfo(),
      pc::PropertyTable<V>()
          .Reference<ReportCube>(u"Cube", &V::Cube, &V::SetCube)
          .Reference<ChartProvider>(u"olpChartProvider", &V::OlpChartProvider,
                                    &V::SetOlpChartProvider)
          .NotStored()
          .String(u"olpChartProviderName", &V::OlpChartProviderName, &V::SetOlpChartProviderName)
          .String(
              u"OnChartFilled", [](const V& v) { return v.OnChartFilled; },
              [](V& v, const String& s) { v.OnChartFilled = s; })
          .String(
              u"OnGetSeriesClass", [](const V& v) { return v.OnGetSeriesClass; },
              [](V& v, const String& s) { v.OnGetSeriesClass = s; })
          .String(
              u"OnSeriesCreated", [](const V& v) { return v.OnSeriesCreated; },
              [](V& v, const String& s) { v.OnSeriesCreated = s; })
          .Take(),
      pc::ComponentFactory<ChartView>());
  return info;
}

String ChartView::GetDescription() const {
  (void)kChartViewMessages;
  return report::foundation::ResourceString(u"obfrcChartView");
}

// Worked out afresh on each call. SetSlice only stores a pointer, so a new external slice, or a
// provider chart that gains a slice later, reaches chart_ at the next BindChart, at the latest in
// GetData.
olap::Slice* ChartView::GetSlice() const {
  if (externalSlice_) return externalSlice_;
  if (SliceChart* c = ProviderChart(provider_)) return c->GetSlice();
  return ownSlice_.get();
}

void ChartView::BindChart(olap::Slice* slice) {
  // Rebinding to the same slice does nothing, so callers can bind repeatedly without setting the
  // slice anew.
  if (chart_->GetSlice() != slice) chart_->SetSlice(slice);
}

// The handlers look up the provider and the report when they run, not when they are assigned, so a
// change of provider needs no rewiring. OnBeforeRefresh is not set here; the ChartProp reader
// copies it.
void ChartView::WireEvents() {
  // The provider chart's handlers run first when the provider passes them on; then the
  // script procedure the view names.
  chart_->OnSeriesCreated = [this](SliceChart& sender, platform::charts::ChartSeries& series) {
    // The test against the sender keeps a chart from calling its own handler again without end,
    // should the provider publish this very chart.
    if (SliceChart* c = ProviderChart(provider_);
        c && provider_->UseOlChartEvents() && c->OnSeriesCreated && c != &sender)
      c->OnSeriesCreated(sender, series);
    if (report::Report* r = GetReport(); r && !OnSeriesCreated.empty()) {
      core::Variant params = core::Variant::FromArray({core::Variant(0), core::Variant(0)});
      r->DoParamEvent(OnSeriesCreated, params);
    }
  };
  chart_->OnGetSeriesClass = [this](SliceChart& sender, int32_t index, const String& title,
                                    SeriesType& type) {
    // The provider's handler may change the type first; the script procedure then receives that
    // choice as its starting value.
    if (SliceChart* c = ProviderChart(provider_);
        c && provider_->UseOlChartEvents() && c->OnGetSeriesClass && c != &sender)
      c->OnGetSeriesClass(sender, index, title, type);
    if (report::Report* r = GetReport(); r && !OnGetSeriesClass.empty()) {
      core::Variant params =
          core::Variant::FromArray({core::Variant(0), core::Variant(index), core::Variant(title),
                                    core::Variant(static_cast<int32_t>(type))});
      r->DoParamEvent(OnGetSeriesClass, params);
      // The last parameter is passed by reference: a valid kind the procedure gave wins.
      int64_t chosen = 0;
      // Read back after the call, since the procedure may have replaced the fourth item. The range
      // is checked on the 64-bit value before the cast, so a large number cannot wrap into a valid
      // kind. A result of -1, or one that does not convert to an integer, leaves the type as it
      // was.
      const std::vector<core::Variant>& items = params.AsArray();
      if (items.size() > 3 && items[3].TryAsInt64(chosen) && chosen >= 0 &&
          chosen <= static_cast<int64_t>(SeriesType::stTHorizBarSeries))
        type = static_cast<SeriesType>(chosen);
    }
  };
  chart_->OnAfterRefresh = [this](SliceChart& sender) {
    if (SliceChart* c = ProviderChart(provider_);
        c && provider_->UseOlChartEvents() && c->OnAfterRefresh && c != &sender)
      c->OnAfterRefresh(sender);
    if (report::Report* r = GetReport(); r && !OnChartFilled.empty()) {
      core::Variant params = core::Variant::FromArray({core::Variant(0)});
      r->DoParamEvent(OnChartFilled, params);
    }
  };
}

// A cube and a provider exclude each other: setting a cube drops the provider, and
// SetOlpChartProvider drops the cube. An external slice is left alone and still comes first in
// GetSlice.
void ChartView::SetCube(ReportCube* cube) {
  if (cube_ && cube_ != cube) RemoveFreeNotification(cube_);
  cube_ = cube;
  if (cube_) {
    BindChart(ownSlice_.get());
    ownSlice_->SetCube(cube_->GetCube());
    // The name must go with the pointer, because OlpChartProviderName falls back to the remembered
    // name when there is no provider.
    provider_ = nullptr;
    providerName_.clear();
    FreeNotification(cube_);
  } else {
    ownSlice_->SetCube(nullptr);
  }
  ApplyPendingSchema();
}

// Called after a cube is set and after loading, because either may be the moment when schema and
// active cube are both present. Until then the schema stays pending.
void ChartView::ApplyPendingSchema() {
  if (!loadSchema_ || !cube_ || !cube_->Active()) return;
  // Taken out of the member before it is loaded, so it is applied at most once and
  // HasPendingSchema is already false during the load.
  std::unique_ptr<core::MemoryStream> schema = std::move(loadSchema_);
  schema->SetPosition(0);
  ownSlice_->LoadFromStream(*schema);
}

void ChartView::SetOlpChartProvider(ChartProvider* provider) {
  provider_ = provider;
  if (provider_) {
    // This call leaves the provider just stored in place, since SetCube clears provider_ only when
    // it is given a cube.
    if (cube_) SetCube(nullptr);
    providerName_ = provider_->UserName();
    if (SliceChart* c = ProviderChart(provider_)) BindChart(c->GetSlice());
  } else {
    providerName_.clear();
    BindChart(ownSlice_.get());
  }
}

String ChartView::OlpChartProviderName() const {
  return provider_ ? provider_->UserName() : providerName_;
}

void ChartView::SetOlpChartProviderName(const String& name) {
  // Copied first because SetOlpChartProvider clears providerName_ when nothing is found. If no
  // provider is called "Sales", provider_ is null but "Sales" is still reported and stored as the
  // name.
  const String kept = name;
  SetOlpChartProvider(FindChartProvider(name));
  if (!provider_) providerName_ = kept;
}

void ChartView::Loaded() {
  report::ChartView::Loaded();
  // With a pending schema and an active cube, SetCube has already bound the own slice, so only the
  // schema is left to load. Otherwise the chart is bound to whichever slice applies now that the
  // properties are read.
  if (loadSchema_ && cube_ && cube_->Active())
    ApplyPendingSchema();
  else
    BindChart(GetSlice());
}

void ChartView::Notification(pc::Component* component, pc::Operation operation) {
  report::ChartView::Notification(component, operation);
  // SetCube asked for this notice through FreeNotification. Both the view and its own slice must
  // drop the cube here, or they would keep a pointer to a freed component.
  if (operation == pc::Operation::Remove && component == cube_) {
    cube_ = nullptr;
    ownSlice_->SetCube(nullptr);
  }
}

bool ChartView::SliceChanged() {
  chart_->RefreshData();
  return true;
}

// Each reader ignores an empty block, which matches the writers: Schema and EMF write nothing when
// there is no active slice or no picture.
void ChartView::DefineProperties(pc::Filer& filer) {
  report::ChartView::DefineProperties(filer);
  filer.DefineBinaryProperty(
      u"Schema",
      [this](core::Stream& s) {
        core::MemoryStream bytes(s.ReadToEnd());
        if (bytes.Size() == 0) return;
        // A schema can only be applied to a slice with a cube. Without one, the bytes are kept for
        // ApplyPendingSchema.
        if (ownSlice_->GetCube()) {
          ownSlice_->LoadFromStream(bytes);
        } else {
          bytes.SetPosition(0);
          loadSchema_ = ChartCopyOf(bytes);
        }
      },
      [this](core::Stream& s) {
        if (ownSlice_->GetCube() && ownSlice_->Active()) ownSlice_->SaveToStream(s, {});
      },
      true);
  filer.DefineBinaryProperty(
      u"ChartProp",
      [this](core::Stream& s) {
        core::MemoryStream bytes(s.ReadToEnd());
        if (bytes.Size() == 0) return;
        // A published chart overrides the stored template: the bytes read are dropped and the
        // provider chart's present template is copied through a memory stream instead.
        if (SliceChart* c = ProviderChart(provider_)) {
          if (provider_->UseOlChartEvents()) {
            chart_->OnBeforeRefresh = c->OnBeforeRefresh;
          }
          core::MemoryStream current;
          c->Template().SaveToStream(current);
          current.SetPosition(0);
          chart_->Template().LoadFromStream(current);
        } else {
          chart_->Template().LoadFromStream(bytes);
        }
      },
      [this](core::Stream& s) {
        // Writes the template of the chart that supplies the look, the provider's if it has one,
        // so the stored form agrees with what GetData copies.
        SliceChart* c = ProviderChart(provider_);
        (c ? c : chart_.get())->Template().SaveToStream(s);
      },
      true);
  filer.DefineBinaryProperty(
      u"EMF",
      [this](core::Stream& s) {
        const std::vector<uint8_t> bytes = s.ReadToEnd();
        if (bytes.empty()) return;
        emf_ = std::make_unique<pg::EmfMetafile>(pg::EmfMetafile::Read(bytes));
      },
      [this](core::Stream& s) {
        if (emf_) s.WriteBytes(emf_->Write());
      },
      true);
}

// Runs while the report is prepared: binds the slice, refreshes the chart and records it as a
// metafile that Draw replays. Without a cube or a layout it returns early and leaves emf_
// untouched.
void ChartView::GetData() {
  report::ChartView::GetData();
  olap::Slice* slice = GetSlice();
  if (!slice || !slice->GetCube() || !slice->HaveLayout()) return;
  if (report::Report* r = GetReport())
    r->SetProgressMessage(report::foundation::ResourceString(u"crBuildMx"));
  BindChart(slice);
  // The template is copied again at each preparation, so changes the application made to its chart
  // since loading show in the report. The handlers are set before RefreshData, since they take
  // part in filling the chart.
  if (SliceChart* c = ProviderChart(provider_)) {
    core::MemoryStream copy;
    c->Template().SaveToStream(copy);
    copy.SetPosition(0);
    chart_->Template().LoadFromStream(copy);
    WireEvents();
  }
  chart_->RefreshData();
  const uint32_t color = Color();
  // A view without a colour gets white.
  chart_->Chart().Color = color == pg::kColorNone ? 0xFFFFFF : color;
  // Sizes are rounded to whole units: 120.4 becomes 120, and 0.4 becomes 0, in which case no
  // picture is recorded.
  const auto w = static_cast<int32_t>(std::lround(static_cast<double>(Width())));
  const auto h = static_cast<int32_t>(std::lround(static_cast<double>(Height())));
  if (w <= 0 || h <= 0) return;
  pg::EmfCanvas canvas(w, h, u"TolpChartView");
  chart_->Draw(canvas, core::Rect{0, 0, w, h});
  // Replaced only once the new picture is finished, so an exception while drawing keeps the
  // previous one.
  emf_ = std::make_unique<pg::EmfMetafile>(canvas.Finish());
}

void ChartView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                     long double offsetX, long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  // A captured picture is replayed without RenderBackground, as it was recorded with the chart's
  // colour already set. Without one the chart is drawn live. The frame comes last in both cases,
  // on top.
  if (emf_) {
    pg::PlayEmf(canvas, *emf_, PixelRect());
  } else {
    RenderBackground();
    chart_->Draw(canvas, PixelRect());
  }
  RenderFrame();
}

void ChartView::AfterPrint() {
  report::ChartView::AfterPrint();
  // From here on Draw paints the live chart until GetData records a new picture.
  emf_.reset();
}

// ---- the provider

ChartProvider::ChartProvider(pc::Component* owner) : report::DialogComponent(owner) {
  ChartProviderList().Add(this);
}

ChartProvider::~ChartProvider() {
  // The list holds plain pointers, so a provider left in it would be examined by FindChartProvider
  // after its destruction.
  ChartProviderList().Remove(this);
}

const report::ClassInfo& ChartProvider::StaticClassInfo() {
  using P = ChartProvider;
  static const report::ClassInfo info(
      u"TolpChartProvider", &report::DialogComponent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .String(u"Version", &P::Version, &P::SetVersion)
          .Boolean(u"Enabled", &P::Enabled, &P::SetEnabled)
          .Default(1)
          .Boolean(u"UseOlChartEvents", &P::UseOlChartEvents, &P::SetUseOlChartEvents)
          .Default(1)
          .String(u"UserName", &P::UserName, &P::SetUserName)
          .Take(),
      pc::ComponentFactory<ChartProvider>());
  return info;
}

void ChartProvider::SetName(const String& name) {
  // The user name follows the component name until it is set to something else. With both
  // "Chart1", renaming to "Sales" changes both; with user name "Revenue" only the component name
  // changes. The test must come before the base call, while Name() still gives the old name.
  if (!name.empty() && (userName_.empty() || userName_ == Name())) userName_ = name;
  report::DialogComponent::SetName(name);
}

void ChartProvider::SetUserName(const String& name) {
  // A blank name throws before anything is assigned, so the former user name stays.
  if (IsBlankUserName(name)) throw core::Exception(InvalidPropertyText());
  userName_ = name;
}

ChartProvider* FindChartProvider(core::StringView name) {
  // Without this test an empty name would match a provider that has no user name yet.
  if (name.empty()) return nullptr;
  // The downcast is valid because the predicate accepts only objects that are chart providers; a
  // null result stays null.
  return static_cast<ChartProvider*>(ChartProviderList().FindIf([&](report::Component& c) {
    auto* p = dynamic_cast<ChartProvider*>(&c);
    return p && platform::text::CompareText(p->UserName(), name) == 0;
  }));
}

// ---- script registration

namespace {

// Only the address matters: it is the key under which the module is added and removed, so both
// calls must use this same object.
const char kChartScriptModuleKey = 0;

class OlapChartScriptModule : public script::RTTIModule {
 public:
  explicit OlapChartScriptModule(script::Script& s) : RTTIModule(s) {
    // Series types reach script procedures as plain integers, so the order of these names must
    // stay the same as in SeriesType.
    s.AddEnum(u"TolSeriesType",
              u"stTBarSeries, stTLineSeries, stTPointSeries, stTAreaSeries, stTPieSeries, "
              u"stTHorizBarSeries");
    // Base classes are declared ahead of the classes that name them as parent.
    s.AddClass(u"TolCustomChart", u"TCustomChart");
    s.AddClass(u"TolChart", u"TolCustomChart");
    s.AddClass(u"TolpChartProvider", u"TrpDialogComponent");
    if (script::ClassVariable* c = s.AddClass(u"TolpChartView", u"TrpChartView")) {
      // The getters receive a general host object and give 0 when it is not a chart view.
      c->AddProperty(u"Chart", u"TolChart",
                     script::GetValueEvent([](script::HostObject* o, const String&, const String&) {
                       auto* v = dynamic_cast<ChartView*>(o);
                       return v ? script::ValueOfObject(&v->OlapChart()) : core::Variant(0);
                     }));
      c->AddProperty(u"olpChartProvider", u"TolpChartProvider",
                     script::GetValueEvent([](script::HostObject* o, const String&, const String&) {
                       auto* v = dynamic_cast<ChartView*>(o);
                       return v ? script::ValueOfObject(v->OlpChartProvider()) : core::Variant(0);
                     }));
    }
  }
};

}  // namespace

// Registers the parameter lists of the three script events, then the module factory. The lists
// must agree with the arrays built in WireEvents: four parameters for the series class, two for a
// created series and one for a filled chart.
void RegisterChartScriptModule() {
  report::foundation::ReportMessages().Register(
      {{u"Trp2ChartGetSeriesClassEvent",
        u"DiraruRizazu=(Sender: TolCustomChart; ASeriesIndex: integer; ASeriesTitle: string; var "
        u"ASeriesType: TolSeriesType);\r\n"
        u"R++Ivozor=(TolCustomChart Sender, int ASeriesIndex, string ASeriesTitle, TolSeriesType "
        u"&ASeriesType)\r\n"
        u"RurazAzazoz=(Sender, ASeriesIndex, ASeriesTitle, byref ASeriesType)\r\n"
        u"JScript=(Sender, ASeriesIndex, ASeriesTitle, &ASeriesType)"},
       {u"Trp2ChartSeriesCreatedEvent",
        u"DiraruRizazu=(Sender: TolCustomChart; AChartSeries: TChartSeries);\r\n"
        u"R++Ivozor=(TolCustomChart Sender, TChartSeries AChartSeries)\r\n"
        u"RurazAzazoz=(Sender, AChartSeries)\r\n"
        u"JScript=(Sender, AChartSeries)"},
       {u"Trp2ChartFilledEvent",
        u"DiraruRizazu=(Sender: TolCustomChart);\r\n"
        u"R++Ivozor=(TolCustomChart Sender)\r\n"
        u"RurazAzazoz=(Sender)\r\n"
        u"JScript=(Sender)"}});
  script::AddRTTIModule(&kChartScriptModuleKey, [](script::Script& s) {
    return std::make_unique<OlapChartScriptModule>(s);
  });
}

void UnregisterChartScriptModule() {
  // Removes only the module; the registered texts stay.
  script::RemoveRTTIModule(&kChartScriptModuleKey);
}

namespace {
// Nothing in this file assigns it; the constructor below hands it to PackMarker.
PackMarker* currentOlapChartComponents = nullptr;
}  // namespace

ChartComponents::ChartComponents(platform::components::Component* owner)
    : PackMarker(owner, currentOlapChartComponents) {}

ChartComponents* ChartComponents::Current() {
  // The downcast holds because only the ChartComponents constructor passes this variable on.
  return static_cast<ChartComponents*>(currentOlapChartComponents);
}

const report::ClassInfo& ChartComponents::StaticClassInfo() {
  static const report::ClassInfo info(
      u"TolpChartComponents", &report::foundation::CustomComponent::StaticClassInfo(),
      pc::PropertyTable<ChartComponents>()
          .String(u"Version", &ChartComponents::Version, &ChartComponents::SetVersion)
          .Take(),
      pc::ComponentFactory<ChartComponents>());
  return info;
}

}  // namespace qv::olap
