// The PDF export filter: option rules, Start, the pages with their frame and content
// streams, the router, clipping and Finish.
#include "reports/export/pdf/pdf_export.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/random.h"
#include "platform/fonts/font.h"
#include "platform/fonts/font_coverage.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/text/case_mapping.h"
#include "platform/text/locale_format.h"
#include "platform/text/time_zone.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/common/outline_nodes.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/crypto_hashes.h"
#include "reports/export/pdf/emf_interpreter.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "reports/export/pdf/pdf_fonts.h"
#include "reports/export/pdf/pdf_signature.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/signature_view.h"
#include "reports/model/views/view.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/list_control_view.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

std::string FloatText2(long double v) {
  return core::U8(foundation::FloatToText(v, 2, u'.'));
}

std::string PDFNumber(int decimals, long double v) {
  return core::U8(FormatPDFNumber(decimals, v));
}

// Two digits, zero-padded.
std::string Two(int32_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// True takes the memo away from ExportMemoText in ExportView; it is then drawn by the metafile
// route instead. One feature is enough: rotation, character spacing, HTML tags, tabs, CJK or
// private-use characters, or a font that needs a fallback. Fonts of the symbol charset skip the
// fallback test.
bool NeedsMetafile(CustomMemoView& memo) {
  const String text = memo.GetText();
  // Tabs and characters the font lacks are laid out by the text layout, which sets them.
  return (memo.AllowHTMLTags() && HasHTMLTags(text)) || memo.ReducedAngle() != 0 ||
         memo.CharSpacing() != 0 || HasCJKCharacters(text) || HasPrivateUseCharacters(text) ||
         text.find(u'\t') != String::npos ||
         (memo.Font().Charset() != platform::fonts::kSymbolCharset &&
          platform::fonts::NeedsFontFallback(memo.Font().Name(), text));
}

}  // namespace

// The exporter's constructor calls this for every instance; the once flag is handed on so that the
// messages are registered a single time.
void RegisterPDFExportMessages() {
  static std::once_flag once;
  RegisterExportMessages(once, {{u"PDFexport", u"Adobe Acrobat PDF"},
                                {u"PDFexportFilter", u"Adobe Acrobat PDF file (*.pdf)|*.pdf"}});
}

// ---------------------------------------------------------------- engine state

PDFEngineState::PDFEngineState(PDFExport& exporter, long double height)
    : export_(exporter),
      height_(exporter.height_),
      marginTop_(exporter.marginTop_),
      marginLeft_(exporter.marginLeft_) {
  // The initialiser list has already copied the exporter's height and margins, so they can be
  // replaced here. The exporter must outlive this object, since RestoreState writes back through
  // the reference.
  exporter.height_ = height;
  exporter.marginTop_ = 0;
  exporter.marginLeft_ = 0;
}

PDFEngineState::~PDFEngineState() {
  RestoreState();
}

// Works once: after an explicit call the destructor does nothing, so values the exporter has
// received in the meantime are not overwritten.
void PDFEngineState::RestoreState() {
  if (restored_) return;
  restored_ = true;
  export_.height_ = height_;
  export_.marginTop_ = marginTop_;
  export_.marginLeft_ = marginLeft_;
}

// ---------------------------------------------------------------- options

PDFExport::PDFExport(platform::components::Component* owner) : BaseDialogExportFilter(owner) {
  // Must come before the ResourceString call below, which looks up one of the texts registered
  // here.
  RegisterPDFExportMessages();
  FilterDesc = foundation::ResourceString(u"PDFexportFilter");
  poh_.SetXObjects(&xObjects_);
  // Gives the methods that write to outStream_ a stream before the first page; StartPage replaces
  // it with the page's own.
  outStream_ = std::make_unique<core::MemoryStream>();
  fonts_ = std::make_unique<PDFGlobalFonts>();
}

// A stream still open belongs to the transport, which frees or discards it.
PDFExport::~PDFExport() = default;

String PDFExport::GetExportType(ExportType) const {
  return u"pdf";
}

String PDFExport::GetDescription() const {
  return foundation::ResourceString(u"PDFexport");
}

// A request to turn embedding off has no effect in PDF/A mode, which requires embedded fonts. The
// object writer receives the resulting value, not the requested one.
void PDFExport::SetEmbeddedFonts(bool on) {
  embeddedFonts_ = on || IsPDFA();
  poh_.SetEmbeddedFonts(embeddedFonts_);
}

void PDFExport::SetPartialEmbedding(bool on) {
  partialEmbedding_ = on;
  poh_.SetPartialEmbedding(on);
}

// The request is tested against the version and standard set at the time of the call, so these
// have to be set before it.
void PDFExport::SetInteractiveForms(bool on) {
  interactiveForms_ = on && version_ != PDFVersion::pv14 && standard_ == PDFStandard::psNone;
}

void PDFExport::SetTransparency(bool on) {
  transparency_ = on && !IsPDFA_1();
}

void PDFExport::SetPdfA(bool on) {
  SetPDFStandard(on ? PDFStandard::psPDFA_2a : PDFStandard::psNone);
}

// Choosing a PDF/A standard turns font embedding on, and the PDF/A-1 family also turns
// transparency off. Going back to psNone does not undo this: both options keep the values they
// then have.
void PDFExport::SetPDFStandard(PDFStandard standard) {
  standard_ = standard;
  // A copy is passed, so version_ changes only if PDFVersionForStandard reports that the standard
  // calls for a version.
  PDFVersion version = version_;
  if (PDFVersionForStandard(standard, version)) version_ = version;
  if (IsPDFA()) SetEmbeddedFonts(true);
  if (IsPDFA_1()) transparency_ = false;
  pdfA_ = IsPDFA();
}

// In PDF/A mode the version follows the standard, and a different request is ignored without an
// error.
void PDFExport::SetPDFVersion(PDFVersion version) {
  if (!IsPDFA()) version_ = version;
}

void PDFExport::SetProtectionFlags(PDFEncBits flags) {
  protectionFlags_ = flags;
  // The numeric permission value is kept beside the flags because PrepareEncryption feeds it into
  // the file key.
  encBits_ = PDFPermissionValue(flags);
}

