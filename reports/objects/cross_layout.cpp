// Sizing and header layout of the cross-tab: every header node and data cell measured
// with the memo that prints it, column widths and row heights offered to the events, the
// surplus of a parent run down along its last children, and the rectangles of the three
// trees (corner, column header, row header) computed level by level.
#include "reports/objects/cross_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "reports/model/template/report.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/cross_matrix.h"
#include "reports/objects/cross_view.h"

namespace qv::report {

namespace {

// The dot-matrix character cell.
constexpr long double kCrossCharWidth = 9.6L, kCrossCharHeight = 17;

long double CrossRound(long double v) {
  return std::round(v);
}

// The node's value in its memo's own display format, a blank when that gives nothing.
CrossSize MeasureNode(CrossHeader& node, long double width) {
  CustomMemoView& memo = *node.Memo;
  memo.SetWidth(width);
  const String saved = memo.GetText();
  String text = memo.FormatData(node.Value);
  // An empty value is measured as a line of text rather than as nothing.
  if (text.empty()) text = u" ";
  memo.SetText(text);
  const CrossSize size = MeasureMemo(memo);
  memo.SetText(saved);
  return size;
}

// A visible memo without width or height has no size to take over, so its nodes are measured even
// with AutoSize off.
bool CrossZeroSized(const CustomMemoView& memo) {
  return (memo.Width() == 0 || memo.Height() == 0) && memo.Visible();
}

// Both ends count, and the upper one is cut at the list's size: {20, 30, 40} from 1 to 2 gives 70.
long double SumOf(const std::vector<long double>& v, size_t from, size_t to) {
  long double s = 0;
  for (size_t i = from; i <= to && i < v.size(); ++i) s += v[i];
  return s;
}

// The surplus of a wider parent goes to its last child, and on down.
long double FitWidths(CrossHeader& node) {
  if (node.Count() == 0) return node.SizeX;
  long double s = 0;
  for (int32_t i = 0; i < node.Count(); ++i) s += FitWidths(*node.Items(i));
  // Children of 30 and 40 widen a parent of 60 to 70; under a parent of 100 the last child grows
  // to 70 instead.
  if (s > node.SizeX) {
    node.SizeX = s;
  } else {
    CrossHeader& last = *node.Items(node.Count() - 1);
    last.SizeX += node.SizeX - s;
    // Fitted again so the added width reaches the leaves below; otherwise they would end short of
    // their parent.
    FitWidths(last);
  }
  return node.SizeX;
}

// The same on heights; the children of a hidden node collapse to nothing.
long double FitHeights(CrossHeader& node, bool collapse) {
  if (node.Count() == 0) {
    if (collapse) node.SizeY = 0;
    return node.SizeY;
  }
  // A hidden root does not collapse its tree, as it has no parent. A hidden inner node of height
  // 20 over two leaves of 17 sets both to 0; their sum is then 0, so the last leaf takes the
  // node's 20.
  const bool inner = collapse || (!node.Visible && node.Parent != nullptr);
  long double s = 0;
  for (int32_t i = 0; i < node.Count(); ++i) s += FitHeights(*node.Items(i), inner);
  if (s > node.SizeY) {
    node.SizeY = s;
  } else {
    CrossHeader& last = *node.Items(node.Count() - 1);
    last.SizeY += node.SizeY - s;
    FitHeights(last, false);
  }
  return node.SizeY;
}

// The level of a node on its axis: a cell-level node counts as the levels count; -1 for
// a total above the deepest level (it spans down to it) and for the root.
int32_t CountedLevel(const CrossHeader& node) {
  const int32_t level = node.Level();
  if (node.IsCellHeader) return node.LevelsCount;
  // With three levels a total on level 0 or 1 gives -1, one on level 2 gives 2, and a cell-level
  // node gives 3.
  if (level < 0 || (node.IsTotal && level != node.LevelsCount - 1)) return -1;
  return level;
}

// Per level (plus the cell-level entry) the largest size of its nodes, the totals above
// the deepest level given room for their own size.
std::vector<long double> LevelSizes(CrossHeader& root, bool heights) {
  const auto levels = static_cast<size_t>(std::max(root.LevelsCount, 0));
  std::vector<long double> sizes(levels + 1, 0);
  std::vector<CrossHeader*> all = root.AllItems();
  for (CrossHeader* node : all) {
    const int32_t l = CountedLevel(*node);
    if (l < 0) continue;
    long double& s = sizes[static_cast<size_t>(l)];
    s = std::max(s, heights ? node->SizeY : node->SizeX);
  }
  if (heights && root.NoLevels) sizes[0] = 0;
  // Without levels, levels - 1 below would wrap round, being unsigned.
  if (levels == 0) return sizes;
  for (CrossHeader* node : all) {
    const int32_t l = node->Level();
    if (!node->IsTotal || node->IsCellHeader || l < 0 || l >= root.LevelsCount - 1) continue;
    // What a total lacks goes to the deepest level: with sizes 20, 20 and 20 a total on level 1
    // has 40, so one that needs 50 raises the last to 30. Totals tested later see the grown level,
    // so the same room is not added twice.
    const long double s = SumOf(sizes, static_cast<size_t>(l), levels - 1);
    const long double own = heights ? node->SizeY : node->SizeX;
    if (s < own) sizes[levels - 1] += own - s;
  }
  return sizes;
}

// The span of a node along the levels.
long double LevelSpan(const CrossHeader& node, const std::vector<long double>& sizes,
                      bool heights) {
  const int32_t l = node.Level();
  const auto levels = static_cast<size_t>(std::max(node.LevelsCount, 0));
  if (l < 0) return heights ? node.SizeY : node.SizeX;
  if (node.IsCellHeader) return sizes[levels];
  // Stops before the cell-level entry, so cell-level nodes under a total line up with those under
  // other nodes.
  if (node.IsTotal) return SumOf(sizes, static_cast<size_t>(l), levels - 1);
  return sizes[std::min(static_cast<size_t>(l), levels)];
}

// Levels run downwards and siblings stand side by side by SizeX, so FitWidths has to come first
// for the children to fill their parent's width.
void PlaceColumns(CrossHeader& node, const std::vector<long double>& heights, long double x,
                  long double y) {
  const long double h = LevelSpan(node, heights, true);
  node.Bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(node.SizeX),
                 static_cast<float>(h)};
  long double cx = x;
  for (int32_t i = 0; i < node.Count(); ++i) {
    CrossHeader& child = *node.Items(i);
    PlaceColumns(child, heights, cx, y + h);
    cx += child.SizeX;
  }
}

// Here levels run to the right and siblings go down by SizeY, which FitHeights must have settled
// before.
void PlaceRows(CrossHeader& node, const std::vector<long double>& widths, long double x,
               long double y) {
  const long double w = LevelSpan(node, widths, false);
  node.Bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                 static_cast<float>(node.SizeY)};
  long double cy = y;
  for (int32_t i = 0; i < node.Count(); ++i) {
    CrossHeader& child = *node.Items(i);
    PlaceRows(child, widths, x + w, cy);
    cy += child.SizeY;
  }
}

}  // namespace

