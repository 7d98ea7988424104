// The editor tried as a new user would, in a window on an X display: a DOCX that LibreOffice
// writes from a flat OpenDocument text is opened through a document server and shown (its
// picture is not one flat colour); typing a word, Ctrl+B and Ctrl+Z; a double click on a word
// and Delete; the document saved as DOCX and converted to text by LibreOffice holds the typed
// word and not the deleted one. Then the dialogs, each worked on screen while its modal loop
// runs: a word made bold 16 pt Liberation Serif through Font (Ctrl+D), its paragraph centred
// through Paragraph (the context menu), a table of 2 rows and 3 columns through Insert Table
// and a word replaced through Find and Replace (Ctrl+H); LibreOffice's flat OpenDocument form
// of the saved DOCX shows each (xmllint). The test runs itself again on a virtual display
// (xvfb-run); it is skipped where xvfb-run, soffice or xmllint is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>

#include "apps/docs/dialogs/find_replace_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/insert_table_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "platform/ui/application.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kDocsNewUserChildVariable = "QV_DOCS_NEW_USER_CHILD";

// A flat OpenDocument text of two paragraphs in Liberation Sans.
std::string NewUserFlatOdt() {
  return fixtures::FlatOdtText(R"(
  <text:p>Quarterly report of the northern office</text:p>
  <text:p>Please remove obsolete figures before sending.</text:p>)");
}

// What xmllint answers for the XPath expression over the file (its output, trimmed).
std::string XPath(const core::String& file, const std::string& expression) {
  QProcess xmllint;
  xmllint.start("xmllint", {"--xpath", QString::fromStdString(expression),
                            QString::fromStdString(core::U8(file))});
  if (!xmllint.waitForFinished(60000)) return "xmllint did not finish";
  return xmllint.readAllStandardOutput().trimmed().toStdString();
}

// The story's text with each paragraph mark as one '\r', so that indexes are positions.
core::String StoryText(wp::PieceTable& story) {
  core::String text = story.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&story, 0),
                                         wp::DocumentModelPosition::FromDocumentEnd(&story));
  for (size_t at = text.find(u"\r\n"); at != core::String::npos; at = text.find(u"\r\n", at))
    text.erase(at + 1, 1);
  return text;
}

