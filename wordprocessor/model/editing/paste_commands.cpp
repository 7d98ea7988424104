// Insertion of an intermediate model's main story at a log position and the paste commands
// that make that model of clipboard content.
#include "wordprocessor/model/editing/paste_commands.h"

#include <algorithm>
#include <typeinfo>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "platform/ui/services/clipboard.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/copy_operations.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Insertion of a converted model.

PieceTableInsertContentConvertedToDocumentModelCommand::
    PieceTableInsertContentConvertedToDocumentModelCommand(wp::PieceTable* targetPieceTable,
                                                           wp::DocumentModel* sourceModel,
                                                           int32_t logPosition,
                                                           RichTextInsertOptions insertOptions,
                                                           bool forceVisible)
    : PieceTableInsertObjectAtLogPositionCommand(targetPieceTable, logPosition, forceVisible),
      sourceModel_(sourceModel),
      insertOptions_(insertOptions) {}

// Delegates to the constructor above with MatchDestinationFormatting, so a caller that names no
// insert options gets the target's formatting.
PieceTableInsertContentConvertedToDocumentModelCommand::
    PieceTableInsertContentConvertedToDocumentModelCommand(wp::PieceTable* targetPieceTable,
                                                           wp::DocumentModel* sourceModel,
                                                           int32_t logPosition, bool forceVisible)
    : PieceTableInsertContentConvertedToDocumentModelCommand(
          targetPieceTable, sourceModel, logPosition,
          RichTextInsertOptions::MatchDestinationFormatting, forceVisible) {}

// Narrows the base command's piece table to the full type that GetCopyManager and the run lookups
// in ExecuteCore need. The cast is unchecked; it holds because both constructors accept nothing
// but a wp::PieceTable.
wp::PieceTable* PieceTableInsertContentConvertedToDocumentModelCommand::PieceTable() const {
  return static_cast<wp::PieceTable*>(CustomPieceTableCommand::PieceTable());
}

// The position just past the last paragraph, its mark included: a last paragraph at position 12
// with length 1 gives 13. A main story without paragraphs gives 0.
int32_t PieceTableInsertContentConvertedToDocumentModelCommand::GetDocumentLength(
    const wp::DocumentModel& model) {
  const SimpleParagraph* last = model.MainPieceTable()->Paragraphs().Last();
  return last ? last->LogPosition() + last->Length() : 0;
}

// Works in a fixed order: settle the source range, resolve the target position down to a run
// boundary, copy the additional info, then copy the content. Each step relies on the one before,
// since the copy manager carries the target position into the copy.
void PieceTableInsertContentConvertedToDocumentModelCommand::ExecuteCore() {
  const int32_t documentLength = GetDocumentLength(*sourceModel_);
  // The model's option can only switch the last paragraph on; a value already set on the command
  // is not cleared by it.
  if (sourceModel_->MailMergeOptions().KeepLastParagraph()) copyLastParagraph_ = true;
  // The source selection is made to cover the same range that CopyDocumentModelContent copies.
  // With a length of 13 it ends at 12, leaving out the final paragraph mark, or at 13 when the
  // last paragraph is kept. The two expressions must stay in step.
  if (wp::Selection* selection = sourceModel_->GetSelection()) {
    selection->SetStart(0);
    selection->SetEnd(copyLastParagraph_ ? documentLength : documentLength - 1);
  }

  wp::PieceTable* target = PieceTable();
  std::unique_ptr<DocumentModelCopyManager> manager =
      target->GetCopyManager(sourceModel_->MainPieceTable(), insertOptions_);
  if (!manager) RaiseInternalError();

  // A reference into the manager, so the assignments below set the target directly. Paragraph
  // index, run index and run start must all describe the same log position before anything is
  // copied.
  DocumentModelPosition& position = manager->TargetPosition();
  position.PieceTable = target;
  position.LogPosition = logPosition_;
  position.ParagraphIndex = target->FindParagraphIndex(logPosition_);
  int32_t runIndex = -1;
  // Searches within the paragraph found above and returns two results: the start of the run
  // holding the position, and its index through runIndex. An index still at -1 means no run was
  // found, which is treated as an internal error.
  const int32_t runStart = target->FindRunStartLogPosition(
      *target->Paragraphs().GetItem(position.ParagraphIndex), logPosition_, runIndex);
  if (runIndex < 0) RaiseInternalError();
  if (runStart != logPosition_) {
    // The copy goes in at a run boundary: the run holding the position is split there.
    target->SplitTextRun(position.ParagraphIndex, runIndex, logPosition_ - runStart);
    // After the split the right half is a run of its own, one index further. With a run starting
    // at 10 and an insertion at 14, the split is at offset 4, run i keeps 10 to 13, and the target
    // becomes run i + 1 starting at 14.
    position.RunIndex = runIndex + 1;
    position.RunStartLogPosition = logPosition_;
  } else {
    position.RunIndex = runIndex;
    position.RunStartLogPosition = runStart;
  }
  manager->CopyAdditionalInfo(copyBetweenInternalModels_);
  CopyDocumentModelContent(*manager, documentLength);
}

