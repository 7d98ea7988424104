// Hit testing a printed document: every character (of the text and of a text box) maps from
// its layout position to its point and back, and tables of points (margins, the gap above the
// text, table cells, a merged cell, beside a table, headers and footers, a picture, a text
// box, turned or not, a paragraph frame) give the nodes the caret needs.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/positions/text_box_document_layout_position.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;
// Prints small documents and hit tests points on their pages, comparing the nodes found with those
// known from the layout. Print formats the model and keeps the printer, and HitTest then runs a
// calculator over one page of that printer's layout, so Print has to come first. The accuracy mask
// decides how a miss is treated: with 0 the nearest node is taken, while a set bit demands a real
// hit at its level and otherwise ends the search one level above. This constant sets the eight low
// bits, 255 in all. Expected values come from positions looked up by character, from tables of
// cases, or from boxes the tests place on the page themselves.
constexpr uint32_t kAllExact = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128;

class HitTestFixture : public ::testing::Test {
 protected:
  // Sets a page of 4320 by 8640 twips with margins of 720, which leaves 2880 by 7200 for text. The
  // small page makes forty short paragraphs run over more than one page.
  HitTestFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = FirstSection();
    section.Page().SetWidth(4320);
    section.Page().SetHeight(8640);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  Section& FirstSection() { return *static_cast<Section*>(model->Sections()->Items(0)); }
  Paragraph* ParagraphAt(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  TableCell* CellAt(Table* table, int32_t row, int32_t cell) const {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  // Replaces the printer and with it the layout, so pages, rows and boxes taken from an earlier
  // call must not be used after a new one.
  DocumentLayout& Print() {
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer->GetDocumentLayout();
  }
  // Dereferences the printer made by Print. The calculator fills the result through a reference,
  // so the result can outlive the request and the calculator, which are both local. With anyStory
  // false the search is for pieceTable alone; with true, the story under the point may replace it.
  std::unique_ptr<RichTextHitTestResultCore> HitTest(Page& page, CustomPieceTable* pieceTable,
                                                     core::Point point, L level, uint32_t accuracy,
                                                     bool anyStory = false) {
    RichTextHitTestRequest request;
    request.PieceTable = pieceTable;
    request.LogicalPoint = point;
    request.DetailsLevel = level;
    request.Accuracy = accuracy;
    request.SearchAnyPieceTable = anyStory;
    auto result =
        std::make_unique<RichTextHitTestResultCore>(printer->GetDocumentLayout(), pieceTable, -1);
    BoxHitTestCalculator calculator(request, *result);
    calculator.SetHitPage(&page);
    calculator.CalcHitTest(page);
    return result;
  }
  // Integer division drops the half, so a box from 10 to 11 gives 10, which still lies on its left
  // edge and not on the next box.
  static core::Point Centre(const core::Rect& bounds) {
    return {(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2};
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(HitTestFixture, EveryCharacterMapsToItsPointAndBack) {
  // Joins forty paragraphs with "\r" between them, none before the first, so no empty paragraph
  // arises. Double spaces, a tab and "ffi", which a font may draw as a ligature, make the
  // character widths uneven.
  core::String text;
  for (int p = 0; p < 40; ++p)
    text += (p ? u"\r" : u"") + core::String(u"office  words\tand ffi ") + core::IntToStr(p);
  story->InsertPlainText(0, text);
  DocumentLayout& layout = Print();
  ASSERT_GT(layout.Pages.Count(), 1);
  const int32_t end = story->DocumentEndLogPosition();
  for (int32_t logPosition = 0; logPosition < end; ++logPosition) {
    SCOPED_TRACE(logPosition);
    // The position is found from the character alone, without any point, so it is an independent
    // answer to compare the hit with.
    DocumentLayoutPosition position(&layout, story, logPosition);
    ASSERT_TRUE(position.Update(layout.Pages, L::Character));
    const core::Rect bounds = position.Character->Bounds;
    // Exact at every level from the character's centre; nearest from its left edge.
    for (const auto& [point, accuracy] : {std::pair{Centre(bounds), kAllExact},
                                          std::pair{core::Point{bounds.Left, bounds.Top}, 0u}}) {
      // Passes the page the position found, because the text runs over several pages and a point
      // alone does not tell which one is meant.
      auto hit = HitTest(*position.Page, story, point, L::Character, accuracy);
      ASSERT_EQ(hit->GetDetailsLevel(), L::Character);
      EXPECT_EQ(hit->PageArea, position.PageArea);
      EXPECT_EQ(hit->Column, position.Column);
      EXPECT_EQ(hit->Row, position.Row);
      EXPECT_EQ(hit->Box, position.Box);
      EXPECT_EQ(hit->LogPosition(), logPosition);
      EXPECT_EQ(hit->Character->Bounds, bounds);
    }
  }
  // Asked for less, the search stops there and the position is the row's first.
  DocumentLayoutPosition second(&layout, story, 30);
  // Position 30 is in the second paragraph: the first has 23 characters and a "\r", positions 0 to
  // 23, so the second starts at 24.
  ASSERT_TRUE(second.Update(layout.Pages, L::Row));
  auto row = HitTest(*second.Page, story, Centre(second.Row->Bounds), L::Row, kAllExact);
  EXPECT_EQ(row->GetDetailsLevel(), L::Row);
  EXPECT_EQ(row->Row, second.Row);
  // An empty Box shows that the search did not go below the level asked for, although the point
  // lies on the row.
  EXPECT_FALSE(row->Box);
  EXPECT_EQ(row->LogPosition(), second.Row->GetFirstPosition(story).LogPosition);
}

TEST_F(HitTestFixture, PointsOfAPageGiveTheNodesTheCaretNeeds) {
  // "intro", a 3 by 2 table whose left cells merge down all rows, then "outro"; a header and
  // a footer.
  story->InsertPlainText(0, u"intro\routro");
  // The table goes in at the start of "outro", which therefore becomes the paragraph after it.
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 3, 2);
  // Fills the cells from last to first, so an insertion does not shift the cells still to be
  // filled. The text names the cell: row 1, column 0 gets "r1c0".
  for (int32_t r = 2; r >= 0; --r)
    for (int32_t c = 1; c >= 0; --c)
      story->InsertText(ParagraphAt(CellAt(table, r, c)->StartParagraphIndex())->LogPosition(),
                        u"r" + core::IntToStr(r) + u"c" + core::IntToStr(c));
  CellAt(table, 0, 0)->SetVerticalMerging(MergingState::Restart);
  CellAt(table, 1, 0)->SetVerticalMerging(MergingState::Continue);
  CellAt(table, 2, 0)->SetVerticalMerging(MergingState::Continue);
  Section& section = FirstSection();
  section.Headers().Add(RichTextHeaderFooterType::Odd);
  section.Footers().Add(RichTextHeaderFooterType::Odd);
  auto* header = static_cast<PieceTable*>(
      section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  auto* footer = static_cast<PieceTable*>(
      section.Footers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  // Both texts must be in place before Print, as the header and footer areas are read from the
  // finished layout.
  header->InsertPlainText(0, u"head");
  footer->InsertPlainText(0, u"foot");
  DocumentLayout& layout = Print();
  // A single page lets one Page reference serve the whole table of points.
  ASSERT_EQ(layout.Pages.Count(), 1);
  Page& page = *layout.Pages[0];
  ASSERT_TRUE(page.Header() && page.Footer());
  Column& column = *page.Areas()[0]->Columns()[0];
  ASSERT_TRUE(column.InnerTables() && column.InnerTables()->Count() == 1);
  const TableViewInfo& info = *(*column.InnerTables())[0];
  const Row& intro = *column.Rows()[0];
  const Row& outro = *column.Rows().Last();
  // Finds the layout's view of a model cell by comparing cell pointers, and returns null when the
  // table has no view for it. The assertion below checks the two views the cases use.
  const auto cellView = [&](int32_t r, int32_t c) -> const TableCellViewInfo* {
    for (int32_t i = 0; i < info.Cells().Count(); ++i)
      if (info.Cells()[i]->Cell() == CellAt(table, r, c)) return info.Cells()[i];
    return nullptr;
  };
  const TableCellViewInfo* merged = cellView(0, 0);
  const TableCellViewInfo* right1 = cellView(1, 1);
  ASSERT_TRUE(merged && right1);
  const core::Rect right1Bounds = right1->GetBounds();
  // Bounds of the first box of text in the cell, as opposed to the cell's own bounds, which also
  // take in its margins. The two cases for the right cell need both.
  const core::Rect right1Text = right1->GetRows(column).front()->Boxes().First()->Bounds;
  // Half the height of the third row. A point here in the left column can give the merged cell
  // only if the search treats it as reaching down over the later rows.
  const int32_t row2Y = (info.Rows()[2]->GetBounds().Top + info.Rows()[2]->GetBounds().Bottom) / 2;
  // Five units inside the column, so that cases with the column bit set still hit it.
  const int32_t textLeft = column.Bounds.Left + 5;
  const auto firstOf = [&](const TableCellViewInfo* cell) {
    return ParagraphAt(cell->Cell()->StartParagraphIndex())->LogPosition();
  };
  // Works for a story passed in, such as the header's, where ParagraphAt reads the main story
  // only.
  const auto paragraphStart = [&](PieceTable* s, int32_t i) {
    return s->Paragraphs().GetItem(i)->LogPosition();
  };

  // One point with the outcome expected of it. A null cell means the hit must lie outside table
  // cells, except at the TableRow level, where it means that the row was found but no cell in it.
  struct Case {
    const char* name;
    PieceTable* pieceTable;
    core::Point point;
    uint32_t accuracy;
    bool anyStory;
    L level;                        // reached
    const TableCellViewInfo* cell;  // at the level reached
    CustomPieceTable* storyHit;
    int32_t logPosition;  // -2: not checked
  };
  const int32_t introY = Centre(intro.Bounds).Y;
  // Several cases come in pairs that share a point and differ only in accuracy. For the left
  // margin, 0 takes the nearest column and goes down to the character at position 0, while 4
  // insists on the column and stops at PageArea. In the same way 2 ends at Page, 8 at Column and
  // kExactTableCell at TableRow.
  const Case cases[] = {
      // The left margin at the first row: the nearest column, the row, its first character.
      {"left margin",
       story,
       {page.Bounds.Left + 2, introY},
       0,
       false,
       L::Character,
       nullptr,
       story,
       0},
      {"left margin, exact column",
       story,
       {page.Bounds.Left + 2, introY},
       4,
       false,
       L::PageArea,
       nullptr,
       story,
       -2},
      // Above the first row (the top margin): the first row unless rows must be hit.
      {"above the text",
       story,
       {textLeft, intro.Bounds.Top - 3},
       0,
       false,
       L::Character,
       nullptr,
       story,
       0},
      {"above the text, exact row",
       story,
       {textLeft, intro.Bounds.Top - 3},
       8,
       false,
       L::Column,
       nullptr,
       story,
       -2},
      // Inside cells: the cell and its first character; the merged cell at the last row's
      // height.
      {"right cell",
       story,
       {right1Text.Left + 1, Centre(right1Text).Y},
       kAllExact,
       false,
       L::Character,
       right1,
       story,
       firstOf(right1)},
      {"right cell, left margin",
       story,
       {right1Bounds.Left + 1, Centre(right1Text).Y},
       0,
       false,
       L::Character,
       right1,
       story,
       firstOf(right1)},
      {"merged cell at row 3",
       story,
       {merged->Left() + 2, row2Y},
       0,
       false,
       L::Character,
       merged,
       story,
       -2},
      // Right of the table at a row's height: the nearest cell, or only the table row.
      {"beside the table",
       story,
       {right1Bounds.Right + 40, Centre(right1Bounds).Y},
       0,
       false,
       L::Character,
       right1,
       story,
       -2},
      {"beside the table, exact cell",
       story,
       {right1Bounds.Right + 40, Centre(right1Bounds).Y},
       BoxHitTestCalculator::kExactTableCell,
       false,
       L::TableRow,
       nullptr,
       story,
       -2},
      // The last row below the table.
      {"after the table",
       story,
       {textLeft, Centre(outro.Bounds).Y},
       kAllExact,
       false,
       L::Character,
       nullptr,
       story,
       outro.GetFirstPosition(story).LogPosition},
      // Headers and footers: by the story asked, or under the point for any story.
      {"header, any story",
       story,
       {textLeft, Centre(page.Header()->Bounds).Y},
       0,
       true,
       L::Character,
       nullptr,
       header,
       paragraphStart(header, 0)},
      {"footer, any story",
       story,
       {textLeft, Centre(page.Footer()->Bounds).Y},
       0,
       true,
       L::Character,
       nullptr,
       footer,
       paragraphStart(footer, 0)},
      {"footer story from the body",
       footer,
       {textLeft, introY},
       0,
       false,
       L::Character,
       nullptr,
       footer,
       paragraphStart(footer, 0)},
      {"footer story from the body, exact area",
       footer,
       {textLeft, introY},
       2,
       false,
       L::Page,
       nullptr,
       footer,
       -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = HitTest(page, c.pieceTable, c.point, L::Character, c.accuracy, c.anyStory);
    EXPECT_EQ(hit->GetDetailsLevel(), c.level);
    // The result starts out with the story asked for, so the header and footer cases with any
    // story allowed also prove that it was switched.
    EXPECT_EQ(hit->PieceTable(), c.storyHit);
    // Levels are compared by their order, so a case reaching Character is checked for its cell and
    // its row as well.
    if (c.level >= L::TableCell) EXPECT_EQ(hit->TableCell, c.cell);
    if (c.level == L::TableRow) {
      EXPECT_FALSE(hit->TableCell);
      EXPECT_TRUE(hit->TableRow);
    }
    if (c.level >= L::Row && c.cell) EXPECT_EQ(hit->Row->GetCellViewInfo(), c.cell);
    // Keeps a point beside or after the table from being answered with a row that belongs to a
    // cell.
    if (c.level >= L::Row && !c.cell) EXPECT_FALSE(hit->Row->IsTableCellRow());
    if (c.logPosition != -2) EXPECT_EQ(hit->LogPosition(), c.logPosition);
  }
  // A hit keeps its table row (with the row's view info), cell and row while the column
  // drops the table.
  auto inCell = HitTest(page, story, {right1Text.Left + 1, Centre(right1Text).Y}, L::Row, 0);
  // The hit has to be made before this removal. The checks after it go by the model's table and
  // cell and not by info or right1, which came from the column's table list.
  column.RemoveTableViewInfoWithContent((*column.InnerTables())[0]);
  ASSERT_TRUE(inCell->TableRow && inCell->TableCell && inCell->Row);
  EXPECT_EQ(inCell->TableRow->GetTableViewInfo()->GetTable(), table);
  EXPECT_EQ(inCell->TableCell->Cell(), CellAt(table, 1, 1));
  EXPECT_EQ(inCell->Row->GetCellViewInfo(), inCell->TableCell);
}

TEST_F(HitTestFixture, FloatingObjectsAndTextBoxesAreHitOverTheText) {
  story->InsertPlainText(0, u"body text under a picture\rsecond paragraph");
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(0);
  TextBoxContentType* textBox = TextBoxContentType::Create(model.get());
  PieceTable& boxStory = *textBox->GetPieceTable();
  boxStory.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  boxStory.InsertPlainText(0, u"boxed words\rmore");
  // Set before Print, so the anchor already has its text box when the page is formatted.
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, textBox));
  DocumentLayout& layout = Print();
  Page& page = *layout.Pages[0];
  const Row& body = *page.Areas()[0]->Columns()[0]->Rows()[0];
  // The text box below the body text and a picture over its first row, as the floating-object
  // layout places them; the box's text laid into its content bounds.
  const core::Rect content{410, 1210, 790, 1490};
  // The box is built by hand at fixed places, so the expected points do not depend on where the
  // layout would put it. Bounds run from 400 to 800 and from 1200 to 1500; the content lies 10
  // units inside on all four sides.
  auto* box = new FloatingObjectBox();
  box->AnchorRun = anchor;
  box->Bounds = {400, 1200, 800, 1500};
  box->ContentBounds = content;
  // Lays the text out in page coordinates: the column starts at 410, 1210, measures 380 by 280,
  // and formatting is given the bottom 1490. Rows of the box can therefore be compared with points
  // of the page without any conversion.
  TextBoxFloatingObjectContentPrinter boxPrinter(*textBox, *printer->Measurer(), &page);
  boxPrinter.SetColumnLocation({content.Left, content.Top});
  boxPrinter.SetColumnSize({content.Width(), content.Height()});
  boxPrinter.Format(content.Bottom);
  // The box takes over the layout from the printer, which is why the area and row below are read
  // through the box.
  box->SetDocumentLayout(boxPrinter.TakeDocumentLayout());
  page.FloatingObjects().Add(box);
  // The picture covers the body row's full height from 100 to 200 units right of its start. It
  // needs no anchor for these cases, only bounds and a place in the foreground list.
  auto* picture = new FloatingObjectBox();
  picture->Bounds = {body.Bounds.Left + 100, body.Bounds.Top, body.Bounds.Left + 200,
                     body.Bounds.Bottom};
  page.ForegroundFloatingObjects().Add(picture);
  PageArea* boxArea = static_cast<DocumentLayout*>(box->DocumentLayout())->Pages[0]->Areas()[0];
  const Row& boxRow = *boxArea->Columns()[0]->Rows()[0];

  // Here object is always compared, so null means that no floating object may be reported. A null
  // row means only that the row is not checked.
  struct Case {
    const char* name;
    CustomPieceTable* pieceTable;
    core::Point point;
    uint32_t accuracy;
    bool anyStory;
    L level;
    const FloatingObjectBox* object;
    CustomPieceTable* storyHit;
    const Row* row;
  };
  const core::Point inBox = Centre(boxRow.Boxes().First()->Bounds);
  const core::Point onPicture = Centre(picture->Bounds);
  // Two units from the row's start, clear of the picture, which begins at 100.
  const core::Point onBody = {body.Bounds.Left + 2, Centre(body.Bounds).Y};
  // The object hit and the text found are separate answers. Over the picture the object is the
  // picture, yet the row is the body's beneath it. Inside the box with only the main story
  // allowed, the box is reported but the story stays the main one. Asked for the box's story from
  // the body, the search gives the box's row and no object.
  const Case cases[] = {
      {"text box, any story", story, inBox, 0, true, L::Character, box, &boxStory, &boxRow},
      {"text box story from the body", &boxStory, onBody, 0, false, L::Character, nullptr,
       &boxStory, &boxRow},
      {"text box story from the body, exact area", &boxStory, onBody, 2, false, L::Page, nullptr,
       &boxStory, nullptr},
      {"picture over the body", story, onPicture, kAllExact, false, L::Character, picture, story,
       &body},
      {"picture over the body, any story", story, onPicture, 0, true, L::Character, picture, story,
       &body},
      {"text box, main story", story, inBox, 0, false, L::Character, box, story, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = HitTest(page, c.pieceTable, c.point, L::Character, c.accuracy, c.anyStory);
    EXPECT_EQ(hit->GetDetailsLevel(), c.level);
    EXPECT_EQ(hit->FloatingObjectBox.Get(), c.object);
    if (c.object) EXPECT_EQ(hit->FloatingObjectBoxPage, &page);
    EXPECT_EQ(hit->PieceTable(), c.storyHit);
    if (c.row) EXPECT_EQ(hit->Row.Get(), c.row);
  }
  // Every character of the text box: its position is found through the anchor's page and
  // the box's layout, and its point hit back.
  for (int32_t logPosition = 0; logPosition < boxStory.DocumentEndLogPosition(); ++logPosition) {
    SCOPED_TRACE(logPosition);
    std::unique_ptr<DocumentLayoutPosition> position =
        layout.CreateLayoutPosition(&boxStory, logPosition, -1);
    // A position in a text box's story must be of this type, since its page and its area come from
    // two layouts: the page is the one holding the box, the area belongs to the box's own layout.
    ASSERT_NE(dynamic_cast<TextBoxDocumentLayoutPosition*>(position.get()), nullptr);
    ASSERT_TRUE(position->Update(layout.Pages, L::Character));
    EXPECT_EQ(position->Page, &page);
    EXPECT_EQ(position->PageArea.Get(), boxArea);
    auto hit =
        HitTest(page, &boxStory, Centre(position->Character->Bounds), L::Character, kAllExact);
    EXPECT_EQ(hit->LogPosition(), logPosition);
  }
  // Turned half round about its centre, the box's text is found from the turned point.
  auto upright = HitTest(page, story, inBox, L::Character, 0, true);
  const core::Point firstCharacter = Centre(upright->Character->Bounds);
  box->SetPieceTable(story);
  box->SetActualSizeBounds(box->Bounds);
  anchor->GetShape().SetRotation(180 * 60000);
  const core::Rect& turned = box->Bounds;
  // A half turn mirrors a point through the centre, so each coordinate becomes the sum of the two
  // edges minus itself. With edges at 400 and 800, an X of 450 becomes 750; with 1200 and 1500, a
  // Y of 1230 becomes 1470.
  const core::Point across{turned.Left + turned.Right - firstCharacter.X,
                           turned.Top + turned.Bottom - firstCharacter.Y};
  auto rotated = HitTest(page, story, across, L::Character, 0, true);
  EXPECT_EQ(rotated->FloatingObjectBox.Get(), box);
  EXPECT_EQ(rotated->PieceTable(), &boxStory);
  EXPECT_EQ(rotated->Row.Get(), &boxRow);
  // The same character as before the turn, which shows that the point was turned back before the
  // box's text was searched.
  EXPECT_EQ(rotated->LogPosition(), upright->LogPosition());
  anchor->GetShape().SetRotation(0);
  // Past the story's end, and for a box no page holds, nothing.
  std::unique_ptr<DocumentLayoutPosition> after =
      layout.CreateLayoutPosition(&boxStory, boxStory.DocumentEndLogPosition() + 1, -1);
  // Even the Page level fails here, because the position lies one beyond the end of the story.
  EXPECT_FALSE(after->Update(layout.Pages, L::Page));
  // The layout placed the anchor's own box as well: no list may hold one.
  page.FloatingObjects().Clear();
  page.ForegroundFloatingObjects().Clear();
  page.BackgroundFloatingObjects().Clear();
  std::unique_ptr<DocumentLayoutPosition> gone = layout.CreateLayoutPosition(&boxStory, 0, -1);
  EXPECT_FALSE(gone->Update(layout.Pages, L::PageArea));
  // PageArea was asked for, but without a box on a page there is no layout to take an area from,
  // so the level stays at Page.
  EXPECT_EQ(gone->GetDetailsLevel(), L::Page);
}

TEST_F(HitTestFixture, AParagraphFrameIsSearchedInItsOwnLayout) {
  story->InsertPlainText(0, u"framed words\rbody text");
  DocumentLayout& layout = Print();
  Page& page = *layout.Pages[0];
  // The frame's own layout of the story, laid into the frame as the rows controller does.
  SimpleDocumentPrinter framePrinter(*model);
  // The column matches the frame's bounds set below: 300 plus 400 gives the right edge 700, and
  // 1000 plus 400 the bottom 1400.
  framePrinter.SetColumnLocation({300, 1000});
  framePrinter.SetColumnSize({400, 400});
  framePrinter.Format();
  // Taken before the layout passes to the frame and used after it, so the handover has to keep the
  // same row objects.
  const Row& frameRow = *(*framePrinter.Columns())[0]->Rows()[0];
  auto* frame = new ParagraphFrameBox(story, 0);
  frame->Bounds = {300, 1000, 700, 1400};
  frame->SetDocumentLayout(framePrinter.TakeDocumentLayout());
  page.ParagraphFrames().Add(frame);
  const core::Point inFrame = Centre(frameRow.Boxes().First()->Bounds);
  // Both settings must give the same row, as the framed text belongs to the main story itself and
  // no other story is involved.
  for (const bool anyStory : {false, true}) {
    auto hit = HitTest(page, story, inFrame, L::Character, kAllExact, anyStory);
    EXPECT_EQ(hit->GetDetailsLevel(), L::Character);
    // The story is laid out twice, once on the page and once in the frame, so only the identity of
    // the row tells which layout was searched.
    EXPECT_EQ(hit->Row.Get(), &frameRow);
    EXPECT_EQ(hit->Box.Get(), frameRow.Boxes().First());
  }
  // Points beside the frame keep to the page's own rows.
  const Row& pageRow = *page.Areas()[0]->Columns()[0]->Rows()[0];
  // Accuracy 0 allows the nearest node, so this also shows that a frame elsewhere on the page does
  // not draw the hit to itself.
  auto beside = HitTest(page, story, Centre(pageRow.Bounds), L::Row, 0);
  EXPECT_EQ(beside->Row.Get(), &pageRow);
}

}  // namespace
}  // namespace qv::wp
