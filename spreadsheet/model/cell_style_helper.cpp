// Cell style helpers.
#include "spreadsheet/model/cell_style_helper.h"

#include <algorithm>

#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using BS = SpreadSheetCellBorderStyle;

// The result subscripts the per-side arrays of a borders handle and the edges array of a merged
// area, so a Border value must stay below kBorderCount.
constexpr size_t SideIndex(Border b) {
  return static_cast<size_t>(b);
}

// A cell's right border and the left border of the cell to its right lie on one line, so a
// neighbour is always read at the opposite side. Bottom has no case of its own and is answered by
// the default.
constexpr Border OppositeSide(Border b) {
  switch (b) {
    case Border::bLeft:
      return Border::bRight;
    case Border::bRight:
      return Border::bLeft;
    case Border::bTop:
      return Border::bBottom;
    default:
      return Border::bTop;
  }
}

// Copies the neighbour's facing side onto one side; true when it changed.
bool CopyNeighbourSide(SpreadSheetBordersHandle& b, const SpreadSheetBordersHandle& n, Border side,
                       bool weighted) {
  const size_t s = SideIndex(side);
  const size_t t = SideIndex(OppositeSide(side));
  // Only a strictly lighter neighbour is refused. On equal weight the neighbour's side is still
  // copied, so two borders of the same style but different colours end up with one colour.
  if (weighted && BorderStyleWeight(n.BorderStyle[t]) < BorderStyleWeight(b.BorderStyle[s]))
    return false;
  // An identical side counts as unchanged and keeps its automatic flag as it was. Callers rely on
  // the false result to avoid building a new style.
  if (b.BorderColor[s] == n.BorderColor[t] && b.BorderStyle[s] == n.BorderStyle[t]) return false;
  b.BorderColor[s] = n.BorderColor[t];
  b.BorderStyle[s] = n.BorderStyle[t];
  // The side now holds a border taken from a neighbour. ResolveSharedBorder and the fake style
  // weigh such a side as 0, so it does not compete as if it had been set on this cell.
  b.BorderIsAuto[s] = true;
  return true;
}

// Null stands for a missing neighbour and passes straight through to the core MergeBorders, which
// then leaves that side alone.
const SpreadSheetBordersHandle* BordersOf(SpreadSheetCell* cell) {
  return cell ? cell->StyleHandle()->Borders() : nullptr;
}

// The cell's handle with other borders, interned.
void SetCellBorders(SpreadSheetCell& cell, SpreadSheetBordersHandle* borders) {
  SpreadSheetCellStyles& styles = cell.SpreadSheet()->CellStyles();
  // The table may answer with an equal entry it already holds, so the returned pointer is the one
  // to use. The caller gives up its clone here and must not delete it afterwards.
  SpreadSheetBordersHandle* canonical = styles.Borders().AddBorders(borders);
  // The cell's handle can be shared with other cells, so the new borders go on a clone, and the
  // clone is exchanged for the table's own entry before the cell receives it.
  SpreadSheetCellStyleHandle* clone = cell.StyleHandle()->Clone();
  clone->SetBorders(canonical);
  cell.SetStyleHandle(styles.AddStyle(clone));
}

// Both excluded values mean that the background has no fill of its own. Any other colour counts as
// a fill and turns a default border into none.
bool IsRealColor(Color c) {
  return c != clNone && c != clDefault;
}

}  // namespace

// None outranks Default, so a side explicitly set to have no border wins over one that was never
// set, while any drawn line beats both.
int32_t BorderStyleWeight(SpreadSheetCellBorderStyle style) {
  switch (style) {
    case BS::sscbsDefault:
      return 0;
    case BS::sscbsNone:
      return 1;
    default:
      // Hair (2) up to Double (14) follow the enumeration's order.
      return static_cast<int32_t>(style) + 1;
  }
}

