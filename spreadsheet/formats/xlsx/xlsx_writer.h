// Writing the workbook as an XLSX package: the workbook part with every worksheet (only
// existing rows and cells, equal neighbouring columns as one run), the shared strings and
// the styles numbered by use, the core properties, the relationships and content types;
// a workbook with a password is written as an encrypted container.
#pragma once

#include <memory>

#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

class SpreadSheetXLSXWriter : public SpreadSheetCustomWriter {
 public:
  SpreadSheetXLSXWriter(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetXLSXWriter() override;
  void WriteData() override;
  // The content type of the workbook part.
  virtual String GetMainContentType() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A template: only the workbook part's content type differs.
class SpreadSheetXLTXWriter final : public SpreadSheetXLSXWriter {
 public:
  using SpreadSheetXLSXWriter::SpreadSheetXLSXWriter;
  String GetMainContentType() const override;
};

}  // namespace qv::sheet
