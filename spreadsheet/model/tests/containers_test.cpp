// Drawing containers: anchors and geometry, the list and its comment index, records, undo,
// and what cell operations do to them.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

using Anchor = SpreadSheetContainerAnchorType;

// Gives each test a workbook with its active sheet and two helpers, one that places a picture by
// pixel bounds and one that reads the bounds back. The book is a member, so the containers a test
// adds live on until after the test body ends.
class ContainersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book.OptionsBehavior().SetHistory(true);
    sheet = book.ActiveSheetAsTable();
  }
  // A picture over the pixel bounds with the anchor kind.
  SpreadSheetContainer* Picture(const core::Rect& bounds, Anchor type) {
    // The anchor kind is set before the bounds, because UpdateAnchors turns the pixels into anchor
    // points for the kind in force. Both changes sit in one update bracket. The kind can still
    // come out different from the one asked for, so a caller that depends on it has to read
    // AnchorType back.
    SpreadSheetContainer* c = sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance);
    c->BeginUpdate();
    c->SetAnchorType(type);
    c->Calculator().UpdateAnchors(bounds);
    c->EndUpdate();
    return c;
  }
  // Works the pixels out from the anchors at each call, so a changed row height or a hidden column
  // shows here without touching the container.
  core::Rect Bounds(SpreadSheetContainer* c) { return c->Calculator().CalculateBounds(); }

  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = nullptr;
};

// Default cells are 85 by 20 pixels.
TEST_F(ContainersTest, BoundsRoundTripThroughTheAnchors) {
  // `expected` is apart from `type` because bounds that no cell can hold change the kind, as the
  // last case does: the 16384 columns end at pixel 85 * 16384, and its right edge lies 5 pixels
  // beyond.
  struct Case {
    Anchor type;
    core::Rect bounds;
    Anchor expected;
  } cases[] = {
      {Anchor::catAbsolute, {10, 15, 300, 90}, Anchor::catAbsolute},
      {Anchor::catOneCell, {100, 45, 230, 120}, Anchor::catOneCell},
      {Anchor::catTwoCell, {100, 45, 230, 120}, Anchor::catTwoCell},
      // The far corner outside the sheet: absolute.
      {Anchor::catTwoCell, {100, 45, 85 * 16384 + 5, 120}, Anchor::catAbsolute},
  };
  // The pictures stay in the list, so the third case can be looked up at index 2 after the loop.
  for (const Case& c : cases) {
    SpreadSheetContainer* p = Picture(c.bounds, c.type);
    EXPECT_EQ(p->AnchorType(), c.expected);
    EXPECT_EQ(Bounds(p), c.bounds);
  }
  SpreadSheetContainer* two = sheet->Containers().Items(2);
  // Left 100 is one column of 85 plus 15, and top 45 is two rows of 20 plus 5, which gives row 2,
  // column 1 with the offset (15, 5).
  EXPECT_EQ(two->AnchorPoint1().Cell(), sheet->GetCell(2, 1));  // B3
  EXPECT_EQ(two->AnchorPoint1().Offset(), (core::Point{15, 5}));
  // Right 230 is two columns plus 60. Bottom 120 is exactly six rows, and an edge on a border
  // belongs to the row that starts there, so the cell is in row index 6 and not 5.
  EXPECT_EQ(two->AnchorPoint2().Cell(), sheet->GetCell(6, 2));  // C7
}

