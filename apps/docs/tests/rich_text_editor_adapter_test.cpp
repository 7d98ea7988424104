// The editor widget over the control and its print-layout view on the offscreen platform:
// a typed key repaints only its page, selecting repaints no tile, Ctrl+End waits for the
// layout and shows the last page, and the widget's context menu comes from the control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

#include "apps/docs/dialogs/find_replace_dialog.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/rich_text_editor.h"
#include "tests/support/message_dialogs.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::apps::docs {
namespace {

namespace Bits = platform::ui::ShiftBits;

// Forty paragraphs of two lines each: a few pages.
std::unique_ptr<wp::DocumentModel> AdapterTestModel(int32_t paragraphs) {
  auto model = wp::DocumentModel::CreateNew();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  core::String text;
  for (int32_t p = 0; p < paragraphs; ++p) {
    if (p) text += u'\r';
    text += u"paragraph " + core::U16(std::to_string(p)) +
            u" of the editor adapter test with enough words to fill a line";
  }
  story->InsertPlainText(0, text);
  return model;
}

class EditorAdapterFixture : public ::testing::Test {
 protected:
  explicit EditorAdapterFixture(int32_t paragraphs = 120)
      : model(AdapterTestModel(paragraphs)), control(*model), adapter(control, widget) {
    wp::RegisterWordProcessorFormats();
    widget.SetClientSize(900, 700);
    Settle();
  }
  // The user-interface thread's work, then a frame.
  void Settle() {
    QElapsedTimer timer;
    timer.start();
    do QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (timer.elapsed() < 100);
    widget.Render();
  }
  std::set<int32_t> PaintedPages() const {
    return {widget.PaintedTilePages().begin(), widget.PaintedTilePages().end()};
  }
  wp::Selection& Sel() { return *model->GetSelection(); }

  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  platform::ui::RichTextEditorView widget;
  RichTextEditorViewAdapter adapter;
};

TEST_F(EditorAdapterFixture, TypingRepaintsItsPageAndSelectingRepaintsNoTile) {
  ASSERT_GT(adapter.PageCount(), 0);
  EXPECT_GT(widget.TilesPainted(), 0);
  widget.UserKey(0x24, Bits::Ctrl);
  Settle();
  widget.ResetTileStatistics();
  widget.UserKey('X', Bits::Shift, u"X");
  Settle();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  EXPECT_EQ(story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, 0),
                                wp::DocumentModelPosition::FromLogPosition(story, 10)),
            u"Xparagraph");
  EXPECT_EQ(PaintedPages(), std::set<int32_t>{0});
  EXPECT_FALSE(adapter.CaretBounds().Width() == 0 && adapter.CaretBounds().Height() == 0);

  // Shift+End selects the line: an overlay, no tile painted again.
  widget.ResetTileStatistics();
  widget.UserKey(0x23, Bits::Shift);
  Settle();
  EXPECT_GT(Sel().Length(), 10);
  EXPECT_FALSE(adapter.SelectionRects().empty());
  EXPECT_EQ(widget.TilesPainted(), 0) << testing::PrintToString(PaintedPages());
  EXPECT_EQ(adapter.CaretBounds().Height(), 0);

  // The widget's context menu is the control's: Cut enabled over the selection.
  const core::Rect selected = adapter.SelectionRects().front();
  bool cut = false;
  for (const platform::ui::RichTextMenuItem& item :
       adapter.ContextMenu({selected.Left + 2, selected.Top + 2}))
    if (item.Id == static_cast<int32_t>(wp::RichTextCommandId::CutSelection)) cut = item.Enabled;
  EXPECT_TRUE(cut);
}

