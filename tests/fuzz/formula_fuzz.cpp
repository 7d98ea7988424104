// Spreadsheet formulas as a workbook file stores them: the formula parser over texts in
// either reference style and with either list separator, then what a loaded workbook does
// with them: their texts in both styles, the limits, a second parse of the written text
// and a recalculation over a small workbook. The first byte holds the options (bit 0: R1C1
// references, bit 1: ";" lists with a decimal comma), the rest is one formula per line
// (UTF-8), placed down column B of "Sheet1" beside a few values in column A, so formulas
// can refer to each other and to themselves.
#include "core/strings.h"
#include "core/variant.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/tests/test_functions.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace sheet = qv::sheet;

void ApplyFormulaFuzzStyle(sheet::SpreadSheetFormatSettings& settings, uint8_t options) {
  settings.R1C1Reference = (options & 1) != 0;
  if (options & 2) {
    settings.SetListSeparator(u';');
    settings.SetDecimalSeparator(u',');
    settings.ArraySeparator = u':';
  } else {
    settings.SetListSeparator(u',');
    settings.SetDecimalSeparator(u'.');
    settings.ArraySeparator = u';';
  }
  settings.RebuildBreakChars();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace testing_sheet = qv::sheet::testing_sheet;
  // A few formulas of the longest text the limits let through.
  if (size > 4 * sheet::kMaxFormulaTextLength) return 0;
  constexpr int kMaxFormulas = 8;
  testing_sheet::RegisterTestFunctions();
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t options = input.Byte();

  testing_sheet::TestWorkbook book;
  testing_sheet::TestSheet* first = book.AddSheet(u"Sheet1");
  book.AddSheet(u"Sheet2");
  book.AddSheet(u"My Sheet");
  first->SetValue(u"A1", 1.5);
  first->SetValue(u"A2", int32_t{-3});
  first->SetValue(u"A3", qv::core::String(u"text"));
  first->SetValue(u"A4", true);
  ApplyFormulaFuzzStyle(book.Settings(), options);

  std::vector<testing_sheet::TestCellFormula*> formulas;
  for (int row = 0; row < kMaxFormulas && input.Left() > 0; ++row) {
    qv::core::String text = qv::core::U16(qv::fuzz::AsString(input.Until('\n')));
    if (text.empty() || text.front() != u'=') text.insert(text.begin(), u'=');
    formulas.push_back(first->SetFormula(row, 1, text));
  }

  for (testing_sheet::TestCellFormula* formula : formulas) {
    try {
      formula->Validate();
    } catch (const sheet::SpreadSheetError&) {
      // Beyond the limits: refused as a workbook reader refuses it.
    }
    // What is written must parse again.
    const qv::core::String text = formula->AsText();
    sheet::SpreadSheetFakeFormula again(&book.Controller());
    again.SetAnchor(formula->AnchorRow(), formula->AnchorColumn());
    book.Controller().CreateParser()->ParseFormula(text, &again);
    again.AsText();
  }
  try {
    book.Controller().Calculate();
  } catch (const sheet::SpreadSheetError&) {
    // A circular chain reported.
  }
  for (testing_sheet::TestCellFormula* formula : formulas) formula->GetResultValueAsText();
  // The texts in the other reference style.
  ApplyFormulaFuzzStyle(book.Settings(), options ^ 1);
  for (testing_sheet::TestCellFormula* formula : formulas) formula->AsText();
  return 0;
}
