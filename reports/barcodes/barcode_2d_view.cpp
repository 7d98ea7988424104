// The two-dimensional barcode object: type switch, property objects, sizing, drawing,
// data, presets and the dictionary hooks.
#include "reports/barcodes/barcode_2d_view.h"

#include <algorithm>
#include <cmath>

#include "barcodes/aztec.h"
#include "barcodes/data_matrix.h"
#include "barcodes/gs1_databar.h"
#include "barcodes/maxicode.h"
#include "barcodes/pdf417.h"
#include "barcodes/pharmacode_two_track.h"
#include "barcodes/qr_barcode.h"
#include "core/variant.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/data/dataset.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"

namespace qv::report {

namespace {

namespace pc = platform::components;
namespace pg = platform::graphics;
namespace bc = barcode;

// Draws a two-dimensional barcode in a report by wrapping one symbology object and a matching
// property object that reads and writes straight through to it; changing the type replaces both as
// a pair. Text comes from a preset, a data field or an expression, and the zoom is then fitted to
// it. The view's bounds and the symbology's zoom, bar height and rotation depend on each other, so
// the size setters push bounds into the symbology and UpdateSize, run before each drawing, derives
// bounds from it. For post-processing the text is swapped for a dictionary index and resolved
// later.
int32_t Round2DView(long double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

// Built on first use, as are the other enumeration tables here, so a property table that refers to
// it finds it ready whatever the order of initialisation.
const pc::EnumInfo& QRCodeEncodingInfo() {
  static const pc::EnumInfo info{u"TQRCodeEncoding",
                                 {u"qrAuto", u"qrNumeric", u"qrAlphanumeric", u"qrISO88591",
                                  u"qrUTF8NoBOM", u"qrUTF8BOM", u"qrShift_JIS"}};
  return info;
}
const pc::EnumInfo& QRErrorLevelsInfo() {
  static const pc::EnumInfo info{u"TQRErrorLevels", {u"ecL", u"ecM", u"ecQ", u"ecH"}};
  return info;
}
const pc::EnumInfo& PDF417ErrorCorrectionInfo() {
  static const pc::EnumInfo info{u"PDF417ErrorCorrection",
                                 {u"AutoCorr", u"Level0", u"Level1", u"Level2", u"Level3",
                                  u"Level4", u"Level5", u"Level6", u"Level7", u"Level8"}};
  return info;
}
const pc::EnumInfo& PDF417CompactionModeInfo() {
  static const pc::EnumInfo info{u"PDF417CompactionMode",
                                 {u"AutoCompaction", u"TextComp", u"Numeric", u"Binary"}};
  return info;
}
const pc::EnumInfo& DatamatrixEncodingInfo() {
  static const pc::EnumInfo info{
      u"DatamatrixEncoding", {u"Auto", u"Ascii", u"C40", u"Txt", u"Base256", u"X12", u"Edifact"}};
  return info;
}
const pc::EnumInfo& DatamatrixSymbolSizeInfo() {
  static const pc::EnumInfo info{
      u"DatamatrixSymbolSize",
      {u"AutoSize",   u"Size10x10", u"Size12x12", u"Size8x18",    u"Size14x14",   u"Size8x32",
       u"Size16x16",  u"Size12x26", u"Size18x18", u"Size20x20",   u"Size12x36",   u"Size22x22",
       u"Size16x36",  u"Size24x24", u"Size26x26", u"Size16x48",   u"Size32x32",   u"Size36x36",
       u"Size40x40",  u"Size44x44", u"Size48x48", u"Size52x52",   u"Size64x64",   u"Size72x72",
       u"Size80x80",  u"Size88x88", u"Size96x96", u"Size104x104", u"Size120x120", u"Size132x132",
       u"Size144x144"}};
  return info;
}

// The cast is unchecked: it holds because the property object and its symbology are made for the
// same type. Whose() must not be null.
template <typename S, typename P>
S& Sym(P& p) {
  return static_cast<S&>(*p.Whose());
}
// The form the property getters use; it narrows the symbology to const even though Whose() gives a
// mutable one.
template <typename S, typename P>
const S& Sym(const P& p) {
  return static_cast<const S&>(*p.Whose());
}

// Indexed by the ordinal of Barcode2DType when the objects are registered, so the order must
// follow that enumeration and a new type needs a caption at its own position.
constexpr const char16_t* kDesigner2DCaptions[] = {
    u"PDF417",   u"DataMatrix",     u"QRCode",           u"Aztec",
    u"MaxiCode", u"GS1 Databar E.", u"GS1 Databar E.S.", u"Pharmacode Two-Track"};

// The static initialiser registers the caption on the first call and before the lookup, so the
// name resolves no matter which caller comes first, and later calls only look up.
String Barcode2DMessage(StringView name) {
  static const bool registered = [] {
    foundation::ReportMessages().Register({{u"obBarC", u"Barcode object"}});
    return true;
  }();
  (void)registered;
  return foundation::ResourceString(name);
}

}  // namespace

const pc::EnumInfo& Barcode2DTypeInfo() {
  static const pc::EnumInfo info{
      u"TrpBarcode2DType",
      {u"bcCodePDF417", u"bcCodeDataMatrix", u"bcCodeQR", u"bcCodeAztec", u"bcCodeMaxiCode",
       u"bcGS1DatabarE", u"bcGS1DatabarES", u"bcPharmacodeTT"}};
  return info;
}

// ---- property objects

const pc::ClassInfo& Barcode2DProperties::StaticClassInfo() {
  // The table is empty: the shared base lets the view declare one held class for BarProperties,
  // while each symbology's subclass publishes its own settings.
  static const pc::ClassInfo info(u"TrpBarcode2DProperties", &pc::Persistent::StaticClassInfo(),
                                  {});
  return info;
}

// Every accessor goes to the symbology, so the property object keeps no copy that could go stale.
// MacroInfo is exposed as a nested object, edited in place inside the symbology.
const pc::ClassInfo& PDF417Properties::StaticClassInfo() {
  using P = PDF417Properties;
  using S = bc::BarcodePDF417;
  static const pc::ClassInfo info(
      u"TrpPDF417Properties", &Barcode2DProperties::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Float(
              u"AspectRatio", [](const P& p) { return Sym<S>(p).AspectRatio(); },
              [](P& p, long double v) { Sym<S>(p).SetAspectRatio(v); })
          .Integer(
              u"Columns", [](const P& p) { return Sym<S>(p).Columns(); },
              [](P& p, int32_t v) { Sym<S>(p).SetColumns(v); })
          .Integer(
              u"Rows", [](const P& p) { return Sym<S>(p).Rows(); },
              [](P& p, int32_t v) { Sym<S>(p).SetRows(v); })
          .Enumeration(
              u"ErrorCorrection", PDF417ErrorCorrectionInfo(),
              [](const P& p) { return Sym<S>(p).ErrorCorrection(); },
              [](P& p, bc::PDF417ErrorCorrection v) { Sym<S>(p).SetErrorCorrection(v); })
          .Integer(
              u"CodePage", [](const P& p) { return Sym<S>(p).CodePage(); },
              [](P& p, int32_t v) { Sym<S>(p).SetCodePage(v); })
          .Enumeration(
              u"CompactionMode", PDF417CompactionModeInfo(),
              [](const P& p) { return Sym<S>(p).CompactionMode(); },
              [](P& p, bc::PDF417CompactionMode v) { Sym<S>(p).SetCompactionMode(v); })
          .Integer(
              u"PixelWidth", [](const P& p) { return Sym<S>(p).PixelWidth(); },
              [](P& p, int32_t v) { Sym<S>(p).SetPixelWidth(v); })
          .Integer(
              u"PixelHeight", [](const P& p) { return Sym<S>(p).PixelHeight(); },
              [](P& p, int32_t v) { Sym<S>(p).SetPixelHeight(v); })
          .Object(u"MacroInfo", [](P& p) -> pc::Persistent* { return &Sym<S>(p).GetMacroInfo(); })
          .Holds(&bc::MacroInfo::StaticClassInfo)
          .Take());
  return info;
}

// Copies between the two symbologies behind the property objects. A source of another class, such
// as the QR one, is ignored without an error, because its symbology has no matching settings.
void PDF417Properties::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const PDF417Properties*>(&source);
  if (!s) return;
  // Whose() gives a mutable symbology even from a const property object, so the source is reached
  // directly here and not through the const form of Sym.
  auto& from = static_cast<bc::BarcodePDF417&>(*s->Whose());
  bc::BarcodePDF417& to = Sym<bc::BarcodePDF417>(*this);
  to.SetAspectRatio(from.AspectRatio());
  to.SetColumns(from.Columns());
  to.SetRows(from.Rows());
  to.SetErrorCorrection(from.ErrorCorrection());
  to.SetCodePage(from.CodePage());
  to.SetCompactionMode(from.CompactionMode());
  to.SetPixelWidth(from.PixelWidth());
  to.SetPixelHeight(from.PixelHeight());
  to.SetMacroInfo(from.GetMacroInfo());
}

// The PixelSize setter raises small values to 2, so setting 1 or 0 reads back as 2, while 5 is
// kept as it is. The limit sits in this table and in Assign, not in a shared setter.
const pc::ClassInfo& DataMatrixProperties::StaticClassInfo() {
  using P = DataMatrixProperties;
  using S = bc::BarcodeDataMatrix;
  static const pc::ClassInfo info(
      u"TrpDataMatrixProperties", &Barcode2DProperties::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Integer(
              u"CodePage", [](const P& p) { return Sym<S>(p).CodePage(); },
              [](P& p, int32_t v) { Sym<S>(p).SetCodePage(v); })
          .Integer(
              u"PixelSize", [](const P& p) { return Sym<S>(p).PixelSize(); },
              [](P& p, int32_t v) { Sym<S>(p).SetPixelSize(std::max(v, 2)); })
          .Enumeration(
              u"SymbolSize", DatamatrixSymbolSizeInfo(),
              [](const P& p) { return Sym<S>(p).SymbolSize(); },
              [](P& p, bc::DatamatrixSymbolSize v) { Sym<S>(p).SetSymbolSize(v); })
          .Enumeration(
              u"Encoding", DatamatrixEncodingInfo(),
              [](const P& p) { return Sym<S>(p).Encoding(); },
              [](P& p, bc::DatamatrixEncoding v) { Sym<S>(p).SetEncoding(v); })
          .Boolean(
              u"GS1Rule", [](const P& p) { return Sym<S>(p).GS1Rule(); },
              [](P& p, bool v) { Sym<S>(p).SetGS1Rule(v); })
          .Take());
  return info;
}

// Like the other Assign methods here, does nothing when the source belongs to a different
// symbology.
void DataMatrixProperties::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const DataMatrixProperties*>(&source);
  if (!s) return;
  const bc::BarcodeDataMatrix& from = Sym<bc::BarcodeDataMatrix>(*s);
  bc::BarcodeDataMatrix& to = Sym<bc::BarcodeDataMatrix>(*this);
  to.SetCodePage(from.CodePage());
  // The limit is applied again because the source symbology can be set directly, past the property
  // table; a source value of 1 arrives as 2.
  to.SetPixelSize(std::max(from.PixelSize(), 2));
  to.SetSymbolSize(from.SymbolSize());
  to.SetEncoding(from.Encoding());
  to.SetGS1Rule(from.GS1Rule());
}

