// The command framework: the table of command classes, the UI state under capabilities,
// read-only mode, HideDisabled and protection, and the multi-commands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/commands/selection_based_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/range_editable_checker.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

// A command whose availability and effect the test sets.
class ScriptedTestCommand : public RichTextMenuItemSimpleCommand {
 public:
  // The flags and the action are fixed here for the command's life. The action is called without a
  // check, so a caller with nothing to do passes an empty lambda; an empty std::function would
  // throw std::bad_function_call when executed.
  ScriptedTestCommand(IRichTextControl* control, bool available, bool checked,
                      std::function<void()> action)
      : RichTextMenuItemSimpleCommand(control),
        available_(available),
        checked_(checked),
        action_(std::move(action)) {}
  QV_WP_COMMAND_CLASS(ScriptedTestCommand, None, u"", u"", {})
  void UpdateUIStateCore(ICommandUIState& state) override {
    // Both flags are written outright, with no capability, read-only or protection rule applied,
    // so tests of multi-commands see exactly the pair they passed in.
    state.SetEnabled(available_);
    state.SetChecked(checked_);
  }
  void ExecuteCore() override { action_(); }

 private:
  bool available_;
  bool checked_;
  std::function<void()> action_;
};

// A formatting-like command: the capability and read-only rules, then paragraph protection.
class RestrictedTestCommand : public RichTextMenuItemSimpleCommand {
 public:
  // With availability set, the command obeys the capability alone and stays usable in a read-only
  // document; without it, the read-only and paragraph protection rules apply as well.
  RestrictedTestCommand(IRichTextControl* control, DocumentCapability capability,
                        bool availability = false)
      : RichTextMenuItemSimpleCommand(control),
        capability_(capability),
        availability_(availability) {}
  QV_WP_COMMAND_CLASS(RestrictedTestCommand, None, u"", u"", {})
  void UpdateUIStateCore(ICommandUIState& state) override {
    if (availability_) {
      ApplyAvailabilityRestriction(state, capability_, true);
      // Returning here is what keeps the read-only and protection rules away from commands of the
      // availability kind.
      return;
    }
    ApplyCapabilityRestriction(state, capability_);
    ApplyReadOnlyRestriction(state);
    ApplyProtectionToParagraphs(state);
  }
  void ExecuteCore() override { ++Runs; }
  // Counts the calls that got through to ExecuteCore. Execute on a disabled or hidden command must
  // leave it unchanged, which is how the tests tell a refused command from one that ran.
  int Runs = 0;

 private:
  DocumentCapability capability_;
  bool availability_;
};

// Two classes under one id, to replace each other in the table.
class FirstZoomTestCommand : public ScriptedTestCommand {
 public:
  explicit FirstZoomTestCommand(IRichTextControl* control)
      : ScriptedTestCommand(control, true, false, [] {}) {}
  QV_WP_COMMAND_CLASS(FirstZoomTestCommand, Zoom, u"", u"", {})
};
// Shares the Zoom id with the class above and behaves the same, so only the dynamic type of a
// created command shows which registration is in force.
class SecondZoomTestCommand : public ScriptedTestCommand {
 public:
  explicit SecondZoomTestCommand(IRichTextControl* control)
      : ScriptedTestCommand(control, true, false, [] {}) {}
  QV_WP_COMMAND_CLASS(SecondZoomTestCommand, Zoom, u"", u"", {})
};

// Makes every range of the selection bold, recording the ranges it was handed.
class BoldRangesTestCommand : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  QV_WP_COMMAND_CLASS(BoldRangesTestCommand, None, u"", u"", {})
  void UpdateUIStateCore(ICommandUIState& state) override {
    ApplyCapabilityRestriction(state, DocumentCapability::Default);
    ApplyProtectionToSelection(state);
  }
  // Called once for each selected range, with start not after end even if the user selected
  // backwards. The ranges are recorded as log positions before any formatting is applied.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState&) override {
    Ranges.emplace_back(start.LogPosition, end.LogPosition);
    // An empty range is still recorded but gets no formatting, since its length would be zero.
    if (end.LogPosition > start.LogPosition) {
      RunFontBoldModifier bold(true);
      // The third argument is a length, not an end position: the range 11..16 is passed as start
      // 11 and length 5.
      ActivePieceTable()->ApplyCharacterFormatting(start.LogPosition,
                                                   end.LogPosition - start.LogPosition, bold);
    }
    return {DocumentModelChangeAction::Redraw};
  }
  std::vector<std::pair<int32_t, int32_t>> Ranges;
};