TEST_F(ContainersTest, RotationStepsAndHiddenColumns) {
  SpreadSheetContainer* p = Picture(core::Rect{100, 100, 200, 150}, Anchor::catTwoCell);
  // Turned by 90 degrees the anchors hold the turned box; the bounds stay.
  p->Transform().SetRotationAngle(90);
  EXPECT_EQ(Bounds(p), (core::Rect{100, 100, 200, 150}));
  // The box is 100 by 50 around the centre (150, 125). Turned, it is 50 by 100 around the same
  // centre, so its corner is (150 - 25, 125 - 50).
  EXPECT_EQ(p->AnchorPoint1().Cell(), sheet->GetCell(3, 1));  // (125, 75) lies in B4
  p->Transform().SetRotationAngle(30);
  EXPECT_EQ(Bounds(p), (core::Rect{100, 100, 200, 150}));
  // At 30 degrees the anchors hold the unturned box again, so a change of angle can move the
  // anchor cells while the bounds stay equal.
  EXPECT_EQ(p->AnchorPoint1().Cell(), sheet->GetCell(5, 1));  // (100, 100) lies in B6
  p->Transform().SetRotationAngle(0);
  // One step moves each side out by a tenth of the size, 10 pixels across and 5 down. The box
  // becomes 120 by 60 and keeps its centre.
  p->Calculator().ResizeByStep(1, 1);
  EXPECT_EQ(Bounds(p), (core::Rect{90, 95, 210, 155}));
  // A positive offset into a hidden column is swallowed.
  SpreadSheetContainer* q = Picture(core::Rect{100, 0, 150, 30}, Anchor::catOneCell);
  sheet->Columns().CreateColumn(1)->SetVisible(false);
  // Left 100 was column 1 plus an offset of 15. With that column hidden the offset no longer
  // counts, and the picture starts at the column's own edge, 85.
  EXPECT_EQ(Bounds(q).Left, 85);
}

// Compares three ways to hold on to cells: one anchor, two anchors with the second not fixed, and
// two fixed anchors. All three start at top 45, which is row 2 plus 5, so row 1 is above them and
// row 3 runs through them.
TEST_F(ContainersTest, ResizingRowsAndFreeingAnchorCells) {
  SpreadSheetContainer* one = Picture(core::Rect{100, 45, 200, 95}, Anchor::catOneCell);
  SpreadSheetContainer* free2 = Picture(core::Rect{300, 45, 400, 95}, Anchor::catTwoCell);
  // The kind stays two-cell, but without a fixed second cell the picture keeps its height of 50
  // when a row inside it grows, just like the one-cell picture.
  free2->AnchorPoint2().SetFixedToCell(false);
  SpreadSheetContainer* two = Picture(core::Rect{500, 45, 600, 95}, Anchor::catTwoCell);
  sheet->Rows().CreateRow(1)->SetSize(50);  // 30 taller, above all three
  EXPECT_EQ(Bounds(one), (core::Rect{100, 75, 200, 125}));
  EXPECT_EQ(Bounds(free2), (core::Rect{300, 75, 400, 125}));
  EXPECT_EQ(Bounds(two), (core::Rect{500, 75, 600, 125}));
  sheet->Rows().CreateRow(3)->SetSize(40);  // 20 taller, inside them
  EXPECT_EQ(Bounds(one).Height(), 50);
  EXPECT_EQ(Bounds(free2).Height(), 50);
  EXPECT_EQ(Bounds(two).Height(), 70);  // moves and sizes with its cells
  // Freeing an anchor cell turns the picture absolute where it is.
  const core::Rect before = Bounds(two);
  // The area covers columns 0 to 10 and rows 0 to 10, which includes both anchor cells of `two`
  // (columns 5 and 7, rows 2 and 4).
  sheet->ClearCells(
      Area{0, 0, 10, 10},
      static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoFreeCellInstances));
  EXPECT_EQ(two->AnchorType(), Anchor::catAbsolute);
  EXPECT_EQ(Bounds(two), before);
  // The anchor must let go of the freed cell, or it would be left with a dangling pointer.
  EXPECT_EQ(two->AnchorPoint1().Cell(), nullptr);
}

