// The model's shared small routines and the default signature stamp (a PNG as Base64).
#include "reports/model/tree/model_utils.h"

#include <cmath>

#include "core/base64.h"
#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "reports/foundation/text_functions.h"
#include "reports/graphics/graphic_formats.h"

namespace qv::report {

namespace {

// A 48 x 24 stamp: a blue frame with a check mark on a transparent ground.
constexpr std::string_view kDefaultSignaturePng =
    "iVBORw0KGgoAAAANSUhEUgAAADAAAAAYCAYAAAC8/"
    "X7cAAAAiUlEQVR42u2XSw6AIAwFuYn38JoeWPcGv+"
    "9niSTsSJiBttDWRhjTvKwV53gC7ltHIyYmgO4XFeiGQBUBBnxMgAUfEWDC2wXY8FYBBfxrgacQKnhI4C6MEh4WYK2L5MAV"
    "nAMeTuIjSBc8pQrtYZ3wtDJ6+r2tIJA4eclD5ob/RD8gE/h74pRA5bEBtEVj9HT3GxwAAAAASUVORK5CYII=";

}  // namespace

long double RoundTo8Decimals(long double x) {
  // rint as nearbyint in the default mode, without saving the floating-point environment.
  const long double scaled = std::rint(x * 100000000.0L);
  if (!(std::fabs(scaled) < 9.2e18L)) return x;  // beyond 64 bits: nothing to round
  // A whole number below 2^63 is its own 64-bit integer; only -0 became 0 through one.
  return scaled == 0 ? 0.0L : scaled / 100000000.0L;
}

std::unique_ptr<foundation::WideStrings> WideStringsFromText(core::StringView text) {
  auto list = std::make_unique<foundation::WideStrings>();
  list->SetText(text);
  return list;
}

std::unique_ptr<platform::graphics::Graphic> CreateDefaultSignatureGraphic() {
  const std::string bytes = core::Base64Decode(kDefaultSignaturePng);
  core::MemoryStream stream(bytes.data(), bytes.size());
  const GraphicFormatClass format = GraphicFormatList().FindByFormat(stream);
  if (!format) return nullptr;
  return format->CreateFromStream(stream);
}

ExportObjectParameters DefaultExportObjectParameters() {
  return {};
}

}  // namespace qv::report