CrossSize MeasureMemo(CustomMemoView& memo) {
  const long double height = memo.Height();
  const int32_t rotation = memo.Rotation();
  // The text is measured upright and with ample height, so that the memo's present height and
  // angle do not shape the result; both are put back.
  memo.SetHeight(10000);
  memo.SetRotation(0);
  CrossSize size{memo.CalcWidth(), memo.CalcHeight()};
  memo.SetRotation(rotation);
  if (dynamic_cast<DMPMemoView*>(&memo)) {
    size.X += kCrossCharWidth;
    size.Y += kCrossCharHeight;
  }
  // A quarter turn either way trades the sides: 100 by 20 becomes 20 by 100. Other angles keep the
  // upright size.
  if (rotation == 90 || rotation == 270) std::swap(size.X, size.Y);
  memo.SetHeight(height);
  return size;
}

// Reads Bounds, so it is meaningful after CalcBounds. The last leaf's lower edge stands for the
// whole tree; a hidden tree takes no room.
long double ExtentHeight(CrossHeader& tree) {
  if (!tree.Visible) return 0;
  std::vector<CrossHeader*> leaves = tree.TerminalItems();
  if (leaves.empty()) return 0;
  return leaves.back()->Bounds.Top + leaves.back()->Bounds.Height;
}

long double ExtentWidth(CrossHeader& tree) {
  if (!tree.Visible) return 0;
  std::vector<CrossHeader*> leaves = tree.TerminalItems();
  if (leaves.empty()) return 0;
  return leaves.back()->Bounds.Left + leaves.back()->Bounds.Width;
}

