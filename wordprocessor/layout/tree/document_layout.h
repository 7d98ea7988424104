// The laid-out document as the formatter builds it and everything else reads it: a document
// layout holds pages; a page its page areas (main text, header, footer), floating objects
// and paragraph frames; an area its columns and line numbers; a column its rows; a row its
// boxes. Nodes are boxes too: they answer positions through their first or last child,
// move vertically with what they hold, export themselves to the layout's visitor and ask
// hit testing for their manager. The layout also keeps the note counters. Everything is in
// layout units; nodes are reference-counted and may stand in several lists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/base/layout_rows.h"

namespace qv::wp {

class ContentTypeBase;
class CustomDocumentModel;
class DocumentLayout;
class DocumentLayoutPosition;
class DocumentLayoutUnitConverter;
class LineNumberCommonRun;
class Section;
class TableCellViewInfo;
class TableViewInfo;
class TableViewInfoCollection;

// A typed collection of layout nodes with the hit registration of its level.
template <typename T>
class LayoutNodeCollection : public BoxCollectionBase<T> {
 public:
  void RegisterSuccessfulItemHitTest(IBoxHitTestCustomCalculator& calculator, T* item);
  void RegisterFailedItemHitTest(IBoxHitTestCustomCalculator& calculator);
};

class Page;
class PageArea;
class Column;
class Row;
using PageCollection = LayoutNodeCollection<Page>;
using PageAreaCollection = LayoutNodeCollection<PageArea>;
using ColumnCollection = LayoutNodeCollection<Column>;
using RowCollection = LayoutNodeCollection<Row>;

// A line number drawn beside a row, in the line-number run's formatting.
class LineNumberBox : public MultiPositionBox {
 public:
  LineNumberBox(LineNumberCommonRun* run, core::String text, Row* row);
  BoxClass GetBoxClass() const override;
  Row* GetRow() const { return row_; }
  RunBase* GetRun(CustomPieceTable*) const override;
  core::String GetText(CustomPieceTable*) const override { return text_; }
  bool IsVisible() const override { return true; }
  bool IsNotWhiteSpaceBox() const override { return true; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportLineNumberBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator&) override {
    return nullptr;
  }

 private:
  Row* row_;
  LineNumberCommonRun* run_;
  core::String text_;
};
using LineNumberBoxCollection = BoxCollectionBase<LineNumberBox>;

class MergedFrameProperties;
class SimpleParagraph;

// A run of framed paragraphs placed as one block on a page or in a column: the story and
// index of its first paragraph, where text keeps away from it (extended bounds), where its
// own text goes (content bounds), its outer bounds with borders and padding (shape bounds).
// Owns its rows and the layout of its text.
class ParagraphFrameBox : public SinglePositionBox {
 public:
  ParagraphFrameBox(CustomPieceTable* pieceTable, int32_t paragraphIndex);
  explicit ParagraphFrameBox(const SimpleParagraph& paragraph);
  ~ParagraphFrameBox() override;
  BoxClass GetBoxClass() const override { return nullptr; }
  // A new frame box for the same paragraph.
  virtual ParagraphFrameBox* CreateBox() const;
  bool IsVisible() const override { return true; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }
  bool IsNotWhiteSpaceBox() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportParagraphFrameBox(*this);
  }
  // Frames are not hit through rows: core::NotImplementedException.
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator&) override;

  bool CanPutTextAtLeft = false;
  bool CanPutTextAtRight = false;
  bool PutTextAtLargestSide = false;
  bool LockPosition = false;
  bool WasRestart = false;
  core::Rect ExtendedBounds;
  core::Rect ContentBounds;
  // Computed for placement.
  core::Rect ActualBounds;
  // Including borders and padding.
  core::Rect ShapeBounds;
  int32_t LastParagraphIndex = 0;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  int32_t ParagraphIndex() const { return paragraphIndex_; }
  core::Rect ActualSizeBounds() const override { return actualSizeBounds_; }
  void SetActualSizeBounds(const core::Rect& value) { actualSizeBounds_ = value; }
  int32_t X() const { return ExtendedBounds.Left; }
  int32_t Y() const { return ExtendedBounds.Top; }
  void SetX(int32_t value);
  void SetY(int32_t value);
  wp::DocumentLayout* DocumentLayout() const { return documentLayout_.get(); }
  void SetDocumentLayout(std::unique_ptr<wp::DocumentLayout> value);
  Row* FirstRow() const { return firstRow_.Get(); }
  void SetFirstRow(Row* value);
  wp::RowCollection& RowCollection() const { return *rows_; }

  SimpleParagraph* GetParagraph() const;
  bool IsInCell() const;
  bool HasFrameProperties() const;
  // The paragraph's merged frame properties, or null.
  std::unique_ptr<MergedFrameProperties> GetFrameProperties() const;
  // Moves only a frame placed relative to its paragraph by an offset or without alignment
  // (or one whose paragraph has no frame properties, which moves its bounds alone).
  void MoveVertically(int32_t deltaY) override;

 private:
  void MoveAllBoundsVertically(int32_t deltaY);

  core::Rect actualSizeBounds_;
  CustomPieceTable* pieceTable_;
  std::unique_ptr<wp::DocumentLayout> documentLayout_;
  Counted<Row> firstRow_;
  std::unique_ptr<wp::RowCollection> rows_;
  int32_t paragraphIndex_;
};
using FloatingObjectBoxList = BoxListOf<FloatingObjectBox>;
using ParagraphFrameBoxList = BoxListOf<ParagraphFrameBox>;

