// Selecting in the viewer control by pointer and keys: word, line and page clicks, drags
// over pages and backwards, Shift clicks, image clicks and drags, rectangle selection, the
// caret moves of every key and scrolling a selection into view.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/view_state_history.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"

namespace qv::pdf {
namespace {

// Word indexes: page 0 alpha 1 beta 2 gamma 3 delta 4 epsilon 5; page 1 one 1 two 2 three 3
// four 4; page 2 five 1 six 2; page 3 seven 1 eight 2 "x(" 3 y 4 (a separator ends the word
// before it).
const std::vector<std::vector<std::string>> kPages = {{"alpha beta gamma", "delta epsilon"},
                                                      {"one two", "three four"},
                                                      {"five six"},
                                                      {"seven eight", "x\\(y"}};

struct Control {
  ManualTimerClock clock;
  PDFCustomViewer viewer{clock.Factory()};
  int64_t now = 1000;
  int32_t notified = 0;

  explicit Control(const std::string& bytes) {
    viewer.SetClientSize({400, 400});
    viewer.OnSelectionChanged = [this](PDFCustomViewer&) { ++notified; };
    viewer.Hooks.Clock = [this] { return now; };
    viewer.Hooks.DoubleClickTime = [] { return 500; };
    core::MemoryStream stream(bytes.data(), bytes.size());
    viewer.LoadFromStream(stream);
    viewer.CalculateLayout();
  }
  Control() : Control(test::TextFixturePdf(kPages)) {}

  PDFViewerSelectionController& Selector() { return viewer.SelectionController(); }

  // The client point a quarter into the character at the offset (past the last character
  // for the word's end), in the middle of its height.
  core::Point At(int32_t page, int32_t word, int32_t offset) {
    const PDFTextLineList& lines = viewer.ViewerDocumentState()->PageContent(page)->TextLineList();
    for (const auto& line : lines)
      for (const auto& part : line->WordPartList()) {
        if (part->WordIndex() != word || offset < part->WrapOffset() ||
            offset > part->WrapOffset() + part->Length())
          continue;
        const size_t index = size_t(offset - part->WrapOffset());
        const PDFOrientedRect& c =
            part->Characters()[std::min(index, part->Characters().size() - 1)].Bounds;
        const float x =
            index < part->Characters().size() ? c.Left + c.Width / 4 : c.Left + c.Width * 0.9f;
        const core::PointF p = viewer.ViewerPage(page)->ToViewerPoint({x, c.Top - c.Height / 2});
        return {int32_t(std::lround(p.X)), int32_t(std::lround(p.Y))};
      }
    ADD_FAILURE() << "no word " << word << " on page " << page;
    return {};
  }
  void Down(core::Point p, bool shift = false) {
    Selector().MouseDown(PDFViewerMouseButton::Left, {shift, false}, p.X, p.Y);
  }
  void Move(core::Point p) { Selector().MouseMove({}, p.X, p.Y); }
  void Up(core::Point p, bool shift = false) { Selector().MouseUp({shift, false}, p.X, p.Y); }
  void Click(core::Point p, int32_t times = 1, bool shift = false) {
    for (int32_t i = 0; i < times; ++i) {
      Down(p, shift);
      Up(p, shift);
      now += 50;
    }
    now += 1000;
  }
  void Drag(core::Point from, core::Point to) {
    Down(from);
    Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
    Move(to);
    Up(to);
    now += 1000;
  }