void CrossHeader::CalcSizes(int32_t, int32_t, bool) {}
void CrossHeader::CalcBounds() {}

void CrossColumnHeader::CalcSizes(int32_t maxWidth, int32_t minWidth, bool autoSize) {
  std::vector<CrossHeader*> all = AllItems();
  long double remaining = 0, maxW = maxWidth, minW = minWidth;
  for (size_t i = 0; i < all.size(); ++i) {
    CrossHeader& node = *all[i];
    // -1 marks the second pass, run after the cells: it takes the nodes flagged by MeasureCell and
    // uses their rounded width as both limits, so the width survives while the height is worked
    // out again.
    if (maxWidth == -1) {
      if (!node.RecalcSizes) continue;
      node.RecalcSizes = false;
      minW = maxW = CrossRound(node.SizeX);
    }
    CustomMemoView& memo = *node.Memo;
    if (autoSize || CrossZeroSized(memo)) {
      const CrossSize size = MeasureNode(node, maxW);
      node.SizeX = size.X;
      node.SizeY = size.Y;
    } else {
      // A node with several children gets its width from them in FitWidths.
      if (node.Count() <= 1) node.SizeX = memo.Width();
      if (!node.IsTotal) node.SizeY = memo.Height();
    }
    // The upper limit is applied last, so it wins should the two cross.
    node.SizeX = std::min(std::max(node.SizeX, minW), maxW);
    // A default height is a budget for this node and those after it: 60 less heights of 20 and 17
    // leaves 23, and a last node of 17 is raised to 23.
    if (node.DefaultHeight > 0) remaining = node.DefaultHeight;
    if (remaining > 0) {
      if (i + 1 < all.size())
        remaining -= node.SizeY;
      else if (node.SizeY < remaining)
        node.SizeY = remaining;
    }
  }
}

void CrossRowHeader::CalcSizes(int32_t maxWidth, int32_t minWidth, bool autoSize) {
  for (CrossHeader* node : AllItems()) {
    CustomMemoView& memo = *node->Memo;
    if (autoSize || CrossZeroSized(memo)) {
      const CrossSize size = MeasureNode(*node, maxWidth);
      node->SizeX = size.X;
      node->SizeY = size.Y;
    } else {
      // Inner nodes get their height from the leaves in FitHeights, and a total its width from the
      // levels it spans.
      if (node->Count() == 0) node->SizeY = memo.Height();
      if (!node->IsTotal) node->SizeX = memo.Width();
    }
    node->SizeX = std::min<long double>(std::max<long double>(node->SizeX, minWidth), maxWidth);
  }
}

void CrossColumnHeader::CalcBounds() {
  FitWidths(*this);
  std::vector<long double> heights = LevelSizes(*this, true);
  const auto levels = static_cast<size_t>(std::max(LevelsCount, 0));
  if (Corner) {
    const bool titleShown = Memo && Memo->Visible();
    if (!titleShown) SizeY = 0;
    if (!Corner->Memo || !Corner->Memo->Visible()) Corner->SizeY = 0;
    // The header's title and the corner's share the taller height; a hidden one has been set to 0
    // above and adds nothing.
    const long double top = std::max(SizeY, Corner->SizeY);
    SizeY = top;
    if (!NoLevels) Corner->SizeY = top;
    // The last entry to sum: two levels give 2 with cell headers, whose entry then counts, and 1
    // without.
    const size_t n = HasCellHeaders ? levels : (levels == 0 ? 0 : levels - 1);
    const long double s = SumOf(heights, 0, n) + (NoLevels ? SizeY : 0);
    for (int32_t i = 0; i < Corner->Count(); ++i) {
      CrossHeader& c = *Corner->Items(i);
      if (c.SizeY <= s) {
        c.SizeY = s;
      } else if (n == 0) {
        // Reached when a corner cell is taller than the header and a single entry was summed. A
        // shown title takes the cell's height; otherwise the entry grows, 17 beside a cell of 30
        // becoming 30.
        if (titleShown)
          SizeY = c.SizeY;
        else
          for (size_t k = 0; k <= n; ++k)
            heights[k] += (c.SizeY - s) / static_cast<long double>(n + 1);
      }
    }
  }
  PlaceColumns(*this, heights, 0, 0);
}

