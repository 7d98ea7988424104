// The piece-table command framework and the insertion commands.
#include "wordprocessor/model/editing/commands.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/delete_content.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Runs editing operations on a story as command objects that share one skeleton. Execute opens a
// model update and a history transaction, lets the command find its target and tell the story
// which runs are about to change, makes the change, tells the story again and closes both. The
// insertion commands differ mainly in how they find the paragraph (by log position or from an
// input position) and in which core insertion of the story they call. The field commands also need
// their marks inserted from front to back, because the run indices they collect must still be
// right when the field object is made. Deletions report changes in their own way, since the runs
// they started from may be gone.
CustomPieceTableCommand::CustomPieceTableCommand(CustomPieceTable* pieceTable)
    : pieceTable_(pieceTable) {}

// Defined here because the header only forward-declares HistoryTransaction, and destroying the
// unique_ptr needs the complete type.
CustomPieceTableCommand::~CustomPieceTableCommand() = default;

CustomDocumentModel* CustomPieceTableCommand::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

void CustomPieceTableCommand::Execute() {
  // Stays outside RunThenFinish: when preparing raises, BeginExecute has closed the update and
  // transaction itself, and running EndExecute as well would end the update twice.
  BeginExecute();
  core::RunThenFinish([this] { ExecuteCore(); }, [this] { EndExecute(); });
}

void CustomPieceTableCommand::CloseExecution() {
  // The reverse of the opening order, so the transaction ends while the model update is still
  // open. The reset does nothing if the transaction could not be created, which lets BeginExecute
  // use this for a failure at any step of its try block.
  transaction_.reset();
  DocumentModel()->EndUpdate();
}

void CustomPieceTableCommand::BeginExecute() {
  // Before the try block, so that CloseExecution runs only for an update that was really begun.
  DocumentModel()->BeginUpdate();
  try {
    transaction_ = std::make_unique<HistoryTransaction>(DocumentModel()->History());
    // Must come before PrepareChanges, which for insertions reads the paragraph index found here.
    PrepareExecution();
    PrepareChanges();
  } catch (...) {
    CloseExecution();
    throw;
  }
}

void CustomPieceTableCommand::EndExecute() {
  try {
    // Runs with the update and transaction still open, so what it reports belongs to the same
    // update as the change itself. An exception here still closes both before it passes on.
    FinishChanges();
  } catch (...) {
    CloseExecution();
    throw;
  }
  CloseExecution();
}

// Insertion at one place.

void PieceTableInsertObjectCommand::PrepareChanges() {
  CustomPieceTable* pieceTable = PieceTable();
  const int32_t section = pieceTable->LookupSectionIndexByParagraphIndex(paragraphIndex_);
  applyChangesParagraphIndex_ = paragraphIndex_;
  const CustomSectionCollection* sections = DocumentModel()->Sections();
  // The range is widened backwards for the last paragraph of a later section. If section 1 holds
  // paragraphs 4 to 7, an insertion into 7 is told from paragraph 6, while one into 5 is told from
  // 5 alone. The test for a section above 0 also covers a negative lookup result, and the count
  // test keeps the index within the collection.
  if (section > 0 && sections && section < sections->Count() &&
      paragraphIndex_ == sections->Items(section)->LastParagraphIndex() && paragraphIndex_ > 0)
    applyChangesParagraphIndex_ = paragraphIndex_ - 1;
  // Before the insertion the range reaches one run past the paragraph, and afterwards it ends at
  // the paragraph's last run. With runs 10 to 12, 10 to 13 is told here; if the insertion adds one
  // run to the paragraph, FinishChanges tells 10 to 13 as well.
  ApplyChangesToParagraphs(1);
}

void PieceTableInsertObjectCommand::FinishChanges() {
  ApplyChangesToParagraphs(0);
}