TEST_F(ContainersTest, CellOperationsMoveFreeAndRestoreContainers) {
  // Top 105 is row 5 plus 5, well below the insertion at row 2, while the next picture lies wholly
  // in row 0 and must not move.
  SpreadSheetContainer* below = Picture(core::Rect{100, 105, 200, 155}, Anchor::catTwoCell);
  SpreadSheetContainer* above = Picture(core::Rect{300, 5, 400, 15}, Anchor::catOneCell);
  SpreadSheetContainer* inside = Picture(core::Rect{500, 205, 520, 215}, Anchor::catTwoCell);
  book.History().Clear();
  // Two default rows are 40 pixels, so top 105 becomes 145 and bottom 155 becomes 195.
  sheet->InsertRows(2, 2);
  EXPECT_EQ(Bounds(below), (core::Rect{100, 145, 200, 195}));
  EXPECT_EQ(Bounds(above), (core::Rect{300, 5, 400, 15}));
  book.History().Undo();
  EXPECT_EQ(Bounds(below), (core::Rect{100, 105, 200, 155}));
  book.History().Redo();
  EXPECT_EQ(Bounds(below), (core::Rect{100, 145, 200, 195}));
  // The insertion has to be taken back first: it pushed `inside` two rows down, and the deletion
  // below would miss it.
  book.History().Undo();
  // Both anchors of `inside` lie in row 11: deleting it frees the picture; undo returns it.
  ASSERT_EQ(sheet->Containers().Count(), 3);
  sheet->DeleteRows(10, 1);
  EXPECT_EQ(sheet->Containers().Count(), 2);
  book.History().Undo();
  ASSERT_EQ(sheet->Containers().Count(), 3);
  // The picture is fetched from the list again because the pointer `inside` can't be relied on
  // once the deletion has freed its object. Index 2 also shows that it returns to its old place in
  // the order.
  EXPECT_EQ(Bounds(sheet->Containers().Items(2)), (core::Rect{500, 205, 520, 215}));
  (void)inside;
}

// Follows comments through creation, search by cell, row insertion, clearing and undo. The index
// by cell has to agree with the list after each of these.
TEST_F(ContainersTest, CommentsIndexDefaultPlaceAndErrors) {
  SpreadSheetCommentContainer* b2 =
      sheet->Containers().AddCommentContainer(sheet->CreateCell(1, 1));
  // The box starts 15 pixels right of the cell's right edge (170 + 15 = 185) and 10 above its top
  // (20 - 10 = 10), and measures 130 by 75.
  EXPECT_EQ(b2->Calculator().CalculateBounds(), (core::Rect{85 * 2 + 15, 10, 85 * 2 + 145, 85}));
  EXPECT_FALSE(b2->Author().empty());
  SpreadSheetCommentContainer* a1 =
      sheet->Containers().AddCommentContainer(sheet->CreateCell(0, 0));
  // The same rule would give 0 - 10 = -10 for the first row, so the top is held at 0.
  EXPECT_EQ(a1->Calculator().CalculateBounds().Top, 0);  // not above the sheet
  // A cell holds at most one comment; the refused call must leave nothing behind, which the count
  // of 2 confirms.
  EXPECT_THROW(sheet->Containers().AddCommentContainer(sheet->CreateCell(1, 1)), SpreadSheetError);
  EXPECT_EQ(sheet->Containers().CommentCount(), 2);
  SpreadSheetCommentContainer* found = nullptr;
  EXPECT_TRUE(sheet->Containers().FindNextCommentContainer(nullptr, found, true));
  // The search goes by cell position and not by age: A1 got its comment after B2 but is found
  // first when the search starts from null.
  EXPECT_EQ(found, a1);
  // B2 is the last cell with a comment, and the search doesn't wrap round to A1.
  EXPECT_FALSE(sheet->Containers().FindNextCommentContainer(b2->Cell(), found, true));
  // Comments follow their cells and go with them.
  sheet->InsertRows(0, 1);
  // B2 is now B3, that is row 2, column 1. The lookup has to find the same object under its new
  // position.
  EXPECT_EQ(sheet->Containers().FindCommentContainer(2, 1), b2);
  // The bracket makes one action of both removals, so the single undo below brings both comments
  // back.
  book.History().BeginAction(&SpreadSheetHistoryClearCellsAction::Create);
  sheet->ClearCells(Area{0, 0, 5, 5},
                    static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoComments));
  book.History().EndAction();
  EXPECT_EQ(sheet->Containers().CommentCount(), 0);
  book.History().Undo();
  EXPECT_EQ(sheet->Containers().CommentCount(), 2);
}