class CommandFrameworkFixture : public ::testing::Test {
 protected:
  // Reads the main part out of control, so control must be declared before story: members are
  // initialised in declaration order, whatever the order in an initialiser list.
  CommandFrameworkFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  std::unique_ptr<Command> Scripted(bool available, bool checked, std::function<void()> action) {
    return std::make_unique<ScriptedTestCommand>(&control, available, checked, std::move(action));
  }
  String Text() const {
    // The plain text ends with paragraph marks, which are cut off so that tests can compare bare
    // words: "base\r" becomes "base". An empty paragraph at the end therefore goes unnoticed by
    // tests using this helper.
    String text = story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                      DocumentModelPosition::FromDocumentEnd(story));
    while (!text.empty() && text.back() == u'\r') text.pop_back();
    return text;
  }
  // Goes through the public UpdateUIState with a new state each time, so no flag is carried over
  // from an earlier query.
  DefaultCommandUIState StateOf(Command& command) {
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state;
  }

  CommandsTestControl control;
  // Not owned: the piece table belongs to the model in control and is valid only as long as that
  // is.
  PieceTable* story;
};

TEST_F(CommandFrameworkFixture, TheTableCreatesANewCommandPerCallAndNothingForUnregisteredIds) {
  auto first = control.CreateCommand(RichTextCommandId::SelectAll);
  auto second = control.CreateCommand(RichTextCommandId::SelectAll);
  ASSERT_TRUE(first && second);
  // Both commands are still alive here, so different addresses prove two objects. Had the first
  // been freed, the second could have been given the same address.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->CommandId(), RichTextCommandId::SelectAll);
  EXPECT_EQ(first->GetObjectMenuCaption(), u"Select &All");
  // None, reserved ids, and commands the keyboard creates from their classes.
  for (RichTextCommandId id :
       {RichTextCommandId::None, RichTextCommandId::FindNext, RichTextCommandId::Print,
        RichTextCommandId::ChangeCase, RichTextCommandId::Undo, RichTextCommandId::ToggleFontBold,
        RichTextCommandId::NextCharacter})
    EXPECT_EQ(control.CreateCommand(id), nullptr) << static_cast<int>(id);
  // The table style form, registered last, owns the id both style forms answer.
  auto style = control.CreateCommand(RichTextCommandId::ShowEditStyleForm);
  // The id cannot tell the two style forms apart, so the check is on the class that was created.
  EXPECT_NE(dynamic_cast<ShowTableStyleFormCommand*>(style.get()), nullptr);
  EXPECT_TRUE(style->ShowsModalDialog());
  style->Execute();
  // Comparing the whole list also proves that a single form was shown, not just that the right one
  // was among them.
  EXPECT_EQ(control.Forms, std::vector<RichTextForm>{RichTextForm::TableStyle});
}

TEST_F(CommandFrameworkFixture, ALaterRegistrationReplacesAndUnregisteringRemovesTheEntry) {
  CommandTable& table = control.Table();
  // The engine may have its own Zoom entry: it is replaced, not added to.
  const int32_t count = table.Count() - (table.Lookup(RichTextCommandId::Zoom) ? 1 : 0);
  table.RegisterCommand<FirstZoomTestCommand>();
  table.RegisterCommand<SecondZoomTestCommand>();
  // Two registrations under one id add one entry. If the table started with 50 entries including
  // Zoom, count is 49 and this expects 50; without Zoom, count is 50 and this expects 51.
  EXPECT_EQ(table.Count(), count + 1);
  EXPECT_NE(
      dynamic_cast<SecondZoomTestCommand*>(control.CreateCommand(RichTextCommandId::Zoom).get()),
      nullptr);
  // Unregistering the class no longer in the table still removes the entry under its id.
  table.UnregisterCommand<FirstZoomTestCommand>();
  EXPECT_EQ(control.CreateCommand(RichTextCommandId::Zoom), nullptr);
  EXPECT_EQ(table.Count(), count);
  // The entry is already gone, so a second removal must change nothing, not even the count.
  table.UnregisterCommand<FirstZoomTestCommand>();
  EXPECT_EQ(table.Count(), count);
}

