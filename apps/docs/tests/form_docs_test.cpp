// The Docs window offscreen, as its user meets it: a damaged DOCX opened from the suite and
// from the window, a save that fails, Export to file followed by Save, the commands read-only
// mode refuses, and the settings that shape new documents; dialogs answered by the test.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/docs/docs_connector.h"
#include "apps/docs/docs_designer_helper.h"
#include "apps/docs/docs_files.h"
#include "apps/docs/docs_ribbon.h"
#include "apps/docs/docs_window_commands.h"
#include "apps/docs/form_docs.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "core/file_utils.h"
#include "core/text_file.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/application.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/info_bar.h"
#include "platform/ui/input_events.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/ribbon_gallery.h"
#include "platform/ui/tab_strip.h"
#include "shell/connector_factories.h"
#include "shell/office_designer.h"
#include "shell/office_form.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tables/table_styles_container.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
using core::String;

// The main text of the window's document.
String Text(FormDocs& form) {
  auto& story = *static_cast<wp::PieceTable*>(form.DocumentModel().MainPart());
  return story.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&story, 0),
                            wp::DocumentModelPosition::FromDocumentEnd(&story));
}

bool Contains(const String& text, const String& part) {
  return text.find(part) != String::npos;
}

std::vector<String> Recent(FormDocs& form) {
  return core::LoadLinesUtf8(form.Designer().Settings().RecentFilesPath());
}

// The suite's main window with Docs as its only application, over a temporary home and
// roaming folder.
class FormDocsShell : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::ScopedEnv home{"HOME", core::U8(dir.File(u"home")).c_str()};
  test::MessageDialogRecorder dialogs;
  FormDocsFileDialogs files;
  shell::ConnectorFactories apps;
  std::unique_ptr<shell::FormQVOffice> suite;

  FormDocsShell() {
    core::ForceDirectories(dir.File(u"home"));
    apps.Register(1, {[] { return std::make_unique<DocsApplication>(); },
                      [] { return std::make_unique<DocsConnector>(); }});
    suite = std::make_unique<shell::FormQVOffice>(apps, std::vector<String>{});
  }
  ~FormDocsShell() override {
    suite.reset();
    ui::ProcessEvents();
  }
  shell::OfficeFormDesignerHelper& Host() { return suite->Helper(); }
  String Caption(int tab) { return suite->ChromeTabs.Tab(tab).Caption(); }
  FormDocs& Window(int tab) {
    return *static_cast<DocsConnector*>(Host().TagOf(tab)->Connector.get())->Window();
  }
};

// One message names the file and says what is wrong with it; a file opened from the suite
// takes its tab with it, one opened from a window's Open leaves a new document there.
// A protected DOCX from the suite: its tab and window come first, then the question that
// names the file; cancelling it takes the tab away again.
TEST_F(FormDocsShell, APasswordIsAskedOverTheWindowForTheFileItNames) {
  const String path = dir.File(u"home/secret.docx");
  {
    auto server = wp::InternalRichTextDocumentServer::Create();
    server->SetText(u"The secret plan");
    server->GetDocumentModel()->EncryptionProperties().SetPassword(u"tulip");
    DocsSaveDocumentFile(*server, path);
  }
  ASSERT_TRUE(DocsIsPasswordProtected(path));
  Host().OpenFile(path);
  EXPECT_TRUE(dialogs.Inputs.empty());  // not before the window
  ASSERT_EQ(suite->ChromeTabs.Count(), 2);
  dialogs.InputTexts = {std::nullopt};
  ui::ProcessEvents();
  ASSERT_EQ(dialogs.Inputs.size(), 1u);
  EXPECT_EQ(dialogs.Prompts(), std::vector<String>{DocsPasswordPrompt(path, false)});
  ui::ProcessEvents();
  EXPECT_EQ(suite->ChromeTabs.Count(), 1);
  EXPECT_TRUE(dialogs.Requests.empty());

  dialogs.InputTexts = {u"tulip"};
  Host().OpenFile(path);
  ui::ProcessEvents();
  ASSERT_EQ(suite->ChromeTabs.Count(), 2);
  EXPECT_EQ(Caption(1), u"secret.docx");
  EXPECT_TRUE(Contains(Text(Window(1)), u"The secret plan"));
}