TEST_F(ContainersTest, RecordsAndIndexes) {
  SpreadSheetContainer* p = Picture(core::Rect{100, 45, 230, 120}, Anchor::catTwoCell);
  p->SetName(u"Logo");
  p->Transform().SetFlipHorizontally(true);
  p->SetRestrictions(3);
  core::MemoryStream stream;
  Writer writer(stream);
  p->SaveToStream(writer);
  SpreadSheetContainer* copy =
      sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance);
  // Writing leaves the position at the end of the stream, so it has to go back before the reader
  // starts.
  stream.Seek(0, core::SeekOrigin::Begin);
  Reader reader(stream);
  copy->LoadFromStream(reader);
  EXPECT_EQ(Bounds(copy), Bounds(p));
  EXPECT_EQ(copy->Name(), u"Logo");
  EXPECT_TRUE(copy->Transform().FlipHorizontally());
  EXPECT_EQ(copy->Restrictions(), 3);
  // A cell reference outside the sheet is the format error.
  core::MemoryStream bad;
  Writer w(bad);
  w.WriteInteger(kMaxColumnIndex);
  w.WriteInteger(0);
  bad.Seek(0, core::SeekOrigin::Begin);
  Reader r(bad);
  // The stored column is the last valid one. Only with the shift of 1 passed here does it fall
  // outside the sheet, so the range check has to come after the shift.
  EXPECT_THROW(SpreadSheetCellHelper::ReadRef(r, sheet, 1, 0), SpreadSheetFormatError);
  // The front container stays in front and records nothing; moves are undoable.
  book.History().Clear();
  // `copy` was added after `p`, so it is already in front, at index 1 of two.
  copy->BringToFront();
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  copy->SendToBack();
  EXPECT_EQ(copy->Index(), 0);
  book.History().Undo();
  EXPECT_EQ(copy->Index(), 1);
  // Moving to another sheet keeps the place in pixels.
  auto* other = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Other"));
  // Column A is 200 wide here and not 85, so left 100 falls in a different cell than on the old
  // sheet. The anchors have to be worked out anew from the pixels; carrying the cell positions
  // over would shift the picture.
  other->Columns().CreateColumn(0)->SetSize(200);
  const core::Rect bounds = Bounds(p);
  p->SetParent(other);
  EXPECT_EQ(sheet->Containers().Count(), 1);
  EXPECT_EQ(Bounds(p), bounds);
  EXPECT_EQ(p->AnchorPoint1().Cell()->View(), other);
}

// ---- Drawing content ----------------------------------------------------------------------

std::unique_ptr<platform::graphics::Image> SolidImage(uint32_t argb) {
  // Each call makes a separate object with equal pixels, and the caller owns it. That lets a test
  // tell sharing by content from sharing by pointer.
  auto image = std::make_unique<platform::graphics::Image>();
  image->SetBitmap(platform::imaging::Bitmap(4, 3, argb));
  return image;
}

