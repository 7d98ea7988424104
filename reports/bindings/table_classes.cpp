// The table module: the pagination and band-type enumerations, the cell, column, row and
// table classes, and one dispatch per class from the upper-cased member name to the
// table's operation of the same name.
#include "reports/bindings/table_classes.h"

#include <algorithm>
#include <memory>

#include "reports/foundation/variant_rules.h"
#include "reports/objects/table_builder.h"
#include "reports/objects/table_object.h"
#include "reports/script/bindings.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

using core::Variant;
using script::CallMethodEvent;
using script::HostObject;
using Params = std::vector<Variant>;

// A missing argument reads as 0, which lets the dispatch below ask for arguments the script left
// out. PrintRows declares Index = 0, so a call without arguments gives the same index whether or
// not the default has been filled in.
int32_t TableIntParam(const Params& p, size_t i) {
  return i < p.size() ? static_cast<int32_t>(foundation::VarToInt64(p[i])) : 0;
}

// The result is null when the argument is absent or the object is of another class than T. Callers
// pass it to the table's operation without a test of their own, so those operations are the ones
// that meet the null.
template <typename T>
T* TableObjectParam(const Params& p, size_t i) {
  return i < p.size() ? dynamic_cast<T*>(script::ObjectOfValue(p[i])) : nullptr;
}

// A null object reaches the script as the integer 0, the same value that an unknown member
// returns.
Variant TableRef(HostObject* o) {
  return o ? script::ValueOfObject(o) : Variant(0);
}

// The object's runtime class picks a block, then the member name is compared exactly, so a new
// entry must be spelled in upper case. The builder and cell blocks end with their own return,
// which keeps a name they don't know from being tried against the table. A getter of an indexed
// property arrives here too, as the property name followed by .GET.
Variant TableCall(HostObject* o, const String& method, Params& p) {
  if (auto* builder = dynamic_cast<CustomTableBuilder*>(o)) {
    // The range test keeps a number outside the enumeration from being cast. PrintRow(2) and
    // PrintRow(2, 7) both print row 2 as tbData: the absent argument reads as 0, and 7 fails the
    // test. The upper bound 4 must follow the five names that TableModule declares for
    // TrpTableBandType.
    const auto band = [&p] {
      const int32_t v = TableIntParam(p, 1);
      return v >= 0 && v <= 4 ? static_cast<TableBandType>(v) : TableBandType::tbData;
    };
    if (method == u"PRINTROW")
      builder->PrintRow(TableIntParam(p, 0), band());
    else if (method == u"PRINTCOLUMN")
      builder->PrintColumn(TableIntParam(p, 0), band());
    else if (method == u"PRINTROWS")
      builder->PrintRows(TableIntParam(p, 0));
    else if (method == u"PRINTCOLUMNS")
      builder->PrintColumns(TableIntParam(p, 0));
    else if (method == u"PAGEBREAK")
      builder->PageBreak();
    else if (method == u"COLUMNCOUNT")
      return Variant(builder->ColumnCount());
    else if (method == u"ROWCOUNT")
      return Variant(builder->RowCount());
    else if (method == u"CELLDATA.GET")
      return TableRef(builder->GetCellData(TableIntParam(p, 0), TableIntParam(p, 1)));
    // Reached by the procedures, which have no result, and by names that match nothing.
    return Variant(0);
  }
  if (auto* cell = dynamic_cast<TableCell*>(o)) {
    if (method == u"PARENTTABLE") return TableRef(cell->ParentTable());
    if (method == u"PARENTROW") return TableRef(cell->ParentRow());
    return Variant(0);
  }
  // BuiltTableRow is tested before CustomTableRow so that a row which is both answers with its
  // bound cell. TableGet keeps the same order for the cell count. Names other than CELLS.GET drop
  // out of this chain to the shared row and column block, where ParentTable is answered.
  if (auto* built = dynamic_cast<BuiltTableRow*>(o)) {
    if (method == u"CELLS.GET") return TableRef(built->BoundCell(TableIntParam(p, 0)));
  } else if (auto* row = dynamic_cast<CustomTableRow*>(o)) {
    if (method == u"CELLS.GET") return TableRef(row->GetCell(TableIntParam(p, 0)));
  }
  if (auto* base = dynamic_cast<TableRowColumnBase*>(o)) {
    if (method == u"PARENTTABLE") return TableRef(base->Table());
    return Variant(0);
  }
  auto* table = dynamic_cast<TableObject*>(o);
  if (!table) return Variant(0);
  // Both numbers are read before the method is known, and 0 stands in for an absent one. Where the
  // first argument is an object, as for ADDCOLUMN or SPLITCELL, a goes unused and the object is
  // fetched through TableObjectParam.
  const int32_t a = TableIntParam(p, 0), b = TableIntParam(p, 1);
  // A script's changes of the structure are one batch until its run ends.
  static const std::u16string_view kStructural[] = {
      u"CREATENEWCOLUMN", u"CREATENEWROW", u"ADDCOLUMN", u"INSERTCOLUMN", u"MOVECOLUMN",
      u"DELETECOLUMN",    u"ADDROW",       u"INSERTROW", u"SWAPROWS",     u"DELETEROW"};
  // The batch has to open before the change below is made. It is opened only while a script runs,
  // because the handler that closes it, set in RegisterReportTableClasses, fires at the end of a
  // run. Each structural call in a run asks for the batch again. A new operation that alters rows
  // or columns needs its name in kStructural as well as a branch below.
  if (script::ScriptRunning() &&
      std::find(std::begin(kStructural), std::end(kStructural), method) != std::end(kStructural))
    table->BeginScriptBatch();
  if (method == u"CREATENEWCOLUMN") return TableRef(table->CreateNewColumn(a));
  if (method == u"CREATENEWROW") return TableRef(table->CreateNewRow(a));
  if (method == u"ADDCOLUMN")
    table->AddColumn(TableObjectParam<TableColumn>(p, 0));
  else if (method == u"INSERTCOLUMN")
    table->InsertColumn(a, TableObjectParam<TableColumn>(p, 1));
  else if (method == u"MOVECOLUMN")
    table->MoveColumn(a, b);
  else if (method == u"DELETECOLUMN")
    table->DeleteColumn(a);
  else if (method == u"ADDROW")
    table->AddRow(TableObjectParam<CustomTableRow>(p, 0));
  else if (method == u"INSERTROW")
    table->InsertRow(a, TableObjectParam<CustomTableRow>(p, 1));
  else if (method == u"SWAPROWS")
    table->SwapRows(a, b);
  else if (method == u"DELETEROW")
    table->DeleteRow(a);
  else if (method == u"UPDATEBOUNDS")
    table->UpdateBounds(false);
  else if (method == u"JOINSELECTION")
    table->JoinSelection(a, b, TableIntParam(p, 2), TableIntParam(p, 3));
  else if (method == u"SPLITCELL")
    table->SplitCell(TableObjectParam<TableCell>(p, 0));
  else if (method == u"CELLS")
    return TableRef(table->GetCell(a, b));
  else if (method == u"COLUMNS.GET")
    return TableRef(table->GetColumn(a));
  else if (method == u"ROWS.GET")
    return TableRef(table->GetRow(a));
  return Variant(0);
}