// The tree's nodes raise the engine's internal error for what only boxes of runs answer.
class LayoutNodeBox : public NoPositionBox {
 public:
  RunBase* GetRun(CustomPieceTable* pieceTable) const override;
  core::String GetText(CustomPieceTable* pieceTable) const override;
  bool IsVisible() const override { return true; }
  bool IsNotWhiteSpaceBox() const override { return true; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }
};

// A stretch of one story on a page: the main text, a header, a footer or a note.
class PageArea : public LayoutNodeBox {
 public:
  static Box* Create() { return nullptr; }
  PageArea(ContentTypeBase* contentType, Section* section);
  ~PageArea() override;
  BoxClass GetBoxClass() const override { return &Create; }

  ColumnCollection& Columns() { return *columns_; }
  const ColumnCollection& Columns() const { return *columns_; }
  LineNumberBoxCollection& LineNumbers() { return *lineNumbers_; }
  Section* GetSection() const { return section_; }
  ContentTypeBase* ContentType() const { return contentType_; }
  CustomPieceTable* PieceTable() const;
  bool IsEmpty() const;

  FormatterPosition GetFirstFormatterPosition() const override;
  FormatterPosition GetLastFormatterPosition() const override;
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const override;
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const override;
  void MoveVertically(int32_t deltaY) override;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportPageArea(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreatePageAreaHitTestManager(*this);
  }
  DocumentLayoutDetailsLevel GetDetailsLevel() const override {
    return DocumentLayoutDetailsLevel::PageArea;
  }
  uint32_t HitTestAccuracy() const override { return 2; }

 private:
  ContentTypeBase* contentType_;
  Section* section_;
  std::unique_ptr<ColumnCollection> columns_;
  std::unique_ptr<LineNumberBoxCollection> lineNumbers_;
};

class HeaderFooterPageAreaBase : public PageArea {
 public:
  using PageArea::PageArea;
  core::Rect ContentBounds;
};
class HeaderPageArea : public HeaderFooterPageAreaBase {
 public:
  using HeaderFooterPageAreaBase::HeaderFooterPageAreaBase;
};
class FooterPageArea : public HeaderFooterPageAreaBase {
 public:
  using HeaderFooterPageAreaBase::HeaderFooterPageAreaBase;
};

// A footnote's area at the foot of the column whose row references it (the run of the main
// text at ReferenceRunIndex); the print layout stacks a column's notes above its bottom.
class FootNotePageArea : public PageArea {
 public:
  FootNotePageArea(ContentTypeBase* note, int32_t referenceRunIndex, Section* section)
      : PageArea(note, section),
        referenceRunIndex_(referenceRunIndex),
        anchorRunIndex_(referenceRunIndex) {}
  ~FootNotePageArea() override;
  int32_t ReferenceRunIndex() const { return referenceRunIndex_; }
  // The run of the main text the area stands for on its page: laying the text out again
  // from that run on takes the area off the page (a footnote's reference).
  int32_t AnchorRunIndex() const { return anchorRunIndex_; }
  // The top-level column of the main text whose foot the note stands at.
  Column* ReferenceColumn() const { return referenceColumn_.Get(); }
  void SetReferenceColumn(Column* column);
  // The separator line drawn above the first note of a column (empty on the others); above
  // endnotes that go on from an earlier column, a line across the column.
  core::Rect SeparatorBounds;

