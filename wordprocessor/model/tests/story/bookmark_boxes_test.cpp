// Bookmark and range-permission marks in laid-out rows (positions inside boxes, the Auto,
// Hidden and PDF rules, protected filtering, bracket colours, iterators kept per story)
// and the colours of permission users.
#include <gtest/gtest.h>

#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/bookmark_boxes.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/tests/layout_box_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;
using test::MarkedRow;

// Every character is 10 units wide; remembers the story it measured.
class FixedWidthMeasurer : public BoxMeasurer, public IBoxMeasurerProvider {
 public:
  void MeasureText(BoxInfo& boxInfo) override {
    measuredStory = PieceTable();
    boxInfo.Size.Width = (boxInfo.EndPos.Offset - boxInfo.StartPos.Offset + 1) * 10;
    ++measures;
  }
  BoxMeasurer* GetMeasurer() override { return this; }
  CustomPieceTable* measuredStory = nullptr;
  int measures = 0;
};

class HeaderContentType : public ContentTypeBase {
 public:
  using ContentTypeBase::ContentTypeBase;
  bool IsMain() const override { return false; }
  bool IsHeader() const override { return true; }
  void FixLastParagraphOfLastSection(int32_t) override {}
};

// A box of run `run` from `first` to `last` at `left`, 10 units a character.
Box* MakeBox(int32_t run, int32_t first, int32_t last, int32_t left) {
  return test::PlainTextBox::Make(run, first, last,
                                  core::Rect{left, 0, left + (last - first + 1) * 10, 20});
}

class BookmarkBoxesFixture : public ::testing::Test {
 protected:
  // Run 0 holds the 20 characters; row 1 shows two words of five from x = 100, row 2 the
  // next ten characters in one box and the paragraph mark (run 1).
  BookmarkBoxesFixture() {
    model.AppendParagraphs(story, {u"0123456789abcdefghij"});
    row1.Boxes().Add(MakeBox(0, 0, 4, 100));
    row1.Boxes().Add(MakeBox(0, 5, 9, 150));
    row2.Boxes().Add(MakeBox(0, 10, 19, 0));
    row2.Boxes().Add(MakeBox(1, 0, 0, 100));
    model.GetBookmarkOptions().SetVisibility(RichTextBookmarkVisibility::Visible);
    model.GetBookmarkOptions().SetColor(0xFF0000FF);
    model.GetRangePermissionOptions().SetBracketsColor(0xFF00FF00);
    model.GetRangePermissionOptions().SetHighlightBracketsColor(0xFFFF0000);
  }
  static std::vector<int32_t> Positions(const VisitableDocumentIntervalBoxCollection& boxes) {
    std::vector<int32_t> result;
    for (const VisitableDocumentIntervalBox* box : boxes.Vector())
      result.push_back(box->HorizontalPosition);
    return result;
  }
  FullModel model;
  PieceTable* story = model.Main();
  std::shared_ptr<FixedWidthMeasurer> measurer = std::make_shared<FixedWidthMeasurer>();
  MarkedRow row1, row2;
};

TEST_F(BookmarkBoxesFixture, MarksLieAtBoxEdgesOrAfterMeasuredText) {
  Bookmark* word = model.AddBookmark(story, 0, 5, u"word");
  model.AddBookmark(story, 7, 9, u"inner");
  model.AddBookmark(story, 12, 20, u"tail");
  BookmarkBoxCalculator calculator(story, measurer);
  calculator.Calculate(row1);
  const VisitableDocumentIntervalBoxCollection& marks = row1.Bookmarks();
  ASSERT_EQ(marks.Count(), 4);
  // The word's start at its box's left edge, its end where the next box begins (the
  // word box's right edge); the inner bookmark after two and four measured characters.
  EXPECT_EQ(Positions(marks), (std::vector<int32_t>{100, 150, 170, 190}));
  EXPECT_NE(dynamic_cast<BookmarkStartBox*>(marks.Items(0)), nullptr);
  EXPECT_NE(dynamic_cast<BookmarkEndBox*>(marks.Items(1)), nullptr);
  EXPECT_EQ(marks[0]->Interval, word);
  EXPECT_EQ(marks[0]->Color, 0xFF0000FFu);
  EXPECT_EQ(measurer->measures, 2);
  EXPECT_EQ(measurer->measuredStory, story);
  EXPECT_EQ(measurer->PieceTable(), nullptr);

  // The next row continues with the boundaries left: the tail's end is the paragraph mark.
  calculator.Calculate(row2);
  EXPECT_EQ(Positions(row2.Bookmarks()), (std::vector<int32_t>{20, 100}));
}