// Blocks for the builder and the cell data return on their own, while the row and column tests
// also check the name. A row asked for INDEX therefore passes over the CELLCOUNT tests and is
// answered by the base class block.
Variant TableGet(HostObject* o, const String& name) {
  if (auto* builder = dynamic_cast<CustomTableBuilder*>(o)) {
    if (name == u"PAGINATIONORDER")
      return Variant(static_cast<int32_t>(builder->PaginationOrder()));
    if (name == u"PRINTINGROWINDEX") return Variant(builder->PrintingRowIndex());
    if (name == u"PRINTINGCOLUMNINDEX") return Variant(builder->PrintingColumnIndex());
    return Variant(0);
  }
  if (auto* data = dynamic_cast<CellData*>(o)) {
    if (name == u"COLSPAN") return Variant(data->ColSpan);
    if (name == u"ROWSPAN") return Variant(data->RowSpan);
    // The stored variant is returned with its own type; TEXT gives the string form from the data
    // object instead.
    if (name == u"VALUE") return data->Value;
    if (name == u"TEXT") return Variant(data->Text());
    return Variant(0);
  }
  if (auto* built = dynamic_cast<BuiltTableRow*>(o); built && name == u"CELLCOUNT")
    return Variant(built->DataCount());
  if (auto* row = dynamic_cast<CustomTableRow*>(o); row && name == u"CELLCOUNT")
    return Variant(row->CellCount());
  if (auto* base = dynamic_cast<TableRowColumnBase*>(o); base && name == u"INDEX") {
    // Index is a plain field, so it is refreshed before it is read; without this call the script
    // could see the position held before rows or columns were moved.
    base->UpdateIndex();
    return Variant(base->Index);
  }
  if (auto* table = dynamic_cast<TableObject*>(o)) {
    if (name == u"TABLEHEIGHT") return Variant(static_cast<double>(table->TableHeight()));
    if (name == u"TABLEWIDTH") return Variant(static_cast<double>(table->TableWidth()));
    if (name == u"TABLEBUILDER") return TableRef(table->TableBuilder());
  }
  return Variant(0);
}

