// The control's dialogs opened by the forms' commands and keys over a selection of two
// paragraphs: the window's controls worked as the user does, then OK or Cancel; the
// messages and questions answered by the test's message boxes.
#include "apps/docs/rich_text_control_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

#include "apps/docs/dialogs/bookmark_dialog_form.h"
#include "apps/docs/dialogs/columns_dialog_form.h"
#include "apps/docs/dialogs/edit_style_dialog_form.h"
#include "apps/docs/dialogs/find_replace_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/hyperlink_dialog_form.h"
#include "apps/docs/dialogs/insert_table_dialog_form.h"
#include "apps/docs/dialogs/layout_options_dialog_form.h"
#include "apps/docs/dialogs/line_numbering_dialog_form.h"
#include "apps/docs/dialogs/page_setup_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "apps/docs/dialogs/password_dialog_form.h"
#include "apps/docs/dialogs/range_permissions_dialog_form.h"
#include "apps/docs/dialogs/split_cells_dialog_form.h"
#include "apps/docs/dialogs/symbol_dialog_form.h"
#include "apps/docs/dialogs/table_cells_dialog_form.h"
#include "apps/docs/dialogs/table_properties_dialog_form.h"
#include "apps/docs/rich_text_control.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/document_form_commands.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/floating_object_form_commands.h"
#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/section_form_commands.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/table_properties_form_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/tests/test_pictures.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

using wp::RichTextParagraphAlignment;

// Sets up a model with two short paragraphs, a control over it and the dialogs switched on. A test
// puts a function into dialogs->RunModal, which takes the place of the modal loop: it receives the
// opened window, works its controls and returns true when OK closed it. Then the test executes a
// command and compares the document and the number of undo steps.
class ControlDialogsTest : public ::testing::Test {
 protected:
  // The view factory returns a CommandsTestView for whatever view type is asked for; LayOut relies
  // on that for its unchecked cast.
  ControlDialogsTest()
      : model(wp::DocumentModel::CreateNew()),
        control(*model, [](wp::RichTextViewType, wp::DocumentModel& m) {
          return std::make_unique<wp::CommandsTestView>(m);
        }) {
    story = static_cast<wp::PieceTable*>(model->MainPart());
    // Log positions used throughout the tests: "abc" is 0 to 2, its paragraph mark 3, "def" 4 to
    // 6, so the interval 4 to 7 selects "def".
    story->InsertPlainText(0, u"abc\rdef");
    // "abc" bold, "def" plain: the selection's bold is mixed; both 12 pt.
    for (int32_t p = 0; p < 7; ++p) {
      wp::TextRunBase& run = RunAt(p);
      run.SetFontBold(p < 4);
      run.SetDoubleFontSize(24);
    }
    // The insertion and the formatting above leave history of their own; it is cleared so that
    // UndoSteps counts from zero for what the test does.
    model->History()->Clear();
    model->GetSelection()->SetInterval(0, story->DocumentEndLogPosition());
    dialogs = &control.EnableDialogs();
  }
  // The run index is worked out from the text as it stands, so call this again after an edit
  // instead of keeping the reference, as runs can be split or replaced.
  wp::TextRunBase& RunAt(int32_t logPosition) {
    return *story->Runs().GetItem(
        wp::DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  wp::Paragraph& P(int32_t index) {
    return *static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(index));
  }
  // Tests that go on counting after an undo clear the history first, so that the next count starts
  // from zero again.
  int32_t UndoSteps() { return model->History()->Count(); }
  void LayOut() { static_cast<wp::CommandsTestView&>(*control.ActiveView()).Print(); }
  // Paragraphs come out separated by "\r\n" although the text was inserted with "\r", so an index
  // into this string is not a log position after the first paragraph.
  core::String Text() {
    return story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, 0),
                               wp::DocumentModelPosition::FromDocumentEnd(story));
  }

  // Declared first and therefore destroyed last: the recorder is there for the whole life of the
  // control.
  test::MessageDialogRecorder messages;
  // The control is built from *model, so the model must stay declared before it; members are built
  // in this order and destroyed in reverse, which also lets the control go first.
  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  wp::PieceTable* story = nullptr;
  RichTextControlDialogs* dialogs = nullptr;
};