// Run bounds are read from the paragraphs at every call rather than kept, because the insertion
// between the two calls moves them. Only the paragraph indices are carried over from
// PrepareChanges.
void PieceTableInsertObjectCommand::ApplyChangesToParagraphs(int32_t runsAfter) {
  CustomPieceTable* pieceTable = PieceTable();
  const ParagraphBaseCollection& paragraphs = pieceTable->Paragraphs();
  // Mostly one paragraph, looked up once.
  const ParagraphBase* last = paragraphs.GetItemBase(paragraphIndex_);
  const ParagraphBase* first = applyChangesParagraphIndex_ == paragraphIndex_
                                   ? last
                                   : paragraphs.GetItemBase(applyChangesParagraphIndex_);
  pieceTable->ApplyChanges(GetDocumentChangeType(), first->FirstRunIndex(),
                           last->LastRunIndex() + runsAfter);
}

void PieceTableInsertObjectCommand::ExecuteInOpenUpdate(int32_t paragraphIndex) {
  // Takes the place of PrepareExecution. The index is used as given, so it must be the paragraph
  // that really holds the insertion place.
  paragraphIndex_ = paragraphIndex;
  // If this raises, neither ExecuteCore nor FinishChanges runs, as in Execute. The caller's update
  // and transaction are left for the caller to close.
  PrepareChanges();
  // As Execute: the changes made so far are still told.
  core::RunThenFinish([this] { ExecuteCore(); }, [this] { FinishChanges(); });
}

PieceTableInsertObjectAtLogPositionCommand::PieceTableInsertObjectAtLogPositionCommand(
    CustomPieceTable* pieceTable, int32_t logPosition, bool forceVisible)
    : PieceTableInsertObjectCommand(pieceTable),
      forceVisible_(forceVisible),
      logPosition_(logPosition) {
  // Raised while constructing, before any update or transaction is open. Only the lower bound is
  // checked here.
  if (logPosition < 0) RaiseArgumentException(u"logPosition", logPosition);
}

int32_t PieceTableInsertObjectAtLogPositionCommand::FindTargetParagraphIndex() {
  return PieceTable()->FindParagraphIndex(logPosition_);
}

// Hides the base accessor with a narrower type. The cast is unchecked, and the inherited
// constructor accepts any CustomPieceTable, so a command built on this class must be given a
// SimplePieceTable. The qualified base call keeps the function from calling itself.
SimplePieceTable* SimplePieceTableCommand::PieceTable() const {
  return static_cast<SimplePieceTable*>(CustomPieceTableCommand::PieceTable());
}

SimplePieceTable* SimplePieceTableInsertObjectCommand::PieceTable() const {
  return static_cast<SimplePieceTable*>(CustomPieceTableCommand::PieceTable());
}

SimplePieceTable* SimplePieceTableInsertObjectAtLogPositionCommand::PieceTable() const {
  return static_cast<SimplePieceTable*>(CustomPieceTableCommand::PieceTable());
}

// Text.

PieceTableInsertTextAtLogPositionCommand::PieceTableInsertTextAtLogPositionCommand(
    SimplePieceTable* pieceTable, int32_t logPosition, String text, bool forceVisible)
    : SimplePieceTableInsertObjectAtLogPositionCommand(pieceTable, logPosition, forceVisible),
      text_(std::move(text)) {
  // Tests the member, because the parameter has already been moved from.
  if (text_.empty()) RaiseArgumentExceptionText(u"text", u"");
}

void PieceTableInsertTextAtLogPositionCommand::ExecuteCore() {
  // The text goes in as one piece, with line breaks not split; the plain-text command overrides
  // this to split them.
  PieceTable()->InsertTextCore(paragraphIndex_, logPosition_, forceVisible_, text_);
}

namespace {
// Calls `line` for each line and `lineBreak` after each break (CR, LF or CR LF).
template <typename Line, typename Break>
void ForEachLine(const String& text, Line line, Break lineBreak) {
  // For "a\r\n\nb" the calls are line "a", break, break, line "b". For "a\r" they are line "a" and
  // a break, with no empty line at the end. Empty text makes no call.
  size_t start = 0;
  const size_t length = text.size();
  while (true) {
    size_t end = start;
    while (end < length && text[end] != u'\r' && text[end] != u'\n') ++end;
    // An empty line is skipped, so the callback does not receive empty text; two breaks in a row
    // simply make two paragraphs.
    if (end > start) line(text.substr(start, end - start));
    if (end >= length) return;
    size_t next = end + 1;
    // CR LF is taken as one break. LF followed by CR is still two.
    if (text[end] == u'\r' && next < length && text[next] == u'\n') ++next;
    lineBreak();
    start = next;
  }
}
}  // namespace

