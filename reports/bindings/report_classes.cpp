// The report classes' registration module: constants, enumerations, picture classes,
// the classes with their members in registration order, "rpGlobalVariables" and the
// functions. Members forward to the report model, the engine and the prepared pages.
#include "reports/bindings/report_classes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/components/pointer_list.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/variant_rules.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/dialogs/dialog_control.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/variables.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/views/data_links.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/hyperlink.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/base_classes.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/library/class_members.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

// A script's stream object is a wrapper, so it is tried first and the stream inside it is
// returned; otherwise the object may itself be a stream. Null and objects of other kinds give
// null, and the caller decides whether that is an error, as StreamArg does.
core::Stream* StreamOfObject(platform::components::Object* object) {
  if (auto* stream = dynamic_cast<script::library::StreamObject*>(object))
    return &stream->GetStream();
  return dynamic_cast<core::Stream*>(object);
}

namespace report_classes {

namespace fd = foundation;
namespace pc = platform::components;
using script::CallMethodEvent;
using script::ClassVariable;
using script::GetValueEvent;
using script::HostObject;
using script::SetValueEvent;
using script::ValueOfObject;
using Params = std::vector<core::Variant>;
using core::Variant;
using script::library::members::Int;
using script::library::members::Method;
using script::library::members::ReadOnly;
using script::library::members::ReadWrite;
using script::library::members::Self;
using script::library::members::Text;

// The readers from here to Object treat a missing argument as a neutral value, 0, False or nil, so
// that handlers can read parameters by position without checking how many were given.
double Float(const Params& p, size_t i) {
  return i < p.size() ? fd::VarToDouble(p[i]) : 0;
}
// A missing argument reads as False. Where the script declaration has True as the default, the
// caller must test the count itself, as SaveToStream of the component does.
bool Bool(const Params& p, size_t i) {
  return i < p.size() && fd::VarToBool(p[i]);
}
// A missing argument gives null, the same as a nil passed by the script.
HostObject* Object(const Params& p, size_t i) {
  return i < p.size() ? script::ObjectOfValue(p[i]) : nullptr;
}

// Null stands for three cases at once: no argument, nil, or an object of another class. Use it
// where the called method is to receive null; where a reference is needed, ListArg and StreamArg
// raise an exception instead.
template <typename T>
T* Arg(const Params& p, size_t i) {
  return dynamic_cast<T*>(Object(p, i));
}

// Returns a reference, so it must not go on without a stream. A handler that uses it stops with an
// exception before its own method is called.
core::Stream& StreamArg(const Params& p, size_t i) {
  core::Stream* stream = StreamOfObject(Object(p, i));
  if (!stream) throw core::Exception(u"Invalid class typecast");
  return *stream;
}

// Like StreamArg, for string lists: any object derived from the list class is accepted, anything
// else raises an exception.
pc::StringList& ListArg(const Params& p, size_t i) {
  auto* list = Arg<pc::StringList>(p, i);
  if (!list) throw core::Exception(u"Invalid class typecast");
  return *list;
}

// An indexed property: `get` (instance, parameters); `set` (instance, parameters, value)
// or null for a read-only one.
template <typename T, typename G, typename S>
void Indexed(ClassVariable& cls, bool isDefault, const char16_t* name, const char16_t* params,
             const char16_t* type, G get, S set) {
  // Passing nullptr as the setter makes the property read-only at compile time. The same flag
  // decides what is registered and whether the setter call is compiled at all, since a null
  // pointer could not be called. An empty setter is different: the property then counts as
  // writable and assignments do nothing.
  constexpr bool kReadOnly = std::is_same_v<S, std::nullptr_t>;
  // Getter and setter are captured by value, because this handler outlives the call that registers
  // it.
  CallMethodEvent call = [get, set](HostObject* instance, const String&, const String& method,
                                    Params& p) -> Variant {
    // The instance is resolved before the direction is known, so reads and writes go through the
    // same conversion.
    T& self = Self<T>(instance);
    // Reads and writes arrive at the same handler and differ only in the suffix ".SET" of the
    // method name. The length test keeps the start position from wrapping around on short names.
    if (method.size() > 4 && method.compare(method.size() - 4, 4, u".SET") == 0) {
      if constexpr (!kReadOnly) {
        // When writing, the new value is the last parameter and the index stands before it. For
        // L.Strings[2] := 'x' the parameters are 2 and 'x', so the index list becomes just 2 and
        // the value 'x'. With no parameters at all the value is null and the index list stays
        // empty, which keeps the end position within range.
        const Variant value = p.empty() ? Variant::Null() : p.back();
        Params index(p.begin(), p.end() - (p.empty() ? 0 : 1));
        set(self, index, value);
      } else {
        (void)set;  // a read-only property has no setter to call
      }
      // An assignment has no result to give, so the write branch answers 0, also for a read-only
      // property, where the value is dropped.
      return Variant(0);
    }
    return get(self, p);
  };
  // A default property can be used without its name: with Strings as the default of TWideStrings,
  // L[0] means L.Strings[0].
  if (isDefault)
    cls.AddDefaultProperty(name, params, type, std::move(call), kReadOnly);
  else
    cls.AddIndexProperty(name, params, type, std::move(call), kReadOnly);
}

// The answer of script procedures, which have no result. It lets a handler be a single expression:
// "l.Clear(), Done()" runs the call first and then yields this value.
Variant Done() {
  return Variant(0);
}

// ---- the tables of constants and enumerations ------------------------------------------

struct EnumEntry {
  // The type name under which script declarations refer to the enumeration, for instance
  // TrpFieldType in the FieldType property of the data set.
  const char16_t* Type;
  // Chooses the way of registration in the module's constructor: AddEnumSet for types whose values
  // are combined, such as TrpFrameTypes, and AddEnum for a single choice.
  bool IsSet;
  // The names in one comma-separated text. Long lists are split into adjacent literals, which the
  // language joins, so each piece but the last must end with its comma and space.
  const char16_t* Names;
};

// The order of the names matters, because members pass enumeration values as plain integers;
// FieldType, for instance, casts the model's value to a number. New names must follow the order of
// the matching C++ type.
constexpr EnumEntry kEnums[] = {
    {u"TrpStretchMode", false, u"smDontStretch, smActualHeight, smMaxHeight"},
    {u"TrpShiftMode", false, u"smDontShift, smAlways, smWhenOverlapped"},
    {u"TrpDuplexMode", false, u"dmNone, dmVertical, dmHorizontal, dmSimplex"},
    {u"TrpAlign", false,
     u"baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient, baHidden"},
    {u"TrpFrameStyle", false, u"fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble"},
    {u"TrpFrameTypes", true, u"ftLeft, ftRight, ftTop, ftBottom"},
    {u"TrpAnchors", true, u"fraLeft, fraTop, fraRight, fraBottom"},
    {u"TrpHAlign", false, u"haLeft, haRight, haCenter, haBlock"},
    {u"TrpVAlign", false, u"vaTop, vaBottom, vaCenter"},
    {u"TrpRestrictions", true,
     u"rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit, rfDontEditInPreview, "
     u"rfDontCopy"},
    {u"TrpShapeKind", false,
     u"skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, "
     u"skDiagonal2"},
    {u"TrpPreviewButtons", true,
     u"pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, "
     u"pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail, pbCopy, "
     u"pbPaste, pbSelection, pbInplaceEdit, pbWatermarks"},
    {u"TrpZoomMode", false, u"zmDefault, zmWholePage, zmPageWidth, zmManyPages"},
    {u"TrpPrintPages", false, u"ppAll, ppOdd, ppEven"},
    {u"TrpDMPFontStyles", true,
     u"fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, "
     u"fsx12cpi, fsx15cpi"},
    {u"TrpRangeBegin", false, u"rbFirst, rbCurrent"},
    {u"TrpRangeEnd", false, u"reLast, reCurrent, reCount"},
    {u"TrpFieldType", false, u"fftNumeric, fftString, fftBoolean"},
    {u"TrpFormatKind", false, u"fkText, fkNumeric, fkDateTime, fkBoolean"},
    {u"TrpFillType", false, u"ftBrush, ftGradient, ftGlass"},
    {u"TrpPrintMode", false, u"pmDefault, pmSplit, pmJoin, pmScale"},
    {u"TrpVisibilityTypes", true, u"vsPreview, vsExport, vsPrint"},
    {u"TrpUnderlinesTextMode", false,
     u"ulmNone, ulmUnderlinesAll, ulmUnderlinesText, ulmUnderlinesTextAndEmptyLines"},
    {u"TrpHyperlinkKind", false,
     u"hkURL, hkAnchor, hkPageNumber, hkDetailReport, hkDetailPage, hkCustom, hkNone"},
    {u"TrpProcessAtMode", false,
     u"paDefault, paReportFinished, paReportPageFinished, paPageFinished, paColumnFinished, "
     u"paDataFinished, paGroupFinished, paCustom"},
    {u"TPDFSignatureKind", false, u"skInvisible, skVisible, skEmpty"},
    {u"TrpCustomSignatureGraphicType", false, u"gtNo, gtImported, gtName"},
    {u"TrpDataLinkProcessing", false, u"dpString, dpExpression"},
    {u"TrpDataLinkLoading", true, u"dltOnGetData, dltOnPreview"},
    {u"TrpWatermarkPosition", false, u"wpFront, wpBack"},
    {u"TrpWatermarkPagesSetupMode", false,
     u"psmAll, psmDesignPagesName, psmPreviewPagesIndex, psmPreviewPagesFlags"},
    {u"TrpWatermarkPagesFlags", false, u"pfFirstPage, pfLastPage, pfOddPages, pfEvenPages"},
};

// Classes without members of their own, after the fills and small persistent classes.
struct PlainClass {
  // Null only in the component table, where it sends the entry to AddMembersOf instead of
  // AddClass.
  const char16_t* Name;
  // The parent's name, except in an entry without a name: there this field holds the class itself.
  // The entry with null and "TrpView" registers TrpView, whose parent is written in AddMembersOf.
  const char16_t* Ancestor;
};

// The three fills name TrpCustomFill as their parent, which is not in this table; AddFills
// registers it beforehand.
constexpr PlainClass kPersistentClasses[] = {
    {u"TrpDataLink", u"TPersistent"},         {u"TrpHyperlink", u"TPersistent"},
    {u"TrpBrushFill", u"TrpCustomFill"},      {u"TrpGradientFill", u"TrpCustomFill"},
    {u"TrpGlassFill", u"TrpCustomFill"},      {u"TrpFillGaps", u"TPersistent"},
    {u"TrpObjectProcessing", u"TPersistent"},
};

// The component classes; a null entry stands for a class with members (registered in
// the code at that place).
constexpr PlainClass kComponentClasses[] = {
    {u"TrpReportComponent", u"TrpComponent"},
    {u"TrpDialogComponent", u"TrpReportComponent"},
    {nullptr, u"TrpDataSet"},
    {u"TrpUserDataSet", u"TrpDataSet"},
    {u"TrpCustomDBDataSet", u"TrpDataSet"},
    {nullptr, u"TrpDialogControl"},
    {u"TrpFrameLine", u"TPersistent"},
    {u"TrpFrame", u"TPersistent"},
    {nullptr, u"TrpView"},
    {u"TrpShapeView", u"TrpView"},
    {u"TrpHighlight", u"TPersistent"},
    {u"TrpFormat", u"TPersistent"},
    {nullptr, u"TrpStretcheable"},
    {nullptr, u"TrpCustomMemoView"},
    {u"TrpMemoView", u"TrpCustomMemoView"},
    {u"TrpSysMemoView", u"TrpCustomMemoView"},
    {u"TrpDMPMemoView", u"TrpCustomMemoView"},
    {u"TrpCustomLineView", u"TrpStretcheable"},
    {u"TrpLineView", u"TrpCustomLineView"},
    {u"TrpDMPLineView", u"TrpCustomLineView"},
    {u"TrpDMPCommand", u"TrpView"},
    {nullptr, u"TrpPictureView"},
    {u"TrpDigitalSignatureView", u"TrpPictureView"},
    {u"TrpSubreport", u"TrpView"},
    {nullptr, u"TrpBand"},
    {u"TrpDataBand", u"TrpBand"},
    {u"TrpHeader", u"TrpBand"},
    {u"TrpFooter", u"TrpBand"},
    {u"TrpMasterData", u"TrpDataBand"},
    {u"TrpDetailData", u"TrpDataBand"},
    {u"TrpSubdetailData", u"TrpDataBand"},
    {u"TrpDataBand4", u"TrpDataBand"},
    {u"TrpDataBand5", u"TrpDataBand"},
    {u"TrpDataBand6", u"TrpDataBand"},
    {u"TrpPageHeader", u"TrpBand"},
    {u"TrpPageFooter", u"TrpBand"},
    {u"TrpColumnHeader", u"TrpBand"},
    {u"TrpColumnFooter", u"TrpBand"},
    {u"TrpGroupHeader", u"TrpBand"},
    {u"TrpGroupFooter", u"TrpBand"},
    {u"TrpReportTitle", u"TrpBand"},
    {u"TrpReportSummary", u"TrpBand"},
    {u"TrpChild", u"TrpBand"},
    {u"TrpOverlay", u"TrpBand"},
    {u"TrpPage", u"TrpComponent"},
    {nullptr, u"TrpReportPage"},
    {u"TrpCustomPreview", u"TCustomControl"},
    {u"TrpCustomPreviewPages", u"TObject"},
    {nullptr, u"TrpPreviewPages"},
    {u"TrpDMPPage", u"TrpReportPage"},
    {nullptr, u"TrpDialogPage"},
    {u"TrpDataPage", u"TrpPage"},
    {u"TrpPrintOptions", u"TPersistent"},
    {u"TrpPreviewOptions", u"TPersistent"},
    {u"TrpReportOptions", u"TPersistent"},
    {nullptr, u"TrpEngineOptions"},
    {u"TrpVariable", u"TCollectionItem"},
    {u"TrpStyleItem", u"TCollectionItem"},
    {nullptr, u"TrpVariables"},
    {nullptr, u"TrpStyles"},
    {u"TWatermarkTextSettings", u"TPersistent"},
    {u"TWatermarkPictureSettings", u"TPersistent"},
    {u"TrpWatermark", u"TCollectionItem"},
    {nullptr, u"TrpWatermarks"},
    {nullptr, u"TrpArray"},
    {nullptr, u"TrpReport"},
    {nullptr, u"TrpPostProcessor"},
    {nullptr, u"TrpCustomEngine"},
    {u"TrpEngine", u"TrpCustomEngine"},
    {nullptr, u"TrpCustomOutline"},
    {u"TrpOutline", u"TrpCustomOutline"},
};

// The function declarations of the report; called through this module they answer 0
// (a report's own macro functions take their place in report scripts).
struct FunctionEntry {
  // The complete script declaration, with parameter types and defaults. SUM, AVG, MIN and MAX
  // appear twice, once with an expression and once with just a band.
  const char16_t* Syntax;
  // The group passed along with the declaration when the function is added; the date functions are
  // added in the same way under "ctDate".
  const char16_t* Category;
};

constexpr FunctionEntry kDeclaredFunctions[] = {
    {u"function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", u"ctOther"},
    {u"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
     u"ctAggregate"},
    {u"function AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
     u"ctAggregate"},
    {u"function MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
     u"ctAggregate"},
    {u"function MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
     u"ctAggregate"},
    {u"function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", u"ctAggregate"},
    {u"function SUM(Band: TrpComponent): Variant", u"ctAggregate"},
    {u"function AVG(Band: TrpComponent): Variant", u"ctAggregate"},
    {u"function MIN(Band: TrpComponent): Variant", u"ctAggregate"},
    {u"function MAX(Band: TrpComponent): Variant", u"ctAggregate"},
};

// The model's classes whose published properties scripts reach.
const pc::ClassInfo* ModelClass(StringView name) {
  // Built on the first lookup and kept afterwards. Being local to the function, the list does not
  // depend on the order in which static objects of different source files are set up.
  static const std::vector<const pc::ClassInfo*> classes = {
      &ReportComponent::StaticClassInfo(),
      &DialogComponent::StaticClassInfo(),
      &UserDataSet::StaticClassInfo(),
      &CustomDBDataSet::StaticClassInfo(),
      &ShapeView::StaticClassInfo(),
      &MemoView::StaticClassInfo(),
      &SysMemoView::StaticClassInfo(),
      &CustomLineView::StaticClassInfo(),
      &LineView::StaticClassInfo(),
      &Subreport::StaticClassInfo(),
      &Page::StaticClassInfo(),
      &DMPPage::StaticClassInfo(),
      &DataPage::StaticClassInfo(),
      &BrushFill::StaticClassInfo(),
      &GradientFill::StaticClassInfo(),
      &GlassFill::StaticClassInfo(),
      &FrameLine::StaticClassInfo(),
      &Frame::StaticClassInfo(),
      &Highlight::StaticClassInfo(),
      &Format::StaticClassInfo(),
      &DataLink::StaticClassInfo(),
      &Hyperlink::StaticClassInfo(),
      &FillGaps::StaticClassInfo(),
      &ObjectProcessing::StaticClassInfo(),
      &PrintOptions::StaticClassInfo(),
      &PreviewOptions::StaticClassInfo(),
      &ReportOptions::StaticClassInfo(),
      &EngineOptions::StaticClassInfo(),
      &Variable::StaticClassInfo(),
      &StyleItem::StaticClassInfo(),
      &Watermark::StaticClassInfo(),
      &WatermarkTextSettings::StaticClassInfo(),
      &WatermarkPictureSettings::StaticClassInfo(),
      &DataBand::StaticClassInfo(),
      &Header::StaticClassInfo(),
      &Footer::StaticClassInfo(),
      &MasterData::StaticClassInfo(),
      &DetailData::StaticClassInfo(),
      &SubdetailData::StaticClassInfo(),
      &DataBand4::StaticClassInfo(),
      &DataBand5::StaticClassInfo(),
      &DataBand6::StaticClassInfo(),
      &PageHeader::StaticClassInfo(),
      &PageFooter::StaticClassInfo(),
      &ColumnHeader::StaticClassInfo(),
      &ColumnFooter::StaticClassInfo(),
      &GroupHeader::StaticClassInfo(),
      &GroupFooter::StaticClassInfo(),
      &ReportTitle::StaticClassInfo(),
      &ReportSummary::StaticClassInfo(),
      &ChildBand::StaticClassInfo(),
      &Overlay::StaticClassInfo()};
  // A linear search in which case does not matter. Base classes that have members, such as View or
  // Band, are mostly not listed, because their registration passes the class information directly.
  for (const pc::ClassInfo* c : classes)
    if (core::AsciiEqualsIgnoreCase(c->Name(), name)) return c;
  return nullptr;
}

// The class with its published properties when the model gives them.
ClassVariable* AddClass(script::Script& s, StringView name, StringView ancestor,
                        const pc::ClassInfo* info = nullptr) {
  // Class information is looked for in three steps: what the caller passed, then the model's
  // table, then the general class registry. A later step runs only when the earlier ones gave
  // nothing.
  if (!info) info = ModelClass(name);
  if (!info) info = pc::FindClass(name);
  // Information under a different name is dropped, even when the caller passed it. Otherwise the
  // script class would expose the published properties of another class. The class is still
  // registered, just without them.
  if (info && !core::AsciiEqualsIgnoreCase(info->Name(), name)) info = nullptr;
  // The result may be null, so callers that bind members test it first.
  ClassVariable* cls = s.AddClass(name, ancestor, info);
  return cls;
}

// Picks one part of a date by number: for 15 March 2024, 0 gives 15, 1 gives 3 and any other
// number gives 2024. The numbers follow the order of the declarations in AddFunctions.
int32_t DatePart(double date, int which) {
  int32_t year = 0, month = 0, day = 0;
  core::DecodeDate(date, year, month, day);
  return which == 0 ? day : which == 1 ? month : year;
}

// The constructor does all the registration for one script. Afterwards the object still matters:
// it holds the lists that AllObjects hands out, and the handler of that property refers back to
// it, so it has to live as long as the script's classes are in use.
class ReportClassesModule : public script::RTTIModule {
 public:
  // The order goes from what is referred to towards what refers to it: constants and enumerations,
  // small classes, the component base, then the component table. Within that table too, parents
  // stand before their children, and a new entry has to keep this.
  explicit ReportClassesModule(script::Script& s) : RTTIModule(s) {
    AddConstants(s);
    for (const EnumEntry& e : kEnums) {
      if (e.IsSet)
        s.AddEnumSet(e.Type, e.Names);
      else
        s.AddEnum(e.Type, e.Names);
    }
    // The classes come from the list of graphic formats, so a new format's picture class reaches
    // scripts without a change here.
    AddPictureClasses(s);
    // Has to run before the loop over the persistent classes, since the fills in it name
    // TrpCustomFill as their parent.
    AddFills(s);
    // The string list class needs TPersistent as its parent; in a script that does not know that
    // class, the list is left out.
    if (s.FindClass(u"TPersistent")) AddWideStrings(s);
    // The fills once more, as the class order names them; a known class stays.
    for (const PlainClass& c : kPersistentClasses) AddClass(s, c.Name, c.Ancestor);
    // TrpComponent is the root of the component table but does not stand in it, so it is
    // registered just before.
    AddComponent(s);
    // Plain and hand-written classes are mixed in one table so that both follow a single order.
    // Moving the classes with members into a loop of their own would put some children before
    // their parents: TrpShapeView, for example, needs TrpView, which is registered by
    // AddMembersOf.
    for (const PlainClass& c : kComponentClasses) {
      if (c.Name)
        AddClass(s, c.Name, c.Ancestor);
      else
        AddMembersOf(s, c.Ancestor);
    }
    // The object is registered by its address, so the script works on the very object that
    // GlobalVariables() returns and not on a copy.
    s.AddObject(u"rpGlobalVariables", &GlobalVariables());
    AddFunctions(s);
  }

