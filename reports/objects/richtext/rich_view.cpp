// The rich text object over a word processor document.
#include "reports/objects/richtext/rich_view.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/paragraph_properties.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/model/units/utils_types.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

const bool kRichViewMessages = [] {
  foundation::ReportMessages().Register({{u"obRich", u"RichText object"}});
  return true;
}();

// Every rich text object's document is created, read, written, laid out and painted under
// this one lock, so reports prepared on several threads share the word processor safely.
std::recursive_mutex& RichTextLock() {
  // Recursive because the methods call one another while holding it: DrawPart calls InitPart and
  // LoadContent, and InitPart calls ContentBytes. A plain mutex would deadlock there. As a local
  // static it is created on first use, which is thread-safe.
  static std::recursive_mutex lock;
  return lock;
}

// Reads from the stream's current position until a read returns nothing, so a caller with a
// freshly filled stream has to rewind it first.
std::vector<uint8_t> RichStreamBytes(core::Stream& stream) {
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  for (int64_t n; (n = stream.Read(block, sizeof block)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  return bytes;
}

// The document's text gives a paragraph mark as CR LF; the document counts it as one
// position. With CR alone, positions in the text are the document's.
String OneCharacterMarks(const String& text) {
  // Drops the CR of each CR LF pair and keeps everything else, a lone CR included. "a\r\nb" goes
  // from four characters to three.
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) out += text[i];
  return out;
}

// The main story's text, one character for each document position: the runs' own text,
// and an object replacement character for each position of a run that shows none (a
// picture, a field's hidden part). Read straight from the story, without a copy.
String RichStoryText(wp::DocumentModel& model) {
  auto* story = static_cast<wp::SimplePieceTable*>(model.MainPart());
  const wp::ChunkedStringBuilder& buffer = story->TextBuffer();
  String out;
  for (int32_t i = 0; i < story->Runs().Count(); ++i) {
    const wp::TextRunBase* run = story->Runs().GetItem(i);
    String text = run->GetPlainText(buffer);
    // A length mismatch replaces the run's whole text, not just the difference: a run of length 3
    // that shows two characters becomes three replacement characters. This keeps index i of the
    // result equal to document position i, which SubstituteExpressions needs for its ranges.
    if (static_cast<int32_t>(text.size()) != run->Length())
      text.assign(static_cast<size_t>(std::max(run->Length(), 0)), u'\uFFFC');
    out += text;
  }
  return out;
}

// The size is tested first because the comparison reads five bytes.
bool StartsWithRtf(const std::vector<uint8_t>& bytes) {
  static constexpr char kRtf[] = "{\\rtf";
  return bytes.size() >= 5 && std::equal(kRtf, kRtf + 5, bytes.begin());
}

// Applies to values of expressions and accepts a second opening, "{urtf", that StartsWithRtf does
// not take for whole contents.
bool IsRtfValue(const String& value) {
  return value.starts_with(u"{\\rtf") || value.starts_with(u"{urtf");
}

// Gives null when the server is of another kind. The methods that use it test for that and do
// nothing, or return an empty or unchanged result.
std::shared_ptr<wp::NativeDocument> NativeOf(wp::InternalRichTextDocumentServer& server) {
  auto* native = dynamic_cast<wp::NativeRichTextDocumentServer*>(&server);
  return native ? native->NativeInnerServer()->GetNativeDocument() : nullptr;
}

}  // namespace

// The lock covers the format registration as well as the creation of the document, so the first
// objects created on two threads cannot interleave there.
RichView::RichView(pc::Component* owner) : Stretcheable(owner) {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  // The document's readers and writers, registered once.
  static const bool kFormatsRegistered = [] {
    wp::RegisterWordProcessorFormats();
    return true;
  }();
  (void)kFormatsRegistered;
  server_ = wp::NativeRichTextDocumentServer::Create();
}

RichView::~RichView() {
  // The document is released explicitly, while the guard is held. Left to member destruction, it
  // would go after the body has ended and the lock has been given up.
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  server_.reset();
}

