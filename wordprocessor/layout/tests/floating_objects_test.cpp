// Floating-object and paragraph-frame boxes (rotations, vertical moves by alignment, text-box
// content bounds, frames cleared by paragraph range) and their placement (every position
// type and alignment on odd and even pages, offsets, percent offsets, relative sizes,
// rotated bounding boxes, wrapping distances, frames with borders and padding).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/floating/floating_object_placement.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/explicit_floating_drawing_object_placement.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

using HAlign = RichTextShapeHorizontalAlignment;
using VAlign = RichTextShapeVerticalAlignment;
using HPos = RichTextShapeRelativeHorizontalPosition;
using VPos = RichTextShapeRelativeVerticalPosition;

// Gives each test a fresh model with ten short paragraphs and helpers that build boxes by hand. No
// formatter runs here, so a box has just the rectangles and properties a test sets, and the
// expected numbers depend on nothing else.
class FloatingBoxesFixture : public ::testing::Test {
 protected:
  FloatingBoxesFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    // Nine paragraph marks make ten paragraphs, indices 0 to 9. Tests address paragraphs by index
    // up to 9, so shortening this text would break them.
    story->InsertPlainText(0, u"one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\rnine\rten");
  }
  const DocumentModelUnitToLayoutUnitConverter& Converter() const {
    return *model->ToDocumentLayoutUnitConverter();
  }
  // Returns the inserted run so that the test can set its properties in place. Tests with two
  // anchors insert the one at the lower position first.
  FloatingObjectAnchorRun* Anchor(int32_t logPosition) {
    return story->InsertFloatingObjectAnchor(logPosition);
  }
  // Sets every rectangle of the box to the same bounds, so after a move or a resize a test can
  // tell which of them followed and which stayed behind.
  Counted<FloatingObjectBox> BoxFor(FloatingObjectAnchorRun* run, const core::Rect& bounds) {
    Counted<FloatingObjectBox> box(new FloatingObjectBox());
    box->AnchorRun = run;
    box->SetPieceTable(story);
    box->Bounds = bounds;
    box->ExtendedBounds = bounds;
    box->ContentBounds = bounds;
    box->SetActualSizeBounds(bounds);
    return box;
  }
  SimpleParagraph& ParagraphAt(int32_t index) { return *story->Paragraphs().GetItem(index); }

  // Must be declared before story: the constructor reads the main part out of the model, and
  // members are initialised in declaration order.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST(FloatingBoxTransformTest, WholeTurnsGiveNoTransformAndAQuarterTurnMapsCorners) {
  // The four numbers are edges (left, top, right, bottom), not a position and a size: this box is
  // 200 wide and 100 high.
  const core::Rect bounds{100, 200, 300, 300};
  // Whole turns in either direction count as no rotation, and so does an angle too small to
  // matter. Callers then get an empty optional instead of an identity matrix.
  for (float angle : {0.0F, 360.0F, 0.00005F, -720.0F})
    EXPECT_FALSE(CreateTransformUnsafe(bounds, angle).has_value()) << angle;
  const std::optional<AffineMatrix> forward = CreateTransformUnsafe(bounds, 90);
  const std::optional<AffineMatrix> backward = CreateTransformUnsafe(bounds, -90);
  ASSERT_TRUE(forward && backward);
  // Centre (200, 250): the top-left corner (-100, -50) from it turns to (50, -100).
  const core::PointF turned = forward->Map(100, 200);
  // Compared with a tolerance because the matrix comes from floating-point sines and cosines. In
  // these coordinates a point (x, y) from the centre goes to (-y, x), so (-100, -50) lands at (200
  // + 50, 250 - 100).
  EXPECT_NEAR(turned.X, 250, 1e-3);
  EXPECT_NEAR(turned.Y, 150, 1e-3);
  // The opposite angle about the same centre must undo the first turn, so the mapped corner comes
  // back to where it started.
  const core::PointF back = backward->Map(turned.X, turned.Y);
  EXPECT_NEAR(back.X, 100, 1e-3);
  EXPECT_NEAR(back.Y, 200, 1e-3);
}

