// The Docs ribbon over the editor control, offscreen: every row's command and picture, the
// buttons' states from the commands' UI states (read-only included), the window's commands
// handed in by key, zoom, the context tabs following the selection, and each tab within a
// screen 1,280 pixels wide with no blank picture.
#include "apps/docs/docs_ribbon.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>
#include <set>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_control_dialogs.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/action.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "tests/support/ribbon_look.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
using Id = wp::RichTextCommandId;

class DocsRibbonFixture : public ::testing::Test {
 protected:
  DocsRibbonFixture()
      : model(wp::DocumentModel::CreateNew()),
        control(*model,
                [](wp::RichTextViewType, wp::DocumentModel& m) {
                  auto view = std::make_unique<wp::CommandsTestView>(m);
                  view->Print();
                  return view;
                }),
        story(static_cast<wp::PieceTable*>(model->MainPart())) {
    form.SetSize(1280, 300);
    ribbonWidget.SetParent(form, ui::Align::Top);
    ribbonWidget.SetHeight(128);
    ribbon = std::make_unique<DocsRibbon>(ribbonWidget, control);
  }

  wp::CommandsTestView& View() { return static_cast<wp::CommandsTestView&>(*control.ActiveView()); }
  void Build(const core::String& text) {
    story->InsertPlainText(0, text);
    model->History()->Clear();
    View().Print();
  }
  void Select(int32_t start, int32_t end) {
    model->GetSelection()->SetInterval(start, end);
    View().CaretPosition()->Invalidate();
    ribbon->Update();
  }
  ui::Action& Action(core::StringView caption) {
    ui::Action* action = ribbon->FindAction(caption);
    EXPECT_NE(action, nullptr) << core::U8(core::String(caption));
    static ui::Action none;
    return action ? *action : none;
  }
  bool Shown(DocsRibbonTab tab) { return ribbonWidget.TabVisible(static_cast<int>(tab)); }
  void Activate(DocsRibbonTab tab) { ribbonWidget.SetActiveTab(static_cast<int>(tab)); }

  ui::Form form;
  ui::Ribbon ribbonWidget;
  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  wp::PieceTable* story;
  std::unique_ptr<DocsRibbon> ribbon;
};

TEST_F(DocsRibbonFixture, EveryRowHasItsCommandItsPictureAndItsPlace) {
  const std::set<core::String> windowKeys = {
      u"New",          u"Open",        u"Save",       u"SaveAs",          u"UploadToServer",
      u"ExportToFile", u"ExportToPDF", u"Print",      u"Preview",         u"DefaultMargins",
      u"Shading",      u"Zoom",        u"FontDialog", u"ParagraphDialog", u"Zoom50",
      u"Zoom75",       u"Zoom100",     u"Zoom125",    u"Zoom150",         u"Zoom175",
      u"Zoom200",      u"Styles",      u"TableStyles"};
  const bool themed = ui::ThemeIconExists(u"document-save");
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  std::set<int> tabsUsed;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DocsRibbonRow& row = rows[i];
    SCOPED_TRACE(core::U8(row.Caption));
    tabsUsed.insert(static_cast<int>(row.Tab));
    EXPECT_NE(*row.Caption, u'\0');
    if (row.Id != Id::None && !row.Create)
      EXPECT_NE(control.Commands().Lookup(row.Id), nullptr) << "not in the command table";
    if (row.Create) EXPECT_NE(row.Create(&control), nullptr);
    if (*row.Key) EXPECT_TRUE(windowKeys.count(row.Key)) << "an unknown window key";
    // Each row does something: an editor command, or the window's by key.
    EXPECT_TRUE(row.Id != Id::None || row.Create || *row.Key);
    if (row.Item == DocsRibbonItem::Gallery) {
      EXPECT_EQ(ribbon->RowAction(i), nullptr);
      continue;
    }
    if (row.Item == DocsRibbonItem::FontName || row.Item == DocsRibbonItem::FontSize) {
      EXPECT_NE(ribbon->RowBox(i), nullptr);
      EXPECT_EQ(ribbon->RowButton(i), nullptr);
      continue;
    }
    ASSERT_NE(ribbon->RowButton(i), nullptr);
    if (row.Item == DocsRibbonItem::Launcher) continue;
    EXPECT_FALSE(ui::CommandIconName(row.Icon).empty()) << "not in the icon table";
    if (themed) EXPECT_TRUE(ui::ThemeIconExists(ui::CommandIconName(row.Icon)));
    EXPECT_EQ(ribbon->RowButton(i)->Caption(), row.Caption);
  }
  EXPECT_EQ(tabsUsed.size(), static_cast<size_t>(kDocsRibbonTabCount));
  EXPECT_EQ(ribbonWidget.TabCount(), static_cast<size_t>(kDocsRibbonTabCount));
  EXPECT_EQ(ribbonWidget.Tab(7).Caption(), u"Table Tools");
  // The galleries' places, and no other.
  EXPECT_EQ(&ribbon->GalleryPlace(u"Styles"), &ribbon->GalleryPlace(u"Styles"));
  EXPECT_NE(&ribbon->GalleryPlace(u"Styles"), &ribbon->GalleryPlace(u"TableStyles"));
  EXPECT_THROW(ribbon->GalleryPlace(u"Pictures"), std::out_of_range);
}

