// Paragraph frames laid out with their page: the framed paragraphs go into the frame (one
// frame for paragraphs that merge), the main text leaves them out and wraps around the frame,
// a frame of automatic height takes its text's, and one without a width takes its text's and
// stands by its alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

using HType = ParagraphFrameHorizontalPositionType;
using VType = ParagraphFrameVerticalPositionType;
using HAlignment = ParagraphFrameHorizontalPositionAlignment;

// Builds a small document in memory, turns chosen paragraphs into frames, runs the real formatter
// over it and checks the geometry of the first page. A test first sets frame properties through
// Frame(), then calls LaidOutPage(), which formats the model as it stands at that moment; later
// property changes show up only after another call. Checks go two ways: into the frame box's own
// nested layout, and into the page's main column. RowParagraphs() reduces either column to its
// sequence of paragraph indexes, so a test can state which text landed where.
class FrameLayoutFixture : public ::testing::Test {
 protected:
  // Each \r ends a paragraph, so the default text gives paragraphs 0 to 3: the main text, two
  // candidates for framing, and the text after them. Tests address them by these indexes.
  explicit FrameLayoutFixture(const char16_t* text =
                                  u"Main text before the frame, long enough to fill a few rows of "
                                  u"the page beside it when it wraps around the frame.\r"
                                  u"Framed one\rFramed two\rAfter the frame.")
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    story->InsertPlainText(0, text);
  }
  const DocumentModelUnitToLayoutUnitConverter& Converter() const {
    return *model->ToDocumentLayoutUnitConverter();
  }
  // Returns the paragraph's own properties, so setters on the result change the model directly.
  // Calling it again for the same paragraph is part of its use: the looping tests do so on a later
  // pass.
  FrameProperties& Frame(int32_t paragraphIndex) {
    SimpleParagraph& paragraph = *story->Paragraphs().GetItem(paragraphIndex);
    paragraph.CreateFrameProperties();
    return *paragraph.GetFrameProperties();
  }
  // The page belongs to the printer held by the fixture. Another call replaces that printer and
  // its layout, so references to pages, boxes or rows from an earlier call must not be used
  // afterwards.
  const Page& LaidOutPage() {
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer->GetDocumentLayout()->Pages.First();
  }
  // Dereferences the first page, area and column unchecked, so the layout must have all three.
  static const Column& FirstColumn(const DocumentLayout& layout) {
    return *layout.Pages.First()->Areas().First()->Columns().First();
  }
  // Only neighbouring repeats collapse: rows of paragraphs 0, 0, 0, 3 give {0, 3}, but 0, 3, 0
  // would give {0, 3, 0}. Comparing the result therefore also checks order and that no paragraph
  // is split by another. A column without rows gives an empty list.
  static std::vector<int32_t> RowParagraphs(const Column& column) {
    std::vector<int32_t> indexes;
    for (const Row* row : column.Rows())
      if (indexes.empty() || indexes.back() != row->Paragraph()->Index())
        indexes.push_back(row->Paragraph()->Index());
    return indexes;
  }

  // The model is declared first because story is initialised from it, and the printer last so that
  // it is destroyed before the model it was built on.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(FrameLayoutFixture, MergedFramedParagraphsLayOutInOneFrameAndTheMainTextWrapsAroundIt) {
  // Both paragraphs get the same position types, place and width, and they are neighbours, so one
  // box is expected to span indexes 1 to 2, both ends included.
  for (int32_t index : {1, 2}) {
    FrameProperties& frame = Frame(index);
    frame.SetHorizontalPositionType(HType::Page);
    frame.SetVerticalPositionType(VType::Page);
    frame.SetX(1440);
    frame.SetY(1440);
    frame.SetWidth(2880);
  }
  const Page& page = LaidOutPage();
  ASSERT_NE(page.InnerParagraphFrames(), nullptr);
  ASSERT_EQ(page.InnerParagraphFrames()->Count(), 1);
  const ParagraphFrameBox& frame = *page.InnerParagraphFrames()->First();
  EXPECT_EQ(frame.ParagraphIndex(), 1);
  EXPECT_EQ(frame.LastParagraphIndex, 2);
  EXPECT_EQ(frame.ContentBounds.Left, Converter().ToLayoutUnits(1440));
  EXPECT_EQ(frame.ContentBounds.Top, Converter().ToLayoutUnits(1440));
  EXPECT_EQ(frame.ContentBounds.Width(), Converter().ToLayoutUnits(2880));

  // The frame's own text: both paragraphs, inside it; its height is the text's.
  ASSERT_NE(frame.DocumentLayout(), nullptr);
  const Column& inner = FirstColumn(*frame.DocumentLayout());
  EXPECT_EQ(RowParagraphs(inner), (std::vector<int32_t>{1, 2}));
  // Rows of the nested layout are in the page's coordinates, not relative to the frame, so they
  // compare directly with the frame's bounds.
  EXPECT_EQ(inner.Rows().First()->Bounds.Top, frame.ContentBounds.Top);
  EXPECT_EQ(frame.ContentBounds.Height(),
            inner.Rows().Last()->Bounds.Bottom - inner.Rows().First()->Bounds.Top);
  EXPECT_TRUE(frame.LockPosition);
  EXPECT_EQ(frame.ExtendedBounds, frame.ActualBounds);

  // The main text leaves the framed paragraphs out and keeps clear of the frame.
  const Column& main = *page.Areas().First()->Columns().First();
  EXPECT_EQ(RowParagraphs(main), (std::vector<int32_t>{0, 3}));
  int32_t rowsBeside = 0;
  for (const Row* row : main.Rows()) {
    // Adds 1 for a row that overlaps the frame's height. The comparisons are strict: with a frame
    // from 300 to 400, a row from 250 to 300 only touches it and is not counted.
    rowsBeside += row->Bounds.Bottom > frame.ExtendedBounds.Top &&
                  row->Bounds.Top < frame.ExtendedBounds.Bottom;
    for (const auto* item : row->Boxes()) {
      const auto* box = static_cast<const Box*>(item);
      // White space and zero-width boxes are exempt from the check, as they show no text over the
      // frame.
      if (!box->IsNotWhiteSpaceBox() || box->Bounds.Width() == 0) continue;
      const bool beside = box->Bounds.Right <= frame.ExtendedBounds.Left ||
                          box->Bounds.Left >= frame.ExtendedBounds.Right;
      const bool outside = row->Bounds.Bottom <= frame.ExtendedBounds.Top ||
                           row->Bounds.Top >= frame.ExtendedBounds.Bottom;
      EXPECT_TRUE(beside || outside) << "a box of paragraph " << row->Paragraph()->Index();
    }
  }
  // Without this the loop could pass with no row at the frame's height, proving nothing about
  // wrapping.
  EXPECT_GT(rowsBeside, 0);
}

