// Border drags, row heights and autofits over the laid-out table.
#include "wordprocessor/commands/table_width_commands.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

using Converter = DocumentModelUnitToLayoutUnitConverter;

// A column that comes out zero wide, or negative, is stored as 1, so a measured width is never
// written as zero.
int32_t ModelWidth(const Converter& converter, int32_t layoutWidth) {
  return std::max(converter.ToModelUnits(layoutWidth), 1);
}

// A width is rewritten only when it is not already the model value within two layout units,
// so that a round trip through the layout does not churn the stored widths.
void RewriteWidth(WidthUnit& width, bool used, int32_t value, const Converter& converter) {
  // The numbers are compared only when the width is in use and already in model units. A percent
  // or auto width is rewritten even if its value happens to be close.
  if (used && width.Type() == WidthUnitType::ModelUnits &&
      std::abs(width.Value() - value) <= converter.ToModelUnits(2))
    return;
  width.SetType(WidthUnitType::ModelUnits);
  width.SetValue(value);
}

// A percent, auto or nil width counts as 0, because its number is not a length and would spoil a
// sum of model units.
int32_t ModelValue(const WidthUnit& width) {
  return width.Type() == WidthUnitType::ModelUnits ? width.Value() : 0;
}

// The rows (cells) in order, as a list to walk.
std::vector<TableRow*> RowsOf(const Table& table) {
  // The list copies the row pointers but does not own them. It stays good while the loops change
  // properties, and would dangle if a row were removed during the walk.
  std::vector<TableRow*> rows;
  for (int32_t i = 0; i < table.Rows().Count(); ++i) rows.push_back(table.Rows().Items(i));
  return rows;
}
std::vector<TableCell*> CellsOf(const TableRow& row) {
  std::vector<TableCell*> cells;
  for (int32_t i = 0; i < row.Cells().Count(); ++i) cells.push_back(row.Cells().Items(i));
  return cells;
}

// Grid indexes computed from spans can run past the laid-out borders, for instance when the two
// disagree on the column count. Callers skip such an element instead of reading outside the list.
bool ValidIndex(const std::vector<int32_t>& positions, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(positions.size());
}

// Hash and equality go through the element's own GetHashCode and Equals, so two accessor objects
// for the same place count as one key. Lookup by address would miss them, as
// GetVerticalSpanElements hands out objects of its own.
struct ElementHash {
  size_t operator()(const TableElementAccessorBase* e) const { return e->GetHashCode(); }
};
struct ElementEqual {
  bool operator()(const TableElementAccessorBase* a, const TableElementAccessorBase* b) const {
    return a->Equals(*b);
  }
};

}  // namespace

// Pairs.

TableElementAccessorBase* TableElementPair::NextElement() {
  // A separate flag is needed because null is a proper answer: the element has nothing to its
  // right. The neighbour is also fixed at the first call, which CanChangeWidth makes before any
  // span changes, so ApplyNewWidth works with that same neighbour.
  if (!nextAsked_) {
    next_ = element_->GetNextElement();
    nextAsked_ = true;
  }
  return next_.get();
}

// Returns the index of an equal element already held, or of the new pair. With owns set, the
// caller gives the element up in both cases and must not touch it afterwards, since a duplicate is
// destroyed on return.
int32_t TableElementPairUniqueCollection::Add(TableElementAccessorBase* element, bool owns) {
  // Taken over before the lookup, so that the early return for a duplicate frees it.
  std::unique_ptr<TableElementAccessorBase> holder(owns ? element : nullptr);
  if (auto found = indexes_.find(element); found != indexes_.end()) return found->second;
  const int32_t index = Count();
  pairs_.push_back(std::make_unique<TableElementPair>(element));
  indexes_.emplace(element, index);
  // The pair and the index map hold the bare pointer. Keeping the owner in the collection makes
  // that pointer last as long as they do.
  if (holder) owned_.push_back(std::move(holder));
  return index;
}

// Real widths.