TEST_F(FloatingBoxesFixture, ARotatedPictureMapsMousePointsBackAndAnUnrotatedOneKeepsThem) {
  FloatingObjectAnchorRun* run = Anchor(1);
  Counted<FloatingObjectBox> box = BoxFor(run, {100, 200, 300, 300});
  EXPECT_EQ(TransformPointBackward(*box, {120, 210}), (core::Point{120, 210}));
  // Shape rotation is stored in 60000ths of a degree, while the transform above takes plain
  // degrees, hence the factor.
  run->GetShape().SetRotation(90 * 60000);
  // The point a quarter turn on from the top-left corner goes back to that corner.
  EXPECT_EQ(TransformPointBackward(*box, {250, 150}), (core::Point{100, 200}));
  // Paragraph frames have no rotation, so their overload must give no transform.
  Counted<ParagraphFrameBox> frame(new ParagraphFrameBox(story, 0));
  EXPECT_FALSE(CreateTransformUnsafe(*frame).has_value());
}

TEST_F(FloatingBoxesFixture, ObjectsMoveVerticallyUnlessAlignedAndCarryTheirText) {
  FloatingObjectAnchorRun* offset = Anchor(1);
  FloatingObjectAnchorRun* centred = Anchor(5);
  // The alignment fixes this object's vertical place, so shifting the text around it must not move
  // it. The other anchor keeps its default alignment and therefore follows the shift.
  centred->GetFloatingObjectProperties().SetVerticalPositionAlignment(VAlign::Center);
  Counted<FloatingObjectBox> moving = BoxFor(offset, {0, 100, 50, 150});
  Counted<FloatingObjectBox> staying = BoxFor(centred, {0, 100, 50, 150});
  auto layout = std::make_unique<DocumentLayout>(model.get());
  Counted<Page> page(new Page());
  page->Bounds = {0, 10, 50, 60};
  layout->Pages.Add(page.Get());
  // The box takes ownership of the layout, but the local counted pointer still holds the page, so
  // its bounds can be read after the move. The shift of 30 reaches this page too, taking its top
  // from 10 to 40.
  moving->SetDocumentLayout(std::move(layout));
  moving->MoveVertically(30);
  staying->MoveVertically(30);
  EXPECT_EQ(moving->Bounds, (core::Rect{0, 130, 50, 180}));
  EXPECT_EQ(moving->ExtendedBounds, moving->Bounds);
  EXPECT_EQ(moving->ContentBounds, moving->Bounds);
  EXPECT_EQ(moving->ActualSizeBounds(), moving->Bounds);
  EXPECT_EQ(page->Bounds.Top, 40);
  EXPECT_EQ(staying->Bounds.Top, 100);
  EXPECT_EQ(staying->Y(), 100);
  // Growing to fit text keeps every top.
  moving->IncreaseHeight(20);
  // The 20 units go to the bottom edge alone: 180 becomes 200 while the top stays at 130.
  EXPECT_EQ(moving->ExtendedBounds, (core::Rect{0, 130, 50, 200}));
  EXPECT_EQ(moving->ActualSizeBounds().Bottom, 200);
  moving->SetX(10);
  // Setting X shifts the box and keeps its width of 50: the left edge goes from 0 to 10 and the
  // right edge from 50 to 60.
  EXPECT_EQ(moving->ExtendedBounds, (core::Rect{10, 130, 60, 200}));
}

