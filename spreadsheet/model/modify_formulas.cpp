// The auto-sum commands.
#include "spreadsheet/model/modify_formulas.h"

#include <algorithm>

#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using D = SpreadSheetCellDataType;

bool AutoSumIsNumber(const SpreadSheetCell* cell) {
  if (!cell) return false;
  const D type = cell->DataType();
  // A formula counts as a number whatever its result is; a missing cell does not.
  return type == D::cdtCurrency || type == D::cdtFloat || type == D::cdtInteger ||
         type == D::cdtFormula;
}

bool AutoSumIsBlank(const SpreadSheetCell* cell) {
  return !cell || cell->IsEmptyValue();
}

char16_t AutoSumUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

// Missing, blank, or this command's own earlier result ("=" and the function's name).
bool AutoSumIsFree(SpreadSheetCell* cell, StringView function) {
  if (AutoSumIsBlank(cell)) return true;
  if (!cell->IsFormula() || !cell->GetAsFormula()) return false;
  const String text = cell->GetAsFormula()->AsText();
  // For "SUM" the text needs at least four characters. The comparison skips the leading "=" and
  // ignores the case of ASCII letters, so "=sum(B2:B4)" may be overwritten by a new "SUM".
  if (text.size() < function.size() + 1 || text[0] != u'=') return false;
  for (size_t i = 0; i < function.size(); ++i)
    if (AutoSumUpper(text[i + 1]) != AutoSumUpper(function[i])) return false;
  return true;
}

int32_t AutoSumLastColumn(SpreadSheetTableView& sheet) {
  return sheet.Dimensions().Right;
}
int32_t AutoSumLastRow(SpreadSheetTableView& sheet) {
  return sheet.Dimensions().Bottom;
}

}  // namespace

// Writes the totals beside or below the selected areas. The areas are copied first, so the walk
// does not depend on the selection while cells are written. When no area gave a formula, the
// function is typed into the in-place editor instead, with brackets.
void ModifyFormulasHelper::ApplyToSelection(StringView function, SpreadSheetTableView& sheet) {
  int32_t written = 0;
  SpreadSheetTableViewSelection& selection = sheet.Selection();
  std::vector<Area> areas;
  for (int32_t i = 0; i < selection.Count(); ++i) areas.push_back(selection.Items(i));
  // One recalculation after all the formulas, not one per formula.
  CustomSpreadSheet& book = *sheet.SpreadSheet();
  book.BeginUpdate();
  try {
    WriteAutoSums(function, sheet, areas, written);
  } catch (...) {
    book.EndUpdate();
    throw;
  }
  book.EndUpdate();
  if (written == 0)
    if (ISpreadSheetViewController* controller = sheet.Controller())
      Insert(function, controller->InplaceEditor(), true);
}

