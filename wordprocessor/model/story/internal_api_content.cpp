// The internal text interface's content side: cached reads of every format, the setters
// that replace the document, the exports and saves through the model's writers and the
// loads through its readers.
#include <algorithm>
#include <exception>
#include <span>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/text/charset_detection.h"
#include "platform/text/encoding.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/text_manipulator.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/position_anchor_order.h"
#include "wordprocessor/model/units/chunked_string_builder.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/progress_indication_service.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace internal_api_content {

// The first two characters form line breaks, alone or paired. The third is the section mark, which
// the plain-text setter turns into a CR before the text is split into lines.
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kSectionMark = u'\x1d';

// The length of the line break starting at `i` (0 when none): a CR LF or LF CR pair is one.
size_t BreakLength(const core::String& text, size_t i) {
  // Needs `i` below the text's size, since it is read unchecked. A pair counts as one only when
  // its two characters differ: CR LF CR gives 2 and then 1, while LF LF gives 1 twice, so blank
  // lines are kept.
  const char16_t c = text[i];
  if (c != kCr && c != kLf) return 0;
  if (i + 1 < text.size() && (text[i + 1] == kCr || text[i + 1] == kLf) && text[i + 1] != c)
    return 2;
  return 1;
}

// The byte-order mark an encoding writes in front of its text (none for code pages).
std::vector<uint8_t> EncodingPreamble(const platform::text::Encoding& encoding) {
  // Keyed by code page number, so two encoding objects with the same code page give the same mark.
  // The empty result for other code pages is what PreambleLength reads as nothing to strip.
  switch (encoding.CodePage()) {
    case 65001:
      return {0xEF, 0xBB, 0xBF};
    case 1200:
      return {0xFF, 0xFE};
    case 1201:
      return {0xFE, 0xFF};
    default:
      return {};
  }
}

// A null encoding in the options means that none was set. The readers and writers of text here
// share this fallback, so what one call encodes the other decodes alike.
const platform::text::Encoding& EncodingOrDefault(const platform::text::Encoding* encoding) {
  return encoding ? *encoding : platform::text::Encoding::Default();
}

// How many of the bytes' first bytes are the byte-order mark of the encoding (0 for none).
size_t PreambleLength(const std::vector<uint8_t>& bytes, const platform::text::Encoding& encoding) {
  const std::vector<uint8_t> preamble = EncodingPreamble(encoding);
  // The size test must come before the comparison, which reads as many bytes as the mark has. With
  // UTF-8, the bytes EF BB BF 41 give 3, while EF BB alone is too short and gives 0.
  if (preamble.empty() || bytes.size() < preamble.size() ||
      !std::equal(preamble.begin(), preamble.end(), bytes.begin()))
    return 0;
  return preamble.size();
}

// Text written by a writer, without the byte-order mark of its encoding.
core::String DecodeWithoutPreamble(const std::vector<uint8_t>& bytes,
                                   const platform::text::Encoding& encoding) {
  // The mark's length never exceeds the byte count, so the subspan stays in range. It may be empty
  // when the bytes hold nothing but a mark.
  return encoding.GetString(
      std::span<const uint8_t>(bytes).subspan(PreambleLength(bytes, encoding)));
}

void WriteBytes(core::Stream& stream, const std::vector<uint8_t>& bytes) {
  // An empty vector may have a null data pointer, so nothing is handed to the stream in that case.
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::unique_ptr<DocumentExporterOptions> CreateExporterOptions(RichTextDocumentFormat format) {
  // There is no default branch, so a compiler can warn when a new format is added without a case.
  // Undefined yields null, and the callers use the result without a check, so they must pass a
  // real format.
  switch (format) {
    case RichTextDocumentFormat::PlainText:
      return std::make_unique<PlainTextDocumentExporterOptions>();
    case RichTextDocumentFormat::Rtf:
      return std::make_unique<RtfDocumentExporterOptions>();
    case RichTextDocumentFormat::Html:
      return std::make_unique<HtmlDocumentExporterOptions>();
    case RichTextDocumentFormat::OpenXml:
      return std::make_unique<OpenXmlDocumentExporterOptions>();
    case RichTextDocumentFormat::Doc:
      return std::make_unique<DocDocumentExporterOptions>();
    case RichTextDocumentFormat::Undefined:
      break;
  }
  return nullptr;
}

// Fresh options of the reader's format with the model's stored values.
template <typename Options>
void CopyStoredImportOptions(DocumentModel& model, Options& options) {
  // When the model stores nothing for the format, the options keep the values they were
  // constructed with.
  if (DocumentImporterOptions* stored = model.DocumentImportOptions().GetOptions(options.Format()))
    options.CopyFrom(stored);
}

}  // namespace internal_api_content

namespace iac = internal_api_content;