void FromAutoToRealWidthsTableCalculator::ApplyRealWidthToTable(
    Table& table, const std::vector<int32_t>& positions, const Converter& converter) {
  for (TableRow* row : RowsOf(table)) {
    for (TableCell* cell : CellsOf(*row)) {
      const int32_t start = cell->GetStartColumnIndexConsiderRowGrid();
      // The index of the cell's right border. With borders 0, 100, 250, 400, a cell starting at
      // column 1 with span 2 ends at border 3 and is 400 - 100 = 300 layout units wide.
      const int32_t end = start + cell->ColumnSpan();
      if (!ValidIndex(positions, start) || !ValidIndex(positions, end)) continue;
      RewriteWidth(cell->Properties().PreferredWidth(), cell->Properties().UsePreferredWidth(),
                   ModelWidth(converter, positions[end] - positions[start]), converter);
    }
    TableRowProperties& properties = row->Properties();
    const int32_t before = row->GridBefore();
    // The gap before the first cell runs from border 0 to border `before`. A row without such a
    // gap keeps its stored width untouched.
    if (before >= 1 && ValidIndex(positions, before))
      RewriteWidth(properties.WidthBefore(), properties.UseWidthBefore(),
                   ModelWidth(converter, positions[before] - positions[0]), converter);
    const int32_t after = row->GridAfter();
    if (after >= 1 && row->Cells().Count() > 0) {
      // The end column is inclusive, so the gap after the row starts at border e + 1. A last cell
      // ending in column 2 with one grid column after it gives positions[4] - positions[3].
      const int32_t e = row->Cells().Last()->GetEndColumnIndexConsiderRowGrid();
      if (ValidIndex(positions, after + e + 1) && ValidIndex(positions, e + 1))
        RewriteWidth(properties.WidthAfter(), properties.UseWidthAfter(),
                     ModelWidth(converter, positions[after + e + 1] - positions[e + 1]), converter);
    }
  }
}

// Puts the right border of every paired element at positions[a] and lets the right neighbour
// absorb the difference. The caller must pass an index that is valid for the list. Returns true
// when a cell that still has width ends up narrower than its content's minimum.
bool FromAutoToRealWidthsTableCalculator::ApplyNewWidth(TableElementPairUniqueCollection& pairs,
                                                        const std::vector<int32_t>& positions,
                                                        int32_t a, const Converter& converter) {
  bool belowContent = false;
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    TableElementPair& pair = pairs.GetItem(i);
    TableElementAccessorBase& element = *pair.Element();
    const int32_t s = element.GetStartColumnIndex();
    if (!ValidIndex(positions, s)) continue;
    const int32_t newWidth = converter.ToModelUnits(positions[a] - positions[s]);
    if (TableElementAccessorBase* next = pair.NextElement()) {
      const int32_t g = next->GetEndColumnIndex();
      if (!ValidIndex(positions, g)) continue;
      // Must be computed before the element's width is overwritten below. Normally the two keep
      // their total: 1000 and 800 with the first set to 1200 leave 600. This adds up only because
      // ApplyRealWidthToTable has already put the widths into model units. When one side shrinks
      // to nothing, the distance is measured from the borders instead.
      const int32_t nextWidth =
          s == a || a == g
              ? std::max(converter.ToModelUnits(positions[g] - positions[s]), 0)
              : element.PreferredWidth().Value() + next->PreferredWidth().Value() - newWidth;
      element.SetModelColumnSpan(a - s);
      element.SetPreferredWidth(WidthUnitInfo(WidthUnitType::ModelUnits, newWidth));
      next->SetModelColumnSpan(g - a);
      next->SetPreferredWidth(WidthUnitInfo(WidthUnitType::ModelUnits, nextWidth));
      // A neighbour squeezed to no columns is not tested, as it has no content width left to keep.
      if (g > a && nextWidth < converter.ToModelUnits(next->GetMinContentWidth()))
        belowContent = true;
    } else {
      // Without a right neighbour nothing gives way, so the row itself gets wider or narrower.
      element.SetModelColumnSpan(a - s);
      element.SetPreferredWidth(WidthUnitInfo(WidthUnitType::ModelUnits, newWidth));
    }
    if (a > s && newWidth < converter.ToModelUnits(element.GetMinContentWidth()))
      belowContent = true;
  }
  return belowContent;
}

