// Clicks into the stories a page shows besides its body, through the toolkit's own mouse and
// key events on the offscreen platform: a click in a footnote's text edits the note, a double
// click in the header edits the header, and a click (a double click from a header) in the
// body goes back to it; the header's page is painted again as it is typed into.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "core/stream.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/views/rich_text_editor.h"
#include "tests/support/message_dialogs.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::apps::docs {
namespace {

// A page with a header, two body paragraphs and a footnote referenced from the first.
constexpr const char* kStoriesRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
    "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n"
    "{\\header\\pard\\plain\\f0\\fs24 Running head\\par}\n"
    "\\pard\\plain\\f0\\fs24 First body paragraph with a note"
    "{\\super\\chftn}{\\footnote\\pard\\plain\\f0\\fs20{\\super\\chftn} Footnote words here.}"
    " and more words.\\par\n"
    "\\pard\\plain\\f0\\fs24 Second body paragraph closes the text.\\par}";

core::String StoryText(wp::CustomPieceTable& story) {
  auto& full = static_cast<wp::PieceTable&>(story);
  return full.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&full, 0),
                           wp::DocumentModelPosition::FromDocumentEnd(&full));
}

class EditorStoryClicks : public ::testing::Test {
 protected:
  explicit EditorStoryClicks(const char* rtf = kStoriesRtf)
      : model(Load(rtf)), control(*model), adapter(control, widget) {
    widget.SetClientSize(900, 700);
    area = platform::ui::NativeWidget(widget)->findChild<QAbstractScrollArea*>();
    Settle();
  }
  static std::unique_ptr<wp::DocumentModel> Load(const char* rtf) {
    wp::RegisterWordProcessorFormats();
    auto loaded = wp::DocumentModel::CreateNew();
    core::MemoryStream stream(rtf, std::char_traits<char>::length(rtf));
    loaded->LoadDocument(stream, wp::RichTextDocumentFormat::Rtf, u"");
    return loaded;
  }
  void Settle() {
    QElapsedTimer timer;
    timer.start();
    do QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (timer.elapsed() < 100);
    widget.Render();
  }
  wp::Page& FirstPage() { return *adapter.View()->DocumentLayout().Pages.Items(0); }
  // The widget's client point at the middle of a rectangle of the first page (layout units).
  QPoint ClientPoint(const wp::Page& page, const core::Rect& logical) {
    wp::RichTextViewBase& view = *adapter.View();
    const core::Rect physical =
        view.CreatePhysicalRectangle(*view.LookupPageViewInfoByPage(&page), logical);
    // The view's pixels are those of the part of the desk it shows.
    const core::Point client = widget.ToClient(
        {(physical.Left + physical.Right) / 2 + int32_t(view.HorizontalScroll().Value()),
         (physical.Top + physical.Bottom) / 2 + int32_t(view.VerticalScroll().Value())});
    return {client.X, client.Y};
  }
  // A point inside the area's first text row, `x` layout units into it.
  QPoint PointIn(const wp::PageArea& pageArea, int32_t x = 60) {
    wp::RichTextViewLayoutHold hold(*adapter.View());
    const wp::Row& row = *pageArea.Columns().First()->Rows().First();
    return ClientPoint(FirstPage(), {row.Bounds.Left + x, row.Bounds.Top, row.Bounds.Left + x + 1,
                                     row.Bounds.Bottom});
  }
  // The point at the middle of the character at the position of a story.
  QPoint PointAt(wp::CustomPieceTable& story, int32_t logPosition) {
    wp::RichTextViewBase& view = *adapter.View();
    wp::RichTextViewLayoutHold hold(view);
    const std::unique_ptr<wp::DocumentLayoutPosition> position =
        view.DocumentLayout().CreateLayoutPosition(&story, logPosition, 0);
    if (!position->Update(view.DocumentLayout().Pages, wp::DocumentLayoutDetailsLevel::Character))
      return {};
    return ClientPoint(*position->Page, position->Character->Bounds);
  }
  wp::FootNotePageArea& NoteArea() { return *FirstPage().InnerFootNotes()->Items(0); }
  void Click(QPoint at) { QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at); }
  void DoubleClick(QPoint at) { QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, at); }
  void Type(const char* text) {
    QTest::keyClicks(area, text);
    Settle();
  }
  wp::CustomPieceTable* Active() { return model->GetActivePieceTableCore(); }
  wp::CustomPieceTable& Note() { return *model->FootNotes().GetItem(0)->PieceTable(); }
  wp::CustomPieceTable& Main() { return *model->MainPart(); }

  // A message box a command shows is answered, not waited on.
  test::MessageDialogRecorder messages;
  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  platform::ui::RichTextEditorView widget;
  RichTextEditorViewAdapter adapter;
  QAbstractScrollArea* area = nullptr;
};

