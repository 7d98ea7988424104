// The cross view's sizes: the getters by auto-size style, the run-time size arrays a
// build measures from the texts it will print, the measuring helpers, and the design
// sizes from which the templates are laid out in the designer.
#include <algorithm>
#include <cmath>

#include "olap/report/cross_view.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/theme_styles.h"
#include "olap/slice/visible_nodes.h"
#include "platform/fonts/font.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/memo_view.h"

namespace qv::olap {

using report::CustomMemoView;
using SizeStyle = CrossAutoSizeStyle;

namespace {

// Both amounts are added only to measurements of dot-matrix memos; other memos use the computed
// size as it comes.
constexpr long double kSizeCharWidth = 9.6L, kSizeCharHeight = 17;

// To the nearest integer, halves to even.
int32_t CrossRound(long double v) {
  // The halves-to-even result (2.5 gives 2, 3.5 gives 4) comes from nearbyint under the default
  // floating-point rounding mode; another mode would change every size that passes through here.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(v)));
}

// These are the styles whose arrays CalcSizes fills by measuring texts. The other styles take
// their sizes from defaults, the slice or the memo templates.
bool IsAutoStyle(SizeStyle s) {
  return s == SizeStyle::ssAutoColWidth || s == SizeStyle::ssAutoColWidthRestrict ||
         s == SizeStyle::ssAutoRowHeight;
}

bool IsDotMatrixMemo(const CustomMemoView& memo) {
  return dynamic_cast<const report::DMPMemoView*>(&memo) != nullptr;
}

// The sign is tested before the cast, since a negative index would turn into a huge size_t. The
// fallback covers only a missing entry: a stored value, even the -1 that CalcSizes uses as a seed,
// is returned as it is.
long double SizeAt(const std::vector<long double>& v, int32_t i, long double fallback) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : fallback;
}

// The memo's height as its text needs it, the height it had restored.
long double CalcMemoHeight(CustomMemoView& memo, bool wordWrap) {
  const long double saved = memo.Height();
  // The generous height keeps the current one from limiting the result. Only the height is put
  // back at the end; the wrap, auto-width and stretch settings stay changed, so each helper sets
  // all the ones it depends on.
  memo.SetHeight(10000);
  memo.SetAutoWidth(false);
  memo.SetWordWrap(wordWrap);
  memo.SetStretchMode(report::StretchMode::ActualHeight);
  long double h = memo.CalcHeight();
  if (IsDotMatrixMemo(memo)) h += kSizeCharHeight;
  memo.SetHeight(saved);
  return h;
}

// Measures the unwrapped width at a given height and returns it as X, with that height passed
// through as Y, so a caller gets both sizes of the cell in one value.
PointF CalcMemoWidth(CustomMemoView& memo, long double height) {
  const long double saved = memo.Height();
  memo.SetHeight(height);
  memo.SetWordWrap(false);
  memo.SetAutoWidth(true);
  memo.SetStretchMode(report::StretchMode::DontStretch);
  long double w = memo.CalcWidth();
  if (IsDotMatrixMemo(memo)) w += kSizeCharWidth;
  memo.SetHeight(saved);
  return {w, height};
}

// The reverse of CalcMemoWidth: the width is fixed, the text wraps and the height is the result in
// Y. The memo keeps the new width afterwards, as only its height is restored.
PointF CalcMemoHeightAtWidth(CustomMemoView& memo, long double width) {
  const long double saved = memo.Height();
  memo.SetHeight(10000);
  memo.SetWidth(width);
  memo.SetWordWrap(true);
  memo.SetAutoWidth(false);
  memo.SetStretchMode(report::StretchMode::ActualHeight);
  long double h = memo.CalcHeight();
  if (IsDotMatrixMemo(memo)) h += kSizeCharHeight;
  memo.SetHeight(saved);
  return {width, h};
}

// Entries only ever grow, so the order in which single cells are measured does not matter. An
// index outside the array is ignored.
void RaiseTo(std::vector<long double>& v, int32_t i, long double size) {
  if (i < 0 || static_cast<size_t>(i) >= v.size()) return;
  long double& at = v[static_cast<size_t>(i)];
  if (size > at) at = size;
}

}  // namespace

// ---- defaults and getters

int32_t CrossView::DefaultColWidthInternal() const {
  // The slice's default applies only in the by-slice style and with a slice attached; otherwise
  // the paint sizes give it. The array getters use this value as their fallback.
  if (paintSizes_->AutoSizeStyle() == SizeStyle::ssBySlice && slice_)
    return slice_->DefaultColWidth();
  return paintSizes_->DefaultColWidth();
}