// The drags.

DocumentLayoutDetailsLevel ChangeTableSizeCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

// The target comes from the dragged border or row, not from the selection, so the table's own
// protection is applied besides that of the paragraphs. Without a target that step is skipped.
void ChangeTableSizeCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables());
  ApplyProtectionToParagraphs(state);
  if (wp::Table* table = TargetTable()) ApplyProtectionToTable(state, table);
}

wp::Table* ChangeTableVirtualColumnRightCommand::TargetTable() const {
  if (!column_ || column_->Elements().empty()) return nullptr;
  return column_->Elements().front()->Row()->Table();
}

// Decides whether the border can move in all paired rows together. It reads the model without
// changing it, and PerformModifyModel calls it before the first write so that a refusal leaves the
// table as it was.
bool ChangeTableVirtualColumnRightCommand::CanChangeWidth(
    TableElementPairUniqueCollection& pairs) const {
  if (pairs.Count() == 0) return false;
  const RichTextTableRowAlignment alignment =
      pairs.GetItem(0).Element()->Row()->TableRowAlignment();
  std::unordered_set<const TableElementAccessorBase*, ElementHash, ElementEqual> rightElements;
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    TableElementPair& pair = pairs.GetItem(i);
    // Rows aligned differently do not share one horizontal origin, so a single new border position
    // could not serve them all.
    if (pair.Element()->Row()->TableRowAlignment() != alignment) return false;
    if (TableElementAccessorBase* next = pair.NextElement()) rightElements.insert(next);
  }
  // Every part of a vertically merged right neighbour must itself be a right neighbour of the
  // border. If the border runs along rows 1 and 2 but the cell to its right is merged through row
  // 3, the drag is refused, as it would change the merged cell's width in some rows only.
  for (const TableElementAccessorBase* next : rightElements)
    for (const auto& merged : next->GetVerticalSpanElements())
      if (!rightElements.count(merged.get())) return false;
  return true;
}

// Makes room for one more grid column inside column c: each cell covering c gains one span, so the
// borders after it keep matching their cells. A cell over columns 1 and 2 goes from span 2 to 3
// for c = 1. No cell matches when c is -1 or past the last column.
void ChangeTableVirtualColumnRightCommand::ChangeCellSpans(wp::Table& table, int32_t c) {
  for (TableRow* row : RowsOf(table)) {
    for (TableCell* cell : CellsOf(*row)) {
      const int32_t start = cell->GetStartColumnIndexConsiderRowGrid();
      if (start <= c && c <= cell->GetEndColumnIndexConsiderRowGrid(start))
        cell->Properties().SetColumnSpan(cell->ColumnSpan() + 1);
    }
  }
  // A row whose grid before covers the column widens it (its cells start past the column,
  // so the loop above left them).
  for (TableRow* row : RowsOf(table)) {
    TableRowProperties& properties = row->Properties();
    const int32_t before = row->GridBefore();
    if (before > c) {
      // Reached when c is -1, that is when the new border lies left of all others. The row gets
      // its first grid column before, so its width needs a definite unit and a zero to add to
      // later.
      if (before == 0) {
        properties.WidthBefore().SetType(WidthUnitType::ModelUnits);
        properties.WidthBefore().SetValue(0);
      }
      properties.SetGridBefore(before + 1);
    }
  }
}

