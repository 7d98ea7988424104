// The Docs window edited with real key and mouse events: a size chosen in the ribbon's box
// gives the keys back to the page, and a click there then places the caret where it lands,
// even after the new size made the view scroll itself to the end of a whole document
// selected.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "apps/docs/dialogs/page_setup_dialog.h"
#include "apps/docs/docs_ribbon.h"
#include "apps/docs/form_docs.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "apps/docs/tests/new_user_support.h"
#include "platform/ui/action.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/views/rich_text_editor.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/base/command_id.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// The window shown and active over a document, with the editor's scroll area.
class FormDocsEditingFixture : public ::testing::Test {
 protected:
  void OpenAndShow(const core::String& path) {
    fixture.Open(path);
    ASSERT_TRUE(fixture.WaitForLayout());
    Form().ShowWindow();
    ASSERT_NO_FATAL_FAILURE(Activate());
    area = ui::NativeWidget(Form().Editor())->findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
  }
  // As the window system does when a popup list closes.
  void Activate() {
    QWidget* window = ui::NativeWidget(Form());
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle()));
    ASSERT_TRUE(
        FormDocsFixture::SpinUntil([&] { return QApplication::activeWindow() == window; }, 5000));
  }
  FormDocs& Form() { return fixture.Form(); }
  wp::DocumentModel& Model() { return *Form().Control().DocumentModel(); }
  wp::PieceTable& Story() { return *static_cast<wp::PieceTable*>(Model().MainPart()); }
  wp::Selection& Sel() { return *Model().GetSelection(); }
  // The box of the ribbon row of this kind.
  QComboBox* Box(DocsRibbonItem item) {
    const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Item == item)
        return static_cast<QComboBox*>(ui::NativeWidget(*Form().RibbonCommands().RowBox(i)));
    return nullptr;
  }
  // The editor's client point of the caret's middle (the caret shown, no selection).
  QPoint CaretPoint() {
    const core::Rect caret = Form().Adapter().CaretBounds();
    const core::Point at =
        Form().Editor().ToClient({(caret.Left + caret.Right) / 2, (caret.Top + caret.Bottom) / 2});
    return {at.X, at.Y};
  }
  void Click(QPoint at) { QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at); }
  wp::Paragraph& P(int32_t index) {
    return *static_cast<wp::Paragraph*>(Story().Paragraphs().GetItem(index));
  }
  core::String TextOf(int32_t index) {
    const wp::SimpleParagraph& paragraph = P(index);
    return Story().GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(&Story(), paragraph.LogPosition()),
        wp::DocumentModelPosition::FromLogPosition(&Story(), paragraph.EndLogPosition()));
  }
  void CaretAt(int32_t logPosition) {
    Sel().SetInterval(logPosition, logPosition);
    FormDocsFixture::Spin(20);
  }

  FormDocsFixture fixture;
  QAbstractScrollArea* area = nullptr;
};

