// The editor control over a laid-out document: key rows (key → text, caret and selection
// after it), every row of the key table making its command, mouse gestures (clicks, double
// and triple clicks, the row zone, Shift+click, drags by their units), a text drag-move as
// one undo step, a floating picture sized by its corner, the hyperlink tooltip, links followed
// in headers and text boxes, and the context menu's items enabled by the commands' UI states.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "apps/docs/rich_text_control.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/shell_open.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::apps::docs {
namespace {

namespace Bits = platform::ui::ShiftBits;
using Level = wp::DocumentLayoutDetailsLevel;

class RichTextControlFixture : public ::testing::Test {
 protected:
  RichTextControlFixture()
      : model(wp::DocumentModel::CreateNew()),
        control(*model,
                [](wp::RichTextViewType, wp::DocumentModel& m) {
                  auto view = std::make_unique<wp::CommandsTestView>(m);
                  view->Print();
                  return view;
                }),
        story(static_cast<wp::PieceTable*>(model->MainPart())) {
    // Moving text pastes it back through the RTF reader.
    wp::RegisterWordProcessorFormats();
  }

  wp::CommandsTestView& View() { return static_cast<wp::CommandsTestView&>(*control.ActiveView()); }
  void Build(const core::String& text) {
    story->InsertPlainText(0, text);
    model->History()->Clear();
    View().Print();
  }
  bool Bold(int32_t logPosition) {
    const int32_t run = wp::DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex;
    return story->Runs().GetItem(run)->FontBold();
  }
  wp::Selection& Sel() { return *model->GetSelection(); }
  void Select(int32_t start, int32_t end) {
    Sel().SetInterval(start, end);
    View().CaretPosition()->Invalidate();
  }
  // The plain text with each paragraph mark as one '\r'.
  core::String Text() {
    core::String text = story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, 0),
                                            wp::DocumentModelPosition::FromDocumentEnd(story));
    for (size_t at = text.find(u"\r\n"); at != core::String::npos; at = text.find(u"\r\n", at))
      text.erase(at + 1, 1);
    return text;
  }
  // The physical point at the middle of the character at the position (or left of its row).
  core::Point At(int32_t logPosition, int32_t dx = 0) {
    wp::DocumentLayoutPosition position(&View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(View().DocumentLayout().Pages, Level::Character));
    const core::Rect bounds = position.Character->Bounds;
    return View().PhysicalPointOf(position.Page->PageIndex, {(bounds.Left + bounds.Right) / 2 + dx,
                                                             (bounds.Top + bounds.Bottom) / 2});
  }
  core::Point LeftOfRow(int32_t logPosition) {
    wp::DocumentLayoutPosition position(&View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(View().DocumentLayout().Pages, Level::Row));
    const core::Rect row = position.Row->Bounds;
    return View().PhysicalPointOf(position.Page->PageIndex,
                                  {row.Left - 40, (row.Top + row.Bottom) / 2});
  }
  // The first floating object of the first page, whichever list holds it.
  wp::FloatingObjectBox* PictureBox() {
    wp::Page& page = *View().DocumentLayout().Pages.Items(0);
    for (wp::FloatingObjectBoxList* list :
         {&page.FloatingObjects(), &page.ForegroundFloatingObjects(),
          &page.BackgroundFloatingObjects()})
      if (!list->Empty()) return list->First();
    return nullptr;
  }
  void Press(core::Point point, uint32_t shift = 0, int32_t clicks = 1) {
    control.MouseDown({point, platform::ui::MouseButton::Left, shift, clicks});
  }
  void Release(core::Point point, uint32_t shift = 0) {
    control.MouseUp({point, platform::ui::MouseButton::Left, shift, 1});
  }
  void Click(core::Point point, uint32_t shift = 0, int32_t clicks = 1) {
    Press(point, shift, clicks);
    Release(point, shift);
  }
  void Drag(core::Point from, core::Point to, uint32_t shift = 0, int32_t clicks = 1) {
    Press(from, shift, clicks);
    control.MouseMove({{(from.X + to.X) / 2, (from.Y + to.Y) / 2}, {}, shift, 1});
    control.MouseMove({to, {}, shift, 1});
    Release(to, shift);
  }

  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  wp::PieceTable* story;
};

