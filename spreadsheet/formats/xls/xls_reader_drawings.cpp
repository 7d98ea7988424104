// The drawing objects of the XLS reader: MSODRAWINGGROUP and MSODRAWING through the drawing
// reader, OBJ making containers, TXO their texts and NOTE the comments on cells.
#include "spreadsheet/formats/xls/xls_reader_drawings.h"

#include "spreadsheet/formats/xls/xls_reader.h"

namespace qv::sheet {

SpreadSheetMSODrawingReader::SpreadSheetMSODrawingReader(SpreadSheetXLSReader& owner)
    : SpreadSheetXLSCustomMSODrawingReader(owner) {}

SpreadSheetMSODrawingReader::~SpreadSheetMSODrawingReader() = default;

SpreadSheetContainer* SpreadSheetMSODrawingReader::CreateContainer(int32_t) {
  return nullptr;
}

void SpreadSheetMSODrawingReader::Read(std::span<const uint8_t>) {}

void SpreadSheetXLSReader::ReadMsoDrawingGroup() {}
void SpreadSheetXLSReader::ReadMsoDrawing() {}
void SpreadSheetXLSReader::ReadObj() {}
void SpreadSheetXLSReader::ReadTxO() {}
void SpreadSheetXLSReader::ReadNote() {}
void SpreadSheetXLSReader::EndSheetObjects() {}

}  // namespace qv::sheet
