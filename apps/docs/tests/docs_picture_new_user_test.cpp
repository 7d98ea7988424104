// Inserting a picture as a new user would, in a window on an X display: into a DOCX that
// LibreOffice writes from a flat OpenDocument text, Insert Picture (the ribbon's Picture) puts
// a PNG chosen in the file dialog in line with the text at the caret; a click on it selects it
// and shows its frame, a drag moves it into the second paragraph; LibreOffice's flat
// OpenDocument form of the saved DOCX holds it there as a character. The test runs itself again
// on a virtual display (xvfb-run).
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kPictureChildVariable = "QV_DOCS_PICTURE_CHILD";

std::string PictureFlatOdt() {
  return fixtures::FlatOdtText(R"(
  <text:p>The chart of the quarter belongs here in the text.</text:p>
  <text:p>Its figures come from the northern office.</text:p>)",
                               {}, {}, "Liberation Serif");
}

std::string PictureXPath(const core::String& file, const std::string& expression) {
  QProcess xmllint;
  xmllint.start("xmllint", {"--xpath", QString::fromStdString(expression),
                            QString::fromStdString(core::U8(file))});
  if (!xmllint.waitForFinished(60000)) return "xmllint did not finish";
  return xmllint.readAllStandardOutput().trimmed().toStdString();
}

core::String PictureStoryText(wp::PieceTable& story) {
  return story.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&story, 0),
                            wp::DocumentModelPosition::FromDocumentEnd(&story));
}

// The log position of the story's first inline picture; -1 when there is none.
int32_t PictureLogPosition(wp::PieceTable& story) {
  for (int32_t i = 0; i < story.Runs().Count(); ++i)
    if (dynamic_cast<wp::InlinePictureRun*>(story.Runs().GetItem(i)))
      return story.GetRunLogPosition(i);
  return -1;
}

class PictureFileChooser : public platform::ui::FileDialogPresenter {
 public:
  core::String File;
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return File; }
};