constexpr uint16_t kLeft = 0x25, kRight = 0x27, kDown = 0x28, kHome = 0x24, kEnd = 0x23,
                   kDelete = 0x2E, kBack = 0x08, kReturn = 0x0D, kTab = 0x09, kInsert = 0x2D;
constexpr uint32_t kShift = Bits::Shift, kCtrl = Bits::Ctrl, kAlt = Bits::Alt;

TEST_F(RichTextControlFixture, KeysRunTheirCommands) {
  // "alpha beta gamma" 0-15, its mark 16, "second line" 17-27.
  const core::String original = u"alpha beta gamma\rsecond line";
  struct KeyCase {
    const char* Name;
    uint16_t Key;
    uint32_t Shift;
    int32_t Start, End;
    core::String Text;  // empty: unchanged
    int32_t ExpectedStart, ExpectedEnd;
  };
  const std::vector<KeyCase> cases = {
      {"Right", kRight, 0, 0, 0, {}, 1, 1},
      {"Shift+Right", kRight, kShift, 0, 0, {}, 0, 1},
      {"Ctrl+Right", kRight, kCtrl, 0, 0, {}, 6, 6},
      {"Ctrl+Shift+Right", kRight, kCtrl | kShift, 0, 0, {}, 0, 6},
      {"Left collapses", kLeft, 0, 3, 3, {}, 2, 2},
      {"Ctrl+Down", kDown, kCtrl, 2, 2, {}, 17, 17},
      {"End", kEnd, 0, 2, 2, {}, 16, 16},
      {"Home", kHome, 0, 20, 20, {}, 17, 17},
      {"Ctrl+End", kEnd, kCtrl, 2, 2, {}, 28, 28},
      {"Ctrl+Shift+Home", kHome, kCtrl | kShift, 20, 20, {}, 20, 0},
      {"Ctrl+A", 'A', kCtrl, 3, 3, {}, 0, 29},
      {"Delete", kDelete, 0, 0, 0, u"lpha beta gamma\rsecond line", 0, 0},
      {"Backspace", kBack, 0, 1, 1, u"lpha beta gamma\rsecond line", 0, 0},
      {"Ctrl+Delete", kDelete, kCtrl, 0, 0, u"beta gamma\rsecond line", 0, 0},
      {"Ctrl+Backspace", kBack, kCtrl, 10, 10, u"alpha  gamma\rsecond line", 6, 6},
      {"Enter", kReturn, 0, 5, 5, u"alpha\r beta gamma\rsecond line", 6, 6},
      {"Tab", kTab, 0, 5, 5, u"alpha\t beta gamma\rsecond line", 6, 6},
      {"Ctrl+Alt+C", 'C', kCtrl | kAlt, 0, 0, u"\u00A9alpha beta gamma\rsecond line", 1, 1},
      {"Ctrl+X", 'X', kCtrl, 0, 6, u"beta gamma\rsecond line", 0, 0},
  };
  Build(original);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(c.Start, c.End);
    EXPECT_TRUE(control.KeyDown(c.Key, c.Shift));
    EXPECT_EQ(Text(), c.Text.empty() ? original : c.Text);
    EXPECT_EQ(Sel().Start(), c.ExpectedStart);
    EXPECT_EQ(Sel().End(), c.ExpectedEnd);
    // Back to the original text for the next row.
    while (model->History()->CanUndo()) model->History()->Undo();
    View().Print();
  }
  // An unbound key is left to the host.
  EXPECT_FALSE(control.KeyDown('Q', kCtrl | kAlt));
}

TEST_F(RichTextControlFixture, TypingBoldAndUndoAreOneStepEach) {
  Build(u"text");
  Select(4, 4);
  for (char16_t ch : core::String(u" word")) EXPECT_TRUE(control.KeyPress(ch));
  EXPECT_EQ(Text(), u"text word");
  EXPECT_FALSE(control.KeyPress(u'\r'));
  Select(5, 9);
  control.KeyDown('B', kCtrl);
  EXPECT_TRUE(Bold(5));
  control.KeyDown('Z', kCtrl);
  EXPECT_FALSE(Bold(5));
  EXPECT_EQ(Text(), u"text word");
  // Insert switches to overtype: a typed character replaces the one after the caret.
  control.KeyDown(kInsert, 0);
  EXPECT_TRUE(control.Overtype());
  Select(0, 0);
  control.KeyPress(u'n');
  EXPECT_EQ(Text(), u"next word");
  // An input-method commit is one insert.
  control.SetOvertype(false);
  Select(9, 9);
  const int32_t steps = model->History()->Count();
  control.CommitText(u"s!");
  EXPECT_EQ(Text(), u"next words!");
  EXPECT_EQ(model->History()->Count(), steps + 1);
}