void PieceTableInsertPlainTextAtLogPositionCommand::InsertLines() {
  SimplePieceTable* pieceTable = PieceTable();
  // A local copy moves through the story while logPosition_ keeps the start. For "ab\r\ncd" at 5,
  // "ab" goes in at 5, the paragraph at 7 and "cd" at 8.
  int32_t position = logPosition_;
  TextRunBase* first = nullptr;
  ForEachLine(
      text_,
      [&](const String& line) {
        // Uses the story's public insertion, which finds the paragraph itself. That matters
        // because paragraphIndex_ goes out of date once the first break has been inserted.
        pieceTable->InsertText(position, line, forceVisible_);
        TextRunBase* run = pieceTable->GetLastInsertedRunInfo().Run();
        // The first line that yields a run becomes the pattern and is left as inserted. Runs of
        // later lines receive its character formatting, options and character style.
        if (!first) {
          first = run;
        } else if (run) {
          const CharacterFormattingBase& record = first->GetCharacterProperties().Info();
          run->ApplyFormatting(*record.Info(), record.Options(), first->CharacterStyleIndex(),
                               forceVisible_);
        }
        position += static_cast<int32_t>(line.size());
      },
      [&] {
        pieceTable->InsertParagraph(position, forceVisible_);
        // A paragraph mark takes one position, however many characters the break had in the text.
        ++position;
      });
}

PieceTableInsertObjectAtInputPositionCommand::PieceTableInsertObjectAtInputPositionCommand(
    SimplePieceTable* pieceTable, InputPosition* position, bool forceVisible)
    : SimplePieceTableInsertObjectCommand(pieceTable),
      forceVisible_(forceVisible),
      position_(position) {
  // The position is dereferenced here, so it must not be null, and it is kept as a plain pointer,
  // so it must outlive the command.
  if (position->LogPosition() < 0) RaiseArgumentException(u"logPosition", position->LogPosition());
}

int32_t PieceTableInsertObjectAtInputPositionCommand::FindTargetParagraphIndex() {
  // Trusts the paragraph stored in the input position, which must therefore be up to date with the
  // story when the command executes.
  return position_->ParagraphIndex();
}

PieceTableInsertTextAtInputPositionCommand::PieceTableInsertTextAtInputPositionCommand(
    SimplePieceTable* pieceTable, InputPosition* position, const String& text, bool forceVisible)
    : PieceTableInsertObjectAtInputPositionCommand(pieceTable, position, forceVisible),
      text_(text) {
  if (text.empty()) RaiseArgumentExceptionText(u"text", u"");
}

void PieceTableInsertTextAtInputPositionCommand::ExecuteCore() {
  PieceTable()->InsertTextCore(*position_, text_, forceVisible_);
}

PieceTableInsertPlainTextAtInputPositionCommand::PieceTableInsertPlainTextAtInputPositionCommand(
    SimplePieceTable* pieceTable, InputPosition* position, const String& text, bool forceVisible)
    : PieceTableInsertObjectAtInputPositionCommand(pieceTable, position, forceVisible),
      text_(text) {
  if (text.empty()) RaiseArgumentExceptionText(u"text", u"");
}

void PieceTableInsertPlainTextAtInputPositionCommand::InsertLines() {
  SimplePieceTable* pieceTable = PieceTable();
  // No position is counted here, unlike in the log-position version. Every insertion gets the same
  // InputPosition and relies on the previous one having moved it past what was inserted.
  ForEachLine(
      text_, [&](const String& line) { pieceTable->InsertTextCore(*position_, line, false); },
      [&] { pieceTable->InsertParagraphCore(*position_); });
}

// Paragraphs.