// Original image size and a fixed resolution exclude each other: turning this on sets the
// resolution to 0, and SetPictureDPI with a positive value turns this off. A resolution of 0
// leaves this option as it was.
void PDFExport::SetSaveOriginalImages(bool on) {
  saveOriginalImages_ = on;
  if (on) pictureDPI_ = 0;
}

void PDFExport::SetPictureDPI(int32_t dpi) {
  pictureDPI_ = dpi;
  if (dpi > 0) saveOriginalImages_ = false;
}

void PDFExport::SetCurvePrecision(int32_t precision) {
  curvePrecision_ = std::clamp(precision, 0, 2);
}

// ---------------------------------------------------------------- strings

std::string PDFExport::PrepareLinkTarget(core::StringView text) {
  // A literal string in parentheses is possible if every character is printable ASCII and the
  // parentheses balance. "a(b)" gives "(a(b))". In ")(" the count ends at zero, but it falls below
  // zero on the way, so that text takes the hexadecimal form.
  bool literal = true;
  int depth = 0;
  for (char16_t c : text) {
    if (c < 32 || c > 126) {
      literal = false;
      break;
    }
    if (c == u'(') ++depth;
    if (c == u')' && --depth < 0) {
      literal = false;
      break;
    }
  }
  if (depth != 0) literal = false;
  std::string out;
  if (literal) {
    out = "(";
    for (char16_t c : text) out += static_cast<char>(c);
    out += ")";
  } else {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out = "<";
    // Writes each UTF-16 unit as four digits, highest first: U+00E9 becomes 00E9.
    for (char16_t c : text)
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    out += ">";
  }
  // Doubles the backslashes, since a single one starts an escape in a literal string. The
  // hexadecimal form has none and passes unchanged.
  std::string escaped;
  escaped.reserve(out.size());
  for (char c : out) {
    escaped += c;
    if (c == '\\') escaped += '\\';
  }
  return escaped;
}

// The bias is UTC minus local time, so its sign is the reverse of the one written. A bias of -120
// gives "+02'00'" with the apostrophe, which also gets a closing one, and "+02:00" with the colon.
// Zero gives a plus sign.
std::string PDFExport::TimeZoneSuffix(int32_t biasMinutes, char separator) {
  const char sign = biasMinutes > 0 ? '-' : '+';
  const int32_t a = std::abs(biasMinutes);
  std::string s(1, sign);
  s += Two(a / 60);
  s += separator;
  s += Two(a % 60);
  if (separator == '\'') s += '\'';
  return s;
}

// ---------------------------------------------------------------- geometry

PDFRectF PDFExport::GetObjectRect(const View& view) const {
  const ObjectBounds b = GetObjectBounds(view);
  return {X(b.Left), Y(b.Top), X(b.Right), Y(b.Bottom)};
}

PDFRectF PDFExport::GetClipRect(const View& view, bool inward) const {
  const Frame& frame = view.GetFrame();
  // Gives the outward shift of one side. A single line of width 1 gives 0.5, a double one 1.5 +
  // 0.3 = 1.8. Inward, the shift is negative and larger by half the line width: -1 and -2.3. A
  // side without a frame line gives 0.
  auto amount = [&](FrameType side, const FrameLine& line) -> long double {
    if (!frame.Typ().Has(side)) return 0;
    const long double w = line.Width();
    const long double s = line.Style() == FrameStyle::Double ? 1.5L * w + 0.3L : w / 2;
    return inward ? -(w / 2 + s) : s;
  };
  // The shadow lies to the right and below within the object's size, so it is taken off those two
  // sides only.
  const long double shadow = frame.DropShadow() ? frame.ShadowWidth() : 0;
  const long double left = view.AbsLeft(), top = view.AbsTop();
  return {X(left - amount(FrameType::Left, frame.LeftLine())),
          Y(top - amount(FrameType::Top, frame.TopLine())),
          X(left + view.Width() + amount(FrameType::Right, frame.RightLine()) - shadow),
          Y(top + view.Height() + amount(FrameType::Bottom, frame.BottomLine()) - shadow)};
}

PDFRectF PDFExport::GetBoundsRect(View& view, bool formMode) const {
  foundation::RectF r = view.GetRealBounds();
  // Form mode keeps the size but moves the corner to 0, 0, because an appearance has its own
  // coordinate system.
  if (formMode) r = {0, 0, r.Right - r.Left, r.Bottom - r.Top};
  return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)};
}

void PDFExport::StartBBoxMode(long double height) {
  // The old state must be gone before the new one is built. Otherwise the new one would save the
  // form's height as if it were the page's, and the old one's destructor would then overwrite the
  // new values.
  pdfState_.reset();
  pdfState_ = std::make_unique<PDFEngineState>(*this, height);
}

// Opens a graphics state that EndClip must close, after the clipped content. For a null view
// nothing is written, so EndClip must not be called then, or the q and Q operators would no longer
// pair up.
void PDFExport::BeginClip(View* view) {
  if (!view) return;
  const PDFRectF r = GetClipRect(*view, true);
  core::Stream& out = *outStream_;
  WriteAnsiLn(out, "q");
  WriteAnsiLn(out, PDFNumber(3, r.Left) + ' ' + PDFNumber(3, r.Bottom) + ' ' +
                       PDFNumber(3, r.Right - r.Left) + ' ' + PDFNumber(3, r.Top - r.Bottom) +
                       " re");
  // W marks the rectangle as the clip and n ends the path without painting it. W has to come
  // before n, because the clip takes effect with the operator that ends the path.
  WriteAnsiLn(out, "W");
  WriteAnsiLn(out, "n");
}

void PDFExport::EndClip() {
  WriteAnsiLn(*outStream_, "Q");
}

// ---------------------------------------------------------------- lifecycle

