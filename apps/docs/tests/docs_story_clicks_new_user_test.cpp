// Editing a footnote and a header as a new user would, in a window on an X display: a DOCX
// that LibreOffice writes from a flat OpenDocument text with a running head and a footnote is
// shown; a click into the note's text at the page's foot and typing edit the note, a double
// click into the header and typing edit the header; LibreOffice's flat OpenDocument form of the
// saved DOCX holds each typed text in its own story and neither in the body. The test runs
// itself again on a virtual display (xvfb-run).
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kStoryClicksChildVariable = "QV_DOCS_STORY_CLICKS_CHILD";

// A page with a running head and a footnote in its first paragraph.
std::string StoriesFlatOdt() {
  return fixtures::FlatOdtText(R"(
  <text:p>The figures of this report have a note<text:note text:id="ftn1"
   text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body>
   <text:p>Source of the figures.</text:p></text:note-body></text:note> in the first line.</text:p>
  <text:p>The second paragraph ends the report.</text:p>)",
                               {}, R"(
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
    fo:margin-top="1.5cm" fo:margin-bottom="2cm" fo:margin-left="2.5cm" fo:margin-right="2.5cm"/>
   <style:header-style/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Quarterly running head</text:p></style:header>
  </style:master-page>
 </office:master-styles>)",
                               "Liberation Serif");
}

std::string StoryClicksXPath(const core::String& file, const std::string& expression) {
  QProcess xmllint;
  xmllint.start("xmllint", {"--xpath", QString::fromStdString(expression),
                            QString::fromStdString(core::U8(file))});
  if (!xmllint.waitForFinished(60000)) return "xmllint did not finish";
  return xmllint.readAllStandardOutput().trimmed().toStdString();
}

core::String StoryClicksText(wp::CustomPieceTable& story) {
  auto& full = static_cast<wp::PieceTable&>(story);
  return full.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&full, 0),
                           wp::DocumentModelPosition::FromDocumentEnd(&full));
}

