// The Docs window's own frame: the status bar's page text once laid out, the zoom held at
// 500 % with its caption, the window keys and the close question following the engine's
// modified flag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "apps/docs/docs_connector.h"
#include "apps/docs/docs_designer.h"
#include "apps/docs/docs_designer_helper.h"
#include "apps/docs/docs_ribbon.h"
#include "apps/docs/docs_settings.h"
#include "apps/docs/docs_window_commands.h"
#include "apps/docs/form_docs.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "core/atomic_file_stream.h"
#include "core/file_utils.h"
#include "platform/ui/image_list.h"
#include "platform/ui/input_events.h"
#include "platform/ui/ribbon_gallery.h"
#include "shell/base_settings.h"
#include "tests/support/message_dialogs.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
using core::String;

// A plain text of `lines` numbered lines, enough for several pages.
String WriteLines(const test::TempDir& dir, const char16_t* name, int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i)
    text += "Line " + std::to_string(i) + " of the long plain text for the page count.\n";
  return dir.Write(name, text);
}

int FormDocsPercentOf(float factor) {
  return int(std::lround(double(factor) * 100.0));
}

TEST(FormDocsWindow, TheStatusBarShowsTheCaretPageOfThePagesLaidOut) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  EXPECT_EQ(form.Caption(), String(FormDocs::kCaption));
  EXPECT_EQ(form.StatusBar.SimpleText(), u"Page 1 of 1");

  fixture.Open(WriteLines(fixture.Dir(), u"long.txt", 400));
  ASSERT_TRUE(fixture.WaitForLayout());
  wp::RichTextViewBase* view = form.Adapter().View();
  ASSERT_NE(view, nullptr);
  int32_t pages = 0;
  {
    wp::RichTextViewLayoutHold hold(*view);
    pages = view->PageCount();
  }
  ASSERT_GT(pages, 3);
  const String all = u" of " + core::IntToStr(pages);
  EXPECT_EQ(form.StatusBar.SimpleText(), u"Page 1" + all);
  EXPECT_FALSE(form.LayoutProgress.Visible());
  EXPECT_EQ(form.Caption(), String(FormDocs::kCaption) + u" (long.txt)");
  if (const char* keep = std::getenv("QV_DOCS_WINDOW_SHOT")) form.Grab().SavePng(core::U16(keep));

  // Ctrl+End takes the caret to the last page, and the status bar with it.
  form.Editor().UserKey(0x23, ui::ShiftBits::Ctrl);
  const String last = u"Page " + core::IntToStr(pages) + all;
  FormDocsFixture::SpinUntil([&] { return form.StatusBar.SimpleText() == last; });
  EXPECT_EQ(form.StatusBar.SimpleText(), last);
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
}

TEST(FormDocsWindow, ZoomIsHeldAtFiveHundredPercentAndCaptionedByTheTrackBar) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  struct Case {
    float factor;
    int percent;
    const char16_t* caption;
  };
  const Case cases[] = {{0.75f, 75, u" 75 %"},
                        {8.0f, 500, u"500 %"},
                        {2.0f, 200, u"200 %"},
                        {5.0f, 500, u"500 %"},
                        {0.5f, 50, u" 50 %"}};
  for (const Case& c : cases) {
    form.SetZoomFactor(c.factor);
    EXPECT_FLOAT_EQ(form.ZoomFactor(), float(c.percent) / 100.0f) << c.factor;
    EXPECT_EQ(form.ZoomTrackBar.Position(), c.percent) << c.factor;
    EXPECT_EQ(form.ZoomButton.Caption(), c.caption) << c.factor;
  }
  // The track bar moved by the user sets the factor and the caption.
  form.ZoomTrackBar.UserSetPosition(150);
  EXPECT_FLOAT_EQ(form.ZoomFactor(), 1.5f);
  EXPECT_EQ(form.ZoomButton.Caption(), u"150 %");
  // The ribbon's Zoom In zooms the view itself: the widget and the track bar follow.
  form.SetZoomFactor(1.0f);
  form.Ribbon.SetActiveTab(int(DocsRibbonTab::View));
  ui::Action* zoomIn = form.RibbonCommands().FindAction(u"Zoom In");
  ASSERT_NE(zoomIn, nullptr);
  zoomIn->Execute();
  EXPECT_GT(form.ZoomFactor(), 1.0f);
  EXPECT_EQ(form.Editor().Zoom(), FormDocsPercentOf(form.ZoomFactor()));
  EXPECT_EQ(form.ZoomTrackBar.Position(), form.Editor().Zoom());
  // Ctrl with the wheel past the largest factor stays there.
  form.Editor().SetClientSize(800, 600);
  for (int notch = 0; notch < 60; ++notch)
    form.Editor().UserWheel(120, 400, 300, ui::ShiftBits::Ctrl);
  EXPECT_FLOAT_EQ(form.ZoomFactor(), 5.0f);
  EXPECT_EQ(form.ZoomTrackBar.Position(), 500);
  EXPECT_EQ(form.ZoomButton.Caption(), u"500 %");
}