TEST_F(EditorStoryClicks, AClickInAFootnoteEditsTheNoteAndAClickInTheBodyComesBack) {
  ASSERT_NE(area, nullptr);
  ASSERT_NE(FirstPage().InnerFootNotes(), nullptr);
  const core::String body = StoryText(Main());
  // The page's foot in view, then a click into the note's text.
  widget.SetScrollPosition({0, widget.ScrollExtent().Y});
  Settle();
  const int32_t scrolled = widget.ScrollPosition().Y;
  ASSERT_GT(scrolled, 0);
  Click(PointIn(NoteArea()));
  Settle();
  ASSERT_EQ(Active(), &Note());
  EXPECT_EQ(widget.ScrollPosition().Y, scrolled);
  EXPECT_FALSE(adapter.CaretBounds().Height() == 0);
  Type("QZ");
  EXPECT_NE(StoryText(Note()).find(u"QZ"), core::String::npos) << core::U8(StoryText(Note()));
  EXPECT_EQ(StoryText(Main()), body);
  // The keys move within the note.
  for (Qt::Key key : {Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home}) {
    QTest::keyClick(area, key);
    Settle();
    EXPECT_EQ(Active(), &Note());
  }
  QTest::keyClick(area, Qt::Key_End, Qt::ShiftModifier);
  Settle();
  EXPECT_GT(model->GetSelection()->Length(), 10);
  EXPECT_TRUE(control.MessagesShown.empty()) << core::U8(control.MessagesShown.front());

  // A double click selects the note's word under the point, drawn over the note.
  const core::String note = StoryText(Note());
  const QPoint wordsPoint = PointAt(Note(), static_cast<int32_t>(note.find(u"words")) + 2);
  DoubleClick(wordsPoint);
  Settle();
  const wp::Selection& selection = *model->GetSelection();
  ASSERT_EQ(Active(), &Note());
  const core::String word = note.substr(selection.NormalizedStart(), selection.Length());
  EXPECT_EQ(word, u"words ") << core::U8(word);
  const std::vector<core::Rect> rects = adapter.SelectionRects();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_LE(rects[0].Top - widget.ScrollPosition().Y, wordsPoint.y());
  EXPECT_GE(rects[0].Bottom - widget.ScrollPosition().Y, wordsPoint.y());
  EXPECT_LE(rects[0].Left - widget.ScrollPosition().X, wordsPoint.x());
  EXPECT_GE(rects[0].Right - widget.ScrollPosition().X, wordsPoint.x());

  // A double click on a word of the body, scrolled into view, goes back to it and selects the
  // word.
  widget.SetScrollPosition({0, 0});
  Settle();
  const int32_t second = static_cast<int32_t>(StoryText(Main()).find(u"Second")) - 1;
  DoubleClick(PointAt(Main(), second + 2));
  Settle();
  EXPECT_EQ(Active(), &Main());
  EXPECT_EQ(model->GetSelection()->NormalizedStart(), second);
  EXPECT_EQ(model->GetSelection()->Length(), 7);
  // And so does a click, from the note; typing goes where it was.
  widget.SetScrollPosition({0, widget.ScrollExtent().Y});
  Settle();
  Click(PointIn(NoteArea()));
  Settle();
  ASSERT_EQ(Active(), &Note());
  widget.SetScrollPosition({0, 0});
  Settle();
  Click(PointAt(Main(), second));
  Settle();
  EXPECT_EQ(Active(), &Main());
  Type("B");
  EXPECT_EQ(StoryText(Main()).find(u"BSecond"), static_cast<size_t>(second + 1))
      << core::U8(StoryText(Main()));
  EXPECT_EQ(StoryText(Note()), note);
}