TEST(DocsStoryClicksNewUserTest, TypingIntoAClickedFootnoteAndIntoTheHeaderIsSavedThere) {
  if (!std::getenv(kStoryClicksChildVariable)) {
    if (const std::string missing = MissingProgram({"xvfb-run", "soffice", "xmllint"});
        !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const NewUserChild child =
        RunUnderXvfb(kStoryClicksChildVariable, "DocsStoryClicksNewUserTest.*");
    EXPECT_EQ(child.exitCode, 0) << child.output;
    return;
  }
  wp::RegisterWordProcessorFormats();
  test::TempDir folder;
  const core::String flat = folder.Write(u"notes.fodt", StoriesFlatOdt());
  ASSERT_TRUE(RunSoffice(folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir",
                                  QString::fromStdString(core::U8(folder.Path())),
                                  QString::fromStdString(core::U8(flat))}));
  std::shared_ptr<wp::InternalRichTextDocumentServer> server =
      wp::InternalRichTextDocumentServer::Create();
  server->InnerServer()->LoadDocument(folder.File(u"notes.docx"),
                                      wp::RichTextDocumentFormat::OpenXml);
  wp::DocumentModel& model = *server->GetDocumentModel();
  // The file's separator notes come first: the note is the one the text refers to.
  wp::CustomPieceTable* referenced = nullptr;
  for (int32_t i = 0; i < model.FootNotes().Count(); ++i)
    if (model.FootNotes().GetItem(i)->IsReferenced())
      referenced = model.FootNotes().GetItem(i)->PieceTable();
  ASSERT_NE(referenced, nullptr);
  wp::CustomPieceTable& note = *referenced;
  wp::CustomPieceTable& body = *model.MainPart();
  const core::String bodyText = StoryClicksText(body);

  RichTextControl control(model);
  platform::ui::Form window;
  window.SetCaption(u"Docs");
  window.SetClientSize(1000, 700);
  platform::ui::RichTextEditorView editor;
  editor.SetParent(window, platform::ui::Align::Client);
  RichTextEditorViewAdapter adapter(control, editor);
  window.ShowWindow();
  SpinEventLoop(1500);
  auto* area = platform::ui::NativeWidget(editor)->findChild<QAbstractScrollArea*>();
  ASSERT_NE(area, nullptr);
  wp::RichTextViewBase& view = *adapter.View();
  const char* keep = std::getenv("QV_DOCS_SCREENSHOT");

  // The widget's point just inside the left edge of the character at the position of a story,
  // so that a click there puts the caret before it.
  auto pointBefore = [&](wp::CustomPieceTable& story, int32_t logPosition) {
    wp::RichTextViewLayoutHold hold(view);
    const std::unique_ptr<wp::DocumentLayoutPosition> position =
        view.DocumentLayout().CreateLayoutPosition(&story, logPosition, 0);
    EXPECT_TRUE(
        position->Update(view.DocumentLayout().Pages, wp::DocumentLayoutDetailsLevel::Character));
    wp::PageViewInfo* info =
        position->Page ? view.LookupPageViewInfoByPage(position->Page) : nullptr;
    EXPECT_NE(info, nullptr);
    if (!info || !position->Character) return QPoint();
    const core::Rect physical = view.CreatePhysicalRectangle(*info, position->Character->Bounds);
    const core::Point client = editor.ToClient(
        {physical.Left + 1 + int32_t(view.HorizontalScroll().Value()),
         (physical.Top + physical.Bottom) / 2 + int32_t(view.VerticalScroll().Value())});
    return QPoint(client.X, client.Y);
  };

  // The page's foot scrolled into view; a click before "Source" and typing edit the note.
  editor.SetScrollPosition({0, editor.ScrollExtent().Y});
  SpinEventLoop(300);
  const int32_t scrolled = editor.ScrollPosition().Y;
  const int32_t source = static_cast<int32_t>(StoryClicksText(note).find(u"Source"));
  ASSERT_GE(source, 0);
  QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, pointBefore(note, source));
  SpinEventLoop(300);
  ASSERT_EQ(model.GetActivePieceTableCore(), &note);
  EXPECT_EQ(editor.ScrollPosition().Y, scrolled);
  QTest::keyClicks(area, "Checked. ");
  SpinEventLoop(300);
  EXPECT_NE(StoryClicksText(note).find(u"Checked. Source"), core::String::npos)
      << core::U8(StoryClicksText(note));
  if (keep) editor.Grab().SavePng(core::U16(std::string(keep) + ".note.png"));

  // Back at the top, a double click before "Quarterly" and typing edit the header.
  editor.SetScrollPosition({0, 0});
  SpinEventLoop(300);
  wp::CustomPieceTable* header = nullptr;
  {
    wp::RichTextViewLayoutHold hold(view);
    wp::Page& first = *view.DocumentLayout().Pages.Items(0);
    ASSERT_NE(first.Header(), nullptr);
    header = first.Header()->PieceTable();
  }
  QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, pointBefore(*header, 0));
  SpinEventLoop(300);
  ASSERT_EQ(model.GetActivePieceTableCore(), header);
  QTest::keyClicks(area, "Draft ");
  SpinEventLoop(300);
  EXPECT_EQ(StoryClicksText(*header).rfind(u"Draft Quarterly", 0), 0u)
      << core::U8(StoryClicksText(*header));
  EXPECT_EQ(StoryClicksText(body), bodyText);
  if (keep) editor.Grab().SavePng(core::U16(std::string(keep) + ".header.png"));
  EXPECT_TRUE(control.MessagesShown.empty()) << core::U8(control.MessagesShown.front());

  // Saved as DOCX: LibreOffice finds each text in its own story and neither in the body.
  const core::String saved = folder.File(u"saved.docx");
  server->InnerServer()->SaveDocument(saved, wp::RichTextDocumentFormat::OpenXml);
  ASSERT_TRUE(RunSoffice(
      folder, {"--convert-to", "fodt", "--outdir", QString::fromStdString(core::U8(folder.Path())),
               QString::fromStdString(core::U8(saved))}));
  const core::String fodt = folder.File(u"saved.fodt");
  EXPECT_EQ(StoryClicksXPath(fodt,
                             "count(//*[local-name()='note-body']//*[local-name()='p']"
                             "[contains(.,'Checked. Source of the figures.')])"),
            "1");
  EXPECT_EQ(StoryClicksXPath(fodt,
                             "count(//*[local-name()='header']//*[local-name()='p']"
                             "[contains(.,'Draft Quarterly running head')])"),
            "1");
  EXPECT_EQ(StoryClicksXPath(fodt,
                             "count(//*[local-name()='body']//text()"
                             "[not(ancestor::*[local-name()='note'])]"
                             "[contains(.,'Checked') or contains(.,'Draft')])"),
            "0");
  EXPECT_EQ(StoryClicksXPath(fodt,
                             "count(//*[local-name()='body']//*[local-name()='p']"
                             "[contains(.,'The second paragraph ends the report.')])"),
            "1");
}

}  // namespace
}  // namespace qv::apps::docs
