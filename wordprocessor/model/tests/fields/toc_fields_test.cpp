// Tables of contents: the entries a TOC field's switches select (headings, named styles, TC
// fields, captions, a bookmarked range), how each entry is written (its "TOC n" style, the
// dot-leader tab stop at the text width, the PAGEREF field with the page from the layout, the
// link), the bookmarks put on the source and found again, and a whole update of the field.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/fields/toc_fields.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "wordprocessor/model/tests/fields/layout_fixtures.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FakeLayoutService;
using test::FieldCalcFixture;
using UT = UpdateFieldOperationType;

// Each paragraph of a story as "style: text": field codes left out, a PAGEREF field's
// result between angle brackets, a picture as "[picture]".
std::vector<String> DescribeTocParagraphs(const SimplePieceTable& story) {
  std::vector<String> result;
  const SimpleParagraphCollection& paragraphs = story.Paragraphs();
  std::vector<String> codes;  // the code of every open field
  std::vector<bool> inCode;
  for (int32_t p = 0; p < paragraphs.Count(); ++p) {
    const SimpleParagraph& paragraph = *paragraphs.GetItem(p);
    String text;
    for (int32_t r = paragraph.FirstRunIndex(); r < paragraph.LastRunIndex(); ++r) {
      const TextRunBase* run = story.Runs().GetItem(r);
      if (dynamic_cast<const FieldCodeStartRun*>(run)) {
        codes.emplace_back();
        inCode.push_back(true);
      } else if (codes.empty() && (dynamic_cast<const FieldCodeEndRun*>(run) ||
                                   dynamic_cast<const FieldResultEndRun*>(run))) {
        ADD_FAILURE() << "a field mark outside a field";
      } else if (dynamic_cast<const FieldCodeEndRun*>(run)) {
        inCode.back() = false;
        if (core::Trim(codes.back()).starts_with(u"PAGEREF")) text += u'<';
      } else if (dynamic_cast<const FieldResultEndRun*>(run)) {
        if (core::Trim(codes.back()).starts_with(u"PAGEREF")) text += u'>';
        codes.pop_back();
        inCode.pop_back();
      } else if (dynamic_cast<const InlinePictureRun*>(run)) {
        text += u"[picture]";
      } else if (!inCode.empty() && inCode.back()) {
        codes.back() += story.GetRunText(r);
      } else {
        text += story.GetRunText(r);
      }
    }
    const ParagraphStyle* style = paragraph.GetParagraphStyle();
    if (text.empty() && p == paragraphs.Count() - 1) break;  // the final mark
    result.push_back((style ? style->StyleName() : String(u"?")) + u": " + text);
  }
  return result;
}

std::vector<std::string> Narrow(const std::vector<String>& texts) {
  std::vector<std::string> result;
  for (const String& text : texts) result.push_back(core::U8(text));
  return result;
}