TEST(DocsNewUserTest, OpenTypeFormatUndoDeleteAWordAndSave) {
  if (!std::getenv(kDocsNewUserChildVariable)) {
    if (const std::string missing = MissingProgram({"xvfb-run", "soffice", "xmllint"});
        !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const NewUserChild child = RunUnderXvfb(kDocsNewUserChildVariable, "DocsNewUserTest.*");
    EXPECT_EQ(child.exitCode, 0) << child.output;
    return;
  }
  wp::RegisterWordProcessorFormats();
  test::TempDir folder;
  const core::String flat = folder.Write(u"report.fodt", NewUserFlatOdt());
  ASSERT_TRUE(RunSoffice(folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir",
                                  QString::fromStdString(core::U8(folder.Path())),
                                  QString::fromStdString(core::U8(flat))}));
  const core::String docx = folder.File(u"report.docx");

  // The document server reads the DOCX; the window shows it through the control's view.
  std::shared_ptr<wp::InternalRichTextDocumentServer> server =
      wp::InternalRichTextDocumentServer::Create();
  server->InnerServer()->LoadDocument(docx, wp::RichTextDocumentFormat::OpenXml);
  wp::DocumentModel& model = *server->GetDocumentModel();
  auto& story = *static_cast<wp::PieceTable*>(model.MainPart());
  ASSERT_NE(StoryText(story).find(u"obsolete"), core::String::npos);

  RichTextControl control(model);
  platform::ui::Form window;
  window.SetCaption(u"Docs");
  window.SetClientSize(1000, 800);
  platform::ui::RichTextEditorView editor;
  editor.SetParent(window, platform::ui::Align::Client);
  RichTextEditorViewAdapter adapter(control, editor);
  window.ShowWindow();
  SpinEventLoop(1500);

  // The page is shown: the picture has several colours, and is kept for a look.
  const platform::ui::Snapshot shot = editor.Grab();
  ASSERT_GT(shot.Width, 100);
  EXPECT_GT(DistinctColours(shot, 9), 2) << "one flat colour";
  if (const char* keep = std::getenv("QV_DOCS_SCREENSHOT")) shot.SavePng(core::U16(keep));

  // A word typed at the start, made bold, and the bold undone.
  namespace Bits = platform::ui::ShiftBits;
  editor.UserKey(0x24, Bits::Ctrl);
  for (char16_t ch : core::String(u"Hello "))
    editor.UserKey(ch == u' ' ? 0x20 : static_cast<uint16_t>(ch & ~0x20),
                   (ch >= u'A' && ch <= u'Z') ? Bits::Shift : 0, core::String(1, ch));
  SpinEventLoop(100);
  EXPECT_EQ(StoryText(story).rfind(u"Hello Quarterly", 0), 0u) << core::U8(StoryText(story));
  model.GetSelection()->SetInterval(0, 5);
  editor.UserKey('B', Bits::Ctrl);
  const int32_t helloRun = wp::DocumentModelPosition::FromLogPosition(&story, 2).RunIndex;
  EXPECT_TRUE(story.Runs().GetItem(helloRun)->FontBold());
  editor.UserKey('Z', Bits::Ctrl);
  SpinEventLoop(100);
  EXPECT_FALSE(story.Runs()
                   .GetItem(wp::DocumentModelPosition::FromLogPosition(&story, 2).RunIndex)
                   ->FontBold());

  // No command failed on the way (a failure is reported, not thrown).
  EXPECT_TRUE(control.MessagesShown.empty())
      << core::U8(control.MessagesShown.empty() ? core::String() : control.MessagesShown[0]);

  // A double click on "obsolete " selects it; Delete removes it.
  const int32_t word = static_cast<int32_t>(StoryText(story).find(u"obsolete"));
  auto* view = adapter.View();
  ASSERT_NE(view, nullptr);
  // The widget's point at the middle of the character at the position.
  auto pointAt = [&](int32_t logPosition) {
    wp::RichTextViewLayoutHold hold(*view);
    wp::DocumentLayoutPosition position(&view->DocumentLayout(), &story, logPosition);
    EXPECT_TRUE(
        position.Update(view->DocumentLayout().Pages, wp::DocumentLayoutDetailsLevel::Character));
    wp::PageViewInfo* info = view->LookupPageViewInfoByPage(position.Page);
    EXPECT_NE(info, nullptr);
    if (!info || !position.Character) return core::Point{};
    const core::Rect physical = view->CreatePhysicalRectangle(*info, position.Character->Bounds);
    return core::Point{(physical.Left + physical.Right) / 2, (physical.Top + physical.Bottom) / 2};
  };
  const core::Point client = pointAt(word + 2);
  using platform::ui::RichTextMouseKind;
  editor.UserMouse(RichTextMouseKind::Down, client.X, client.Y);
  editor.UserMouse(RichTextMouseKind::Up, client.X, client.Y);
  editor.UserMouse(RichTextMouseKind::DoubleClick, client.X, client.Y);
  editor.UserMouse(RichTextMouseKind::Up, client.X, client.Y);
  EXPECT_EQ(model.GetSelection()->NormalizedStart(), word);
  editor.UserKey(0x2E, 0);
  SpinEventLoop(100);
  EXPECT_EQ(StoryText(story).find(u"obsolete"), core::String::npos);
  EXPECT_NE(StoryText(story).find(u"Please remove figures"), core::String::npos)
      << core::U8(StoryText(story));

  // Saved as DOCX: LibreOffice's text of it has the typed word and not the deleted one.
  const core::String saved = folder.File(u"saved.docx");
  server->InnerServer()->SaveDocument(saved, wp::RichTextDocumentFormat::OpenXml);
  ASSERT_TRUE(RunSoffice(folder, {"--convert-to", "txt:Text", "--outdir",
                                  QString::fromStdString(core::U8(folder.Path())),
                                  QString::fromStdString(core::U8(saved))}));
  const std::string text = test::ReadFile(folder.File(u"saved.txt"));
  EXPECT_NE(text.find("Hello Quarterly"), std::string::npos) << text;
  EXPECT_EQ(text.find("obsolete"), std::string::npos) << text;
  EXPECT_NE(text.find("Please remove figures"), std::string::npos) << text;

  // The dialogs, each worked on screen while its modal loop runs.
  test::MessageDialogRecorder boxes;
  RichTextControlDialogs& dialogs = *control.Dialogs();
  const char* keep = std::getenv("QV_DOCS_SCREENSHOT");
  auto workOnScreen = [&](const char* picture, std::function<void(DialogForm&)> work) {
    dialogs.RunModal = [&, picture, work](DialogForm& form) {
      QTimer::singleShot(300, [&, picture, work] {
        if (keep) form.Grab().SavePng(core::U16(std::string(keep) + "." + picture + ".png"));
        work(form);
        // A refused OK would keep the window open: the test fails instead of waiting.
        if (form.GetModalResult() != platform::ui::ModalResult::OK) {
          ADD_FAILURE() << picture << " did not close by OK";
          form.SetModalResult(platform::ui::ModalResult::Cancel);
        }
      });
      return form.ShowModal() == platform::ui::ModalResult::OK;
    };
  };

  // "Quarterly" made bold 16 pt Liberation Serif through Font (Ctrl+D).
  const int32_t quarterly = static_cast<int32_t>(StoryText(story).find(u"Quarterly"));
  model.GetSelection()->SetInterval(quarterly, quarterly + 9);
  workOnScreen("font", [](DialogForm& form) {
    auto& font = dynamic_cast<FontDialogForm&>(form);
    font.FontBox().SetText(u"Liberation Serif");
    if (font.FontBox().OnChange) font.FontBox().OnChange();
    font.SizeEdit().SetText(u"16");
    font.BoldBox().Click();
    form.PressOk();
  });
  editor.UserKey('D', Bits::Ctrl);
  SpinEventLoop(100);

  // Its paragraph centred through Paragraph, chosen in the context menu.
  model.GetSelection()->SetInterval(quarterly + 2, quarterly + 2);
  bool offered = false;
  for (const platform::ui::RichTextMenuItem& item : adapter.ContextMenu(pointAt(quarterly + 2)))
    offered |=
        item.Id == static_cast<int32_t>(wp::RichTextCommandId::ShowParagraphForm) && item.Enabled;
  EXPECT_TRUE(offered);
  workOnScreen("paragraph", [](DialogForm& form) {
    auto& paragraph = dynamic_cast<ParagraphDialogForm&>(form);
    paragraph.AlignmentBox().SetItemIndex(3);  // Centered
    paragraph.AlignmentBox().OnChange();
    form.PressOk();
  });
  adapter.ContextMenuCommand(static_cast<int32_t>(wp::RichTextCommandId::ShowParagraphForm));
  SpinEventLoop(100);

  // A table of 2 rows and 3 columns before the second paragraph.
  const int32_t please = static_cast<int32_t>(StoryText(story).find(u"Please"));
  model.GetSelection()->SetInterval(please, please);
  workOnScreen("insert_table", [](DialogForm& form) {
    auto& table = dynamic_cast<InsertTableDialogForm&>(form);
    table.RowsEdit().SetText(u"2");
    table.ColumnsEdit().SetText(u"3");
    form.PressOk();
  });
  EXPECT_TRUE(control.ExecuteCommand(wp::RichTextCommandId::InsertTable));
  SpinEventLoop(100);
  EXPECT_EQ(story.Tables().Count(), 1);

  // "northern" replaced through Find and Replace (Ctrl+H), modeless beside the editor.
  model.GetSelection()->SetInterval(0, 0);
  editor.UserKey('H', Bits::Ctrl);
  SpinEventLoop(300);
  FindReplaceDialogForm* find = dialogs.FindReplaceWindow();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->Visible());
  if (keep) find->Grab().SavePng(core::U16(std::string(keep) + ".replace.png"));
  auto type = [](platform::ui::ComboEdit& box, const char16_t* text) {
    box.SetText(text);
    if (box.OnChange) box.OnChange();
  };
  type(find->SearchBox(), u"northern");
  type(find->ReplaceBox(), u"southern");
  find->ReplaceAllButton().Click();
  SpinEventLoop(100);
  ASSERT_FALSE(boxes.Requests.empty());
  EXPECT_EQ(boxes.Requests.back().message, u"The search is complete. 1 replacements were made.");
  find->Close();
  if (keep) editor.Grab().SavePng(core::U16(std::string(keep) + ".dialogs.png"));

  // Saved again: LibreOffice's flat OpenDocument form of it shows each change.
  server->InnerServer()->SaveDocument(saved, wp::RichTextDocumentFormat::OpenXml);
  ASSERT_TRUE(RunSoffice(
      folder, {"--convert-to", "fodt", "--outdir", QString::fromStdString(core::U8(folder.Path())),
               QString::fromStdString(core::U8(saved))}));
  const core::String fodt = folder.File(u"saved.fodt");
  // The automatic style of the span holding "Quarterly", and of its paragraph.
  const std::string span =
      "//*[local-name()='span'][contains(.,'Quarterly')]/@*[local-name()='style-name']";
  const std::string paragraph =
      "//*[local-name()='p'][contains(.,'Quarterly')]/@*[local-name()='style-name']";
  auto styleProperty = [&](const std::string& nameOf, const char* properties,
                           const char* attribute) {
    return XPath(fodt, "string(//*[local-name()='style'][@*[local-name()='name']=string(" + nameOf +
                           ")]/*[local-name()='" + properties + "']/@*[local-name()='" + attribute +
                           "'])");
  };
  if (keep) QFile::copy(QString::fromStdString(core::U8(fodt)), QString(keep) + ".fodt");
  EXPECT_EQ(styleProperty(span, "text-properties", "font-weight"), "bold");
  EXPECT_EQ(styleProperty(span, "text-properties", "font-size"), "16pt");
  EXPECT_EQ(styleProperty(span, "text-properties", "font-name"), "Liberation Serif");
  EXPECT_EQ(styleProperty(paragraph, "paragraph-properties", "text-align"), "center");
  EXPECT_EQ(XPath(fodt, "count(//*[local-name()='table-row'])"), "2");
  EXPECT_EQ(XPath(fodt, "count((//*[local-name()='table-row'])[1]/*[local-name()='table-cell'])"),
            "3");
  EXPECT_EQ(XPath(fodt, "count(//*[local-name()='p'][contains(.,'southern office')])"), "1");
  EXPECT_EQ(XPath(fodt, "count(//*[local-name()='p'][contains(.,'northern')])"), "0");
}

}  // namespace
}  // namespace qv::apps::docs
