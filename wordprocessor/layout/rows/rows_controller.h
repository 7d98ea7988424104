// Building the rows of a column: each box the paragraph box formatter accepts is placed at
// the current horizontal position of the current row; the row's font extents (counted once
// per run) and the line spacing rule give its height; the column and table controllers say
// whether it still fits; finished rows go into the column. The controller also owns the
// paragraph's edges and first-line indent, spacing before and after (contextual spacing),
// the list number with its separator, tabs and line numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/rows/text_areas.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/row_processing_flags.h"

namespace qv::wp {

enum class RichTextLineNumberingRestart : uint8_t;

class CustomColumnController;
class CurrentHorizontalPositionController;
class FloatingObjectAnchorBox;
class FloatingObjectAnchorRun;
class FloatingObjectProperties;
class FloatingObjectSizeAndPositionController;
class FloatingObjectsLayout;
class FootNoteBase;
class FootNoteCollection;
class EndNoteCollection;
class PageController;
class ParagraphFrameBox;
class ParagraphFramesLayout;
class Table;
class TextBoxFloatingObjectContent;
class GdiBoxMeasurer;
class LineSpacingCalculatorBase;
class AbstractListLevel;
class ParagraphBoxFormatter;
class PieceTable;
class Section;
class SimpleParagraph;
class ViewLayoutOptionsBase;
class TablesController;
class TabsController;
class TextRunBase;
class DocumentModelUnitToLayoutUnitConverter;
struct TabInfo;

enum class CanFitCurrentRowToColumnResult : uint8_t {
  RowFitted,
  PlainRowNotFitted,
  FirstCellRowNotFitted,
  TextAreasRecreated,
  RestartDueFloatingObject
};

// What an anchor met in a row does to the layout: nothing, a restart of formatting, or the
// object stays (the tables controller then decides whether the row fits).
enum class FloatingObjectAnchorCheck : uint8_t { NoEffect, Restart, Stays };

class RowsController {
 public:
  RowsController(PieceTable& pieceTable, CustomColumnController& columnController,
                 GdiBoxMeasurer& measurer);
  virtual ~RowsController();
  RowsController(const RowsController&) = delete;
  RowsController& operator=(const RowsController&) = delete;

  PieceTable& GetPieceTable() const { return pieceTable_; }
  CustomColumnController& ColumnController() const { return *columnController_; }
  GdiBoxMeasurer& Measurer() const { return measurer_; }
  // The page controller of the columns, when they have pages (null for a printer's fixed
  // columns).
  wp::PageController* GetPageController() const { return pageController_; }
  Row* CurrentRow() const { return currentRow_.Get(); }
  Column* CurrentColumn() const { return currentColumn_; }
  SimpleParagraph* Paragraph() const { return paragraph_; }
  wp::TablesController& TablesController() const { return *tablesController_; }
  wp::TabsController& TabsController() const { return *tabsController_; }
  CurrentHorizontalPositionController& HorizontalPositionController() const {
    return *horizontalPositionController_;
  }
  LineSpacingCalculatorBase& LineSpacingCalculator() const { return *lineSpacingCalculator_; }
  bool SupportsColumnAndPageBreaks() const { return supportsColumnAndPageBreaks_; }
  void SetSupportsColumnAndPageBreaks(bool value) { supportsColumnAndPageBreaks_ = value; }
  bool ForceFormattingComplete() const { return forceFormattingComplete_; }
  bool SuppressHorizontalOverfull() const { return suppressHorizontalOverfull_; }
  void SetSuppressHorizontalOverfull(bool value) { suppressHorizontalOverfull_ = value; }
  int32_t ParagraphLeft() const { return paragraphLeft_; }
  int32_t ParagraphRight() const { return paragraphRight_; }
  int32_t CurrentRowIndent() const { return currentRowIndent_; }
  int32_t MaxAscentAndFree() const { return maxAscentAndFree_; }
  int32_t MaxDescent() const { return maxDescent_; }
  int32_t LineNumber() const { return lineNumber_; }
  int32_t CurrentHorizontalPosition() const;
  // The page's floating objects and frames: the page controller's, else the controller's own.
  FloatingObjectsLayout& GetFloatingObjectsLayout() const { return *floatingObjectsLayout_; }
  ParagraphFramesLayout& GetParagraphFramesLayout() const { return *paragraphFramesLayout_; }
  int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  int32_t CurrentRowIndentAfterFloatingObject() const {
    return currentRowIndentAfterFloatingObject_;
  }
  // The floating-objects controller while the page holds objects or frames, else a plain
  // one; the position is kept.
  void RecreateHorizontalPositionController();
  void OnFloatingObjectsLayoutChanged() { RecreateHorizontalPositionController(); }
  void OnParagraphFramesLayoutChanged() { RecreateHorizontalPositionController(); }
  // Every column made current since the last Reset.
  const BoxListOf<Column>& Columns() const { return columns_; }
  // Switches to a table cell's column controller or back. The current row, which must
  // hold no boxes yet, is made anew by the new controller at the same place.
  void SetColumnController(CustomColumnController* controller, bool checkRowIsEmpty = true);
  // The column the next rows go to (a table cell's column).
  void SetCurrentColumn(Column* column);
  // The layout options of the view the rows are laid out for: the document's print-layout
  // options unless a view sets its own (not owned).
  void SetLayoutViewOptions(const ViewLayoutOptionsBase* options) { layoutViewOptions_ = options; }
  const ViewLayoutOptionsBase* LayoutViewOptions() const;
  // Tables indented so that their first column's text lines up with the text outside.
  bool MatchHorizontalTableIndentsToTextEdge() const;
  // Tables whose grid may grow past the text into the margins.
  bool AllowTablesToExtendIntoMargins() const;

