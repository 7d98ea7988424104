// The table object's model: columns first and rows after them among the table's
// children, one cell per column in every row, counts kept from the children list, the
// fix-ups of spans when columns and rows come and go, span correction (the first span in
// column-major order wins) and the layout of columns, rows and cells.
#include "reports/objects/table_object.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/foundation/resources.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/template_schema.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/tree/objects_notify_list.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// Runs during static initialisation, so the text is registered under the key that GetDescription
// looks up later.
const bool kTableMessages = [] {
  foundation::ReportMessages().Register({{u"obTable", u"Table object"}});
  return true;
}();

// A new cell starts with all four sides framed; the TableCell constructor applies this set.
const FrameTypes kTableCellSides{FrameType::Left, FrameType::Right, FrameType::Top,
                                 FrameType::Bottom};

// The tables of this thread whose script batch is open.
std::vector<TableObject*>& TablesInScriptBatch() {
  // Being thread_local, the list holds just the batches opened on the calling thread. A table with
  // an open script batch must therefore be unlocked or destroyed on that same thread, or its
  // pointer stays behind in the other thread's list.
  thread_local std::vector<TableObject*> tables;
  return tables;
}

}  // namespace

// ---- padding

void ContainerPadding::Assign(const pc::Persistent& source) {
  // A source of another class leaves the padding as it was; there is no error.
  auto* other = dynamic_cast<const ContainerPadding*>(&source);
  if (!other) return;
  LeftPading = other->LeftPading;
  TopPading = other->TopPading;
  RightPading = other->RightPading;
  BottomPading = other->BottomPading;
}

const pc::ClassInfo& ContainerPadding::StaticClassInfo() {
  using P = ContainerPadding;
  // Built on the first call rather than at program start, so the parent's info is ready whatever
  // the order of static initialisation. The null factory at the end means this class is not
  // created by name.
  static const pc::ClassInfo info(
      u"TrpContainerPadding", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Float(u"LeftPading", &P::LeftPading, pc::FieldSetter<&P::LeftPading>)
          .Float(u"TopPading", &P::TopPading, pc::FieldSetter<&P::TopPading>)
          .Float(u"RightPading", &P::RightPading, pc::FieldSetter<&P::RightPading>)
          .Float(u"BottomPading", &P::BottomPading, pc::FieldSetter<&P::BottomPading>)
          .Take(),
      nullptr);
  return info;
}

// ---- columns and rows

TableObject* TableRowColumnBase::Table() const {
  // Null both without a parent and when the parent is no table; constructors, destructors and
  // setters here rely on that to tell a detached element from an attached one.
  return dynamic_cast<TableObject*>(Parent());
}

const ClassInfo& TableRowColumnBase::StaticClassInfo() {
  using B = TableRowColumnBase;
  static const ClassInfo info(u"TrpTableRowColumnBase", &Component::StaticClassInfo(),
                              pc::PropertyTable<B>()
                                  .Boolean(u"AutoSize", &B::AutoSize, pc::FieldSetter<&B::AutoSize>)
                                  .Default(0)
                                  .Take(),
                              nullptr);
  return info;
}

TableColumn::TableColumn(pc::Component* owner) : TableRowColumnBase(owner) {
  TableObject* table = Table();
  // Without a table the built-in default applies, which is why code that creates a detached column
  // sets DefaultCellWidth on it afterwards.
  Component::SetWidth(table ? table->DefaultCellWidth : kTableDefaultCellWidth);
  // The base placed it last; columns stay in front of the rows.
  if (table) SetParent(table);
}

TableColumn::~TableColumn() {
  // A column leaving its table takes one cell out of every row.
  if (TableObject* table = Table()) {
    // Index is a cache that moves leave stale, so it is read afresh from the list. This body runs
    // before the bases are destroyed, while the column is still in its place.
    UpdateIndex();
    table->ColumnsChanged(Index, -1);
  }
}

const ClassInfo& TableColumn::StaticClassInfo() {
  using C = TableColumn;
  static const ClassInfo info(u"TrpTableColumn", &TableRowColumnBase::StaticClassInfo(),
                              pc::PropertyTable<C>()
                                  .Float(u"MinWidth", &C::MinWidth, pc::FieldSetter<&C::MinWidth>)
                                  .Float(u"MaxWidth", &C::MaxWidth, pc::FieldSetter<&C::MaxWidth>)
                                  .Take(),
                              pc::ComponentFactory<TableColumn>());
  return info;
}

// Accepts a table, or null to detach; any other parent is ignored without a message. Attaching
// also puts the column at the end of the column block, which GetColumn and GetRow depend on since
// they address children by position.
void TableColumn::SetParent(Component* parent) {
  auto* table = dynamic_cast<TableObject*>(parent);
  if (parent && !table) return;
  // Leaving a table in a batch moves the cells its batch follows.
  if (TableObject* old = Table(); old && old != parent && old->batch_) old->ForgetSpanCells();
  // Skipped when the parent is already right: the constructor calls with the present parent just
  // to have the column moved.
  if (Parent() != parent) Component::SetParent(parent);
  if (!table) return;
  // In front of the first child that is not a column.
  ObjectsNotifyList& list = table->Objects();
  // The search also stops at this column itself, so one already in the front block stays where it
  // is. With two columns and two rows in the list, a new column appended at 4 finds target 2 and
  // moves there; one already at 1 finds target 1 and does not move.
  const int32_t at = list.IndexOf(this);
  int32_t target = 0;
  while (target < list.Count() && dynamic_cast<TableColumn*>(list.Get(target)) &&
         list.Get(target) != this)
    ++target;
  if (at > target) list.Move(at, target);
  table->countsValid_ = false;
}

// Columns come first among the children, so the list position is the index itself; a row has to
// subtract the column count.
void TableColumn::UpdateIndex() {
  if (TableObject* table = Table()) Index = table->Objects().IndexOf(this);
}

// A negative width is dropped and the old one kept, so a caller that computes widths must not
// assume that the value was taken.
void TableColumn::SetWidth(long double value) {
  if (value >= 0) Component::SetWidth(value);
}