void PieceTableInsertParagraphAtLogPositionCommand::ExecuteCore() {
  SimplePieceTable* pieceTable = PieceTable();
  const int32_t runIndex =
      pieceTable->InsertParagraphCore(paragraphIndex_, logPosition_, forceVisible_);
  // Needs the run index returned for the new mark, so it can only follow the insertion.
  pieceTable->ApplyNumberingToInsertedParagraph(paragraphIndex_, runIndex);
}

PieceTableInsertParagraphAtInputPositionCommand::PieceTableInsertParagraphAtInputPositionCommand(
    SimplePieceTable* pieceTable, InputPosition* inputPosition, int32_t logPosition,
    bool forceVisible)
    : SimplePieceTableInsertObjectAtLogPositionCommand(pieceTable, logPosition, forceVisible),
      inputPosition_(inputPosition) {}

void PieceTableInsertParagraphAtInputPositionCommand::ExecuteCore() {
  SimplePieceTable* pieceTable = PieceTable();
  const int32_t runIndex =
      pieceTable->InsertParagraphCore(paragraphIndex_, logPosition_, forceVisible_);
  // The place comes from logPosition_ and its paragraph; the input position supplies only the
  // formatting. The mark is formatted before numbering is applied to the paragraph.
  pieceTable->Runs().GetItem(runIndex)->ApplyFormatting(*inputPosition_, false);
  pieceTable->ApplyNumberingToInsertedParagraph(paragraphIndex_, runIndex);
}

// Pictures.

PieceTableInsertInlinePictureAtLogPositionCommand::
    PieceTableInsertInlinePictureAtLogPositionCommand(SimplePieceTable* pieceTable,
                                                      int32_t logPosition,
                                                      const OfficeImageReference& image,
                                                      int32_t scaleX, int32_t scaleY,
                                                      bool forceVisible)
    : SimplePieceTableInsertObjectAtLogPositionCommand(pieceTable, logPosition, forceVisible),
      scaleX_(scaleX),
      scaleY_(scaleY),
      image_(image.Clone(pieceTable->DocumentModel()->GetImageCache())) {}

// Defined here, where OfficeImageReference is complete, since the class owns one through a
// unique_ptr and the header only forward-declares it.
PieceTableInsertInlinePictureAtLogPositionCommand::
    ~PieceTableInsertInlinePictureAtLogPositionCommand() = default;

void PieceTableInsertInlinePictureAtLogPositionCommand::ExecuteCore() {
  // The new run is handed back through Result() and is not owned by the command.
  SetResult(PieceTable()->InsertInlineImageCore(paragraphIndex_, logPosition_, *image_,
                                                static_cast<float>(scaleX_),
                                                static_cast<float>(scaleY_), forceVisible_));
}

PieceTableInsertInlineCustomObjectAtLogPositionCommand::
    PieceTableInsertInlineCustomObjectAtLogPositionCommand(
        SimplePieceTable* pieceTable, int32_t logPosition,
        std::shared_ptr<IInlineCustomObject> customObject, int32_t scaleX, int32_t scaleY,
        bool forceVisible)
    : SimplePieceTableInsertObjectAtLogPositionCommand(pieceTable, logPosition, forceVisible),
      customObject_(std::move(customObject)),
      scaleX_(scaleX),
      scaleY_(scaleY) {}

PieceTableInsertInlineCustomObjectAtLogPositionCommand::
    ~PieceTableInsertInlineCustomObjectAtLogPositionCommand() = default;

void PieceTableInsertInlineCustomObjectAtLogPositionCommand::ExecuteCore() {
  // Passes the object on while the command keeps its own reference. Unlike the picture command it
  // sets no result, so Result() stays null.
  PieceTable()->InsertInlineCustomObjectCore(paragraphIndex_, logPosition_, forceVisible_,
                                             static_cast<float>(scaleX_),
                                             static_cast<float>(scaleY_), customObject_);
}

// Fields.