  // Section level.
  void Reset(Section* section);
  void BeginSectionFormatting(Section* section);
  // A section starting on a new page (or on columns of another count) sends the next row
  // there: the current row moves to the column's bottom.
  void ApplySectionStart(Section& section, int32_t currentColumnsCount);
  void EnforceNextRowToStartFromNewPage();
  void ApplySectionLineNumbering(Section* section);
  void EndSection(ParagraphBoxFormatter& formatter);

  // Paragraph level.
  void BeginParagraph(SimpleParagraph& paragraph, bool beginFromParagraphStart,
                      bool paragraphFrameStarted);
  void EndParagraph();
  void OnDeferredBeginParagraph();
  // A table cell starts: no spacing of a paragraph before it counts.
  void OnCellStart();
  void NewTableStarted();
  void ObtainRowIndents();
  void RecalcRowBounds();
  void ResetSpacingBefore();
  void PrepareCurrentRowBounds(SimpleParagraph& paragraph, bool beginFromParagraphStart);
  void ApplyCurrentColumnBounds(const core::Rect& bounds);
  // A page break before the paragraph: the current column ends at the current row's top.
  void AddPageBreakBeforeRow();
  void OnPageBreakBeforeParagraph() { columnController_->ResetToFirstColumn(); }

  // Row level.
  void EndRow(ParagraphBoxFormatter& formatter);
  void CreateNewCurrentRow(Row* previous);
  void InitCurrentRow(bool keepTextAreas);
  void ClearRow(bool keepTextAreas);
  void MoveRowToNextColumn();
  void MoveRowToNextPage();
  CompleteFormattingResult CompleteCurrentColumnFormatting();
  bool CurrentColumnHasRows() const;
  Row* IncreaseLastRowHeight(int32_t delta);
  void OffsetCurrentRow(int32_t offset);
  bool HaveAvailableSpaceInRow() const;
  int32_t MoveCurrentRowDownToFitTable(int32_t tableWidth, int32_t tableTop);
  TextArea GetTextAreaForTable() const;
  bool IsPositionOutsideRightParagraphBound(int32_t position) const {
    return position > paragraphRight_;
  }

  // Boxes.
  Box* AddBox(BoxClass boxClass, BoxInfo& boxInfo);
  Box* GetBox(BoxClass boxClass, BoxInfo& boxInfo);
  Box* AddTabBox(const TabInfo& tab, BoxInfo& boxInfo);
  void AddSingleDecimalTabInTable();
  void AddNumberingListBox(Box& box, AbstractListLevel* level, ParagraphBoxFormatter& formatter);
  void AddSectionBreakBoxToPrevRow(BoxClass boxClass, BoxInfo& boxInfo);
  void StartNewWord();
  void RemoveLastTextBoxes();
  bool TryToRemoveLastTabBox();
  void ExpandLastTab();
  TabInfo GetNextTab();

