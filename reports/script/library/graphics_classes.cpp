// The graphics bindings: the colour constants of the platform's colour table, the style
// enumerations, and rows for fonts, pens, brushes, canvases and graphics.
#include "reports/script/library/graphics_classes.h"

#include <mutex>
#include <unordered_map>

#include "core/file_utils.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/color_names.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "reports/foundation/variant_rules.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace fd = report::foundation;
namespace pc = platform::components;
namespace pg = platform::graphics;

// ---- pens, brushes, canvases -----------------------------------------------------------

namespace graphics_classes {

// The position of a name is the ordinal kept in PenObject::Style. The seven names match the count
// given to ClampOrdinal in the Style setter, and psInsideFrame at 6 is the value ToPen treats
// apart; a change here must be carried to both.
const pc::EnumInfo& PenStyles() {
  static const pc::EnumInfo info{u"TPenStyle",
                                 {u"psSolid", u"psDash", u"psDot", u"psDashDot", u"psDashDotDot",
                                  u"psClear", u"psInsideFrame"}};
  return info;
}
// There are sixteen names, the count that the Mode setter checks against. pmCopy stands at index
// 4, which is the default of PenObject::Mode.
const pc::EnumInfo& PenModes() {
  static const pc::EnumInfo info{
      u"TPenMode",
      {u"pmBlack", u"pmWhite", u"pmNop", u"pmNot", u"pmCopy", u"pmNotCopy", u"pmMergePenNot",
       u"pmMaskPenNot", u"pmMergeNotPen", u"pmMaskNotPen", u"pmMerge", u"pmNotMerge", u"pmMask",
       u"pmNotMask", u"pmXor", u"pmNotXor"}};
  return info;
}
// The eight names must keep the order of pg::BrushStyle, because ToBrush casts the ordinal
// straight to that type.
const pc::EnumInfo& BrushStyles() {
  static const pc::EnumInfo info{u"TBrushStyle",
                                 {u"bsSolid", u"bsClear", u"bsHorizontal", u"bsVertical",
                                  u"bsFDiagonal", u"bsBDiagonal", u"bsCross", u"bsDiagCross"}};
  return info;
}

// An ordinal outside 0 to count - 1 becomes 0, the first name, and not the nearest end: with a
// count of 7, 6 stays 6, while 7 and -1 both give 0.
int32_t ClampOrdinal(int32_t v, int32_t count) {
  return v < 0 || v >= count ? 0 : v;
}

}  // namespace graphics_classes

// Built once, on the first call, and shared by all pens. Color is unsigned in the object but a
// signed Integer to scripts; the casts keep the 32 bits, so a colour with its top bit set reads as
// a negative number and is stored back unchanged. The setters also hold the ranges that ToPen
// relies on: unknown ordinals become 0 and a negative width becomes 0. The factory at the end
// ignores the owner and returns a new object that the caller takes over.
const pc::ClassInfo& PenObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TPen", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<PenObject>()
          .Integer(
              u"Color", [](const PenObject& p) { return static_cast<int32_t>(p.Color); },
              [](PenObject& p, int32_t v) { p.Color = static_cast<uint32_t>(v); })
          .Enumeration(
              u"Mode", graphics_classes::PenModes(), [](const PenObject& p) { return p.Mode; },
              [](PenObject& p, int32_t v) { p.Mode = graphics_classes::ClampOrdinal(v, 16); })
          .Enumeration(
              u"Style", graphics_classes::PenStyles(), [](const PenObject& p) { return p.Style; },
              [](PenObject& p, int32_t v) { p.Style = graphics_classes::ClampOrdinal(v, 7); })
          .Integer(
              u"Width", [](const PenObject& p) { return p.Width; },
              [](PenObject& p, int32_t v) { p.Width = std::max(v, 0); })
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new PenObject; });
  return info;
}