 private:
  // The metric values follow from rf1in: 96 / 2.54 is 37.7953, and a tenth of that is 3.77953. The
  // tenth of an inch is 9.6 in the same way. These four have to be changed together.
  static void AddConstants(script::Script& s) {
    s.AddConst(u"rf01cm", u"Extended", Variant(3.77953));
    s.AddConst(u"rf1cm", u"Extended", Variant(37.7953));
    s.AddConst(u"rf01in", u"Extended", Variant(9.6));
    s.AddConst(u"rf1in", u"Extended", Variant(96));
    s.AddConst(u"rf1CharX", u"Extended", Variant(9.6));
    s.AddConst(u"rf1CharY", u"Extended", Variant(17));
    s.AddConst(u"clTransparent", u"Integer", Variant(536870911));
    // The cursor numbers come from the report's own constants, so scripts and the program keep
    // using the same values.
    s.AddConst(u"crHand", u"Integer", Variant(kReportHandCursor));
    s.AddConst(u"crZoom", u"Integer", Variant(kReportZoomCursor));
    s.AddConst(u"crFormat", u"Integer", Variant(kReportFormatCursor));
  }

  static void AddPictureClasses(script::Script& s) {
    // The list is read at the time the module is built, so a format added later is not seen by a
    // script that already has its classes.
    GraphicFormats& formats = GraphicFormatList();
    for (int32_t i = 0; i < formats.Count(); ++i) {
      const pc::ClassInfo& graphicClass = formats.Items(i)->GetGraphicClass();
      // More than one format can name the same graphic class, and the class may be known to the
      // script already; the lookup adds it only once.
      if (!s.Find(graphicClass.Name())) s.AddClass(graphicClass, u"TGraphic");
    }
  }