namespace commands_impl {
// Adds and executes the item that makes the field over its three marks; the new field.
Field* AddField(SimplePieceTable* pieceTable, int32_t codeStart, int32_t codeEnd,
                int32_t resultEnd) {
  // The three indices must be those that hold once all marks are in the story. Inserting the marks
  // from front to back gives this, because a later mark does not shift the runs before it.
  auto item = std::make_unique<AddFieldHistoryItem>(pieceTable);
  item->CodeStartRunIndex = codeStart;
  item->CodeEndRunIndex = codeEnd;
  item->ResultEndRunIndex = resultEnd;
  // Ownership moves to the model's history, so the item is reached through the returned pointer
  // from here on. The field index is read only after Execute, which creates the field.
  AddFieldHistoryItem* added = static_cast<AddFieldHistoryItem*>(
      pieceTable->DocumentModel()->AddHistoryItem(std::move(item)));
  added->Execute();
  return pieceTable->Fields().GetItem(added->InsertedFieldIndex());
}
}  // namespace commands_impl

PieceTableCreateFieldCommand::PieceTableCreateFieldCommand(SimplePieceTable* pieceTable,
                                                           int32_t logPosition, int32_t length,
                                                           bool forceVisible)
    : SimplePieceTableInsertObjectAtLogPositionCommand(pieceTable, logPosition, forceVisible),
      length_(length) {}

void PieceTableCreateFieldCommand::ExecuteCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // Added in 64 bits so that a very large length cannot overflow before it is cut to the story's
  // end.
  const int32_t end = static_cast<int32_t>(
      std::min<int64_t>(int64_t{logPosition_} + length_, pieceTable->DocumentEndLogPosition()));
  // Looked up before the marks go in. They add runs but no paragraphs, so the index still fits for
  // both later insertions.
  const int32_t endParagraph = pieceTable->FindParagraphIndex(end);
  // Checked before the first mark is inserted, so a range that would split an existing field
  // raises with the story's content untouched.
  if (pieceTable->CutsAField(logPosition_, end)) RaiseArgumentException(u"length", length_);
  HistoryTransaction transaction(DocumentModel()->History());
  // Each mark pushes the following text one position on, hence end + 1 and end + 2. For position
  // 10 and length 5, end is 15: the start mark goes in at 10, the code then fills 11 to 15, the
  // code end mark stands at 16 and the result end mark at 17.
  const int32_t codeStart =
      pieceTable->InsertFieldCodeStartRunCore(paragraphIndex_, logPosition_, forceVisible_);
  const int32_t codeEnd =
      pieceTable->InsertFieldCodeEndRunCore(endParagraph, end + 1, forceVisible_);
  const int32_t resultEnd =
      pieceTable->InsertFieldResultEndRunCore(endParagraph, end + 2, forceVisible_);
  insertedField_ = commands_impl::AddField(pieceTable, codeStart, codeEnd, resultEnd);
}

PieceTableCreateFieldWithResultCommand::PieceTableCreateFieldWithResultCommand(
    SimplePieceTable* pieceTable, int32_t startCode, int32_t endCode, int32_t resultLength,
    bool forceVisible)
    : SimplePieceTableInsertObjectCommand(pieceTable),
      startCode_(startCode),
      endCode_(endCode),
      resultLength_(resultLength),
      forceVisible_(forceVisible) {
  // Reported under the name "logPosition", although the parameter is startCode.
  if (startCode < 0) RaiseArgumentException(u"logPosition", startCode);
}

int32_t PieceTableCreateFieldWithResultCommand::FindTargetParagraphIndex() {
  return PieceTable()->FindParagraphIndex(startCode_);
}

int32_t PieceTableCreateFieldWithResultCommand::InsertCodeStartRun() {
  return PieceTable()->InsertFieldCodeStartRunCore(paragraphIndex_, startCode_, forceVisible_);
}

