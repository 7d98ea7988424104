// Page Setup, Columns and Line Numbers over the two paragraphs, in one section or, after a
// section break, in two: each opened with the selected sections' values (blank where they
// differ), applying one changed field as one undo step over the sections its "Apply to"
// names, changing nothing when cancelled or given bad input.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/columns_dialog.h"
#include "apps/docs/dialogs/dialog_units.h"
#include "apps/docs/dialogs/line_numbering_dialog.h"
#include "apps/docs/dialogs/page_setup_dialog.h"
#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/section_form_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"

namespace qv::apps::docs {
namespace {

using PageSetupBox = PageSetupDialog::Box;
using wp::RichTextPaperKind;
using wp::SectionPropertiesApplyType;

// Drives the dialogs through the commands that open them. A test gives Answer() a callback and
// then executes a Show command; the callback gets the command's UI state, builds the dialog from
// the value in it, edits boxes and lets Accept() write back, and its result stands for OK (true)
// or Cancel (false). After Execute() the test reads the sections and the undo count from the
// control's model. Direct changes to the sections come before Ready(), so they stay out of the
// undo counts. Two tests need no command and feed hand-made values to a dialog.
class SectionDialogsTest : public DialogFixture {
 protected:
  // "abc" and "def" in sections of their own.
  void TwoSections() {
    control.View().Print();
    // Position 4 is the start of "def": three letters and one paragraph mark lie before it. The
    // break takes a position as well, so the tests put the caret at 5 for the second section and
    // at 1 for the first.
    control.Model().GetSelection()->SetInterval(4, 4);
    wp::InsertSectionBreakNextPageCommand(&control).Execute();
    // ASSERT_EQ compiles only in a function that returns void, so this helper has to stay void.
    ASSERT_EQ(control.Model().Sections()->Count(), 2);
  }
  // Returns the live section: a setter called on the result changes the model at once, without a
  // dialog. The index must be below the section count.
  wp::Section& S(int32_t index) {
    return *static_cast<wp::Section*>(control.Model().Sections()->Items(index));
  }
  // The added half makes the cast round to the nearest unit for lengths of zero or more: at 300
  // units per inch, 0.125 inch is 37.5 and becomes 38.
  int32_t Inches(double inches) { return static_cast<int32_t>(inches * UnitsPerInch() + 0.5); }
  void Select(int32_t start, int32_t end) {
    control.Model().GetSelection()->SetInterval(start, end);
  }
  // The section's margins (left, right, top, bottom), size and orientation.
  struct Page {
    int32_t Left, Right, Top, Bottom, Width, Height;
    bool Landscape;
    RichTextPaperKind Kind;
    // Compares all eight fields, so a single EXPECT_EQ also catches a size, orientation or paper
    // kind that changed along with the margin under test.
    bool operator==(const Page&) const = default;
  };
  // Copies the values out, so a result taken before a command still holds the old layout
  // afterwards. The braces fill Page by position and must follow the order of its fields.
  Page PageOf(int32_t section) {
    wp::Section& s = S(section);
    return {s.Margins().Left(), s.Margins().Right(), s.Margins().Top(),    s.Margins().Bottom(),
            s.Page().Width(),   s.Page().Height(),   s.Page().Landscape(), s.Page().PaperKind()};
  }
};

TEST_F(SectionDialogsTest, PageSetupShowsTheSectionsAndOpensOnItsPage) {
  Ready();
  // The callback has to be in place before Execute() below, which runs it while the form is open.
  Answer([&](wp::ICommandUIState& state) {
    auto* form = dynamic_cast<wp::PageSetupFormUIState*>(&state);
    // The lambda returns bool, which rules out ASSERT_NE, so a wrong state type is reported here
    // and then left by hand before the pointer is used.
    EXPECT_NE(form, nullptr);
    if (!form) return false;
    EXPECT_EQ(form->InitialPage, wp::PageSetupFormPage::Paper);
    PageSetupDialog dialog(*form->Value(), UnitsPerInch());
    EXPECT_EQ(dialog.Text(PageSetupBox::Width), FormatLength(S(0).Page().Width(), UnitsPerInch()));
    EXPECT_EQ(dialog.Text(PageSetupBox::LeftMargin),
              FormatLength(S(0).Margins().Left(), UnitsPerInch()));
    EXPECT_EQ(dialog.Landscape(), false);
    EXPECT_EQ(dialog.PaperKind(), RichTextPaperKind::Letter);
    // One section: the whole document only.
    EXPECT_EQ(dialog.ApplyTypes(),
              std::vector<SectionPropertiesApplyType>{SectionPropertiesApplyType::WholeDocument});
    EXPECT_FALSE(dialog.Changed());
    return false;
  });
  wp::ShowPagePaperSetupFormCommand(&control).Execute();
  // Shows that the form really opened; without it the expectations inside the callback could be
  // skipped unnoticed.
  ASSERT_EQ(control.ValueForms.size(), 1u);
  EXPECT_EQ(control.ValueForms[0], wp::RichTextValueForm::PageSetup);

  // Two sections differing in their top margin: it is blank, the shared ones shown.
  TwoSections();
  // Only the top margin is set apart, so the bottom margin checked below is still shared and has
  // to be shown.
  S(1).Margins().SetTop(Inches(2));
  Ready();
  Answer([&](wp::ICommandUIState& state) {
    PageSetupDialog dialog(*wp::AsValueBasedState<wp::PageSetupInfo*>(state)->Value(),
                           UnitsPerInch());
    EXPECT_EQ(dialog.Text(PageSetupBox::TopMargin), u"");
    EXPECT_EQ(dialog.Text(PageSetupBox::BottomMargin),
              FormatLength(S(0).Margins().Bottom(), UnitsPerInch()));
    EXPECT_EQ(dialog.ApplyType(), SectionPropertiesApplyType::SelectedSections);
    EXPECT_EQ(dialog.ApplyTypes().size(), 2u);
    return false;
  });
  wp::ShowPageSetupFormCommand(&control).Execute();
  // Both forms were answered with false, so neither may leave an undo step, and the section break
  // made before Ready() is not counted either.
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(SectionDialogsTest, PageSetupAppliesOneChangeAsOneStep) {
  TwoSections();
  Ready();
  // Both sections start with the same layout, so this one snapshot is the expected state of either
  // section wherever a case leaves it alone, and of both after Undo.
  const Page shown = PageOf(0);
  const core::Size a4 = wp::PaperSizeCalculator::CalculatePaperSize(RichTextPaperKind::A4);
  // The calculator's paper sizes are in twips while the sections hold model units, so A4's sides
  // are converted before they are compared.
  const auto units = [&](int32_t twips) {
    return control.Model().GetUnitConverter()->TwipsToModelUnits(twips);
  };
  struct Case {
    const char* name;
    int32_t caret;  // the selection: a caret here, or everything for -1
    std::function<void(PageSetupDialog&)> edit;
    Page first, second;  // -1 fields: as shown
    // Defaulted to false so that the cases about margins and paper can leave them out.
    bool firstPage = false, oddEven = false;
  };
  // Turning the page swaps its sides and moves each margin round by one edge: the old top goes to
  // the left, the old right to the top, the old bottom to the right and the old left to the
  // bottom. The paper kind stays, since the sheet is the same.
  Page landscape = shown;
  landscape.Width = shown.Height;
  landscape.Height = shown.Width;
  landscape.Landscape = true;
  landscape.Left = shown.Top;
  landscape.Right = shown.Bottom;
  landscape.Top = shown.Right;
  landscape.Bottom = shown.Left;
  Page wideLeft = shown;
  wideLeft.Left = Inches(1.5);
  Page onA4 = shown;
  onA4.Kind = RichTextPaperKind::A4;
  onA4.Width = units(a4.Width);
  onA4.Height = units(a4.Height);
  // Typing a width that fits no known paper changes the kind to Custom, while the height and the
  // margins keep their values.
  Page custom = shown;
  custom.Width = Inches(7);
  custom.Kind = RichTextPaperKind::Custom;
  const Case cases[] = {
      {"left margin, both selected", -1,
       [](PageSetupDialog& d) { d.SetText(PageSetupBox::LeftMargin, u"1.5"); }, wideLeft, wideLeft},
      {"landscape turns the margins", -1, [](PageSetupDialog& d) { d.SetLandscape(true); },
       landscape, landscape},
      {"A4", -1, [](PageSetupDialog& d) { d.SetPaperKind(RichTextPaperKind::A4); }, onA4, onA4},
      {"a custom width", -1, [](PageSetupDialog& d) { d.SetText(PageSetupBox::Width, u"7 in"); },
       custom, custom},
      {"this section only", 5,
       [](PageSetupDialog& d) { d.SetText(PageSetupBox::LeftMargin, u"1.5"); }, shown, wideLeft},
      {"the whole document from the second", 5,
       [](PageSetupDialog& d) {
         // The caret is in the second section, yet the first is expected to change too, because
         // the apply type is widened here.
         d.SetApplyType(SectionPropertiesApplyType::WholeDocument);
         // 3.81 cm is 3.81 / 2.54 = 1.5 inches, so the result must equal the one for "1.5" typed
         // without a unit.
         d.SetText(PageSetupBox::LeftMargin, u"3.81 cm");
       },
       wideLeft, wideLeft},
      {"different first page", -1, [](PageSetupDialog& d) { d.SetDifferentFirstPage(true); }, shown,
       shown, true},
      {"different odd and even", 1, [](PageSetupDialog& d) { d.SetDifferentOddAndEvenPages(true); },
       shown, shown, false, true},
  };
  // The cases share one document. Each ends by undoing its change and clearing the history, so the
  // next one starts from the same layout with a count of zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.caret < 0)
      Select(0, story->DocumentEndLogPosition());
    else
      Select(c.caret, c.caret);
    Answer([&](wp::ICommandUIState& state) {
      wp::PageSetupInfo& info = *wp::AsValueBasedState<wp::PageSetupInfo*>(state)->Value();
      PageSetupDialog dialog(info, UnitsPerInch());
      c.edit(dialog);
      core::String message;
      // Accept() runs only when the dialog reports a change, so an edit that went unnoticed ends
      // as Cancel and fails the checks after the command.
      const bool ok = dialog.Changed() && dialog.Accept(info, message);
      EXPECT_EQ(message, u"");
      return ok;
    });
    wp::ShowPageSetupFormCommand(&control).Execute();
    EXPECT_EQ(PageOf(0), c.first);
    EXPECT_EQ(PageOf(1), c.second);
    // The first-page setting belongs to a section and is read from both, whereas odd and even
    // pages is a setting of the document, so changing it with the caret in the first section is
    // enough.
    EXPECT_EQ(S(0).GeneralSettings().DifferentFirstPage(), c.firstPage);
    EXPECT_EQ(S(1).GeneralSettings().DifferentFirstPage(), c.firstPage);
    EXPECT_EQ(control.Model().GetDocumentSettings().DifferentOddAndEvenPages(), c.oddEven);
    // One step even where two sections changed: the single Undo() below has to bring back both of
    // them and the document setting.
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    EXPECT_EQ(PageOf(0), shown);
    EXPECT_EQ(PageOf(1), shown);
    EXPECT_FALSE(S(0).GeneralSettings().DifferentFirstPage());
    EXPECT_FALSE(control.Model().GetDocumentSettings().DifferentOddAndEvenPages());
    control.Model().History()->Clear();
  }
}

// In a header the dialog shows and changes the header's section: "This section" by default.
TEST_F(SectionDialogsTest, PageSetupInAHeaderChangesItsSection) {
  TwoSections();
  // Gives the second section a left margin of its own, so the 2" expected in the box tells which
  // section the dialog was filled from.
  S(1).Margins().SetLeft(Inches(2));
  Ready();
  Select(5, 5);
  wp::EditPageHeaderCommand(&control).Execute();
  control.View().Print();
  // Proves that the header is now being edited; otherwise the test would only repeat the case of a
  // caret in the main text.
  ASSERT_NE(control.Model().GetActivePieceTableCore(), control.Model().MainPart());
  // Drops whatever entering the header recorded, so that the step counted at the end is the
  // dialog's own.
  control.Model().History()->Clear();
  const Page first = PageOf(0);
  Answer([&](wp::ICommandUIState& state) {
    wp::PageSetupInfo& info = *wp::AsValueBasedState<wp::PageSetupInfo*>(state)->Value();
    PageSetupDialog dialog(info, UnitsPerInch());
    EXPECT_EQ(dialog.Text(PageSetupBox::LeftMargin), u"2\"");
    EXPECT_EQ(dialog.ApplyType(), SectionPropertiesApplyType::CurrentSection);
    dialog.SetText(PageSetupBox::RightMargin, u"2");
    core::String message;
    return dialog.Accept(info, message);
  });
  wp::ShowPageSetupFormCommand(&control).Execute();
  EXPECT_EQ(S(1).Margins().Right(), Inches(2));
  EXPECT_EQ(PageOf(0), first);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(SectionDialogsTest, PageSetupRefusesBadInputAndCancelChangesNothing) {
  Ready();
  const Page shown = PageOf(0);
  // The limits are tested one by one. A left margin of 8 is within 0 to 22 inches, so it passes
  // the range check and fails only against the page width; a height of 1.5 likewise passes 0.1 to
  // 22 and fails against the top and bottom margins. Emptying a box that showed a value is an
  // error, unlike a box that opened blank and was left so.
  const struct {
    const char* name;
    PageSetupBox box;
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {"cancelled", PageSetupBox::LeftMargin, u"2", u""},
      {"no number", PageSetupBox::TopMargin, u"wide", u"This is not a valid measurement."},
      {"unknown unit", PageSetupBox::TopMargin, u"2 ft", u"This is not a valid measurement."},
      {"emptied", PageSetupBox::RightMargin, u"", u"This is not a valid measurement."},
      {"too large", PageSetupBox::BottomMargin, u"30",
       u"The measurement must be between 0\" and 22\"."},
      {"negative", PageSetupBox::LeftMargin, u"-1",
       u"The measurement must be between 0\" and 22\"."},
      {"paper too small", PageSetupBox::Width, u"0.05",
       u"The measurement must be between 0.1\" and 22\"."},
      {"margins wider than the page", PageSetupBox::LeftMargin, u"8",
       u"The left and right margins are too wide for the page width."},
      {"a page lower than its margins", PageSetupBox::Height, u"1.5",
       u"The top and bottom margins are too high for the page height."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](wp::ICommandUIState& state) {
      wp::PageSetupInfo& info = *wp::AsValueBasedState<wp::PageSetupInfo*>(state)->Value();
      PageSetupDialog dialog(info, UnitsPerInch());
      dialog.SetText(c.box, c.text);
      core::String message;
      // An empty expected message marks the cancelled case: Accept() is skipped and the answer is
      // false. In the other cases Accept() itself must return false and fill in the message.
      const bool ok = *c.message && dialog.Accept(info, message);
      EXPECT_EQ(message, c.message);
      return ok;
    });
    wp::ShowPageSetupFormCommand(&control).Execute();
    EXPECT_EQ(PageOf(0), shown);
    EXPECT_EQ(UndoSteps(), 0);
  }
}

TEST_F(SectionDialogsTest, PageSetupTurnsItsBoxesWithThePage) {
  // At 300 units per inch the sheet is 2550 / 300 = 8.5 by 3300 / 300 = 11 inches, and the top
  // margin of 300 units is 1 inch.
  wp::PageSetupInfo info;
  info.LeftMargin = 100;
  info.RightMargin = 200;
  info.TopMargin = 300;
  info.BottomMargin = 400;
  info.PaperWidth = 2550;
  info.PaperHeight = 3300;
  info.Landscape = false;
  info.PaperKind = RichTextPaperKind::Letter;
  PageSetupDialog dialog(info, 300);
  // The text moves as it was typed: after the turn the bottom box reads 0.5 without an inch mark,
  // while the boxes that were not typed in show formatted lengths.
  dialog.SetText(PageSetupBox::LeftMargin, u"0.5");  // typed: turns too
  dialog.SetLandscape(true);
  EXPECT_EQ(dialog.Text(PageSetupBox::LeftMargin), u"1\"");  // the old top
  EXPECT_EQ(dialog.Text(PageSetupBox::RightMargin), FormatLength(400, 300));
  EXPECT_EQ(dialog.Text(PageSetupBox::TopMargin), FormatLength(200, 300));
  EXPECT_EQ(dialog.Text(PageSetupBox::BottomMargin), u"0.5");
  EXPECT_EQ(dialog.Text(PageSetupBox::Width), u"11\"");
  // A4 in landscape: the long side across; typing Letter's sides back finds Letter.
  dialog.SetPaperKind(RichTextPaperKind::A4);
  EXPECT_EQ(dialog.Text(PageSetupBox::Width), u"11.69\"");
  // Width gets the long side because the page is still landscape. The kind is found again from the
  // two sides together, so it is checked only once both are typed.
  dialog.SetText(PageSetupBox::Width, u"11");
  dialog.SetText(PageSetupBox::Height, u"8.5");
  EXPECT_EQ(dialog.PaperKind(), RichTextPaperKind::Letter);
  wp::PageSetupInfo result;
  core::String message;
  ASSERT_TRUE(dialog.Accept(result, message));
  EXPECT_EQ(result.Landscape, true);
  EXPECT_EQ(result.PaperKind, std::nullopt);   // Letter, as shown
  EXPECT_EQ(result.PaperWidth, std::nullopt);  // the turned sides, as the turn makes them
  // The typed 0.5 inch, or 0.5 * 300 = 150 units. It is reported because the turn alone would have
  // put the old left margin of 100 here.
  EXPECT_EQ(result.BottomMargin, 150);
  // The box opened at 300 and now holds 200, but that is just the old right margin after the turn.
  // Fields are compared with what the turn yields, not with the opening values.
  EXPECT_EQ(result.TopMargin, std::nullopt);
  EXPECT_EQ(PageSetupDialog::PaperKindCaption(RichTextPaperKind::A4), u"A4 (8.27\" x 11.69\")");
  // Captions give the sides in inches with up to two decimals and no trailing zero, hence 9.5 and
  // not 9.50.
  EXPECT_EQ(PageSetupDialog::PaperKindCaption(RichTextPaperKind::Number10Envelope),
            u"Number 10 Envelope (4.13\" x 9.5\")");
  EXPECT_EQ(PageSetupDialog::PaperKinds().back(), RichTextPaperKind::Custom);
  const PageSetupPreview preview = dialog.Preview(200, 100);
  EXPECT_GT(preview.Page.Width(), preview.Page.Height());
  EXPECT_LT(preview.Text.Width(), preview.Page.Width());
}

// Columns.

TEST_F(SectionDialogsTest, ColumnsShowsTheSectionsAndAppliesOneChange) {
  TwoSections();
  Ready();
  Answer([&](wp::ICommandUIState& state) {
    auto* form = dynamic_cast<wp::ColumnsFormUIState*>(&state);
    EXPECT_NE(form, nullptr);
    if (!form) return false;
    // The line between the columns is held beside the columns value in the form state, so it is
    // passed in, and later accepted, as a separate argument.
    ColumnsDialog dialog(*form->Value(), form->LineBetween, UnitsPerInch());
    EXPECT_EQ(dialog.CountText(), u"1");
    EXPECT_EQ(dialog.SelectedPreset(), ColumnsDialog::Preset::One);
    EXPECT_EQ(dialog.LineBetween(), false);
    EXPECT_EQ(dialog.Rows(), 1);
    EXPECT_FALSE(dialog.Changed());
    return false;
  });
  wp::ShowColumnsSetupFormCommand(&control).Execute();
  ASSERT_EQ(control.ValueForms.back(), wp::RichTextValueForm::Columns);

  struct Case {
    const char* name;
    int32_t caret;
    std::function<void(ColumnsDialog&)> edit;
    int32_t firstCount, secondCount;
    // Read from different sections below: equal from the second, where the left preset is applied,
    // and line from the first.
    bool equal, line;
  };
  const Case cases[] = {
      {"three columns", -1, [](ColumnsDialog& d) { d.SetCountText(u"3"); }, 3, 3, true, false},
      {"the left preset in this section", 5,
       [](ColumnsDialog& d) { d.ApplyPreset(ColumnsDialog::Preset::Left); }, 1, 2, false, false},
      {"a line between only", -1, [](ColumnsDialog& d) { d.SetLineBetween(true); }, 1, 1, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.caret < 0)
      Select(0, story->DocumentEndLogPosition());
    else
      Select(c.caret, c.caret);
    Answer([&](wp::ICommandUIState& state) {
      auto& form = dynamic_cast<wp::ColumnsFormUIState&>(state);
      ColumnsDialog dialog(*form.Value(), form.LineBetween, UnitsPerInch());
      c.edit(dialog);
      core::String message;
      const bool ok = dialog.Changed() && dialog.Accept(*form.Value(), form.LineBetween, message);
      EXPECT_EQ(message, u"");
      return ok;
    });
    // Taken before the command, since the case that only adds a line must leave the spacing
    // between columns as it was.
    const int32_t space = S(0).Columns().Space();
    wp::ShowColumnsSetupFormCommand(&control).Execute();
    EXPECT_EQ(S(0).Columns().ColumnCount(), c.firstCount);
    EXPECT_EQ(S(1).Columns().ColumnCount(), c.secondCount);
    EXPECT_EQ(S(1).Columns().EqualWidthColumns(), c.equal);
    EXPECT_EQ(S(0).Columns().DrawVerticalSeparator(), c.line);
    if (c.line) EXPECT_EQ(S(0).Columns().Space(), space);
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    EXPECT_EQ(S(0).Columns().ColumnCount(), 1);
    EXPECT_EQ(S(1).Columns().ColumnCount(), 1);
    EXPECT_FALSE(S(0).Columns().DrawVerticalSeparator());
    control.Model().History()->Clear();
  }
}

TEST_F(SectionDialogsTest, ColumnsRedistributesWidthsAndRefusesBadOnes) {
  wp::ColumnsInfoUI shown;
  // 9360 units at 1440 to the inch is a text width of 6.5 inches, which the columns and the
  // spacing have to share.
  shown.PageWidth = 9360;
  shown.EqualColumnWidth = true;
  shown.ChangeColumnCount(2);
  // No value for the line stands for sections that disagree about it, and the dialog has to hand
  // that on instead of choosing true or false.
  ColumnsDialog dialog(shown, std::nullopt, 1440);
  EXPECT_EQ(dialog.LineBetween(), std::nullopt);
  EXPECT_EQ(dialog.WidthText(0), u"3\"");  // (9,360 - 720) / 2
  EXPECT_EQ(dialog.SpacingText(0), u"0.5\"");
  // With equal widths on, the second width follows from the count and the spacing, so it cannot be
  // typed.
  EXPECT_FALSE(dialog.WidthEditable(1));
  dialog.SetSpacingText(0, u"1");
  // The wider gap comes out of both columns: (9360 - 1440) / 2 = 3960 units, which is 2.75 inches.
  EXPECT_EQ(dialog.WidthText(1), u"2.75\"");
  // Has to come before the width is typed, as the two columns are about to differ.
  dialog.SetEqualWidth(false);
  dialog.SetWidthText(0, u"2");
  EXPECT_EQ(dialog.WidthText(1), u"3.5\"");  // the rest of the 6.5"
  EXPECT_EQ(dialog.SelectedPreset(), std::nullopt);
  // 130 pixels for 6.5 inches is 20 to the inch: the 2 inch column is 40 wide, and the next one
  // starts after 2 inches of text and 1 of spacing, at 60.
  const std::vector<core::Rect> preview = dialog.PreviewColumns(130, 50);
  ASSERT_EQ(preview.size(), 2u);
  EXPECT_EQ(preview[0].Width(), 40);
  EXPECT_EQ(preview[1].Left, 60);

  // The upper limit of 13 agrees with the smallest width allowed: 6.5 inches / 0.5 inch = 13.
  const struct {
    const char* name;
    std::function<void(ColumnsDialog&)> edit;
    const char16_t* message;
  } cases[] = {
      {"no columns", [](ColumnsDialog& d) { d.SetCountText(u"0"); },
       u"The number of columns must be between 1 and 13."},
      {"more than the page holds", [](ColumnsDialog& d) { d.SetCountText(u"14"); },
       u"The number of columns must be between 1 and 13."},
      {"a width below half an inch", [](ColumnsDialog& d) { d.SetWidthText(0, u"0.2"); },
       u"The measurement must be between 0.5\" and 6.5\"."},
      {"a spacing that is no length", [](ColumnsDialog& d) { d.SetSpacingText(0, u"x"); },
       u"This is not a valid measurement."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for every case, so that one bad entry cannot cause the message expected for
    // another.
    ColumnsDialog bad(shown, false, 1440);
    c.edit(bad);
    wp::ColumnsInfoUI result;
    std::optional<bool> line;
    core::String message;
    EXPECT_FALSE(bad.Accept(result, line, message));
    EXPECT_EQ(message, c.message);
  }
}

// Over two sections that differ in orientation, column count and the line between, those
// fields are blank; a change to another field (the margin, the line) keeps each section's
// own orientation and count, one undo step a dialog, and Cancel changes nothing.
TEST_F(SectionDialogsTest, WhatTheSectionsDoNotShareIsBlankAndKept) {
  TwoSections();
  // Set on the model directly, this does not turn the margins as the dialog would, so the left
  // margin is still shared and its box below is filled.
  S(1).Page().SetLandscape(true);
  S(1).Columns().SetColumnCount(2);
  S(1).Columns().SetDrawVerticalSeparator(true);
  Ready();
  const Page first = PageOf(0), second = PageOf(1);
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"cancelled", false}, {"one other field", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](wp::ICommandUIState& state) {
      wp::PageSetupInfo& info = *wp::AsValueBasedState<wp::PageSetupInfo*>(state)->Value();
      PageSetupDialog dialog(info, UnitsPerInch());
      EXPECT_EQ(dialog.Landscape(), std::nullopt);
      EXPECT_EQ(dialog.Text(PageSetupBox::LeftMargin), FormatLength(first.Left, UnitsPerInch()));
      dialog.SetText(PageSetupBox::LeftMargin, u"1.5");
      core::String message;
      // In the cancelled round Accept() is never reached, so the typed margin stays in the dialog
      // and is not written to the form's value.
      return c.ok && dialog.Accept(info, message);
    });
    wp::ShowPageSetupFormCommand(&control).Execute();
    EXPECT_EQ(S(0).Page().Landscape(), false);
    EXPECT_EQ(S(1).Page().Landscape(), true);
    // The new margin must not bring a page size with it: fields that were blank and untouched are
    // left to each section.
    EXPECT_EQ(PageOf(1).Width, second.Width);
    EXPECT_EQ(PageOf(0).Left, c.ok ? Inches(1.5) : first.Left);
    EXPECT_EQ(PageOf(1).Left, c.ok ? Inches(1.5) : second.Left);