// Copies from a pen or a class derived from it and leaves any other source to the base class. A
// field added to PenObject has to be added here too, or assigned pens lose it.
void PenObject::Assign(const pc::Persistent& source) {
  if (const auto* p = dynamic_cast<const PenObject*>(&source)) {
    Color = p->Color;
    Width = p->Width;
    Style = p->Style;
    Mode = p->Mode;
    return;
  }
  Persistent::Assign(source);
}

// Makes the value that Prepared hands to the platform canvas. Mode is not part of it.
pg::Pen PenObject::ToPen() const {
  pg::Pen pen;
  pen.Color = Color;
  pen.Width = Width;
  // Ordinals 0 to 5 are cast directly, so their order must match pg::PenStyle; 6, psInsideFrame,
  // has no counterpart and becomes Solid. Code that writes the Style field without going through
  // the property must keep it from being negative.
  pen.Style = Style >= 6 ? pg::PenStyle::Solid : static_cast<pg::PenStyle>(Style);
  return pen;
}

// Works as the pen's table does: signed and unsigned colours are exchanged bit for bit, and a
// style outside the eight names becomes 0, bsSolid.
const pc::ClassInfo& BrushObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TBrush", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<BrushObject>()
          .Integer(
              u"Color", [](const BrushObject& b) { return static_cast<int32_t>(b.Color); },
              [](BrushObject& b, int32_t v) { b.Color = static_cast<uint32_t>(v); })
          .Enumeration(
              u"Style", graphics_classes::BrushStyles(),
              [](const BrushObject& b) { return b.Style; },
              [](BrushObject& b, int32_t v) { b.Style = graphics_classes::ClampOrdinal(v, 8); })
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new BrushObject; });
  return info;
}

void BrushObject::Assign(const pc::Persistent& source) {
  if (const auto* b = dynamic_cast<const BrushObject*>(&source)) {
    Color = b->Color;
    Style = b->Style;
    return;
  }
  Persistent::Assign(source);
}

// The cast has no check of its own; it depends on Style being 0 to 7, which the property setter
// ensures and direct writes to the field must respect.
pg::Brush BrushObject::ToBrush() const {
  return pg::Brush{Color, static_cast<pg::BrushStyle>(Style)};
}

// The canvas owns its font, pen and brush from the start, so scripts can read and set them even
// when there is no device; it is drawing that needs one.
CanvasObject::CanvasObject(Device device)
    : device_(std::move(device)),
      font_(std::make_unique<platform::fonts::Font>()),
      pen_(std::make_unique<PenObject>()),
      brush_(std::make_unique<BrushObject>()) {}

// Defined here because the header only forward-declares Font, and destroying a unique_ptr needs
// the complete type.
CanvasObject::~CanvasObject() = default;

const pc::ClassInfo& CanvasObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TCanvas", &pc::Persistent::StaticClassInfo(),
      [] {
        auto props = pc::PropertyTable<CanvasObject>()
                         .Object(u"Brush", [](CanvasObject& c) { return &c.Brush(); })
                         .Object(u"Font", [](CanvasObject& c) { return &c.Font(); })
                         .Object(u"Pen", [](CanvasObject& c) { return &c.Pen(); })
                         .Take();
        // The indexes follow the order of the Object calls above: 0 is Brush, 1 Font and 2 Pen. A
        // property inserted among them shifts these lines. The addresses of the functions are
        // stored, not their results, so no other class table is built at this point.
        props[0].ValueClassOf = &BrushObject::StaticClassInfo;
        props[1].ValueClassOf = &platform::fonts::Font::StaticClassInfo;
        props[2].ValueClassOf = &PenObject::StaticClassInfo;
        return props;
      }(),
      [](pc::Component*) -> pc::Persistent* { return new CanvasObject; });
  return info;
}

// Asks the device routine again on each call, since the surface behind it may have gone or changed
// since the last drawing. Font, pen and brush are applied each time too, so a script's change to
// Pen.Color takes effect at the next drawing call. Callers use the returned reference at once and
// do not store it.
pg::Canvas& CanvasObject::Prepared() {
  // An empty std::function throws when called, so it is tested first; no routine and a routine
  // answering null then end in the same exception.
  pg::Canvas* canvas = device_ ? device_() : nullptr;
  if (!canvas) throw pg::GraphicsException(u"Canvas does not allow drawing");
  canvas->SetPen(pen_->ToPen());
  canvas->SetBrush(brush_->ToBrush());
  canvas->SetFont(*font_);
  return *canvas;
}

