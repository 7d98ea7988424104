// The small objects' module: the gradient view class under the view base, whose published
// properties scripts reach through its class information, and its style enumeration; the
// cross-tab classes with their matrix methods and per-level cell functions.
#include "reports/bindings/object_classes.h"

#include <memory>

#include "reports/bindings/report_classes.h"
#include "reports/foundation/variant_rules.h"
#include "reports/objects/cross_view.h"
#include "reports/objects/gauge_view.h"
#include "reports/objects/gradient_view.h"
#include "reports/objects/ole_view.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "reports/objects/richtext/rich_view.h"
#include "reports/script/library/base_classes.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

using core::Variant;
using script::CallMethodEvent;
using script::HostObject;
using Params = std::vector<Variant>;

// The cross handlers below reach their object through this cast. An instance of another class, or
// null, ends in an exception here, so the handlers need no check of their own.
CustomCrossView& CrossOf(HostObject* instance) {
  auto* self = dynamic_cast<CustomCrossView*>(instance);
  if (!self) throw core::Exception(u"Invalid class typecast");
  return *self;
}

// A script array element by element; a single value as an array of one.
std::vector<Variant> ScriptElements(const Params& p, size_t i) {
  // A missing argument gives an empty list instead of an error. AddValue('North', ['2023', 'Q1'],
  // 10) thus passes on one row value, two column values and one cell.
  if (i >= p.size()) return {};
  if (p[i].IsArray()) return p[i].AsArray();
  return {p[i]};
}

// A missing argument counts as 0, so a call without an index asks about index 0.
int32_t CrossIntParam(const Params& p, size_t i) {
  return i < p.size() ? static_cast<int32_t>(foundation::VarToInt64(p[i])) : 0;
}

// Members are bound to the base class alone. CrossView and DBCrossView are added at the end under
// TrpCustomCrossView and get no members of their own here. TrpCrossFunction is added before the
// CellFunctions property that names it as its type.
void AddCrossClasses(script::Script& s) {
  s.AddEnum(u"TrpCrossFunction", u"cfNone, cfSum, cfMin, cfMax, cfAvg, cfCount");
  script::ClassVariable* c = s.AddClass(CustomCrossView::StaticClassInfo(), u"TrpView");
  if (c == nullptr) return;
  c->AddMethod(u"procedure AddValue(Rows, Columns, Cells: array)",
               CallMethodEvent([](HostObject* o, const String&, const String&, Params& p) {
                 // The three lists are built before the cast, and each is a copy, so AddValue
                 // works on vectors that are independent of the script's own arrays.
                 const auto rows = ScriptElements(p, 0), columns = ScriptElements(p, 1),
                            cells = ScriptElements(p, 2);
                 CrossOf(o).AddValue(rows, columns, cells);
                 return Variant(0);
               }));
  c->AddMethod(u"procedure BeginMatrix",
               CallMethodEvent([](HostObject* o, const String&, const String&, Params&) {
                 CrossOf(o).BeginMatrix();
                 return Variant(0);
               }));
  c->AddMethod(u"function ColCount: Integer",
               CallMethodEvent([](HostObject* o, const String&, const String&, Params&) {
                 return Variant(CrossOf(o).Matrix().ColCount());
               }));
  c->AddMethod(u"function RowCount: Integer",
               CallMethodEvent([](HostObject* o, const String&, const String&, Params&) {
                 return Variant(CrossOf(o).Matrix().RowCount());
               }));
  using Test = bool (CrossMatrix::*)(int32_t) const;
  // Four questions with the same shape, a const matrix method taking an index and answering a
  // Boolean, share one handler. To add another such test, add a row with its script declaration
  // and its member pointer.
  const std::pair<const char16_t*, Test> tests[] = {
      {u"function IsGrandTotalColumn(Index: Integer): Boolean", &CrossMatrix::IsGrandTotalColumn},
      {u"function IsGrandTotalRow(Index: Integer): Boolean", &CrossMatrix::IsGrandTotalRow},
      {u"function IsTotalColumn(Index: Integer): Boolean", &CrossMatrix::IsTotalColumn},
      {u"function IsTotalRow(Index: Integer): Boolean", &CrossMatrix::IsTotalRow}};
  for (const auto& entry : tests) {
    // The member pointer is copied so that the handler can capture it by value. The table is local
    // to this function and is gone by the time a script calls the method.
    const Test test = entry.second;
    c->AddMethod(entry.first,
                 CallMethodEvent([test](HostObject* o, const String&, const String&, Params& p) {
                   return Variant((CrossOf(o).Matrix().*test)(CrossIntParam(p, 0)));
                 }));
  }
  c->AddProperty(
      u"ClearBeforePrint", u"Boolean",
      script::GetValueEvent([](HostObject* o, const String&, const String&) {
        return Variant(CrossOf(o).ClearBeforePrint);
      }),
      script::SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
        // Any non-zero number sets the flag: 2 and -1 both turn it on, and 0 turns it off.
        CrossOf(o).ClearBeforePrint = foundation::VarToInt64(v) != 0;
      }));
  // One handler serves reading and writing. When reading, the parameters hold just the level; when
  // writing, the new value follows it as the second one.
  c->AddIndexProperty(
      u"CellFunctions", u"Integer", u"TrpCrossFunction",
      CallMethodEvent([](HostObject* o, const String&, const String& method, Params& p) {
        CustomCrossView& view = CrossOf(o);
        // A write is told from a read by the suffix ".SET" on the method name, compared in
        // capitals. The length test comes first because the start position, size minus 4, would
        // wrap around for a shorter name.
        if (method.size() > 4 && method.compare(method.size() - 4, 4, u".SET") == 0) {
          const int32_t value = CrossIntParam(p, 1);
          // The number is checked before the cast, so that the view never gets a value outside the
          // enumeration. Assigning -1 leaves the level's function as it was and raises no error.
          // The level itself is passed on unchecked.
          if (value >= 0 && value <= static_cast<int32_t>(CrossFunction::cfCount))
            view.SetCellFunctions(CrossIntParam(p, 0), static_cast<CrossFunction>(value));
          return Variant(0);
        }
        return Variant(static_cast<int32_t>(view.GetCellFunctions(CrossIntParam(p, 0))));
      }));
  s.AddClass(CrossView::StaticClassInfo(), u"TrpCustomCrossView");
  s.AddClass(DBCrossView::StaticClassInfo(), u"TrpCustomCrossView");
}