TEST_F(DocsRibbonFixture, TheFontBoxesShowAndSetTheSelectionsFontNameAndSize) {
  Build(u"plain words here");
  ui::ComboBox* name = nullptr;
  ui::ComboBox* size = nullptr;
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Item == DocsRibbonItem::FontName) name = ribbon->RowBox(i);
    if (rows[i].Item == DocsRibbonItem::FontSize) size = ribbon->RowBox(i);
  }
  ASSERT_TRUE(name && size);
  ASSERT_GT(name->Count(), 0) << "no installed font";
  const core::String run = story->Runs().GetItem(0)->FontName();
  // The box shows the run's family, installed or not (a new document's may be neither).
  const core::String shownRun = run;
  // The families in alphabetical order: a family comes before the longer ones it begins, so
  // a name typed into the list finds its own.
  if (name->IndexOfCode(u"DejaVu Sans") >= 0 && name->IndexOfCode(u"DejaVu Sans Mono") >= 0)
    EXPECT_LT(name->IndexOfCode(u"DejaVu Sans"), name->IndexOfCode(u"DejaVu Sans Mono"));
  Select(0, 5);
  EXPECT_EQ(name->Text(), shownRun);
  // A family and a size chosen in the boxes go onto the selected word.
  const core::String other = name->ItemCaption(name->ItemCaption(0) == run ? 1 : 0);
  name->UserSetText(other);
  size->UserSetText(u"20");
  EXPECT_EQ(story->Runs().GetItem(0)->FontName(), other);
  EXPECT_EQ(story->Runs().GetItem(0)->DoubleFontSize(), 40);
  EXPECT_EQ(name->Text(), other);
  EXPECT_EQ(size->Text(), u"20");
  // The rest of the text keeps its own.
  Select(8, 9);
  EXPECT_EQ(name->Text(), shownRun);
}

TEST_F(DocsRibbonFixture, ButtonsFollowTheUIStatesAndReadOnlyDisablesEditing) {
  Build(u"plain bold");
  Select(6, 10);
  Action(u"Bold").Execute();
  EXPECT_TRUE(Action(u"Bold").Checked());
  // The caret in plain text: Bold not pressed, nothing to cut; left-aligned text.
  Select(2, 2);
  EXPECT_FALSE(Action(u"Bold").Checked());
  EXPECT_FALSE(Action(u"Cut").Enabled());
  EXPECT_TRUE(Action(u"Align Left").Checked());
  EXPECT_FALSE(Action(u"Center").Checked());
  // Over the bold word again: pressed; the run made it one undo step.
  Select(7, 9);
  EXPECT_TRUE(Action(u"Bold").Checked());
  EXPECT_TRUE(Action(u"Cut").Enabled());
  EXPECT_TRUE(Action(u"Undo").Enabled());
  Action(u"Undo").Execute();
  Select(7, 9);
  EXPECT_FALSE(Action(u"Bold").Checked());

  // Refresh updates only after something changed: a toggle without a move of the caret.
  Select(0, 5);
  EXPECT_FALSE(Action(u"Bold").Checked());
  control.ExecuteCommand(Id::ToggleFontItalic);
  ribbon->Refresh();
  EXPECT_TRUE(Action(u"Italic").Checked());
  Action(u"Italic").SetChecked(false);
  ribbon->Refresh();  // nothing changed since: left as it is
  EXPECT_FALSE(Action(u"Italic").Checked());
  model->GetSelection()->SetInterval(2, 4);
  ribbon->Refresh();
  EXPECT_TRUE(Action(u"Italic").Checked());

  // Read-only: the editing commands go grey, reading ones stay.
  control.SetReadOnly(true);
  ribbon->Update();
  for (const char16_t* caption : {u"Bold", u"Cut", u"Paste", u"Bullets", u"Align Left"})
    EXPECT_FALSE(Action(caption).Enabled()) << core::U8(caption);
  for (const char16_t* caption : {u"Copy", u"Find"})
    EXPECT_TRUE(Action(caption).Enabled()) << core::U8(caption);
  Activate(DocsRibbonTab::Insert);
  EXPECT_FALSE(Action(u"Table").Enabled());
  EXPECT_FALSE(Action(u"Page Break").Enabled());
  Activate(DocsRibbonTab::View);
  EXPECT_TRUE(Action(u"Print Layout").Enabled());
  EXPECT_TRUE(Action(u"Print Layout").Checked());
  // A disabled button runs nothing.
  Activate(DocsRibbonTab::Home);
  Select(0, 5);
  Action(u"Bold").Execute();
  control.SetReadOnly(false);
  Select(0, 5);
  EXPECT_FALSE(Action(u"Bold").Checked());
}

