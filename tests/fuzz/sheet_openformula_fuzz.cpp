// OpenFormula texts as OpenDocument spreadsheets store them: each line is converted to the
// engine's text over a workbook with three sheets, the engine text is parsed again by the
// workbook's own parser, and the line is split as rule operands are.
#include <string>

#include "core/strings.h"
#include "spreadsheet/formats/ods/ods_formula.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/workbook.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 64 * 1024) return 0;
  constexpr int kMaxLines = 8;
  qv::fuzz::FuzzInput input(data, size);
  sheet::CustomSpreadSheet book;
  while (book.SheetCount() < 3) book.AddSheet();
  book.Sheets(0)->SetCaption(u"Sheet1");
  book.Sheets(1)->SetCaption(u"My Sheet");
  book.Sheets(2)->SetCaption(u"O'Neil");
  for (int line = 0; line < kMaxLines && input.Left() > 0; ++line) {
    const qv::core::String text = qv::core::U16(qv::fuzz::AsString(input.Until('\n')));
    const qv::core::String converted = sheet::SpreadSheetODSFormula::Convert(&book, text);
    if (!converted.empty()) {
      sheet::SpreadSheetFakeFormula again(&book.FormulaController());
      book.FormulaController().CreateParser()->ParseFormula(converted, &again);
      again.AsText();
    }
    sheet::SpreadSheetODSFormulaParser::ExtractParams(text);
  }
  return 0;
}