TEST_F(ContainersTest, ShapesAndPicturesShareImagesAndKeepTheirRecords) {
  auto* a = static_cast<SpreadSheetPictureContainer*>(
      sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
  auto* b = static_cast<SpreadSheetPictureContainer*>(
      sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
  EXPECT_TRUE(a->RelativeResize());
  EXPECT_TRUE(a->KeepAspectUsingCornerHandles());
  // The temporary image dies at the end of this statement, so the picture can't keep the pointer
  // it is given.
  a->Picture().SetImage(SolidImage(0xFF112233).get());
  b->Picture().SetImage(SolidImage(0xFF112233).get());
  EXPECT_EQ(a->Picture().ImageHandle(), b->Picture().ImageHandle());
  // Dropping the image from one picture must not take it from the other, which shares the handle.
  a->Picture().SetImage(nullptr);
  ASSERT_NE(b->Picture().Image(), nullptr);
  EXPECT_FALSE(b->Picture().Image()->Empty());

  // A gradient of three stops, a dashed pen, a cropped picture with its image: the record
  // gives them back in order.
  platform::graphics::GPBrush gradient;
  gradient.Style = platform::graphics::GPBrushStyle::gpbsGradient;
  gradient.GradientMode = platform::graphics::GPBrushGradientMode::gpbgmVertical;
  gradient.GradientPoints = {{0, 0xFFFF0000}, {0.5f, 0xFF00FF00}, {1, 0xFF0000FF}};
  b->Shape().SetBrush(gradient);
  platform::graphics::GPPen pen;
  pen.Style = platform::graphics::GPPenStyle::gppsDashDot;
  pen.Width = 2.5f;
  b->Shape().SetPen(pen);
  b->Shape().SetShapeType(SpreadSheetShapeType::stEllipse);
  b->Picture().SetCropMargins(core::Rect{1, 2, 3, 4});
  // The default is true, so the false read back below can only come from the record.
  b->SetRelativeResize(false);
  core::MemoryStream stream;
  Writer writer(stream);
  b->SaveToStream(writer);
  stream.Seek(0, core::SeekOrigin::Begin);
  Reader reader(stream);
  a->LoadFromStream(reader);
  EXPECT_EQ(a->Shape().Brush(), gradient);
  EXPECT_EQ(a->Shape().Pen(), pen);
  EXPECT_EQ(a->Shape().ShapeType(), SpreadSheetShapeType::stEllipse);
  EXPECT_EQ(a->Picture().CropMargins(), (core::Rect{1, 2, 3, 4}));
  EXPECT_FALSE(a->RelativeResize());
  // `a` had no image before loading. The image read from the record is matched with the equal one
  // already held, and no second copy is kept.
  EXPECT_EQ(a->Picture().ImageHandle(), b->Picture().ImageHandle());
  // The same shape type again is no change.
  int changes = 0;
  b->Shape().OnChange = [&] { ++changes; };
  b->Shape().SetShapeType(SpreadSheetShapeType::stEllipse);
  EXPECT_EQ(changes, 0);
  b->Shape().SetShapeType(SpreadSheetShapeType::stRect);
  EXPECT_EQ(changes, 1);
  // The handler holds a reference to the local counter, and the container outlives this function,
  // so it has to be removed before the counter goes.
  b->Shape().OnChange = nullptr;
}

TEST_F(ContainersTest, TextBoxesGrowToTheirTextAndCommentsStartWithTheirAuthor) {
  auto* box = static_cast<SpreadSheetTextBoxContainer*>(
      sheet->Containers().Add(&SpreadSheetTextBoxContainer::CreateInstance));
  box->SetAnchorType(Anchor::catAbsolute);
  // The box starts at 20 by 10 pixels, too small for the text, so the growth below comes from
  // auto-size alone.
  box->Calculator().UpdateAnchors(core::Rect{10, 10, 30, 20});
  box->TextBox().SetContentOffsets(core::Rect{-3, 2, 2, 2});
  // A negative offset is raised to 0, and the others stay as given.
  EXPECT_EQ(box->TextBox().ContentOffsets(), (core::Rect{0, 2, 2, 2}));
  box->TextBox().SetAutoSize(true);
  box->TextBox().SetTextAsString(u"A much longer line of text\r\nand a second");
  const core::Rect grown = Bounds(box);
  EXPECT_EQ(grown.Left, 10);
  EXPECT_EQ(grown.Top, 10);
  // More than 60 wide unwrapped means that the width of 50 used below must break the lines and
  // need more height.
  EXPECT_GT(grown.Width(), 60);
  EXPECT_GT(grown.Height(), 20);
  EXPECT_TRUE(box->TextBox().AutoSize());
  // Wrapping: a new width keeps auto-size and gives the height the text needs there.
  box->TextBox().SetWordWrap(true);
  box->Calculator().UpdateAnchors(core::Rect{10, 10, 60, 20});
  EXPECT_TRUE(box->TextBox().AutoSize());
  // The width asked for is kept, but the height of 10 is replaced by what the text needs.
  EXPECT_EQ(Bounds(box).Width(), 50);
  EXPECT_GT(Bounds(box).Height(), grown.Height());
  // Moving by hand ends auto-size.
  box->Calculator().MoveAndResize(core::Point{5, 5}, core::Point{5, 5});
  EXPECT_FALSE(box->TextBox().AutoSize());

  SpreadSheetCommentContainer* comment =
      sheet->Containers().AddCommentContainer(sheet->CreateCell(2, 2));
  EXPECT_EQ(comment->TextBox().TextAsString(), comment->Author() + u":\r\n");
  EXPECT_EQ(comment->Author(), CurrentUserDisplayName());
  EXPECT_TRUE(comment->TextBox().WordWrap());
  // For C3 the left edge is three columns plus 15 and the top is 40 - 10 = 30; the size is 130 by
  // 75, as for other new comments.
  EXPECT_EQ(Bounds(comment), (core::Rect{85 * 3 + 15, 30, 85 * 3 + 145, 105}));
}

}  // namespace
}  // namespace qv::sheet
