// The cross view on report pages: header memos from the axis traversals, cut into page
// bands at the page edges (each cut visits only the memos that start before it, kept in
// order of their edge), the page parts printed across or down with the cells made row by
// row from their templates, grid colours and highlights; and the designer's layout.
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "olap/report/cross_memo.h"
#include "olap/report/cross_view.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/theme_styles.h"
#include "olap/slice/visible_nodes.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/services/cursors.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"

namespace qv::olap {

using report::Band;
using report::CustomMemoView;
using report::FrameType;
using report::HAlign;

namespace {

// The size of one character cell in dot-matrix reports, in the units of the memos' bounds. Layout
// code insets or shifts by whole cells of this size.
constexpr long double kOutCharWidth = 9.6L, kOutCharHeight = 17;

// A band outside the object tree that still reaches its report, so that the memos it
// holds evaluate formats and highlights as printed objects do.
class OlapCrossPartBand : public report::NullBand {
 public:
  // The band gets no parent, so it could not find its report by walking up the tree; the pointer
  // given here answers GetReport instead. The band does not own the report.
  explicit OlapCrossPartBand(report::Report* report) : NullBand(nullptr), report_(report) {}
  report::Report* GetReport() const override { return report_; }

 private:
  report::Report* report_;
};

// Moves the left and top edges in by one character cell while the right and bottom edges stay put.
// A memo at left 96 and 48 wide becomes 105.6 and 38.4, still ending at 144. Call it once per
// layout, since each call insets again.
void OlapDotMatrixAdjust(report::Component& c, bool on) {
  if (!on) return;
  c.SetBounds(c.Left() + kOutCharWidth, c.Top() + kOutCharHeight, c.Width() - kOutCharWidth,
              c.Height() - kOutCharHeight);
}

// Changes a single side and keeps the others: the set is read as a copy, altered and written back.
void OlapFrameSide(report::View& view, FrameType side, bool on) {
  report::FrameTypes t = view.GetFrame().Typ();
  t.Set(side, on);
  view.GetFrame().SetTyp(t);
}

// The name is passed separately because printed memos are copies made on the fly; callers pass the
// template's name, so that the event is raised under the name known in the template. Does nothing
// without a report.
void OlapBeforePrint(report::Report* report, report::Component& object, const String& name) {
  if (!report) return;
  report->CurObject = name;
  report->DoBeforePrint(&object);
}

HAlign OlapAlignOf(Alignment a) {
  switch (a) {
    case Alignment::taLeftJustify:
      return HAlign::haLeft;
    case Alignment::taCenter:
      return HAlign::haCenter;
    default:
      return HAlign::haRight;
  }
}

}  // namespace

// The memos of one axis while they are cut into page bands: each cut takes the memos
// that start before its limit, those left over from the last cut first, then the next
// ones in order of their start edge. Not file-local: CrossBuild, which the view names as
// its friend, holds it in the closures of its members.
struct OlapLargeBand {
  // A cut empties this list first and refills it with the rests it leaves, so a header wider than
  // several pages passes through it once per page.
  std::vector<std::unique_ptr<CustomMemoView>> Pending;  // rests of split memos
  std::vector<std::unique_ptr<CustomMemoView>> Sorted;
  size_t Next = 0;
};

namespace {

long double OlapStart(const report::Component& c, bool horizontal) {
  return horizontal ? c.Left() : c.Top();
}

// Cut stops at the first memo that starts at or past its limit, which is right only if the list is
// in order of start edge. The sort is stable, so memos with the same start, such as a parent and
// its first child, keep their traversal order.
void OlapSortLarge(OlapLargeBand& large, bool horizontal) {
  std::stable_sort(large.Sorted.begin(), large.Sorted.end(),
                   [horizontal](const auto& a, const auto& b) {
                     return OlapStart(*a, horizontal) < OlapStart(*b, horizontal);
                   });
}

}  // namespace

// The state of one build.
class CrossBuild {
 public:
  // Dereferences the view's slice, so a build may be created only for a view that has one;
  // BuildCross tests this first.
  explicit CrossBuild(CrossView& view) : v(view), s(*view.slice_) {}

  CrossView& v;
  Slice& s;
  report::Report* report = nullptr;
  report::CustomEngine* engine = nullptr;
  std::vector<long double> colLeft, rowTop, levelTop, levelLeft;
  int32_t page = 0;
  long double curY = 0, lastRight = 0;

  std::unique_ptr<Band> NewBand() const {
    auto band = std::make_unique<OlapCrossPartBand>(report);
    band->SetShiftEngine(report::ShiftEngine::seDontShift);
    return band;
  }

  // Builds running totals with one entry more than there are columns, rows or levels. Widths 50,
  // 60 and 70 give 0, 50, 110 and 180, so each entry is an item's start and the last is the total.
  // Must run after the sizes are calculated and before any header memo is placed.
  void Prefixes() {
    const int32_t cols = s.ColCount(), rows = s.RowCount();
    colLeft.assign(static_cast<size_t>(cols) + 1, 0);
    for (int32_t c = 0; c < cols; ++c)
      colLeft[static_cast<size_t>(c) + 1] = colLeft[static_cast<size_t>(c)] + v.GetCrossColWidth(c);
    rowTop.assign(static_cast<size_t>(rows) + 1, 0);
    for (int32_t r = 0; r < rows; ++r)
      rowTop[static_cast<size_t>(r) + 1] = rowTop[static_cast<size_t>(r)] + v.GetCrossRowHeight(r);
    const int32_t xl = v.ColumnLevels(), yl = v.RowLevels();
    // Column header levels start below the names row, so the totals begin at its height instead of
    // 0.
    levelTop.assign(static_cast<size_t>(std::max(xl, 0)) + 1, v.NamesHeight());
    for (int32_t l = 0; l < xl; ++l)
      levelTop[static_cast<size_t>(l) + 1] =
          levelTop[static_cast<size_t>(l)] + v.GetHeaderRowHeight(l);
    levelLeft.assign(static_cast<size_t>(std::max(yl, 0)) + 1, 0);
    for (int32_t l = 0; l < yl; ++l)
      levelLeft[static_cast<size_t>(l) + 1] =
          levelLeft[static_cast<size_t>(l)] + v.GetHeaderColWidth(l);
  }

