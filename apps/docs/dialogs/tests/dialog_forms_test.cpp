// The dialogs' windows drawn offscreen at their default size: every control inside the
// window, the preview not one flat colour, and OK refusing bad input with its message. The
// pictures are kept beside the test's output for a look by eye.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "apps/docs/dialogs/bookmark_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/hyperlink_dialog_form.h"
#include "apps/docs/dialogs/insert_table_dialog_form.h"
#include "apps/docs/dialogs/merge_field_dialog_form.h"
#include "apps/docs/dialogs/merge_records_dialog_form.h"
#include "apps/docs/dialogs/numbering_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "apps/docs/dialogs/split_cells_dialog_form.h"
#include "apps/docs/dialogs/table_cells_dialog_form.h"
#include "apps/docs/dialogs/table_of_contents_dialog_form.h"
#include "apps/docs/dialogs/table_properties_dialog_form.h"
#include "apps/docs/dialogs/tabs_dialog_form.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/field_form_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
// Model units in an inch for these tests, so 150 units read as 0.5" and 900 as 3".
constexpr float kUnitsPerInch = 300;

// Every control lies wholly inside the window.
void ExpectNothingClipped(const DialogForm& form) {
  for (const auto& control : form.Controls()) {
    // The rectangle is taken relative to the window, to match the client size below. Hidden
    // controls are not skipped, and the caption names the control when a check fails.
    const ui::Rect r = control->BoundsIn(form);
    EXPECT_GE(r.Left, 0) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_GE(r.Top, 0) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(control->CaptionText());
  }
}

// The number of colours the picture shows inside the rectangle.
size_t Colours(const ui::Snapshot& shot, const ui::Rect& r) {
  // Counts distinct pixel values. The rectangle is cut to the picture first, so one partly outside
  // reads no pixel beyond it and one wholly outside gives 0. Callers ask for more than 2, which a
  // blank area with a plain frame could not reach.
  std::set<uint32_t> colours;
  for (int y = std::max(0, r.Top); y < std::min(shot.Height, r.Top + r.Height); ++y)
    for (int x = std::max(0, r.Left); x < std::min(shot.Width, r.Left + r.Width); ++x)
      colours.insert(shot.Pixel(x, y));
  return colours.size();
}

// A 16 point bold serif font with every option in use, so no property counts as mixed; the size is
// stored doubled, hence 32. Tests that need a mixed property switch its option off.
wp::MergedCharacterProperties SharedFont() {
  wp::CharacterFormattingInfo info;
  info.CopyFrom(*wp::CharacterFormattingInfo::CreateDefaultItem());
  info.SetFontName(u"Liberation Serif");
  info.SetDoubleFontSize(32);
  info.SetFontBold(true);
  return wp::MergedCharacterProperties(info, wp::CharacterFormattingOptions::AllOptions());
}

// Opens on the default field code, then drives the controls through what they switch off, a
// refused OK and an accepted one, and reads the field code that comes out.
TEST(DialogFormsTest, TableOfContentsWindowPreviewsTheEntries) {
  TableOfContentsDialog dialog(wp::ShowTOCFormCommand::kDefaultCode);
  core::String code;
  TableOfContentsDialogForm form(dialog, code);
  EXPECT_TRUE(form.PageNumbersBox().Checked());
  EXPECT_TRUE(form.RightAlignBox().Checked());
  EXPECT_TRUE(form.HyperlinksBox().Checked());
  EXPECT_TRUE(form.OutlineLevelsBox().Checked());
  EXPECT_EQ(form.LevelsEdit().Text(), u"3");
  EXPECT_EQ(form.SourceBox().ItemCaption(form.SourceBox().ItemIndex()), u"Headings");
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"table_of_contents_dialog.png");
  ExpectNothingClipped(form);
  EXPECT_GT(Colours(shot, form.Preview().BoundsIn(form)), 2u);

  // Page numbers off: their alignment no longer applies.
  form.PageNumbersBox().Click();
  EXPECT_FALSE(form.RightAlignBox().Enabled());
  // Back on, so the final code is that of a table with page numbers.
  form.PageNumbersBox().Click();
  // Captions: no levels.
  form.SourceBox().SetItemIndex(form.SourceBox().IndexOfCode(u"Table"));
  // The handler is called directly after the index is set, so the form reacts to the new source
  // before the next check.
  form.SourceBox().OnChange();
  EXPECT_FALSE(form.LevelsEdit().Enabled());
  form.SourceBox().SetItemIndex(0);
  form.SourceBox().OnChange();
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.LevelsEdit().SetText(u"10");
  // 10 is one above the top of the range; the code handed in at construction must stay empty after
  // a refusal.
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The number of levels must be between 1 and 9.");
  EXPECT_EQ(code, u"");
  form.LevelsEdit().SetText(u"2");
  form.HyperlinksBox().Click();
  EXPECT_TRUE(form.PressOk());
  // Levels 1 to 2 come from the edit, and the \h switch is missing because the hyperlinks box was
  // clicked off.
  EXPECT_EQ(code, u"TOC \\o \"1-2\" \\z \\u");
}