void TableColumn::AssignApperence(Component* source, bool assignChilds) {
  Component::AssignApperence(source);
  auto* from = dynamic_cast<TableColumn*>(source);
  TableObject* fromTable = from ? from->Table() : nullptr;
  TableObject* table = Table();
  if (!assignChilds || !fromTable || !table) return;
  // Both indexes may be stale and are needed to address the cells, so they are renewed before the
  // loop.
  from->UpdateIndex();
  UpdateIndex();
  // Runs over this table's rows. Where the source has fewer rows or cells GetCell gives null and
  // the cell here keeps its look.
  for (int32_t y = 0; y < table->RowCount(); ++y) {
    TableCell* a = fromTable->GetCell(from->Index, y);
    TableCell* b = table->GetCell(Index, y);
    if (a && b) b->AssignApperence(a);
  }
}

CustomTableRow::CustomTableRow(pc::Component* owner) : TableRowColumnBase(owner) {
  TableObject* table = Table();
  Component::SetHeight(table ? table->DefaultCellHeight : kTableDefaultCellHeight);
  // While the base constructors run, the object is not yet a CustomTableRow to a dynamic_cast, so
  // a count taken then would miss it. Dropping the cache here makes the next request count it.
  if (table) table->countsValid_ = false;
}

CustomTableRow::~CustomTableRow() {
  if (TableObject* table = Table()) {
    // The row is still in the list here, so its position and the row count are those before the
    // removal; RowsChanged expects this for a negative delta.
    UpdateIndex();
    table->RowsChanged(Index, -1);
  }
}

const ClassInfo& CustomTableRow::StaticClassInfo() {
  using R = CustomTableRow;
  // The null factory keeps this class from being created by name; TableRow is the one that can be.
  static const ClassInfo info(
      u"TrpCustomTableRow", &TableRowColumnBase::StaticClassInfo(),
      pc::PropertyTable<R>()
          .Float(u"MinHeight", &R::MinHeight, pc::FieldSetter<&R::MinHeight>)
          .Float(u"MaxHeight", &R::MaxHeight, pc::FieldSetter<&R::MaxHeight>)
          .Boolean(u"AllowSplit", &R::AllowSplit, pc::FieldSetter<&R::AllowSplit>)
          .Default(0)
          .Take(),
      nullptr);
  return info;
}

const ClassInfo& TableRow::StaticClassInfo() {
  static const ClassInfo info(u"TrpTableRow", &CustomTableRow::StaticClassInfo(),
                              pc::PropertyTable<TableRow>().Take(),
                              pc::ComponentFactory<TableRow>());
  return info;
}

// Takes a table or null like the column's version, but needs no move: an appended child already
// lies behind the columns, where rows belong.
void CustomTableRow::SetParent(Component* parent) {
  auto* table = dynamic_cast<TableObject*>(parent);
  if (parent && !table) return;
  if (TableObject* old = Table(); old && old != parent && old->batch_) old->ForgetSpanCells();
  Component::SetParent(parent);
  if (table) table->countsValid_ = false;
}

void CustomTableRow::UpdateIndex() {
  if (TableObject* table = Table()) Index = table->Objects().IndexOf(this) - table->ColumnCount();
}

// A row starts at the table's left edge whatever is asked for.
void CustomTableRow::SetLeft(long double) {
  Component::SetLeft(0);
}

// A negative height is ignored and the old one stays.
void CustomTableRow::SetHeight(long double value) {
  if (value >= 0) Component::SetHeight(value);
}

namespace {

// The element as T: a plain cast when its class is exactly T (the common case, and far
// cheaper than a dynamic cast on tables of many cells), else a checked one.
template <typename T>
T* TableElementAs(Component* c) {
  // Classes are told apart by the address of their single ClassInfo, so the comparison needs no
  // names. A null child falls through to the dynamic_cast, which returns null.
  if (c && &c->GetClassInfo() == &T::StaticClassInfo()) return static_cast<T*>(c);
  return dynamic_cast<T*>(c);
}

}  // namespace

// Besides finding the cell this renews its Index. SetColSpan clamps against that Index, so a cell
// should be fetched through here, or have its Index set, before its span is changed.
TableCell* CustomTableRow::GetCell(int32_t index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  auto* cell = TableElementAs<TableCell>(ObjectAt(index));
  if (cell) cell->Index = index;
  return cell;
}

// The cell is appended by its owner; index is just recorded, so a caller that wants it elsewhere
// has to move it in the list.
TableCell* CustomTableRow::CreateTableCell(int32_t index, bool setUniqueName) {
  auto* cell = new TableCell(this);
  cell->Index = index;
  if (setUniqueName) cell->CreateUniqueName();
  return cell;
}

// Works at the end of the row, so the cells that remain keep their index and contents. A negative
// n empties the row: the second test stops the loop at zero.
void CustomTableRow::SetCellCount(int32_t n) {
  while (CellCount() < n) CreateTableCell(CellCount(), true);
  while (CellCount() > n && CellCount() > 0) delete ObjectAt(CellCount() - 1);
}

// Adds or deletes exactly one cell, whatever the size of delta; only its sign matters. Deleting
// past the end of the row does nothing.
void CustomTableRow::InsertDeleteCell(int32_t index, int32_t delta) {
  if (index < 0) return;
  if (delta >= 1) {
    // New cells arrive at the end and are then moved. In a row of four, inserting at 1 creates the
    // cell at 4 and moves it to 1; an index past the end leaves it last.
    TableCell* cell = CreateTableCell(CellCount(), true);
    const int32_t last = CellCount() - 1;
    if (index < last) Objects().Move(last, index);
    cell->Index = std::min(index, last);
  } else if (index < CellCount()) {
    delete ObjectAt(index);
  }
}

// ---- cells

TableCell::TableCell(pc::Component* owner)
    : MemoView(owner), padding_(std::make_unique<report::ContainerPadding>()) {
  GetFrame().SetTyp(kTableCellSides);
}