TEST_F(DocsRibbonFixture, WindowCommandsRunByKeyAndTakeOverTheLaunchers) {
  Build(u"text");
  // Not handed in yet: disabled, and a click runs nothing.
  EXPECT_FALSE(Action(u"Save").Enabled());
  int saved = 0, fontDialogs = 0;
  bool readOnly = false;
  ribbon->SetWindowCommand(
      u"Save", [&] { ++saved; }, [&] { return !readOnly; });
  EXPECT_TRUE(Action(u"Save").Enabled());
  Action(u"Save").Execute();
  EXPECT_EQ(saved, 1);
  readOnly = true;
  ribbon->Update();
  EXPECT_FALSE(Action(u"Save").Enabled());
  Action(u"Save").Execute();
  EXPECT_EQ(saved, 1);
  // Checked from the window: Default Margins shown pressed.
  bool margins = false;
  ribbon->SetWindowCommand(
      u"DefaultMargins", [&] { margins = true; }, {}, [&] { return margins; });
  Activate(DocsRibbonTab::PageLayout);
  EXPECT_FALSE(Action(u"Default Margins").Checked());
  Action(u"Default Margins").Execute();
  EXPECT_TRUE(Action(u"Default Margins").Checked());

  // The Font group's launcher opens the control's font form, or the window's dialog.
  Activate(DocsRibbonTab::Home);
  ui::Button* launcher = nullptr;
  for (size_t i = 0; i < DocsRibbonRows().size(); ++i)
    if (DocsRibbonRows()[i].Key == core::StringView(u"FontDialog")) launcher = ribbon->RowButton(i);
  ASSERT_NE(launcher, nullptr);
  launcher->Click();
  EXPECT_EQ(control.ValueFormsShown.size() + control.FormsShown.size(), 1u);
  ribbon->SetWindowCommand(u"FontDialog", [&] { ++fontDialogs; });
  launcher->Click();
  EXPECT_EQ(fontDialogs, 1);
  EXPECT_EQ(control.ValueFormsShown.size() + control.FormsShown.size(), 1u);

  // A command that closes the window takes the ribbon with it: nothing is touched after.
  ribbon->SetWindowCommand(u"New", [&] { ribbon.reset(); });
  Action(u"New").Execute();
  EXPECT_EQ(ribbon, nullptr);
}

TEST_F(DocsRibbonFixture, TheButtonsShowTheirKeysButLeaveThemToTheEditorAndTheWindow) {
  Build(u"text");
  int saved = 0;
  ribbon->SetWindowCommand(u"Save", [&] { ++saved; });
  form.Show();
  QWidget* window = ui::NativeWidget(form);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // A key the ribbon answered would go past the editor's key table (and a disabled button
  // would swallow it): the window and the editor answer them.
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(saved, 0);
  for (size_t i = 0; i < DocsRibbonRows().size(); ++i) {
    const core::StringView caption = DocsRibbonRows()[i].Caption;
    if (caption == u"Save") EXPECT_EQ(ribbon->RowButton(i)->ToolTipText(), u"Save (Ctrl+S)");
    if (caption == u"Undo") EXPECT_EQ(ribbon->RowButton(i)->ToolTipText(), u"Undo (Ctrl+Z)");
  }
}