int32_t CrossView::DefaultRowHeightInternal() const {
  if (paintSizes_->AutoSizeStyle() == SizeStyle::ssBySlice && slice_)
    return slice_->DefaultRowHeight();
  return paintSizes_->DefaultRowHeight();
}

// Gives the column part of an index into cellMemos_; CellTemplateForRow gives the row part, and
// the sum of the two picks the template. Used alone, it picks a template from the first template
// row.
int32_t CrossView::CellTemplateForColumn(int32_t col) const {
  const AxisContainer& x = slice_->XAxisContainer();
  // Levels are counted from the innermost outwards: with 3 levels, level 2 gives 0 and level 0
  // gives 2.
  int32_t g = ColumnLevels() - 1 - x.VisibleNodes().GetLevelOf(col);
  if (measurePlace_ == 0) {
    // The measures' level has no template group of its own, so levels outside it move down by one.
    // With 3 levels and measureIndex_ 1, level 0 gives 2, which is more than 1 and becomes 1.
    if (g > ColumnLevels() - measureIndex_ - 1) --g;
    const int32_t v =
        slice_->MeasuresContainer().GetVisibleIndex(x.VisibleNodes().GetMeasureIndex(col));
    // Each group holds CellLevels() templates, one per measure. With CellLevels() 2, group 1 and
    // visible measure 1, the result is 1 + 2 * 1 = 3. A measure that is not visible counts as the
    // first.
    return std::max(v, 0) + CellLevels() * g;
  }
  return g;
}

// The result is already multiplied by the number of templates in one template row, so it can be
// added to the column part directly. That row length depends on where the measures are, and so
// each placement has its own formula.
int32_t CrossView::CellTemplateForRow(int32_t row) const {
  const AxisContainer& y = slice_->YAxisContainer();
  int32_t g = RowLevels() - 1 - y.VisibleNodes().GetLevelOf(row);
  if (measurePlace_ == 0) return CellLevels() * g * ColumnLevels();
  if (measurePlace_ == 1) {
    if (g > RowLevels() - measureIndex_ - 1) --g;
    const int32_t v =
        slice_->MeasuresContainer().GetVisibleIndex(y.VisibleNodes().GetMeasureIndex(row));
    // For example, with CellLevels() 2, group 0, visible measure 1 and 2 column levels, the result
    // is (1 + 0) * 3 = 3, the start of the second template row.
    return (std::max(v, 0) + CellLevels() * g) * (ColumnLevels() + 1);
  }
  return g * (ColumnLevels() + 1);
}

int32_t CrossView::GetColWidth(int32_t col) const {
  switch (paintSizes_->AutoSizeStyle()) {
    case SizeStyle::ssDefault:
      return paintSizes_->DefaultColWidth();
    case SizeStyle::ssBySlice:
      return slice_ ? slice_->GetColWidth(col) : paintSizes_->DefaultColWidth();
    // Here the size is read from the template itself and not from crossColWidth_. CalcSizes relies
    // on this when it fills that array by calling this getter.
    case SizeStyle::ssByMemoSize: {
      if (!slice_) return DefaultColWidthInternal();
      const int32_t t = CellTemplateForColumn(col);
      if (t < 0 || static_cast<size_t>(t) >= cellMemos_.size()) return DefaultColWidthInternal();
      return CrossRound(cellMemos_[static_cast<size_t>(t)]->Width());
    }
    default:
      // The auto-size styles end here. Until CalcSizes has sized the array, the default width is
      // returned.
      return CrossRound(SizeAt(crossColWidth_, col, DefaultColWidthInternal()));
  }
}

int32_t CrossView::GetRowHeight(int32_t row) const {
  switch (paintSizes_->AutoSizeStyle()) {
    case SizeStyle::ssDefault:
      return paintSizes_->DefaultRowHeight();
    case SizeStyle::ssBySlice:
      return slice_ ? slice_->GetRowHeight(row) : paintSizes_->DefaultRowHeight();
    case SizeStyle::ssByMemoSize: {
      if (!slice_) return DefaultRowHeightInternal();
      // The row part alone points at the first template in its template row, whose height stands
      // for the whole row.
      const int32_t t = CellTemplateForRow(row);
      if (t < 0 || static_cast<size_t>(t) >= cellMemos_.size()) return DefaultRowHeightInternal();
      return CrossRound(cellMemos_[static_cast<size_t>(t)]->Height());
    }
    default:
      return CrossRound(SizeAt(crossRowHeight_, row, DefaultRowHeightInternal()));
  }
}

// Differs from GetColWidth in the by-memo style: it reads the array that CalcSizes filled, without
// looking up the template again.
int32_t CrossView::GetCrossColWidth(int32_t col) const {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  if (s == SizeStyle::ssDefault || s == SizeStyle::ssBySlice) return GetColWidth(col);
  return CrossRound(SizeAt(crossColWidth_, col, DefaultColWidthInternal()));
}

