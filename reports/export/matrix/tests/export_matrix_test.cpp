// The export matrix: grids of small fixtures (an empty page, width 0, one memo, merged
// lines, split gaps, a covered memo cut into fragments, empty rows, mirrored margins),
// shared styles and their passes, the object conversion of memos, lines, rectangles,
// shadows and anchors, and the cell limit.
#include <gtest/gtest.h>

#include "platform/components/type_info.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/model/dialogs/dialog_control.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"

namespace qv::report {
namespace {

using core::String;

std::unique_ptr<MemoView> Memo(long double l, long double t, long double w, long double h,
                               const String& text = u"x") {
  auto memo = std::make_unique<MemoView>(nullptr);
  memo->SetLeft(l);
  memo->SetTop(t);
  memo->SetWidth(w);
  memo->SetHeight(h);
  memo->SetText(text);
  return memo;
}

std::vector<long double> XLines(const IEMatrix& m) {
  std::vector<long double> lines;
  for (int32_t i = 0; i < m.Width(); ++i) lines.push_back(m.GetCellXPos(i));
  return lines;
}
std::vector<long double> YLines(const IEMatrix& m) {
  std::vector<long double> lines;
  for (int32_t i = 0; i < m.Height(); ++i) lines.push_back(m.GetCellYPos(i));
  return lines;
}

TEST(ExportMatrixTest, GridsOfSmallPages) {
  {
    IEMatrix m;
    m.Prepare();
    EXPECT_EQ(m.Width(), 0);
    EXPECT_EQ(m.Height(), 0);
    EXPECT_EQ(m.GetCell(0, 0), -1);
  }
  {
    IEMatrix m;
    auto memo = Memo(10, 20, 100, 30);
    m.AddObject(memo.get());
    auto thin = Memo(40, 20, 0, 30);
    m.AddObject(thin.get());
    m.Prepare();
    EXPECT_EQ(XLines(m), (std::vector<long double>{10, 40, 110}));
    EXPECT_EQ(YLines(m), (std::vector<long double>{20, 50}));
    int32_t x, y, dx, dy;
    m.GetObjectPos(0, x, y, dx, dy);
    EXPECT_EQ(std::make_tuple(x, y, dx, dy), std::make_tuple(0, 0, 2, 1));
    EXPECT_TRUE(m.IsExist(0));
    m.GetObjectPos(1, x, y, dx, dy);
    EXPECT_EQ(dx, 0);  // width 0 covers no cell
    EXPECT_FALSE(m.IsExist(1));
    EXPECT_EQ(m.GetCell(0, 0), 0);
    EXPECT_EQ(m.GetCell(1, 0), 0);
    EXPECT_EQ(m.GetCell(2, 0), -1);  // the last column and row hold nothing
    EXPECT_EQ(m.GetCell(0, 1), -1);
    ASSERT_NE(m.GetObject(0, 0), nullptr);
    EXPECT_EQ(m.GetObject(0, 0)->Memo, (std::vector<String>{u"x"}));
  }
  {
    // Lines 0.3 apart merge into the larger at Inaccuracy 0.5; a line exactly 0.5 on stays.
    IEMatrix m;
    m.Inaccuracy = 0.5;
    auto a = Memo(10, 0, 50, 10), b = Memo(10.3L, 20, 50, 10), c = Memo(10.8L, 40, 50, 10);
    for (MemoView* v : {a.get(), b.get(), c.get()}) m.AddObject(v);
    m.Prepare();
    const std::vector<long double> xs = XLines(m);
    ASSERT_GE(xs.size(), 2u);
    EXPECT_EQ(xs[0], 10.3L);
    EXPECT_EQ(xs[1], 10.8L);
  }
  {
    // A gap of 25 gets lines at +10 and +20 with MaxCellHeight 10.
    IEMatrix m;
    m.MaxCellHeight = 10;
    auto a = Memo(0, 0, 10, 5), b = Memo(0, 30, 10, 5);
    m.AddObject(a.get());
    m.AddObject(b.get());
    m.Prepare();
    EXPECT_EQ(YLines(m), (std::vector<long double>{0, 5, 15, 25, 30, 35}));
  }
}

TEST(ExportMatrixTest, CoveredMemoIsCutAndEmptyRowsLeave) {
  IEMatrix m;
  // A large memo, then a small one over its top-left corner.
  auto big = Memo(0, 0, 90, 90, u"big");
  auto small = Memo(0, 0, 30, 30, u"small");
  m.AddObject(big.get());
  m.AddObject(small.get());
  m.Prepare();
  EXPECT_EQ(m.GetObject(0, 0)->Memo, (std::vector<String>{u"small"}));
  // The fragments of the big memo: the first in scan order that starts in its first two
  // thirds takes the text, the others are empty.
  std::vector<String> texts;
  int32_t fragments = 0;
  for (int32_t i = 0; i < m.ObjectsCount(); ++i) {
    IEMObject* o = m.GetObjectById(i);
    if (!o->Parent) continue;
    ++fragments;
    EXPECT_TRUE(m.IsExist(i));
    texts.push_back(o->Memo.empty() ? String() : o->Memo[0]);
  }
  EXPECT_EQ(fragments, 2);
  EXPECT_EQ(texts, (std::vector<String>{u"big", u""}));
  EXPECT_FALSE(m.IsExist(0));

  // Without empty lines the gap between two rows leaves and the lower row moves up.
  IEMatrix rows;
  rows.EmptyLines = false;
  auto upper = Memo(0, 0, 50, 10, u"a"), lower = Memo(0, 40, 50, 10, u"b");
  rows.AddObject(upper.get());
  rows.AddObject(lower.get());
  rows.Prepare();
  EXPECT_EQ(YLines(rows), (std::vector<long double>{0, 10, 20}));
  EXPECT_EQ(rows.GetObject(0, 1)->Memo, (std::vector<String>{u"b"}));
  int32_t x, y, dx, dy;
  rows.GetObjectPos(1, x, y, dx, dy);
  EXPECT_EQ(y, 1);

  // Prepare reports its eleven steps when asked to show progress.
  std::vector<int32_t> steps;
  IEMatrix::ProgressHook previous =
      IEMatrix::SetProgressHook([&steps](const String& caption, int32_t step, int32_t total) {
        EXPECT_EQ(caption, u"Please wait");
        EXPECT_EQ(total, 11);
        steps.push_back(step);
      });
  IEMatrix shown;
  auto one = Memo(0, 0, 10, 10);
  shown.AddObject(one.get());
  shown.Prepare();
  IEMatrix::SetProgressHook(std::move(previous));
  ASSERT_EQ(steps.size(), 13u);
  EXPECT_EQ(steps.front(), 0);
  EXPECT_EQ(steps[11], 11);
  EXPECT_EQ(steps.back(), -1);

  // Page records: the second page of mirrored margins has left and right swapped.
  IEMatrix pages;
  auto on1 = Memo(0, 0, 10, 100);
  pages.AddObject(on1.get());
  pages.AddPage(PageOrientation::poPortrait, 210, 297, 5, 6, 7, 8, true, 0);
  auto on2 = Memo(0, 0, 10, 100);
  pages.AddObject(on2.get());
  pages.AddPage(PageOrientation::poPortrait, 210, 297, 5, 6, 7, 8, true, 1);
  EXPECT_EQ(pages.GetPageLMargin(0), 5);
  EXPECT_EQ(pages.GetPageLMargin(1), 7);
  EXPECT_EQ(pages.GetPageRMargin(1), 5);
  EXPECT_TRUE(pages.GetPageMirrorMargin(1));
  EXPECT_EQ(pages.GetPageBreak(1), 200);  // the second page went below the first
  EXPECT_EQ(pages.GetPageBreak(5), 0);
  EXPECT_EQ(pages.GetIEPages(5), nullptr);
}

TEST(ExportMatrixTest, SharedStylesAndTheirPasses) {
  IEMatrix m;
  m.FramesOptimization = true;
  auto a = Memo(0, 0, 50, 10), b = Memo(0, 10, 50, 10), c = Memo(60, 0, 50, 10),
       d = Memo(60, 10, 50, 10);
  for (MemoView* v : {a.get(), b.get(), c.get(), d.get()})
    v->GetFrame().SetTyp({FrameType::Top, FrameType::Bottom});
  c->GetFrame().BottomLine().SetColor(0x0000FF);  // a different colour keeps both sides
  // The character set tells styles apart; the pitch does not.
  a->Font().SetCharset(0);
  b->Font().SetCharset(0);
  c->Font().SetCharset(204);
  d->Font().SetCharset(0);
  for (MemoView* v : {a.get(), b.get(), c.get(), d.get()}) m.AddObject(v);
  EXPECT_EQ(m.GetObjectById(0)->StyleIndex, m.GetObjectById(1)->StyleIndex);
  EXPECT_NE(m.GetObjectById(0)->StyleIndex, m.GetObjectById(2)->StyleIndex);
  m.Prepare();
  EXPECT_TRUE(m.GetStyle(0, 0)->FrameTyp.Has(FrameType::Top));
  EXPECT_FALSE(m.GetStyle(0, 1)->FrameTyp.Has(FrameType::Top));  // below a matching bottom
  EXPECT_TRUE(m.GetStyle(2, 1)->FrameTyp.Has(FrameType::Top));   // below a blue bottom
  EXPECT_EQ(m.GetStyle(0, 0)->Charset, 0);

  // A transparent memo on a filled one takes its colour, unless it is its font colour.
  IEMatrix fill;
  auto band = Memo(0, 0, 100, 20), clear = Memo(10, 0, 20, 20), same = Memo(50, 0, 20, 20);
  band->SetColor(0x00FF00);
  clear->SetColor(kClNone);
  same->SetColor(kClNone);
  same->Font().SetColor(0x00FF00);
  for (MemoView* v : {band.get(), clear.get(), same.get()}) fill.AddObject(v);
  fill.Prepare();
  EXPECT_EQ(fill.GetObjectById(1)->Style->Color, 0x00FF00u);
  EXPECT_EQ(fill.GetObjectById(2)->Style->Color, kClNone);

  // DotMatrix makes every font size 9.
  IEMatrix dot;
  dot.DotMatrix = true;
  auto big = Memo(0, 0, 10, 10);
  big->Font().SetSize(30);
  dot.AddObject(big.get());
  EXPECT_EQ(dot.GetObjectById(0)->Style->Font->Size(), 9);
}

TEST(ExportMatrixTest, ObjectConversion) {
  IEMatrix m;
  // A drop shadow: the memo less the shadow, then the right and bottom strips.
  auto shadowed = Memo(10, 10, 100, 50);
  shadowed->GetFrame().SetDropShadow(true);
  shadowed->GetFrame().SetShadowWidth(5);
  shadowed->GetFrame().SetShadowColor(0x808080);
  m.AddObject(shadowed.get());
  ASSERT_EQ(m.ObjectsCount(), 3);
  EXPECT_EQ(m.GetObjectById(0)->Width, 95);
  EXPECT_EQ(shadowed->Width(), 100);  // restored
  EXPECT_TRUE(shadowed->GetFrame().DropShadow());
  const IEMObject& right = *m.GetObjectById(1);
  EXPECT_EQ(std::make_tuple(right.Left, right.Top, right.Width, right.Height),
            std::make_tuple(105.0L, 15.0L, 5.0L, 45.0L));
  EXPECT_EQ(right.Style->Color, 0x808080u);
  const IEMObject& bottom = *m.GetObjectById(2);
  EXPECT_EQ(std::make_tuple(bottom.Left, bottom.Top, bottom.Width, bottom.Height),
            std::make_tuple(15.0L, 55.0L, 95.0L, 5.0L));

  // Rectangles: four lines without fill, one "Rect" memo with all sides with it; a
  // gradient is the same.
  IEMatrix shapes;
  ShapeView rect(nullptr);
  rect.SetBounds(0, 0, 40, 20);
  rect.SetColor(kClNone);
  shapes.AddObject(&rect);
  ASSERT_EQ(shapes.ObjectsCount(), 4);
  EXPECT_TRUE(shapes.GetObjectById(0)->Style->FrameTyp.Has(FrameType::Top));
  EXPECT_TRUE(shapes.GetObjectById(1)->Style->FrameTyp.Has(FrameType::Left));
  EXPECT_EQ(shapes.GetObjectById(2)->Top, 20);
  EXPECT_EQ(shapes.GetObjectById(3)->Left, 40);
  rect.SetColor(0x00FFFF);
  shapes.AddObject(&rect);
  ASSERT_EQ(shapes.ObjectsCount(), 5);
  const IEMObject& filled = *shapes.GetObjectById(4);
  EXPECT_EQ(filled.Name, u"Rect");
  EXPECT_EQ(filled.Style->Color, 0x00FFFFu);
  EXPECT_EQ(filled.Style->FrameTyp.Bits(), 0b1111u);

  // A line drawn right to left gets the cell of the same line drawn left to right; a
  // negative left is placed at 0.
  IEMatrix lines;
  LineView forward(nullptr), backward(nullptr);
  forward.SetBounds(10, 5, 100, 0);
  backward.SetBounds(110, 5, -100, 0);
  lines.AddObject(&forward);
  lines.AddObject(&backward);
  for (int32_t i = 0; i < 2; ++i) {
    const IEMObject& o = *lines.GetObjectById(i);
    EXPECT_EQ(std::make_tuple(o.Left, o.Top, o.Width, o.Height),
              std::make_tuple(10.0L, 5.0L, 100.0L, 1.0L));
    EXPECT_EQ(o.Style->FrameTyp, FrameTypes{FrameType::Top});
  }
  auto outside = Memo(-20, 0, 10, 10);
  lines.AddObject(outside.get());
  EXPECT_EQ(lines.GetObjectById(2)->Left, 0);

  // An anchor URL is left as it is without a report.
  auto linked = Memo(0, 0, 10, 10);
  linked->SetURL(u"#total");
  lines.AddObject(linked.get());
  EXPECT_EQ(lines.GetObjectById(3)->URL, u"#total");
}

// A gradient object as the matrix knows it: by its class name.
class TestGradientView : public View {
 public:
  using View::View;
  static const platform::components::ClassInfo& StaticClassInfo() {
    static const platform::components::ClassInfo info(u"TrpGradientView", &View::StaticClassInfo(),
                                                      {});
    return info;
  }
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A rich-text object as the matrix knows it: its class name, its component text and a
// "PlainText" switch.
class TestRichView : public View {
 public:
  using View::View;
  static const platform::components::ClassInfo& StaticClassInfo() {
    static const platform::components::ClassInfo info(
        u"TrpRichView", &View::StaticClassInfo(),
        platform::components::PropertyTable<TestRichView>()
            .Boolean(u"PlainText", &TestRichView::PlainText, &TestRichView::SetPlainText)
            .Take());
    return info;
  }
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool PlainText() const { return plain_; }
  void SetPlainText(bool on) { plain_ = on; }
  String GetComponentText() override {
    return plain_ ? u"plain \u20AC\u2603" : u"{\\rtf1 plain}\r\n{second}";
  }
  bool GetFormattedText(std::vector<FormattedTextRun>& runs) override {
    runs.clear();
    FormattedTextRun bold;
    bold.Text = u"bold\n";
    bold.Bold = true;
    FormattedTextRun red;
    red.Text = u"red";
    red.Color = 0x0000FF;
    runs = {bold, red};
    return true;
  }