 protected:
  void SetAnchorRunIndex(int32_t runIndex) { anchorRunIndex_ = runIndex; }

 private:
  int32_t referenceRunIndex_;
  int32_t anchorRunIndex_;
  Counted<Column> referenceColumn_;
};
using FootNotePageAreaList = BoxListOf<FootNotePageArea>;

// An endnote's area, or the part of it that one column holds, below the text of the section
// or of the document whose end it stands at: the last run of that text is its anchor. It
// has no reference column; the page keeps it with the footnote areas.
class EndNotePageArea : public FootNotePageArea {
 public:
  EndNotePageArea(ContentTypeBase* note, int32_t referenceRunIndex, Section* section,
                  int32_t anchorRunIndex)
      : FootNotePageArea(note, referenceRunIndex, section) {
    SetAnchorRunIndex(anchorRunIndex);
  }
  // The part goes on with a note begun in an earlier column.
  bool Continued = false;
};

// A column's rarely used lists.
struct ColumnExtendedBoxes {
  std::unique_ptr<ParagraphFrameBoxList> ParagraphFrames;
};

class Column : public LayoutNodeBox {
 public:
  static Box* Create() { return new Column(); }
  Column();
  ~Column() override;
  BoxClass GetBoxClass() const override { return &Create; }

  virtual RowCollection& Rows() { return *rows_; }
  virtual const RowCollection& Rows() const { return *rows_; }
  // A plain column's rows; a table cell column answers only its cell's.
  virtual const RowCollection& GetOwnRows() const { return *rows_; }
  // The cell columns of the tables nested in this column. They are not counted: a cell
  // column holds its parent column, so counting both ways would keep both alive for ever.
  std::vector<Column*>& Children() { return children_; }
  ColumnExtendedBoxes& ExtendedBoxes();
  ColumnExtendedBoxes* InnerExtendedBoxes() const { return extendedBoxes_.get(); }
  ParagraphFrameBoxList& ParagraphFrames();
  ParagraphFrameBoxList* InnerParagraphFrames() const;
  bool ShouldProcessParagraphFrames() const;
  // The table view infos laid out in the column (nested ones too); created on first use.
  TableViewInfoCollection& Tables();
  TableViewInfoCollection* InnerTables() const { return tables_.get(); }
  bool ShouldProcessTables() const;
  // Removes the view info's rows from the column and the view info from its tables.
  void RemoveTableViewInfoWithContent(TableViewInfo* tableViewInfo);
  void RemoveTableViewInfo(TableViewInfo* tableViewInfo);
  // Removes the rows of the cell view info and the frames of its paragraphs.
  void RemoveTableCellViewInfoContent(TableCellViewInfo& cell);
  // Drops view infos (never the first) left without cells once their empty cells go.
  void RemoveEmptyTableViewInfos();
  // Whether the column starts inside a cell that began in the previous column.
  bool IsIntersectedWithPrevColumn() const;
  bool IsEmpty() const { return Rows().Empty(); }
  virtual Column* TopLevelColumn() { return this; }
  // A frame box for the paragraph unless the column has one for it already.
  virtual void AddParagraphFrame(CustomPieceTable* pieceTable, int32_t paragraphIndex);
  // Drops the frames of the paragraphs from `from` to `to`.
  void ClearInvalidatedParagraphFramesCore(int32_t from, int32_t to);
  void ClearInvalidatedParagraphFrames(int32_t from) {
    ClearInvalidatedParagraphFramesCore(from, INT32_MAX);
  }

  FormatterPosition GetFirstFormatterPosition() const override;
  FormatterPosition GetLastFormatterPosition() const override;
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const override;
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const override;
  void MoveVertically(int32_t deltaY) override;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportColumn(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreateColumnHitTestManager(*this);
  }
  DocumentLayoutDetailsLevel GetDetailsLevel() const override {
    return DocumentLayoutDetailsLevel::Column;
  }
  uint32_t HitTestAccuracy() const override { return 4; }

 private:
  std::unique_ptr<RowCollection> rows_;
  std::vector<Column*> children_;
  std::unique_ptr<ColumnExtendedBoxes> extendedBoxes_;
  std::unique_ptr<TableViewInfoCollection> tables_;
};

// A row of the full document model: a list number on a numbered paragraph's first row, and
// bookmark, comment, range-permission and custom marks.
class Row : public SimpleRow {
 public:
  static Box* Create() { return new Row(); }
  BoxClass GetBoxClass() const override { return &Create; }
  virtual TableCellViewInfo* GetCellViewInfo() const { return nullptr; }
  Box* GetNumberingListBox() const override { return numberingListBox_.Get(); }
  void SetNumberingListBox(Box* box) { numberingListBox_ = box; }

