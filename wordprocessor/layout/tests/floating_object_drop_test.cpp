// Dropping a dragged floating object over a hand-built page layout behind a fake view
// (anchor placement, offsets, alignment replaced, table cells, field result ends, refused
// moves, undo), and finding a position's page and row in the layout.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/layout/floating/floating_object_layout_modifier.h"
#include "wordprocessor/layout/floating/floating_object_placement.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

using HAlign = RichTextShapeHorizontalAlignment;
using VAlign = RichTextShapeVerticalAlignment;
using HPos = RichTextShapeRelativeHorizontalPosition;
using VPos = RichTextShapeRelativeVerticalPosition;
using Wrap = DrawingObjectTextWrapType;

// The view's pages: page i lies at physical y = i * kPageStride, its logical points are
// relative to its top-left corner. Each page has one area with one column; row k of a
// column spans logical y from kRowTop + k * kRowHeight.
constexpr int32_t kPageStride = 1500;
constexpr int32_t kRowTop = 100;
constexpr int32_t kRowHeight = 50;
const core::Rect kPageBounds{0, 0, 1200, 1400};
const core::Rect kClientBounds{100, 100, 1100, 1300};
const core::Rect kColumnBounds{150, 100, 1050, 1300};

// Hit-tests by geometry alone: the page under the point, its only column, the row whose
// band holds the point (the last row below them all), the row's table cell.
class FakeDropView : public RichTextView {
 public:
  wp::DocumentLayout& DocumentLayout() const override { return layout_; }
  std::unique_ptr<RichTextHitTestResultCore> HitTest(
      const RichTextHitTestRequest& request) override {
    Requests.push_back(request);
    if (!HitsSomething) return nullptr;
    Page* page = PageAt(request.PhysicalPoint);
    if (!page) return nullptr;
    auto result = std::make_unique<RichTextHitTestResultCore>(&layout_, request.PieceTable, 0);
    result->PhysicalPoint = request.PhysicalPoint;
    result->LogicalPoint = {request.PhysicalPoint.X,
                            request.PhysicalPoint.Y - page->PageIndex * kPageStride};
    result->Page = page;
    result->IncreaseDetailsLevel(DocumentLayoutDetailsLevel::Page);
    if (page->Areas().Empty()) return result;
    result->PageArea = page->Areas().First();
    result->Column = result->PageArea->Columns().First();
    result->IncreaseDetailsLevel(DocumentLayoutDetailsLevel::Column);
    for (Row* row : result->Column->Rows()) {
      result->Row = row;
      if (row->Bounds.Bottom > result->LogicalPoint.Y) break;
    }
    if (!result->Row) return result;
    result->TableCell = result->Row->GetCellViewInfo();
    result->IncreaseDetailsLevel(DocumentLayoutDetailsLevel::Row);
    return result;
  }
  PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point point, bool) override {
    Page* page = PageAt(point);
    if (!page) return nullptr;
    if (ViewInfoPage >= 0) return pageViewInfos_[static_cast<size_t>(ViewInfoPage)].get();
    return pageViewInfos_[static_cast<size_t>(page->PageIndex)].get();
  }

  // Pages of rows, each row a range of log positions (both ends shown); a row may lie in a
  // table cell.
  struct RowRange {
    int32_t First;
    int32_t Last;
    TableCellViewInfo* Cell = nullptr;
  };
  void Lay(PieceTable* story, const std::vector<std::vector<RowRange>>& pages) {
    layout_.Pages.Clear();
    pageViewInfos_.clear();
    for (const auto& rows : pages) {
      auto* page = new Page();
      page->Bounds = kPageBounds;
      page->ClientBounds = kClientBounds;
      page->PageIndex = layout_.Pages.Count();
      page->PageOrdinal = page->PageIndex + 1;
      auto* area = new PageArea(story->ContentType(), nullptr);
      area->Bounds = kClientBounds;
      auto* column = new Column();
      column->Bounds = kColumnBounds;
      for (const RowRange& range : rows) {
        Row* row = range.Cell ? new TableCellRow(range.Cell) : new Row();
        const int32_t top = kRowTop + kRowHeight * column->Rows().Count();
        row->Bounds = {kColumnBounds.Left, top, kColumnBounds.Right, top + kRowHeight};
        auto* box = new TextBox();
        box->SetStartPos(ToFormatter(story, range.First));
        box->SetEndPos(ToFormatter(story, range.Last));
        row->Boxes().Add(box);
        column->Rows().Add(row);
      }
      area->Columns().Add(column);
      page->Areas().Add(area);
      pageViewInfos_.push_back(std::make_unique<PageViewInfo>(page));
      layout_.Pages.Add(page);
    }
  }
  Row& RowAt(int32_t page, int32_t row) const {
    return *layout_.Pages.Items(page)->Areas().Items(0)->Columns().Items(0)->Rows().Items(row);
  }

  bool HitsSomething = true;
  // The page the view reports under every point, when not negative.
  int32_t ViewInfoPage = -1;
  std::vector<RichTextHitTestRequest> Requests;

 private:
  static FormatterPosition ToFormatter(PieceTable* story, int32_t logPosition) {
    const DocumentModelPosition p = DocumentModelPosition::FromLogPosition(story, logPosition);
    return FormatterPosition::Create(p.RunIndex, p.RunOffset(), 0);
  }
  Page* PageAt(core::Point point) const {
    const int32_t index = point.Y / kPageStride;
    if (point.Y < 0 || index >= layout_.Pages.Count()) return nullptr;
    return layout_.Pages.Items(index);
  }

  mutable wp::DocumentLayout layout_{nullptr, nullptr};
  std::vector<std::unique_ptr<PageViewInfo>> pageViewInfos_;
};