TEST_F(CommandFrameworkFixture, UIStateFollowsCapabilityReadOnlyModeAndHideDisabled) {
  using C = DocumentCapability;
  struct Case {
    C capability;
    bool readOnly;
    bool hideDisabled;
    bool enabled;
    bool visible;
  } cases[] = {
      {C::Default, false, false, true, true},   {C::Enabled, false, false, true, true},
      {C::Disabled, false, false, false, true}, {C::Hidden, false, false, false, false},
      {C::Default, true, false, false, true},   {C::Disabled, false, true, false, false},
      {C::Default, true, true, false, false},   {C::Enabled, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.capability) << c.readOnly << c.hideDisabled);
    // Set for every case, as the control is shared and would otherwise keep the mode of the case
    // before.
    control.SetReadOnly(c.readOnly);
    // A new command per case starts Runs at 0, so the check after Execute can expect exactly 0 or
    // 1.
    RestrictedTestCommand command(&control, c.capability);
    command.SetHideDisabled(c.hideDisabled);
    const DefaultCommandUIState state = StateOf(command);
    EXPECT_EQ(state.Enabled(), c.enabled);
    EXPECT_EQ(state.Visible(), c.visible);
    // Being enabled is not enough: a command must also be visible to be executable.
    EXPECT_EQ(command.CanExecute(), c.enabled && c.visible);
    command.Execute();
    EXPECT_EQ(command.Runs, c.enabled && c.visible ? 1 : 0);
  }
  // Commands for read-only documents only follow the capability.
  control.SetReadOnly(true);
  // The control is read-only now, and the same Default capability that was disabled under that
  // mode in the table above stays executable with the availability flag.
  RestrictedTestCommand zoomLike(&control, C::Default, true);
  EXPECT_TRUE(zoomLike.CanExecute());
  RestrictedTestCommand hidden(&control, C::Hidden, true);
  EXPECT_FALSE(StateOf(hidden).Visible());
}

TEST_F(CommandFrameworkFixture, ParagraphProtectionCoversWholeParagraphsUpToAnEndAtAStart) {
  // "alpha" | "beta" | "gamma": only the first paragraph and the text of the second (not
  // its mark) are editable.
  story->InsertText(0, u"alpha");
  // The mark takes position 5, so "beta" starts at 6, its mark is at 10 and "gamma" starts at 11.
  // The permission 0..10 thus includes the first mark and stops just before the second.
  story->InsertParagraph(5);
  story->InsertText(6, u"beta");
  story->InsertParagraph(10);
  story->InsertText(11, u"gamma");
  auto permission = std::make_unique<RangePermission>(story, 0, 10);
  permission->SetGroup(u"Everyone");
  story->AddRangePermissionCore(std::move(permission));
  control.Model().EnforceDocumentProtection(u"");
  Selection& selection = *control.Model().GetSelection();
  struct Case {
    int32_t start, end;
    bool enabled;
  } cases[] = {
      {1, 3, true},   // inside the first paragraph
      {1, 6, true},   // ends exactly at the second paragraph's start: not counted
      {1, 7, false},  // takes in the second paragraph, whose mark is protected
      {7, 8, false},  // the characters are editable, their paragraph is not
      {12, 12, false},
  };
  for (const Case& c : cases) {
    selection.SetInterval(c.start, c.end);
    // Default capability in a document that is not read-only leaves paragraph protection as the
    // one rule that can disable the command here.
    RestrictedTestCommand command(&control, DocumentCapability::Default);
    EXPECT_EQ(StateOf(command).Enabled(), c.enabled) << c.start << ".." << c.end;
  }
}