int32_t CrossView::GetCrossRowHeight(int32_t row) const {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  if (s == SizeStyle::ssDefault || s == SizeStyle::ssBySlice) return GetRowHeight(row);
  return CrossRound(SizeAt(crossRowHeight_, row, DefaultRowHeightInternal()));
}

// Returns the height of one column header level. The last level may be stretched so that the
// levels below the names row are together at least minYNamesHeight_ high, leaving room for the
// text of the row names corner.
int32_t CrossView::GetHeaderRowHeight(int32_t level) const {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  if (s == SizeStyle::ssDefault) return paintSizes_->DefaultRowHeight();
  int32_t h = 0;
  if (s == SizeStyle::ssBySlice)
    h = slice_ ? slice_->XAxisContainer().GetVisibleLevelSize(level) : DefaultRowHeightInternal();
  else
    h = CrossRound(SizeAt(crossHeadColHeight_, level + 1, DefaultRowHeightInternal()));
  if (level == ColumnLevels() - 1) {
    // ColumnHeaderHeightWOLast calls this method for the earlier levels only, which is what ends
    // the recursion. Its total includes the names row, so that is subtracted again below.
    const long double wo = ColumnHeaderHeightWOLast(), names = NamesHeight();
    // With names 20, earlier total 40, h 20 and a minimum of 50, the levels give 40 + 20 - 20 =
    // 40, which is too little. The last level becomes 20 + 50 - 40 = 30, and 20 + 30 makes the 50.
    if (minYNamesHeight_ > wo + h - names)
      return static_cast<int32_t>(std::trunc(static_cast<double>(names + minYNamesHeight_ - wo)));
  }
  return h;
}

int32_t CrossView::GetHeaderColWidth(int32_t level) const {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  if (s == SizeStyle::ssDefault) return paintSizes_->DefaultColWidth();
  if (s == SizeStyle::ssBySlice)
    return slice_ ? slice_->YAxisContainer().GetVisibleLevelSize(level) : DefaultColWidthInternal();
  // No shift by one here, unlike the column header: crossHeadRowWidth_ has no entry for a names
  // row.
  return CrossRound(SizeAt(crossHeadRowWidth_, level, DefaultColWidthInternal()));
}

int32_t CrossView::TreeLevelSize() const {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  if (s == SizeStyle::ssDefault) return paintSizes_->DefaultColWidth();
  if (s == SizeStyle::ssBySlice)
    return provider_ && provider_->SliceGrid() ? provider_->SliceGrid()->TreeLevelSize()
                                               : paintSizes_->DefaultColWidth();
  // In a tree the measured width is taken from entry 0; TreeMeasureSize reads the same entry.
  return CrossRound(SizeAt(crossHeadRowWidth_, 0, DefaultColWidthInternal()));
}

int32_t CrossView::TreeMeasureSize() const {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  if (s == SizeStyle::ssDefault) return paintSizes_->DefaultColWidth();
  if (s == SizeStyle::ssBySlice)
    return provider_ && provider_->SliceGrid() ? provider_->SliceGrid()->TreeMeasureSize()
                                               : paintSizes_->DefaultColWidth();
  return CrossRound(SizeAt(crossHeadRowWidth_, 0, DefaultColWidthInternal()));
}

// Zero when the names or the whole column header are hidden, so callers can add it without testing
// the flags themselves.
long double CrossView::NamesHeight() const {
  if (!showNames_ || !showColumnHeader_) return 0;
  return SizeAt(crossHeadColHeight_, 0, DefaultRowHeightInternal());
}

long double CrossView::ColumnHeaderHeight() const {
  if (!showColumnHeader_) return 0;
  const int32_t levels = ColumnLevels();
  // With no levels on the axis the header still takes up one default row below the names.
  if (levels == 0) return NamesHeight() + DefaultRowHeightInternal();
  long double h = NamesHeight();
  for (int32_t l = 0; l < levels; ++l) h += GetHeaderRowHeight(l);
  return h;
}

// With one level or none, this is just the names row.
long double CrossView::ColumnHeaderHeightWOLast() const {
  if (!showColumnHeader_) return 0;
  long double h = NamesHeight();
  for (int32_t l = 0; l + 1 < ColumnLevels(); ++l) h += GetHeaderRowHeight(l);
  return h;
}