void PieceTableInsertContentConvertedToDocumentModelCommand::CopyDocumentModelContent(
    DocumentModelCopyManager& copyManager, int32_t documentLength) {
  // Tells the table helper which target paragraph the copy starts in. It reads the manager's
  // position, so that has to be filled in first, and it is done before the operation runs.
  copyManager.GetTableCopyHelper().SetTargetStartParagraphIndex(
      copyManager.TargetPosition().ParagraphIndex);
  std::unique_ptr<CopySectionOperation> operation =
      sourceModel_->CreateCopySectionOperation(&copyManager);
  operation->SetSuppressFieldsUpdate(suppressFieldsUpdate_);
  operation->SetIsMergingTableCell(isMergingTableCell_);
  operation->SetSuppressCopySectionProperties(suppressCopySectionProperties_);
  operation->SetRemoveLeadingPageBreak(removeLeadingPageBreak_);
  // Set only for browser content; otherwise the operation keeps the update type it was created
  // with.
  if (pasteFromIE_) operation->SetUpdateFieldOperationType(UpdateFieldOperationType::PasteFromIE);
  // The copied length drops the final paragraph mark unless the last paragraph is kept, so pasted
  // text joins the target paragraph instead of bringing an extra mark.
  operation->Execute(0, copyLastParagraph_ ? documentLength : documentLength - 1, true);
}

// Paste commands.

PieceTablePasteContentCommand::PieceTablePasteContentCommand(wp::PieceTable* pieceTable)
    : PieceTableCommand(pieceTable),
      pasteSource_(std::make_shared<platform::ui::EmptyPasteSource>()) {}

PieceTablePasteContentCommand::~PieceTablePasteContentCommand() = default;

// A null source is replaced by an empty one, as in the constructor, because the paste commands
// call through PasteSource() without a null check.
void PieceTablePasteContentCommand::SetPasteSource(
    std::shared_ptr<platform::ui::IPasteSource> value) {
  pasteSource_ = value ? std::move(value) : std::make_shared<platform::ui::EmptyPasteSource>();
}

// The insert options are read from the target document once, at construction; a later change of
// the document's options does not reach a command that already exists. The piece table must not be
// null.
PieceTablePasteContentConvertedToDocumentModelCommandBase::
    PieceTablePasteContentConvertedToDocumentModelCommandBase(wp::PieceTable* pieceTable)
    : PieceTablePasteContentConvertedToDocumentModelCommandBase(
          pieceTable, pieceTable->DocumentModel()->GetCopyPasteOptions().InsertOptions()) {}

PieceTablePasteContentConvertedToDocumentModelCommandBase::
    PieceTablePasteContentConvertedToDocumentModelCommandBase(wp::PieceTable* pieceTable,
                                                              RichTextInsertOptions insertOptions)
    : PieceTablePasteContentCommand(pieceTable), insertOptions_(insertOptions) {}

// Builds the intermediate model completely, then inserts it at the end of the current selection.
// The model is null when there is nothing to paste, which PasteDocumentModel accepts. It is owned
// here and lives until the insertion is done.
void PieceTablePasteContentConvertedToDocumentModelCommandBase::ExecuteCore() {
  const String imageSizesText = GetImageSizesText();
  std::unique_ptr<wp::DocumentModel> model = CreateSourceDocumentModel(imageSizesText);
  PasteDocumentModel(model.get(), DocumentModel()->GetSelection()->End(), imageSizesText);
}