// PixelSize has the same lower limit of 2 as for DataMatrix. Logo and GraphicMarker are handed out
// as objects living in the symbology, so their pointers are valid only until the barcode type
// changes.
const pc::ClassInfo& QRProperties::StaticClassInfo() {
  using P = QRProperties;
  using S = bc::BarcodeQR;
  static const pc::ClassInfo info(
      u"TrpQRProperties", &Barcode2DProperties::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Enumeration(
              u"Encoding", QRCodeEncodingInfo(), [](const P& p) { return Sym<S>(p).Encoding(); },
              [](P& p, bc::QRCodeEncoding v) { Sym<S>(p).SetEncoding(v); })
          .Integer(
              u"QuietZone", [](const P& p) { return Sym<S>(p).QuietZone(); },
              [](P& p, int32_t v) { Sym<S>(p).SetQuietZone(v); })
          .Enumeration(
              u"ErrorLevels", QRErrorLevelsInfo(),
              [](const P& p) { return Sym<S>(p).ErrorLevels(); },
              [](P& p, bc::QRErrorLevels v) { Sym<S>(p).SetErrorLevels(v); })
          .Integer(
              u"PixelSize", [](const P& p) { return Sym<S>(p).PixelSize(); },
              [](P& p, int32_t v) { Sym<S>(p).SetPixelSize(std::max(v, 2)); })
          .Integer(
              u"CodePage", [](const P& p) { return Sym<S>(p).Codepage(); },
              [](P& p, int32_t v) { Sym<S>(p).SetCodepage(v); })
          .Object(u"Logo", [](P& p) -> pc::Persistent* { return &Sym<S>(p).Logo(); })
          .Holds(&bc::BarcodeLogo::StaticClassInfo)
          .Object(u"GraphicMarker",
                  [](P& p) -> pc::Persistent* { return &Sym<S>(p).GraphicMarker(); })
          .Holds(&bc::BarcodeGraphicMarker::StaticClassInfo)
          .Boolean(
              u"GS1Rule", [](const P& p) { return Sym<S>(p).GS1Rule(); },
              [](P& p, bool v) { Sym<S>(p).SetGS1Rule(v); })
          .Take());
  return info;
}