bool ResolveSharedBorder(SpreadSheetBordersHandle& borders, Border side,
                         const SpreadSheetBordersHandle& neighbour, bool eitherFilled) {
  // Indexed by the side itself, which requires the enumerators to run left, top, right, bottom
  // from zero. Reordering Border would pair the wrong sides without a compile error.
  static constexpr Border kOpposite[] = {Border::bRight, Border::bBottom, Border::bLeft,
                                         Border::bTop};
  const auto s = static_cast<size_t>(side);
  const auto o = static_cast<size_t>(kOpposite[s]);
  const auto weight = [](const SpreadSheetBordersHandle& b, size_t k) {
    return b.BorderIsAuto[k] ? 0 : BorderStyleWeight(b.BorderStyle[k]);
  };
  // The old pair is kept because the steps below may write a side and arrive back at the same
  // values. The result reports the net difference, not whether an assignment took place.
  const SpreadSheetCellBorderStyle oldStyle = borders.BorderStyle[s];
  const Color oldColor = borders.BorderColor[s];
  const int32_t own = weight(borders, s), other = weight(neighbour, o);
  // Take an own side that is Default (0) in the default colour, facing a neighbour's None (1): 1 >
  // 0, so None is taken. On a tie, an own side with a real colour stays as it is.
  if (other > own || (other == own && borders.BorderColor[s] == clDefault)) {
    borders.BorderStyle[s] = neighbour.BorderStyle[o];
    borders.BorderColor[s] = neighbour.BorderColor[o];
  }
  // This runs after the contest, so it also covers a default style just taken from the neighbour.
  // A colour has no meaning without a style and is dropped, which keeps otherwise equal borders
  // from differing by a leftover colour.
  if (borders.BorderStyle[s] == BS::sscbsDefault) {
    borders.BorderColor[s] = clDefault;
    if (eitherFilled) borders.BorderStyle[s] = BS::sscbsNone;
  }
  return borders.BorderStyle[s] != oldStyle || borders.BorderColor[s] != oldColor;
}

// ---- New cells and border agreement -------------------------------------------------------

bool SpreadSheetCellStyleHelper::MergeBorders(SpreadSheetBordersHandle& borders,
                                              const SpreadSheetBordersHandle* left,
                                              const SpreadSheetBordersHandle* right,
                                              const SpreadSheetBordersHandle* top,
                                              const SpreadSheetBordersHandle* bottom,
                                              bool weighted) {
  // The bitwise form matters: every side must be processed even after one has changed, and a
  // short-circuiting "or" would skip the remaining copies. Each call writes only its own side.
  bool changed = false;
  if (top) changed |= CopyNeighbourSide(borders, *top, Border::bTop, weighted);
  if (left) changed |= CopyNeighbourSide(borders, *left, Border::bLeft, weighted);
  if (right) changed |= CopyNeighbourSide(borders, *right, Border::bRight, weighted);
  if (bottom) changed |= CopyNeighbourSide(borders, *bottom, Border::bBottom, weighted);
  return changed;
}

void SpreadSheetCellStyleHelper::MergeBorders(SpreadSheetCell& cell, SpreadSheetCell* left,
                                              SpreadSheetCell* right, SpreadSheetCell* top,
                                              SpreadSheetCell* bottom, bool weighted) {
  // Works on a private clone because the borders handle may serve many cells. The clone has one of
  // two ends: handed to the table when a side changed, or deleted here when none did.
  SpreadSheetBordersHandle* borders = cell.StyleHandle()->Borders()->Clone();
  if (MergeBorders(*borders, BordersOf(left), BordersOf(right), BordersOf(top), BordersOf(bottom),
                   weighted))
    SetCellBorders(cell, borders);
  else
    delete borders;
}