namespace graphics_classes {

// A bitmap's canvas, made on first request and kept while the bitmap lives; it reaches the
// bitmap through its handle, so a canvas outliving its bitmap refuses drawing.
struct BitmapCanvases {
  // Guards the map, which is shared by all scripts in the process. The canvases are held through
  // unique_ptr, so the pointers given out stay valid when the map grows and moves its entries.
  std::mutex Lock;
  std::unordered_map<int32_t, std::unique_ptr<CanvasObject>> Canvases;
};

BitmapCanvases& Canvases() {
  static BitmapCanvases table;
  return table;
}

// Null when the handle no longer leads to an object or leads to one that is not a raster graphic;
// both routines of a bitmap canvas test for it.
pg::RasterGraphic* RasterOf(int32_t handle) {
  return dynamic_cast<pg::RasterGraphic*>(pc::ObjectFromHandle(handle));
}

// Finds the canvas by the bitmap's handle or makes it. The table remains the owner and the caller
// gets a borrowed pointer.
CanvasObject* CanvasOfBitmap(pg::RasterGraphic& bitmap) {
  const int32_t handle = pc::ObjectHandle(&bitmap);
  auto& t = Canvases();
  std::lock_guard lock(t.Lock);
  auto it = t.Canvases.find(handle);
  // Returning the same object is what lets settings last between statements: a script that sets
  // Bitmap.Canvas.Pen.Width and then asks for Bitmap.Canvas again finds the width it set.
  if (it != t.Canvases.end()) return it->second.get();
  // Canvases of freed bitmaps are dropped here, just before a new one is added. Repeated requests
  // for a known bitmap return earlier and do not pay for the sweep; without it the table would
  // grow with each bitmap ever drawn on.
  std::erase_if(t.Canvases, [](const auto& e) { return !pc::ObjectFromHandle(e.first); });
  // Captures the handle and not the reference, so the bitmap is looked up at each drawing. A
  // bitmap without a size counts as having no device, and Prepared then throws.
  auto canvas = std::make_unique<CanvasObject>([handle]() -> pg::Canvas* {
    pg::RasterGraphic* b = RasterOf(handle);
    return b && !b->Empty() ? &b->GetCanvas() : nullptr;
  });
  canvas->GetPixel = [handle](int32_t x, int32_t y) -> int64_t {
    pg::RasterGraphic* b = RasterOf(handle);
    // The bounds are checked before Pixels is read: in a bitmap 10 wide, x = 9 is the last column
    // and x = 10 answers -1.
    if (!b || x < 0 || y < 0 || x >= b->Width() || y >= b->Height()) return -1;
    const uint32_t argb = b->Pixels().Pixel(x, y);
    // Swaps red and blue and drops the alpha: 0xFF112233 gives 0x11 from the red, 0x2200 from the
    // green and 0x330000 from the blue, together 0x332211.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
  };
  return t.Canvases.emplace(handle, std::move(canvas)).first->second.get();
}

// Records into a metafile; the metafile takes the recording when the canvas is freed
// (when the metafile still exists).
class MetafileCanvasObject : public CanvasObject {
 public:
  // Remembers the metafile by handle, so the destructor can tell whether it still exists. The
  // recording is at least 1 by 1, even for a metafile that has no size yet, while width_ and
  // height_ keep the sizes as they were.
  explicit MetafileCanvasObject(pg::GraphicMetafile& target)
      : target_(pc::ObjectHandle(&target)),
        width_(target.Width()),
        height_(target.Height()),
        recording_(
            std::make_unique<pg::EmfCanvas>(std::max(width_, 1), std::max(height_, 1), u"")) {
    // The routine captures this, so the object must stay at one address; it is created with new
    // and passed on by pointer.
    SetDevice([this] { return recording_.get(); });
  }
  // The drawing reaches the metafile here and not earlier, so a script has to free the canvas
  // before it uses the metafile's new content. If the metafile was freed first, the recording is
  // discarded.
  ~MetafileCanvasObject() override {
    auto* target = dynamic_cast<pg::GraphicMetafile*>(pc::ObjectFromHandle(target_));
    if (!target) return;
    try {
      target->SetMetafile(pg::Metafile(recording_->Finish()));
      // Sets the size from before the recording again. A metafile that had none is skipped, so the
      // 1 by 1 minimum of the recording is not imposed on it as a size.
      if (width_ > 0 && height_ > 0) target->SetSize(width_, height_);
    } catch (...) {
      // A destructor must not throw; the recording is lost only when memory ran out.
    }
  }
  core::String ClassName() const override { return u"TMetafileCanvas"; }