// A null model is accepted here: the converters are then built over a null unit converter and no
// event is subscribed. The content methods, in contrast, need a real model.
InternalAPI::InternalAPI(DocumentModel* documentModel) : documentModel_(documentModel) {
  const IDocumentModelUnitConverter* converter =
      documentModel_ ? documentModel_->GetUnitConverter() : nullptr;
  // Each converter sits in the slot given by its unit's enum value, and GetConverter indexes the
  // array the same way. A new unit needs both a slot in the array and an entry here.
  unitConverters_[static_cast<size_t>(RichTextDocumentUnit::Document)] =
      std::make_unique<DocumentsToModelUnitsConverter>(converter);
  unitConverters_[static_cast<size_t>(RichTextDocumentUnit::Inch)] =
      std::make_unique<InchesToModelUnitsConverter>(converter);
  unitConverters_[static_cast<size_t>(RichTextDocumentUnit::Millimeter)] =
      std::make_unique<MillimetersToModelUnitsConverter>(converter);
  unitConverters_[static_cast<size_t>(RichTextDocumentUnit::Centimeter)] =
      std::make_unique<CentimetersToModelUnitsConverter>(converter);
  unitConverters_[static_cast<size_t>(RichTextDocumentUnit::Point)] =
      std::make_unique<PointsToModelUnitsConverter>(converter);
  SubscribeNormal();
}

InternalAPI::~InternalAPI() {
  // The handlers hold this object's address, so they must leave the model's events before it goes.
  // The removers refer to those events by reference, so the model has to be still alive at this
  // point.
  UnsubscribeNormal();
}

void InternalAPI::SubscribeNormal() {
  if (!documentModel_) return;
  DocumentModel& m = *documentModel_;
  // Adds a handler and stores the call that removes it. The events have different argument types,
  // so storing closures lets one list undo them all. Each closure keeps a reference to the model's
  // own event and the token that Add returned.
  auto keep = [this](auto& event, auto handler) {
    const auto token = event.Add(std::move(handler));
    subscriptions_.push_back([&event, token] { event.Remove(token); });
  };
  // Drops the cached formats as soon as the inner content changes, without waiting for the update
  // to end, so a read in between does not return the text from before the change.
  keep(m.OnInnerContentChanged, [this](void*, EventArgs&) { ResetCachedContent(); });
  // Both ends of an update lead to the same handler, so OnDocumentReplaced can be raised from
  // either of them, and its listeners should tolerate a repeat for one replacement.
  for (Event* e : {&m.OnBeforeEndDocumentUpdate, &m.OnAfterEndDocumentUpdate})
    keep(*e, [this](void*, EventArgs& args) { OnEndDocumentUpdate(args, true); });
  // This event and the three below are passed on with this interface as the sender instead of the
  // model. They are forwarded only while the normal subscriptions are in place, hence not during
  // LoadInSetContentMode.
  keep(m.OnSectionInsertedEvent, [this](void*, SectionEventArgs& args) {
    if (!OnSectionInsertedEvent.Empty()) OnSectionInsertedEvent.Invoke(this, args);
  });
  keep(m.OnSectionRemovedEvent, [this](void*, SectionEventArgs& args) {
    if (!OnSectionRemovedEvent.Empty()) OnSectionRemovedEvent.Invoke(this, args);
  });
  keep(m.OnHyperlinkInfoInserted, [this](void*, HyperlinkInfoEventArgs& args) {
    if (!OnHyperlinkInfoInserted.Empty()) OnHyperlinkInfoInserted.Invoke(this, args);
  });
  keep(m.OnHyperlinkInfoDeleted, [this](void*, HyperlinkInfoEventArgs& args) {
    if (!OnHyperlinkInfoDeleted.Empty()) OnHyperlinkInfoDeleted.Invoke(this, args);
  });
}

void InternalAPI::UnsubscribeNormal() {
  // Clearing the list after running the removers makes a second call harmless and lets
  // SubscribeNormal start from an empty list; otherwise old tokens would be removed again later.
  for (auto& remove : subscriptions_) remove();
  subscriptions_.clear();
}

void InternalAPI::ResetCachedContent() {
  // All five formats go together, because one change to the document makes every one of them
  // stale. A reset optional means "not computed", which differs from a cached empty text.
  cachedPlainText_.reset();
  cachedRtf_.reset();
  cachedHtml_.reset();
  cachedOpenXml_.reset();
  cachedDoc_.reset();
}

void InternalAPI::OnEndDocumentUpdate(EventArgs& args, bool resetCache) {
  // The events carry the base argument type, so the real type is tested here. Arguments of another
  // type, or without deferred changes, say nothing about the content and are ignored.
  auto* update = dynamic_cast<DocumentUpdateCompleteEventArgs*>(&args);
  if (!update || !update->DeferredChanges()) return;
  using A = DocumentModelChangeAction;
  const DocumentModelChangeActions actions = update->DeferredChanges()->ChangeActions();
  // An emptied document counts as replaced just like a loaded one. A plain content change is not a
  // replacement: it drops the caches but keeps the anchors and raises nothing.
  const bool replaced =
      actions.Contains(A::RaiseEmptyDocumentCreated) || actions.Contains(A::RaiseDocumentLoaded);
  // `resetCache` is false only for the handlers of LoadInSetContentMode, which has already dropped
  // the caches before the load began.
  if (resetCache && (replaced || actions.Contains(A::RaiseContentChanged))) ResetCachedContent();
  if (replaced) RaiseDocumentReplaced();
}

void InternalAPI::RaiseDocumentReplaced() {
  // The anchors hold positions in the document that is gone. They are cleared before the event, so
  // listeners run with none of the old ones left.
  anchors_.clear();
  if (!OnDocumentReplaced.Empty()) OnDocumentReplaced.Invoke(this, EventArgs::Empty());
}

