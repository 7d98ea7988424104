// The cube's records as rows of value pointers (one per master field), the view of one
// record that calculations receive, and the loaders that turn fetched values into value
// records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"

namespace qv::core {
class Stream;
}

namespace qv::olap {

struct CommonUV;
class FilterManager;
class CommonField;
class CommonUVField;
class Cube;

// Owns its rows (not the value records they point to). Row entries are null until set.
class SourceHolder {
 public:
  explicit SourceHolder(Cube* cube);
  ~SourceHolder();
  SourceHolder(const SourceHolder&) = delete;
  SourceHolder& operator=(const SourceHolder&) = delete;

  Cube* GetCube() const { return cube_; }
  int32_t BaseFieldsCount() const { return baseFieldsCount_; }
  int32_t RecordsCount() const { return static_cast<int32_t>(rows_.size()); }
  int32_t Capacity() const { return static_cast<int32_t>(rows_.capacity()); }
  // A new row of empty entries at the end.
  CommonUV** AddRecord();
  void AddRecords(int32_t count);
  // An empty entry at min(index, width) of every row.
  void AddField(int32_t index);
  // `count` empty entries at the end of every row.
  void AddFields(int32_t count);
  void DeleteField(int32_t index);
  void Recapacity();
  CommonUV** RecordRow(int32_t row) const { return rows_[static_cast<size_t>(row)]; }

  // The value index of a record for any field, master or derived; -1 when none.
  int32_t GetUniqueValueIndex(int32_t row, const CommonField* field) const;
  core::Variant GetUniqueValueAsVariant(int32_t row, const CommonField* field) const;
  core::String GetUniqueValueCaption(int32_t row, const CommonField* field) const;
  int32_t GetUniqueValueIndexAndAsVariant(int32_t row, const CommonField* field,
                                          core::Variant& value) const;

  // The records section of the cube file: the count, then per record the value index of
  // each master field (-1 for none). With `filter` only the records that pass it.
  void WriteRows(core::Stream& stream, const FilterManager* filter) const;
  // Reads the section into an empty holder: every index must name a value of its field
  // (fields not saved in the file are computed afterwards and read as none). A count the
  // stream's bytes left cannot hold (when its size is known) raises Error.
  void ReadRows(core::Stream& stream);
  // Appends the section's records, each index turned through its field's appended block
  // (the unique values' temporary list).
  void AppendRows(core::Stream& stream);

 private:
  void Widen(int32_t index, int32_t count);
  Cube* cube_;
  int32_t baseFieldsCount_;
  std::vector<CommonUV**> rows_;
};

// One stored record as a calculation sees it: the master fields' values of row RecNo.
class SourceRecord {
 public:
  explicit SourceRecord(Cube* cube);
  Cube* GetCube() const { return cube_; }
  int32_t RecNo() const { return recNo_; }
  void SetRecNo(int32_t recNo) { recNo_ = recNo; }
  int32_t FieldCount() const { return fieldCount_; }
  // Case-insensitive; -1 when absent.
  int32_t GetIndexOf(core::StringView fieldName) const;
  // Null outside 0 .. FieldCount-1 or for an empty entry.
  core::Variant GetValueAt(int32_t fieldIndex) const;
  core::Variant GetValue(core::StringView fieldName) const;

 private:
  Cube* cube_;
  int32_t recNo_ = 0;
  int32_t fieldCount_;
};

// The loader of one unique-value field while it loads (owned by the field).
class CommonDataLoader {
 public:
  explicit CommonDataLoader(CommonUVField* field) : field_(field) {}
  virtual ~CommonDataLoader() = default;
  CommonDataLoader(const CommonDataLoader&) = delete;
  CommonDataLoader& operator=(const CommonDataLoader&) = delete;

  CommonUVField* Field() const { return field_; }
  // Makes the field's unique values and sub-field list anew.
  virtual void Init();
  virtual void CreateUniqueValues() = 0;
  // Finds or adds the current record's value and stores its record in `slot`.
  virtual void LoadValue(CommonUV*& slot, class SourceRecord* record) = 0;
  // Binds the attributes anew before an append.
  virtual void Relink() {}

 protected:
  CommonUVField* field_;
};

// For a field read from a cube file: its values come from the file.
class StreamDataLoader : public CommonDataLoader {
 public:
  using CommonDataLoader::CommonDataLoader;
  void CreateUniqueValues() override;
  void LoadValue(CommonUV*&, class SourceRecord*) override {}
};

// For a calculated field: asks the field's GetData.
class CalcDataLoader : public CommonDataLoader {
 public:
  using CommonDataLoader::CommonDataLoader;
  void CreateUniqueValues() override;
  void LoadValue(CommonUV*& slot, class SourceRecord* record) override;
};

}  // namespace qv::olap