TEST_F(FrameLayoutFixture, AFrameWithoutWidthTakesItsTextsAndStandsByItsAlignment) {
  struct Case {
    HAlignment alignment;
    const char* name;
  };
  // Both passes work on the same model, so the second overwrites the alignment left by the first.
  // No pass sets a width, which is the condition under test.
  for (const Case& c : {Case{HAlignment::Right, "right"}, Case{HAlignment::Center, "center"}}) {
    SCOPED_TRACE(c.name);
    FrameProperties& frame = Frame(1);
    frame.SetHorizontalPositionType(HType::Margin);
    frame.SetVerticalPositionType(VType::Paragraph);
    frame.SetHorizontalPositionAlignment(c.alignment);
    frame.SetTextWrapType(ParagraphFrameTextWrapType::None);
    // Paragraph 2 is no part of the frame.
    story->Paragraphs().GetItem(2)->SetFrameProperties(nullptr);
    const Page& page = LaidOutPage();
    ASSERT_NE(page.InnerParagraphFrames(), nullptr);
    ASSERT_EQ(page.InnerParagraphFrames()->Count(), 1);
    const ParagraphFrameBox& box = *page.InnerParagraphFrames()->First();
    EXPECT_EQ(box.LastParagraphIndex, 1);
    const Column& main = *page.Areas().First()->Columns().First();
    EXPECT_EQ(RowParagraphs(main), (std::vector<int32_t>{0, 2, 3}));

    // As wide as "Framed one": its last box's right edge, less the frame's left.
    const Column& inner = FirstColumn(*box.DocumentLayout());
    ASSERT_EQ(inner.Rows().Count(), 1);
    const Row& row = *inner.Rows().First();
    // Starting from the frame's left edge means a row without visible boxes yields zero width,
    // which the later check for a positive width rejects.
    int32_t right = box.ContentBounds.Left;
    for (const auto* item : row.Boxes()) {
      const auto* b = static_cast<const Box*>(item);
      // Trailing white space and the line break do not count towards the expected width, though
      // they too must not start left of the frame.
      if (b->IsNotWhiteSpaceBox() && !b->IsLineBreak() && b->Bounds.Right > right)
        right = b->Bounds.Right;
      EXPECT_GE(b->Bounds.Left, box.ContentBounds.Left);
    }
    EXPECT_EQ(right, box.ContentBounds.Right);
    EXPECT_GT(box.ContentBounds.Width(), 0);
    // Tells a width fitted to the text from one that merely took over the column's.
    EXPECT_LT(box.ContentBounds.Width(), main.Bounds.Width() / 2);
    // Centring is allowed one unit for integer halving: a box 41 wide in a column from 0 to 100
    // may start at 29, and its centre computes as 29 + 20 = 49 against 50.
    const int32_t marginRight = main.Bounds.Right;
    if (c.alignment == HAlignment::Right)
      EXPECT_EQ(box.ContentBounds.Right, marginRight);
    else
      EXPECT_NEAR(box.ContentBounds.Left + box.ContentBounds.Width() / 2,
                  (main.Bounds.Left + main.Bounds.Right) / 2, 1);
  }
}