  // The size of `count` items from `first`, as the difference of two totals. With 0, 50, 110 and
  // 180, two items from index 1 measure 180 - 50 = 130. Indexes outside the list are limited to
  // its ends, so a range that runs too far is cut short instead of reading past the vector.
  static long double Span(const std::vector<long double>& prefix, int32_t first, int32_t count) {
    const auto clampAt = [&](int32_t i) {
      return prefix[static_cast<size_t>(
          std::clamp<int32_t>(i, 0, static_cast<int32_t>(prefix.size()) - 1))];
    };
    return clampAt(first + count) - clampAt(first);
  }
  static long double At(const std::vector<long double>& prefix, int32_t i) {
    return prefix[static_cast<size_t>(
        std::clamp<int32_t>(i, 0, static_cast<int32_t>(prefix.size()) - 1))];
  }

  // One header memo of the axis into the large band.
  void AddHeaderMemo(bool xAxis, SliceDrawHeader& rec, OlapLargeBand& large) {
    CustomMemoView* source = v.HeaderTemplate(xAxis, rec);
    std::unique_ptr<CustomMemoView> memo = v.CreateMemo(nullptr);
    if (source) {
      memo->AssignAllWithOriginals(source);
    } else {
      // Without a template the memo is still made, as a plain one without frame lines, so the
      // header keeps its place in the layout.
      memo->GetFrame().SetTyp({});
    }
    memo->SetAutoWidth(false);
    if (!v.cornerMemos_[xAxis ? 1 : 2]->GetText().empty()) memo->SetText(rec.Text);
    for (int32_t h = 0; h < memo->Highlights().Count(); ++h)
      memo->Highlights().GetItem(h)->Condition.clear();
    const CellRect& r = rec.TreeRect;
    if (xAxis) {
      if (s.XAxisContainer().GetAxisType() != AxisType::at_Tree)
        memo->SetBounds(At(colLeft, r.Cell), At(levelTop, r.Level),
                        Span(colLeft, r.Cell, r.SizeCell), Span(levelTop, r.Level, r.SizeLevel));
    } else {
      const AxisContainer& y = s.YAxisContainer();
      long double left = 0, width = 0;
      // In a tree, each level is indented by 20 and cells widen to the left of a common right
      // edge. With three levels, no measures and a tree level size of 100, level 0 starts at 0 and
      // is 140 wide, and level 1 starts at 20 and is 120 wide; both end at 140.
      if (y.GetAxisType() == AxisType::at_Tree) {
        const int32_t ml = y.MeasuresLevel(), lc = y.LevelCount(), l = r.Level;
        const long double tls = v.TreeLevelSize(), tms = v.TreeMeasureSize();
        if (rec.CellProperties.Has(PropertyOfCellAxis::pca_TreeMeasureCell)) {
          // Measure cells form a column of their own that starts where the deepest level ends: (lc
          // - 1) * 20 + tls. Tree cells that share their row with measures stop at that edge, and
          // those without measures run on across the measure column.
          left = lc > 0 ? (lc - 1) * 20 + tls : 0;
          width = tms;
        } else {
          // The measures level takes a number but no indent of its own, so levels behind it are
          // indented by one step less.
          const bool afterMeasures = ml >= 0 && ml < l;
          left = afterMeasures ? (l - 1) * 20 : l * 20;
          if (rec.CellProperties.Has(PropertyOfCellAxis::pca_TreeCellWithMeasure))
            width = afterMeasures ? tls + (lc - l) * 20 : tls + (lc - l - 1) * 20;
          else if (ml < 0)
            width = tls + (lc - l - 1) * 20;
          else if (l < ml)
            width = tls + tms + (lc - l - 1) * 20;
          else
            width = tls + tms + (lc - l) * 20;
        }
      } else {
        left = At(levelLeft, r.Level);
        width = Span(levelLeft, r.Level, r.SizeLevel);
      }
      memo->SetBounds(left, At(rowTop, r.Cell), width, Span(rowTop, r.Cell, r.SizeCell));
      // Gathers the height of the whole table while the row headers are made; BuildRowBands needs
      // it to decide whether the table fits on the current page.
      v.maxHeight_ = std::max(v.maxHeight_, memo->Top() + memo->Height());
    }
    OlapDotMatrixAdjust(*memo, v.dotMatrix_);
    memo->SetVisible(memo->Width() != 0 && memo->Height() != 0);
    // The report's current value and the memo's geometry are set before the event is raised, so a
    // handler sees the finished header and can still change it. Whatever it changes is what gets
    // sorted and cut afterwards.
    if (report) report->SetLocalValue(core::Variant(memo->GetText()));
    OlapBeforePrint(report, *memo, source ? source->Name() : memo->Name());
    for (report::Component* inner : memo->AllObjects())
      OlapBeforePrint(report, *inner, inner->Name());
    large.Sorted.push_back(std::move(memo));
  }

  // Traverses all visible levels of the axis and collects one memo per header. Sorting comes last
  // because the traversal and the before-print handlers settle the start edges. For the row axis
  // this also fills the view's maximum height.
  void FillLarge(bool xAxis, OlapLargeBand& large) {
    AxisContainer& axis = xAxis ? s.XAxisContainer() : s.YAxisContainer();
    axis.TraverseAxis(0, axis.VisibleLevelCount() - 1, 0,
                      [&](AxisContainer&, SliceDrawHeader& rec) {
                        AddHeaderMemo(xAxis, rec, large);
                        return false;
                      });
    OlapSortLarge(large, xAxis);
  }

  static long double TextWidth(CustomMemoView& memo) {
    // Empty text counts as width 0, so it passes the fitting tests in Cut whatever width CalcWidth
    // would report.
    if (memo.GetText().empty()) return 0;
    return memo.CalcWidth();
  }