    Answer([&](wp::ICommandUIState& state) {
      auto& form = dynamic_cast<wp::ColumnsFormUIState&>(state);
      ColumnsDialog dialog(*form.Value(), form.LineBetween, UnitsPerInch());
      EXPECT_EQ(dialog.CountText(), u"");
      EXPECT_EQ(dialog.LineBetween(), std::nullopt);
      EXPECT_EQ(dialog.SelectedPreset(), std::nullopt);
      dialog.SetLineBetween(true);
      core::String message;
      return c.ok && dialog.Changed() && dialog.Accept(*form.Value(), form.LineBetween, message);
    });
    wp::ShowColumnsSetupFormCommand(&control).Execute();
    EXPECT_EQ(S(0).Columns().ColumnCount(), 1);
    EXPECT_EQ(S(1).Columns().ColumnCount(), 2);
    // The first section gains the line only when the dialog was accepted; the second had it from
    // the start and keeps it in both rounds.
    EXPECT_EQ(S(0).Columns().DrawVerticalSeparator(), c.ok);
    EXPECT_TRUE(S(1).Columns().DrawVerticalSeparator());
    // Two dialogs were accepted, with one step each. Undoing everything must then give back both
    // snapshots.
    EXPECT_EQ(UndoSteps(), c.ok ? 2 : 0);
    while (control.Model().History()->CanUndo()) control.Model().Undo();
    EXPECT_EQ(PageOf(0), first);
    EXPECT_EQ(PageOf(1), second);
    control.Model().History()->Clear();
  }
}