TEST_F(FormDocsEditingFixture, ASizeChosenInTheBoxGivesTheKeysBackAndAClickPlacesTheCaret) {
  std::string text;
  // One line each at either size: the third paragraph stays under the same point.
  for (int i = 1; i <= 600; ++i) text += "Paragraph " + std::to_string(i) + " of the report.\n";
  ASSERT_NO_FATAL_FAILURE(OpenAndShow(fixture.Dir().Write(u"long.txt", text)));
  // A click at the start of the third paragraph's line: there the caret goes.
  CaretAt(P(2).LogPosition());
  Click(CaretPoint() + QPoint(2, 0));
  EXPECT_EQ(Sel().Length(), 0);
  EXPECT_EQ(Story().FindParagraphIndex(Sel().Start()), 2);
  ASSERT_EQ(QApplication::focusWidget(), area);

  // Everything selected; 16 points chosen from the box's list with the keys.
  QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
  const int32_t all = Sel().Length();
  ASSERT_GT(all, 10000);
  QComboBox* size = Box(DocsRibbonItem::FontSize);
  ASSERT_NE(size, nullptr);
  QTest::mouseClick(size, Qt::LeftButton);
  ASSERT_TRUE(FormDocsFixture::SpinUntil([&] { return size->view()->isVisible(); }, 5000));
  QTest::keyClicks(size->view(), "16");
  QTest::keyClick(size->view(), Qt::Key_Return);
  FormDocsFixture::Spin(50);
  EXPECT_EQ(Story().Runs().GetItem(0)->DoubleFontSize(), 32);
  EXPECT_EQ(Sel().Length(), all);
  // The keys are the page's again once the window has them back from the list.
  ASSERT_NO_FATAL_FAILURE(Activate());
  EXPECT_EQ(QApplication::focusWidget(), area);
  // A click on the third line, a paragraph of its own, collapses the selection there.
  std::vector<core::Rect> lines = Form().Adapter().SelectionRects();
  std::sort(lines.begin(), lines.end(),
            [](const core::Rect& a, const core::Rect& b) { return a.Top < b.Top; });
  ASSERT_GE(lines.size(), 3u);
  const core::Point line3 =
      Form().Editor().ToClient({lines[2].Left + 20, (lines[2].Top + lines[2].Bottom) / 2});
  Click({line3.X, line3.Y});

  EXPECT_EQ(Sel().Length(), 0);
  EXPECT_EQ(Story().FindParagraphIndex(Sel().Start()), 2);
  const int32_t end = Story().DocumentEndLogPosition();
  QTest::keyClicks(area, "Q");
  EXPECT_EQ(Story().DocumentEndLogPosition(), end + 1);
  EXPECT_NE(TextOf(2).find(u'Q'), core::String::npos) << core::U8(TextOf(2));

  // Escape in the font name's open list chooses nothing and gives the keys back as well.
  QComboBox* name = Box(DocsRibbonItem::FontName);
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton);
  ASSERT_TRUE(FormDocsFixture::SpinUntil([&] { return name->view()->isVisible(); }, 5000));
  QTest::keyClick(name->view(), Qt::Key_Escape);
  ASSERT_NO_FATAL_FAILURE(Activate());
  EXPECT_EQ(QApplication::focusWidget(), area);
}

}  // namespace
}  // namespace qv::apps::docs

namespace qv::apps::docs {
namespace {

TEST_F(FormDocsEditingFixture, TabAndShiftTabStayInThePageAndMoveTheListItem) {
  ASSERT_NO_FATAL_FAILURE(
      OpenAndShow(fixture.Dir().Write(u"list.txt", "one\ntwo\nthree\nplain words\n")));
  Sel().SetInterval(0, P(2).EndLogPosition());
  ASSERT_TRUE(Form().Control().ExecuteCommand(wp::RichTextCommandId::ToggleNumberingListItem));
  ASSERT_TRUE(P(2).IsInList());
  Click(QPoint(1, 1));  // the keys in the page
  CaretAt(P(2).LogPosition());
  QTest::keyClick(area, Qt::Key_Tab);
  EXPECT_EQ(P(2).GetListLevelIndex(), 1);
  // Shift+Tab comes as Backtab: it promotes the item, and the page keeps the keys.
  QTest::keyClick(area, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(P(2).GetListLevelIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), area);
  QTest::keyClicks(area, "x");
  EXPECT_NE(TextOf(2).find(u"xthree"), core::String::npos) << core::U8(TextOf(2));
  // Outside a list, inside a line, both insert a tab.
  CaretAt(P(3).LogPosition() + 5);
  QTest::keyClick(area, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(area, Qt::Key_Tab);
  EXPECT_EQ(TextOf(3), u"plain\t\t words");
  EXPECT_EQ(QApplication::focusWidget(), area);
}

TEST_F(FormDocsEditingFixture, CtrlAltDigitsSetTheHeadingsAndCtrlShiftNNormalWithoutTyping) {
  ASSERT_NO_FATAL_FAILURE(OpenAndShow(fixture.Dir().Write(u"title.txt", "Results\n")));
  Click(QPoint(1, 1));
  CaretAt(2);
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char16_t* Style;
  } keys[] = {{Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, u"Heading 1"},
              {Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, u"Heading 3"},
              {Qt::Key_2, Qt::ControlModifier | Qt::AltModifier, u"Heading 2"},
              {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, u"Normal"}};
  for (const auto& k : keys) {
    QTest::keyClick(area, k.Key, k.Modifiers);
    ASSERT_NE(P(0).GetParagraphStyle(), nullptr);
    EXPECT_EQ(P(0).GetParagraphStyle()->StyleName(), k.Style);
    EXPECT_EQ(TextOf(0), u"Results") << "the chord typed its key";
  }
}

}  // namespace
}  // namespace qv::apps::docs

