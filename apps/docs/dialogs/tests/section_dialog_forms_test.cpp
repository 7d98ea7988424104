// The Page Setup, Columns and Line Numbers windows drawn offscreen at their default size:
// every control inside the window, the previews not one flat colour, the controls working
// the logic, and OK refusing bad input with its message. The pictures are kept beside the
// test's output.
#include <gtest/gtest.h>

#include <set>

#include "apps/docs/dialogs/columns_dialog_form.h"
#include "apps/docs/dialogs/line_numbering_dialog_form.h"
#include "apps/docs/dialogs/page_setup_dialog_form.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
constexpr float kSectionFormsUnitsPerInch = 1440;

// Holds each control's rectangle, taken relative to the form, against all four sides of the client
// area, naming the control by its caption on failure.
void ExpectSectionFormUnclipped(const DialogForm& form) {
  for (const auto& control : form.Controls()) {
    const ui::Rect r = control->BoundsIn(form);
    const std::string name = core::Utf16ToUtf8(control->CaptionText());
    EXPECT_GE(r.Left, 0) << name;
    EXPECT_GE(r.Top, 0) << name;
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << name;
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << name;
  }
}

// Counts distinct pixel values. A blank preview gives 1, so the tests ask for more than 2 to know
// that something was drawn on the background.
size_t SectionFormColours(const ui::Snapshot& shot) {
  return std::set<uint32_t>(shot.Pixels.begin(), shot.Pixels.end()).size();
}

// 12240 by 15840 units is 8.5 by 11 inches. The side margins of 1.25 inches differ from the 1 inch
// at top and bottom so that a turned page can be told from an unturned one. The tests also use
// this as the starting value for Accept, where leftovers would show.
wp::PageSetupInfo LetterPortrait() {
  wp::PageSetupInfo info;
  info.LeftMargin = info.RightMargin = 1800;
  info.TopMargin = info.BottomMargin = 1440;
  info.PaperWidth = 12240;
  info.PaperHeight = 15840;
  info.PaperKind = wp::RichTextPaperKind::Letter;
  info.Landscape = false;
  info.SectionStartType = wp::RichTextSectionStartType::NextPage;
  info.DifferentFirstPage = false;
  info.DifferentOddAndEvenPages = false;
  info.AvailableApplyTypes = {wp::SectionPropertiesApplyType::WholeDocument,
                              wp::SectionPropertiesApplyType::CurrentSection};
  info.ApplyType = wp::SectionPropertiesApplyType::CurrentSection;
  return info;
}

TEST(SectionDialogFormsTest, PageSetupWindowTurnsThePageAndRefusesWideMargins) {
  PageSetupDialog dialog(LetterPortrait(), kSectionFormsUnitsPerInch);
  PageSetupDialogForm form(dialog, wp::PageSetupFormPage::Paper);
  using Box = PageSetupDialog::Box;
  EXPECT_EQ(form.BoxEdit(Box::LeftMargin).Text(), u"1.25\"");
  EXPECT_EQ(form.OrientationGroup().ItemIndex(), 0);
  EXPECT_EQ(form.PaperBox().ItemCaption(form.PaperBox().ItemIndex()), u"Letter (8.5\" x 11\")");
  EXPECT_EQ(form.SectionStartBox().ItemCaption(form.SectionStartBox().ItemIndex()), u"New page");
  EXPECT_EQ(form.ApplyToBox().ItemCaption(form.ApplyToBox().ItemIndex()), u"This section");
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"page_setup_dialog.png");
  ExpectSectionFormUnclipped(form);
  EXPECT_GT(SectionFormColours(form.Preview().Render()), 2u);

  // Landscape turns the boxes; A4 fills its sides.
  form.OrientationGroup().Click(1);
  // The margins turn with the page: the left box now shows the 1 inch that was at the top or
  // bottom, and the width takes the old height of 11.
  EXPECT_EQ(form.BoxEdit(Box::LeftMargin).Text(), u"1\"");
  EXPECT_EQ(form.BoxEdit(Box::Width).Text(), u"11\"");
  // The paper list is keyed by the enum's number written as text, so the entry is found by code
  // and not by its position.
  form.PaperBox().SetItemIndex(
      form.PaperBox().IndexOfCode(core::IntToStr(static_cast<int>(wp::RichTextPaperKind::A4))));
  // The test raises the change itself after setting the index, so that the dialog takes in the new
  // paper.
  form.PaperBox().OnChange();
  // The page stays landscape, so the long side of A4 becomes the width: 297 mm / 25.4 is 11.69
  // inches.
  EXPECT_EQ(form.BoxEdit(Box::Width).Text(), u"11.69\"");
  form.OddEvenBox().Click();
  EXPECT_EQ(dialog.DifferentOddAndEvenPages(), true);

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  // 6 + 6 = 12 inches exceeds the 11.69 inch width, although either margin alone would fit. With
  // the right one back at 1 the sum is 7 and OK passes.
  form.BoxEdit(Box::LeftMargin).SetText(u"6");
  form.BoxEdit(Box::RightMargin).SetText(u"6");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The left and right margins are too wide for the page width.");
  form.BoxEdit(Box::RightMargin).SetText(u"1");
  EXPECT_TRUE(form.PressOk());
  wp::PageSetupInfo result = LetterPortrait();
  core::String message;
  ASSERT_TRUE(dialog.Accept(result, message));
  EXPECT_EQ(result.Landscape, true);
  EXPECT_EQ(result.PaperKind, wp::RichTextPaperKind::A4);
  EXPECT_EQ(result.LeftMargin, 6 * 1440);
  // The value went in as false and comes back empty: Accept clears a setting the user did not
  // touch, so the caller can tell it from one set to false.
  EXPECT_EQ(result.DifferentFirstPage, std::nullopt);
}