 private:
  int32_t target_;
  // Must stay declared ahead of recording_: members are initialised in the order of declaration,
  // and the recording is sized from these two.
  int32_t width_, height_;
  std::unique_ptr<pg::EmfCanvas> recording_;
};

// ---- routines --------------------------------------------------------------------------

Variant CreateObject(const CallArgs& a) {
  // One routine serves the Create of several classes, since the class to build is taken from the
  // call and not from the table row.
  return ValueOfObject(CreateHostObject(a.Program, a.ClassName));
}

CanvasObject& CanvasSelf(HostObject* self) {
  return Self<CanvasObject>(self);
}

// Shared by Draw and StretchDraw, which pass the graphic at different argument positions, 2 and 4.
// Prepared runs before the graphic is tested, so a canvas without a device raises its error even
// when there is nothing to draw; a null or empty graphic on a working canvas is skipped quietly.
void DrawGraphic(const CallArgs& a, const core::Rect& rect, int32_t graphicArg) {
  pg::Graphic* g = ObjectArg<pg::Graphic>(a, graphicArg);
  pg::Canvas& canvas = CanvasSelf(a.Self).Prepared();
  if (g && !g->Empty()) g->Draw(canvas, rect);
}

Variant CanvasDraw(const CallArgs& a) {
  pg::Graphic* g = ObjectArg<pg::Graphic>(a, 2);
  const int32_t x = a.Int(0), y = a.Int(1);
  // The rectangle takes the graphic's own size: a 30 by 40 picture at (10, 20) fills 10, 20, 40,
  // 60. A null graphic gives an empty rectangle, which DrawGraphic then does not use.
  DrawGraphic(a, {x, y, x + (g ? g->Width() : 0), y + (g ? g->Height() : 0)}, 2);
  return Variant(0);
}
Variant CanvasEllipse(const CallArgs& a) {
  CanvasSelf(a.Self).Prepared().Ellipse(a.Int(0), a.Int(1), a.Int(2), a.Int(3));
  return Variant(0);
}
Variant CanvasLineTo(const CallArgs& a) {
  CanvasSelf(a.Self).Prepared().LineTo(a.Int(0), a.Int(1));
  return Variant(0);
}
Variant CanvasMoveTo(const CallArgs& a) {
  CanvasSelf(a.Self).Prepared().MoveTo(a.Int(0), a.Int(1));
  return Variant(0);
}
Variant CanvasRectangle(const CallArgs& a) {
  CanvasSelf(a.Self).Prepared().Rectangle(a.Int(0), a.Int(1), a.Int(2), a.Int(3));
  return Variant(0);
}
Variant CanvasRoundRect(const CallArgs& a) {
  CanvasSelf(a.Self).Prepared().RoundRect(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4),
                                          a.Int(5));
  return Variant(0);
}
Variant CanvasStretchDraw(const CallArgs& a) {
  DrawGraphic(a, {a.Int(0), a.Int(1), a.Int(2), a.Int(3)}, 4);
  return Variant(0);
}
Variant CanvasTextHeight(const CallArgs& a) {
  // Unlike TextWidth, this asks the device for an empty text as well, so it throws on a canvas
  // that has none.
  return Variant(CanvasSelf(a.Self).Prepared().TextExtent(a.Text(0)).Height);
}
Variant CanvasTextOut(const CallArgs& a) {
  CanvasSelf(a.Self).Prepared().TextOut(a.Int(0), a.Int(1), a.Text(2));
  return Variant(0);
}
Variant CanvasTextWidth(const CallArgs& a) {
  const String text = a.Text(0);
  // An empty text is 0 wide without asking for a device, so this case also works on a canvas that
  // cannot draw.
  if (text.empty()) return Variant(0);
  return Variant(CanvasSelf(a.Self).Prepared().TextExtent(text).Width);
}
// X is index 0 and Y index 1; a pixel is written as a one-pixel fill in its colour.
Variant CanvasPixels(const CallArgs& a) {
  CanvasObject& c = CanvasSelf(a.Self);
  const int32_t x = a.Int(0), y = a.Int(1);
  if (a.IsSet()) {
    pg::Canvas& canvas = c.Prepared();
    // The value goes through 64 bits before it is cut to 32, so a colour is accepted as a signed
    // or an unsigned number: -1 and 4294967295 give the same one. The brush set here replaces the
    // script's on the platform canvas, until the next Prepared applies the script's again.
    canvas.SetBrush(
        pg::Brush{static_cast<uint32_t>(fd::VarToInt64(a.Value())), pg::BrushStyle::Solid});
    canvas.FillRect({x, y, x + 1, y + 1});
    return Variant(0);
  }
  // Reading does not go through Prepared, so a canvas without a device or a pixel routine answers
  // -1 and does not throw.
  return Variant(static_cast<int32_t>(c.GetPixel ? c.GetPixel(x, y) : -1));
}