void CrossRowHeader::CalcBounds() {
  FitHeights(*this, false);
  std::vector<long double> widths = LevelSizes(*this, false);
  if (Corner)
    for (int32_t i = 0; i < Corner->Count() && static_cast<size_t>(i) < widths.size(); ++i) {
      CrossHeader& c = *Corner->Items(i);
      long double& w = widths[static_cast<size_t>(i)];
      // Corner cell i and row level i share the larger width: 80 over 60 makes both 80. PlaceRows
      // reads the result, so this comes first.
      if (c.SizeX <= w)
        c.SizeX = w;
      else
        w = c.SizeX;
    }
  PlaceRows(*this, widths, 0, 0);
}

long double CustomCrossView::ColumnHeaderHeight() const {
  CrossColumnHeader* h = matrix_.ColumnHeader();
  return h ? ExtentHeight(*h) : 0;
}

long double CustomCrossView::RowHeaderWidth() const {
  CrossRowHeader* h = matrix_.RowHeader();
  return h && RowLevels() > 0 ? ExtentWidth(*h) : 0;
}

// The size goes out through sizeX and sizeY. With AutoSize off and the width left alone by the
// event, sizeX stays 0 and the header's own width stands.
void CustomCrossView::MeasureCell(CustomMemoView& memo, CrossHeader& columnLeaf,
                                  int32_t columnIndex, int32_t level, const core::Variant& value,
                                  long double& sizeX, long double& sizeY) {
  long double w = 0;
  bool changed = false;
  sizeX = sizeY = 0;
  if (!AutoSize) {
    w = memo.Width();
    FireCalcWidth(columnIndex, w);
    changed = w != memo.Width();
    memo.SetWidth(w);
  } else {
    const String saved = memo.GetText();
    const int32_t rotation = memo.Rotation();
    memo.SetText(memo.FormatData(value, &GetCellMemos(level)->DisplayFormat()));
    memo.SetRotation(0);
    // -1 means that no width was chosen; if the event leaves it so, the text is measured at
    // MaxWidth.
    w = -1;
    FireCalcWidth(columnIndex, w);
    changed = w != -1;
    if (!changed) w = MaxWidth;
    memo.SetWidth(w);
    const CrossSize size = MeasureMemo(memo);
    // With limits of 50 and 200 and an AddWidth of 5, a text of 100 gives 105 and one of 300 gives
    // 200.
    sizeX = std::max<long double>(std::min<long double>(size.X + AddWidth, MaxWidth), MinWidth);
    sizeY = size.Y + AddHeight;
    memo.SetRotation(rotation);
    memo.SetText(saved);
  }
  // A width from the event bypasses the limits. The flags make the later CalcSizes(-1, -1) work
  // out the headers again at this width.
  if (changed) {
    sizeX = w;
    columnLeaf.SizeX = w;
    columnLeaf.RecalcSizes = true;
    for (int32_t i = 0; i < columnLeaf.Count(); ++i) {
      columnLeaf.Items(i)->SizeX = w;
      columnLeaf.Items(i)->RecalcSizes = true;
    }
  }
  if (DefHeight != 0) sizeY = DefHeight;
  // Tested after DefHeight, so a column without width adds nothing to its row even when the height
  // is fixed.
  if (w == 0) sizeY = 0;
}