long double CrossView::RowHeaderWidth() const {
  if (!showRowHeader_ || !slice_) return 0;
  const AxisContainer& y = slice_->YAxisContainer();
  if (y.GetAxisType() == AxisType::at_Tree) {
    const int32_t lc = y.LevelCount();
    // A tree shares one column among its levels: the first takes the full size and each further
    // one adds an indent of 20. With 3 levels and a size of 100 that is 140, before the measures'
    // own part. MeasureHeader uses the same 20 for row texts, so the two must change together.
    long double w = (lc >= 1 ? TreeLevelSize() : 0) + std::max(lc - 1, 0) * 20;
    if (y.MeasuresLevel() >= 0) w += TreeMeasureSize();
    return w;
  }
  long double w = 0;
  for (int32_t l = 0; l < RowLevels(); ++l) w += GetHeaderColWidth(l);
  return w;
}

// ---- measuring

void CrossView::LoadCalcMemo(CustomMemoView* source, const String& text) const {
  if (source) {
    calcMemo_->Assign(*source);
    calcMemo_->SetFont(source->Font());
  }
  calcMemo_->SetText(text);
}

// Finds the template a header is printed with, or null if there is none. Measure headers come from
// cellHeaderMemos_, the others from the field or total list of their axis.
CustomMemoView* CrossView::HeaderTemplate(bool xAxis, const SliceDrawHeader& rec) const {
  const int32_t place = xAxis ? 0 : 1;
  const AxisContainer& axis = xAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  if (measurePlace_ == place && rec.TreeRect.Level == measureIndex_) {
    const int32_t v = std::max(slice_->MeasuresContainer().GetVisibleIndex(rec.MeasureIndex), 0);
    // Groups are counted from the innermost level, as for the cells. With 2 visible levels, the
    // measures at level 0, CellLevels() 3 and visible measure 1, the index is 1 + 1 * 3 = 4.
    const auto i =
        static_cast<size_t>(v + (axis.VisibleLevelCount() - rec.TreeRect.Level - 1) * CellLevels());
    return i < cellHeaderMemos_.size() ? cellHeaderMemos_[i].get() : nullptr;
  }
  if (measurePlace_ != place && cornerMemos_[xAxis ? 1 : 2]->GetText().empty()) return nullptr;
  const bool total = rec.CellProperties.Has(PropertyOfCellAxis::pca_GrandTotal) ||
                     rec.CellProperties.Has(PropertyOfCellAxis::pca_StartTotal);
  const MemoList& list =
      xAxis ? (total ? columnTotalMemos_ : columnMemos_) : (total ? rowTotalMemos_ : rowMemos_);
  // The lists hold the field levels: on the axis of the measures their level is skipped.
  const int32_t level = measurePlace_ == place && measureIndex_ >= 0 && rec.Level > measureIndex_
                            ? rec.Level - 1
                            : rec.Level;
  return level >= 0 && static_cast<size_t>(level) < list.size()
             ? list[static_cast<size_t>(level)].get()
             : nullptr;
}

// Makes a run of entries together at least as large as a header that spans them, sharing the
// shortfall equally. Entries of 30 and 50 under a header of 100 get 10 each and become 40 and 60.
// Nothing is ever reduced.
void CrossView::SpreadSizes(std::vector<long double>& sizes, int32_t first, int32_t span,
                            long double size) {
  if (span <= 1) {
    RaiseTo(sizes, first, size);
    return;
  }
  long double sum = 0;
  // Entries still at the seed of -1 are summed as such, and the result still comes out exact: two
  // of them under 100 give a sum of -2, so each gets 51 and ends at 50.
  for (int32_t i = first; i < first + span; ++i) sum += SizeAt(sizes, i, 0);
  if (sum >= size) return;
  const long double add = (size - sum) / span;
  for (int32_t i = first; i < first + span; ++i)
    if (i >= 0 && static_cast<size_t>(i) < sizes.size()) sizes[static_cast<size_t>(i)] += add;
}