// Each case starts from the same formatting: the ones that change it are undone at the end of the
// loop, the others must have left it alone.
TEST_F(ControlDialogsTest, FontWindowShowsTheStateAndAppliesOnlyTheChangeAsOneStep) {
  struct Case {
    const char* name;
    const char16_t* size;  // typed into the size box; null: left as shown
    bool clickBold;
    bool ok;
    int32_t expectedSize;
    bool allBold;
    int32_t steps;
    const char16_t* refusal;
  };
  // Sizes are typed in points and stored doubled, so "16" is expected as 32 and the untouched 12
  // as 24. A case that changes just one property also checks that the other one is not flattened
  // over the mixed selection.
  const Case cases[] = {
      {"size changed, bold kept mixed", u"16", false, true, 32, false, 1, u""},
      {"mixed bold made bold, size kept", nullptr, true, true, 24, true, 1, u""},
      {"unchanged OK runs nothing", nullptr, false, true, 24, false, 0, u""},
      {"cancel", u"20", true, false, 24, false, 0, u""},
      {"bad size refused, then cancelled", u"abc", false, true, 24, false, 0,
       u"The entry must be a number."},
      {"size out of range refused", u"2000", false, true, 24, false, 0,
       u"The number must be between 1 and 1638."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::String refusal;
    // The function refers to `c` and `refusal` of this pass of the loop, so it has to be set anew
    // before each command; kept longer, it would use variables that are gone.
    dialogs->RunModal = [&](DialogForm& window) {
      // A cast to a reference throws when a different window was opened, which fails the test at
      // this point.
      auto& font = dynamic_cast<FontDialogForm&>(window);
      EXPECT_EQ(font.SizeEdit().Text(), u"12");
      EXPECT_FALSE(font.BoldBox().Checked());  // mixed: not shown checked
      if (c.size) font.SizeEdit().SetText(c.size);
      if (c.clickBold) font.BoldBox().Click();
      // Has to be in place before PressOk, which reports a refused entry through it while the
      // window is still open.
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      if (!c.ok) return false;
      // A refused OK keeps the window open; the user then cancels.
      return window.PressOk();
    };
    wp::ShowFontFormCommand(&control).Execute();
    EXPECT_EQ(refusal, c.refusal);
    // One position from each paragraph: where bold stays mixed, 0 must still be bold and 5 plain,
    // which a change applied to the whole selection would not leave.
    for (int32_t p : {0, 5}) {
      EXPECT_EQ(RunAt(p).DoubleFontSize(), c.expectedSize);
      EXPECT_EQ(RunAt(p).FontBold(), c.allBold || p < 4);
    }
    EXPECT_EQ(UndoSteps(), c.steps);
    if (c.steps) {
      // The one step undoes the whole change.
      model->History()->Undo();
      EXPECT_EQ(RunAt(5).DoubleFontSize(), 24);
      EXPECT_FALSE(RunAt(5).FontBold());
      // Drops the undone step as well, so the next case counts from zero.
      model->History()->Clear();
    }
  }
  // The window opens once for each command, also where it was cancelled, refused or closed without
  // a change.
  EXPECT_EQ(dialogs->Opened.size(), std::size(cases));
}

// Cancel runs first: the OK pass still expects to find Left in the box and counts a single step,
// and there is no undo between the two.
TEST_F(ControlDialogsTest, ParagraphWindowAppliesTheAlignmentOrNothingOnCancel) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    dialogs->RunModal = [&](DialogForm& window) {
      auto& paragraph = dynamic_cast<ParagraphDialogForm&>(window);
      EXPECT_EQ(paragraph.AlignmentBox().ItemIndex(), 1);  // Left, shared
      // The index is set from code, and the next line calls OnChange by hand to tell the window
      // about the choice.
      paragraph.AlignmentBox().SetItemIndex(3);            // Centered
      paragraph.AlignmentBox().OnChange();
      // For Cancel, PressOk is not even called: the window has the new choice in its box, but the
      // command gets false and must drop it.
      return ok && window.PressOk();
    };
    wp::ShowParagraphFormCommand(&control).Execute();
    const auto expected =
        ok ? RichTextParagraphAlignment::Center : RichTextParagraphAlignment::Left;
    EXPECT_EQ(P(0).Alignment(), expected);
    EXPECT_EQ(P(1).Alignment(), expected);
    EXPECT_EQ(UndoSteps(), ok ? 1 : 0);
  }
}

// The Bookmark window through its command: drawn at its default size with every control
// inside; an empty name refused in the window; Add over the selection closes it; Cancel
// (Close) adds nothing.
TEST_F(ControlDialogsTest, BookmarkWindowAddsOverTheSelectionOrRefusesTheName) {
  model->GetSelection()->SetInterval(4, 7);
  struct Case {
    const char16_t* name;
    bool add;
    const char16_t* refusal;
    size_t bookmarks;
  };
  // The case that adds a bookmark stands last because nothing is undone between the cases, and the
  // earlier ones expect none. The blanks around " second " are trimmed before the name is stored.
  const Case cases[] = {
      {u"", true, BookmarkDialog::kEmptyName, 0},
      {u"draft", false, u"", 0},
      {u" second ", true, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.name));
    core::String refusal;
    dialogs->RunModal = [&](DialogForm& window) {
      auto& bookmark = dynamic_cast<BookmarkDialogForm&>(window);
      const platform::ui::Snapshot shot = window.Grab();
      shot.SavePng(u"bookmark_dialog.png");
      for (const auto& control : window.Controls()) {
        if (!control->Visible()) continue;
        // Bounds are taken relative to the window, so controls nested in others can be compared
        // with the client area directly; touching its edge is allowed.
        const platform::ui::Rect r = control->BoundsIn(window);
        EXPECT_GE(r.Left, 0);
        EXPECT_GE(r.Top, 0);
        EXPECT_LE(r.Left + r.Width, window.ClientWidth());
        EXPECT_LE(r.Top + r.Height, window.ClientHeight());
      }
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      bookmark.NameEdit().SetText(c.name);
      if (!c.add) return false;
      // The Add button plays the part of OK here. With a refused name the modal result does not
      // become OK, so false is returned and the command sees a cancelled window.
      bookmark.AddButton().OnClick();
      return window.GetModalResult() == platform::ui::ModalResult::OK;
    };
    wp::ShowBookmarkFormCommand(&control).Execute();
    EXPECT_EQ(refusal, c.refusal);
    const wp::BookmarkList bookmarks = model->GetBookmarks(true);
    ASSERT_EQ(bookmarks.size(), c.bookmarks);
    if (c.bookmarks) {
      EXPECT_EQ(bookmarks[0]->Name(), u"second");
      EXPECT_EQ(bookmarks[0]->Start(), 4);
      EXPECT_EQ(bookmarks[0]->End(), 7);
      EXPECT_EQ(UndoSteps(), 1);
    } else {
      EXPECT_EQ(UndoSteps(), 0);
    }
  }
}