  // "page:word.offset-word.offset" per range ("page:all" for a whole page); "image p" with
  // its clip for an image selection; "none" without a selection.
  std::string Selected() {
    PDFCustomSelection* selection = Selector().Selection();
    if (!selection) return "none";
    if (auto* image = dynamic_cast<PDFImageSelection*>(selection))
      return "image " + std::to_string(image->PageIndex());
    std::string out;
    for (const PDFPageTextRange& r : static_cast<PDFTextSelection*>(selection)->Ranges()) {
      if (!out.empty()) out += " ";
      out += std::to_string(r.PageIndex) + ":";
      if (r.WholePage) {
        out += "all";
        continue;
      }
      out += std::to_string(r.StartPosition.WordIndex) + "." +
             std::to_string(r.StartPosition.Offset) + "-" +
             std::to_string(r.EndPosition.WordIndex) + "." + std::to_string(r.EndPosition.Offset);
    }
    return out;
  }
  std::string CaretAt() {
    const PDFDocumentCaret& caret = Selector().Caret();
    if (!caret.IsValid()) return "none";
    return std::to_string(caret.Position.PageIndex) + ":" +
           std::to_string(caret.Position.Position.WordIndex) + "." +
           std::to_string(caret.Position.Position.Offset);
  }
  std::string Text() { return core::U8(Selector().AsText()); }
};

TEST(SelectionController, PointerGestures) {
  const struct {
    const char* name;
    std::function<void(Control&)> gesture;
    const char* selected;
    const char* caret;
    const char* text;
  } rows[] = {
      {"a click places the caret", [](Control& c) { c.Click(c.At(0, 2, 1)); }, "none", "0:2.1", ""},
      {"a double click selects the word", [](Control& c) { c.Click(c.At(0, 2, 1), 2); },
       "0:2.0-2.4", "0:2.1", "beta"},
      {"a triple click the line", [](Control& c) { c.Click(c.At(0, 2, 1), 3); }, "0:1.0-3.5",
       "0:2.1", "alpha beta gamma"},
      {"a fourth click the page", [](Control& c) { c.Click(c.At(0, 2, 1), 4); }, "0:all", "0:2.1",
       "alpha beta gamma\r\ndelta epsilon\r\n"},
      {"a fifth click starts again", [](Control& c) { c.Click(c.At(0, 2, 1), 5); }, "none", "0:2.1",
       ""},
      {"a double click on a word ended by a separator",
       [](Control& c) { c.Click(c.At(3, 3, 0), 2); }, "3:3.0-3.1", "3:3.0", "x"},
      {"a drag from page 2 to page 4", [](Control& c) { c.Drag(c.At(1, 2, 1), c.At(3, 1, 2)); },
       "1:2.1-0.-1 2:all 3:0.0-1.2", "3:1.2", "wo\r\nthree four\r\nfive six\r\nse"},
      {"a backward drag", [](Control& c) { c.Drag(c.At(0, 3, 2), c.At(0, 1, 1)); }, "0:1.1-3.2",
       "0:1.1", "lpha beta ga"},
      {"a backward drag over pages", [](Control& c) { c.Drag(c.At(1, 2, 1), c.At(0, 4, 2)); },
       "0:4.2-0.-1 1:0.0-2.1", "0:4.2", "lta epsilon\r\none t"},
      {"a Shift click extends from the caret",
       [](Control& c) {
         c.Click(c.At(0, 1, 1));
         c.Click(c.At(0, 3, 2), 1, true);
       },
       "0:1.1-3.2", "0:3.2", "lpha beta ga"},
      {"a click inside the selection clears it",
       [](Control& c) {
         c.Drag(c.At(0, 1, 1), c.At(0, 3, 2));
         c.Click(c.At(0, 2, 2));
       },
       "none", "0:2.2", ""},
      {"another button outside the selection clears it",
       [](Control& c) {
         c.Click(c.At(0, 2, 1), 2);
         const core::Point p = c.At(1, 1, 1);
         c.Selector().MouseDown(PDFViewerMouseButton::Right, {}, p.X, p.Y);
       },
       "none", "none", ""},
  };
  for (const auto& row : rows) {
    Control c;
    row.gesture(c);
    EXPECT_EQ(c.Selected(), row.selected) << row.name;
    EXPECT_EQ(c.CaretAt(), row.caret) << row.name;
    EXPECT_EQ(c.Text(), row.text) << row.name;
  }
}

TEST(SelectionController, TheHandToolAndTheTextOption) {
  Control hand;
  hand.viewer.SetHandTool(true);
  hand.Drag(hand.At(0, 1, 1), hand.At(0, 3, 2));
  hand.Click(hand.At(0, 2, 1), 2);
  EXPECT_EQ(hand.Selected(), "none");
  EXPECT_EQ(hand.notified, 0);
  hand.viewer.SetHandTool(false);
  hand.Drag(hand.At(0, 1, 1), hand.At(0, 3, 2));
  EXPECT_EQ(hand.Selected(), "0:1.1-3.2");
  EXPECT_GT(hand.notified, 0);

  Control text;
  const core::Point from = text.At(0, 1, 1), to = text.At(0, 3, 2);
  text.viewer.SetOptionsSelection({true, true, false});
  text.Drag(from, to);
  text.Click(from, 2);
  text.viewer.Selection().SelectAll();
  EXPECT_EQ(text.Selected(), "none");
}

TEST(SelectionController, CaretMoves) {
  using K = PDFViewerKey;
  const struct {
    PDFTextPosition from;
    K key;
    bool ctrl;
    const char* to;
  } rows[] = {
      {PDFTextPosition::Create(0, 1, 2), K::Left, false, "0:1.1"},
      {PDFTextPosition::Create(0, 2, 0), K::Left, false, "0:1.5"},
      {PDFTextPosition::Create(1, 1, 0), K::Left, false, "0:5.7"},  // the previous page's end
      {PDFTextPosition::Create(3, 4, 0), K::Left, false, "3:3.1"},  // before the separator
      {PDFTextPosition::Create(0, 1, 0), K::Left, false, "0:1.0"},  // nothing before
      {PDFTextPosition::Create(0, 1, 5), K::Right, false, "0:2.0"},
      {PDFTextPosition::Create(0, 3, 5), K::Right, false, "0:4.0"},  // into the next line
      {PDFTextPosition::Create(3, 3, 2), K::Right, false, "3:4.1"},  // past the separator
      {PDFTextPosition::Create(0, 5, 7), K::Right, false, "1:1.0"},  // the next page
      {PDFTextPosition::Create(0, 2, 2), K::Right, true, "0:3.0"},
      {PDFTextPosition::Create(0, 5, 2), K::Right, true, "1:1.0"},
      {PDFTextPosition::Create(3, 4, 0), K::Right, true, "3:4.1"},  // the document's last word
      {PDFTextPosition::Create(0, 2, 2), K::Left, true, "0:2.0"},
      {PDFTextPosition::Create(0, 2, 0), K::Left, true, "0:1.0"},
      {PDFTextPosition::Create(1, 1, 0), K::Left, true, "0:5.0"},
      {PDFTextPosition::Create(0, 2, 2), K::Home, false, "0:1.0"},
      {PDFTextPosition::Create(0, 2, 2), K::End, false, "0:3.5"},
      {PDFTextPosition::Create(1, 3, 2), K::Home, true, "0:1.0"},
      {PDFTextPosition::Create(1, 3, 2), K::End, true, "3:4.1"},
      {PDFTextPosition::Create(0, 1, 1), K::Up, false, "0:1.1"},  // nothing above
      {PDFTextPosition::Create(3, 4, 1), K::Down, false, "3:4.1"},
  };
  Control c;
  for (const auto& row : rows) {
    c.Selector().SetCaretPosition(row.from);
    ASSERT_TRUE(c.Selector().Caret().IsValid());
    EXPECT_TRUE(c.Selector().KeyDown(row.key, {false, row.ctrl}));
    EXPECT_EQ(c.CaretAt(), row.to)
        << row.from.PageIndex << ":" << row.from.Position.WordIndex << "."
        << row.from.Position.Offset << " key " << int(row.key) << (row.ctrl ? " ctrl" : "");
  }
  EXPECT_FALSE(c.Selector().KeyDown(K::Enter, {}));
  // In a view turned clockwise, Right goes down the page's lines and Up forward along them.
  c.viewer.SetRotationAngle(PDFRotationAngle::Plus90);
  c.Selector().SetCaretPosition(PDFTextPosition::Create(0, 1, 1));
  c.Selector().KeyDown(K::Right, {});
  EXPECT_EQ(c.Selector().Caret().Position.Position.WordIndex, 4);
  c.Selector().KeyDown(K::Up, {});
  EXPECT_EQ(c.CaretAt(), "0:4.2");
}

TEST(SelectionController, LinesKeepTheCaretsPlaceAndShiftExtends) {
  Control c;
  c.Click(c.At(0, 3, 2));  // "ga|mma"
  const PDFDocumentCaret start = c.Selector().Caret();
  c.Selector().KeyDown(PDFViewerKey::Down, {});
  EXPECT_EQ(c.Selector().Caret().Position.Position.WordIndex, 5);  // "epsilon", below
  c.Selector().KeyDown(PDFViewerKey::Down, {});
  EXPECT_EQ(c.Selector().Caret().Position.PageIndex, 1);
  EXPECT_EQ(c.Selector().Caret().Position.Position.WordIndex, 2);  // "two", at the same place
  EXPECT_EQ(c.Selector().Caret().StartCoordinates.X, start.StartCoordinates.X);
  // Back up twice lands where it started.
  c.Selector().KeyDown(PDFViewerKey::Up, {});
  c.Selector().KeyDown(PDFViewerKey::Up, {});
  EXPECT_EQ(c.CaretAt(), "0:3.2");

  // Shift+Right at the end of a word ended by a space goes into the next word at offset 0.
  c.Selector().SetCaretPosition(PDFTextPosition::Create(0, 1, 4));
  std::vector<std::string> steps;
  for (int i = 0; i < 3; ++i) {
    c.Selector().KeyDown(PDFViewerKey::Right, {true, false});
    steps.push_back(c.Selected() + " caret " + c.CaretAt());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"0:1.4-1.5 caret 0:1.5", "0:1.4-2.0 caret 0:2.0",
                                             "0:1.4-2.1 caret 0:2.1"}));
  EXPECT_EQ(c.Text(), "a b");
  // Without Shift, Left goes to the selection's start and drops it; Right to its end.
  c.Selector().KeyDown(PDFViewerKey::Left, {});
  EXPECT_EQ(c.Selected() + " caret " + c.CaretAt(), "none caret 0:1.4");
  c.Selector().KeyDown(PDFViewerKey::End, {true, true});
  EXPECT_EQ(c.Selected(), "0:1.4-0.-1 1:all 2:all 3:0.0-4.1");
  c.Selector().KeyDown(PDFViewerKey::Right, {});
  EXPECT_EQ(c.Selected() + " caret " + c.CaretAt(), "none caret 3:4.1");
}