TEST(DocsPictureNewUserTest, APictureInsertedComesInLineAndIsDraggedIntoTheNextParagraph) {
  if (!std::getenv(kPictureChildVariable)) {
    if (const std::string missing = MissingProgram({"xvfb-run", "soffice", "xmllint"});
        !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const NewUserChild child = RunUnderXvfb(kPictureChildVariable, "DocsPictureNewUserTest.*");
    EXPECT_EQ(child.exitCode, 0) << child.output;
    return;
  }
  wp::RegisterWordProcessorFormats();
  test::TempDir folder;
  const core::String flat = folder.Write(u"chart.fodt", PictureFlatOdt());
  ASSERT_TRUE(RunSoffice(folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir",
                                  QString::fromStdString(core::U8(folder.Path())),
                                  QString::fromStdString(core::U8(flat))}));
  std::shared_ptr<wp::InternalRichTextDocumentServer> server =
      wp::InternalRichTextDocumentServer::Create();
  server->InnerServer()->LoadDocument(folder.File(u"chart.docx"),
                                      wp::RichTextDocumentFormat::OpenXml);
  wp::DocumentModel& model = *server->GetDocumentModel();
  auto& story = *static_cast<wp::PieceTable*>(model.MainPart());

  // A picture of 120 x 80 pixels, stripes of two colours.
  platform::imaging::Bitmap bitmap(120, 80);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x)
      bitmap.SetPixel(x, y,
                      (x / 20) % 2 ? platform::imaging::MakeArgb(30, 90, 200)
                                   : platform::imaging::MakeArgb(240, 160, 20));
  const std::vector<uint8_t> png =
      platform::imaging::EncodeImage(bitmap, platform::imaging::ImageFormat::Png, {});
  PictureFileChooser chooser;
  chooser.File = folder.Write(u"stripes.png", std::string(png.begin(), png.end()));
  platform::ui::FileDialogPresenter* previous = platform::ui::SetFileDialogPresenter(&chooser);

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
  const auto shoot = [&](const char* name) {
    if (keep) editor.Grab().SavePng(core::U16(std::string(keep) + "." + name + ".png"));
  };

  // The widget's point at the middle of the box at the position, or just inside the left
  // edge of its character.
  const auto pointAt = [&](int32_t logPosition, bool middleOfBox) {
    wp::RichTextViewLayoutHold hold(view);
    const std::unique_ptr<wp::DocumentLayoutPosition> position =
        view.DocumentLayout().CreateLayoutPosition(&story, logPosition, 0);
    EXPECT_TRUE(
        position->Update(view.DocumentLayout().Pages, wp::DocumentLayoutDetailsLevel::Character));
    wp::PageViewInfo* info =
        position->Page ? view.LookupPageViewInfoByPage(position->Page) : nullptr;
    if (!info || !position->Character) return QPoint();
    const core::Rect bounds = middleOfBox ? position->Box->Bounds : position->Character->Bounds;
    const core::Rect physical = view.CreatePhysicalRectangle(*info, bounds);
    const int32_t x = middleOfBox ? (physical.Left + physical.Right) / 2 : physical.Left + 1;
    const core::Point client = editor.ToClient(
        {x + int32_t(view.HorizontalScroll().Value()),
         (physical.Top + physical.Bottom) / 2 + int32_t(view.VerticalScroll().Value())});
    return QPoint(client.X, client.Y);
  };

  // A click before "belongs", then the picture command of the ribbon's Picture.
  const int32_t belongs = static_cast<int32_t>(PictureStoryText(story).find(u"belongs"));
  QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, pointAt(belongs, false));
  SpinEventLoop(200);
  ASSERT_EQ(model.GetSelection()->Start(), belongs);
  EXPECT_TRUE(control.ExecuteCommand(wp::RichTextCommandId::InsertPicture));
  platform::ui::SetFileDialogPresenter(previous);
  SpinEventLoop(500);
  ASSERT_EQ(PictureLogPosition(story), belongs);
  EXPECT_TRUE(control.MessagesShown.empty()) << core::U8(control.MessagesShown.front());
  shoot("picture.inserted");

  // A click on it selects it and shows its frame.
  QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, pointAt(belongs, true));
  SpinEventLoop(200);
  EXPECT_TRUE(model.GetSelection()->IsInlinePictureSelected());
  EXPECT_EQ(adapter.ObjectFrames().size(), 1u);
  shoot("picture.selected");

  // Dragged before "figures" in the second paragraph. The plain text holds no picture and
  // ends a paragraph with two characters, so its index is the word's log position here.
  const QPoint from = pointAt(belongs, true);
  const int32_t figures = static_cast<int32_t>(PictureStoryText(story).find(u"figures"));
  const QPoint to = pointAt(figures, false);
  QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(area->viewport(), (from + to) / 2);
  QTest::mouseMove(area->viewport(), to);
  QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
  SpinEventLoop(500);
  const core::String text = PictureStoryText(story);
  EXPECT_EQ(PictureLogPosition(story), figures - 1) << core::U8(text);
  EXPECT_NE(text.find(u"quarter belongs here"), core::String::npos);
  shoot("picture.dragged");

  // Saved as DOCX: LibreOffice holds the picture as a character of the second paragraph.
  const core::String saved = folder.File(u"saved.docx");
  server->InnerServer()->SaveDocument(saved, wp::RichTextDocumentFormat::OpenXml);
  ASSERT_TRUE(RunSoffice(
      folder, {"--convert-to", "fodt", "--outdir", QString::fromStdString(core::U8(folder.Path())),
               QString::fromStdString(core::U8(saved))}));
  const core::String fodt = folder.File(u"saved.fodt");
  EXPECT_EQ(PictureXPath(fodt, "count(//*[local-name()='frame'])"), "1");
  EXPECT_EQ(PictureXPath(fodt,
                         "count(//*[local-name()='p'][contains(.,'figures come')]"
                         "//*[local-name()='frame'][@*[local-name()='anchor-type']='as-char'])"),
            "1");
}

}  // namespace
}  // namespace qv::apps::docs