TEST_F(RichTextControlFixture, EveryKeyRowMakesACommand) {
  Build(u"text");
  for (const RichTextKeyBinding& binding : control.KeyTable()) {
    SCOPED_TRACE(testing::Message() << "key " << binding.Key << " shift " << binding.Shift);
    std::unique_ptr<wp::Command> command =
        binding.Create ? binding.Create(&control)
                       : std::unique_ptr<wp::Command>(control.CreateCommand(binding.Id));
    ASSERT_NE(command, nullptr);
    if (!binding.Create) EXPECT_EQ(command->CommandId(), binding.Id);
    // Each key and modifier set is bound once.
    int32_t rows = 0;
    for (const RichTextKeyBinding& other : control.KeyTable())
      rows += other.Key == binding.Key && other.Shift == binding.Shift;
    EXPECT_EQ(rows, 1);
  }
}

TEST_F(RichTextControlFixture, MouseGesturesSelectByTheirUnits) {
  // "alpha beta gamma" 0-15 (mark 16), "second paragraph here" 17-37.
  Build(u"alpha beta gamma\rsecond paragraph here");
  struct MouseCase {
    const char* Name;
    std::function<void()> Gesture;
    int32_t ExpectedStart, ExpectedEnd;
    RichTextMouseState After;
  };
  const std::vector<MouseCase> cases = {
      {"click", [&] { Click(At(7)); }, 7, 7, RichTextMouseState::None},
      {"double click: the word and its space", [&] { Click(At(7), 0, 2); }, 6, 11,
       RichTextMouseState::None},
      {"triple click: the paragraph", [&] { Click(At(7), 0, 3); }, 0, 17, RichTextMouseState::None},
      {"left of a row: the row with its mark", [&] { Click(LeftOfRow(20)); }, 17, 39,
       RichTextMouseState::None},
      {"triple click left of a row: all", [&] { Click(LeftOfRow(20), 0, 3); }, 0, 39,
       RichTextMouseState::None},
      {"drag by characters", [&] { Drag(At(1), At(8)); }, 1, 8, RichTextMouseState::None},
      {"drag after a double click: by words", [&] { Drag(At(7), At(13), 0, 2); }, 6, 16,
       RichTextMouseState::None},
      {"drag from the row zone: by rows", [&] { Drag(LeftOfRow(2), LeftOfRow(20)); }, 0, 39,
       RichTextMouseState::None},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(0, 0);
    c.Gesture();
    EXPECT_EQ(Sel().NormalizedStart(), c.ExpectedStart);
    EXPECT_EQ(Sel().NormalizedEnd(), c.ExpectedEnd);
    EXPECT_EQ(control.MouseState(), c.After);
  }
  // Shift+click extends from the selection's start.
  Select(2, 2);
  Click(At(13), kShift);
  EXPECT_EQ(Sel().Start(), 2);
  EXPECT_EQ(Sel().End(), 13);
  // The cursors: a beam over text, an arrow over the selection, the line arrow in the row
  // zone.
  EXPECT_EQ(control.CursorAt(At(22), 0), platform::ui::RichTextCursor::IBeam);
  EXPECT_EQ(control.CursorAt(At(5), 0), platform::ui::RichTextCursor::Arrow);
  EXPECT_EQ(control.CursorAt(LeftOfRow(20), 0), platform::ui::RichTextCursor::SelectLine);
}