TableCell::~TableCell() {
  // The table's batch keeps a raw pointer to each spanning cell, so the cell must take itself off
  // that list before it goes, or the next fix-up would reach into freed memory.
  if (spanTracker_) spanTracker_->ForgetSpanCell(this);
  // Children set aside by a division go with the cell.
  DoneSplit();
}

const ClassInfo& TableCell::StaticClassInfo() {
  using C = TableCell;
  static const ClassInfo info(
      u"TrpTableCell", &MemoView::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Integer(u"ColSpan", &C::ColSpan, &C::SetColSpan)
          .Default(1)
          .Integer(u"RowSpan", &C::RowSpan, &C::SetRowSpan)
          .Default(1)
          .Object(u"ContainerPadding",
                  [](C& c) -> pc::Persistent* { return &c.GetContainerPadding(); })
          .StoredWhen([](const C& c) { return !c.GetContainerPadding().IsZero(); })
          .Take(),
      pc::ComponentFactory<TableCell>());
  return info;
}

// A cell lives in a row or nowhere: null detaches it and any other parent is ignored.
void TableCell::SetParent(Component* parent) {
  if (parent && !dynamic_cast<CustomTableRow*>(parent)) return;
  MemoView::SetParent(parent);
}

// The argument is ignored, so a cell cannot be switched off this way. Cells covered by a span are
// marked through SetHidden instead, and UpdateBounds gives them no size.
void TableCell::SetVisible(bool) {
  MemoView::SetVisible(true);
}

Restrictions TableCell::GetRestrictions() const {
  Restrictions r = MemoView::GetRestrictions();
  // Deleting a single cell would leave its row short of one cell per column; cells go with their
  // column or row.
  r.Include(Restriction::DontDelete);
  return r;
}

foundation::RectF TableCell::GetClientArea() const {
  const ContainerPadding& p = *padding_;
  foundation::RectF r{};
  r.Left = p.LeftPading;
  r.Top = p.TopPading;
  // The left padding cancels out, leaving width less right padding: with width 100, left 5 and
  // right 10 this is 5 + 100 - 15 = 90. Nothing is clamped, so paddings wider than the cell give a
  // right edge before the left one.
  r.Right = p.LeftPading + Width() - (p.LeftPading + p.RightPading);
  r.Bottom = p.TopPading + Height() - (p.TopPading + p.BottomPading);
  return r;
}

bool TableCell::IsAcceptAsChild(Component* parent) const {
  return dynamic_cast<CustomTableRow*>(parent) != nullptr;
}

// The control's own rule decides, and null is refused. A table accepts bands and pages as parents,
// so it does not go into a cell.
bool TableCell::IsAcceptControl(Component* control) {
  return control && control->IsAcceptAsChild(this);
}

CustomTableRow* TableCell::ParentRow() const {
  return dynamic_cast<CustomTableRow*>(Parent());
}

TableObject* TableCell::ParentTable() const {
  CustomTableRow* row = ParentRow();
  return row ? row->Table() : nullptr;
}

// Keeps the span at 1 or more and inside the table: with five columns and Index 3, a request for 4
// becomes min(5, 7) - 3 = 2. Index must be current for this, see GetCell.
void TableCell::SetColSpan(int32_t value) {
  value = std::max(value, 1);
  TableObject* table = ParentTable();
  // While loading the columns may not all be there yet, so the value is taken as read;
  // CorrectSpans sets it again later and then the upper limit applies.
  if (table && !IsLoading())
    value = std::max(std::min(table->ColumnCount(), value + Index) - Index, 1);
  colSpan_ = value;
  // A cell that starts to span inside a batch is not among those the batch follows.
  if (value > 1 && !spanTracker_ && table && table->batch_) table->ForgetSpanCells();
}

void TableCell::SetRowSpan(int32_t value) {
  value = std::max(value, 1);
  TableObject* table = ParentTable();
  if (table && !IsLoading()) {
    // A table was found, so the parent row exists. Its Index is the one last stored by GetRow or
    // UpdateIndex, so callers have to refresh it first; the cell's own Index plays no part here.
    const int32_t row = ParentRow()->Index;
    value = std::max(std::min(table->RowCount(), value + row) - row, 1);
  }
  rowSpan_ = value;
  if (value > 1 && !spanTracker_ && table && table->batch_) table->ForgetSpanCells();
}

// ---- the table

TableObject::TableObject(pc::Component* owner) : Stretcheable(owner) {
  // In the designer a new table gets a grid of five by five and its size at once; elsewhere it
  // starts empty.
  if (IsDesigning()) {
    SetColumnCount(5);
    SetRowCount(5);
    UpdateBounds(false);
  }
}

TableObject::~TableObject() {
  destroying_ = true;
  lockCorrectSpans_ = lockObjectsUpdate_ = true;
  // Cells call their tracker from their destructor, so the links back to this table must be cut
  // before it is gone.
  ForgetSpanCells();
  batch_ = false;
  // The thread's list holds raw pointers; without this EndScriptBatches would call into a
  // destroyed table.
  if (scriptBatch_) std::erase(TablesInScriptBatch(), this);
}

const ClassInfo& TableObject::StaticClassInfo() {
  using T = TableObject;
  static const ClassInfo info(
      u"TrpTableObject", &Stretcheable::StaticClassInfo(),
      pc::PropertyTable<T>()
          .Integer(u"ColumnCount", &T::ColumnCount, &T::SetColumnCount)
          .NotStored()
          .Integer(u"RowCount", &T::RowCount, &T::SetRowCount)
          .NotStored()
          .String(u"OnManualBuild", &T::OnManualBuild, pc::FieldSetter<&T::OnManualBuild>)
          .Take(),
      pc::ComponentFactory<TableObject>());
  return info;
}

String TableObject::GetDescription() const {
  (void)kTableMessages;
  return foundation::ResourceString(u"obTable");
}

bool TableObject::IsAcceptAsChild(Component* parent) const {
  return dynamic_cast<Band*>(parent) != nullptr || dynamic_cast<Page*>(parent) != nullptr;
}