  // Moves the memos that start before `limit` into the band, splitting those that reach
  // more than 5 units past it; placed memos move back by `offset`.
  void Cut(OlapLargeBand& large, Band& band, long double limit, long double offset,
           bool horizontal) {
    // Rests of the last cut come first, followed by new memos up to the limit. Each memo from the
    // sorted list is taken exactly once, which `Next` records, so successive cuts must be made
    // with rising limits.
    std::vector<std::unique_ptr<CustomMemoView>> take = std::move(large.Pending);
    large.Pending.clear();
    while (large.Next < large.Sorted.size() &&
           OlapStart(*large.Sorted[large.Next], horizontal) < limit)
      take.push_back(std::move(large.Sorted[large.Next++]));
    for (auto& memo : take) {
      const long double start = OlapStart(*memo, horizontal);
      // A rest can begin past this limit too, when a handler or the dot-matrix shift has moved it;
      // it waits for a later cut.
      if (start >= limit) {
        large.Pending.push_back(std::move(memo));
        continue;
      }
      const long double size = horizontal ? memo->Width() : memo->Height();
      CustomMemoView* placed = nullptr;
      // Up to 5 units of overhang are tolerated and the memo stays whole. With a limit of 500, a
      // memo from 450 to 504 is placed as it is, while one from 450 to 550 is split into a part 50
      // wide and a rest that starts at 500.
      if (limit + 5 < start + size) {
        std::unique_ptr<CustomMemoView> part = v.CreateMemo(nullptr);
        part->AssignAll(memo.get());
        part->AssignOriginals(memo.get());
        const long double p = limit - start;
        if (horizontal) {
          part->SetWidth(p);
          // Text is not broken at the cut. With 80 units of text in a memo 100 wide, cut at 70,
          // neither piece has room, so the wider part gets the text and the rest of 30 stays
          // blank. If both pieces have room, both show it, which repeats the header on the next
          // page.
          if (p < TextWidth(*part)) part->SetText(String());
          long double l = memo->Left() + p, w = memo->Width() - p;
          if (v.dotMatrix_) {
            l += kOutCharWidth;
            w -= kOutCharWidth;
          }
          memo->SetBounds(l, memo->Top(), w, memo->Height());
          // The shared edge is not a real border, so the part loses its right line and the rest
          // its left one; the header then looks continued and not closed.
          OlapFrameSide(*part, FrameType::Right, false);
          OlapFrameSide(*memo, FrameType::Left, false);
          if (TextWidth(*memo) > memo->Width()) {
            if (!part->GetText().empty()) {
              memo->SetText(String());
            } else if (memo->Width() <= part->Width()) {
              part->SetText(memo->GetText());
              memo->SetText(String());
            }
          }
        } else {
          // A split across rows leaves the text in both pieces, so a row header is repeated at the
          // top of its rest on the next page.
          part->SetHeight(p);
          long double t = memo->Top() + p, h = memo->Height() - p;
          if (v.dotMatrix_) {
            t += kOutCharHeight;
            h -= kOutCharHeight;
          }
          memo->SetBounds(memo->Left(), t, memo->Width(), h);
          OlapFrameSide(*part, FrameType::Bottom, false);
          OlapFrameSide(*memo, FrameType::Top, false);
        }
        placed = part.release();
        large.Pending.push_back(std::move(memo));
      } else {
        placed = memo.release();
        if (horizontal) placed->SetVisible(placed->Width() > 0);
      }
      placed->SetParent(&band);  // the band owns it from now on
      // Positions are still those of the whole table. Subtracting the offset, the start of this
      // page part, makes them relative to the band.
      if (horizontal)
        placed->SetLeft(placed->Left() - offset);
      else
        placed->SetTop(placed->Top() - offset);
    }
  }

  void BuildColumnBands() {
    v.columnBands_.Clear();
    OlapLargeBand large;
    FillLarge(true, large);
    long double rw = v.RowHeaderWidth();
    const long double pw = engine->PageWidth;
    // `start` is the table position at the left edge of the first part; it is negative so that the
    // view's own left offset uses up room there. With a page of 700, row headers of 100 and an
    // offset of 50, `a` is 600 and the limit 550.
    long double a = pw - rw, start = -v.Left(), limit = a + start, sum = 0;
    const int32_t count = s.ColCount();
    int32_t from = 0, to = count - 1;
    // Works on the variables by reference: `limit` and `to` must be set before the call, and
    // `start`, `rw`, `a` and `from` for the next part only after it. The band begins right of the
    // row headers and takes ownership of the memos cut into it.
    auto cut = [&] {
      std::unique_ptr<Band> band = NewBand();
      band->SetLeft(rw);
      band->SetHeight(v.ColumnHeaderHeight());
      Cut(large, *band, limit, start, true);
      v.columnBands_.Add(std::move(band), from, to);
    };
    auto width = [&](int32_t c) {
      const int32_t w = v.GetColWidth(c);
      return static_cast<long double>(w == 0 ? v.DefaultColWidthInternal() : w);
    };
    // A view without a page of its own falls back to the page the build was started on. The local
    // name hides the build's page number within this method.
    const auto* page = dynamic_cast<const report::ReportPage*>(
        v.GetPage() ? static_cast<report::Component*>(v.GetPage()) : v.startedOn_);
    if (page && page->EndlessWidth) {
      for (int32_t c = 0; c < count; ++c) sum += width(c);
      // An endless page is widened to hold all columns, and the very high limit makes the closing
      // cut take every header unsplit, so a single column part results.
      if (rw + sum - start > pw) engine->PageWidth = rw + sum - start;
      limit = 1000000;
    } else {
      for (int32_t c = 0; c < count; ++c) {
        const long double w = width(c);
        // Cuts fall between columns, never through one. With 600 of room, an offset of 50 and
        // columns of 200, the third would reach 650, so the limit becomes 400 and columns 0 and 1
        // form the first part. The third column then opens the next part.
        if (sum + w - start > a) {
          limit = sum;
          to = c - 1;
          cut();
          start = limit;
          // Later parts reserve room for the row headers only if these are repeated; otherwise the
          // columns get the full page width.
          rw = v.RepeatRowHeaders ? v.RowHeaderWidth() : 0;
          a = pw - rw;
          limit = a + start;
          from = c;
          to = count - 1;
        }
        sum += w;
      }
    }
    // The loop cuts only when a column overflows, so the last part, or the only one, is made here.
    cut();
  }