int32_t PieceTableCreateFieldWithResultCommand::InsertCodeEndRun() {
  SimplePieceTable* pieceTable = PieceTable();
  // The extra one allows for the start mark already inserted in front of the code. The position is
  // kept because InsertResultEndRun counts from it; an override that does not call this body
  // leaves it at 0.
  codeEndPosition_ = static_cast<int32_t>(
      std::min<int64_t>(int64_t{endCode_} + 1, pieceTable->DocumentEndLogPosition()));
  return pieceTable->InsertFieldCodeEndRunCore(pieceTable->FindParagraphIndex(codeEndPosition_),
                                               codeEndPosition_, forceVisible_);
}

int32_t PieceTableCreateFieldWithResultCommand::InsertResultEndRun() {
  SimplePieceTable* pieceTable = PieceTable();
  // Steps over the code end mark and the result. With code from 10 to 14 and a result of 3, the
  // marks go in at 10 and 15, the result fills 16 to 18 and this mark lands at 19. The story's end
  // is read again because it has grown with the earlier marks.
  const int32_t position = static_cast<int32_t>(std::min<int64_t>(
      int64_t{codeEndPosition_} + resultLength_ + 1, pieceTable->DocumentEndLogPosition()));
  return pieceTable->InsertFieldResultEndRunCore(pieceTable->FindParagraphIndex(position), position,
                                                 forceVisible_);
}

void PieceTableCreateFieldWithResultCommand::ExecuteCore() {
  // The code and the result each hold whole fields only.
  SimplePieceTable* pieceTable = PieceTable();
  const int64_t codeLast = std::max<int64_t>(endCode_, startCode_);
  const auto clamp = [&](int64_t position) {
    return static_cast<int32_t>(std::min<int64_t>(position, pieceTable->DocumentEndLogPosition()));
  };
  // Both ranges are checked in positions from before any mark is inserted, first the code and then
  // the result that follows it, so a refusal leaves the text as it was.
  if (pieceTable->CutsAField(startCode_, clamp(codeLast)))
    RaiseArgumentException(u"endCode", endCode_);
  if (pieceTable->CutsAField(clamp(codeLast), clamp(codeLast + resultLength_)))
    RaiseArgumentException(u"resultLength", resultLength_);
  HistoryTransaction transaction(DocumentModel()->History());
  // The order is fixed: the later two positions count the marks inserted before them, and the
  // third reads codeEndPosition_, which the second sets.
  const int32_t codeStart = InsertCodeStartRun();
  const int32_t codeEnd = InsertCodeEndRun();
  const int32_t resultEnd = InsertResultEndRun();
  insertedField_ = commands_impl::AddField(PieceTable(), codeStart, codeEnd, resultEnd);
}

PieceTableDeleteFieldWithoutResultCommand::PieceTableDeleteFieldWithoutResultCommand(
    SimplePieceTable* pieceTable, Field* field)
    : SimplePieceTableCommand(pieceTable), field_(field) {}

void PieceTableDeleteFieldWithoutResultCommand::PrepareChanges() {
  // Kept for FinishChanges, which runs after the field has been removed and can no longer ask it.
  runIndex_ = field_->FirstRunIndex();
}

void PieceTableDeleteFieldWithoutResultCommand::ExecuteCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // Read before any removal, because the field object is given up below while its runs still have
  // to be deleted.
  const int32_t codeStart = field_->Code().Start();
  const int32_t codeEnd = field_->Code().End();
  const int32_t resultEnd = field_->Result().End();
  // Fields nested in the code go with it: their objects first, so that the code's runs
  // are deleted as plain runs (nested fields come before their parent in the list).
  for (int32_t i = field_->Index() - 1; i >= 0; --i) {
    // Going down keeps the remaining indices valid, since a removal shifts only the entries behind
    // it. Fields that start in the result fail the test below and stay.
    Field* inner = pieceTable->Fields().GetItem(i);
    if (field_->Code().Contains(inner->FirstRunIndex())) pieceTable->RemoveField(*inner);
  }
  pieceTable->RemoveField(*field_);
  UnsafeDocumentModelEditor& editor = pieceTable->DocumentModel()->UnsafeEditor();
  const int32_t codeRuns = codeEnd - codeStart + 1;
  // With code runs 5 to 8 and the result end mark at 12, four runs are deleted from 5. The
  // result's runs 9 to 11 move to 5 to 7 and the mark to 12 - 4 = 8, where the second call deletes
  // it.
  editor.DeleteRuns(pieceTable, codeStart, codeRuns);
  editor.DeleteRuns(pieceTable, resultEnd - codeRuns, 1);
}

