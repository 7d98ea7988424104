// The document changes handlers.
#include "wordprocessor/server/document_changes_handler.h"

#include <algorithm>

#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/formatter/document_changes.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace {

using Action = DocumentModelChangeAction;

// Maps the model's reset types one to one onto the formatter's kinds. The formatter is told the
// result last, after the pages and the controller have been reset.
LayoutResetKind ToLayoutResetKind(DocumentLayoutResetType resetType) {
  switch (resetType) {
    case DocumentLayoutResetType::None:
      return LayoutResetKind::None;
    case DocumentLayoutResetType::SecondaryLayout:
      return LayoutResetKind::SecondaryLayout;
    case DocumentLayoutResetType::AllPrimaryLayout:
      return LayoutResetKind::AllPrimaryLayout;
    case DocumentLayoutResetType::PrimaryLayoutFormPosition:
      return LayoutResetKind::PrimaryLayoutFromPosition;
  }
  // Reached when the value matches no case above; the formatter is then told of a change without a
  // reset.
  return LayoutResetKind::None;
}

// The first strategy of the view's page generation: pages stacked by their running height.
constexpr auto kRunningHeightPageGeneration = static_cast<PageGenerationStrategyType>(0);

// The cast is unchecked and the pointer is dereferenced, so the position must carry a piece table.
// The invalid position that the server's handler can return must not be passed in here.
SimplePieceTable& StoryOf(const DocumentModelPosition& position) {
  return *static_cast<SimplePieceTable*>(position.PieceTable);
}

}  // namespace

// Both members are references: the formatter must have a controller when the handler is made, and
// both must outlive it.
DocumentChangesHandler::DocumentChangesHandler(BackgroundFormatter& formatter)
    : formatter_(formatter), controller_(*formatter.GetDocumentFormatter().Controller()) {}

// Selection and spelling are handled first, then the range is worked out, then one of three
// branches runs. A full reset returns the story's start, a reset from a position returns where the
// controller really restarted, and the rest return `from`.
DocumentModelPosition DocumentChangesHandler::NotifyDocumentChanged(
    PieceTable& pieceTable, DocumentModelDeferredChanges& changes, bool suppressControllerReset,
    DocumentLayoutResetType resetType) {
  // The range is widened before anything reads it, so the positions below see the whole story.
  // With 10 paragraphs it becomes 0 to 9.
  if (resetType == DocumentLayoutResetType::AllPrimaryLayout) {
    changes.SetChangeParagraphStart(0);
    changes.SetChangeParagraphEnd(pieceTable.Paragraphs().Count() - 1);
  }
  ProcessSelectionChanges(changes.ChangeActions());
  // A layout that stopped on an error starts again no later than the paragraph it stopped
  // in, however far after it the change is.
  const DocumentModelPosition& stopped = formatter_.CurrentPosition();
  // The stopped paragraph counts when three things hold: the reset is from a position, the layout
  // stopped in this same piece table, and the worker recorded an error. Otherwise -1 sets no
  // limit.
  const int32_t stoppedParagraph =
      resetType == DocumentLayoutResetType::PrimaryLayoutFormPosition &&
              stopped.PieceTable == &pieceTable && formatter_.WorkerError()
          ? stopped.ParagraphIndex
          : -1;
  DocumentModelPosition from =
      CalculateResetFromPosition(controller_, pieceTable, changes, resetType, stoppedParagraph);
  DocumentModelPosition to = changes.ChangeEnd();
  // Keeps the range from running backwards: with `from` at log position 40 and a batch end at 25,
  // `to` becomes 40 and the range is a single point.
  if (to.LogPosition < from.LogPosition) to = from;
  ResetSpellCheck(changes.ChangeActions());
  const LayoutResetKind kind = ToLayoutResetKind(resetType);

  // Pages go before the controller is cleared, and the formatter hears of the change last, when
  // nothing of the old layout is left to build on.
  if (resetType == DocumentLayoutResetType::AllPrimaryLayout && !suppressControllerReset) {
    ResetPages();
    controller_.Reset(false);
    formatter_.UpdateSecondaryPositions(from, to);
    formatter_.NotifyDocumentChanged(from, to, kind);
    return DocumentModelPosition::Create(&pieceTable);
  }
  if (resetType == DocumentLayoutResetType::PrimaryLayoutFormPosition) {
    // `from` may lie before the batch's first paragraph, so the reset covers the paragraphs it was
    // moved back over too.
    pieceTable.ResetParagraphs(from.ParagraphIndex, to.ParagraphIndex);
    ResetPages();
    // The view must not take pages as complete while the controller is rewinding. The subscription
    // is restored on both paths out, also when ResetFrom throws; otherwise the view would stay
    // deaf to later pages.
    UnsubscribePageFormattingComplete();
    DocumentModelPosition position;
    try {
      position = controller_.ResetFrom(from, false);
    } catch (...) {
      SubscribePageFormattingComplete();
      throw;
    }
    SubscribePageFormattingComplete();
    // The secondary positions start at `position`, where the controller really restarted, while
    // the formatter is notified with the requested `from`.
    formatter_.UpdateSecondaryPositions(position, to);
    formatter_.NotifyDocumentChanged(from, to, kind);
    GeneratePages();
    return position;
  }
  // Reached for no reset, for a secondary-layout reset and for a full reset with the controller
  // suppressed: pages and controller stay as they are.
  formatter_.UpdateSecondaryPositions(from, to);
  formatter_.NotifyDocumentChanged(from, to, kind);
  return from;
}

