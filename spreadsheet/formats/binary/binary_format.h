// The native binary workbook (".bin"): the whole workbook as one stream of little-endian
// records behind the header "QVSSv2BF" and a version. Versions 1 to 17 are read, each field
// from the version that brought it; 17 is written.
#pragma once

#include <memory>

#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

inline constexpr int32_t kBinaryFormatVersion = 17;

class SpreadSheetBinaryFormat final : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetBinaryFormat& Instance();
  // The signature and a version from 1 to 17 at the stream's position.
  bool CanReadFromStream(core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetFormatSettings> CreateFormatSettings() const override;
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasReader() const override { return true; }
  bool HasWriter() const override { return true; }
  // No description: the native format stands in neither file dialog.
  String GetDescription() const override { return {}; }
  String GetExt() const override { return u".bin"; }
};

class SpreadSheetBinaryReader final : public SpreadSheetCustomReader {
 public:
  SpreadSheetBinaryReader(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetBinaryReader() override;
  // Reads the whole stream into the workbook; a damaged stream raises the reader error
  // ("Unsupported document format", "Document is corrupted", "Unsupported sheet type").
  void ReadData() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class SpreadSheetBinaryWriter final : public SpreadSheetCustomWriter {
 public:
  // Version 17; 16 writes the layout readers of that version expect.
  SpreadSheetBinaryWriter(CustomSpreadSheet* book, core::Stream& stream,
                          int32_t version = kBinaryFormatVersion);
  ~SpreadSheetBinaryWriter() override;
  void WriteData() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qv::sheet