// The gauge model's classes and the gauge objects, each under its parent; the OLE
// object with its container.
void AddGaugeAndOleClasses(script::Script& s) {
  // Parents are added before their children, here and in the lines below: the pointer base before
  // its shapes, the base gauge before the two gauges and the base view before the two views.
  s.AddEnum(u"TGaugeKind", u"gkHorizontal, gkVertical, gkCircle");
  s.AddEnum(u"TGaugePointerKind", u"pkSegment, pkTriangle, pkDiamond, pkPentagon, pkBand");
  // Classes given by a plain name, like this one and the pointer shapes, are registered without
  // class information, unlike those passed as StaticClassInfo().
  s.AddClass(u"TGaugeCoordinateConverter", u"TObject");
  s.AddClass(GaugeScaleTicks::StaticClassInfo(), u"TPersistent");
  s.AddClass(GaugeMargin::StaticClassInfo(), u"TPersistent");
  s.AddClass(GaugePointer::StaticClassInfo(), u"TPersistent");
  s.AddClass(u"TSegmentPointer", u"TGaugePointer");
  s.AddClass(u"TBasePolygonPointer", u"TGaugePointer");
  for (const char16_t* polygon : {u"TTrianglePointer", u"TDiamondPointer", u"TPentagonPointer"})
    s.AddClass(polygon, u"TBasePolygonPointer");
  s.AddClass(u"TBandPointer", u"TGaugePointer");
  s.AddClass(GaugeScale::StaticClassInfo(), u"TPersistent");
  s.AddClass(BaseGauge::StaticClassInfo(), u"TPersistent");
  s.AddClass(Gauge::StaticClassInfo(), u"TrpBaseGauge");
  s.AddClass(IntervalGauge::StaticClassInfo(), u"TrpBaseGauge");
  s.AddClass(BaseGaugeView::StaticClassInfo(), u"TrpView");
  s.AddClass(GaugeView::StaticClassInfo(), u"TrpBaseGaugeView");
  s.AddClass(IntervalGaugeView::StaticClassInfo(), u"TrpBaseGaugeView");

  s.AddEnum(u"TrpSizeMode", u"fsmClip, fsmScale");
  // The container's members are bound only when the class was really added; a null result skips
  // them and registration goes on with the next class.
  if (script::ClassVariable* c = s.AddClass(u"TOLEContainer", u"TPersistent"))
    c->AddMethod(u"procedure CreateObjectFromFile(const Filename: String; Iconic: Boolean)",
                 script::CallMethodEvent([](script::HostObject* o, const String&, const String&,
                                            std::vector<core::Variant>& p) -> core::Variant {
                   auto* container = dynamic_cast<OleContainer*>(o);
                   if (!container) throw core::Exception(u"Invalid class typecast");
                   // Both arguments are optional here: without a file name an empty text is passed
                   // on, and without the second argument the object is not iconic.
                   container->CreateObjectFromFile(
                       p.empty() ? String() : foundation::VarToText(p[0]),
                       p.size() > 1 && foundation::VarToBool(p[1]));
                   return core::Variant();
                 }));
  if (script::ClassVariable* c = s.AddClass(OleView::StaticClassInfo(), u"TrpView"))
    c->AddProperty(u"OleContainer", u"TOleContainer",
                   script::GetValueEvent([](script::HostObject* o, const String&, const String&) {
                     auto* view = dynamic_cast<OleView*>(o);
                     if (!view) throw core::Exception(u"Invalid class typecast");
                     // The script gets the container that belongs to the view, not a copy, so
                     // loading a file through it changes the view itself. Only a getter is given,
                     // so a script cannot put another container in its place.
                     return script::ValueOfObject(&view->OleContainer());
                   }));
}