TEST_F(RichTextControlFixture, ATextDragMovesItAsOneUndoStep) {
  Build(u"alpha beta gamma");
  Select(0, 6);
  const int32_t steps = model->History()->Count();
  // A press in the selection, then a drag to the start of "gamma".
  Press(At(2));
  EXPECT_EQ(control.MouseState(), RichTextMouseState::DragTextWait);
  control.MouseMove({At(8), {}, 0, 1});
  EXPECT_EQ(control.MouseState(), RichTextMouseState::DraggingText);
  Release(At(11));
  EXPECT_EQ(Text(), u"beta alpha gamma");
  EXPECT_EQ(model->History()->Count(), steps + 1);
  control.KeyDown('Z', kCtrl);
  EXPECT_EQ(Text(), u"alpha beta gamma");
  // A press in the selection without a drag places the caret.
  Select(0, 6);
  Click(At(2));
  EXPECT_EQ(Sel().Start(), 2);
  EXPECT_EQ(Sel().Length(), 0);
  // A drop inside the dragged text changes nothing.
  Select(0, 6);
  Press(At(1));
  control.MouseMove({At(4), {}, 0, 1});
  control.MouseMove({At(3), {}, 0, 1});
  Release(At(3));
  EXPECT_EQ(Text(), u"alpha beta gamma");
}

TEST_F(RichTextControlFixture, AFloatingPictureIsMovedAndSizedByItsCorner) {
  Build(u"some text under a picture");
  wp::FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(0);
  wp::FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  properties.SetTextWrapType(wp::DrawingObjectTextWrapType::None);
  properties.SetActualSize({1440, 1440});
  properties.SetOffset({1440, 1440});
  model->History()->Clear();
  View().Print();
  ASSERT_NE(PictureBox(), nullptr);
  const core::Rect box = PictureBox()->ActualSizeBounds();
  ASSERT_GT(box.Width(), 40);
  auto physical = [&](int32_t x, int32_t y) { return View().PhysicalPointOf(0, {x, y}); };

  // The bottom-right handle, dragged 150 layout units right and 75 down (scale 1).
  const core::Point corner = physical(box.Right - 2, box.Bottom - 2);
  EXPECT_EQ(control.CursorAt(corner, 0), platform::ui::RichTextCursor::SizeDiagonal);
  Press(corner);
  EXPECT_EQ(control.MouseState(), RichTextMouseState::ResizingFloatingObject);
  EXPECT_EQ(Sel().Length(), 1);
  Release({corner.X + 150, corner.Y + 75});
  // 300 layout units are an inch of 1440 twips.
  EXPECT_EQ(properties.ActualSize(), (core::Size{1440 + 720, 1440 + 360}));
  EXPECT_EQ(properties.Offset(), (core::Point{1440, 1440}));
  EXPECT_EQ(model->History()->Count(), 1);
  // Its body moves it: the size stays.
  View().Print();
  const core::Rect moved = PictureBox()->ActualSizeBounds();
  const core::Point body = physical((moved.Left + moved.Right) / 2, (moved.Top + moved.Bottom) / 2);
  EXPECT_EQ(control.CursorAt(body, 0), platform::ui::RichTextCursor::SizeAll);
  Press(body);
  EXPECT_EQ(control.MouseState(), RichTextMouseState::MovingFloatingObject);
  Release({body.X + 60, body.Y + 30});
  EXPECT_EQ(properties.Offset(), (core::Point{1440 + 288, 1440 + 144}));
  EXPECT_EQ(properties.ActualSize(), (core::Size{2160, 1800}));
  control.KeyDown('Z', kCtrl);
  control.KeyDown('Z', kCtrl);
  EXPECT_EQ(properties.ActualSize(), (core::Size{1440, 1440}));
}