TEST(DialogFormsTest, MergeRecordsWindowChoosesRecordsAndDestination) {
  wp::MergeRecordsParameters parameters;
  MergeRecordsDialog dialog(parameters, 3);
  MergeRecordsDialogForm form(dialog, parameters);
  EXPECT_EQ(form.RecordsGroup().ItemIndex(), 0);
  EXPECT_EQ(form.DestinationGroup().ItemIndex(), 0);
  form.Grab().SavePng(u"merge_records_dialog.png");
  ExpectNothingClipped(form);
  form.RecordsGroup().Click(1);
  form.DestinationGroup().Click(1);
  EXPECT_TRUE(form.PressOk());
  EXPECT_EQ(parameters.MergeRecords, wp::RichTextMergeRecords::Selected);
  EXPECT_EQ(parameters.MergeDestination, wp::MergeDestination::File);

  // No records: refused, the window stays open.
  wp::MergeRecordsParameters none;
  MergeRecordsDialog empty(none, 0);
  MergeRecordsDialogForm emptyForm(empty, none);
  core::String refused;
  emptyForm.ShowRefusal = [&](const core::String& message) { refused = message; };
  EXPECT_FALSE(emptyForm.PressOk());
  EXPECT_EQ(refused, MergeRecordsDialog::kNoRecords);
}

// Needs a live data source, so a one-row SQLite table in a temporary folder stands behind the mail
// merge. The objects are declared in order of dependence and so destroyed in reverse: the source
// before the table, the table before the database, and the database before the folder with its
// file.
TEST(DialogFormsTest, MergeFieldWindowInsertsTheChosenFields) {
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  story->InsertPlainText(0, u"Dear ,");
  control.View().Print();
  qv::test::TempDir dir;
  platform::data::SQLiteDatabase db;
  db.SetDatabaseName(dir.File(u"people.db"));
  db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT, \"Post Code\" TEXT)");
  db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Oslo', '0150')");
  platform::data::SQLiteTable table;
  table.Database = &db;
  table.SetTableName(u"people");
  platform::data::DataSource source;
  source.SetDataSet(&table);
  table.Open();
  control.Model().MailMergeDataController().SetDataSource(&source);
  // Drops the step of the text inserted above, so the count later is of the inserted fields alone.
  control.Model().History()->Clear();
  // A caret between the space and the comma of "Dear ,".
  control.Model().GetSelection()->SetInterval(5, 5);

  MergeFieldDialog dialog(control);
  MergeFieldDialogForm form(dialog);
  ASSERT_EQ(form.FieldList().Count(), 3);
  EXPECT_EQ(form.FieldList().Item(2), u"Post Code");
  EXPECT_TRUE(form.InsertButton().Enabled());
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"merge_field_dialog.png");
  ExpectNothingClipped(form);
  EXPECT_GT(Colours(shot, form.FieldList().BoundsIn(form)), 2u);
  // Insert twice: two fields, two undo steps, the window still open.
  form.InsertButton().Click();
  form.FieldList().DoubleClickItem(1);
  EXPECT_EQ(form.Inserted(), 2);
  EXPECT_EQ(story->Fields().Count(), 2);
  EXPECT_EQ(control.Model().History()->Count(), 2);
  EXPECT_EQ(form.GetModalResult(), ui::ModalResult::None);
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.FieldList().SetItemIndex(-1);
  form.InsertButton().Click();
  EXPECT_EQ(refused, MergeFieldDialog::kNoChoice);
  // The controller still points to source, which is destroyed before control as it was declared
  // later, so the link is cut first.
  control.Model().MailMergeDataController().SetDataSource(nullptr);
}