void TableObject::Loaded() {
  Stretcheable::Loaded();
  // The elements just read change the counts, and the layout that follows must start from a fresh
  // count.
  countsValid_ = false;
  UpdateBounds(false);
}

void TableObject::Clear() {
  // The former state is put back at the end instead of false, so clearing a table inside a locked
  // section does not unlock it.
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  {
    // The guard covers just the base call: fixing spans for every column and row that goes would
    // be wasted work on cells about to go too.
    BatchFixUpsOff off(*this);
    Stretcheable::Clear();
  }
  ForgetSpanCells();
  lockCorrectSpans_ = locked;
  countsValid_ = false;
}

void TableObject::ObjectListNotify(void* item, pc::ListNotification action) {
  // Columns and rows going to and from the state table between the parts of a print
  // keep their names in the tree's index: they all come back.
  if (!partMoves_) Stretcheable::ObjectListNotify(item, action);
  if (action != pc::ListNotification::Extracted) countsValid_ = false;
}

// Counts on demand and keeps the result until countsValid_ is reset, since nearly every access by
// index asks for it. Children that are neither columns nor rows are left out, yet GetRow goes by
// position, so none may sit in front of the last row.
void TableObject::CountChildren() const {
  if (countsValid_) return;
  columnCount_ = rowCount_ = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    Component* c = ObjectAt(i);
    const ClassInfo& info = c->GetClassInfo();
    if (&info == &TableRow::StaticClassInfo())
      ++rowCount_;
    else if (&info == &TableColumn::StaticClassInfo() || dynamic_cast<TableColumn*>(c))
      ++columnCount_;
    else if (dynamic_cast<CustomTableRow*>(c))
      ++rowCount_;
  }
  countsValid_ = true;
}

int32_t TableObject::ColumnCount() const {
  CountChildren();
  return columnCount_;
}

int32_t TableObject::RowCount() const {
  CountChildren();
  return rowCount_;
}

TableColumn* TableObject::GetColumn(int32_t index) const {
  if (index < 0 || index >= ColumnCount()) return nullptr;
  auto* column = TableElementAs<TableColumn>(ObjectAt(index));
  if (column) column->Index = index;
  return column;
}

// Returns null outside the range. Like GetCell it renews Index, on which SetRowSpan depends.
CustomTableRow* TableObject::GetRow(int32_t index) const {
  if (index < 0 || index >= RowCount()) return nullptr;
  Component* c = ObjectAt(ColumnCount() + index);
  // Compares with TableRow, not with CustomTableRow as TableElementAs would: ordinary rows are
  // exactly TableRow, so they take the cheap path and other row classes the checked one.
  auto* row = c && &c->GetClassInfo() == &TableRow::StaticClassInfo()
                  ? static_cast<TableRow*>(c)
                  : dynamic_cast<CustomTableRow*>(c);
  if (row) row->Index = index;
  return row;
}

// Renews the Index of both the row and the cell, so both span setters can be called on the result.
TableCell* TableObject::GetCell(int32_t x, int32_t y) const {
  CustomTableRow* row = GetRow(y);
  return row ? row->GetCell(x) : nullptr;
}

void TableObject::NotifyDesigner() {
  // The update lock lets a series of changes end in one reload instead of one for each column or
  // row.
  if (lockObjectsUpdate_ || !IsDesigning()) return;
  Report* report = GetReport();
  if (report && report->Designer()) report->Designer()->ReloadObjects(false);
}

// Created without an owner, so it joins no table until InsertColumn attaches it.
TableColumn* TableObject::CreateTableColumn() {
  return new TableColumn(nullptr);
}

CustomTableRow* TableObject::CreateTableRow() {
  return new TableRow(nullptr);
}

void TableObject::AddColumn(TableColumn* column) {
  InsertColumn(ColumnCount(), column);
}

void TableObject::InsertColumn(int32_t index, TableColumn* column) {
  if (index < 0 || !column) return;
  // Detaching first makes the next call append the column anew, also when it was already in this
  // table; its position is then known to be the last of the column block.
  column->SetParent(nullptr);
  column->SetParent(this);
  const int32_t last = ColumnCount() - 1;
  // An index past the end means the last place. With three columns, inserting at 1 attaches the
  // column at 3 and moves it from 3 to 1.
  index = std::min(index, last);
  if (index < last) Objects().Move(last, index);
  column->Index = index;
  // Comes after the column is in place: SetColSpan clamps to the column count, so a full-width
  // span of 3 can only grow to 4 once the fourth column is counted.
  ColumnsChanged(index, 1);
  NotifyDesigner();
}

void TableObject::DeleteColumn(int32_t index) {
  TableColumn* column = GetColumn(index);
  if (!column) return;
  delete column;  // its destructor takes its cells out of the rows
  NotifyDesigner();
}

// The two columns trade places and those between them stay, unlike MoveRow, which shifts the rows
// between.
void TableObject::MoveColumn(int32_t index, int32_t newIndex) {
  const int32_t n = ColumnCount();
  if (index < 0 || newIndex < 0 || index >= n || newIndex >= n || index == newIndex) return;
  Objects().Exchange(index, newIndex);
  for (int32_t y = 0; y < RowCount(); ++y) {
    CustomTableRow* row = GetRow(y);
    // A row may hold fewer cells than there are columns; such a row is left as it is when either
    // cell is missing.
    if (index < row->CellCount() && newIndex < row->CellCount())
      row->Objects().Exchange(index, newIndex);
  }
  MoveSpanCells(true, index, newIndex, true);
  // Spans are clamped again at their new place: in five columns a cell with ColSpan 2 exchanged
  // from 0 to 4 is left with 1. While corrections are locked this waits for a later call.
  CorrectSpans();
}

TableColumn* TableObject::CreateNewColumn(int32_t index) {
  TableColumn* column = CreateTableColumn();
  column->SetWidth(DefaultCellWidth);
  InsertColumn(index, column);
  return column;
}

void TableObject::AddRow(CustomTableRow* row) {
  InsertRow(RowCount(), row);
}