TEST_F(FormDocsShell, ADamagedDocxSaysSoOnceAndLeavesNoEmptyTab) {
  const String damaged = dir.Write(u"home/damaged.docx", "PK\x03\x04 not a package at all");
  const String good = dir.Write(u"home/plain.rtf", "{\\rtf1\\ansi Plain words.\\par}");
  const String said =
      u"Error opening file. File is not open.\n\n\"damaged.docx\" cannot be opened: it is "
      u"damaged or is not a Word document (DOCX).";
  Host().NewFile(u".docx");
  ASSERT_EQ(Caption(1), u"Docs 1");

  // From the suite: no tab of its own stays.
  Host().OpenFile(damaged);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message, said);
  EXPECT_EQ(suite->ChromeTabs.Count(), 2);
  EXPECT_EQ(Caption(1), u"Docs 1");

  // From the Open command of a window that shows a file.
  Host().OpenFile(good);
  ASSERT_EQ(Caption(2), u"plain.rtf");
  ASSERT_TRUE(Contains(Text(Window(2)), u"Plain words."));
  dialogs.Requests.clear();
  files.opens.push_back(damaged);
  Window(2).ActionOpenExecute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message, said);
  EXPECT_EQ(Caption(2), u"Docs 2");
  EXPECT_TRUE(Window(2).Designer().FileName().empty());
  EXPECT_FALSE(Contains(Text(Window(2)), u"Plain words."));
  EXPECT_FALSE(Contains(Text(Window(2)), u"PK"));  // not the file's bytes shown as text
  EXPECT_FALSE(Window(2).DocumentModel().Modified());

  // Only the file that opened is remembered.
  const std::vector<String> recent = Recent(Window(2));
  EXPECT_EQ(std::count(recent.begin(), recent.end(), damaged), 0);
  EXPECT_EQ(std::count(recent.begin(), recent.end(), good), 1);
  // Saving asks for a name instead of writing over the damaged file.
  EXPECT_FALSE(Window(2).ActionSaveExecute());
  EXPECT_EQ(files.saveRequests.size(), 1u);
  EXPECT_EQ(test::ReadFile(damaged), "PK\x03\x04 not a package at all");
}