void QRProperties::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const QRProperties*>(&source);
  if (!s) return;
  auto& from = static_cast<bc::BarcodeQR&>(*s->Whose());
  bc::BarcodeQR& to = Sym<bc::BarcodeQR>(*this);
  to.SetEncoding(from.Encoding());
  to.SetQuietZone(from.QuietZone());
  to.SetErrorLevels(from.ErrorLevels());
  to.SetCodepage(from.Codepage());
  // The logo is copied by content into the target's own logo object; the two symbologies never
  // share one.
  to.Logo().Assign(from.Logo());
  to.SetGS1Rule(from.GS1Rule());
}

const pc::ClassInfo& AztecProperties::StaticClassInfo() {
  using P = AztecProperties;
  using S = bc::BarcodeAztec;
  static const pc::ClassInfo info(
      u"TrpAztecProperties", &Barcode2DProperties::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Integer(
              u"MinECCPercent", [](const P& p) { return Sym<S>(p).MinECCPercent(); },
              [](P& p, int32_t v) { Sym<S>(p).SetMinECCPercent(v); })
          .Integer(
              u"PixelSize", [](const P& p) { return Sym<S>(p).PixelSize(); },
              [](P& p, int32_t v) { Sym<S>(p).SetPixelSize(v); })
          .Take());
  return info;
}

void AztecProperties::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const AztecProperties*>(&source);
  if (!s) return;
  Sym<bc::BarcodeAztec>(*this).SetMinECCPercent(Sym<bc::BarcodeAztec>(*s).MinECCPercent());
}

const pc::ClassInfo& MaxiCodeProperties::StaticClassInfo() {
  using P = MaxiCodeProperties;
  using S = bc::BarcodeMaxiCode;
  static const pc::ClassInfo info(u"TrpMaxiCodeProperties", &Barcode2DProperties::StaticClassInfo(),
                                  pc::PropertyTable<P>()
                                      .Integer(
                                          u"Mode", [](const P& p) { return Sym<S>(p).Mode(); },
                                          [](P& p, int32_t v) { Sym<S>(p).SetMode(v); })
                                      .Take());
  return info;
}

// The mode is the one published setting, so copying it carries over all that this property object
// shows.
void MaxiCodeProperties::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const MaxiCodeProperties*>(&source);
  if (!s) return;
  Sym<bc::BarcodeMaxiCode>(*this).SetMode(Sym<bc::BarcodeMaxiCode>(*s).Mode());
}

const pc::ClassInfo& GS1DatabarProperties::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpGS1DatabarProperties",
                                  &Barcode2DProperties::StaticClassInfo(), {});
  return info;
}
// Nothing is published for this class, so there is nothing to copy; the override accepts any
// source and leaves the symbology alone.
void GS1DatabarProperties::Assign(const pc::Persistent&) {}

const pc::ClassInfo& GS1DatabarEProperties::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpGS1DatabarEProperties",
                                  &Barcode2DProperties::StaticClassInfo(), {});
  return info;
}
void GS1DatabarEProperties::Assign(const pc::Persistent&) {}

// Unlike the other GS1 DataBar property classes here, this one publishes a setting, the number of
// columns, which is passed to the symbology unchanged.
const pc::ClassInfo& GS1DatabarESProperties::StaticClassInfo() {
  using P = GS1DatabarESProperties;
  using S = bc::GS1DatabarES;
  static const pc::ClassInfo info(
      u"TrpGS1DatabarESProperties", &Barcode2DProperties::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Integer(
              u"Columns", [](const P& p) { return Sym<S>(p).Columns(); },
              [](P& p, int32_t v) { Sym<S>(p).SetColumns(v); })
          .Take());
  return info;
}
void GS1DatabarESProperties::Assign(const pc::Persistent&) {}

const pc::ClassInfo& PTTDatabarProperties::StaticClassInfo() {
  static const pc::ClassInfo info(u"TrpPTTDatabarProperties",
                                  &Barcode2DProperties::StaticClassInfo(), {});
  return info;
}
void PTTDatabarProperties::Assign(const pc::Persistent&) {}

