// Hit testing of the layout tree, level by level: areas by height, columns by width, the
// tables and rows of a column by height, boxes and characters of a row by width.
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/positions/character_level_exporter.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/text_box_content_type.h"

namespace qv::wp {

namespace {

using Level = DocumentLayoutDetailsLevel;

// The index of the band [low, high) that holds v in a list of bands sorted along one axis;
// when none does, the nearest band, or -1 when the band must hold v or there is none.
template <typename BandAt>
int32_t SearchBand(int32_t count, int32_t v, bool exact, BandAt bandAt) {
  // The search needs the bands sorted and not overlapping. On each turn the bands before low end
  // at or before v and the bands after high start beyond v, so when no band holds v the loop ends
  // with low at the first band past it, or at count when v lies past them all. An empty band,
  // whose two ends are equal, can never be returned from inside the loop.
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    const int32_t middle = low + static_cast<int32_t>(static_cast<uint32_t>(high - low) / 2u);
    const std::pair<int32_t, int32_t> band = bandAt(middle);
    if (v < band.first)
      high = middle - 1;
    else if (v >= band.second)
      low = middle + 1;
    else
      return middle;
  }
  // Low is now the place where v would be inserted, so the cases before the first band and after
  // the last are settled before two neighbours are compared.
  if (exact || count == 0) return -1;
  if (low >= count) return count - 1;
  if (low == 0) return 0;
  // Both distances count from the last point a band holds, which is one before its high end. With
  // bands [0, 10) and [20, 30), v = 14 gives 5 and 6 and takes the first, while v = 15 gives 6 and
  // 5 and takes the second. A tie goes to the earlier band.
  const int32_t before = v - (bandAt(low - 1).second - 1);
  const int32_t after = bandAt(low).first - v;
  return before <= after ? low - 1 : low;
}

// How far v lies outside [low, high); 0 inside.
int32_t Distance(int32_t v, int32_t low, int32_t high) {
  // For [10, 20) the value 8 gives 2, 19 gives 0 and 20 gives 1. The high end itself is already
  // outside, in step with SearchBand and Holds, so a distance of 0 means exactly that the band
  // holds v.
  if (v < low) return low - v;
  return v >= high ? v - (high - 1) : 0;
}

// The right and bottom edges are left out, so two rectangles that share an edge never both hold a
// point on it, and a rectangle without width or height holds nothing.
bool Holds(const core::Rect& bounds, core::Point point) {
  return point.X >= bounds.Left && point.X < bounds.Right && point.Y >= bounds.Top &&
         point.Y < bounds.Bottom;
}

// The vertical extent of a table view info in its column.
std::pair<int32_t, int32_t> TableBand(const TableViewInfo& table) {
  // The band is at least one unit high, so a table without height at 100 gives [100, 101).
  // HitTestTables relies on this when it clamps to bottom - 1, which must not fall below top.
  return {table.GetTableTop(), std::max(table.GetTableBottom(), table.GetTableTop() + 1)};
}

// Each node's manager hands its node back to the calculator's search of that level.
class PageHitTestManager final : public BoxHitTestManager {
 public:
  PageHitTestManager(BoxHitTestCalculator& calculator, Page& page)
      : BoxHitTestManager(calculator, page), page_(page) {}
  // The typed reference is kept beside the base's Box so that the search can be called without a
  // cast; the managers below for areas, columns, rows and boxes work the same way.
  void CalcHitTest() override { HitTestCalculator().HitTestPageAreas(page_); }

 private:
  Page& page_;
};

class PageAreaHitTestManager final : public BoxHitTestManager {
 public:
  PageAreaHitTestManager(BoxHitTestCalculator& calculator, PageArea& area)
      : BoxHitTestManager(calculator, area), area_(area) {}
  void CalcHitTest() override { HitTestCalculator().HitTestColumns(area_); }

 private:
  PageArea& area_;
};

class ColumnHitTestManager final : public BoxHitTestManager {
 public:
  ColumnHitTestManager(BoxHitTestCalculator& calculator, Column& column)
      : BoxHitTestManager(calculator, column), column_(column) {}
  void CalcHitTest() override { HitTestCalculator().HitTestColumnContent(column_); }