// Folds a leading gap shared by all rows into the table's indent and takes a shared trailing gap
// off the rows. The position list must not be empty, because its first border is the base of the
// indent.
void ChangeTableVirtualColumnRightCommand::NormalizeTable(
    wp::Table& table, const std::vector<int32_t>& positions) const {
  const Converter& converter = *DocumentModel()->ToDocumentLayoutUnitConverter();
  TableViewInfo& view = *column_->TableViewInfo();
  int32_t minBefore = INT32_MAX, minBeforeWidth = 0, minAfter = INT32_MAX, minAfterWidth = 0;
  for (TableRow* row : RowsOf(table)) {
    // The width is taken from the first row with the fewest grid columns before. If any row starts
    // at column 0 the minimum is 0 and the indent is left alone.
    if (row->GridBefore() < minBefore) {
      minBefore = row->GridBefore();
      minBeforeWidth = ModelValue(row->GetWidthBefore());
    }
    if (row->GridAfter() < minAfter) {
      minAfter = row->GridAfter();
      minAfterWidth = ModelValue(row->GetWidthAfter());
    }
  }
  if (minBefore != INT32_MAX && minBefore > 0) {
    int32_t indent =
        converter.ToModelUnits(positions[0]) + minBeforeWidth - view.ModelRelativeIndent();
    // A nested table's indent is held at 0 or more, so that it does not start left of its cell.
    if (table.ParentCell()) indent = std::max(indent, 0);
    table.GetTableProperties().TableIndent().SetType(WidthUnitType::ModelUnits);
    table.GetTableProperties().TableIndent().SetValue(indent);
    // What moved into the indent comes off each row: widths before of 300 and 500 become 0 and
    // 200.
    for (TableRow* row : RowsOf(table))
      row->Properties().WidthBefore().SetValue(
          std::max(row->GetWidthBefore().Value() - minBeforeWidth, 0));
  }
  if (minAfter != INT32_MAX && minAfter > 0)
    for (TableRow* row : RowsOf(table))
      row->Properties().WidthAfter().SetValue(
          std::max(row->GetWidthAfter().Value() - minAfterWidth, 0));
  table.NormalizeCellColumnSpans();
}

