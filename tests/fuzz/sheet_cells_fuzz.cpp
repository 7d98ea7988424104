// The worksheet's native records: cell records (values, strings and formulas kept as
// text), defined-name records, formula text records, hyperlink lists and container records
// (a kind byte, then the record) read into a workbook at a stream version, then resolved
// and calculated; the hyperlinks are styled, looked up, written back and freed; rows and
// cells are inserted and deleted under the containers, whose bounds are taken and set
// again. A damaged record may only raise the spreadsheet's errors.
#include "core/stream.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size < 2 || size > 64 * 1024) return 0;
  const int32_t version = 1 + data[0] % sheet::kNativeStreamVersion;
  qv::core::ReadOnlyMemoryStream stream(std::span<const uint8_t>(data + 1, size - 1));
  sheet::Reader reader(stream, version);
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView* view = book.ActiveSheetAsTable();
  sheet::SpreadSheetFormulaAsTextInfoList formulas(&book);
  // A small budget for the cells shared records fill keeps each run quick; the limit
  // itself is what is exercised.
  formulas.MaxCells = 10000;
  try {
    book.BeginUpdate();
    try {
      while (reader.BytesLeft() > 0) {
        const uint8_t kind = reader.ReadByte() % 5;
        if (kind == 4) {
          static const sheet::SpreadSheetContainerClass kKinds[] = {
              &sheet::SpreadSheetShapeContainer::CreateInstance,
              &sheet::SpreadSheetPictureContainer::CreateInstance,
              &sheet::SpreadSheetCommentContainer::CreateInstance,
              &sheet::SpreadSheetTextBoxContainer::CreateInstance};
          sheet::SpreadSheetContainer* c = view->Containers().Add(kKinds[reader.ReadByte() % 4]);
          c->LoadFromStream(reader);
          continue;
        }
        if (kind == 1) {
          book.DefinedNames().AddFromStream(reader);
          continue;
        }
        if (kind == 3) {
          view->Hyperlinks().LoadFromStream(reader);
          continue;
        }
        const int32_t row = reader.ReadByte() % 64;
        const int32_t column = reader.ReadByte() % 16;
        sheet::SpreadSheetCell* cell = view->CreateCell(row, column);
        if (kind == 0)
          cell->LoadFromStream(reader, &formulas);
        else
          formulas.AddFromStream(cell, reader);
      }
      formulas.ResolveReferences();
      formulas.ResolveValues();
    } catch (...) {
      book.EndUpdate();
      throw;
    }
    book.EndUpdate();
    sheet::SpreadSheetHyperlinks& links = view->Hyperlinks();
    for (sheet::SpreadSheetHyperlink* link = links.First(); link; link = link->Next()) {
      const sheet::Area area = link->GetArea();
      // Styling gives every cell of a part of the sheet a style, and every row of whole
      // rows a row item, as formatting does: only whole columns and bounded areas are
      // styled here.
      const int64_t rows = int64_t{area.Bottom} - area.Top + 1;
      const int64_t cells = (int64_t{area.Right} - area.Left + 1) * rows;
      const bool wholeColumns = area.Top == 0 && area.Bottom == sheet::kMaxRowIndex;
      const bool wholeRows = area.Left == 0 && area.Right == sheet::kMaxColumnIndex;
      if (wholeColumns || (wholeRows && rows <= 4096) || cells <= 4096) link->ApplyStyle();
      links.FindItem(area.Top, area.Left);
      links.FindItem(area.Bottom, area.Right);
      (void)link->DisplayText();
      (void)link->Value();
    }
    qv::core::MemoryStream copy;
    sheet::Writer writer(copy);
    links.SaveToStream(writer);
    if (view->Containers().Count() > 0) {
      view->InsertRows(0, 2);
      view->DeleteCells(
          sheet::Area{0, 0, 2, 2}, sheet::SpreadSheetCellsModification::cmShiftCellsHorizontally,
          sheet::SpreadSheetTableViewMergedCellsConflictResolution::mccrUnmergeAllAffectedCells);
      view->DeleteRows(1, 3);
      for (int32_t i = 0; i < view->Containers().Count(); ++i) {
        sheet::SpreadSheetContainer* c = view->Containers().Items(i);
        const qv::core::Rect bounds = c->Calculator().CalculateBounds();
        c->Calculator().UpdateAnchors(bounds);
        c->SaveToStream(writer);
      }
    }
    links.Clear();
  } catch (const sheet::SpreadSheetError&) {
  }
  return 0;
}