namespace qv::apps::docs {
namespace {

// A flat OpenDocument text of two headings, a paragraph just above a table and the table.
constexpr const char* kHeadingsAndTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
   style:default-outline-level="1"><style:text-properties fo:font-size="20pt"/></style:style>
 </office:styles>
 <office:body><office:text>
  <text:h text:style-name="Heading_20_1" text:outline-level="1">Introduction</text:h>
  <text:p>Above the table</text:p>
  <table:table table:name="T1"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>cell one</text:p></table:table-cell>
   <table:table-cell><text:p>cell two</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:h text:style-name="Heading_20_1" text:outline-level="1">Results</text:h>
 </office:text></office:body>
</office:document>
)";

// What xmllint answers for the XPath expression over the file, trimmed.
std::string EditingXPath(const core::String& file, const std::string& expression) {
  QProcess xmllint;
  xmllint.start("xmllint", {"--xpath", QString::fromStdString(expression),
                            QString::fromStdString(core::U8(file))});
  if (!xmllint.waitForFinished(60000)) return "xmllint did not finish";
  return xmllint.readAllStandardOutput().trimmed().toStdString();
}

// LibreOffice's DOCX edited with the keys and the ribbon, saved with Ctrl+S and read back by
// LibreOffice: Delete at the end of the paragraph above the table left the table alone, and
// the table of contents inserted with the caret at the first heading's start left that
// heading a heading.
TEST_F(FormDocsEditingFixture, DeleteAboveATableAndATableOfContentsAtAHeadingSaveAsTheyShow) {
  if (const std::string missing = MissingProgram({"soffice", "xmllint"}); !missing.empty())
    QV_PEER_MISSING() << missing << " is not installed";
  const test::TempDir& dir = fixture.Dir();
  const core::String flat = dir.Write(u"report.fodt", kHeadingsAndTable);
  ASSERT_TRUE(RunSoffice(
      dir, {"--convert-to", "docx:MS Word 2007 XML", "--outdir",
            QString::fromStdString(core::U8(dir.Path())), QString::fromStdString(core::U8(flat))}));
  const core::String docx = dir.File(u"report.docx");
  ASSERT_NO_FATAL_FAILURE(OpenAndShow(docx));
  Click(QPoint(1, 1));
  ASSERT_EQ(TextOf(1), u"Above the table");
  ASSERT_TRUE(P(2).IsInCell());

  CaretAt(P(1).EndLogPosition());
  QTest::keyClick(area, Qt::Key_Delete);
  EXPECT_EQ(TextOf(1), u"Above the table");
  EXPECT_FALSE(P(1).IsInCell());
  QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(Sel().Start(), 0);
  Form().Ribbon.SetActiveTab(int(DocsRibbonTab::Insert));
  ui::Action* toc = Form().RibbonCommands().FindAction(u"Table of Contents");
  ASSERT_NE(toc, nullptr);
  toc->Execute();
  QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(fixture.dialogs.Requests.empty());

  ASSERT_TRUE(RunSoffice(
      dir, {"--convert-to", "fodt", "--outdir", QString::fromStdString(core::U8(dir.File(u"back"))),
            QString::fromStdString(core::U8(docx))}));
  const core::String back = dir.File(u"back/report.fodt");
  // The heading outside the table of contents is a heading still, and only once.
  EXPECT_EQ(EditingXPath(back, "count(//*[local-name()='h'][normalize-space(.)='Introduction'])"),
            "1");
  EXPECT_EQ(EditingXPath(back, "count(//*[local-name()='table-of-content'])"), "1");
  EXPECT_NE(EditingXPath(back, "string(//*[local-name()='table-of-content'])").find("Introduction"),
            std::string::npos);
  // The paragraph above the table is outside it; the first cell holds its own text.
  EXPECT_EQ(EditingXPath(back,
                         "count(//*[local-name()='p'][normalize-space(.)='Above the table']"
                         "[not(ancestor::*[local-name()='table'])])"),
            "1");
  EXPECT_EQ(EditingXPath(back, "normalize-space((//*[local-name()='table-cell'])[1])"), "cell one");
}

}  // namespace
}  // namespace qv::apps::docs

namespace qv::apps::docs {
namespace {

// The window's rulers measure in centimetres, and so does its Page Setup.
TEST_F(FormDocsEditingFixture, PageSetupMeasuresInTheRulersCentimetres) {
  ASSERT_NO_FATAL_FAILURE(OpenAndShow(fixture.Dir().Write(u"page.txt", "text\n")));
  EXPECT_NEAR(Form().Editor().ShownRulers().UnitPixels, 96 / 2.54, 0.5);
  wp::PageSetupInfo shown;
  shown.TopMargin = 1440;  // an inch
  PageSetupDialog dialog(shown, 1440);
  EXPECT_EQ(dialog.Text(PageSetupDialog::Box::TopMargin), u"2.54 cm");
  dialog.SetText(PageSetupDialog::Box::TopMargin, u"5");
  wp::PageSetupInfo result;
  core::String message;
  ASSERT_TRUE(dialog.Accept(result, message)) << core::U8(message);
  ASSERT_TRUE(result.TopMargin);
  EXPECT_EQ(*result.TopMargin, 2835);  // 5 cm in twips
  dialog.SetText(PageSetupDialog::Box::TopMargin, u"80");
  EXPECT_EQ(dialog.Validate(), u"The measurement must be between 0 cm and 55.88 cm.");
}

}  // namespace
}  // namespace qv::apps::docs