// Line numbers.

TEST_F(SectionDialogsTest, LineNumbersShowsTheSectionAndAppliesOneChange) {
  // A step above zero means that numbering is on, which is why the "off" case expects a step of 0
  // while the starting number stays 3.
  S(0).LineNumbering().SetStep(5);
  S(0).LineNumbering().SetStartingLineNumber(3);
  Ready();
  // ok tells whether OK is pressed at all; refused input has ok set and a message, since there
  // Accept() does the refusing. A distance of -1 stands for a quarter of an inch in model units,
  // worked out at the check.
  const struct {
    const char* name;
    std::function<void(LineNumberingDialog&)> edit;
    bool ok;
    const char16_t* message;
    int32_t step, start, distance;
    wp::RichTextLineNumberingRestart restart;
  } cases[] = {
      {"count by 2", [](LineNumberingDialog& d) { d.SetCountByText(u"2"); }, true, u"", 2, 3, 0,
       wp::RichTextLineNumberingRestart::NewPage},
      {"continuous",
       [](LineNumberingDialog& d) { d.SetRestart(wp::RichTextLineNumberingRestart::Continuous); },
       true, u"", 5, 3, 0, wp::RichTextLineNumberingRestart::Continuous},
      {"from text", [](LineNumberingDialog& d) { d.SetFromTextText(u"0.25"); }, true, u"", 5, 3, -1,
       wp::RichTextLineNumberingRestart::NewPage},
      {"off", [](LineNumberingDialog& d) { d.SetAddLineNumbering(false); }, true, u"", 0, 3, 0,
       wp::RichTextLineNumberingRestart::NewPage},
      {"cancelled", [](LineNumberingDialog& d) { d.SetCountByText(u"2"); }, false, u"", 5, 3, 0,
       wp::RichTextLineNumberingRestart::NewPage},
      {"start at 0", [](LineNumberingDialog& d) { d.SetStartAtText(u"0"); }, true,
       u"The starting number must be between 1 and 32767.", 5, 3, 0,
       wp::RichTextLineNumberingRestart::NewPage},
      {"count by 101", [](LineNumberingDialog& d) { d.SetCountByText(u"101"); }, true,
       u"The count must be between 1 and 100.", 5, 3, 0, wp::RichTextLineNumberingRestart::NewPage},
      {"from text no length", [](LineNumberingDialog& d) { d.SetFromTextText(u"near"); }, true,
       u"This is not a valid measurement.", 5, 3, 0, wp::RichTextLineNumberingRestart::NewPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](wp::ICommandUIState& state) {
      wp::LineNumberingInfo& info = *wp::AsValueBasedState<wp::LineNumberingInfo*>(state)->Value();
      LineNumberingDialog dialog(info, UnitsPerInch());
      EXPECT_TRUE(dialog.AddLineNumbering());
      EXPECT_EQ(dialog.CountByText(), u"5");
      EXPECT_EQ(dialog.StartAtText(), u"3");
      // A distance of 0 is shown as the word Auto and not as a length.
      EXPECT_EQ(dialog.FromTextText(), u"Auto");
      c.edit(dialog);
      core::String message;
      const bool ok = c.ok && dialog.Changed() && dialog.Accept(info, message);
      EXPECT_EQ(message, c.message);
      return ok;
    });
    wp::ShowLineNumberingFormCommand(&control).Execute();
    const wp::SectionLineNumbering& numbering = S(0).LineNumbering();
    EXPECT_EQ(numbering.Step(), c.step);
    EXPECT_EQ(numbering.StartingLineNumber(), c.start);
    EXPECT_EQ(numbering.Distance(), c.distance < 0 ? Inches(0.25) : c.distance);
    EXPECT_EQ(numbering.NumberingRestartType(), c.restart);
    // Pressing OK is not enough: a case with an expected message was refused and must leave the
    // section and the history untouched.
    const bool applied = c.ok && !*c.message;
    EXPECT_EQ(UndoSteps(), applied ? 1 : 0);
    // Nothing was recorded, so there is no step to take back before the next case.
    if (!applied) continue;
    control.Model().Undo();
    EXPECT_EQ(S(0).LineNumbering().Step(), 5);
    control.Model().History()->Clear();
  }
}

}  // namespace
}  // namespace qv::apps::docs
