// The internal text interface's content side: cached plain-text and RTF reads, the setters
// that replace the document, and the loads through the model's readers.
#include <exception>
#include <span>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace internal_api_content {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kSectionMark = u'\x1d';

// The length of the line break starting at `i` (0 when none): a CR LF or LF CR pair is one.
size_t BreakLength(const core::String& text, size_t i) {
  const char16_t c = text[i];
  if (c != kCr && c != kLf) return 0;
  if (i + 1 < text.size() && (text[i + 1] == kCr || text[i + 1] == kLf) && text[i + 1] != c)
    return 2;
  return 1;
}

// Runs `action` and then `after`, also when `action` throws.
template <typename Action, typename After>
void WithFinally(Action action, After after) {
  try {
    action();
  } catch (...) {
    after();
    throw;
  }
  after();
}

core::String ReadExport(DocumentModel& model, RichTextDocumentFormat format) {
  DocumentExportManagerService* service = model.GetExportManagerService();
  std::shared_ptr<IDocumentExporter> exporter = service ? service->GetExporter(format) : nullptr;
  if (!exporter) return core::String();
  std::unique_ptr<DocumentExporterOptions> options = exporter->SetupSaving();
  if (DocumentExporterOptions* stored = model.DocumentExportOptions().GetOptions(format))
    options->CopyFrom(stored);
  model.RaiseBeforeExport(format, options.get());
  core::MemoryStream stream;
  exporter->SaveDocument(model, stream, *options);
  model.RaiseAfterExport();
  const platform::text::Encoding* encoding = options->GetActualEncoding();
  if (!encoding) encoding = &platform::text::Encoding::Default();
  return encoding->GetString(std::span<const uint8_t>(stream.Data()));
}

}  // namespace internal_api_content

namespace iac = internal_api_content;

InternalAPI::InternalAPI(DocumentModel* documentModel) : documentModel_(documentModel) {
  SubscribeNormal();
}

InternalAPI::~InternalAPI() { UnsubscribeNormal(); }

void InternalAPI::SubscribeNormal() {
  if (!documentModel_) return;
  DocumentModel& m = *documentModel_;
  subscriptions_.emplace_back(&m.OnInnerContentChanged,
                              m.OnInnerContentChanged.Add([this](void*, EventArgs&) {
                                ResetCachedContent();
                              }));
  for (Event* e : {&m.OnBeforeEndDocumentUpdate, &m.OnAfterEndDocumentUpdate})
    subscriptions_.emplace_back(
        e, e->Add([this](void*, EventArgs& args) { OnEndDocumentUpdate(args, true); }));
}

void InternalAPI::UnsubscribeNormal() {
  for (auto& [event, token] : subscriptions_) event->Remove(token);
  subscriptions_.clear();
}

void InternalAPI::ResetCachedContent() {
  cachedPlainText_.reset();
  cachedRtf_.reset();
}

void InternalAPI::OnEndDocumentUpdate(EventArgs& args, bool resetCache) {
  auto* update = dynamic_cast<DocumentUpdateCompleteEventArgs*>(&args);
  if (!update || !update->DeferredChanges()) return;
  using A = DocumentModelChangeAction;
  const DocumentModelChangeActions actions = update->DeferredChanges()->ChangeActions();
  const bool replaced =
      actions.Contains(A::RaiseEmptyDocumentCreated) || actions.Contains(A::RaiseDocumentLoaded);
  if (resetCache && (replaced || actions.Contains(A::RaiseContentChanged))) ResetCachedContent();
  if (replaced) RaiseDocumentReplaced();
}

void InternalAPI::RaiseDocumentReplaced() {
  anchors_.clear();
  if (!OnDocumentReplaced.Empty()) OnDocumentReplaced.Invoke(this, EventArgs::Empty());
}

template <typename Load>
void InternalAPI::LoadInSetContentMode(Load load) {
  ResetCachedContent();
  UnsubscribeNormal();
  DocumentModel& m = *documentModel_;
  std::vector<std::pair<Event*, Event::Token>> setContent;
  for (Event* e : {&m.OnBeforeEndDocumentUpdate, &m.OnAfterEndDocumentUpdate})
    setContent.emplace_back(
        e, e->Add([this](void*, EventArgs& args) { OnEndDocumentUpdate(args, false); }));
  iac::WithFinally(load, [&] {
    for (auto& [event, token] : setContent) event->Remove(token);
    SubscribeNormal();
  });
}

core::String InternalAPI::Text() {
  if (!cachedPlainText_) cachedPlainText_ = GetDocumentPlainTextContent();
  return *cachedPlainText_;
}

core::String InternalAPI::RtfText() {
  if (!cachedRtf_) cachedRtf_ = GetDocumentRtfContent();
  return *cachedRtf_;
}

void InternalAPI::SetText(const core::String& value) {
  if (cachedPlainText_ && *cachedPlainText_ == value &&
      !(value.empty() && !documentModel_->IsEmpty()))
    return;
  LoadInSetContentMode([&] { SetDocumentPlainTextContent(value); });
}

void InternalAPI::SetRtfText(const core::String& value) {
  if (cachedRtf_ && *cachedRtf_ == value) return;
  if (value.empty()) {
    SetText(core::String());
    return;
  }
  LoadInSetContentMode([&] { SetDocumentRtfContent(value); });
}

bool InternalAPI::Modified() const { return documentModel_->Modified(); }
void InternalAPI::SetModified(bool value) { documentModel_->SetModified(value); }

core::String InternalAPI::GetDocumentPlainTextContent() {
  return iac::ReadExport(*documentModel_, RichTextDocumentFormat::PlainText);
}

core::String InternalAPI::GetDocumentRtfContent() {
  return iac::ReadExport(*documentModel_, RichTextDocumentFormat::Rtf);
}