TEST_F(EditorAdapterFixture, CtrlEndShowsTheLastPage) {
  widget.UserKey(0x23, Bits::Ctrl);
  Settle();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  EXPECT_EQ(Sel().Start(), story->DocumentEndLogPosition());
  const int32_t last = adapter.PageCount() - 1;
  ASSERT_GT(last, 0);
  const core::Rect page = adapter.PageBounds(last);
  const core::Point scroll = widget.ScrollPosition();
  // The caret's page is in view.
  EXPECT_LT(scroll.Y, page.Bottom);
  EXPECT_GT(scroll.Y + widget.ClientSize().Height, page.Top);
  EXPECT_TRUE(PaintedPages().count(last));
  // The rulers follow the caret to its page.
  EXPECT_EQ(widget.ShownRulers().PageIndex, last);
  widget.UserKey(0x24, Bits::Ctrl);
  Settle();
  EXPECT_EQ(widget.ShownRulers().PageIndex, 0);
}

// A picture whose data does not decode is drawn as a grey box: the user is told once, with
// the reason, however often its page is painted again, and anew for another document.
TEST_F(EditorAdapterFixture, APictureDrawnAsABoxIsToldOncePerDocument) {
  test::MessageDialogRecorder messages;
  messages.Result = platform::ui::ModalResult::OK;
  wp::ImageCache& cache = *model->GetImageCache();
  std::vector<std::unique_ptr<wp::OfficeImageReference>> pictures;
  // A picture of the PNG's first `size` bytes at the document's start.
  const auto insertPng = [&](size_t size, uint32_t argb) {
    std::vector<uint8_t> png = platform::imaging::EncodeImage(
        platform::imaging::Bitmap(40, 30, argb), platform::imaging::ImageFormat::Png, {});
    png.resize(std::min(png.size(), size));
    std::unique_ptr<wp::OfficeImage> image = wp::OfficeImage::CreateImage(std::move(png));
    const int32_t key = image->CalculateCrc32();
    pictures.push_back(
        std::make_unique<wp::OfficeImageReference>(&cache, cache.AddImage(std::move(image), key)));
    model->BeginUpdate();
    static_cast<wp::PieceTable*>(model->MainPart())->InsertInlinePicture(0, *pictures.back());
    model->EndUpdate();
  };
  // Typing before it paints its page again (with the picture laid out).
  const auto typeOnItsPage = [&](char16_t letter) {
    const int64_t tiles = widget.TilesPainted();
    widget.UserKey(0x24, Bits::Ctrl);  // Ctrl+Home
    widget.UserKey(letter, Bits::Shift, core::String(1, letter));
    Settle();
    EXPECT_GT(widget.TilesPainted(), tiles);
    QApplication::processEvents();  // what the paint posted
  };
  // A picture that draws: nothing to tell.
  insertPng(SIZE_MAX, 0xFF336699);
  typeOnItsPage(u'W');
  EXPECT_TRUE(messages.Requests.empty());
  // A PNG whose image data is cut short: its header names the picture, its pixels are lost.
  insertPng(60, 0xFF996633);
  typeOnItsPage(u'X');
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_NE(messages.Requests[0].message.find(u"grey boxes"), core::String::npos);
  EXPECT_NE(messages.Requests[0].message.find(u"PNG"), core::String::npos)
      << core::U8(messages.Requests[0].message);
  typeOnItsPage(u'Y');
  EXPECT_EQ(messages.Requests.size(), 1u);
  // Another document in the control (here the same one again): told anew.
  adapter.DocumentReplaced();
  typeOnItsPage(u'Z');
  EXPECT_EQ(messages.Requests.size(), 2u);
}

class EditorFindFixture : public EditorAdapterFixture {
 protected:
  EditorFindFixture() : EditorAdapterFixture(300) {}
};

