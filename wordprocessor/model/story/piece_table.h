// The story of the full model: the simple story with full paragraphs, its bookmarks and
// range permissions (which follow every structure change outside set-content mode), the
// permission check against the authentication options and the note stories it refers to.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

class CalculateFieldResult;
class DocumentModel;
class EndNoteRun;
class EndNoteRunInserter;
class Field;
class FloatingObjectProperties;
class FieldResultFormatting;
class FieldUpdater;
class FloatingObjectAnchorRun;
class FootNoteRun;
class FootNoteRunInserter;
class IInnerRichTextDocumentServerOwner;
class ISpellCheckerAutoCorrectCustomRule;
class LayoutDependentTextInserter;
class LayoutDependentTextRun;
class MergedParagraphProperties;
class NumberingListCalculatorCache;
class Paragraph;
class ParagraphPropertyModifierBase;
class RangeEditableChecker;
class RangePermissionInfo;
class RichTextSpellCheckerManager;
class RunPropertyModifierBase;
class SelectedCellsCollection;
class SortedRunIndexCollection;
class RunInfo;
class SelectedCellsCollection;
class DocumentModelCopyManager;
class Table;
class TableCell;
class TableCellNode;
class TableCellsManager;
class TableCollection;
class TableRow;
class TabFormattingInfo;
class Token;
class TextBoxContentType;
enum class RichTextInsertOptions : uint8_t;
enum class TableAutoFitBehaviorType : uint8_t;
enum class UpdateFieldOperationType : uint8_t;
enum class MailMergeDataMode : uint8_t;

// The language of a stretch of text for the spell checker; no value when unknown.
struct LanguageInfo {
  std::optional<int32_t> LanguageId;
};

// List-number texts fixed for paragraphs (a copy into a new document keeps what the source
// showed).
using NumberingListTexts = std::unordered_map<const Paragraph*, String>;
// The stories of the text boxes anchored in a story; the document's content types own them.
using TextBoxContentTypeList = std::vector<TextBoxContentType*>;

class PieceTable : public SimplePieceTable {
 public:
  PieceTable(CustomDocumentModel* documentModel, ContentTypeBase* contentType);
  ~PieceTable() override;
  // The full collection, with the story's SEQ counter manager.
  std::unique_ptr<FieldCollectionBase> CreateFieldCollection() override;
  // Text that never merges into a layout-dependent run.
  std::unique_ptr<ObjectInserter> CreateTextInserter() override;

  wp::DocumentModel* DocumentModel() const;
  BookmarkCollection& Bookmarks() const { return *bookmarks_; }
  RangePermissionCollection& RangePermissions() const { return *rangePermissions_; }
  // The story's tables and the map of its paragraphs to their cells.
  TableCollection& Tables() const { return *tables_; }
  TableCellsManager& GetTableCellsManager() const { return *tableCellsManager_; }

  // Null when the story keeps none; setting another one frees the old one.
  NumberingListTexts* PreCalculatedNumberingListTexts() const {
    return preCalculatedNumberingListTexts_.get();
  }
  void SetPreCalculatedNumberingListTexts(std::unique_ptr<NumberingListTexts> value);