  // The three methods do not convert a fill. They give back the same object under its real class,
  // or raise an exception if it is of another one: AsBrushFill on a gradient fill fails. Their
  // result types are registered afterwards from the persistent table.
  static void AddFills(script::Script& s) {
    ClassVariable* fill = AddClass(s, u"TrpCustomFill", u"TPersistent");
    if (!fill) return;
    Method<CustomFill>(*fill, u"function AsBrushFill: TrpBrushFill",
                       [](CustomFill& f, Params&) { return ValueOfObject(&Cast<BrushFill>(f)); });
    Method<CustomFill>(
        *fill, u"function AsGradientFill: TrpGradientFill",
        [](CustomFill& f, Params&) { return ValueOfObject(&Cast<GradientFill>(f)); });
    Method<CustomFill>(*fill, u"function AsGlassFill: TrpGlassFill",
                       [](CustomFill& f, Params&) { return ValueOfObject(&Cast<GlassFill>(f)); });
  }

  // Raises an exception instead of returning nil, so a script that guesses the wrong kind of fill
  // stops at the call and not at a later use of the result.
  template <typename T>
  static T& Cast(CustomFill& f) {
    auto* t = dynamic_cast<T*>(&f);
    if (!t) throw core::Exception(u"Invalid class typecast");
    return *t;
  }