TEST_F(CommandFrameworkFixture, MultiCommandModesChooseTheirChildrenAndTheirState) {
  using E = MultiCommandExecutionMode;
  using U = MultiCommandUpdateUIStateMode;
  // Shared by all the multi-commands made below and never reset, so the later expectations are
  // running totals. Three slots mean at most three children per call of make.
  int runs[3] = {};
  auto make = [&](U ui, E execution, std::initializer_list<std::pair<bool, bool>> children) {
    CommandCollection commands;
    int index = 0;
    for (auto [available, checked] : children) {
      // The lambda copies this pointer because index is gone once make returns, while runs
      // outlives the commands.
      int* counter = &runs[index++];
      commands.push_back(Scripted(available, checked, [counter] { ++*counter; }));
    }
    return std::make_unique<CustomTransactedMultiCommand>(&control, ui, execution,
                                                          std::move(commands));
  };
  // No child: disabled, visible and unchecked in both modes.
  for (U ui : {U::EnableIfAnyAvailable, U::EnableIfAllAvailable}) {
    auto empty = make(ui, E::ExecuteAllAvailable, {});
    const DefaultCommandUIState state = StateOf(*empty);
    EXPECT_FALSE(state.Enabled());
    EXPECT_TRUE(state.Visible());
    EXPECT_FALSE(state.Checked());
  }
  struct Case {
    U ui;
    // An initializer_list only refers to its elements. These arrays live as long as states does,
    // so the lists must be used within this test's scope.
    std::initializer_list<std::pair<bool, bool>> children;
    // The checked flag is not a plain "any child is checked". An unavailable checked child does
    // not count under EnableIfAnyAvailable, and under EnableIfAllAvailable two available checked
    // children still give unchecked.
    bool enabled, checked;
  } states[] = {
      {U::EnableIfAnyAvailable, {{false, true}, {true, true}, {true, false}}, true, true},
      {U::EnableIfAnyAvailable, {{false, true}, {false, true}}, false, false},
      {U::EnableIfAllAvailable, {{true, true}, {false, true}, {true, false}}, false, true},
      {U::EnableIfAllAvailable, {{true, true}, {true, true}}, true, false},
  };
  for (const Case& c : states) {
    auto multi = make(c.ui, E::ExecuteAllAvailable, c.children);
    const DefaultCommandUIState state = StateOf(*multi);
    EXPECT_EQ(state.Enabled(), c.enabled);
    EXPECT_EQ(state.Checked(), c.checked);
    EXPECT_TRUE(state.Visible());
  }
  // First available only, or every available child.
  make(U::EnableIfAnyAvailable, E::ExecuteFirstAvailable,
       {{false, false}, {true, false}, {true, false}})
      ->Execute();
  // Child 0 is unavailable and skipped, child 1 runs, and child 2 is available but comes after the
  // first match.
  EXPECT_EQ((std::vector<int>{runs[0], runs[1], runs[2]}), (std::vector<int>{0, 1, 0}));
  make(U::EnableIfAnyAvailable, E::ExecuteAllAvailable,
       {{true, false}, {false, false}, {true, false}})
      ->Execute();
  // Children 0 and 2 ran this time. The 1 in the middle is left from the previous call, as the
  // unavailable child added nothing.
  EXPECT_EQ((std::vector<int>{runs[0], runs[1], runs[2]}), (std::vector<int>{1, 1, 1}));
  // The source type reaches the children.
  auto multi = make(U::EnableIfAnyAvailable, E::ExecuteAllAvailable, {{true, false}});
  multi->SetCommandSourceType(CommandSourceType::Keyboard);
  EXPECT_EQ(multi->Commands()[0]->GetCommandSourceType(), CommandSourceType::Keyboard);
  EXPECT_EQ(CustomTransactedMultiCommand::GetMenuCaption(), u"InternalError");
}

TEST_F(CommandFrameworkFixture, ATransactedMultiCommandIsOneUndoStepAlsoWhenAChildThrows) {
  story->InsertText(0, u"base");
  DocumentHistory& history = *control.Model().History();
  // Taken after the base text is inserted, so that only what the multi-command adds is counted.
  const int32_t steps = history.Count();
  CommandCollection commands;
  commands.push_back(Scripted(true, false, [&] { story->InsertText(4, u" one"); }));
  // Runs second and relies on the first child: "base" plus " one" is 8 characters long, so
  // position 8 is the end of the text. The insertion is made before the throw and must survive it.
  commands.push_back(Scripted(true, false, [&] {
    story->InsertText(8, u" two");
    throw std::runtime_error("second child fails");
  }));
  // Comes after the failing child. If it did run, its text would show at the start of the
  // document.
  commands.push_back(Scripted(true, false, [&] { story->InsertText(0, u"never "); }));
  CustomTransactedMultiCommand multi(&control, MultiCommandUpdateUIStateMode::EnableIfAllAvailable,
                                     MultiCommandExecutionMode::ExecuteAllAvailable,
                                     std::move(commands));
  EXPECT_THROW(multi.Execute(), std::runtime_error);
  // The exception must not leave the control in an open update: the level has to be back at 0
  // although Execute did not return normally.
  EXPECT_EQ(control.UpdateLevel(), 0);
  EXPECT_FALSE(control.Model().SyntaxHighlightSuspended());
  EXPECT_EQ(Text(), u"base one two");
  // The changes made before the failure are one step; undoing it restores the text.
  EXPECT_EQ(history.Count(), steps + 1);
  control.Model().Undo();
  EXPECT_EQ(Text(), u"base");
}