TEST_F(EditorStoryClicks, ADoubleClickInTheHeaderEditsItAndItsPageShowsWhatIsTyped) {
  ASSERT_NE(area, nullptr);
  wp::HeaderPageArea* header = FirstPage().Header();
  ASSERT_NE(header, nullptr);
  wp::CustomPieceTable* headerStory = header->PieceTable();
  // A single click in the header leaves the body active.
  Click(PointIn(*header));
  Settle();
  EXPECT_EQ(Active(), &Main());
  DoubleClick(PointIn(*header, 30));
  Settle();
  ASSERT_EQ(Active(), headerStory);
  // Where text typed at the header's end goes: right of its paragraph mark.
  const QPoint end = PointAt(*headerStory, headerStory->DocumentEndLogPosition());
  const auto inkAtEnd = [&] {
    const platform::imaging::Bitmap shot = widget.Render();
    int dark = 0;
    for (int y = end.y() - 6; y <= end.y() + 6; ++y)
      for (int x = end.x() + 4; x < end.x() + 100; ++x)
        if ((shot.Pixel(x, y) & 0xFF) < 0x80) ++dark;
    return dark;
  };
  EXPECT_EQ(inkAtEnd(), 0);
  widget.UserKey(0x23, 0);  // End
  Type(" WWWWWWWW");
  EXPECT_NE(StoryText(*headerStory).find(u"WWWWWWWW"), core::String::npos);
  EXPECT_GT(inkAtEnd(), 20);
  // A double click in the body closes the header.
  DoubleClick(PointIn(*FirstPage().Areas().First()));
  Settle();
  EXPECT_EQ(Active(), &Main());
}

// Body paragraphs that fill most of a page, then an endnote long enough to go on to the next
// page.
std::string LongEndNoteRtf() {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n";
  for (int i = 1; i <= 38; ++i)
    rtf += "\\pard\\plain\\f0\\fs24 Body line " + std::to_string(i) + ".\\par\n";
  rtf += "\\pard\\plain\\f0\\fs24 The last body line{\\super\\chftn}{\\footnote\\ftnalt";
  for (int i = 1; i <= 30; ++i)
    rtf += "\\pard\\plain\\f0\\fs24 Endnote line " + std::to_string(i) + ".\\par ";
  return rtf + "}.\\par}";
}

class EditorStoryClicksOnAnEndNote : public EditorStoryClicks {
 protected:
  EditorStoryClicksOnAnEndNote() : EditorStoryClicks(Rtf().c_str()) {}
  static const std::string& Rtf() {
    static const std::string rtf = LongEndNoteRtf();
    return rtf;
  }
};

// A click in the part of an endnote that goes on on the next page edits the note there.
TEST_F(EditorStoryClicksOnAnEndNote, AClickInTheContinuedPartOfAnEndNoteTypesThere) {
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(model->EndNotes().Count(), 1);
  wp::CustomPieceTable& note = *model->EndNotes().GetItem(0)->PieceTable();
  // The page on which the note goes on, and that part of it (the layout runs meanwhile).
  const auto continuedPart = [&](const wp::Page*& page) -> const wp::PageArea* {
    for (const wp::Page* candidate : adapter.View()->DocumentLayout().Pages)
      if (const wp::FootNotePageAreaList* notes = candidate->InnerFootNotes())
        for (const wp::FootNotePageArea* part : *notes)
          if (const auto* end = dynamic_cast<const wp::EndNotePageArea*>(part);
              end && end->Continued) {
            page = candidate;
            return end;
          }
    return nullptr;
  };
  int32_t pageIndex = -1;
  for (int i = 0; i < 100 && pageIndex < 0; ++i) {
    Settle();
    wp::RichTextViewLayoutHold hold(*adapter.View());
    const wp::Page* page = nullptr;
    if (continuedPart(page)) pageIndex = page->PageIndex;
  }
  ASSERT_GE(pageIndex, 0) << "the endnote does not go on to a second page";
  // The top of that page in view, then a click in the part's first line.
  widget.SetScrollPosition({0, adapter.PageBounds(pageIndex).Top - 10});
  Settle();
  int32_t first = 0;
  QPoint at;
  {
    wp::RichTextViewLayoutHold hold(*adapter.View());
    const wp::Page* page = nullptr;
    const wp::PageArea* continued = continuedPart(page);
    ASSERT_NE(continued, nullptr);
    const wp::Row& row = *continued->Columns().First()->Rows().First();
    first = row.GetFirstPosition(&note).LogPosition;
    at = ClientPoint(*page,
                     {row.Bounds.Left + 2, row.Bounds.Top, row.Bounds.Left + 3, row.Bounds.Bottom});
  }
  ASSERT_GT(first, 0);
  Click(at);
  Settle();
  ASSERT_EQ(Active(), &note);
  EXPECT_EQ(model->GetSelection()->Start(), first);
  EXPECT_FALSE(adapter.CaretBounds().Height() == 0);
  Type("ZZ");
  auto& story = static_cast<wp::PieceTable&>(note);
  EXPECT_EQ(story.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&story, first),
                               wp::DocumentModelPosition::FromLogPosition(&story, first + 4)),
            u"ZZEn");
  EXPECT_FALSE(adapter.CaretBounds().Height() == 0) << "after typing";
  // Up from the part's first line goes into the part on the page before, where the caret shows.
  QTest::keyClick(area, Qt::Key_Up);
  Settle();
  EXPECT_TRUE(control.MessagesShown.empty()) << core::U8(control.MessagesShown.front());
  EXPECT_LT(model->GetSelection()->Start(), first);
  EXPECT_FALSE(adapter.CaretBounds().Height() == 0);
}