// The index only moves back, step by step. A change in paragraph 12 with a layout stopped in 9
// gives 9; contextual spacing there makes it 8; a table being laid out that began in paragraph 5
// makes it 5.
DocumentModelPosition DocumentChangesHandler::CalculateResetFromPosition(
    DocumentFormattingController& controller, PieceTable& pieceTable,
    const DocumentModelDeferredChanges& changes, DocumentLayoutResetType resetType,
    int32_t stoppedParagraph) {
  if (resetType != DocumentLayoutResetType::PrimaryLayoutFormPosition) return changes.ChangeStart();
  const auto& paragraphs = pieceTable.Paragraphs();
  // A deletion can leave the change start behind the last paragraph, so the index is clamped
  // before it is used to fetch one.
  int32_t index = std::min(changes.ChangeStart().ParagraphIndex, paragraphs.Count() - 1);
  if (stoppedParagraph >= 0) index = std::min(index, stoppedParagraph);
  // The spacing between two paragraphs with contextual spacing depends on both.
  if (index > 0 && paragraphs.GetItem(index)->ContextualSpacing()) --index;
  // A layout that stopped inside a table starts that table again.
  const TablesController& tables = controller.RowsController().TablesController();
  if (tables.IsInsideTable()) {
    const TableCell* cell = tables.GetState(1).CurrentCell();
    const Table* table = cell ? cell->GetTable() : nullptr;
    if (table && table->FirstRow() && table->FirstRow()->FirstCell())
      index = std::min(index, table->FirstRow()->FirstCell()->StartParagraphIndex());
  }
  DocumentModelPosition position = DocumentModelPosition::FromParagraphStart(&pieceTable, index);
  position = EnsurePositionVisibleWhenHiddenTextNotShown(position);
  position = EnsurePositionNotBeforeSectionBreakAfterParagraphBreak(position);
  return EnsureTopLevelParagraph(position);
}

// With the last runs of paragraphs 3 and 4 hidden, a start in 5 goes back to 3 and stops there
// because 2 ends visibly. An unmoved position is returned as it came, with its run and log
// position.
DocumentModelPosition DocumentChangesHandler::EnsurePositionVisibleWhenHiddenTextNotShown(
    const DocumentModelPosition& position) {
  SimplePieceTable& story = StoryOf(position);
  const VisibleTextFilterBase* filter = story.VisibleTextFilter();
  if (!filter) return position;
  int32_t index = position.ParagraphIndex;
  while (index > 0 && !filter->IsRunVisible(story.Paragraphs().GetItem(index - 1)->LastRunIndex()))
    --index;
  return index == position.ParagraphIndex ? position : SetNewPosition(position, index);
}