  void BuildRowBands() {
    v.rowBands_.Clear();
    v.maxHeight_ = 0;
    std::fill(v.crossTraversRowBottom_.begin(), v.crossTraversRowBottom_.end(), 0);
    OlapLargeBand large;
    // Must come before the room is checked, because it fills the maximum height just reset to 0.
    FillLarge(false, large);
    const long double h = v.ColumnHeaderHeight();
    long double a = engine->FreeSpace() - h;
    // A table that must stay together but does not fit in the remaining space moves to a new page
    // before anything is cut. One taller than a full page is still split afterwards.
    if (a < v.maxHeight_ && v.KeepTogether) {
      engine->NewPage();
      a = engine->FreeSpace() - h;
    }
    long double start = 0, limit = a, top = h;
    const int32_t count = s.RowCount();
    int32_t from = 0, to = count - 1;
    int64_t sum = 0;
    auto cut = [&] {
      std::unique_ptr<Band> band = NewBand();
      band->SetTop(top);
      Cut(large, *band, limit, start, false);
      v.rowBands_.Add(std::move(band), from, to);
    };
    for (int32_t r = 0; r < count; ++r) {
      const int32_t rh = v.GetRowHeight(r);
      sum += rh;
      // With 90 units of room and rows of 20, row 4 would bring the sum to 100, so the cut is made
      // at 80 and rows 0 to 3 form the part. As with the columns, a row is not divided.
      if (static_cast<long double>(sum) - start > a) {
        limit = static_cast<long double>(sum - rh);
        to = r - 1;
        cut();
        start = limit;
        top = v.RepeatColumnHeaders ? h : 0;
        // The first part had only the space left on the current page. Later parts count from a
        // full page without its header and footer bands, less the column headers if they are
        // repeated.
        a = engine->PageHeight() - engine->HeaderHeight(true) - engine->FooterHeight() - top;
        limit = a + start;
        from = r;
        to = count - 1;
      }
    }
    cut();
  }

  // Turns a cell's position into an index into the view's cell templates. `dc` and `dr` tell how
  // many levels the node lies above the innermost one: 0 for a cell at the deepest level, more for
  // totals further out.
  int32_t CellTemplate(int32_t c, int32_t r) const {
    const int32_t cl = v.ColumnLevels(), rl = v.RowLevels(), levels = v.CellLevels();
    const int32_t dc = cl - (s.XAxisContainer().VisibleNodes().GetLevelOf(c) + 1);
    const int32_t dr = rl - (s.YAxisContainer().VisibleNodes().GetLevelOf(r) + 1);
    if (v.measurePlace_ == 0) {
      // The measures level is counted in `dc` but has no total templates, so it is taken out for
      // nodes above it. With three levels and measures at index 2, a node at level 0 has dc = 2
      // and gc = 1.
      const int32_t gc = cl - v.measureIndex_ - 1 < dc ? dc - 1 : dc;
      const int32_t m = std::max(s.MeasuresContainer().GetVisibleIndex(
                                     s.XAxisContainer().VisibleNodes().GetMeasureIndex(c)),
                                 0);
      // Templates lie row by row, with `cl` groups of `levels` cells in each. For cl = 3, levels =
      // 2, dr = 1, gc = 1 and m = 0 the index is 6 + 2 + 0 = 8.
      return dr * levels * cl + gc * levels + m;
    }
    if (v.measurePlace_ == 1) {
      const int32_t gr = rl - v.measureIndex_ - 1 < dr ? dr - 1 : dr;
      const int32_t m = std::max(s.MeasuresContainer().GetVisibleIndex(
                                     s.YAxisContainer().VisibleNodes().GetMeasureIndex(r)),
                                 0);
      // With measures on the row axis they choose the template row, and each row has cl + 1
      // columns. For cl = 2, m = 1, gr = 0 and dc = 1 the index is 1 * 3 + 1 = 4.
      return (m + gr * levels) * (cl + 1) + dc;
    }
    // With measures on neither axis there is no template; CreateCellRow checks the index and makes
    // a bare memo.
    return -1;
  }