void TableObject::InsertRow(int32_t index, CustomTableRow* row) {
  if (index < 0 || !row) return;
  row->SetParent(nullptr);
  row->SetParent(this);
  const int32_t columns = ColumnCount();
  const int32_t last = RowCount() - 1;
  index = std::min(index, last);
  // Rows are addressed behind the columns. With two columns and three rows, inserting at 0
  // attaches the row as number 3 and moves it from position 5 to 2.
  if (index < last) Objects().Move(columns + last, columns + index);
  row->Index = index;
  // The row may come empty or from a table of another width; here it gets exactly one cell per
  // column.
  row->SetCellCount(columns);
  // The new row is already counted, so a span that grows over it is not clamped back.
  RowsChanged(index, 1);
  NotifyDesigner();
}

void TableObject::DeleteRow(int32_t index) {
  CustomTableRow* row = GetRow(index);
  if (!row) return;
  delete row;  // its destructor shortens the spans reaching it
  NotifyDesigner();
}

void TableObject::MoveRow(int32_t index, int32_t newIndex) {
  const int32_t n = RowCount(), columns = ColumnCount();
  if (index < 0 || newIndex < 0 || index >= n || newIndex >= n || index == newIndex) return;
  // The rows between the two places shift by one, which is why the batch positions below are moved
  // without exchange.
  Objects().Move(columns + index, columns + newIndex);
  MoveSpanCells(false, index, newIndex, false);
  CorrectSpans();
}

CustomTableRow* TableObject::CreateNewRow(int32_t index) {
  CustomTableRow* row = CreateTableRow();
  row->SetHeight(DefaultCellHeight);
  InsertRow(index, row);
  return row;
}

void TableObject::SwapRows(int32_t row1, int32_t row2) {
  const int32_t n = RowCount();
  if (row1 < 0 || row1 >= n || row2 < 0 || row2 >= n || row1 == row2) return;
  const int32_t a = std::min(row1, row2), b = std::max(row1, row2);
  const bool locked = lockCorrectSpans_;
  // Correcting between the two moves would cut spans to fit an order that does not last. Rows 0 1
  // 2 3 with 1 and 3 swapped pass through 0 3 1 2 before they reach 0 3 2 1.
  lockCorrectSpans_ = true;
  MoveRow(b, a);      // b now at a, a at a + 1
  MoveRow(a + 1, b);  // a now at b
  lockCorrectSpans_ = locked;
  CorrectSpans();
}

void TableObject::JoinSelection(int32_t topX, int32_t topY, int32_t bottomX, int32_t bottomY) {
  // Without a designer selection the sentinels cannot be widened.
  if (topX == INT_MAX || topY == INT_MAX || bottomX < 0 || bottomY < 0) return;
  TableCell* cell = GetCell(topX, topY);
  if (!cell) return;
  // The corners are inclusive, so columns 1 to 3 give a span of 3. The covered cells are not
  // hidden here; that happens at the next CorrectSpans, for instance from UpdateBounds.
  cell->SetColSpan(bottomX - topX + 1);
  cell->SetRowSpan(bottomY - topY + 1);
}

// The cells set free stay hidden until the next CorrectSpans.
void TableObject::SplitCell(TableCell* cell) {
  if (!cell) return;
  cell->SetColSpan(1);
  cell->SetRowSpan(1);
}

// Locks do not nest: a second call finds the spanning cells anew and a single unlock ends the
// batch.
void TableObject::LockObjectsUpdate() {
  lockObjectsUpdate_ = true;
  lockCorrectSpans_ = true;
  // The spanning cells are found when the first change needs them.
  ForgetSpanCells();
  batch_ = true;
}

// Only opens the locks; it corrects no spans and tells no designer, so the caller has to see to
// that. It closes a script batch as well, after which EndScriptBatch does nothing.
void TableObject::UnlockObjectsUpdate() {
  lockObjectsUpdate_ = false;
  lockCorrectSpans_ = false;
  ForgetSpanCells();
  batch_ = false;
  countsValid_ = false;
  if (scriptBatch_) {
    scriptBatch_ = false;
    std::erase(TablesInScriptBatch(), this);
  }
}

void TableObject::BeginScriptBatch() {
  // With a batch already open scriptBatch_ stays false, so EndScriptBatch leaves that batch to
  // whoever opened it.
  if (batch_) return;
  LockObjectsUpdate();
  scriptBatch_ = true;
  // A table is on this list exactly while scriptBatch_ is set. EndScriptBatches needs that: a
  // listed table without the flag would never leave the list and its loop would not end.
  TablesInScriptBatch().push_back(this);
}

void TableObject::EndScriptBatch() {
  if (!scriptBatch_) return;
  // Must come first, since CorrectSpans and NotifyDesigner return at once while the locks are set.
  UnlockObjectsUpdate();
  CorrectSpans();
  NotifyDesigner();
}

void TableObject::EndScriptBatches() {
  // One at a time: ending a batch takes its table off the list.
  std::vector<TableObject*>& tables = TablesInScriptBatch();
  while (!tables.empty()) tables.back()->EndScriptBatch();
}

// ---- the spanning cells of a batch

void TableObject::EnsureSpanCells() {
  // A flag of its own is needed because an empty list is also a valid result, for a table without
  // spans.
  if (spanCellsValid_) return;
  ForgetSpanCells();
  const int32_t rows = RowCount();
  for (int32_t y = 0; y < rows; ++y) {
    CustomTableRow* row = GetRow(y);
    for (int32_t x = 0; x < row->CellCount(); ++x) {
      TableCell* cell = row->GetCell(x);
      if (!cell || (cell->ColSpan() <= 1 && cell->RowSpan() <= 1)) continue;
      // The link serves twice: the cell's destructor uses it to leave the list, and the span
      // setters see from it that the cell is already followed.
      cell->spanTracker_ = this;
      spanCells_.push_back({cell, x, y});
    }
  }
  spanCellsValid_ = true;
}