// Settles the stored widths to what is laid out, finds or creates the grid border at the dropped
// position, moves the paired cells to it, then repairs the table's edges, indent, layout type and
// total width. Without a column or its laid-out borders it does nothing.
void ChangeTableVirtualColumnRightCommand::PerformModifyModel() {
  wp::Table* table = TargetTable();
  TableViewInfo* view = column_ ? column_->TableViewInfo() : nullptr;
  if (!table || !view || !view->GetVerticalBorderPositions()) return;
  const Converter& converter = *DocumentModel()->ToDocumentLayoutUnitConverter();

  TableElementPairUniqueCollection pairs;
  for (const auto& element : column_->Elements()) {
    // The column owns its elements and the collection merely refers to them, while the merged
    // parts are released to the collection. Parts that already belong to the column are dropped as
    // duplicates.
    pairs.Add(element.get(), false);
    for (auto& merged : element->GetVerticalSpanElements()) pairs.Add(merged.release(), true);
  }
  if (!CanChangeWidth(pairs)) return;

  const VerticalBorderPositions& borders = *view->GetVerticalBorderPositions();
  // Has to come before the border moves: it uses the borders as laid out. It can take them with
  // the text area offset still in, since it uses only their differences.
  FromAutoToRealWidthsTableCalculator::ApplyRealWidthToTable(*table, borders.InitialPositions(),
                                                             converter);
  std::vector<int32_t> positions = borders.InitialPositions();
  if (view->TextAreaOffset() != 0)
    for (int32_t& position : positions) position -= view->TextAreaOffset();
  // The code below takes size() - 1 and positions[0], so an empty list must stop here.
  if (positions.empty()) return;
  const int32_t d = value_ - view->ColumnLeft();
  TableRow& row = *pairs.GetItem(0).Element()->Row();
  const std::vector<int32_t>& aligned = borders.AlignedPosition();
  const int32_t gridBefore = std::min<int32_t>(row.GridBefore(), positions.size() - 1);
  const int32_t layoutBefore = row.LayoutProperties().GridBefore;
  // The drop is measured against the aligned borders, the grid against the initial ones, so the
  // row's start is swapped from one to the other. With d = 320, an aligned start of 50 and an
  // initial start of 0, the target is 270.
  const int32_t target =
      d + positions[gridBefore] - (ValidIndex(aligned, layoutBefore) ? aligned[layoutBefore] : 0);

  // The search needs the borders in ascending order. A drop exactly on an existing border reuses
  // it. Otherwise the column is split: for borders 0, 100, 250 and target 180, a is 2, c is 1 and
  // the list becomes 0, 100, 180, 250.
  auto found = std::lower_bound(positions.begin(), positions.end(), target);
  int32_t a = static_cast<int32_t>(found - positions.begin());
  if (found == positions.end() || *found != target) {
    // The grid column the target falls in, or -1 when it lies left of the first border.
    const int32_t c = a - 1;
    // Grid-after rows first, while the cells' spans still tell where each row ends.
    for (TableRow* r : RowsOf(*table)) {
      if (r->Cells().Count() == 0) continue;
      // The row's cells end at or before the split column, so that column belongs to the gap after
      // them and the gap gains a grid column.
      if (r->Cells().Last()->GetEndColumnIndexConsiderRowGrid() + 1 <= c) {
        if (r->GridAfter() == 0) {
          r->Properties().WidthAfter().SetType(WidthUnitType::ModelUnits);
          r->Properties().WidthAfter().SetValue(0);
        }
        r->Properties().SetGridAfter(r->GridAfter() + 1);
      }
    }
    ChangeCellSpans(*table, c);
    // The spans now count the new column, so the border has to be in the list before ApplyNewWidth
    // looks up start and end indexes in it.
    positions.insert(positions.begin() + a, target);
  }

  const bool belowContent =
      FromAutoToRealWidthsTableCalculator::ApplyNewWidth(pairs, positions, a, converter);
  const int32_t last = static_cast<int32_t>(positions.size()) - 1;
  // The border is now the table's right edge. Rows that end earlier get the last grid column's
  // width added to their gap, so that they still reach the edge.
  if (a > 0 && a == last) {
    const int32_t extra = converter.ToModelUnits(positions[last] - positions[last - 1]);
    for (TableRow* r : RowsOf(*table))
      if (r->GridAfter() >= 1)
        r->Properties().WidthAfter().SetValue(ModelValue(r->GetWidthAfter()) + extra);
  } else if (a == 0) {
    // The border is now the table's left edge, so the indent follows it. Rows with a gap before
    // them widen it by the distance to the next border, which keeps their cells in place: borders
    // of -40 and 0 add 40 layout units, converted.
    int32_t indent = converter.ToModelUnits(positions[0]) - view->ModelRelativeIndent();
    if (table->ParentCell()) indent = std::max(indent, 0);
    table->GetTableProperties().TableIndent().SetType(WidthUnitType::ModelUnits);
    table->GetTableProperties().TableIndent().SetValue(indent);
    const int32_t extra = last >= 1 ? converter.ToModelUnits(positions[1] - positions[0]) : 0;
    for (TableRow* r : RowsOf(*table))
      if (r->GridBefore() >= 1) {
        const int32_t width = ModelValue(r->GetWidthBefore());
        r->Properties().WidthBefore().SetType(WidthUnitType::ModelUnits);
        r->Properties().WidthBefore().SetValue(width + extra);
      }
  }
  // Runs after the gaps at the edges have been widened, because it compares those widths and moves
  // the shared part out.
  NormalizeTable(*table, positions);
  // Autofit would widen the column to its content again, so the layout turns fixed when the drag
  // made a cell narrower than that.
  if (belowContent && table->TableLayout() == RichTextTableLayoutType::Autofit)
    table->SetTableLayout(RichTextTableLayoutType::Fixed);

  // A table with a width of its own must follow its cells. The first row's gaps and cells are
  // summed and stored in model units, which also replaces a percent width. Nil and auto widths are
  // left as they are.
  const WidthUnitType tableWidthType = table->GetPreferredWidth().Type();
  if (tableWidthType != WidthUnitType::Nil && tableWidthType != WidthUnitType::Auto &&
      table->Rows().Count() > 0) {
    const TableRow& first = *table->Rows().First();
    int32_t sum = ModelValue(first.GetWidthBefore()) + ModelValue(first.GetWidthAfter());
    for (const TableCell* cell : CellsOf(first)) sum += ModelValue(cell->GetPreferredWidth());
    TableProperties& properties = table->GetTableProperties();
    RewriteWidth(properties.PreferredWidth(), properties.UsePreferredWidth(), std::max(sum, 1),
                 converter);
  }
}

wp::Table* ChangeTableRowHeightCommand::TargetTable() const {
  return row_ ? row_->Table() : nullptr;
}