const ClassInfo& RichView::StaticClassInfo() {
  using R = RichView;
  // The text itself is not in this table; DefineProperties stores it as a binary property. The
  // delimiters are written only when they differ from the usual pair of square brackets.
  static const ClassInfo info(
      u"TrpRichView", &Stretcheable::StaticClassInfo(),
      pc::PropertyTable<R>()
          .Boolean(u"AllowExpressions", &R::AllowExpressions, pc::FieldSetter<&R::AllowExpressions>)
          .Default(1)
          .String(u"ExpressionDelimiters", &R::ExpressionDelimiters, &R::SetExpressionDelimiters)
          .StoredWhen([](const R& r) { return r.delimiters_ != u"[,]"; })
          .Float(u"GapX", &R::GapX, pc::FieldSetter<&R::GapX>)
          .Float(u"GapY", &R::GapY, pc::FieldSetter<&R::GapY>)
          .Reference<RichView>(u"FlowTo", &R::FlowTo, &R::SetFlowTo)
          .String(u"FileLink", &R::FileLink, pc::FieldSetter<&R::FileLink>)
          .Boolean(u"Wysiwyg", &R::Wysiwyg, pc::FieldSetter<&R::Wysiwyg>)
          .Default(1)
          .Boolean(u"PlainText", &R::PlainText, pc::FieldSetter<&R::PlainText>)
          .Default(0)
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
          .Default(0)
          .Object(u"Fill", [](R& r) -> pc::Persistent* { return &r.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Object(u"Frame", [](R& r) -> pc::Persistent* { return &r.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .String(u"Style", &View::Style, &View::SetStyle)
          .String(u"TagStr", &View::TagStr, &View::SetTagStr)
          .Take(),
      pc::ComponentFactory<RichView>());
  return info;
}

String RichView::GetDescription() const {
  (void)kRichViewMessages;
  return foundation::ResourceString(u"obRich");
}

// The first five bytes decide the format, and whatever does not begin as RTF is read as plain
// text. The bytes are remembered after the load has succeeded, so an exception from it leaves
// stored_ and its flag as they were.
void RichView::LoadContent(const std::vector<uint8_t>& bytes) {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  core::ReadOnlyMemoryStream stream(bytes);
  server_->LoadDocument(stream, StartsWithRtf(bytes) ? wp::RichTextDocumentFormat::Rtf
                                                     : wp::RichTextDocumentFormat::PlainText);
  stored_ = bytes;
  // Plain text is not kept as the valid form, so ContentBytes will save it anew as RTF.
  storedValid_ = StartsWithRtf(bytes);
}

// Hands back the loaded RTF byte for byte for as long as storedValid_ holds, and saves the
// document otherwise. Code that edits server_ directly must therefore clear storedValid_, or the
// edit is lost when the content is next stored, printed or restored.
std::vector<uint8_t> RichView::ContentBytes() const {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  if (storedValid_) return stored_;
  core::MemoryStream out;
  server_->SaveDocument(out, wp::RichTextDocumentFormat::Rtf);
  return out.Data();
}

String RichView::Text() const {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  auto document = NativeOf(*server_);
  return document ? OneCharacterMarks(document->GetText(*document->Range())) : String();
}

String RichView::GetComponentText() {
  // Without PlainText the result is the RTF source and not the visible text.
  if (PlainText) return Text();
  const std::vector<uint8_t> bytes = ContentBytes();
  return core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Lists the visible text as stretches of equal formatting. Adjacent runs that look the same are
// joined, so neighbouring entries differ. The result is false when there is no document or nothing
// to show.
bool RichView::GetFormattedText(std::vector<FormattedTextRun>& runs) {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  runs.clear();
  wp::DocumentModel* model = server_->GetDocumentModel();
  if (!model) return false;
  auto* story = static_cast<wp::SimplePieceTable*>(model->MainPart());
  const wp::ChunkedStringBuilder& buffer = story->TextBuffer();
  const int32_t count = story->Runs().Count();
  for (int32_t i = 0; i < count; ++i) {
    const wp::TextRunBase* run = story->Runs().GetItem(i);
    String text = run->GetPlainText(buffer);
    // Runs that show no text of their own, such as pictures, are left out here; positions do not
    // matter for this list, unlike in RichStoryText.
    if (text.empty() || static_cast<int32_t>(text.size()) != run->Length()) continue;
    // A paragraph's mark ends its line; the last one ends the text.
    if (dynamic_cast<const wp::ParagraphRun*>(run)) {
      if (i + 1 == count) break;
      text = u"\n";
    }
    // The colour is left at the run's default when it is automatic. Otherwise the alpha is dropped
    // and the outer bytes change places: 0xFF112233 becomes 0x332211. The model keeps doubled font
    // sizes, so 25 gives 12.5.
    FormattedTextRun r;
    r.Text = std::move(text);
    r.FontName = run->FontName();
    r.Size = run->DoubleFontSize() / 2.0L;
    r.Bold = run->FontBold();
    r.Italic = run->FontItalic();
    r.Underline = run->FontUnderlineType() != wp::RichTextUnderlineType::None;
    r.StrikeOut = run->FontStrikeoutType() != wp::RichTextStrikeoutType::None;
    // ARGB, 0 the automatic colour, to the platform's (red in the low byte).
    if (const wp::AlphaColor c = run->ForeColor(); c != 0)
      r.Color = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
    const wp::CharacterFormattingScript script = run->Script();
    r.Script = script == wp::CharacterFormattingScript::Subscript ? FormattedTextScript::Subscript
               : script == wp::CharacterFormattingScript::Superscript
                   ? FormattedTextScript::Superscript
                   : FormattedTextScript::Normal;
    if (!runs.empty() && runs.back().SameFormatting(r))
      runs.back().Text += r.Text;
    else
      runs.push_back(std::move(r));
  }
  // A text that ends in empty paragraphs ends at its last character.
  while (!runs.empty() && !runs.back().Text.empty() && runs.back().Text.back() == u'\n') {
    // Takes one line end at a time and drops a run that becomes empty, so that the end of the run
    // before it is examined next. "A" followed by "\n\n" ends as "A" alone.
    runs.back().Text.pop_back();
    if (runs.back().Text.empty()) runs.pop_back();
  }
  return !runs.empty();
}

void RichView::BeforePrint() {
  Stretcheable::BeforePrint();
  // GetData and DrawPart both overwrite the content, so the template's own is set aside here and
  // loaded back by AfterPrint.
  temp_ = ContentBytes();
}

// Needs a BeforePrint before it, as it loads whatever temp_ holds.
void RichView::AfterPrint() {
  LoadContent(temp_);
  Stretcheable::AfterPrint();
}

void RichView::GetData() {
  Stretcheable::GetData();
  // A file link takes precedence: when one is set the data field is not read, even if the file
  // does not exist.
  if (!FileLink.empty()) {
    const String name =
        FileLink.find(u'[') != String::npos ? ExpandExpressions(FileLink, true) : FileLink;
    // A missing file leaves the content as it was.
    if (core::FileExists(name)) LoadContent(core::ReadFileBytes(name));
  } else if (IsDataField()) {
    if (GetDataSet()->IsBlobField(DataField())) {
      BlobStream blob;
      GetDataSet()->AssignBlobTo(DataField(), &blob);
      // The blob has just been written into the stream, and RichStreamBytes reads from the current
      // position.
      blob.Stream.SetPosition(0);
      LoadContent(RichStreamBytes(blob.Stream));
    } else {
      // Other values go through their text as UTF-8, so a text field that holds RTF source is
      // still recognised by LoadContent.
      const std::string text = core::U8(foundation::VarToText(GetDataSet()->GetValue(DataField())));
      LoadContent(std::vector<uint8_t>(text.begin(), text.end()));
    }
  }
  // Runs before the text is divided, since an expression cut in two by the break could no longer
  // be found in either object.
  if (AllowExpressions) SubstituteExpressions();
  if (flowTo_) {
    // This object keeps what fits its height; the rest, evaluated already, goes on there.
    InitPart();
    DrawPart();
    // When everything fitted, RestBytes is empty and the target is emptied too, so it does not
    // show text from an earlier record.
    flowTo_->LoadContent(RestBytes());
    // The text passed on may contain values with brackets of their own; evaluating it again in the
    // target would treat them as expressions.
    flowTo_->AllowExpressions = false;
  }
}

// Setting the same target or the object itself changes nothing, and null unlinks. The free
// notification has to move along with the pointer, because Notification relies on it to clear
// flowTo_.
void RichView::SetFlowTo(RichView* target) {
  if (flowTo_ == target || target == this) return;
  if (flowTo_) flowTo_->RemoveFreeNotification(this);
  flowTo_ = target;
  if (flowTo_) flowTo_->FreeNotification(this);
}

void RichView::Notification(pc::Component* component, pc::Operation operation) {
  Stretcheable::Notification(component, operation);
  // Without this, GetData would write into a target that has been destroyed.
  if (operation == pc::Operation::Remove && component == flowTo_) flowTo_ = nullptr;
}

void RichView::SubstituteExpressions() {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  // The setting is split at its first comma: "[,]" gives "[" and "]". Without a comma, or with one
  // side empty, no substitution takes place.
  const size_t comma = delimiters_.find(u',');
  const String open = comma == String::npos ? delimiters_ : delimiters_.substr(0, comma);
  const String close = comma == String::npos ? String() : delimiters_.substr(comma + 1);
  if (open.empty() || close.empty()) return;
  auto document = NativeOf(*server_);
  wp::DocumentModel* model = server_->GetDocumentModel();
  Report* report = GetReport();
  if (!document || !model || !report) return;
  // Searched in this form because the offsets found are used as document positions below. A
  // picture or a hidden field part still counts, so text after it is not shifted.
  String text = RichStoryText(*model);
  size_t from = 0;
  while (true) {
    const size_t at = text.find(open, from);
    if (at == String::npos) break;
    String expression;
    int32_t start = static_cast<int32_t>(at), end = start;
    // Adjusts start and end to the brackets, end being the last character included: "[A]" found at
    // 5 gives 5 and 7, a length of 3. An end before the start stops the search.
    foundation::GetBracketedText(text, open, close, expression, end, start);
    if (end < start) break;
    const String value = foundation::VarToText(report->Calc(expression));
    const int32_t length = end - start + 1;
    if (end >= static_cast<int32_t>(text.size()))
      throw core::Exception(u"Could not search for expression in RichText.");
    auto range = document->CreateRange(start, length);
    document->Delete(*range);
    auto position = document->CreatePosition(start);
    // RTF values are inserted with their formatting, others as plain text.
    auto inserted = IsRtfValue(value) ? document->InsertRtfText(*position, value)
                                      : document->InsertText(*position, value);
    storedValid_ = false;
    // Lengths have changed, so the text is read again. In "[A] [B]" with A giving "xyz12", the
    // search resumes at 5 and finds the second bracket at 6.
    text = RichStoryText(*model);
    // The search goes on after the value, which is never evaluated again.
    from = static_cast<size_t>(start) + static_cast<size_t>(inserted->Length());
  }
}

// Lays the whole text out as one column and paints its first page between the background and the
// frame. The text is formatted anew on each call, so edits need no separate invalidation.
void RichView::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                    long double offsetX, long double offsetY) {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  // A negative height is turned positive before the rectangle is prepared.
  if (Height() < 0) SetHeight(-Height());
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  wp::DocumentModel* model = server_->GetDocumentModel();
  if (model) {
    const wp::DocumentLayoutUnitConverter& units = *model->LayoutUnitConverter();
    constexpr float kReportDpi = 96;
    // The width inside both gaps, at least 1: a width of 3 with gaps of 2 gives -1 and is raised
    // to 1. CalcHeight and DrawPart compute it the same way and must continue to, or lines would
    // wrap differently when measured, split and drawn.
    const int32_t width =
        std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(Width() - 2 * GapX))));
    wp::SimpleDocumentPrinter printer(*model);
    printer.SetColumnLocation({0, 0});
    printer.SetColumnSize({units.PixelsToLayoutUnits(width, kReportDpi), 0x1FFFFFFF});
    printer.Format();
    wp::PageCollection* pages = printer.Pages();
    if (printer.GetDocumentLayout() && pages && pages->Count() > 0) {
      wp::DocumentLayoutPainter painter(*printer.GetDocumentLayout());
      // An alpha of zero, so the paper does not cover the background already rendered.
      painter.Options().PaperArgb = 0;
      wp::PagePaintPlacement placement;
      placement.Scale = painter.ScaleFor(static_cast<double>(scaleX), kReportDpi);
      placement.OriginX = x_ + static_cast<double>(GapX * scaleX);
      placement.OriginY = y_ + static_cast<double>(GapY * scaleY);
      placement.Clip = PixelRect();
      // The clip is restored on both ways out. An exception from painting would otherwise leave
      // the canvas clipped to this object.
      canvas.SaveClip();
      canvas.IntersectClipRect(PixelRect());
      try {
        painter.PaintPage(*(*pages)[0], canvas, placement);
      } catch (...) {
        canvas.RestoreClip();
        throw;
      }
      canvas.RestoreClip();
    }
  }
  if (!IsDrawingToMetafile()) RenderFrame();
}

// Formats with the same column as Draw and adds both vertical gaps and 2: 40 pixels of text with a
// gap of 1 give 44. Without a document or any text height the result is 0, with no gaps added.
long double RichView::CalcHeight() {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  wp::DocumentModel* model = server_->GetDocumentModel();
  if (!model) return 0;
  const wp::DocumentLayoutUnitConverter& units = *model->LayoutUnitConverter();
  constexpr float kReportDpi = 96;
  const int32_t width =
      std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(Width() - 2 * GapX))));
  wp::SimpleDocumentPrinter printer(*model);
  printer.SetColumnLocation({0, 0});
  printer.SetColumnSize({units.PixelsToLayoutUnits(width, kReportDpi), 0x1FFFFFFF});
  printer.Format();
  const int32_t height = printer.GetEffectiveHeight();
  if (height <= 0) return 0;
  return units.LayoutUnitsToPixels(height, kReportDpi) + 2 * GapY + 2;
}