void PDFExport::ClearDocument() {
  // The engine state goes first, so that the saved height and margins are back before anything
  // else is reset. Images and fonts are not cleared here; Finish does that itself.
  pdfState_.reset();
  pages_.clear();
  annots_.clear();
  pagesRef_.clear();
  acroFormsRefs_.clear();
  acroFormNo_ = 0;
  attachmentsNamesId_ = attachmentsListId_ = structId_ = metaFileId_ = colorProfileId_ = 0;
  firstNextId_ = 1;
  poh_.Clear();
  outlineRoot_.reset();
  outlinePages_.clear();
  // These raw pointers refer to arrays owned by the four page-by-page lists. They are dropped
  // together with the lists, and the copies held by poh_ are set to null below.
  pageAnnots_ = pageXObjects_ = pageFonts_ = patterns_ = nullptr;
  pageAnnotsArray_ = PageByPageReferenceArray();
  pageXObjectsArray_ = PageByPageReferenceArray();
  pageFontsArray_ = PageByPageReferenceArray();
  patternsArray_ = PageByPageReferenceArray();
  poh_.SetPageXObjects(nullptr);
  poh_.SetPatterns(nullptr);
  poh_.SetPageFonts(nullptr);
}

// Needs fileID_ and encBits_, so Start calls it after computing the file identifier. A character
// outside code page 1252 raises an exception instead of being replaced, since a changed password
// would no longer open the file.
void PDFExport::PrepareEncryption() {
  bool userOk = true, ownerOk = true;
  const std::string user = TextTo1252(userPassword_, &userOk);
  const std::string owner = TextTo1252(ownerPassword_, &ownerOk);
  if (!userOk || !ownerOk)
    throw core::Exception(
        u"The PDF password holds a character that code page 1252 cannot represent; choose a "
        u"password of Western European characters.");
  std::string id;
  // Turns the identifier's hexadecimal digits back into bytes, two digits each: "4f" becomes 0x4F.
  // The 32 digits of the MD5 value give 16 bytes.
  for (size_t i = 0; i + 1 < fileID_.size(); i += 2)
    id += static_cast<char>(std::stoi(fileID_.substr(i, 2), nullptr, 16));
  // An empty owner password stands for the user password; the property stays empty so
  // that a later export with a new user password does not keep the old one as owner.
  oPass_ = PDFOwnerValue(owner, user);
  // The order is fixed: the file key depends on the owner value, and the user value depends on the
  // file key.
  encKey_ = PDFFileKey(user, oPass_, encBits_, id);
  uPass_ = PDFUserValue(encKey_, id);
  poh_.SetEncKey(encKey_);
}

bool PDFExport::Start() {
  if (FileName().empty() && !Stream) return false;
  // One password of either kind is enough to turn protection on.
  protection_ = !ownerPassword_.empty() || !userPassword_.empty();
  if (IsPDFA()) {
    // PDF/A does not allow encryption, so passwords that are set are ignored for such an export.
    protection_ = false;
    SetEmbeddedFonts(true);
  }
  poh_.SetProtection(protection_);
  poh_.SetColorSpace(colorSpace_);
  poh_.SetQuality(Quality);

  // Identity and dates first: a refused password must not leave a half-open output.
  dateTime_ = core::DateTimeNow();
  std::array<uint8_t, 16> guid{};
  platform::crypto::RandomBytes(guid);
  // Marks the random bytes as a version 4 UUID: the top four bits of byte 6 become 0100 and the
  // top two of byte 8 become 10. For example, 0xAB turns into 0x4B and 0xC5 into 0x85.
  guid[6] = static_cast<uint8_t>((guid[6] & 0x0F) | 0x40);
  guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
  const std::string hex = BytesToHex(guid.data(), guid.size(), true);
  // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12.
  id_ = "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
        hex.substr(16, 4) + "-" + hex.substr(20) + "}";
  const core::DateTimeParts t = core::DecodeDateTime(dateTime_);
  // TimeZoneSuffix expects UTC minus local time, hence the change of sign.
  const int32_t bias = -platform::text::LocalUtcOffsetMinutes(dateTime_);
  creationDateTime_ = std::to_string(t.Year) + Two(t.Month) + Two(t.Day) + Two(t.Hour) +
                      Two(t.Minute) + Two(t.Second) + TimeZoneSuffix(bias, '\'');
  creationDateTimeMeta_ = std::to_string(t.Year) + "-" + Two(t.Month) + "-" + Two(t.Day) + "T" +
                          Two(t.Hour) + ":" + Two(t.Minute) + ":" + Two(t.Second) +
                          TimeZoneSuffix(bias, ':');
  std::array<uint8_t, 16> digest{};
  // The file identifier is derived from the new UUID, so it differs from one export to the next
  // even for the same report.
  CryptoHash::Hash("MD5", digest.data(), digest.size(), id_);
  fileID_ = BytesToHex(digest.data(), digest.size(), false);
  if (protection_) PrepareEncryption();

  // A stream given by the caller takes precedence over the file name. It is not owned, so Finish
  // neither filters nor frees it.
  if (Stream) {
    pdf_ = Stream;
    ownsPdf_ = false;
  } else {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    pdf_ = transport.GetStream(core::ExtractFileName(FileName()));
    ownsPdf_ = pdf_ != nullptr;
    if (!pdf_) return false;
  }
  poh_.SetPdfStream(pdf_);
  ClearDocument();

  // The outline is built before the first page, and the page list collected with it is kept in
  // outlinePages_.
  if (Outline && Report() && Report()->PreviewPages()) {
    std::vector<int32_t> filter;
    BuildOutline(filter);
    outlinePages_ = std::move(filter);
  }
  WriteAnsiLn(*pdf_, "%PDF-" + std::string(PDFVersionName(version_)));
  // A comment with four bytes above 127, as PDF recommends, so that transfer programs treat the
  // file as binary.
  WriteAnsiLn(*pdf_, "%\xE2\xE3\xCF\xD3");
  WriteHeaderComment();
  poh_.CRS().SetNextId(firstNextId_);
  // The page tree is written in Finish, but its number is needed now, because the dictionary of
  // every page names it as Parent.
  pageTreeNo_ = poh_.UpdateXRef();
  StartSigning();
  return true;
}