// Two paragraphs only, 0 and 1, so a frame on the last one has no main text after it.
class FrameAtTheEndFixture : public FrameLayoutFixture {
 protected:
  FrameAtTheEndFixture() : FrameLayoutFixture(u"Only text\rFramed at the end") {}
};

// A frame that ends the document ends formatting; when the first paragraph joins it, the
// frame is the whole document and the page holds it alone.
TEST_F(FrameAtTheEndFixture, AFramedLastParagraphEndsFormatting) {
  // The order matters, since paragraph 1 keeps its frame from the first pass. The second pass then
  // frames paragraph 0 with equal settings and the two merge into 0 to 1; starting with 0 would
  // give a frame ending at 0.
  for (int32_t framed : {1, 0}) {
    SCOPED_TRACE(framed);
    FrameProperties& frame = Frame(framed);
    frame.SetHorizontalPositionType(HType::Page);
    frame.SetVerticalPositionType(VType::Page);
    frame.SetX(4000);
    frame.SetY(4000);
    frame.SetWidth(2000);
    const Page& page = LaidOutPage();
    ASSERT_NE(page.InnerParagraphFrames(), nullptr);
    ASSERT_EQ(page.InnerParagraphFrames()->Count(), 1);
    const ParagraphFrameBox& box = *page.InnerParagraphFrames()->First();
    EXPECT_EQ(box.ParagraphIndex(), framed);
    EXPECT_EQ(box.LastParagraphIndex, 1);
    // The whole document in the frame leaves the main area without a column.
    const PageArea& area = *page.Areas().First();
    const std::vector<int32_t> main =
        area.Columns().Empty() ? std::vector<int32_t>{} : RowParagraphs(*area.Columns().First());
    EXPECT_EQ(main, framed == 1 ? std::vector<int32_t>{0} : std::vector<int32_t>{});
  }
}

// A framed paragraph of a table cell: the frame takes it, and the main text keeps the other
// cell and the text after the table.
TEST_F(FrameAtTheEndFixture, AFramedParagraphOfACellGoesIntoTheFrame) {
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 1, 2);
  // Paragraph indexes are taken from the table once it exists. The insertions below add text but
  // no paragraphs, so the indexes hold, while log positions shift and are looked up at each call.
  const int32_t framed = table->Rows().Items(0)->Cells().Items(0)->StartParagraphIndex();
  const int32_t other = table->Rows().Items(0)->Cells().Items(1)->StartParagraphIndex();
  story->InsertText(story->Paragraphs().GetItem(other)->LogPosition(), u"other cell");
  story->InsertText(story->Paragraphs().GetItem(framed)->LogPosition(), u"framed cell");
  FrameProperties& frame = Frame(framed);
  frame.SetHorizontalPositionType(HType::Page);
  frame.SetVerticalPositionType(VType::Page);
  frame.SetX(4000);
  frame.SetY(6000);
  frame.SetWidth(2000);
  const Page& page = LaidOutPage();
  ASSERT_NE(page.InnerParagraphFrames(), nullptr);
  ASSERT_EQ(page.InnerParagraphFrames()->Count(), 1);
  const ParagraphFrameBox& box = *page.InnerParagraphFrames()->First();
  EXPECT_EQ(box.ParagraphIndex(), framed);
  EXPECT_EQ(box.LastParagraphIndex, framed);
  EXPECT_EQ(RowParagraphs(FirstColumn(*box.DocumentLayout())), std::vector<int32_t>{framed});
  const std::vector<int32_t> main = RowParagraphs(*page.Areas().First()->Columns().First());
  // Counts in the collapsed list: 0 means no main row comes from the framed paragraph, 1 means the
  // other cell's rows form a single unbroken group.
  EXPECT_EQ(std::count(main.begin(), main.end(), framed), 0);
  EXPECT_EQ(std::count(main.begin(), main.end(), other), 1);
  EXPECT_EQ(main.back(), story->Paragraphs().Count() - 1);
}

}  // namespace
}  // namespace qv::wp