 private:
  Column& column_;
};

class RowHitTestManager final : public BoxHitTestManager {
 public:
  RowHitTestManager(BoxHitTestCalculator& calculator, SimpleRow& row)
      : BoxHitTestManager(calculator, row), row_(row) {}
  // The boxes are searched without the row being handed on. HitTestCharacters later takes the row
  // from the result, so the row must have been registered there before this manager runs.
  void CalcHitTest() override { HitTestCalculator().ProcessBoxCollection(row_.Boxes()); }

 private:
  SimpleRow& row_;
};

// Every box of a row: its characters.
class RowBoxHitTestManager final : public BoxHitTestManager {
 public:
  RowBoxHitTestManager(BoxHitTestCalculator& calculator, Box& box)
      : BoxHitTestManager(calculator, box), box_(box) {}
  void CalcHitTest() override { HitTestCalculator().HitTestCharacters(box_); }

 private:
  Box& box_;
};

// A character, and a list number (which shows no model position): nothing lies below.
class LeafHitTestManager final : public BoxHitTestManager {
 public:
  LeafHitTestManager(BoxHitTestCalculator& calculator, Box& box)
      : BoxHitTestManager(calculator, box) {}
  // The search simply ends here, and the result keeps what the levels above have registered.
  void CalcHitTest() override {}
};

}  // namespace

BoxHitTestManager::BoxHitTestManager(BoxHitTestCalculator& calculator, Box& box)
    : BoxHitTestCustomManager(&calculator, &box) {}

BoxHitTestCalculator& BoxHitTestManager::HitTestCalculator() const {
  // The cast holds because the constructor accepts nothing but a BoxHitTestCalculator and passes
  // that same object to the base.
  return static_cast<BoxHitTestCalculator&>(*Calculator());
}

// The request and the result are kept by reference and must outlive the calculator. The point is
// copied, because the search may replace it with one in a text box's frame while the request stays
// unchanged.
BoxHitTestCalculator::BoxHitTestCalculator(const RichTextHitTestRequest& request,
                                           RichTextHitTestResultCore& result)
    : request_(request), result_(result), point_(request.LogicalPoint) {
  result_.LogicalPoint = request.LogicalPoint;
  result_.PhysicalPoint = request.PhysicalPoint;
  result_.Accuracy = request.Accuracy;
}

void BoxHitTestCalculator::CalcHitTest(Box& node) {
  // The node picks the manager by calling back the matching Create method, which returns a new
  // object that this pointer owns. As each manager's search calls CalcHitTest again for the next
  // level, the managers of the upper levels stay alive until the deeper searches return.
  const std::unique_ptr<BoxHitTestCustomManager> manager(node.CreateHitTestManager(*this));
  // A null manager, or one that does not derive from BoxHitTestManager, fails the cast and nothing
  // below the node is searched.
  if (auto* own = dynamic_cast<BoxHitTestManager*>(manager.get())) own->CalcHitTest();
}

// Registrations.

void BoxHitTestCalculator::SetHitPage(Page* page) {
  // A null page is stored too, which clears an earlier hit, but only a real node raises the
  // details level. The other registrations follow the same rule.
  result_.Page = page;
  if (page) result_.IncreaseDetailsLevel(Level::Page);
}

void BoxHitTestCalculator::SetHitPageArea(PageArea* area) {
  // HitTestPageAreas depends on null being stored here: it reads the field back to decide whether
  // the main areas still have to be searched.
  result_.PageArea = area;
  if (area) result_.IncreaseDetailsLevel(Level::PageArea);
}

void BoxHitTestCalculator::SetHitColumn(Column* column) {
  result_.Column = column;
  if (column) result_.IncreaseDetailsLevel(Level::Column);
}

void BoxHitTestCalculator::SetHitRow(Row* row) {
  result_.Row = row;
  if (!row) return;
  result_.IncreaseDetailsLevel(Level::Row);
  // A row without boxes counts as hit but leaves the log position as it was, since there is no box
  // to take a first position from.
  if (!row->Boxes().Empty()) SetLogPositionFrom(*row);
}

void BoxHitTestCalculator::SetHitBox(Box* box) {
  result_.Box = box;
  if (!box) return;
  result_.IncreaseDetailsLevel(Level::Box);
  // This replaces the position the row has set, and a character hit later replaces this one. The
  // levels must therefore register from the top down for the deepest node to decide the position.
  SetLogPositionFrom(*box);
}