 private:
  bool plain_ = false;
};

TEST(ExportMatrixTest, RichTextAsPlainMemoSourceOrPicture) {
  TestRichView rich(nullptr);
  rich.SetName(u"R1");
  rich.SetBounds(0, 0, 50, 20);
  IEMatrix plain;
  plain.RichText = true;
  plain.AddObject(&rich);
  ASSERT_EQ(plain.ObjectsCount(), 1);
  EXPECT_EQ(plain.GetObjectById(0)->Memo, (std::vector<String>{u"plain \u20AC?"}));
  EXPECT_FALSE(plain.GetObjectById(0)->IsRichText);
  EXPECT_EQ(plain.GetObjectById(0)->Name, u"R1");
  EXPECT_FALSE(rich.PlainText());  // switched back

  IEMatrix source;
  source.RichText = true;
  source.PlainRich = false;
  source.AddObject(&rich);
  EXPECT_TRUE(source.GetObjectById(0)->IsRichText);
  EXPECT_EQ(source.GetObjectById(0)->Memo, (std::vector<String>{u"{\\rtf1 plain}", u"{second}"}));

  // As its formatted runs: a text cell of their lines, the runs kept.
  IEMatrix formatted;
  formatted.FormattedRich = true;
  formatted.AddObject(&rich);
  const IEMObject& cell = *formatted.GetObjectById(0);
  EXPECT_TRUE(cell.IsText);
  EXPECT_FALSE(cell.IsRichText);
  EXPECT_EQ(cell.Memo, (std::vector<String>{u"bold", u"red"}));
  ASSERT_EQ(cell.Runs.size(), 2u);
  EXPECT_TRUE(cell.Runs[0].Bold);
  EXPECT_EQ(cell.Runs[1].Color, 0x0000FFu);

  IEMatrix picture;
  picture.AddObject(&rich);
  EXPECT_FALSE(picture.GetObjectById(0)->IsText);
  EXPECT_TRUE(picture.GetObjectById(0)->Runs.empty());
}

TEST(ExportMatrixTest, GradientsOemTextAndDialogControls) {
  IEMatrix m;
  TestGradientView gradient(nullptr);
  gradient.SetBounds(0, 0, 40, 20);
  gradient.SetColor(0x123456);
  m.AddObject(&gradient);
  ASSERT_EQ(m.ObjectsCount(), 1);
  EXPECT_EQ(m.GetObjectById(0)->Name, u"Rect");
  EXPECT_EQ(m.GetObjectById(0)->Style->Color, 0x123456u);

  // An OEM memo keeps what the OEM and ANSI code pages both hold.
  auto oem = Memo(0, 30, 40, 20, u"\u00E9\u2500");
  oem->Font().SetCharset(platform::fonts::kOemCharset);
  m.AddObject(oem.get());
  EXPECT_EQ(m.GetObjectById(1)->Memo, (std::vector<String>{u"\u00E9?"}));

  DialogControl control(nullptr);
  control.SetBounds(5, 6, 70, 20);
  m.AddDialogObject(&control, false);
  m.AddDialogObject(oem.get(), false);  // not a dialog control
  ASSERT_EQ(m.ObjectsCount(), 3);
  const IEMObject& o = *m.GetObjectById(2);
  EXPECT_EQ(o.Link, &control);
  EXPECT_FALSE(o.IsText);
  EXPECT_EQ(o.Style, nullptr);
  EXPECT_EQ(std::make_tuple(o.Left, o.Top, o.Width), std::make_tuple(5.0L, 6.0L, 70.0L));
}

TEST(ExportMatrixTest, PictureCells) {
  ShapeView ellipse(nullptr);
  ellipse.Shape = ShapeKind::Ellipse;
  ellipse.SetBounds(10, 10, 40, 20);
  ellipse.SetColor(0x0000FF);
  ellipse.GetFrame().SetTyp({FrameType::Left});
  {
    IEMatrix m;
    m.AddObject(&ellipse);
    IEMObject& o = *m.GetObjectById(0);
    EXPECT_FALSE(o.IsText);
    EXPECT_EQ(o.ImageIndex, 1);
    EXPECT_EQ(m.GetPicturesCount(), 1);
    const platform::graphics::Graphic* image = o.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 41);  // a shape is drawn one unit larger
    EXPECT_EQ(image->Height(), 21);
    EXPECT_FALSE(o.ImageID().empty());
    EXPECT_EQ(ellipse.GetFrame().Width(), 1);  // the frame width is back
    // The style keeps the frame and colour the cell draws.
    EXPECT_EQ(o.Style->Color, 0x0000FFu);
    EXPECT_TRUE(o.Style->FrameTyp.Has(FrameType::Left));
  }
  // A picture that cannot be made (here of no size) leaves an empty styled text cell, as
  // with Images off.
  for (const bool images : {true, false}) {
    IEMatrix m;
    m.Images = images;
    m.PictureScale = images ? 0 : 100;
    m.AddObject(&ellipse);
    IEMObject& o = *m.GetObjectById(0);
    EXPECT_TRUE(o.IsText);
    EXPECT_EQ(o.ImageIndex, -1);
    EXPECT_EQ(o.Image(), nullptr);
    EXPECT_EQ(o.Style->Color, 0x0000FFu);
  }
}

// A picture object's cell: drawn at the picture scale, opaque over its fill, or keeping
// its transparent colour.
TEST(ExportMatrixTest, PictureObjectCells) {
  PictureView view(nullptr);
  view.SetBounds(0, 0, 30, 20);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(30, 20);
  view.GetPicture().TakeGraphic(std::move(bitmap));
  for (const bool transparent : {false, true}) {
    IEMatrix m;
    m.PictureScale = 200;
    view.SetTransparent(transparent);
    view.SetTransparentColor(0xFFFFFF);
    m.AddObject(&view);
    IEMObject& o = *m.GetObjectById(0);
    ASSERT_EQ(o.ImageIndex, 1) << transparent;
    const platform::graphics::Graphic* image = o.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 60);
    EXPECT_EQ(image->Height(), 40);
  }
}

TEST(ExportMatrixTest, TooManyCellsEndWithAnError) {
  {
    IEMatrix m;
    m.MaxCellHeight = 10;
    auto near = Memo(0, 10, 10, 10), far = Memo(0, 1e12L, 10, 10);
    m.AddObject(near.get());
    m.AddObject(far.get());
    EXPECT_THROW(m.Prepare(), ExportMatrixTooLarge);
  }
  {
    // 100,000 objects with distinct edges: 200,000 lines each way.
    IEMatrix m;
    for (int32_t i = 0; i < 100000; ++i) {
      auto o = std::make_unique<IEMObject>();
      o->Left = o->Top = i * 2;
      o->Width = o->Height = 1;
      m.AddIEMObject(std::move(o));
    }
    EXPECT_THROW(m.Prepare(), ExportMatrixTooLarge);
  }
}

// Pages streamed through the spill file give the grid of the whole matrix, row by row:
// the same lines, cells, object positions and fragments, in the same order, with and
// without empty rows. The fixture: pages of overlapping objects with gaps, lines that
// merge across page ends, an empty page, and an object that reaches above its page's
// start (its page shares rows with the pages before), one of width 0 and one covered
// by a later one (both without a cell), and bounds that only a long double holds.
TEST(ExportMatrixTest, StreamedPagesGiveTheWholeGrid) {
  struct Box {
    long double l, t, w, h;
  };
  const std::vector<std::vector<Box>> pages = {
      {{0, 0, 100, 20},
       {100, 0, 50, 40},
       {30, 10, 40, 25},
       {0, 60, 150, 10},
       {120.1L, 80.7L, 10.3L, 3}},  // bounds no double holds
      {{0, 1, 100, 20}, {101, 1, 49, 20}, {0, 50, 150.5L, 10}},
      {},
      {{0, -12, 60, 30},
       {60, 0, 90, 10},
       {20, 5, 10, 10},
       {0, 40, 0, 10},
       {0, 60, 20, 5},
       {0, 58, 30, 10}},
      {{0, 0, 150, 20}},
  };
  using Seen = std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>;
  struct Grid {
    int32_t width = 0, height = 0;
    std::vector<long double> ys;
    std::vector<String> cells;  // the text of the object at each cell, "-" for none
    std::vector<Seen> objects, cuts;
    // The formatted runs of the objects that have them: text, font, size and styles.
    std::vector<std::string> runs;
  };
  auto run = [&](bool streamed, bool emptyLines) {
    IEMatrix m;
    m.StreamPages = streamed;
    m.EmptyLines = emptyLines;
    m.Inaccuracy = 2;
    int32_t n = 0;
    for (const std::vector<Box>& page : pages) {
      const long double top = m.MaxHeight();
      for (const Box& b : page) {
        auto o = std::make_unique<IEMObject>();
        o->Left = b.l;
        o->Top = top + b.t;
        o->Width = b.w;
        o->Height = b.h;
        o->Memo = {u"o" + core::IntToStr(n)};
        if (n % 4 == 1) {
          FormattedTextRun run;
          run.Text = o->Memo[0];
          run.FontName = u"Font " + core::IntToStr(n);
          run.Size = 8.5L + n;
          run.Italic = true;
          run.Script = FormattedTextScript::Superscript;
          o->Runs = {run, run};
          o->Runs[1].Text = u"more";
        }
        ++n;
        m.AddIEMObject(std::move(o));
      }
      m.AddPage(PageOrientation::poPortrait, 200, 100, 0, 0, 0, 0, false, 0);
    }
    m.Prepare();
    Grid g;
    g.width = m.Width();
    g.height = m.Height();
    auto block = [&] {
      for (int32_t y = m.BlockFirstRow(); y < m.BlockEndRow(); ++y) {
        g.ys.push_back(m.GetCellYPos(y));
        for (int32_t x = 0; x < m.Width(); ++x) {
          const IEMObject* o = m.GetObject(x, y);
          g.cells.push_back(!o ? String(u"-") : o->Memo.empty() ? String() : o->Memo[0]);
        }
      }
      for (int32_t i = 0; i < m.ObjectsCount(); ++i) {
        const IEMObject* o = m.GetObjectById(i);
        int32_t x, y, dx, dy;
        m.GetObjectPos(i, x, y, dx, dy);
        (i < m.BlockFirstCut() ? g.objects : g.cuts)
            .emplace_back(o->Memo.empty() ? std::string() : core::U8(o->Memo[0]), x, y, dx, dy);
        for (const FormattedTextRun& run : o->Runs)
          g.runs.push_back(core::U8(run.Text + u" " + run.FontName) + " " +
                           std::to_string(double(run.Size)) + (run.Italic ? " i" : "") +
                           (run.Bold ? " b" : "") + std::to_string(static_cast<int>(run.Script)));
      }
    };
    if (streamed) {
      int32_t blocks = 0;
      for (; m.NextBlock(); ++blocks) block();
      EXPECT_EQ(blocks, 4);  // the fourth page joins the empty third and the second
    } else {
      block();
    }
    return g;
  };
  for (const bool emptyLines : {true, false}) {
    const Grid whole = run(false, emptyLines), streamed = run(true, emptyLines);
    SCOPED_TRACE(emptyLines ? "with empty rows" : "without empty rows");
    EXPECT_EQ(streamed.width, whole.width);
    EXPECT_EQ(streamed.height, whole.height);
    EXPECT_EQ(streamed.ys, whole.ys);
    EXPECT_EQ(streamed.cells, whole.cells);
    EXPECT_EQ(streamed.objects, whole.objects);
    EXPECT_EQ(streamed.cuts, whole.cuts);
    EXPECT_EQ(streamed.runs, whole.runs);
    EXPECT_FALSE(whole.cuts.empty());
    EXPECT_GE(whole.runs.size(), 6u);
  }
}

}  // namespace
}  // namespace qv::report