// Runs a setter's load with a reduced set of handlers. The normal subscriptions are taken off and
// only the two end-of-update events are watched, so the load still announces a replaced document
// but forwards no section or hyperlink events. Afterwards the temporary handlers are removed and
// the normal ones are added again. The setters SetText to SetDocBytes go through here; the
// LoadDocument methods called directly do not.
template <typename Load>
void InternalAPI::LoadInSetContentMode(Load load) {
  // Must happen here, since the handler that resets the caches on inner changes is about to be
  // removed and the temporary handlers do not reset them.
  ResetCachedContent();
  UnsubscribeNormal();
  DocumentModel& m = *documentModel_;
  std::vector<std::pair<Event*, Event::Token>> setContent;
  for (Event* e : {&m.OnBeforeEndDocumentUpdate, &m.OnAfterEndDocumentUpdate})
    setContent.emplace_back(
        e, e->Add([this](void*, EventArgs& args) { OnEndDocumentUpdate(args, false); }));
  const std::shared_ptr<IRichTextProgressIndicationService> progress =
      m.GetService<IRichTextProgressIndicationService>();
  // The service is optional. Suspending is matched by one resume in the finishing step below,
  // which tests the same pointer.
  if (progress) progress->SuspendProgressIndication();
  core::RunThenFinish(load, [&] {
    if (progress) progress->ResumeProgressIndication();
    // The temporary handlers go before SubscribeNormal adds its own; if both sets stayed, each end
    // of an update would be handled twice.
    for (auto& [event, token] : setContent) event->Remove(token);
    SubscribeNormal();
  });
}

core::String InternalAPI::Text() {
  // Passing null options means the model's stored export options are used and the export events
  // are raised. A repeated read served from the cache therefore raises no events; only the first
  // read after a change does. The other formats below work the same way.
  if (!cachedPlainText_) cachedPlainText_ = GetDocumentPlainTextContent(nullptr);
  return *cachedPlainText_;
}

core::String InternalAPI::RtfText() {
  // The two event flags are false, yet the events are still raised, because null options alone are
  // enough for that in GetDocumentRtfBytes.
  if (!cachedRtf_) cachedRtf_ = GetDocumentRtfContent(nullptr, false, false, false, false);
  return *cachedRtf_;
}

core::String InternalAPI::HtmlText() {
  if (!cachedHtml_) cachedHtml_ = GetDocumentHtmlContent(nullptr);
  return *cachedHtml_;
}

std::vector<uint8_t> InternalAPI::OpenXmlBytes() {
  if (!cachedOpenXml_) cachedOpenXml_ = GetDocumentOpenXmlContent(nullptr);
  return *cachedOpenXml_;
}

std::vector<uint8_t> InternalAPI::DocBytes() {
  if (!cachedDoc_) cachedDoc_ = GetDocumentDocContent(nullptr);
  return *cachedDoc_;
}

void InternalAPI::SetText(const core::String& value) {
  // Setting the text that was last read is skipped, so no load runs and no replacement is
  // announced. Empty text is the exception: a document can export as empty text and still not be
  // empty, and then the load must run to clear it. Without a cached text there is nothing to
  // compare with, so the load always runs.
  if (cachedPlainText_ && *cachedPlainText_ == value &&
      !(value.empty() && !documentModel_->IsEmpty()))
    return;
  LoadInSetContentMode([&] { SetDocumentPlainTextContent(value); });
}

void InternalAPI::SetRtfText(const core::String& value) {
  if (cachedRtf_ && *cachedRtf_ == value) return;
  // Empty content means an empty document, so it takes the plain-text route instead of being
  // handed to the RTF reader, which would have nothing to parse. The three setters below do the
  // same for their formats.
  if (value.empty()) {
    SetText(core::String());
    return;
  }
  LoadInSetContentMode([&] { SetDocumentRtfContent(value); });
}

void InternalAPI::SetHtmlText(const core::String& value) {
  if (cachedHtml_ && *cachedHtml_ == value) return;
  if (value.empty()) {
    SetText(core::String());
    return;
  }
  LoadInSetContentMode([&] { SetDocumentHtmlContent(value); });
}

void InternalAPI::SetOpenXmlBytes(const std::vector<uint8_t>& value) {
  if (cachedOpenXml_ && *cachedOpenXml_ == value) return;
  if (value.empty()) {
    SetText(core::String());
    return;
  }
  LoadInSetContentMode([&] { SetDocumentOpenXmlContent(value); });
}

void InternalAPI::SetDocBytes(const std::vector<uint8_t>& value) {
  if (cachedDoc_ && *cachedDoc_ == value) return;
  if (value.empty()) {
    SetText(core::String());
    return;
  }
  LoadInSetContentMode([&] { SetDocumentDocContent(value); });
}

bool InternalAPI::Modified() const {
  return documentModel_->Modified();
}
void InternalAPI::SetModified(bool value) {
  documentModel_->SetModified(value);
}

std::shared_ptr<IDocumentExporterFactory> InternalAPI::ExporterFactory() {
  // A factory that was set takes precedence; otherwise this object serves as its own factory.
  if (exporterFactory_) return exporterFactory_;
  // The interface itself, not owned: it lives as long as its model.
  return std::shared_ptr<IDocumentExporterFactory>(std::shared_ptr<void>(), this);
}

