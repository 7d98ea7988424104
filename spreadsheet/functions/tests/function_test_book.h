// A test sheet for the function families: formulas calculated in a cell far from the data,
// compared as the texts a cell shows, and array formulas read back cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet::testing_sheet {

struct FunctionCase {
  const char16_t* Formula;
  const char16_t* Expected;
};

class FunctionTestBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSpreadSheetFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
  }

  // The value or error a formula shows.
  static core::String ResultText(SpreadSheetCustomFormula* f) {
    return f->ActualErrorCode() != FormulaError::ecNone
               ? ErrorCodeToText(f->ActualErrorCode())
               : FormulaValueToText(f->ActualValue(), u'.');
  }

  // Each formula in Z100 against its expected text.
  void Check(std::initializer_list<FunctionCase> cases) {
    for (const FunctionCase& c : cases) {
      auto* f = sheet_->SetFormula(u"Z100", c.Formula);
      book_.Controller().Calculate();
      EXPECT_EQ(core::U8(ResultText(f)), core::U8(c.Expected)) << core::U8(c.Formula);
    }
  }

  // The cells of an array formula's area from H10, rows joined by ";" and columns by ",".
  core::String ArrayText(core::StringView formula, int32_t rows, int32_t columns) {
    auto* f = sheet_->SetFormula(u"H10", formula);
    f->SetArrayFormulaSize(core::Size{columns, rows});
    book_.Controller().AddArrayFormula(f);
    book_.Controller().Calculate();
    core::String text;
    for (int32_t r = 0; r < rows; ++r) {
      if (r > 0) text += u";";
      for (int32_t c = 0; c < columns; ++c) {
        if (c > 0) text += u",";
        const ISpreadSheetCellData* cell = sheet_->GetCellData(9 + r, 7 + c);
        if (!cell) continue;
        if (cell->DataType() == SpreadSheetCellDataType::cdtError)
          text += ErrorCodeToText(cell->ErrorCode());
        else if (cell->DataType() == SpreadSheetCellDataType::cdtFormula)
          text += ResultText(cell->Formula());
        else
          text += FormulaValueToText(cell->Value(), u'.');
      }
    }
    sheet_->DropFormula(9, 7);
    return text;
  }

  TestWorkbook book_;
  TestSheet* sheet_ = nullptr;
};

}  // namespace qv::sheet::testing_sheet