// Never returns null: PDF417 and any value without a case of its own take the default branch. The
// cases must match those of CreateBarcode2DProperties, since Sym casts to the symbology type
// without a check.
std::unique_ptr<bc::Barcode2DBase> CreateBarcode2DSymbology(Barcode2DType type) {
  switch (type) {
    case Barcode2DType::bcCodeDataMatrix:
      return std::make_unique<bc::BarcodeDataMatrix>();
    case Barcode2DType::bcCodeQR:
      return std::make_unique<bc::BarcodeQR>();
    case Barcode2DType::bcCodeAztec:
      return std::make_unique<bc::BarcodeAztec>();
    case Barcode2DType::bcCodeMaxiCode:
      return std::make_unique<bc::BarcodeMaxiCode>();
    case Barcode2DType::bcGS1DatabarE:
      return std::make_unique<bc::GS1DatabarE>();
    case Barcode2DType::bcGS1DatabarES:
      return std::make_unique<bc::GS1DatabarES>();
    case Barcode2DType::bcPharmacodeTT:
      return std::make_unique<bc::PTTDatabar>();
    default:
      return std::make_unique<bc::BarcodePDF417>();
  }
}

// The result borrows the symbology and does not own it, so it must be destroyed or replaced before
// the symbology is. A type added to one factory but not the other would pair a property object
// with the wrong symbology.
std::unique_ptr<Barcode2DProperties> CreateBarcode2DProperties(Barcode2DType type,
                                                               bc::Barcode2DBase* whose) {
  switch (type) {
    case Barcode2DType::bcCodeDataMatrix:
      return std::make_unique<DataMatrixProperties>(whose);
    case Barcode2DType::bcCodeQR:
      return std::make_unique<QRProperties>(whose);
    case Barcode2DType::bcCodeAztec:
      return std::make_unique<AztecProperties>(whose);
    case Barcode2DType::bcCodeMaxiCode:
      return std::make_unique<MaxiCodeProperties>(whose);
    case Barcode2DType::bcGS1DatabarE:
      return std::make_unique<GS1DatabarEProperties>(whose);
    case Barcode2DType::bcGS1DatabarES:
      return std::make_unique<GS1DatabarESProperties>(whose);
    case Barcode2DType::bcPharmacodeTT:
      return std::make_unique<PTTDatabarProperties>(whose);
    default:
      return std::make_unique<PDF417Properties>(whose);
  }
}

// ---- presets

std::vector<const pc::ClassInfo*>& ObjectPresetClasses() {
  // The list starts with a null entry, so code that walks it must test each entry before using it.
  // It is returned by mutable reference, which lets other units add their preset classes.
  static std::vector<const pc::ClassInfo*> classes{nullptr};
  return classes;
}

// Destroying the preset writes the saved state back to the owner, so the owner must still be
// usable at this point.
ObjectDataPreset::~ObjectDataPreset() {
  Release();
}

// DataObject yields null until PresetClass has been set, because setting the class is what creates
// the object. That is why PresetClass stands first in the table.
const pc::ClassInfo& ObjectDataPreset::StaticClassInfo() {
  using H = ObjectDataPreset;
  static const pc::ClassInfo info(
      u"TrpObjectDataPreset", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<H>()
          .String(u"PresetClass", &H::PresetClass, &H::SetPresetClass)
          .Object(u"DataObject", [](H& h) -> pc::Persistent* { return h.DataObject(); })
          .Take());
  return info;
}

// The name is taken from the live object and not stored, so it cannot disagree with it; without a
// preset it is empty.
String ObjectDataPreset::PresetClass() const {
  return dataObject_ ? dataObject_->GetClassInfo().Name() : String();
}

// The owner's state is restored while the preset still exists, since the preset is what carries
// out the restoring. A second call finds no object and does nothing.
void ObjectDataPreset::Release() {
  if (!dataObject_) return;
  dataObject_->RestoreComponentState(owner_);
  dataObject_.reset();
}

// An empty name removes the current preset. An unknown name, or a class that cannot be created,
// leaves the current preset in place, because that test comes before anything is released.
void ObjectDataPreset::SetPresetClass(const String& name) {
  const pc::ClassInfo* cls = name.empty() ? nullptr : pc::FindClass(name);
  if (!name.empty() && (!cls || !cls->CanCreate())) return;
  // The old preset goes first so that the owner is back in its own state before the new one saves
  // it; otherwise the new preset would record the old one's changes as the original state.
  Release();
  if (!cls) return;
  std::unique_ptr<pc::Persistent> made(cls->Create(nullptr));
  auto* preset = dynamic_cast<CustomObjectPreset*>(made.get());
  // The object still belongs to the temporary pointer here, so an instance of some other class is
  // destroyed on return.
  if (!preset) return;
  // Ownership moves from the base pointer to the typed one. Nothing between the two statements can
  // throw, so the object is neither leaked nor deleted twice.
  made.release();
  dataObject_.reset(preset);
  // While the owner is loading, its properties may be only partly read, so its state is not
  // captured then. The settings are applied in both cases, and after the saving, so the saved
  // state does not contain them.
  if (!owner_ || !owner_->IsLoading()) dataObject_->SaveComponentState(owner_);
  dataObject_->ApplySettings(owner_);
}

// Forwards to the preset, or does nothing without one, so the view can call it unconditionally.
// Each call is meant to be closed by EndDraw with the same arguments.
void ObjectDataPreset::BeginDraw(pg::Canvas& canvas, const foundation::RectF& area,
                                 long double scaleX, long double scaleY, long double offsetX,
                                 long double offsetY) {
  if (dataObject_) dataObject_->BeginDraw(canvas, area, scaleX, scaleY, offsetX, offsetY);
}

