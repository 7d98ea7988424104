// PAGE, NUMPAGES and PAGEREF fields over a laid-out document (a fake layout service and
// formatter): plain numbers where the page is known, layout-dependent runs in headers and
// footers and without a layout, the section's page-numbering format, the page count recomputed
// in the final pass, and bookmarks found in the field's story or through the resolution service.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/bookmark_resolution_service.h"
#include "wordprocessor/model/fields/page_fields.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "wordprocessor/model/tests/fields/layout_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FakeLayoutService;
using test::FieldCalcFixture;
using UT = UpdateFieldOperationType;

class FakeFormatter : public IPageNumberSource {
 public:
  int32_t GetPageOrdinal() const override { return ordinal; }
  Section* GetCurrentSection() const override { return section; }
  int32_t ordinal = -1;
  Section* section = nullptr;
};

class PageFieldsTest : public FieldCalcFixture {
 protected:
  void UseLayout() { model.AddService<IDocumentLayoutService>(layout); }
  Section* FirstSection() const { return static_cast<Section*>(model.Sections()->Items(0)); }
  PieceTable* Header() {
    Section* section = FirstSection();
    section->Headers().Add(RichTextHeaderFooterType::Odd);
    return static_cast<PieceTable*>(section->GetOddPageHeader()->PieceTable());
  }
  // A field at the end of the story; its result "old".
  static Field* AddFieldTo(PieceTable* target, const String& code) {
    const int32_t start = target->DocumentEndLogPosition();
    target->InsertText(start, code + u"old ");
    return target->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false,
                                         3);
  }
  std::unique_ptr<CalculateFieldResult> CalculateIn(PieceTable* target, Field* field) {
    Service().PrepareField(target, *field, UT::Normal);
    return Service().CalculateField(target, *field, UT::Normal, MailMergeDataMode::None);
  }
  // The formatting of the one layout-dependent run of a result model; null when the value
  // is no such model.
  static FieldResultFormatting* LayoutFormatting(const CalculateFieldResult& result) {
    DocumentModel* resultModel = result.Value().GetDocumentModel();
    if (!resultModel) return nullptr;
    const auto* run = dynamic_cast<const LayoutDependentTextRun*>(
        resultModel->MainPieceTable()->Runs().GetItem(0));
    return run ? run->GetFieldResultFormatting() : nullptr;
  }

  std::shared_ptr<FakeLayoutService> layout = std::make_shared<FakeLayoutService>();
};

TEST_F(PageFieldsTest, PageInBodyTextIsPlainDigitsElseALayoutRun) {
  Field* onFirst = AddField(u"PAGE \\* ROMAN");
  story->InsertText(story->DocumentEndLogPosition(), u"filler text ");
  Field* onSecond = AddField(u"PAGE");
  const int32_t split = story->GetRunLogPosition(onSecond->FirstRunIndex());
  // No layout service: a layout-dependent run.
  {
    const std::unique_ptr<CalculateFieldResult> result = Calculate(onSecond);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(dynamic_cast<PageFieldResultFormatting*>(LayoutFormatting(*result)), nullptr);
  }
  UseLayout();
  layout->Lay(story, {{0, split - 1}, {split, story->DocumentEndLogPosition()}}, 5);
  EXPECT_EQ(Calculate(onSecond)->Value().Text(), u"6");
  // Digits as they are: \* acts only through the layout run.
  EXPECT_EQ(Calculate(onFirst)->Value().Text(), u"5");
  // In a header the page is laid out once per page.
  PieceTable* header = Header();
  Field* inHeader = AddFieldTo(header, u"PAGE");
  const std::unique_ptr<CalculateFieldResult> result = CalculateIn(header, inHeader);
  ASSERT_NE(result, nullptr);
  EXPECT_NE(dynamic_cast<PageFieldResultFormatting*>(LayoutFormatting(*result)), nullptr);
}

TEST_F(PageFieldsTest, PageRunTextFollowsTheFormatterAndTheSectionsNumbering) {
  FakeFormatter formatter;
  formatter.section = FirstSection();
  struct Case {
    const char16_t* code;
    RichTextNumberingFormat sectionFormat;
    int32_t ordinal;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"PAGE", RichTextNumberingFormat::Decimal, 4, u"4"},
      {u"PAGE", RichTextNumberingFormat::LowerRoman, 4, u"iv"},
      {u"PAGE \\* ROMAN", RichTextNumberingFormat::Decimal, 4, u"IV"},
      {u"PAGE \\# 00", RichTextNumberingFormat::LowerRoman, 4, u"04"},
      {u"PAGE", RichTextNumberingFormat::Decimal, 7, u"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    FirstSection()->PageNumbering().SetNumberingFormat(c.sectionFormat);
    formatter.ordinal = c.ordinal;
    Field* field = AddField(c.code);
    const std::unique_ptr<CalculateFieldResult> result = Calculate(field);
    ASSERT_NE(result, nullptr);
    FieldResultFormatting* formatting = LayoutFormatting(*result);
    ASSERT_NE(formatting, nullptr);
    EXPECT_EQ(formatting->GetValue(&formatter, &model), c.text);
    EXPECT_EQ(formatting->Clone()->GetValue(&formatter, &model), c.text);
  }
}