// The user-interface layer's entries are in the control's table; the commands that keys and
// menus make from the class have none.
TEST_F(ControlDialogsTest, ControlTableHoldsTheDialogReplaceAndPageCommands) {
  using Id = wp::RichTextCommandId;
  for (Id id :
       {Id::ReplaceForward, Id::ReplaceAllForward, Id::ShowFontForm, Id::ShowParagraphForm,
        Id::ShowSymbolForm, Id::ShowNumberingListForm, Id::SetPortraitPageOrientation,
        Id::SetLandscapePageOrientation, Id::ChangeSectionPaperKind, Id::ShowInsertTableCellsForm,
        Id::ShowDeleteTableCellsForm, Id::ShowSplitTableCellsForm, Id::ShowTablePropertiesForm}) {
    SCOPED_TRACE(static_cast<int>(id));
    const std::unique_ptr<wp::RichTextCommand> command = control.CreateCommand(id);
    // Fatal, unlike the checks around it, because the next line dereferences the command.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->CommandId(), id);
  }
  // The table style form, registered last, answers the edit style form's id.
  EXPECT_NE(dynamic_cast<wp::ShowTableStyleFormCommand*>(
                control.CreateCommand(Id::ShowEditStyleForm).get()),
            nullptr);
  // For these ids the table answers with null, not with an error, so a caller of CreateCommand has
  // to be ready for null.
  for (Id id : {Id::Find, Id::Replace, Id::ProtectDocument, Id::UnprotectDocument,
                Id::EncryptDocument, Id::ShowRangeEditingPermissionsForm, Id::Undo,
                Id::ToggleFontBold, Id::ShowPasteSpecialForm})
    EXPECT_EQ(control.CreateCommand(id), nullptr) << static_cast<int>(id);
}