namespace qv::apps::docs {
namespace {

// Text typed in a script the paragraph's font lacks takes a face that has it: the font box
// names that face as the font list writes it, not in the capitals the run holds it in.
TEST_F(FormDocsEditingFixture, TheFontBoxNamesACjkFaceAsTheFontListWritesIt) {
  ASSERT_NO_FATAL_FAILURE(OpenAndShow(fixture.Dir().Write(u"words.txt", "Words\n")));
  Click(QPoint(1, 1));
  CaretAt(5);
  QComboBox* name = Box(DocsRibbonItem::FontName);
  ASSERT_NE(name, nullptr);
  FormDocsFixture::Spin(100);
  ASSERT_FALSE(name->currentText().isEmpty());
  // As an input method hands it over.
  QInputMethodEvent typed;
  typed.setCommitString(QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97"));
  QApplication::sendEvent(QApplication::focusWidget(), &typed);
  QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
  FormDocsFixture::Spin(300);
  ASSERT_NE(TextOf(0).find(u"\u4e2d\u6587"), core::String::npos);
  const QString shown = name->currentText();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_NE(shown, shown.toUpper()) << shown.toStdString();
  EXPECT_GE(name->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
  EXPECT_EQ(name->findText(shown.toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
}

}  // namespace
}  // namespace qv::apps::docs

namespace qv::apps::docs {
namespace {

// A drag over cells of two rows, then a click in the paragraph above the table: the caret is
// there, and the letter typed goes there, the cells as they were.
TEST_F(FormDocsEditingFixture, AClickAfterADragOverCellsPlacesTheCaretWhereItLands) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
      "\\pard\\plain\\fs24 A one-page report above its table.\\par\n";
  for (int r = 1; r <= 3; ++r) {
    const std::string n = std::to_string(r);
    rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\plain\\intbl\\fs24 Cell " +
           n + "a\\cell Cell " + n + "b\\cell Cell " + n + "c\\cell\\row\n";
  }
  rtf += "\\pard\\plain\\fs24 Last paragraph.\\par}";
  ASSERT_NO_FATAL_FAILURE(OpenAndShow(fixture.Dir().Write(u"cells.rtf", rtf)));
  const core::String text = Story().GetPlainText(
      wp::DocumentModelPosition::FromLogPosition(&Story(), 0),
      wp::DocumentModelPosition::FromLogPosition(&Story(), Story().DocumentEndLogPosition()));
  const auto pointAt = [&](int32_t at) {
    CaretAt(at);
    return CaretPoint();
  };
  const QPoint from = pointAt(static_cast<int32_t>(text.find(u"Cell 1a")) + 1);
  const QPoint to = pointAt(static_cast<int32_t>(text.find(u"Cell 2b")) + 2);
  const QPoint above = pointAt(6);
  CaretAt(0);
  QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(area->viewport(), (from + to) / 2);
  QTest::mouseMove(area->viewport(), to);
  QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
  FormDocsFixture::Spin(100);
  ASSERT_TRUE(Sel().IsWholeSelectionInOneTable());
  ASSERT_GT(Sel().Items().Count(), 1);
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  Click(above);
  FormDocsFixture::Spin(100);
  EXPECT_EQ(Sel().Items().Count(), 1);
  EXPECT_EQ(Sel().Length(), 0);
  EXPECT_EQ(Story().FindParagraphIndex(Sel().Start()), 0);
  QTest::keyClicks(area, "W");
  EXPECT_NE(TextOf(0).find(u'W'), core::String::npos) << core::U8(TextOf(0));
  for (int32_t p = 1; p <= 4; ++p) EXPECT_EQ(TextOf(p).find(u'W'), core::String::npos);
  EXPECT_EQ(TextOf(1), u"Cell 1a");
  EXPECT_EQ(TextOf(2), u"Cell 1b");
}

}  // namespace
}  // namespace qv::apps::docs