std::shared_ptr<IDocumentImporterFactory> InternalAPI::ImporterFactory() {
  if (importerFactory_) return importerFactory_;
  // Building the pointer over an empty shared pointer gives a usable address with no owner: copies
  // of it neither delete this object nor keep it alive, so they must not be used after it is
  // destroyed.
  return std::shared_ptr<IDocumentImporterFactory>(std::shared_ptr<void>(), this);
}

// Both arguments are ignored: the importer comes from the registered formats, and the model and
// options are given to it only when it loads.
std::shared_ptr<IDocumentImporter> InternalAPI::CreateHtmlImporter(DocumentModel*,
                                                                   DocumentImporterOptions*) {
  return ImportFileFormats::GetImporter(RichTextDocumentFormat::Html);
}

std::shared_ptr<IDocumentExporter> InternalAPI::CreateHtmlExporter(DocumentModel*,
                                                                   DocumentExporterOptions*) {
  return ExportFileFormats::GetExporter(RichTextDocumentFormat::Html);
}

UnitConverter* InternalAPI::GetConverter(RichTextDocumentUnit index) const {
  const auto i = static_cast<size_t>(index);
  // Converting to an unsigned index lets one comparison reject values past the end and negative
  // ones, which become huge. The line after relies on this call not returning.
  if (i >= unitConverters_.size()) RaiseArgumentException(u"Index", static_cast<int32_t>(i));
  return unitConverters_[i].get();
}

// ---- Exports ----

std::vector<uint8_t> InternalAPI::ExportBytes(RichTextDocumentFormat format,
                                              DocumentExporterOptions* options,
                                              bool raiseBeforeExport, bool raiseAfterExport,
                                              bool lastParagraphRunNotSelected,
                                              bool keepFieldCodeViewState) {
  // The common path of the byte exports. Absent options are filled from the model's stored ones,
  // the events are raised as the flags ask, and the registered exporter writes into memory.
  // Without an export service or an exporter for the format the result is an empty vector, though
  // the requested events are still raised.
  DocumentModel& m = *documentModel_;
  std::unique_ptr<DocumentExporterOptions> own;
  if (!options) {
    own = iac::CreateExporterOptions(format);
    if (DocumentExporterOptions* stored = m.DocumentExportOptions().GetOptions(format))
      own->CopyFrom(stored);
    // Applies only when the caller gave no options, and after the copy, so the stored value cannot
    // override it. A caller's own HTML options keep their CSS setting.
    if (auto* html = dynamic_cast<HtmlDocumentExporterOptions*>(own.get()))
      html->SetCssPropertiesExportType(CssPropertiesExportType::Style);
    options = own.get();
  }
  // From here on `options` is never null, and handlers receive the same object the exporter will
  // use, so their changes take effect in this export.
  if (raiseBeforeExport) m.RaiseBeforeExport(format, options);
  core::MemoryStream stream;
  DocumentExportManagerService* service = m.GetExportManagerService();
  if (std::shared_ptr<IDocumentExporter> exporter =
          service ? service->GetExporter(format) : nullptr) {
    // The registered writer serves every save of the model: its settings are for this
    // save only.
    exporter->LastParagraphRunNotSelected = lastParagraphRunNotSelected;
    exporter->KeepFieldCodeViewState = keepFieldCodeViewState;
    // The two settings are put back in the finishing step, because the next export through the
    // same exporter object would otherwise inherit them.
    core::RunThenFinish([&] { exporter->SaveDocument(m, stream, *options); },
                        [&] {
                          exporter->LastParagraphRunNotSelected = false;
                          exporter->KeepFieldCodeViewState = false;
                        });
  }
  if (raiseAfterExport) m.RaiseAfterExport();
  // The buffer is moved out instead of copied; the stream is local and not used again.
  return std::move(stream.Data());
}

namespace {

// The plain text from the registered text writer, as its chunks (the model's stored options
// stand in for absent ones; the events are raised then); null when no writer is registered.
std::unique_ptr<ChunkedStringBuilder> PlainTextChunksOf(DocumentModel& model,
                                                        DocumentExporterOptions* used,
                                                        bool raiseEvents) {
  // The writer gets a pointer to the options that owns nothing. That holds because the writer is
  // local to this function, while the options belong to the caller and outlive it.
  std::unique_ptr<CustomDocumentModelExporter> writer = ExportFileFormats::GetExporter(
      RichTextDocumentFormat::PlainText, &model,
      std::shared_ptr<IExporterOptions>(std::shared_ptr<void>(), used));
  // Returning before any event is raised matters: the caller then falls back to ExportBytes, which
  // raises them itself, so they are not raised twice.
  if (!writer) return nullptr;
  if (raiseEvents) model.RaiseBeforeExport(RichTextDocumentFormat::PlainText, used);
  std::unique_ptr<ChunkedStringBuilder> text = writer->ExportSaveMemory();
  if (raiseEvents) model.RaiseAfterExport();
  return text;
}

}  // namespace