void ChangeTableRowHeightCommand::PerformModifyModel() {
  if (!row_) return;
  HeightUnit& height = row_->Properties().Height();
  // The height becomes a minimum whatever type it had before, so content taller than the dragged
  // height still fits. A drag above the row's top gives 0.
  height.SetType(HeightUnitType::Minimum);
  height.SetValue(std::max(value_, 0));
}

// Autofit.

void ToggleTableAutoFitPlaceholderCommand::UpdateUIStateCore(ICommandUIState& state) {
  const bool inOneTable = DocumentModel()->GetSelection()->IsWholeSelectionInOneTable();
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(), inOneTable);
  ApplyProtectionToParagraphs(state);
}

void ToggleTableAutoFitPlaceholderMenuCommand::UpdateUIStateCore(ICommandUIState& state) {
  ToggleTableAutoFitPlaceholderCommand::UpdateUIStateCore(state);
  // The base update must run first, as the menu item is hidden whenever that leaves it disabled.
  state.SetVisible(state.Enabled());
}

// Selected cells take precedence over the caret. Null, when neither leads to a laid-out cell,
// makes ExecuteCore return without a change.
wp::Table* ToggleTableAutoFitCommandBase::GetTargetTable() {
  const Selection& selection = *DocumentModel()->GetSelection();
  if (SelectedTableStructureBase* cells = selection.SelectedCells())
    if (TableCell* first = cells->FirstSelectedCell()) return first->Row()->Table();
  wp::CaretPosition* caret = ActiveView()->CaretPosition();
  if (!caret || !caret->Update(DocumentLayoutDetailsLevel::TableCell)) return nullptr;
  TableCellViewInfo* cell = caret->LayoutPosition().TableCell;
  return cell ? cell->Cell()->Row()->Table() : nullptr;
}

void ToggleTableAutoFitCommandBase::ApplyRealWidths(wp::Table& table) {
  RichTextView& activeView = *ActiveView();
  // The widths are read from the layout, so formatting must have reached the selection before any
  // view is looked up.
  activeView.EnsureFormattingCompleteForSelection();
  // The caret may rest in a table nested in the target: climb to the target's view.
  auto viewOf = [&table](const DocumentLayoutPosition& position) -> TableViewInfo* {
    TableViewInfo* view = position.TableCell ? position.TableCell->GetTableViewInfo() : nullptr;
    // Ends with null when the target is not among the enclosing tables, and the next position is
    // then tried.
    while (view && view->GetTable() != &table)
      view = view->ParentTableCellViewInfo() ? view->ParentTableCellViewInfo()->GetTableViewInfo()
                                             : nullptr;
    return view;
  };
  TableViewInfo* view = nullptr;
  wp::CaretPosition* caret = activeView.CaretPosition();
  if (caret && caret->Update(DocumentLayoutDetailsLevel::TableCell))
    view = viewOf(caret->LayoutPosition());
  // Else the layout at the selection's start, then at its end.
  const Selection& selection = *DocumentModel()->GetSelection();
  for (const int32_t at : {selection.NormalizedStart(), selection.NormalizedEnd()}) {
    if (view) break;
    DocumentLayoutPosition position(&activeView.DocumentLayout(), ActivePieceTable(), at);
    if (position.Update(activeView.DocumentLayout().Pages, DocumentLayoutDetailsLevel::TableCell))
      view = viewOf(position);
  }
  // Without laid-out borders there is nothing to measure. The exception leaves through
  // ExecuteCore, which closes the model update, and comes before ChangeTable has run.
  if (!view || !view->GetVerticalBorderPositions()) RaiseInternalError();
  FromAutoToRealWidthsTableCalculator::ApplyRealWidthToTable(
      table, view->GetVerticalBorderPositions()->InitialPositions(),
      *DocumentModel()->ToDocumentLayoutUnitConverter());
}