// The command works on the caller's model without taking ownership, so the model must stay alive
// until the command has executed. The last argument of the constructor call, false, is
// forceVisible.
std::unique_ptr<PieceTableInsertContentConvertedToDocumentModelCommand>
PieceTablePasteContentConvertedToDocumentModelCommandBase::CreateInsertContentCommand(
    int32_t logPosition, wp::DocumentModel* sourceModel, bool pasteFromIE,
    bool suppressFieldsUpdate) {
  auto command = std::make_unique<PieceTableInsertContentConvertedToDocumentModelCommand>(
      PieceTable(), sourceModel, logPosition, insertOptions_, false);
  command->SetSuppressFieldsUpdate(suppressFieldsUpdate);
  command->SetCopyBetweenInternalModels(copyBetweenInternalModels_);
  command->SetPasteFromIE(pasteFromIE);
  command->SetSuppressCopySectionProperties(ShouldSuppressCopySectionProperties(sourceModel));
  return command;
}

// Exactly two runs, the first an anchor: the object itself and the run that closes its paragraph.
// Any further text, picture or paragraph makes the count larger and the answer false.
bool PieceTablePasteContentConvertedToDocumentModelCommandBase::IsSingleFloatingObject(
    const wp::DocumentModel& model) {
  const TextRunCollection& runs = model.MainPieceTable()->Runs();
  return runs.Count() == 2 && dynamic_cast<FloatingObjectAnchorRun*>(runs.GetItem(0));
}

// Moves the pasted object away from objects already anchored at the start of the paragraph that
// have the same offset and position types. Call it only after IsSingleFloatingObject has returned
// true, as the cast of run 0 is unchecked. Only the pasted model is changed. With a step of 50, a
// paste at (100, 100) meeting anchors at (100, 100) and (150, 150) ends at (200, 200).
void PieceTablePasteContentConvertedToDocumentModelCommandBase::PlaceAmongLeadingAnchors(
    wp::DocumentModel& model, int32_t paragraphIndex) {
  FloatingObjectProperties& pasted =
      static_cast<FloatingObjectAnchorRun*>(model.MainPieceTable()->Runs().GetItem(0))
          ->GetFloatingObjectProperties();
  wp::PieceTable* target = PieceTable();
  const SimpleParagraph* paragraph = target->Paragraphs().GetItem(paragraphIndex);
  const int32_t step = target->DocumentModel()->GetUnitConverter()->DocumentsToModelUnits(
      kRepeatedFloatingObjectOffset);
  // Each move makes the offset larger, so an anchor matches at most once and the rescans
  // end.
  int32_t r = paragraph->FirstRunIndex();
  // Stops short of the paragraph's last run and at the first run that is no anchor, so anchors
  // further inside the text are not compared.
  while (r < paragraph->LastRunIndex()) {
    auto* anchor = dynamic_cast<FloatingObjectAnchorRun*>(target->Runs().GetItem(r));
    if (!anchor) break;
    const FloatingObjectProperties& other = anchor->GetFloatingObjectProperties();
    if (other.Offset() == pasted.Offset() &&
        other.HorizontalPositionType() == pasted.HorizontalPositionType() &&
        other.VerticalPositionType() == pasted.VerticalPositionType()) {
      const core::Point offset = pasted.Offset();
      pasted.SetOffset(core::Point{offset.X + step, offset.Y + step});
      // Raises the object above the one it coincided with but never lowers it: order 3 against 5
      // becomes 6, while 9 against 5 stays 9.
      pasted.SetZOrder(std::max(pasted.ZOrder(), other.ZOrder() + 1));
      // Starts over because the new offset may now coincide with an anchor that was passed earlier
      // without a match.
      r = paragraph->FirstRunIndex();
      continue;
    }
    ++r;
  }
}