TEST_F(EditorFindFixture, FindBringsAMatchOnALaterPageIntoViewCentred) {
  for (int i = 0; i < 100 && adapter.PageCount() < 5; ++i) Settle();
  ASSERT_GE(adapter.PageCount(), 5);
  EXPECT_EQ(widget.ScrollPosition().Y, 0);
  FindReplaceDialog find(control);
  find.SearchText = u"paragraph 250 ";
  core::String message;
  ASSERT_TRUE(find.FindNext(message)) << core::U8(message);
  Settle();
  ASSERT_GT(Sel().Length(), 0);
  // The match's line is in the middle of the view, not below it.
  const std::vector<core::Rect> rects = adapter.SelectionRects();
  ASSERT_FALSE(rects.empty()) << "the match is not on screen";
  const int32_t middle = widget.ScrollPosition().Y + widget.ClientSize().Height / 2;
  EXPECT_NEAR((rects.front().Top + rects.front().Bottom) / 2, middle, 40);

  // The next match already on screen leaves the view where it is.
  const core::Point shown = widget.ScrollPosition();
  find.SearchText = u"paragraph 251 ";
  ASSERT_TRUE(find.FindNext(message)) << core::U8(message);
  Settle();
  EXPECT_EQ(widget.ScrollPosition().Y, shown.Y);
}

TEST_F(EditorAdapterFixture, SwitchingToTheDraftViewShowsItsBands) {
  const core::Rect printed = adapter.PageBounds(0);
  const uint32_t generation = control.ViewGeneration();
  EXPECT_TRUE(control.ExecuteCommand(wp::RichTextCommandId::SwitchToDraftView));
  Settle();
  EXPECT_EQ(control.ActiveViewType(), wp::RichTextViewType::Draft);
  EXPECT_NE(control.ViewGeneration(), generation);
  ASSERT_NE(adapter.View(), nullptr);
  ASSERT_GT(adapter.PageCount(), 0);
  // A band is the text's width, without the page's margins.
  EXPECT_LT(adapter.PageBounds(0).Width(), printed.Width());
  widget.ResetTileStatistics();
  widget.InvalidateAllPages();
  widget.Render();
  EXPECT_GT(widget.TilesPainted(), 0);
  // Typing goes on in the new view.
  widget.UserKey(0x24, Bits::Ctrl);
  widget.UserKey('Q', Bits::Shift, u"Q");
  Settle();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  EXPECT_EQ(story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, 0),
                                wp::DocumentModelPosition::FromLogPosition(story, 1)),
            u"Q");
}

TEST_F(EditorAdapterFixture, CompositionStaysOutUntilCommittedAndTheRulerMovesTheIndent) {
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  const int32_t length = story->DocumentEndLogPosition();
  const int32_t steps = model->History()->Count();
  widget.UserKey(0x24, Bits::Ctrl);
  widget.UserComposition(u"ni");
  Settle();
  EXPECT_EQ(story->DocumentEndLogPosition(), length);
  widget.UserCommit(u"\u65E5\u672C");
  Settle();
  EXPECT_EQ(story->DocumentEndLogPosition(), length + 2);
  EXPECT_EQ(model->History()->Count(), steps + 1);

  // The left indent's box dragged half an inch (48 pixels at 100 %) to the right.
  const platform::ui::RichTextRulerModel before = adapter.Rulers();
  EXPECT_EQ(before.LeftIndent, before.LeftMargin);
  EXPECT_GT(before.RightMargin, before.LeftMargin);
  platform::ui::RichTextRulerDrag drag;
  drag.Element = platform::ui::RichTextRulerElement::LeftIndent;
  drag.From = before.LeftIndent;
  drag.To = before.LeftIndent + 48;
  adapter.RulerDragged(drag);
  EXPECT_NEAR(story->Paragraphs().GetItem(0)->LeftIndent(), 720, 15);
  EXPECT_NEAR(adapter.Rulers().LeftIndent, before.LeftIndent + 48, 1);
  // The first line alone, back to the margin: a hanging first line.
  drag.Element = platform::ui::RichTextRulerElement::FirstLineIndent;
  drag.From = before.LeftIndent + 48;
  drag.To = before.LeftMargin;
  adapter.RulerDragged(drag);
  EXPECT_EQ(story->Paragraphs().GetItem(0)->FirstLineIndentType(),
            wp::RichTextParagraphFirstLineIndent::Hanging);
  EXPECT_NEAR(adapter.Rulers().FirstLineIndent, before.LeftMargin, 1);
}

