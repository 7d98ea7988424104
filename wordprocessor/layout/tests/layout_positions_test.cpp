// Layout positions down to the box and character of a printed document.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/character_level_exporter.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/positions/header_footer_document_layout_position.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

// Lays out short texts on small pages and checks that a log position is resolved down through
// page, area, column, row and box to a single character. The fixture owns the model; a test may
// add headers first, then calls Print, which inserts the text and formats it, and passes the
// resulting layout to positions. Update fills a position level by level from the page collection,
// and the tests compare what it found with the boxes. They also check which levels survive a
// second Update or a copy, and that found nodes outlive their removal from the layout.
class LayoutPositionsFixture : public ::testing::Test {
 protected:
  LayoutPositionsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    // With 720 taken off each side, 4320 by 2880 leaves 2880 by 1440 for text, so a few lines fill
    // a page and short texts reach several pages.
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  // Formatting happens here once, so whatever should appear in the layout, headers included, has
  // to be in the model before the call. The printer is kept in the fixture because the test goes
  // on using the layout after this returns.
  DocumentLayout& Print(const core::String& text) {
    story->InsertPlainText(0, text);
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer->GetDocumentLayout();
  }

  // Declared first because the constructor takes the story from it. Members are destroyed in
  // reverse order, so the printer, which was given the model, goes before it.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(LayoutPositionsFixture, EveryPositionResolvesToItsBoxAndCharacter) {
  // Words, runs of spaces and a tab across several pages; "ffi" may shape as a ligature.
  core::String text;
  // The separator goes before each paragraph but the first, so 12 paragraphs get 11 breaks and no
  // empty one follows the last.
  for (int p = 0; p < 12; ++p)
    text += (p ? u"\r" : u"") + core::String(u"office  words\tand ffi ") + core::IntToStr(p);
  DocumentLayout& layout = Print(text);
  ASSERT_GT(layout.Pages.Count(), 1);
  const int32_t end = story->DocumentEndLogPosition();
  const Row* lastRow = nullptr;
  int32_t lastRight = 0;
  // A new position is built for each step, so nothing found for the previous character can help
  // the search. The end position itself is not visited.
  for (int32_t logPosition = 0; logPosition < end; ++logPosition) {
    SCOPED_TRACE(logPosition);
    DocumentLayoutPosition position(&layout, story, logPosition);
    ASSERT_TRUE(position.Update(layout.Pages, L::Character));
    const DocumentModelPosition first = position.Box->GetFirstPosition(story);
    const DocumentModelPosition last = position.Box->GetLastPosition(story);
    // Both ends of a box are inclusive: a box of one character has the same first and last
    // position.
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
    // Within a row each character must begin where the one before it ended, even if several share
    // one glyph. The first character of a row is exempt, because lastRow then still names another
    // row, or null at the start.
    if (position.Row == lastRow) EXPECT_EQ(bounds.Left, lastRight);
    lastRow = position.Row;
    lastRight = bounds.Right;
  }
}

// In this text "alpha" takes positions 0 to 4, the space 5, "beta" 6 to 9 and the paragraph break
// 10, so 7 and 8 are two characters of the same box.
TEST_F(LayoutPositionsFixture, ValidLevelsAreKeptAndCopied) {
  DocumentLayout& layout = Print(u"alpha beta\rgamma");
  int detailRows = 0;
  // Characters are looked up in a detail row built for the purpose; counting its creation shows
  // whether a search was really repeated.
  layout.OnBeforeCreateDetailRow.Add([&](DocumentLayout*) { ++detailRows; });
  DocumentLayoutPosition position(&layout, story, 7);
  ASSERT_TRUE(position.Update(layout.Pages, L::Character));
  EXPECT_EQ(detailRows, 1);
  // The character outlives the detail row it was built in; nothing is searched again.
  CharacterBox* character = position.Character.Get();
  // Asking for a coarser level succeeds at once and does not discard the finer one already found,
  // as the unchanged character pointer shows below.
  EXPECT_TRUE(position.Update(layout.Pages, L::Row));
  EXPECT_TRUE(position.Update(layout.Pages, L::Character));
  EXPECT_EQ(position.Character.Get(), character);
  EXPECT_EQ(detailRows, 1);
  // Another character of the same box: only the character is searched again.
  position.SetLogPosition(8);
  const Box* box = position.Box;
  // Copying only down to the box leaves the character out, so the next Update has to find it for
  // position 8 while the box stays.
  position.CopyFrom(DocumentLayoutPosition(position), L::Box);
  position.SuppressSuspendFormatting = true;
  ASSERT_TRUE(position.Update(layout.Pages, L::Character));
  EXPECT_EQ(position.Box, box);
  EXPECT_EQ(position.Character->GetFirstPosition(story).LogPosition, 8);
  // Both characters lie in the same row, so the detail row made for position 7 serves position 8
  // too.
  EXPECT_EQ(detailRows, 1);
  DocumentLayoutPosition copy(&layout, story, 0);
  copy.CopyFrom(position, L::Character);
  // The copy shares the character object instead of cloning it, and takes over the log position as
  // well, replacing its own 0.
  EXPECT_EQ(copy.Character.Get(), position.Character.Get());
  EXPECT_EQ(copy.LogPosition(), 8);
  // Past the document's end no page shows the position.
  DocumentLayoutPosition after(&layout, story, story->DocumentEndLogPosition() + 5);
  EXPECT_FALSE(after.Update(layout.Pages, L::Character));
  EXPECT_EQ(after.GetDetailsLevel(), L::None);
}

