// The value forms: each opens on the selection's values and, when accepted, runs its
// command with what the form left in the state, in one undo step; a cancelled form changes
// nothing.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

class ValueFormFixture : public ::testing::Test {
 protected:
  ValueFormFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"abc\rdef");
    control.View().Print();
    control.Model().History()->Clear();
    control.Model().GetSelection()->SetInterval(0, story->DocumentEndLogPosition());
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  const TextRunBase& RunAt(int32_t logPosition) {
    return *story->Runs().GetItem(
        DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  int32_t UndoSteps() { return control.Model().History()->Count(); }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(ValueFormFixture, FontFormAppliesWhatTheFormSetAndOnlyWhenAccepted) {
  String shownName;
  control.FillValueForm = [&](ICommandUIState& state) {
    MergedCharacterProperties& value =
        *AsValueBasedState<MergedCharacterProperties*>(state)->Value();
    shownName = value.Info().FontName();
    value.Info().SetFontBold(true);
    value.Options().SetValue(RichTextUsedCharacterFormattingOption::UseFontBold, true);
  };
  ShowFontFormCommand(&control).Execute();
  ASSERT_EQ(control.ValueForms.size(), 1u);
  EXPECT_EQ(control.ValueForms[0], RichTextValueForm::Font);
  EXPECT_EQ(shownName, RunAt(0).FontName());
  EXPECT_FALSE(RunAt(0).FontBold());
  EXPECT_EQ(UndoSteps(), 0);
  control.AcceptForms = true;
  ShowFontFormCommand(&control).Execute();
  EXPECT_TRUE(RunAt(0).FontBold());
  EXPECT_TRUE(RunAt(5).FontBold());
  // The name the form left as it was stays.
  EXPECT_EQ(RunAt(5).FontName(), shownName);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ValueFormFixture, ParagraphAndTabsFormsChangeTheSelectedParagraphs) {
  control.AcceptForms = true;
  control.FillValueForm = [](ICommandUIState& state) {
    MergedParagraphProperties& value =
        *AsValueBasedState<MergedParagraphProperties*>(state)->Value();
    value.Info().SetAlignment(RichTextParagraphAlignment::Center);
    value.Options().SetValue(RichTextUsedParagraphFormattingOption::UseAlignment, true);
  };
  ShowParagraphFormCommand(&control).Execute();
  EXPECT_EQ(P(0).Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(P(1).Alignment(), RichTextParagraphAlignment::Center);
  control.FillValueForm = [](ICommandUIState& state) {
    auto& tabs = dynamic_cast<ParagraphTabsUIState&>(state);
    ASSERT_NE(tabs.Value(), nullptr);
    EXPECT_EQ(tabs.Value()->Count(), 0);
    tabs.Value()->Add(TabInfo::Create(1440));
  };
  ShowTabsFormCommand(&control).Execute();
  EXPECT_EQ(control.ValueForms.back(), RichTextValueForm::Tabs);
  for (int32_t i = 0; i < 2; ++i) {
    const std::unique_ptr<TabFormattingInfo> tabs = P(i).GetTabs();
    ASSERT_EQ(tabs->Count(), 1) << i;
    EXPECT_EQ(tabs->GetItem(0).Position, 1440);
  }
  EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(ValueFormFixture, SymbolFormInsertsTheChosenCharacterInItsFont) {
  control.AcceptForms = true;
  control.Model().GetSelection()->SetInterval(1, 1);
  control.FillValueForm = [](ICommandUIState& state) {
    auto& symbol = dynamic_cast<InsertSymbolCommandUIState&>(state);
    EXPECT_FALSE(symbol.Value.FontName.empty());
    symbol.Value = {u'\u00A9', u"Symbol"};
  };
  ShowSymbolFormCommand(&control).Execute();
  EXPECT_EQ(story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                DocumentModelPosition::FromLogPosition(story, 3)),
            u"a\u00A9b");
  EXPECT_EQ(RunAt(1).FontName(), u"Symbol");
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ValueFormFixture, NumberingFormAppliesTheFormsListAtItsLevel) {
  control.AcceptForms = true;
  DocumentModel& model = control.Model();
  control.FillValueForm = [&](ICommandUIState& state) {
    auto& form = dynamic_cast<NumberingListFormUIState&>(state);
    // Outside lists the form opens on none.
    EXPECT_EQ(form.List, nullptr);
    form.List = std::make_unique<AbstractNumberingList>(&model);
    form.Mode = InsertListMode::ChangeLevelIndex;
    form.LevelIndex = 2;
  };
  const int32_t lists = model.NumberingLists().Count();
  ShowNumberingListFormCommand(&control).Execute();
  EXPECT_EQ(control.ValueForms.back(), RichTextValueForm::NumberingList);
  ASSERT_EQ(model.NumberingLists().Count(), lists + 1);
  EXPECT_EQ(P(0).GetNumberingListIndex(), lists);
  EXPECT_EQ(P(0).GetListLevelIndex(), 2);
  EXPECT_EQ(P(1).GetListLevelIndex(), 2);
  EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
}  // namespace qv::wp