TEST(SectionDialogFormsTest, ColumnsWindowSpreadsColumnsAndScrollsItsTable) {
  wp::ColumnsInfoUI shown;
  shown.PageWidth = 9360;
  shown.EqualColumnWidth = true;
  shown.ChangeColumnCount(2);
  ColumnsDialog dialog(shown, false, kSectionFormsUnitsPerInch);
  ColumnsDialogForm form(dialog);
  EXPECT_EQ(form.PresetGroup().ItemIndex(), 1);  // two equal columns
  EXPECT_EQ(form.CountEdit().Text(), u"2");
  // Two columns of 3 inches leave half an inch of the 6.5 for the gap between them.
  EXPECT_EQ(form.WidthEdit(0).Text(), u"3\"");
  // With equal widths the first row stands for both columns, so the second cannot be edited.
  EXPECT_FALSE(form.WidthEdit(1).Enabled());
  form.LineBetweenBox().Click();
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"columns_dialog.png");
  ExpectSectionFormUnclipped(form);
  EXPECT_GT(SectionFormColours(form.Preview().Render()), 2u);

  form.PresetGroup().Click(2);  // three
  EXPECT_EQ(form.CountEdit().Text(), u"3");
  EXPECT_EQ(form.PresetGroup().ItemIndex(), 2);
  // Turns equal widths off before the count goes up to 6.
  form.EqualWidthBox().Click();
  form.CountEdit().SetText(u"6");
  form.Refresh();
  EXPECT_EQ(dialog.Rows(), 6);
  // Six columns do not fit in the table's visible rows, so scrolling must become available.
  EXPECT_TRUE(form.ScrollDownButton().Enabled());
  form.ScrollDownButton().Click();
  EXPECT_EQ(form.FirstRow(), 1);
  // The edits stay in place while the columns move through them: with the first row at 1, edit 3
  // shows column 1 + 3 = 4.
  EXPECT_EQ(form.WidthEdit(3).Text(), dialog.WidthText(4));

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  // The typed count stays out of range until OK, which refuses it and leaves the window usable for
  // the corrected 2.
  form.CountEdit().SetText(u"20");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The number of columns must be between 1 and 13.");
  form.CountEdit().SetText(u"2");
  EXPECT_TRUE(form.PressOk());
  EXPECT_TRUE(dialog.Changed());
}