// A header over two pages of body text.
std::string TwoPagesWithHeaderRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
      "{\\header\\pard\\plain\\f0\\fs24 Running head\\par}\n";
  for (int i = 1; i <= 70; ++i)
    rtf += "\\pard\\plain\\f0\\fs24 Body line " + std::to_string(i) + ".\\par\n";
  return rtf + "}";
}

class EditorStoryClicksOnTwoPages : public EditorStoryClicks {
 protected:
  EditorStoryClicksOnTwoPages() : EditorStoryClicks(Rtf().c_str()) {}
  static const std::string& Rtf() {
    static const std::string rtf = TwoPagesWithHeaderRtf();
    return rtf;
  }
};

// The header edited on the second page: what is typed shows there and the caret with it,
// though the layout of both pages begins again with each key.
TEST_F(EditorStoryClicksOnTwoPages, TheHeaderEditedOnTheSecondPageShowsWhatIsTyped) {
  ASSERT_NE(area, nullptr);
  for (int i = 0; i < 100 && adapter.PageCount() < 2; ++i) Settle();
  ASSERT_GE(adapter.PageCount(), 2);
  widget.SetScrollPosition({0, adapter.PageBounds(1).Top - 10});
  Settle();
  const auto headerRowPoint = [&](int32_t x) {
    wp::RichTextViewLayoutHold hold(*adapter.View());
    wp::Page& second = *adapter.View()->DocumentLayout().Pages.Items(1);
    const wp::Row& row = *second.Header()->Columns().First()->Rows().First();
    return ClientPoint(
        second, {row.Bounds.Left + x, row.Bounds.Top, row.Bounds.Left + x + 1, row.Bounds.Bottom});
  };
  DoubleClick(headerRowPoint(30));
  Settle();
  ASSERT_TRUE(Active()->ContentType()->IsHeader());
  widget.UserKey(0x23, 0);  // End
  Type(" WWWWWWWW");
  for (int i = 0; i < 50 && adapter.CaretBounds().Height() == 0; ++i) Settle();
  EXPECT_FALSE(adapter.CaretBounds().Height() == 0);
  EXPECT_NE(StoryText(*Active()).find(u"WWWWWWWW"), core::String::npos);
  // The caret stands on the second page, in view.
  const core::Rect caret = adapter.CaretBounds();
  EXPECT_GE(caret.Top, adapter.PageBounds(1).Top);
  EXPECT_LT(caret.Top, adapter.PageBounds(1).Bottom);
}

class EditorStoryClicksWithoutHeader : public EditorStoryClicks {
 protected:
  EditorStoryClicksWithoutHeader()
      : EditorStoryClicks(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
            "\\pard\\plain\\f0\\fs24 Only body text here.\\par}") {}
};

// A double click in the top margin of a page without a header makes one and edits it.
TEST_F(EditorStoryClicksWithoutHeader, ADoubleClickInTheTopMarginMakesAHeader) {
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(FirstPage().Header(), nullptr);
  const QPoint margin = [&] {
    wp::RichTextViewLayoutHold hold(*adapter.View());
    const core::Rect body = FirstPage().Areas().First()->Bounds;
    return ClientPoint(FirstPage(),
                       {body.Left + 100, body.Top / 2, body.Left + 101, body.Top / 2 + 1});
  }();
  DoubleClick(margin);
  Settle();
  wp::CustomPieceTable* header = Active();
  ASSERT_NE(header, &Main());
  EXPECT_TRUE(header->ContentType()->IsHeader());
  Type("Made here");
  EXPECT_EQ(StoryText(*header).rfind(u"Made here", 0), 0u) << core::U8(StoryText(*header));
  EXPECT_EQ(StoryText(Main()).rfind(u"Only body text here.", 0), 0u);
  {
    wp::RichTextViewLayoutHold hold(*adapter.View());
    ASSERT_NE(FirstPage().Header(), nullptr);
    EXPECT_EQ(FirstPage().Header()->PieceTable(), header);
  }
}