// The PDF view's loading methods; its draw options are published properties.
void AddPDFViewClasses(script::Script& s) {
  s.AddEnum(u"TDetailStretchMode",
            u"pdOneToOneStrongStretch, pdOneToOneNormalize, pdManyToOneNormalize, "
            u"pdOneToOneNormalizeAutoRotation");
  s.AddClass(DrawOptions::StaticClassInfo(), u"TrpStretcheable");
  script::ClassVariable* c = s.AddClass(PDFView::StaticClassInfo(), u"TrpStretcheable");
  if (!c) return;
  // The checked cast shared by the three methods below. It captures nothing, so each handler can
  // hold its own copy after this function has returned.
  const auto view = [](HostObject* o) -> PDFView& {
    auto* v = dynamic_cast<PDFView*>(o);
    if (!v) throw core::Exception(u"Invalid class typecast");
    return *v;
  };
  c->AddMethod(
      u"procedure LoadPDFFromStream(AStream: TStream; const APassword: String = '')",
      CallMethodEvent([view](HostObject* o, const String&, const String&, Params& p) -> Variant {
        // StreamOfObject accepts a script's stream object as well as a plain stream. A missing
        // argument, nil and an object of another kind all end in the same exception, before the
        // view is touched.
        core::Stream* stream = p.empty() ? nullptr : StreamOfObject(script::ObjectOfValue(p[0]));
        if (!stream) throw core::Exception(u"Invalid class typecast");
        // The password is optional, as in the declaration: a call with the stream alone passes an
        // empty text.
        view(o).LoadPDFFromStream(*stream, p.size() > 1 ? foundation::VarToText(p[1]) : String());
        return Variant();
      }));
  c->AddMethod(
      u"procedure LoadFromFile(const AFileName: string)",
      CallMethodEvent([view](HostObject* o, const String&, const String&, Params& p) -> Variant {
        view(o).LoadFromFile(p.empty() ? String() : foundation::VarToText(p[0]));
        return Variant();
      }));
  c->AddMethod(u"procedure ClearPDF", CallMethodEvent([view](HostObject* o, const String&,
                                                             const String&, Params&) -> Variant {
                 view(o).ClearPDF();
                 return Variant();
               }));
}

// The rich text object with its document, which scripts reach as "RichText".
void AddRichViewClasses(script::Script& s) {
  // The editor class is added before RichView, whose RichText property hands out objects of this
  // kind. Text is bound by hand with a cast on both reading and writing.
  if (script::ClassVariable* c = s.AddClass(u"TRxRichEdit", u"TWinControl"))
    c->AddProperty(
        u"Text", u"String", script::GetValueEvent([](HostObject* o, const String&, const String&) {
          auto* edit = dynamic_cast<RxRichEdit*>(o);
          if (!edit) throw core::Exception(u"Invalid class typecast");
          return Variant(edit->Text());
        }),
        script::SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
          auto* edit = dynamic_cast<RxRichEdit*>(o);
          if (!edit) throw core::Exception(u"Invalid class typecast");
          edit->SetText(foundation::VarToText(v));
        }));
  if (script::ClassVariable* c = s.AddClass(RichView::StaticClassInfo(), u"TrpStretcheable"))
    c->AddProperty(u"RichText", u"TrxRichEdit",
                   script::GetValueEvent([](HostObject* o, const String&, const String&) {
                     auto* view = dynamic_cast<RichView*>(o);
                     if (!view) throw core::Exception(u"Invalid class typecast");
                     // This is the view's own editor, so a script that sets RichText.Text changes
                     // the document in the view. There is no setter to replace the editor.
                     return script::ValueOfObject(&view->RichText());
                   }));
}

// Registration happens entirely in the constructor: building the module for a script fills that
// script with the classes. The parents TrpView and TrpStretcheable named here are registered by
// ReportClassesModule in report_classes.cpp.
class ReportObjectsModule : public script::RTTIModule {
 public:
  explicit ReportObjectsModule(script::Script& s) : RTTIModule(s) {
    s.AddEnum(u"TrpGradientStyle",
              u"gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter");
    s.AddClass(GradientView::StaticClassInfo(), u"TrpView");
    AddCrossClasses(s);
    AddGaugeAndOleClasses(s);
    AddPDFViewClasses(s);
    AddRichViewClasses(s);
  }
};

}  // namespace

// Only the address of the static character is used, as the module's key. It stays the same on
// repeated calls and differs from the key in RegisterReportClasses. The function handed over
// builds a module for the script it is given.
void RegisterReportObjectClasses() {
  static const char key = 0;
  script::AddRTTIModule(&key,
                        [](script::Script& s) { return std::make_unique<ReportObjectsModule>(s); });
}

}  // namespace qv::report::bindings
