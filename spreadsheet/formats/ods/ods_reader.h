// Reading an OpenDocument spreadsheet package (".ods", spreadsheets and templates) into the
// workbook: the mimetype check, the styles part before the content, and the tables of the
// content part read with the pull reader, rows and cells with their repeats, spans, value
// types, text and formulas (parsed in the OpenFormula dialect once every sheet exists).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/storage/read_ahead.h"
#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

class SpreadSheetODSReader final : public SpreadSheetCustomReader {
 public:
  SpreadSheetODSReader(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetODSReader() override;
  void ReadData() override;
  // Whether the stream is a package whose "mimetype" names a spreadsheet or its template.
  bool CheckMimeType();
  // From this content size on, the tables' rows and columns are read on a worker (one for the
  // document) while this thread stores them; the worker hands them over in batches of this
  // many.
  uint64_t RowWorkerFrom = platform::storage::ZipEntrySource::kReadAheadFrom;
  size_t RowBatchRows = 256;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class SpreadSheetODSFormat final : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetODSFormat& Instance();
  bool CanReadFromStream(core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetFormatSettings> CreateFormatSettings() const override;
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasReader() const override { return true; }
  String GetDescription() const override { return u"OpenDocument SpreadSheet"; }
  String GetExt() const override { return u".ods"; }
};

}  // namespace qv::sheet
