// The DBF export: the cube's records as a dBASE III table without memo file, one field
// per visible cube column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "olap/export/export_filter.h"

namespace qv::olap {

// One field of the table as its descriptor says.
struct DBFField {
  std::string Name;  // upper case, Windows-1252, at most 10 bytes, unique in the table
  char Type = 'C';
  int32_t Width = 254;
  int32_t Decimals = 0;
  int32_t Position = 1;  // in the record, after the deletion byte
};

class DBFExport : public CustomExportFilter {
 public:
  explicit DBFExport(platform::components::Component* owner = nullptr);
  explicit DBFExport(NoRegister);
  core::String ClassName() const override { return u"TolDBFExport"; }

  bool OpenAfterExport = false;

  String GetExportType() const override { return u"dbf"; }
  String GetDescription() const override { return u"dBase (DBF) export"; }
  // The file error travels on when the file cannot be made.
  ModalResult ShowModal() override;
  bool Start() override;
  void Run() override;
  void Finish(bool completed) override;

  // The descriptors of the visible columns; throws core::Exception for a table the format
  // cannot hold (a header or record longer than 65,535 bytes).
  std::vector<DBFField> Fields();

 private:
  void Init();
  ExportOutput output_;
};

}  // namespace qv::olap