  // Makes the printed cells of row `r` for the columns of part `j`, starting at `l0`. The band
  // owns the memos, and the caller shows it and lets it go before making the next row, so only one
  // row of cells exists at a time.
  std::unique_ptr<Band> CreateCellRow(int32_t r, int32_t j, long double l0) {
    std::unique_ptr<Band> band = NewBand();
    band->SetHeight(v.GetRowHeight(r));
    const report::CutBandItem& part = *v.columnBands_.Items(j);
    const int32_t lastCol = s.ColCount() - 1, lastRow = s.RowCount() - 1;
    long double x = 0;
    for (int32_t c = part.FromIndex; c <= part.ToIndex; ++c) {
      const int32_t t = CellTemplate(c, r);
      CustomMemoView* source = t >= 0 && static_cast<size_t>(t) < v.cellMemos_.size()
                                   ? v.cellMemos_[static_cast<size_t>(t)].get()
                                   : nullptr;
      CustomMemoView* memo = v.CreateMemo(nullptr).release();
      memo->SetParent(band.get());  // the band owns it
      if (source) {
        memo->Assign(*source);
        memo->AssignOriginals(source);
        memo->SetAutoWidth(false);
        const MeasureCell cell = s.GetMeasureCell(c, r);
        auto* olapMemo = dynamic_cast<MemoView*>(memo);
        // The memo keeps the cell as it is, including an empty value, because the highlights
        // painted later judge by it. Only the report value below turns an empty one into 0, while
        // the text remains the slice's own.
        if (olapMemo) olapMemo->SetCell(cell);
        memo->SetValue(cell.Value.IsEmpty() || cell.Value.IsNull() ? core::Variant(0) : cell.Value);
        memo->SetText(cell.StrValue);
        // One style object is reused for all cells, so it is reset first; otherwise colours of the
        // previous cell would carry over. The grid's style goes in before the highlights, which
        // are then merged over it.
        CustomThemeStyle& style = *v.calcStyle_;
        style = CustomThemeStyle();
        if (v.useGridColors_ && v.gridStyles_)
          style.Assign(v.gridStyles_->Style(cell.IsTotal ? SliceGridStyle::DataCellsTotals
                                                         : SliceGridStyle::DataCells));
        if (MeasureField* measure =
                cell.MeasureIndex >= 0 && cell.MeasureIndex < s.MeasuresContainer().Count()
                    ? s.MeasuresContainer().GetMeasure(cell.MeasureIndex)
                    : nullptr) {
          // Grand totals are tested before totals, so a cell flagged as both is matched against
          // highlights for grand totals.
          const HighlightApplyToEnum kind = cell.IsGrandTotal ? HighlightApplyToEnum::hatGrandTotal
                                            : cell.IsTotal    ? HighlightApplyToEnum::hatTotals
                                                              : HighlightApplyToEnum::hatCells;
          CustomHighlights& highlights = measure->Highlights();
          for (int32_t h = 0; h < highlights.Count(); ++h) {
            CustomHighlight* hl = highlights.GetItem(h);
            if (!hl->ApplyTo().Has(kind) || !hl->AcceptCell(cell)) continue;
            // Highlights that only alter the style are merged now, in list order. Custom-drawn
            // ones are handed to the memo, which paints them when its background is rendered; a
            // memo of another class cannot carry them, so there they are passed over.
            if (!hl->CustomDrawn()) {
              if (auto* g = dynamic_cast<GraphicHighlight*>(hl))
                style.MergeWith(g->GetStyleFor(cell));
            } else if (olapMemo) {
              olapMemo->AddHighlight(hl);
            }
            // Applies to both kinds of highlight, and one that hides the value is enough to blank
            // the text. The memo's value and its cell stay in place.
            if (hl->HideValue()) memo->SetText(String());
          }
        }
        memo->SetHAlign(v.useGridAlign_ ? OlapAlignOf(cell.Alignment) : HAlign::haRight);
        if (v.useGridColors_) v.TakeGridStyle(*memo, style);
      }
      memo->SetRotation(0);
      const long double w = v.GetColWidth(c), h = v.GetRowHeight(r);
      memo->SetBounds(l0 + x, 0, w, h);
      // Advances by the full column width before the dot-matrix inset shrinks the memo, so the
      // insets do not add up along the row.
      x += w;
      OlapDotMatrixAdjust(*memo, v.dotMatrix_);
      // Records the right edge furthest out on this page; Run uses it to place the next cross view
      // beside this one.
      lastRight = std::max(lastRight, band->Left() + memo->Left() + memo->Width());
      memo->SetVisible(memo->Width() != 0 && memo->Height() != 0);
      if (v.measurePlace_ < 0) {
        memo->GetFrame().SetTyp({});
      } else if (v.Border) {
        // Outer lines go by the edge of the whole table, not of the page part: a row that merely
        // ends a page gets no closing line.
        if (r == 0) OlapFrameSide(*memo, FrameType::Top, true);
        if (c == 0) OlapFrameSide(*memo, FrameType::Left, true);
        if (c == lastCol) OlapFrameSide(*memo, FrameType::Right, true);
        if (r == lastRow) OlapFrameSide(*memo, FrameType::Bottom, true);
      }
      // Both indexes and the current value are set before the event, so handlers and expressions
      // can ask which cell is being printed. The indexes count over the whole table, not from the
      // start of the part.
      report::GlobalVariables().SetVariable(u"RowIndex", core::Variant(r));
      report::GlobalVariables().SetVariable(u"ColumnIndex", core::Variant(c));
      if (report) report->SetLocalValue(memo->GetValue());
      OlapBeforePrint(report, *memo, source ? source->Name() : memo->Name());
      if (source) {
        for (int32_t i = 0; i < source->ObjectCount(); ++i) {
          report::Component* inner = source->ObjectAt(i);
          // The objects inside the template are copied onto the band and not into the memo, so
          // their positions are shifted by the memo's. This happens after the memo's own event,
          // and therefore follows a memo that a handler has moved.
          auto* copy = dynamic_cast<report::Component*>(inner->GetClassInfo().Create(band.get()));
          if (!copy) continue;
          copy->Assign(*inner);
          copy->SetBounds(inner->Left() + memo->Left(), inner->Top() + memo->Top(), inner->Width(),
                          inner->Height());
          OlapBeforePrint(report, *copy, inner->Name());
        }
      }
    }
    return band;
  }

  // Prints a corner template itself rather than a copy, adding it straight to the prepared page.
  // The new bounds are set between BeforePrint and AfterPrint. Without measures on an axis, the
  // two name corners are left out when they have no text.
  void ShowCorner(CustomMemoView& memo, long double left, long double top, long double width,
                  long double height) {
    if (v.measurePlace_ == -1 && &memo != v.cornerMemos_[0].get() && memo.GetText().empty()) return;
    memo.BeforePrint();
    memo.SetBounds(left, top, width, height);
    OlapDotMatrixAdjust(memo, v.dotMatrix_);
    if (report::CustomPreviewPages* pages = engine->PreviewPages()) pages->AddObject(&memo);
    memo.AfterPrint();
  }