void InternalAPI::SetDocumentPlainTextContent(const core::String& text) {
  PlainTextDocumentImporterOptions options;
  if (DocumentImporterOptions* stored =
          documentModel_->DocumentImportOptions().GetOptions(RichTextDocumentFormat::PlainText))
    options.CopyFrom(stored);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::PlainText, &options);
  SetDocumentPlainTextContentCore(text, DocumentModelChangeType::LoadNewDocument);
}

void InternalAPI::SetDocumentRtfContent(const core::String& rtf) {
  RtfDocumentImporterOptions options;
  if (DocumentImporterOptions* stored =
          documentModel_->DocumentImportOptions().GetOptions(RichTextDocumentFormat::Rtf))
    options.CopyFrom(stored);
  documentModel_->RaiseBeforeImport(RichTextDocumentFormat::Rtf, &options);
  // RTF is 7-bit text; the code page only matters for characters a writer left unescaped.
  const std::vector<uint8_t> bytes = platform::text::Encoding::Default().GetBytes(rtf);
  core::MemoryStream stream(bytes);
  LoadDocumentRtfContent(stream, options);
}

void InternalAPI::LoadDocumentRtfContent(core::Stream& stream, RtfDocumentImporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeImport(RichTextDocumentFormat::Rtf, &options);
  DocumentImportManagerService* service = m.GetImportManagerService();
  std::shared_ptr<IDocumentImporter> importer =
      service ? service->GetImporter(RichTextDocumentFormat::Rtf) : nullptr;
  m.BeginUpdate();
  iac::WithFinally(
      [&] {
        try {
          if (importer) importer->LoadDocument(m, stream, options);
        } catch (const std::exception& e) {
          // The reader may have stopped inside set-content mode: close it before the
          // document is replaced by an empty one.
          if (m.IsSetContentMode())
            m.EndSetContent(DocumentModelChangeType::CreateEmptyDocument, false);
          m.RaiseInvalidFormatException(e);
          CreateNewDocument();
        }
      },
      [&] { m.EndUpdate(); });
}

void InternalAPI::LoadDocumentPlainTextContent(core::Stream& stream,
                                               PlainTextDocumentImporterOptions& options) {
  DocumentModel& m = *documentModel_;
  m.RaiseBeforeImport(RichTextDocumentFormat::PlainText, &options);
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    stream.Seek(0, core::SeekOrigin::Begin);
    if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    const platform::text::Encoding* encoding = options.GetActualEncoding();
    size_t bom = 0;
    const platform::text::Encoding* bomEncoding = nullptr;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
      bom = 3;
      bomEncoding = &platform::text::Encoding::UTF8();
    } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
      bom = 2;
      bomEncoding = &platform::text::Encoding::Unicode();
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
      bom = 2;
      bomEncoding = &platform::text::Encoding::BigEndianUnicode();
    }
    // A mark is the file's own statement of its encoding, unless the user chose one.
    if (bomEncoding && (options.IsDefaultEncoding() || !encoding)) encoding = bomEncoding;
    if (!encoding) encoding = &platform::text::Encoding::Default();
    const core::String text =
        encoding->GetString(std::span<const uint8_t>(bytes).subspan(bom));
    SetDocumentPlainTextContentCore(text, DocumentModelChangeType::LoadNewDocument);
  } catch (const std::exception& e) {
    if (m.IsSetContentMode()) m.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    m.RaiseInvalidFormatException(e);
  }
}

core::String InternalAPI::MakeSingleLineText(const core::String& text) {
  core::String result;
  result.reserve(text.size());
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

std::vector<core::String> InternalAPI::SplitTextLines(const core::String& text) {
  std::vector<core::String> lines;
  core::String line;
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = iac::BreakLength(text, i)) {
      lines.push_back(std::move(line));
      line.clear();
      i += n;
      continue;
    }
    line += text[i] == u'\u00a0' ? u' ' : text[i];
    ++i;
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

void InternalAPI::SetDocumentPlainTextContentCore(const core::String& text,
                                                  DocumentModelChangeType changeType) {
  DocumentModel& m = *documentModel_;
  const bool plainTextSettings = changeType == DocumentModelChangeType::LoadNewDocument;
  if (plainTextSettings) ParagraphFormattingInfo::SetPlainTextParagraphSettings();
  iac::WithFinally(
      [&] {
        m.BeginSetContent();
        iac::WithFinally(
            [&] {
              core::String content =
                  m.DocumentCapabilities()->ParagraphsAllowed() ? text : MakeSingleLineText(text);
              for (char16_t& c : content)
                if (c == iac::kSectionMark) c = iac::kCr;
              auto* story = static_cast<PieceTable*>(m.MainPart());
              const std::vector<core::String> lines = SplitTextLines(content);
              for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
                if (!lines[i].empty()) story->InsertText(story->DocumentEndLogPosition(), lines[i]);
              }
            },
            [&] { m.EndSetContent(changeType, false); });
      },
      [&] {
        if (plainTextSettings) ParagraphFormattingInfo::RestoreDefaultParagraphSettings();
      });
}

void InternalAPI::CreateNewDocument() {
  DocumentModel& m = *documentModel_;
  m.BeginUpdate();
  iac::WithFinally(
      [&] {
        m.SetDocumentFileName(core::String());
        m.SetDocumentFormat(RichTextDocumentFormat::Rtf);
        m.GetDocumentSaveOptions().ResetCurrentFileName();
        m.GetDocumentSaveOptions().ResetCurrentFormat();
        SetDocumentPlainTextContentCore(core::String(), DocumentModelChangeType::CreateEmptyDocument);
        m.SetActivePieceTable(m.MainPart());
      },
      [&] { m.EndUpdate(); });
}

}  // namespace qv::wp