  int32_t DocumentStartLogPosition() const override { return 0; }
  int32_t DocumentEndLogPosition() const override;
  bool IsEmpty() const override;
  // The story when it is referenced or unreferenced ones are wanted (once), then the stories
  // of its text boxes the same way.
  void AddPieceTables(std::vector<CustomPieceTable*>& result, bool includeUnreferenced) override;
  TextBoxContentTypeList& TextBoxes() { return textBoxes_; }
  const TextBoxContentTypeList& TextBoxes() const { return textBoxes_; }
  // The filter of caret movement and word navigation: the story's filter that also never
  // stops at a floating-object anchor. Made anew whenever hidden text is shown or hidden.
  VisibleTextFilterBase* NavigationVisibleTextFilter() const {
    return navigationVisibleTextFilter_.get();
  }
  std::unique_ptr<VisibleTextFilterBase> CreateNavigationVisibleTextFilter(bool showHiddenText);
  void SetShowHiddenText(bool show) override;
  // The model's record of the anchor run last inserted, reset to this story first when it
  // belonged to another one.
  LastInsertedFloatingObjectAnchorRunInfo& GetLastInsertedFloatingObjectAnchorRunInfo();
  FieldUpdater& GetFieldUpdater() const { return *fieldUpdater_; }
  // Always while the document is not protected; else inside a granted range permission.
  bool CanEditRange(int32_t startLogPosition, int32_t endLogPosition) override;
  RangeEditableChecker& GetRangeEditableChecker() const { return *rangeEditableChecker_; }
  // The spell-check intervals of the story (an empty manager until a checker is attached);
  // setting another one frees the old one.
  RichTextSpellCheckerManager& SpellCheckerManager() const { return *spellCheckerManager_; }
  void SetSpellCheckerManager(std::unique_ptr<RichTextSpellCheckerManager> manager);
  // `count` empty paragraph marks from the position on.
  void InsertParagraphs(int32_t logPosition, int32_t count, bool forceVisible = false);
  // Plain-text insertion at an input position, without a transaction of its own. A
  // paragraph mark whose run takes no formatting from the position; the position moves to
  // the start of the new paragraph.
  void InsertParagraphCoreNoInheritParagraphRunStyle(InputPosition& position);
  // Text that joins the run inserted last when it can (merging is not reset) and keeps the
  // formatting the run inserter gives it; the position moves behind the text.
  void InsertTextCoreNoResetMergeNoApplyFormatting(InputPosition& position, const String& text,
                                                   bool forceVisible);
  // The argument errors for "logPositionStart" (negative) and "length" (below 1) before any
  // change; then, in one undo step, the modifier over the runs of the range (split at both
  // ends).
  void ApplyCharacterFormatting(int32_t logPositionStart, int32_t length,
                                RunPropertyModifierBase& modifier);
  void ApplyCharacterStyle(int32_t logPositionStart, int32_t length, int32_t styleIndex,
                           bool resetProperties = true);
  void ApplyCharacterStyleCore(int32_t logPositionStart, int32_t length,
                               RunPropertyModifierBase& modifier);
  // The argument errors as above; then, in one undo step, the modifier for every paragraph
  // from the one holding the start to the one holding the last character.
  void ApplyParagraphFormatting(int32_t logPositionStart, int32_t length,
                                ParagraphPropertyModifierBase& modifier);
  void ApplyParagraphFormattingCore(int32_t logPositionStart, int32_t length,
                                    ParagraphPropertyModifierBase& modifier);
  // The common properties (tab stops) of the paragraphs of the range: what differs is
  // cleared (an empty list). The caller owns the result.
  std::unique_ptr<MergedParagraphProperties> ObtainMergedParagraphsProperties(
      int32_t logPositionStart, int32_t length) const;
  std::unique_ptr<TabFormattingInfo> ObtainMergedParagraphsTabFormattingInfo(
      int32_t logPositionStart, int32_t length) const;
  // The argument errors as above; the character style (own properties reset) over every run
  // of the paragraphs the range touches when it spans paragraphs or one whole paragraph,
  // else over the runs of the range only.
  void ApplyParagraphStyle(int32_t logPositionStart, int32_t length, int32_t styleIndex);
  void ApplyParagraphStyleCore(int32_t logPositionStart, int32_t length,
                               RunPropertyModifierBase& modifier);
  bool ShouldApplyStyleToParagraphs(int32_t logPositionStart, int32_t length) const;
  // The modifier for every run of the paragraph, first to last.
  void ChangeParagraphStyle(Paragraph& paragraph, RunPropertyModifierBase& modifier);
  // The target's mark takes the character style and properties of the source's mark.
  void CopyCharacterPropertiesToParagraphMark(const Paragraph& source, Paragraph& target);
  // The run's own formatting goes and it takes the default character style: "no style" is
  // stored as the default style's index, so that every reader of the run's style finds one.
  void ResetCharacterStyle(TextRunBase& run, int32_t runIndex);