TEST_F(FloatingBoxesFixture, FramesMoveOnlyWhenPlacedByTheirParagraph) {
  using Type = ParagraphFrameVerticalPositionType;
  using Alignment = ParagraphFrameVerticalPositionAlignment;
  struct Case {
    Type type;
    int32_t y;
    Alignment alignment;
    bool moves;
  };
  // A frame follows the text when its type is Paragraph and either its Y is not zero or its
  // alignment is None or Inline. The last case shows that a nonzero Y outweighs an alignment:
  // Bottom with Y 100 still moves, whereas Top with Y 0 stays.
  const std::vector<Case> cases = {{Type::Page, 0, Alignment::None, false},
                                   {Type::Margin, 100, Alignment::None, false},
                                   {Type::Paragraph, 0, Alignment::Top, false},
                                   {Type::Paragraph, 0, Alignment::None, true},
                                   {Type::Paragraph, 0, Alignment::Inline, true},
                                   {Type::Paragraph, 100, Alignment::Bottom, true}};
  for (const Case& c : cases) {
    SimpleParagraph& paragraph = ParagraphAt(1);
    // The same paragraph serves all cases, so its properties are created once. Type, Y and
    // alignment are then all written again, which leaves nothing over from the case before.
    if (!paragraph.HasFrameProperties()) paragraph.CreateFrameProperties();
    paragraph.GetFrameProperties()->SetVerticalPositionType(c.type);
    paragraph.GetFrameProperties()->SetY(c.y);
    paragraph.GetFrameProperties()->SetVerticalPositionAlignment(c.alignment);
    Counted<ParagraphFrameBox> frame(new ParagraphFrameBox(paragraph));
    frame->Bounds = frame->ExtendedBounds = frame->ContentBounds = {0, 100, 50, 150};
    frame->MoveVertically(25);
    EXPECT_EQ(frame->ExtendedBounds.Top, c.moves ? 125 : 100) << static_cast<int>(c.type);
    EXPECT_EQ(frame->Bounds.Top, c.moves ? 125 : 100);
  }
  // Without frame properties only the bounds move.
  Counted<ParagraphFrameBox> plain(new ParagraphFrameBox(story, 0));
  // Paragraph 0 was given no frame properties in this test, so this takes the other path of
  // MoveVertically, where the extended bounds stay at 100.
  plain->ExtendedBounds = plain->Bounds = {0, 100, 50, 150};
  plain->MoveVertically(25);
  EXPECT_EQ(plain->Bounds.Top, 125);
  EXPECT_EQ(plain->ExtendedBounds.Top, 100);
}

TEST_F(FloatingBoxesFixture, ColumnsClearTheFramesOfInvalidatedParagraphs) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> left;
  };
  // Both ends of the range are inclusive and need not match a frame: 5 to 7 removes 5 and 6, 6 to
  // INT32_MAX removes 6 and 9, and 3 to 4 falls between frames and removes none.
  const std::vector<Case> cases = {
      {5, 7, {2, 9}}, {10, 12, {2, 5, 6, 9}}, {6, INT32_MAX, {2, 5}}, {3, 4, {2, 5, 6, 9}}};
  for (const Case& c : cases) {
    Counted<Column> column(new Column());
    // Added out of order on purpose: the lists expected below are ascending, so the column has to
    // present its frames sorted by paragraph index.
    for (int32_t index : {9, 2, 6, 5}) column->AddParagraphFrame(story, index);
    column->ClearInvalidatedParagraphFramesCore(c.from, c.to);
    std::vector<int32_t> left;
    for (const ParagraphFrameBox* frame : column->ParagraphFrames())
      left.push_back(frame->ParagraphIndex());
    EXPECT_EQ(left, c.left) << c.from << "-" << c.to;
  }
}

TEST_F(FloatingBoxesFixture, TextBoxContentBoundsLoseTheMarginsButKeepAMinimum) {
  FloatingObjectAnchorRun* run = Anchor(1);
  TextBoxContentType* textBox = TextBoxContentType::Create(model.get());
  run->SetContent(std::make_unique<TextBoxFloatingObjectContent>(run, textBox));
  auto* content = static_cast<TextBoxFloatingObjectContent*>(run->GetContent());
  TextBoxProperties& properties = content->GetTextBoxProperties();
  properties.SetLeftMargin(144);
  properties.SetRightMargin(144);
  properties.SetTopMargin(72);
  properties.SetBottomMargin(72);
  Counted<FloatingObjectBox> box = BoxFor(run, {100, 100, 400, 300});
  const int32_t left = Converter().ToLayoutUnits(144);
  const int32_t top = Converter().ToLayoutUnits(72);
  const int32_t x = 100 + left;
  const int32_t y = 100 + top;
  // With 300 layout units and 1440 twips to the inch, the margins of 144 and 72 twips are 30 and
  // 15 units. The content box is then {130, 115, 370, 285}. Width and height lose the two margins
  // converted as one sum, 288 and 144 twips.
  EXPECT_EQ(box->GetTextBoxContentBounds(),
            (core::Rect{x, y, x + 300 - Converter().ToLayoutUnits(288),
                        y + 200 - Converter().ToLayoutUnits(144)}));
  // This box is 10 by 5, less than its margins of 60 across and 30 down. Plain subtraction would
  // give a width of -50, so the result is held at a minimum of 4 by 1.
  box->ContentBounds = {100, 100, 110, 105};
  const core::Rect narrow = box->GetTextBoxContentBounds();
  EXPECT_EQ(narrow.Width(), 4);
  EXPECT_EQ(narrow.Height(), 1);
  // A picture's content bounds are its own.
  Counted<FloatingObjectBox> picture = BoxFor(Anchor(3), {0, 0, 10, 10});
  EXPECT_EQ(picture->GetTextBoxContentBounds(), (core::Rect{0, 0, 10, 10}));
}