  RowExtendedBoxes& ExtendedBoxes() {
    return static_cast<RowExtendedBoxes&>(SimpleRow::ExtendedBoxes());
  }
  RowExtendedBoxes* InnerExtendedBoxes() const {
    return static_cast<RowExtendedBoxes*>(SimpleRow::InnerExtendedBoxes());
  }
  VisitableDocumentIntervalBoxCollection& BookmarkBoxes();
  VisitableDocumentIntervalBoxCollection* InnerBookmarkBoxes() const;
  VisitableDocumentIntervalBoxCollection& CommentBoxes();
  VisitableDocumentIntervalBoxCollection& RangePermissionBoxes();
  VisitableDocumentIntervalBoxCollection* InnerRangePermissionBoxes() const;
  HighlightAreaCollection& CommentHighlightAreas();
  HighlightAreaCollection* InnerCommentHighlightAreas() const;
  HighlightAreaCollection& FieldHighlightAreas();
  HighlightAreaCollection* InnerFieldHighlightAreas() const;
  HighlightAreaCollection& RangePermissionHighlightAreas();
  HighlightAreaCollection* InnerRangePermissionHighlightAreas() const;
  CustomMarkBoxCollection& CustomMarkBoxes();
  void ClearCommentBoxes();
  void ClearCommentHighlightAreas();
  void ClearFieldHighlightAreas();
  void ClearRangePermissionHighlightAreas();
  void ClearCustomMarkBoxes();

  VisitableDocumentIntervalBoxCollection* GetBookmarkBoxesCore() override {
    return &BookmarkBoxes();
  }
  VisitableDocumentIntervalBoxCollection* GetRangePermissionBoxesCore() override {
    return &RangePermissionBoxes();
  }
  void ClearBookmarkBoxes() override;
  void ClearRangePermissionBoxes() override;
  void MoveVertically(int32_t deltaY) override;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportRow(*this);
  }

 protected:
  std::unique_ptr<SimpleRowExtendedBoxes> CreateExtendedBoxes() override;

 private:
  Counted<Box> numberingListBox_;
};

// A row inside a table cell, which knows the cell's view info (not owned).
class TableCellRow : public Row {
 public:
  explicit TableCellRow(TableCellViewInfo* cellViewInfo) : cellViewInfo_(cellViewInfo) {}
  TableCellViewInfo* GetCellViewInfo() const override { return cellViewInfo_; }
  void SetCellViewInfo(TableCellViewInfo* value) { cellViewInfo_ = value; }
  bool IsTableCellRow() const override { return true; }

 private:
  TableCellViewInfo* cellViewInfo_;
};

// One character box per character of a row, built on demand for the caret and selection.
class DetailRow {
 public:
  CharacterBoxCollection& Characters() { return characters_; }

 private:
  CharacterBoxCollection characters_;
};

class Page : public LayoutNodeBox {
 public:
  static Box* Create() { return nullptr; }
  // A header's or footer's page shows the number of the page it belongs to.
  explicit Page(Page* pageNumberSource = nullptr);
  ~Page() override;
  BoxClass GetBoxClass() const override { return &Create; }

  PageAreaCollection& Areas() { return *areas_; }
  const PageAreaCollection& Areas() const { return *areas_; }
  core::Rect ClientBounds;
  // Reserved beside the page for comments; the engine leaves it empty.
  core::Rect CommentBounds;
  int32_t PageIndex = -1;
  int32_t PageOrdinal = -1;
  int32_t NumPages = -1;
  int32_t NumSkippedPages = 0;
  bool PrimaryFormattingComplete = false;
  bool SecondaryFormattingComplete = false;
  bool CheckSpellingComplete = false;
  HeaderPageArea* Header() const { return header_.Get(); }
  void SetHeader(HeaderPageArea* area) { header_ = area; }
  FooterPageArea* Footer() const { return footer_.Get(); }
  void SetFooter(FooterPageArea* area) { footer_ = area; }
  // The page whose number this page shows: the given one's, else the page itself (a text
  // box of a footer follows the footer's page to the page it is placed on).
  Page* PageNumberSource() {
    return pageNumberSource_ ? pageNumberSource_->PageNumberSource() : this;
  }