  // Numbering. Each is one undo step.
  void AddParagraphToList(int32_t paragraphIndex, int32_t numberingListIndex,
                          int32_t listLevelIndex) override;
  // Inside one update; then the whole document is laid out again.
  void AddNumberingListToParagraph(Paragraph& paragraph, int32_t numberingListIndex,
                                   int32_t listLevelIndex);
  void RemoveParagraphFromList(int32_t paragraphIndex);
  // The argument error for "paragraph" (its text) when it is in no list. A list of its own
  // is left; a list of its style is switched off (-2), its indent kept.
  void RemoveNumberingFromParagraph(SimpleParagraph* paragraph) override;
  // As RemoveNumberingFromParagraph, the list indent first made a plain indent.
  void DeleteNumerationFromParagraph(Paragraph& paragraph);
  // Runs formatted by the style only, the style set, the numbering removed.
  void DeleteNumerationFromParagraphAndChangeParagraphStyle(Paragraph& paragraph,
                                                            int32_t paragraphStyleIndex);
  // The paragraph just inserted joins the list of the one after it; Enter in an empty list
  // item (both empty) ends the list for both.
  void ApplyNumberingToInsertedParagraph(int32_t paragraphIndex, int32_t markRunIndex) override;
  // The list indent becomes a plain left indent without first-line indent.
  void WriteParagraphLeftIndent(Paragraph& paragraph);
  // The not-implemented error.
  [[noreturn]] void ApplyListLevelIndexToParagraph(Paragraph& paragraph, int32_t levelIndex);

  // A story of two or more paragraphs whose last one is empty and follows no table cell
  // loses that paragraph (and the last section is shortened with it), one undo step.
  void FixLastParagraph();
  bool ShouldFixLastParagraph() const;
  // Without paragraphs allowed: a space left before the final mark (what the removed
  // paragraph mark became) goes too.
  void UnsafeRemoveLastSpaceSymbolRun();

  // Deletes through the delete-text command (the argument error for "logPosition" when
  // negative).
  void DeleteContent(int32_t logPosition, int32_t length, bool documentLastParagraphSelected,
                     bool allowPartiallyDeletingField = false, bool forceRemoveInnerFields = false,
                     bool leaveFieldIfResultIsRemoved = false, bool backspacePressed = false);
  void DeleteBackContent(int32_t logPosition, int32_t length, bool documentLastParagraphSelected);

  // A floating-object anchor (after the field when the position is a field's result end);
  // the internal error in a text box's story. The anchor run.
  FloatingObjectAnchorRun* InsertFloatingObjectAnchor(int32_t logPosition,
                                                      bool forceVisible = false);
  // Character 8 at the position, without a transaction of its own; the model's last inserted
  // anchor for the story.
  FloatingObjectAnchorRun* InsertFloatingObjectAnchorCore(int32_t paragraphIndex,
                                                          int32_t logPosition,
                                                          bool forceVisible = false);
  // A separator run ("|") at the position, one undo step.
  void InsertSeparator(int32_t logPosition, bool forceVisible = false);
  // The symbol as a one-character field symbol run at the position, one undo step; the
  // model's last inserted run then names it.
  void InsertFieldSymbolResult(int32_t logPosition, char16_t symbol) override;
  // One undo step: the rule's own undo, the `length` characters from the position deleted
  // and the text inserted there as plain text; the argument error for "logPosition" for a
  // negative position.
  void ApplyAutoCorrect(int32_t position, int32_t length,
                        std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule,
                        const String& text);

  // 0 or more, or -2 (numbering of the style switched off).
  static bool IsValidNumberingListIndex(int32_t index) { return index >= 0 || index == -2; }
  // The level exists in the list (a negative list index stands for the paragraph style's).
  bool IsNumberingListLevelIndexValid(const Paragraph& paragraph, int32_t numberingListIndex,
                                      int32_t listLevelIndex) const;
  // The list counters of the paragraph from the story's counter cache (level 0 to the
  // paragraph's level; empty outside lists).
  std::vector<int32_t> GetRangeListCounters(const Paragraph& paragraph);
  NumberingListCalculatorCache& CalculatorCache() const { return *calculatorCache_; }
  // The cached layouts of the tables the paragraphs touch go, and the list counters.
  void ResetParagraphs(int32_t from, int32_t to) override;
  std::unique_ptr<SimpleParagraph> CreateParagraph() override;
  std::unique_ptr<DeleteContentOperation> CreateDeleteContentOperation() override;
  // Runs deleted with the bookmark and permission ends inside them restored on undo.
  std::unique_ptr<SimpleTextRunsDeletedHistoryItem> CreateRunsDeletedHistoryItem() override;
  // A footnote or endnote story.
  bool IsNote() const;
  // Clears the base, then the tables, bookmarks, permissions and the cells map.
  void Clear() override;
  // Null for an index outside the story's tables.
  Table* GetTableCore(int32_t index) const override;
  // Every table over more than one paragraph makes its paragraphs share one frame.
  void FixParagraphFramesInTablesCore();