  // Heights and fitting.
  void UpdateCurrentRowHeight(const BoxInfo& boxInfo);
  void UpdateMaxAscentAndDescent(const BoxInfo& boxInfo);
  void UpdateCurrentRowHeightFromInlineObjectRun(TextRunBase& run, Box& box);
  int32_t CalcNewCurrentRowHeight(const BoxInfo& newBoxInfo) const;
  CanFitCurrentRowToColumnResult CanFitCurrentRowToColumn(const BoxInfo& newBoxInfo);
  CanFitCurrentRowToColumnResult CanFitCurrentRowToColumn();
  CanFitCurrentRowToColumnResult CanFitCurrentRowToColumnCore(int32_t newRowHeight) const;
  bool CanFitBoxToCurrentRow(core::Size boxSize) const;
  bool CanFitNumberingListBoxToCurrentRow(core::Size boxSize) const;
  int32_t GetMaxBoxWidth() const;
  void RestoreRowHeightFromLastBox();

  // Restarts and clearing after a change.
  void SaveCurrentInfo();
  void RestartFormattingFromTheStartOfSection(Section& section, Column* column);
  void RestartFormattingFromTheMiddleOfSection(Section& section, Column* column);
  void RestartFormattingFromTheStartOfRowAtCurrentPage(Section& section, Column* column);
  void CreateNewCurrentRowAfterRestart(Section& section, Column* column);
  // Drops the column's rows from the position on; the paragraph becomes current.
  void ClearInvalidatedContent(Column& column, FormatterPosition position, int32_t paragraphIndex);

  // Line numbers.
  void AssignCurrentRowLineNumber();
  // A finished page: numbering restarted per page, the page's line number boxes made.
  void OnPageFormattingComplete(Section& section, Page& page);
  bool SuppressLineNumberingRecalculationForLastPage = false;
  // The line number boxes of the column's rows, left of the column by the section's
  // distance (a quarter inch when it is 0), into the area's list.
  void CreateLineNumberBoxes(Section& section, PageArea& area, Column& column);