TEST(FormDocsWindow, ClosingAsksOnlyAfterAnEditAndCtrlSSavesTheDocumentsOwnFile) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  const String path = fixture.Dir().Write(u"note.txt", "First line\n");
  fixture.Open(path);
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());

  // An edit sets only the engine's flag; the question follows it. Cancel keeps the window.
  fixture.Type(u"Hello ");
  EXPECT_TRUE(form.DocumentModel().Modified());
  fixture.dialogs.Choices = {2};
  EXPECT_FALSE(form.CloseQuery());
  ASSERT_EQ(fixture.dialogs.Requests.size(), 1u);
  EXPECT_EQ(fixture.dialogs.Requests[0].message, u"Do you want to save changes to \"note.txt\"?");

  // Ctrl+S writes the document's own file without a dialog; then nothing is asked.
  form.Editor().UserKey('S', ui::ShiftBits::Ctrl);
  EXPECT_TRUE(fixture.files.saveRequests.empty());
  EXPECT_EQ(test::ReadFile(path).rfind("Hello First line", 0), 0u) << test::ReadFile(path);
  EXPECT_FALSE(form.DocumentModel().Modified());
  fixture.dialogs.Requests.clear();
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());

  // A new document's defaults and styles are no change, and no step to undo; its margins
  // show Default Margins pressed.
  form.ActionNewExecute();
  form.Ribbon.SetActiveTab(int(DocsRibbonTab::PageLayout));
  ui::Action* margins = form.RibbonCommands().FindAction(u"DefaultMargins");
  ASSERT_NE(margins, nullptr);
  EXPECT_TRUE(margins->Checked());
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
  form.Editor().UserKey('Z', ui::ShiftBits::Ctrl);
  EXPECT_TRUE(HasDefaultMargins(form.DocumentModel()));
  EXPECT_FALSE(form.DocumentModel().Modified());

  // Read-only: the five commands are off and the editor takes no typing.
  fixture.Open(path, true);
  for (ui::Action* a : {&form.ActionNew, &form.ActionOpen, &form.ActionSave, &form.ActionSaveAs,
                        &form.ActionUploadToServer})
    EXPECT_FALSE(a->Enabled()) << core::U8(a->Caption());
  EXPECT_TRUE(form.Control().ReadOnly());
  EXPECT_FALSE(form.SaveCurrent());
}

// A DOCX of `paragraphs` paragraphs of about 300 characters, the last one "The last
// paragraph."
String WriteLongDocx(const test::TempDir& dir, const char16_t* name, int paragraphs) {
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  const String filler(280, u'x');
  String text;
  for (int i = 1; i < paragraphs; ++i)
    text += u"Paragraph " + core::IntToStr(i) + u" " + filler + u"\r";
  text += u"The last paragraph.";
  static_cast<wp::PieceTable*>(model->MainPart())->InsertPlainText(0, text);
  const String path = dir.File(name);
  core::AtomicFileStream out(path);
  model->SaveDocument(out, wp::RichTextDocumentFormat::OpenXml, path);
  out.Commit();
  return path;
}

int32_t FormDocsParagraphCount(FormDocs& form) {
  return static_cast<wp::PieceTable*>(form.DocumentModel().MainPart())->Paragraphs().Count();
}

String FormDocsLastParagraphText(FormDocs& form) {
  auto* story = static_cast<wp::PieceTable*>(form.DocumentModel().MainPart());
  const wp::SimpleParagraph* last = story->Paragraphs().GetItem(story->Paragraphs().Count() - 1);
  String text;
  for (int32_t r = last->FirstRunIndex(); r < last->LastRunIndex(); ++r)
    text += story->GetRunText(r);
  return text;
}