// Begins a split: the content is copied into a second document, rest_, from which DrawPart cuts
// parts off the front while server_ receives each part for drawing. GetData calls it explicitly,
// so that a remainder from an earlier record is not continued.
void RichView::InitPart() {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  const std::vector<uint8_t> bytes = ContentBytes();
  rest_ = wp::NativeRichTextDocumentServer::Create();
  core::ReadOnlyMemoryStream stream(bytes);
  rest_->LoadDocument(stream, StartsWithRtf(bytes) ? wp::RichTextDocumentFormat::Rtf
                                                   : wp::RichTextDocumentFormat::PlainText);
  // Cutting parts from the front is never undone.
  if (wp::DocumentModel* model = rest_->GetDocumentModel(); model && model->History())
    model->History()->DisableHistory();
  paraBreak_ = false;
  hasNextPart_ = true;
  stopSplit_ = false;
  lastChar_ = 0;
  partCorrection_ = 0;
}

std::vector<uint8_t> RichView::RestBytes() const {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  // Nothing is left before a split has begun or after the last part has been taken.
  if (!rest_ || !hasNextPart_) return {};
  core::MemoryStream out;
  rest_->SaveDocument(out, wp::RichTextDocumentFormat::Rtf);
  return out.Data();
}

void RichView::ZeroLastParagraphSpacing() {
  auto document = NativeOf(*server_);
  if (!document) return;
  const int32_t length = document->Range()->Length();
  // An empty range at the last position is enough to select the last paragraph: with a length of
  // 12, position 11.
  auto properties = document->BeginUpdateParagraphs(*document->CreateRange(length - 1, 0));
  properties->SetSpacingBefore(0.0F);
  properties->SetSpacingAfter(0.0F);
  document->EndUpdateParagraphs(properties);
  storedValid_ = false;
}

