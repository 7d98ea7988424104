// The template of the caret movement and selection commands (refresh the caret, scroll,
// change the selection in a model batch, keep or recompute the remembered X, redraw), the
// commands that keep the caret visible, and the movement, extend and selection commands by
// character, word, paragraph, line start and end, page and story, with select all,
// deselect, field selection, shrink, the change of the active story and leaving it.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/commands/caret_visibility_commands.h"
#include "wordprocessor/commands/command.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

// Forward declarations are enough here because these three types appear in this header only as
// pointers or references. A source file that looks inside them has to include their own headers.
class Section;
class Selection;
class TableCell;

// The template every movement, selection, delete, insert and paste command follows.
class RichTextSelectionCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;

  // Both flags start true and are public and writable, so the creator of a command can change them
  // for one instance without a new subclass.
  bool ShouldEnsureCaretVisibleVerticallyBeforeUpdate = true;
  bool ShouldEnsureCaretVisibleVerticallyAfterUpdate = true;

  // State and execution are final steps for most of the hierarchy: the movement classes below
  // leave ExecuteCore alone and vary it through the virtual hooks that follow. A change to its
  // order of steps therefore reaches all of them at once.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

  // The remembered X stays (vertical moves).
  virtual bool PreserveCaretX() const = 0;
  // Without extension: from the selection's lower end, else from its upper end.
  virtual bool MoveFromSelectionStart() const = 0;
  // True keeps the selection's start as the anchor and moves its end. When false,
  // MoveFromSelectionStart picks the origin: with a selection from 5 to 9,
  // PreviousCharacterCommand starts at 5 and NextCharacterCommand at 9.
  virtual bool ExtendsSelection() const = 0;
  // How far the layout of the caret must be worked out before the target can be calculated.
  // Commands that reason in rows, pages or screens override it, since they need more than a model
  // position.
  virtual DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const = 0;
  virtual bool UpdateCaretCellAnchor() const { return true; }
  // Not const, like CalculateNewLogPosition, so an implementation may update state held by the
  // command while it answers.
  virtual bool IsMoveEnabled(const DocumentModelPosition& position) = 0;
  // Returns the target and leaves the selection alone; applying it is the job of ChangeSelection.
  // Commands that set the selection themselves just return the position they were given.
  virtual int32_t CalculateNewLogPosition(const DocumentModelPosition& position) = 0;
  // Supplies the origin handed to the move. It takes the selection as const, so finding the origin
  // cannot alter what is selected.
  virtual DocumentModelPosition GetCurrentPosition(const Selection& selection) const;
  // Takes a proposed start and returns the one to use, so an extension can take in a paragraph
  // mark. The selection is const here: the adjustment exists only in the returned value, and a
  // caller that drops it loses the adjustment.
  virtual int32_t ExtendSelectionStartToParagraphMark(const Selection& selection,
                                                      int32_t logPosition) const;
  // The same adjustment for the end. EndOfLineCommand switches it off by returning its argument,
  // so an override has to return a usable position even when nothing is to be extended.
  virtual int32_t ExtendSelectionEndToParagraphMark(const Selection& selection,
                                                    int32_t logPosition) const;
  // Receives the new position once the move is known. The Extend commands by character, word,
  // paragraph and line and the one to the story's end override it, because their moving end can
  // cross into or out of table cells; the page, screen and row variants keep this version.
  virtual void UpdateTableSelectionAfterMove(int32_t logPosition);
  // Select when the selection grew, else unselect.
  virtual void ValidateFieldSelection(Selection& selection, bool grown);
  // Sets the end; true makes the caret show at the previous box's end.
  virtual bool ChangeSelectionEnd(Selection& selection, int32_t logPosition);
  // Has no result, unlike ChangeSelectionEnd: where the caret is drawn at a box boundary depends
  // on the selection's end, not on its start.
  virtual void ChangeSelectionStart(Selection& selection, int32_t logPosition);
  // Both hooks are empty here, so an override has no base work to repeat.
  // ChangeActivePieceTableCommand uses the second one.
  virtual void BeforeUpdate() {}
  virtual void AfterUpdate() {}
  // True when the selection was or became non-empty (a redraw of the selection is due).
  virtual bool PerformChangeSelection();
  // Virtual so that a command can change the selection without moving the view, as
  // SelectAllCommand and DeselectAllCommand do with empty overrides.
  virtual void ScrollToCaret();
  // This and the next three queries look at the selection's end, the side that moves during an
  // extension, and not at its start. For a selection made backwards the end is the lower position.
  int32_t GetSelectionEndParagraphIndex() const;
  bool IsSelectionEndInTableCell() const;
  bool IsSelectionEndAfterTable() const;
  // Meaningful when IsSelectionEndInTableCell holds. The raw pointer passes no ownership to the
  // caller.
  TableCell* GetSelectionEndCell() const;
  // A factory, so that a subclass can choose how the caret is brought into view without rewriting
  // ScrollToCaret. The caller owns the new command; the page commands return a different one from
  // here.
  virtual std::unique_ptr<RichTextCaretBasedCommand> CreateEnsureCaretVisibleVerticallyCommand();
  virtual bool UpdateCaretPositionBeforeMove();
  // The caret never rests inside a field's boundary marks.
  virtual int32_t SnapToVisibleLogPosition(const DocumentModelPosition& position) const;
  // The model change of the delete, insert and paste commands.
  virtual void PerformModifyModel() {}
  // The step to override when a single target position cannot describe the result. Select all,
  // deselect all, field selection and the screen moves do so; the other moves leave it alone and
  // supply CalculateNewLogPosition.
  virtual void ChangeSelection(Selection& selection);

 protected:
  // The story's limit of a move: its end, one further for a selection that takes the
  // final paragraph mark.
  int32_t StoryEnd() const;
};