void ObjectDataPreset::EndDraw(pg::Canvas& canvas, const foundation::RectF& area,
                               long double scaleX, long double scaleY, long double offsetX,
                               long double offsetY) {
  if (dataObject_) dataObject_->EndDraw(canvas, area, scaleX, scaleY, offsetX, offsetY);
}

// Without a preset the result is an empty string, which looks the same as a preset that yields no
// text; callers that must tell them apart ask IsHasPresetData first.
String ObjectDataPreset::GetData(Report* report) {
  return dataObject_ ? dataObject_->GetData(report) : String();
}

// ---- the object

Barcode2DView::Barcode2DView(pc::Component* owner)
    : Stretcheable(owner),
      barCode_(CreateBarcode2DSymbology(Barcode2DType::bcCodePDF417)),
      prop_(CreateBarcode2DProperties(Barcode2DType::bcCodePDF417, barCode_.get())),
      expressionPreset_(std::make_unique<ObjectDataPreset>(this)) {
  SetStretchMode(StretchMode::ActualHeight);
  // The base setters are named explicitly because the view's own SetWidth and SetHeight may turn a
  // size into a zoom or a bar height, and a size of zero must not reach the symbology.
  Stretcheable::SetWidth(0);
  Stretcheable::SetHeight(0);
}

Barcode2DView::~Barcode2DView() {
  // Releasing the preset restores state into this view, so it is done in the destructor's body,
  // where the symbology and the other members are all still alive. Left to member destruction, it
  // would depend on the order of declaration.
  expressionPreset_.reset();
}

const ClassInfo& Barcode2DView::StaticClassInfo() {
  using B = Barcode2DView;
  static const ClassInfo info(
      u"TrpBarcode2DView", &Stretcheable::StaticClassInfo(),
      [] {
        // BarType stands before BarProperties because changing the type replaces the property
        // object, and settings applied earlier would be lost with it. Text is marked as not
        // stored, while HexData carries the same text in encoded form. Zoom is stored only when it
        // differs from 1. URL can be set but always reads as empty.
        pc::PropertyTable<B> t;
        t.Boolean(u"AutoSize", &B::AutoSize, &B::SetAutoSize)
            .Default(1)
            .String(u"Expression", &B::Expression, &B::SetExpression)
            .Enumeration(u"BarType", Barcode2DTypeInfo(), &B::GetBarType2D, &B::SetBarType2D)
            .Default(0)
            .Object(u"BarProperties", [](B& v) -> pc::Persistent* { return &v.BarProperties(); })
            .Holds(&Barcode2DProperties::StaticClassInfo)
            .Enumeration(u"BrushStyle", BrushStyleInfo(), &View::GetBrushStyle,
                         &View::SetBrushStyle)
            .NotStored()
            .Integer(u"Color", &View::Color, &View::SetColor)
            .NotStored()
            .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
            .Default(0)
            .String(u"DataField", &View::DataField, &View::SetDataField)
            .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
            .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
            .Object(u"Fill", [](B& v) -> pc::Persistent* { return &v.Fill(); })
            .Holds(&CustomFill::StaticClassInfo)
            .Object(u"Frame", [](B& v) -> pc::Persistent* { return &v.GetFrame(); })
            .Holds(&Frame::StaticClassInfo)
            .Object(u"Processing", [](B& v) -> pc::Persistent* { return &v.GetProcessing(); })
            .String(u"Style", &View::Style, &View::SetStyle)
            .String(u"TagStr", &View::TagStr, &View::SetTagStr)
            .Enumeration(u"HAlign", MemoHAlignInfo(), &B::GetHAlign, &B::SetHAlign)
            .Default(0)
            .Integer(u"Rotation", &B::Rotation, &B::SetRotation)
            .Default(0)
            .Boolean(u"ShowText", &B::ShowText, &B::SetShowText)
            .Default(1)
            .String(u"Text", &B::GetText, &B::SetText)
            .NotStored()
            .String(u"HexData", &B::HexData, &B::SetHexData)
            .String(
                u"URL", [](const B&) { return String(); }, &View::SetURL)
            .NotStored()
            .Float(u"Zoom", &B::GetZoom, &B::SetZoom)
            .StoredWhen([](const B& v) { return v.GetZoom() != 1.0L; })
            .Object(u"Font", [](B& v) -> pc::Persistent* { return &v.Symbology().Font(); })
            .Holds(&platform::fonts::Font::StaticClassInfo)
            .NotStored()
            .Boolean(u"FontScaled", &B::FontScaled, &B::SetFontScaled)
            .Default(1)
            .String(u"ErrorText", &B::ErrorText, &B::SetErrorText)
            .Integer(u"QuietZone", &B::QuietZone, &B::SetQuietZone)
            .Default(0)
            .Integer(u"ColorBar", &B::ColorBar, &B::SetColorBar)
            .Default(0)
            .String(u"TextSup", &B::GetTextSup, &B::SetTextSup)
            .Object(u"BarcodeText", [](B& v) -> pc::Persistent* { return &v.GetBarcodeText(); })
            .Holds(&bc::BarcodeText::StaticClassInfo);
        return t.Take();
      }(),
      pc::ComponentFactory<Barcode2DView>());
  return info;
}

// Setting the current type again is a no-op, so the settings of the symbology survive it. A real
// change starts from a fresh symbology: text, zoom, rotation and type-specific settings are not
// carried over, and must be set after the type.
void Barcode2DView::SetBarType2D(Barcode2DType value) {
  if (value == barType_) return;
  // The property object goes first because it points into the symbology that the next line
  // destroys.
  prop_.reset();
  barCode_ = CreateBarcode2DSymbology(value);
  prop_ = CreateBarcode2DProperties(value, barCode_.get());
  barType_ = value;
  // A scaled symbology takes its bar height from the view, so a new one must be told the present
  // height. Rounding is to the nearest integer, with halves going to the even one in the default
  // mode: 40.5 gives 40 and 41.5 gives 42.
  if (barCode_->IsScaled()) barCode_->SetHeight(Round2DView(Height()));
}