TEST_F(RichTextControlFixture, ContextMenuItemsFollowTheUIStates) {
  Build(u"alpha beta");
  auto item = [&](wp::RichTextCommandId id) -> const RichTextMenuItem* {
    static std::vector<RichTextMenuItem> items;
    items = control.ContextMenuItems();
    for (const RichTextMenuItem& entry : items)
      if (entry.Id == id) return &entry;
    return nullptr;
  };
  using Id = wp::RichTextCommandId;
  // A caret: nothing to cut or copy; the table items disabled.
  Select(2, 2);
  ASSERT_NE(item(Id::CutSelection), nullptr);
  EXPECT_FALSE(item(Id::CutSelection)->Enabled);
  EXPECT_FALSE(item(Id::CopySelection)->Enabled);
  ASSERT_NE(item(Id::InsertTableRowAbove), nullptr);
  EXPECT_FALSE(item(Id::InsertTableRowAbove)->Enabled);
  ASSERT_NE(item(Id::ShowFontForm), nullptr);
  EXPECT_TRUE(item(Id::ShowFontForm)->BeginGroup);
  EXPECT_FALSE(item(Id::ShowFontForm)->Caption.empty());
  // A selection: cut and copy enabled; read-only: cut disabled, copy still enabled.
  Select(0, 5);
  EXPECT_TRUE(item(Id::CutSelection)->Enabled);
  EXPECT_TRUE(item(Id::CopySelection)->Enabled);
  control.SetReadOnly(true);
  EXPECT_FALSE(item(Id::CutSelection)->Enabled);
  EXPECT_TRUE(item(Id::CopySelection)->Enabled);
  control.SetReadOnly(false);
  // Running an item runs its command; the font form is the least form, cancelled.
  EXPECT_TRUE(control.ExecuteCommand(Id::ShowFontForm));
  EXPECT_EQ(control.ValueFormsShown.size() + control.FormsShown.size(), 1u);
  EXPECT_EQ(Text(), u"alpha beta");
  // In a table the table items are enabled.
  story->InsertParagraph(story->DocumentEndLogPosition());
  wp::Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2);
  View().Print();
  const int32_t cell = story->Paragraphs()
                           .GetItem(table->Rows().Items(1)->Cells().Items(1)->StartParagraphIndex())
                           ->LogPosition();
  Click(At(cell));
  ASSERT_EQ(Sel().Start(), cell);
  EXPECT_TRUE(item(Id::InsertTableRowAbove)->Enabled);
}

// A click on an inline picture selects it and keeps it selected; a drag from it moves it in
// the text as one undo step. Its context menu offers its layout (Wrap Text with its entries,
// More Layout Options) and a new hyperlink, neither stacking nor Edit Hyperlink.
TEST_F(RichTextControlFixture, AnInlinePictureIsSelectedByAClickAndMovedByADrag) {
  Build(u"alpha beta gamma");
  std::vector<uint8_t> png = platform::imaging::EncodeImage(
      platform::imaging::Bitmap(40, 30, 0xFF336699), platform::imaging::ImageFormat::Png, {});
  wp::ImageCache& cache = *model->GetImageCache();
  std::unique_ptr<wp::OfficeImage> image = wp::OfficeImage::CreateImage(std::move(png));
  const int32_t key = image->CalculateCrc32();
  const wp::OfficeImageReference picture(&cache, cache.AddImage(std::move(image), key));
  story->InsertInlinePicture(6, picture);
  model->History()->Clear();
  View().Print();
  const auto pictureAt = [&] {
    for (int32_t p = 0; p < story->DocumentEndLogPosition(); ++p)
      if (dynamic_cast<wp::InlinePictureRun*>(
              story->Runs().GetItem(wp::DocumentModelPosition::FromLogPosition(story, p).RunIndex)))
        return p;
    return -1;
  };
  Press(At(6));
  EXPECT_EQ(control.MouseState(), RichTextMouseState::DragPictureWait);
  Release(At(6));
  EXPECT_EQ(Sel().NormalizedStart(), 6);
  EXPECT_EQ(Sel().Length(), 1);
  EXPECT_TRUE(Sel().IsInlinePictureSelected());

  using Id = wp::RichTextCommandId;
  const std::vector<RichTextMenuItem> items = control.ContextMenuItems();
  const auto find = [&](Id id) -> const RichTextMenuItem* {
    for (const RichTextMenuItem& item : items)
      if (item.Id == id) return &item;
    return nullptr;
  };
  const RichTextMenuItem* wrap = find(Id::ChangeFloatingObjectTextWrapType);
  ASSERT_NE(wrap, nullptr);
  EXPECT_TRUE(wrap->Enabled);
  ASSERT_EQ(wrap->Children.size(), 6u);
  for (const RichTextMenuItem& entry : wrap->Children) EXPECT_TRUE(entry.Enabled);
  ASSERT_NE(find(Id::ShowFloatingObjectLayoutOptionsForm), nullptr);
  EXPECT_TRUE(find(Id::ShowFloatingObjectLayoutOptionsForm)->Enabled);
  EXPECT_EQ(find(Id::FloatingObjectBringForwardPlaceholder), nullptr);
  EXPECT_EQ(find(Id::EditHyperlink), nullptr);
  EXPECT_NE(find(Id::ShowHyperlinkForm), nullptr);

  // Dragged to the start of "gamma": the picture moves there.
  Press(At(6));
  control.MouseMove({At(9), {}, 0, 1});
  EXPECT_EQ(control.MouseState(), RichTextMouseState::DraggingText);
  Release(At(12));
  EXPECT_EQ(pictureAt(), 11);
  EXPECT_EQ(model->History()->Count(), 1);
  control.KeyDown('Z', kCtrl);
  EXPECT_EQ(pictureAt(), 6);
}