// A layout that fails in one tab shows the error in that tab's bar, without a message at
// each key; the process, the other tab's layout and the failed tab's save go on.
TEST_F(FormDocsShell, ALayoutThatThrowsShowsItsTabsBarAndTheRestGoesOn) {
  Host().NewFile(u".docx");
  Host().NewFile(u".docx");
  ASSERT_EQ(Caption(2), u"Docs 2");
  FormDocs& failing = Window(1);
  FormDocs& healthy = Window(2);
  // Typed through the toolkit, as the user types.
  const auto type = [](FormDocs& form, const char* text) {
    QWidget* area = ui::NativeWidget(form.Editor())->findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    QTest::keyClicks(area, text);
  };
  const auto laidOut = [](FormDocs& form) {
    wp::RichTextViewBase* view = form.Adapter().View();
    for (int i = 0; i < 500; ++i) {
      {
        wp::RichTextViewLayoutHold hold(*view);
        if (view->LayoutComplete()) return true;
      }
      FormDocsFixture::Spin(20);
    }
    return false;
  };
  const auto barText = [](FormDocs& form) {
    return form.FaultBar() && form.FaultBar()->Visible() ? form.FaultBar()->Text() : String();
  };
  type(failing, "Some words");
  ASSERT_TRUE(laidOut(failing));
  wp::BackgroundFormatter* formatter = failing.Control().ActiveView()->Formatter();
  ASSERT_NE(formatter, nullptr);
  formatter->PageFormattingComplete.Add(
      [](wp::Page*, bool) { throw core::Exception(u"The page cannot be laid out."); });
  type(failing, " and more");
  for (int i = 0; i < 500 && barText(failing).empty(); ++i) FormDocsFixture::Spin(20);
  EXPECT_TRUE(Contains(barText(failing), u"The page cannot be laid out."))
      << core::U8(barText(failing));
  EXPECT_TRUE(barText(healthy).empty());
  EXPECT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests[0].message);
  // The layout reported its fault once: the keys typed after it, whose commands meet the
  // stopped layout again, report nothing more.
  int reportedAgain = 0;
  const auto previous = platform::threading::SetFaultHandler(
      [&](const void*, std::exception_ptr) { ++reportedAgain; });
  type(failing, " again");
  FormDocsFixture::Spin(50);
  platform::threading::SetFaultHandler(previous);
  EXPECT_EQ(reportedAgain, 0);
  // The other tab is laid out anew after an edit.
  type(healthy, "Other");
  EXPECT_TRUE(laidOut(healthy));
  EXPECT_TRUE(Contains(Text(healthy), u"Other"));
  // The failed tab's document is whole and saves.
  ASSERT_TRUE(Contains(Text(failing), u"Some words")) << core::U8(Text(failing));
  const String saved = dir.File(u"home/failed.docx");
  EXPECT_TRUE(failing.SaveDocumentFile(saved));
  EXPECT_FALSE(test::ReadFile(saved).empty());
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(FormDocsSave, AFailedSaveKeepsTheOldFileTheNameAndTheModifiedDocument) {
  struct Case {
    const char* what;
    // Makes the file that will not be replaced; false when this machine cannot refuse it.
    std::function<bool(const test::TempDir&, String&)> prepare;
  };
  const Case cases[] = {
      {"a file in a read-only folder",
       [](const test::TempDir& dir, String& path) {
         path = dir.Write(u"locked/note.txt", "Old words\n");
         const std::string folder = core::U8(dir.File(u"locked"));
         ::chmod(folder.c_str(), 0555);
         return ::access(folder.c_str(), W_OK) != 0;  // the superuser writes anyway
       }},
      {"a name so long that no temporary file fits beside it",
       [](const test::TempDir& dir, String& path) {
         path = dir.Write(String(251, u'n') + u".txt", "Old words\n");
         return true;
       }},
      {"a \".doc\", read as text, that no writer can write",
       [](const test::TempDir& dir, String& path) {
         path = dir.Write(u"old.doc", "Old words\n");
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormDocsFixture fixture;
    FormDocs& form = fixture.Form();
    String path;
    if (!c.prepare(fixture.Dir(), path)) {
      std::printf("[ SKIPPED ] %s: this user may write anywhere\n", c.what);
      continue;
    }
    fixture.Open(path);
    ASSERT_TRUE(fixture.dialogs.Requests.empty());
    const String caption = form.Caption();
    fixture.Type(u"New ");
    EXPECT_FALSE(form.ActionSaveExecute());
    ASSERT_EQ(fixture.dialogs.Requests.size(), 2u);
    EXPECT_EQ(fixture.dialogs.Requests[0].message, u"Error saving file. File is not saved.");
    EXPECT_FALSE(fixture.dialogs.Requests[1].message.empty());
    EXPECT_TRUE(fixture.files.saveRequests.empty());
    EXPECT_EQ(test::ReadFile(path), "Old words\n");
    EXPECT_EQ(form.Designer().FileName(), path);
    EXPECT_EQ(form.Caption(), caption);
    EXPECT_TRUE(form.DocumentModel().Modified());
    // Closing still asks to save the change (Cancel: the window stays).
    fixture.dialogs.Requests.clear();
    fixture.dialogs.Choices = {2};
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(fixture.dialogs.Requests.size(), 1u);
    // Save As a DOCX elsewhere rescues the change.
    const String rescued = fixture.Dir().File(u"rescued.docx");
    fixture.files.saves.push_back(rescued);
    EXPECT_TRUE(form.ActionSaveAsExecute());
    EXPECT_EQ(test::ReadFile(rescued).rfind("PK", 0), 0u);
    EXPECT_EQ(form.Designer().FileName(), rescued);
    EXPECT_FALSE(form.DocumentModel().Modified());
    EXPECT_EQ(test::ReadFile(path), "Old words\n");
    ::chmod(core::U8(fixture.Dir().File(u"locked")).c_str(), 0755);
  }
}

TEST(FormDocsSave, ExportToFileWritesACopyAndTheNextSaveTheDocumentsOwnFile) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  const String own = fixture.Dir().File(u"own.docx");
  const String copy = fixture.Dir().File(u"copy.docx");
  // Without a file name there is nothing to export.
  fixture.files.saves.push_back(copy);
  form.ActionExportToFileExecute();
  EXPECT_TRUE(fixture.files.saveRequests.empty());
  EXPECT_FALSE(core::FileExists(copy));
  fixture.files.saves.clear();

  fixture.Type(u"Alpha");
  ASSERT_TRUE(form.SaveDocumentFile(own));
  fixture.Open(own);
  ASSERT_TRUE(fixture.dialogs.Requests.empty());
  const String caption = form.Caption();
  fixture.Type(u"Beta ");
  fixture.files.saves.push_back(copy);
  form.ActionExportToFileExecute();
  ASSERT_EQ(fixture.files.saveRequests.size(), 1u);
  const ui::SaveDialogRequest& request = fixture.files.saveRequests[0];
  EXPECT_EQ(request.FileName,
            core::ExtractFileName(own).substr(0, core::ExtractFileName(own).rfind(u'.')));
  EXPECT_EQ(request.DefaultExt, u".docx");
  EXPECT_EQ(request.Filter, DocsSaveAsDialogFilter());  // every written format
  EXPECT_EQ(request.InitialDir, core::ExtractFileDir(own));
  const std::string exported = test::ReadFile(copy);
  ASSERT_FALSE(exported.empty());
  // No bookkeeping: the name, caption, recent list and modified flag stay.
  EXPECT_EQ(form.Designer().FileName(), own);
  EXPECT_EQ(form.Caption(), caption);
  EXPECT_TRUE(form.DocumentModel().Modified());
  const std::vector<String> recent = Recent(form);
  EXPECT_EQ(std::count(recent.begin(), recent.end(), copy), 0);

  // Save goes to the document's own file, without a dialog; the copy stays as exported.
  EXPECT_TRUE(form.ActionSaveExecute());
  EXPECT_EQ(fixture.files.saveRequests.size(), 1u);
  EXPECT_EQ(test::ReadFile(copy), exported);
  EXPECT_FALSE(form.DocumentModel().Modified());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
  FormDocsFixture reader;
  reader.Open(own);
  EXPECT_TRUE(Contains(Text(reader.Form()), u"Beta Alpha")) << core::U8(Text(reader.Form()));
  reader.Open(copy);
  EXPECT_TRUE(Contains(Text(reader.Form()), u"Beta Alpha"));
}

TEST(FormDocsSave, ATextFileChosenInTheOpenDialogIsSavedAsTextAgain) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  const String path = fixture.Dir().Write(u"list.txt", "apples\npears\n");
  fixture.files.opens.push_back(path);
  form.ActionOpenExecute();
  ASSERT_EQ(fixture.files.openRequests.size(), 1u);
  EXPECT_NE(fixture.files.openRequests[0].Filter.find(u"*.txt"), String::npos);
  ASSERT_TRUE(fixture.dialogs.Requests.empty());
  EXPECT_EQ(form.Designer().FileName(), path);
  fixture.Type(u"plums ");
  EXPECT_TRUE(form.ActionSaveExecute());
  EXPECT_TRUE(fixture.files.saveRequests.empty());
  std::string saved = test::ReadFile(path);
  std::erase(saved, '\r');
  EXPECT_NE(saved.find("plums apples\npears"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("PK"), std::string::npos);  // text, not a package
}

TEST(FormDocsReadOnly, TheFileCommandsDoNothingAndTheDocumentStaysAsItIs) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  const String path = fixture.Dir().Write(u"shown.rtf", "{\\rtf1\\ansi Shown words.\\par}");
  const String other = fixture.Dir().Write(u"other.rtf", "{\\rtf1\\ansi Other words.\\par}");
  fixture.Open(path, true);
  const String shown = Text(form);
  ASSERT_TRUE(Contains(shown, u"Shown words."));
  int uploads = 0;
  form.Designer().OnFileUploadToServerEvent = [&] { ++uploads; };
  fixture.files.opens = {other, other};
  fixture.files.saves = {fixture.Dir().File(u"saved.docx")};

  fixture.Type(u"Typed ");
  form.ActionNewExecute();
  form.ActionOpenExecute();
  EXPECT_FALSE(form.ActionSaveExecute());
  EXPECT_FALSE(form.ActionSaveAsExecute());
  form.ActionUploadToServerExecute();
  for (const char16_t* key : {u"New", u"Open", u"Save", u"SaveAs", u"UploadToServer"})
    EXPECT_FALSE(form.RibbonCommands().FindAction(key)->Enabled()) << core::U8(key);

  EXPECT_TRUE(fixture.files.openRequests.empty());
  EXPECT_TRUE(fixture.files.saveRequests.empty());
  EXPECT_EQ(uploads, 0);
  EXPECT_FALSE(core::FileExists(fixture.Dir().File(u"saved.docx")));
  EXPECT_EQ(form.Designer().FileName(), path);
  EXPECT_EQ(Text(form), shown);
  EXPECT_FALSE(form.DocumentModel().Modified());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
  // The window may close without a question; Export to PDF and Print stay offered.
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_TRUE(form.ActionExportToPDF.Enabled());
  EXPECT_TRUE(form.ActionPrint.Enabled());
}

