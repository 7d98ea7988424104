// The calculator of the expressions that field texts may hold, for the number keywords of
// the \* switch.
#pragma once

#include "wordprocessor/model/fields/field_formatter.h"

namespace qv::wp {

// Stateless. Raises the formatters' errors: an empty expression is an unexpected end of
// formula, anything that is no number a missing operator.
class MathematicalCalculator {
 public:
  virtual ~MathematicalCalculator() = default;
  // Numbers use the culture's decimal separator; blanks around them are passed over.
  virtual double Calculate(StringView expression, const CultureInfo& culture);
};

}  // namespace qv::wp