TEST_F(CommandFrameworkFixture, ThePropertyChangeTemplateChangesEveryRangeInOneUndoStep) {
  story->InsertText(0, u"alpha beta gamma");
  DocumentHistory& history = *control.Model().History();
  Selection& selection = *control.Model().GetSelection();
  // Two ranges; the first made backwards.
  selection.SetInterval(5, 0);
  // Starts a further selection item; the next SetInterval sets that one and leaves the first range
  // as it was.
  selection.BeginMultiSelection(story);
  selection.SetInterval(11, 16);
  const int32_t steps = history.Count();
  BoldRangesTestCommand command(&control);
  command.Execute();
  // The backwards selection 5..0 arrives as 0..5, and the ranges come in the order they were
  // selected.
  EXPECT_EQ(command.Ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {11, 16}}));
  EXPECT_EQ(history.Count(), steps + 1);
  // The caret is brought into view once for the whole command, not once per range.
  EXPECT_EQ(control.View().EnsureCaretVisibleCalls, 1);
  EXPECT_EQ(control.UpdateLevel(), 0);
  // Looks the run up afresh on each call, because applying or undoing formatting may split or join
  // runs and so shift their indexes.
  auto boldAt = [&](int32_t p) {
    return story->Runs()
        .GetItem(DocumentModelPosition::FromLogPosition(story, p).RunIndex)
        ->FontBold();
  };
  EXPECT_TRUE(boldAt(2));
  // Position 7 is inside "beta", between the two ranges, so this catches formatting applied to the
  // span from the first start to the last end.
  EXPECT_FALSE(boldAt(7));
  EXPECT_TRUE(boldAt(13));
  control.Model().Undo();
  EXPECT_FALSE(boldAt(2));
  EXPECT_FALSE(boldAt(13));
  // An empty selection inside a word is widened to the word (with the space after it).
  selection.ClearMultiSelection(0);
  selection.SetInterval(8, 8);
  BoldRangesTestCommand caret(&control);
  caret.Execute();
  // "beta" takes up 6..10 and the space after it position 10, so a caret at 8 gives 6..11.
  EXPECT_EQ(caret.Ranges, (std::vector<std::pair<int32_t, int32_t>>{{6, 11}}));
}

TEST_F(CommandFrameworkFixture,
       InsertedContentIsForcedVisibleOnlyForUserCommandsWithHiddenTextHidden) {
  ScriptedTestCommand command(&control, true, false, [] {});
  // No source type has been set yet, so the command does not count as started by the user.
  EXPECT_FALSE(command.ForceVisible());
  for (CommandSourceType source :
       {CommandSourceType::Menu, CommandSourceType::Keyboard, CommandSourceType::Mouse}) {
    command.SetCommandSourceType(source);
    EXPECT_TRUE(command.ForceVisible());
  }
  control.Model().GetFormattingMarkVisibilityOptions().SetShowHiddenText(true);
  // The source type is still Mouse from the loop, so the option alone turns the answer to false.
  EXPECT_FALSE(command.ForceVisible());
}

TEST_F(CommandFrameworkFixture, SelectedCellsOfSeveralItemsAreTheCellsEachItemSpans) {
  story->InsertText(0, u"intro");
  Table* table = story->InsertTable(story->DocumentEndLogPosition(), 2, 3);
  // Gives the log position where a cell's first paragraph starts, which is also where the cell
  // before it in the row ends.
  auto startOf = [&](int32_t row, int32_t cell) {
    return story->Paragraphs()
        .GetItem(table->Rows().Items(row)->Cells().Items(cell)->StartParagraphIndex())
        ->LogPosition();
  };
  Selection& selection = *control.Model().GetSelection();
  // Two items: the first two cells of row 0, the last two of row 1.
  selection.SetInterval(startOf(0, 0), startOf(0, 2));
  selection.BeginMultiSelection(story);
  // The 1 added takes the end past the start of cell 2, so that cell is included. The first item
  // ends exactly at the start of its row's cell 2 and so stops at cell 1.
  selection.SetInterval(startOf(1, 1), startOf(1, 2) + 1);
  ScriptedTestCommand command(&control, true, false, [] {});
  auto cells = command.GetSelectedCells();
  ASSERT_TRUE(cells);
  ASSERT_EQ(cells->RowsCount(), 2);
  EXPECT_EQ(cells->GetItem(0)->NormalizedStartCellIndex(), 0);
  EXPECT_EQ(cells->GetItem(0)->NormalizedEndCellIndex(), 1);
  EXPECT_EQ(cells->GetItem(1)->NormalizedStartCellIndex(), 1);
  EXPECT_EQ(cells->GetItem(1)->NormalizedEndCellIndex(), 2);
  // An item that starts outside the table gives none.
  selection.BeginMultiSelection(story);
  // The range 1..3 lies in "intro". This third item is enough to void the result, although the two
  // items in the table are still selected.
  selection.SetInterval(1, 3);
  EXPECT_EQ(command.GetSelectedCells(), nullptr);
}

}  // namespace
}  // namespace qv::wp
