// The PDF view.
#include "reports/objects/pdfview/pdf_view.h"

#include <cmath>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;
namespace gr = platform::graphics;

namespace {

// The initializer registers the text during static initialization, so that GetDescription can look
// it up by name.
const bool kPdfViewMessages = [] {
  foundation::ReportMessages().Register({{u"obPDF", u"PDF object"}});
  return true;
}();

constexpr char16_t kEmptyPdfDocument[] = u"Empty document.";

const pc::EnumInfo& DetailStretchModeInfo() {
  static const pc::EnumInfo info{u"TDetailStretchMode",
                                 {u"pdOneToOneStrongStretch", u"pdOneToOneNormalize",
                                  u"pdManyToOneNormalize", u"pdOneToOneNormalizeAutoRotation"}};
  return info;
}

// Reads from the stream's current position to its end without rewinding; LoadPDFFromStream rewinds
// first, while the PDFStream reader takes the stream as it is given.
std::vector<uint8_t> PdfStreamBytes(core::Stream& stream) {
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  for (int64_t n; (n = stream.Read(block, sizeof block)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  return bytes;
}

// The published options in the order they are stored.
constexpr PdfDrawOption kPublishedDrawOptions[] = {
    PdfDrawOption::pdoAnnotations,   PdfDrawOption::pdoLCDOptimized,
    PdfDrawOption::pdoNoNativeText,  PdfDrawOption::pdoGrayScale,
    PdfDrawOption::pdoNoCatch,       PdfDrawOption::pdoLimitedImageCacheSize,
    PdfDrawOption::pdoForceHalftone, PdfDrawOption::pdoPrintTextWithGDI,
    PdfDrawOption::pdoFastDraw};

// One instance per option gives the property table a plain function address for each bit.
template <PdfDrawOption kOption>
bool GetDrawOption(const DrawOptions& o) {
  return o.Get(kOption);
}
template <PdfDrawOption kOption>
void SetDrawOption(DrawOptions& o, bool on) {
  o.Set(kOption, on);
}

// Lines of at most `width` pixels, broken between words (a word longer than the line is
// broken between characters).
std::vector<String> WrapPdfErrorText(gr::Canvas& canvas, const String& text, int32_t width) {
  std::vector<String> lines;
  String line;
  auto fits = [&](const String& s) { return canvas.TextExtent(s).Width <= width; };
  size_t i = 0;
  while (i <= text.size()) {
    if (i == text.size() || text[i] == u'\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\n') ++end;
    String word = text.substr(i, end - i);
    const String joined = line.empty() ? word : line + u' ' + word;
    if (fits(joined) || line.empty()) {
      if (!fits(joined)) {
        // One word wider than the line: as many characters as fit on each line.
        for (char16_t c : word) {
          // A line takes at least one character before it can be closed, so a width narrower than
          // a character gives one character a line.
          if (!line.empty() && !fits(line + c)) {
            lines.push_back(line);
            line.clear();
          }
          line += c;
        }
      } else {
        line = joined;
      }
    } else {
      lines.push_back(line);
      line = word;
    }
    i = end;
    while (i < text.size() && text[i] == u' ') ++i;
    // The break is needed because the loop also runs with `i` at the end of the text, where it
    // would add an extra empty line.
    if (i == text.size()) {
      lines.push_back(line);
      break;
    }
  }
  return lines;
}

}  // namespace

// ---- draw options ----

const pc::ClassInfo& DrawOptions::StaticClassInfo() {
  using D = DrawOptions;
  using O = PdfDrawOption;
  // The printing and metafile bits are not published: PaintPage adds them to a local copy of the
  // options for a single drawing.
  static const pc::ClassInfo info(
      u"TrpDrawOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Boolean(u"Annotations", &GetDrawOption<O::pdoAnnotations>,
                   &SetDrawOption<O::pdoAnnotations>)
          .Default(0)
          .Boolean(u"LCDOptimized", &GetDrawOption<O::pdoLCDOptimized>,
                   &SetDrawOption<O::pdoLCDOptimized>)
          .Default(0)
          .Boolean(u"NoNativeText", &GetDrawOption<O::pdoNoNativeText>,
                   &SetDrawOption<O::pdoNoNativeText>)
          .Default(0)
          .Boolean(u"GrayScale", &GetDrawOption<O::pdoGrayScale>, &SetDrawOption<O::pdoGrayScale>)
          .Default(0)
          .Boolean(u"NoCatch", &GetDrawOption<O::pdoNoCatch>, &SetDrawOption<O::pdoNoCatch>)
          .Default(0)
          .Boolean(u"LimitedImageCacheSize", &GetDrawOption<O::pdoLimitedImageCacheSize>,
                   &SetDrawOption<O::pdoLimitedImageCacheSize>)
          .Default(0)
          .Boolean(u"ForceHalftone", &GetDrawOption<O::pdoForceHalftone>,
                   &SetDrawOption<O::pdoForceHalftone>)
          .Default(0)
          .Boolean(u"PrintTextWithGDI", &GetDrawOption<O::pdoPrintTextWithGDI>,
                   &SetDrawOption<O::pdoPrintTextWithGDI>)
          .Default(0)
          .Boolean(u"FastDraw", &GetDrawOption<O::pdoFastDraw>, &SetDrawOption<O::pdoFastDraw>)
          .Default(0)
          .Take());
  return info;
}

// The object keeps no bits of its own. Both accessors work on PDFDrawOptions of the view it
// belongs to, so a change here takes effect at the view's next drawing.
bool DrawOptions::Get(PdfDrawOption option) const {
  return (whose_->PDFDrawOptions & PdfDrawOptionBit(option)) != 0;
}

void DrawOptions::Set(PdfDrawOption option, bool on) {
  if (on)
    whose_->PDFDrawOptions |= PdfDrawOptionBit(option);
  else
    whose_->PDFDrawOptions &= ~PdfDrawOptionBit(option);
}

// Copies just the published bits and leaves the target's other bits as they are. A source of
// another class is handed to the base class.
void DrawOptions::Assign(const pc::Persistent& source) {
  const auto* other = dynamic_cast<const DrawOptions*>(&source);
  if (!other) return pc::Persistent::Assign(source);
  for (const PdfDrawOption option : kPublishedDrawOptions) Set(option, other->Get(option));
}

// ---- the view ----

PDFView::PDFView(pc::Component* owner) : Stretcheable(owner), drawOptions_(*this) {}
PDFView::~PDFView() = default;

const ClassInfo& PDFView::StaticClassInfo() {
  using P = PDFView;
  // PagesRange is stored during a run even when empty, since BeforePrint has blanked it and the
  // parts must be read back without a range. DataLink has its own condition because its getter
  // creates the object.
  static const ClassInfo info(
      u"TrpPDFView", &Stretcheable::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Integer(u"Rotation", &P::Rotation, &P::SetRotation)
          .Default(0)
          .String(u"FileLink", &P::FileLink, &P::SetFileLink)
          .Object(u"DataLink", [](P& p) -> pc::Persistent* { return &p.GetDataLink(); })
          .StoredWhen([](const P& p) {
            // Looks at `dataLink_` directly, because GetDataLink would create a link merely by
            // being asked.
            return p.HasDataLink() && DataLink::IsDataLinkStored(p.dataLink_.get(), false);
          })
          .Enumeration(u"DetailStretchMode", DetailStretchModeInfo(), &P::GetDetailStretchMode,
                       &P::SetDetailStretchMode)
          .String(u"Password", &P::Password, &P::SetPassword)
          .Object(u"DrawOptions", [](P& p) -> pc::Persistent* { return &p.GetDrawOptions(); })
          .String(u"PagesRange", &P::PagesRange, &P::SetPagesRange)
          .StoredWhen([](const P& p) { return p.running_ || !p.pagesRange_.empty(); })
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
          .Default(0)
          .Object(u"Fill", [](P& p) -> pc::Persistent* { return &p.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Object(u"Frame", [](P& p) -> pc::Persistent* { return &p.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .String(u"Style", &View::Style, &View::SetStyle)
          .Take(),
      pc::ComponentFactory<PDFView>());
  return info;
}

String PDFView::GetDescription() const {
  (void)kPdfViewMessages;
  return foundation::ResourceString(u"obPDF");
}

// Created on first request, so a view that never uses a link has a null `dataLink_`; the other
// methods pass that pointer on as it is.
report::DataLink& PDFView::GetDataLink() {
  if (!dataLink_) dataLink_ = std::make_unique<report::DataLink>();
  return *dataLink_;
}

// During a run `pagesRange_` is blank and the real range is in `runRange_`, so loads in the middle
// of a run still apply it.
const String& PDFView::LoadRange() const {
  return running_ ? runRange_ : pagesRange_;
}

void PDFView::LoadMemory() {
  // LoadFromBytes takes its bytes by value, so this passes a copy and `memory_` stays available
  // for reloading and storing.
  document_.LoadFromBytes(memory_, password_, LoadRange());
}

void PDFView::SetPassword(const String& v) {
  password_ = v;
  // Reloading here makes the order of setting password and content irrelevant: content that failed
  // to open is tried again once its password arrives.
  if (!memory_.empty()) LoadMemory();
}

void PDFView::SetPagesRange(const String& v) {
  const String range = core::Trim(v);
  // A change during a run goes to `runRange_`, which AfterPrint copies back into `pagesRange_`, so
  // it outlives the run.
  String& kept = running_ ? runRange_ : pagesRange_;
  if (range == kept) return;
  kept = range;
  if (!memory_.empty()) LoadMemory();
}

// The password given applies to this load alone. It is not kept in `password_`, which later
// reloads through LoadMemory use.
void PDFView::LoadPDFFromStream(core::Stream& stream, const String& password) {
  stream.SetPosition(0);
  memory_ = PdfStreamBytes(stream);
  document_.LoadFromBytes(memory_, password, LoadRange());
}

void PDFView::LoadFromFile(const String& fileName) {
  try {
    memory_ = core::ReadFileBytes(fileName);
  } catch (const core::Exception& e) {
    memory_.clear();
    // Clear must precede SetErrorText: while an earlier load error is held as strong, the new text
    // would be ignored.
    document_.Clear();
    document_.SetErrorText(e.Message());
    return;
  }
  document_.LoadFromBytes(memory_, password_, LoadRange());
}

void PDFView::ClearPDF() {
  memory_.clear();
  document_.Clear();
}

bool PDFView::IsOneToOne() const {
  return detailStretchMode_ != DetailStretchMode::pdManyToOneNormalize;
}

// A file link takes precedence over the data field, which is not read at all while a link is set.
// Text with a "[" is expanded as expressions first.
void PDFView::GetData() {
  Stretcheable::GetData();
  if (!fileLink_.empty()) {
    const String name =
        fileLink_.find(u'[') != String::npos ? ExpandExpressions(fileLink_, true) : fileLink_;
    // A missing file leaves the document as it was.
    if (core::FileExists(name)) LoadFromFile(name);
  } else if (IsDataField()) {
    if (GetDataSet()->IsBlobField(DataField())) {
      BlobStream blob;
      GetDataSet()->AssignBlobTo(DataField(), &blob);
      LoadPDFFromStream(blob.Stream, password_);
    } else {
      // A field that is not a blob is read as text, and its UTF-8 bytes are loaded as the
      // document.
      const std::string text = core::U8(foundation::VarToText(GetDataSet()->GetValue(DataField())));
      core::MemoryStream stream(text.data(), text.size());
      LoadPDFFromStream(stream, password_);
    }
  }
}

// Always asks for 10 more than the engine's page height, or than the view's own height without an
// engine, whatever the document holds. The value is kept because DrawPart returns it for each
// part.
long double PDFView::CalcHeight() {
  Report* report = GetReport();
  CustomEngine* engine = report ? report->GetEngine() : nullptr;
  defHeight_ = (engine ? engine->PageHeight() : Height()) + 10;
  return defHeight_;
}

void PDFView::BeforePrint() {
  Stretcheable::BeforePrint();
  DataLink::SaveState(dataLink_.get());
  // DrawPart overwrites `memory_` with the bytes of one part, so the full content is set aside
  // here for AfterPrint.
  tempStream_ = memory_;
  drawPartIndex_ = 1;
  // The padding stays at -1 unless DrawPart reaches the last part in a mode that measures its
  // fitted height.
  lastPadding_ = -1;
  hasNextDataPart_ = true;
  // The parts written during the run hold only their own pages: they are stored, and so
  // read back, without the range, which the loaded document has applied already.
  runRange_ = pagesRange_;
  // The field is cleared directly, since SetPagesRange would reload the document.
  pagesRange_.clear();
  running_ = true;
  partDrawn_ = false;
}

// Puts back what BeforePrint set aside; without it the view would keep the bytes of its last part
// and an empty range. The base class comes last, mirroring BeforePrint.
void PDFView::AfterPrint() {
  drawPartIndex_ = 1;
  memory_ = tempStream_;
  pagesRange_ = runRange_;
  running_ = false;
  DataLink::RestoreState(dataLink_.get());
  Stretcheable::AfterPrint();
}

// Shrinks the rectangle to the page's proportions, keeping left and top. A 600 by 800 page in 300
// by 300 gets width 300 * 600 / 800 = 225; in 300 by 600 it gets height 300 * 800 / 600 = 400.
// Bottom comes before right in the parameters, which is easy to mix up since all are of one type.
bool PDFView::FitPageRect(int32_t& left, int32_t& top, int32_t& bottom, int32_t& right) {
  double ph = std::round(document_.PageHeight()), pw = std::round(document_.PageWidth());
  // The view's own quarter turn swaps the sides before they are compared with the rectangle.
  if (rotation_ == 90 || rotation_ == 270) std::swap(ph, pw);
  if (ph == 0) ph = 1;
  if (pw == 0) pw = 1;
  const double width = right == left ? 1 : right - left;
  const double height = bottom - top;
  const double g = height / width;
  bool turned = false;
  // Turns the page when one of page and rectangle is upright and the other lies flat: 600 by 800
  // in a 400 by 300 rectangle is swapped to 800 by 600 and fills it. The caller must pass the
  // result to PaintPage, or the page is drawn unturned in a rectangle fitted for the turned one.
  if (detailStretchMode_ == DetailStretchMode::pdOneToOneNormalizeAutoRotation &&
      ((ph / pw > 1 && g < 1) || (ph / pw < 1 && g > 1))) {
    std::swap(ph, pw);
    turned = true;
  }
  const double h = ph / pw;
  if (g < h)
    right = left + static_cast<int32_t>(std::lround(height * pw / ph));
  else if (g > h)
    bottom = top + static_cast<int32_t>(std::lround(width * ph / pw));
  return turned;
}

// Puts the next part's pages into `memory_` as a file of their own, moves `drawPartIndex_` on and
// sets whether more follow. `document_` keeps all its pages, only its current page changes. On an
// error or without pages it returns 0 and ends the splitting.
long double PDFView::DrawPart() {
  partDrawn_ = true;
  if (!document_.ErrorText().empty() || document_.PageCount() == 0) {
    hasNextDataPart_ = false;
    return 0;
  }
  const long double result = defHeight_;
  const int32_t count = document_.PageCount();
  PdfDocument part;
  part.NewDocument();
  const int32_t viewHeight = static_cast<int32_t>(std::lround(static_cast<double>(Height())));
  const int32_t viewWidth = static_cast<int32_t>(std::lround(static_cast<double>(Width())));
  if (IsOneToOne()) {
    // `drawPartIndex_` counts from 1, as range text does, so it serves directly as a range of one
    // page.
    part.ImportPages(document_, core::IntToStr(drawPartIndex_));
    hasNextDataPart_ = drawPartIndex_ < count;
    if (!hasNextDataPart_ && detailStretchMode_ == DetailStretchMode::pdOneToOneNormalize &&
        GetStretchMode() != StretchMode::MaxHeight) {
      // SetPageIndex counts from 0, hence the subtraction.
      document_.SetPageIndex(drawPartIndex_ - 1);
      int32_t left = 0, top = 0, bottom = viewHeight, right = viewWidth;
      FitPageRect(left, top, bottom, right);
      // The padding is the fitted height less the view's height: a last page fitted to 300 in a
      // view 400 high gives -100.
      lastPadding_ = (bottom - top) - Height();
    }
    ++drawPartIndex_;
  } else {
    long double total = 0;
    while (true) {
      // Here the index names a page not yet taken, so the last page itself still counts; the
      // one-to-one branch asks after taking its page and compares with "<". Checking before each
      // page also means that no empty part follows the last one.
      hasNextDataPart_ = drawPartIndex_ <= count;
      // With smMaxHeight the collection stops at the last page too.
      if (!hasNextDataPart_) {
        if (GetStretchMode() != StretchMode::MaxHeight) lastPadding_ = total - Height();
        break;
      }
      document_.SetPageIndex(drawPartIndex_ - 1);
      int32_t left = 0, top = 0, bottom = viewHeight, right = viewWidth;
      FitPageRect(left, top, bottom, right);
      total += bottom - top;
      // The page that does not fit stays for the next part, as the index has not moved. In a view
      // 300 by 900, pages of 600 by 800 take 400 each: two make 800, the third would make 1200.
      // FitPageRect never makes a page higher than the view, so each part takes at least one page
      // and the splitting ends.
      if (total > viewHeight) break;
      part.ImportPages(document_, core::IntToStr(drawPartIndex_));
      ++drawPartIndex_;
    }
  }
  memory_ = part.SaveToBytes();
  return result;
}

// With DontStretch there is no further part, however many pages remain.
bool PDFView::HasNextDataPart(long double) const {
  return hasNextDataPart_ && GetStretchMode() != StretchMode::DontStretch;
}

// `lastPadding_` is usually negative and takes off the height that the last part leaves blank:
// free space 500, saved height 400 and padding -100 give 0.
long double PDFView::GetLastShiftAmount(long double freeSpace) const {
  return freeSpace - SaveHeight() + lastPadding_;
}

// Any angle other than 90, 180 or 270 counts as unturned.
int32_t PDFView::QuarterTurns() const {
  switch (rotation_) {
    case 90:
      return 1;
    case 180:
      return 2;
    case 270:
      return 3;
    default:
      return 0;
  }
}

void PDFView::PaintPage(gr::Canvas& canvas, const core::Rect& rect, bool turned) {
  int32_t turns = QuarterTurns();
  // The automatic turn comes on top of the view's own rotation and wraps: at 270 degrees it gives
  // (3 + 1) % 4 = 0.
  if (turned) turns = (turns + 1) % 4;
  // A local copy, so the bits added for this canvas never reach the stored options.
  uint32_t options = PDFDrawOptions;
  if (canvas.IsPrinterCanvas()) {
    options |= PdfDrawOptionBit(PdfDrawOption::pdoPrinting);
    options &= ~PdfDrawOptionBit(PdfDrawOption::pdoFastDraw);
  }
  if (IsDrawingToMetafile()) options |= PdfDrawOptionBit(PdfDrawOption::pdoUseMetafile);
  document_.Paint(canvas, rect, options, turns);
}

// Draws inside the view's pixel bounds, so these must be set beforehand, by PrepareDraw in Draw or
// directly in EditorDraw.
void PDFView::DrawErrorText(gr::Canvas& canvas) {
  platform::fonts::Font font;
  font.SetName(u"Arial");
  font.SetSize(std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(10 * ScaleY())))));
  font.SetColor(0x0000FF);
  canvas.SetFont(font);
  gr::Brush clear;
  clear.Style = gr::BrushStyle::Clear;
  canvas.SetBrush(clear);
  const core::Rect box{x_ + 1, y_ + 2, x1_ + 1, y1_ + 2};
  canvas.SaveClip();
  canvas.IntersectClipRect(box);
  int32_t y = box.Top;
  for (const String& line : WrapPdfErrorText(canvas, document_.ErrorText(), box.Right - box.Left)) {
    // Lines starting below the box are skipped; one that only partly fits is cut by the clip.
    if (y >= box.Bottom) break;
    canvas.TextOut(box.Left, y, line);
    y += std::max(1, canvas.TextExtent(u"Wg").Height);
  }
  canvas.RestoreClip();
}

void PDFView::Draw(gr::Canvas& canvas, long double scaleX, long double scaleY, long double offsetX,
                   long double offsetY) {
  if (Height() < 0) SetHeight(-Height());
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  // The text set here stays on the document until it is cleared or loaded again, so DrawPart then
  // treats it as failed too.
  if (document_.PageCount() == 0 && document_.ErrorText().empty())
    document_.SetErrorText(kEmptyPdfDocument);
  if (!document_.ErrorText().empty()) {
    RenderBackground();
    DrawErrorText(canvas);
  } else if (detailStretchMode_ == DetailStretchMode::pdManyToOneNormalize) {
    const int32_t start = y_ - static_cast<int32_t>(std::lround(static_cast<double>(scaleY)));
    // Taken before `y1_` can shrink below. Both passes of `stack` fit pages against this same
    // height, so the drawing pass gets the rectangles the measuring pass found.
    const int32_t pixelHeight = y1_ - y_;
    // Calls `each` with the fitted rectangle of every page that fits, stacked downwards.
    auto stack = [&](auto each) {
      int32_t top = start;
      for (int32_t i = 0; i < document_.PageCount(); ++i) {
        document_.SetPageIndex(i);
        int32_t left = x_, t = top, bottom = top + pixelHeight, right = x1_;
        FitPageRect(left, t, bottom, right);
        // The first page that would cross the lower edge ends the stack, even if a later, shorter
        // one would fit.
        if (bottom > y1_) break;
        each(core::Rect{left, t, right, bottom});
        top = bottom;
      }
    };
    if (GetStretchMode() != StretchMode::MaxHeight) {
      // Stays -1 when no page fits, which leaves the lower edge where it was.
      int32_t end = -1;
      stack([&](const core::Rect& r) { end = r.Bottom; });
      if (end >= 0) y1_ = end;
    }
    // The background waits for the measuring pass so that it ends where the last page does.
    RenderBackground();
    const StretchMode saved = GetStretchMode();
    (void)saved;
    stack([&](const core::Rect& r) {
      // The stacked pages are drawn as fitted, never turned.
      PaintPage(canvas, r, false);
    });
    // Stacking moved the current page, so the first one is selected again.
    document_.SetPageIndex(0);
  } else {
    core::Rect r = PixelRect();
    bool turned = false;
    if (detailStretchMode_ != DetailStretchMode::pdOneToOneStrongStretch) {
      // With MaxHeight only the page's rectangle shrinks, and the view keeps its full bounds;
      // otherwise the bounds themselves shrink, so background and frame close around the page.
      if (GetStretchMode() == StretchMode::MaxHeight) {
        turned = FitPageRect(r.Left, r.Top, r.Bottom, r.Right);
      } else {
        turned = FitPageRect(x_, y_, y1_, x1_);
        r = PixelRect();
      }
    }
    RenderBackground();
    PaintPage(canvas, r, turned);
  }
  if (!IsDrawingToMetafile()) RenderFrame();
}

// Draws the current page over the whole rectangle without fitting it. A view with neither pages
// nor an error draws nothing.
void PDFView::EditorDraw(gr::Canvas& canvas, const core::Rect& rect) {
  x_ = rect.Left, y_ = rect.Top, x1_ = rect.Right, y1_ = rect.Bottom;
  if (!document_.ErrorText().empty())
    DrawErrorText(canvas);
  else if (document_.PageCount() > 0)
    PaintPage(canvas, rect, false);
}

void PDFView::DefineProperties(pc::Filer& filer) {
  Stretcheable::DefineProperties(filer);
  filer.DefineBinaryProperty(
      u"PDFStream",
      [this](core::Stream& stream) {
        // Password and PagesRange may be read before or after this stream: their setters reload
        // once `memory_` is filled.
        memory_ = PdfStreamBytes(stream);
        LoadMemory();
      },
      [this](core::Stream& stream) {
        std::vector<uint8_t> firstPart;
        // Once DrawPart has run, `memory_` already holds the current part and is written as it is.
        // Outside a run the full content is written.
        if (running_ && !partDrawn_ && document_.PageCount() > 0 && document_.ErrorText().empty()) {
          // Printed whole without being split: the first part is what it shows.
          const std::vector<uint8_t> memory = memory_;
          const int32_t index = drawPartIndex_;
          const bool next = hasNextDataPart_;
          const long double padding = lastPadding_;
          // DrawPart changes `memory_`, the index, the padding and both flags. All are put back
          // afterwards, so storing the view does not use up a part of the run, and `partDrawn_`
          // returns to false so that storing again gives the same first part.
          DrawPart();
          firstPart.swap(memory_);
          memory_ = memory;
          drawPartIndex_ = index;
          hasNextDataPart_ = next;
          lastPadding_ = padding;
          partDrawn_ = false;
        }
        // An empty first part falls back to `memory_`, and empty content writes nothing.
        const std::vector<uint8_t>& bytes = firstPart.empty() ? memory_ : firstPart;
        if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
      },
      true);
}

bool PDFView::LoadDataLinkContent(core::Stream& stream, StringView) {
  LoadPDFFromStream(stream, password_);
  // Success is judged by the error text, since load failures do not reach here as exceptions.
  return document_.ErrorText().empty();
}

void PDFView::ClearDataLinkContent() {
  ClearPDF();
}

String PDFView::GetDataLink(DataLinkLoadMethod method) {
  // Passes the pointer itself, which may be null, instead of calling the other GetDataLink, which
  // would create a link.
  return DataLink::GetLink(dataLink_.get(), method);
}

bool PDFView::IsExpressionDataLink() {
  return DataLink::IsExpressionLink(dataLink_.get());
}

void RegisterPDFViewObject() {
  pc::RegisterClass(PDFView::StaticClassInfo());
  RegisterReportObject(
      {.Info = &PDFView::StaticClassInfo(), .Category = u"Other", .ImageIndex = 85});
}

}  // namespace qv::report