void PDFExport::StartPage(ReportPage* page, int32_t index) {
  if (!page || !pdf_) return;
  PDFPage record;
  record.Height = page->Height() * 0.75L;
  record.BackPictureVisible = page->BackPictureVisible;
  record.BackPictureStretched = page->BackPictureStretched;
  // The record is added before the page's objects arrive: ExportView and ExportAsPicture read the
  // background picture flags of the current page from pages_.back().
  pages_.push_back(record);

  // Reserves the number of the page object. FinishPage sets its offset and writes it, after the
  // content stream.
  currentPageNo_ = poh_.UpdateXRef();
  currentPageIndex_ = index;
  auto annots = std::make_unique<ReferenceArray>();
  auto images = std::make_unique<ReferenceArray>();
  auto fonts = std::make_unique<ReferenceArray>();
  auto patterns = std::make_unique<ReferenceArray>();
  // The plain pointers are taken before the arrays are moved into the per-page lists. A move of
  // the unique_ptr does not move the array, so the pointers stay valid until the list entry is
  // destroyed.
  pageAnnots_ = annots.get();
  pageXObjects_ = images.get();
  pageFonts_ = fonts.get();
  patterns_ = patterns.get();
  pageAnnotsArray_.SetData(index, std::move(annots));
  pageXObjectsArray_.SetData(index, std::move(images));
  pageFontsArray_.SetData(index, std::move(fonts));
  patternsArray_.SetData(index, std::move(patterns));
  poh_.SetPageXObjects(pageXObjects_);
  poh_.SetPageFonts(pageFonts_);
  poh_.SetPatterns(patterns_);

  width_ = page->Width() * 0.75L;
  height_ = page->Height() * 0.75L;
  marginLeft_ = 0.05L * page->LeftMargin();
  marginTop_ = 0.05L * page->TopMargin();
  outStream_ = std::make_unique<core::MemoryStream>();

  // Millimetres to points: a margin of 10 mm gives about 28.35.
  constexpr long double k = 72.0L / 25.4L;
  // The index counts from zero, so the second, fourth and further even pages swap their left and
  // right margins.
  const bool mirrored = page->MirrorMargins && (index % 2) == 1;
  const long double leftMargin = mirrored ? page->RightMargin() : page->LeftMargin();
  const long double rightMargin = mirrored ? page->LeftMargin() : page->RightMargin();
  pageRect_.Left = leftMargin * k + 0.5L;
  pageRect_.Top = height_ - page->TopMargin() * k;
  pageRect_.Right = width_ - rightMargin * k + 0.5L;
  pageRect_.Bottom = page->BottomMargin() * k;

  if (Background && page->Color() != kClNone) {
    core::Stream& out = *outStream_;
    WriteAnsiLn(out, poh_.Color2Fill(page->Color()));
    auto point = [](long double x, long double y) {
      return PDFNumber(2, x) + ' ' + PDFNumber(2, y);
    };
    WriteAnsiLn(out, point(pageRect_.Left, pageRect_.Bottom) + " m");
    WriteAnsiLn(out, point(pageRect_.Right, pageRect_.Bottom) + " l");
    WriteAnsiLn(out, point(pageRect_.Right, pageRect_.Top) + " l");
    WriteAnsiLn(out, point(pageRect_.Left, pageRect_.Top) + " l");
    // The fill operator closes the path by itself, so the fourth side needs no line of its own.
    WriteAnsiLn(out, "f");
    MarkBranch("ExportFrame");
  }
}

void PDFExport::ExportObject(Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (!view || !outStream_ || SigningTerminated()) return;
  // An object not visible for export is skipped, with one exception: if ExportNotPrintable is on,
  // objects that are not printable are exported all the same.
  if (!view->Visibility().Has(VisibilityType::Export) &&
      !(ExportNotPrintable && !view->Printable()))
    return;
  // The state flags come off again on every path, errors included.
  struct StateFlags {
    View& Target;
    ComponentState Saved;
    ~StateFlags() { Target.SetRfComponentState(Saved); }
  } flags{*view, view->RfComponentState()};
  // Starts from the saved state, so flags that were already set stay set during the export. The
  // guard above is created before the state changes and therefore also covers an exception in
  // ExportView.
  ComponentState state = flags.Saved;
  state.Include(ComponentStateFlag::Exporting);
  if (interactiveForms_) state.Include(ComponentStateFlag::InteractiveForms);
  view->SetRfComponentState(state);
  ExportView(*view);
}

// Writes a PDF comment into the content stream. It runs to the end of its line and has no effect
// on the drawing, but shows which branch produced the operators around it.
void PDFExport::MarkBranch(const char* name) {
  WriteAnsiLn(*outStream_, std::string("%-- ") + name);
}

// Chooses one way of writing per object. The order of the tests matters, as an object can match
// several: list controls and plain memos are taken out before the general metafile branch, and
// whatever no branch claims ends as a picture.
void PDFExport::ExportView(View& view) {
  const PDFRectF r = GetObjectRect(view);
  // These strings are shared state of the current object. AddLink uses stRect_ as the annotation's
  // rectangle, so they must be set before it is called. The order is left, bottom, right, top, as
  // PDF rectangles are commonly written.
  stLeft_ = FloatText2(r.Left);
  stTop_ = FloatText2(r.Top);
  stRight_ = FloatText2(r.Right);
  stBottom_ = FloatText2(r.Bottom);
  stRect_ = stLeft_ + ' ' + stBottom_ + ' ' + stRight_ + ' ' + stTop_;
  AddLink(view);

  auto* listControl = dynamic_cast<CustomListControlView*>(&view);
  if (listControl && IsInteractiveField(view)) {
    ExportChoiceField(*listControl);
  } else if (listControl && !view.IsEMFExportable()) {
    ExportListControl(*listControl, false);
  } else if (auto* memo = dynamic_cast<CustomMemoView*>(&view); memo && !NeedsMetafile(*memo)) {
    ExportMemoText(*memo);
  } else if (auto* line = dynamic_cast<CustomLineView*>(&view)) {
    ExportLine(*line);
  } else if (auto* shape = dynamic_cast<ShapeView*>(&view)) {
    ExportShape(*shape);
  } else if (auto* signatureView = dynamic_cast<DigitalSignatureView*>(&view)) {
    ExportSignatureView(*signatureView);
  } else if (view.IsEMFExportable()) {
    auto* memo = dynamic_cast<CustomMemoView*>(&view);
    if (memo && IsInteractiveField(view)) {
      // Fill, field and frame are written in this order, so the background lies below and the
      // frame is not covered by the fill.
      ExportFill(view);
      ExportTextField(*memo, true);
      ExportFrame(view.GetFrame(), GetObjectRect(view));
    } else if (auto* box = dynamic_cast<CheckBoxView*>(&view); box && IsInteractiveField(view)) {
      ExportCheckBoxField(*box, true);
    } else {
      ExportViaMetafile(view, false);
    }
  } else if (auto* box = dynamic_cast<CheckBoxView*>(&view)) {
    if (IsInteractiveField(view))
      ExportCheckBoxField(*box, false);
    else
      ExportCheckBox(*box, false);
  } else {
    // The page's background object is written only if backgrounds are exported and the current
    // page shows its background picture.
    if (foundation::IsPageBackground(&view) &&
        !(Background && !pages_.empty() && pages_.back().BackPictureVisible))
      return;
    if (view.Width() == 0 || view.Height() == 0) return;
    if (auto* picture = dynamic_cast<PictureView*>(&view); picture && IsInteractiveField(view))
      ExportImageButton(*picture);
    else
      ExportAsPicture(view);
  }
}