class TocFieldsTest : public FieldCalcFixture {
 protected:
  // Paragraphs of the texts at the end of the story (the first fills the last one).
  void Append(const std::vector<String>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      if (!texts[i].empty()) story->InsertText(story->DocumentEndLogPosition(), texts[i]);
    }
    model.GetSection(0)->SetLastParagraphIndex(story->Paragraphs().Count() - 1);
  }
  Paragraph* ParagraphAt(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  void Style(int32_t paragraphIndex, int32_t styleIndex) {
    ParagraphAt(paragraphIndex)->SetParagraphStyleIndex(styleIndex);
  }
  int32_t Heading(int32_t level) { return model.ParagraphStyles().GetHeadingParagraphStyle(level); }
  // A field whose code and result are inserted at the position.
  Field* InsertField(int32_t position, const String& code, const String& result = {}) {
    story->InsertText(position, code + result);
    const int32_t end = position + static_cast<int32_t>(code.size());
    return story->CreateFieldWithResult(position, end, false, static_cast<int32_t>(result.size()));
  }
  int32_t EndOf(int32_t paragraphIndex) const {
    return ParagraphAt(paragraphIndex)->EndLogPosition();
  }

  // The calculator's prepare pass and calculation of the field.
  std::unique_ptr<CalculateFieldResult> CalculateToc(Field* field) {
    Service().PrepareField(story, *field, UT::Normal);
    return Service().CalculateField(story, *field, UT::Normal, MailMergeDataMode::None);
  }
  std::vector<std::string> Entries(Field* field) {
    const std::unique_ptr<CalculateFieldResult> result = CalculateToc(field);
    EXPECT_NE(result, nullptr);
    if (!result || !result->Value().GetDocumentModel()) return {"no model"};
    return Narrow(DescribeTocParagraphs(*result->Value().GetDocumentModel()->MainPieceTable()));
  }
  static PieceTable* ResultStory(const CalculateFieldResult& result) {
    return static_cast<PieceTable*>(result.Value().GetDocumentModel()->MainPieceTable());
  }
  int32_t TextWidth() const {
    const Section& section = *model.GetSection(0);
    return section.Page().Width() - section.Margins().Left() - section.Margins().Right();
  }

  // Headings of three levels, a paragraph of a style of its own, one with an outline level of
  // its own, TC fields, captions and a white-space heading; TOC fields go into the last
  // paragraph.
  void BuildSample() {
    Append({u"Intro", u"Body ", u"Details", u"Deep", u"Styled", u"Outlined", u"Figure : A cat",
            u"Figure : hidden", u" \t ", u""});
    Style(0, Heading(1));
    Style(2, Heading(2));
    Style(3, Heading(3));
    Style(8, Heading(1));
    auto myStyle = std::make_unique<ParagraphStyle>(&model, u"MyStyle",
                                                    model.ParagraphStyles().GetDefaultItem());
    Style(4, model.ParagraphStyles().Add(std::move(myStyle)));
    ParagraphAt(5)->SetOutlineLevel(2);
    InsertField(EndOf(1), u"TC \"Entry one\" \\f A");
    InsertField(EndOf(1), u"TC \"Entry two\" \\l 2");
    const int32_t figureAt = ParagraphAt(6)->LogPosition() + 7;
    Field* figure = InsertField(figureAt, u"SEQ Figure");
    Field* hidden = InsertField(ParagraphAt(7)->LogPosition() + 7, u"SEQ Figure \\h");
    story->GetFieldUpdater().UpdateField(*figure, MailMergeDataMode::None);
    story->GetFieldUpdater().UpdateField(*hidden, MailMergeDataMode::None);
    model.AddBookmark(story, ParagraphAt(2)->LogPosition(), EndOf(3), u"Part");
  }

  std::shared_ptr<FakeLayoutService> layout = std::make_shared<FakeLayoutService>();
};