  // Prints one page: row part `i` against column part `j`, starting at `curY`. Headers come first
  // and cells last, because the cells start from the engine position set after the headers.
  void ShowCrossPage(int32_t i, int32_t j) {
    const long double y = curY, h = v.ColumnHeaderHeight(), rw = v.RowHeaderWidth();
    const bool columnHeaderHere = v.ShowColumnHeader() && (v.RepeatColumnHeaders || i == 0);
    if (columnHeaderHere) {
      Band* band = v.columnBands_.Items(j)->Band.get();
      band->SetTop(y);
      engine->ShowBand(band);
      if (v.ShowNames()) {
        // The names corner must end with the last column header. If the headers end at 450 in the
        // band, row headers take 100 and the view's offset is 50, the corner starts at 150 and is
        // 400 wide, which ends it at 550, like the band at 100 + 450.
        long double m = 0;
        for (int32_t k = 0; k < band->ObjectCount(); ++k) {
          const report::Component* o = band->ObjectAt(k);
          m = std::max(m, o->Left() + o->Width());
        }
        long double x = 0, span = m;
        if (j == 0) {
          x = v.Left();
        } else if (!v.RepeatRowHeaders) {
          // Later parts without repeated row headers begin at the page's left edge: `x` cancels
          // `rw` in the position, and the matching change to `span` keeps the width at `m`.
          x = -rw;
          span -= rw;
        }
        const long double width = span == 0 ? v.DefaultColWidthInternal() : span - x;
        ShowCorner(*v.cornerMemos_[1], rw + x, y, width, v.NamesHeight());
      }
    }
    if (v.ShowRowHeader() && (v.RepeatRowHeaders || j == 0)) {
      Band* band = v.rowBands_.Items(i)->Band.get();
      band->SetLeft(j == 0 ? v.Left() : 0);
      // The same row band is shown once for every column part it is printed with. Its top is
      // restored each time, or `y` would be added again on the next page.
      const long double top = band->Top();
      band->SetTop(top + y);
      engine->ShowBand(band);
      band->SetTop(top);
      if (v.ShowNames() && columnHeaderHere)
        ShowCorner(*v.cornerMemos_[2], band->Left(), v.NamesHeight() + y, rw, h - v.NamesHeight());
      if (columnHeaderHere) ShowCorner(*v.cornerMemos_[0], band->Left(), y, rw, v.NamesHeight());
    }
    engine->CurY = v.RepeatColumnHeaders || i == 0 ? y + h : y;
    // Cells start right of the row headers where these take up room, and on the first part also
    // after the view's own left offset.
    const long double l0 = v.RepeatRowHeaders || j == 0 ? rw + (j == 0 ? v.Left() : 0) : 0;
    const report::CutBandItem& rows = *v.rowBands_.Items(i);
    for (int32_t r = rows.FromIndex; r <= rows.ToIndex; ++r) {
      std::unique_ptr<Band> band = CreateCellRow(r, j, l0);
      // The top is read from the engine for each row, so a row follows the position left by the
      // band shown before it.
      band->SetTop(engine->CurY);
      engine->ShowBand(band.get());
    }
  }

  // Lets pending messages through, so that a request to stop can arrive, then asks whether one
  // has. Called after each group of page parts, not after each page.
  bool Stopped() {
    engine->ProcessMessages();
    return report->Terminated();
  }

