// The run time's text formatting: Format with its directives over values, number
// pictures (FormatFloat) and edit masks (FormatMaskText), with a locale's separators and
// currency format.
#pragma once

#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "core/variant.h"
#include "platform/text/locale_format.h"

namespace qv::platform::text {

// A directive that does not match its argument, or too few arguments: "Format '%s'
// invalid or incompatible with argument".
class FormatError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Literal text with directives "%" [index ":"] ["-"] [width] ["." precision] type, the
// type one of d u e f g n m p s x (either case); "*" takes a width or precision from the
// next argument; "%%" is a percent sign. Null and Empty arguments count as the integer 0.
String FormatVariants(StringView format, const std::vector<core::Variant>& args,
                      const FormatSettings& settings);

// A number by a picture of up to three sections (positive; negative; zero): "0" a digit,
// "#" an optional digit, "." the decimal separator, "," thousands separators, "E+" "E-"
// "e+" "e-" scientific notation, quoted text copied.
String FormatFloat(StringView picture, double value, const FormatSettings& settings);

// `value` laid into an edit mask: mask characters ! > < \ L l A a C c 0 9 # : /, then
// ";" whether literals are part of the value (1, the default) and ";" the blank
// character ("_").
String FormatMaskText(StringView editMask, StringView value);

}  // namespace qv::platform::text