// Measures one header text and raises the arrays it affects. The style decides what is free to
// grow: width and height, width up to a cap with wrapping beyond it, or height alone at fixed
// widths.
void CrossView::MeasureHeader(bool xAxis, SliceDrawHeader& rec) {
  if (CustomMemoView* t = HeaderTemplate(xAxis, rec)) LoadCalcMemo(t, rec.Text);
  CustomMemoView& m = *calcMemo_;
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  const CellRect& r = rec.TreeRect;
  if (xAxis) {
    const int32_t level = r.Level + 1;
    if (s == SizeStyle::ssAutoColWidth) {
      // Without wrapping, only line breaks in the text add height; the width is then measured at
      // that height.
      const long double h = CalcMemoHeight(m, false);
      const PointF wh = CalcMemoWidth(m, h);
      RaiseTo(crossHeadColHeight_, level, h);
      SpreadSizes(crossColWidth_, r.Cell, r.SizeCell, wh.X);
    } else if (s == SizeStyle::ssAutoColWidthRestrict) {
      long double w = CalcMemoWidth(m, CalcMemoHeight(m, false)).X;
      // The cap grows with the span: a maximum of 100 over three columns whose second and third
      // are now 60 and 70 allows 230. A text wider than that is wrapped at the cap.
      long double cap = paintSizes_->MaxColWidth();
      for (int32_t c = r.Cell + 1; c < r.Cell + r.SizeCell; ++c) cap += GetCrossColWidth(c);
      w = std::min(w, cap);
      const PointF wh = CalcMemoHeightAtWidth(m, w);
      RaiseTo(crossHeadColHeight_, level, wh.Y);
      SpreadSizes(crossColWidth_, r.Cell, r.SizeCell, wh.X);
    } else if (s == SizeStyle::ssAutoRowHeight) {
      long double w = 0;
      for (int32_t c = r.Cell; c < r.Cell + r.SizeCell; ++c) w += GetCrossColWidth(c);
      // Column widths stay as CalcSizes seeded them in this style, so only the header row can
      // grow.
      RaiseTo(crossHeadColHeight_, level, CalcMemoHeightAtWidth(m, w).Y);
    }
    return;
  }
  if (s == SizeStyle::ssAutoColWidth) {
    const long double h = CalcMemoHeight(m, false);
    const PointF wh = CalcMemoWidth(m, h);
    // On the row axis the roles are swapped: the height is spread over the spanned rows, and the
    // width goes to the entry of the header's own level.
    SpreadSizes(crossRowHeight_, r.Cell, r.SizeCell, h);
    RaiseTo(crossHeadRowWidth_, r.Level, wh.X);
  } else if (s == SizeStyle::ssAutoColWidthRestrict) {
    long double w = CalcMemoWidth(m, CalcMemoHeight(m, false)).X;
    long double cap = paintSizes_->MaxColWidth();
    for (int32_t l = r.Level + 1; l < r.Level + r.SizeLevel; ++l) cap += GetHeaderColWidth(l);
    w = std::min(w, cap);
    const PointF wh = CalcMemoHeightAtWidth(m, w);
    SpreadSizes(crossRowHeight_, r.Cell, r.SizeCell, wh.Y);
    RaiseTo(crossHeadRowWidth_, r.Level, wh.X);
  } else if (s == SizeStyle::ssAutoRowHeight) {
    long double w = 0;
    if (slice_->YAxisContainer().GetAxisType() == AxisType::at_Tree)
      w = TreeLevelSize() + std::max(slice_->YAxisContainer().LevelCount() - r.Level - 1, 0) * 20;
    else
      for (int32_t l = r.Level; l < r.Level + r.SizeLevel; ++l) w += GetHeaderColWidth(l);
    SpreadSizes(crossRowHeight_, r.Cell, r.SizeCell, CalcMemoHeightAtWidth(m, w).Y);
  }
}