void PieceTableDeleteFieldWithoutResultCommand::FinishChanges() {
  // Reported up to the last possible run, as every run behind the field has moved.
  PieceTable()->ApplyChanges(DocumentModelChangeType::DeleteContent, runIndex_, INT32_MAX);
}

// Deleting text.

PieceTableDeleteTextCommand::PieceTableDeleteTextCommand(SimplePieceTable* pieceTable,
                                                         int32_t logPosition, int32_t length)
    : SimplePieceTableCommand(pieceTable), length_(length), logPosition_(logPosition) {
  if (logPosition < 0) RaiseArgumentException(u"logPosition", logPosition);
}

void PieceTableDeleteTextCommand::PrepareChanges() {
  paragraphIndex_ = PieceTable()->FindParagraphIndex(logPosition_);
  // Taken before the deletion, for FinishChanges to tell whether whole paragraphs went.
  paragraphCount_ = PieceTable()->Paragraphs().Count();
}

void PieceTableDeleteTextCommand::ExecuteCore() {
  std::unique_ptr<DeleteContentOperation> operation = PieceTable()->CreateDeleteContentOperation();
  // The public flags are read only now, so setting them after Execute has no effect.
  operation->AllowPartiallyDeletingField = AllowPartiallyDeletingField;
  operation->LeaveFieldIfResultIsRemoved = LeaveFieldIfResultIsRemoved;
  operation->ForceRemoveInnerFields = ForceRemoveInnerFields;
  operation->BackspacePressed = BackspacePressed;
  sectionBreakDeleted_ = operation->Execute(logPosition_, length_, DocumentLastParagraphSelected);
}

void PieceTableDeleteTextCommand::FinishChanges() {
  SimplePieceTable* pieceTable = PieceTable();
  const SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  // With a section break gone, the change is told from the first paragraph of the section that now
  // holds the place. If no section is found, the paragraph index stays as it was.
  if (sectionBreakDeleted_) {
    const int32_t section =
        DocumentModel()->FindSectionIndex(paragraphs.GetItem(paragraphIndex_)->LogPosition());
    if (section >= 0)
      paragraphIndex_ = DocumentModel()->Sections()->Items(section)->FirstParagraphIndex();
  }
  // The deletion may have taken paragraphs from the end: index 5 with four paragraphs left becomes
  // 3. The story must still have at least one.
  paragraphIndex_ = std::min(paragraphIndex_, paragraphs.Count() - 1);
  // Text deleted within one paragraph leaves every later paragraph as it was (their boxes
  // follow the shifted runs), so only this one is measured again: a keystroke costs the
  // same wherever it is. A deletion that removed paragraphs may renumber lists after it.
  const SimpleParagraph& paragraph = *paragraphs.GetItem(paragraphIndex_);
  // Eight paragraphs before and after limit the report to this paragraph's runs; eight before and
  // six after extend it to all later runs.
  const bool withinParagraph = !sectionBreakDeleted_ && paragraphs.Count() == paragraphCount_;
  pieceTable->ApplyChanges(DocumentModelChangeType::DeleteContent, paragraph.FirstRunIndex(),
                           withinParagraph ? paragraph.LastRunIndex() : INT32_MAX);
}

// The story's operation over the custom-object command.

void SimplePieceTable::InsertInlineCustomObject(int32_t logPosition,
                                                std::shared_ptr<IInlineCustomObject> customObject,
                                                int32_t scaleX, int32_t scaleY, bool forceVisible) {
  // Lives on the stack for this one execution, which suits a single-use command. The caller's
  // reference moves into it and is released on return.
  PieceTableInsertInlineCustomObjectAtLogPositionCommand command(
      this, logPosition, std::move(customObject), scaleX, scaleY, forceVisible);
  command.Execute();
}

}  // namespace qv::wp