DocumentModelPosition
DocumentChangesHandler::EnsurePositionNotBeforeSectionBreakAfterParagraphBreak(
    const DocumentModelPosition& position) {
  SimplePieceTable& story = StoryOf(position);
  DocumentModelPosition result = position;
  // Repeats over consecutive section marks: if paragraphs 6 and 7 hold nothing else, 7 becomes 6
  // and then 5. The loop ends at the first paragraph or run of the story.
  while (result.RunIndex > 0 && result.ParagraphIndex > 0 &&
         story.Paragraphs().GetItem(result.ParagraphIndex)->Length() == 1 &&
         dynamic_cast<const SectionRun*>(story.Runs().Items(result.RunIndex)))
    result = SetNewPosition(result, result.ParagraphIndex - 1);
  return result;
}

// The namespace qualifier matters: without it the call would find this member function again and
// recurse without end.
DocumentModelPosition DocumentChangesHandler::EnsureTopLevelParagraph(
    const DocumentModelPosition& position) {
  // The layout's own rule, which its controller applies when it restarts.
  return wp::EnsureTopLevelParagraph(position);
}

DocumentModelPosition DocumentChangesHandler::SetNewPosition(const DocumentModelPosition& position,
                                                             int32_t paragraphIndex) {
  const SimpleParagraph& paragraph = *StoryOf(position).Paragraphs().GetItem(paragraphIndex);
  DocumentModelPosition result = position;
  // The four fields set here must agree with one another; the rest, the piece table among them,
  // are kept from the given position. The paragraph's first run starts where the paragraph does,
  // so both log positions are equal.
  result.ParagraphIndex = paragraphIndex;
  result.RunIndex = paragraph.FirstRunIndex();
  result.LogPosition = paragraph.LogPosition();
  result.RunStartLogPosition = paragraph.LogPosition();
  return result;
}

// The server's handler.

DocumentModelPosition ServerDocumentChangesHandler::NotifyDocumentChanged(
    PieceTable& pieceTable, DocumentModelDeferredChanges& changes, bool suppressControllerReset,
    DocumentLayoutResetType resetType) {
  // Leaves before the base class runs, so not even the formatter is notified. The position
  // returned has no piece table.
  if (resetType == DocumentLayoutResetType::None) return DocumentModelPosition::Null();
  return DocumentChangesHandler::NotifyDocumentChanged(pieceTable, changes, suppressControllerReset,
                                                       resetType);
}

// The editor control's handler.

ControlDocumentChangesHandler::ControlDocumentChangesHandler(RichTextView& view)
    : DocumentChangesHandler(*view.Formatter()), view_(view) {}

DocumentModelPosition ControlDocumentChangesHandler::NotifyDocumentChanged(
    PieceTable& pieceTable, DocumentModelDeferredChanges& changes, bool suppressControllerReset,
    DocumentLayoutResetType resetType) {
  // Must come before the base call, which goes on to the same view for selection, pages and
  // subscriptions and needs it to be on the new story.
  if (changes.ChangeActions().Contains(Action::ActivePieceTableChanged))
    view_.OnActivePieceTableChanged();
  return DocumentChangesHandler::NotifyDocumentChanged(pieceTable, changes, suppressControllerReset,
                                                       resetType);
}

void ControlDocumentChangesHandler::SubscribePageFormattingComplete() {
  view_.SubscribePageFormattingComplete();
}

void ControlDocumentChangesHandler::UnsubscribePageFormattingComplete() {
  view_.UnsubscribePageFormattingComplete();
}

void ControlDocumentChangesHandler::ProcessSelectionChanges(
    DocumentModelChangeActions changeActions) {
  view_.ProcessSelectionChanges(changeActions);
}

void ControlDocumentChangesHandler::ResetSpellCheck(DocumentModelChangeActions changeActions) {
  // Most batches don't ask for this, and the intervals already checked then stay valid. A
  // controller without a model is passed over.
  if (!changeActions.Contains(Action::ResetUncheckedIntervals)) return;
  if (DocumentModel* model = FormattingController().GetDocumentModel())
    model->ResetUncheckedSpellIntervals();
}

void ControlDocumentChangesHandler::ResetPages() {
  view_.ResetPages(kRunningHeightPageGeneration);
}

// Called after a reset from a position, once the formatter knows of the change; a full reset does
// not come here.
void ControlDocumentChangesHandler::GeneratePages() {
  view_.GeneratePages();
}

}  // namespace qv::wp