// A calculator that makes no managers.
class NoHitTests : public IBoxHitTestCustomCalculator {
 public:
  // The calculator is just an argument for the frame test below. No method here takes a paragraph
  // frame, so empty bodies and null results are enough.
  void SetHitBox(Box*) override {}
  void SetHitCharacter(CharacterBox*) override {}
  BoxHitTestCustomManager* CreateCharacterBoxHitTestManager(CharacterBox&) override {
    return nullptr;
  }
  BoxHitTestCustomManager* CreateHyphenBoxHitTestManager(HyphenBox&) override { return nullptr; }
  BoxHitTestCustomManager* CreateRowHitTestManager(SimpleRow&) override { return nullptr; }
  BoxHitTestCustomManager* CreateTextBoxHitTestManager(TextBox&) override { return nullptr; }
  BoxHitTestCustomManager* CreateInlinePictureBoxHitTestManager(InlinePictureBox&) override {
    return nullptr;
  }
  BoxHitTestCustomManager* CreateSeparatorMarkBoxHitTestManager(SeparatorBox&) override {
    return nullptr;
  }
  BoxHitTestCustomManager* CreateSpaceBoxHitTestManager(Box&) override { return nullptr; }
  BoxHitTestCustomManager* CreateLineBreakBoxHitTestManager(LineBreakBox&) override {
    return nullptr;
  }
  BoxHitTestCustomManager* CreateParagraphMarkBoxHitTestManager(ParagraphMarkBox&) override {
    return nullptr;
  }
  void ProcessBoxCollection(BoxCollection&) override {}
  void ProcessCharacterBoxCollection(CharacterBoxCollection&) override {}
};

TEST_F(FloatingBoxesFixture, FramesAreNotHitThroughRowsAndBoxesSortByTheirKeys) {
  Counted<ParagraphFrameBox> frame(new ParagraphFrameBox(story, 4));
  // Caught by hand instead of with EXPECT_THROW because the message is checked as well. FAIL
  // covers the case where nothing is thrown.
  try {
    NoHitTests calculator;
    frame->CreateHitTestManager(calculator);
    FAIL();
  } catch (const core::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), u"Not implemented!");
  }
  Counted<ParagraphFrameBox> copy(frame->CreateBox());
  // A box created from a frame must stand for the same paragraph, and with one paragraph in it the
  // first and last index are equal.
  EXPECT_EQ(copy->ParagraphIndex(), 4);
  EXPECT_EQ(copy->LastParagraphIndex, 4);
  EXPECT_TRUE(IndexComparer()(copy.Get(),
                              Counted<ParagraphFrameBox>(new ParagraphFrameBox(story, 5)).Get()));
  FloatingObjectAnchorRun* back = Anchor(1);
  FloatingObjectAnchorRun* front = Anchor(3);
  back->GetFloatingObjectProperties().SetZOrder(1);
  front->GetFloatingObjectProperties().SetZOrder(7);
  // Both boxes have empty bounds, so the order can come only from the Z orders 1 and 7 on the
  // anchors. The swapped call must give false, as sorting needs a strict order.
  EXPECT_TRUE(ZOrderComparer()(BoxFor(back, {}).Get(), BoxFor(front, {}).Get()));
  EXPECT_FALSE(ZOrderComparer()(BoxFor(front, {}).Get(), BoxFor(back, {}).Get()));
}