// Gives the text in one of two forms: in `chunks` when a text writer is registered, otherwise in
// `text`, with `chunks` left null. Callers must test `chunks` first.
void InternalAPI::WritePlainText(PlainTextDocumentExporterOptions* options,
                                 std::unique_ptr<ChunkedStringBuilder>& chunks,
                                 core::String& text) {
  std::unique_ptr<DocumentExporterOptions> own;
  if (!options) {
    own = iac::CreateExporterOptions(RichTextDocumentFormat::PlainText);
    if (DocumentExporterOptions* stored =
            documentModel_->DocumentExportOptions().GetOptions(RichTextDocumentFormat::PlainText))
      own->CopyFrom(stored);
  }
  DocumentExporterOptions* used = options ? options : own.get();
  // The registered text writer, when there is one, gives the text itself; the options stay
  // the caller's.
  chunks = PlainTextChunksOf(*documentModel_, used, !options);
  if (chunks) return;
  const std::vector<uint8_t> bytes =
      ExportBytes(RichTextDocumentFormat::PlainText, used, !options, !options);
  text = iac::DecodeWithoutPreamble(bytes, iac::EncodingOrDefault(used->GetActualEncoding()));
}

core::String InternalAPI::GetDocumentPlainTextContent(PlainTextDocumentExporterOptions* options) {
  std::unique_ptr<ChunkedStringBuilder> chunks;
  core::String text;
  WritePlainText(options, chunks, text);
  return chunks ? chunks->ToString() : text;
}

std::vector<uint8_t> InternalAPI::GetDocumentPlainTextUtf8(
    PlainTextDocumentExporterOptions* options) {
  std::unique_ptr<ChunkedStringBuilder> chunks;
  core::String text;
  WritePlainText(options, chunks, text);
  // The chunks are converted directly, without first joining them into one large string as the
  // fallback path below has to.
  if (chunks) return chunks->ToUtf8();
  const std::string utf8 = core::U8(text);
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

core::String InternalAPI::GetDocumentRtfContent(RtfDocumentExporterOptions* options,
                                                bool lastParagraphRunNotSelected,
                                                bool keepFieldCodeViewState,
                                                bool forceRaiseBeforeExport,
                                                bool forceRaiseAfterExport) {
  const platform::text::Encoding* encoding = nullptr;
  // The bytes come back without a mark, together with the encoding they were written in, so they
  // are decoded with exactly that one.
  const std::vector<uint8_t> bytes =
      GetDocumentRtfBytes(options, lastParagraphRunNotSelected, keepFieldCodeViewState,
                          forceRaiseBeforeExport, forceRaiseAfterExport, &encoding);
  return encoding->GetString(bytes);
}

std::vector<uint8_t> InternalAPI::GetDocumentRtfBytes(RtfDocumentExporterOptions* options,
                                                      bool lastParagraphRunNotSelected,
                                                      bool keepFieldCodeViewState,
                                                      bool forceRaiseBeforeExport,
                                                      bool forceRaiseAfterExport,
                                                      const platform::text::Encoding** encoding) {
  std::unique_ptr<DocumentExporterOptions> own;
  if (!options) {
    own = iac::CreateExporterOptions(RichTextDocumentFormat::Rtf);
    if (DocumentExporterOptions* stored =
            documentModel_->DocumentExportOptions().GetOptions(RichTextDocumentFormat::Rtf))
      own->CopyFrom(stored);
  }
  DocumentExporterOptions* used = options ? options : own.get();
  // The options are always passed on as non-null, so ExportBytes neither fills them again nor
  // decides on the events. That is decided here: absent options raise both, and given options
  // raise only those that are forced.
  std::vector<uint8_t> bytes = ExportBytes(
      RichTextDocumentFormat::Rtf, used, !options || forceRaiseBeforeExport,
      !options || forceRaiseAfterExport, lastParagraphRunNotSelected, keepFieldCodeViewState);
  // Read after the export, so a handler that changed the encoding before the export is taken into
  // account.
  const platform::text::Encoding& usedEncoding = iac::EncodingOrDefault(used->GetActualEncoding());
  *encoding = &usedEncoding;
  // With no mark the length is 0 and the erase removes nothing.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                 iac::PreambleLength(bytes, usedEncoding)));
  return bytes;
}

std::vector<uint8_t> InternalAPI::GetDocumentOpenXmlContent(
    OpenXmlDocumentExporterOptions* options) {
  // Given options suppress both events, because the Save methods pass theirs and raise the events
  // themselves.
  return ExportBytes(RichTextDocumentFormat::OpenXml, options, !options, !options);
}

std::vector<uint8_t> InternalAPI::GetDocumentDocContent(DocDocumentExporterOptions* options) {
  return ExportBytes(RichTextDocumentFormat::Doc, options, !options, !options);
}

core::String InternalAPI::GetDocumentHtmlContent(HtmlDocumentExporterOptions* options) {
  const std::vector<uint8_t> bytes =
      ExportBytes(RichTextDocumentFormat::Html, options, !options, !options);
  return iac::DecodeWithoutPreamble(bytes, platform::text::Encoding::Default());
}

void InternalAPI::SaveDocumentPlainTextContent(core::Stream& stream,
                                               PlainTextDocumentExporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeExport(RichTextDocumentFormat::PlainText, &options);
  // Passing the options keeps the inner export from raising the events again. Text taken from
  // exported bytes has already lost its mark, so the one written below is not doubled.
  const core::String text = GetDocumentPlainTextContent(&options);
  const platform::text::Encoding& encoding = iac::EncodingOrDefault(options.GetActualEncoding());
  // The system default writes no mark (as an ANSI code page has none); a chosen UTF-8 does.
  if (options.WriteEncodingPreamble() && &encoding != &platform::text::Encoding::Default())
    iac::WriteBytes(stream, iac::EncodingPreamble(encoding));
  iac::WriteBytes(stream, encoding.GetBytes(text));
  m.RaiseAfterExport();
}

void InternalAPI::SaveDocumentRtfContent(core::Stream& stream,
                                         RtfDocumentExporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeExport(RichTextDocumentFormat::Rtf, &options);
  const core::String text = GetDocumentRtfContent(&options, false, false, false, false);
  // Encodes with the same options that the text was decoded with, so the bytes match what the
  // exporter wrote, apart from the mark, which was stripped and is not written again.
  iac::WriteBytes(stream, iac::EncodingOrDefault(options.GetActualEncoding()).GetBytes(text));
  m.RaiseAfterExport();
}

void InternalAPI::SaveDocumentOpenXmlContent(core::Stream& stream,
                                             OpenXmlDocumentExporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeExport(RichTextDocumentFormat::OpenXml, &options);
  // The bytes go out unchanged. This format is a binary package, so a detour through a string
  // would damage it.
  iac::WriteBytes(stream, ExportBytes(RichTextDocumentFormat::OpenXml, &options, false, false));
  m.RaiseAfterExport();
}

void InternalAPI::SaveDocumentHtmlContent(core::Stream& stream,
                                          HtmlDocumentExporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeExport(RichTextDocumentFormat::Html, &options);
  iac::WriteBytes(stream, ExportBytes(RichTextDocumentFormat::Html, &options, false, false));
  m.RaiseAfterExport();
}

void InternalAPI::SaveDocumentDocContent(core::Stream& stream,
                                         DocDocumentExporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeExport(RichTextDocumentFormat::Doc, &options);
  iac::WriteBytes(stream, ExportBytes(RichTextDocumentFormat::Doc, &options, false, false));
  m.RaiseAfterExport();
}

// ---- Content setters ----

void InternalAPI::SetDocumentPlainTextContent(const core::String& text) {
  // The variant without options starts from the model's stored import options and lets handlers
  // adjust them before the content is used. The RTF, HTML, OpenXml and Doc setters below follow
  // the same steps.
  PlainTextDocumentImporterOptions options;
  iac::CopyStoredImportOptions(*documentModel_, options);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::PlainText, &options);
  SetDocumentPlainTextContent(text, options);
}