  core::Event<int32_t> BeginNextSectionFormatting;
  // The bottom a header's or footer's rows may not pass (no limit for other stories): a row
  // below it ends the header or footer, which is not laid out further. The header and
  // footer formatter sets it from the section's offsets and the page.
  int32_t HeaderFooterRowBottomLimit = INT32_MAX;
  // The limits: half the page below the header offset, the footer offset above the page's
  // bottom (layout units).
  static int32_t HeaderRowBottomLimit(const Section& section, int32_t pageHeight,
                                      const DocumentModelUnitToLayoutUnitConverter& converter);
  static int32_t FooterRowBottomLimit(const Section& section, int32_t pageBottom,
                                      const DocumentModelUnitToLayoutUnitConverter& converter);
  // Floating objects: the anchor's check while its row is fitted, adding the object to the
  // page (false when it was there already), and where formatting restarts when the object
  // covers rows already laid out (null: no restart).
  FloatingObjectAnchorCheck ProcessFloatingObjectAnchor(FloatingObjectAnchorBox& anchorBox,
                                                        const BoxInfo& boxInfo, bool pageIsEmpty);
  bool AddFloatingObjectToLayout(FloatingObjectAnchorBox& anchorBox, const BoxInfo& boxInfo);
  DocumentModelPosition CalculateRestartPositionDueFloatingObject(
      FloatingObjectAnchorBox& anchorBox);
  DocumentModelPosition CalculateRestartPositionDueFloatingObject(const Box& box,
                                                                  const core::Rect& bounds,
                                                                  bool contained,
                                                                  core::Point point);
  virtual bool CanRestartDueFloatingObject() const { return true; }
  // Paragraph frames: the frame's check while its row is fitted (true when the row fits;
  // false asks for a restart at RestartModelPosition), and adding the frame with its laid-out
  // text to the page (false when the page holds it already).
  bool ProcessParagraphFrame(const BoxInfo& boxInfo, bool pageIsEmpty);
  bool AddParagraphFrameToLayout(ParagraphFrameBox& frameBox, const BoxInfo& boxInfo);
  DocumentModelPosition CalculateRestartPositionDueParagraphFrame(ParagraphFrameBox& frameBox);
  // The row test of a framed paragraph: the run past the page, the frame, the row height.
  CanFitCurrentRowToColumnResult CanFitCurrentRowWithFrameToColumn(const BoxInfo& newBoxInfo);
  // -1, or the paragraph a frame's text starts at (while it is laid out) and then reached.
  int32_t FrameParagraphIndex = -1;
  virtual std::unique_ptr<FloatingObjectSizeAndPositionController>
  CreateFloatingObjectSizeAndPositionController();
  // Footnotes of the main text in print layout: a row fits only with the notes it references
  // at the foot of its column (below a separator), and each row laid out puts them there.
  bool PlacesFootNotes() const;
  // The height the notes at the column's foot take with those the current row and the new
  // box reference, the separator included; 0 without notes.
  int32_t FootNotesReserve(const BoxInfo* newBoxInfo);
  // The height the notes already at the foot of the page's last column take, the separator
  // included; 0 without any. A table's rows end above it.
  int32_t PlacedFootNotesReserve() const;
  // A row laid out: its notes go to the foot of its column.
  void PlaceFootNotesOfRow(const Row& row);
  // Rows taken back from the position on: their notes leave the page.
  void RemoveFootNotesFrom(int32_t runIndex);
  // The room above a column's notes that holds the separator line.
  int32_t FootNoteSeparatorHeight() const;
  // Endnotes of the main text in print layout: those of a section whose notes stand at its
  // end follow its last row, the others the document's last row; they flow on through the
  // columns and pages after it, a note split between rows where a column ends.
  bool PlacesEndNotes() const;
  // The section's text ended (the document's with it when it is the last): its endnotes,
  // and at the document's end those of every section that keeps them for there.
  void PlaceEndNotesOfSection(int32_t sectionIndex, bool documentEnd);
  // Where formatting restarts after a floating object changed rows already laid out.
  DocumentModelPosition RestartModelPosition = DocumentModelPosition::Null();
  DocumentModelPosition LastRestartDueToFloatingObjectModelPosition = DocumentModelPosition::Null();

 protected:
  virtual std::unique_ptr<LineSpacingCalculatorBase> CreateLineSpacingCalculator();
  // A view's rows controller puts in a tables controller of its own, from its constructor.
  void SetTablesController(std::unique_ptr<wp::TablesController> controller);
  // When the section's line numbers start again (a view without pages may read it its way).
  virtual RichTextLineNumberingRestart GetEffectiveLineNumberingRestartType(
      const Section& section) const;

