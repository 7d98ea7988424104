// The XLS and XLT format classes.
#include "spreadsheet/formats/xls/xls_format.h"

#include <array>

#include "core/stream.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"

namespace qv::sheet {

// Hands out one shared immutable object per format and builds the XLS reader or writer on the
// caller's stream. The signature test leaves the stream where it found it, so a reader can then be
// created on the same stream. The template class inherits all of this and changes only its
// description and extension.
const SpreadSheetXLSFormat& SpreadSheetXLSFormat::Instance() {
  static const SpreadSheetXLSFormat format;
  return format;
}

const SpreadSheetXLTFormat& SpreadSheetXLTFormat::Instance() {
  static const SpreadSheetXLTFormat format;
  return format;
}

bool SpreadSheetXLSFormat::CanReadFromStream(core::Stream& stream) const {
  static constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                        0xA1, 0xB1, 0x1A, 0xE1};
  const int64_t position = stream.Position();
  bool ok = false;
  // Counts the bytes left from the current position, not the whole stream; exactly 1,024 left is
  // refused without reading.
  if (stream.Size() - position > 1024) {
    std::array<uint8_t, 8> head{};
    ok = stream.Read(head.data(), head.size()) == int64_t(head.size()) && head == kSignature;
  }
  stream.Seek(position, core::SeekOrigin::Begin);
  return ok;
}

std::unique_ptr<SpreadSheetCustomReader> SpreadSheetXLSFormat::CreateReader(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetXLSReader>(book, stream);
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetXLSFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetXLSWriter>(book, stream);
}

}  // namespace qv::sheet