bc::BarcodeType Barcode2DView::GetBarType() const {
  // Relies on both enumerations giving the two-dimensional types the same ordinals; SetBarType
  // makes the reverse conversion.
  return static_cast<bc::BarcodeType>(barType_);
}

void Barcode2DView::SetBarType(bc::BarcodeType value) {
  const auto ordinal = static_cast<int32_t>(value);
  // A value outside the two-dimensional range is ignored and the present type stays.
  if (ordinal >= 0 && ordinal < kBarcode2DTypeCount)
    SetBarType2D(static_cast<Barcode2DType>(ordinal));
}

void Barcode2DView::SetBarcodeText(const bc::BarcodeText& value) {
  // Copies the contents into the symbology's own text settings, so the caller keeps its object.
  barCode_->GetBarcodeText().Assign(value);
}

// Writes each UTF-16 unit as four hex digits, low byte first. The letter A, U+0041, becomes 4100,
// and the euro sign, U+20AC, becomes AC20. SetHexData reads the same order back.
String Barcode2DView::HexData() const {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  const String& text = barCode_->Text();
  String out;
  out.reserve(text.size() * 4);
  for (char16_t c : text)
    for (int32_t shift : {4, 0, 12, 8}) out.push_back(kHex[(c >> shift) & 0xF]);
  return out;
}

// The reverse of HexData, also accepting lower-case digits. The first group holding another
// character ends the reading, and the units decoded before it are kept.
void Barcode2DView::SetHexData(const String& value) {
  auto digit = [](char16_t c) -> int32_t {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
  };
  String text;
  // Only whole groups of four are read, so one to three leftover characters are dropped: 410042
  // gives just the letter A.
  for (size_t i = 0; i + 4 <= value.size(); i += 4) {
    int32_t d[4];
    for (size_t k = 0; k < 4; ++k) d[k] = digit(value[i + k]);
    if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) break;
    // The digits go back to their places: for AC20 this is 00A0, 000C, 2000 and 0000 joined, which
    // gives 20AC.
    text.push_back(static_cast<char16_t>(d[0] << 4 | d[1] | d[2] << 12 | d[3] << 8));
  }
  SetText(text);
}

void Barcode2DView::SetText(const String& value) {
  barCode_->SetText(value);
  // The zoom is fitted while the view still has its old width, and UpdateSize then derives the
  // bounds from that zoom. In the opposite order the width would first change under the old zoom
  // and there would be nothing left to fit to.
  ZoomFit();
  UpdateSize();
}

// Space taken by text above the bars, in view units: the font's pixel height plus 4, times the
// zoom. A 13 pixel font at zoom 2 gives 34. The main text is tested first, so when both texts are
// at the top only its height counts; the supplementary text counts only if it is not empty.
int32_t Barcode2DView::GetFontHeightTop() const {
  const bc::BarcodeText& t = barCode_->GetBarcodeText();
  const long double zoom = barCode_->Zoom();
  if (t.GetTextSettings().GetBarTextPos() == bc::BarTextPos::btpTop)
    return Round2DView(zoom * (4 + bc::FontPixelHeight(t.GetTextSettings().Font())));
  if (t.SupSettings().GetBarTextPos() == bc::BarTextPos::btpTop && !barCode_->TextSup().empty())
    return Round2DView(zoom * (4 + bc::FontPixelHeight(t.SupSettings().Font())));
  return 0;
}

// The same calculation for text below the bars. Both methods can give a value at once, when the
// main text is on one side and a non-empty supplementary text on the other.
int32_t Barcode2DView::GetFontHeightBottom() const {
  const bc::BarcodeText& t = barCode_->GetBarcodeText();
  const long double zoom = barCode_->Zoom();
  if (t.GetTextSettings().GetBarTextPos() == bc::BarTextPos::btpBottom)
    return Round2DView(zoom * (4 + bc::FontPixelHeight(t.GetTextSettings().Font())));
  if (t.SupSettings().GetBarTextPos() == bc::BarTextPos::btpBottom && !barCode_->TextSup().empty())
    return Round2DView(zoom * (4 + bc::FontPixelHeight(t.SupSettings().Font())));
  return 0;
}

void Barcode2DView::SetDataBinding(Component* dataSet, const String& dataField) {
  // A component that is not a DataSet turns into a null pointer here, and the field name is still
  // set.
  SetDataSet(dynamic_cast<DataSet*>(dataSet));
  SetDataField(dataField);
}

ExtPropList& Barcode2DView::GetExtPropList() {
  // The list is built on the first request and kept for the life of the view.
  if (!extPropList_) {
    extPropList_ = std::make_unique<ExtPropList>();
    extPropList_->AddProperty(
        u"ExpressionPreset", &ObjectDataPreset::StaticClassInfo(), {},
        [](const pc::Persistent& o) -> pc::Persistent* {
          // The accessor receives a const object but has to hand out a preset that can be edited,
          // hence the cast.
          auto& view = const_cast<Barcode2DView&>(static_cast<const Barcode2DView&>(o));
          return view.GetExpressionPreset();
        });
  }
  return *extPropList_;
}

// Extra width or height to add to the zoomed barcode: a correction for text whose font does not
// scale, plus the frame's shadow.
int32_t Barcode2DView::TextAllowance(bool horizontal) const {
  long double a = 0;
  if (!barCode_->FontScaled() && barCode_->ShowText()) {
    const bool vertical = barCode_->Rotation() == 90 || barCode_->Rotation() == 270;
    // The text band adds to the height at 0 and 180 degrees and to the width at 90 and 270, so
    // only the matching side gets the correction.
    if (horizontal == vertical) a = barCode_->GetFooterHeight();
  }
  // The zoomed size has scaled the text band too, and this takes that back: a footer of 12 at zoom
  // 2 gives -12, at zoom 0.5 it gives 6, and at zoom 1 nothing. The result is therefore negative
  // above zoom 1.
  a *= 1 - barCode_->Zoom();
  // Added after the multiplication so that the shadow is not affected by the zoom, and for both
  // directions.
  if (GetFrame().DropShadow()) a += Round2DView(GetFrame().ShadowWidth());
  return Round2DView(a);
}