// Dark grey to black pixels of a picture (0xAARRGGBB): the automatic ink of a sample.
size_t InkPixels(const ui::Snapshot& shot) {
  size_t n = 0;
  // Alpha is ignored, and all three channels must be below 96: 0xFF202020 counts, while pure red
  // 0xFFFF0000 does not, as its red channel is 255.
  for (uint32_t p : shot.Pixels)
    if (((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96) ++n;
  return n;
}

// Counts strong red: 0xFFFF0000 passes, while black fails on its red channel, so a pixel is never
// both ink and red.
size_t RedPixels(const ui::Snapshot& shot) {
  size_t n = 0;
  for (uint32_t p : shot.Pixels)
    if (((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96) ++n;
  return n;
}

// Effects the selection mixes open in the boxes' third state; left so they stay out of
// OK's result, and a click on one of a pair settles both.
TEST(DialogFormsTest, FontWindowOpensMixedEffectsIndeterminate) {
  using O = wp::RichTextUsedCharacterFormattingOption;
  // Clearing an option marks the property as differing. The strikeout type is one property behind
  // two boxes, so both open in the third state.
  wp::MergedCharacterProperties shown = SharedFont();
  shown.Options().SetValue(O::UseFontBold, false);
  shown.Options().SetValue(O::UseFontStrikeoutType, false);
  FontDialog dialog(shown);
  FontDialogForm form(dialog, u"Quick brown fox");
  EXPECT_TRUE(form.BoldBox().Indeterminate());
  EXPECT_TRUE(form.StrikeoutBox().Indeterminate());
  EXPECT_TRUE(form.DoubleStrikeoutBox().Indeterminate());
  wp::MergedCharacterProperties result;
  core::String message;
  ASSERT_TRUE(form.PressOk());
  ASSERT_TRUE(dialog.Accept(result, message));
  EXPECT_FALSE(result.Options().GetValue(O::UseFontBold));
  EXPECT_FALSE(result.Options().GetValue(O::UseFontStrikeoutType));

  form.DoubleStrikeoutBox().Click();
  EXPECT_EQ(form.DoubleStrikeoutBox().State(), true);
  // Single and double are values of one type, so choosing double settles the other box as
  // unchecked instead of leaving it mixed. Bold was not touched and stays mixed.
  EXPECT_EQ(form.StrikeoutBox().State(), false);
  EXPECT_TRUE(form.BoldBox().Indeterminate());
  ASSERT_TRUE(dialog.Accept(result, message));
  EXPECT_TRUE(result.Options().GetValue(O::UseFontStrikeoutType));
  EXPECT_EQ(result.Info().FontStrikeoutType(), wp::RichTextStrikeoutType::Double);
  EXPECT_FALSE(result.Options().GetValue(O::UseFontBold));
  form.StrikeoutBox().Click();
  EXPECT_EQ(form.DoubleStrikeoutBox().State(), false);
  EXPECT_EQ(dialog.Strikeout(), wp::RichTextStrikeoutType::Single);
}

// Each effect changes the preview's picture from the plain sample's.
TEST(DialogFormsTest, FontPreviewDrawsEachEffect) {
  const wp::MergedCharacterProperties shown = SharedFont();
  struct Case {
    const char* name;
    std::function<void(FontDialog&)> set;
  };
  // The ink checks below pick rows by index (0, 1, 4, 7 and 8), so a new effect belongs at the end
  // or those numbers must move.
  const Case cases[] = {
      {"underline", [](FontDialog& d) { d.SetUnderline(wp::RichTextUnderlineType::Single); }},
      {"double underline",
       [](FontDialog& d) { d.SetUnderline(wp::RichTextUnderlineType::Double); }},
      {"wave", [](FontDialog& d) { d.SetUnderline(wp::RichTextUnderlineType::Wave); }},
      {"dotted", [](FontDialog& d) { d.SetUnderline(wp::RichTextUnderlineType::Dotted); }},
      {"strikeout", [](FontDialog& d) { d.SetStrikeout(wp::RichTextStrikeoutType::Single); }},
      {"double strikeout",
       [](FontDialog& d) { d.SetStrikeout(wp::RichTextStrikeoutType::Double); }},
      {"highlight", [](FontDialog& d) { d.SetBackColor(0xFFFFFF00u); }},
      {"superscript",
       [](FontDialog& d) { d.SetScript(wp::CharacterFormattingScript::Superscript); }},
      {"subscript", [](FontDialog& d) { d.SetScript(wp::CharacterFormattingScript::Subscript); }},
      {"all caps", [](FontDialog& d) { d.SetAllCaps(true); }},
      {"hidden", [](FontDialog& d) { d.SetHidden(true); }},
  };
  FontDialog plainDialog(shown);
  FontDialogForm plainForm(plainDialog, u"Quick brown fox");
  const ui::Snapshot plain = plainForm.Preview().Render();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontDialog dialog(shown);
    // Set on the logic before the form is built, so the preview starts with the effect and no
    // click is needed.
    c.set(dialog);
    FontDialogForm form(dialog, u"Quick brown fox");
    const ui::Snapshot shot = form.Preview().Render();
    // Equal sizes first, so a difference in the pixels comes from the drawing and not from the
    // picture's dimensions.
    ASSERT_EQ(shot.Pixels.size(), plain.Pixels.size());
    EXPECT_NE(shot.Pixels, plain.Pixels);
  }
  // The lines add ink; super- and subscript draw the sample smaller.
  const auto ink = [&](const std::function<void(FontDialog&)>& set) {
    FontDialog dialog(shown);
    set(dialog);
    FontDialogForm form(dialog, u"Quick brown fox");
    return InkPixels(form.Preview().Render());
  };
  const size_t base = InkPixels(plain);
  const size_t single = ink(cases[0].set);
  EXPECT_GT(single, base);
  EXPECT_GT(ink(cases[1].set), single);
  EXPECT_GT(ink(cases[4].set), base);
  EXPECT_LT(ink(cases[7].set), base);
  EXPECT_LT(ink(cases[8].set), base);

  // Several at once, kept for a look by eye.
  FontDialog dialog(shown);
  dialog.SetUnderline(wp::RichTextUnderlineType::Wave);
  dialog.SetUnderlineColor(0xFFFF0000u);
  dialog.SetUnderlineWordsOnly(true);
  dialog.SetStrikeout(wp::RichTextStrikeoutType::Double);
  dialog.SetBackColor(0xFFFFFF00u);
  dialog.SetAllCaps(true);
  FontDialogForm form(dialog, u"Quick brown fox");
  form.Preview().Render().SavePng(u"font_preview_effects.png");
}

// Walks one window through three stages: how it opens, how the preview follows bold, size and
// colour, and how a bad size is refused. The later ink counts depend on the earlier clicks, so the
// order matters.
TEST(DialogFormsTest, FontWindowShowsItsControlsAndPreview) {
  const wp::MergedCharacterProperties shown = SharedFont();
  FontDialog dialog(shown);
  FontDialogForm form(dialog, u"Quick brown fox");
  EXPECT_EQ(form.FontBox().Text(), u"Liberation Serif");
  EXPECT_EQ(form.ForeColorButton().Color(), ui::ColorButton::kAutomatic);
  EXPECT_EQ(form.SizeEdit().Text(), u"16");
  EXPECT_TRUE(form.BoldBox().Checked());
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"font_dialog.png");
  ExpectNothingClipped(form);
  EXPECT_GT(Colours(shot, form.Preview().BoundsIn(form)), 2u);

  // The sample's ink in the preview grows with bold and with the size, and takes the
  // chosen colour.
  const size_t bold = InkPixels(form.Preview().Render());
  // The shared font opens bold, so this click turns bold off and the count after it is the plain
  // one.
  form.BoldBox().Click();
  const size_t plain = InkPixels(form.Preview().Render());
  EXPECT_GT(plain, 0u);
  EXPECT_GT(bold, plain);
  form.SizeEdit().SetText(u"28");
  form.UpdatePreview();
  // Going from 16 to 28 points scales the area of the letters by about 3 (1.75 squared), so twice
  // the ink is a bound with room to spare.
  EXPECT_GT(InkPixels(form.Preview().Render()), plain * 2);
  form.SizeEdit().SetText(u"16");
  form.UpdatePreview();
  EXPECT_EQ(InkPixels(form.Preview().Render()), plain);

  // A click changes the logic; a bad size keeps the window open with its message.
  EXPECT_EQ(dialog.Bold(), false);
  // Red in the palette's 0x00BBGGRR is ARGB red in the document.
  form.ForeColorButton().Pick(0x0000FF);
  EXPECT_EQ(dialog.ForeColor(), 0xFFFF0000u);
  // Red text has a red channel of 255, so it drops out of the ink count and turns up in the red
  // one.
  EXPECT_EQ(InkPixels(form.Preview().Render()), 0u);
  EXPECT_GT(RedPixels(form.Preview().Render()), plain / 2);
  // Red 12, green 34 and blue 56 change places to give 563412, and the alpha byte is dropped.
  EXPECT_EQ(FontDialogForm::ToButtonColor(0xFF123456u), 0x563412);
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.SizeEdit().SetText(u"5000");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The number must be between 1 and 1638.");
  form.SizeEdit().SetText(u"20");
  EXPECT_TRUE(form.PressOk());
  EXPECT_EQ(form.GetModalResult(), ui::ModalResult::OK);
}

// Starts from formatting with some properties shared and some mixed, and follows both kinds to
// Accept: a mixed one left alone and a shared one left alone must both stay out of the result.
TEST(DialogFormsTest, ParagraphWindowShowsItsControlsAndPreview) {
  wp::ParagraphFormattingInfo info;
  info.SetAlignment(wp::RichTextParagraphAlignment::Center);
  info.SetLeftIndent(150);
  wp::ParagraphFormattingOptions options = wp::ParagraphFormattingOptions::AllOptions();
  // The paragraphs differ in their right indent and in keeping with the next and their
  // lines together.
  using ParaOption = wp::RichTextUsedParagraphFormattingOption;
  for (const ParaOption mixed :
       {ParaOption::UseRightIndent, ParaOption::UseKeepWithNext, ParaOption::UseKeepLinesTogether})
    options.SetValue(mixed, false);
  info.SetPageBreakBefore(true);
  const wp::MergedParagraphProperties shown(info, options);
  ParagraphDialog dialog(shown, kUnitsPerInch);
  ParagraphDialogForm form(dialog);
  EXPECT_EQ(form.AlignmentBox().ItemCaption(form.AlignmentBox().ItemIndex()), u"Centered");
  EXPECT_EQ(form.BoxEdit(ParagraphDialog::Box::LeftIndent).Text(), u"0.5\"");
  // A mixed measure shows as an empty box, as there is no single value to show; the 150 units on
  // the left are 0.5".
  EXPECT_EQ(form.BoxEdit(ParagraphDialog::Box::RightIndent).Text(), u"");
  using Flag = ParagraphDialog::Flag;
  EXPECT_TRUE(form.FlagBox(Flag::KeepWithNext).Indeterminate());
  EXPECT_TRUE(form.FlagBox(Flag::KeepLinesTogether).Indeterminate());
  EXPECT_EQ(form.FlagBox(Flag::PageBreakBefore).State(), std::optional<bool>(true));
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"paragraph_dialog.png");
  ExpectNothingClipped(form);
  EXPECT_GT(Colours(shot, form.Preview().BoundsIn(form)), 2u);
  EXPECT_GT(Colours(form.Preview().Render(), {0, 0, 428, 96}), 2u);

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.BoxEdit(ParagraphDialog::Box::LeftIndent).SetText(u"30");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"The measurement must be between -22\" and 22\".");
  form.BoxEdit(ParagraphDialog::Box::LeftIndent).SetText(u"1");
  // A mixed box clicked once hands back checked; the untouched mixed one stays out.
  form.FlagBox(Flag::KeepLinesTogether).Click();
  EXPECT_TRUE(form.PressOk());
  EXPECT_TRUE(dialog.Changed());
  // Starts with no option in use, so an option found on afterwards was put there by Accept.
  wp::MergedParagraphProperties result(info, wp::ParagraphFormattingOptions());
  ASSERT_TRUE(dialog.Accept(result, refused));
  EXPECT_TRUE(result.Options().GetValue(ParaOption::UseKeepLinesTogether));
  EXPECT_TRUE(result.Info().KeepLinesTogether());
  EXPECT_FALSE(result.Options().GetValue(ParaOption::UseKeepWithNext));
  // The page break was shared and already on, but it was not changed, so it is not handed back.
  EXPECT_FALSE(result.Options().GetValue(ParaOption::UsePageBreakBefore));
}