TEST_F(DocsRibbonFixture, ZoomButtonsSetTheViewsZoomAndShowItPressed) {
  Build(u"text");
  Activate(DocsRibbonTab::View);
  EXPECT_TRUE(Action(u"100 %").Checked());
  int changes = 0;
  control.OnChanged = [&] { ++changes; };
  Action(u"150 %").Execute();
  EXPECT_FLOAT_EQ(control.ActiveView()->ZoomFactor(), 1.5f);
  EXPECT_TRUE(Action(u"150 %").Checked());
  EXPECT_FALSE(Action(u"100 %").Checked());
  EXPECT_GE(changes, 1);
  Action(u"50 %").Execute();
  EXPECT_FLOAT_EQ(control.ActiveView()->ZoomFactor(), 0.5f);
  // The window's zoom takes over where it hands one in.
  int windowZoom = 0;
  ribbon->SetWindowCommand(u"Zoom200", [&] { ++windowZoom; });
  Action(u"200 %").Execute();
  EXPECT_EQ(windowZoom, 1);
  EXPECT_FLOAT_EQ(control.ActiveView()->ZoomFactor(), 0.5f);
}

TEST_F(DocsRibbonFixture, ContextTabsAppearAndGoWithTheSelection) {
  Build(u"before the table");
  story->InsertParagraph(story->DocumentEndLogPosition());
  wp::Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2);
  model->History()->Clear();
  View().Print();
  const int32_t cell = story->Paragraphs()
                           .GetItem(table->Rows().Items(1)->Cells().Items(1)->StartParagraphIndex())
                           ->LogPosition();
  for (DocsRibbonTab tab :
       {DocsRibbonTab::PictureTools, DocsRibbonTab::HeaderFooterTools, DocsRibbonTab::TableTools})
    EXPECT_FALSE(Shown(tab));
  // In a cell: Table Tools, with its commands enabled there.
  Select(cell, cell);
  model->GetSelection()->SetStartCell(cell);
  model->GetSelection()->UpdateTableSelectionEnd(cell, false);
  ribbon->Update();
  EXPECT_TRUE(Shown(DocsRibbonTab::TableTools));
  EXPECT_FALSE(Shown(DocsRibbonTab::PictureTools));
  Activate(DocsRibbonTab::TableTools);
  EXPECT_EQ(ribbonWidget.ActiveTab(), static_cast<int>(DocsRibbonTab::TableTools));
  EXPECT_TRUE(Action(u"Insert Below").Enabled());
  Action(u"Insert Below").Execute();
  EXPECT_EQ(table->Rows().Count(), 3);
  // Insert Cells and Delete Cells ask their forms; OK inserts cells (as the form's choice
  // shifts them) and deletes them.
  core::String asked;
  control.EnableDialogs().RunModal = [&](DialogForm& f) {
    asked += f.Caption() + u";";
    return true;
  };
  const auto cells = [&] {
    int32_t n = 0;
    for (int32_t r = 0; r < table->Rows().Count(); ++r)
      n += table->Rows().Items(r)->Cells().Count();
    return n;
  };
  const int32_t before = cells();
  Select(cell, cell);
  ASSERT_TRUE(Action(u"Insert Cells...").Enabled());
  Action(u"Insert Cells...").Execute();
  EXPECT_GT(cells(), before);
  const int32_t inserted = cells();
  Select(cell, cell);
  Action(u"Delete Cells...").Execute();
  EXPECT_LT(cells(), inserted);
  EXPECT_EQ(asked, u"Insert Cells;Delete Cells;");
  // Out of the table: the tab goes and Home becomes active.
  Select(2, 2);
  EXPECT_FALSE(Shown(DocsRibbonTab::TableTools));
  EXPECT_EQ(ribbonWidget.ActiveTab(), static_cast<int>(DocsRibbonTab::Home));
  // Another tab stays active when a context tab goes.
  Select(cell, cell);
  Activate(DocsRibbonTab::Review);
  Select(2, 2);
  EXPECT_EQ(ribbonWidget.ActiveTab(), static_cast<int>(DocsRibbonTab::Review));

  // A floating object selected: Picture Tools, and no Table Tools even inside a cell.
  wp::FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(cell);
  run->GetFloatingObjectProperties().SetActualSize({1440, 1440});
  View().Print();
  Select(cell, cell + 1);
  EXPECT_TRUE(Shown(DocsRibbonTab::PictureTools));
  EXPECT_FALSE(Shown(DocsRibbonTab::TableTools));
  Activate(DocsRibbonTab::PictureTools);
  EXPECT_TRUE(Action(u"Behind Text").Enabled());
  Select(0, 0);
  EXPECT_FALSE(Shown(DocsRibbonTab::PictureTools));

  // In the header: Header & Footer Tools until it is closed.
  Activate(DocsRibbonTab::Insert);
  Action(u"Header").Execute();
  EXPECT_TRUE(model->GetActivePieceTableCore()->ContentType()->IsHeaderFooter());
  EXPECT_TRUE(Shown(DocsRibbonTab::HeaderFooterTools));
  Activate(DocsRibbonTab::HeaderFooterTools);
  EXPECT_TRUE(Action(u"Close Header and Footer").Enabled());
  Action(u"Close Header and Footer").Execute();
  EXPECT_FALSE(Shown(DocsRibbonTab::HeaderFooterTools));
  EXPECT_EQ(ribbonWidget.ActiveTab(), static_cast<int>(DocsRibbonTab::Home));
}

