// The Docs settings: the five keys read and written, the derived alignment and paper kind
// (any letter case, an unknown text keeping the previous value), the defaults they put
// into a new document, and the backstage Settings sheet with Save Settings and its wheel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/docs/docs_designer.h"
#include "apps/docs/docs_settings.h"
#include "apps/docs/docs_settings_page.h"
#include "apps/docs/docs_window_commands.h"
#include "apps/docs/rich_text_control.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::apps::docs {
namespace {

using core::String;
using Align = wp::RichTextParagraphAlignment;
using Kind = wp::RichTextPaperKind;

// A designer without a window, its data root in a temporary folder.
class DocsSettingsFixture : public ::testing::Test {
 protected:
  // Members are built in the order declared, and these three need it: the folder exists before the
  // variable names a path in it, and the variable is set before a designer is made that may look
  // up its configuration folder.
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  std::unique_ptr<DocsFormDesigner> designer = std::make_unique<DocsFormDesigner>(nullptr);

  // Asks the current designer each time, because WriteKeys replaces it. A reference kept from an
  // earlier call would dangle after that.
  DocsFormDesignerSettings& S() { return designer->Settings(); }
  // The settings file with the keys of section "app", then a fresh window's settings.
  void WriteKeys(const std::vector<std::pair<String, String>>& keys) {
    S().Save();  // makes the folder
    core::IniFile ini(S().SettingsFilePath());
    for (const auto& [key, value] : keys) ini.WriteString(u"app", key, value);
    ini.UpdateFile();
    // An unknown text keeps the value already derived, so keys loaded into the old designer could
    // be hidden by what an earlier load left. A new one starts with nothing carried over.
    designer = std::make_unique<DocsFormDesigner>(nullptr);
    S().Load();
  }
  static wp::Section& Section0(wp::DocumentModel& model) {
    // The cast is unchecked. It relies on the model having a first section and on its being a
    // wp::Section.
    return *static_cast<wp::Section*>(model.Sections()->Items(0));
  }
  // Reads the default paragraph style and not a paragraph, since that is where
  // ApplyDocumentDefaults puts the alignment.
  static Align NormalAlignment(wp::DocumentModel& model) {
    return wp::GetStylesContainer(&model)
        .ParagraphStyles()
        .GetDefaultItem()
        ->GetParagraphProperties()
        .Alignment();
  }
};

TEST_F(DocsSettingsFixture, DefaultsGiveATimesJustifiedA4PortraitDocumentWithInchMargins) {
  S().Load();  // no file yet
  EXPECT_EQ(S().FontName, u"Times New Roman");
  EXPECT_EQ(S().FontSize, 14);
  EXPECT_EQ(S().RichTextTextAlign, Align::Justify);
  EXPECT_EQ(S().RichTextPaperKind, Kind::A4);
  EXPECT_TRUE(S().PagePortrait);

  auto model = wp::DocumentModel::CreateNew();
  ApplyDocumentDefaults(*model, S());
  EXPECT_EQ(model->DefaultCharacterProperties().FontName(), u"Times New Roman");
  // The model counts font sizes in half points, so 14 points are held as 28.
  EXPECT_EQ(model->DefaultCharacterProperties().DoubleFontSize(), 28);
  EXPECT_EQ(NormalAlignment(*model), Align::Justify);
  const wp::SectionPage& page = Section0(*model).Page();
  // Paper sizes are calculated in twips. Converting them with the model's own converter keeps the
  // comparison right whatever unit the model uses.
  const core::Size a4 = model->GetUnitConverter()->TwipsToModelUnits(
      wp::PaperSizeCalculator::CalculatePaperSize(Kind::A4));
  EXPECT_EQ(page.PaperKind(), Kind::A4);
  EXPECT_FALSE(page.Landscape());
  EXPECT_EQ(page.Width(), a4.Width);
  EXPECT_EQ(page.Height(), a4.Height);
  const wp::SectionMargins& margins = Section0(*model).Margins();
  // An inch is 72 points of 20 twips each, hence 1440.
  const int32_t inch = model->GetUnitConverter()->TwipsToModelUnits(1440);
  for (int32_t side : {margins.Top(), margins.Bottom(), margins.Left(), margins.Right()})
    EXPECT_EQ(side, inch);
  EXPECT_TRUE(HasDefaultMargins(*model));
}

TEST_F(DocsSettingsFixture, TextAlignIsReadInAnyCaseAndAnUnknownValueLeavesLeftOnAFreshWindow) {
  const struct {
    const char16_t* text;
    Align expected;
  } cases[] = {{u"Center", Align::Center},   {u"CENTER", Align::Center},
               {u"cEnTeR", Align::Center},   {u"Right", Align::Right},
               {u"JUSTIFY", Align::Justify}, {u"left", Align::Left},
               {u"middle", Align::Left},     {u"", Align::Left}};
  for (const auto& c : cases) {
    // Left is what a new designer holds before any text is recognised, not the default for a file
    // without the key: loading with no file gives Justify. "middle" is read from the file but
    // matches nothing, so Left remains.
    WriteKeys({{u"TextAlign", c.text}});
    EXPECT_EQ(S().RichTextTextAlign, c.expected) << core::U8(c.text);
    auto model = wp::DocumentModel::CreateNew();
    ApplyDocumentDefaults(*model, S());
    EXPECT_EQ(NormalAlignment(*model), c.expected) << core::U8(c.text);
  }
  // An unknown text after a known one keeps the known value.
  S().TextAlign = u"Right";
  S().PageSize = u"LETTER";
  // Assigning the texts alone does not change the enum values; this call derives them. Here it
  // gives Right and Letter, and the second call finds neither "middle" nor "a5" known, so both
  // stay.
  S().UpdateDerived();
  S().TextAlign = u"middle";
  S().PageSize = u"a5";
  S().UpdateDerived();
  EXPECT_EQ(S().RichTextTextAlign, Align::Right);
  EXPECT_EQ(S().RichTextPaperKind, Kind::Letter);
}

TEST_F(DocsSettingsFixture, PagePortraitZeroGivesLandscapePagesOfTheChosenPaper) {
  WriteKeys({{u"PagePortrait", u"0"}, {u"PageSize", u"Letter"}});
  EXPECT_FALSE(S().PagePortrait);
  EXPECT_EQ(S().RichTextPaperKind, Kind::Letter);
  auto model = wp::DocumentModel::CreateNew();
  ApplyDocumentDefaults(*model, S());
  const wp::SectionPage& page = Section0(*model).Page();
  // Letter is 12240 by 15840 twips in portrait, so the landscape page checked below is 15840 wide
  // and 12240 high, in model units.
  const core::Size letter = model->GetUnitConverter()->TwipsToModelUnits(
      wp::PaperSizeCalculator::CalculatePaperSize(Kind::Letter));
  EXPECT_TRUE(page.Landscape());
  EXPECT_EQ(page.PaperKind(), Kind::Letter);
  EXPECT_EQ(page.Width(), letter.Height);  // laid out: the long side across
  EXPECT_EQ(page.Height(), letter.Width);

  // Applied again (a new document over the same model), the page stays as it is.
  ApplyDocumentDefaults(*model, S());
  // Swapping the sides on each call would turn the page back to 12240 twips wide here while it was
  // still marked landscape.
  EXPECT_EQ(page.Width(), letter.Height);
  EXPECT_TRUE(page.Landscape());
}

TEST_F(DocsSettingsFixture, AnUnknownPaperOnAFreshWindowLeavesTheDocumentsPaper) {
  WriteKeys({{u"PageSize", u"tabloid"}});
  auto model = wp::DocumentModel::CreateNew();
  const wp::SectionPage& page = Section0(*model).Page();
  // The size and kind are copied first because page refers to the live section and would show any
  // change made by the call below.
  const core::Size before{page.Width(), page.Height()};
  const Kind kind = page.PaperKind();
  ApplyDocumentDefaults(*model, S());
  EXPECT_EQ(page.PaperKind(), kind);
  EXPECT_EQ(page.Width(), before.Width);
  EXPECT_EQ(page.Height(), before.Height);
}

TEST_F(DocsSettingsFixture, FontSizesTheModelCannotHoldAreBroughtIntoItsRange) {
  // The second number is in half points. The range is 2 to 3276, or 1 to 1638 points: -5 and 0
  // rise to 2, 5000 would double to 10000 and is cut to 3276, and 11 passes through as 22. Twice
  // 2147483647 does not fit in 32 bits, so that case also guards against doubling before limiting.
  const struct {
    int32_t points, doubled;
  } cases[] = {{-5, 2}, {0, 2}, {5000, 3276}, {2147483647, 3276}, {11, 22}};
  for (const auto& c : cases) {
    S().FontSize = c.points;
    auto model = wp::DocumentModel::CreateNew();
    ASSERT_NO_THROW(ApplyDocumentDefaults(*model, S())) << c.points;
    EXPECT_EQ(model->DefaultCharacterProperties().DoubleFontSize(), c.doubled) << c.points;
  }
}

TEST_F(DocsSettingsFixture, SavedSettingsReadBackInANewWindow) {
  S().FontName = u"DejaVu Sans";
  S().FontSize = 11;
  S().TextAlign = u"center";
  S().PageSize = u"letter";
  S().PagePortrait = false;
  S().LanguageCode = u"srb";
  S().Save();
  // The file's text is checked as well as the reloaded values, since a wrong key name used by both
  // Save and Load would still read back correctly. Note that LanguageCode is stored under
  // "language" and false as 0.
  const std::string text = test::ReadFile(S().SettingsFilePath());
  for (const char* line : {"FontName=DejaVu Sans", "FontSize=11", "TextAlign=center",
                           "PageSize=letter", "PagePortrait=0", "language=srb"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  designer = std::make_unique<DocsFormDesigner>(nullptr);
  // Load also derives the alignment and paper kind from the lower-case texts; no separate
  // UpdateDerived call is needed.
  S().Load();
  EXPECT_EQ(S().FontName, u"DejaVu Sans");
  EXPECT_EQ(S().FontSize, 11);
  EXPECT_EQ(S().RichTextTextAlign, Align::Center);
  EXPECT_EQ(S().RichTextPaperKind, Kind::Letter);
  EXPECT_FALSE(S().PagePortrait);
}

TEST_F(DocsSettingsFixture, ClosingAsksOnlyWhenTheDocumentModelReportsChanges) {
  // Every question answered with one button.
  test::MessageDialogRecorder answers;
  // No lets the window close without saving, while Cancel further down keeps it open.
  answers.Result = platform::ui::ModalResult::No;
  auto model = wp::DocumentModel::CreateNew();
  RichTextControl control(*model, [](wp::RichTextViewType, wp::DocumentModel& m) {
    return std::make_unique<wp::CommandsTestView>(m);
  });
  designer = std::make_unique<DocsFormDesigner>(nullptr, &control);
  EXPECT_EQ(designer->GetRichTextControl(), &control);
  // Both accessors must give the same object, or code holding the base class would read other
  // settings than the ones changed here.
  EXPECT_EQ(&designer->Settings(), &designer->BaseFormDesigner::Settings());

  EXPECT_TRUE(designer->CheckDocumentClosing());  // unchanged: no question
  EXPECT_EQ(answers.Requests.size(), 0u);
  // The change is marked on the model, not on the designer, so the question depends on the
  // designer asking its control's document.
  model->SetModified(true);
  EXPECT_TRUE(designer->CheckDocumentClosing());  // answered No
  EXPECT_EQ(answers.Requests.size(), 1u);
  // Answering No does not clear the modified state, so the next closing asks again.
  EXPECT_TRUE(designer->Modified());
  answers.Result = platform::ui::ModalResult::Cancel;
  EXPECT_FALSE(designer->CheckDocumentClosing());
  // Read-only: closes without asking.
  designer->SetReadOnlyMode(true);
  // The document is still modified here, so only the read-only mode prevents a third question. The
  // two counted below are those answered No and Cancel.
  EXPECT_TRUE(designer->CheckDocumentClosing());
  EXPECT_EQ(answers.Requests.size(), 2u);
}

// The Settings sheet in a window of its own.
class DocsSettingsPageFixture : public DocsSettingsFixture {
 protected:
  platform::ui::Form form;
  platform::ui::Container sheet;
  DocsSettingsPage page;

  void SetUp() override {
    sheet.SetParent(form, platform::ui::Align::Client);
    form.SetClientSize(480, 320);
    page.Build(sheet);
    // The page has no settings of its own, so the handler passes them in. S() is evaluated at the
    // click and therefore finds the designer WriteKeys made after this setup.
    page.OnSaveSettings = [this] { page.SaveSettings(S()); };
  }
};

TEST_F(DocsSettingsPageFixture, ShowsTheSettingsAndSaveSettingsWritesTheChoices) {
  WriteKeys({{u"TextAlign", u"Center"},
             {u"PageSize", u"letter"},
             {u"PagePortrait", u"0"},
             {u"FontSize", u"12"}});
  page.ShowSettings(S());
  EXPECT_EQ(page.FontName().Text(), u"Times New Roman");
  EXPECT_EQ(page.FontSize().Value(), 12);
  // The choices are known by position: alignment 1 is center and 2 right, paper 0 is A4 and 1
  // Letter, orientation 0 is portrait and 1 landscape.
  EXPECT_EQ(page.Alignment().ItemIndex(), 1);
  EXPECT_EQ(page.Paper().ItemIndex(), 1);
  EXPECT_EQ(page.Orientation().ItemIndex(), 1);

  page.FontName().SetText(u"DejaVu Serif");
  page.FontSize().UserSetValue(16);
  page.Alignment().Click(2);
  page.Paper().Click(0);
  page.Orientation().Click(0);
  // The click runs OnSaveSettings, and SaveSettings takes the values from the controls, derives
  // the enum values and writes the file.
  page.SaveButton().Click();
  EXPECT_EQ(S().TextAlign, u"right");
  EXPECT_EQ(S().RichTextTextAlign, Align::Right);
  EXPECT_EQ(S().PageSize, u"a4");
  EXPECT_EQ(S().RichTextPaperKind, Kind::A4);
  EXPECT_TRUE(S().PagePortrait);
  const std::string text = test::ReadFile(S().SettingsFilePath());
  for (const char* line :
       {"FontName=DejaVu Serif", "FontSize=16", "TextAlign=right", "PageSize=a4", "PagePortrait=1"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  // A choice not made leaves its setting.
  page.Alignment().SetItemIndex(-1);
  // An index of -1 means nothing is chosen. The setting is then turned to false, unlike the
  // portrait choice saved before, so a stale or default choice written by ReadSettings would show
  // up as true.
  page.Orientation().SetItemIndex(-1);
  S().PagePortrait = false;
  page.ReadSettings(S());
  EXPECT_EQ(S().TextAlign, u"right");
  EXPECT_FALSE(S().PagePortrait);

  form.ShowWindow();
  // Pending layout and paint events are handled before the picture is taken.
  platform::ui::ProcessEvents();
  const platform::ui::Snapshot shot = form.Grab();
  ASSERT_GT(shot.Width, 0);
  if (const char* keep = std::getenv("QV_DOCS_SCREENSHOT")) shot.SavePng(core::U16(keep));
}

TEST_F(DocsSettingsPageFixture, TheWheelScrollsFiveIncrementsANotch) {
  // The low window leaves the column taller than its visible part; without that there would be
  // nothing to scroll.
  form.SetClientSize(480, 120);
  form.ShowWindow();
  platform::ui::ProcessEvents();
  platform::ui::ScrollBox& column = page.Column();
  ASSERT_GT(column.VertRange(), 80);
  column.SetVertPosition(0);
  // A notch is 120 units and a negative delta scrolls down, so the position goes from 0 to 5
  // increments. The next turn of -240 adds 10 to make 15, and 120 takes 5 back to leave 10.
  EXPECT_TRUE(column.MouseWheel(-120));
  EXPECT_EQ(column.VertPosition(), 5 * column.VertIncrement());
  column.MouseWheel(-240);  // two notches
  EXPECT_EQ(column.VertPosition(), 15 * column.VertIncrement());
  column.MouseWheel(120);
  EXPECT_EQ(column.VertPosition(), 10 * column.VertIncrement());
}

}  // namespace
}  // namespace qv::apps::docs