// A long DOCX shows its start at once, read-only, with no page count and its layout not
// complete; once that start is painted the whole file is read, as a direct read has it.
// Whatever needs the whole document before that reads it first: a save writes the whole
// document, a key typed on the start is dropped, the page count counts every page, and with
// no paint the timer reads it.
TEST(FormDocsWindow, ALongDocxShowsItsStartFirstAndIsReadWholeBeforeAnythingNeedsIt) {
  // At the window's sizes over a file a tenth of theirs.
  constexpr int kParagraphs = 1400;
  constexpr int32_t kStartBlocks = kDocsDocumentStartBlocks / 10;
  constexpr int64_t kStartBytes = kDocsDocumentStartBytes / 10;
  FormDocsFixture fixture;
  const String path = WriteLongDocx(fixture.Dir(), u"long.docx", kParagraphs);
  const String saved = fixture.Dir().File(u"saved.docx");
  struct Case {
    const char* name;
    std::function<void(FormDocs&)> act;
    // The timer's delay: a minute where only what the case does may start the whole read.
    int readDelay = 60000;
  };
  const Case cases[] = {
      {"painted",
       [](FormDocs& form) {
         EXPECT_GT(form.Editor().Render().Width(), 0);
         EXPECT_GT(form.Editor().TilesPainted(), 0);
         EXPECT_TRUE(FormDocsFixture::SpinUntil([&] { return !form.LoadingPending(); }));
       }},
      {"saved", [&](FormDocs& form) { EXPECT_TRUE(form.SaveDocumentFile(saved)); }},
      {"typed", [](FormDocs& form) { form.Editor().UserKey(0x41, 0, u"a"); }},
      {"page count",
       [](FormDocs& form) { EXPECT_TRUE(form.PageStatusText().starts_with(u"Page 1 of ")); }},
      {"unpainted",
       [](FormDocs& form) {
         EXPECT_TRUE(FormDocsFixture::SpinUntil([&] { return !form.LoadingPending(); }));
       },
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormDocsFixture window;
    FormDocs& form = window.Form();
    form.Editor().SetClientSize(800, 600);
    form.SetDocumentStartSizes(kStartBlocks, kStartBytes);
    form.SetDocumentStartReadDelay(c.readDelay);
    window.Open(path);
    ASSERT_TRUE(form.LoadingPending());
    EXPECT_EQ(FormDocsParagraphCount(form), kStartBlocks);
    // The start's table-style gallery draws its pictures when they show.
    ui::RibbonGallery& tables = form.Designer().Helper().RibbonGalleryItemTableStyles();
    ASSERT_FALSE(tables.Group(0).Items.empty());
    EXPECT_TRUE(tables.Group(0).Items[0].PictureOnDemand);
    tables.EnsurePicture(0, 0);
    EXPECT_FALSE(tables.Group(0).Items[0].Picture.Empty());
    EXPECT_TRUE(form.Control().ReadOnly());
    EXPECT_FALSE(form.Adapter().LayoutComplete());
    EXPECT_TRUE(form.StatusBar.SimpleText().empty());
    c.act(form);
    EXPECT_FALSE(form.LoadingPending());
    EXPECT_EQ(FormDocsParagraphCount(form), kParagraphs);
    EXPECT_EQ(form.Designer().Helper().ImageListTables().Count(),
              static_cast<int32_t>(tables.Group(0).Items.size()));
    EXPECT_EQ(FormDocsLastParagraphText(form), u"The last paragraph.");
    EXPECT_FALSE(form.Control().ReadOnly());
    EXPECT_FALSE(form.DocumentModel().Modified());
    EXPECT_TRUE(window.dialogs.Requests.empty());
    // The main part the start inflated is not held past the whole read.
    EXPECT_FALSE(form.DocumentModel().DocumentImportOptions().OpenXml().HasInflatedMainPart());
  }
  // The saved file is the whole document.
  FormDocsFixture reopened;
  reopened.Form().SetDocumentStartSizes(kStartBlocks, kStartBytes);
  reopened.Open(saved);
  EXPECT_TRUE(reopened.Form().LoadingPending());
  reopened.Form().CompleteLoading();
  EXPECT_EQ(FormDocsParagraphCount(reopened.Form()), kParagraphs);
  // A file rewritten between its start and its whole read is read as it is now, not with the
  // main part its start inflated.
  reopened.Open(path);
  ASSERT_TRUE(reopened.Form().LoadingPending());
  WriteLongDocx(fixture.Dir(), u"long.docx", kParagraphs + 10);
  reopened.Form().CompleteLoading();
  EXPECT_EQ(FormDocsParagraphCount(reopened.Form()), kParagraphs + 10);
}

// The main part a long DOCX's start inflated is not held either when the whole read ends in
// a throw before the reader took it (here the file is gone and its error report throws).
TEST(FormDocsWindow, TheStartsInflatedPartIsNotHeldPastAWholeReadThatThrows) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  const String path = WriteLongDocx(fixture.Dir(), u"long.docx", 1400);
  form.SetDocumentStartSizes(kDocsDocumentStartBlocks / 10, kDocsDocumentStartBytes / 10);
  form.SetDocumentStartReadDelay(60000);
  fixture.Open(path);
  ASSERT_TRUE(form.LoadingPending());
  ASSERT_TRUE(core::DeleteFileAt(path));
  {
    // A message box that cannot show: the error report of the failed read throws out of it.
    test::MessageDialogRecorder messages;
    messages.Answer = [](const ui::MessageDialogRequest&) -> int {
      throw core::Exception(u"no message box");
    };
    EXPECT_THROW(form.CompleteLoading(), core::Exception);
  }
  EXPECT_FALSE(form.LoadingPending());
  EXPECT_FALSE(form.DocumentModel().DocumentImportOptions().OpenXml().HasInflatedMainPart());
}