// Three conditions must hold: forms are on for the document, the object may be edited in an
// export, and it is of a kind that has a form field.
bool PDFExport::IsInteractiveField(View& view) const {
  if (!interactiveForms_ || !view.Editable().Has(EditableRight::AllowInExport)) return false;
  return dynamic_cast<CustomMemoView*>(&view) || dynamic_cast<CheckBoxView*>(&view) ||
         dynamic_cast<CustomListControlView*>(&view) || dynamic_cast<PictureView*>(&view);
}

// Used for objects that can draw themselves as vectors, so text and lines do not become pixels.
// The fill is written first and the frame last, around the converted drawing. In form mode the
// drawing starts at 0, 0 and no frame is written.
void PDFExport::ExportViaMetafile(View& view, bool formMode) {
  if (!view.IsEMFExportable()) return;
  ExportFill(view);
  // A rich text object draws its text as glyphs of the word processor's layout: drawn
  // straight on the converter's canvas they stay text, in the very fonts it laid them out in.
  if (view.ClassName() == u"TrpRichView") {
    // No metafile data is passed here: PlayDrawing supplies a canvas instead, and the view draws
    // on it directly.
    EMFtoPDFExport converter({}, *outStream_, GetBoundsRect(view, formMode), poh_);
    converter.SetIsPDFA(IsPDFA());
    converter.SetPictureDPI(pictureDPI_);
    converter.SetPrecision(curvePrecision_);
    converter.SetFonts(fonts_.get(), partialEmbedding_);
    converter.PlayDrawing(
        platform::text::ToUpper(view.ClassName()), view.VectorGraphicSize(1, 1),
        [&view](platform::graphics::Canvas& canvas, double unitsX, double unitsY) {
          view.DrawAsVectorGraphic(canvas, false, 1, 1, unitsX, unitsY);
        });
    if (!formMode) ExportFrame(view.GetFrame(), GetObjectRect(view));
    return;
  }
  const std::unique_ptr<core::MemoryStream> metafile = GetPictureVectorStream(view, true);
  {
    EMFtoPDFExport converter(metafile->Data(), *outStream_, GetBoundsRect(view, formMode), poh_);
    converter.SetForceNullBrush(dynamic_cast<ShapeView*>(&view) != nullptr);
    converter.SetIsPDFA(IsPDFA());
    auto* memo = dynamic_cast<MemoView*>(&view);
    // Clipping is off for just one case: an object whose exact type is MemoView and whose Clipped
    // option is off. The typeid test keeps classes derived from MemoView clipped.
    converter.SetClipped(!(memo && typeid(*memo) == typeid(MemoView) && !memo->Clipped()));
    converter.SetPictureDPI(pictureDPI_);
    converter.SetPrecision(curvePrecision_);
    converter.SetFonts(fonts_.get(), partialEmbedding_);
    if (auto* text = dynamic_cast<CustomMemoView*>(&view))
      converter.SetTextFamily(text->Font().Name());
    converter.PlayMetaFile();
  }
  if (!formMode) ExportFrame(view.GetFrame(), GetObjectRect(view));
}