TEST_F(BookmarkBoxesFixture, VisibilityAndPdfExport) {
  model.AddBookmark(story, 1, 2, u"shown");
  model.AddBookmark(story, 3, 4, u"_hidden");
  struct Case {
    RichTextBookmarkVisibility Visibility;
    bool Pdf;
    int32_t Marks;
  };
  using V = RichTextBookmarkVisibility;
  for (const Case& c :
       {Case{V::Auto, false, 0}, Case{V::Hidden, false, 0}, Case{V::Visible, false, 2},
        Case{V::Auto, true, 4}, Case{V::Hidden, true, 4}}) {
    model.GetBookmarkOptions().SetVisibility(c.Visibility);
    MarkedRow row;
    row.Boxes().Add(MakeBox(0, 0, 9, 0));
    BookmarkBoxCalculator calculator(story, measurer);
    calculator.SetExportToPdf(c.Pdf);
    calculator.Calculate(row);
    EXPECT_EQ(row.Bookmarks().Count(), c.Marks) << static_cast<int>(c.Visibility) << c.Pdf;
  }
}

TEST_F(BookmarkBoxesFixture, PermissionBracketsFollowProtection) {
  model.AddPermission(story, 0, 5, u"ann");
  model.AddPermission(story, 6, 8, u"bob");
  model.GetAuthenticationOptions().SetUserName(u"ann");
  struct Case {
    RichTextRangePermissionVisibility Visibility;
    bool Protected;
    int32_t Marks;
    AlphaColor Color;
  };
  using V = RichTextRangePermissionVisibility;
  for (const Case& c : {Case{V::Auto, false, 4, 0xFF00FF00}, Case{V::Visible, false, 4, 0xFF00FF00},
                        Case{V::Hidden, false, 0, 0}, Case{V::Auto, true, 2, 0xFFFF0000}}) {
    model.GetRangePermissionOptions().SetVisibility(c.Visibility);
    model.ProtectionProperties().SetEnforceProtection(c.Protected);
    model.ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
    MarkedRow row;
    row.Boxes().Add(MakeBox(0, 0, 9, 0));
    RangePermissionBoxCalculator calculator(story, measurer);
    calculator.Calculate(row);
    EXPECT_TRUE(row.Bookmarks().Empty());
    const VisitableDocumentIntervalBoxCollection& marks = row.Permissions();
    ASSERT_EQ(marks.Count(), c.Marks) << static_cast<int>(c.Visibility) << c.Protected;
    for (const auto& mark : marks) EXPECT_EQ(mark->Color, c.Color);
    if (c.Protected) {
      EXPECT_EQ(static_cast<RangePermission*>(marks[0]->Interval)->UserName(), u"ann");
    }
  }
}