// Tab drags on the ruler, each from a paragraph with stops at 1 and 2 inches: the stops
// (twips, alignment) of the caret's paragraph after it, as one undo step, and the ruler
// showing them again. 96 pixels are an inch at 100 %.
TEST_F(EditorAdapterFixture, RulerTabDragsChangeTheCaretParagraphsStops) {
  using Element = platform::ui::RichTextRulerElement;
  using Kind = platform::ui::RichTextTabKind;
  using Align = wp::RichTextTabAlignmentType;
  struct Stop {
    int32_t Position;
    Align Alignment;
  };
  struct Case {
    const char* Name;
    Element Dragged;
    int32_t Index;
    int32_t ToInches4;  // the drop, in quarters of an inch from the text's left edge
    Kind TabKind;
    std::vector<Stop> After;
  };
  const std::vector<Case> cases = {
      {"move the first",
       Element::Tab,
       0,
       6,
       Kind::Left,
       {{2160, Align::Right}, {2880, Align::Left}}},
      {"move onto the second", Element::Tab, 0, 8, Kind::Left, {{2880, Align::Right}}},
      {"remove the second", Element::RemoveTab, 1, 0, Kind::Left, {{1440, Align::Right}}},
      {"add a centred stop",
       Element::NewTab,
       0,
       12,
       Kind::Center,
       {{1440, Align::Right}, {2880, Align::Left}, {4320, Align::Center}}},
      {"a bar adds nothing",
       Element::NewTab,
       0,
       12,
       Kind::Bar,
       {{1440, Align::Right}, {2880, Align::Left}}},
      {"an index past the stops",
       Element::Tab,
       5,
       6,
       Kind::Left,
       {{1440, Align::Right}, {2880, Align::Left}}},
  };
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  widget.UserKey(0x24, Bits::Ctrl);
  Settle();
  {
    auto tabs = std::make_unique<wp::TabFormattingInfo>();
    tabs->Add(wp::TabInfo::Create(1440, Align::Right));
    tabs->Add(wp::TabInfo::Create(2880, Align::Left));
    story->Paragraphs().GetItem(0)->SetOwnTabs(*tabs);
  }
  const platform::ui::RichTextRulerModel before = adapter.Rulers();
  ASSERT_EQ(before.Tabs.size(), 2u);
  EXPECT_NEAR(before.Tabs[0].Position, before.LeftMargin + 96, 1);
  EXPECT_EQ(before.Tabs[0].Kind, Kind::Right);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::ui::RichTextRulerDrag drag;
    drag.Element = c.Dragged;
    drag.Index = c.Index;
    drag.To = before.LeftMargin + c.ToInches4 * 24;
    drag.TabKind = c.TabKind;
    adapter.RulerDragged(drag);
    std::vector<Stop> after;
    const std::unique_ptr<wp::TabFormattingInfo> tabs = story->Paragraphs().GetItem(0)->GetTabs();
    for (const wp::TabInfo& stop : tabs->List())
      if (!stop.Deleted) after.push_back({stop.Position, stop.Alignment});
    ASSERT_EQ(after.size(), c.After.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_NEAR(after[i].Position, c.After[i].Position, 8);
      EXPECT_EQ(after[i].Alignment, c.After[i].Alignment);
    }
    EXPECT_EQ(adapter.Rulers().Tabs.size(), c.After.size());
    // One undo brings both stops back.
    const bool changed = c.After.size() != 2 || c.After[0].Position != 1440;
    if (changed) model->History()->Undo();
    const platform::ui::RichTextRulerModel undone = adapter.Rulers();
    ASSERT_EQ(undone.Tabs.size(), 2u);
    EXPECT_EQ(undone.Tabs[0].Position, before.Tabs[0].Position);
    EXPECT_EQ(undone.Tabs[1].Position, before.Tabs[1].Position);
  }
}

