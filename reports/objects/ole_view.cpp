// The OLE object.
#include "reports/objects/ole_view.h"

#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/data/dataset.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;
namespace gr = platform::graphics;

namespace {

// The value itself carries nothing; the initializer exists to register the description text during
// static initialization, ahead of GetDescription looking it up by the same key.
const bool kOleMessages = [] {
  foundation::ReportMessages().Register({{u"obOLE", u"OLE object"}});
  return true;
}();

// The names stand in the order of the OleSizeMode enumerators, so ordinal 0 is fsmClip; keep both
// lists in step.
const pc::EnumInfo& OleSizeModeInfo() {
  static const pc::EnumInfo info{u"TrpSizeMode", {u"fsmClip", u"fsmScale", u"fsmAutoSize"}};
  return info;
}

// Reads from the stream's current position, not its start, in blocks of up to 65536 bytes until
// Read returns zero or less. A 70000-byte stream with full reads takes one whole block and one of
// 4464.
std::vector<uint8_t> StreamBytes(core::Stream& stream) {
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  for (int64_t n; (n = stream.Read(block, sizeof block)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  return bytes;
}

// The OLE symbol: two overlapping documents, 16 pixels square.
void DrawOleSymbol(gr::Canvas& canvas, int32_t x, int32_t y) {
  gr::Pen pen;
  pen.Color = 0x404040;
  canvas.SetPen(pen);
  gr::Brush brush;
  brush.Color = 0xFFFFFF;
  canvas.SetBrush(brush);
  canvas.Rectangle(x, y, x + 11, y + 13);
  brush.Color = 0xE0C080;
  canvas.SetBrush(brush);
  // Drawn second so that it covers the lower right part of the first page, from 5 pixels across
  // and 3 down.
  canvas.Rectangle(x + 5, y + 3, x + 16, y + 16);
  canvas.Line(x + 7, y + 7, x + 14, y + 7);
  canvas.Line(x + 7, y + 10, x + 14, y + 10);
  canvas.Line(x + 7, y + 13, x + 12, y + 13);
}

}  // namespace

void OleContainer::CreateObjectFromFile(const String&, bool) {
  throw core::Exception(u"not supported");
}

OleView::OleView(pc::Component* owner) : StyledView(owner) {
  Font().SetName(u"Tahoma");
  Font().SetSize(8);
}

const ClassInfo& OleView::StaticClassInfo() {
  using O = OleView;
  // The declared defaults of 0 match the member initializers fsmClip and false; change them
  // together.
  static const ClassInfo info(
      u"TrpOLEView", &StyledView::StaticClassInfo(),
      pc::PropertyTable<O>()
          .Enumeration(u"SizeMode", OleSizeModeInfo(), &O::SizeMode, pc::FieldSetter<&O::SizeMode>)
          .Default(0)
          .Boolean(u"Stretched", &O::Stretched, pc::FieldSetter<&O::Stretched>)
          .Default(0)
          .Float(u"Zoom", &O::Zoom, pc::FieldSetter<&O::Zoom>)
          .Take(),
      pc::ComponentFactory<OleView>());
  return info;
}

String OleView::GetDescription() const {
  (void)kOleMessages;
  return foundation::ResourceString(u"obOLE");
}

void OleView::GetData() {
  StyledView::GetData();
  // Without a bound blob field the bytes already held stay as they are.
  if (!IsDataField() || !GetDataSet()->IsBlobField(DataField())) return;
  BlobStream blob;
  GetDataSet()->AssignBlobTo(DataField(), &blob);
  // StreamBytes starts at the current position, so the filled blob has to be rewound first.
  blob.Stream.SetPosition(0);
  ole_ = StreamBytes(blob.Stream);
}

void OleView::Draw(gr::Canvas& canvas, long double scaleX, long double scaleY, long double offsetX,
                   long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  // Zero, negative and tiny zooms are replaced in the property itself, so the 1 outlasts this
  // drawing.
  if (Zoom < 0.0001L) Zoom = 1;
  // Without an OLE server nothing renders the object: every size mode shows the symbol.
  const core::Rect box = PixelRect();
  if (box.Right > box.Left && box.Bottom > box.Top)
    DrawOleSymbol(canvas, box.Left + 1, box.Top + 2);
  // Comes last so the frame lies over the symbol.
  RenderFrame();
}

void OleView::DefineProperties(pc::Filer& filer) {
  StyledView::DefineProperties(filer);
  filer.DefineBinaryProperty(
      u"OLE", [this](core::Stream& stream) { ole_ = StreamBytes(stream); },
      [this](core::Stream& stream) {
        // An empty vector's data() may be null, so nothing is written then.
        if (!ole_.empty()) stream.Write(ole_.data(), static_cast<int64_t>(ole_.size()));
      },
      !ole_.empty());
}

void RegisterOleObject() {
  pc::RegisterClass(OleView::StaticClassInfo());
  // The registry is handed a pointer to a function-local static, which lives until the program
  // ends.
  RegisterReportObject({.Info = &OleView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