// Settings of the plain moves: the X is recomputed, no detail is needed first, always enabled.
class SimpleMoveCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  // A horizontal or absolute move sets a new column: the next line up or down aims at the X of the
  // caret's new place, not at the one remembered before this move.
  bool PreserveCaretX() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  // A derived command that reads the caret's row or page has to override this, as the page, line
  // start and line end commands do; otherwise the layout it relies on may not have been worked out
  // yet.
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
};

// Characters.
class PreviousCharacterCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(PreviousCharacterCommand, PreviousCharacter,
                      u"sqeRichTextCommandMoveBackwardMenuCaption",
                      u"sqeRichTextCommandMoveBackwardDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  // ExtendPreviousCharacterCommand inherits this calculation, so a change here shifts both the
  // plain caret move and the extending one.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

// Starts from the selection's upper end, so moving forward leaves a selection on the side of the
// direction of travel, the mirror of PreviousCharacterCommand.
class NextCharacterCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(NextCharacterCommand, NextCharacter,
                      u"sqeRichTextCommandMoveForwardMenuCaption",
                      u"sqeRichTextCommandMoveForwardDescription", {})
  bool MoveFromSelectionStart() const override { return false; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

// The Extend variants: only the selection's end moves.
class ExtendPreviousCharacterCommand : public PreviousCharacterCommand {
 public:
  using PreviousCharacterCommand::PreviousCharacterCommand;
  // Id is static and cannot dispatch, while CommandId is virtual, so both have to be redefined.
  // Without the second, an object of this class would report its parent's id. The captions still
  // come from the parent.
  static RichTextCommandId Id() { return RichTextCommandId::ExtendPreviousCharacter; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  // As the end moves backwards it can enter a cell or leave one, and the table part of the
  // selection has to follow the new position.
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

// Inherits the target calculation and the captions; what differs is the id, the extension and the
// handling of tables.
class ExtendNextCharacterCommand : public NextCharacterCommand {
 public:
  using NextCharacterCommand::NextCharacterCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendNextCharacter; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

// Words.
class PreviousWordCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(PreviousWordCommand, PreviousWord,
                      u"sqeRichTextCommandMovePreviousWordMenuCaption",
                      u"sqeRichTextCommandMovePreviousWordDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

// Although it moves forward, it starts from the selection's lower end, unlike
// NextCharacterCommand. With 5 to 20 selected, the search for the next word begins at 5, so the
// caret can land inside the former selection.
class NextWordCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(NextWordCommand, NextWord, u"sqeRichTextCommandMoveNextWordMenuCaption",
                      u"sqeRichTextCommandMoveNextWordDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  // Shared with ExtendNextWordCommand, where the origin is the moving end instead of the lower
  // one. The calculation should therefore depend on the position passed in and not on which end it
  // came from.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class ExtendPreviousWordCommand : public PreviousWordCommand {
 public:
  using PreviousWordCommand::PreviousWordCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendPreviousWord; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

// MoveFromSelectionStart is inherited as true but, by its contract, counts only without extension,
// so repeated use goes on from the moving end instead of starting over from the lower one.
class ExtendNextWordCommand : public NextWordCommand {
 public:
  using NextWordCommand::NextWordCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendNextWord; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

// Paragraphs.
class PrevNextParagraphCommandBase : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  // Applies to both directions: even the move to the previous paragraph starts from the upper end.
  // With a selection from paragraph 2 to paragraph 4, the origin lies in paragraph 4.
  bool MoveFromSelectionStart() const override { return false; }

 protected:
  // The paragraph's first visible position; `backward` takes the previous visible run
  // when the next one lies in a later paragraph.
  int32_t GetValidParagraphStart(int32_t paragraphIndex, bool backward) const;
};

// Uses the base's visible start of a paragraph, so hidden text at the beginning of the target does
// not trap the caret.
class PreviousParagraphCommand : public PrevNextParagraphCommandBase {
 public:
  using PrevNextParagraphCommandBase::PrevNextParagraphCommandBase;
  QV_WP_COMMAND_CLASS(PreviousParagraphCommand, PreviousParagraph,
                      u"sqeRichTextCommandMovePreviousParagraphMenuCaption",
                      u"sqeRichTextCommandMovePreviousParagraphDescription", {})
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class NextParagraphCommand : public PrevNextParagraphCommandBase {
 public:
  using PrevNextParagraphCommandBase::PrevNextParagraphCommandBase;
  QV_WP_COMMAND_CLASS(NextParagraphCommand, NextParagraph,
                      u"sqeRichTextCommandMoveNextParagraphMenuCaption",
                      u"sqeRichTextCommandMoveNextParagraphDescription", {})
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class ExtendPreviousParagraphCommand : public PreviousParagraphCommand {
 public:
  using PreviousParagraphCommand::PreviousParagraphCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendPreviousParagraph; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  // A paragraph step can jump over a whole cell, so the table selection is brought in line with
  // the final position, not with each character passed.
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

class ExtendNextParagraphCommand : public NextParagraphCommand {
 public:
  using NextParagraphCommand::NextParagraphCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendNextParagraph; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

// The calculator stays incomplete here. Declaring functions that return a unique_ptr to it is
// allowed, but a source file that destroys such a pointer must include the full definition.
class NextCaretPositionVerticalDirectionCalculator;

// Lines: the vertical calculator's target under the remembered X, which stays.
class LineUpDownCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  // Keeps the column across short rows. From X 300, a step down to a row ending at 120 puts the
  // caret at 120, and the next step down to a long row brings it back to 300.
  bool PreserveCaretX() const override { return true; }
  bool ExtendsSelection() const override { return false; }
  // The calculator compares rows on screen, so the caret's own place in the layout has to be known
  // before the move.
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  // One calculation serves both directions: CreateCalculator decides whether the search goes up or
  // down, and this method asks that calculator for the target.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;

 protected:
  // Each override returns a new calculator owned by the caller, so no search state carries over
  // from one move to the next.
  virtual std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> CreateCalculator() = 0;
};

class PreviousLineCommand : public LineUpDownCommandBase {
 public:
  using LineUpDownCommandBase::LineUpDownCommandBase;
  QV_WP_COMMAND_CLASS(PreviousLineCommand, PreviousLine, u"sqeRichTextCommandMoveLineUpMenuCaption",
                      u"sqeRichTextCommandMoveLineUpDescription", {})
  bool MoveFromSelectionStart() const override { return true; }

 protected:
  // Supplies the upward search; together with the lower end as origin, a selection collapses to
  // the row above its first row.
  std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> CreateCalculator() override;
};

class NextLineCommand : public LineUpDownCommandBase {
 public:
  using LineUpDownCommandBase::LineUpDownCommandBase;
  QV_WP_COMMAND_CLASS(NextLineCommand, NextLine, u"sqeRichTextCommandMoveLineDownMenuCaption",
                      u"sqeRichTextCommandMoveLineDownDescription", {})
  bool MoveFromSelectionStart() const override { return false; }

 protected:
  // Supplies the downward search, starting from the selection's upper end.
  std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> CreateCalculator() override;
};

class ExtendPreviousLineCommand : public PreviousLineCommand {
 public:
  using PreviousLineCommand::PreviousLineCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendPreviousLine; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;

 protected:
  // Extension has a calculator of its own while the inherited CalculateNewLogPosition stays the
  // same. A change to the plain calculator may therefore not be enough for the extending command.
  std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> CreateCalculator() override;
};

class ExtendNextLineCommand : public NextLineCommand {
 public:
  using NextLineCommand::NextLineCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendNextLine; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;

 protected:
  // Replaces the calculator for the same reason as in ExtendPreviousLineCommand; the two overrides
  // belong together and should be changed as a pair.
  std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> CreateCalculator() override;
};

// Pages: the first position of the previous or next page of the view's pages.
class PrevNextPageCommandBase : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  // CaretPageIndex looks for the caret's page among the laid-out pages, so that page has to be
  // known before the index is asked for.
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  // The target row is shown an inch below the view's top (at 100 %).
  std::unique_ptr<RichTextCaretBasedCommand> CreateEnsureCaretVisibleVerticallyCommand() override;

 protected:
  // The index of the caret's page in the view's pages; -1 when it is not there.
  int32_t CaretPageIndex() const;
  // The index counts the view's pages. A caller must deal with -1 from CaretPageIndex first: -1
  // plus 1 is 0, which is a valid index and would pass for the first page.
  int32_t FirstPositionOfPage(int32_t pageIndex) const;
};

class PreviousPageCommand : public PrevNextPageCommandBase {
 public:
  using PrevNextPageCommandBase::PrevNextPageCommandBase;
  QV_WP_COMMAND_CLASS(PreviousPageCommand, PreviousPage,
                      u"sqeRichTextCommandMovePreviousPageMenuCaption",
                      u"sqeRichTextCommandMovePreviousPageDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class NextPageCommand : public PrevNextPageCommandBase {
 public:
  using PrevNextPageCommandBase::PrevNextPageCommandBase;
  QV_WP_COMMAND_CLASS(NextPageCommand, NextPage, u"sqeRichTextCommandMoveNextPageMenuCaption",
                      u"sqeRichTextCommandMoveNextPageDescription", {})
  bool MoveFromSelectionStart() const override { return false; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

// Inherits the target and the way the caret is shown from the plain command; unlike the extensions
// by line it keeps the base handling of tables.
class ExtendPreviousPageCommand : public PreviousPageCommand {
 public:
  using PreviousPageCommand::PreviousPageCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendPreviousPage; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
};

class ExtendNextPageCommand : public NextPageCommand {
 public:
  using NextPageCommand::NextPageCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendNextPage; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  // The one Extend class here with its own target calculation. Changes to NextPageCommand's
  // version do not reach it unless this override calls that version.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

// Screens: the view scrolls one screen and the caret lands where its point now shows text;
// at the top or bottom of the view the caret goes to the story's start or end. Only in the
// main story.
class PrevNextScreenCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  // Paging through the text keeps the column, so several screens down and the same number up can
  // return to the same X.
  bool PreserveCaretX() const override { return true; }
  bool ExtendsSelection() const override { return false; }
  // Holds for both directions, so without extension even the next screen is counted from the
  // selection's lower end.
  bool MoveFromSelectionStart() const override { return true; }
  // The landing place is found from the caret's point on screen, which exists only once the caret
  // has been laid out.
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition& position) override;
  // Overridden because this move also scrolls the view: the new position depends on what text
  // appears under the caret's point afterwards, which the plain calculate-and-set step cannot know
  // beforehand.
  void ChangeSelection(Selection& selection) override;

 protected:
  // Tells the shared ChangeSelection which way to scroll, so the two directions need no copies of
  // it.
  virtual bool Down() const = 0;
};

class PreviousScreenCommand : public PrevNextScreenCommandBase {
 public:
  using PrevNextScreenCommandBase::PrevNextScreenCommandBase;
  QV_WP_COMMAND_CLASS(PreviousScreenCommand, PreviousScreen,
                      u"sqeRichTextCommandMoveScreenUpMenuCaption",
                      u"sqeRichTextCommandMoveScreenUpDescription", {})
  int32_t CalculateNewLogPosition(const DocumentModelPosition&) override;

 protected:
  bool Down() const override { return false; }
};

class NextScreenCommand : public PrevNextScreenCommandBase {
 public:
  using PrevNextScreenCommandBase::PrevNextScreenCommandBase;
  QV_WP_COMMAND_CLASS(NextScreenCommand, NextScreen, u"sqeRichTextCommandMoveScreenDownMenuCaption",
                      u"sqeRichTextCommandMoveScreenDownDescription", {})
  int32_t CalculateNewLogPosition(const DocumentModelPosition&) override;

 protected:
  bool Down() const override { return true; }
};

class ExtendPreviousScreenCommand : public PreviousScreenCommand {
 public:
  using PreviousScreenCommand::PreviousScreenCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendPreviousScreen; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
};

class ExtendNextScreenCommand : public NextScreenCommand {
 public:
  using NextScreenCommand::NextScreenCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendNextScreen; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
};

// Line start and end: the first and last position of the caret's row.
class StartOfLineCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(StartOfLineCommand, StartOfLine,
                      u"sqeRichTextCommandMoveToStartOfLineMenuCaption",
                      u"sqeRichTextCommandMoveToStartOfLineDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  // A row is a product of layout, not of the model, so the caret's row must be worked out before
  // its first position can be read.
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class EndOfLineCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(EndOfLineCommand, EndOfLine, u"sqeRichTextCommandMoveToEndOfLineMenuCaption",
                      u"sqeRichTextCommandMoveToEndOfLineDescription", {})
  bool MoveFromSelectionStart() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
  // Leaves the end where the row ends, so that extending to the line's end does not also swallow
  // the paragraph mark. A row end of 42 stays 42.
  int32_t ExtendSelectionEndToParagraphMark(const Selection&, int32_t logPosition) const override {
    return logPosition;
  }
  // Past a soft wrap the end goes one further and the caret shows at the row's end.
  bool ChangeSelectionEnd(Selection& selection, int32_t logPosition) override;
};

class ExtendStartOfLineCommand : public StartOfLineCommand {
 public:
  using StartOfLineCommand::StartOfLineCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendStartOfLine; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
};

// Inherits both end overrides of EndOfLineCommand, so the soft-wrap rule and the untouched
// paragraph mark apply to the extension as well.
class ExtendEndOfLineCommand : public EndOfLineCommand {
 public:
  using EndOfLineCommand::EndOfLineCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendEndOfLine; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
};

// The story's start and end.
class StartOfDocumentCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(StartOfDocumentCommand, StartOfDocument,
                      u"sqeRichTextCommandMoveToBeginOfDocumentMenuCaption",
                      u"sqeRichTextCommandMoveToBeginOfDocumentDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  // The start is that of the active story, so inside a header the caret goes to the header's first
  // position and does not jump to the main text.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class EndOfDocumentCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(EndOfDocumentCommand, EndOfDocument,
                      u"sqeRichTextCommandMoveToEndOfDocumentMenuCaption",
                      u"sqeRichTextCommandMoveToEndOfDocumentDescription", {})
  bool MoveFromSelectionStart() const override { return false; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class ExtendStartOfDocumentCommand : public StartOfDocumentCommand {
 public:
  using StartOfDocumentCommand::StartOfDocumentCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendStartOfDocument; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
};

class ExtendEndOfDocumentCommand : public EndOfDocumentCommand {
 public:
  using EndOfDocumentCommand::EndOfDocumentCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ExtendEndOfDocument; }
  RichTextCommandId CommandId() const override { return Id(); }
  bool ExtendsSelection() const override { return true; }
  // Moving the end to the story's end can leave a table in which the selection began, so the table
  // part has to be updated. The command to the story's start keeps the base version.
  void UpdateTableSelectionAfterMove(int32_t logPosition) override;
};

// The whole active story; no scrolling.
class SelectAllCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(SelectAllCommand, SelectAll, u"sqeRichTextCommandSelectAllMenuCaption",
                      u"sqeRichTextCommandSelectAllDescription", u"Actions/SelectAll2.png")
  bool MoveFromSelectionStart() const override { return true; }
  // A required override with no influence on the result: the range is set in ChangeSelection. A
  // caret at 57 gives 57.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  // Sets the whole range directly. ExtendsSelection stays false, since the old start is not to be
  // kept as an anchor.
  void ChangeSelection(Selection& selection) override;
  // Without this empty override the template would scroll to the caret, which after selecting a
  // long story can be many pages from the text in view.
  void ScrollToCaret() override {}
};

// An empty selection at the story's start; no scrolling.
class DeselectAllCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(DeselectAllCommand, DeselectAll, u"sqeRichTextCommandDeselectAllMenuCaption",
                      u"sqeRichTextCommandDeselectAllDescription", {})
  bool MoveFromSelectionStart() const override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  // Replaces the calculated target with the story's start, so the position returned above does not
  // matter.
  void ChangeSelection(Selection& selection) override;
  void ScrollToCaret() override {}
};

// Selects the field at or before the caret: enabled next to a field mark.
class SelectFieldNextPrevToCaretCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  // The result is a range, not a caret; the range itself is set by the ChangeSelection override
  // and not by moving one end.
  bool ExtendsSelection() const override { return true; }
  bool MoveFromSelectionStart() const override { return true; }
  // Overrides the outer UpdateUIState, where the story commands below override UpdateUIStateCore.
  // The base's checks run only if this override calls them.
  void UpdateUIState(ICommandUIState& state) override;
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  // Must look for the field from the same GetSearchPosition as the enabling check; with different
  // positions the command could be enabled for one field and select another.
  void ChangeSelection(Selection& selection) override;

 protected:
  // Apart from the captions, the one point where the two directions differ: it decides on which
  // side of the caret a field mark is looked for.
  virtual DocumentModelPosition GetSearchPosition(const Selection& selection) const = 0;
};

class SelectFieldNextToCaretCommand : public SelectFieldNextPrevToCaretCommand {
 public:
  using SelectFieldNextPrevToCaretCommand::SelectFieldNextPrevToCaretCommand;
  // Registered under None, as are SelectFieldPrevToCaretCommand and ShrinkSelectionToStartCommand.
  // The id cannot tell the three apart, so code has to create them by type.
  QV_WP_COMMAND_CLASS(SelectFieldNextToCaretCommand, None,
                      u"sqeRichTextCommandSelectFieldNextToCaretMenuCaption",
                      u"sqeRichTextCommandSelectFieldNextToCaretDescription", {})

 protected:
  DocumentModelPosition GetSearchPosition(const Selection& selection) const override;
};

class SelectFieldPrevToCaretCommand : public SelectFieldNextPrevToCaretCommand {
 public:
  using SelectFieldNextPrevToCaretCommand::SelectFieldNextPrevToCaretCommand;
  QV_WP_COMMAND_CLASS(SelectFieldPrevToCaretCommand, None,
                      u"sqeRichTextCommandSelectFieldPrevToCaretMenuCaption",
                      u"sqeRichTextCommandSelectFieldPrevToCaretDescription", {})

 protected:
  DocumentModelPosition GetSearchPosition(const Selection& selection) const override;
};

// Collapses the selection to its lower end.
class ShrinkSelectionToStartCommand : public SimpleMoveCommandBase {
 public:
  using SimpleMoveCommandBase::SimpleMoveCommandBase;
  QV_WP_COMMAND_CLASS(ShrinkSelectionToStartCommand, None, u"", u"", {})
  bool MoveFromSelectionStart() const override { return true; }
  // The position is already the lower end, so returning it without extension collapses the
  // selection: 5 to 9 becomes an empty one at 5.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
};

// Makes another story the active one (a header or footer with its section).
class ChangeActivePieceTableCommand : public SimpleMoveCommandBase {
 public:
  // Takes raw pointers and no ownership, so the story and the section must outlive the command.
  ChangeActivePieceTableCommand(IRichTextControl* control, PieceTable* newActivePieceTable,
                                Section* section, int32_t preferredPageIndex);
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  static core::String GetImageName() { return {}; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  bool MoveFromSelectionStart() const override { return true; }
  // Switching stories needs its own level, as the caret moves to a place whose layout differs from
  // that of the story being left.
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  void UpdateUIStateCore(ICommandUIState& state) override;
  // The switch of stories belongs to this step, so the caret is set in the newly active story and
  // not in the one being left.
  bool PerformChangeSelection() override;
  void AfterUpdate() override;

 protected:
  // Takes its target as parameters instead of reading the members, so
  // SelectUpperLevelObjectCommand can pass a story that it finds when it runs.
  void ActivatePieceTable(PieceTable* pieceTable, Section* section);
  PieceTable* NewActivePieceTable() const { return newActivePieceTable_; }

 private:
  PieceTable* newActivePieceTable_;
  Section* section_;
  // A header or footer story is repeated on many pages, so the story alone does not say where the
  // caret should appear; this index names the page to prefer.
  int32_t preferredPageIndex_;
};

// Leaves a text box (selecting its object) or another story, or collapses a selected object.
class SelectUpperLevelObjectCommand : public ChangeActivePieceTableCommand {
 public:
  // Takes no story: what counts as the upper level depends on the active story and the selection
  // at the time the command runs.
  explicit SelectUpperLevelObjectCommand(IRichTextControl* control);
  static RichTextCommandId Id() { return RichTextCommandId::SelectUpperLevelObject; }
  RichTextCommandId CommandId() const override { return Id(); }
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Replaces the base's single switch with a choice between the three cases, so the story passed
  // to the base constructor is not what decides the target.
  bool PerformChangeSelection() override;

 private:
  // One character selected whose run is a floating-object anchor or an inline picture.
  bool IsObjectSelected() const;
};

// Puts the caret at a position the caller owns.
class SimpleSetSelectionCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  // Not owned and null until the creator sets it. The object pointed to has to stay alive until
  // the command has run, so a temporary will not do.
  const DocumentModelPosition* Position = nullptr;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Does not pass through the template of RichTextSelectionCommand, so its hooks, such as
  // ScrollToCaret and the table handling, are not part of this command.
  void ExecuteCore() override;
};

}  // namespace qv::wp