TEST(FormDocsWindow, ALoadReadsNothingOfTheLayoutOfTheDocumentItReplaces) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  form.Editor().SetClientSize(800, 600);
  const String longFile = WriteLines(fixture.Dir(), u"long.txt", 3000);
  const String shortFile = fixture.Dir().Write(u"short.txt", "Two words\n");
  // Each time while the long document is still being laid out: the status bar and the
  // frame after the load read the layout of the new text only.
  for (int round = 0; round < 2; ++round) {
    fixture.Open(longFile);
    form.Editor().Render();
    if (round == 0)
      fixture.Open(shortFile);
    else
      form.ActionNewExecute();
    EXPECT_EQ(form.StatusBar.SimpleText(), u"Page 1 of 1") << round;
    form.Editor().Render();
    ASSERT_TRUE(fixture.WaitForLayout());
    EXPECT_EQ(form.Adapter().PageCount(), 1) << round;
  }
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
}

// A second file opened into the window shows from its start, whatever the first file was
// scrolled to: the view at the top, the caret drawn there with its rulers, and Ctrl+End and
// Ctrl+Home scrolling to the caret. The second is a DOCX of 2 cm margins (LibreOffice's),
// where the caret's one layout pixel rounds to no width on the screen.
TEST(FormDocsWindow, ASecondFileShowsFromItsStartWithItsRulers) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  ui::RichTextEditorView& editor = form.Editor();
  editor.SetClientSize(800, 600);
  const String second = fixture.Dir().File(u"second.docx");
  {
    fixture.Open(WriteLines(fixture.Dir(), u"second.txt", 500));
    wp::DocumentModel& model = form.DocumentModel();
    wp::InModelBatch(&model, [&] {
      wp::SectionMargins& m = static_cast<wp::Section*>(model.Sections()->Items(0))->Margins();
      const int32_t cm2 =
          static_cast<int32_t>(model.GetUnitConverter()->CentimetersToModelUnitsF(2.0f));
      m.SetLeft(cm2);
      m.SetRight(cm2);
    });
    ASSERT_TRUE(form.SaveDocumentFile(second));
  }
  fixture.Open(WriteLines(fixture.Dir(), u"first.txt", 600));
  ASSERT_TRUE(fixture.WaitForLayout());
  const auto scrolledDown = [&] { return editor.ScrollPosition().Y > 1000; };
  const auto atTop = [&] { return editor.ScrollPosition().Y < 100; };
  editor.UserKey(0x23, ui::ShiftBits::Ctrl);  // Ctrl+End
  FormDocsFixture::SpinUntil(scrolledDown);
  ASSERT_GT(editor.ScrollPosition().Y, 1000);
  fixture.files.opens = {second};
  form.ActionOpenExecute();
  ASSERT_TRUE(fixture.WaitForLayout());
  FormDocsFixture::SpinUntil([&] { return atTop() && editor.ShownRulers().PageHeight > 0; });
  EXPECT_LT(editor.ScrollPosition().Y, 100);
  EXPECT_GT(editor.ShownRulers().PageHeight, 0) << "no vertical ruler";
  EXPECT_EQ(editor.ShownRulers().PageIndex, 0);
  const core::Rect caret = form.Adapter().CaretBounds();
  EXPECT_GT(caret.Bottom, caret.Top) << "no caret";
  editor.UserKey(0x23, ui::ShiftBits::Ctrl);
  FormDocsFixture::SpinUntil(scrolledDown);
  EXPECT_GT(editor.ScrollPosition().Y, 1000) << "Ctrl+End did not scroll";
  editor.UserKey(0x24, ui::ShiftBits::Ctrl);  // Ctrl+Home
  FormDocsFixture::SpinUntil(atTop);
  EXPECT_LT(editor.ScrollPosition().Y, 100) << "Ctrl+Home did not scroll";

  // Default Margins and its undo: the rulers show the page's margins each time.
  const int32_t before = editor.ShownRulers().LeftMargin;
  const auto rulersAt = [&](bool atBefore) {
    return [&, atBefore] {
      const auto& rulers = editor.ShownRulers();
      return rulers.PageHeight > 0 && (rulers.LeftMargin == before) == atBefore;
    };
  };
  form.RibbonCommands().FindAction(u"DefaultMargins")->Execute();
  FormDocsFixture::SpinUntil(rulersAt(false));
  EXPECT_GT(editor.ShownRulers().PageHeight, 0);
  EXPECT_NE(editor.ShownRulers().LeftMargin, before);
  editor.UserKey('Z', ui::ShiftBits::Ctrl);
  FormDocsFixture::SpinUntil(rulersAt(true));
  EXPECT_GT(editor.ShownRulers().PageHeight, 0) << "no rulers after undoing Default Margins";
  EXPECT_EQ(editor.ShownRulers().LeftMargin, before);
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
}