  // Tables (tables/piece_table_tables.cpp). Each runs inside a model update and, where it
  // records history, inside one history transaction, both closed also when a step raises.
  // A new table of `rowCount` rows of `cellCount` empty cells at the position (a paragraph
  // split there first when it lies inside a paragraph); ArgumentNullException "ARowCount" or
  // "ACellCount" for a count below 1, or "ACellCount" when the table would have more than
  // 2147483647 cells, before any change. The short form fits the contents, with no widths.
  Table* InsertTable(int32_t logPosition, int32_t rowCount, int32_t cellCount);
  Table* InsertTable(int32_t logPosition, int32_t rowCount, int32_t cellCount,
                     int32_t fixedColumnWidth);
  Table* InsertTable(int32_t logPosition, int32_t rowCount, int32_t cellCount,
                     TableAutoFitBehaviorType autoFitBehavior, int32_t fixedColumnWidth,
                     int32_t outerColumnWidth = INT32_MIN, bool forceVisible = false,
                     bool matchHorizontalTableIndentsToTextEdge = false);
  void ConvertParagraphsToTable(int32_t firstParagraphIndex, int32_t rowCount, int32_t cellCount);
  void ConvertParagraphsIntoTableRow(TableRow* row, int32_t firstParagraphIndex,
                                     int32_t paragraphCount);
  // A non-zero indent of the table's first paragraph becomes the table's indent; the
  // paragraphs of the table lose their left and first-line indents.
  void ValidateTableIndent(Table* table);
  // Normalises every table in collection order; rows without cells and tables without rows
  // go first.
  void FixTables();
  // The row's cells (their vertical merges handed on), then the row, then its paragraphs.
  void DeleteTableRowWithContent(TableRow* row);
  // The table with every table inside it, then its paragraphs.
  void DeleteTableWithContent(Table* table);
  // The row's cells, last first, with the tables inside them, then the row; the paragraphs
  // stay. Merges the cells took part in are handed to the neighbouring rows.
  void DeleteEmptyTableRowCore(int32_t tableIndex, int32_t rowIndex);
  // The tables inside the cell, then the cell; its paragraphs stay.
  void DeleteTableCellWithNestedTables(int32_t tableIndex, int32_t rowIndex, int32_t cellIndex);
  void DeleteEmptyTableCellCore(int32_t tableIndex, int32_t rowIndex, int32_t cellIndex);
  // Cell edits (editing/cell_commands.cpp), each one undo step. The server measures the
  // table's grid (null: laid out without a measurer).
  // A new cell beside the pattern cell (and beside each cell of its vertical merge).
  void InsertTableCellToTheLeft(TableCell* patternCell, bool forceVisible,
                                IInnerRichTextDocumentServerOwner* server);
  void InsertTableCellToTheRight(TableCell* patternCell, bool forceVisible,
                                 IInnerRichTextDocumentServerOwner* server);
  // A new empty cell at the pattern cell's place, the cells below moving down (the table
  // grows by a row when its last row has a cell there).
  void InsertTableCellWithShiftToTheDown(TableCell* patternCell, bool forceVisible,
                                         IInnerRichTextDocumentServerOwner* server);
  // The selected cells' content goes, the content of the cells below moving up.
  void DeleteTableCellsWithShiftToTheUp(SelectedCellsCollection* selectedCells);
  // The cell (with the cells continuing its vertical merge) and its paragraphs.
  void DeleteTableCellWithContent(TableCell* cell, bool canNormalizeVerticalMerging,
                                  IInnerRichTextDocumentServerOwner* server);
  void DeleteTableCellWithContent(TableCell* cell, IInnerRichTextDocumentServerOwner* server) {
    DeleteTableCellWithContent(cell, true, server);
  }
  // The cell with the cells to its right over `count` grid columns, or with the cells below
  // it over `count` rows, its content first.
  void MergeTableCellsHorizontally(TableCell* cell, int32_t count);
  void MergeTableCellsVertically(TableCell* cell, int32_t count);
  // The selected cells into the top-left one, in one undo step: each row's cells into its
  // first selected cell, then those down the selected rows; contents in reading order. The
  // document's selection, when in this story, is left at the top-left cell's start (the
  // collection is read first and not used after).
  void MergeCells(SelectedCellsCollection* selectedCells);
  // The argument error for "partsCount" below 1 (and, for a vertical split of merged cells,
  // for a count that does not divide a merge's rows).
  void SplitTableCellsHorizontally(TableCell* cell, int32_t partsCount, bool forceVisible,
                                   IInnerRichTextDocumentServerOwner* server);
  void SplitTableCellsVertically(TableCell* patternCell, int32_t partsCount, int32_t columnsCount,
                                 bool forceVisible);
  // The tables (not their paragraphs) that the range covers, inner tables first: those the
  // range starts at or before and ends at or after (or that it starts at or before when the
  // document's last paragraph is selected). Nothing for an empty range without the flag.
  void DeleteSelectedTables(const RunInfo& runInfo, bool documentLastParagraphSelected);
  // The table out of the cells map and the story's tables; its paragraphs stay.
  void DeleteTableCore(Table* table);
  // The table out of the story's tables only.
  void DeleteTableFromTableCollection(Table* table);
  void MoveTableRowToOtherTable(Table* targetTable, TableRow* row);
  void ChangeCellStartParagraphIndex(TableCell* cell, int32_t paragraphIndex);
  void ChangeCellEndParagraphIndex(TableCell* cell, int32_t paragraphIndex);
  // Empty table structure, each one undo step: a table without rows nested in the parent
  // cell (null: at the top level), appended to the story's tables; a row without cells at
  // the index of the table; a cell at the index of the row over the paragraph range.
  Table* CreateTableCore(TableCell* parentCell);
  TableRow* CreateTableRowCore(Table* table, int32_t rowIndex);
  TableCell* CreateTableCellCore(TableRow* row, int32_t cellIndex, int32_t startParagraphIndex,
                                 int32_t endParagraphIndex);
  // The bottom table's rows appended to the top table, which then replaces it, the two grids
  // merged (boundaries less than 5 grid units apart shared); nothing when both are the same
  // table. One undo step (editing/table_commands.cpp).
  void JoinTables(Table* topTable, Table* bottomTable);
  // Rows and columns, each one undo step (editing/table_commands.cpp). A row of empty
  // paragraphs above or below the pattern row, formatted as it is; a grid column of new cells
  // left or right of the pattern cell, one in every row.
  void InsertTableRowAbove(TableRow* patternRow, bool forceVisible = false);
  void InsertTableRowBelow(TableRow* patternRow, bool forceVisible = false);
  void InsertColumnToTheLeft(TableCell* patternCell, bool forceVisible = false);
  void InsertColumnToTheRight(TableCell* patternCell, bool forceVisible = false);
  // The grid columns selected in every row of the selection go (measured through the
  // server, which may be null), one undo step.
  void DeleteTableColumns(const SelectedCellsCollection& selectedCells,
                          IInnerRichTextDocumentServerOwner* server);
  // The rows from `rowIndex` on become a table of their own after a new paragraph; at row 0
  // a paragraph goes before the table. One undo step.
  void SplitTable(int32_t tableIndex, int32_t rowIndex, bool forceVisible = false);
  // The manager for content pasted here from the source story: keeping the source's
  // formatting (numbering always) or matching this document's (numbering of whole
  // paragraphs only); null for any other option.
  std::unique_ptr<DocumentModelCopyManager> GetCopyManager(SimplePieceTable* sourcePieceTable,
                                                           RichTextInsertOptions insertOptions);
  // From the start of the cell's start paragraph to the end of its end paragraph.
  std::unique_ptr<RunInfo> GetRunInfoByTableCell(const TableCell& cell);
  // In one undo step, each table in order loses its own formatting (ResetTableAllUse) and
  // takes the style.
  void ApplyTableStyleCore(const std::vector<Table*>& tables, int32_t styleIndex);
  // Every own table and cell property goes but the table look and the preferred widths;
  // the cached row, cell and paragraph formatting of the table is reset and its runs are
  // laid out again.
  void ResetTableAllUse(Table* table);