  // Members are written against the general string list class, not the wide list that the
  // constructor creates. A memo's Lines property is declared with this class too and hands out the
  // memo's own list.
  static void AddWideStrings(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TWideStrings", u"TPersistent");
    if (!c) return;
    using L = pc::StringList;
    // The instance parameter is ignored, since a constructor call has no object yet. The new list
    // is handed to AdoptScriptObject, so nothing here deletes it.
    c->AddConstructor(
        u"constructor Create",
        CallMethodEvent([](HostObject*, const String&, const String&, Params&) {
          return ValueOfObject(script::library::AdoptScriptObject(new fd::WideStrings));
        }));
    Method<L>(*c, u"function Add(const S: string): Integer",
              [](L& l, Params& p) { return Variant(l.Add(Text(p, 0))); });
    // A missing or nil second argument stores the string with a null object.
    Method<L>(*c, u"function AddObject(const S: string; AObject: TObject): Integer",
              [](L& l, Params& p) { return Variant(l.AddObject(Text(p, 0), Object(p, 1))); });
    Method<L>(*c, u"procedure Clear", [](L& l, Params&) { return l.Clear(), Done(); });
    Method<L>(*c, u"procedure Delete(Index: Integer)",
              [](L& l, Params& p) { return l.Delete(Int(p, 0)), Done(); });
    Method<L>(*c, u"function IndexOf(const S: string): Integer",
              [](L& l, Params& p) { return Variant(l.IndexOf(Text(p, 0))); });
    Method<L>(*c, u"procedure Insert(Index: Integer; const S: string)",
              [](L& l, Params& p) { return l.Insert(Int(p, 0), Text(p, 1)), Done(); });
    Method<L>(*c, u"procedure LoadFromFile(const FileName: string)", [](L& l, Params& p) {
      script::library::LoadStringsFromFile(l, Text(p, 0));
      return Done();
    });
    Method<L>(*c, u"procedure LoadFromStream(Stream: TStream)", [](L& l, Params& p) {
      // StreamArg raises an exception for anything that is not a stream, before the list is
      // touched.
      script::library::LoadStrings(l, StreamArg(p, 0));
      return Done();
    });
    // Saved through a temporary file, so a failed save keeps the old file.
    Method<L>(*c, u"procedure SaveToFile(const FileName: string)", [](L& l, Params& p) {
      script::library::SaveStringsToFile(l, Text(p, 0));
      return Done();
    });
    Method<L>(*c, u"procedure SaveToStream(Stream: TStream)", [](L& l, Params& p) {
      script::library::SaveStrings(l, StreamArg(p, 0));
      return Done();
    });
    ReadOnly<L>(*c, u"Count", u"Integer", [](L& l) { return Variant(l.Count()); });
    // Not the default property; that is Strings below. The setter stores whatever object the value
    // holds.
    Indexed<L>(
        *c, false, u"Objects", u"Integer", u"TObject",
        [](L& l, Params& p) { return ValueOfObject(l.GetObject(Int(p, 0))); },
        [](L& l, Params& p, const Variant& v) {
          l.PutObject(Int(p, 0), script::ObjectOfValue(v));
        });
    // As the default property it answers L[0]. The getter reads the index from the first
    // parameter; in the setter the value has already been split off, so the first parameter is
    // again the index.
    Indexed<L>(
        *c, true, u"Strings", u"Integer", u"string",
        [](L& l, Params& p) { return Variant(l.Get(Int(p, 0))); },
        [](L& l, Params& p, const Variant& v) { l.Put(Int(p, 0), fd::VarToText(v)); });
    ReadWrite<L>(
        *c, u"Text", u"string", [](L& l) { return Variant(l.Text()); },
        [](L& l, const Variant& v) { l.SetText(fd::VarToText(v)); });
  }

