// Spreadsheet number format codes: the code parser in several locales, then the parsed
// format writing a few values and its code. The first byte picks the locale, the next
// eight are one of the values, the rest is the code (UTF-8). The parser promises never to
// throw, so no exception may pass.
#include <cstring>

#include "core/strings.h"
#include "core/variant.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  // Codes longer than the parser's limit are refused at once.
  if (size > 16 * 1024) return 0;
  // Invariant, English (US), German, Russian, Japanese, Serbian (Latin), Arabic (Saudi
  // Arabia), Hebrew.
  static const uint32_t kLocales[] = {127, 1033, 1031, 1049, 1041, 2074, 1025, 1037};
  qv::fuzz::FuzzInput input(data, size);
  const uint32_t locale = kLocales[input.Byte() % 8];
  double number = 0;
  const auto bits = input.Bytes(sizeof number);
  std::memcpy(&number, bits.data(), bits.size());
  const qv::core::String code = qv::core::U16(qv::fuzz::AsString(input.Rest()));

  const sheet::SpreadSheetNumberFormat format(code, locale, -1);
  const sheet::SpreadSheetCustomFormatSettings settings;
  const qv::core::Variant values[] = {number, 0.0,         -1234.5678, 45292.75,
                                      1e300,  int32_t{-7}, true,       qv::core::String(u"text")};
  for (const qv::core::Variant& value : values) {
    sheet::SpreadSheetNumberFormatResult result;
    format.Format(value, sheet::DataTypeOfVariant(value), result, settings);
  }
  format.GetFormatCode(locale);
  format.GetFormatCode(1033);
  return 0;
}