  void Run() {
    report = v.PrintingReport();
    engine = report ? report->GetEngine() : nullptr;
    // Without an engine and prepared pages there is nowhere to print to. Past this point the
    // report and the engine are known to be set, and the other methods use them without a check.
    if (!engine || !engine->PreviewPages()) return;
    report::CustomPreviewPages& pages = *engine->PreviewPages();
    // The order matters: sizes feed the running totals, the totals place the headers, and the
    // headers are cut into the bands that the loops below print.
    v.CalcSizes();
    v.AddSourceObjects();
    Prefixes();
    BuildColumnBands();
    BuildRowBands();
    const int32_t startPage = pages.CurPage;
    page = startPage;
    const long double startY = engine->CurY;
    curY = startY;
    report::GlobalVariables().SetVariable(u"RowIndex", core::Variant(0));
    report::GlobalVariables().SetVariable(u"ColumnIndex", core::Variant(0));
    const int32_t cb = v.columnBands_.Count(), rb = v.rowBands_.Count();
    CrossView* next = v.NextCross();
    if (!v.DownThenAcross) {
      for (int32_t i = 0; i < rb; ++i) {
        for (int32_t j = 0; j < cb; ++j) {
          // The column parts of one row part lie on consecutive pages. `curY` is kept for all of
          // them, so every part starts at the same height although NewPage moves the engine's
          // position in between.
          pages.CurPage = page + j;
          lastRight = 0;
          ShowCrossPage(i, j);
          if (j == cb - 1) {
            if (next) next->SetLeft(lastRight + v.NextCrossGap);
          } else {
            pages.AddPageAction = report::AddPageAction::apWriteOver;
            engine->NewPage();
          }
        }
        // After the last row part the page number steps past its `cb` pages, so page - cb is the
        // first of them again. In between, it is taken from the page just added.
        if (i == rb - 1) {
          page += cb;
        } else {
          pages.AddPageAction = report::AddPageAction::apAdd;
          engine->NewPage();
          page = pages.CurPage;
        }
        curY = engine->CurY;
        if (Stopped()) break;
      }
    } else {
      for (int32_t i = 0; i < cb; ++i) {
        for (int32_t j = 0; j < rb; ++j) {
          // Here the row parts of one column part follow each other on the pages, and `curY` is
          // renewed after each page break, since only the very first part starts in the middle of
          // a page.
          pages.CurPage = page + j;
          lastRight = 0;
          ShowCrossPage(j, i);
          if (j != rb - 1) {
            engine->NewPage();
            curY = engine->CurY;
          }
        }
        if (i != cb - 1) engine->NewPage();
        curY = engine->CurY;
        page += rb;
        if (Stopped()) break;
      }
    }
    if (dynamic_cast<Band*>(v.Parent())) curY -= v.Height();
    if (cb > 1) engine->EndPage();
    if (next) {
      // A following cross view goes beside this one: onto the last page across, at the height
      // where this one began. Its left edge was set in the loop from the last right edge plus the
      // gap.
      pages.CurPage = startPage + cb - 1;
      pages.AddPageAction = report::AddPageAction::apAdd;
      engine->CurY = startY;
    } else {
      pages.CurPage = page - cb;
      pages.AddPageAction = report::AddPageAction::apAdd;
      engine->CurY = curY;
    }
    // Frees the header memos, which belong to the bands, once no page needs them.
    v.columnBands_.Clear();
    v.rowBands_.Clear();
  }
};

void CrossView::BuildCross() {
  if (!slice_) return;
  CrossBuild build(*this);
  build.Run();
}

// ---- the designer

core::PointF CrossView::DrawCross(platform::graphics::Canvas* canvas, long double x, long double y,
                                  long double scale) {
  // Grid lines and the memo list are rebuilt on each call, with or without a canvas. The mouse
  // handlers and ContainerAdd use this with a null canvas to get the layout for hit tests without
  // painting.
  gridX_.Clear();
  gridY_.Clear();
  allMemos_.clear();
  if (!slice_) return {0, 0};
  // Called before each placement because `place` adds the offset to the memos' own positions; the
  // layout has to start afresh or the offsets would pile up.
  PrepareMemos(false);
  long double right = x, bottom = y;
  auto place = [&](CustomMemoView& m) {
    m.SetBounds(m.Left() + x, m.Top() + y, m.Width(), m.Height());
    right = std::max(right, m.Left() + m.Width());
    bottom = std::max(bottom, m.Top() + m.Height());
    OlapDotMatrixAdjust(m, dotMatrix_);
    // An invisible memo still counts towards the size returned, but gets no grid lines and cannot
    // receive dropped objects.
    if (!m.Visible()) return;
    for (int32_t i = 0; i < m.ObjectCount(); ++i) {
      report::Component* inner = m.ObjectAt(i);
      // Keeps inner objects inside the memo: one 30 wide at 70 in a memo of 80 moves to 50. The
      // inner max covers an object larger than the memo, which goes to 0; without it the upper
      // bound would be below the lower one.
      inner->SetBounds(std::clamp<long double>(
                           inner->Left(), 0, std::max<long double>(m.Width() - inner->Width(), 0)),
                       std::clamp<long double>(
                           inner->Top(), 0, std::max<long double>(m.Height() - inner->Height(), 0)),
                       inner->Width(), inner->Height());
    }
    if (canvas) {
      m.Draw(*canvas, scale, scale, 0, 0);
      if (!m.OnBeforePrint().empty()) {
        canvas->SetPen(platform::graphics::Pen{0x0000FF});
        const auto px = static_cast<int32_t>(std::lround(static_cast<double>(m.Left() * scale)));
        const auto py = static_cast<int32_t>(std::lround(static_cast<double>(m.Top() * scale)));
        // Four vertical strokes of falling length form a small triangle in the corner of a memo
        // that has a before-print handler.
        const int lengths[4] = {7, 5, 3, 1};
        for (int k = 0; k < 4; ++k) {
          canvas->MoveTo(px + k, py);
          canvas->LineTo(px + k, py + lengths[k]);
        }
      }
    }
    // The right edge and the bottom edge become the lines that can be dragged to resize; the memo
    // is kept with them so that a drag knows whom to change.
    gridX_.Add(&m, m.Left() + m.Width());
    gridY_.Add(&m, m.Top() + m.Height());
    allMemos_.push_back(&m);
    for (int32_t i = 0; i < m.ObjectCount(); ++i) allMemos_.push_back(m.ObjectAt(i));
  };
  if (showColumnHeader_ && showRowHeader_) place(*cornerMemos_[0]);
  if (showColumnHeader_ && showNames_) place(*cornerMemos_[1]);
  if (showColumnHeader_ && showRowHeader_ && showNames_) place(*cornerMemos_[2]);
  if (showColumnHeader_) {
    for (auto& m : columnMemos_) place(*m);
    for (auto& m : columnTotalMemos_) place(*m);
  }
  if (showRowHeader_) {
    for (auto& m : rowMemos_) place(*m);
    for (auto& m : rowTotalMemos_) place(*m);
  }
  if ((measurePlace_ == 0 && showColumnHeader_) || (measurePlace_ == 1 && showRowHeader_))
    for (auto& m : cellHeaderMemos_) place(*m);
  for (auto& m : cellMemos_) {
    m->SetVisible(true);
    m->SetRestrictions({report::Restriction::DontDelete, report::Restriction::DontEdit});
    // Formats the value the template already holds, so the designer shows how the cell's display
    // format will look.
    m->SetText(m->FormatData(m->GetValue()));
    place(*m);
  }
  return {static_cast<float>(right - x), static_cast<float>(bottom - y)};
}

void CrossView::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                     long double offsetX, long double offsetY) {
  // The first pass only measures, so that the view can take the size of its table before its frame
  // is drawn; the second one paints. An empty layout leaves the old size alone.
  const core::PointF size = DrawCross(nullptr, AbsLeft(), AbsTop(), 1);
  if (size.X > 0 && size.Y > 0) {
    SetWidth(size.X);
    SetHeight(size.Y);
  }
  SetColor(0xFFFFFF);
  GetFrame().SetStyle(report::FrameStyle::Dot);
  report::View::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  // DrawCross multiplies positions by the scale when painting, so the pixel offset is divided by
  // it first: 40 pixels at scale 2 become 20 units and end up as 40 pixels again. The memos keep
  // these shifted bounds until the next layout.
  DrawCross(&canvas, AbsLeft() + offsetX / scaleX, AbsTop() + offsetY / scaleY, scaleX);
}

bool CrossView::ContainerAdd(report::Component* object) {
  if (!object || dynamic_cast<CrossView*>(object) || dynamic_cast<report::Subreport*>(object))
    return false;
  const long double dx = dotMatrix_ ? 2 * kOutCharWidth : 20, dy = dotMatrix_ ? kOutCharHeight : 20;
  DrawCross(nullptr, AbsLeft() + dx, AbsTop() + dy, 1);
  for (report::Component* c : allMemos_) {
    auto* memo = dynamic_cast<CustomMemoView*>(c);
    // The object's top left corner decides which memo takes it; the first match in layout order
    // wins. If no memo holds that point, the result is false and the object is unchanged.
    if (!memo || !memo->IsContain(object->Left(), object->Top())) continue;
    object->SetBounds(object->Left() - memo->Left(), object->Top() - memo->Top(), object->Width(),
                      object->Height());
    object->SetParent(memo);
    // Collects the tags of the objects in all templates, leaving out the new one, which is already
    // a child by now. The smallest free number from 1 up is then chosen: with 1, 2 and 4 in use it
    // is 3. The object's name is built from it, so it differs from those of its siblings.
    std::vector<intptr_t> used;
    for (const MemoList* list : {&cellMemos_, &cellHeaderMemos_, &columnMemos_, &columnTotalMemos_,
                                 &cornerMemos_, &rowMemos_, &rowTotalMemos_})
      for (const auto& m : *list)
        for (int32_t i = 0; i < m->ObjectCount(); ++i)
          if (m->ObjectAt(i) != object) used.push_back(m->ObjectAt(i)->Tag());
    intptr_t tag = 1;
    while (std::find(used.begin(), used.end(), tag) != used.end()) ++tag;
    object->SetTag(tag);
    object->SetName(Name() + u"Object" + core::IntToStr(static_cast<int64_t>(tag)));
    return true;
  }
  return false;
}