 private:
  Page* LastPage() const;
  bool LastPageIsEmpty() const;
  // The laid-out row under the point on the last page (the nearest one of the current
  // column without pages).
  Row* FindLaidOutRowAt(core::Point point) const;
  // Where formatting restarts for a covered row of a table other than the one being laid
  // out: the first visible paragraph after it (null for a row of the current table).
  DocumentModelPosition PositionAfterOtherTable(const Table& table) const;
  FloatingObjectBox* CreateFloatingObjectBox(FloatingObjectAnchorBox& anchorBox,
                                             FloatingObjectAnchorRun& run);
  void ApplyFloatingObjectBoxProperties(FloatingObjectBox& box,
                                        const FloatingObjectProperties& properties);
  void ApplyFloatingObjectBoxBounds(FloatingObjectBox& box,
                                    const FloatingObjectAnchorBox& anchorBox);
  // New bounds from the anchor (and the text box laid out again) when they moved.
  void RefreshFloatingObjectBox(FloatingObjectBox& box, FloatingObjectAnchorBox& anchorBox);
  void UpdateCurrentTableCellBottom(const FloatingObjectBox& box);
  void FormatFloatingObjectTextBox(FloatingObjectBox& box, TextBoxFloatingObjectContent& content,
                                   FloatingObjectAnchorBox& anchorBox);
  // The text column of a text box: its content width, unbounded while fitting or measuring.
  core::Size TextBoxColumnSize(const FloatingObjectBox& box,
                               const TextBoxFloatingObjectContent& content, bool firstPass) const;
  void ResizeFloatingObjectBoxToFitText(FloatingObjectBox& box,
                                        TextBoxFloatingObjectContent& content, int32_t textHeight,
                                        const core::Rect& contentBounds,
                                        FloatingObjectAnchorBox& anchorBox);
  void ApplyParagraphFrameBoxBounds(ParagraphFrameBox& frameBox, const ParagraphFrameBox& source);
  // Lays the frame's paragraphs out in its content bounds; a frame of automatic height
  // takes the text's, one without a width the text's and moves by its alignment.
  void FormatParagraphFrameTextBox(ParagraphFrameBox& frameBox);
  const DocumentModelUnitToLayoutUnitConverter& Converter() const;
  core::Rect CalcDefaultRowBounds(int32_t y) const;
  int32_t CalcPrevBottom() const;
  int32_t GetActualSpacingAfter(int32_t paragraphIndex) const;
  int32_t ContextualSpacingBefore(const SimpleParagraph& paragraph) const;
  int32_t ContextualSpacingAfter(const SimpleParagraph& paragraph) const;
  bool ShouldUseMaxDescent() const;
  void MoveCurrentRowToNextColumnCore();
  int32_t GetNumberingListBoxSeparatorWidth(Box& separator, int32_t numberRight);
  void ApplyRowProcessingFlags(const Box& box);
  void OnRowFinished();
  // A note laid out at the width of the column, kept until its row is laid out (or a
  // restart drops the lot).
  struct MeasuredFootNote {
    const FootNoteBase* Note = nullptr;
    int32_t Left = 0;
    int32_t Right = 0;
    Counted<FootNotePageArea> Area;
    int32_t Height = 0;
  };
  MeasuredFootNote& MeasureFootNote(FootNoteBase& note, int32_t referenceRunIndex, Page& page,
                                    const Column& column);
  // The page's notes of each column stacked above that column's bottom (not above the
  // column's last row).
  void ArrangeFootNotes(Page& page);
  CanFitCurrentRowToColumnResult CheckFootNotesFit(CanFitCurrentRowToColumnResult fits,
                                                   int32_t newRowHeight, const BoxInfo* newBoxInfo);
  // The separator line in the room that starts at `top`: two inches (at most the column)
  // above the first notes, across the column above notes that go on from the one before.
  core::Rect NoteSeparatorBounds(const Column& column, int32_t top, bool continuation) const;
  // The bottom the column's endnotes may reach: above its footnotes and their separator.
  int32_t EndNotesBottom(const Page& page, const Column& column) const;
  struct EndNoteReference {
    FootNoteBase* Note = nullptr;
    int32_t RunIndex = -1;
    int32_t SectionIndex = -1;
  };
  // The visible endnote references of the main text placed at the section's end, and at the
  // document's end those of the sections that keep them for there, in text order.
  std::vector<EndNoteReference> EndNotesToPlace(int32_t sectionIndex, bool documentEnd) const;
  void PlaceEndNotes(const std::vector<EndNoteReference>& notes, int32_t anchorRunIndex);