namespace {

// The canvas colour (0x00BBGGRR) of a pixel.
uint32_t PixelColor(platform::imaging::Argb argb) {
  // Swaps red and blue and drops the alpha byte: 0xFF112233 becomes 0x00332211.
  return (argb & 0x0000FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

// Draws the object into a bitmap, stores it as an image and places it on the page. A non-negative
// existing index reuses a stored image and skips the drawing. Returns the image's index, or -1 if
// there is nothing to draw; fill and frame are then still written outside form mode.
int32_t PDFExport::ExportAsPicture(View& view, int32_t existing, bool formMode) {
  namespace pg = platform::graphics;
  namespace pi = platform::imaging;
  // The picture is drawn without its frame, which is written as vectors afterwards; the
  // frame comes back whole (its lines may have widths of their own).
  Frame& frame = view.GetFrame();
  const long double frameWidth = frame.Width();
  Frame saved;
  saved.Assign(frame);
  // Restores the frame on every exit, including exceptions. It has work to do only if the width
  // was set to zero below.
  struct RestoreFrame {
    Frame& f;
    const Frame& saved;
    bool changed;
    ~RestoreFrame() {
      if (changed) f.Assign(saved);
    }
  } restoreFrame{frame, saved, frameWidth > 0};
  if (frameWidth > 0) frame.SetWidth(0);
  // An appearance gets neither: the page under the field carries both.
  if (!formMode) ExportFill(view);
  auto* picture = dynamic_cast<PictureView*>(&view);
  // Puts the saved lines back before drawing them, since the frame's width may be zero at this
  // point. Each exit of the method below calls it after the fill and any image, so the frame lies
  // on top.
  auto drawFrame = [&] {
    if (frameWidth > 0) frame.Assign(saved);
    if (!formMode) ExportFrame(frame, GetObjectRect(view));
  };
  if (picture && picture->IsEmpty()) {
    drawFrame();
    return -1;
  }

  // The drawn bounds may reach beyond the object: the origin is their corner. In form mode
  // both are taken from the object's own corner.
  foundation::RectF bounds = view.GetRealBounds();
  const long double objLeft = formMode ? 0 : view.AbsLeft();
  const long double objTop = formMode ? 0 : view.AbsTop();
  if (formMode) {
    bounds.Left -= view.AbsLeft(), bounds.Right -= view.AbsLeft();
    bounds.Top -= view.AbsTop(), bounds.Bottom -= view.AbsTop();
  }
  const long double w = bounds.Right - bounds.Left, h = bounds.Bottom - bounds.Top;
  // Written as a negation so that a size that is not a number is caught as well as zero and
  // negative ones.
  if (!(w > 0) || !(h > 0)) {
    drawFrame();
    return -1;
  }
  // Tells how far the drawing reaches out before the object's start. Take an object of 100 at
  // position 100 drawn with size 120: if the ends coincide, all 20 lie before it; if neither side
  // coincides, the extra counts as centred and gives 10; with equal starts it gives 0.
  auto offset = [](long double size, long double own, long double start, long double end,
                   long double objStart) {
    if (size == own || start == objStart) return 0.0L;
    if (end == objStart + own) return size - own;
    return (size - own) / 2;
  };
  const long double originX = objLeft - offset(w, view.Width(), bounds.Left, bounds.Right, objLeft);
  const long double originY = objTop - offset(h, view.Height(), bounds.Top, bounds.Bottom, objTop);

  const pg::BrushStyle brush = view.GetBrushStyle();
  const bool plainBrush = brush == pg::BrushStyle::Solid || brush == pg::BrushStyle::Clear;
  // Pixels per unit: 3 for memos and for print-optimised output with a plain brush, 1 for bar
  // codes and for print-optimised output with a pattern, otherwise 2.
  long double s = (PrintOptimized || dynamic_cast<CustomMemoView*>(&view)) && plainBrush ? 3
                  : view.ClassName() == u"TrpBarCodeView" || PrintOptimized              ? 1
                                                                                         : 2;
  if (picture) {
    const long double pixels =
        static_cast<long double>(picture->GraphicWidth()) * picture->GraphicHeight();
    // A set resolution scales the base value: 48 halves it, 192 doubles it. Without one, originals
    // raise the scale by the root of the pixel ratio. A picture of 1000 by 800 shown at 200 by 160
    // has 25 times the pixels, so the factor is 5.
    if (pictureDPI_ > 0)
      s = pictureDPI_ * s / 96;
    else if (saveOriginalImages_ && pixels > w * h)
      s = s * std::sqrt(pixels / (w * h));
  }
  // A picture beyond what a bitmap may hold is drawn at the largest scale that fits.
  const long double limit = std::min<long double>(
      std::sqrt(static_cast<long double>(pg::ImageCanvas::kMaxPixels) / (w * h)),
      pg::ImageCanvas::kMaxSide / std::max(w, h));
  s = std::min(s, limit);
  // At least one pixel, so that a very thin object still gives a valid bitmap.
  const int32_t bw = std::max<int32_t>(1, static_cast<int32_t>(std::lround(double(w * s))));
  const int32_t bh = std::max<int32_t>(1, static_cast<int32_t>(std::lround(double(h * s))));

  int32_t index = existing;
  if (index < 0) {
    // What stays transparent: a colour, or the picture's own alpha.
    uint32_t transparentColor = 0xFFFFFF;
    bool byColor = true, alpha = false, transparent = false, opaqueVector = false;
    if (picture) {
      transparentColor = picture->GraphicTransparentColor();
      // The object's own transparent colour, if set and switched on, takes precedence over the one
      // found in the graphic. A mask colour in the graphic is enough to work by colour.
      byColor = (picture->TransparentColor() != kClNone && picture->Transparent()) ||
                picture->GraphicHasMaskColor();
      if (picture->TransparentColor() != kClNone && picture->Transparent())
        transparentColor = picture->TransparentColor();
      alpha = UsePNGAlpha && picture->GraphicHasAlpha();
      transparent = transparency_ && (byColor || alpha);
      opaqueVector = picture->GraphicIsVector() && !picture->GraphicIsTranslucent();
      // An opaque vector picture has no transparent parts to find, so the mask is skipped for it.
      if (opaqueVector) transparent = false;
    } else {
      transparent = view.Color() == kClNone && transparency_;
    }
    if (transparentColor == kClNone) transparentColor = 0xFFFFFF;

    // The page background of a page whose background picture is not stretched keeps its
    // own size.
    struct RestoreStretch {
      PictureView* p = nullptr;
      bool on = false;
      ~RestoreStretch() {
        if (p) p->SetStretched(on);
      }
    } restoreStretch;
    if (picture && foundation::IsPageBackground(&view) && !pages_.empty() &&
        !pages_.back().BackPictureStretched) {
      restoreStretch.on = picture->Stretched();
      // The pointer is set only when the option is about to be changed; while it is null, the
      // destructor does nothing.
      restoreStretch.p = picture;
      picture->SetStretched(false);
    }
    // The view draws at its page position: the bitmap starts at the origin on the page.
    const long double pageX = originX + view.AbsLeft() - objLeft;
    const long double pageY = originY + view.AbsTop() - objTop;
    // Shifts by whole pixels, so that the drawing is not placed between two pixels.
    const long double dx = -std::round(s * pageX), dy = -std::round(s * pageY);
    auto render = [&](uint32_t background, bool fill) {
      pg::ImageCanvas canvas(bw, bh);
      if (fill) canvas.Clear(background);
      try {
        view.DrawClipped(canvas, s, s, dx, dy);
      } catch (const std::exception&) {
        // A drawing error leaves what was drawn so far.
      }
      return canvas.ToBitmap();
    };
    pi::Bitmap pixels;
    std::string mask;
    if (transparent && alpha && !byColor) {
      // Drawn over black and over white: the difference tells each pixel's coverage.
      pixels = render(0x000000, true);
      const pi::Bitmap white = render(0xFFFFFF, true);
      mask.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh));
      size_t o = 0;
      for (int32_t y = 0; y < bh; ++y) {
        uint8_t* row = pixels.ScanLine(y);
        const uint8_t* over = white.ScanLine(y);
        for (int32_t x = 0; x < bw; ++x, row += 4, over += 4) {
          // Over white a pixel shows 255 minus its coverage more than over black, so the
          // difference gives the coverage; the green channel is enough for this. With 100 over
          // black and 155 over white the coverage is 200, and the colour becomes 100 * 255 / 200 =
          // 127.
          const int a = 255 - (over[1] - row[1]);
          const int clamped = std::clamp(a, 0, 255);
          mask[o++] = static_cast<char>(clamped);
          // The colour itself: what was drawn over black, divided by the coverage.
          for (int c = 0; c < 3; ++c)
            row[c] = clamped == 0 ? 0 : static_cast<uint8_t>(std::min(255, row[c] * 255 / clamped));
        }
      }
    } else if (transparent) {
      // A translucent vector picture over black, anything else over its transparent colour.
      const bool black = picture && picture->GraphicIsVector();
      // The mask below treats a pixel as transparent if it still has this colour after drawing, so
      // the bitmap must be filled with the same value that is compared.
      const uint32_t background = black ? 0x000000 : transparentColor;
      pixels = render(background, true);
      mask.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh));
      size_t o = 0;
      for (int32_t y = 0; y < bh; ++y)
        for (int32_t x = 0; x < bw; ++x)
          mask[o++] = PixelColor(pixels.Pixel(x, y)) == background ? '\0' : '\xFF';
    } else {
      pixels = render(0xFFFFFF, false);
    }