// Common end of every paste here; a null model leaves the target untouched. The image sizes are
// not used at this point because ApplyImageSizes has already put them on the model during import.
void PieceTablePasteContentConvertedToDocumentModelCommandBase::PasteDocumentModel(
    wp::DocumentModel* model, int32_t logPosition, const String& /*imageSizesText*/) {
  if (!model) return;
  int32_t position = logPosition;
  // A lone floating object goes to the start of the paragraph instead of the requested position,
  // which places it among the leading anchors it was just compared with.
  if (forceInsertFloatingObjectAtParagraphStart_ && IsSingleFloatingObject(*model)) {
    const int32_t paragraphIndex = PieceTable()->FindParagraphIndex(logPosition);
    PlaceAmongLeadingAnchors(*model, paragraphIndex);
    position = PieceTable()->Paragraphs().GetItem(paragraphIndex)->LogPosition();
  }
  // Takes the final position, so it must follow the possible move above and precede the copy.
  model->PreprocessContentBeforeInsert(PieceTable(), position);
  // pasteFromIE_ may be set while the content is imported, so the command has to be created after
  // the source model, as it is here.
  std::unique_ptr<PieceTableInsertContentConvertedToDocumentModelCommand> command =
      CreateInsertContentCommand(position, model, pasteFromIE_, false);
  command->Execute();
}

// Decides from the end of the pasted model. Section properties are held back when the paragraph
// before the last lies in a table cell, or when the last paragraph has content. Only otherwise
// does the target document's own option decide.
bool PieceTablePasteContentConvertedToDocumentModelCommandBase::ShouldSuppressCopySectionProperties(
    wp::DocumentModel* model) {
  const auto& paragraphs = model->MainPieceTable()->Paragraphs();
  const int32_t count = paragraphs.Count();
  if (count > 1 && paragraphs.GetItem(count - 2)->IsInCell()) return true;
  if (count > 0 && !paragraphs.GetItem(count - 1)->IsEmpty()) return true;
  return DocumentModel()->GetCopyPasteOptions().MaintainDocumentSectionSettings();
}

// Pairs sizes and pictures purely by order. Surplus sizes are ignored, and pictures beyond the
// last size keep the scale the import gave them.
void PieceTablePasteContentConvertedToDocumentModelCommandBase::ApplyImageSizes(
    wp::DocumentModel* model, const String& imageSizesText) {
  if (!model || imageSizesText.empty()) return;
  // The text was written for the copied range's pictures whose images are not stored, in
  // run order: the same pictures of the pasted model, before it joins the target.
  const std::vector<std::pair<float, float>> sizes = ParseImageSizesText(imageSizesText);
  const TextRunCollection& runs = model->MainPieceTable()->Runs();
  size_t next = 0;
  for (int32_t r = 0; r < runs.Count() && next < sizes.size(); ++r) {
    auto* picture = dynamic_cast<InlinePictureRun*>(runs.GetItem(r));
    // This must select the same pictures as the test in FormatImageSizesText. If one of them
    // accepted a picture the other skips, every following size would land on the wrong picture.
    if (!picture || !picture->Image() || !picture->Image()->GetSuppressStore()) continue;
    picture->SetScaleX(sizes[next].first);
    picture->SetScaleY(sizes[next].second);
    ++next;
  }
}

// Content as one string.

void PieceTablePasteTextContentConvertedToDocumentModelCommandBase::PasteContent(
    const platform::ui::ClipboardStringContent* content, int32_t logPosition,
    const String& imageSizesText) {
  // Pastes content the caller supplies, without going through GetContent, at a position that need
  // not be the selection's end.
  std::unique_ptr<wp::DocumentModel> model = CreateModelFromContent(content, imageSizesText);
  PasteDocumentModel(model.get(), logPosition, imageSizesText);
}

std::unique_ptr<wp::DocumentModel>
PieceTablePasteTextContentConvertedToDocumentModelCommandBase::CreateSourceDocumentModel(
    const String& imageSizesText) {
  std::unique_ptr<platform::ui::ClipboardStringContent> content = GetContent();
  return CreateModelFromContent(content.get(), imageSizesText);
}