  // Marks (story/piece_table_marks.cpp).
  // Bookmarks. Each change is one history item, run inside one model update that redraws
  // the bookmark's runs.
  Bookmark* CreateBookmark(int32_t position, int32_t length, const String& name);
  // The history item over the position, the length, the name made valid and the flag; the
  // bookmark at the index the item put it.
  Bookmark* CreateBookmarkCore(int32_t position, int32_t length, const String& name,
                               bool forceUpdateInterval = false);
  // Unchanged unless the model's bookmark options allow name resolution and a bookmark of
  // the story has the name (letter case ignored); then the name, "_" and the smallest free
  // number from 1 up.
  String ValidateBookmarkName(const String& name) const;
  void DeleteBookmark(int32_t bookmarkIndex);
  // Takes the bookmark out through a history item (undo puts it back).
  void DeleteBookmarkCore(int32_t bookmarkIndex);
  // The story's bookmarks in collection order, hidden ones only when asked for.
  BookmarkList GetBookmarks(bool includeHiddenBookmarks) const;
  // The bookmarks lying entirely inside the range.
  BookmarkList GetEntireBookmarks(int32_t start, int32_t length) const;
  // Adds the bookmark (or permission) to its collection; its index there.
  int32_t AddBookmarkCore(std::unique_ptr<Bookmark> bookmark);
  int32_t AddRangePermissionCore(std::unique_ptr<RangePermission> permission);

