// The expression calculator: for now a single number.
#include "wordprocessor/model/fields/mathematical_calculator.h"

namespace qv::wp {

double MathematicalCalculator::Calculate(StringView expression, const CultureInfo& culture) {
  const size_t first = expression.find_first_not_of(u" \t\r\n");
  if (first == StringView::npos) FieldFormatter::ThrowUnexpectedEndOfFormulaError();
  double value = 0;
  if (!culture.TryTextToFloat(expression, value)) FieldFormatter::ThrowMissingOperatorError();
  return value;
}

}  // namespace qv::wp