std::unique_ptr<wp::DocumentModel>
PieceTablePasteTextContentConvertedToDocumentModelCommandBase::CreateModelFromContent(
    const platform::ui::ClipboardStringContent* content, const String& imageSizesText) {
  // Null here means nothing to paste, and PasteDocumentModel then returns without changing the
  // target.
  if (!content || content->StringContent().empty()) return nullptr;
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  // The field options and capabilities are set before ImportContent runs, so they are in force
  // while the content is read.
  model->GetFieldOptions().Assign(&DocumentModel()->GetFieldOptions());
  model->SetIntermediateModel(true);
  if (!PieceTable()->IsMain()) {
    // Content for a header, a note or a text box brings no sections of its own.
    model->DocumentCapabilities()->SetHeadersFooters(DocumentCapability::Disabled);
    model->DocumentCapabilities()->SetSections(DocumentCapability::Disabled);
  }
  ImportContent(model.get(), *content, imageSizesText);
  return model;
}

// RTF.

namespace {
constexpr char16_t kRtfClipboardFormat[] = u"Rich Text Format";
// Only the presence of this format is tested, as the sign that the content came from a browser.
constexpr char16_t kBrowserSourceClipboardFormat[] = u"msSourceUrl";
// Holds the text made by FormatImageSizesText: scale pairs such as "50,50;100,75".
constexpr char16_t kImageSizesClipboardFormat[] = u"SuppressStoreImageSize";
}  // namespace

bool PieceTablePasteRtfTextCommand::IsDataAvailable() const {
  return PasteSource()->ContainsData(kRtfClipboardFormat, false);
}

String PieceTablePasteRtfTextCommand::GetImageSizesText() {
  return PasteSource()->GetDataAsText(kImageSizesClipboardFormat);
}

// RTF on the clipboard is a byte stream whose 8-bit characters (when a writer leaves them
// unescaped) belong to the document's code page, not to UTF-8: the content holds one
// character per byte, so the reader gets back exactly the bytes the writer put there.
std::unique_ptr<platform::ui::ClipboardStringContent> PieceTablePasteRtfTextCommand::GetContent() {
  // Widening each byte to one character keeps its value: 0xE9 becomes U+00E9, and RtfContentBytes
  // turns it back into 0xE9. No bytes give an empty string, for which no model is made.
  const std::vector<uint8_t> bytes = PasteSource()->GetDataAsBytes(kRtfClipboardFormat);
  String text;
  text.reserve(bytes.size());
  for (const uint8_t byte : bytes) text += static_cast<char16_t>(byte);
  return std::make_unique<platform::ui::ClipboardStringContent>(std::move(text));
}

namespace {
// The content's bytes: one per character; a character beyond a byte (content made from
// text rather than clipboard bytes) as its UTF-8 bytes.
std::vector<uint8_t> RtfContentBytes(const String& content) {
  // U+00E9 is written as the single byte E9, not as its UTF-8 form C3 A9, while U+20AC is beyond a
  // byte and becomes E2 82 AC.
  std::vector<uint8_t> bytes;
  bytes.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] <= 0xFF) {
      bytes.push_back(static_cast<uint8_t>(content[i]));
      continue;
    }
    size_t end = i + 1;
    // The two halves of a surrogate pair have to be converted together, since UTF-8 encodes the
    // whole character. A high half at the very end has no partner and is converted alone.
    if (content[i] >= 0xD800 && content[i] < 0xDC00 && end < content.size()) ++end;  // a pair
    const std::string utf8 = core::U8(StringView(content).substr(i, end - i));
    bytes.insert(bytes.end(), utf8.begin(), utf8.end());
    // One less than the end, because the loop's own increment then moves to the first character
    // not yet converted.
    i = end - 1;
  }
  return bytes;
}
}  // namespace

