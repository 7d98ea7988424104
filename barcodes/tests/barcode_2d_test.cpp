// The two-dimensional base: the merge of dark modules against a direct form of its search,
// sizes with the text lines, and where a module lands at each angle.
#include "barcodes/barcode_2d.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graphics/canvas.h"

namespace qv::barcode {
namespace {

namespace g = platform::graphics;

// The greedy search as plainly stated: rescan the whole field for every rectangle.
struct DirectMerge {
  // Rectangles in the order they were chosen, largest first; the test compares this order too.
  std::vector<ModuleRect> Rects;
  std::vector<int32_t> DotsR, DotsL;
};
// Takes the largest all-dark rectangle, clears it and starts again, until no rectangle of two
// modules is left. Width and height include the border on both sides, and the grid is indexed by
// column first.
DirectMerge MergeDirectly(const BooleanArray2D& m, int32_t width, int32_t height, int32_t border) {
  std::vector<std::vector<bool>> w(static_cast<size_t>(width),
                                   std::vector<bool>(static_cast<size_t>(height), false));
  for (int32_t c = 0; c < width - 2 * border && c < m.Columns(); ++c)
    for (int32_t r = 0; r < height - 2 * border && r < m.Rows(); ++r)
      w[static_cast<size_t>(c + border)][static_cast<size_t>(r + border)] = m.Get(c, r);
  DirectMerge out;
  for (;;) {
    ModuleRect best;
    // Starting at 1 means that a single module never wins, so it is left for the dots.
    int32_t bestArea = 1;
    for (int32_t c = 0; c < width; ++c)
      for (int32_t r = 0; r < height; ++r) {
        if (!w[c][r]) continue;
        // First row that is out of reach for the columns taken so far. It can only shrink as the
        // rectangle widens, so every row counted is dark in all columns from c to k. If the first
        // column is dark for 3 rows and the next for 2, the candidates reach 1 × 3 = 3 and then 2
        // × 2 = 4.
        int32_t limit = height;
        int32_t n = 0;
        for (int32_t k = c; k < width && w[k][r]; ++k) {
          ++n;
          int32_t mm = 0;
          for (int32_t p = r; p < limit; ++p) {
            ++mm;
            if (!w[k][p]) {
              limit = p;
              break;
            }
            // The strict comparison lets the first candidate found keep a tie, in order of left
            // column, then top row. With >= the last one would win and the expected order would
            // change.
            if (n * mm > bestArea) {
              bestArea = n * mm;
              best = {c, r, n, mm};
            }
          }
        }
      }
    // Each earlier round cleared at least two modules, so the loop ends.
    if (bestArea < 2) break;
    out.Rects.push_back(best);
    for (int32_t c = best.Left; c < best.Left + best.Width; ++c)
      for (int32_t r = best.Top; r < best.Top + best.Height; ++r) w[c][r] = false;
  }
  for (int32_t c = 0; c < width; ++c)
    for (int32_t r = 0; r < height; ++r)
      if (w[c][r]) {
        // DotsR receives the column and DotsL the row, and equal indexes belong to the same
        // module.
        out.DotsR.push_back(c);
        out.DotsL.push_back(r);
      }
  return out;
}

class MergedSymbol : public Barcode2DBaseWithUnion {
 public:
  // Sets the base's dimensions directly, with the border counted on both sides: 25 modules with
  // border 2 give 29. The merge gets the same numbers.
  void SetModules(const BooleanArray2D& m, int32_t border) {
    width_ = m.Columns() + 2 * border;
    height_ = m.Rows() + 2 * border;
    T2DBooleanArrayToVectorPrimitives(m, width_, height_, border);
  }
};

BooleanArray2D RandomMatrix(int32_t columns, int32_t rows, double density, uint32_t seed) {
  // A fixed seed repeats the same matrix on each run with a given library. The standard leaves the
  // algorithm of bernoulli_distribution open, so tests should not hard-code the pattern.
  std::mt19937 random(seed);
  std::bernoulli_distribution dark(density);
  BooleanArray2D m(columns, rows);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) m.Set(c, r, dark(random));
  return m;
}

TEST(Barcode2DMerge, EqualsTheDirectSearchOnRandomMatrices) {
  struct Case {
    int32_t Columns, Rows;
    double Density;
    int32_t Border;
    // A solid left column and bottom row, as a DataMatrix finder draws them: long
    // rectangles overlapping many others.
    bool Finder = false;
  };
  uint32_t seed = 1;
  // The small full matrices cover the two outcomes: 1 × 1 ends as a dot, 2 × 1 as a rectangle. The
  // others vary shape, density and border.
  for (const Case& c : {Case{1, 1, 1.0, 0}, Case{2, 1, 1.0, 0}, Case{7, 5, 0.5, 1},
                        Case{21, 21, 0.5, 0}, Case{25, 25, 0.9, 2}, Case{57, 57, 0.5, 4},
                        Case{101, 31, 0.7, 0}, Case{177, 177, 0.12, 0}, Case{44, 44, 0.5, 1, true},
                        Case{64, 64, 0.97, 0, true}, Case{30, 96, 0.8, 1}, Case{4, 300, 0.95, 0}}) {
    SCOPED_TRACE(std::to_string(c.Columns) + "x" + std::to_string(c.Rows));
    // The seed advances with each case, so inserting a case in the middle changes the matrices of
    // all that follow.
    BooleanArray2D m = RandomMatrix(c.Columns, c.Rows, c.Density, seed++);
    if (c.Finder) {
      for (int32_t r = 0; r < c.Rows; ++r) m.Set(0, r, true);
      for (int32_t col = 0; col < c.Columns; ++col) m.Set(col, c.Rows - 1, true);
    }
    MergedSymbol symbol;
    symbol.SetModules(m, c.Border);
    const DirectMerge direct =
        MergeDirectly(m, c.Columns + 2 * c.Border, c.Rows + 2 * c.Border, c.Border);
    // Vector equality also checks the order, so a merge that covers the same modules in another
    // sequence fails.
    EXPECT_EQ(symbol.VectorPrimitives(), direct.Rects);
    EXPECT_EQ(symbol.DotsR(), direct.DotsR);
    EXPECT_EQ(symbol.DotsL(), direct.DotsL);
  }
}

TEST(Barcode2DMerge, LightFieldsIsolatedModulesTiesAndTheBorder) {
  MergedSymbol symbol;
  // One symbol serves all three matrices, so each SetModules call has to replace the earlier
  // results.
  symbol.SetModules(BooleanArray2D(4, 4), 0);
  EXPECT_TRUE(symbol.VectorPrimitives().empty());
  EXPECT_TRUE(symbol.DotsR().empty());

  BooleanArray2D checker(3, 3);
  for (auto [c, r] : {std::pair{0, 0}, {2, 0}, {1, 1}, {0, 2}}) checker.Set(c, r, true);
  symbol.SetModules(checker, 0);
  EXPECT_TRUE(symbol.VectorPrimitives().empty());
  // Modules that touch only at corners don't merge. The dots come column by column: (0, 0), (0,
  // 2), (1, 1), (2, 0).
  EXPECT_EQ(symbol.DotsR(), (std::vector<int32_t>{0, 0, 1, 2}));
  EXPECT_EQ(symbol.DotsL(), (std::vector<int32_t>{0, 2, 1, 0}));

  // Two 2-module bars: the one starting first in column-major order comes first; with a
  // border of one everything moves one module right and down.
  BooleanArray2D bars(4, 3);
  bars.Set(2, 0, true);
  bars.Set(3, 0, true);
  bars.Set(0, 1, true);
  bars.Set(0, 2, true);
  symbol.SetModules(bars, 1);
  // Each entry is left, top, width, height. The bar in column 0 from row 1 becomes {1, 2, 1, 2},
  // and the one in row 0 from column 2 becomes {3, 1, 2, 1}.
  EXPECT_EQ(symbol.VectorPrimitives(), (std::vector<ModuleRect>{{1, 2, 1, 2}, {3, 1, 2, 1}}));
}

// Records the polygons and texts drawn.
class RecordingCanvas : public g::Canvas {
 public:
  std::vector<core::Rect> Boxes;
  std::vector<core::Point> TextAt;
  void Polygon(std::span<const core::Point> p) override {
    // Keeps the first and third corners as drawn, without sorting them. A turned module may then
    // have its right edge below its left one, which shows the rotation. The polygon needs at least
    // three points.
    Boxes.push_back({p[0].X, p[0].Y, p[2].X, p[2].Y});
  }
  void TextOut(int32_t x, int32_t y, core::StringView) override { TextAt.push_back({x, y}); }
  // Fixed metrics of 6 pixels a character and 13 a line make the expected text positions
  // independent of installed fonts.
  core::Size TextExtent(core::StringView text) override {
    return {static_cast<int32_t>(text.size()) * 6, 13};
  }
  void LineTo(int32_t, int32_t) override {}
  void FillRect(const core::Rect&) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void RoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void Polyline(std::span<const core::Point>) override {}
  void SaveClip() override {}
  void RestoreClip() override {}
  void IntersectClipRect(const core::Rect&) override {}
  void BeginPath() override {}
  void EndPath() override {}
  void SelectClipPath() override {}
  void XorRect(const core::Rect&, uint32_t) override {}
  void PaintMask(const g::MaskBitmap&, int32_t, int32_t, uint32_t) override {}
};

TEST(Barcode2DBaseTest, SizesCountTheTextLinesAndTheFooterOfThirteenPixelsIsSixteen) {
  MergedSymbol symbol;
  EXPECT_EQ(symbol.Font().Height(), -13);
  EXPECT_EQ(symbol.GetFooterHeight(), 16);
  symbol.SetModules(BooleanArray2D(3, 2), 0);
  symbol.SetQuietZone(5);
  // Three columns of 2 pixels plus the quiet zone of 5 on both sides give 16. The height adds the
  // 16-pixel footer: 4 + 10 + 16 = 30.
  EXPECT_EQ(symbol.Width(), 3 * 2 + 10);
  EXPECT_EQ(symbol.Height(), 2 * 2 + 10 + 16);
  symbol.SetTextSup(u"sup");  // a 7-point line: 9 + 2
  symbol.SetShowText(false);  // the supplementary line still counts
  EXPECT_EQ(symbol.GetFooterHeight(), 0);
  // The footer is gone but the upper line adds 11, so the height is 4 + 10 + 11 = 25. At 90
  // degrees this becomes the width.
  EXPECT_EQ(symbol.Height(), 2 * 2 + 10 + 11);
  symbol.SetRotation(90);
  EXPECT_EQ(symbol.GetRotatedWidth(), symbol.Height());
}

TEST(Barcode2DBaseTest, TheTopRightModuleTurnsWithTheSymbol) {
  // One module at column 2, row 0 of a 3 × 2 symbol, modules of 2 × 2 pixels, at (10, 20).
  BooleanArray2D m(3, 2);
  m.Set(2, 0, true);
  struct Case {
    int32_t Angle;
    core::Rect Box;  // as drawn: the polygon's first and third corners
  };
  // Upright, column 2 starts at 10 + 2 * 2 = 14. The quarter turn runs counter-clockwise: at 90
  // the module sits at the top left of a 4 × 6 pixel area, at 180 at the bottom left, at 270 at
  // the bottom right. An angle of 45 draws as 0 does.
  for (const Case& c :
       {Case{0, {14, 20, 16, 22}}, Case{90, {10, 22, 12, 20}}, Case{180, {12, 24, 10, 22}},
        Case{270, {14, 24, 12, 26}}, Case{45, {14, 20, 16, 22}}}) {
    MergedSymbol symbol;
    symbol.SetModules(m, 0);
    symbol.SetShowText(false);
    symbol.SetRotation(c.Angle);
    RecordingCanvas canvas;
    symbol.Draw2DBarcode(canvas, 1, 1, 10, 20);
    // Stops the test here when nothing was drawn, since the next line indexes the first box.
    ASSERT_EQ(canvas.Boxes.size(), 1u) << c.Angle;
    EXPECT_EQ(canvas.Boxes[0], c.Box) << c.Angle;
  }
  // With the text below, the symbol stays put and the text is centred under it.
  MergedSymbol symbol;
  symbol.SetModules(m, 0);
  symbol.SetText(u"A");
  symbol.SetZoom(2);
  RecordingCanvas canvas;
  symbol.Draw2DBarcode(canvas, 1, 1, 0, 0);
  ASSERT_EQ(canvas.TextAt.size(), 1u);
  // At zoom 2 a module takes 4 pixels, so the symbol is 12 wide and 8 high. The 6-pixel letter
  // starts at 6 - 3 = 3, directly below the symbol at y = 8.
  EXPECT_EQ(canvas.TextAt[0], (core::Point{12 / 2 - 6 / 2, 8}));
  EXPECT_EQ(canvas.Boxes[0], (core::Rect{8, 0, 12, 4}));
}

}  // namespace
}  // namespace qv::barcode