// Chooses the zoom that makes the barcode fill the present width: a view 150 wide and a barcode
// 100 wide give 1.5. With AutoSize on the zoom is left alone and the bounds follow the barcode
// instead.
void Barcode2DView::ZoomFit() {
  if (autoSize_) return;
  const int32_t w = barCode_->GetRotatedWidth();
  // A barcode with no width would cause a division by zero, so it keeps its zoom.
  if (w > 0) barCode_->SetZoom(Width() / w);
}

// Derives the view's bounds from the symbology. It changes the symbology as well, by snapping its
// rotation and copying the font into it, and both must come before the measuring.
void Barcode2DView::UpdateSize() {
  const int32_t r = Round2DView(barCode_->Rotation());
  // Any angle goes to a quarter turn: 44 gives 0, 45 gives 90, 200 gives 180 and 300 gives 270.
  // From 316 upwards, and for negative angles, the result is 0.
  const int32_t snapped = r >= 0 && r <= 44      ? 0
                          : r >= 45 && r <= 135  ? 90
                          : r >= 136 && r <= 224 ? 180
                          : r >= 225 && r <= 315 ? 270
                                                 : 0;
  barCode_->SetRotation(snapped);
  barCode_->Font().Assign(Font());
  const bool vertical = snapped == 90 || snapped == 270;
  long double w = barCode_->Width();
  long double h = barCode_->Height();
  // Width and height come from the symbology unrotated, so a quarter turn exchanges them.
  if (vertical) std::swap(w, h);
  const long double zoom = barCode_->Zoom();
  // For a scaled symbology the side along the bars is set by the user and must not be overwritten:
  // the width at 90 and 270 degrees, the height otherwise. The base setters are used because the
  // view's own would feed the result back into zoom or bar height.
  if (!(barCode_->IsScaled() && vertical)) Stretcheable::SetWidth(w * zoom + TextAllowance(true));
  if (!(barCode_->IsScaled() && !vertical))
    Stretcheable::SetHeight(h * zoom + TextAllowance(false));
}

// A new width means one of two things. For a scaled symbology turned by 90 or 270 degrees it is
// the bar height; otherwise, with AutoSize off, it sets the zoom. With AutoSize on it only changes
// the bounds.
void Barcode2DView::SetWidth(long double value) {
  const bool vertical = barCode_ && (barCode_->Rotation() == 90 || barCode_->Rotation() == 270);
  if (barCode_ && barCode_->IsScaled() && vertical) {
    barCode_->SetHeight(Round2DView(value));
  } else if (barCode_ && !autoSize_ && value != Width()) {
    const int32_t w = barCode_->GetRotatedWidth();
    // The allowance does not scale and is taken off first: a width of 210 with an allowance of 10
    // and a barcode 100 wide gives zoom 2. The height follows at the next UpdateSize.
    if (w > 0) barCode_->SetZoom((value - TextAllowance(true)) / w);
  }
  Stretcheable::SetWidth(value);
}

// The counterpart of SetWidth, with the bar height set at 0 and 180 degrees. There is a single
// zoom for both directions, so when width and height both change it, the later call decides.
void Barcode2DView::SetHeight(long double value) {
  const bool vertical = barCode_ && (barCode_->Rotation() == 90 || barCode_->Rotation() == 270);
  if (barCode_ && barCode_->IsScaled() && !vertical) {
    barCode_->SetHeight(Round2DView(value));
  } else if (barCode_ && !autoSize_ && value != Height()) {
    const int32_t h = barCode_->GetRotatedHeigh();
    if (h > 0) barCode_->SetZoom((value - TextAllowance(false)) / h);
  }
  Stretcheable::SetHeight(value);
}

String Barcode2DView::GetDescription() const {
  return Barcode2DMessage(u"obBarC");
}

// Takes the text from the first source that is present: the preset, then the data field, then the
// expression. With none of them the present text stays, but a source that yields an empty string
// does replace it.
void Barcode2DView::GetData() {
  Stretcheable::GetData();
  bool got = true;
  String text;
  if (expressionPreset_->IsHasPresetData()) {
    text = expressionPreset_->GetData(GetReport());
  } else if (IsDataField()) {
    text = core::VariantToText(GetDataSet()->GetValue(DataField()));
  } else if (!expression_.empty()) {
    Report* report = GetReport();
    // An expression can be evaluated only through a report; without one the present text is kept.
    got = report != nullptr;
    if (report) text = core::VariantToText(report->Calc(expression_));
  } else {
    got = false;
  }
  if (got) {
    // The symbology is set directly, so only the zoom is refitted here; the bounds are brought up
    // to date by UpdateSize when the view is drawn.
    barCode_->SetText(text);
    ZoomFit();
  }
}

void Barcode2DView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                         long double offsetX, long double offsetY) {
  // A view without a colour gets a white barcode background, since the symbology needs an actual
  // colour value.
  barCode_->SetColor(Color() == kClNone ? 0xFFFFFF : Color());
  // The size is settled before PrepareDraw, so that the background, the barcode and the frame are
  // all laid out from the same bounds.
  UpdateSize();
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  // An error message takes the place of the barcode, while the background and the frame are still
  // drawn.
  if (!barCode_->ErrorText().empty()) {
    DrawBarcodeError(canvas, barCode_->ErrorText(), PixelRect(), scaleY);
  } else {
    const foundation::RectF area{static_cast<long double>(x_), static_cast<long double>(y_),
                                 static_cast<long double>(x1_), static_cast<long double>(y1_)};
    // The preset's drawing hooks are left out when the target is a metafile; the barcode itself is
    // drawn either way.
    const bool metafile = IsDrawingToMetafile();
    if (!metafile) expressionPreset_->BeginDraw(canvas, area, scaleX, scaleY, offsetX, offsetY);
    // EndDraw has to run on the failing path too, so that whatever BeginDraw set up on the canvas
    // is closed before the exception goes on.
    try {
      barCode_->Draw2DBarcode(canvas, scaleX, scaleY, x_, y_);
    } catch (...) {
      if (!metafile) expressionPreset_->EndDraw(canvas, area, scaleX, scaleY, offsetX, offsetY);
      throw;
    }
    if (!metafile) expressionPreset_->EndDraw(canvas, area, scaleX, scaleY, offsetX, offsetY);
  }
  RenderFrame();
}