// Fills the intermediate model from the RTF bytes. Behaviour options come from the target
// document, not from the new model, so the paste follows the settings of the document being
// edited.
void PieceTablePasteRtfTextCommand::ImportContent(
    wp::DocumentModel* model, const platform::ui::ClipboardStringContent& content,
    const String& imageSizesText) {
  model->DeleteDefaultNumberingList(model->NumberingLists());
  RtfDocumentImporterOptions options;
  options.SetSuppressLastParagraphDelete(true);
  const RichTextBehaviorOptions& behavior = DocumentModel()->BehaviorOptions();
  options.SetCopySingleCellAsText(behavior.PasteSingleCellAsText());
  options.SetLineBreakSubstitute(behavior.PasteLineBreakSubstitution());
  // The browser sign goes two ways: to the importer through its options, and to this command,
  // which later hands it to the insertion so that fields get the matching update type.
  const bool fromBrowser = PasteSource()->ContainsData(kBrowserSourceClipboardFormat);
  options.SetPasteFromIe(fromBrowser);
  SetPasteFromIE(fromBrowser);

  std::unique_ptr<DocumentModelImporter> importer =
      ImportFileFormats::GetImporter(RichTextDocumentFormat::Rtf, model, &options);
  if (!importer) RaiseUnsupportedFormat();
  // The target's own choice: copying field options into a model leaves this one out.
  importer->SetUpdateFields(DocumentModel()->GetFieldOptions().UpdateFieldsOnPaste());
  core::MemoryStream stream(RtfContentBytes(content.StringContent()));
  importer->Import(stream);
  // Must follow the import, because the picture runs that receive the scales do not exist before
  // it.
  ApplyImageSizes(model, imageSizesText);
}

// Picture scales.

String FormatImageSizesText(const PieceTable& pieceTable, int32_t logPosition, int32_t length) {
  String text;
  // With no picture run anywhere (the common case of a text copy) there is nothing to walk.
  if (length < 1 || InlinePictureRun::LiveCount() == 0) return text;
  // The end is exclusive: a picture at position 14 belongs to a range of start 10 and length 5,
  // one at 15 does not.
  const int32_t end = logPosition + length;
  const TextRunCollection& runs = pieceTable.Runs();
  // From the paragraph holding the start, the position running along the runs.
  const auto* paragraph =
      pieceTable.Paragraphs().GetItem(pieceTable.FindParagraphIndex(std::max(logPosition, 0)));
  int32_t at = paragraph->LogPosition();
  for (int32_t r = paragraph->FirstRunIndex(); r < runs.Count() && at < end;
       at += runs.GetItem(r++)->GetLength()) {
    // The walk begins at the paragraph's start, so runs that start before the range are passed
    // over; the loop header still adds their length to the position.
    if (at < logPosition) continue;
    const TextRunBase* run = runs.GetItem(r);
    // Text runs and paragraph marks, nearly all of a story, are no pictures.
    if (typeid(*run) == typeid(TextRun) || typeid(*run) == typeid(ParagraphRun)) continue;
    auto* picture = dynamic_cast<const InlinePictureRun*>(run);
    if (!picture || !picture->Image() || !picture->Image()->GetSuppressStore()) continue;
    if (!text.empty()) text += u';';
    // The decimal separator is fixed to a point, whatever the locale, because the comma already
    // separates the two scales of a pair.
    text += core::FloatToStr(picture->GetScaleX(), u'.', 7) + u"," +
            core::FloatToStr(picture->GetScaleY(), u'.', 7);
  }
  return text;
}

// Reads what FormatImageSizesText writes and tolerates damaged text: a missing or unusable number
// becomes 1, and blank items are dropped. "50,50;;abc,20;30" gives (50, 50), (1, 20) and (30, 1).
std::vector<std::pair<float, float>> ParseImageSizesText(const String& text) {
  const auto number = [](StringView item) -> float {
    double value = 0;
    // Zero, negative values and anything from a million up count as unusable, just like text that
    // is no number.
    return core::TryStrToFloat(item, value) && value > 0 && value < 1e6 ? static_cast<float>(value)
                                                                        : 1.0f;
  };
  std::vector<std::pair<float, float>> result;
  size_t start = 0;
  // Start may equal the size, as after a trailing semicolon; the item is then empty and skipped.
  // The next start lies past the size, which ends the loop.
  while (start <= text.size()) {
    size_t stop = text.find(u';', start);
    if (stop == String::npos) stop = text.size();
    const StringView pair = StringView(text).substr(start, stop - start);
    if (!core::Trim(pair).empty()) {
      const size_t comma = pair.find(u',');
      result.emplace_back(number(pair.substr(0, comma)),
                          comma == StringView::npos ? 1.0f : number(pair.substr(comma + 1)));
    }
    start = stop + 1;
  }
  return result;
}

}  // namespace qv::wp