// Starts with one stop at 300 units, which is 1", and a default width of 150. The edits build on
// each other: set a second stop, fail on a bad one, then clear the lot.
TEST(DialogFormsTest, TabsWindowSetsAndClearsStops) {
  wp::TabFormattingInfo shown;
  shown.Add(wp::TabInfo::Create(300));
  TabsDialog dialog(shown, 150, kUnitsPerInch);
  TabsDialogForm form(dialog);
  EXPECT_EQ(form.StopList().Count(), 1);
  EXPECT_EQ(form.PositionEdit().Text(), u"1\"");
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"tabs_dialog.png");
  ExpectNothingClipped(form);

  form.PositionEdit().SetText(u"2.5");
  // 2.5 is a new position, 750 units, so it joins the stop at 300 instead of replacing it.
  form.SetButton().Click();
  EXPECT_EQ(form.StopList().Count(), 2);
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.PositionEdit().SetText(u"nowhere");
  form.SetButton().Click();
  EXPECT_EQ(refused, u"This is not a valid tab stop.");
  // The bad text is still in the box, and OK tries to set a position that is not in the list, so
  // it refuses too.
  EXPECT_FALSE(form.PressOk());
  form.ClearAllButton().Click();
  EXPECT_EQ(form.StopList().Count(), 0);
  // Clear All also emptied the position box, so OK has no pending text to refuse; an empty list
  // against the one stop at the start counts as changed.
  EXPECT_TRUE(form.PressOk());
  EXPECT_TRUE(dialog.Changed());
}