  // Not static, unlike most of its neighbours, because the AllObjects handler needs the lists kept
  // in this module. The class information is passed directly, as Component is not in the table of
  // ModelClass.
  void AddComponent(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpComponent", u"TComponent", &Component::StaticClassInfo());
    if (!c) return;
    using C = Component;
    Method<C>(*c, u"procedure Clear", [](C& o, Params&) { return o.Clear(), Done(); });
    Method<C>(*c, u"function FindObject(s: String): TrpComponent",
              [](C& o, Params& p) { return ValueOfObject(o.FindObject(Text(p, 0))); });
    Method<C>(*c, u"procedure LoadFromStream(Stream: TStream)",
              [](C& o, Params& p) { return o.LoadFromStream(StreamArg(p, 0)), Done(); });
    Method<C>(*c, u"procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
              [](C& o, Params& p) {
                // Children are saved unless the script says otherwise, matching the declared
                // default. The count is tested because Bool alone would read a missing argument as
                // False. SaveToStream(S) saves the children, SaveToStream(S, False) does not.
                o.SaveToStream(StreamArg(p, 0), p.size() < 2 || Bool(p, 1));
                return Done();
              });
    Method<C>(*c, u"procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)",
              [](C& o, Params& p) {
                // The four sides are set one after another through the normal setters, so each
                // setter's own effects apply in this order. A missing value counts as 0.
                o.SetLeft(Float(p, 0));
                o.SetTop(Float(p, 1));
                o.SetWidth(Float(p, 2));
                o.SetHeight(Float(p, 3));
                return Done();
              });
    // This hands out the address of the component's own list, without a copy, in contrast to
    // AllObjects below.
    ReadOnly<C>(*c, u"Objects", u"TList", [](C& o) { return ValueOfObject(&o.Objects()); });
    ReadOnly<C>(*c, u"AllObjects", u"TList", [this](C& o) {
      // The list is refilled on each read and lives as long as the module.
      std::unique_ptr<pc::PointerList>& list = allObjects_[pc::ObjectHandle(&o)];
      // One list is kept for each component handle and created on the first read. Later reads
      // return the same list object, so a script that still holds it from an earlier read sees the
      // new contents.
      if (!list) list = std::make_unique<pc::PointerList>();
      // Emptied before filling, or each read would append the components once more.
      list->Clear();
      for (Component* child : o.AllObjects()) list->Add(child);
      return ValueOfObject(list.get());
    });
    ReadWrite<C>(
        *c, u"Parent", u"TrpComponent", [](C& o) { return ValueOfObject(o.Parent()); },
        [](C& o, const Variant& v) {
          // Nil, or an object that is not a component, sets the parent to null.
          o.SetParent(dynamic_cast<Component*>(script::ObjectOfValue(v)));
        });
    ReadOnly<C>(*c, u"Page", u"TrpPage", [](C& o) { return ValueOfObject(o.GetPage()); });
    // Positions go out as double, the type that the script's Extended values are passed in here.
    ReadOnly<C>(*c, u"AbsLeft", u"Extended",
                [](C& o) { return Variant(static_cast<double>(o.AbsLeft())); });
    ReadOnly<C>(*c, u"AbsTop", u"Extended",
                [](C& o) { return Variant(static_cast<double>(o.AbsTop())); });
  }

  // Registers one class with its hand-written members. The names are those of the entries without
  // a name in kComponentClasses, compared exactly, including case. A name without a branch falls
  // through and registers nothing, without an error, so a new entry there needs a branch here.
  void AddMembersOf(script::Script& s, StringView name) {
    if (name == u"TrpDataSet") return AddDataSet(s);
    if (name == u"TrpDialogControl") {
      ClassVariable* c =
          AddClass(s, name, u"TrpReportComponent", &DialogControl::StaticClassInfo());
      if (c)
        Method<DialogControl>(*c, u"procedure SetFocus", [](DialogControl& d, Params&) {
          d.SetFocus();
          return Done();
        });
      return;
    }
    if (name == u"TrpView") {
      // The class information brings the published properties; only what is not reached that way
      // is added by hand, here TagStr.
      ClassVariable* c = AddClass(s, name, u"TrpReportComponent", &View::StaticClassInfo());
      if (c)
        ReadWrite<View>(
            *c, u"TagStr", u"String", [](View& v) { return Variant(v.TagStr()); },
            [](View& v, const Variant& x) { v.SetTagStr(fd::VarToText(x)); });
      return;
    }
    if (name == u"TrpStretcheable") {
      ClassVariable* c = AddClass(s, name, u"TrpView", &Stretcheable::StaticClassInfo());
      if (c)
        Method<Stretcheable>(*c, u"function CalcHeight: Extended", [](Stretcheable& v, Params&) {
          // Calculates through the view at each call; the result goes out as a double.
          return Variant(static_cast<double>(v.CalcHeight()));
        });
      return;
    }
    if (name == u"TrpCustomMemoView") return AddMemo(s);
    if (name == u"TrpPictureView") return AddPicture(s);
    if (name == u"TrpBand") {
      ClassVariable* c = AddClass(s, name, u"TrpReportComponent", &Band::StaticClassInfo());
      if (!c) return;
      Method<Band>(*c, u"procedure AlignChildren", [](Band& b, Params&) {
        // Bands and report pages both pass the current mirror modes, so that a script's call
        // aligns children by the same setting in both classes.
        b.AlignChildren(true, MirrorControlModes());
        return Done();
      });
      // The band keeps no overflow state of its own yet: it never reports one.
      ReadOnly<Band>(*c, u"Overflow", u"Boolean", [](Band&) { return Variant(false); });
      return;
    }
    if (name == u"TrpReportPage") {
      ClassVariable* c = AddClass(s, name, u"TrpPage", &ReportPage::StaticClassInfo());
      if (c)
        Method<ReportPage>(*c, u"procedure AlignChildren", [](ReportPage& pg, Params&) {
          pg.AlignChildren(true, MirrorControlModes());
          return Done();
        });
      return;
    }
    if (name == u"TrpPreviewPages") return AddPreviewPages(s);
    if (name == u"TrpDialogPage") {
      ClassVariable* c = AddClass(s, name, u"TrpPage", &DialogPage::StaticClassInfo());
      if (!c) return;
      Method<DialogPage>(*c, u"function ShowModal: Integer",
                         [](DialogPage& pg, Params&) { return Variant(pg.ShowModal()); });
      // Readable and writable, so a dialog's event script can set the result while ShowModal is
      // running.
      ReadWrite<DialogPage>(
          *c, u"ModalResult", u"Integer", [](DialogPage& pg) { return Variant(pg.ModalResult()); },
          [](DialogPage& pg, const Variant& v) {
            pg.SetModalResult(static_cast<int32_t>(fd::VarToInt64(v)));
          });
      return;
    }
    if (name == u"TrpEngineOptions") {
      // No class information is passed here, because EngineOptions stands in the table of
      // ModelClass and is found by its name.
      ClassVariable* c = AddClass(s, name, u"TPersistent");
      if (c)
        ReadWrite<EngineOptions>(
            *c, u"DestroyForms", u"Boolean",
            [](EngineOptions& o) { return Variant(o.DestroyForms); },
            [](EngineOptions& o, const Variant& v) { o.DestroyForms = fd::VarToBool(v); });
      return;
    }
    if (name == u"TrpVariables") return AddVariables(s);
    if (name == u"TrpStyles") return AddStyles(s);
    if (name == u"TrpWatermarks") return AddWatermarks(s);
    if (name == u"TrpArray") return AddArray(s);
    if (name == u"TrpReport") return AddReport(s);
    if (name == u"TrpPostProcessor") return AddPostProcessor(s);
    if (name == u"TrpCustomEngine") return AddEngine(s);
    if (name == u"TrpCustomOutline") return AddOutline(s);
  }

