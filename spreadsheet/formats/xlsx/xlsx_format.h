// The XLSX workbook (".xlsx") and template (".xltx") formats: recognised by their package
// relationships, read and written by the XLSX reader and writer; an encrypted Office
// container is decrypted first and a workbook with a password is saved encrypted.
#pragma once

#include <memory>

#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

class SpreadSheetXLSXFormat : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetXLSXFormat& Instance();
  // An encrypted container, or a package whose officeDocument relationship names a
  // workbook; the position is kept.
  bool CanReadFromStream(core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetFormatSettings> CreateFormatSettings() const override;
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasReader() const override { return true; }
  bool HasWriter() const override { return true; }
  String GetDescription() const override { return u"Excel Workbook"; }
  String GetExt() const override { return u".xlsx"; }
};

class SpreadSheetXLTXFormat final : public SpreadSheetXLSXFormat {
 public:
  static const SpreadSheetXLTXFormat& Instance();
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  String GetDescription() const override { return u"Excel Template"; }
  String GetExt() const override { return u".xltx"; }
};

}  // namespace qv::sheet