void ModifyFormulasHelper::WriteAutoSums(StringView function, SpreadSheetTableView& sheet,
                                         const std::vector<Area>& areas, int32_t& written) {
  // Both limits are read once, before any formula is written, so results for one area do not widen
  // the scan of the next. They also keep a selection of whole rows or columns from being scanned
  // to the sheet's edge.
  const int32_t lastColumn = AutoSumLastColumn(sheet);
  const int32_t lastRow = AutoSumLastRow(sheet);
  const String name(function);
  const auto write = [&](int32_t row, int32_t column, const Area& summed) {
    sheet.CreateCell(row, column)
        ->SetText(u"=" + name + u"(" + AreaToReferenceTextNoSheet(summed) + u")", true);
    ++written;
  };
  for (const Area& area : areas) {
    int32_t l = area.Left, t = area.Top;
    const int32_t r = area.Right, b = area.Bottom;
    const int32_t right = std::min(r, lastColumn);
    const auto hasNumberInRow = [&](int32_t row, int32_t from, int32_t to) {
      for (int32_t c = from; c <= to; ++c)
        if (AutoSumIsNumber(sheet.GetCell(row, c))) return true;
      return false;
    };
    const auto hasNumberInColumn = [&](int32_t column, int32_t from, int32_t to) {
      for (int32_t w = from; w <= to; ++w)
        if (AutoSumIsNumber(sheet.GetCell(w, column))) return true;
      return false;
    };
    // Column results below the numbers.
    if (b > t) {
      int32_t top = t;
      while (top <= b && !hasNumberInRow(top, l, right)) ++top;
      if (top <= b) {
        // The result goes in the selection's last row if that is free, else in the first free row
        // below. With B2:B5 selected and B5 blank, B5 gets the total of B2:B4; with B5 filled and
        // B6 free, B6 gets the total of B2:B5.
        int32_t target = b;
        const auto rowFree = [&](int32_t row) {
          for (int32_t c = l; c <= right; ++c)
            if (!AutoSumIsFree(sheet.GetCell(row, c), function)) return false;
          return true;
        };
        while (target < kMaxRowIndex && !rowFree(target)) ++target;
        // The sum ends above the result cell, so it never includes itself, and within the
        // selection, so filled rows passed over on the way down are not added.
        const int32_t lastSummed = std::min(b, target - 1);
        for (int32_t c = l; c <= right; ++c)
          if (lastSummed >= top && hasNumberInColumn(c, top, lastSummed))
            write(std::min(target, kMaxRowIndex), c,
                  Area{c, top, c, std::min(lastSummed, kMaxRowIndex - 1)});
      }
    }
    // Row results beside the numbers.
    bool lastColumnBlank = true;
    // The bottom row is left out of this test because the step above may just have written totals
    // there. For a single row the loop does not run.
    for (int32_t w = t; w <= b - 1 && lastColumnBlank; ++w)
      lastColumnBlank = AutoSumIsBlank(sheet.GetCell(w, r));
    // A selection of several rows gets row totals only when its last column was left blank for
    // them: B2:D4 with numbers in B2:C3 gets totals in D2 and D3. A single row always qualifies,
    // and a full one has its total placed to the right.
    if (r > l && (t == b || lastColumnBlank)) {
      const int32_t bottom = std::min(b, lastRow);
      while (l <= r && !hasNumberInColumn(l, t, b)) ++l;
      if (l <= r) {
        int32_t target = r;
        const auto columnFree = [&](int32_t column) {
          for (int32_t w = t; w <= bottom; ++w)
            if (!AutoSumIsFree(sheet.GetCell(w, column), function)) return false;
          return true;
        };
        while (target < kMaxColumnIndex && !columnFree(target)) ++target;
        const int32_t lastSummed = std::min(r, target - 1);
        // Rows without a number get no formula, just as number-free columns do in the step above.
        for (int32_t w = t; w <= bottom; ++w)
          if (lastSummed >= l && hasNumberInRow(w, l, lastSummed))
            write(w, std::min(target, kMaxColumnIndex),
                  Area{l, w, std::min(lastSummed, kMaxColumnIndex - 1), w});
      }
    }
  }
}

void ModifyFormulasHelper::Insert(StringView function, ISpreadSheetTextEdit* edit,
                                  bool addParenthesis) {
  if (!edit) return;
  edit->SwitchToPlainText();
  String text = edit->GetText();
  // The caret is brought into the text's range, as it is used below as an insert position.
  int32_t p = std::clamp(edit->GetCaret(), 0, static_cast<int32_t>(text.size()));
  // At the very start an "=" is put in, which also ensures there is a character before the caret
  // for the test below.
  if (p == 0) {
    text.insert(text.begin(), u'=');
    p = 1;
  }
  static constexpr StringView kFollowed = u"({\n\r+-*/^&<=> ,:%";
  const char16_t before = text[static_cast<size_t>(p - 1)];
  // The list separator of the formulas typed here (the user's).
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  // After an operand a "+" is needed to join the function on: "=A1" with the caret at its end
  // becomes "=A1+SUM()". After an operator, an opening bracket or a separator nothing is added.
  if (kFollowed.find(before) == StringView::npos && before != separator) {
    text.insert(static_cast<size_t>(p), u"+");
    ++p;
  }
  text.insert(static_cast<size_t>(p), function);
  p += static_cast<int32_t>(function.size());
  if (addParenthesis) {
    // The caret moves by one of the two brackets, so it ends between them, ready for the
    // arguments.
    text.insert(static_cast<size_t>(p), u"()");
    ++p;
  }
  edit->SetText(text);
  edit->SetCaret(p);
}

// Opening minus closing brackets: "=SUM((A1)" gives 1, and a negative result means too many
// closing ones. Zero says only that the numbers match, not that the nesting is right.
int32_t ModifyFormulasHelper::GetBracketsBalance(StringView formula) {
  int32_t balance = 0;
  for (char16_t c : formula) balance += c == u'(' ? 1 : c == u')' ? -1 : 0;
  return balance;
}

}  // namespace qv::sheet