// Moves as much of rest_ as fits the height into server_ and returns the height left free;
// returning the full height means that nothing was placed. InitPart runs on demand. Once the last
// part is taken rest_ is empty again, so another call would start a new split from the current
// content; HasNextDataPart tells when to stop.
long double RichView::DrawPart() {
  const std::lock_guard<std::recursive_mutex> guard(RichTextLock());
  const double available = static_cast<double>(Height() - 2 * GapY);
  // With no room between the gaps the method leaves before anything is cut, so the text waits
  // untouched for the next part.
  if (std::lround(available) <= 0) return Height();
  if (!rest_) InitPart();
  wp::DocumentModel* model = rest_->GetDocumentModel();
  auto rest = NativeOf(*rest_);
  if (!model || !rest) return Height();
  const wp::DocumentLayoutUnitConverter& units = *model->LayoutUnitConverter();
  constexpr float kReportDpi = 96;
  const int32_t width =
      std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(Width() - 2 * GapX))));
  const int32_t limit =
      units.PixelsToLayoutUnits(static_cast<int32_t>(std::lround(available)), kReportDpi);
  wp::CustomPieceTable* story = model->MainPart();
  const int32_t total = rest->Range()->Length();
  wp::SimpleDocumentPrinter printer(*model);
  printer.SetColumnLocation({0, 0});
  printer.SetColumnSize({units.PixelsToLayoutUnits(width, kReportDpi), 0x1FFFFFFF});
  const wp::RowCollection* rows = nullptr;
  int32_t count = 0;
  // Formatting stops after the first row that reaches below maxHeight.
  const auto format = [&](int32_t maxHeight) {
    // Each formatting replaces the layout, so rows and count have to be fetched again before they
    // are used.
    printer.FormatCore(maxHeight);
    wp::ColumnCollection* columns = printer.Columns();
    rows = columns && columns->Count() > 0 ? &(*columns)[0]->Rows() : nullptr;
    count = rows ? rows->Count() : 0;
  };
  // The extra unit makes sure the first row that does not fit is in the list too, since the break
  // is read from it. With row bottoms at 20, 40 and 60 and a limit of 50, fitting ends at 2 and
  // the third row opens the next part.
  format(limit + 1);
  // The break: the start of the first row that does not fit whole.
  int32_t fitting = 0;
  while (fitting < count && (*rows)[fitting]->Bounds.Bottom <= limit) ++fitting;
  if (fitting == 0 && count > 0) {
    // No row fits: all waits for the next part, unless the part is a whole one (the object
    // at its top), where the row goes in clipped so that splitting advances.
    if (Top() > 0.5L) return Height();
    fitting = 1;
    // The row after the clipped one, when the text goes on.
    if (count == 1 && (*rows)[0]->GetLastPosition(story).LogPosition < total - 1)
      format((*rows)[0]->Bounds.Bottom + 1);
  }
  // The number of document positions this part takes; total when all the formatted rows fit.
  const int32_t at =
      fitting < count ? (*rows)[fitting]->GetFirstPosition(story).LogPosition : total;
  const int32_t bottom = fitting > 0 ? (*rows)[fitting - 1]->Bounds.Bottom : 0;
  // Not below zero, since a clipped row can be taller than the space available.
  long double free = std::max<long double>(
      0, std::lround(available - units.LayoutUnitsToPixels(bottom, kReportDpi)));
  if (free > 0) free += 2 * GapY + 2;
  // One remaining position is just the closing paragraph mark, which does not deserve a part of
  // its own. More than one implies that a row beyond the break exists, so indexing it below is
  // valid.
  if (total - at > 1) {
    // This part shows the rows before the break; the rest stays for the next part.
    const wp::DocumentModelPosition breakAt = (*rows)[fitting]->GetFirstPosition(story);
    const wp::ParagraphBase* paragraph = story->Paragraphs().GetItemBase(breakAt.ParagraphIndex);
    const bool inside = paragraph->LogPosition() != at;
    // List paragraphs are excluded, so their first line indent is left as it is after the break.
    paraBreak_ = inside && !paragraph->IsInList();
    // A paragraph broken here is ended at the break first, so that the part keeps its
    // paragraph formatting.
    if (inside) rest->InsertParagraph(*rest->CreatePosition(at));
    // The mark just inserted belongs to this part: a break at 40 inside a paragraph takes 41
    // positions. The same count must be copied and then deleted, in that order.
    const int32_t taken = inside ? at + 1 : at;
    const std::string part = core::U8(rest->GetRtfText(*rest->CreateRange(0, taken)));
    LoadContent(std::vector<uint8_t>(part.begin(), part.end()));
    rest->Delete(*rest->CreateRange(0, taken));
    if (paraBreak_) {
      // The paragraph goes on at the indent of its wrapped rows.
      auto properties = rest->BeginUpdateParagraphs(*rest->CreateRange(0, 0));
      properties->SetFirstLineIndentType(wp::RichTextParagraphFirstLineIndent::None);
      properties->SetFirstLineIndent(0.0F);
      rest->EndUpdateParagraphs(properties);
    }
    hasNextPart_ = true;
  } else {
    // The rest fits: the last part, shrunk to its text.
    std::swap(server_, rest_);
    rest_.reset();
    // stored_ still describes the document that was swapped out.
    storedValid_ = false;
    hasNextPart_ = false;
    // Clearing hasNextPart_ is not enough, because HasNextDataPart also asks the base class; this
    // flag overrules its answer.
    stopSplit_ = true;
    // With Height and SaveHeight 104, a gap of 2 and rows 60 high, free is 40 + 6 = 46 and the
    // correction is 6 + 104 - 46 - 104 = -40. That leaves 64: the rows and both gaps.
    partCorrection_ = 2 * GapY + 2 + Height() - free - SaveHeight();
    // The unused height is reported through GetLastShiftAmount, so it is not returned as free
    // space as well.
    free = 0;
  }
  // Counts positions of the original text, without the paragraph mark added at a break.
  lastChar_ += at;
  ZeroLastParagraphSpacing();
  return free;
}