// Margin and column drags on the rulers, each from two equal columns 0.5 inch apart: the
// section's margins and gap after it (twips), one undo step each. 24 pixels are a quarter
// inch (360 twips) at 100 %.
TEST_F(EditorAdapterFixture, RulerMarginAndColumnDragsChangeTheSection) {
  using Element = platform::ui::RichTextRulerElement;
  struct Sizes {
    int32_t Left, Right, Top, Bottom, Space;
  };
  struct Case {
    const char* Name;
    Element Dragged;
    int32_t Index;
    int32_t Pixels;                           // along the ruler, right or down
    int32_t Left, Right, Top, Bottom, Space;  // the change in twips
  };
  const std::vector<Case> cases = {
      {"left margin right", Element::LeftMargin, 0, 24, 360, 0, 0, 0, 0},
      {"right margin left", Element::RightMargin, 0, -24, 0, 360, 0, 0, 0},
      {"top margin down", Element::TopMargin, 0, 24, 0, 0, 360, 0, 0},
      {"bottom margin up", Element::BottomMargin, 0, -24, 0, 0, 0, 360, 0},
      {"first column's end left", Element::Column, 1, -24, 0, 0, 0, 0, 360},
      {"second column's start right", Element::Column, 2, 24, 0, 0, 0, 0, 360},
      {"a gap closed entirely", Element::Column, 1, 48, 0, 0, 0, 0, 0},
      {"no column there", Element::Column, 9, 24, 0, 0, 0, 0, 0},
  };
  wp::Section* section = model->GetActiveSectionBySelectionEnd();
  ASSERT_NE(section, nullptr);
  section->Columns().SetColumnCount(2);
  section->Columns().SetEqualWidthColumns(true);
  section->Columns().SetSpace(720);
  Settle();
  auto sizes = [&] {
    return Sizes{section->Margins().Left(), section->Margins().Right(), section->Margins().Top(),
                 section->Margins().Bottom(), section->Columns().Space()};
  };
  const Sizes before = sizes();
  const platform::ui::RichTextRulerModel ruler = adapter.Rulers();
  ASSERT_EQ(ruler.Columns.size(), 2u);
  EXPECT_EQ(ruler.Columns[0].Start, ruler.LeftMargin);
  EXPECT_NEAR(ruler.Columns[1].Start - ruler.Columns[0].End, 48, 1);
  EXPECT_NEAR(ruler.Columns[1].End, ruler.RightMargin, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::ui::RichTextRulerDrag drag;
    drag.Element = c.Dragged;
    drag.Index = c.Index;
    drag.From = 200;
    drag.To = 200 + c.Pixels;
    adapter.RulerDragged(drag);
    Settle();
    const Sizes after = sizes();
    EXPECT_NEAR(after.Left, before.Left + c.Left, 8);
    EXPECT_NEAR(after.Right, before.Right + c.Right, 8);
    EXPECT_NEAR(after.Top, before.Top + c.Top, 8);
    EXPECT_NEAR(after.Bottom, before.Bottom + c.Bottom, 8);
    EXPECT_NEAR(after.Space, before.Space + c.Space, 8);
    const bool changed = c.Left || c.Right || c.Top || c.Bottom || c.Space;
    if (changed) model->History()->Undo();
    Settle();
    const Sizes undone = sizes();
    EXPECT_EQ(undone.Left, before.Left);
    EXPECT_EQ(undone.Right, before.Right);
    EXPECT_EQ(undone.Top, before.Top);
    EXPECT_EQ(undone.Bottom, before.Bottom);
    EXPECT_EQ(undone.Space, before.Space);
  }
}