// The default paragraph style's alignment and section 0's page of the window's document.
wp::RichTextParagraphAlignment Alignment(FormDocs& form) {
  return wp::GetStylesContainer(&form.DocumentModel())
      .ParagraphStyles()
      .GetDefaultItem()
      ->GetParagraphProperties()
      .Alignment();
}
wp::SectionPage& Page(FormDocs& form) {
  return static_cast<wp::Section*>(form.DocumentModel().Sections()->Items(0))->Page();
}

TEST(FormDocsSettings, TheSettingsFileShapesTheWindowsNewDocuments) {
  using Align = wp::RichTextParagraphAlignment;
  struct Case {
    const char* ini;
    Align align;
    bool landscape;
  };
  const Case cases[] = {
      {"[app]\nTextAlign=CENTER\nPagePortrait=0\n", Align::Center, true},
      {"[app]\nTextAlign=Center\nPageSize=letter\n", Align::Center, false},
      {"[app]\nTextAlign=middle\n", Align::Left, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    FormDocsFixture fixture(c.ini);
    FormDocs& form = fixture.Form();
    // The window's first document, and a new one after a typed change that was discarded.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      EXPECT_EQ(Alignment(form), c.align);
      EXPECT_EQ(Page(form).Landscape(), c.landscape);
      EXPECT_EQ(Page(form).Width() > Page(form).Height(), c.landscape);
      EXPECT_FALSE(form.DocumentModel().Modified());
      ASSERT_TRUE(fixture.WaitForLayout());
      {
        wp::RichTextViewBase* view = form.Adapter().View();
        ASSERT_NE(view, nullptr);
        wp::RichTextViewLayoutHold hold(*view);
        ASSERT_FALSE(view->DocumentLayout().Pages.Empty());
        const core::Rect bounds = view->DocumentLayout().Pages.First()->Bounds;
        EXPECT_EQ(bounds.Width() > bounds.Height(), c.landscape);
      }
      fixture.Type(u"Changed");
      fixture.dialogs.Choices = {1};  // do not save
      form.ActionNewExecute();
      EXPECT_FALSE(Contains(Text(form), u"Changed"));
    }
    // One question for each discarded change.
    EXPECT_EQ(fixture.dialogs.Requests.size(), 2u);
  }
}