    // A mask that keeps every pixel is left out.
    if (std::all_of(mask.begin(), mask.end(), [](char c) { return c == '\xFF'; })) mask.clear();
    const PDFObjectsHelper::ImageForm form = poh_.CreateSuitableGraphic(pixels);
    if (!mask.empty()) {
      int32_t maskId = 0;
      PDFXObjectHash digest{};
      poh_.SaveMask(form, pg::kColorNone, index, maskId, digest, mask);
      // SaveMask receives the index and may have settled it; a new image is written only if it is
      // still negative.
      if (index < 0) index = poh_.OutXObjectImage(digest, form, maskId, true);
    } else {
      core::MemoryStream bytes;
      bytes.WriteBuffer(form.Data.data(), static_cast<int64_t>(form.Data.size()));
      // The digest of the image data finds an image that is already stored, so a logo repeated on
      // many pages is written once.
      const PDFXObjectHash digest = StreamDigestMD5(bytes);
      index = poh_.FindXObject(digest);
      if (index < 0) index = poh_.OutXObjectImage(digest, form, 0, false);
    }
  }

  // FinishPage lists the images noted here under XObject in the page's resources. Without this
  // entry the name "/Im" written below would be unknown on the page.
  if (pageXObjects_) pageXObjects_->Add(index);
  core::Stream& out = *outStream_;
  WriteAnsiLn(out, "q");
  // PDF draws an image into a square of side 1, so the matrix holds its size and its lower left
  // corner. A width of 200 gives 150.00. The q and Q pair keeps the matrix from affecting what
  // follows.
  WriteAnsiLn(out, FloatText2(0.75L * w) + " 0 0 " + FloatText2(0.75L * h) + ' ' +
                       PDFNumber(3, X(originX)) + ' ' + PDFNumber(3, Y(originY + h)) + " cm");
  WriteAnsiLn(out, "/Im" + std::to_string(index) + " Do");
  WriteAnsiLn(out, "Q");
  drawFrame();
  return index;
}

// Collects the link's data for the annotation object, which Finish has written by WriteLinkAnnots.
// A link that is empty, of another kind or aimed at an unknown anchor adds nothing.
void PDFExport::AddLink(View& view) {
  const Hyperlink& link = view.GetHyperlink();
  if (link.Value.empty()) return;
  PDFAnnot annot;
  // Stays at -1 for a web address; the other kinds put a page index here.
  annot.DestPage = -1;
  switch (link.Kind) {
    case HyperlinkKind::URL: {
      const String target = core::Trim(link.Value);
      annot.Hyperlink = PrepareLinkTarget(target);
      annot.HyperlinkBytes = TextTo1252(target);
      break;
    }
    case HyperlinkKind::Anchor: {
      auto* pages = Report() ? dynamic_cast<PreviewPages*>(Report()->PreviewPages()) : nullptr;
      foundation::XMLItem* anchor = pages ? pages->FindAnchor(link.Value) : nullptr;
      if (!anchor) return;
      annot.DestPage = anchor->GetPropAsInteger(u"page");
      annot.DestY = static_cast<int32_t>(
          std::lround(static_cast<double>(Y(anchor->GetPropAsInteger(u"top")))));
      break;
    }
    case HyperlinkKind::PageNumber:
      // Page numbers in links count from 1 and indexes from 0. Text that is not a number gives 0
      // and therefore -1.
      annot.DestPage = core::StrToIntDef(link.Value, 0) - 1;
      annot.DestY = static_cast<int32_t>(std::lround(static_cast<double>(Y(0))));
      break;
    default:
      return;
  }
  // The number is reserved after the checks above, so an abandoned link leaves no unused object
  // number behind.
  annot.Number = poh_.UpdateXRef();
  annot.Rect = stRect_;
  if (pageAnnots_) pageAnnots_->Add(annot.Number);
  annots_.push_back(std::move(annot));
}