// Placement.

// A page of 2400 x 3300 layout units with margins of 300 (left, top) and 200 (right,
// bottom), a column inset by 50 inside the text area, the anchor at (700, 1000).
FloatingObjectTargetPlacementInfo PlacementInfo(int32_t pageIndex) {
  FloatingObjectTargetPlacementInfo info;
  info.PageBounds = {0, 0, 2400, 3300};
  // Again edges, not sizes: 2400 - 200 gives the right edge 2200 and 3300 - 200 the bottom edge
  // 3100. The margin strips are what lies between these and the page bounds.
  info.PageClientBounds = {300, 300, 2200, 3100};
  info.OriginalColumnBounds = {350, 300, 2150, 3100};
  info.ColumnBounds = {350, 300, 2150, 3100};
  info.OriginX = 700;
  info.OriginY = 1000;
  info.PageIndex = pageIndex;
  return info;
}

TEST_F(FloatingBoxesFixture, HorizontalPlacementByTypeAlignmentAndPageParity) {
  const ObjectHorizontalPositionCalculator calculator(&Converter());
  struct Case {
    HPos type;
    HAlign alignment;
    int32_t evenX;  // first page (index 0)
    int32_t oddX;   // second page
  };
  const int32_t w = 100;
  // A centred object is half its width left of the reference's middle: on the page (2400 - 100) /
  // 2 = 1150, at the anchor 700 - 50 = 650, in the right strip 2300 - 50 = 2250. In these cases
  // page parity swaps sides just for the Inside and Outside alignments; the InsideMargin and
  // OutsideMargin types keep theirs.
  const std::vector<Case> cases = {
      {HPos::Page, HAlign::Left, 0, 0},
      {HPos::Page, HAlign::Center, 1150, 1150},
      {HPos::Page, HAlign::Right, 2300, 2300},
      {HPos::Margin, HAlign::Inside, 300, 2200 - w},
      {HPos::Margin, HAlign::Outside, 2200 - w, 300},
      {HPos::Column, HAlign::Right, 2150 - w, 2150 - w},
      {HPos::Character, HAlign::Center, 650, 650},
      {HPos::LeftMargin, HAlign::Right, 300 - w, 300 - w},
      {HPos::InsideMargin, HAlign::Left, 0, 0},
      {HPos::RightMargin, HAlign::Left, 2200, 2200},
      {HPos::OutsideMargin, HAlign::Center, 2250, 2250},
  };
  for (const Case& c : cases) {
    ExplicitFloatingDrawingObjectPlacement placement;
    placement.SetHorizontalPositionType(c.type);
    placement.SetHorizontalPositionAlignment(c.alignment);
    EXPECT_EQ(calculator.CalculateAbsoluteFloatingObjectX(placement, PlacementInfo(0), w), c.evenX)
        << static_cast<int>(c.type) << "/" << static_cast<int>(c.alignment);
    EXPECT_EQ(calculator.CalculateAbsoluteFloatingObjectX(placement, PlacementInfo(1), w), c.oddX)
        << static_cast<int>(c.type) << "/" << static_cast<int>(c.alignment);
  }
  // Offsets from each type's origin, and back to the same offset.
  const int32_t offset = Converter().ToModelUnits(60);
  for (HPos type : {HPos::Page, HPos::Character, HPos::Column, HPos::Margin, HPos::LeftMargin,
                    HPos::RightMargin, HPos::InsideMargin, HPos::OutsideMargin}) {
    ExplicitFloatingDrawingObjectPlacement placement;
    placement.SetHorizontalPositionType(type);
    placement.SetHorizontalOffset(offset);
    const int32_t x = calculator.CalculateAbsoluteFloatingObjectX(placement, PlacementInfo(0), w);
    EXPECT_EQ(x, ObjectHorizontalPositionCalculator::GetOrigin(type, PlacementInfo(0)) + 60);
    EXPECT_EQ(calculator.CalculateFloatingObjectOffsetX(type, x, PlacementInfo(0)), offset);
  }
  // Half the right margin, measured leftwards from the margin's edge.
  ExplicitFloatingDrawingObjectPlacement percent;
  percent.SetHorizontalPositionType(HPos::RightMargin);
  // Percent offsets are in thousandths of a percent, so 50000 is half. The right margin is 200
  // wide, which makes the offset 100.
  percent.SetPercentHorizontalOffset(50000);
  EXPECT_EQ(calculator.CalculateAbsoluteFloatingObjectX(percent, PlacementInfo(0), w), 2200 - 100);
}