// The options go unused because the text is already decoded and has no encoding left to choose.
void InternalAPI::SetDocumentPlainTextContent(const core::String& text,
                                              PlainTextDocumentImporterOptions&) {
  SetDocumentPlainTextContentCore(text, DocumentModelChangeType::LoadNewDocument);
}

void InternalAPI::SetDocumentRtfContent(const core::String& rtf) {
  RtfDocumentImporterOptions options;
  iac::CopyStoredImportOptions(*documentModel_, options);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::Rtf, &options);
  SetDocumentRtfContent(rtf, options);
}

void InternalAPI::SetDocumentRtfContent(const core::String& rtf,
                                        RtfDocumentImporterOptions& options) {
  // RTF is 7-bit text; the code page only matters for characters a writer left unescaped.
  core::MemoryStream stream(platform::text::Encoding::Default().GetBytes(rtf));
  LoadDocumentRtfContent(stream, options);
}

void InternalAPI::SetDocumentHtmlContent(const core::String& content) {
  HtmlDocumentImporterOptions options;
  iac::CopyStoredImportOptions(*documentModel_, options);
  // The string is turned into bytes with the options' encoding, and the reader has to decode them
  // with the same one. A charset named inside the page describes some earlier file, not these
  // bytes, and detection could guess differently. Both settings come after the copy, so stored
  // values cannot undo them, and before the event, so handlers still can.
  options.SetIgnoreMetaCharset(true);
  options.SetAutoDetectEncoding(false);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::Html, &options);
  SetDocumentHtmlContent(content, options);
}

void InternalAPI::SetDocumentHtmlContent(const core::String& content,
                                         HtmlDocumentImporterOptions& options) {
  // Uses the encoding from the options that are passed on to the load, so that both directions
  // agree.
  core::MemoryStream stream(iac::EncodingOrDefault(options.GetActualEncoding()).GetBytes(content));
  LoadDocumentHtmlContent(stream, options);
}

void InternalAPI::SetDocumentOpenXmlContent(const std::vector<uint8_t>& content) {
  OpenXmlDocumentImporterOptions options;
  iac::CopyStoredImportOptions(*documentModel_, options);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::OpenXml, &options);
  SetDocumentOpenXmlContent(content, options);
}

void InternalAPI::SetDocumentOpenXmlContent(const std::vector<uint8_t>& content,
                                            OpenXmlDocumentImporterOptions& options) {
  core::MemoryStream stream(content);
  LoadDocumentOpenXmlContent(stream, options);
}