// Fills the run-time arrays that the getters read. slice_ must be set, as it is used without a
// test. The order matters: seeds first, then headers, then the corner text, then the cells.
void CrossView::CalcSizes() {
  const SizeStyle s = paintSizes_->AutoSizeStyle();
  const auto cols = static_cast<size_t>(std::max(slice_->ColCount(), 0));
  const auto rows = static_cast<size_t>(std::max(slice_->RowCount(), 0));
  // One more than the levels, for the names row in entry 0.
  const auto hc = static_cast<size_t>(ColumnLevels() + 1);
  const auto hr = static_cast<size_t>(RowLevels());
  const long double dcw = DefaultColWidthInternal(), drh = DefaultRowHeightInternal();
  crossTraversRowBottom_.assign(hr, 0);
  crossTreeRowBottom_.assign(2, 0);
  if (s == SizeStyle::ssAutoColWidth || s == SizeStyle::ssAutoColWidthRestrict) {
    // The seed of -1 lies below any real measurement, so the first text measured sets the entry,
    // even with a size of 0.
    crossHeadColHeight_.assign(hc, -1);
    crossHeadRowWidth_.assign(hr, -1);
    crossColWidth_.assign(cols, -1);
    crossRowHeight_.assign(rows, -1);
  } else if (s == SizeStyle::ssAutoRowHeight) {
    crossHeadColHeight_.assign(hc, -1);
    // Widths are fixed at the default in this style and texts are wrapped to them, which is why
    // only the heights start unmeasured.
    crossHeadRowWidth_.assign(hr, dcw);
    crossColWidth_.assign(cols, dcw);
    crossRowHeight_.assign(rows, -1);
  } else {
    crossHeadColHeight_.assign(hc, drh);
    crossHeadRowWidth_.assign(hr, dcw);
    crossColWidth_.assign(cols, dcw);
    crossRowHeight_.assign(rows, drh);
  }
  // Wraps the row names corner text to the row header's width and keeps the height it needs, at
  // least one default row. GetHeaderRowHeight uses that to stretch the last level.
  auto namesFit = [&] {
    minYNamesHeight_ = drh;
    LoadCalcMemo(cornerMemos_[2].get(), cornerMemos_[2]->GetText());
    calcMemo_->SetWidth(RowHeaderWidth());
    minYNamesHeight_ = std::max(minYNamesHeight_, CalcMemoHeight(*calcMemo_, true));
  };
  if (IsAutoStyle(s)) {
    LoadCalcMemo(cornerMemos_[1].get(), cornerMemos_[1]->GetText());
    // The names row is never lower than the default row, whatever the column names corner text
    // needs.
    crossHeadColHeight_[0] =
        std::max({crossHeadColHeight_[0], CalcMemoHeight(*calcMemo_, false), drh});
  }
  if (s == SizeStyle::ssBySlice) namesFit();
  if (IsAutoStyle(s)) {
    AxisContainer& x = slice_->XAxisContainer();
    AxisContainer& y = slice_->YAxisContainer();
    x.TraverseAxis(0, x.VisibleLevelCount() - 1, 0, [this](AxisContainer&, SliceDrawHeader& rec) {
      MeasureHeader(true, rec);
      return false;
    });
    y.TraverseAxis(0, y.VisibleLevelCount() - 1, 0, [this](AxisContainer&, SliceDrawHeader& rec) {
      MeasureHeader(false, rec);
      return false;
    });
    // This has to follow the row headers, because RowHeaderWidth depends on the widths they have
    // just raised. In the by-slice style the widths come from the slice, so there it could run
    // earlier.
    namesFit();
    if (measurePlace_ >= 0) {
      // Every cell's text is fetched and measured, so the cost grows with columns times rows.
      for (size_t c = 0; c < cols; ++c) {
        for (size_t r = 0; r < rows; ++r) {
          const auto ci = static_cast<int32_t>(c), ri = static_cast<int32_t>(r);
          // A negative sum becomes a huge size_t, fails the range test below and leaves the source
          // null.
          const auto t = static_cast<size_t>(CellTemplateForColumn(ci) + CellTemplateForRow(ri));
          const MeasureCell cell = slice_->GetMeasureCell(ci, ri);
          CustomMemoView* source = t < cellMemos_.size() ? cellMemos_[t].get() : nullptr;
          LoadCalcMemo(source, cell.StrValue);
          // The grid's font must be set after LoadCalcMemo, which puts the template's font back
          // for each cell, and before measuring. A style without a font name changes nothing, and
          // a size of zero or less keeps the template's size.
          if (useGridColors_ && gridStyles_) {
            const CustomThemeStyle& style = gridStyles_->Style(
                cell.IsTotal ? SliceGridStyle::DataCellsTotals : SliceGridStyle::DataCells);
            if (!style.Font().Name.empty()) {
              calcMemo_->Font().SetName(style.Font().Name);
              if (style.Font().Size > 0) calcMemo_->Font().SetSize(style.Font().Size);
            }
          }
          if (s == SizeStyle::ssAutoColWidth) {
            const PointF wh = CalcMemoWidth(*calcMemo_, CalcMemoHeight(*calcMemo_, false));
            RaiseTo(crossColWidth_, ci, wh.X);
            RaiseTo(crossRowHeight_, ri, wh.Y);
          } else if (s == SizeStyle::ssAutoColWidthRestrict) {
            long double w = CalcMemoWidth(*calcMemo_, CalcMemoHeight(*calcMemo_, false)).X;
            w = std::min<long double>(w, paintSizes_->MaxColWidth());
            const PointF wh = CalcMemoHeightAtWidth(*calcMemo_, w);
            RaiseTo(crossColWidth_, ci, wh.X);
            RaiseTo(crossRowHeight_, ri, wh.Y);
          } else {
            // crossColWidth_ still holds the default width here, as no step raises it in this
            // style.
            RaiseTo(crossRowHeight_, ri, CalcMemoHeightAtWidth(*calcMemo_, crossColWidth_[c]).Y);
          }
        }
      }
    }
  }
  if (s == SizeStyle::ssByMemoSize) {
    // Copies the template sizes into the arrays, so that GetCrossColWidth and GetCrossRowHeight
    // agree with the plain getters.
    for (size_t c = 0; c < cols; ++c) crossColWidth_[c] = GetColWidth(static_cast<int32_t>(c));
    for (size_t r = 0; r < rows; ++r) crossRowHeight_[r] = GetRowHeight(static_cast<int32_t>(r));
    crossHeadColHeight_[0] = cornerMemos_[1]->Height();
    const auto size = [](const MemoList& l, int32_t i, bool width) -> long double {
      if (i < 0 || static_cast<size_t>(i) >= l.size()) return 0;
      return width ? l[static_cast<size_t>(i)]->Width() : l[static_cast<size_t>(i)]->Height();
    };
    for (int32_t n = 0; n + 1 < static_cast<int32_t>(hc); ++n) {
      long double h = size(columnMemos_, n, false);
      // The measures' level takes the size of the first measure header, and the levels after it
      // use the field list shifted by one. With measureIndex_ 1 and three levels, the sources are
      // columnMemos_[0], cellHeaderMemos_[0] and columnMemos_[1].
      if (measurePlace_ == 0 && n == measureIndex_) h = size(cellHeaderMemos_, 0, false);
      if (measurePlace_ == 0 && n > measureIndex_) h = size(columnMemos_, n - 1, false);
      crossHeadColHeight_[static_cast<size_t>(n + 1)] = h;
    }
    for (int32_t n = 0; n < static_cast<int32_t>(hr); ++n) {
      long double w = size(rowMemos_, n, true);
      // The same shift as for the column levels, here with widths and the row lists.
      if (measurePlace_ == 1 && n == measureIndex_) w = size(cellHeaderMemos_, 0, true);
      if (measurePlace_ == 1 && n > measureIndex_) w = size(rowMemos_, n - 1, true);
      crossHeadRowWidth_[static_cast<size_t>(n)] = w;
    }
  }
}