// ---- designer drags

bool CrossView::DoMouseDown(int32_t x, int32_t y, report::MouseButton button,
                            report::ShiftState shift, report::InteractiveEventsParams& p) {
  const bool handled = report::View::DoMouseDown(x, y, button, shift, p);
  if (p.EventSender != report::EventSenderKind::Designer || p.Scale == 0) return handled;
  // Painting may have left the memos at scrolled positions, so the layout is redone at the view's
  // own place before the mouse position, divided by the scale, is compared with the grid lines.
  DrawCross(nullptr, AbsLeft(), AbsTop(), 1);
  std::tie(gridUsed_, movingObjects_) = GridLineAt(x / p.Scale, y / p.Scale);
  mouseDown_ = gridUsed_ != nullptr;
  firstMousePos_ = lastMousePos_ = {x, y};
  return mouseDown_ || handled;
}

// Finds the line within 2 units of the point, but only where one of its memos actually has that
// edge. Vertical lines are searched first and win at a crossing. Without a hit the result is a
// null list and index -1.
std::pair<report::GridLines*, int32_t> CrossView::GridLineAt(long double ux, long double uy) {
  for (report::GridLines* lines : {&gridX_, &gridY_}) {
    const bool vertical = lines == &gridX_;
    for (int32_t i = 0; i < lines->Count(); ++i) {
      const report::GridLineItem& line = *lines->Items(i);
      if (std::fabs(static_cast<double>(line.Coord - (vertical ? ux : uy))) > 2) continue;
      for (const report::Component* o : line.Objects) {
        const long double from = vertical ? o->Top() : o->Left();
        const long double to = from + (vertical ? o->Height() : o->Width());
        const long double at = vertical ? uy : ux;
        if (at >= from && at <= to) return {lines, i};
      }
    }
  }
  return {nullptr, -1};
}

void CrossView::DoMouseMove(int32_t x, int32_t y, report::ShiftState shift,
                            report::InteractiveEventsParams& p) {
  report::View::DoMouseMove(x, y, shift, p);
  if (p.Scale == 0) return;
  if (!mouseDown_ && p.EventSender == report::EventSenderKind::Designer) {
    // Over a grid line the split cursor shows where a drag would resize.
    DrawCross(nullptr, AbsLeft(), AbsTop(), 1);
    const report::GridLines* over = GridLineAt(x / p.Scale, y / p.Scale).first;
    if (over)
      p.Cursor = over == &gridX_ ? platform::ui::kHSplitCursor : platform::ui::kVSplitCursor;
    return;
  }
  if (!mouseDown_ || !gridUsed_) return;
  // Only the way since the last event counts, converted to report units: 10 pixels at scale 2 are
  // 5 units. The last position is therefore updated on each move.
  const long double delta =
      (gridUsed_ == &gridX_ ? x - lastMousePos_.X : y - lastMousePos_.Y) / p.Scale;
  lastMousePos_ = {x, y};
  if (delta == 0) return;
  DragGridLine(delta);
  p.Refresh = true;
  p.Modified = true;
}

void CrossView::DoMouseUp(int32_t x, int32_t y, report::MouseButton button,
                          report::ShiftState shift, report::InteractiveEventsParams& p) {
  report::View::DoMouseUp(x, y, button, shift, p);
  if (p.Scale == 0) return;
  // Remembered before the drag state is cleared, as the test below still needs it. The message
  // appears only after a real drag of more than 5 pixels in some direction, and not when sizes
  // follow the memos.
  const bool dragged = mouseDown_;
  mouseDown_ = false;
  gridUsed_ = nullptr;
  movingObjects_ = -1;
  const bool moved = std::abs(x - firstMousePos_.X) > 5 || std::abs(y - firstMousePos_.Y) > 5;
  if (dragged && moved && paintSizes_->AutoSizeStyle() != CrossAutoSizeStyle::ssByMemoSize)
    platform::ui::ShowMessage(report::foundation::ResourceString(u"crResize"));
}

void CrossView::DragGridLine(long double delta) {
  // The index is checked again because a redraw during the drag clears and refills the grid lines.
  if (!gridUsed_ || movingObjects_ < 0 || movingObjects_ >= gridUsed_->Count()) return;
  const bool widths = gridUsed_ == &gridX_;
  report::GridLineItem& line = *gridUsed_->Items(movingObjects_);
  // Several memos on the line can share one stored size, such as all cells of a column. Each size
  // is collected once, so the delta is applied to it once. The pointers refer to vector elements
  // and hold only while those vectors keep their length.
  std::vector<PointF*> sizes;
  auto take = [&](PointF* size) {
    if (size && std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  };
  auto at = [](std::vector<PointF>& v, size_t i) { return i < v.size() ? &v[i] : nullptr; };
  // At least 1, since the column count is used as a divisor. Templates lie row by row: with 3
  // columns, cell 7 belongs to column 1 and row 2.
  const auto columns = static_cast<size_t>(std::max(CellColumns(), 1));
  for (report::Component* o : line.Objects) {
    if (widths)
      o->SetWidth(o->Width() + delta);
    else
      o->SetHeight(o->Height() + delta);
    for (size_t i = 0; i < cellMemos_.size(); ++i)
      if (cellMemos_[i].get() == o)
        take(widths ? at(colSize_, i % columns) : at(rowSize_, i / columns));
    for (size_t i = 0; i < columnMemos_.size(); ++i)
      if (columnMemos_[i].get() == o && !widths) take(at(headColSize_, i + 1));
    for (size_t i = 0; i < rowMemos_.size(); ++i)
      if (rowMemos_[i].get() == o && widths) take(at(headRowSize_, i));
    // Entry 0 of the header heights belongs to the names row with this corner, which is why column
    // header `i` uses entry i + 1.
    if (o == cornerMemos_[1].get() && !widths) take(at(headColSize_, 0));
  }
  // Sizes stop at 1, so a column or row dragged shut can still be grabbed and opened again. The
  // design sizes are then worked out from the stored ones before the templates are laid out.
  for (PointF* size : sizes) size->Y = std::max<long double>(size->Y + delta, 1);
  RecalcDesignSizes();
  LayoutMemoTemplates();
}

}  // namespace qv::olap