// Names without a branch are ignored silently, as are objects that are neither a builder, cell
// data nor a table.
void TableSet(HostObject* o, const String& name, const Variant& v) {
  if (auto* builder = dynamic_cast<CustomTableBuilder*>(o)) {
    // Wrapping the value in a one-element list lets a property use the same integer conversion as
    // a method argument.
    const int32_t order = TableIntParam({v}, 0);
    // A number outside 0 to 2 leaves the current order as it was: assigning 3 does nothing. The
    // bound matches the three names declared for TrpTablePagination and must grow with them.
    if (name == u"PAGINATIONORDER" && order >= 0 && order <= 2)
      builder->SetPaginationOrder(static_cast<TablePagination>(order));
    return;
  }
  if (auto* data = dynamic_cast<CellData*>(o)) {
    // Spans are held at 1 or more, so an assigned 0 or -2 is stored as 1, meaning the cell covers
    // just itself.
    if (name == u"COLSPAN") data->ColSpan = std::max(TableIntParam({v}, 0), 1);
    if (name == u"ROWSPAN") data->RowSpan = std::max(TableIntParam({v}, 0), 1);
    if (name == u"VALUE") data->Value = v;
    if (name == u"TEXT") data->SetText(foundation::VarToText(v));
    return;
  }
  auto* table = dynamic_cast<TableObject*>(o);
  if (!table) return;
  double d = 0;
  // The integer conversion is only the fallback, so that fractions survive: 12.5 is taken as a
  // double and keeps its half, while a value that can't be read as a double goes through
  // VarToInt64 and comes out whole.
  if (!v.TryAsDouble(d)) d = static_cast<double>(foundation::VarToInt64(v));
  if (name == u"TABLEHEIGHT") table->SetTableHeight(d);
  if (name == u"TABLEWIDTH") table->SetTableWidth(d);
}

// One handler serves the methods and indexed properties of every class here, since TableCall sorts
// them out by the object's own type. The second argument is not used. A member declared below
// without a matching branch would still be callable and give 0.
const CallMethodEvent kTableCall = [](HostObject* o, const String&, const String& m, Params& p) {
  return TableCall(o, m, p);
};
const script::GetValueEvent kTableGet = [](HostObject* o, const String&, const String& n) {
  return TableGet(o, n);
};
const script::SetValueEvent kTableSet = [](HostObject* o, const String&, const String& n,
                                           const Variant& v) { TableSet(o, n, v); };