// The default state has no format chosen, so OK refuses until an item is picked. The window opens
// on the bulleted page.
TEST(DialogFormsTest, NumberingWindowShowsTheGallery) {
  wp::NumberingListFormUIState state;
  NumberingDialog dialog(state);
  NumberingDialogForm form(dialog);
  EXPECT_TRUE(form.PageButton(NumberingDialog::Page::Bulleted).Checked());
  EXPECT_EQ(form.GalleryList().Count(),
            static_cast<int>(NumberingDialog::Gallery(NumberingDialog::Page::Bulleted).size()));
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"Choose a list format.");

  form.PageButton(NumberingDialog::Page::Numbered).Click();
  // Chosen after the page change, since the pages share one list, and before the picture, so that
  // it is drawn with an item chosen.
  form.GalleryList().SetItemIndex(2);
  const ui::Snapshot shot = form.Grab();
  shot.SavePng(u"numbering_dialog.png");
  ExpectNothingClipped(form);
  EXPECT_GT(Colours(shot, form.GalleryList().BoundsIn(form)), 2u);
  form.StartEdit().SetText(u"3");
  EXPECT_TRUE(form.PressOk());
  EXPECT_EQ(dialog.CurrentPage(), NumberingDialog::Page::Numbered);
  EXPECT_EQ(dialog.Selected(), 2);
}