  // Binds navigation and field access at the level of the base class, so user and database data
  // sets, registered under TrpDataSet, need no members here.
  static void AddDataSet(script::Script& s) {
    ClassVariable* c =
        AddClass(s, u"TrpDataSet", u"TrpDialogComponent", &DataSet::StaticClassInfo());
    if (!c) return;
    using D = DataSet;
    Method<D>(*c, u"procedure Open", [](D& d, Params&) { return d.Open(), Done(); });
    Method<D>(*c, u"procedure Close", [](D& d, Params&) { return d.Close(), Done(); });
    Method<D>(*c, u"procedure First", [](D& d, Params&) { return d.First(), Done(); });
    Method<D>(*c, u"procedure Next", [](D& d, Params&) { return d.Next(), Done(); });
    Method<D>(*c, u"procedure Prior", [](D& d, Params&) { return d.Prior(), Done(); });
    Method<D>(*c, u"function Eof: Boolean", [](D& d, Params&) { return Variant(d.Eof()); });
    Method<D>(*c, u"function FieldsCount: Integer",
              [](D& d, Params&) { return Variant(d.FieldsCount()); });
    Method<D>(*c, u"function HasField(const fName: String): Boolean",
              [](D& d, Params& p) { return Variant(d.HasField(Text(p, 0))); });
    Method<D>(*c, u"function IsBlobField(const fName: String): Boolean",
              [](D& d, Params& p) { return Variant(d.IsBlobField(Text(p, 0))); });
    Method<D>(*c, u"function RecordCount: Integer",
              [](D& d, Params&) { return Variant(d.RecordCount()); });
    // The data set fills the list that the script passes in. A missing or wrong argument raises an
    // exception in ListArg.
    Method<D>(*c, u"procedure GetFieldList(List: TStrings)",
              [](D& d, Params& p) { return d.GetFieldList(ListArg(p, 0)), Done(); });
    ReadOnly<D>(*c, u"RecNo", u"Integer", [](D& d) { return Variant(d.RecNo()); });
    // The properties from here on take a field name as their index, as in D.Value['Name'], and
    // pass nullptr as the setter, which makes them read-only.
    Indexed<D>(
        *c, false, u"DisplayText", u"String", u"String",
        [](D& d, Params& p) { return Variant(d.GetDisplayText(Text(p, 0))); }, nullptr);
    Indexed<D>(
        *c, false, u"DisplayWidth", u"String", u"Integer",
        [](D& d, Params& p) { return Variant(d.GetDisplayWidth(Text(p, 0))); }, nullptr);
    Indexed<D>(
        *c, false, u"FieldType", u"String", u"TrpFieldType",
        [](D& d, Params& p) { return Variant(static_cast<int32_t>(d.GetFieldType(Text(p, 0)))); },
        nullptr);
    Indexed<D>(
        *c, false, u"Value", u"String", u"Variant",
        [](D& d, Params& p) { return d.GetValue(Text(p, 0)); }, nullptr);
  }

  // Text and AnsiText differ in the form they give out: the first a wide text, the second bytes.
  // Both accept either form and convert by the character set of the memo's font, so a script
  // should set the font before assigning text in the other form.
  static void AddMemo(script::Script& s) {
    ClassVariable* c =
        AddClass(s, u"TrpCustomMemoView", u"TrpStretcheable", &CustomMemoView::StaticClassInfo());
    if (!c) return;
    using M = CustomMemoView;
    Method<M>(*c, u"function CalcWidth: Extended",
              [](M& m, Params&) { return Variant(static_cast<double>(m.CalcWidth())); });
    ReadWrite<M>(
        *c, u"Text", u"String", [](M& m) { return Variant(m.GetText()); },
        [](M& m, const Variant& v) {
          // 8-bit text is in the code page of the font's character set.
          const uint8_t charset = m.Font().Charset();
          // Bytes are converted here only when the font names a definite character set. With the
          // default one there is no code page to take from the font, and the general conversion
          // rule is used, as for values that are not byte strings.
          if (v.Type() == core::VariantType::ByteString &&
              charset != platform::fonts::kDefaultCharset)
            m.SetText(fd::AnsiToWideString(v.AsByteString(), charset, 0));
          else
            m.SetText(fd::VarToText(v));
        });
    ReadWrite<M>(
        *c, u"AnsiText", u"String", [](M& m) { return Variant::FromByteString(m.AnsiText()); },
        [](M& m, const Variant& v) {
          // Bytes are stored unchanged. Any other value is first made a text and then turned into
          // bytes of the font's character set.
          if (v.Type() == core::VariantType::ByteString)
            m.SetAnsiText(v.AsByteString());
          else
            m.SetAnsiText(fd::WideStringToAnsi(fd::VarToText(v), m.Font().Charset(), 0));
        });
    ReadWrite<M>(
        *c, u"Lines", u"TWideStrings", [](M& m) { return ValueOfObject(&m.Memo()); },
        [](M& m, const Variant& v) {
          // The lines are copied into the memo's own list, so the script keeps its list and later
          // changes to it do not reach the memo. A value that is not a string list is ignored and
          // the old lines stay.
          if (auto* list = dynamic_cast<pc::StringList*>(script::ObjectOfValue(v)))
            m.Memo().Assign(*list);
        });
    ReadOnly<M>(*c, u"Value", u"Variant", [](M& m) { return m.GetValue(); });
  }

  static void AddPicture(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpPictureView", u"TrpView", &PictureView::StaticClassInfo());
    if (!c) return;
    using P = PictureView;
    Method<P>(*c, u"procedure LoadFromFile(filename: String)", [](P& v, Params& p) {
      // The file is opened for reading only and is closed when the handler ends, also when loading
      // raises an exception. The picture must therefore be read completely within the call.
      core::FileStream file(Text(p, 0), core::FileMode::OpenRead);
      v.LoadPictureFromStream(file, true);
      return Done();
    });
    Method<P>(*c, u"procedure LoadFromStream(Stream: TStream)", [](P& v, Params& p) {
      // The stream belongs to the script and is not closed here.
      v.LoadPictureFromStream(StreamArg(p, 0), true);
      return Done();
    });
  }

  // Members are bound to the common base of prepared pages. What only the program's own
  // PreviewPages has is reached by a cast.
  static void AddPreviewPages(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpPreviewPages", u"TrpCustomPreviewPages");
    if (!c) return;
    using P = CustomPreviewPages;
    // An argument that is missing or not a component is passed on as null.
    Method<P>(*c, u"procedure ModifyObject(Component: TrpComponent)",
              [](P& pp, Params& p) { return pp.ModifyObject(Arg<Component>(p, 0)), Done(); });
    ReadOnly<P>(*c, u"Count", u"Integer", [](P& pp) { return Variant(pp.Count()); });
    ReadWrite<P>(
        *c, u"CurPage", u"Integer", [](P& pp) { return Variant(pp.CurPage); },
        [](P& pp, const Variant& v) { pp.CurPage = static_cast<int32_t>(fd::VarToInt64(v)); });
    ReadWrite<P>(
        *c, u"NeedRefresh", u"Boolean",
        [](P& pp) {
          // The flag exists only in PreviewPages. For any other implementation it reads as False,
          // and an assignment to it does nothing.
          auto* own = dynamic_cast<PreviewPages*>(&pp);
          return Variant(own && own->NeedRefresh);
        },
        [](P& pp, const Variant& v) {
          if (auto* own = dynamic_cast<PreviewPages*>(&pp)) own->NeedRefresh = fd::VarToBool(v);
        });
    Indexed<P>(
        *c, false, u"Page", u"Integer", u"TrpReportPage",
        [](P& pp, Params& p) { return ValueOfObject(pp.GetPage(Int(p, 0))); },
        // A prepared page is not replaced through the property.
        [](P&, Params&, const Variant&) {});
    ReadOnly<P>(*c, u"Watermarks", u"TrpWatermarks",
                [](P& pp) { return ValueOfObject(&pp.Watermarks()); });
  }