// A paragraph above a table of two rows of two cells, with a footnote.
class EditorCellSelectionClicks : public EditorStoryClicks {
 protected:
  EditorCellSelectionClicks()
      : EditorStoryClicks(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
            "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n"
            "\\pard\\plain\\f0\\fs24 Above the table"
            "{\\super\\chftn}{\\footnote\\pard\\plain\\f0\\fs20{\\super\\chftn} Note words.}"
            " here.\\par\n"
            "\\trowd\\cellx3000\\cellx6000\\pard\\plain\\intbl\\f0\\fs24 Alpha\\cell "
            "Beta\\cell\\row\n"
            "\\trowd\\cellx3000\\cellx6000\\pard\\plain\\intbl\\f0\\fs24 Gamma\\cell "
            "Delta\\cell\\row\n"
            "\\pard\\plain\\f0\\fs24 Below the table.\\par}") {}
  // A drag from the first cell's word into the second's, as the mouse makes it.
  void DragOverCells(const char16_t* into) {
    const core::String text = StoryText(Main());
    const QPoint from = PointAt(Main(), static_cast<int32_t>(text.find(u"Alpha")) + 1);
    const QPoint to = PointAt(Main(), static_cast<int32_t>(text.find(into)) + 2);
    QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
      QTest::mouseMove(area->viewport(), from + (to - from) * step / 4);
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
    Settle();
  }
  bool AnyNestedTable() {
    wp::TableCollection& tables = static_cast<wp::PieceTable&>(Main()).Tables();
    for (int32_t i = 0; i < tables.Count(); ++i)
      if (tables.Items(i)->ParentCell()) return true;
    return false;
  }
};

// After a drag over cells a click elsewhere is the caret there, in the body and in a note, and
// typing and a paste act at the click.
TEST_F(EditorCellSelectionClicks, AClickAfterACellSelectionPlacesTheCaretWhereItLands) {
  ASSERT_NE(area, nullptr);
  DragOverCells(u"Delta");
  ASSERT_TRUE(model->GetSelection()->IsWholeSelectionInOneTable()) << "the drag selects cells";
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  Settle();
  const core::String before = StoryText(Main());
  const int32_t above = static_cast<int32_t>(before.find(u"table"));
  Click(PointAt(Main(), above));
  Settle();
  EXPECT_FALSE(model->GetSelection()->IsWholeSelectionInOneTable());
  EXPECT_EQ(model->GetSelection()->Items().Count(), 1);
  EXPECT_EQ(model->GetSelection()->Length(), 0);
  EXPECT_EQ(model->GetSelection()->Start(), above);
  Type("W");
  const core::String typed = StoryText(Main());
  EXPECT_NE(typed.find(u"Above the Wtable"), core::String::npos) << core::U8(typed);
  for (const char16_t* cell : {u"Alpha", u"Beta", u"Gamma", u"Delta"})
    EXPECT_NE(typed.find(cell), core::String::npos) << core::U8(typed);
  // The cells pasted at the click make a table of the body, none inside a cell.
  QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
  Settle();
  EXPECT_FALSE(AnyNestedTable());
  const core::String pasted = StoryText(Main());
  EXPECT_NE(pasted.find(u"Gamma"), core::String::npos);
  EXPECT_NE(pasted.find(u"Below the table."), core::String::npos);
  EXPECT_EQ(pasted.find(u"Above the W"), 0u) << core::U8(pasted);

  // A drag over cells, then a click in the note: the caret goes into the note.
  DragOverCells(u"Beta");
  ASSERT_TRUE(model->GetSelection()->IsWholeSelectionInOneTable());
  widget.SetScrollPosition({0, widget.ScrollExtent().Y});
  Settle();
  Click(PointIn(NoteArea()));
  Settle();
  ASSERT_EQ(Active(), &Note());
  EXPECT_FALSE(model->GetSelection()->IsWholeSelectionInOneTable());
  const core::String body = StoryText(Main());
  Type("N");
  EXPECT_NE(StoryText(Note()).find(u'N'), core::String::npos);
  EXPECT_EQ(StoryText(Main()), body);
}

}  // namespace
}  // namespace qv::apps::docs