TEST(SelectionController, RectangleSelectionAndMakingItVisible) {
  Control c;
  std::vector<std::pair<int32_t, core::RectF>> visible;
  // Bottom of page 0 (its second line) and the top of page 1 (its first line).
  const core::Point delta = c.At(0, 4, 1), one = c.At(1, 1, 1);
  c.viewer.Selection().Select({delta.X - 20, delta.Y - 3, one.X + 200, one.Y + 3}, false);
  EXPECT_EQ(c.Selected(), "0:4.0-5.7 1:1.0-2.3");
  EXPECT_EQ(c.Text(), "delta epsilon\r\none two");
  // Nothing under the rectangle.
  c.viewer.Selection().Select({delta.X + 300, delta.Y, delta.X + 310, delta.Y + 5}, false);
  EXPECT_EQ(c.Selected(), "none");

  // A range on the last page, scrolled into view: its page becomes current and the view
  // is recorded.
  EXPECT_EQ(c.viewer.CurrentPageIndex(), 0);
  c.viewer.Selection().SelectText(PDFPageTextRange::Create(3, 2, 0, 2, 5), true);
  EXPECT_EQ(c.Text(), "eight");
  EXPECT_EQ(c.viewer.CurrentPageIndex(), 3);
  EXPECT_GT(c.viewer.ScrollPosition().Y, 0);
  ASSERT_NE(c.viewer.ViewStateHistory().CurrentViewState(), nullptr);
  EXPECT_EQ(c.viewer.ViewStateHistory().CurrentViewState()->ChangeType,
            PDFViewerViewStateChangeType::vsctSelecting);
  const core::Point eight = c.At(3, 2, 1);
  const core::Rect area = c.viewer.ClientBounds();
  EXPECT_TRUE(eight.X >= area.Left && eight.X < area.Right && eight.Y >= area.Top &&
              eight.Y < area.Bottom);
  // Already in view: nothing scrolls.
  const core::Point scroll = c.viewer.ScrollPosition();
  c.viewer.Selection().SelectText(PDFPageTextRange::Create(3, 1, 0, 1, 5), true);
  EXPECT_EQ(c.viewer.ScrollPosition(), scroll);

  // A rectangle reaching far past its page (a glyph of a huge font size) brings in the page
  // from its top; one of coordinates that are not numbers then moves nothing.
  c.viewer.MakeRectVisible(1, {-1e30f, -1e30f, 1e30f, 1e30f});
  EXPECT_EQ(c.viewer.Page(1)->Bounds().Top, 0);
  EXPECT_EQ(c.viewer.CurrentPageIndex(), 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const core::Point atPageOne = c.viewer.ScrollPosition();
  c.viewer.MakeRectVisible(1, {nan, nan, nan, nan});
  EXPECT_EQ(c.viewer.ScrollPosition(), atPageOne);
}

// A 200 × 200 page with a 4 × 4 grey image over (50, 50)-(150, 150) and no text.
std::string ImagePdf() {
  const std::string pixels(4 * 4 * 3, '\x80');
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources "
       "<< /XObject << /Im1 5 0 R >> >> >>"},
      {4, test::StreamBody("", "q 100 0 0 100 50 50 cm /Im1 Do Q")},
      {5, test::StreamBody("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace "
                           "/DeviceRGB /BitsPerComponent 8",
                           pixels)}};
  return test::ObjectsFile(objects);
}