// A right click on a floating picture selects it: its context menu stacks and lays it out.
TEST_F(RichTextControlFixture, ARightClickSelectsAFloatingObjectForItsMenu) {
  Build(u"some text under a picture");
  wp::FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(0);
  wp::FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  properties.SetActualSize({1440, 1440});
  properties.SetOffset({1440, 1440});
  View().Print();
  ASSERT_NE(PictureBox(), nullptr);
  const core::Rect box = PictureBox()->ActualSizeBounds();
  const core::Point body =
      View().PhysicalPointOf(0, {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
  Select(5, 5);
  control.MouseDown({body, platform::ui::MouseButton::Right, 0, 1});
  EXPECT_TRUE(Sel().IsFloatingObjectSelected());
  using Id = wp::RichTextCommandId;
  bool bringToFront = false;
  for (const RichTextMenuItem& item : control.ContextMenuItems())
    if (item.Id == Id::FloatingObjectBringForwardPlaceholder)
      for (const RichTextMenuItem& child : item.Children)
        bringToFront =
            bringToFront || (child.Id == Id::FloatingObjectBringToFront && child.Enabled);
  EXPECT_TRUE(bringToFront);
}

TEST_F(RichTextControlFixture, ARightClickOutsideACellSelectionDropsItsRows) {
  Build(u"intro\routro");
  wp::Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2);
  for (int32_t r = 1; r >= 0; --r)
    for (int32_t c = 1; c >= 0; --c)
      story->InsertPlainText(
          story->Paragraphs()
              .GetItem(table->Rows().Items(r)->Cells().Items(c)->StartParagraphIndex())
              ->LogPosition(),
          u"cell");
  model->History()->Clear();
  View().Print();
  const auto cellText = [&](int32_t row, int32_t cell) {
    return story->Paragraphs()
               .GetItem(table->Rows().Items(row)->Cells().Items(cell)->StartParagraphIndex())
               ->LogPosition() +
           1;
  };
  // A right-click in the selected cells keeps them for the menu; one outside them is the
  // caret at the click alone, as a left click is.
  const struct {
    const char* Name;
    int32_t At;
    bool KeepsCells;
  } cases[] = {{"outside", 1, false}, {"inside", cellText(1, 0), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(0, 0);
    Drag(At(cellText(0, 0)), At(cellText(1, 1)));
    ASSERT_GT(Sel().Items().Count(), 1);
    control.MouseDown({At(c.At), platform::ui::MouseButton::Right, 0, 1});
    control.MouseUp({At(c.At), platform::ui::MouseButton::Right, 0, 1});
    if (c.KeepsCells) {
      EXPECT_GT(Sel().Items().Count(), 1);
    } else {
      EXPECT_EQ(Sel().Items().Count(), 1);
      EXPECT_EQ(Sel().Start(), c.At);
      EXPECT_EQ(Sel().Length(), 0);
    }
  }
}

TEST_F(RichTextControlFixture, AHyperlinkShowsItsTooltipAndFollowsOnCtrlClick) {
  Build(u"go to the site now");
  wp::HyperlinkInfo info;
  info.SetNavigateUri(u"https://example.org/");
  story->CreateHyperlink(6, 8, false, info);
  View().Print();
  const int32_t text = story->DocumentEndLogPosition();
  ASSERT_GT(text, 18);
  // The result's characters: find one whose tooltip shows the address.
  core::String tip;
  int32_t on = -1;
  for (int32_t p = 0; p < text && tip.empty(); ++p) {
    tip = control.ToolTipAt(At(p));
    on = p;
  }
  EXPECT_NE(tip.find(u"https://example.org/"), core::String::npos);
  EXPECT_NE(tip.find(u"Ctrl+"), core::String::npos);
  EXPECT_EQ(control.CursorAt(At(on), kCtrl), platform::ui::RichTextCursor::Hand);
  EXPECT_EQ(control.CursorAt(At(on), 0), platform::ui::RichTextCursor::IBeam);
  EXPECT_EQ(control.ToolTipAt(At(0)), u"");

  // A click follows it only with Ctrl; the host's click handler hears it first.
  std::vector<core::String> opened;
  platform::ui::ShellOpener previous =
      platform::ui::SetShellOpener([&](const core::String& target) {
        opened.push_back(target);
        return true;
      });
  int32_t clicks = 0;
  const uint64_t token =
      control.OnHyperlinkClick.Add([&](void*, wp::RichTextHyperlinkClickEventArgs&) { ++clicks; });
  Click(At(on));
  EXPECT_TRUE(opened.empty());
  Click(At(on), kCtrl);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], u"https://example.org/");
  EXPECT_GE(clicks, 1);
  // Enter on the link follows it too.
  control.KeyDown(kReturn, 0);
  EXPECT_EQ(opened.size(), 2u);
  control.OnHyperlinkClick.Remove(token);
  platform::ui::SetShellOpener(std::move(previous));
}

