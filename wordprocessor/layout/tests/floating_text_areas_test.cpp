// Text areas around floating objects and paragraph frames: wrapping by type and side with
// the minimum widths, a row sliding below a picture, boxes moving to the next area, box
// ranges of a finished row, the line where a table fits, and a picture that keeps its page
// when runs before its paragraph come or go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

using Wrap = DrawingObjectTextWrapType;
using Areas = std::vector<TextArea>;

// A column 0..2000 wide and 3000 high; layout units are 1/300 inch, so the minimum widths
// are 30 (144 twips) and 37 (180 twips).
class TextAreasFixture : public ::testing::Test {
 protected:
  TextAreasFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        measurer(model.get()),
        columns(core::Rect{0, 0, 2000, 3000}) {
    story->InsertPlainText(0, u"one two three\rfour");
    rows = std::make_unique<RowsController>(*story, columns, measurer);
    rows->Reset(static_cast<Section*>(model->Sections()->Items(0)));
    controller = std::make_unique<FloatingObjectsCurrentHorizontalPositionController>(*rows, 0);
  }
  // A wrapped object over the extended bounds, text allowed on the sides given.
  FloatingObjectBox* Object(const core::Rect& bounds, Wrap wrap = Wrap::Square, bool left = true,
                            bool right = true, bool largest = false) {
    FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(0);
    run->GetFloatingObjectProperties().SetTextWrapType(wrap);
    auto* box = new FloatingObjectBox();
    box->AnchorRun = run;
    box->SetPieceTable(story);
    box->Bounds = box->ExtendedBounds = box->ContentBounds = bounds;
    box->CanPutTextAtLeft = left && wrap != Wrap::TopAndBottom;
    box->CanPutTextAtRight = right && wrap != Wrap::TopAndBottom;
    box->PutTextAtLargestSide = largest;
    rows->GetFloatingObjectsLayout().Add(run, box);
    return box;
  }
  void SetRow(int32_t top, int32_t height) {
    rows->CurrentRow()->Bounds = {0, top, 2000, top + height};
  }
  Areas AreasOf(int32_t top, int32_t height) {
    SetRow(top, height);
    controller = std::make_unique<FloatingObjectsCurrentHorizontalPositionController>(*rows, 0);
    controller->OnCurrentRowHeightChanged(false);
    return controller->TextAreas() ? *controller->TextAreas() : Areas{};
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  GdiBoxMeasurer measurer;
  FixedColumnController columns;
  std::unique_ptr<RowsController> rows;
  std::unique_ptr<FloatingObjectsCurrentHorizontalPositionController> controller;
};

TEST_F(TextAreasFixture, WrapTypeAndSideDecideWhichSidesKeepText) {
  struct Case {
    core::Rect bounds;
    Wrap wrap;
    bool left, right, largest;
    Areas areas;
  };
  const std::vector<Case> cases = {
      // Both sides of a square picture.
      {{800, 100, 1200, 400}, Wrap::Square, true, true, false, {{0, 800}, {1200, 2000}}},
      // Tight and through cut by the rectangle as well.
      {{800, 100, 1200, 400}, Wrap::Tight, true, true, false, {{0, 800}, {1200, 2000}}},
      {{800, 100, 1200, 400}, Wrap::Through, true, false, false, {{0, 800}}},
      // The wider side only; on a tie the right one.
      {{500, 100, 900, 400}, Wrap::Square, true, true, true, {{900, 2000}}},
      {{1300, 100, 1700, 400}, Wrap::Square, true, true, true, {{0, 1300}}},
      {{800, 100, 1200, 400}, Wrap::Square, true, true, true, {{1200, 2000}}},
      // Narrow remnants are dropped: 36 at the row's left (< 37), 29 elsewhere (< 30).
      {{36, 100, 1971, 400}, Wrap::Square, true, true, false, {}},
      {{37, 100, 1970, 400}, Wrap::Square, true, true, false, {{0, 37}, {1970, 2000}}},
      // Top and bottom leaves nothing beside it.
      {{800, 100, 1200, 400}, Wrap::TopAndBottom, true, true, false, {}},
  };
  for (const Case& c : cases) {
    rows->GetFloatingObjectsLayout().Clear();
    Object(c.bounds, c.wrap, c.left, c.right, c.largest);
    EXPECT_EQ(AreasOf(200, 50), c.areas) << c.bounds.Left << "-" << c.bounds.Right;
  }
  // An object ending exactly at the row's top still meets it; one a unit above does not.
  rows->GetFloatingObjectsLayout().Clear();
  Object({800, 0, 1200, 200}, Wrap::TopAndBottom);
  EXPECT_EQ(AreasOf(200, 50), Areas{});
  EXPECT_EQ(AreasOf(201, 50), (Areas{{0, 2000}}));
}

TEST_F(TextAreasFixture, FramesCutTheirBoundsOrTheWholeBandBesideThem) {
  using FrameWrap = ParagraphFrameTextWrapType;
  for (const auto& [wrap, areas] :
       std::vector<std::pair<FrameWrap, Areas>>{{FrameWrap::Around, {{0, 800}, {1200, 2000}}},
                                                {FrameWrap::NotBeside, {}},
                                                {FrameWrap::None, {{0, 2000}}}}) {
    SimpleParagraph& paragraph = *story->Paragraphs().GetItem(1);
    if (!paragraph.HasFrameProperties()) paragraph.CreateFrameProperties();
    paragraph.GetFrameProperties()->SetTextWrapType(wrap);
    rows->GetParagraphFramesLayout().Clear();
    auto* frame = new ParagraphFrameBox(paragraph);
    frame->ExtendedBounds = {800, 100, 1200, 400};
    rows->GetParagraphFramesLayout().AddParagraphFrameBox(frame);
    EXPECT_EQ(AreasOf(200, 50), areas) << static_cast<int>(wrap);
  }
}

TEST_F(TextAreasFixture, ARowSlidesBelowATopAndBottomPictureAndIsFormattedAgain) {
  Object({800, 100, 1200, 964}, Wrap::TopAndBottom);
  Object({0, 1500, 2000, 1600}, Wrap::TopAndBottom);
  SetRow(50, 60);
  controller->OnCurrentRowHeightChanged(false);
  EXPECT_EQ(controller->CanFitCurrentRowToColumn(60),
            CanFitCurrentRowToColumnResult::TextAreasRecreated);
  // The first line below the picture's extended bounds.
  EXPECT_EQ(rows->CurrentRow()->Bounds.Top, 965);
  EXPECT_EQ(*controller->TextAreas(), (Areas{{0, 2000}}));
  // Heights already checked are answered without moving again.
  EXPECT_NE(controller->CanFitCurrentRowToColumn(60),
            CanFitCurrentRowToColumnResult::TextAreasRecreated);
  EXPECT_EQ(rows->CurrentRow()->Bounds.Top, 965);
}

TEST_F(TextAreasFixture, BoxesMoveToTheNextAreaThatTakesThemButMarksStay) {
  Object({600, 100, 700, 400});
  Object({900, 100, 1000, 400});
  SetRow(200, 50);
  controller->OnCurrentRowHeightChanged(false);
  controller->SetCurrentRowInitialHorizontalPosition();
  ASSERT_EQ(*controller->TextAreas(), (Areas{{0, 600}, {700, 900}, {1000, 2000}}));
  controller->SetCurrentHorizontalPosition(500);
  Counted<Box> text(TextBox::Create());
  BoxInfo info;
  info.Box = text.Get();
  info.Size = {250, 40};
  EXPECT_TRUE(controller->CanFitBoxToCurrentRow(info.Size));
  EXPECT_EQ(controller->GetMaxBoxWidth(), 1000);
  // 250 fits neither the rest of the first area nor the second: the third takes it.
  EXPECT_EQ(controller->CalculateBoxBounds(info).Left, 1000);
  EXPECT_EQ(controller->CurrentTextAreaIndex(), 2);
  controller->SetCurrentHorizontalPosition(500);
  Counted<Box> mark(ParagraphMarkBox::Create());
  info.Box = mark.Get();
  EXPECT_EQ(controller->CalculateBoxBounds(info).Left, 500);
  EXPECT_FALSE(controller->CanFitBoxToCurrentRow({1200, 40}));
}

TEST_F(TextAreasFixture, AFinishedRowRecordsItsBoxRunsPerArea) {
  Object({900, 100, 1100, 400});
  SetRow(200, 50);
  controller->OnCurrentRowHeightChanged(false);
  Row* row = rows->CurrentRow();
  for (const core::Rect& bounds : {core::Rect{0, 200, 300, 250}, core::Rect{300, 200, 500, 250},
                                   core::Rect{1150, 200, 1400, 250}}) {
    Box* box = TextBox::Create();
    box->Bounds = bounds;
    row->Boxes().Add(box);
  }
  controller->OnCurrentRowFinished();
  ASSERT_NE(row->InnerBoxRanges(), nullptr);
  const RowBoxRangeCollection& ranges = *row->InnerBoxRanges();
  ASSERT_EQ(ranges.Count(), 2);
  EXPECT_EQ(ranges[0]->FirstBoxIndex, 0);
  EXPECT_EQ(ranges[0]->LastBoxIndex, 1);
  EXPECT_EQ(ranges[0]->Bounds, (core::Rect{0, 200, 900, 250}));
  EXPECT_EQ(ranges[1]->FirstBoxIndex, 2);
  EXPECT_EQ(ranges[1]->Bounds, (core::Rect{1150, 200, 2000, 250}));
  // A row whose one area is the whole row gets none.
  rows->GetFloatingObjectsLayout().Clear();
  row->ClearBoxRanges();
  controller->OnCurrentRowHeightChanged(false);
  controller->OnCurrentRowFinished();
  EXPECT_EQ(row->InnerBoxRanges() ? row->InnerBoxRanges()->Count() : 0, 0);
}

TEST_F(TextAreasFixture, ATableStartsAtTheFirstLineWideEnoughOrAtItsOwnTop) {
  Object({1000, 100, 1300, 500});
  Object({200, 400, 400, 800});
  // Above the objects the whole column is free.
  EXPECT_EQ(controller->MoveCurrentRowDownToFitTable(1500, 0), 0);
  // Beside them the row has two or three areas: one area is free again only below both.
  EXPECT_EQ(controller->MoveCurrentRowDownToFitTable(1500, 150), 801);
  EXPECT_EQ(controller->MoveCurrentRowDownToFitTable(900, 150), 801);
  // Wider than the column: nowhere, so its own top with the objects ignored.
  EXPECT_EQ(controller->MoveCurrentRowDownToFitTable(2500, 150), 150);
  EXPECT_EQ(controller->GetTextAreaForTable(), TextArea::Create(0, 2000));
}

TEST_F(TextAreasFixture, RestartsOnlyForObjectsReachingBackIntoLaidOutText) {
  Counted<Box> anchor(FloatingObjectAnchorBox::Create());
  // Right of and below the point where the next box goes: nothing laid out is covered.
  EXPECT_EQ(rows->CalculateRestartPositionDueFloatingObject(*anchor, {500, 300, 600, 400}, false,
                                                            {400, 200})
                .LogPosition,
            DocumentModelPosition::kNullLogPosition);
  // Nothing laid out yet: an object already held needs no restart, a new one restarts the
  // paragraph from its start.
  EXPECT_EQ(
      rows->CalculateRestartPositionDueFloatingObject(*anchor, {0, 0, 100, 100}, true, {400, 200})
          .LogPosition,
      DocumentModelPosition::kNullLogPosition);
  EXPECT_EQ(
      rows->CalculateRestartPositionDueFloatingObject(*anchor, {0, 0, 100, 100}, false, {400, 200})
          .LogPosition,
      0);
}

// Whole documents laid out by the printer: a page 900 x 600 layout units with a text area
// from 150 to 750 across and 150 to 450 down.
class WrappedLayoutFixture : public ::testing::Test {
 protected:
  WrappedLayoutFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    SmallPagesOfWords();
  }
  // The small page and 60 words of text in the model.
  void SmallPagesOfWords() {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
    core::String text;
    for (int i = 0; i < 60; ++i) text += u"word ";
    story->InsertPlainText(0, text);
  }
  // A picture 1440 x 720 twips at the margin's top-left corner, anchored at the position.
  FloatingObjectAnchorRun* Picture(int32_t logPosition, Wrap wrap) {
    FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(logPosition);
    FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
    properties.SetActualSize({1440, 720});
    properties.SetTextWrapType(wrap);
    properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Margin);
    properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Margin);
    return run;
  }
  DocumentLayout& Print() {
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer->GetDocumentLayout();
  }
  static std::vector<const Row*> RowsOf(const Page& page) {
    std::vector<const Row*> rows;
    for (const Row* row : page.Areas().First()->Columns().First()->Rows()) rows.push_back(row);
    return rows;
  }
  static int32_t FirstTextLeft(const Row& row) {
    for (const Box* box : row.Boxes())
      if (box->GetBoxClass() == &TextBox::Create) return box->Bounds.Left;
    return -1;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(WrappedLayoutFixture, APictureAnchoredLowerRestartsTheRowsItReachesAndIsLocked) {
  // Anchored in the text's third row or so; the picture covers the first rows' left.
  Picture(60, Wrap::Square);
  DocumentLayout& layout = Print();
  const Page& page = *layout.Pages.First();
  ASSERT_NE(page.InnerFloatingObjects(), nullptr);
  ASSERT_EQ(page.InnerFloatingObjects()->Count(), 1);
  const FloatingObjectBox& picture = *page.InnerFloatingObjects()->First();
  EXPECT_TRUE(picture.LockPosition);
  EXPECT_EQ(picture.Bounds, (core::Rect{150, 150, 450, 300}));
  // Every row beside the picture starts right of it; the rows below start at the margin.
  int32_t beside = 0;
  for (const Row* row : RowsOf(page)) {
    if (row->Bounds.Top <= picture.ExtendedBounds.Bottom && ++beside)
      EXPECT_GE(FirstTextLeft(*row), picture.ExtendedBounds.Right) << row->Bounds.Top;
    else
      EXPECT_EQ(FirstTextLeft(*row), 150) << row->Bounds.Top;
  }
  EXPECT_EQ(beside, 3);
  // The anchor stands below the first row, so the first rows were laid out again.
  const std::vector<const Row*> rows = RowsOf(page);
  int32_t anchorRow = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    for (const Box* box : rows[i]->Boxes())
      if (box->IsFloatingObjectAnchorBox()) anchorRow = static_cast<int32_t>(i);
  EXPECT_GE(anchorRow, 1);
}

TEST_F(WrappedLayoutFixture, TopAndBottomPushesTheTextBelowThePicture) {
  Picture(0, Wrap::TopAndBottom);
  const Page& page = *Print().Pages.First();
  const FloatingObjectBox& picture = *page.InnerFloatingObjects()->First();
  int32_t textRows = 0;
  for (const Row* row : RowsOf(page)) {
    if (FirstTextLeft(*row) < 0) continue;
    ++textRows;
    EXPECT_GT(row->Bounds.Top + row->SpacingBefore, picture.ExtendedBounds.Bottom);
    EXPECT_EQ(FirstTextLeft(*row), 150);
  }
  EXPECT_GT(textRows, 0);
}

TEST_F(WrappedLayoutFixture, APictureInFrontOfTheTextWrapsNothingAndIsNotLocked) {
  Picture(60, Wrap::None);
  const Page& page = *Print().Pages.First();
  ASSERT_NE(page.InnerForegroundFloatingObjects(), nullptr);
  ASSERT_EQ(page.InnerForegroundFloatingObjects()->Count(), 1);
  EXPECT_FALSE(page.InnerForegroundFloatingObjects()->First()->LockPosition);
  for (const Row* row : RowsOf(page)) EXPECT_EQ(FirstTextLeft(*row), 150);
}

TEST_F(WrappedLayoutFixture, AnExcludedAnchorAddsNothingAndTwoAnchorsInARowBothPlace) {
  FloatingObjectAnchorRun* excluded = Picture(10, Wrap::Square);
  excluded->SetExcludeFromLayout(true);
  const Page& alone = *Print().Pages.First();
  EXPECT_EQ(alone.InnerFloatingObjects() ? alone.InnerFloatingObjects()->Count() : 0, 0);
  for (const Row* row : RowsOf(alone)) EXPECT_EQ(FirstTextLeft(*row), 150);
  excluded->SetExcludeFromLayout(false);
  // A second anchor right after the first, then text: both objects reach the page and the
  // text after them is laid out as before.
  FloatingObjectAnchorRun* second = Picture(11, Wrap::None);
  second->GetFloatingObjectProperties().SetIsBehindDoc(true);
  DocumentLayout& layout = Print();
  const Page& page = *layout.Pages.First();
  ASSERT_NE(page.InnerFloatingObjects(), nullptr);
  EXPECT_EQ(page.InnerFloatingObjects()->Count(), 1);
  ASSERT_NE(page.InnerBackgroundFloatingObjects(), nullptr);
  EXPECT_EQ(page.InnerBackgroundFloatingObjects()->Count(), 1);
  size_t textBoxes = 0;
  for (const Page* each : layout.Pages)
    for (const Row* row : RowsOf(*each))
      for (const Box* box : row->Boxes()) textBoxes += box->GetBoxClass() == &TextBox::Create;
  EXPECT_EQ(textBoxes, 60u);
}

// Lays the story out as the print view does, one row a step; false when it did not finish in
// `steps` steps (a layout that restarts the same rows without end).
bool LayOutWithin(DocumentModel& model, PieceTable& story, int32_t steps,
                  std::unique_ptr<DocumentLayout>& layout) {
  layout = std::make_unique<DocumentLayout>(&model, std::make_shared<ExplicitBoxMeasurerProvider>(
                                                        std::make_unique<GdiBoxMeasurer>(&model)));
  PrintLayoutViewDocumentFormattingController controller(*layout, story);
  DocumentFormatter formatter(controller);
  for (int32_t step = 0; step < steps; ++step)
    if (formatter.FormatNextRow().Process == FormattingProcess::Finish) return true;
  return false;
}

// Each page's wrapped objects, by their anchors' log positions.
std::string ObjectsByPage(const DocumentLayout& layout, PieceTable* story) {
  std::string text;
  for (int32_t i = 0; i < layout.Pages.Count(); ++i) {
    const FloatingObjectBoxList* objects = layout.Pages[i]->InnerFloatingObjects();
    if (!objects || objects->Count() == 0) continue;
    text += "page " + std::to_string(i) + ":";
    for (const FloatingObjectBox* box : *objects)
      text += " " + std::to_string(box->GetFirstPosition(story).LogPosition);
    text += "\n";
  }
  return text;
}

// Pages 3 and 4 of short paragraphs after the fixture's words; the picture, anchored at the
// start of page 3's last paragraph, narrows the rows beside it and pushes that paragraph to
// page 4, where it goes with its paragraph. Runs before that paragraph then come or go, its
// measured boxes kept: the picture's box moves with its anchor, so a layout ends with the
// pages and pictures a layout of freshly measured paragraphs makes.
TEST_F(WrappedLayoutFixture, AnObjectMovesWithItsAnchorWhenRunsBeforeItsParagraphComeOrGo) {
  struct Case {
    const char* what;
    void (*edit)(PieceTable&);
  };
  const Case cases[] = {
      {"runs split in the first paragraph",
       [](PieceTable& story) {
         RunFontBoldModifier bold(true);
         story.ApplyCharacterFormatting(10, 4, bold);
       }},
      {"a paragraph and its runs deleted",
       [](PieceTable& story) { story.DeleteContent(301, 23, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    SmallPagesOfWords();
    core::String text;
    for (int p = 0; p < 12; ++p) text += u"\rpara " + core::IntToStr(p) + u" with some words";
    story->InsertPlainText(story->DocumentEndLogPosition(), text);
    // "para 2" starts at 347 and ends page 3 without the picture.
    Picture(370, Wrap::Square)->GetFloatingObjectProperties().SetActualSize({1440, 1440});
    std::unique_ptr<DocumentLayout> layout;
    ASSERT_TRUE(LayOutWithin(*model, *story, 1000, layout));
    ASSERT_EQ(ObjectsByPage(*layout, story), "page 4: 370\n");
    c.edit(*story);
    ASSERT_TRUE(LayOutWithin(*model, *story, 1000, layout));
    const std::string pages = DumpPageBreaks(*layout, story);
    const std::string objects = ObjectsByPage(*layout, story);
    story->ResetParagraphs(0, story->Paragraphs().Count() - 1);
    ASSERT_TRUE(LayOutWithin(*model, *story, 1000, layout));
    EXPECT_EQ(pages, DumpPageBreaks(*layout, story));
    EXPECT_EQ(objects, ObjectsByPage(*layout, story));
  }
}

}  // namespace
}  // namespace qv::wp