  // Scripts can create variable lists of their own, and a report's Variables property is declared
  // with the same class. As the default property, V['Name'] reads or sets a variable.
  static void AddVariables(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpVariables", u"TCollection");
    if (!c) return;
    c->AddConstructor(u"constructor Create",
                      CallMethodEvent([](HostObject*, const String&, const String&, Params&) {
                        return ValueOfObject(script::library::AdoptScriptObject(new Variables));
                      }));
    Indexed<Variables>(
        *c, true, u"Variables", u"String", u"Variant",
        [](Variables& v, Params& p) { return v.GetVariable(Text(p, 0)); },
        [](Variables& v, Params& p, const Variant& x) { v.SetVariable(Text(p, 0), x); });
  }

  // Works like TrpVariables, but the index is a variant and is used as given, not turned into
  // text. A script can therefore use numbers as well as strings for its keys.
  static void AddArray(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpArray", u"TCollection");
    if (!c) return;
    c->AddConstructor(u"constructor Create",
                      CallMethodEvent([](HostObject*, const String&, const String&, Params&) {
                        return ValueOfObject(script::library::AdoptScriptObject(new Array));
                      }));
    Indexed<Array>(
        *c, true, u"Variables", u"Variant", u"Variant",
        [](Array& a, Params& p) { return p.empty() ? Variant::Null() : a.GetVariable(p[0]); },
        [](Array& a, Params& p, const Variant& x) {
          if (!p.empty()) a.SetVariable(p[0], x);
        });
  }

  static void AddStyles(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpStyles", u"TCollection");
    if (!c) return;
    // The report argument is passed as null when it is missing or is not a report.
    c->AddConstructor(
        u"constructor Create(AReport: TrpReport)",
        CallMethodEvent([](HostObject*, const String&, const String&, Params& p) {
          return ValueOfObject(script::library::AdoptScriptObject(new Styles(Arg<Report>(p, 0))));
        }));
    Method<Styles>(*c, u"function Add: TrpStyleItem",
                   [](Styles& st, Params&) { return ValueOfObject(st.Add()); });
    // The result is the item that the collection itself returns, so changing its properties
    // changes the style in the collection.
    Method<Styles>(*c, u"function Find(const Name: String): TrpStyleItem",
                   [](Styles& st, Params& p) { return ValueOfObject(st.Find(Text(p, 0))); });
    Method<Styles>(*c, u"procedure Apply", [](Styles& st, Params&) { return st.Apply(), Done(); });
    Method<Styles>(*c, u"procedure GetList(List: TStrings)",
                   [](Styles& st, Params& p) { return st.GetList(ListArg(p, 0)), Done(); });
    // Adds the four load and save methods that styles and watermarks have in common.
    AddCollectionFiles<Styles>(*c);
    // The empty setter keeps the property writable: an assignment to an item is accepted and has
    // no effect. With nullptr in its place the property would be registered as read-only.
    Indexed<Styles>(
        *c, true, u"Items", u"Integer", u"TrpStyleItem",
        [](Styles& st, Params& p) { return ValueOfObject(st.Items(Int(p, 0))); },
        [](Styles&, Params&, const Variant&) {});
  }

  // Follows the pattern of TrpStyles: created for a report, files and streams through the shared
  // methods, and items that cannot be replaced by assignment.
  static void AddWatermarks(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpWatermarks", u"TCollection");
    if (!c) return;
    c->AddConstructor(u"constructor Create(AReport: TrpReport)",
                      CallMethodEvent([](HostObject*, const String&, const String&, Params& p) {
                        return ValueOfObject(
                            script::library::AdoptScriptObject(new Watermarks(Arg<Report>(p, 0))));
                      }));
    Method<Watermarks>(*c, u"function Add: TrpWatermark",
                       [](Watermarks& w, Params&) { return ValueOfObject(w.Add()); });
    AddCollectionFiles<Watermarks>(*c);
    Indexed<Watermarks>(
        *c, true, u"Items", u"Integer", u"TrpWatermark",
        [](Watermarks& w, Params& p) { return ValueOfObject(w.Items(Int(p, 0))); },
        [](Watermarks&, Params&, const Variant&) {});
  }

  // Works for any collection with these four methods. File names are passed on as text; for
  // streams a wrong argument raises an exception before the collection is touched.
  template <typename T>
  static void AddCollectionFiles(ClassVariable& c) {
    Method<T>(c, u"procedure LoadFromFile(const FileName: String)",
              [](T& t, Params& p) { return t.LoadFromFile(Text(p, 0)), Done(); });
    Method<T>(c, u"procedure LoadFromStream(Stream: TStream)",
              [](T& t, Params& p) { return t.LoadFromStream(StreamArg(p, 0)), Done(); });
    Method<T>(c, u"procedure SaveToFile(const FileName: String)",
              [](T& t, Params& p) { return t.SaveToFile(Text(p, 0)), Done(); });
    Method<T>(c, u"procedure SaveToStream(Stream: TStream)",
              [](T& t, Params& p) { return t.SaveToStream(StreamArg(p, 0)), Done(); });
  }

  void AddReport(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpReport", u"TrpComponent", &Report::StaticClassInfo());
    if (!c) return;
    // The script this module was built for, kept as an address to compare with. Reading it needs
    // the module, which is why this method is not static.
    script::Script* own = &GetScript();
    // The expression is evaluated by the report on which the method is called, and its value goes
    // back unchanged.
    Method<Report>(*c, u"function Calc(const Expr: String): Variant",
                   [](Report& r, Params& p) { return r.Calc(Text(p, 0), nullptr, true); });
    // Gives nil when the report returns no data set for this alias.
    Method<Report>(*c, u"function GetDataset(const Alias: String): TrpDataset",
                   [](Report& r, Params& p) { return ValueOfObject(r.GetDataset(Text(p, 0))); });
    Method<Report>(*c, u"function LoadFromFile(const FileName: String): Boolean",
                   [](Report& r, Params& p) { return Variant(r.LoadFromFile(Text(p, 0), false)); });
    Method<Report>(*c, u"procedure SaveToFile(const FileName: String)",
                   [](Report& r, Params& p) { return r.SaveToFile(Text(p, 0)), Done(); });
    // A report script acting on its own previewed report refreshes the preview in place.
    auto refreshesOwnPreview = [own](Report& r) {
      // Both conditions are needed. The report must be the one whose script is running, and it
      // must have a preview or a preview window. A second report opened from the script has
      // another script, so it is shown in the normal way.
      return &r.GetScript() == own && (r.Preview() || r.PreviewWindow());
    };
    // Starting the report anew from its own running script would rebuild it while its preview is
    // in use, so this case takes the refresh branch. PrepareReport makes the same choice and
    // differs only in what it does otherwise.
    Method<Report>(*c, u"procedure ShowReport", [refreshesOwnPreview](Report& r, Params&) {
      if (refreshesOwnPreview(r))
        r.RefreshActivePreviewedReport();
      else
        r.ShowReport(true);
      return Done();
    });
    Method<Report>(*c, u"procedure PrepareReport", [refreshesOwnPreview](Report& r, Params&) {
      if (refreshesOwnPreview(r))
        r.RefreshActivePreviewedReport();
      else
        r.PrepareReport(true);
      return Done();
    });
    // Has no such distinction: it prints whichever report it is called on.
    Method<Report>(*c, u"procedure Print", [](Report& r, Params&) { return r.Print(), Done(); });
    // A script can set this as well as read it; any value that converts to a Boolean is accepted.
    ReadWrite<Report>(
        *c, u"Terminated", u"Boolean", [](Report& r) { return Variant(r.Terminated()); },
        [](Report& r, const Variant& v) { r.SetTerminated(fd::VarToBool(v)); });
    // Variables and Styles hand out the report's own collections. Changes made through them act on
    // the report, and the collections themselves cannot be replaced.
    ReadOnly<Report>(*c, u"Variables", u"TrpVariables",
                     [](Report& r) { return ValueOfObject(&r.GetVariables()); });
    ReadOnly<Report>(*c, u"Styles", u"TrpStyles",
                     [](Report& r) { return ValueOfObject(&r.GetStyles()); });
    // The drill-down state belongs to the preview interaction, which keeps none yet.
    ReadOnly<Report>(*c, u"DrillState", u"TStrings",
                     [](Report&) { return ValueOfObject(nullptr); });
  }