class FakeDropControl : public IRichTextControl {
 public:
  explicit FakeDropControl(RichTextView* view) : view_(view) {}
  RichTextView* ActiveView() const override { return view_; }

 private:
  RichTextView* view_;
};

// Records the hook's calls.
class DropHookModel : public DocumentModel {
 public:
  DropHookModel() { CreateModel(); }
  ~DropHookModel() override { DestroyModel(); }
  void BeforeFloatingObjectDrop(int32_t oldLogPosition, int32_t newLogPosition,
                                CustomPieceTable*) override {
    Drops.emplace_back(oldLogPosition, newLogPosition);
  }
  std::vector<std::pair<int32_t, int32_t>> Drops;
};

class FloatingDropFixture : public ::testing::Test {
 protected:
  FloatingDropFixture() : story(static_cast<PieceTable*>(model.MainPart())) {}

  // Paragraphs of the texts, each text a run of its own.
  void Write(const std::vector<std::vector<String>>& paragraphs) {
    for (size_t p = 0; p < paragraphs.size(); ++p) {
      if (p > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      for (const String& text : paragraphs[p]) {
        model.ResetMerging();
        story->InsertText(story->DocumentEndLogPosition(), text);
      }
    }
  }
  FloatingObjectAnchorRun* AddAnchor(int32_t logPosition) {
    FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(logPosition);
    run->GetFloatingObjectProperties().SetOffset({1000, 500});
    return run;
  }
  int32_t RunIndexOf(const FloatingObjectAnchorRun* run) const {
    return story->CalculateRunIndex(run, -1);
  }
  int32_t LogPositionOf(const FloatingObjectAnchorRun* run) const {
    return story->GetRunLogPosition(run);
  }
  // Drops the object so that its top-left corner moves from `from` to `to` (page logical
  // points on page `page`).
  void Drop(FloatingObjectAnchorRun* run, core::Point from, core::Point to, int32_t page = 0) {
    FloatingObjectLayoutModifier modifier(&control, RunIndexOf(run), run);
    modifier.SetOldTopLeftCorner(from);
    modifier.SetCurrentTopLeftCorner(to);
    modifier.SetMinAffectedRunIndex(RunIndexOf(run));
    modifier.Commit({to.X, to.Y + page * kPageStride});
  }
  // Layout units are 1/300 inch: 5 of them are 24 twips.
  static int32_t Twips(int32_t layoutUnits) { return layoutUnits * 24 / 5; }

  DropHookModel model;
  PieceTable* story;
  FakeDropView view;
  FakeDropControl control{&view};
};

TEST_F(FloatingDropFixture, AnAnchorAtTheHitParagraphsStartOnlyShiftsTheOffsets) {
  ASSERT_EQ(model.ToDocumentLayoutUnitConverter()->ToModelUnits(300), 1440);
  // "first" | [anchor] "second": the anchor is at 6, the start of the second paragraph.
  Write({{u"first"}, {u"second"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(6);
  view.Lay(story, {{{0, 5}, {6, 13}}});
  const int32_t steps = model.History()->Count();
  Drop(anchor, {200, 150}, {260, 170});
  EXPECT_EQ(LogPositionOf(anchor), 6);
  EXPECT_EQ(anchor->GetFloatingObjectProperties().Offset(),
            (core::Point{1000 + Twips(60), 500 + Twips(20)}));
  EXPECT_FALSE(anchor->ExcludeFromLayout());
  EXPECT_EQ(model.Drops, (std::vector<std::pair<int32_t, int32_t>>{{6, 6}}));
  // The request: the anchor's story, the point, down to the row, nothing strict.
  ASSERT_EQ(view.Requests.size(), 1u);
  EXPECT_EQ(view.Requests[0].PieceTable, story);
  EXPECT_EQ(view.Requests[0].PhysicalPoint, (core::Point{260, 170}));
  EXPECT_EQ(view.Requests[0].DetailsLevel, DocumentLayoutDetailsLevel::Row);
  EXPECT_TRUE(view.Requests[0].IgnoreInvalidAreas);
  EXPECT_FALSE(view.Requests[0].SearchAnyPieceTable);
  // One undo step puts the offsets back.
  EXPECT_EQ(model.History()->Count(), steps + 1);
  model.Undo();
  EXPECT_EQ(anchor->GetFloatingObjectProperties().Offset(), (core::Point{1000, 500}));
}

TEST_F(FloatingDropFixture, AnAnchorInsideTheHitParagraphMovesToItsStart) {
  // "ab" [anchor] "cd" | "ef" "gh": the anchor at 2 is dropped onto the second paragraph's
  // row; "ab" and "cd" are joined once it has left.
  Write({{u"ab", u"cd"}, {u"ef", u"gh"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(2);
  ASSERT_EQ(story->Runs().Count(), 7);  // ab, anchor, cd, mark, ef, gh, mark
  view.Lay(story, {{{0, 5}, {6, 10}}});
  const int32_t steps = model.History()->Count();
  Drop(anchor, {200, 100}, {300, 160});
  EXPECT_EQ(LogPositionOf(anchor), 5);  // "abcd\r" then the anchor
  EXPECT_EQ(anchor->Paragraph(), story->Paragraphs().GetItem(1));
  EXPECT_EQ(RunIndexOf(anchor), 2);
  EXPECT_EQ(story->GetRunText(0), u"abcd");
  // The offsets measure from the page (the default position types) to the hit point, the
  // vertical one from the top of the anchor's new row.
  const FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  EXPECT_EQ(properties.HorizontalOffset(), Twips(300 - kPageBounds.Left));
  EXPECT_EQ(properties.VerticalOffset(), Twips(160 - kPageBounds.Top));
  EXPECT_FALSE(properties.LayoutInTableCell());
  EXPECT_TRUE(properties.UseLayoutInTableCell());
  // One undo step: the anchor back in the middle of "ab" "cd", the offsets as they were.
  EXPECT_EQ(model.History()->Count(), steps + 1);
  model.Undo();
  EXPECT_EQ(LogPositionOf(anchor), 2);
  EXPECT_EQ(story->Runs().GetItem(1), anchor);
  EXPECT_EQ(story->GetRunText(0), u"ab");
  EXPECT_EQ(properties.Offset(), (core::Point{1000, 500}));
  model.Redo();
  EXPECT_EQ(LogPositionOf(anchor), 5);
  EXPECT_EQ(story->GetRunText(0), u"abcd");
}

TEST_F(FloatingDropFixture, TheOffsetFollowsThePositionTypesReference) {
  // The row of the drop is the second one (top 150); the point is (400, 170).
  struct Case {
    HPos Horizontal;
    VPos Vertical;
    int32_t ExpectedX;  // layout units
    int32_t ExpectedY;
  };
  const Case cases[] = {
      {HPos::Page, VPos::Page, 400 - kPageBounds.Left, 170 - kPageBounds.Top},
      {HPos::Character, VPos::Line, 0, 170 - 150},
      {HPos::Column, VPos::Paragraph, 400 - kColumnBounds.Left, 170 - 150},
      {HPos::Margin, VPos::Margin, 400 - kClientBounds.Left, 170 - kColumnBounds.Top},
      {HPos::RightMargin, VPos::BottomMargin, 400 - kClientBounds.Right, 170 - kPageBounds.Bottom},
      {HPos::OutsideMargin, VPos::OutsideMargin, 400 - kClientBounds.Right, 170 - kPageBounds.Top},
      {HPos::InsideMargin, VPos::TopMargin, 400 - kPageBounds.Left, 170 - kPageBounds.Top},
  };
  // "a" [anchor] "b" | "cd": each drop moves the anchor to 4, the start of "cd"; undo
  // brings it back for the next case.
  Write({{u"ab"}, {u"cd"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(1);
  FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Horizontal));
    properties.SetHorizontalPositionType(c.Horizontal);
    properties.SetVerticalPositionType(c.Vertical);
    view.Lay(story, {{{0, 3}, {4, 6}}});
    Drop(anchor, {0, 0}, {400, 170});
    EXPECT_EQ(LogPositionOf(anchor), 3);
    EXPECT_EQ(properties.HorizontalOffset(), Twips(c.ExpectedX));
    EXPECT_EQ(properties.VerticalOffset(), Twips(c.ExpectedY));
    EXPECT_EQ(properties.HorizontalPositionType(), c.Horizontal);
    model.Undo();
    ASSERT_EQ(LogPositionOf(anchor), 1);
  }
}

TEST_F(FloatingDropFixture, AnAlignedObjectGetsOffsetsFromTheColumnAndTheParagraph) {
  Write({{u"ab"}, {u"cd"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(1);
  FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  properties.SetHorizontalPositionAlignment(HAlign::Center);
  properties.SetVerticalPositionAlignment(VAlign::Bottom);
  view.Lay(story, {{{0, 3}, {4, 6}}});
  Drop(anchor, {500, 120}, {400, 170});
  EXPECT_EQ(LogPositionOf(anchor), 3);
  EXPECT_EQ(properties.HorizontalPositionAlignment(), HAlign::None);
  EXPECT_EQ(properties.HorizontalPositionType(), HPos::Column);
  EXPECT_EQ(properties.HorizontalOffset(), Twips(400 - kColumnBounds.Left));
  EXPECT_EQ(properties.VerticalPositionAlignment(), VAlign::None);
  EXPECT_EQ(properties.VerticalPositionType(), VPos::Paragraph);
  EXPECT_EQ(properties.VerticalOffset(), Twips(170 - 150));

  // Staying where it is, an aligned object is converted the same way (not shifted).
  properties.SetHorizontalPositionAlignment(HAlign::Right);
  properties.SetVerticalPositionAlignment(VAlign::Top);
  view.Lay(story, {{{0, 2}, {3, 6}}});
  Drop(anchor, {400, 170}, {450, 180});
  EXPECT_EQ(LogPositionOf(anchor), 3);
  EXPECT_EQ(properties.HorizontalPositionType(), HPos::Column);
  EXPECT_EQ(properties.HorizontalOffset(), Twips(450 - kColumnBounds.Left));
  EXPECT_EQ(properties.VerticalPositionType(), VPos::Paragraph);
  EXPECT_EQ(properties.VerticalOffset(), Twips(180 - 150));
}

TEST_F(FloatingDropFixture, ALaterPageWithoutAParagraphStartTakesTheNextParagraph) {
  // "aaaa" [anchor] | "bbbbbbbb" split over pages 0 and 1 | "cc": a drop on page 1's first
  // row (a paragraph that began on page 0) anchors at "cc".
  Write({{u"aaaa"}, {u"bbbb", u"bbbb"}, {u"cc"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(4);
  // 0-3 aaaa, 4 anchor, 5 mark, 6-13 b, 14 mark, 15-16 cc, 17 mark.
  view.Lay(story, {{{0, 5}, {6, 9}}, {{10, 14}, {15, 17}}});
  Drop(anchor, {200, 100}, {300, 110}, 1);
  EXPECT_EQ(LogPositionOf(anchor), 14);
  EXPECT_EQ(anchor->Paragraph(), story->Paragraphs().GetItem(2));
  EXPECT_EQ(story->GetRunText(0), u"aaaa");  // nothing left to join with the mark
  EXPECT_EQ(anchor->GetFloatingObjectProperties().VerticalOffset(), Twips(110 - kPageBounds.Top));
}

TEST_F(FloatingDropFixture, ALaterPageWithNoParagraphStartTakesItsFirstPosition) {
  // "aaaa" [anchor] | "bbbb" "bbbb" "bbbb" over three pages: the middle page starts no
  // paragraph, so the anchor goes to the first position of that page.
  Write({{u"aaaa"}, {u"bbbb", u"bbbb", u"bbbb"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(4);
  // 0-3 aaaa, 4 anchor, 5 mark, 6-17 b, 18 mark.
  view.Lay(story, {{{0, 5}, {6, 9}}, {{10, 13}}, {{14, 18}}});
  Drop(anchor, {200, 100}, {300, 110}, 1);
  EXPECT_EQ(LogPositionOf(anchor), 9);  // page 0 ended at 9, the anchor left 4
  EXPECT_EQ(RunIndexOf(anchor), 3);     // aaaa, mark, bbbb, anchor
  EXPECT_EQ(anchor->Paragraph(), story->Paragraphs().GetItem(1));
}

TEST_F(FloatingDropFixture, AnAnchorAlreadyOnThePageBeforeTheHitRowStays) {
  // The anchor sits in a paragraph that runs on from page 0 into page 1: dropping it on a
  // later row of page 1 (where no paragraph starts) keeps it and shifts the offsets.
  Write({{u"aaaa"}, {u"bbbb", u"bbbb", u"bbbb"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(11);
  // 0-3 aaaa, 4 mark, 5-10 b, 11 anchor, 12-17 b, 18 mark.
  view.Lay(story, {{{0, 4}, {5, 8}}, {{9, 12}, {13, 16}}, {{17, 18}}});
  Drop(anchor, {200, 110}, {210, 160}, 1);
  EXPECT_EQ(LogPositionOf(anchor), 11);
  EXPECT_EQ(anchor->GetFloatingObjectProperties().Offset(),
            (core::Point{1000 + Twips(10), 500 + Twips(50)}));
}

TEST_F(FloatingDropFixture, ADropIntoATableCellLaysOutInTheCellAndMeasuresFromIt) {
  Write({{u"ab"}, {u"cd"}, {u"ef"}});
  story->ConvertParagraphsToTable(1, 1, 1);
  FloatingObjectAnchorRun* anchor = AddAnchor(0);
  const int32_t cellStart = story->Paragraphs().GetItem(1)->LogPosition();
  ASSERT_TRUE(story->Paragraphs().GetItem(1)->IsInCell());
  ASSERT_FALSE(story->Paragraphs().GetItem(0)->IsInCell());

  // The cell's part between anchors at 150 and 200, from 500 to 900.
  TableCell* modelCell = story->Tables().Items(0)->Rows().First()->Cells().First();
  const Counted<TableViewInfo> tableViewInfo(
      new TableViewInfo(modelCell->GetTable(), nullptr, nullptr, nullptr, 0, nullptr, true));
  tableViewInfo->Anchors().SetItem(0, std::make_unique<TableCellVerticalAnchor>(150, 0, nullptr));
  tableViewInfo->Anchors().SetItem(1, std::make_unique<TableCellVerticalAnchor>(200, 0, nullptr));
  const Counted<TableCellViewInfo> cellViewInfo(
      new TableCellViewInfo(tableViewInfo.Get(), modelCell, 500, 400, 0, 0, 0, 0, 1, 0, 1));
  TableCellViewInfo& cell = *cellViewInfo;
  const int32_t cellTop = cell.GetBounds().Top;
  const int32_t end = story->DocumentEndLogPosition();
  view.Lay(story, {{{0, cellStart - 1}, {cellStart, cellStart + 2, &cell}, {cellStart + 3, end}}});
  Drop(anchor, {0, 0}, {600, 170});
  EXPECT_EQ(LogPositionOf(anchor), cellStart - 1);  // the anchor has left the first paragraph
  EXPECT_EQ(anchor->Paragraph(), story->Paragraphs().GetItem(1));
  const FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  EXPECT_TRUE(properties.LayoutInTableCell());
  EXPECT_EQ(properties.HorizontalOffset(), Twips(600 - 500));  // Page: the cell's left
  EXPECT_EQ(properties.VerticalOffset(), Twips(170 - cellTop));

  // An aligned object measures from the cell's left too.
  FloatingObjectAnchorRun* second = AddAnchor(0);
  second->GetFloatingObjectProperties().SetHorizontalPositionAlignment(HAlign::Left);
  const int32_t cellStartNow = story->Paragraphs().GetItem(1)->LogPosition();
  view.Lay(story, {{{0, cellStartNow - 1},
                    {cellStartNow, cellStartNow + 3, &cell},
                    {cellStartNow + 4, story->DocumentEndLogPosition()}}});
  Drop(second, {0, 0}, {650, 160});
  EXPECT_EQ(second->Paragraph(), story->Paragraphs().GetItem(1));
  EXPECT_EQ(second->GetFloatingObjectProperties().HorizontalOffset(), Twips(650 - 500));
  EXPECT_TRUE(second->GetFloatingObjectProperties().LayoutInTableCell());
}

TEST_F(FloatingDropFixture, AFieldResultEndUnderTheDropSendsTheAnchorOnePositionLater) {
  // A field whose result ends at the start of page 1: the first position of page 1 is the
  // result end mark, so the anchor goes just after it.
  Write({{u"aaaa"}, {u"0123456789"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(4);
  // 0-3 aaaa, 4 anchor, 5 mark; the field: 6 "{", 7-10 code, 11 "}", 12 result end, 13-18,
  // 19 mark.
  story->CreateField(6, 4);
  auto isResultEnd = [&](int32_t runIndex) {
    return dynamic_cast<const FieldResultEndRun*>(story->Runs().GetItem(runIndex)) != nullptr;
  };
  ASSERT_TRUE(isResultEnd(DocumentModelPosition::FromLogPosition(story, 12).RunIndex));
  view.Lay(story, {{{0, 5}, {6, 11}}, {{12, 19}}});
  Drop(anchor, {200, 100}, {300, 110}, 1);
  // The anchor left 4, so the result end now is at 11 and the anchor right after it.
  EXPECT_EQ(LogPositionOf(anchor), 12);
  EXPECT_TRUE(isResultEnd(RunIndexOf(anchor) - 1));
  EXPECT_EQ(model.Drops.back(), (std::pair<int32_t, int32_t>{4, 13}));
}

TEST_F(FloatingDropFixture, WithoutAHitTheMoveIsRefusedAndOnlyAStayingAnchorShifts) {
  Write({{u"ab"}, {u"cd"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(3);
  view.Lay(story, {{{0, 3}, {4, 7}}});
  view.HitsSomething = false;
  Drop(anchor, {100, 100}, {150, 120});
  // Positions 0 and 1 are tried; neither is the anchor's, so nothing changes.
  EXPECT_EQ(LogPositionOf(anchor), 3);
  EXPECT_EQ(anchor->GetFloatingObjectProperties().Offset(), (core::Point{1000, 500}));
  EXPECT_EQ(model.Drops, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {3, 1}}));

  // An anchor at 0 stays and shifts; its alignment becomes a zero column offset.
  FloatingObjectAnchorRun* first = AddAnchor(0);
  first->GetFloatingObjectProperties().SetHorizontalPositionAlignment(HAlign::Center);
  Drop(first, {100, 100}, {150, 120});
  EXPECT_EQ(LogPositionOf(first), 0);
  EXPECT_EQ(first->GetFloatingObjectProperties().HorizontalPositionType(), HPos::Column);
  EXPECT_EQ(first->GetFloatingObjectProperties().Offset(), (core::Point{0, 500 + Twips(20)}));
}

TEST_F(FloatingDropFixture, APositionLaidOutOnAnotherPageThanTheHitRefusesTheMove) {
  // The view shows page 1 under the point but the hit lands on page 0: the start of "cd"
  // (on page 1) is refused, then the next position too; the split made for it remains.
  Write({{u"ab"}, {u"cd"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(0);
  // 0 anchor, 1-2 ab, 3 mark, 4-5 cd, 6 mark.
  view.Lay(story, {{{0, 3}}, {{4, 6}}});
  view.ViewInfoPage = 1;
  Drop(anchor, {0, 0}, {300, 110});
  EXPECT_EQ(LogPositionOf(anchor), 0);
  EXPECT_EQ(anchor->GetFloatingObjectProperties().Offset(), (core::Point{1000, 500}));
  EXPECT_EQ(model.Drops, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, 5}}));
  EXPECT_EQ(story->GetRunText(3), u"c");
  EXPECT_EQ(story->GetRunText(4), u"d");
}

TEST_F(FloatingDropFixture, ARefusedMoveThatSplitARunBeforeTheAnchorRetriesWithTheAnchor) {
  // "aaaa" | "bbbbbbbb" [anchor]: page 1 starts no paragraph, so the drop there tries 9 (one
  // past page 0) inside the b run, which is not laid out, then 10, the start of page 1's row.
  // The split made for 9 comes before the anchor: the retry still moves the anchor.
  Write({{u"aaaa"}, {u"bbbbbbbb"}});
  FloatingObjectAnchorRun* anchor = AddAnchor(13);
  // 0-3 aaaa, 4 mark, 5-12 b, 13 anchor, 14 mark; 9 is in no row.
  view.Lay(story, {{{0, 4}, {5, 8}}, {{10, 14}}});
  Drop(anchor, {200, 100}, {300, 110}, 1);
  EXPECT_EQ(model.Drops, (std::vector<std::pair<int32_t, int32_t>>{{13, 9}, {13, 10}}));
  EXPECT_EQ(LogPositionOf(anchor), 10);
  EXPECT_EQ(anchor->Paragraph(), story->Paragraphs().GetItem(1));
  EXPECT_EQ(RunIndexOf(anchor), 4);  // aaaa, mark, bbbb, b, anchor
  EXPECT_EQ(story->GetRunText(2), u"bbbb");
  EXPECT_EQ(story->GetRunText(3), u"b");
  EXPECT_EQ(story->GetRunText(5), u"bbb");
  EXPECT_EQ(anchor->GetFloatingObjectProperties().VerticalOffset(), Twips(110 - kPageBounds.Top));
}

TEST(DocumentLayoutPositionTest, FindsThePageAndRowOfAPositionDownToTheLevelAsked) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->InsertText(0, u"aaaabbbbcccc");
  FakeDropView view;
  view.Lay(story, {{{0, 3}, {4, 7}}, {{8, 12}}});
  DocumentLayout& layout = view.DocumentLayout();
  using L = DocumentLayoutDetailsLevel;
  struct Case {
    int32_t LogPosition;
    L Asked;
    bool Valid;
    int32_t Page;  // -1: none
    int32_t Row;   // -1: none
  };
  const Case cases[] = {
      {5, L::Row, true, 0, 1},   {8, L::Row, true, 1, 0},
      {12, L::Row, true, 1, 0},  {13, L::Page, false, -1, -1},  // past the last page
      {2, L::Page, true, 0, -1}, {2, L::Column, true, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.LogPosition);
    std::unique_ptr<DocumentLayoutPosition> position =
        layout.CreateLayoutPosition(story, c.LogPosition, -1);
    EXPECT_EQ(position->Update(layout.Pages, c.Asked), c.Valid);
    EXPECT_EQ(position->Page, c.Page < 0 ? nullptr : layout.Pages.Items(c.Page));
    EXPECT_EQ(position->Row, c.Row < 0 ? nullptr : &view.RowAt(c.Page, c.Row));
  }
  // Valid levels are kept: a later update does not search them again.
  std::unique_ptr<DocumentLayoutPosition> position = layout.CreateLayoutPosition(story, 9, -1);
  ASSERT_TRUE(position->Update(layout.Pages, L::Row));
  position->SetLogPosition(1);
  EXPECT_TRUE(position->Update(layout.Pages, L::Page));
  EXPECT_EQ(position->Page, layout.Pages.Items(1));
  position->Invalidate();
  EXPECT_TRUE(position->Update(layout.Pages, L::Row));
  EXPECT_EQ(position->Row, &view.RowAt(0, 0));
}

}  // namespace
}  // namespace qv::wp