  // Range permissions. A grant is the set of permissions with one info index; its ranges
  // are kept merged. Nothing for an end before the start; else one update and one history
  // item (the info joins the document's cache when missing).
  void ApplyDocumentPermission(int32_t start, int32_t end, const RangePermissionInfo& info);
  void RemoveDocumentPermission(int32_t start, int32_t end, const RangePermissionInfo& info);
  // Through a history item holding a clone of the permission.
  void DeleteRangePermission(RangePermission* permission);
  // The stretch merged into the grant; the interval of the grant's first range (null when
  // it has none).
  std::unique_ptr<RunInfo> ApplyDocumentPermissionCore(int32_t start, int32_t end,
                                                       int32_t infoIndex);
  // The stretch cut out of the grant; a copy of the grant's first range taken before (null
  // when it had none).
  std::unique_ptr<RunInfo> RemoveDocumentPermissionCore(int32_t start, int32_t end,
                                                        int32_t infoIndex);
  std::unique_ptr<RangePermission> CreateRangePermission(int32_t start, int32_t end,
                                                         int32_t infoIndex);
  // Every permission of the grant, taken out of the story (not freed).
  std::unique_ptr<RangePermissionMergedCollection> ExtractMergedRanges(int32_t infoIndex);
  // Every permission of the collection back into the story, in order.
  void AppendMergedRanges(RangePermissionMergedCollection& merged);
  RangePermissionList GetEntireRangePermissions(int32_t start, int32_t length) const;
  // The authentication options' user name or e-mail is the permission's user name, the
  // permission's group is "Everyone" or the options' group; ASCII case is ignored and empty
  // options never match.
  bool IsPermissionGranted(const RangePermission& permission) const;
  // Clones of the permissions whose bounds equal a selection item's normalised bounds.
  std::unique_ptr<OwnedRangePermissionMergedCollection> ObtainRangePermissionsMatchSelection();
  // Clones of the permissions that contain a selection item.
  std::unique_ptr<RangePermissionCollection> ObtainRangePermissionsWithSelectionInside();

  // Editability.
  bool CanEditRangeLength(int32_t start, int32_t length) {
    return CanEditRange(start, start + length);
  }
  // False when the selection is in another story; under protection every item must be
  // editable.
  bool CanEditSelection();
  // Each stretch (normalised start, normalised end) in order, stopping at the first refusal;
  // true while the document is not protected.
  bool CanEditSelectionItems(const std::vector<std::pair<int32_t, int32_t>>& items);
  // False for a comment's story.
  bool CanContainCompositeContent() const;

  // Comments and custom marks are not provided: each raises the not-implemented error.
  [[noreturn]] void CreateComment(int32_t position, int32_t length, const String& name);
  [[noreturn]] void CreateCommentCore(int32_t position, int32_t length, const String& name,
                                      const String& id, const String& author, double time,
                                      double date, const String& parentId,
                                      CustomPieceTable* content);
  [[noreturn]] void DeleteComment(int32_t index);
  [[noreturn]] void DeleteCommentCore(int32_t index);
  [[noreturn]] void GetEntireComments(int32_t start, int32_t length);
  [[noreturn]] void CreateCustomMark(int32_t position, void* userData);
  [[noreturn]] void CreateCustomMarkCore(int32_t position, void* userData);
  [[noreturn]] void InsertCustomMark(int32_t index, void* customMark);
  [[noreturn]] void DeleteCustomMark(int32_t index);
  [[noreturn]] void DeleteCustomMarkCore(int32_t index);
  [[noreturn]] void GetFieldsInsideInterval(int32_t firstRunIndex, int32_t lastRunIndex);
  [[noreturn]] void GetPlainText2(const DocumentModelPosition& start,
                                  const DocumentModelPosition& end);
  [[noreturn]] void GetPlainText2(int32_t start, int32_t end);