// Adds the bare values whatever their type, unlike ModelValue. The total means something only when
// the widths share one unit, which ApplyRealWidths gives to the cells it can measure.
int32_t ToggleTableAutoFitCommandBase::RowTotalWidth(const TableRow& row) {
  int32_t total = row.GetWidthBefore().Value() + row.GetWidthAfter().Value();
  for (const TableCell* cell : CellsOf(row)) total += cell->GetPreferredWidth().Value();
  return total;
}

void ToggleTableAutoFitCommandBase::ExecuteCore() {
  wp::Table* table = GetTargetTable();
  if (!table) return;
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    // Measured before ChangeTable and ChangeCells, which overwrite widths and layout type. The
    // order matters for the window fit, whose percentages are worked out from the cells' current
    // widths.
    if (NeedsRealWidths()) ApplyRealWidths(*table);
    ChangeTable(*table);
    ChangeCells(*table);
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, also when a step throws. Otherwise the model would
    // stay inside an open update.
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void ToggleTableAutoFitContentsCommand::ChangeTable(wp::Table& table) {
  PreferredWidth& width = table.GetTableProperties().PreferredWidth();
  width.SetType(WidthUnitType::Auto);
  width.SetValue(0);
  table.SetTableLayout(RichTextTableLayoutType::Autofit);
}

void ToggleTableAutoFitContentsCommand::ChangeCells(wp::Table& table) {
  for (TableRow* row : RowsOf(table))
    for (TableCell* cell : CellsOf(*row)) {
      // Each cell loses its fixed width as well, since a preferred width left on a cell would
      // still bear on its column.
      PreferredWidth& width = cell->Properties().PreferredWidth();
      width.SetType(WidthUnitType::Auto);
      width.SetValue(0);
    }
}

void ToggleTableAutoFitWindowCommand::ChangeTable(wp::Table& table) {
  PreferredWidth& width = table.GetTableProperties().PreferredWidth();
  width.SetType(WidthUnitType::FiftiethsOfPercent);
  width.SetValue(kHundredPercent);
  table.SetTableLayout(RichTextTableLayoutType::Autofit);
}

void ToggleTableAutoFitWindowCommand::ChangeCells(wp::Table& table) {
  if (table.Rows().Count() == 0) return;
  // The first row is the measure for all rows. Its gaps count in the total, so its cells come to
  // less than the full width when it has one. A wider row can exceed it.
  const int64_t total = RowTotalWidth(*table.Rows().First());
  // Guards the division below. The table has already been set to full width by then and its cells
  // keep their widths.
  if (total <= 0) return;
  for (TableRow* row : RowsOf(table))
    for (TableCell* cell : CellsOf(*row)) {
      // Read before the type and value are replaced. In 64 bits the product cannot overflow, while
      // 500000 times 5000 would not fit in 32. As 100% is 5000 fiftieths, a cell of 1000 in a
      // total of 3000 gets 1667.
      const int64_t value = cell->GetPreferredWidth().Value();
      PreferredWidth& width = cell->Properties().PreferredWidth();
      width.SetType(WidthUnitType::FiftiethsOfPercent);
      // Rounded up.
      width.SetValue(static_cast<int32_t>((value * kHundredPercent + total - 1) / total));
    }
}

void ToggleTableFixedColumnWidthCommand::ChangeTable(wp::Table& table) {
  table.SetTableLayout(RichTextTableLayoutType::Fixed);
  PreferredWidth& width = table.GetTableProperties().PreferredWidth();
  // The width is written only when the table reports one, so a table already without a preferred
  // width is not rewritten.
  if (table.GetPreferredWidth().Type() != WidthUnitType::Nil) {
    width.SetType(WidthUnitType::Nil);
    width.SetValue(0);
  }
}

// The border and row height drags are not registered here, as they work on a particular column or
// row and a value held in the command.
void RegisterTableWidthCommands(CommandTable& table) {
  table.RegisterCommand<ToggleTableAutoFitPlaceholderCommand>();
  table.RegisterCommand<ToggleTableAutoFitPlaceholderMenuCommand>();
  table.RegisterCommand<ToggleTableAutoFitContentsCommand>();
  table.RegisterCommand<ToggleTableAutoFitWindowCommand>();
  table.RegisterCommand<ToggleTableFixedColumnWidthCommand>();
}

}  // namespace qv::wp
