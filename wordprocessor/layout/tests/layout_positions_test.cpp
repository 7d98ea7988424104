// Layout positions down to the box and character of a printed document.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/character_level_exporter.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

class LayoutPositionsFixture : public ::testing::Test {
 protected:
  LayoutPositionsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  DocumentLayout& Print(const core::String& text) {
    story->InsertPlainText(0, text);
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer->GetDocumentLayout();
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(LayoutPositionsFixture, EveryPositionResolvesToItsBoxAndCharacter) {
  // Words, runs of spaces and a tab across several pages; "ffi" may shape as a ligature.
  core::String text;
  for (int p = 0; p < 12; ++p)
    text += (p ? u"\r" : u"") + core::String(u"office  words\tand ffi ") + core::IntToStr(p);
  DocumentLayout& layout = Print(text);
  ASSERT_GT(layout.Pages.Count(), 1);
  const int32_t end = story->DocumentEndLogPosition();
  const Row* lastRow = nullptr;
  int32_t lastRight = 0;
  for (int32_t logPosition = 0; logPosition < end; ++logPosition) {
    SCOPED_TRACE(logPosition);
    DocumentLayoutPosition position(&layout, story, logPosition);
    ASSERT_TRUE(position.Update(layout.Pages, L::Character));
    const DocumentModelPosition first = position.Box->GetFirstPosition(story);
    const DocumentModelPosition last = position.Box->GetLastPosition(story);
    EXPECT_LE(first.LogPosition, logPosition);
    EXPECT_GE(last.LogPosition, logPosition);
    ASSERT_TRUE(position.Character);
    EXPECT_EQ(position.Character->GetFirstPosition(story).LogPosition, logPosition);
    // The characters of a row tile its boxes from left to right, inside each box.
    const core::Rect& bounds = position.Character->Bounds;
    EXPECT_GE(bounds.Left, position.Box->Bounds.Left);
    EXPECT_LE(bounds.Right, position.Box->Bounds.Right);
    EXPECT_EQ(bounds.Top, position.Box->Bounds.Top);
    if (first.LogPosition == logPosition) EXPECT_EQ(bounds.Left, position.Box->Bounds.Left);
    if (last.LogPosition == logPosition) EXPECT_EQ(bounds.Right, position.Box->Bounds.Right);
    if (position.Row == lastRow) EXPECT_EQ(bounds.Left, lastRight);
    lastRow = position.Row;
    lastRight = bounds.Right;
  }
}

TEST_F(LayoutPositionsFixture, ValidLevelsAreKeptAndCopied) {
  DocumentLayout& layout = Print(u"alpha beta\rgamma");
  int detailRows = 0;
  layout.OnBeforeCreateDetailRow.Add([&](DocumentLayout*) { ++detailRows; });
  DocumentLayoutPosition position(&layout, story, 7);
  ASSERT_TRUE(position.Update(layout.Pages, L::Character));
  EXPECT_EQ(detailRows, 1);
  // The character outlives the detail row it was built in; nothing is searched again.
  CharacterBox* character = position.Character.Get();
  EXPECT_TRUE(position.Update(layout.Pages, L::Row));
  EXPECT_TRUE(position.Update(layout.Pages, L::Character));
  EXPECT_EQ(position.Character.Get(), character);
  EXPECT_EQ(detailRows, 1);
  // Another character of the same box: only the character is searched again.
  position.SetLogPosition(8);
  const Box* box = position.Box;
  position.CopyFrom(DocumentLayoutPosition(position), L::Box);
  position.SuppressSuspendFormatting = true;
  ASSERT_TRUE(position.Update(layout.Pages, L::Character));
  EXPECT_EQ(position.Box, box);
  EXPECT_EQ(position.Character->GetFirstPosition(story).LogPosition, 8);
  EXPECT_EQ(detailRows, 1);
  DocumentLayoutPosition copy(&layout, story, 0);
  copy.CopyFrom(position, L::Character);
  EXPECT_EQ(copy.Character.Get(), position.Character.Get());
  EXPECT_EQ(copy.LogPosition(), 8);
  // Past the document's end no page shows the position.
  DocumentLayoutPosition after(&layout, story, story->DocumentEndLogPosition() + 5);
  EXPECT_FALSE(after.Update(layout.Pages, L::Character));
  EXPECT_EQ(after.GetDetailsLevel(), L::None);
}

}  // namespace
}  // namespace qv::wp