TEST(SelectionController, ImageClicksAndDrags) {
  Control c(ImagePdf());
  PDFDocumentCustomViewerPage& page = *c.viewer.ViewerPage(0);
  const auto client = [&](float x, float y) {
    const core::PointF p = page.ToViewerPoint({x, y});
    return core::Point{int32_t(std::lround(p.X)), int32_t(std::lround(p.Y))};
  };
  // A drag from inside the image past its corner selects the part of it under the drag.
  c.Drag(client(100, 100), client(180, 20));
  ASSERT_EQ(c.Selected(), "image 0");
  auto* image = static_cast<PDFImageSelection*>(c.Selector().Selection());
  const core::RectF bounds = image->Bounds();
  EXPECT_NEAR(bounds.Left, 100, 1);
  EXPECT_NEAR(bounds.Right, 150, 0.01);
  EXPECT_NEAR(bounds.Top, 50, 0.01);
  EXPECT_NEAR(bounds.Bottom, 100, 1);
  // A click on the image without moving clears the selection.
  c.Click(client(60, 60));
  EXPECT_EQ(c.Selected(), "none");
  // A rectangle over the image selects all of it.
  const core::Point a = client(40, 160), b = client(70, 130);
  c.viewer.Selection().Select({a.X, a.Y, b.X, b.Y}, false);
  ASSERT_EQ(c.Selected(), "image 0");
  image = static_cast<PDFImageSelection*>(c.Selector().Selection());
  EXPECT_NEAR(image->Bounds().Left, 50, 0.01);
  EXPECT_NEAR(image->Bounds().Right, 150, 0.01);
}

}  // namespace
}  // namespace qv::pdf