void TableObject::ForgetSpanCells() {
  // Writes to every listed cell, so no entry may outlive its cell; the cell's destructor takes
  // care of that.
  for (const SpanCellAt& at : spanCells_) at.Cell->spanTracker_ = nullptr;
  spanCells_.clear();
  spanCellsValid_ = false;
}

void TableObject::ForgetSpanCell(TableCell* cell) {
  cell->spanTracker_ = nullptr;
  const auto it = std::find_if(spanCells_.begin(), spanCells_.end(),
                               [cell](const SpanCellAt& at) { return at.Cell == cell; });
  if (it != spanCells_.end()) spanCells_.erase(it);
}

// With an insertion at 2 a cell at 2 goes to 3 and one at 1 stays; with a removal at 2 a cell at 3
// goes to 2.
void TableObject::ShiftSpanCells(bool columns, int32_t index, int32_t delta) {
  for (SpanCellAt& at : spanCells_) {
    int32_t& p = columns ? at.X : at.Y;
    // An inserted one pushes those from index on; a removed one pulls those after it
    // (its own cells are forgotten as they go).
    if (delta > 0 ? p >= index : p > index) p += delta;
  }
}

// Repeats on the recorded positions what the list of children went through. Moving 1 to 3 turns 1,
// 2, 3 into 3, 1, 2; an exchange of 1 and 3 leaves 2 alone.
void TableObject::MoveSpanCells(bool columns, int32_t from, int32_t to, bool exchange) {
  if (!batch_) return;
  for (SpanCellAt& at : spanCells_) {
    int32_t& p = columns ? at.X : at.Y;
    if (p == from)
      p = to;
    else if (exchange)
      p = p == to ? from : p;
    else if (from < to && p > from && p <= to)
      --p;
    else if (from > to && p >= to && p < from)
      ++p;
  }
}

void TableObject::ColumnsChanged(int32_t index, int32_t delta) {
  index = std::min(index, ColumnCount());
  const bool batched = batch_ && !batchFixUpsOff_;
  // The spanning cells are located before the rows change, so the recorded positions are the old
  // ones and the shift at the end applies to them once.
  if (batched) EnsureSpanCells();
  for (int32_t y = 0; y < RowCount(); ++y) {
    CustomTableRow* row = GetRow(y);
    // Cells are added or removed even while corrections are locked, as every row needs one per
    // column; only the span fix-ups below can be put off.
    row->InsertDeleteCell(index, delta);
    if (lockCorrectSpans_ || batch_) continue;
    // Only cells to the left can reach over the changed column. A cell at 1 with ColSpan 3 covers
    // 1 to 3: inserting at 2 makes it 4, inserting at 4 leaves it, since 1 + 3 is not above 4.
    for (int32_t x = 0; x < index && x < row->CellCount(); ++x) {
      TableCell* cell = row->GetCell(x);
      if (cell->Name().empty()) cell->CreateUniqueName();
      if (x + cell->ColSpan() > index) cell->SetColSpan(cell->ColSpan() + delta);
    }
  }
  if (!batch_) return;
  // The same rule on the spanning cells alone: only a cell that spans can reach past
  // its own column.
  if (batched)
    for (const SpanCellAt& at : spanCells_)
      if (at.X < index && at.X + at.Cell->ColSpan() > index) {
        // These cells were not fetched through GetCell, so the Index that SetColSpan clamps with
        // is set by hand. Being tracked, they do not make the setter clear the list this loop runs
        // over.
        at.Cell->Index = at.X;
        at.Cell->SetColSpan(at.Cell->ColSpan() + delta);
      }
  // Also done with the fix-ups off, so that a list found earlier keeps matching the rows.
  ShiftSpanCells(true, index, delta);
}

void TableObject::RowsChanged(int32_t index, int32_t delta) {
  if (batch_) {
    index = std::min(index, RowCount());
    // An inserted row is in place already: cells found now sit where they belong.
    const bool foundNow = !spanCellsValid_ && !batchFixUpsOff_;
    if (!batchFixUpsOff_) {
      EnsureSpanCells();
      for (const SpanCellAt& at : spanCells_)
        if (at.Y < index && at.Y + at.Cell->RowSpan() > index) {
          // SetRowSpan clamps with the row's Index, which nothing has refreshed on this path.
          at.Cell->ParentRow()->Index = at.Y;
          at.Cell->SetRowSpan(at.Cell->RowSpan() + delta);
        }
    }
    // Cells found just now before a removal still need the shift, as the leaving row is in its
    // place when its destructor calls.
    if (!(foundNow && delta > 0)) ShiftSpanCells(false, index, delta);
    return;
  }
  // Unlike columns, a changed row leaves the other rows' cells in place, so with corrections
  // locked there is nothing to do.
  if (lockCorrectSpans_) return;
  index = std::min(index, RowCount());
  // Only rows above the changed one can reach it. A cell in row 1 with RowSpan 3 covers rows 1 to
  // 3, so removing row 2 leaves it with 2.
  for (int32_t y = 0; y < index; ++y) {
    CustomTableRow* row = GetRow(y);
    for (int32_t x = 0; x < row->CellCount(); ++x) {
      TableCell* cell = row->GetCell(x);
      if (y + cell->RowSpan() > index) cell->SetRowSpan(cell->RowSpan() + delta);
    }
  }
}

namespace {

// Takes over font, frame and fill; text, spans and padding stay as they are.
void CopyCellAppearance(TableCell& to, const TableCell& from) {
  to.SetFont(from.Font());
  to.SetFrame(from.GetFrame());
  to.SetFill(from.Fill());
}

}  // namespace