TEST_F(TocFieldsTest, SwitchesSelectTheEntries) {
  BuildSample();
  struct Case {
    const char16_t* code;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {u"TOC \\o \"1-2\"", {"TOC 1: Intro\t<>", "TOC 2: Details\t<>"}},
      // A single number is unreadable: levels 1 to 9. A white-space heading gives nothing.
      {u"TOC \\o 3", {"TOC 1: Intro\t<>", "TOC 2: Details\t<>", "TOC 3: Deep\t<>"}},
      {u"TOC \\o \"3-2\"", {"TOC 1: Intro\t<>", "TOC 2: Details\t<>", "TOC 3: Deep\t<>"}},
      {u"TOC \\n \"2-3\"", {"TOC 1: Intro\t<>", "TOC 2: Details", "TOC 3: Deep"}},
      {u"TOC \\o \"1-2\" \\n", {"TOC 1: Intro", "TOC 2: Details"}},
      {u"TOC \\o \"1-1\" \\p \"-\"", {"TOC 1: Intro-<>"}},
      {u"TOC \\t \"MyStyle, 2\"",
       {"TOC 1: Intro\t<>", "TOC 2: Details\t<>", "TOC 3: Deep\t<>", "TOC 2: Styled\t<>"}},
      // The named styles' levels must be among the \o levels.
      {u"TOC \\o \"1-1\" \\t \"MyStyle,2\"", {"TOC 1: Intro\t<>"}},
      // Style names are compared exactly; a pair with a bad level is skipped.
      {u"TOC \\o \"1-1\" \\t \"mystyle,2\"", {"TOC 1: Intro\t<>"}},
      {u"TOC \\o \"1-1\" \\t \"MyStyle,12\"", {"TOC 1: Intro\t<>"}},
      {u"TOC \\o \"1-2\" \\u", {"TOC 1: Intro\t<>", "TOC 2: Details\t<>", "TOC 2: Outlined\t<>"}},
      // TC fields only, by level or by group.
      {u"TOC \\l \"1-1\"", {"TOC 1: Entry one\t<>"}},
      {u"TOC \\l \"1-2\"", {"TOC 1: Entry one\t<>", "TOC 2: Entry two\t<>"}},
      {u"TOC \\f A", {"TOC 1: Entry one\t<>"}},
      // Paragraphs with a visible SEQ field of the sequence, at level 1.
      {u"TOC \\c Figure", {"TOC 1: Figure 1: A cat\t<>"}},
      {u"TOC \\c Table", {"Normal: No table of contents entries found."}},
      // A bookmarked range; a bookmark that does not exist collects everything.
      {u"TOC \\b Part", {"TOC 2: Details\t<>", "TOC 3: Deep\t<>"}},
      {u"TOC \\o \"1-1\" \\b Missing", {"TOC 1: Intro\t<>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    EXPECT_EQ(Entries(InsertField(story->DocumentEndLogPosition(), c.code)), c.entries);
  }
}

TEST_F(TocFieldsTest, HeadingEntriesHaveTheirStyleTabStopPageAndLink) {
  Append({u"Intro", u"Body", u"Details", u"More", u""});
  Style(0, Heading(1));
  Style(2, Heading(2));
  // A name in use is passed over.
  model.AddBookmark(story, 6, 8, u"_Toc1");
  Field* toc = InsertField(EndOf(4), u"TOC \\o \"1-2\" \\h");
  model.AddService<IDocumentLayoutService>(layout);
  layout->Lay(story, {{0, 10}, {11, story->DocumentEndLogPosition()}});

  const std::unique_ptr<CalculateFieldResult> result = CalculateToc(toc);
  ASSERT_NE(result, nullptr);
  PieceTable* entries = ResultStory(*result);
  EXPECT_EQ(Narrow(DescribeTocParagraphs(*entries)),
            (std::vector<std::string>{"TOC 1: Intro\t<1>", "TOC 2: Details\t<2>"}));
  // The source's headings got bookmarks from their text to their mark.
  const Bookmark* intro = story->Bookmarks().FindByName(u"_Toc2");
  const Bookmark* details = story->Bookmarks().FindByName(u"_Toc3");
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(intro->NormalizedStart(), 0);
  EXPECT_EQ(intro->NormalizedEnd(), EndOf(0));
  EXPECT_EQ(details->NormalizedStart(), ParagraphAt(2)->LogPosition());
  EXPECT_EQ(details->NormalizedEnd(), EndOf(2));
  // Each entry: a right-aligned dot-leader stop at the text width, a link to its bookmark.
  const std::vector<String> anchors{u"_Toc2", u"_Toc3"};
  std::vector<String> links;
  for (int32_t i = 0; i < entries->Fields().Count(); ++i) {
    const Field& field = *entries->Fields().GetItem(i);
    if (entries->IsHyperlinkField(field))
      links.push_back(entries->GetHyperlinkInfo(field).Anchor());
    EXPECT_FALSE(field.IsCodeView());
  }
  EXPECT_EQ(links, anchors);
  for (int32_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const std::unique_ptr<TabFormattingInfo> tabs = entries->Paragraphs().GetItem(p)->GetOwnTabs();
    ASSERT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->GetItem(0), TabInfo::Create(TextWidth(), RichTextTabAlignmentType::Right,
                                                RichTextTabLeaderType::Dots, false, false));
  }
  // A separator other than a tab adds no stop.
  Field* dashed = InsertField(story->DocumentEndLogPosition(), u"TOC \\o \"1-1\" \\p \"-\"");
  const std::unique_ptr<CalculateFieldResult> dashedResult = CalculateToc(dashed);
  ASSERT_NE(dashedResult, nullptr);
  EXPECT_EQ(ResultStory(*dashedResult)->Paragraphs().GetItem(0)->GetOwnTabs()->Count(), 0);
  // The services lent to the result model are gone with the calculation.
  EXPECT_EQ(result->Value().GetDocumentModel()->GetService<IDocumentLayoutService>(), nullptr);
}

TEST_F(TocFieldsTest, TcBookmarksCoverTheEntryTextAndAreFoundAgain) {
  Append({u"Text ", u""});
  Field* entry = InsertField(EndOf(0), u"TC \"  Padded entry\" \\l 1");
  Field* toc = InsertField(EndOf(1), u"TOC \\l \"1-1\"");
  EXPECT_EQ(Entries(toc), (std::vector<std::string>{"TOC 1: Padded entry\t<>"}));
  ASSERT_EQ(story->Bookmarks().Count(), 1);
  const Bookmark& bookmark = *story->Bookmarks().GetItem(0);
  // From the character after the opening quote, as long as the text.
  EXPECT_EQ(bookmark.NormalizedStart(), story->GetRunLogPosition(entry->FirstRunIndex()) + 5);
  EXPECT_EQ(bookmark.NormalizedEnd() - bookmark.NormalizedStart(), 14);
  // A second update finds the bookmark again.
  Entries(toc);
  EXPECT_EQ(story->Bookmarks().Count(), 1);
}

TEST_F(TocFieldsTest, BlankHeadingsGiveNoEntryPictureHeadingsGiveThePicture) {
  Append({u" \t ", u"", u"  Padded ", u""});
  for (int32_t p = 0; p < 3; ++p) Style(p, Heading(1));
  std::unique_ptr<OfficeImage> image =
      OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 3, 3));
  ASSERT_NE(image, nullptr);
  story->InsertInlinePicture(ParagraphAt(1)->LogPosition(), std::move(image));
  Field* toc = InsertField(EndOf(3), u"TOC");
  EXPECT_EQ(Entries(toc), (std::vector<std::string>{"TOC 1: [picture]\t<>", "TOC 1: Padded\t<>"}));
  // The bookmark starts at the first character that is no blank.
  const Bookmark* padded = story->Bookmarks().FindByName(u"_Toc2");
  ASSERT_NE(padded, nullptr);
  EXPECT_EQ(padded->NormalizedStart(), ParagraphAt(2)->LogPosition() + 2);
  EXPECT_EQ(padded->NormalizedEnd(), EndOf(2));
}