Variant MetafileCanvasCreate(const CallArgs& a) {
  auto* metafile = ObjectArg<pg::GraphicMetafile>(a, 0);
  // The constructor of the canvas takes a reference, so a missing metafile has to be stopped here.
  // The ReferenceDevice argument is not read.
  if (!metafile) RaiseScriptError(msg::kInvalidObject);
  // The reference device is a device-context handle, which has no meaning here.
  return ValueOfObject(AdoptScriptObject(new MetafileCanvasObject(*metafile)));
}

Variant GraphicLoadFromFile(const CallArgs& a) {
  core::FileStream file(a.Text(0), core::FileMode::OpenRead);
  // The graphic reads the file in its own class's way, with no search for a format;
  // PictureLoadFromFile is the one that chooses by content.
  Self<pg::Graphic>(a.Self).LoadFromStream(file);
  return Variant(0);
}
Variant GraphicSaveToFile(const CallArgs& a) {
  // The graphic is written to memory first and the file is touched after that, so an exception
  // while saving leaves an existing file as it was.
  core::MemoryStream bytes;
  Self<pg::Graphic>(a.Self).SaveToStream(bytes);
  core::WriteFileAtomic(a.Text(0), bytes.Data());
  return Variant(0);
}
Variant GraphicHeight(HostObject* self) {
  return Variant(Self<pg::Graphic>(self).Height());
}
// A raster graphic holds no size while it is empty, so setting one side of an empty one
// gives the other side 1 until it is set too.
int32_t OtherSide(const pg::Graphic& g, int32_t side) {
  return side == 0 && dynamic_cast<const pg::RasterGraphic*>(&g) ? 1 : side;
}
void SetGraphicHeight(HostObject* self, const Variant& v) {
  auto& g = Self<pg::Graphic>(self);
  // For an empty bitmap, Height := 50 calls SetSize(1, 50), and Width := 80 after that calls
  // SetSize(80, 50). Without the 1 the first call would pass a zero side and the height would be
  // lost. For a graphic that is not a raster one, a zero side is passed as it is.
  g.SetSize(OtherSide(g, g.Width()), fd::VarToInt32(v));
}
Variant GraphicWidth(HostObject* self) {
  return Variant(Self<pg::Graphic>(self).Width());
}
void SetGraphicWidth(HostObject* self, const Variant& v) {
  auto& g = Self<pg::Graphic>(self);
  g.SetSize(fd::VarToInt32(v), OtherSide(g, g.Height()));
}