// Three small windows in turn: insert table, delete cells and split cells. They share the one
// refused text, and the expected messages differ, so a leftover from an earlier window cannot pass
// for a new one.
TEST(DialogFormsTest, TableWindowsShowTheirCountsAndRefuseBadOnes) {
  wp::CreateTableParameters size;
  InsertTableDialog insert(size);
  InsertTableDialogForm insertForm(insert, size);
  EXPECT_EQ(insertForm.ColumnsEdit().Text(), u"5");
  EXPECT_EQ(insertForm.RowsEdit().Text(), u"2");
  insertForm.Grab().SavePng(u"insert_table_dialog.png");
  ExpectNothingClipped(insertForm);
  core::String refused;
  insertForm.ShowRefusal = [&](const core::String& message) { refused = message; };
  insertForm.RowsEdit().SetText(u"0");
  EXPECT_FALSE(insertForm.PressOk());
  EXPECT_EQ(refused, u"The number of rows must be between 1 and 32767.");
  // A refused count must not leak into the parameters; they change once 3 is accepted.
  EXPECT_EQ(size.RowCount, 2);
  insertForm.RowsEdit().SetText(u"3");
  EXPECT_TRUE(insertForm.PressOk());
  EXPECT_EQ(size.RowCount, 3);
  EXPECT_EQ(size.ColumnCount, 5);

  TableCellsDialog cells(TableCellsDialog::Kind::Delete,
                         wp::TableCellOperation::ShiftToTheHorizontally);
  TableCellsDialogForm cellsForm(cells);
  EXPECT_EQ(cellsForm.Operations().Item(2), u"Delete entire row");
  EXPECT_EQ(cellsForm.Operations().ItemIndex(), 0);
  cellsForm.Grab().SavePng(u"delete_cells_dialog.png");
  ExpectNothingClipped(cellsForm);
  // Operations are picked by index: item 2 is the entire row and item 3 the column, and the click
  // reaches the logic before OK.
  cellsForm.Operations().Click(3);
  EXPECT_EQ(cells.Operation(), wp::TableCellOperation::ColumnOperation);
  EXPECT_TRUE(cellsForm.PressOk());

  // One cell: no merging offered.
  wp::SplitTableCellsParameters parameters;
  parameters.IsSelectedCellsSquare = false;
  SplitCellsDialog split(parameters);
  SplitCellsDialogForm splitForm(split, parameters);
  EXPECT_EQ(splitForm.ColumnsEdit().Text(), u"2");
  EXPECT_FALSE(splitForm.MergeBox().Enabled());
  splitForm.Grab().SavePng(u"split_cells_dialog.png");
  ExpectNothingClipped(splitForm);
  splitForm.ShowRefusal = [&](const core::String& message) { refused = message; };
  splitForm.ColumnsEdit().SetText(u"64");
  EXPECT_FALSE(splitForm.PressOk());
  EXPECT_EQ(refused, u"The number of columns must be between 1 and 63.");
  splitForm.ColumnsEdit().SetText(u"3");
  EXPECT_TRUE(splitForm.PressOk());
  EXPECT_EQ(parameters.ColumnsCount, 3);
}

// Turns a link to an address into one to a bookmark. The form writes its result to the variables
// passed to its constructor, so the checks at the end read chosen, source and text rather than the
// dialog.
TEST(DialogFormsTest, HyperlinkWindowShowsTheLinkAndRefusesAnUnknownBookmark) {
  wp::HyperlinkInfo info;
  info.SetNavigateUri(u"https://example.org/report");
  info.SetToolTip(u"The report");
  info.SetTarget(u"_blank");
  HyperlinkDialog dialog(info, u"annual report", {u"Intro", u"Summary"});
  wp::HyperlinkInfo chosen;
  chosen.CopyFrom(info);
  wp::TextToDisplaySource source = wp::TextToDisplaySource::ExistingText;
  core::String text;
  HyperlinkDialogForm form(dialog, u"Edit Hyperlink", chosen, source, text);
  EXPECT_EQ(form.DisplayTextEdit().Text(), u"annual report");
  EXPECT_EQ(form.AddressEdit().Text(), u"https://example.org/report");
  EXPECT_EQ(form.ToolTipEdit().Text(), u"The report");
  EXPECT_EQ(form.TargetBox().Text(), u"_blank");
  ASSERT_EQ(form.BookmarkBox().Count(), 2);
  EXPECT_EQ(form.BookmarkBox().Item(1), u"Summary");
  form.Grab().SavePng(u"hyperlink_dialog.png");
  ExpectNothingClipped(form);

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  // The address is emptied so that the bookmark is what counts; Outro is not in the list of two
  // given to the dialog.
  form.AddressEdit().SetText(u"");
  form.BookmarkBox().SetText(u"Outro");
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, HyperlinkDialog::kUnknownBookmark);
  form.BookmarkBox().SetText(u"Summary");
  form.DisplayTextEdit().SetText(u"the summary");
  EXPECT_TRUE(form.PressOk());
  EXPECT_EQ(chosen.Anchor(), u"Summary");
  EXPECT_EQ(chosen.NavigateUri(), u"");
  EXPECT_EQ(source, wp::TextToDisplaySource::NewText);
  EXPECT_EQ(text, u"the summary");
}

