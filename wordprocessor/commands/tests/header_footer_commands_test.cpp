// Header and footer commands over three sections of one page each: creating the shared
// header, the view and story rules, Close, Go to Footer, Link to Previous, the first-page
// toggle and Show Next and Previous.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/search_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

class HeaderFooterFixture : public ::testing::Test {
 protected:
  HeaderFooterFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"one\rtwo\rthree");
    control.View().Print();
    for (const int32_t at : {8, 4}) {
      Sel().SetInterval(at, at);
      InsertSectionBreakNextPageCommand(&control).Execute();
    }
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  Section& S(int32_t index) {
    return *static_cast<Section*>(control.Model().Sections()->Items(index));
  }
  void CaretIn(int32_t section) {
    const int32_t at = story->Paragraphs().GetItem(S(section).FirstParagraphIndex())->LogPosition();
    Sel().SetInterval(at, at);
  }
  CustomPieceTable* Active() { return control.Model().GetActivePieceTableCore(); }
  SectionHeaderFooterBase* Header(int32_t section,
                                  RichTextHeaderFooterType type = RichTextHeaderFooterType::Odd) {
    return S(section).Headers().GetObject(type);
  }
  // Lays out again after a change of the active story, as the control's view does.
  void Relayout() { control.View().Print(); }
  void EditHeaderIn(int32_t section) {
    CaretIn(section);
    EditPageHeaderCommand(&control).Execute();
    Relayout();
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(HeaderFooterFixture, EditHeaderCreatesOneHeaderTheSectionsShare) {
  ASSERT_EQ(control.Model().Sections()->Count(), 3);
  const int32_t steps = control.Model().History()->CurrentIndex();
  EditHeaderIn(1);
  ASSERT_TRUE(Header(1));
  EXPECT_EQ(Header(0), Header(1));
  EXPECT_EQ(Header(2), Header(1));
  EXPECT_EQ(Active(), Header(1)->PieceTable());
  // While a header is active, or outside the print layout, Edit Header is disabled.
  EXPECT_FALSE(EditPageHeaderCommand(&control).CanExecute());
  ClosePageHeaderFooterCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(Active(), story);
  EXPECT_FALSE(ClosePageHeaderFooterCommand(&control).CanExecute());
  control.SetActiveViewType(RichTextViewType::Draft);
  EXPECT_FALSE(EditPageHeaderCommand(&control).CanExecute());
  control.SetActiveViewType(RichTextViewType::PrintLayout);
  // The creation is one undo step.
  while (control.Model().History()->CurrentIndex() > steps) control.Model().Undo();
  EXPECT_FALSE(Header(1));
}

TEST_F(HeaderFooterFixture, GoToFooterCreatesTheFooterOfTheActiveHeadersType) {
  EditHeaderIn(0);
  EXPECT_FALSE(GoToPageHeaderCommand(&control).CanExecute());
  ASSERT_TRUE(GoToPageFooterCommand(&control).CanExecute());
  GoToPageFooterCommand(&control).Execute();
  Relayout();
  SectionFooter* footer = S(0).Footers().GetObject(RichTextHeaderFooterType::Odd);
  ASSERT_TRUE(footer);
  EXPECT_EQ(Active(), footer->PieceTable());
  GoToPageHeaderCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(Active(), Header(0)->PieceTable());
}

TEST_F(HeaderFooterFixture, LinkToPreviousUnlinksToACopyAndLinksBack) {
  EditHeaderIn(0);
  EXPECT_FALSE(ToggleHeaderFooterLinkToPreviousCommand(&control).CanExecute());
  ClosePageHeaderFooterCommand(&control).Execute();
  Relayout();
  EditHeaderIn(1);
  auto state = std::make_shared<DefaultCommandUIState>();
  ToggleHeaderFooterLinkToPreviousCommand(&control).UpdateUIState(*state);
  EXPECT_TRUE(state->Enabled());
  EXPECT_TRUE(state->Checked());
  ToggleHeaderFooterLinkToPreviousCommand(&control).Execute();
  Relayout();
  ASSERT_TRUE(Header(1));
  EXPECT_NE(Header(1), Header(0));
  EXPECT_EQ(Active(), Header(1)->PieceTable());
  ToggleHeaderFooterLinkToPreviousCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(Header(1), Header(0));
}

TEST_F(HeaderFooterFixture, DifferentFirstPageCreatesTheFirstHeader) {
  // In the first page's Odd header.
  EditHeaderIn(0);
  auto state = std::make_shared<DefaultCommandUIState>();
  ToggleDifferentFirstPageCommand(&control).UpdateUIState(*state);
  EXPECT_TRUE(state->Enabled());
  EXPECT_FALSE(state->Checked());
  ToggleDifferentFirstPageCommand(&control).Execute();
  Relayout();
  EXPECT_TRUE(S(0).GeneralSettings().DifferentFirstPage());
  EXPECT_FALSE(S(1).GeneralSettings().DifferentFirstPage());
  SectionHeaderFooterBase* first = Header(0, RichTextHeaderFooterType::First);
  ASSERT_TRUE(first);
  EXPECT_NE(first, Header(0));
  EXPECT_EQ(Active(), first->PieceTable());
}

TEST_F(HeaderFooterFixture, ShowNextAndPreviousWalkTheSectionsAndStopAtTheEnds) {
  EditHeaderIn(0);
  ASSERT_EQ(control.View().DocumentLayout().Pages.Count(), 3);
  // The first section's own header: Show Next goes to the shared one on the next page.
  GoToNextPageHeaderFooterCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(Active(), Header(1)->PieceTable());
  EXPECT_EQ(control.Model().ActiveSection(), &S(1));
  GoToNextPageHeaderFooterCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(control.Model().ActiveSection(), &S(2));
  // On the last page: no jump.
  GoToNextPageHeaderFooterCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(control.Model().ActiveSection(), &S(2));
  GoToPreviousPageHeaderFooterCommand(&control).Execute();
  Relayout();
  EXPECT_EQ(control.Model().ActiveSection(), &S(1));
}

TEST_F(HeaderFooterFixture, ShowNextCreatesTheNextPagesStoryOnlyWhereItsSectionMayBeEdited) {
  // The second section's first page needs a First header that does not exist yet.
  S(1).GeneralSettings().SetDifferentFirstPage(true);
  EditHeaderIn(0);
  // Only the first section's text is open for editing.
  auto permission = std::make_unique<RangePermission>(story, 0, 4);
  permission->SetGroup(u"Everyone");
  story->AddRangePermissionCore(std::move(permission));
  // The header being edited is open too, so the command runs and meets the closed section.
  auto* header = static_cast<PieceTable*>(Header(0)->PieceTable());
  auto open = std::make_unique<RangePermission>(header, 0, 1);
  open->SetGroup(u"Everyone");
  header->AddRangePermissionCore(std::move(open));
  control.Model().EnforceDocumentProtection(u"");
  auto state = std::make_shared<DefaultCommandUIState>();
  GoToNextPageHeaderFooterCommand(&control).UpdateUIState(*state);
  EXPECT_TRUE(state->Enabled());
  GoToNextPageHeaderFooterCommand(&control).Execute();
  Relayout();
  EXPECT_FALSE(Header(1, RichTextHeaderFooterType::First));
  EXPECT_EQ(Active(), Header(0)->PieceTable());
  // Open again: Show Next makes it and goes there.
  control.Model().RemoveDocumentProtection(u"");
  GoToNextPageHeaderFooterCommand(&control).Execute();
  Relayout();
  ASSERT_TRUE(Header(1, RichTextHeaderFooterType::First));
  EXPECT_EQ(Active(), Header(1, RichTextHeaderFooterType::First)->PieceTable());
  EXPECT_EQ(control.Model().ActiveSection(), &S(1));
}

TEST_F(HeaderFooterFixture, ReplaceAllInAHeaderChangesOnlyTheHeader) {
  story->InsertPlainText(0, u"cat ");
  EditHeaderIn(0);
  auto* header = static_cast<PieceTable*>(Active());
  header->InsertPlainText(0, u"a cat, a cat");
  Sel().SetInterval(8, 8);
  control.Model().SearchParameters().SetSearchString(u"cat");
  control.Model().SearchParameters().SetReplaceString(u"lion");
  FindReplaceDialogAnswer answer(&control, SearchDialogDirection::All);
  answer.Run(SearchAction::ReplaceAll);
  EXPECT_EQ(header->GetPlainText(DocumentModelPosition::FromLogPosition(header, 0),
                                 DocumentModelPosition::FromLogPosition(header, 14)),
            u"a lion, a lion");
  EXPECT_EQ(story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                DocumentModelPosition::FromLogPosition(story, 4)),
            u"cat ");
  EXPECT_EQ(control.Informations,
            std::vector<String>{u"The search is complete. 2 replacements were made."});
  // The selection returns to its place, moved by the header's edit before it.
  EXPECT_EQ(Active(), header);
  EXPECT_EQ(Sel().Start(), 9);
}

}  // namespace
}  // namespace qv::wp