TEST_F(TocFieldsTest, NumberedHeadingsKeepTheirNumberAndATabStopAtTheListIndent) {
  Append({u"Chapter", u"Section", u"Plain", u""});
  model.AddAbstractNumberingListUsingHistory(std::make_unique<AbstractNumberingList>(&model));
  model.AddNumberingListUsingHistory(std::make_unique<NumberingList>(&model, 9, 0));
  AbstractNumberingList& list = *model.AbstractNumberingLists().GetItem(0);
  auto& first = static_cast<ListLevel&>(*list.Levels().GetItem(0));
  auto& second = static_cast<ListLevel&>(*list.Levels().GetItem(1));
  first.GetListLevelProperties().SetDisplayFormatString(u"%0:s");
  second.GetListLevelProperties().SetDisplayFormatString(u"%0:s.%1:s");
  first.GetListLevelProperties().SetSeparator(u'\t');
  second.GetListLevelProperties().SetSeparator(u'\t');
  second.SetFirstLineIndent(360);
  Style(0, Heading(1));
  Style(1, Heading(2));
  Style(2, Heading(2));
  for (int32_t p = 0; p < 2; ++p) {
    ParagraphAt(p)->SetNumberingListIndexCore(0);
    ParagraphAt(p)->SetListLevelIndexCore(p);
  }
  Field* toc = InsertField(EndOf(3), u"TOC");
  const std::unique_ptr<CalculateFieldResult> result = CalculateToc(toc);
  ASSERT_NE(result, nullptr);
  PieceTable* entries = ResultStory(*result);
  EXPECT_EQ(Narrow(DescribeTocParagraphs(*entries)),
            (std::vector<std::string>{"TOC 1: 1\tChapter\t<>", "TOC 2: 1.1\tSection\t<>",
                                      "TOC 2: Plain\t<>"}));
  const TabInfo pageStop = TabInfo::Create(TextWidth(), RichTextTabAlignmentType::Right,
                                           RichTextTabLeaderType::Dots, false, false);
  const SimpleParagraph& section = *entries->Paragraphs().GetItem(1);
  EXPECT_EQ(section.GetOwnTabs()->List(),
            (std::vector<TabInfo>{TabInfo::Create(section.LeftIndent() + 360), pageStop}));
  // The next entry does not inherit the number's stop.
  EXPECT_EQ(entries->Paragraphs().GetItem(2)->GetOwnTabs()->List(), std::vector<TabInfo>{pageStop});
}