TEST(DialogFormsTest, TablePropertiesWindowShowsEachPageAndTheBordersPreview) {
  using Page = TablePropertiesDialogForm::Page;
  using Width = TablePropertiesDialog::Width;
  // Values not given here stay unset, which the dialog treats as a selection that differs.
  wp::TablePropertiesFormParameters shown;
  shown.TablePreferredWidth = wp::TablePropertiesWidth{wp::WidthUnitType::ModelUnits, 900};
  shown.TableAlignment = wp::RichTextTableRowAlignment::Center;
  shown.TableIndent = 0;
  shown.RowHeight = wp::TablePropertiesHeight{wp::HeightUnitType::Exact, 150};
  // Stored as the opposite of the check box: false here shows as the allow-break box checked.
  shown.RowCantSplit = false;
  shown.RowHeader = false;
  shown.CellVerticalAlignment = wp::VerticalAlignment::Center;
  shown.Borders = wp::TablePropertiesBorders{wp::TablePropertiesBorderSetting::All,
                                             wp::BorderLineStyle::Double, 6, 0xFF0000FFu, false};
  shown.CellShading = 0xFFFFFF00u;
  TablePropertiesDialog dialog(shown, kUnitsPerInch);
  TablePropertiesDialogForm form(dialog);
  EXPECT_TRUE(form.PageButton(Page::Table).Checked());
  EXPECT_TRUE(form.WidthBox(Width::Table).Checked());
  EXPECT_EQ(form.WidthEdit(Width::Table).Text(), u"3\"");
  EXPECT_EQ(form.AlignmentBox().ItemCaption(form.AlignmentBox().ItemIndex()), u"Center");
  // The columns' widths differ: blank.
  EXPECT_FALSE(form.WidthBox(Width::Column).Checked());
  EXPECT_EQ(form.WidthEdit(Width::Column).Text(), u"");
  // A page's controls are visible only while it is shown, so one control from Table and one from
  // Row tell the two apart.
  EXPECT_TRUE(form.AlignmentBox().Visible());
  EXPECT_FALSE(form.HeightEdit().Visible());
  form.Grab().SavePng(u"table_properties_dialog.png");
  ExpectNothingClipped(form);

  const struct {
    Page page;
    const char* png;
  } pages[] = {{Page::Row, "table_properties_row.png"},
               {Page::Column, "table_properties_column.png"},
               {Page::Cell, "table_properties_cell.png"},
               {Page::Borders, "table_properties_borders.png"}};
  // Borders comes last and stays open after the loop; the preview checks below need it on screen.
  // The alignment box belongs to the Table page and so is hidden throughout.
  for (const auto& p : pages) {
    form.PageButton(p.page).Click();
    EXPECT_EQ(form.CurrentPage(), p.page);
    EXPECT_FALSE(form.AlignmentBox().Visible());
    form.Grab().SavePng(core::Utf8ToUtf16(p.png));
  }
  // Controls on pages not shown still hold their values, so they can be read without going back to
  // the page.
  EXPECT_TRUE(form.HeightBox().Checked());
  EXPECT_EQ(form.HeightEdit().Text(), u"0.5\"");
  // The list runs At least, Exactly, so Exact is index 1; for the setting below, None, Box, All
  // makes All index 2.
  EXPECT_EQ(form.HeightRuleBox().ItemIndex(), 1);
  EXPECT_TRUE(form.AllowBreakBox().Checked());
  EXPECT_EQ(form.CellAlignmentBox().ItemCaption(form.CellAlignmentBox().ItemIndex()), u"Center");
  EXPECT_EQ(form.SettingGroup().ItemIndex(), 2);
  EXPECT_EQ(form.StyleBox().ItemCaption(form.StyleBox().ItemIndex()), u"Double");
  EXPECT_EQ(form.LineWidthBox().ItemCaption(form.LineWidthBox().ItemIndex()), u"1 1/2 pt");
  // ARGB blue 0xFF0000FF turns into 0xFF0000 in the button's 0x00BBGGRR order.
  EXPECT_EQ(form.LineColorButton().Color(), 0xFF0000);
  const ui::Snapshot shot = form.Grab();
  EXPECT_TRUE(form.Preview().Visible());
  EXPECT_GT(Colours(shot, form.Preview().BoundsIn(form)), 2u);
  EXPECT_GT(Colours(form.Preview().Render(), {0, 0, 108, 108}), 2u);

  // The controls reach the logic.
  form.SettingGroup().Click(1);
  EXPECT_EQ(dialog.BorderSetting(), wp::TablePropertiesBorderSetting::Box);
  form.ShadingButton().Pick(0x0000FF);
  // The reverse way: the palette's 0x0000FF is red and gets a full alpha byte.
  EXPECT_EQ(dialog.Shading(), 0xFFFF0000u);
  form.WidthBox(Width::Cell).Click();
  // Checking a width that was not given fills in 1", and the change of measure to index 1,
  // Percent, turns it into 100%.
  EXPECT_EQ(form.WidthEdit(Width::Cell).Text(), u"1\"");
  form.MeasureBox(Width::Cell).SetItemIndex(1);
  // Runs the handler, if there is one, so the form learns of the new index.
  if (form.MeasureBox(Width::Cell).OnChange) form.MeasureBox(Width::Cell).OnChange();
  EXPECT_EQ(form.WidthEdit(Width::Cell).Text(), u"100%");
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.HeightEdit().SetText(u"tall");
  // OK checks the height although the Borders page is the one shown.
  EXPECT_FALSE(form.PressOk());
  EXPECT_EQ(refused, u"This is not a valid measurement.");
  form.HeightEdit().SetText(u"1");
  EXPECT_TRUE(form.PressOk());
  EXPECT_TRUE(dialog.Changed());
}

