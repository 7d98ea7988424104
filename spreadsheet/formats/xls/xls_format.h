// The Excel 97-2003 workbook (".xls") and template (".xlt") formats: a compound file
// recognised by its signature, read by the XLS reader and written by the XLS writer.
#pragma once

#include <memory>

#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

class SpreadSheetXLSFormat : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetXLSFormat& Instance();
  // Longer than 1,024 bytes and beginning with the compound-file signature of MS-CFB; the
  // position is kept.
  bool CanReadFromStream(core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasReader() const override { return true; }
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasWriter() const override { return true; }
  String GetDescription() const override { return u"Excel 97-2003 Workbook"; }
  String GetExt() const override { return u".xls"; }
};

class SpreadSheetXLTFormat final : public SpreadSheetXLSFormat {
 public:
  static const SpreadSheetXLTFormat& Instance();
  String GetDescription() const override { return u"Excel 97-2003 Template"; }
  String GetExt() const override { return u".xlt"; }
};

}  // namespace qv::sheet