TEST_F(LayoutPositionsFixture, APositionKeepsTheNodesItFoundWhileTheLayoutDropsThem) {
  DocumentLayout& layout = Print(u"alpha beta\rgamma");
  auto position = std::make_unique<DocumentLayoutPosition>(&layout, story, 7);
  ASSERT_TRUE(position->Update(layout.Pages, L::Box));
  // The formatter drops the row and the area (as a restart does); the position's nodes stay
  // readable until it lets them go.
  Column& column = *position->Column;
  column.Rows().Delete(column.Rows().IndexOf(position->Row));
  layout.Pages[0]->Areas().Delete(0);
  // Position 7 lies in "beta", which starts at 6 and is the third box of its row after "alpha" and
  // the space, hence index 2 below.
  EXPECT_EQ(position->Box->GetFirstPosition(story).LogPosition, 6);
  EXPECT_EQ(position->Row->Boxes().IndexOf(position->Box), 2);
  EXPECT_EQ(position->PageArea->Columns().First(), &column);
  // A copy holds its own references.
  DocumentLayoutPosition copy(&layout, story, 0);
  copy.CopyFrom(*position, L::Box);
  // With the first position gone and the row already out of its column, the copy's references are
  // what keep the row and box alive.
  position.reset();
  EXPECT_EQ(copy.Row->Boxes().IndexOf(copy.Box), 2);
}

TEST_F(LayoutPositionsFixture, HeaderPositionsTakeThePreferredPageOrTheLastShowingThem) {
  core::String text;
  for (int p = 0; p < 30; ++p)
    text += (p ? u"\r" : u"") + core::String(u"body ") + core::IntToStr(p);
  Section& section = *static_cast<Section*>(model->Sections()->Items(0));
  model->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
  // The font is set on the header's first run before the words go in, as the fixture does for the
  // body.
  const auto add = [&](RichTextHeaderFooterType type, const core::String& words) {
    section.Headers().Add(type);
    auto* header = static_cast<PieceTable*>(section.Headers().GetObject(type)->PieceTable());
    header->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    header->InsertPlainText(0, words);
    return header;
  };
  PieceTable* odd = add(RichTextHeaderFooterType::Odd, u"odd header");
  PieceTable* even = add(RichTextHeaderFooterType::Even, u"even");
  DocumentLayout& layout = Print(text);
  const int32_t count = layout.Pages.Count();
  ASSERT_GE(count, 4);
  // The last odd page (index 0, 2, ...) from the end.
  const int32_t lastOdd = (count - 1) % 2 == 0 ? count - 1 : count - 2;
  struct Case {
    PieceTable* story;
    int32_t logPosition;
    int32_t preferred;
    int32_t page;  // -1: none
  };
  // A preferred page is used only if it shows the header: index 1 is an even page and 99 does not
  // exist, so both fall back to lastOdd, which is 4 for 5 or 6 pages. Position 20 lies past the
  // ten characters of "odd header", so no page has it.
  for (const Case& c : {Case{odd, 4, 2, 2}, Case{odd, 4, 1, lastOdd}, Case{odd, 4, 99, lastOdd},
                        Case{even, 1, 1, 1}, Case{odd, 20, 2, -1}}) {
    SCOPED_TRACE(c.preferred);
    std::unique_ptr<DocumentLayoutPosition> position =
        layout.CreateLayoutPosition(c.story, c.logPosition, c.preferred);
    ASSERT_NE(dynamic_cast<HeaderFooterDocumentLayoutPosition*>(position.get()), nullptr);
    if (c.page < 0) {
      EXPECT_FALSE(position->Update(layout.Pages, L::Character));
      EXPECT_EQ(position->GetDetailsLevel(), L::None);
      continue;
    }
    ASSERT_TRUE(position->Update(layout.Pages, L::Character));
    EXPECT_EQ(position->Page, layout.Pages.Items(c.page));
    EXPECT_EQ(position->PageArea, position->Page->Header());
    EXPECT_EQ(position->Character->GetFirstPosition(c.story).LogPosition, c.logPosition);
  }
  // The main story keeps plain positions, which never look into headers.
  std::unique_ptr<DocumentLayoutPosition> body = layout.CreateLayoutPosition(story, 0, 3);
  EXPECT_EQ(dynamic_cast<HeaderFooterDocumentLayoutPosition*>(body.get()), nullptr);
  ASSERT_TRUE(body->Update(layout.Pages, L::PageArea));
  // Position 0 resolves to the first page although 3 was passed as the preferred one, and to its
  // body area, not its header.
  EXPECT_EQ(body->PageArea, layout.Pages.Items(0)->Areas()[0]);
}

}  // namespace
}  // namespace qv::wp