void SpreadSheetCellStyleHelper::Calculate(SpreadSheetCell& cell) {
  SpreadSheetTableView* view = cell.View();
  SpreadSheetCellStyles& styles = cell.SpreadSheet()->CellStyles();
  SpreadSheetTableRow* row = cell.Row();
  const int32_t r = cell.RowIndex();
  const int32_t c = cell.ColumnIndex();
  // A column without an item has no style of its own, so the default style stands in for it. The
  // row needs no such check, as it is reached through the cell.
  SpreadSheetTableColumn* column = view->Columns().Items(c);
  SpreadSheetCellStyleHandle* rowHandle = row->StyleHandle();
  SpreadSheetCellStyleHandle* columnHandle = column ? column->StyleHandle() : styles.DefaultStyle();
  // Neighbours are looked up, never created, and the index checks keep the lookups on the sheet. A
  // cell in column 0 has no left neighbour, and one in the last column has no right one.
  SpreadSheetCell* left = c > 0 ? row->GetCell(c - 1) : nullptr;
  SpreadSheetCell* right = c < kMaxColumnIndex ? row->GetCell(c + 1) : nullptr;
  SpreadSheetCell* top = r > 0 ? view->GetCell(r - 1, c) : nullptr;
  SpreadSheetCell* bottom = r < kMaxRowIndex ? view->GetCell(r + 1, c) : nullptr;
  const bool plain = rowHandle->IsDefault() && columnHandle->IsDefault();
  // With default row and column and nothing around the cell there is nothing to inherit, so the
  // cell keeps the handle it already has and no clone is made.
  if (plain && !left && !right && !top && !bottom) return;

  // A styled row beats a styled column for everything but the borders. With a bold row and a red
  // column, for instance, the cell starts from the row's handle alone; the two are not blended.
  SpreadSheetCellStyleHandle* source = rowHandle->IsDefault() ? columnHandle : rowHandle;
  SpreadSheetBordersHandle* borders = source->Borders()->Clone();
  // All four sides are overwritten, whichever handle was the source: lines running down the sheet
  // belong to the column, lines running across it to the row.
  borders->Assign(*columnHandle->Borders(), Border::bLeft);
  borders->Assign(*columnHandle->Borders(), Border::bRight);
  borders->Assign(*rowHandle->Borders(), Border::bTop);
  borders->Assign(*rowHandle->Borders(), Border::bBottom);
  // Unweighted, so an existing neighbour's facing side replaces the inherited one whatever its
  // weight. Even a default side of the neighbour displaces a Double border that came from the
  // column.
  const bool merged = MergeBorders(*borders, BordersOf(left), BordersOf(right), BordersOf(top),
                                   BordersOf(bottom), false);
  // A cell on a plain row and column needs a new style only if a neighbour changed a side. When
  // the row or column is styled, the style must be stored even if no neighbour had an effect.
  if (plain && !merged) {
    delete borders;
    return;
  }
  SpreadSheetCellStyleHandle* clone = source->Clone();
  clone->SetBorders(styles.Borders().AddBorders(borders));
  cell.SetStyleHandle(styles.AddStyle(clone));
}

// Cells are visited row by row, and each result is visible to the cells after it. If A1's right
// side weighs 2 and B1's left side 14, A1 takes B1's border, and B1 later finds both sides equal
// and stays. On equal weight the cell visited later keeps its colour, because the earlier one has
// already adopted it.
void SpreadSheetCellStyleHelper::MergeBorders(SpreadSheetTableView& view) {
  view.BeginUpdate();
  try {
    SpreadSheetTableRows& rows = view.Rows();
    for (SpreadSheetTableRow* row = rows.First(); row; row = row->Next()) {
      if (!row->HasCells()) continue;
      SpreadSheetTableRow* prev = row->Prev();
      // Rows are linked only where items exist, so the previous item may lie several rows up. Only
      // an index exactly one less touches this row; otherwise there is no neighbour above.
      if (prev && (prev->Index() != row->Index() - 1 || !prev->HasCells())) prev = nullptr;
      SpreadSheetTableRow* next = row->Next();
      if (next && (next->Index() != row->Index() + 1 || !next->HasCells())) next = nullptr;
      // These two cursors only move forward, in step with the rising column index of the current
      // row. Each adjacent row is therefore walked once per row rather than searched anew for
      // every cell.
      SpreadSheetCell* above = prev ? prev->FirstCell() : nullptr;
      SpreadSheetCell* below = next ? next->FirstCell() : nullptr;
      for (SpreadSheetCell* cell = row->FirstCell(); cell; cell = cell->Next()) {
        const int32_t c = cell->ColumnIndex();
        while (above && above->ColumnIndex() < c) above = above->Next();
        while (below && below->ColumnIndex() < c) below = below->Next();
        SpreadSheetCell* left = cell->Prev();
        // As with rows, the previous cell in the list may be separated by a gap. With cells in
        // columns 2 and 5, the cell at 5 has no left neighbour.
        if (left && left->ColumnIndex() != c - 1) left = nullptr;
        SpreadSheetCell* right = cell->Next();
        if (right && right->ColumnIndex() != c + 1) right = nullptr;
        MergeBorders(*cell, left, right, above && above->ColumnIndex() == c ? above : nullptr,
                     below && below->ColumnIndex() == c ? below : nullptr, true);
      }
    }
  } catch (...) {
    view.EndUpdate();
    throw;
  }
  view.EndUpdate();
}

// ---- Fake style ---------------------------------------------------------------------------

