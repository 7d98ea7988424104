// The dBASE attribute table of a shapefile: columns of raw values (characters, numbers,
// dates and logicals normalised), the ".cpg" encoding or the language driver's code page
// that turns them into text, and the rows paired with the shapefile's records by position.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/strings.h"

namespace qv::platform::components {
class StringList;
}
namespace qv::platform::text {
class Encoding;
}

namespace qv::report {

using core::String;
using core::StringView;

enum class DBFFieldType : uint8_t { dfUnhandled, dfChar, dfDate, dfNumeric, dfLogical };

class ERSIDBFFileColumn {
 public:
  ERSIDBFFileColumn(std::string name, DBFFieldType type, uint8_t length, size_t rows)
      : name_(std::move(name)), type_(type), length_(length), data_(rows) {}
  const std::string& FieldName() const { return name_; }
  DBFFieldType FieldType() const { return type_; }
  uint8_t FieldLength() const { return length_; }
  // Converts and stores the field's bytes for the row.
  void Read(const uint8_t* bytes, size_t row);
  const std::string& GetData(size_t row) const { return data_.at(row); }

 private:
  std::string name_;
  DBFFieldType type_;
  uint8_t length_;
  std::vector<std::string> data_;
};

// The Windows code page of a language driver byte (0 when the table names none).
uint32_t DBFLanguageDriverCodePage(uint8_t driver);

class ERSIDBFFile {
 public:
  // Reads `recordCount` rows of the table (the ".cpg" beside it when present). A missing
  // table raises core::Exception; a damaged one (a record length shorter than its fields,
  // a table that ends inside a descriptor or a row) the reader's error.
  ERSIDBFFile(const String& fileName, size_t recordCount);
  // The same over the table's bytes and the ".cpg" text.
  ERSIDBFFile(std::span<const uint8_t> table, StringView cpg, size_t recordCount);

  // The ".cpg" says exactly "UTF-8" (its first line, upper-cased).
  bool IsUTF8() const { return cpg_ == "UTF-8"; }
  uint32_t CodePage() const { return DBFLanguageDriverCodePage(languageDriver_); }
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  const ERSIDBFFileColumn& Column(int32_t i) const { return columns_.at(static_cast<size_t>(i)); }
  void GetColumnList(platform::components::StringList& list) const;
  // The raw value of the last column of that name (names without regard to case).
  std::string GetLegend(StringView fieldName, size_t row) const;
  std::string GetLegendByColumn(int32_t column, size_t row) const;
  // The value as text: UTF-8 when IsUTF8, else through the ".cpg" code page, else the
  // language driver's, else Windows-1252.
  String GetLegendToString(int32_t column, size_t row) const;
  String Decode(const std::string& bytes) const;

 private:
  void Read(std::span<const uint8_t> table, size_t recordCount);
  std::string cpg_;
  const platform::text::Encoding* encoding_ = nullptr;
  uint8_t languageDriver_ = 0;
  std::vector<ERSIDBFFileColumn> columns_;
};

}  // namespace qv::report