// The captions of the gallery's selected items.
std::vector<String> Selected(platform::ui::RibbonGallery& gallery) {
  std::vector<String> selected;
  for (const auto& item : gallery.Group(0).Items)
    if (item.Selected) selected.push_back(item.Caption);
  return selected;
}
size_t ItemIndex(platform::ui::RibbonGallery& gallery, core::StringView caption) {
  const auto& items = gallery.Group(0).Items;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Caption == caption) return i;
  ADD_FAILURE() << "no item " << core::U8(caption);
  return 0;
}
String StyleOfParagraph(FormDocs& form, int32_t index) {
  auto& story = *static_cast<wp::PieceTable*>(form.DocumentModel().MainPart());
  return static_cast<wp::Paragraph*>(story.Paragraphs().GetItem(index))
      ->GetParagraphStyle()
      ->StyleName();
}

TEST(FormDocsGalleries, TheWindowsGalleriesFollowTheCaretAndApplyNothingWhileReadOnly) {
  namespace Bits = ui::ShiftBits;
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  const String path = fixture.Dir().Write(u"two.txt", "Heading words\nBody words\n");
  fixture.Open(path);
  ui::RibbonGallery& styles = form.Designer().Helper().RibbonGalleryItemStyles();
  ui::RibbonGallery& tableStyles = form.Designer().Helper().RibbonGalleryItemTableStyles();
  // Filled after the load, the default styles first.
  ASSERT_FALSE(styles.Group(0).Items.empty());
  EXPECT_EQ(styles.Group(0).Items[0].Caption, u"Normal");
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Normal"});

  // A click on Heading 1 styles the caret's paragraph; the caret moved by keys takes the
  // gallery's selection with it.
  styles.UserClickItem(0, ItemIndex(styles, u"Heading 1"));
  EXPECT_EQ(StyleOfParagraph(form, 0), u"Heading 1");
  EXPECT_EQ(StyleOfParagraph(form, 1), u"Normal");
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Heading 1"});
  form.Editor().UserKey(0x28, 0);  // Down
  FormDocsFixture::Spin(20);
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Normal"});
  form.Editor().UserKey(0x24, Bits::Ctrl);  // Ctrl+Home
  FormDocsFixture::Spin(20);
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Heading 1"});
  // A table-style click outside a table does nothing, and no table style is selected there.
  EXPECT_TRUE(Selected(tableStyles).empty());
  const String docx = fixture.Dir().File(u"two.docx");
  fixture.files.saves.push_back(docx);
  ASSERT_TRUE(form.ActionSaveAsExecute());

  // Opened again read-only: the galleries show the file's styles at the caret, and their
  // clicks apply nothing.
  fixture.Open(docx, true);
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Heading 1"});
  styles.UserClickItem(0, ItemIndex(styles, u"Title"));
  EXPECT_EQ(StyleOfParagraph(form, 0), u"Heading 1");
  form.Editor().UserKey(0x28, 0);
  FormDocsFixture::Spin(20);
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Normal"});
  EXPECT_FALSE(form.DocumentModel().Modified());

  // A table in front: the caret in it selects its table style, Ctrl+End leaves it.
  fixture.Open(docx);
  wp::DocumentModel& model = form.DocumentModel();
  auto& story = *static_cast<wp::PieceTable*>(model.MainPart());
  wp::Table* table = nullptr;
  wp::InModelBatch(&model, [&] {
    table = story.InsertTable(0, 2, 2);
    table->SetStyleIndex(wp::GetTableStylesContainer(&model).TableStyles().GetStyleIndexByName(
        u"Table Style Blue 1"));
  });
  model.GetSelection()->SetInterval(0, 0);
  FormDocsFixture::Spin(20);
  EXPECT_EQ(Selected(tableStyles), std::vector<String>{u"Table Style Blue 1"});
  form.Editor().UserKey(0x23, Bits::Ctrl);  // Ctrl+End
  FormDocsFixture::Spin(20);
  EXPECT_TRUE(Selected(tableStyles).empty());
  EXPECT_EQ(Selected(styles), std::vector<String>{u"Normal"});
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
}