void BoxHitTestCalculator::SetHitCharacter(CharacterBox* box) {
  result_.Character = box;
  if (!box) return;
  result_.IncreaseDetailsLevel(Level::Character);
  SetLogPositionFrom(*box);
}

void BoxHitTestCalculator::SetLogPositionFrom(const Box& box) {
  // The position is resolved in the result's piece table, so a search that changes story has to
  // call SetPieceTable before it registers a row, box or character.
  result_.SetLogPosition(box.GetFirstPosition(result_.GetPieceTable()).LogPosition);
}

// Managers.

BoxHitTestCustomManager* BoxHitTestCalculator::CreatePageHitTestManager(Page& page) {
  // Ownership of the new manager goes to the caller, as with the other Create methods; CalcHitTest
  // puts it into a unique_ptr at once.
  return new PageHitTestManager(*this, page);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreatePageAreaHitTestManager(PageArea& area) {
  return new PageAreaHitTestManager(*this, area);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateColumnHitTestManager(Column& column) {
  return new ColumnHitTestManager(*this, column);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateRowHitTestManager(SimpleRow& row) {
  return new RowHitTestManager(*this, row);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateCharacterBoxHitTestManager(CharacterBox& box) {
  return new LeafHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateHyphenBoxHitTestManager(HyphenBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateTextBoxHitTestManager(TextBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateInlinePictureBoxHitTestManager(
    InlinePictureBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateSeparatorMarkBoxHitTestManager(
    SeparatorBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateSpaceBoxHitTestManager(Box& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateLineBreakBoxHitTestManager(LineBreakBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateParagraphMarkBoxHitTestManager(
    ParagraphMarkBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateNumberingListBoxHitTestManager(
    NumberingListBox& box) {
  return new LeafHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreatePageBreakBoxHitTestManager(PageBreakBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateColumnBreakBoxHitTestManager(
    ColumnBreakBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateSectionMarkBoxHitTestManager(
    SectionMarkBox& box) {
  return new RowBoxHitTestManager(*this, box);
}
BoxHitTestCustomManager* BoxHitTestCalculator::CreateTabSpaceBoxHitTestManager(TabSpaceBox& box) {
  return new RowBoxHitTestManager(*this, box);
}

// Searches.

bool BoxHitTestCalculator::HitTestFloatingObjects(Page& page) {
  // The page's point is kept apart because point_ is overwritten when the search enters a text
  // box, while the tests of the objects all need the point as it lies on the page.
  const core::Point point = point_;
  // The topmost object under the point (a rotated one holds it in its own, unturned frame):
  // those over text from the highest z-order down, then those behind text.
  const auto holds = [&](const FloatingObjectBox& box) {
    return Holds(box.Bounds, TransformPointBackward(box, point));
  };
  FloatingObjectBox* top = nullptr;
  if (page.InnerFloatingObjects() || page.InnerForegroundFloatingObjects()) {
    // The list lives only for this block but top is used after it, so the boxes must be owned
    // elsewhere. It is walked from its end, where the highest z-order stands, and stops at the
    // first box that holds the point.
    const std::unique_ptr<FloatingObjectBoxList> over =
        page.GetSortedNonBackgroundFloatingObjects();
    for (int32_t i = over->Count() - 1; i >= 0 && !top; --i)
      if (holds(*over->Items(i))) top = over->Items(i);
  }
  // This loop does not run when an object over the text was already found, because its condition
  // tests top before the first step.
  if (const FloatingObjectBoxList* behind = page.InnerBackgroundFloatingObjects())
    for (int32_t i = behind->Count() - 1; i >= 0 && !top; --i)
      if (holds(*behind->Items(i))) top = behind->Items(i);
  // The object is recorded even when its text is not searched afterwards, so a result can name a
  // floating object and also a row of the main text lying under it.
  if (top) {
    result_.FloatingObjectBox = top;
    result_.FloatingObjectBoxPage = &page;
  }
  // The text box of the story asked wherever the point lies, else the one under the point.
  FloatingObjectBox* textBox = nullptr;
  CustomPieceTable* pieceTable = request_.PieceTable;
  if (pieceTable && pieceTable->ContentType() && pieceTable->ContentType()->IsTextBox()) {
    const auto* content = static_cast<const TextBoxContentType*>(pieceTable->ContentType());
    // Without an anchor run, or when the page does not carry the box, the function returns false
    // before the paragraph frames are tried, and HitTestPageAreas goes on with the page's own
    // areas.
    if (content->AnchorRun()) textBox = page.FindFloatingObject(content->AnchorRun());
    if (!textBox) return false;
  } else if (request_.SearchAnyPieceTable && top &&
             Holds(top->ContentBounds, TransformPointBackward(*top, point))) {
    // Only the content bounds lead into the text. A point on the object but outside them leaves
    // the object recorded and lets the search go on with paragraph frames and page areas.
    textBox = top;
  }
  if (!textBox) return HitTestParagraphFrames(page);
  auto* layout = dynamic_cast<DocumentLayout*>(textBox->DocumentLayout());
  // A text box without a laid-out area cannot be searched, so it is treated as if no text box had
  // been found.
  if (!layout || layout->Pages.Empty() || layout->Pages.First()->Areas().Empty()) return false;
  PageArea* area = layout->Pages.First()->Areas().First();
  // The text lies unturned in the box's layout.
  point_ = TransformPointBackward(*textBox, point);
  // Returning true here without an area means that the request has been answered with a miss.
  // False would send HitTestPageAreas on to the other areas with a point already turned into the
  // box's frame.
  if (!Holds(textBox->ContentBounds, point_) && Exact(area->HitTestAccuracy())) return true;
  // The story is set before the descent because the rows and boxes below take their log positions
  // from it.
  result_.SetPieceTable(area->PieceTable());
  SetHitPageArea(area);
  if (Wants(Level::Column)) CalcHitTest(*area);
  return true;
}

bool BoxHitTestCalculator::HitTestParagraphFrames(Page& page) {
  // The page's own frames come before those of the columns, and the first one that passes every
  // test below is taken, so this order decides between overlapping frames.
  std::vector<ParagraphFrameBox*> frames;
  if (const ParagraphFrameBoxList* own = page.InnerParagraphFrames())
    frames.assign(own->begin(), own->end());
  for (PageArea* area : page.Areas())
    for (Column* column : area->Columns())
      if (const ParagraphFrameBoxList* inColumn = column->InnerParagraphFrames())
        frames.insert(frames.end(), inColumn->begin(), inColumn->end());
  for (ParagraphFrameBox* frame : frames) {
    // A frame must hold the point whatever accuracy was asked; unlike a text box, it is never
    // chosen by its story alone.
    if (!Holds(frame->Bounds, point_)) continue;
    if (!request_.SearchAnyPieceTable && frame->PieceTable() != request_.PieceTable) continue;
    DocumentLayout* layout = frame->DocumentLayout();
    // A frame without a laid-out area is passed over, and a later frame under the same point can
    // still answer.
    if (!layout || layout->Pages.Empty() || layout->Pages.First()->Areas().Empty()) continue;
    PageArea* area = layout->Pages.First()->Areas().First();
    result_.SetPieceTable(frame->PieceTable());
    SetHitPageArea(area);
    if (Wants(Level::Column)) CalcHitTest(*area);
    return true;
  }
  return false;
}

void BoxHitTestCalculator::HitTestPageAreas(Page& page) {
  // True means that the request is settled, even when no area was registered, so the ordinary
  // areas must not be tried after it.
  if (HitTestFloatingObjects(page)) return;
  const core::Point point = point_;
  CustomPieceTable* pieceTable = request_.PieceTable;
  // A header, footer or note of the story asked, or, searching any story, the one under the
  // point (a note's area lies inside the column of the text referring to it).
  std::vector<PageArea*> ownAreas{page.Header(), page.Footer()};
  // Header and footer are put first, so they win over a note when more than one area qualifies.
  // Either may be null, which the loop skips.
  if (const FootNotePageAreaList* notes = page.InnerFootNotes())
    ownAreas.insert(ownAreas.end(), notes->begin(), notes->end());
  for (PageArea* area : ownAreas) {
    if (!area) continue;
    const bool holds = Holds(area->Bounds, point);
    // The two kinds of request filter differently. Searching any story, an area counts only if it
    // holds the point; with a story given, it counts by its story and the next line decides what a
    // miss means.
    if (request_.SearchAnyPieceTable ? !holds : area->PieceTable() != pieceTable) continue;
    // With exact accuracy a point outside the asked story's area registers null, which leads on to
    // the main areas; otherwise the area is taken although the point lies outside it.
    SetHitPageArea(holds || !Exact(area->HitTestAccuracy()) ? area : nullptr);
    break;
  }
  // The main areas are searched only while the result has no page area, so the field has to be
  // null when the search of the page begins.
  if (!result_.PageArea) {
    PageAreaCollection& areas = page.Areas();
    // A request without a piece table is taken as one for the main text. Only the first area's
    // story is compared, so the areas of a page are treated as sharing one story.
    const bool ownStory = request_.SearchAnyPieceTable || !pieceTable ||
                          (!areas.Empty() && areas.First()->PieceTable() == pieceTable);
    const int32_t index = !ownStory || areas.Empty()
                              ? -1
                              : SearchBand(areas.Count(), point.Y,
                                           Exact(areas.First()->HitTestAccuracy()), [&](int32_t i) {
                                             const core::Rect& bounds = areas.Items(i)->Bounds;
                                             return std::pair{bounds.Top, bounds.Bottom};
                                           });
    if (index < 0)
      areas.RegisterFailedItemHitTest(*this);
    else
      areas.RegisterSuccessfulItemHitTest(*this, areas.Items(index));
  }
  // Both registrations above are expected to report back through SetHitPageArea, and the field is
  // what the remaining steps read.
  if (!result_.PageArea) return;
  if (request_.SearchAnyPieceTable) result_.SetPieceTable(result_.PageArea->PieceTable());
  if (Wants(Level::Column)) CalcHitTest(*result_.PageArea);
}

void BoxHitTestCalculator::HitTestColumns(PageArea& area) {
  ColumnCollection& columns = area.Columns();
  // Columns must be ordered from left to right for this search. The accuracy bit is read from the
  // first column and applied to them all, which is why an empty collection is handled before it.
  const int32_t index = columns.Empty()
                            ? -1
                            : SearchBand(columns.Count(), point_.X,
                                         Exact(columns.First()->HitTestAccuracy()), [&](int32_t i) {
                                           const core::Rect& bounds = columns.Items(i)->Bounds;
                                           return std::pair{bounds.Left, bounds.Right};
                                         });
  if (index < 0) {
    columns.RegisterFailedItemHitTest(*this);
    return;
  }
  columns.RegisterSuccessfulItemHitTest(*this, columns.Items(index));
  // The comparison is strict because the column itself has just been registered; a request that
  // ends at column level needs nothing below it.
  if (request_.DetailsLevel > Level::Column) CalcHitTest(*result_.Column);
}

void BoxHitTestCalculator::HitTestColumnContent(Column& column) {
  const int32_t y = point_.Y;
  // A table cell column shares its parent's rows and answers only its cell's: those are
  // searched, unsorted, as they come.
  if (column.TopLevelColumn() != &column) {
    const RowCollection& own = column.GetOwnRows();
    HitTestRows(std::vector<Row*>(own.Vector().begin(), own.Vector().end()), y);
    return;
  }
  // Nested tables are left out here because HitTestTable reaches them through the cell that
  // contains them.
  std::vector<TableViewInfo*> tables;
  if (const TableViewInfoCollection* inner = column.InnerTables())
    for (int32_t i = 0; i < inner->Count(); ++i)
      if (TableViewInfo* table = (*inner)[i]; table && !table->IsNested()) tables.push_back(table);
  if (tables.empty()) {
    // Without tables the rows follow one another down the column, so they can be searched as
    // sorted bands. With tables, cells side by side share heights and the slower paths below are
    // needed.
    RowCollection& rows = column.Rows();
    const int32_t index = SearchBand(rows.Count(), y, Exact(8), [&](int32_t i) {
      const core::Rect& bounds = rows.Items(i)->Bounds;
      return std::pair{bounds.Top, bounds.Bottom};
    });
    if (index < 0) {
      rows.RegisterFailedItemHitTest(*this);
      return;
    }
    rows.RegisterSuccessfulItemHitTest(*this, rows.Items(index));
    if (Wants(Level::Box)) CalcHitTest(*result_.Row);
    return;
  }
  if (HitTestTables(column, tables, y)) return;
  // Rows in table cells are dropped, so that a point which the tables have declined cannot land in
  // a cell after all.
  std::vector<Row*> outside;
  for (Row* row : column.Rows())
    if (!row->IsTableCellRow()) outside.push_back(row);
  HitTestRows(outside, y);
}

bool BoxHitTestCalculator::HitTestTables(Column& column, const std::vector<TableViewInfo*>& tables,
                                         int32_t y) {
  TableViewInfo* nearest = nullptr;
  int32_t nearestDistance = INT32_MAX;
  for (TableViewInfo* table : tables) {
    const auto [top, bottom] = TableBand(*table);
    const int32_t distance = Distance(y, top, bottom);
    // The comparison is strict, so of two tables equally near the first one is kept.
    if (distance < nearestDistance) {
      nearest = table;
      nearestDistance = distance;
    }
  }
  if (!nearest) return false;
  if (nearestDistance > 0) {
    // Between a table and the text around it the nearer of the two is taken.
    if (Exact(8)) return false;
    // With a table at [100, 200) and a text row at [210, 230), y = 204 is 5 from the table and 6
    // from the row, so the table is kept. At y = 205 the distances are 6 and 5 and the row wins by
    // returning false. A tie stays with the table.
    for (Row* row : column.Rows())
      if (!row->IsTableCellRow() &&
          Distance(y, row->Bounds.Top, row->Bounds.Bottom) < nearestDistance)
        return false;
    const auto [top, bottom] = TableBand(*nearest);
    // The height is moved to the table's nearest edge, so 204 becomes 199 in that example, and the
    // search for the table row and cell starts from a height inside the table.
    y = std::clamp(y, top, bottom - 1);
  }
  return HitTestTable(column, *nearest, y);
}

bool BoxHitTestCalculator::HitTestTable(Column& column, TableViewInfo& table, int32_t y) {
  // The height comes from the parameter because the caller may have clamped it; only the
  // horizontal position is taken from the searched point.
  const core::Point point{point_.X, y};
  // The table row: its bounds hold the point's height, or it is the nearest.
  TableRowViewInfoBase* tableRow = nullptr;
  int32_t rowDistance = INT32_MAX;
  for (int32_t i = 0; i < table.Rows().Count(); ++i) {
    TableRowViewInfoBase* row = table.Rows()[i];
    if (!row) continue;
    const core::Rect bounds = row->GetBounds();
    const int32_t distance = Distance(y, bounds.Top, bounds.Bottom);
    if (distance < rowDistance) {
      tableRow = row;
      rowDistance = distance;
    }
  }
  // This exit comes before anything is written to the result, so a nested table that fails here
  // leaves the outer table's row and cell in place.
  if (!tableRow || (rowDistance > 0 && Exact(kExactTableRow))) return false;
  result_.TableRow = tableRow;
  result_.IncreaseDetailsLevel(Level::TableRow);
  if (!Wants(Level::TableCell)) return true;
  // The cell: among the cells spanning the height (a vertical merge's first cell spans all
  // its rows), the one holding the point, else the nearest by width.
  TableCellViewInfo* cell = nullptr;
  int32_t cellDistance = INT32_MAX;
  const TableCellVerticalAnchorCollection& anchors = table.Anchors();
  for (int32_t i = 0; i < table.Cells().Count(); ++i) {
    TableCellViewInfo* candidate = table.Cells()[i];
    // A cell's height runs between its two anchors and not along one table row; a cell with either
    // anchor missing cannot be placed and is skipped.
    const TableCellVerticalAnchor* top = anchors.GetItem(candidate->TopAnchorIndex());
    const TableCellVerticalAnchor* bottom = anchors.GetItem(candidate->BottomAnchorIndex());
    if (!top || !bottom) continue;
    // A cell that does not span the height gets a distance of at least 1073741823, so one that
    // does wins at any smaller horizontal distance. The capped addition brings the largest value
    // to 1610612734, which does not overflow and is still below the starting INT32_MAX, so such a
    // cell can be chosen when there is no other.
    const int32_t vertical = Distance(y, top->VerticalPosition(), bottom->VerticalPosition());
    const int32_t horizontal =
        Distance(point.X, candidate->Left(), candidate->Left() + std::max(candidate->Width(), 1));
    // Cells of other heights only when none spans this one.
    const int32_t distance =
        vertical > 0 ? INT32_MAX / 2 + std::min(vertical, INT32_MAX / 4) : horizontal;
    if (distance < cellDistance) {
      cell = candidate;
      cellDistance = distance;
    }
  }
  // The result is true even without a cell, since the table row has been registered; the caller
  // then does not look for text outside the table.
  if (!cell || (cellDistance > 0 && Exact(kExactTableCell))) return true;
  result_.TableCell = cell;
  result_.IncreaseDetailsLevel(Level::TableCell);
  // A table nested in the cell at that height.
  for (int32_t i = 0; i < cell->InnerTables().Count(); ++i) {
    TableViewInfo* nested = cell->InnerTables()[i];
    const auto [top, bottom] = TableBand(*nested);
    // The nested table must really span the height; the nearest one is not taken. When its search
    // succeeds, its row, and its cell if one is found, replace the outer ones in the result.
    if (y >= top && y < bottom && HitTestTable(column, *nested, y)) return true;
  }
  if (!Wants(Level::Row)) return true;
  std::vector<Row*> rows;
  // Rows that report another cell as theirs are filtered out, so only the text standing directly
  // in this cell is searched.
  for (Row* row : cell->GetRows(column))
    if (row->GetCellViewInfo() == cell) rows.push_back(row);
  HitTestRows(rows, y);
  return true;
}

// Each row is measured in turn, so the list need not be sorted. The first of equally near rows is
// kept, and a row that holds the height ends the loop.
void BoxHitTestCalculator::HitTestRows(const std::vector<Row*>& rows, int32_t y) {
  Row* hit = nullptr;
  int32_t hitDistance = INT32_MAX;
  for (Row* row : rows) {
    const int32_t distance = Distance(y, row->Bounds.Top, row->Bounds.Bottom);
    if (distance < hitDistance) {
      hit = row;
      hitDistance = distance;
      if (distance == 0) break;
    }
  }
  // An empty list ends here as well. The miss is registered directly, because a plain vector has
  // no collection to report it.
  if (!hit || (hitDistance > 0 && Exact(hit->HitTestAccuracy()))) {
    SetHitRow(nullptr);
    return;
  }
  // The row has to be in the result before the descent, as HitTestCharacters builds its detail row
  // from it.
  SetHitRow(hit);
  if (Wants(Level::Box)) CalcHitTest(*hit);
}

void BoxHitTestCalculator::ProcessBoxCollection(BoxCollection& boxes) {
  const int32_t index = boxes.Empty()
                            ? -1
                            : SearchBand(boxes.Count(), point_.X,
                                         Exact(boxes.First()->HitTestAccuracy()), [&](int32_t i) {
                                           const core::Rect& bounds = boxes.Items(i)->Bounds;
                                           return std::pair{bounds.Left, bounds.Right};
                                         });
  if (index < 0) {
    boxes.RegisterFailedItemHitTest(*this);
    return;
  }
  // The registration must come first, because the next step searches the box it has put into the
  // result.
  boxes.RegisterSuccessfulItemHitTest(*this, boxes.Items(index));
  if (Wants(Level::Character)) CalcHitTest(*result_.Box);
}

void BoxHitTestCalculator::HitTestCharacters(Box& box) {
  // The detail row is made from a row and one of its boxes, so characters cannot be searched when
  // the box was reached without a registered row.
  if (!result_.Row) return;
  DocumentLayout* layout = result_.GetDocumentLayout();
  CharacterLevelExporter exporter(result_.GetPieceTable(), layout->Measurer());
  // The characters are made on demand: the layout calls back with an empty detail row and the
  // exporter fills it for this one box. The detail row is owned here and has to live through the
  // character search that follows.
  const std::unique_ptr<DetailRow> detailRow = layout->CreateDetailRowForBox(
      *result_.Row, box, [&](DetailRow& detail) { exporter.ExportBox(box, detail); },
      result_.SuppressSuspendFormatting);
  ProcessCharacterBoxCollection(detailRow->Characters());
}

void BoxHitTestCalculator::ProcessCharacterBoxCollection(CharacterBoxCollection& characters) {
  // A box that exported no characters gives -1 and is registered as a miss. The characters must
  // run from left to right, as the search compares their horizontal bands.
  const int32_t index =
      characters.Empty() ? -1
                         : SearchBand(characters.Count(), point_.X,
                                      Exact(characters.First()->HitTestAccuracy()), [&](int32_t i) {
                                        const core::Rect& bounds = characters.Items(i)->Bounds;
                                        return std::pair{bounds.Left, bounds.Right};
                                      });
  if (index < 0)
    characters.RegisterFailedItemHitTest(*this);
  else
    characters.RegisterSuccessfulItemHitTest(*this, characters.Items(index));
}

}  // namespace qv::wp