TEST_F(PageFieldsTest, NumPagesIsTheCountInBodyTextAndRecomputedInHeaders) {
  model.ExtendedDocumentProperties().Pages = 9;
  EXPECT_EQ(Calculate(AddField(u"NUMPAGES"))->Value().Text(), u"9");
  EXPECT_EQ(Calculate(AddField(u"NUMPAGES \\# 000"))->Value().Text(), u"009");
  PieceTable* header = Header();
  const std::unique_ptr<CalculateFieldResult> result =
      CalculateIn(header, AddFieldTo(header, u"NUMPAGES \\* ROMAN"));
  ASSERT_NE(result, nullptr);
  FieldResultFormatting* formatting = LayoutFormatting(*result);
  ASSERT_NE(formatting, nullptr);
  EXPECT_TRUE(formatting->GetRecalculateOnSecondaryFormatting());
  // The document grew by a page: the final pass (no formatter) shows the new count.
  model.ExtendedDocumentProperties().Pages = 10;
  EXPECT_EQ(formatting->GetValue(nullptr, &model), u"X");
}

TEST_F(PageFieldsTest, PageRefFindsTheBookmarksPage) {
  story->InsertText(0, u"Intro. Chapter one. ");
  story->CreateBookmark(7, 11, u"one");
  Field* ref = AddField(u"PAGEREF one");
  Field* roman = AddField(u"PAGEREF one \\* roman");
  Field* missing = AddField(u"PAGEREF nowhere");
  // Without a layout the page is unknown.
  EXPECT_EQ(CalculateIn(story, ref)->Value().Text(), u"");
  UseLayout();
  layout->Lay(story, {{0, 6}, {7, story->DocumentEndLogPosition()}});
  EXPECT_EQ(CalculateIn(story, ref)->Value().Text(), u"2");
  EXPECT_EQ(CalculateIn(story, roman)->Value().Text(), u"ii");
  EXPECT_EQ(CalculateIn(story, missing)->Value().Text(), u"");
  // Not prepared, the kind knows no page.
  EXPECT_EQ(Calculate(ref)->Value().Text(), u"");

  // \h: a nested link to the bookmark whose result is the page number.
  const std::unique_ptr<CalculateFieldResult> linked =
      CalculateIn(story, AddField(u"PAGEREF one \\h"));
  ASSERT_NE(linked, nullptr);
  DocumentModel* result = linked->Value().GetDocumentModel();
  ASSERT_NE(result, nullptr);
  const PieceTable* resultStory = static_cast<const PieceTable*>(result->MainPieceTable());
  ASSERT_EQ(resultStory->Fields().Count(), 1);
  const Field& link = *resultStory->Fields().GetItem(0);
  EXPECT_EQ(link.Code().GetText(*resultStory), u"\x13HYPERLINK \\l \"one\"\x15");
  EXPECT_EQ(link.Result().GetText(*resultStory), u"2");
  EXPECT_EQ(resultStory->GetHyperlinkInfo(link).Anchor(), u"one");
}

TEST_F(PageFieldsTest, PageRefInAResultModelResolvesTheSourceDocumentsBookmarks) {
  story->InsertText(0, u"Intro. Chapter one. ");
  story->CreateBookmark(7, 11, u"one");
  UseLayout();
  layout->Lay(story, {{0, 6}, {7, story->DocumentEndLogPosition()}});
  // The entries' model: its own bookmark of the name is not the one meant.
  std::unique_ptr<DocumentModel> entries = model.GetFieldResultModel();
  auto* entryStory = static_cast<PieceTable*>(entries->MainPieceTable());
  entryStory->InsertText(0, u"x");
  entryStory->CreateBookmark(0, 1, u"one");
  entries->AddService<IDocumentLayoutService>(layout);
  entries->AddService<IBookmarkResolutionService>(
      std::make_shared<BookmarkResolutionService>(story));
  Field* ref = AddFieldTo(entryStory, u"PAGEREF one");
  EXPECT_EQ(CalculateIn(entryStory, ref)->Value().Text(), u"2");
  EXPECT_EQ(PageRefField::FindBookmarkByName(entryStory, u"one"),
            story->Bookmarks().FindByName(u"one"));
  entries->RemoveService<IBookmarkResolutionService>();
  EXPECT_EQ(PageRefField::FindBookmarkByName(entryStory, u"one"),
            entryStory->Bookmarks().FindByName(u"one"));
}

}  // namespace
}  // namespace qv::wp