// Symbol and the table forms open their windows through their commands: OK inserts, splits
// or changes the cells as one undo step; Cancel and a refused count change nothing.
TEST_F(ControlDialogsTest, TablePropertiesWindowAppliesItsPagesAsOneStep) {
  model->GetSelection()->SetInterval(0, 0);
  // Position 4 is the start of "def"; the table gets 2 rows and 2 columns. The history is cleared
  // afterwards so that the insertion is not counted as a step.
  wp::Table* table = story->InsertTable(4, 2, 2);  // before "def"
  model->History()->Clear();
  wp::TableCell* cell = table->Rows().Items(0)->Cells().Items(0);
  // True when alignment, shading and border have all arrived. A change that came through in part
  // would still read as false here, but it would show in the undo count checked next to it.
  auto applied = [&] {
    return table->TableAlignment() == wp::RichTextTableRowAlignment::Center &&
           cell->GetActualBackgroundColor() == 0xFFFFFF00u &&
           cell->GetActualTopCellBorder().Style() == wp::BorderLineStyle::Single;
  };
  using Page = TablePropertiesDialogForm::Page;
  // Makes changes on two pages of the window, so that one OK has to gather them into one step.
  auto centreAndShade = [](TablePropertiesDialogForm& form) {
    form.AlignmentBox().SetItemIndex(2);
    form.AlignmentBox().OnChange();
    form.PageButton(Page::Borders).Click();
    form.SettingGroup().Click(2);
    // The button takes red in the lowest byte: 0x00FFFF is red FF, green FF, blue 00. The model
    // keeps alpha, red, green, blue from the top, so the same yellow is expected there as
    // 0xFFFFFF00.
    form.ShadingButton().Pick(0x00FFFF);  // yellow
  };
  // The case that changes the table stands last, since the earlier ones are judged against an
  // unchanged table and nothing is undone in between.
  const struct {
    const char* name;
    std::function<bool(TablePropertiesDialogForm&)> work;
    bool changes;
  } cases[] = {
      {"cancelled", [&](TablePropertiesDialogForm& f) { return centreAndShade(f), false; }, false},
      {"unchanged OK", [](TablePropertiesDialogForm& f) { return f.PressOk(); }, false},
      {"bad width refused",
       [&](TablePropertiesDialogForm& f) {
         // Valid changes are made before the bad width on purpose of the check: a refused OK must
         // apply none of them, not just leave out the width.
         centreAndShade(f);
         f.WidthBox(TablePropertiesDialog::Width::Table).Click();
         f.WidthEdit(TablePropertiesDialog::Width::Table).SetText(u"wide");
         return f.PressOk();
       },
       false},
      {"centred, all borders, yellow",
       [&](TablePropertiesDialogForm& f) { return centreAndShade(f), f.PressOk(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The command works on the selected cells, so the cell is selected again for each case.
    model->GetSelection()->ManuallySetTableSelectionStructureAndChangeSelection(cell, cell);
    dialogs->RunModal = [&](DialogForm& w) {
      return c.work(dynamic_cast<TablePropertiesDialogForm&>(w));
    };
    wp::ShowTablePropertiesFormCommand(&control).Execute();
    EXPECT_EQ(applied(), c.changes);
    EXPECT_EQ(UndoSteps(), c.changes ? 1 : 0);
  }
  // ShowRefusal is not replaced in this test, so the refused width arrives as a message box in the
  // recorder. Comparing the whole list also shows that the other three cases raised no message.
  EXPECT_EQ(messages.Messages(), std::vector<core::String>{u"This is not a valid measurement."});
  model->Undo();
  EXPECT_FALSE(applied());
}

// Runs a table of cases over one document holding a 2 x 2 table. `run` selects and executes,
// `work` acts as the user in the window, and `applied` looks at the document afterwards.
TEST_F(ControlDialogsTest, SymbolAndTableWindowsApplyTheirChoiceAsOneStep) {
  model->GetSelection()->SetInterval(0, 0);
  wp::Table* table = story->InsertTable(4, 2, 2);  // before "def"
  model->History()->Clear();
  // The cell is looked up at each call because cases delete and split cells and are then undone,
  // so a pointer kept from before might not be the cell now in the table.
  auto selectFirstCell = [&] {
    wp::TableCell* cell = table->Rows().Items(0)->Cells().Items(0);
    model->GetSelection()->ManuallySetTableSelectionStructureAndChangeSelection(cell, cell);
  };
  auto cells = [&](int32_t row) { return table->Rows().Items(row)->Cells().Count(); };
  struct Case {
    const char* name;
    std::function<void()> run;              // selects and executes the command
    std::function<bool(DialogForm&)> work;  // works the window; true: OK closed it
    std::function<bool()> applied;          // the change is in the document
    bool changes;
  };
  // The two symbol cases use the caret set at the start of the test and must stay ahead of the
  // cases that move the selection.
  const Case cases[] = {
      {"symbol picked and inserted", [&] { wp::ShowSymbolFormCommand(&control).Execute(); },
       [](DialogForm& w) {
         auto& symbol = dynamic_cast<SymbolDialogForm&>(w);
         symbol.CodeEdit().SetText(u"00A9");
         return w.PressOk();
       },
       [&] { return Text().rfind(u"\u00A9abc", 0) == 0; }, true},
      {"symbol cancelled", [&] { wp::ShowSymbolFormCommand(&control).Execute(); },
       [](DialogForm&) { return false; }, [&] { return Text().rfind(u"abc", 0) == 0; }, false},
      {"table of 1 x 3 inserted",
       [&] {
         // The caret goes to the first paragraph, outside the existing table, so the new table
         // stands beside it and the count of tables rises from 1 to 2.
         model->GetSelection()->SetInterval(0, 0);
         wp::InsertTableCommand(&control).Execute();
       },
       [](DialogForm& w) {
         auto& insert = dynamic_cast<InsertTableDialogForm&>(w);
         EXPECT_EQ(insert.RowsEdit().Text(), u"2");
         insert.RowsEdit().SetText(u"1");
         insert.ColumnsEdit().SetText(u"3");
         return w.PressOk();
       },
       [&] { return story->Tables().Count() == 2; }, true},
      {"table of 0 rows refused",
       [&] {
         model->GetSelection()->SetInterval(0, 0);
         wp::InsertTableCommand(&control).Execute();
       },
       [](DialogForm& w) {
         // The column count is left at its default, so the refusal can come just from the row
         // count of 0.
         dynamic_cast<InsertTableDialogForm&>(w).RowsEdit().SetText(u"0");
         return w.PressOk();
       },
       [&] { return story->Tables().Count() == 1; }, false},
      {"cells inserted with the column",
       [&] {
         selectFirstCell();
         wp::ShowInsertTableCellsFormCommand(&control).Execute();
       },
       [](DialogForm& w) {
         auto& operations = dynamic_cast<TableCellsDialogForm&>(w).Operations();
         operations.SetItemIndex(3);  // the entire column
         // Called by hand after the index is set from code, as OnChange is for the boxes
         // elsewhere.
         operations.OnClick();
         return w.PressOk();
       },
       [&] { return cells(0) == 3 && cells(1) == 3; }, true},
      {"cells deleted with the row",
       [&] {
         selectFirstCell();
         wp::ShowDeleteTableCellsFormCommand(&control).Execute();
       },
       [](DialogForm& w) {
         auto& operations = dynamic_cast<TableCellsDialogForm&>(w).Operations();
         operations.SetItemIndex(2);  // the entire row
         operations.OnClick();
         return w.PressOk();
       },
       [&] { return table->Rows().Count() == 1; }, true},
      {"cell split in three",
       [&] {
         selectFirstCell();
         wp::ShowSplitTableCellsFormCommand(&control).Execute();
       },
       [](DialogForm& w) {
         // Splitting one of two cells in three gives 1 + 3 = 4 cells in the first row, while the
         // second row keeps its 2.
         dynamic_cast<SplitCellsDialogForm&>(w).ColumnsEdit().SetText(u"3");
         return w.PressOk();
       },
       [&] { return cells(0) == 4 && cells(1) == 2; }, true},
      {"split cancelled",
       [&] {
         selectFirstCell();
         wp::ShowSplitTableCellsFormCommand(&control).Execute();
       },
       [](DialogForm& w) {
         dynamic_cast<SplitCellsDialogForm&>(w).ColumnsEdit().SetText(u"3");
         return false;
       },
       [&] { return cells(0) == 2; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::String refusal;
    // Must be set before c.run(), which executes the command and so opens the window.
    dialogs->RunModal = [&](DialogForm& window) {
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      return c.work(window);
    };
    c.run();
    EXPECT_TRUE(c.applied());
    EXPECT_EQ(UndoSteps(), c.changes ? 1 : 0);
    // Undo has to bring back the 2 x 2 table whichever part was changed, because the next case
    // builds on it. `table` is used again here, so the undo must restore into the same object.
    if (c.changes) {
      model->History()->Undo();
      EXPECT_EQ(story->Tables().Count(), 1);
      EXPECT_EQ(table->Rows().Count(), 2);
      EXPECT_EQ(cells(0), 2);
      EXPECT_EQ(cells(1), 2);
      EXPECT_EQ(Text().rfind(u"abc", 0), 0u);
      model->History()->Clear();
    } else {
      // The case's name is part of the check: a name containing "refused" requires a refusal
      // message, any other unchanged case requires none. Keep the word when renaming cases.
      EXPECT_EQ(refusal.empty(), std::string(c.name).find("refused") == std::string::npos);
    }
  }
}

// Ctrl+K over "def": a new link made with the address typed, shown again when edited; a link
// going nowhere refused in the window; Cancel makes none.
TEST_F(ControlDialogsTest, HyperlinkWindowMakesAndEditsTheLink) {
  auto links = [&] { return story->Fields().Count(); };
  // Selects "def", presses Ctrl+K and hands the opened window to `work`; the return value is the
  // refusal the window showed, or empty when there was none.
  auto run = [&](const std::function<bool(HyperlinkDialogForm&)>& work) {
    core::String refusal;
    dialogs->RunModal = [&](DialogForm& window) {
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      return work(dynamic_cast<HyperlinkDialogForm&>(window));
    };
    model->GetSelection()->SetInterval(4, 7);
    // Goes through the control's key handling instead of a command object, so the key assignment
    // is tested too.
    control.KeyDown('K', platform::ui::ShiftBits::Ctrl);
    return refusal;
  };
  // The text box is filled from the selection while no address has been entered, so OK is refused
  // and the window stays open.
  EXPECT_EQ(run([](HyperlinkDialogForm& w) {
              EXPECT_EQ(w.DisplayTextEdit().Text(), u"def");
              return w.PressOk();
            }),
            HyperlinkDialog::kNoTarget);
  EXPECT_EQ(run([](HyperlinkDialogForm& w) {
              w.AddressEdit().SetText(u"https://example.org");
              return false;
            }),
            u"");
  // Covers both runs above: neither the refused OK nor the cancelled address may leave a field or
  // an undo step behind.
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(run([](HyperlinkDialogForm& w) {
              // The blanks around the address are there to be trimmed; the stored one is compared
              // without them below.
              w.AddressEdit().SetText(u" https://example.org ");
              w.ToolTipEdit().SetText(u"Example");
              return w.PressOk();
            }),
            u"");
  // Fatal, because the field at index 0 is fetched next.
  ASSERT_EQ(links(), 1);
  EXPECT_EQ(UndoSteps(), 1);
  // The reference is used again after the second edit, so editing has to change this field in
  // place; the count staying at 1 checks that no second field is made.
  wp::Field& field = *static_cast<wp::Field*>(story->Fields().GetItem(0));
  EXPECT_EQ(story->GetHyperlinkInfo(field).NavigateUri(), u"https://example.org");
  EXPECT_EQ(story->GetHyperlinkInfo(field).ToolTip(), u"Example");
  // Editing: the window shows the link; a new address replaces it in one more step.
  EXPECT_EQ(run([](HyperlinkDialogForm& w) {
              EXPECT_EQ(w.AddressEdit().Text(), u"https://example.org");
              EXPECT_EQ(w.ToolTipEdit().Text(), u"Example");
              EXPECT_EQ(w.DisplayTextEdit().Text(), u"def");
              w.AddressEdit().SetText(u"https://example.com");
              return w.PressOk();
            }),
            u"");
  EXPECT_EQ(links(), 1);
  EXPECT_EQ(story->GetHyperlinkInfo(field).NavigateUri(), u"https://example.com");
  // The history is not cleared between the two edits, so creating and editing the link add up to
  // 2.
  EXPECT_EQ(UndoSteps(), 2);
}

// Ctrl+A then Ctrl+K: the selection reaches past the last paragraph's mark, and the link is
// made over the text without an error.
TEST_F(ControlDialogsTest, AHyperlinkOverEverythingSelectedIsMade) {
  core::String shown;
  dialogs->RunModal = [&](DialogForm& window) {
    auto& w = dynamic_cast<HyperlinkDialogForm&>(window);
    shown = w.DisplayTextEdit().Text();
    w.AddressEdit().SetText(u"https://example.org");
    return w.PressOk();
  };
  control.KeyDown('A', platform::ui::ShiftBits::Ctrl);
  control.KeyDown('K', platform::ui::ShiftBits::Ctrl);
  // The streamed message is evaluated just when the check fails, that is when the list is not
  // empty, so front() has an element to return.
  EXPECT_TRUE(messages.Requests.empty()) << core::U8(messages.Requests.front().message);
  // Only the beginning is compared, which leaves open how the window shows the paragraph break
  // inside the selected text.
  EXPECT_EQ(shown.rfind(u"abc", 0), 0u) << core::U8(shown);
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(
      story->GetHyperlinkInfo(*static_cast<wp::Field*>(story->Fields().GetItem(0))).NavigateUri(),
      u"https://example.org");
}

// Protect, Unprotect and Encrypt ask for the password (twice where it is set); Range Editing
// Permissions gives a group the selection in one undo step.
TEST_F(ControlDialogsTest, ProtectionEncryptionAndPermissionWindowsApplyTheirOk) {
  // Asks for the command's state before executing it, and returns "disabled" in place of a refusal
  // when it is not enabled; in that case no window is opened and `work` is not called.
  auto run = [&](wp::RichTextCommand&& command,
                 const std::function<bool(DialogForm&)>& work) -> core::String {
    core::String refusal;
    dialogs->RunModal = [&](DialogForm& window) {
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      return work(window);
    };
    wp::DefaultCommandUIState state;
    command.UpdateUIState(state);
    if (!state.Enabled()) return u"disabled";
    command.Execute();
    return refusal;
  };
  auto passwords = [](const char16_t* password, const char16_t* confirmation) {
    // Captures by value because the parameters are gone when the window opens; the pointers stay
    // valid since the callers pass string literals.
    return [=](DialogForm& window) {
      auto& form = dynamic_cast<PasswordDialogForm&>(window);
      form.PasswordBox().SetText(password);
      // The second box is null where the password is asked for once, as when unprotecting; the
      // confirmation is then ignored.
      if (form.ConfirmationBox()) form.ConfirmationBox()->SetText(confirmation);
      return window.PressOk();
    };
  };
  // From here the steps depend on each other: unprotected, a failed attempt, protected, a wrong
  // password, unprotected again. Which commands are enabled follows from that state, so the order
  // cannot be changed freely.
  EXPECT_EQ(run(wp::UnprotectDocumentCommand(&control), passwords(u"", u"")), u"disabled");
  EXPECT_EQ(run(wp::ProtectDocumentCommand(&control), passwords(u"secret", u"secrte")),
            kPasswordsDiffer);
  EXPECT_FALSE(model->IsDocumentProtectionEnabled());
  EXPECT_EQ(run(wp::ProtectDocumentCommand(&control), passwords(u"secret", u"secret")), u"");
  EXPECT_TRUE(model->IsDocumentProtectionEnabled());
  EXPECT_EQ(run(wp::ProtectDocumentCommand(&control), passwords(u"", u"")), u"disabled");
  // Protection also disables the command that hands out editing permissions, which is why the
  // permission part below comes after the document has been unprotected.
  EXPECT_EQ(run(wp::ShowRangeEditingPermissionsFormCommand(&control), passwords(u"", u"")),
            u"disabled");
  EXPECT_EQ(run(wp::UnprotectDocumentCommand(&control), passwords(u"wrong", u"")), kWrongPassword);
  EXPECT_TRUE(model->IsDocumentProtectionEnabled());
  EXPECT_EQ(run(wp::UnprotectDocumentCommand(&control), passwords(u"secret", u"")), u"");
  EXPECT_FALSE(model->IsDocumentProtectionEnabled());

  EXPECT_EQ(run(wp::EncryptDocumentCommand(&control), passwords(u"open", u"open")), u"");
  EXPECT_EQ(model->EncryptionProperties().Password(), u"open");
  EXPECT_TRUE(model->EncryptionProperties().IsEncrypted());

  // Starts the count afresh, so that steps left by the protection and encryption commands cannot
  // be mixed up with the permission's.
  model->History()->Clear();
  model->GetSelection()->SetInterval(4, 7);
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    EXPECT_EQ(run(wp::ShowRangeEditingPermissionsFormCommand(&control),
                  [ok](DialogForm& window) {
                    auto& form = dynamic_cast<RangePermissionsDialogForm&>(window);
                    form.EntryBoxes()[0]->Click();  // Everyone
                    return ok && window.PressOk();
                  }),
              u"");
    EXPECT_EQ(story->RangePermissions().Count(), ok ? 1 : 0);
    EXPECT_EQ(UndoSteps(), ok ? 1 : 0);
  }
}

// Ctrl+F and Ctrl+H open the one modeless window on their page; its buttons search through
// the commands, whose questions and final messages come as message boxes; F3 and Shift+F3
// search again without it; Replace All is one undo step.
TEST_F(ControlDialogsTest, FindAndReplaceWindowOpensByKeysAndSearchesAgainByF3) {
  namespace Bits = platform::ui::ShiftBits;
  // The text now has an "a" at 8, 9 and 10 and ends at 11, besides the one at 0; the expected
  // positions below follow from this.
  story->InsertPlainText(story->DocumentEndLogPosition(), u" aaa");  // "abc\rdef aaa"
  LayOut();
  model->History()->Clear();
  model->GetSelection()->SetInterval(0, 0);
  // F3 before any search opens the Find page.
  control.KeyDown(0x72, 0);
  FindReplaceDialogForm* window = dialogs->FindReplaceWindow();
  ASSERT_NE(window, nullptr);
  // Typed as the user does: the window hears of each change.
  auto type = [](platform::ui::ComboEdit& box, const char16_t* text) {
    box.SetText(text);
    if (box.OnChange) box.OnChange();
  };
  EXPECT_TRUE(window->Visible());
  EXPECT_FALSE(window->ReplaceBox().Visible());

  // "aa" over "aaa": the first match, then the one a character on.
  type(window->SearchBox(), u"aa");
  // The button finds 8 to 10. F3 then goes on from one character after that match's start, not
  // from its end, so it finds the overlapping 9 to 11; from 10 there would be a single "a" left.
  window->FindNextButton().Click();
  control.KeyDown(0x72, 0);
  EXPECT_EQ(model->GetSelection()->NormalizedStart(), 9);
  EXPECT_EQ(model->GetSelection()->NormalizedEnd(), 11);
  // Backwards from the end: the last match before the caret.
  model->GetSelection()->SetInterval(11, 11);
  control.KeyDown(0x72, Bits::Shift);
  EXPECT_EQ(model->GetSelection()->NormalizedStart(), 9);
  EXPECT_EQ(model->GetSelection()->NormalizedEnd(), 11);

  // Ctrl+H shows the same window on the Replace page; an empty replacement removes each "a".
  model->GetSelection()->SetInterval(0, 0);
  control.KeyDown('H', Bits::Ctrl);
  // The same pointer is expected back: the keys switch the page of one window, which is also why
  // `window` can be used to the end of the test.
  EXPECT_EQ(dialogs->FindReplaceWindow(), window);
  EXPECT_TRUE(window->ReplaceBox().Visible());
  type(window->SearchBox(), u"a");
  type(window->ReplaceBox(), u"");
  // Emptied so that a message found afterwards must come from Replace All and not from the
  // searches before.
  messages.Requests.clear();
  window->ReplaceAllButton().Click();
  // One "a" in "abc" and three in "aaa" make the 4 replacements of the message; the blank after
  // "def" stays.
  EXPECT_EQ(Text(), u"bc\r\ndef ") << core::U8(Text());
  ASSERT_FALSE(messages.Requests.empty());
  EXPECT_EQ(messages.Requests.back().message, u"The search is complete. 4 replacements were made.");
  EXPECT_EQ(UndoSteps(), 1);
  model->History()->Undo();
  EXPECT_EQ(Text(), u"abc\r\ndef aaa");

  // A bad pattern is reported by the command, and nothing changes.
  control.KeyDown('F', Bits::Ctrl);
  EXPECT_FALSE(window->ReplaceBox().Visible());
  // The bracket is left open, which is an error just as a regular expression; as plain text "(a"
  // would simply not be found. Hence the click on the regular expression box before searching.
  type(window->SearchBox(), u"(a");
  window->RegexBox().Click();
  messages.Requests.clear();
  window->FindNextButton().Click();
  ASSERT_FALSE(messages.Requests.empty());
  EXPECT_NE(messages.Requests.back().message.find(u"\"(a\" is not valid"), core::String::npos)
      << core::U8(messages.Requests.back().message);
  EXPECT_EQ(Text(), u"abc\r\ndef aaa");
  // This window is modeless and no RunModal function ends it, so the test closes it itself.
  window->Close();
}

// Page Setup, Columns and Line Numbers open from their form commands over the section and
// apply what their windows changed as one undo step each; Cancel changes nothing.
TEST_F(ControlDialogsTest, SectionWindowsApplyTheirChangeAsOneStep) {
  LayOut();
  // A reference to the live section, so the checks below see each change and each undo without
  // fetching it again.
  const auto& section = *static_cast<wp::Section*>(model->Sections()->Items(0));
  // Copied before the change: turning to landscape swaps the two, so the new height must equal
  // this width.
  const int32_t width = section.Page().Width();
  const int32_t height = section.Page().Height();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    dialogs->RunModal = [&](DialogForm& window) {
      dynamic_cast<PageSetupDialogForm&>(window).OrientationGroup().Click(1);
      return ok && window.PressOk();
    };
    wp::ShowPageSetupFormCommand(&control).Execute();
    EXPECT_EQ(section.Page().Landscape(), ok);
    EXPECT_EQ(section.Page().Height(), ok ? width : height);
    EXPECT_EQ(UndoSteps(), ok ? 1 : 0);
  }
  // The orientation step is kept, so the counts go on from 1: columns make it 2 and line numbers
  // 3.
  dialogs->RunModal = [&](DialogForm& window) {
    auto& columns = dynamic_cast<ColumnsDialogForm&>(window);
    columns.PresetGroup().Click(1);
    columns.LineBetweenBox().Click();
    return window.PressOk();
  };
  wp::ShowColumnsSetupFormCommand(&control).Execute();
  EXPECT_EQ(section.Columns().ColumnCount(), 2);
  EXPECT_TRUE(section.Columns().DrawVerticalSeparator());
  EXPECT_EQ(UndoSteps(), 2);
  dialogs->RunModal = [&](DialogForm& window) {
    dynamic_cast<LineNumberingDialogForm&>(window).AddBox().Click();
    return window.PressOk();
  };
  wp::ShowLineNumberingFormCommand(&control).Execute();
  EXPECT_EQ(section.LineNumbering().Step(), 1);
  EXPECT_EQ(UndoSteps(), 3);
  EXPECT_EQ(dialogs->Opened.back(), wp::RichTextValueForm::LineNumbering);
  // Two undos take back the line numbers first and then the columns. Both column settings must
  // return together, as they were one step.
  model->History()->Undo();
  model->History()->Undo();
  EXPECT_EQ(section.Columns().ColumnCount(), 1);
  EXPECT_FALSE(section.Columns().DrawVerticalSeparator());
  EXPECT_EQ(section.LineNumbering().Step(), 0);
}

// Answers the picture dialog with a file of the folder under the filter entry (from 1).
class ControlDialogsPictureFiles : public platform::ui::FileDialogPresenter {
 public:
  // Puts itself in as the file dialog presenter for its own lifetime and keeps the previous one
  // for the destructor to restore, so it has to be a scoped object and nested ones must end in
  // reverse order.
  ControlDialogsPictureFiles() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~ControlDialogsPictureFiles() override { platform::ui::SetFileDialogPresenter(old_); }
  // An empty path stands for a dialog closed without a choice; the picture command is answered
  // through the variant with a filter below.
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::OpenDialogAnswer PresentOpenWithFilter(
      const platform::ui::OpenDialogRequest&) override {
    return answer;
  }
  // Set by the test before it executes the command; the same answer is given until it is replaced.
  platform::ui::OpenDialogAnswer answer;

 private:
  platform::ui::FileDialogPresenter* old_;
};

// Layout Options over the selected floating object, Modify Style through its Font window, and
// the picture file dialog of the floating-picture command, each one undo step where it
// changes the document.
TEST_F(ControlDialogsTest, StyleLayoutAndPictureWindowsApplyTheirOk) {
  // The anchor takes one position at the start, so the interval 0 to 1 selects the object and the
  // text after it moves on by one: "def" now begins at 5.
  wp::FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(0);
  run->GetFloatingObjectProperties().SetActualSize({600, 300});
  // Starts from Square so that choosing Tight in the window is a real change that makes a step.
  run->GetFloatingObjectProperties().SetTextWrapType(wp::DrawingObjectTextWrapType::Square);
  LayOut();
  model->History()->Clear();
  model->GetSelection()->SetInterval(0, 1);
  dialogs->RunModal = [](DialogForm& window) {
    auto& layout = dynamic_cast<LayoutOptionsDialogForm&>(window);
    layout.WrapStyleBox().SetItemIndex(1);
    layout.WrapStyleBox().OnChange();
    return window.PressOk();
  };
  std::unique_ptr<wp::RichTextCommand> layout =
      control.CreateCommand(wp::RichTextCommandId::ShowFloatingObjectLayoutOptionsForm);
  ASSERT_NE(layout, nullptr);
  layout->Execute();
  EXPECT_EQ(run->GetFloatingObjectProperties().TextWrapType(),
            wp::DrawingObjectTextWrapType::Tight);
  EXPECT_EQ(UndoSteps(), 1);

  // The table style form outside a table opens on the paragraph's style.
  model->GetSelection()->SetInterval(5, 5);
  wp::ParagraphStyle& normal = *model->ParagraphStyles().GetDefaultItem();
  // Serves two windows, one inside the other: the style window's Font button opens the Font
  // window, which calls this function again. The cast to a pointer gives null for the style
  // window, so the type is tested first.
  dialogs->RunModal = [](DialogForm& window) {
    if (auto* font = dynamic_cast<FontDialogForm*>(&window)) {
      font->BoldBox().Click();
      return font->PressOk();
    }
    auto& style = dynamic_cast<EditStyleDialogForm&>(window);
    style.FontButton().Click();
    // Pressing OK in the Font window hands bold to the style window, and this OK applies it;
    // together they must add one step, from 1 to 2.
    return style.PressOk();
  };
  control.CreateCommand(wp::RichTextCommandId::ShowEditStyleForm)->Execute();
  EXPECT_TRUE(normal.GetCharacterProperties().FontBold());
  EXPECT_EQ(UndoSteps(), 2);

  test::TempDir folder;
  const std::vector<uint8_t> bitmap = ::qv::test::GreyTestBitmap(40, 20);
  const core::String picture = folder.Write(u"grey.bmp", std::string(bitmap.begin(), bitmap.end()));
  // The same bytes as the bitmap under another extension, so the refusal below comes from the
  // choice of file name and filter and not from the content.
  const core::String other = folder.Write(u"grey.xyz", std::string(bitmap.begin(), bitmap.end()));
  ControlDialogsPictureFiles files;
  files.answer = {other, 1};
  wp::InsertFloatingObjectPictureCommand(&control).Execute();
  // This message is read from the control's own list, not from the recorder that collects message
  // boxes.
  EXPECT_EQ(control.MessagesShown.back(), u"File format is not supported");
  EXPECT_EQ(UndoSteps(), 2);
  files.answer = {picture, 2};
  wp::InsertFloatingObjectPictureCommand(&control).Execute();
  EXPECT_EQ(UndoSteps(), 3);
  EXPECT_NE(RunAt(0).AsFloatingObjectAnchorRun(), nullptr);
}

}  // namespace
}  // namespace qv::apps::docs