  PieceTable& pieceTable_;
  const ViewLayoutOptionsBase* layoutViewOptions_ = nullptr;
  CustomColumnController* columnController_;
  GdiBoxMeasurer& measurer_;
  BoxListOf<Column> columns_;
  Counted<Row> currentRow_;
  Column* currentColumn_ = nullptr;
  Counted<Column> currentCellColumn_;  // keeps a cell's column alive while it is current
  int32_t defaultRowHeight_ = 0;
  int32_t currentRowIndent_ = 0;
  int32_t currentRowIndentAfterFloatingObject_ = 0;
  int32_t regularRowIndent_ = 0;
  int32_t paragraphLeft_ = 0;
  int32_t paragraphRight_ = 0;
  bool suppressHorizontalOverfull_ = false;
  std::unique_ptr<wp::TablesController> tablesController_;
  std::unique_ptr<wp::TabsController> tabsController_;
  std::unique_ptr<CurrentHorizontalPositionController> horizontalPositionController_;
  std::unique_ptr<LineSpacingCalculatorBase> lineSpacingCalculator_;
  SimpleParagraph* paragraph_ = nullptr;
  int32_t initialLineNumber_ = 1;
  int32_t lineNumber_ = 1;
  int32_t lineNumberStep_ = 1;
  bool supportsColumnAndPageBreaks_ = true;
  // The snapshot StartNewWord takes and RemoveLastTextBoxes restores.
  int32_t startWordBoxIndex_ = 0;
  int32_t heightBeforeWord_ = 0;
  int32_t maxAscentBeforeWord_ = 0;
  int32_t maxDescentBeforeWord_ = 0;
  int32_t maxPictureHeightBeforeWord_ = 0;
  int32_t runIndexBeforeWord_ = -1;
  RowProcessingFlags rowProcessingFlagsBeforeWord_;
  int32_t maxPictureHeight_ = 0;
  int32_t maxAscentAndFree_ = 0;
  int32_t maxDescent_ = 0;
  int32_t currentRunIndex_ = -1;
  core::Rect currentParagraphNumberingListBounds_;
  int32_t spacingAfterPrevParagraph_ = 0;
  bool isSpacingAfterPrevParagraphValid_ = false;
  bool ignoreParagraphHeight_ = false;
  bool forceFormattingComplete_ = false;
  core::Rect savedCurrentColumnBounds_;
  PageController* pageController_ = nullptr;
  std::unique_ptr<FloatingObjectsLayout> ownFloatingObjectsLayout_;
  std::unique_ptr<ParagraphFramesLayout> ownParagraphFramesLayout_;
  FloatingObjectsLayout* floatingObjectsLayout_ = nullptr;
  ParagraphFramesLayout* paragraphFramesLayout_ = nullptr;
  std::vector<MeasuredFootNote> measuredFootNotes_;
  // The document's footnotes while this controller lays out the main text in print layout
  // (null otherwise), so that each fit test asks only their count.
  const FootNoteCollection* footNotes_ = nullptr;
  const EndNoteCollection* endNotes_ = nullptr;
  core::Event<>::Token floatingObjectsChanged_{};
  core::Event<>::Token paragraphFramesChanged_{};
};

// Keeps where the next box of the current row goes; the row is one interval from its left
// to its right (the floating-objects controller divides it into text areas).
class CurrentHorizontalPositionController {
 public:
  CurrentHorizontalPositionController(RowsController& rowsController, int32_t position)
      : rowsController_(rowsController), currentHorizontalPosition_(position) {}
  virtual ~CurrentHorizontalPositionController() = default;
  RowsController& GetRowsController() const { return rowsController_; }
  int32_t CurrentHorizontalPosition() const { return currentHorizontalPosition_; }

  virtual void IncrementCurrentHorizontalPosition(int32_t delta) {
    currentHorizontalPosition_ += delta;
  }
  virtual void SetCurrentHorizontalPosition(int32_t value) { currentHorizontalPosition_ = value; }
  virtual void SetCurrentRowInitialHorizontalPosition();
  virtual void OnCurrentRowHeightChanged(bool /*keepTextAreas*/) {}
  virtual core::Rect CalculateBoxBounds(const BoxInfo& boxInfo) {
    return {currentHorizontalPosition_, 0, currentHorizontalPosition_ + boxInfo.Size.Width,
            boxInfo.Size.Height};
  }
  virtual CanFitCurrentRowToColumnResult CanFitCurrentRowToColumn(int32_t newRowHeight);
  virtual bool CanFitBoxToCurrentRow(core::Size boxSize) const;
  virtual bool CanFitNumberingListBoxToCurrentRow(core::Size) const { return true; }
  virtual int32_t GetMaxBoxWidth() const;
  virtual void SetNumberingListHorizontalPosition(int32_t value) {
    currentHorizontalPosition_ = value;
  }
  virtual void OnCurrentRowFinished() {}
  virtual int32_t MoveCurrentRowDownToFitTable(int32_t /*tableWidth*/, int32_t tableTop) {
    return tableTop;
  }
  // The current column's left and right.
  virtual TextArea GetTextAreaForTable() const;
  // Where floating objects placed relative to the column measure from.
  virtual core::Rect CalculateFloatingObjectColumnBounds(const Column& column) const {
    return column.Bounds;
  }

 private:
  RowsController& rowsController_;
  int32_t currentHorizontalPosition_;
};

}  // namespace qv::wp