void InternalAPI::SetDocumentDocContent(const std::vector<uint8_t>& content) {
  DocDocumentImporterOptions options;
  iac::CopyStoredImportOptions(*documentModel_, options);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::Doc, &options);
  SetDocumentDocContent(content, options);
}

void InternalAPI::SetDocumentDocContent(const std::vector<uint8_t>& content,
                                        DocDocumentImporterOptions& options) {
  core::MemoryStream stream(content);
  LoadDocumentDocContent(stream, options);
}

// ---- Loads ----

bool InternalAPI::ImportWithReader(RichTextDocumentFormat format, core::Stream& stream,
                                   DocumentImporterOptions& options) {
  // The format's registered reader. The format's document importer (a host's own) reads
  // only where the program registers no reader, and never from inside its own load: a
  // document importer's LoadDocument comes here.
  if (std::unique_ptr<DocumentModelImporter> reader =
          ImportFileFormats::GetImporter(format, documentModel_, &options)) {
    reader->Import(stream);
    return true;
  }
  // Stops endless recursion. A host's importer may call LoadDocumentRtfContent from its
  // LoadDocument, which arrives here again with no registered reader; the flag then makes this
  // inner call return false instead of asking the same importer once more.
  if (importingWithDocumentImporter_) return false;
  DocumentImportManagerService* service = documentModel_->GetImportManagerService();
  std::shared_ptr<IDocumentImporter> importer = service ? service->GetImporter(format) : nullptr;
  if (!importer) return false;
  importingWithDocumentImporter_ = true;
  try {
    importer->LoadDocument(*documentModel_, stream, options);
  } catch (...) {
    // The flag has to be cleared on failure too, otherwise later loads through a document importer
    // would all return false. The exception then goes on to the load's own handlers.
    importingWithDocumentImporter_ = false;
    throw;
  }
  importingWithDocumentImporter_ = false;
  return true;
}

void InternalAPI::CloseOpenSetContent() {
  // The reader may have stopped inside set-content mode: close it before the document is
  // replaced by an empty one.
  if (documentModel_->IsSetContentMode())
    documentModel_->EndSetContent(DocumentModelChangeType::CreateEmptyDocument, false);
}

// The common end of a failed load: leave set-content mode, report the error, then put an empty
// document in place. The exception is not rethrown here, so callers learn of the failure through
// the model's report.
void InternalAPI::FailLoad(const std::exception& e) {
  // Must come first, since CreateNewDocument begins its own set-content mode and should not start
  // inside the one the reader left open.
  CloseOpenSetContent();
  documentModel_->RaiseInvalidFormatException(e);
  CreateNewDocument();
}

void InternalAPI::LoadDocumentRtfContent(core::Stream& stream,
                                         RtfDocumentImporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeImport(RichTextDocumentFormat::Rtf, &options);
  // The import and, if it fails, the replacement by an empty document fall within one update.
  // CreateNewDocument opens its own update inside this one.
  m.BeginUpdate();
  core::RunThenFinish(
      [&] {
        try {
          ImportWithReader(RichTextDocumentFormat::Rtf, stream, options);
        } catch (const std::exception& e) {
          FailLoad(e);
        }
      },
      [&] { m.EndUpdate(); });
}

void InternalAPI::LoadDocumentOpenXmlContent(core::Stream& stream,
                                             OpenXmlDocumentImporterOptions& options) {
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::OpenXml, &options);
  // Handlers are tried in order, so the two specific ones stand before the general one. Otherwise
  // any of them derived from std::exception would be reported as an invalid format and never reach
  // the caller.
  try {
    ImportWithReader(RichTextDocumentFormat::OpenXml, stream, options);
  } catch (const OLECryptoContainerError&) {
    // A wrong password: the caller may ask again. Anything the reader began is dropped.
    if (documentModel_->IsSetContentMode()) {
      CloseOpenSetContent();
      CreateNewDocument();
    }
    throw;
  } catch (const core::AbortException&) {
    // A cancelled load: never keep what was read so far.
    CloseOpenSetContent();
    CreateNewDocument();
    throw;
  } catch (const std::exception& e) {
    FailLoad(e);
  }
}

void InternalAPI::LoadDocumentHtmlContent(core::Stream& stream,
                                          HtmlDocumentImporterOptions& options) {
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::Html, &options);
  try {
    ImportWithReader(RichTextDocumentFormat::Html, stream, options);
  } catch (const std::exception& e) {
    FailLoad(e);
  }
}

void InternalAPI::LoadDocumentDocContent(core::Stream& stream,
                                         DocDocumentImporterOptions& options) {
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::Doc, &options);
  try {
    ImportWithReader(RichTextDocumentFormat::Doc, stream, options);
  } catch (const OLECryptoContainerError&) {
    // As in the OpenXml load, the document is emptied only when the reader had already started to
    // replace it.
    if (documentModel_->IsSetContentMode()) {
      CloseOpenSetContent();
      CreateNewDocument();
    }
    throw;
  } catch (const std::exception& e) {
    FailLoad(e);
  }
}