void TableObject::SetColumnCount(int32_t n) {
  n = std::max(n, 0);
  const bool lockedSpans = lockCorrectSpans_, lockedUpdate = lockObjectsUpdate_;
  // Each column added or deleted below would otherwise correct spans and reload the designer by
  // itself; the single notification comes after the locks are put back.
  lockCorrectSpans_ = lockObjectsUpdate_ = true;
  BatchFixUpsOff off(*this);
  const int32_t delta = n - ColumnCount();
  for (int32_t i = 0; i < delta; ++i) {
    TableColumn* column = CreateTableColumn();
    column->SetWidth(DefaultCellWidth);
    AddColumn(column);
    column->CreateUniqueName();
    const int32_t at = ColumnCount() - 1;
    // The first column has no neighbour to copy from. Both cells exist in every row, since
    // AddColumn has just given each row its cell.
    if (CopyAppearance && at >= 1)
      for (int32_t y = 0; y < RowCount(); ++y)
        CopyCellAppearance(*GetCell(at, y), *GetCell(at - 1, y));
  }
  while (ColumnCount() > n) delete GetColumn(ColumnCount() - 1);
  // The lock and the guard kept the deletions from touching any span, so the cells that reach past
  // the new edge are dealt with here.
  if (delta < 0)
    for (int32_t y = 0; y < RowCount(); ++y) {
      CustomTableRow* row = GetRow(y);
      for (int32_t x = 0; x < row->CellCount(); ++x) {
        TableCell* cell = row->GetCell(x);
        if (x + cell->ColSpan() > ColumnCount()) cell->SetColSpan(cell->ColSpan() + delta);
      }
    }
  lockCorrectSpans_ = lockedSpans;
  lockObjectsUpdate_ = lockedUpdate;
  NotifyDesigner();
}

void TableObject::SetRowCount(int32_t n) {
  n = std::max(n, 0);
  const bool lockedSpans = lockCorrectSpans_, lockedUpdate = lockObjectsUpdate_;
  lockCorrectSpans_ = lockObjectsUpdate_ = true;
  // Held in an optional so that it can end before the function does: the RowsChanged call further
  // down needs the fix-ups on.
  std::optional<BatchFixUpsOff> off(std::in_place, *this);
  const int32_t delta = n - RowCount();
  for (int32_t i = 0; i < delta; ++i) {
    CustomTableRow* row = CreateTableRow();
    row->SetHeight(DefaultCellHeight);
    AddRow(row);
    row->CreateUniqueName();
    const int32_t at = RowCount() - 1;
    if (CopyAppearance && at >= 1)
      for (int32_t x = 0; x < ColumnCount(); ++x)
        CopyCellAppearance(*GetCell(x, at), *GetCell(x, at - 1));
  }
  while (RowCount() > n) delete GetRow(RowCount() - 1);
  off.reset();
  lockCorrectSpans_ = lockedSpans;
  lockObjectsUpdate_ = lockedUpdate;
  // Must follow the release of the guard and of the lock, because RowsChanged skips the spans
  // while either holds. A caller's own lock is still respected.
  if (delta < 0) RowsChanged(n, delta);
  NotifyDesigner();
}

void TableObject::CorrectSpans() {
  if (lockCorrectSpans_) return;
  const int32_t columns = ColumnCount(), rows = RowCount();
  // Setting a span to its own value is not idle: the setter clamps it to the present size of the
  // table. All cells are shown again before the next pass hides any, since within a single pass a
  // cell just covered would be uncovered when its turn came.
  for (int32_t x = 0; x < columns; ++x)
    for (int32_t y = 0; y < rows; ++y)
      if (TableCell* cell = GetCell(x, y)) {
        cell->SetColSpan(cell->ColSpan());
        cell->SetRowSpan(cell->RowSpan());
        cell->SetHidden(false);
      }
  std::vector<TableSpan> spans;
  // A cell hidden by an earlier span is skipped, so its own span has no effect though its value is
  // kept. If (0,0) has ColSpan 2 and (1,0) has RowSpan 2, the first hides (1,0), and (1,1) stays
  // visible.
  for (int32_t x = 0; x < columns; ++x)
    for (int32_t y = 0; y < rows; ++y) {
      TableCell* cell = GetCell(x, y);
      if (!cell || cell->Hidden() || (cell->ColSpan() <= 1 && cell->RowSpan() <= 1)) continue;
      // The last two values lie one past the span: a cell at column 1, row 0 with ColSpan 2 and
      // RowSpan 1 is stored as 1, 0, 3, 1.
      spans.push_back({x, y, x + cell->ColSpan(), y + cell->RowSpan()});
      for (int32_t i = x; i < x + cell->ColSpan(); ++i)
        for (int32_t j = y; j < y + cell->RowSpan(); ++j)
          if (TableCell* covered = GetCell(i, j); covered && covered != cell)
            covered->SetHidden(true);
    }
  // The receiver is served once and then dropped, so whoever wants the spans must set it before
  // each correction.
  if (spanList_) *spanList_ = std::move(spans);
  spanList_ = nullptr;
}

void TableObject::UpdateBounds(bool isDesigning) {
  // An open script batch keeps CorrectSpans locked, and the layout needs the corrected spans, so
  // the batch ends here.
  EndScriptBatch();
  Stretcheable::UpdateBounds(isDesigning);
  if (isDesigning) return;
  CorrectSpans();
  const int32_t columns = ColumnCount(), rows = RowCount();
  long double x = 0, y = 0;
  for (int32_t c = 0; c < columns; ++c) {
    TableColumn* column = GetColumn(c);
    column->SetLeft(x);
    // Starts again for every column, so each pass sets the same row tops and ends with the full
    // height of the table.
    y = 0;
    for (int32_t r = 0; r < rows; ++r) {
      CustomTableRow* row = GetRow(r);
      row->Component::SetTop(y);
      if (TableCell* cell = row->GetCell(c)) {
        long double w = 0, h = 0;
        // A spanning cell gets the sum of what it covers: with widths 20, 30 and 40, a cell at 1
        // with ColSpan 2 is 70 wide. The column limit matters when corrections are locked and a
        // span may still reach past the edge.
        for (int32_t i = c; i < c + cell->ColSpan() && i < columns; ++i) w += GetColumn(i)->Width();
        for (int32_t j = r; j < r + cell->RowSpan() && j < rows; ++j) h += GetRow(j)->Height();
        // A covered cell takes no room because the spanning one is drawn over its place; in print
        // a cell that is not printable collapses too, while its column and row keep their size.
        if (cell->Hidden() || (IsPrinting() && !cell->Printable())) w = h = 0;
        cell->UnlockAnchorsUpdate();
        // The top is 0 because a cell is placed relative to its row.
        cell->SetBounds(x, 0, w, h);
        cell->LockAnchorsUpdate();
      }
      y += row->Height();
    }
    x += column->Width();
  }
  // Without columns the inner loop never runs, so rows are not measured and the table has no
  // height.
  if (columns == 0) y = 0;
  // The flag and the anchor lock surround the table's own resize, which here follows from its
  // contents instead of driving them.
  boundsUpdating_ = true;
  LockAnchorsUpdate();
  Stretcheable::SetWidth(x);
  Stretcheable::SetHeight(y);
  UnlockAnchorsUpdate();
  boundsUpdating_ = false;
  // Columns take the full height and rows the full width, so this has to wait until both sums are
  // known.
  for (int32_t c = 0; c < columns; ++c) GetColumn(c)->Component::SetHeight(y);
  for (int32_t r = 0; r < rows; ++r) GetRow(r)->Component::SetWidth(x);
}

