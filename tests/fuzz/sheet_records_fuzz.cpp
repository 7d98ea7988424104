// The spreadsheet's native records: a cell style record (with its font, fill, border and
// number-format records), a shared string record (plain or with runs) or a variant,
// read at a stream version. The first byte picks the record, the second the version.
// A damaged record may only raise the format error.
#include "core/stream.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size < 2 || size > 64 * 1024) return 0;
  const uint8_t kind = data[0] % 3;
  const int32_t version = 1 + data[1] % sheet::kNativeStreamVersion;
  qv::core::ReadOnlyMemoryStream stream(std::span<const uint8_t>(data + 2, size - 2));
  sheet::Reader reader(stream, version);
  sheet::SpreadSheetCellStyles styles;
  sheet::SpreadSheetSharedStringTable strings(&styles.Fonts());
  try {
    while (reader.BytesLeft() > 0) {
      if (kind == 0)
        styles.CreateStyleFromStream(reader);
      else if (kind == 1)
        strings.LoadItemFromStream(reader);
      else
        reader.ReadVariant();
    }
  } catch (const sheet::SpreadSheetFormatError&) {
  }
  return 0;
}