void CustomCrossView::CalcLayout() {
  CrossColumnHeader* columnHeader = matrix_.ColumnHeader();
  CrossRowHeader* rowHeader = matrix_.RowHeader();
  CrossCorner* corner = matrix_.Corner();
  if (!columnHeader || !rowHeader || !corner) return;
  // Collected before the cell-level items are added, since those would become the leaves and no
  // longer match the matrix's rows and columns.
  const std::vector<CrossHeader*> columnLeaves = columnHeader->TerminalItems();
  std::vector<CrossHeader*> rowLeaves;
  for (CrossHeader* h : rowHeader->TerminalItems()) rowLeaves.push_back(h);
  const int32_t cellLevels = CellLevels();
  if (cellLevels > 1) {
    std::vector<CustomMemoView*> headers;
    for (const auto& m : cellHeaderMemos_) headers.push_back(m.get());
    // PlainCells sets the cell levels side by side under the columns; otherwise they are stacked
    // in the rows.
    const std::vector<CrossHeader*>& leaves = PlainCells ? columnLeaves : rowLeaves;
    for (size_t q = 0; q < leaves.size(); ++q)
      for (int32_t c = 0; c < cellLevels; ++c)
        leaves[q]->AddCellLevelItem(headers, static_cast<int32_t>(q), c);
  }
  // Goes before the column header, whose default height may be taken from the corner's measured
  // one.
  if (corner->Visible) corner->CalcSizes(MaxWidth, MinWidth, AutoSize);
  if (columnHeader->Visible || !AutoSize) {
    std::vector<CrossHeader*> corners = corner->AllItems(), columns = columnHeader->AllItems();
    if (corners.size() > 1 && columns.size() > 1 && corners[1]->Memo->Visible() &&
        columns[1]->DefaultHeight == 0)
      columns[1]->DefaultHeight = static_cast<int32_t>(CrossRound(corners[1]->SizeY));
    columnHeader->CalcSizes(MaxWidth, MinWidth, AutoSize);
  }
  rowHeader->CalcSizes(MaxWidth, MinWidth, AutoSize);

  Report* report = GetReport();
  const bool widthEvent = (!OnCalcWidth.empty() || OnBeforeCalcWidth) &&
                          !(report && report->IsDesigning()) && !IsDesigning();
  CrossRows* rows = matrix_.Rows();
  for (size_t q = 0; q < rowLeaves.size(); ++q) {
    CrossHeader& rowLeaf = *rowLeaves[q];
    rowLeaf.IsIndex = true;
    rowLeaf.Index = static_cast<int32_t>(q);
    for (size_t r = 0; r < columnLeaves.size(); ++r) {
      CrossHeader& columnLeaf = *columnLeaves[r];
      columnLeaf.IsIndex = true;
      columnLeaf.Index = static_cast<int32_t>(r);
      if (!AutoSize && !widthEvent) continue;
      for (int32_t g = 0; g < cellLevels; ++g) {
        // Memos are ordered by column total, row total, then cell level: with 2 cell levels, 2 row
        // levels and both total indexes 1 the index is 2 * (1 + 1 * 3) + g, that is 8 + g.
        const int32_t index =
            cellLevels * (rowLeaf.TotalIndex + columnLeaf.TotalIndex * (RowLevels() + 1)) + g;
        CustomMemoView* memo = GetCellMemos(index);
        if (!memo) continue;
        // A leaf beyond the matrix's rows or columns is measured with a null instead of being
        // looked up.
        const core::Variant value =
            rows && static_cast<int32_t>(q) < rows->Count() &&
                    static_cast<int32_t>(r) < matrix_.ColCount()
                ? matrix_.GetValue(static_cast<int32_t>(q), static_cast<int32_t>(r), g)
                : core::Variant::Null();
        long double sx = 0, sy = 0;
        MeasureCell(*memo, columnLeaf, static_cast<int32_t>(r), g, value, sx, sy);
        if (cellLevels == 1) {
          rowLeaf.SizeY = std::max(rowLeaf.SizeY, sy);
          columnLeaf.SizeX = std::max(columnLeaf.SizeX, sx);
        } else if (!PlainCells) {
          CrossHeader& sub = *rowLeaf.Items(g);
          sub.SizeY = std::max(sub.SizeY, sy);
          columnLeaf.SizeX = std::max(columnLeaf.SizeX, sx);
        } else {
          CrossHeader& sub = *columnLeaf.Items(g);
          sub.SizeX = std::max(sub.SizeX, sx);
          rowLeaf.SizeY = std::max(rowLeaf.SizeY, sy);
        }
      }
    }
    // Summed so that the height event is offered the full row: two levels of 17 give 34, not 0.
    if (rowLeaf.SizeY == 0 && rowLeaf.Count() > 0 && !PlainCells)
      for (int32_t i = 0; i < rowLeaf.Count(); ++i) rowLeaf.SizeY += rowLeaf.Items(i)->SizeY;
    long double height = rowLeaf.SizeY;
    FireCalcHeight(static_cast<int32_t>(q), height);
    rowLeaf.SizeY = height;
    // Hidden as well as set to 0, since FitHeights would otherwise grow the row back to the sum of
    // its children.
    if (height == 0) rowLeaf.Visible = false;
  }
  // Has to follow the loop, where width events flag the columns.
  columnHeader->CalcSizes(-1, -1, AutoSize);
  corner->CalcBounds();
  columnHeader->CalcBounds();
  rowHeader->CalcBounds();
  // The header passes have resized the corner's cells to fit their levels, so its bounds are
  // computed once more.
  corner->CalcBounds();
}

}  // namespace qv::report