void InternalAPI::LoadDocumentPlainTextContent(core::Stream& stream,
                                               PlainTextDocumentImporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeImport(RichTextDocumentFormat::PlainText, &options);
  // A stream that cannot be read is the caller's error (the server tries other formats).
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
  // Reading starts at the beginning whatever the stream's current position, because the buffer is
  // sized for the whole stream.
  stream.Seek(0, core::SeekOrigin::Begin);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    const platform::text::Encoding* encoding = options.GetActualEncoding();
    // A default encoding in the options does not count as a choice, so detection and byte-order
    // marks may still override it.
    const bool chosen = encoding && !options.IsDefaultEncoding();
    const platform::text::Encoding* detected =
        options.AutoDetectEncoding() && !chosen ? platform::text::DetectEncoding(bytes) : nullptr;
    // The order of preference is the detected encoding, then the one in the options, then the
    // system default. Detection is not even tried when the caller chose an encoding.
    if (detected) encoding = detected;
    if (!encoding) encoding = &platform::text::Encoding::Default();
    size_t mark = 0;
    if (detected) {
      mark = platform::text::EncodingPreambleLength(bytes, *detected);
    } else {
      // Any Unicode mark is skipped; it names the encoding unless the caller chose one.
      for (const platform::text::Encoding* unicode :
           {&platform::text::Encoding::UTF8(), &platform::text::Encoding::Unicode(),
            &platform::text::Encoding::BigEndianUnicode()}) {
        if (mark) break;
        mark = platform::text::EncodingPreambleLength(bytes, *unicode);
        if (mark && !chosen) encoding = unicode;
      }
    }
    const core::String text = encoding->GetString(std::span<const uint8_t>(bytes).subspan(mark));
    SetDocumentPlainTextContentCore(text, DocumentModelChangeType::LoadNewDocument);
  } catch (const std::exception& e) {
    // As for RTF: never keep the previous or a half-filled document under the new name.
    FailLoad(e);
  }
}

core::String InternalAPI::MakeSingleLineText(const core::String& text) {
  core::String result;
  result.reserve(text.size());
  // The loop advances by the length of the break, so a pair becomes one space: "a", CR, LF, "b"
  // gives "a b", while two LFs give two spaces.
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = iac::BreakLength(text, i)) {
      result += u' ';
      i += n;
      continue;
    }
    result += text[i] == iac::kSectionMark ? iac::kCr : text[i];
    ++i;
  }
  return result;
}

void InternalAPI::SetDocumentPlainTextContentCore(const core::String& text,
                                                  DocumentModelChangeType changeType) {
  DocumentModel& m = *documentModel_;
  // Only a real load gets the plain-text paragraph settings; an empty document made by
  // CreateNewDocument keeps the usual defaults.
  const bool plainTextSettings = changeType == DocumentModelChangeType::LoadNewDocument;
  // These settings are static and so not tied to this model. They must be restored in the outer
  // finishing step, or paragraphs created later would still pick them up.
  if (plainTextSettings) ParagraphFormattingInfo::SetPlainTextParagraphSettings();
  core::RunThenFinish(
      [&] {
        // Matched by EndSetContent in the inner finishing step, which runs before the outer one,
        // so the plain-text settings are still in force while the content is being closed.
        m.BeginSetContent();
        core::RunThenFinish(
            [&] {
              // Works on a copy because the argument is constant and the section marks are
              // replaced in place just below. When paragraphs are not allowed, the line breaks are
              // folded into spaces first.
              core::String content =
                  m.DocumentCapabilities()->ParagraphsAllowed() ? text : MakeSingleLineText(text);
              for (char16_t& c : content)
                if (c == iac::kSectionMark) c = iac::kCr;
              // The cast is unchecked and relies on the main part being a PieceTable.
              auto& story = *static_cast<PieceTable*>(m.MainPart());
              TextManipulatorHelper::SetTextLinesCore(
                  story, TextManipulatorHelper::GetPlainTextLines(content));
              // The new document's last section holds every line (a save walks the
              // sections, so a shorter one would drop the lines after it).
              if (auto* sections = m.Sections(); sections && sections->Count() > 0)
                sections->Items(sections->Count() - 1)
                    ->SetLastParagraphIndex(story.Paragraphs().Count() - 1);
            },
            [&] { m.EndSetContent(changeType, false); });
      },
      [&] {
        if (plainTextSettings) ParagraphFormattingInfo::RestoreDefaultParagraphSettings();
      });
}

void InternalAPI::CreateNewDocument() {
  DocumentModel& m = *documentModel_;
  // Groups the reset of name and format, the new content and the switch of the active part into
  // one update.
  m.BeginUpdate();
  core::RunThenFinish(
      [&] {
        // The name and format of the former document are dropped, both on the model and in the
        // save options, so the empty document is not tied to the file that failed to load.
        m.SetDocumentFileName(core::String());
        m.SetDocumentFormat(RichTextDocumentFormat::Rtf);
        m.GetDocumentSaveOptions().ResetCurrentFileName();
        m.GetDocumentSaveOptions().ResetCurrentFormat();
        // CreateEmptyDocument as the change type marks this as an emptied document, not a load.
        // Empty text still goes through the full set-content sequence.
        SetDocumentPlainTextContentCore(core::String(),
                                        DocumentModelChangeType::CreateEmptyDocument);
        // Done after the content has been replaced, so the main part is the one of the new
        // document and editing does not stay in a part of the old one.
        m.SetActivePieceTable(m.MainPart());
      },
      [&] { m.EndUpdate(); });
}

}  // namespace qv::wp