  // The lists below are made on first use by the creating accessors.
  FloatingObjectBoxList& FloatingObjects();
  FloatingObjectBoxList& ForegroundFloatingObjects();
  FloatingObjectBoxList& BackgroundFloatingObjects();
  ParagraphFrameBoxList& ParagraphFrames();
  FloatingObjectBoxList* InnerFloatingObjects() const { return floatingObjects_.get(); }
  FloatingObjectBoxList* InnerForegroundFloatingObjects() const { return foreground_.get(); }
  FloatingObjectBoxList* InnerBackgroundFloatingObjects() const { return background_.get(); }
  ParagraphFrameBoxList* InnerParagraphFrames() const { return paragraphFrames_.get(); }
  FootNotePageAreaList* InnerFootNotes() const { return footNotes_.get(); }
  FootNotePageAreaList& FootNotes();
  // New lists (the boxes live on through their counts): the wrapped objects then those in
  // front of text (the foreground list is made when missing), and that list by z-order;
  // the paragraph frames, and those by paragraph index.
  std::unique_ptr<FloatingObjectBoxList> GetNonBackgroundFloatingObjects();
  std::unique_ptr<FloatingObjectBoxList> GetSortedNonBackgroundFloatingObjects();
  std::unique_ptr<ParagraphFrameBoxList> GetParagraphFrames() const;
  std::unique_ptr<ParagraphFrameBoxList> GetSortedParagraphFrames() const;
  // The floating object anchored at the run: the wrapped list first, then the foreground
  // and the background lists.
  FloatingObjectBox* FindFloatingObject(const FloatingObjectAnchorRun* run) const;
  PageArea* GetActiveFirstArea(const CustomPieceTable* pieceTable) const;
  PageArea* GetActiveLastArea(const CustomPieceTable* pieceTable) const;
  Column* GetLastColumn() const;
  bool IsEmpty() const;
  bool IsEven() const { return PageOrdinal % 2 == 0; }
  // Drop what the page's text placed; the header's and footer's own stay.
  void ClearFloatingObjects();
  void ClearParagraphFrames();
  // Deletes what is anchored at or after the run: floating objects and frames of the story
  // (of every story for null) and note areas whatever their story.
  void ClearInvalidatedContent(int32_t runIndex, const CustomPieceTable* pieceTable);

  FormatterPosition GetFirstFormatterPosition() const override;
  FormatterPosition GetLastFormatterPosition() const override;
  // The first position of the story on the page; the largest position when the page is
  // empty or does not show the story.
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const override;
  // The largest position when the page is empty, the null position when the story has no
  // area on it.
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const override;
  void MoveVertically(int32_t deltaY) override;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportPage(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreatePageHitTestManager(*this);
  }
  DocumentLayoutDetailsLevel GetDetailsLevel() const override {
    return DocumentLayoutDetailsLevel::Page;
  }
  uint32_t HitTestAccuracy() const override { return 1; }
  RunBase* GetRun(CustomPieceTable* pieceTable) const override;
  core::String GetText(CustomPieceTable* pieceTable) const override;

 private:
  std::unique_ptr<PageAreaCollection> areas_;
  Counted<HeaderPageArea> header_;
  Counted<FooterPageArea> footer_;
  Page* pageNumberSource_;
  std::unique_ptr<FloatingObjectBoxList> floatingObjects_, foreground_, background_;
  std::unique_ptr<ParagraphFrameBoxList> paragraphFrames_;
  std::unique_ptr<FootNotePageAreaList> footNotes_;
};

// Numbers note references in the order of their log positions as the formatter moves on.
class Counter {
 public:
  struct Item {
    int32_t LogPosition = 0;
    int32_t Value = 0;
  };
  // The value of the reference at the position: its old one when it was numbered before.
  int32_t Increment(int32_t logPosition);
  // Forgets the references from the position on.
  void ResetFrom(int32_t logPosition);
  void Reset();
  Item LastItem() const { return items_.empty() ? Item{} : items_.back(); }
  int32_t LastValue() const { return lastValue_; }
  void SetLastValue(int32_t value) { lastValue_ = value; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  // The index of the item at the position, else of the first one after it.
  size_t Search(int32_t logPosition, bool& found) const;

  std::vector<Item> items_;
  int32_t lastValue_ = 0;
};

class Counters {
 public:
  // core::ArgumentException for an id registered twice.
  Counter& RegisterCounter(const core::String& id);
  // core::ArgumentException for an unknown id.
  Counter& GetCounter(const core::String& id);
  void UnregisterCounter(const core::String& id) { counters_.erase(id); }
  void Clear() { counters_.clear(); }
  void Reset();
  void ResetFrom(int32_t logPosition);
  int32_t Count() const { return static_cast<int32_t>(counters_.size()); }

