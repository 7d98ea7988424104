// IF, IFERROR and IFNA in array formulas: arrays built element by element, single values
// repeated, #N/A past a shorter branch.
#include "spreadsheet/functions/tests/function_test_book.h"

namespace qv::sheet {
namespace {

using LogicalArrayBook = testing_sheet::FunctionTestBook;

TEST_F(LogicalArrayBook, ArrayFormulasChooseElementByElement) {
  struct Case {
    const char16_t* Formula;
    int32_t Rows;
    int32_t Columns;
    const char* Expected;
  };
  const Case cases[] = {
      {u"=IF({TRUE,FALSE},{1,2},9)", 1, 2, "1,9"},
      {u"=IF({TRUE,FALSE,TRUE},{1,2},0)", 1, 3, "1,0,#N/A"},
      {u"=IF({1,0},\"a\")", 1, 2, "a,FALSE"},
      {u"=IF({TRUE;FALSE},{1,2},{3;4})", 2, 2, "1,2;4,4"},
      {u"=IF({\"x\",1},1,2)", 1, 2, "#VALUE!,1"},
      {u"=IF(TRUE,{1,2})", 1, 2, "1,2"},
      {u"=IFERROR(1/{1,0},5)", 1, 2, "1,5"},
      {u"=IFERROR(1/{1,0,0},{7,8})", 1, 3, "1,8,#N/A"},
      {u"=IFNA(1/{1,0},5)", 1, 2, "1,#DIV/0!"},
      {u"=IFNA(MATCH({1,5},{1,2},0),0)", 1, 2, "1,0"},
      {u"=IFERROR(E1:F1,1)", 1, 2, "0,0"},
      {u"=IFERROR(1/0,5)", 1, 1, "5"},
      {u"=IFNA(1/0,5)", 1, 1, "#DIV/0!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::U8(ArrayText(c.Formula, c.Rows, c.Columns)), c.Expected) << core::U8(c.Formula);
}

}  // namespace
}  // namespace qv::sheet