// ---- design sizes

void CrossView::RecalcDesignSizes() {
  // In the design arrays a PointF is not a point: X is the offset of a row or column and Y its
  // size. This pass settles the sizes and adds up the offsets that LayoutMemoTemplates reads, so
  // it has to run first.
  const bool byMemo = paintSizes_->AutoSizeStyle() == SizeStyle::ssByMemoSize;
  // Taken from the paint sizes directly, so the design layout does not follow the slice's defaults
  // even in the by-slice style.
  const long double drh = paintSizes_->DefaultRowHeight(), dcw = paintSizes_->DefaultColWidth();
  auto reset = [&](PointF& p, long double def) {
    // A size survives only in the by-memo style, and there zero means not set yet. In all other
    // styles it goes back to the default.
    if (p.Y == 0 || !byMemo) p.Y = def;
  };
  if (headColSize_.empty()) headColSize_.resize(1);
  reset(headColSize_[0], drh);
  headColSize_[0].X = 0;
  // With the names hidden, entry 0 keeps its size but takes no room, and the first level starts at
  // 0.
  const long double nh = showColumnHeader_ && showNames_ ? headColSize_[0].Y : 0;
  long double pos = nh;
  for (size_t i = 1; i < headColSize_.size(); ++i) {
    reset(headColSize_[i], drh);
    if (showColumnHeader_) {
      headColSize_[i].X = pos;
      pos += headColSize_[i].Y;
    } else {
      headColSize_[i].X = 0;
    }
  }
  if (!showColumnHeader_) pos = 0;
  long double sum = 0;
  for (size_t i = 0; i < headRowSize_.size(); ++i) {
    if (showRowHeader_) {
      reset(headRowSize_[i], dcw);
      headRowSize_[i].X = sum;
      sum += headRowSize_[i].Y;
    } else if (i > 0) {
      reset(headRowSize_[i], dcw);
      headRowSize_[i].X = 0;
    }
  }
  if (!showRowHeader_) sum = 0;
  // Data columns continue where the row header ends: header widths of 80 and 60 put the first
  // column at 140 and, if it is 100 wide, the second at 240. Rows continue below the column header
  // in the same way.
  for (PointF& p : colSize_) {
    reset(p, dcw);
    p.X = sum;
    sum += p.Y;
  }
  for (PointF& p : rowSize_) {
    reset(p, drh);
    p.X = pos;
    pos += p.Y;
  }
}