  // Fields.
  // The field object at the index, in one history transaction.
  void AddFieldToTable(std::unique_ptr<Field> field, int32_t index);
  // The model's field calculator's result; without a calculator the empty value, for a
  // normal update.
  std::unique_ptr<wp::CalculateFieldResult> CalculateFieldResult(
      Field& field, MailMergeDataMode mailMergeDataMode, UpdateFieldOperationType updateType);
  // The whole main story of another model (its final paragraph mark left behind unless its
  // mail-merge options keep it) at the position, matching this document's formatting, one
  // undo step. The copied fields are updated unless suppressed.
  void InsertDocumentModelContent(wp::DocumentModel* documentModel, int32_t logPosition,
                                  bool copyBetweenInternalModels, bool suppressFieldsUpdate,
                                  bool suppressParentFieldsUpdate);
  // The first token of the field's code.
  std::shared_ptr<Token> GetFieldToken(const Field& field);
  bool IsTocField(const Field& field);
  std::vector<Field*> GetTocFields();
  // In field order, the fields starting at or after the first run; the walk ends at the
  // first of them that ends after the last run.
  std::vector<Field*> GetEntireFieldsFromInterval(int32_t firstRunIndex,
                                                  int32_t lastRunIndex) const;
  void ToggleFieldCodesFromCommandOrApi(const Field& field) { ToggleFieldCodes(field); }
  void UpdateTableOfContents(int32_t /*operationType*/) {}

  // Queries.
  // Floating-object properties of every anchor run, by ascending z-order.
  std::vector<FloatingObjectProperties*> GetFloatingObjectList() const;
  // An inline picture among the runs from the normalised start run up to (not including)
  // the normalised end run.
  bool HasInlinePicture(const RunInfo& runInfo) const;
  // The text of the range with the list-number texts of the list paragraphs it opens; empty
  // for an empty or reversed range.
  String GetPlainText(const DocumentModelPosition& start, const DocumentModelPosition& end) const;
  // The same without list-number texts and with only the runs the predicate accepts.
  String GetFilteredPlainText(const DocumentModelPosition& start, const DocumentModelPosition& end,
                              const std::function<bool(int32_t)>& predicate) const;
  // For the first run of a list paragraph: the paragraph's list-number text.
  void GetNumberingListText(int32_t runIndex, String& builder) const;
  // Whether spell checking applies to the range: a run without the no-proof property at the
  // start, or strictly between the start and the end run.
  bool ShouldCheckWord(const DocumentModelPosition& start, const DocumentModelPosition& end) const;
  // Always the empty language info.
  LanguageInfo GetLanguageInfo(const DocumentModelPosition& start,
                               const DocumentModelPosition& end) const;
  // A dump of the runs in a new file of the temporary folder, its name; empty without runs.
  String GetDebugVisualizerData() const;

  // The story's inserters of layout-dependent text and of note references, kept for its
  // lifetime.
  LayoutDependentTextInserter& GetLayoutDependentTextInserter() const {
    return *layoutDependentTextInserter_;
  }
  FootNoteRunInserter& GetFootNoteRunInserter() const { return *footNoteRunInserter_; }
  EndNoteRunInserter& GetEndNoteRunInserter() const { return *endNoteRunInserter_; }
  // The symbol as a one-character field symbol run (never merged), without a transaction of
  // its own; its run index. The model's last inserted run then names it.
  int32_t InsertInsertFieldSymbolResultCore(int32_t paragraphIndex, int32_t logPosition,
                                            bool forceVisible, char16_t symbol);
  // A section mark (character 29) at the position and the paragraph split off after it,
  // without a transaction of its own (the section itself is split by the caller); the
  // mark's run index.
  int32_t InsertSectionParagraphCore(int32_t paragraphIndex, int32_t logPosition,
                                     bool forceVisible);
  // A note reference ("#") at the position, one undo step; the run.
  FootNoteRun* InsertFootNoteRun(int32_t paragraphIndex, int32_t logPosition, int32_t noteIndex);
  EndNoteRun* InsertEndNoteRun(int32_t paragraphIndex, int32_t logPosition, int32_t noteIndex);
  // A run whose text the layout computes; it owns the formatting.
  LayoutDependentTextRun* InsertLayoutDependentTextRun(
      int32_t paragraphIndex, int32_t logPosition,
      std::unique_ptr<FieldResultFormatting> formatting);