TEST_F(TocFieldsTest, UpdatedEntriesTakeTheFormattingOfTheCodesFirstWord) {
  Append({u"", u"Intro", u"Details", u"More"});
  for (const int32_t p : {1, 2, 3}) Style(p, Heading(1));
  InsertField(0, u"TOC \\o \"1-1\" \\h");
  // "TOC" bold: the runs of its three characters.
  story->SplitTextRun(0, 1, 3);
  story->Runs().GetItem(1)->SetFontBold(true);
  model.AddService<IDocumentLayoutService>(layout);
  layout->Lay(story, {{0, story->DocumentEndLogPosition()}});
  Field* toc = story->GetTocFields().front();
  story->GetFieldUpdater().UpdateField(*toc, MailMergeDataMode::None);
  toc = story->GetTocFields().front();
  int32_t texts = 0;
  for (int32_t r = toc->Result().Start(); r < toc->Result().End(); ++r) {
    const TextRunBase* run = story->Runs().GetItem(r);
    if (typeid(*run) != typeid(TextRun)) continue;
    ++texts;
    EXPECT_TRUE(run->MergedCharacterFormatting().FontBold()) << core::U8(story->GetRunText(r));
  }
  EXPECT_GE(texts, 9);  // each entry: its text, the tab, its page number's code and result
}

TEST_F(TocFieldsTest, UpdatingTheFieldSkipsItsOwnResultAndReusesBookmarks) {
  Append({u"", u"Stale heading", u"", u"Intro", u"Body", u"Details"});
  for (const int32_t p : {1, 3, 5}) Style(p, Heading(1));
  // The old result holds a heading of its own: it runs from the first paragraph's mark to the
  // start of the third.
  const String code = u"TOC \\o \"1-1\" \\h";
  story->InsertText(0, code);
  story->CreateFieldWithResult(0, static_cast<int32_t>(code.size()), false,
                               ParagraphAt(2)->LogPosition() - static_cast<int32_t>(code.size()));
  model.AddService<IDocumentLayoutService>(layout);
  auto lay = [&] { layout->Lay(story, {{0, story->DocumentEndLogPosition()}}); };
  lay();
  story->GetFieldUpdater().UpdateFields(UT::Normal);
  const auto shown = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : Narrow(DescribeTocParagraphs(*story)))
      if (line.starts_with("TOC") && !line.ends_with(": ")) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> expected{"TOC 1: Intro\t<1>", "TOC 1: Details\t<1>"};
  EXPECT_EQ(shown(), expected);
  std::vector<String> names;
  for (int32_t i = 0; i < story->Bookmarks().Count(); ++i)
    names.push_back(story->Bookmarks().GetItem(i)->Name());
  EXPECT_EQ(names.size(), 2u);

  lay();
  story->GetFieldUpdater().UpdateFields(UT::Normal);
  EXPECT_EQ(shown(), expected);
  std::vector<String> again;
  for (int32_t i = 0; i < story->Bookmarks().Count(); ++i)
    again.push_back(story->Bookmarks().GetItem(i)->Name());
  EXPECT_EQ(again, names);
}

TEST(TocOptions, LevelRangesAndStyleLists) {
  using Levels = std::optional<std::vector<int32_t>>;
  EXPECT_EQ(TocGeneratorOptions::ParseLevels(u"2-4"), (Levels{{2, 3, 4}}));
  EXPECT_EQ(TocGeneratorOptions::ParseLevels(u"3"), std::nullopt);
  EXPECT_EQ(TocGeneratorOptions::ParseLevels(u"1-2-3"), std::nullopt);
  EXPECT_EQ(TocGeneratorOptions::ParseLevels(u"4-2"), std::nullopt);
  EXPECT_EQ(TocGeneratorOptions::ParseLevels(u"a-2"), std::nullopt);
  // A huge range stops at the last outline level.
  EXPECT_EQ(TocGeneratorOptions::ParseLevels(u"8-2000000000"), (Levels{{8, 9}}));
  const std::vector<StyleOutlineLevelInfo> styles =
      TocGeneratorOptions::ParseStyles(u" A , 1,,2,B,x,C,10,D,0,odd");
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].StyleName, u"A");
  EXPECT_EQ(styles[0].OutlineLevel, 1);
  EXPECT_EQ(styles[1].StyleName, u"D");
  EXPECT_EQ(styles[1].OutlineLevel, 0);
}

}  // namespace
}  // namespace qv::wp
