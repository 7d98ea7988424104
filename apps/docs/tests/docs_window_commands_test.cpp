// The window's Default Margins in the section at the selection (one undo step, the pressed
// test with its rounding) and Shading of the cells whose start lies in a selected range.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "apps/docs/docs_window_commands.h"
#include "apps/docs/rich_text_control.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

// "one two" in two sections (the second from "two"), over a control without a window.
class DocsWindowCommandsFixture : public ::testing::Test {
 protected:
  DocsWindowCommandsFixture()
      : model(wp::DocumentModel::CreateNew()),
        control(*model,
                [](wp::RichTextViewType, wp::DocumentModel& m) {
                  return std::make_unique<wp::CommandsTestView>(m);
                }),
        story(static_cast<wp::PieceTable*>(model->MainPart())) {
    story->InsertPlainText(0, u"one two");
    model->History()->Clear();
  }
  wp::SectionMargins& Margins(int32_t section) {
    return static_cast<wp::Section*>(model->Sections()->Items(section))->Margins();
  }
  int32_t Cm(float centimetres) {
    return static_cast<int32_t>(model->GetUnitConverter()->CentimetersToModelUnitsF(centimetres));
  }
  void SetMargins(int32_t section, int32_t value) {
    wp::SectionMargins& m = Margins(section);
    m.SetTop(value);
    m.SetBottom(value);
    m.SetLeft(value);
    m.SetRight(value);
    model->History()->Clear();
  }
  int32_t CellStart(wp::Table& table, int32_t row, int32_t cell) {
    const wp::TableCell* c = table.Rows().Items(row)->Cells().Items(cell);
    return story->Paragraphs().GetItem(c->StartParagraphIndex())->LogPosition();
  }
  int32_t CellEnd(wp::Table& table, int32_t row, int32_t cell) {
    const wp::TableCell* c = table.Rows().Items(row)->Cells().Items(cell);
    return story->Paragraphs().GetItem(c->EndParagraphIndex())->EndLogPosition() + 1;
  }
  uint32_t Background(wp::Table& table, int32_t row, int32_t cell) {
    return table.Rows().Items(row)->Cells().Items(cell)->BackgroundColor();
  }

  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  wp::PieceTable* story;
};

TEST_F(DocsWindowCommandsFixture, DefaultMarginsSetTheSectionAtTheSelectionInOneUndoStep) {
  model->InsertSection(4, false);
  SetMargins(0, Cm(1.0f));
  SetMargins(1, Cm(1.0f));
  model->GetSelection()->SetInterval(5, 6);  // in "two"
  EXPECT_FALSE(HasDefaultMargins(control));

  SetDefaultMargins(control);
  EXPECT_EQ(model->History()->Count(), 1);
  EXPECT_TRUE(HasDefaultMargins(control));
  const wp::SectionMargins& m = Margins(1);
  const int32_t inch = model->GetUnitConverter()->TwipsToModelUnits(1440);
  EXPECT_EQ(m.Top(), inch);
  EXPECT_EQ(m.Bottom(), inch);
  EXPECT_EQ(m.Left(), inch);
  EXPECT_EQ(m.Right(), inch);
  EXPECT_EQ(Margins(0).Top(), Cm(1.0f));  // the other section keeps its own

  model->GetSelection()->SetInterval(1, 1);
  EXPECT_FALSE(HasDefaultMargins(control));
  model->GetSelection()->SetInterval(5, 5);
  model->History()->Undo();
  EXPECT_EQ(m.Top(), Cm(1.0f));
  EXPECT_EQ(m.Right(), Cm(1.0f));
  EXPECT_FALSE(HasDefaultMargins(control));

  // Read-only: nothing changes.
  control.SetReadOnly(true);
  SetDefaultMargins(control);
  EXPECT_EQ(m.Top(), Cm(1.0f));
}

TEST_F(DocsWindowCommandsFixture, ThePressedTestRoundsEachMarginToHundredthsOfACentimetre) {
  // In twips: 1440 is 2.54 cm; 1438 (2.5365) and 1442 (2.5435) round to it, 1436 and
  // 1444 do not.
  const struct {
    int32_t twips;
    bool pressed;
  } cases[] = {{1440, true}, {1438, true}, {1442, true}, {1436, false}, {1444, false}, {0, false}};
  for (const auto& c : cases) {
    SetMargins(0, model->GetUnitConverter()->TwipsToModelUnits(c.twips));
    EXPECT_EQ(HasDefaultMargins(control), c.pressed) << c.twips;
  }
  // One margin off is enough to release the button.
  SetMargins(0, model->GetUnitConverter()->TwipsToModelUnits(1440));
  Margins(0).SetLeft(Cm(3.0f));
  EXPECT_FALSE(HasDefaultMargins(control));
}

TEST_F(DocsWindowCommandsFixture, ShadingColoursEveryCellWhoseStartIsSelectedOpaqueInOneStep) {
  story->InsertParagraph(story->DocumentEndLogPosition());
  wp::Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
  model->History()->Clear();
  const uint32_t before = Background(*table, 0, 2);

  // Two cells of the first row, then the middle cell of the last row as a second range.
  wp::Selection& selection = *model->GetSelection();
  selection.SetInterval(CellStart(*table, 0, 0), CellEnd(*table, 0, 1));
  selection.BeginMultiSelection(story);
  selection.SetInterval(CellEnd(*table, 2, 1), CellStart(*table, 2, 1));  // backwards
  ASSERT_EQ(selection.Items().Count(), 2);

  ShadeSelectedCells(control, 0x00FF8000);  // no alpha given: made opaque
  EXPECT_EQ(model->History()->Count(), 1);
  const struct {
    int32_t row, cell;
    bool shaded;
  } cells[] = {{0, 0, true},  {0, 1, true},  {0, 2, false}, {1, 0, false}, {1, 1, false},
               {1, 2, false}, {2, 0, false}, {2, 1, true},  {2, 2, false}};
  for (const auto& c : cells)
    EXPECT_EQ(Background(*table, c.row, c.cell), c.shaded ? 0xFFFF8000u : before)
        << c.row << "," << c.cell;

  model->History()->Undo();
  for (const auto& c : cells) EXPECT_EQ(Background(*table, c.row, c.cell), before);

  // A selection outside every table shades nothing and records nothing.
  selection.ClearMultiSelection();
  selection.SetInterval(0, 3);
  model->History()->Clear();
  ShadeSelectedCells(control, 0xFF00FF00);
  EXPECT_EQ(model->History()->Count(), 0);
}

}  // namespace
}  // namespace qv::apps::docs