TEST_F(BookmarkBoxesFixture, RowsWithoutBoundariesKeepTheirMarks) {
  model.AddBookmark(story, 1, 3, u"b");
  BookmarkBoxCalculator calculator(story, measurer);
  row2.Bookmarks().Add(new BookmarkStartBox());
  calculator.Calculate(row2);  // passes over the boundaries before the row
  EXPECT_EQ(row2.Bookmarks().Count(), 1);
  // A row with boundaries replaces what it had.
  row1.Bookmarks().Add(new BookmarkStartBox());
  row1.Bookmarks().Add(new BookmarkStartBox());
  row1.Bookmarks().Add(new BookmarkStartBox());
  calculator.Reset();
  calculator.Calculate(row1);
  EXPECT_EQ(Positions(row1.Bookmarks()), (std::vector<int32_t>{110, 130}));
  // A row without boxes takes no boundary.
  MarkedRow empty;
  calculator.Reset();
  calculator.Calculate(empty);
  calculator.Calculate(row1);
  EXPECT_TRUE(empty.Bookmarks().Empty());
  EXPECT_EQ(row1.Bookmarks().Count(), 2);
}

TEST_F(BookmarkBoxesFixture, EachStoryKeepsItsIterator) {
  model.AddBookmark(story, 1, 3, u"main");
  model.AddBookmark(story, 12, 14, u"later");
  auto* header = static_cast<PieceTable*>((new HeaderContentType(&model))->PieceTable());
  model.UnsafeEditor().InsertFirstParagraph(header);
  model.AppendParagraphs(header, {u"head"});
  model.AddBookmark(header, 0, 2, u"head");

  BookmarkBoxCalculator calculator(story, measurer);
  calculator.Calculate(row1);
  ASSERT_EQ(row1.Bookmarks().Count(), 2);
  calculator.SetPieceTable(header);
  MarkedRow headerRow;
  headerRow.Boxes().Add(MakeBox(0, 0, 3, 0));
  calculator.Calculate(headerRow);
  EXPECT_EQ(Positions(headerRow.Bookmarks()), (std::vector<int32_t>{0, 20}));
  EXPECT_EQ(measurer->measuredStory, header);

  // Back in the main story the iterator goes on where it stopped: row 1 gets nothing new,
  // row 2 the boundaries left.
  calculator.SetPieceTable(story);
  row1.ClearBookmarkBoxes();
  calculator.Calculate(row1);
  EXPECT_TRUE(row1.Bookmarks().Empty());
  calculator.Calculate(row2);
  EXPECT_EQ(Positions(row2.Bookmarks()), (std::vector<int32_t>{20, 40}));
  // The header's iterator was used up and is made anew.
  calculator.SetPieceTable(header);
  headerRow.ClearBookmarkBoxes();
  calculator.Calculate(headerRow);
  EXPECT_EQ(headerRow.Bookmarks().Count(), 2);
  calculator.SetPieceTable(story);
  calculator.Reset();
  calculator.Calculate(row1);
  EXPECT_EQ(row1.Bookmarks().Count(), 2);
}

TEST(RangePermissionColorerTest, OneColourPerUserAndGroup) {
  FullModel model;
  PieceTable* story = model.Main();
  auto permission = [&](const String& user, const String& group) {
    auto p = std::make_unique<RangePermission>(story, 0, 0);
    p->SetUserName(user);
    p->SetGroup(group);
    return p;
  };
  RangePermissionColorer colorer;
  const AlphaColor first = colorer.GetColor(*permission(u"ann", u""));
  EXPECT_EQ(colorer.GetColor(*permission(u"ann", u"")), first);
  const AlphaColor grouped = colorer.GetColor(*permission(u"ann", u"editors"));
  EXPECT_NE(grouped, first);
  EXPECT_NE(colorer.GetColor(*permission(u"ann", u"readers")), grouped);
  std::vector<AlphaColor> colours{first};
  for (char16_t c = u'a'; c < u'a' + 5; ++c)
    colours.push_back(colorer.GetColor(*permission(String(1, c), u"")));
  // Eight distinct keys so far; the ninth starts the palette again.
  const AlphaColor ninth = colorer.GetColor(*permission(u"ninth", u""));
  EXPECT_EQ(ninth, first);
  // After a reset the palette goes on: the next key gets the second key's colour.
  colorer.Reset();
  EXPECT_EQ(colorer.GetColor(*permission(u"ann", u"")), grouped);
}

}  // namespace
}  // namespace qv::wp