// A picture file is read by the first registered format whose content test accepts it.
Variant PictureLoadFromFile(const CallArgs& a) {
  const String name = a.Text(0);
  core::MemoryStream bytes(core::ReadFileBytes(name));
  // The format list gets the bytes and not the name, so a wrong file extension does not matter.
  // The name serves for the error text.
  if (!report::GraphicFormatList().LoadFromStream(Self<pg::Picture>(a.Self), bytes))
    throw pg::GraphicsException(u"Unknown picture format: " + name);
  return Variant(0);
}
Variant PictureSaveToFile(const CallArgs& a) {
  pg::Graphic* g = Self<pg::Picture>(a.Self).GetGraphic();
  // A picture without a graphic writes nothing, so no file is created and an existing one stays.
  if (!g) return Variant(0);
  core::MemoryStream bytes;
  g->SaveToStream(bytes);
  core::WriteFileAtomic(a.Text(0), bytes.Data());
  return Variant(0);
}
Variant PictureHeight(HostObject* self) {
  return Variant(Self<pg::Picture>(self).Height());
}
Variant PictureWidth(HostObject* self) {
  return Variant(Self<pg::Picture>(self).Width());
}

Variant BitmapCanvas(HostObject* self) {
  // The canvas belongs to the table of bitmap canvases, so it is not passed to AdoptScriptObject
  // as the canvas made by MetafileCanvasCreate is.
  return ValueOfObject(CanvasOfBitmap(Self<pg::GraphicBitmap>(self)));
}

// ---- the tables ------------------------------------------------------------------------

const MethodRow kCreateOnly[] = {{u"constructor Create", CreateObject}};
// The routines fetch their arguments by position, so the order of the parameters in a declaration
// and the indexes used in its routine must change together. In Draw, for example, Graphic is
// argument 2.
const MethodRow kCanvasMethods[] = {
    {u"constructor Create", CreateObject},
    {u"procedure Draw(X, Y: Integer; Graphic: TGraphic)", CanvasDraw},
    {u"procedure Ellipse(X1, Y1, X2, Y2: Integer)", CanvasEllipse},
    {u"procedure LineTo(X, Y: Integer)", CanvasLineTo},
    {u"procedure MoveTo(X, Y: Integer)", CanvasMoveTo},
    {u"procedure Rectangle(X1, Y1, X2, Y2: Integer)", CanvasRectangle},
    {u"procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", CanvasRoundRect},
    {u"procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)", CanvasStretchDraw},
    {u"function TextHeight(const Text: string): Integer", CanvasTextHeight},
    {u"procedure TextOut(X, Y: Integer; const Text: string)", CanvasTextOut},
    {u"function TextWidth(const Text: string): Integer", CanvasTextWidth},
};
// One routine handles reading and writing of Pixels and tells them apart with IsSet.
const IndexRow kCanvasIndexes[] = {
    {u"Pixels", u"Integer, Integer", u"TColor", CanvasPixels, false, false}};
const MethodRow kGraphicMethods[] = {
    {u"constructor Create", CreateObject},
    {u"procedure LoadFromFile(const Filename: string)", GraphicLoadFromFile},
    {u"procedure SaveToFile(const Filename: string)", GraphicSaveToFile},
};
const PropertyRow kGraphicProperties[] = {
    {u"Height", u"Integer", GraphicHeight, SetGraphicHeight},
    {u"Width", u"Integer", GraphicWidth, SetGraphicWidth},
};
const MethodRow kPictureMethods[] = {
    {u"procedure LoadFromFile(const Filename: string)", PictureLoadFromFile},
    {u"procedure SaveToFile(const Filename: string)", PictureSaveToFile},
};
// A null setter makes the property read-only: a picture's size comes from the graphic in it.
const PropertyRow kPictureProperties[] = {
    {u"Height", u"Integer", PictureHeight, nullptr},
    {u"Width", u"Integer", PictureWidth, nullptr},
};
const MethodRow kMetafileCanvasMethods[] = {
    {u"constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)", MetafileCanvasCreate}};