TEST_F(FloatingBoxesFixture, VerticalPlacementByTypeAndAlignment) {
  const ObjectVerticalPositionCalculator calculator(&Converter());
  struct Case {
    VPos type;
    VAlign alignment;
    int32_t y;
  };
  const int32_t h = 100;
  // Worked the same way as the horizontal cases with the height of 100: the page's middle gives
  // (3300 - 100) / 2 = 1600 and the paragraph 1000 - 50 = 950. Outside acts as Bottom within the
  // margins (3100 - 100), and Inside as Top in the strip above them.
  const std::vector<Case> cases = {
      {VPos::Page, VAlign::Top, 0},
      {VPos::Page, VAlign::Center, 1600},
      {VPos::Page, VAlign::Bottom, 3200},
      {VPos::Line, VAlign::Top, 1000},
      {VPos::Paragraph, VAlign::Center, 950},
      {VPos::Margin, VAlign::Outside, 3000},
      {VPos::TopMargin, VAlign::Bottom, 200},
      {VPos::InsideMargin, VAlign::Inside, 0},
      {VPos::BottomMargin, VAlign::Top, 3100},
      {VPos::OutsideMargin, VAlign::Center, 3150},
  };
  for (const Case& c : cases) {
    ExplicitFloatingDrawingObjectPlacement placement;
    placement.SetVerticalPositionType(c.type);
    placement.SetVerticalPositionAlignment(c.alignment);
    // No parity rule vertically.
    for (int32_t page : {0, 1})
      EXPECT_EQ(calculator.CalculateAbsoluteFloatingObjectY(placement, PlacementInfo(page), h), c.y)
          << static_cast<int>(c.type) << "/" << static_cast<int>(c.alignment);
  }
  // In a table an object laid out in its cell stands at the cell's top whatever its alignment.
  FloatingObjectTargetPlacementInfo inCell = PlacementInfo(0);
  inCell.IsInsideTable = true;
  // Only the current column bounds are replaced by the cell. Bottom alignment would otherwise put
  // the object elsewhere, so 1234 shows that the cell's top wins.
  inCell.ColumnBounds = {400, 1234, 900, 2000};
  ExplicitFloatingDrawingObjectPlacement cell;
  cell.SetLayoutInTableCell(true);
  cell.SetVerticalPositionAlignment(VAlign::Bottom);
  EXPECT_EQ(calculator.CalculateAbsoluteFloatingObjectY(cell, inCell, h), 1234);
  const int32_t offset = Converter().ToModelUnits(30);
  for (VPos type : {VPos::Page, VPos::Line, VPos::Paragraph, VPos::Margin, VPos::TopMargin,
                    VPos::BottomMargin, VPos::InsideMargin, VPos::OutsideMargin}) {
    ExplicitFloatingDrawingObjectPlacement placement;
    placement.SetVerticalPositionType(type);
    placement.SetVerticalOffset(offset);
    const int32_t y = calculator.CalculateAbsoluteFloatingObjectY(placement, PlacementInfo(0), h);
    EXPECT_EQ(calculator.CalculateFloatingObjectOffsetY(type, y, PlacementInfo(0)), offset);
  }
}