void PDFExport::FinishPage(ReportPage* page, int32_t index) {
  if (!page || !pdf_ || !outStream_) return;
  core::Stream& out = *pdf_;
  WritePageSignatureField(currentPageIndex_);
  const int32_t contentNo = poh_.UpdateXRef();
  pageAnnotsArray_.SetContents(index, contentNo);
  auto content = pdf::MakeRef<PDFReportDictionary>();
  // The content stream is moved away here, which leaves outStream_ null. The next line supplies a
  // new one, because other methods write to it without a test.
  poh_.WriteStreamObject(out, contentNo, *content, std::move(outStream_), Compressed);
  outStream_ = std::make_unique<core::MemoryStream>();

  const int64_t pageStart = out.Position();
  // Records where the page object starts. The position is read after the content stream has been
  // written and before the page object is, so nothing may be written to the file in between.
  poh_.CRS().SetOffset(currentPageNo_, pageStart);
  pagesRef_.push_back(currentPageNo_);
  auto pageDictionary = pdf::MakeRef<PDFReportDictionary>();
  pageDictionary->AddName(u"Type", "Page");
  auto mediaBox = pdf::MakeRef<PDFReportArray>(PDFElementLayout::TrailingSpace);
  // Width and height are already in points, as StartPage converted them: 1000 units give 750.00.
  mediaBox->AddNumbers("0 0 " + FloatText2(width_) + ' ' + FloatText2(height_));
  pageDictionary->Add(u"MediaBox", std::move(mediaBox));
  pageDictionary->AddReference(u"Parent", pageTreeNo_);
  if (transparency_) {
    auto group = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    group->AddName(u"Type", "Group");
    group->AddName(u"S", "Transparency");
    group->AddName(u"CS", PDFColorSpaceName(colorSpace_));
    pageDictionary->Add(u"Group", std::move(group));
  }
  auto resources = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::LinesAfterSpace);
  if (pageFonts_ && pageFonts_->Count() > 0) {
    auto fonts = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    for (int32_t i = 0; i < pageFonts_->Count(); ++i) {
      const int32_t n = pageFonts_->GetNo(i);
      // The page keeps object numbers, while the content uses font names; the register links the
      // two. A number it does not know is left out.
      const int32_t font = fonts_->IndexByReference(n);
      // The register's name without its "/".
      if (font >= 0) fonts->AddReference(core::U16(fonts_->Get(font).FName.substr(1)), n);
    }
    resources->Add(u"Font", std::move(fonts));
  }
  if (pdf::Ref<PDFReportDictionary> patterns = poh_.PagePatterns())
    resources->Add(u"Pattern", patterns);
  if (pageXObjects_ && pageXObjects_->Count() > 0) {
    auto images = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    for (int32_t i = 0; i < pageXObjects_->Count(); ++i) {
      const int32_t image = pageXObjects_->GetNo(i);
      // The name must match the one ExportAsPicture writes before "Do", so both are built from the
      // same index.
      images->AddReference(u"Im" + core::IntToStr(image), xObjects_.GetId(image));
    }
    resources->Add(u"XObject", std::move(images));
  }
  // Built for the first page and then shared by the later ones.
  if (!procSet_) {
    procSet_ = pdf::MakeRef<PDFReportArray>(PDFElementLayout::TrailingSpace);
    for (const char16_t* name : {u"PDF", u"Text", u"ImageC"}) procSet_->AddName(name);
  }
  resources->Add(u"ProcSet", procSet_);
  pageDictionary->Add(u"Resources", std::move(resources));
  pageDictionary->AddReference(u"Contents", contentNo);
  if (pageAnnots_ && pageAnnots_->Count() > 0) {
    auto annots = pdf::MakeRef<PDFReportArray>();
    // The link annotations named here are written later, in Finish; a PDF reference may point
    // forward in the file.
    for (int32_t i = 0; i < pageAnnots_->Count(); ++i) annots->AddReference(pageAnnots_->GetNo(i));
    pageDictionary->Add(u"Annots", std::move(annots));
  }
  poh_.WriteObject(out, currentPageNo_, *pageDictionary);
  KeepSignaturePage(*pageDictionary);
}

// Writes what depends on the whole document, closes the output and resets the exporter for another
// run. A second call returns at once, since pdf_ is null by then.
void PDFExport::Finish() {
  if (!pdf_) return;
  if (SigningTerminated()) {
    // Nothing of the cancelled export replaces an existing file.
    if (ownsPdf_) (IOTransport() ? *IOTransport() : DefaultIOTransport()).DiscardStreams();
    pdf_ = nullptr;
    ownsPdf_ = false;
    poh_.SetPdfStream(nullptr);
    ClearDocument();
    xObjects_.Clear();
    fonts_->Clear();
    signing_.reset();
    ReportFailure(u"The export was cancelled: the document could not be signed");
    return;
  }
  PDFFontWriteOptions fontOptions;
  fontOptions.Embedded = embeddedFonts_;
  fontOptions.PartialEmbedding = partialEmbedding_;
  fontOptions.Compressed = Compressed;
  // The user's locale as a language tag ("ar_SA" from the environment gives "ar-SA").
  fontOptions.LocaleName = platform::text::UserDefaultLocaleName();
  std::replace(fontOptions.LocaleName.begin(), fontOptions.LocaleName.end(), '_', '-');
  // Fonts are written after the pages, when the text of the whole document has been seen. Entries
  // without the Saved mark get no objects.
  for (int32_t i = 0; i < fonts_->Count(); ++i)
    if (fonts_->Get(i).Saved) WritePDFFontObjects(fonts_->Get(i), poh_, *pdf_, fontOptions);
  WritePageTree();
  // These objects exist only in PDF/A files. They come before the catalog, which is the place
  // where a PDF refers to its metadata, structure tree and output intent.
  if (IsPDFA()) {
    WriteAttachments();
    WriteStructTree();
    WriteMetadata();
    WriteOutputIntent();
  }
  WriteInfo();
  if (protection_) WriteEncryption();
  WriteOutline();
  WriteLinkAnnots();
  WriteCatalog();
  // The cross-reference table needs the offsets of the objects, so it follows the last of them.
  WriteXRefAndTrailer();
  // Signing comes after the trailer, when the file is complete, and before the stream is handed
  // over below.
  FinishSigning();
  if (ownsPdf_) {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    // The filter works on the finished file, so it has to run before the stream is freed.
    transport.DoFilterProcessStream(*pdf_, nullptr);
    transport.FreeStream(pdf_);
  }
  pdf_ = nullptr;
  ownsPdf_ = false;
  poh_.SetPdfStream(nullptr);
  ClearDocument();
  // ClearDocument leaves images and fonts alone, so they are emptied here. Otherwise the next
  // export would refer to objects of the previous file.
  xObjects_.Clear();
  fonts_->Clear();
  // Attachments and the invoice description count for one export and have to be set again for the
  // next.
  embeddedFiles_.clear();
  zugferdDescription_.clear();
}

void PDFExport::ClearResources() {
  BaseDialogExportFilter::ClearResources();
  pdfState_.reset();
  embeddedFiles_.clear();
  zugferdDescription_.clear();
  signing_.reset();
  // The signature data is dropped here and not in Finish.
  signatureInfos_.reset();
  // After a failed run the transport has discarded what was written.
  pdf_ = nullptr;
  // The stream is forgotten, not freed. With the pointer null and ownership off, a later Finish
  // does not touch it.
  ownsPdf_ = false;
  poh_.SetPdfStream(nullptr);
}

}  // namespace qv::report