// Insert → Picture puts the picture in line with the text at the caret. Selected, it shows
// Picture Tools: its wrapping, position and layout options enabled (they float it), its
// stacking only once it floats.
TEST_F(DocsRibbonFixture, APictureComesInLineAtTheCaretWithItsLayoutCommands) {
  Build(u"before after");
  test::TempDir dir;
  const std::vector<uint8_t> png = platform::imaging::EncodeImage(
      platform::imaging::Bitmap(40, 20, platform::imaging::MakeArgb(20, 120, 200)),
      platform::imaging::ImageFormat::Png, {});
  struct PictureChooser : ui::FileDialogPresenter {
    core::String file;
    core::String PresentOpen(const ui::OpenDialogRequest&) override { return file; }
  } chooser;
  chooser.file = dir.Write(u"dot.png", std::string(png.begin(), png.end()));
  ui::FileDialogPresenter* previous = ui::SetFileDialogPresenter(&chooser);
  control.EnableDialogs();
  Select(7, 7);
  Activate(DocsRibbonTab::Insert);
  Action(u"Picture").Execute();
  ui::SetFileDialogPresenter(previous);
  View().Print();
  Select(7, 8);
  ASSERT_TRUE(model->GetSelection()->IsInlinePictureSelected());
  EXPECT_EQ(story->Runs().Count(), 4) << "text, picture, text, paragraph mark";
  EXPECT_TRUE(Shown(DocsRibbonTab::PictureTools));
  Activate(DocsRibbonTab::PictureTools);
  for (const char16_t* caption :
       {u"Square", u"Top and Bottom", u"In Front of Text", u"Top Left", u"Layout Options..."})
    EXPECT_TRUE(Action(caption).Enabled()) << core::U8(core::String(caption));
  EXPECT_FALSE(Action(u"Bring to Front").Enabled());
  Action(u"Square").Execute();
  EXPECT_TRUE(model->GetSelection()->IsFloatingObjectSelected());
  EXPECT_TRUE(Action(u"Bring to Front").Enabled());
  EXPECT_TRUE(Action(u"Square").Checked());
}

TEST_F(DocsRibbonFixture, EachTabFitsAScreen1280PixelsWideWithEveryPictureShown) {
  Build(u"text");
  form.Show();
  // The context tabs are shown by hand here: the selection would hide them again.
  ribbonWidget.OnActiveTabChanged = nullptr;
  for (int t = 0; t < kDocsRibbonTabCount; ++t) {
    const auto tab = static_cast<DocsRibbonTab>(t);
    SCOPED_TRACE(core::U8(DocsRibbonTabCaption(tab)));
    ribbonWidget.SetTabVisible(t, true);
    Activate(tab);
    ui::RibbonTab& page = ribbon->Tab(tab);
    ASSERT_GT(page.GroupCount(), 0u);
    // Each button as wide on a screen of 1,280 pixels as on a wider one: none squeezed.
    std::vector<int> wide;
    form.SetSize(1800, 300);
    ui::ProcessEvents();
    for (size_t g = 0; g < page.GroupCount(); ++g)
      for (ui::Button* b : page.Group(g).Buttons()) wide.push_back(b->Width());
    form.SetSize(1280, 300);
    ui::ProcessEvents();
    size_t at = 0;
    for (size_t g = 0; g < page.GroupCount(); ++g)
      for (ui::Button* b : page.Group(g).Buttons()) {
        EXPECT_EQ(b->Width(), wide[at++]) << core::U8(b->Caption());
        const ui::Rect r = b->BoundsIn(form);
        EXPECT_LE(r.Left + r.Width, 1280) << core::U8(b->Caption());
      }
    const ui::Rect last = page.Group(page.GroupCount() - 1).Panel().BoundsIn(form);
    EXPECT_LE(last.Left + last.Width, 1280);
    if (getenv("QV_RIBBON_SHOT"))
      form.Grab().SavePng(u"/tmp/ribbon_" + core::String(1, u'0' + t) + u".png");
    if (ui::ThemeIconExists(u"document-save"))
      EXPECT_EQ(test::BlankRibbonIcons(ribbonWidget, form, form.Grab()),
                std::vector<core::String>{});
  }
}

}  // namespace
}  // namespace qv::apps::docs
