// Spreadsheet formulas as a workbook file stores them: the formula parser over texts in
// either reference style and with either list separator, then what a loaded workbook does
// with them: their texts in both styles, the limits, a second parse of the written text
// and a recalculation over a small workbook. The first byte holds the options (bit 0: R1C1
// references, bit 1: ";" lists with a decimal comma, bit 2: every other formula in column
// C, bit 3: in column J instead), the rest is one formula per line (UTF-8), placed down
// column B of "Sheet1" beside a few values in column A, so formulas can refer to each other
// and to themselves. Two formulas whose texts share a relative form
// at their cells must have the same tokens: a copy of one's moved to the other's cell, its
// areas ordered there, prints as the other.
#include <cstdlib>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "spreadsheet/formulas/formula_parser.h"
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
  std::vector<qv::core::String> texts;
  for (int row = 0; row < kMaxFormulas && input.Left() > 0; ++row) {
    qv::core::String text = qv::core::U16(qv::fuzz::AsString(input.Until('\n')));
    if (text.empty() || text.front() != u'=') text.insert(text.begin(), u'=');
    // Every other formula one column right, so that a key told across columns is tried too,
    // or eight right, in the column that shares its keyed slot.
    const int32_t column = row % 2 == 0 ? 1 : (options & 8) != 0 ? 9 : (options & 4) != 0 ? 2 : 1;
    formulas.push_back(first->SetFormula(row, column, text));
    texts.push_back(std::move(text));
  }

  if (auto* parser = dynamic_cast<const sheet::SpreadSheetCustomFormulaParser*>(
          &book.Controller().SharedParser())) {
    std::vector<qv::core::String> keys(formulas.size());
    std::vector<bool> keyed(formulas.size());
    std::vector<sheet::SpreadSheetCustomFormulaParser::RelativeRows> rows(formulas.size());
    for (size_t i = 0; i < formulas.size(); ++i)
      keyed[i] = formulas[i]->Tokens() && formulas[i]->ErrorIndex() == 0 &&
                 sheet::SpreadSheetCustomFormulaParser::RelativeFormKey(
                     parser->KeyForm(), texts[i], formulas[i]->AnchorRow(),
                     formulas[i]->AnchorColumn(), keys[i], &rows[i]);
    // The keys a reader makes in turn are the texts' own keys.
    sheet::SpreadSheetLikeFormulaKeys made(parser->KeyForm());
    for (size_t i = 0; i < formulas.size(); ++i) {
      qv::core::String key;
      const bool has = sheet::SpreadSheetCustomFormulaParser::RelativeFormKey(
          parser->KeyForm(), texts[i], formulas[i]->AnchorRow(), formulas[i]->AnchorColumn(), key);
      const auto& given =
          made.KeyOf(texts[i], formulas[i]->AnchorRow(), formulas[i]->AnchorColumn());
      if (has != (given != nullptr) || (has && *given != key)) std::abort();
    }
    for (size_t i = 0; i < formulas.size(); ++i)
      for (size_t j = 0; j < formulas.size(); ++j) {
        if (i == j || !keyed[i]) continue;
        // A key told from another text must be that text's key: a load takes the tokens of
        // a text told so without parsing it, so the text must also parse and have a key.
        if (sheet::SpreadSheetCustomFormulaParser::HasKeyOf(
                parser->KeyForm(), texts[j], formulas[j]->AnchorRow(), formulas[j]->AnchorColumn(),
                texts[i], formulas[i]->AnchorColumn(), rows[i]) &&
            (!keyed[j] || keys[i] != keys[j]))
          std::abort();
        if (!keyed[j] || keys[i] != keys[j]) continue;
        sheet::SpreadSheetFormulaToken* copy =
            sheet::SpreadSheetFormulaToken::CopyChain(formulas[i]->Tokens());
        if (!copy) continue;
        testing_sheet::TestCellFormula moved(&book.Controller(), first, formulas[j]->AnchorRow(),
                                             formulas[j]->AnchorColumn());
        moved.SetTokens(copy);
        // As a copy given to a cell is ordered for it.
        moved.OrderAreaCorners();
        if (moved.AsText() != formulas[j]->AsText()) std::abort();
      }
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
