// The content inserters, and the sub-document's insertion of text, RTF text and documents
// through them.
#include "wordprocessor/api/content_inserters.h"

#include <memory>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/services/clipboard.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/import_export_helpers.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/uri_services.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The inserters.

bool DocumentContentInserter::InsertContent(PieceTable* pieceTable, int32_t logPosition) {
  if (!CanInsertContent()) return false;
  wp::DocumentModel* model = pieceTable->DocumentModel();
  bool inserted = false;
  model->BeginUpdate();
  try {
    if (append_) {
      const auto& paragraphs = pieceTable->Paragraphs();
      const auto lastParagraphStart = [&] {
        return paragraphs.GetItem(paragraphs.Count() - 1)->LogPosition();
      };
      pieceTable->InsertParagraph(pieceTable->DocumentEndLogPosition());
      try {
        inserted = InsertContentCore(pieceTable, logPosition + 1);
      } catch (...) {
        // Nothing went in (an import fails before it inserts): the empty paragraph goes.
        if (paragraphs.GetItem(paragraphs.Count() - 1)->Length() == 1)
          pieceTable->DeleteContent(lastParagraphStart() - 1, 1, false);
        throw;
      }
      CopyFormatting(pieceTable);
      // The mark that ends the paragraph before the last one: after the content when the
      // content ended with a mark of its own, else just before it.
      const int32_t join = lastParagraphStart() - 1;
      appendOffset_ = join > logPosition ? 1 : 0;
      pieceTable->DeleteContent(join, 1, false);
    } else {
      if (resetMerging_) model->ResetMerging();
      inserted = InsertContentCore(pieceTable, logPosition);
    }
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
  return inserted;
}

void DocumentContentInserter::CopyFormatting(PieceTable* pieceTable) {
  const TextRunCollection& runs = pieceTable->Runs();
  const int32_t runCount = runs.Count();
  if (runCount >= 2) {
    const TextRunBase* source = runs.GetItem(runCount - 2);
    TextRunBase* target = runs.GetItem(runCount - 1);
    target->SetCharacterStyleIndex(source->CharacterStyleIndex());
    target->GetCharacterProperties().CopyFrom(source->GetCharacterProperties());
  }
  const auto& paragraphs = pieceTable->Paragraphs();
  const int32_t paragraphCount = paragraphs.Count();
  if (paragraphCount >= 2) {
    SimpleParagraph* source = paragraphs.GetItem(paragraphCount - 2);
    SimpleParagraph* target = paragraphs.GetItem(paragraphCount - 1);
    target->SetParagraphStyleIndex(source->ParagraphStyleIndex());
    target->GetParagraphProperties().CopyFrom(source->GetParagraphProperties());
  }
}

bool DocumentTextContentInserter::InsertContentCore(PieceTable* pieceTable, int32_t logPosition) {
  pieceTable->InsertPlainText(logPosition, text_);
  return true;
}

bool DocumentSingleLineTextContentInserter::InsertContentCore(PieceTable* pieceTable,
                                                              int32_t logPosition) {
  pieceTable->InsertText(logPosition, text_);
  return true;
}

bool FormattedDocumentContentInserter::InsertContentCore(PieceTable* pieceTable,
                                                         int32_t logPosition) {
  wp::DocumentModel* model = pieceTable->DocumentModel();
  model->BeginUpdate();
  try {
    const std::unique_ptr<PieceTablePasteRtfTextCommand> command =
        CreatePasteCommand(pieceTable, insertOptions_);
    const platform::ui::ClipboardStringContent content(text_);
    command->PasteContent(&content, logPosition, {});
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
  return true;
}

std::unique_ptr<PieceTablePasteRtfTextCommand> DocumentRtfTextContentInserter::CreatePasteCommand(
    PieceTable* pieceTable, RichTextInsertOptions insertOptions) {
  return std::make_unique<PieceTablePasteRtfTextCommand>(pieceTable, insertOptions);
}

bool DocumentModelContentInserter::InsertContentCore(PieceTable* pieceTable, int32_t logPosition) {
  const std::unique_ptr<DocumentModel> source = CreateSourceModel(pieceTable->DocumentModel());
  if (!source) return false;
  source->SetIntermediateModel(true);
  PieceTableInsertContentConvertedToDocumentModelCommand command(
      pieceTable, source.get(), logPosition, insertOptions_, false);
  command.SetCopyLastParagraph(ShouldCopyLastParagraph());
  command.Execute();
  return true;
}

void DocumentStreamContentInserterEventRouter::SubscribeEvents(DocumentModel* source) {
  DocumentModel* target = documentModel_;
  subscription_ = source->OnBeforeImport.Add([target](void*, BeforeImportEventArgs& args) {
    target->RaiseBeforeImport(args.Format(), args.Options());
  });
}

void DocumentStreamContentInserterEventRouter::UnsubscribeEvents(DocumentModel* source) {
  source->OnBeforeImport.Remove(subscription_);
}

std::unique_ptr<DocumentModel> DocumentStreamContentInserter::CreateSourceModel(
    DocumentModel* target) {
  std::unique_ptr<DocumentModel> source = DocumentModel::CreateNew();
  source->SetIntermediateModel(true);
  const std::shared_ptr<IUriStreamService> uriService = target->GetService<IUriStreamService>();
  if (uriService) source->AddService<IUriStreamService>(uriService);
  DocumentStreamContentInserterEventRouter router(target);
  router.SubscribeEvents(source.get());
  const auto restore = [&] {
    router.UnsubscribeEvents(source.get());
    if (uriService) source->RemoveService<IUriStreamService>();
  };
  try {
    DocumentImportManagerService* service = target->GetImportManagerService();
    if (!service) RaiseInternalError();
    DocumentImportHelper(source.get()).Import(stream_, format_, sourceUri_, service);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return source;
}

namespace {
// The copy manager's host for a copy without a control: no view, no notifications to pass on.
class ContentCopyHost : public IRichTextControl {
 public:
  RichTextView* ActiveView() const override { return nullptr; }
};
}  // namespace

std::unique_ptr<DocumentModel> DocumentRangeContentInserter::CreateSourceModel(DocumentModel*) {
  NativeSubDocument* source = sourceRange_.Start().Document();
  NativeSubDocument::CheckValid(source);
  const std::unique_ptr<SelectionRangeCollection> ranges =
      source->CreateSelectionRanges(sourceRange_);
  if (!ranges) return nullptr;
  ContentCopyHost host;
  CopySelectionManager manager(&host);
  return manager.CreateDocumentModel(
      source->GetPieceTable(), *ranges, ParagraphNumerationCopyOptions::CopyIfWholeSelected,
      InsertOptions() == RichTextInsertOptions::MatchDestinationFormatting
          ? FormattingCopyOptions::UseDestinationStyles
          : FormattingCopyOptions::KeepSourceFormatting,
      nullptr, false);
}

// The sub-document's insertion.

namespace {
// The whole file in memory: the insertion reads it only after the position was checked.
std::unique_ptr<core::MemoryStream> ReadContentFile(const core::String& fileName) {
  return std::make_unique<core::MemoryStream>(core::ReadFileBytes(fileName));
}
}  // namespace

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertContentCore(
    const NativeDocumentPosition& position, DocumentContentInserter& inserter) {
  CheckValid(this);
  CheckDocumentPosition(position);
  int32_t start = NormalizeLogPosition(position.LogPosition());
  if (inserter.InsertContent(pieceTable_, start)) {
    const int32_t length = NormalizeLogPosition(position.LogPosition()) - start;
    if (inserter.Append()) start += inserter.AppendOffset();
    if (length > 0) return CreateRange(start, length);
  }
  return CreateRange(start, 0);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertText(
    const NativeDocumentPosition& position, const core::String& text) {
  DocumentTextContentInserter inserter(text);
  return InsertContentCore(position, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendText(const core::String& text) {
  CheckValid(this);
  DocumentTextContentInserter inserter(text, true);
  const auto end = EndPosition();
  return InsertContentCore(*end, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertSingleLineText(
    const NativeDocumentPosition& position, const core::String& text) {
  DocumentSingleLineTextContentInserter inserter(text);
  return InsertContentCore(position, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendSingleLineText(
    const core::String& text) {
  CheckValid(this);
  const auto end = EndPosition();
  return InsertSingleLineText(*end, text);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertRtfText(
    const NativeDocumentPosition& position, const core::String& rtfText,
    RichTextInsertOptions insertOptions) {
  DocumentRtfTextContentInserter inserter(rtfText, insertOptions);
  return InsertContentCore(position, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertRtfText(
    const NativeDocumentPosition& position, const core::String& rtfText) {
  return InsertRtfText(position, rtfText, RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendRtfText(
    const core::String& rtfText, RichTextInsertOptions insertOptions) {
  CheckValid(this);
  const auto end = EndPosition();
  return InsertRtfText(*end, rtfText, insertOptions);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendRtfText(const core::String& rtfText) {
  return AppendRtfText(rtfText, RichTextInsertOptions::MatchDestinationFormatting);
}

// Streams and files.

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, core::Stream& stream, RichTextDocumentFormat format,
    const core::String& sourceUri, RichTextInsertOptions insertOptions) {
  DocumentStreamContentInserter inserter(stream, format, sourceUri, insertOptions);
  return InsertContentCore(position, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, core::Stream& stream, RichTextDocumentFormat format,
    const core::String& sourceUri) {
  return InsertDocumentContent(position, stream, format, sourceUri,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, core::Stream& stream, RichTextDocumentFormat format,
    RichTextInsertOptions insertOptions) {
  return InsertDocumentContent(position, stream, format, {}, insertOptions);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, core::Stream& stream, RichTextDocumentFormat format) {
  return InsertDocumentContent(position, stream, format, {},
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, const core::String& fileName,
    RichTextDocumentFormat format, const core::String& sourceUri,
    RichTextInsertOptions insertOptions) {
  CheckValid(this);
  if (format == RichTextDocumentFormat::Undefined)
    format = GetDocumentModel()->AutodetectDocumentFormat(fileName, true);
  const std::unique_ptr<core::MemoryStream> stream = ReadContentFile(fileName);
  return InsertDocumentContent(position, *stream, format, sourceUri, insertOptions);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, const core::String& fileName,
    RichTextDocumentFormat format, const core::String& sourceUri) {
  return InsertDocumentContent(position, fileName, format, sourceUri,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, const core::String& fileName,
    RichTextDocumentFormat format, RichTextInsertOptions insertOptions) {
  return InsertDocumentContent(position, fileName, format, fileName, insertOptions);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, const core::String& fileName,
    RichTextDocumentFormat format) {
  return InsertDocumentContent(position, fileName, format, fileName,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    core::Stream& stream, RichTextDocumentFormat format, const core::String& sourceUri,
    RichTextInsertOptions insertOptions) {
  CheckValid(this);
  DocumentStreamContentInserter inserter(stream, format, sourceUri, insertOptions);
  inserter.SetAppend(true);
  const auto end = EndPosition();
  return InsertContentCore(*end, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    core::Stream& stream, RichTextDocumentFormat format, const core::String& sourceUri) {
  return AppendDocumentContent(stream, format, sourceUri,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    core::Stream& stream, RichTextDocumentFormat format) {
  return AppendDocumentContent(stream, format, {},
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    const core::String& fileName, RichTextDocumentFormat format, const core::String& sourceUri,
    RichTextInsertOptions insertOptions) {
  CheckValid(this);
  if (format == RichTextDocumentFormat::Undefined)
    format = GetDocumentModel()->AutodetectDocumentFormat(fileName, true);
  const std::unique_ptr<core::MemoryStream> stream = ReadContentFile(fileName);
  return AppendDocumentContent(*stream, format, sourceUri, insertOptions);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    const core::String& fileName, RichTextDocumentFormat format, const core::String& sourceUri) {
  return AppendDocumentContent(fileName, format, sourceUri,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    const core::String& fileName, RichTextDocumentFormat format) {
  return AppendDocumentContent(fileName, format, fileName,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

// Ranges.

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, const NativeDocumentRange& sourceRange,
    RichTextInsertOptions insertOptions) {
  DocumentRangeContentInserter inserter(sourceRange, insertOptions);
  return InsertContentCore(position, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::InsertDocumentContent(
    const NativeDocumentPosition& position, const NativeDocumentRange& sourceRange) {
  return InsertDocumentContent(position, sourceRange,
                               RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    const NativeDocumentRange& sourceRange, RichTextInsertOptions insertOptions) {
  CheckValid(this);
  DocumentRangeContentInserter inserter(sourceRange, insertOptions);
  inserter.SetAppend(true);
  const auto end = EndPosition();
  return InsertContentCore(*end, inserter);
}

std::shared_ptr<NativeDocumentRange> NativeSubDocument::AppendDocumentContent(
    const NativeDocumentRange& sourceRange) {
  return AppendDocumentContent(sourceRange, RichTextInsertOptions::MatchDestinationFormatting);
}

}  // namespace qv::wp