// Draws at scale 1 onto a one-pixel canvas purely for the side effects: drawing runs UpdateSize
// and sets the coordinates, after which the base class can give the bounds. The view's size may
// change as a result.
foundation::RectF Barcode2DView::GetRealBounds() {
  pg::ImageCanvas scratch(1, 1);
  Draw(scratch, 1, 1, 0, 0);
  return Stretcheable::GetRealBounds();
}

// With AutoSize off the height is fixed and is returned without drawing; otherwise it is measured
// by a trial drawing.
long double Barcode2DView::CalcHeight() {
  if (!autoSize_) return Height();
  const long double saved = Height();
  const foundation::RectF bounds = GetRealBounds();
  // The trial drawing may have changed the height, so it is put back, through the base setter to
  // leave the zoom and bar height as they are.
  Stretcheable::SetHeight(saved);
  return bounds.Bottom - bounds.Top;
}

// Saves the expression preset as an XML string under the name Formats, and only when there is a
// preset. Reading fills the existing preset holder, so it is never replaced.
void Barcode2DView::DefineProperties(pc::Filer& filer) {
  Stretcheable::DefineProperties(filer);
  filer.DefineProperty(
      u"Formats",
      [this](pc::Reader& r) {
        XMLSerializer serializer;
        serializer.XMLToObj(r.ReadString(), *expressionPreset_);
      },
      [this](pc::Writer& w) {
        XMLSerializer serializer;
        w.WriteString(serializer.ObjToXML(*expressionPreset_, nullptr));
      },
      expressionPreset_->IsHasPresetData());
}

// Registers the text with the post-processor and leaves its index in the barcode in place of the
// text. LoadContentFromDictionary makes the exchange back.
void Barcode2DView::SaveContentToDictionary(Report*, PostProcessor& postProcessor) {
  const String parentName = Parent() ? Parent()->Name() : String();
  const ProcessAtMode mode = GetProcessing().ProcessAt;
  // Processing is put off only if a mode other than the default is set and the view has a named
  // parent.
  const bool later = mode != ProcessAtMode::Default && !parentName.empty();
  const int32_t index =
      postProcessor.Add(parentName, Name(), barCode_->Text(), mode, this, later, false);
  // An index of -1 means that no entry was made, so the text stays as it is.
  if (index != -1) barCode_->SetText(core::IntToStr(index));
}

bool Barcode2DView::LoadContentFromDictionary(Report*, MacrosItem& item) {
  // The exchange happens once. Without this test a resolved text that is itself a number, such as
  // 42, would be taken for an index on the next call.
  if (macroLoaded_) return false;
  int32_t index = 0;
  // Text that is not a number was never replaced by an index, so it is kept.
  if (!core::TryStrToInt(barCode_->Text(), index)) return false;
  const String value = item.GetItem(index);
  // An empty entry leaves both the index and the flag untouched, so a later call can try again.
  if (!value.empty()) {
    barCode_->SetText(value);
    macroLoaded_ = true;
  }
  return false;
}

// Evaluates the data again at the time the dictionary is processed and stores the result as the
// entry's last value. The view's text, which may be the index, and the report's current object are
// only borrowed and are put back on success and on failure.
void Barcode2DView::ProcessDictionary(MacrosItem& item, Report* report, PostProcessor&) {
  const String savedText = barCode_->Text();
  const String savedObject = report ? report->CurObject : String();
  // The view is named as the current object while its data is evaluated, since an expression is
  // calculated through the report.
  if (report) report->CurObject = Name();
  try {
    GetData();
  } catch (...) {
    if (report) report->CurObject = savedObject;
    barCode_->SetText(savedText);
    throw;
  }
  // An entry without values has no last position, so the new text is then dropped.
  if (item.Count() > 0) item.SetItem(item.Count() - 1, barCode_->Text());
  if (report) report->CurObject = savedObject;
  barCode_->SetText(savedText);
}

// ---- registration

void RegisterBarcode2DObjects() {
  // Called for its side effect: the caption must be registered before the category below refers to
  // it by key.
  Barcode2DMessage(u"obBarC");
  pc::RegisterClass(Barcode2DView::StaticClassInfo());
  RegisterReportCategory({.Caption = u"Barcode", .ImageIndex = -1, .ResourceKey = u"obBarC"});
  // All entries share one class and differ only in caption and in Flags, which holds the type's
  // ordinal. The captions array must therefore cover every index up to kBarcode2DTypeCount.
  for (int32_t i = 0; i < kBarcode2DTypeCount; ++i)
    RegisterReportObject({.Info = &Barcode2DView::StaticClassInfo(),
                          .Category = u"Barcode",
                          .DataBinding = true,
                          .Caption = kDesigner2DCaptions[i],
                          .Flags = i});
}

// The constructor always starts with PDF417, so the wanted type is set afterwards, which replaces
// the symbology and its property object.
Barcode2DView* DesignCreateBarcode2DView(pc::Component* owner, Barcode2DType flag) {
  Barcode2DView* view = Component::DesignCreate<Barcode2DView>(owner);
  view->SetBarType2D(flag);
  return view;
}

}  // namespace qv::report