  static void AddPostProcessor(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpPostProcessor", u"TPersistent");
    if (!c) return;
    // The macro's values are turned into a new list by MacroValues. Changing that list in the
    // script has no effect on the macro.
    Method<PostProcessor>(
        *c, u"function GetMacroList(const MacroName: String): TWideStrings",
        [](PostProcessor& pp, Params& p) { return MacroValues(pp.GetMacroList(Text(p, 0))); });
    Method<PostProcessor>(
        *c, u"procedure ResetDuplicates(BandName: String = '')",
        [](PostProcessor& pp, Params& p) { return pp.ResetDuplicates(Text(p, 0)), Done(); });
  }

  // The values of a macro item as a wide string list the script owns (nil for none).
  static Variant MacroValues(MacrosItem* item) {
    // Tested before a list is created, so a script can tell an unknown macro, which gives nil,
    // from one without values, which gives an empty list.
    if (!item) return ValueOfObject(nullptr);
    auto* list = new fd::WideStrings;
    // Values are added in the order of the item, so an index in the script's list is the same as
    // the index in the macro.
    for (int32_t i = 0; i < item->Count(); ++i) list->Add(item->GetItem(i));
    return ValueOfObject(script::library::AdoptScriptObject(list));
  }

  static void AddEngine(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpCustomEngine", u"TPersistent");
    if (!c) return;
    using E = CustomEngine;
    // Anchors are kept by PreviewPages, while the engine only knows the general type of prepared
    // pages. This cast gives null when there are none or they are of another kind, and the two
    // anchor methods test for that.
    auto pages = [](E& e) { return dynamic_cast<PreviewPages*>(e.PreviewPages()); };
    // Without suitable prepared pages the call does nothing.
    Method<E>(*c, u"procedure AddAnchor(const Text: String)", [pages](E& e, Params& p) {
      if (PreviewPages* pp = pages(e)) pp->AddAnchor(Text(p, 0));
      return Done();
    });
    Method<E>(*c, u"procedure NewPage", [](E& e, Params&) { return e.NewPage(), Done(); });
    Method<E>(*c, u"procedure NewColumn", [](E& e, Params&) { return e.NewColumn(), Done(); });
    // Arg gives null for an argument that is not a band, and that null is passed on to the engine.
    // ProcessObject below does the same for views.
    Method<E>(*c, u"procedure ShowBand(Band: TrpBand)",
              [](E& e, Params& p) { return e.ShowBand(Arg<Band>(p, 0)), Done(); });
    Method<E>(*c, u"procedure StopReport", [](E& e, Params&) { return e.StopReport(), Done(); });
    Method<E>(*c, u"function FreeSpace: Extended",
              [](E& e, Params&) { return Variant(static_cast<double>(e.FreeSpace())); });
    Method<E>(*c, u"function GetAnchorPage(const Text: String): Integer", [pages](E& e, Params& p) {
      PreviewPages* pp = pages(e);
      // Page 1 is the answer when there are no pages that could hold anchors.
      return Variant(pp ? pp->GetAnchorPage(Text(p, 0)) : 1);
    });
    Method<E>(*c, u"function GetPostProcessor: TrpPostProcessor", [](E& e, Params&) {
      // Nil while the engine has no prepared pages. A script should test the result before it uses
      // it.
      return ValueOfObject(e.PreviewPages() ? &e.PreviewPages()->PostProcessor() : nullptr);
    });
    Method<E>(*c, u"procedure ProcessObject(ReportObject: TrpView)",
              [](E& e, Params& p) { return e.ProcessObject(Arg<View>(p, 0)), Done(); });
    // A script can move the output position: the value assigned is stored directly in the engine.
    // AddItem of the outline reads the same position.
    ReadWrite<E>(
        *c, u"CurY", u"Extended", [](E& e) { return Variant(static_cast<double>(e.CurY)); },
        [](E& e, const Variant& v) { e.CurY = fd::VarToDouble(v); });
  }

  static void AddOutline(script::Script& s) {
    ClassVariable* c = AddClass(s, u"TrpCustomOutline", u"TPersistent");
    if (!c) return;
    using O = CustomOutline;
    Method<O>(*c, u"procedure AddItem(const Text: String)", [](O& o, Params& p) {
      // The new outline item gets the engine's current vertical position, or 0 when the outline
      // has no engine.
      const long double y = o.Engine() ? o.Engine()->CurY : 0;
      // Rounds to the nearest whole number. In the usual rounding mode halves go to the even
      // neighbour: 10.5 becomes 10 and 11.5 becomes 12. A plain cast would cut off the fraction
      // and turn 10.9 into 10.
      o.AddItem(Text(p, 0), static_cast<int32_t>(std::nearbyint(static_cast<double>(y))));
      return Done();
    });
    Method<O>(*c, u"procedure LevelRoot", [](O& o, Params&) { return o.LevelRoot(), Done(); });
    Method<O>(*c, u"procedure LevelUp", [](O& o, Params&) { return o.LevelUp(), Done(); });
  }

  static void AddFunctions(script::Script& s) {
    // The position in this table is the number that DatePart gets, so day, month and year must
    // stay in this order.
    const char16_t* dateFunctions[] = {u"function DayOf(Date: TDateTime): Integer",
                                       u"function MonthOf(Date: TDateTime): Integer",
                                       u"function YearOf(Date: TDateTime): Integer"};
    for (int which = 0; which < 3; ++which)
      s.AddMethod(dateFunctions[which],
                  CallMethodEvent([which](HostObject*, const String&, const String&, Params& p) {
                    return Variant(DatePart(Float(p, 0), which));
                  }),
                  u"ctDate");
    // One handler stands for all these declarations. It ignores its arguments, so even IIF gives
    // neither of the two values it was called with.
    for (const FunctionEntry& f : kDeclaredFunctions)
      s.AddMethod(f.Syntax, CallMethodEvent([](HostObject*, const String&, const String&, Params&) {
                    return Done();
                  }),
                  f.Category);
  }

  // The lists AllObjects hands out, by the handle of their component.
  std::map<int32_t, std::unique_ptr<pc::PointerList>> allObjects_;
};

}  // namespace report_classes

// Adds the module under the address of a static character, which stays the same on repeated calls.
// The classes are not registered at this point: that happens when the function passed here builds
// a ReportClassesModule for a script.
void RegisterReportClasses() {
  static const char key = 0;
  script::AddRTTIModule(&key, [](script::Script& s) {
    return std::make_unique<report_classes::ReportClassesModule>(s);
  });
}

}  // namespace qv::report::bindings