bool RichView::HasNextDataPart(long double freeSpace) const {
  return (hasNextPart_ && GetStretchMode() != StretchMode::DontStretch) ||
         (Stretcheable::HasNextDataPart(freeSpace) && !stopSplit_);
}

long double RichView::GetLastShiftAmount(long double) const {
  const long double correction = partCorrection_;
  // Handed out once: although the method is const it clears the correction, and a second call
  // returns 0.
  partCorrection_ = 0;
  return correction;
}

void RichView::DefineProperties(pc::Filer& filer) {
  Stretcheable::DefineProperties(filer);
  // Content that was loaded as RTF and not edited is written back unchanged, as ContentBytes
  // returns the remembered bytes.
  filer.DefineBinaryProperty(
      u"RichText", [this](core::Stream& stream) { LoadContent(RichStreamBytes(stream)); },
      [this](core::Stream& stream) {
        const std::vector<uint8_t> bytes = ContentBytes();
        if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
      },
      true);
}

String RxRichEdit::Text() const {
  return view_.Text();
}

// Goes through the same format test as other contents, so a text that begins as RTF source is
// interpreted, and Text then returns its visible characters.
void RxRichEdit::SetText(const String& text) {
  const std::string bytes = core::U8(text);
  view_.LoadContent(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void RegisterRichTextObject() {
  pc::RegisterClass(RichView::StaticClassInfo());
  RegisterReportObject({.Info = &RichView::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