// All declarations are made in the constructor, once for each script the module is created for.
// The texts given here are what scripts can name; the behaviour lies in TableCall, TableGet and
// TableSet, and the two sides are linked only by spelling.
class TableModule : public script::RTTIModule {
 public:
  explicit TableModule(script::Script& s) : RTTIModule(s) {
    // The order of the names fixes their numbers, counted from 0, and the casts in TableCall and
    // TableSet rely on it: tpDownThenAcross is 1 and tbFooter is 2. Reordering a list here without
    // the C++ enumeration would change what a script asks for.
    s.AddEnum(u"TrpTablePagination",
              u"tpAcrossThenDown, tpDownThenAcross, tpDownThenAcrossWrapped");
    s.AddEnum(u"TrpTableBandType",
              u"tbData, tbHeader, tbFooter, tbAggregateFooter, tbLocalAggregateFooter");
    // AddClass hands back a pointer that is tested before members are added, here and for the
    // other classes with members.
    if (script::ClassVariable* c = s.AddClass(TableCell::StaticClassInfo(), u"TrpCustomMemoView")) {
      c->AddMethod(u"function ParentTable: TrpTableObject", kTableCall);
      c->AddMethod(u"function ParentRow: TrpTableRow", kTableCall);
    }
    if (script::ClassVariable* c = s.AddClass(u"TrpCellData", u"TObject")) {
      c->AddProperty(u"ColSpan", u"Integer", kTableGet, kTableSet);
      c->AddProperty(u"RowSpan", u"Integer", kTableGet, kTableSet);
      c->AddProperty(u"Value", u"Variant", kTableGet, kTableSet);
      c->AddProperty(u"Text", u"String", kTableGet, kTableSet);
    }
    if (script::ClassVariable* c = s.AddClass(u"TrpCustomTableBuilder", u"TPersistent")) {
      for (const char16_t* m :
           {u"procedure PrintRow(Index: Integer; TableBandType: TrpTableBandType = tbData)",
            u"procedure PrintRows(Index: Integer = 0)",
            u"procedure PrintColumn(Index: Integer; TableBandType: TrpTableBandType = tbData)",
            u"procedure PrintColumns(Index: Integer = 0)", u"procedure PageBreak",
            u"function ColumnCount: Integer", u"function RowCount: Integer"})
        c->AddMethod(m, kTableCall);
      // Reading CellData[x, y] calls kTableCall with the name CELLDATA.GET and the two indexes as
      // its arguments.
      c->AddIndexProperty(u"CellData", u"Integer,Integer", u"TrpCellData", kTableCall, true);
      c->AddProperty(u"PaginationOrder", u"TrpTablePagination", kTableGet, kTableSet);
      // A null setter marks the property as having no write handler; TableSet has no branch for it
      // either.
      c->AddProperty(u"PrintingRowIndex", u"Integer", kTableGet, nullptr);
      c->AddProperty(u"PrintingColumnIndex", u"Integer", kTableGet, nullptr);
    }
    // Both builders answer to the declarations of their base.
    s.AddClass(u"TrpResultTableBuilder", u"TrpCustomTableBuilder");
    // The common base is declared ahead of TableColumn and TableRow, which name it as their
    // ancestor and take ParentTable and Index from it.
    if (script::ClassVariable* c =
            s.AddClass(TableRowColumnBase::StaticClassInfo(), u"TrpComponent")) {
      c->AddMethod(u"function ParentTable: TrpTableObject", kTableCall);
      c->AddProperty(u"Index", u"Integer", kTableGet, nullptr);
    }
    s.AddClass(TableColumn::StaticClassInfo(), u"TrpTableRowColumnBase");
    if (script::ClassVariable* c =
            s.AddClass(TableRow::StaticClassInfo(), u"TrpTableRowColumnBase")) {
      c->AddProperty(u"CellCount", u"Integer", kTableGet, nullptr);
      c->AddIndexProperty(u"Cells", u"Integer", u"TrpTableCell", kTableCall, true);
    }
    if (script::ClassVariable* c = s.AddClass(TableObject::StaticClassInfo(), u"TrpStretcheable")) {
      for (const char16_t* m :
           {u"function CreateNewColumn(Index: Integer): TrpTableColumn",
            u"function CreateNewRow(Index: Integer): TrpTableRow",
            u"procedure AddColumn(Value: TrpTableColumn)",
            u"procedure InsertColumn(Index: Integer; Value: TrpTableColumn)",
            u"procedure MoveColumn(Index, NewIndex: Integer)",
            u"procedure DeleteColumn(Index: Integer)", u"procedure AddRow(Value: TrpTableRow)",
            u"procedure InsertRow(Index: Integer; Value: TrpTableRow)",
            u"procedure SwapRows(Row1, Row2: Integer)", u"procedure DeleteRow(Index: Integer)",
            u"procedure UpdateBounds;",
            u"procedure JoinSelection(TopX: Integer; TopY: Integer; BottomX: Integer; BottomY: "
            u"Integer)",
            u"procedure SplitCell(aCell: TrpTableCell)",
            u"function Cells(X, Y: Integer): TrpTableCell"})
        c->AddMethod(m, kTableCall);
      c->AddIndexProperty(u"Columns", u"Integer", u"TrpTableColumn", kTableCall, true);
      c->AddIndexProperty(u"Rows", u"Integer", u"TrpTableRow", kTableCall, true);
      c->AddProperty(u"TableHeight", u"Extended", kTableGet, kTableSet);
      c->AddProperty(u"TableWidth", u"Extended", kTableGet, kTableSet);
      c->AddProperty(u"TableBuilder", u"TrpCustomTableBuilder", kTableGet, nullptr);
    }
  }
};

}  // namespace

// The address of key identifies this module in both registrations; its value is never read. Being
// static, it keeps one address for the whole process. The run-end handler is the counterpart of
// BeginScriptBatch in TableCall: without it the batches opened by a script would not be closed
// from here. The second registration stores a factory, so the classes are declared when a script
// asks for its modules and not at this call.
void RegisterReportTableClasses() {
  static const char key = 0;
  script::AddScriptRunEndHandler(&key, [] { TableObject::EndScriptBatches(); });
  script::AddRTTIModule(&key, [](script::Script& s) { return std::make_unique<TableModule>(s); });
}

}  // namespace qv::report::bindings