// Separator drags on the rulers over a three-by-three table of one-inch columns holding the
// caret: the
// separators after it, each column width drag keeping its neighbour's right border and each
// row drag giving the row a minimum height, one undo step each.
TEST_F(EditorAdapterFixture, RulerTableSeparatorDragsResizeTheCaretTable) {
  using Element = platform::ui::RichTextRulerElement;
  constexpr int32_t kNext = 1000;     // to a pixel before the next separator
  constexpr int32_t kPushed = -1000;  // right of where it was
  struct Case {
    const char* Name;
    Element Dragged;
    int32_t Index;
    int32_t Pixels;                    // along the ruler, right or down
    std::vector<int32_t> ColumnMoves;  // each column separator's move in pixels
    std::vector<int32_t> RowMoves;     // each row separator's
  };
  const std::vector<Case> cases = {
      {"first border right", Element::TableColumnSeparator, 0, 6, {6, 0, 0}, {0, 0, 0}},
      {"middle border left", Element::TableColumnSeparator, 1, -6, {0, -6, 0}, {0, 0, 0}},
      {"right edge right", Element::TableColumnSeparator, 2, 24, {0, 0, 24}, {0, 0, 0}},
      // Past the next border: it stops a pixel before it; the narrowed cell keeps room for its
      // empty paragraph, pushing the borders after it right.
      {"past the next border",
       Element::TableColumnSeparator,
       0,
       400,
       {kNext, kPushed, kPushed},
       {0, 0, 0}},
      {"first row taller", Element::TableRowSeparator, 0, 24, {0, 0, 0}, {24, 24, 24}},
      {"last row taller", Element::TableRowSeparator, 2, 12, {0, 0, 0}, {0, 0, 12}},
      {"no separator there", Element::TableColumnSeparator, 7, 24, {0, 0, 0}, {0, 0, 0}},
      {"no row there", Element::TableRowSeparator, -1, 24, {0, 0, 0}, {0, 0, 0}},
  };
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  wp::Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3, 1440);
  ASSERT_NE(table, nullptr);
  const int32_t inCell = story->Paragraphs().GetItem(table->StartParagraphIndex())->LogPosition();
  Sel().SetStart(inCell);
  Sel().SetEnd(inCell);
  model->History()->Clear();
  Settle();
  const platform::ui::RichTextRulerModel before = adapter.Rulers();
  ASSERT_EQ(before.TableColumnSeparators.size(), 3u);
  ASSERT_EQ(before.TableRowSeparators.size(), 3u);
  EXPECT_LT(before.TableColumnSeparators[0], before.TableColumnSeparators[1]);
  EXPECT_GT(before.TableRowSeparators[0], before.TopMargin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::ui::RichTextRulerDrag drag;
    drag.Element = c.Dragged;
    drag.Index = c.Index;
    drag.From = 200;
    drag.To = 200 + c.Pixels;
    adapter.RulerDragged(drag);
    Settle();
    const platform::ui::RichTextRulerModel after = adapter.Rulers();
    ASSERT_EQ(after.TableColumnSeparators.size(), 3u);
    ASSERT_EQ(after.TableRowSeparators.size(), 3u);
    bool changed = false;
    for (size_t i = 0; i < 3; ++i) {
      const int32_t expected = c.ColumnMoves[i] == kNext
                                   ? before.TableColumnSeparators[i + 1] - 1
                                   : before.TableColumnSeparators[i] + c.ColumnMoves[i];
      if (c.ColumnMoves[i] == kPushed)
        EXPECT_GE(after.TableColumnSeparators[i], before.TableColumnSeparators[i]);
      else
        EXPECT_NEAR(after.TableColumnSeparators[i], expected, 2);
      EXPECT_NEAR(after.TableRowSeparators[i], before.TableRowSeparators[i] + c.RowMoves[i], 2);
      changed = changed || c.ColumnMoves[i] || c.RowMoves[i];
    }
    if (c.Dragged == Element::TableRowSeparator && changed)
      EXPECT_EQ(table->Rows().Items(c.Index)->Height().Type(), wp::HeightUnitType::Minimum);
    EXPECT_EQ(model->History()->Count(), changed ? 1 : 0);
    if (changed) model->History()->Undo();
    model->History()->Clear();
    Settle();
    const platform::ui::RichTextRulerModel undone = adapter.Rulers();
    EXPECT_EQ(undone.TableColumnSeparators, before.TableColumnSeparators);
    EXPECT_EQ(undone.TableRowSeparators, before.TableRowSeparators);
  }
}

}  // namespace
}  // namespace qv::apps::docs