const PropertyRow kBitmapProperties[] = {{u"Canvas", u"TCanvas", BitmapCanvas, nullptr}};

// Base classes stand ahead of the classes derived from them. TMetafileCanvas has no class table of
// its own, as MetafileCanvasObject changes the class name and otherwise keeps what it has from
// CanvasObject.
const ClassRow kGraphicsClasses[] = {
    {u"TFont", u"TPersistent", &platform::fonts::Font::StaticClassInfo, kCreateOnly},
    {u"TPen", u"TPersistent", &PenObject::StaticClassInfo, kCreateOnly},
    {u"TBrush", u"TPersistent", &BrushObject::StaticClassInfo, kCreateOnly},
    {u"TCanvas",
     u"TPersistent",
     &CanvasObject::StaticClassInfo,
     kCanvasMethods,
     {},
     kCanvasIndexes},
    {u"TGraphic", u"TPersistent", &pg::Graphic::StaticClassInfo, kGraphicMethods,
     kGraphicProperties},
    {u"TPicture", u"TPersistent", &pg::Picture::StaticClassInfo, kPictureMethods,
     kPictureProperties},
    {u"TMetafile", u"TGraphic", &pg::GraphicMetafile::StaticClassInfo},
    {u"TMetafileCanvas", u"TCanvas", nullptr, kMetafileCanvasMethods},
    {u"TBitmap", u"TGraphic", &pg::GraphicBitmap::StaticClassInfo, {}, kBitmapProperties},
};

// The initialiser of a static runs once in the process, even when modules for several scripts are
// built at the same time, so the three factories are registered a single time.
void RegisterGraphicsFactories() {
  static const bool done = [] {
    RegisterHostFactory(u"TPicture", [](pc::Component*) { return new pg::Picture; });
    RegisterHostFactory(u"TMetafile", [](pc::Component*) { return new pg::GraphicMetafile; });
    RegisterHostFactory(u"TBitmap", [](pc::Component*) { return new pg::GraphicBitmap; });
    return true;
  }();
  (void)done;
}

class GraphicsModule : public RTTIModule {
 public:
  // The factories are registered before the class rows, so the classes that need them can be
  // created as soon as scripts know their names.
  explicit GraphicsModule(Script& script) : RTTIModule(script) {
    RegisterGraphicsFactories();
    // A name already known keeps its first value (the table names a few colours twice).
    for (const pg::ColorIdent& c : pg::ColorIdents())
      script.AddConst(c.Name, u"Integer", Variant(static_cast<int32_t>(c.Value)));
    script.AddEnumSet(u"TFontStyles", u"fsBold, fsItalic, fsUnderline, fsStrikeout");
    script.AddEnum(u"TFontPitch", u"fpDefault, fpVariable, fpFixed");
    // This list and the two after it repeat the names in PenStyles, PenModes and BrushStyles. Both
    // copies need the same names in the same order, so that an ordinal means the same style to a
    // script and to the property table.
    script.AddEnum(u"TPenStyle",
                   u"psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
    script.AddEnum(u"TPenMode",
                   u"pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, "
                   u"pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, "
                   u"pmNotMask, pmXor, pmNotXor");
    script.AddEnum(u"TBrushStyle",
                   u"bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, "
                   u"bsCross, bsDiagCross");
    AddClassRows(script, kGraphicsClasses);
  }
};

}  // namespace graphics_classes

void RegisterGraphicsClasses() {
  // The address of this static identifies the module and is the same on each call; the value is
  // not used.
  static const char key = 0;
  AddRTTIModule(&key,
                [](Script& s) { return std::make_unique<graphics_classes::GraphicsModule>(s); });
}

}  // namespace qv::script::library
