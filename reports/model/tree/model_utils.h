// Small routines of the report model that other parts share: rounding of page sizes,
// line lists from text, the default signature stamp and the default parameters of
// objects exported as editable PDF text fields.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::platform::components {
class WideStrings;
}
namespace qv::platform::graphics {
class Graphic;
}
namespace qv::report::foundation {
using platform::components::WideStrings;
}

namespace qv::report {

// x rounded to 8 decimal places (ties to even), so that page sizes converted between
// units do not drift.
long double RoundTo8Decimals(long double x);
// The text's lines (split at its line breaks); the caller owns the list.
std::unique_ptr<foundation::WideStrings> WideStringsFromText(core::StringView text);
// The default stamp picture of signatures, or null when no format reads it.
std::unique_ptr<platform::graphics::Graphic> CreateDefaultSignatureGraphic();

// How an object is exported as an editable PDF text field.
struct ExportObjectParameters {
  int32_t MaxLength = 0;  // 0: no limit
  bool MultiLine = true;
};
// What objects that have their own parameters offer.
class IExportObjectParameters {
 public:
  virtual ~IExportObjectParameters() = default;
  virtual ExportObjectParameters GetExportObjectParameters() const = 0;
};
// The parameters of objects without their own: no limit, several lines.
ExportObjectParameters DefaultExportObjectParameters();

}  // namespace qv::report