TEST_F(FloatingBoxesFixture, RelativeSizesAreThousandthsOfAPercentOfTheirReference) {
  FloatingObjectTargetPlacementInfo info = PlacementInfo(0);
  // The page is widened to 12240 twips, 2550 layout units, so that half of it is exactly 6120. The
  // result is in model units, unlike the positions from the same calculators.
  info.PageBounds = {0, 0, Converter().ToLayoutUnits(12240), 3300};
  ExplicitFloatingDrawingObjectPlacement placement;
  placement.SetActualWidthF(777);
  placement.SetActualHeightF(555);
  const ObjectHorizontalPositionCalculator horizontal(&Converter());
  const ObjectVerticalPositionCalculator vertical(&Converter());
  // The relative size counts only once its flag is set; until then the actual width is returned as
  // it is.
  EXPECT_EQ(horizontal.CalculateAbsoluteFloatingObjectWidth(placement, info), 777);
  placement.SetUseRelativeHorizontalSize(true);
  placement.SetRelativeHorizontalSize({50000, DrawingObjectRelativeFromHorizontal::Page});
  EXPECT_EQ(horizontal.CalculateAbsoluteFloatingObjectWidth(placement, info), 6120);
  placement.SetUseRelativeVerticalSize(true);
  placement.SetRelativeVerticalSize({100000, DrawingObjectRelativeFromVertical::TopMargin});
  // The top margin strip is 300 layout units high, from the page's top to the client area's top,
  // and 100000 means the whole of it.
  EXPECT_EQ(vertical.CalculateAbsoluteFloatingObjectHeight(placement, info),
            Converter().ToModelUnits(300));
}

TEST_F(FloatingBoxesFixture, AQuarterTurnSwapsTheWrappedBoxButNotTheShape) {
  FloatingObjectAnchorRun* run = Anchor(1);
  FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  properties.SetActualSize({2000, 1000});
  properties.SetLeftDistance(144);
  properties.SetRightDistance(144);
  run->GetShape().SetRotation(90 * 60000);
  FloatingObjectAnchorBox anchor;
  // The box is given a start position but no run, so the run index in that position is what ties
  // it to the anchor whose size, distances and rotation are read.
  anchor.SetStartPos(FormatterPosition::Create(story->CalculateRunIndex(run, -1), 0, 0));
  FloatingObjectSizeController sizes(story);
  sizes.UpdateFloatingObjectBox(anchor);
  const core::Rect& shape = anchor.ShapeBounds;
  const int32_t wide = Converter().ToLayoutUnits(2000);
  const int32_t high = Converter().ToLayoutUnits(1000);
  EXPECT_EQ(shape.Width(), wide);
  EXPECT_EQ(shape.Height(), high);
  // The wrapped box is the turned one (high × wide), same centre, grown by the distances.
  const core::Rect& actual = anchor.ActualBounds;
  // The distances are added after the turn, in page directions: left and right widen the turned
  // box, whose width is the shape's height. Adding them before the turn would make the box taller
  // instead.
  EXPECT_EQ(actual.Width(), high + Converter().ToLayoutUnits(288));
  EXPECT_EQ(actual.Height(), wide);
  // Equal left and right distances keep the centre in place. One unit is allowed because halving
  // integer sizes can round.
  EXPECT_NEAR((actual.Left + actual.Right) / 2.0, (shape.Left + shape.Right) / 2.0, 1);
  EXPECT_NEAR((actual.Top + actual.Bottom) / 2.0, (shape.Top + shape.Bottom) / 2.0, 1);
  EXPECT_EQ(anchor.ActualSizeBounds(), anchor.ContentBounds);
}

TEST_F(FloatingBoxesFixture, AnOutlineGrowsAPictureAndShrinksItsContent) {
  FloatingObjectAnchorRun* run = Anchor(1);
  run->GetFloatingObjectProperties().SetActualSize({1440, 720});
  run->GetShape().SetOutlineColor(0xFF000000);
  run->GetShape().SetOutlineWidth(144);
  FloatingObjectAnchorBox anchor;
  anchor.SetStartPos(FormatterPosition::Create(story->CalculateRunIndex(run, -1), 0, 0));
  FloatingObjectSizeController(story).UpdateFloatingObjectBox(anchor);
  const int32_t outline = Converter().ToLayoutUnits(144);
  // The outline lies outside the picture on each side: 1440 + 2 * 144 = 1728 twips, or 360 layout
  // units. Taking 30 off each side again leaves 300 for the content, the picture's own width.
  EXPECT_EQ(anchor.ShapeBounds.Width(), Converter().ToLayoutUnits(1440 + 288));
  EXPECT_EQ(anchor.ContentBounds.Left, anchor.ShapeBounds.Left + outline);
  EXPECT_EQ(anchor.ContentBounds.Width(), anchor.ShapeBounds.Width() - 2 * outline);
}