// An empty optional stands for sections that disagree. One box is clicked in each window, and
// Accept must return that setting and leave the untouched ones empty.
TEST(SectionDialogFormsTest, MixedBoxesOpenIndeterminateAndHandBackOnlyWhatIsClicked) {
  // Sections differing in their headers and footers, their columns and the line between.
  wp::PageSetupInfo pages = LetterPortrait();
  pages.DifferentFirstPage.reset();
  pages.DifferentOddAndEvenPages.reset();
  PageSetupDialog pageDialog(pages, kSectionFormsUnitsPerInch);
  PageSetupDialogForm pageForm(pageDialog, wp::PageSetupFormPage::Layout);
  EXPECT_TRUE(pageForm.OddEvenBox().Indeterminate());
  EXPECT_TRUE(pageForm.FirstPageBox().Indeterminate());
  pageForm.OddEvenBox().Click();
  // The first click on a mixed box settles it as on.
  EXPECT_EQ(pageForm.OddEvenBox().State(), std::optional<bool>(true));
  EXPECT_TRUE(pageForm.PressOk());
  // Starts with both header settings at false, so the true and the empty value below must each
  // have been written by Accept.
  wp::PageSetupInfo pageResult = LetterPortrait();
  core::String message;
  ASSERT_TRUE(pageDialog.Accept(pageResult, message));
  EXPECT_EQ(pageResult.DifferentOddAndEvenPages, true);
  EXPECT_EQ(pageResult.DifferentFirstPage, std::nullopt);

  // Only the page width is given, so the count and the equal-width setting stay unset, as for
  // sections whose columns differ.
  wp::ColumnsInfoUI columns;
  columns.PageWidth = 9360;
  ColumnsDialog columnsDialog(columns, std::nullopt, kSectionFormsUnitsPerInch);
  ColumnsDialogForm columnsForm(columnsDialog);
  EXPECT_TRUE(columnsForm.LineBetweenBox().Indeterminate());
  EXPECT_TRUE(columnsForm.EqualWidthBox().Indeterminate());
  columnsForm.LineBetweenBox().Click();
  EXPECT_TRUE(columnsForm.PressOk());
  wp::ColumnsInfoUI columnsResult;
  std::optional<bool> lineBetween;
  ASSERT_TRUE(columnsDialog.Accept(columnsResult, lineBetween, message));
  EXPECT_EQ(lineBetween, true);
  // An empty count tells the caller to leave the columns alone; a number here would force one
  // layout on sections that differ.
  EXPECT_EQ(columnsResult.ColumnCount, std::nullopt);
  EXPECT_EQ(columnsResult.EqualColumnWidth, std::nullopt);
}

TEST(SectionDialogFormsTest, LineNumbersWindowOffersItsSettingsWhenNumbering) {
  wp::LineNumberingInfo shown;
  shown.StartingLineNumber = 1;
  LineNumberingDialog dialog(shown, kSectionFormsUnitsPerInch);
  LineNumberingDialogForm form(dialog);
  EXPECT_FALSE(form.AddBox().Checked());
  // The settings stay disabled until numbering is switched on, as the click below checks.
  EXPECT_FALSE(form.CountByEdit().Enabled());
  form.AddBox().Click();
  EXPECT_TRUE(form.CountByEdit().Enabled());
  EXPECT_EQ(form.FromTextEdit().Text(), u"Auto");
  form.RestartGroup().Click(2);
  // The choice reaches the dialog at once, before OK is pressed.
  EXPECT_EQ(dialog.Restart(), wp::RichTextLineNumberingRestart::Continuous);
  form.Grab().SavePng(u"line_numbering_dialog.png");
  ExpectSectionFormUnclipped(form);

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  // Zero is just under the lowest count allowed. The refusal keeps the form open to the corrected
  // 5.
  form.CountByEdit().SetText(u"0");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The count must be between 1 and 100.");
  form.CountByEdit().SetText(u"5");
  EXPECT_TRUE(form.PressOk());
  wp::LineNumberingInfo result;
  core::String message;
  ASSERT_TRUE(dialog.Accept(result, message));
  // The result began empty, so the step and the restart kind both come from what was entered in
  // the window.
  EXPECT_EQ(result.Step, 5);
  EXPECT_EQ(result.NumberingRestartType, wp::RichTextLineNumberingRestart::Continuous);
}

}  // namespace
}  // namespace qv::apps::docs