// Places every template by the design sizes. The total lists are indexed together with the field
// lists and must be at least as long.
void CrossView::LayoutMemoTemplates() {
  if (headColSize_.empty()) return;
  const PointF lastHc = headColSize_.back();
  const PointF lastHr = headRowSize_.empty() ? PointF{} : headRowSize_.back();
  const long double nh = showColumnHeader_ && showNames_ ? headColSize_[0].Y : 0;
  const long double top = showColumnHeader_ ? lastHc.X + lastHc.Y : 0;
  const long double left = showRowHeader_ && !headRowSize_.empty() ? lastHr.X + lastHr.Y : 0;
  const int32_t levels = CellLevels(), columns = CellColumns();
  // An index outside the array gives a zero offset and size, so a template without a matching
  // column or row needs no test of its own.
  auto cs = [&](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < colSize_.size() ? colSize_[static_cast<size_t>(i)]
                                                              : PointF{};
  };
  auto rs = [&](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < rowSize_.size() ? rowSize_[static_cast<size_t>(i)]
                                                              : PointF{};
  };
  for (size_t i = 0; i < cellHeaderMemos_.size(); ++i) {
    const auto n = static_cast<int32_t>(i);
    // Measure headers stand in the last row header column, one per template row, unless the
    // measures are on the columns; then they fill the last column header row.
    if (measurePlace_ != 0)
      cellHeaderMemos_[i]->SetBounds(lastHr.X, rs(n).X, lastHr.Y, rs(n).Y);
    else
      cellHeaderMemos_[i]->SetBounds(cs(n).X, lastHc.X, cs(n).Y, lastHc.Y);
  }
  // The test of columns also guards the division. With 3 columns, template 7 goes to column 1 of
  // row 2.
  for (size_t i = 0; i < cellMemos_.size() && columns > 0; ++i) {
    const auto n = static_cast<int32_t>(i);
    const PointF c = cs(n % columns), r = rs(n / columns);
    cellMemos_[i]->SetBounds(c.X, r.X, c.Y, r.Y);
  }
  const auto nc = static_cast<int32_t>(columnMemos_.size());
  for (int32_t i = 0; i < nc; ++i) {
    const PointF hc = i + 1 < static_cast<int32_t>(headColSize_.size())
                          ? headColSize_[static_cast<size_t>(i + 1)]
                          : PointF{};
    // k is the first cell column of this level's total, and the field header reaches from the left
    // edge up to it. With 2 field levels and 2 measures, level 0 gives 4 and level 1 gives 2, so
    // the outer header covers columns 0 to 3 and the inner one 0 and 1.
    const int32_t k = measurePlace_ == 0 ? (nc - i) * levels : nc - i;
    CustomMemoView& m = *columnMemos_[static_cast<size_t>(i)];
    m.SetBounds(left, hc.X, cs(k).X - left, hc.Y);
    CustomMemoView& t = *columnTotalMemos_[static_cast<size_t>(i)];
    const long double tl = m.Left() + m.Width(), tt = m.Top();
    if (measurePlace_ == 0) {
      // The total spans one column per measure and stops above the measure header row. Without
      // measures on this axis it is one column wide and reaches the header's bottom.
      const PointF e = cs(k + levels - 1);
      t.SetBounds(tl, tt, e.X + e.Y - tl, lastHc.X - tt);
    } else {
      t.SetBounds(tl, tt, cs(nc - i).Y, lastHc.X + lastHc.Y - tt);
    }
  }
  const auto nr = static_cast<int32_t>(rowMemos_.size());
  for (int32_t i = 0; i < nr; ++i) {
    const PointF hr = static_cast<size_t>(i) < headRowSize_.size()
                          ? headRowSize_[static_cast<size_t>(i)]
                          : PointF{};
    // Mirrors the column case: the field header runs down to row k, and its total lies below it,
    // ending where the measure headers begin if the measures are on the rows.
    const int32_t k = measurePlace_ == 1 ? (nr - i) * levels : nr - i;
    CustomMemoView& m = *rowMemos_[static_cast<size_t>(i)];
    m.SetBounds(hr.X, top, hr.Y, rs(k).X - top);
    CustomMemoView& t = *rowTotalMemos_[static_cast<size_t>(i)];
    const long double tl = m.Left(), tt = m.Top() + m.Height();
    if (measurePlace_ == 1) {
      const PointF e = rs(k + levels - 1);
      t.SetBounds(tl, tt, lastHr.X - tl, e.X + e.Y - tt);
    } else {
      t.SetBounds(tl, tt, lastHr.X + lastHr.Y - tl, rs(nr - i).Y);
    }
  }
  // Corner memos whose conditions fail are not touched and keep their earlier bounds.
  if (showColumnHeader_ && showRowHeader_) cornerMemos_[0]->SetBounds(0, 0, left, nh);
  if (showColumnHeader_ && showNames_ && !colSize_.empty()) {
    const PointF lc = colSize_.back();
    cornerMemos_[1]->SetBounds(left, 0, lc.X + lc.Y - left, headColSize_[0].Y);
  }
  if (showColumnHeader_ && showRowHeader_ && showNames_) {
    // The third corner starts at the bottom of the first, so the first must be placed before it;
    // it fills the rest down to the data rows.
    const long double b0 = cornerMemos_[0]->Top() + cornerMemos_[0]->Height();
    cornerMemos_[2]->SetBounds(0, b0, left, top - b0);
  }
}

}  // namespace qv::olap