TEST_F(FloatingBoxesFixture, FramesArePlacedByTypeAndGrowByBordersAndPadding) {
  const FrameHorizontalPositionCalculator horizontal(&Converter());
  const FrameVerticalPositionCalculator vertical(&Converter());
  SimpleParagraph& paragraph = ParagraphAt(2);
  paragraph.CreateFrameProperties();
  FrameProperties& frame = *paragraph.GetFrameProperties();
  frame.SetWidth(Converter().ToModelUnits(400));
  frame.SetHeight(Converter().ToModelUnits(200));
  using HType = ParagraphFrameHorizontalPositionType;
  using HAlignment = ParagraphFrameHorizontalPositionAlignment;
  struct Case {
    HType type;
    HAlignment alignment;
    int32_t x;
  };
  // All four use the first page. There Inside puts a frame at the right (2150 - 400 = 1750) and
  // Outside at the left, the reverse of what the floating objects above get on the same page.
  for (const Case& c : std::vector<Case>{{HType::Page, HAlignment::Center, 1000},
                                         {HType::Margin, HAlignment::Right, 1800},
                                         {HType::Column, HAlignment::Inside, 1750},
                                         {HType::Column, HAlignment::Outside, 350}}) {
    frame.SetHorizontalPositionType(c.type);
    frame.SetHorizontalPositionAlignment(c.alignment);
    EXPECT_EQ(horizontal.CalculateAbsoluteFrameX(frame, PlacementInfo(0), 400), c.x);
  }
  frame.SetX(Converter().ToModelUnits(50));
  EXPECT_EQ(horizontal.CalculateAbsoluteFrameX(frame, PlacementInfo(0), 400), 350 + 50);
  frame.SetVerticalPositionType(ParagraphFrameVerticalPositionType::Paragraph);
  frame.SetVerticalPositionAlignment(ParagraphFrameVerticalPositionAlignment::Bottom);
  EXPECT_EQ(vertical.CalculateAbsoluteFrameY(frame, PlacementInfo(0), 200), 800);
  frame.SetY(Converter().ToModelUnits(20));
  // Bottom alignment alone gave 1000 - 200 = 800. Once Y is not zero the alignment is ignored and
  // Y counts from the paragraph: 1000 + 20, not 800 + 20.
  EXPECT_EQ(vertical.CalculateAbsoluteFrameY(frame, PlacementInfo(0), 200), 1020);

  frame.SetHorizontalPadding(99);
  paragraph.SetLeftBorder(BorderInfo(BorderLineStyle::Single, 0, 30, 15));
  paragraph.SetRightBorder(BorderInfo(BorderLineStyle::Single, 0, 30, 15));
  Counted<ParagraphFrameBox> box(new ParagraphFrameBox(paragraph));
  FloatingObjectSizeController(story).UpdateParagraphFrameBox(*box);
  // Each part is converted on its own and then added: 15, 30 and 45 twips become 3, 6 and 9 units,
  // 18 together. Converting the sum of 90 at once gives 18.75 before rounding and could differ by
  // one.
  const int32_t extra =
      Converter().ToLayoutUnits(15) + Converter().ToLayoutUnits(30) + Converter().ToLayoutUnits(45);
  // The size controller sizes the frame at the origin and does not place it. Borders are set on
  // the left and right only, so the shape grows sideways to {-18, 0, 418, 200} and its height
  // stays that of the content.
  EXPECT_EQ(box->ContentBounds, (core::Rect{0, 0, 400, 200}));
  EXPECT_EQ(box->ShapeBounds, (core::Rect{-extra, 0, 400 + extra, 200}));
  EXPECT_EQ(box->ActualBounds, box->ShapeBounds);
}

}  // namespace
}  // namespace qv::wp