// A link in a header and one in a text box are followed as in the main text, with the
// hyperlink object the host's click handler gets.
TEST_F(RichTextControlFixture, HyperlinksInHeadersAndTextBoxesAreFollowed) {
  Build(u"body text");
  wp::Section& section = *static_cast<wp::Section*>(model->Sections()->Items(0));
  section.Headers().Add(wp::RichTextHeaderFooterType::Odd);
  auto* header = static_cast<wp::PieceTable*>(
      section.Headers().GetObject(wp::RichTextHeaderFooterType::Odd)->PieceTable());
  header->InsertPlainText(0, u"see the site");
  wp::FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(2);
  wp::TextBoxContentType* box = wp::TextBoxContentType::Create(model.get());
  auto* boxed = box->GetPieceTable();
  boxed->InsertPlainText(0, u"see the docs");
  anchor->SetContent(std::make_unique<wp::TextBoxFloatingObjectContent>(anchor, box));
  std::vector<core::String> opened;
  platform::ui::ShellOpener previous =
      platform::ui::SetShellOpener([&](const core::String& target) {
        opened.push_back(target);
        return true;
      });
  std::vector<core::String> clicked;
  const uint64_t token =
      control.OnHyperlinkClick.Add([&](void*, wp::RichTextHyperlinkClickEventArgs& args) {
        clicked.push_back(args.Hyperlink() ? args.Hyperlink()->NavigateUri() : u"none");
      });
  for (const auto& [target, address, section_] :
       {std::tuple{header, u"https://example.org/head", &section},
        {boxed, u"https://example.org/box", static_cast<wp::Section*>(nullptr)}}) {
    SCOPED_TRACE(core::U8(address));
    wp::HyperlinkInfo info;
    info.SetNavigateUri(address);
    target->CreateHyperlink(4, 3, false, info);
    wp::ChangeActivePieceTableCommand(&control, target, section_, 0).Execute();
    ASSERT_EQ(model->GetActivePieceTableCore(), target);
    View().Print();
    // The link's text ("the"): a character of it, found in the story's layout (a text
    // box's own).
    wp::DocumentLayout* layout = &View().DocumentLayout();
    if (target == boxed) {
      ASSERT_NE(PictureBox(), nullptr);
      layout = wp::GetTextBoxDocumentLayout(*PictureBox());
      ASSERT_NE(layout, nullptr);
    }
    wp::DocumentLayoutPosition position(layout, target, target->DocumentEndLogPosition() - 7);
    ASSERT_TRUE(position.Update(layout->Pages, Level::Box));
    const core::Rect bounds = position.Box->Bounds;
    const core::Point point = View().PhysicalPointOf(
        0, {(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2});
    const size_t before = opened.size();
    Click(point, kCtrl);
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), address);
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked.back(), address);
  }
  control.OnHyperlinkClick.Remove(token);
  platform::ui::SetShellOpener(std::move(previous));
}

}  // namespace
}  // namespace qv::apps::docs