// Answers the colour dialog with `answer` (0x00BBGGRR) and records what it was shown.
class FormDocsColourDialog : public ui::CommonDialogPresenter {
 public:
  FormDocsColourDialog() { old_ = ui::SetCommonDialogPresenter(this); }
  ~FormDocsColourDialog() override { ui::SetCommonDialogPresenter(old_); }
  bool PresentColor(ui::ColorDialogRequest& request) override {
    shown.push_back(request.Color);
    request.Color = answer;
    return true;
  }
  bool PresentFont(ui::FontDialogRequest&) override { return false; }
  bool PresentPrint(ui::PrintDialogRequest&) override { return false; }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }
  uint32_t answer = 0;
  std::vector<uint32_t> shown;

 private:
  ui::CommonDialogPresenter* old_;
};

TEST(FormDocsRibbon, DefaultMarginsAndShadingRunFromTheRibbonOnALoadedDocument) {
  FormDocsFixture fixture;
  FormDocsColourDialog colours;
  FormDocs& form = fixture.Form();
  // A document of 2 cm margins with a table of two rows and two cells, saved and opened.
  {
    wp::DocumentModel& model = form.DocumentModel();
    auto& story = *static_cast<wp::PieceTable*>(model.MainPart());
    wp::InModelBatch(&model, [&] {
      story.InsertTable(0, 2, 2);
      wp::SectionMargins& m = static_cast<wp::Section*>(model.Sections()->Items(0))->Margins();
      const int32_t cm2 =
          static_cast<int32_t>(model.GetUnitConverter()->CentimetersToModelUnitsF(2.0f));
      m.SetTop(cm2);
      m.SetBottom(cm2);
      m.SetLeft(cm2);
      m.SetRight(cm2);
    });
  }
  const String path = fixture.Dir().File(u"table.docx");
  ASSERT_TRUE(form.SaveDocumentFile(path));
  fixture.Open(path);
  ASSERT_TRUE(fixture.dialogs.Requests.empty());
  wp::DocumentModel& model = form.DocumentModel();
  auto& story = *static_cast<wp::PieceTable*>(model.MainPart());
  ASSERT_EQ(story.Tables().Count(), 1);
  wp::Table& table = *story.Tables().Items(0);
  auto cell = [&](int32_t row, int32_t column) {
    return table.Rows().Items(row)->Cells().Items(column);
  };
  auto start = [&](int32_t row, int32_t column) {
    return story.Paragraphs().GetItem(cell(row, column)->StartParagraphIndex())->LogPosition();
  };

  // Default Margins on Page Layout: released over the file's margins, pressed once run.
  form.Ribbon.SetActiveTab(int(DocsRibbonTab::PageLayout));
  ui::Action* margins = form.RibbonCommands().FindAction(u"DefaultMargins");
  ASSERT_NE(margins, nullptr);
  EXPECT_FALSE(margins->Checked());
  margins->Execute();
  EXPECT_TRUE(HasDefaultMargins(model));
  EXPECT_TRUE(margins->Checked());

  // Shading: the first row's two cells take the colour chosen in the dialog, opaque.
  const uint32_t before = cell(1, 0)->BackgroundColor();
  model.GetSelection()->SetInterval(start(0, 0), start(0, 1) + 1);
  FormDocsFixture::Spin(20);
  ui::Action* shading = form.RibbonCommands().FindAction(u"Shading");
  ASSERT_NE(shading, nullptr);
  colours.answer = 0x000080FF;  // orange, as the dialog gives it (blue-green-red)
  shading->Execute();
  ASSERT_EQ(colours.shown.size(), 1u);
  EXPECT_EQ(cell(0, 0)->BackgroundColor(), 0xFFFF8000u);
  EXPECT_EQ(cell(0, 1)->BackgroundColor(), 0xFFFF8000u);
  EXPECT_EQ(cell(1, 0)->BackgroundColor(), before);
  EXPECT_EQ(cell(1, 1)->BackgroundColor(), before);
  // The next time the dialog starts from that colour.
  shading->Execute();
  ASSERT_EQ(colours.shown.size(), 2u);
  EXPECT_EQ(colours.shown[1], 0x000080FFu);

  // Both survive a save and a new window.
  ASSERT_TRUE(form.ActionSaveExecute());
  FormDocsFixture reader;
  reader.Open(path);
  wp::DocumentModel& again = reader.Form().DocumentModel();
  auto& againStory = *static_cast<wp::PieceTable*>(again.MainPart());
  ASSERT_EQ(againStory.Tables().Count(), 1);
  wp::Table& againTable = *againStory.Tables().Items(0);
  EXPECT_EQ(againTable.Rows().Items(0)->Cells().Items(1)->BackgroundColor(), 0xFFFF8000u);
  EXPECT_NE(againTable.Rows().Items(1)->Cells().Items(1)->BackgroundColor(), 0xFFFF8000u);
  EXPECT_TRUE(HasDefaultMargins(again));
}

}  // namespace
}  // namespace qv::apps::docs