TEST(DialogFormsTest, TablePropertiesWindowShowsMixedRowFlagsIndeterminate) {
  // Rows differing in breaking across pages and in repeating as a header.
  TablePropertiesDialog dialog(wp::TablePropertiesFormParameters{}, kUnitsPerInch);
  // Default parameters leave both flags unset, which opens the boxes in the third state.
  TablePropertiesDialogForm form(dialog);
  EXPECT_TRUE(form.AllowBreakBox().Indeterminate());
  EXPECT_TRUE(form.HeaderBox().Indeterminate());
  form.HeaderBox().Click();
  EXPECT_TRUE(form.PressOk());
  wp::TablePropertiesFormParameters result;
  core::String message;
  ASSERT_TRUE(dialog.Accept(result, message));
  EXPECT_EQ(result.RowHeader, true);
  // The untouched flag comes back unset, so rows that differ are not forced to one value; the
  // clicked one comes back true.
  EXPECT_EQ(result.RowCantSplit, std::nullopt);
}

TEST(DialogFormsTest, BookmarkWindowListsTheBookmarksAndRefusesAnEmptyName) {
  wp::CommandsTestControl control;
  static_cast<wp::PieceTable*>(control.Model().MainPart())->InsertPlainText(0, u"abc def");
  control.View().Print();
  BookmarkDialog dialog(control);
  core::String message;
  const auto never = [](const core::String&) { return false; };
  // Summary goes over "def" and Intro over "abc". They are added in reverse order, so the list
  // showing Intro first proves that it sorts.
  control.Model().GetSelection()->SetInterval(4, 7);
  ASSERT_TRUE(dialog.Add(u"Summary", never, message));
  control.Model().GetSelection()->SetInterval(0, 3);
  ASSERT_TRUE(dialog.Add(u"Intro", never, message));
  // Forgets the two Adds above, so the counts below belong to the window.
  control.Model().History()->Clear();

  BookmarkDialogForm form(dialog, never);
  ASSERT_EQ(form.List().Count(), 2);
  EXPECT_EQ(form.List().Item(0), u"Intro");
  // The window acts through its own buttons, so OK is hidden and Cancel reads Close.
  EXPECT_FALSE(form.OkButton()->Visible());
  EXPECT_EQ(form.CancelButton()->CaptionText(), u"Close");
  form.Grab().SavePng(u"bookmark_dialog.png");
  ExpectNothingClipped(form);

  core::String refused;
  form.ShowRefusal = [&](const core::String& text) { refused = text; };
  // The name box is still empty: the refusal must leave no undo step.
  form.AddButton().Click();
  EXPECT_EQ(refused, BookmarkDialog::kEmptyName);
  EXPECT_EQ(control.Model().History()->Count(), 0);
  form.NameEdit().SetText(u"Closing");
  form.AddButton().Click();
  // A successful Add closes the window with OK, and the whole of it is one undo step.
  EXPECT_EQ(form.GetModalResult(), ui::ModalResult::OK);
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

}  // namespace
}  // namespace qv::apps::docs