  // Every bookmark and permission computes its positions (after a loader filled the story).
  void UpdateIntervals();
  bool ShouldForceUpdateIntervals() const { return shouldForceUpdateIntervals_; }
  // Set-content mode: the intervals are recomputed once at its end, after every text run
  // was split by character set.
  void OnBeginSetContent() { shouldForceUpdateIntervals_ = true; }
  void OnEndSetContent();
  // With font substitution on: every text run, last to first, split by character set.
  void SplitTextRunsByCharset();
  // The merged formatting of every text run not merged yet, worked out once for each
  // paragraph style, cell, character style and own properties.
  void MergeTextRunFormatting();
  // With font substitution on: the runs of the indexes (beyond the last run dropped) split
  // by character set, highest first.
  void PerformTextRunSplit(const std::vector<int32_t>& sortedRunIndexes);
  // The fields whose parent is the given one (null: the top-level fields), in list order.
  std::vector<Field*> GetChildFields(const Field* parent) const;
  // The field goes with its code and marks; its result stays as text.
  void UnlinkField(Field& field);
  // Below the parent, every field whose updates are on: one the validation accepts has its
  // own children processed, one it rejects is unlinked; passes repeat until none unlinks.
  void ProcessFieldsRecursive(const Field* parent,
                              const std::function<bool(const Field&)>& validation);
  virtual void BeforeProcessFields() {}
  // Every inline picture finishes loading (waiting as long as it takes).
  void EnsureImagesLoadComplete();
  // What the format needs of the story before it is written; nothing here.
  virtual void PreprocessContentBeforeExport(RichTextDocumentFormat /*format*/) {}
  // The main story's section `sectionIndex` gained (or lost, negative) paragraphs: its
  // end and the later sections move.
  void RecalcSectionIndices(int32_t sectionIndex, int32_t deltaParagraphCount);

 protected:
  // The tables hooks: every paragraph change reaches the cells map (also while a loader
  // fills the story).
  void OnParagraphInsertedCore(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                               TableCell* cell, bool isParagraphMerged,
                               int32_t actualParagraphIndex, int32_t id) override;
  void OnParagraphRemovedCore(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                              int32_t id) override;
  void OnParagraphMergedCore(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                             int32_t id) override;

 private:
  std::unique_ptr<TableCollection> tables_;
  std::unique_ptr<BookmarkCollection> bookmarks_;
  std::unique_ptr<RangePermissionCollection> rangePermissions_;
  std::unique_ptr<RangeEditableChecker> rangeEditableChecker_;
  std::unique_ptr<RichTextSpellCheckerManager> spellCheckerManager_;
  std::unique_ptr<TableCellsManager> tableCellsManager_;
  std::unique_ptr<NumberingListCalculatorCache> calculatorCache_;
  std::unique_ptr<NumberingListTexts> preCalculatedNumberingListTexts_;
  TextBoxContentTypeList textBoxes_;
  std::unique_ptr<VisibleTextFilterBase> navigationVisibleTextFilter_;
  std::unique_ptr<FieldUpdater> fieldUpdater_;
  std::unique_ptr<LayoutDependentTextInserter> layoutDependentTextInserter_;
  std::unique_ptr<FootNoteRunInserter> footNoteRunInserter_;
  std::unique_ptr<EndNoteRunInserter> endNoteRunInserter_;
  bool shouldForceUpdateIntervals_ = true;

  // Children last to first, a child's own children before it.
  void DeleteTablesByNestedLevel(const TableCellNode& node, const RunInfo& runInfo,
                                 bool documentLastParagraphSelected);
  bool ShouldDeleteTable(const Table& table, const RunInfo& runInfo,
                         bool documentLastParagraphSelected) const;
};

// `story` as a full story, or null. Its exact type is compared before a cast through the
// class tree, which costs more and is asked per paragraph while a story is built.
inline PieceTable* AsFullStory(CustomPieceTable* story) {
  if (story && typeid(*story) == typeid(PieceTable)) return static_cast<PieceTable*>(story);
  return dynamic_cast<PieceTable*>(story);
}
inline const PieceTable* AsFullStory(const CustomPieceTable* story) {
  return AsFullStory(const_cast<CustomPieceTable*>(story));
}

}  // namespace qv::wp