 private:
  std::map<core::String, std::unique_ptr<Counter>> counters_;
};

inline constexpr const char16_t* kFootNotesCounterId = u"_counter_footnotes";
inline constexpr const char16_t* kEndNotesCounterId = u"_counter_endnotes";

// Compares pages, areas and columns with an exact log position of a story: positive when
// the node lies after the position, 0 when the position lies in it, negative before.
class ExactPageComparable {
 public:
  ExactPageComparable(CustomPieceTable* pieceTable, int32_t logPosition)
      : pieceTable_(pieceTable), logPosition_(logPosition) {}
  int ExactPageAndLogPositionCompare(const Page& page) const;
  int ExactPageAreaAndLogPositionCompare(const PageArea& area) const;
  int ExactColumnAndLogPositionCompare(const Column& column) const;

 private:
  bool CompareInsideTable(const Column& column, const TableViewInfoCollection& tables,
                          int& result) const;

  CustomPieceTable* pieceTable_;
  int32_t logPosition_;
};

enum class MoreButtonHorizontalAlignment : uint8_t { Left, Right, Center };

// How comments are laid out beside a page, in layout units.
struct CommentPadding {
  int32_t CommentLeft = 0, CommentRight = 0, ContentLeft = 0, ContentRight = 0, ContentTop = 0,
          ContentBottom = 0, DistanceBetweenComments = 0, MoreButtonOffsetX = 0,
          MoreButtonOffsetY = 0;
  MoreButtonHorizontalAlignment MoreButtonAlignment = MoreButtonHorizontalAlignment::Right;
  core::Size MoreButtonSize;
  // The defaults (1/300 inch, the button in pixels at 96 per inch) in the converter's units.
  static CommentPadding GetDefaultCommentPadding(const DocumentLayoutUnitConverter& converter);
};

// The pages of a laid-out document (owned) and its note counters.
class DocumentLayout : public IOwnedDocumentLayout {
 public:
  // A layout of no model is an empty list of pages (as a server keeps for a model not laid
  // out).
  explicit DocumentLayout(CustomDocumentModel* documentModel = nullptr,
                          std::shared_ptr<IBoxMeasurerProvider> measurerProvider = nullptr);
  DocumentLayout(const DocumentLayout&) = delete;
  DocumentLayout& operator=(const DocumentLayout&) = delete;
  ~DocumentLayout() override;
  // The first page (of a text box's or frame's layout) moves with its box.
  void MoveFirstPageVertically(int32_t deltaY) override;

  PageCollection Pages;
  wp::Counters& Counters() { return counters_; }
  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  const std::shared_ptr<IBoxMeasurerProvider>& MeasurerProvider() const {
    return measurerProvider_;
  }
  const DocumentLayoutUnitConverter* UnitConverter() const;
  BoxMeasurer* Measurer() const;
  int32_t FirstVisiblePageIndex = -1;
  int32_t LastVisiblePageIndex = -1;

  // A new position of the story's log position (the caller owns it); the preferred page
  // index (-1 for none) concerns stories shown on several pages.
  std::unique_ptr<DocumentLayoutPosition> CreateLayoutPosition(CustomPieceTable* pieceTable,
                                                               int32_t logPosition,
                                                               int32_t preferredPageIndex);
  // The characters of the row (or of one box of it), which the character-level exporter
  // given fills; the events bracket the build (also when it fails).
  using DetailRowFiller = std::function<void(DetailRow&)>;
  std::unique_ptr<DetailRow> CreateDetailRow(Row& row, const DetailRowFiller& fill);
  std::unique_ptr<DetailRow> CreateDetailRowForBox(Row& row, Box& box, const DetailRowFiller& fill,
                                                   bool suppressSuspendFormatting);
  core::Event<DocumentLayout*> OnBeforeCreateDetailRow;
  core::Event<DocumentLayout*> OnAfterCreateDetailRow;
  // The number of the page showing the story's position (a position before every page on
  // the first one); -1 when no page shows it.
  int32_t GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition);

 private:
  CustomDocumentModel* documentModel_;
  std::shared_ptr<IBoxMeasurerProvider> measurerProvider_;
  wp::Counters counters_;
};

}  // namespace qv::wp