TEST(FormDocsWindow, AFrameInsideABatchDrawsNothingOfTheTextTheBatchChanges) {
  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  form.Editor().SetClientSize(800, 600);
  fixture.Open(WriteLines(fixture.Dir(), u"long.txt", 300));
  ASSERT_TRUE(fixture.WaitForLayout());
  form.Editor().Render();
  // A dialog shown inside a batch turns the event loop: the pages laid out before the batch
  // show text it has deleted by then.
  wp::DocumentModel& model = form.DocumentModel();
  auto* story = static_cast<wp::PieceTable*>(model.MainPart());
  model.BeginUpdate();
  story->DeleteContent(0, story->DocumentEndLogPosition() - 10, false);
  form.Editor().InvalidateAllPages();
  form.Editor().Render();
  FormDocsFixture::Spin(20);
  model.EndUpdate();
  ASSERT_TRUE(fixture.WaitForLayout());
  EXPECT_EQ(form.Adapter().PageCount(), 1);
  EXPECT_GT(form.Editor().Render().Width(), 0);
}

TEST(FormDocsWindow, AMergeIntoANewDocumentGoesToANewTabWhereTheWindowHasTabs) {
  FormDocsFixture fixture;  // the data root and the dialogs
  DocsConnector source, target;
  std::vector<String> asked;
  source.OpenNewDocumentInTab =
      [&](const String& ext,
          const shell::BaseConnector::PrepareConnectorProc&) -> shell::BaseConnector* {
    asked.push_back(ext);
    target.ShowForm();
    return &target;
  };
  source.ShowForm();
  ASSERT_NE(source.Window(), nullptr);
  RichTextControl& control = source.Window()->Control();
  ASSERT_TRUE(control.OnMergeToNewDocument);
  EXPECT_EQ(control.DocumentServer(), &source.Window()->Server());
  EXPECT_EQ(control.OnMergeToNewDocument(), &target.Window()->DocumentModel());
  EXPECT_EQ(asked, (std::vector<String>{u".docx"}));
  // A host that opened no tab: nothing to merge into.
  source.OpenNewDocumentInTab = [](const String&, const shell::BaseConnector::PrepareConnectorProc&)
      -> shell::BaseConnector* { return nullptr; };
  EXPECT_EQ(control.OnMergeToNewDocument(), nullptr);

  // A window without tabs merges into a file instead.
  EXPECT_FALSE(fixture.Form().Control().OnMergeToNewDocument);
  EXPECT_EQ(fixture.Form().Control().DocumentServer(), &fixture.Form().Server());
}

}  // namespace
}  // namespace qv::apps::docs