namespace cell_style_helper_detail {

// Settings and tables are fetched through the view at each call, so the view must outlive the fake
// style.
const SpreadSheetCustomFormatSettings& FakeCellStyleOwner::GetFormatSettings() {
  return view_->SpreadSheet()->GetFormatSettings();
}

SpreadSheetCellStyles& FakeCellStyleOwner::GetCellStyles() {
  return view_->SpreadSheet()->CellStyles();
}

}  // namespace cell_style_helper_detail

// The owner base is declared first and so is built first, which means view_ is already set when
// the style base receives the owner pointer. Swapping the bases would hand over an owner not yet
// constructed.
SpreadSheetFakeCellStyle::SpreadSheetFakeCellStyle(SpreadSheetTableView* view)
    : FakeCellStyleOwner(view), SpreadSheetCellStyle(static_cast<FakeCellStyleOwner*>(this)) {}

// Starts from the merged column and row styles, then settles each side against the style that
// governs the adjacent position, by the same rules as ResolveSharedBorder. The result goes through
// the style's own border objects, and no cell is created.
void SpreadSheetFakeCellStyle::Calculate(SpreadSheetTableItem* row, SpreadSheetTableItem* column) {
  BeginUpdate();
  try {
    Merge(column->Style(), row->Style());
    const int32_t r = row->Index();
    const int32_t c = column->Index();
    static constexpr Border kSides[] = {Border::bLeft, Border::bTop, Border::bRight,
                                        Border::bBottom};
    for (Border side : kSides) {
      int32_t nr = r, nc = c;
      if (side == Border::bLeft) --nc;
      if (side == Border::bTop) --nr;
      if (side == Border::bRight) ++nc;
      if (side == Border::bBottom) ++nr;
      // A position on the sheet's edge has no neighbour on that side, so the merged border stays
      // there untouched.
      if (!IsValidCell(nr, nc)) continue;
      const SpreadSheetCellStyleHandle* n = view_->GetCellStyleHandle(nr, nc);
      // The handle is read again for every side because assigning the previous side's border may
      // have given the style a different one.
      const SpreadSheetCellStyleHandle* h = Handle();
      const size_t s = SideIndex(side);
      const size_t t = SideIndex(OppositeSide(side));
      const SpreadSheetBordersHandle& hb = *h->Borders();
      const SpreadSheetBordersHandle& nb = *n->Borders();
      const int32_t a = hb.BorderIsAuto[s] ? 0 : BorderStyleWeight(hb.BorderStyle[s]);
      const int32_t b = nb.BorderIsAuto[t] ? 0 : BorderStyleWeight(nb.BorderStyle[t]);
      BS style = hb.BorderStyle[s];
      Color color = hb.BorderColor[s];
      // An automatic side weighs 0 but still keeps its stored style. If the own side is Default in
      // the default colour and faces an automatic Double, the weights tie at 0 and the Double is
      // taken.
      if (a < b || (a == b && hb.BorderColor[s] == clDefault)) {
        style = nb.BorderStyle[t];
        color = nb.BorderColor[t];
      }
      if (style == BS::sscbsDefault) {
        color = clDefault;
        if (IsRealColor(h->Brush()->BackgroundColor) || IsRealColor(n->Brush()->BackgroundColor))
          style = BS::sscbsNone;
      }
      GetBorder(side).Assign(style, color);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- Merged areas -------------------------------------------------------------------------

namespace {

// The initial values double as the answer for an edge that is incomplete or whose cells differ.
struct EdgeBorder {
  BS Style = BS::sscbsDefault;
  Color Colour = clDefault;
};

// The side of the frame's edge cells, when every edge cell agrees; the default otherwise.
EdgeBorder RowEdge(SpreadSheetTableView& view, int32_t row, int32_t left, int32_t right,
                   Border side) {
  SpreadSheetTableRow* item = view.Rows().Items(row);
  // A row without an item has no cells, so the edge cannot be complete and counts as having no
  // common border.
  if (!item) return {};
  const size_t s = SideIndex(side);
  int64_t seen = 0;
  EdgeBorder result;
  bool first = true;
  bool agrees = true;
  item->EnumCells([&](SpreadSheetCell* cell) {
    const int32_t c = cell->ColumnIndex();
    if (c < left || c > right || !agrees) return;
    const SpreadSheetBordersHandle& b = *cell->StyleHandle()->Borders();
    if (first) {
      result = EdgeBorder{b.BorderStyle[s], b.BorderColor[s]};
      first = false;
    } else if (result.Style != b.BorderStyle[s] || result.Colour != b.BorderColor[s]) {
      agrees = false;
    }
    ++seen;
  });
  // Agreement needs a cell at every position. For columns 1 to 3 three cells must be seen; two
  // matching ones give the default. The count is 64 bits wide, as is its counterpart in
  // ColumnEdge.
  if (!agrees || seen != static_cast<int64_t>(right) - left + 1) return {};
  return result;
}

EdgeBorder ColumnEdge(SpreadSheetTableView& view, int32_t column, int32_t top, int32_t bottom,
                      Border side) {
  const size_t s = SideIndex(side);
  int64_t seen = 0;
  EdgeBorder result;
  bool first = true;
  bool agrees = true;
  view.Rows().ForEach(
      [&](DynamicListItem* raw) {
        if (!agrees) return;
        SpreadSheetCell* cell = static_cast<SpreadSheetTableRow*>(raw)->GetCell(column);
        // A row item with no cell in this column breaks the edge at once. A row with no item is
        // not visited at all and is caught by the count at the end.
        if (!cell) {
          agrees = false;
          return;
        }
        const SpreadSheetBordersHandle& b = *cell->StyleHandle()->Borders();
        if (first) {
          result = EdgeBorder{b.BorderStyle[s], b.BorderColor[s]};
          first = false;
        } else if (result.Style != b.BorderStyle[s] || result.Colour != b.BorderColor[s]) {
          agrees = false;
        }
        ++seen;
      },
      top, bottom);
  if (!agrees || seen != static_cast<int64_t>(bottom) - top + 1) return {};
  return result;
}

// The source is cleared last, so both arguments must be different cells; moving a cell onto itself
// would erase its value.
void MoveCellValue(SpreadSheetCell& from, SpreadSheetCell& to) {
  switch (from.DataType()) {
    case SpreadSheetCellDataType::cdtString:
      to.SetAsSharedString(from.GetAsSharedString());
      break;
    case SpreadSheetCellDataType::cdtFormula:
      // The source still owns its formula until it is cleared, so the target receives a clone, and
      // release() passes ownership of that clone along with the raw pointer.
      to.SetAsFormula(from.GetAsFormula()->Clone().release());
      break;
    case SpreadSheetCellDataType::cdtError:
      to.SetAsError(from.GetAsError());
      break;
    case SpreadSheetCellDataType::cdtFloat:
      to.SetAsFloat(from.GetAsFloat());
      break;
    default:
      to.SetAsVariant(from.GetAsVariant());
      break;
  }
  from.Clear();
}

}  // namespace

void SpreadSheetTableViewMergedCellStyleHelper::Calculate(SpreadSheetMergedCell* mergeCell,
                                                          bool useActiveCellAsPattern) {
  SpreadSheetTableView& view = *mergeCell->View();
  CustomSpreadSheet* book = view.SpreadSheet();
  Area area = mergeCell->GetArea();
  // Later tests and loops rely on indices that exist on the sheet, so an area reaching past the
  // last column or row is cut back first.
  area.Right = std::min(area.Right, kMaxColumnIndex);
  area.Bottom = std::min(area.Bottom, kMaxRowIndex);
  view.BeginUpdate();
  try {
    // One value: the first non-empty cell's.
    SpreadSheetCell* nonBlank = nullptr;
    view.Rows().ForEachCell(area, [&](SpreadSheetCell* cell) {
      if (cell->IsEmpty()) return;
      if (!nonBlank)
        nonBlank = cell;
      else
        cell->Clear();
    });

    // With the flag set, the frame shrinks to the top-left cell, whose four sides then become the
    // outline of the whole area. The flag affects only the borders; the pattern style is chosen
    // without it.
    const Area frame =
        useActiveCellAsPattern ? Area{area.Left, area.Top, area.Left, area.Top} : area;
    // The edges must be read before any style is replaced, since the pattern is about to overwrite
    // the very borders they are taken from.
    std::array<EdgeBorder, kBorderCount> edges;
    edges[SideIndex(Border::bBottom)] =
        RowEdge(view, frame.Bottom, frame.Left, frame.Right, Border::bBottom);
    edges[SideIndex(Border::bLeft)] =
        ColumnEdge(view, frame.Left, frame.Top, frame.Bottom, Border::bLeft);
    edges[SideIndex(Border::bRight)] =
        ColumnEdge(view, frame.Right, frame.Top, frame.Bottom, Border::bRight);
    edges[SideIndex(Border::bTop)] =
        RowEdge(view, frame.Top, frame.Left, frame.Right, Border::bTop);

    // The pattern comes from the cell whose value survives, else from an existing top-left cell,
    // else from the default style.
    SpreadSheetCellStyleHandle* pattern = book->CellStyles().DefaultStyle();
    if (nonBlank)
      pattern = nonBlank->StyleHandle();
    else if (SpreadSheetCell* active = view.GetCell(area.Top, area.Left))
      pattern = active->StyleHandle();
    // Cells move off this handle as their borders are adjusted, which could drop its last
    // reference in the middle of the loop. The extra reference keeps it alive and is released on
    // both ways out.
    pattern->AddRef();
    try {
      view.Rows().ForEachCell(area, [&](SpreadSheetCell* cell) { cell->SetStyleHandle(pattern); });
      bool anyBorder = false;
      for (const EdgeBorder& e : edges) anyBorder |= e.Style != BS::sscbsDefault;
      // A default pattern without any border needs no further work, so a plain merge does not fill
      // the area with new cells.
      if (!pattern->IsDefault() || anyBorder) {
        // Sides inside the area are reset so that no line crosses the merged cell. Sides on the
        // frame take the agreed edge, which may be the default and then replaces the pattern's own
        // border.
        auto applySide = [&](SpreadSheetCellStyle& style, Border side, bool onEdge) {
          const EdgeBorder& e = edges[SideIndex(side)];
          if (onEdge)
            style.GetBorder(side).Assign(e.Style, e.Colour);
          else
            style.GetBorder(side).Reset();
        };
        const bool allRows = area.Top == 0 && area.Bottom >= kMaxRowIndex;
        const bool allColumns = area.Left == 0 && area.Right >= kMaxColumnIndex;
        // Areas of full height or width are styled through their column or row items, because
        // creating a cell for every position would be far too many. An area covering the whole
        // sheet goes by its columns.
        if (allRows || allColumns) {
          SpreadSheetTableItems& items =
              allRows ? static_cast<SpreadSheetTableItems&>(view.Columns()) : view.Rows();
          const int32_t first = allRows ? area.Left : area.Top;
          const int32_t last = allRows ? area.Right : area.Bottom;
          const Border lead = allRows ? Border::bLeft : Border::bTop;
          const Border trail = allRows ? Border::bRight : Border::bBottom;
          for (int32_t i = first; i <= last; ++i) {
            SpreadSheetCellStyle& style = items.ItemAt(i)->Style();
            style.BeginUpdate();
            style.SetHandle(pattern);
            applySide(style, lead, i == first);
            applySide(style, trail, i == last);
            style.EndUpdate();
          }
        } else {
          for (int32_t r = area.Top; r <= area.Bottom; ++r)
            for (int32_t c = area.Left; c <= area.Right; ++c) {
              // In a merge of rows 1 to 2 and columns 1 to 2, the cell at (1, 1) gets the top and
              // left edges and has its bottom and right reset; the cell at (2, 2) gets the
              // reverse.
              SpreadSheetCellStyle& style = view.CreateCell(r, c)->Style();
              style.BeginUpdate();
              style.SetHandle(pattern);
              applySide(style, Border::bTop, r == area.Top);
              applySide(style, Border::bBottom, r == area.Bottom);
              applySide(style, Border::bLeft, c == area.Left);
              applySide(style, Border::bRight, c == area.Right);
              style.EndUpdate();
            }
        }
      }
    } catch (...) {
      pattern->Release();
      throw;
    }
    pattern->Release();

    // The value moves to the top-left cell.
    if (nonBlank && (nonBlank->RowIndex() != area.Top || nonBlank->ColumnIndex() != area.Left)) {
      // The top-left cell may not exist yet, as a plain merge creates none. The position test
      // before this keeps the move from running on a single cell and clearing it.
      SpreadSheetCell* active = view.CreateCell(area.Top, area.Left);
      MoveCellValue(*nonBlank, *active);
    }
  } catch (...) {
    view.EndUpdate();
    throw;
  }
  view.EndUpdate();
}

// ---- Enumerating styles -------------------------------------------------------------------

bool SpreadSheetTableViewEnumCellStylesHelper::Cache::Add(SpreadSheetCellStyleHandle* handle) {
  // Handles are compared by address, which is enough to recognise a shared style. True means first
  // seen, so the caller should report it.
  if (std::find(styles_.begin(), styles_.end(), handle) != styles_.end()) return false;
  styles_.push_back(handle);
  return true;
}

bool SpreadSheetTableViewEnumCellStylesHelper::Cache::Add(
    SpreadSheetCellStyleHandle* rowHandle, SpreadSheetCellStyleHandle* columnHandle) {
  // Pairs are grouped by row handle, so a styled column is reported once for each distinct row
  // style it crosses, not once for the whole area.
  std::vector<SpreadSheetCellStyleHandle*>& list = crossStyles_[rowHandle];
  if (std::find(list.begin(), list.end(), columnHandle) != list.end()) return false;
  list.push_back(columnHandle);
  return true;
}

void SpreadSheetTableViewEnumCellStylesHelper::Cache::Clear() {
  styles_.clear();
  crossStyles_.clear();
}

SpreadSheetTableViewEnumCellStylesHelper::SpreadSheetTableViewEnumCellStylesHelper(
    SpreadSheetTableView* sheet)
    : sheet_(sheet) {}

SpreadSheetTableViewEnumCellStylesHelper::~SpreadSheetTableViewEnumCellStylesHelper() = default;

namespace {

// Sorting the corners and clamping them lets the span tests compare with the last index exactly: a
// bottom far beyond the sheet becomes kMaxRowIndex and counts as full height.
Area ClampedArea(const Area& area) {
  Area a = NormalizeArea(area);
  a.Left = std::clamp(a.Left, 0, kMaxColumnIndex);
  a.Right = std::clamp(a.Right, 0, kMaxColumnIndex);
  a.Top = std::clamp(a.Top, 0, kMaxRowIndex);
  a.Bottom = std::clamp(a.Bottom, 0, kMaxRowIndex);
  return a;
}

bool SpansAllRows(const Area& a) {
  return a.Top == 0 && a.Bottom == kMaxRowIndex;
}

bool SpansAllColumns(const Area& a) {
  return a.Left == 0 && a.Right == kMaxColumnIndex;
}

}  // namespace

void SpreadSheetTableViewEnumCellStylesHelper::PrepareToSave(const Area& area) {
  const Area a = ClampedArea(area);
  const bool allRows = SpansAllRows(a);
  const bool allColumns = SpansAllColumns(a);
  // For the whole sheet nothing is created beforehand, neither items nor cells.
  if (allRows && allColumns) return;
  sheet_->BeginUpdate();
  try {
    // Full-height areas need only their column items and full-width ones their row items. Any
    // other area gets a cell at every position, so the cost grows with its size.
    if (allRows) {
      for (int32_t c = a.Left; c <= a.Right; ++c) sheet_->Columns().CreateColumn(c);
    } else if (allColumns) {
      for (int32_t r = a.Top; r <= a.Bottom; ++r) sheet_->Rows().CreateRow(r);
    } else {
      for (int32_t r = a.Top; r <= a.Bottom; ++r)
        for (int32_t c = a.Left; c <= a.Right; ++c) sheet_->CreateCell(r, c);
    }
  } catch (...) {
    sheet_->EndUpdate();
    throw;
  }
  sheet_->EndUpdate();
}

// Only existing column items are visited; a row of -1 tells the callback that the style belongs to
// the column as a whole.
void SpreadSheetTableViewEnumCellStylesHelper::ReportColumns(const Area& area,
                                                             const EnumProc& proc) {
  sheet_->Columns().ForEach(
      [&](DynamicListItem* raw) {
        auto* column = static_cast<SpreadSheetTableColumn*>(raw);
        proc(column->Style(), -1, column->Index(), area);
      },
      area.Left, area.Right);
}

void SpreadSheetTableViewEnumCellStylesHelper::ReportRows(const Area& area, const EnumProc& proc) {
  int64_t reported = 0;
  sheet_->Rows().ForEach(
      [&](DynamicListItem* raw) {
        auto* row = static_cast<SpreadSheetTableRow*>(raw);
        proc(row->Style(), row->Index(), -1, area);
        ++reported;
        if (row->HasDefaultStyle()) hasEntireRowWithDefaultStyle_ = true;
      },
      area.Top, area.Bottom);
  // Rows without an item are not visited but do have the default style. For rows 0 to 9 with eight
  // reported, 8 < 10 sets the flag.
  if (reported < static_cast<int64_t>(area.Bottom) - area.Top + 1)
    hasEntireRowWithDefaultStyle_ = true;
}

void SpreadSheetTableViewEnumCellStylesHelper::ProcessArea(const Area& area, const EnumProc& proc) {
  cache_.Clear();
  const Area a = ClampedArea(area);
  try {
    const bool allRows = SpansAllRows(a);
    const bool allColumns = SpansAllColumns(a);
    if (allRows && allColumns) {
      // The default, column and row styles are changed within one bracket, which has to be closed
      // on the error path too. Cells are visited only after it has ended.
      sheet_->BeginMergeCellStyles();
      try {
        proc(sheet_->SpreadSheet()->DefaultCellStyle(), -1, -1, a);
        ReportColumns(a, proc);
        ReportRows(a, proc);
      } catch (...) {
        sheet_->EndMergeCellStyles();
        throw;
      }
      sheet_->EndMergeCellStyles();
    } else if (allRows) {
      ReportColumns(a, proc);
    } else if (allColumns) {
      ReportRows(a, proc);
    }
    // Every existing cell in the area is reported, even where several share a handle; the cache
    // filters only the default style pass.
    sheet_->Rows().ForEachCell(a, [&](SpreadSheetCell* cell) {
      proc(cell->Style(), cell->RowIndex(), cell->ColumnIndex(), a);
    });
    if (EnumDefaultStyles) DefaultStylePass(a, proc);
  } catch (...) {
    // The cache holds bare handle pointers without references, so it must not outlive the walk,
    // whether that ends normally or by an exception.
    cache_.Clear();
    throw;
  }
  cache_.Clear();
}

void SpreadSheetTableViewEnumCellStylesHelper::DefaultStylePass(const Area& area,
                                                                const EnumProc& proc) {
  // One fake style serves every crossing and is recalculated for each, so the callback must not
  // keep a reference to it after returning.
  SpreadSheetFakeCellStyle fake(sheet_);
  const int64_t columnCount = static_cast<int64_t>(area.Right) - area.Left + 1;
  int64_t rowItems = 0;
  sheet_->Rows().ForEach(
      [&](DynamicListItem* raw) {
        auto* row = static_cast<SpreadSheetTableRow*>(raw);
        ++rowItems;
        int64_t counted = 0;
        sheet_->Columns().ForEach(
            [&](DynamicListItem* rawColumn) {
              auto* column = static_cast<SpreadSheetTableColumn*>(rawColumn);
              if (row->GetCell(column->Index())) {
                ++counted;
                return;
              }
              // Where both row and column are default the position stays uncounted, which lets the
              // test after the inner loop know that the row's style alone still governs something.
              if (row->HasDefaultStyle() && column->HasDefaultStyle()) return;
              ++counted;
              // Only the first crossing of each pair of handles is reported, so the position
              // passed on is that of the first match.
              if (cache_.Add(row->StyleHandle(), column->StyleHandle())) {
                fake.Calculate(row, column);
                proc(fake, row->Index(), column->Index(), area);
              }
            },
            area.Left, area.Right);
        // With four columns in the area, one cell and one styled crossing give 2, which is not 4,
        // so the row's own style is reported too, once per distinct handle.
        if (counted != columnCount && cache_.Add(row->StyleHandle()))
          proc(row->Style(), row->Index(), -1, area);
      },
      area.Top, area.Bottom);
  if (rowItems != static_cast<int64_t>(area.Bottom) - area.Top + 1)
    hasEntireRowWithDefaultStyle_ = true;
  // Column styles show on their own only where a row has the default style. If no such row was
  // found, the crossings above have already covered them.
  if (!hasEntireRowWithDefaultStyle_) return;
  int64_t styledColumns = 0;
  sheet_->Columns().ForEach(
      [&](DynamicListItem* raw) {
        auto* column = static_cast<SpreadSheetTableColumn*>(raw);
        if (column->HasDefaultStyle()) return;
        ++styledColumns;
        proc(column->Style(), -1, column->Index(), area);
      },
      area.Left, area.Right);
  // If only one of three columns is styled, the other two meet the default rows with no style of
  // their own, so the sheet's default style is reported last.
  if (styledColumns != columnCount) proc(sheet_->SpreadSheet()->DefaultCellStyle(), -1, -1, area);
}

}  // namespace qv::sheet