void TableObject::SetTableWidth(long double value) {
  const int32_t n = ColumnCount();
  if (n == 0) return;
  // The difference is shared equally, not in proportion: going from 100 to 120 with four columns
  // adds 5 to each. When shrinking, a column that would fall below zero keeps its width, so the
  // table can end up wider than asked.
  const long double step = (value - Width()) / n;
  for (int32_t c = 0; c < n; ++c) GetColumn(c)->SetWidth(GetColumn(c)->Width() + step);
  UpdateBounds(false);
}

void TableObject::SetTableHeight(long double value) {
  const int32_t n = RowCount();
  if (n == 0) return;
  // Works as for the width, with the same effect of rows that refuse a negative height.
  const long double step = (value - Height()) / n;
  for (int32_t r = 0; r < n; ++r) GetRow(r)->SetHeight(GetRow(r)->Height() + step);
  UpdateBounds(false);
}

// ---- the template schema

namespace {

// What a table's element holds beyond its attributes: its columns, then its rows, each
// with its cells, each cell with the report objects placed in it.
class TableSchemaExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpTableExtension"; }
  const pc::ClassInfo& GetClassType() const override { return TableObject::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, foundation::XMLItem* node,
                                const pc::ClassInfo&, StringView) const override {
    using Kind = XSDNodeName;
    auto element = [](foundation::XMLItem* derivation) {
      return XSDHelper::GetNodeParent(Kind::rfXSNodeElement, derivation);
    };
    foundation::XMLItem* seq = XSDHelper::CreateNode(Kind::rfXSNodeSequence, nullptr);
    // Inserted in front because XML Schema wants the content model of a complex type before its
    // attributes.
    node->InsertItem(0, seq);
    builder.AddClassType(&TableColumn::StaticClassInfo(), nullptr, u"");
    builder.AddClassType(&TableRow::StaticClassInfo(), nullptr, u"");
    builder.AddClassType(&TableCell::StaticClassInfo(), nullptr, u"");
    XSDHelper::SetOccursForElement(
        XSDHelper::CreateElement(u"TrpTableColumn", u"TrpTableColumn", u"", seq), 0, -1);
    foundation::XMLItem* row = XSDHelper::CreateComplexTypeElement(
        u"TrpTableRow", u"TrpTableRow", u"", XSDTypeExtension::teXSDExtension, seq);
    XSDHelper::SetOccursForElement(element(row), 0, -1);
    // Nested inside the row's own sequence, so cells are described as children of a row and not of
    // the table.
    foundation::XMLItem* cell = XSDHelper::CreateComplexTypeElement(
        u"TrpTableCell", u"TrpTableCell", u"", XSDTypeExtension::teXSDExtension,
        XSDHelper::CreateNode(Kind::rfXSNodeSequence, row));
    XSDHelper::SetOccursForElement(element(cell), 0, -1);
    foundation::XMLItem* choice =
        XSDHelper::CreateChoice(XSDHelper::CreateNode(Kind::rfXSNodeSequence, cell), -1, u"");
    std::vector<const pc::ClassInfo*> done;
    // Reads the registry as it stands at the time of the call, so classes registered later are
    // missing from the schema.
    for (const ReportObjectClass& entry : ReportObjectClasses()) {
      const pc::ClassInfo* cls = entry.Info;
      // Tables are left out since a cell does not accept them. The done list keeps a class
      // registered under several entries from being declared twice in the same choice.
      if (!cls || cls == &TableObject::StaticClassInfo() ||
          !cls->InheritsFrom(View::StaticClassInfo()) ||
          std::find(done.begin(), done.end(), cls) != done.end())
        continue;
      done.push_back(cls);
      foundation::XMLItem* type = builder.AddClassType(cls, nullptr, u"");
      if (!type) continue;
      // A class without properties of its own is described by its parent's type.
      const String typeName =
          builder.FindComplexType(cls->Name())
              ? cls->Name()
              : XSDHelper::GetNodeParent(Kind::rfXSNodeComplexType, type)->GetProp(u"name");
      XSDHelper::SetOccursForElement(XSDHelper::CreateElement(cls->Name(), typeName, u"", choice),
                                     0, -1);
    }
  }
};

const TableSchemaExtension& TableSchema() {
  // A static object, so the reference handed to the extension registry stays valid after
  // registration returns.
  static const TableSchemaExtension extension;
  return extension;
}

}  // namespace

void RegisterTableObjects() {
  XSDSchemeExtensions::AddExtension(TableSchema());
  pc::RegisterClass(TableObject::StaticClassInfo());
  pc::RegisterClass(TableColumn::StaticClassInfo());
  pc::RegisterClass(TableRow::StaticClassInfo());
  pc::RegisterClass(TableCell::StaticClassInfo());
  // Only the table is offered as a report object of its own; columns, rows and cells are
  // registered as classes so that they can be created by name.
  RegisterReportObject({.Info = &TableObject::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
