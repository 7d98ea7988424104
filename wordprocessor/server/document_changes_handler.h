// What a finished change batch does to a live layout: the position the layout is rebuilt
// from, the formatting controller cleared from there and the background formatter told; the
// server's variant and the editor control's, which also keeps its active view's pages and
// selection in step.
#pragma once

#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

class BackgroundFormatter;
class DocumentFormattingController;
class DocumentModelDeferredChanges;
class PieceTable;
class RichTextView;

// Works on the formatter it is given and its document formatter's controller (neither
// owned); made for one batch on the thread that holds the formatter's token.
class DocumentChangesHandler {
 public:
  explicit DocumentChangesHandler(BackgroundFormatter& formatter);
  virtual ~DocumentChangesHandler() = default;
  DocumentChangesHandler(const DocumentChangesHandler&) = delete;
  DocumentChangesHandler& operator=(const DocumentChangesHandler&) = delete;

  BackgroundFormatter& Formatter() const { return formatter_; }
  DocumentFormattingController& FormattingController() const { return controller_; }

  // Clears the layout of the piece table as the reset asks and tells the formatter; the
  // position the layout restarts from. AllPrimaryLayout widens the batch's paragraph range
  // to the whole story; with the controller reset suppressed only the formatter is told.
  virtual DocumentModelPosition NotifyDocumentChanged(PieceTable& pieceTable,
                                                      DocumentModelDeferredChanges& changes,
                                                      bool suppressControllerReset,
                                                      DocumentLayoutResetType resetType);

  // The batch's start, or for a reset from a position the start of its paragraph (at most
  // `stoppedParagraph` when that is given: where a layout stopped on an error; the one
  // before when it has contextual spacing, the first of the table being laid out when the
  // layout stopped inside one), moved off hidden text, off an empty section-break paragraph
  // and out to the top level.
  static DocumentModelPosition CalculateResetFromPosition(
      DocumentFormattingController& controller, PieceTable& pieceTable,
      const DocumentModelDeferredChanges& changes, DocumentLayoutResetType resetType,
      int32_t stoppedParagraph = -1);
  // Back over the paragraphs before it whose last run the visible-text filter hides.
  static DocumentModelPosition EnsurePositionVisibleWhenHiddenTextNotShown(
      const DocumentModelPosition& position);
  // Back from an empty paragraph that holds only a section mark.
  static DocumentModelPosition EnsurePositionNotBeforeSectionBreakAfterParagraphBreak(
      const DocumentModelPosition& position);
  // The outermost table's start, or the first of the framed paragraphs before it.
  static DocumentModelPosition EnsureTopLevelParagraph(const DocumentModelPosition& position);
  // The start of the paragraph in the position's piece table.
  static DocumentModelPosition SetNewPosition(const DocumentModelPosition& position,
                                              int32_t paragraphIndex);

 protected:
  virtual void SubscribePageFormattingComplete() = 0;
  virtual void UnsubscribePageFormattingComplete() = 0;
  virtual void ProcessSelectionChanges(DocumentModelChangeActions changeActions) = 0;
  virtual void ResetSpellCheck(DocumentModelChangeActions changeActions) = 0;
  virtual void ResetPages() = 0;
  virtual void GeneratePages() = 0;

 private:
  BackgroundFormatter& formatter_;
  DocumentFormattingController& controller_;
};

// A document server's: no view to keep in step, and a batch without a layout reset leaves
// the layout alone (an invalid position).
class ServerDocumentChangesHandler : public DocumentChangesHandler {
 public:
  using DocumentChangesHandler::DocumentChangesHandler;
  DocumentModelPosition NotifyDocumentChanged(PieceTable& pieceTable,
                                              DocumentModelDeferredChanges& changes,
                                              bool suppressControllerReset,
                                              DocumentLayoutResetType resetType) override;

 protected:
  void SubscribePageFormattingComplete() override {}
  void UnsubscribePageFormattingComplete() override {}
  void ProcessSelectionChanges(DocumentModelChangeActions) override {}
  void ResetSpellCheck(DocumentModelChangeActions) override {}
  void ResetPages() override {}
  void GeneratePages() override {}
};

// The editor control's, over its active view (not owned), whose formatter it drives: the
// view's pages, selection and page subscription follow the batch, and the model's spelling
// intervals are checked again when the batch asks.
class ControlDocumentChangesHandler : public DocumentChangesHandler {
 public:
  // The view must have a formatter.
  explicit ControlDocumentChangesHandler(RichTextView& view);
  RichTextView& View() const { return view_; }
  // A change of the active story is told to the view first.
  DocumentModelPosition NotifyDocumentChanged(PieceTable& pieceTable,
                                              DocumentModelDeferredChanges& changes,
                                              bool suppressControllerReset,
                                              DocumentLayoutResetType resetType) override;

 protected:
  void SubscribePageFormattingComplete() override;
  void UnsubscribePageFormattingComplete() override;
  void ProcessSelectionChanges(DocumentModelChangeActions changeActions) override;
  void ResetSpellCheck(DocumentModelChangeActions changeActions) override;
  void ResetPages() override;
  void GeneratePages() override;

 private:
  RichTextView& view_;
};

}  // namespace qv::wp
