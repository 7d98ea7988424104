// The dBASE attribute table reader.
#include "reports/maps/dbase_reader.h"

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"
#include "platform/text/encoding.h"
#include "platform/text/encoding_by_name.h"

namespace qv::report {

namespace {

constexpr size_t kDBFHeaderSize = 32;
constexpr size_t kDBFDescriptorSize = 32;

[[noreturn]] void RaiseDBFError() {
  throw core::Exception(u"Invalid dBASE table");
}

struct DBFDriverPage {
  uint32_t CodePage;
  std::initializer_list<uint8_t> Drivers;
};

// No driver byte occurs in two rows, so the order of the rows does not affect the lookup. For
// example, 201 gives 1252 and 101 gives 866.
const DBFDriverPage kDBFDriverPages[] = {
    {437, {1, 9, 11, 13, 15, 17, 21, 24, 25, 27}},
    {850, {2, 10, 14, 16, 18, 20, 22, 26, 29, 37, 55}},
    {1252, {3, 88, 89, 201}},
    {10000, {4}},
    {865, {8, 23, 102}},
    {932, {19, 123}},
    {863, {28, 108}},
    {860, {36}},
    {866, {38, 101}},
    {852, {64, 100, 135}},
    {936, {77, 122}},
    {949, {78, 121}},
    {950, {79, 120}},
    {874, {80, 124}},
    {861, {103}},
    {895, {104}},
    {620, {105}},
    {737, {106, 134}},
    {857, {107, 136}},
    {10007, {150}},
    {10029, {151}},
    {10006, {152}},
    {1250, {200}},
    {1254, {202}},
    {1253, {203}},
    {1257, {204}},
};

}  // namespace

uint32_t DBFLanguageDriverCodePage(uint8_t driver) {
  for (const DBFDriverPage& p : kDBFDriverPages)
    for (uint8_t d : p.Drivers)
      if (d == driver) return p.CodePage;
  // Zero tells the constructor to go on to its last fallback.
  return 0;
}

// Takes length_ bytes without a bounds check. ERSIDBFFile::Read guarantees them by checking that
// the record lies inside the table and is long enough for its flag and all fields.
void ERSIDBFFileColumn::Read(const uint8_t* bytes, size_t row) {
  std::string v(reinterpret_cast<const char*>(bytes), length_);
  auto trimRight = [&] {
    while (!v.empty() && (v.back() == '\0' || v.back() == ' ')) v.pop_back();
  };
  switch (type_) {
    case DBFFieldType::dfChar:
      trimRight();
      break;
    case DBFFieldType::dfNumeric:
      trimRight();
      // Numbers are padded on the left, so "   42" becomes "42". A blank field is already empty
      // after the right trim and stays empty.
      v.erase(0,
              v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
      break;
    case DBFFieldType::dfDate:
      // YYYYMMDD becomes DD.MM.YYYY; a shorter field stays as it is.
      if (v.size() >= 8) v = v.substr(6, 2) + "." + v.substr(4, 2) + "." + v.substr(0, 4);
      break;
    case DBFFieldType::dfLogical: {
      // Only the first byte counts. A zero-length field takes '?', which, like other unknown
      // marks, ends as an empty value.
      const char c = v.empty() ? '?' : v[0];
      v = (c == 'F' || c == 'N' || c == 'f' || c == 'n')   ? "False"
          : (c == 'T' || c == 'Y' || c == 't' || c == 'y') ? "True"
                                                           : "";
      break;
    }
    case DBFFieldType::dfUnhandled:
      v.clear();
      break;
  }
  data_.at(row) = std::move(v);
}

ERSIDBFFile::ERSIDBFFile(const String& fileName, size_t recordCount) {
  const String cpgName = ReplaceMapExtension(fileName, u".cpg");
  String cpg;
  if (core::FileExists(cpgName)) {
    const std::vector<uint8_t> bytes = core::ReadFileBytes(cpgName);
    cpg = core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  *this = ERSIDBFFile(core::ReadFileBytes(fileName), cpg, recordCount);
}

ERSIDBFFile::ERSIDBFFile(std::span<const uint8_t> table, StringView cpg, size_t recordCount) {
  const size_t end = cpg.find_first_of(u"\r\n");
  // Upper-casing and trimming let a first line such as " utf-8" pass the exact comparison in
  // IsUTF8.
  cpg_ = core::U8(platform::text::ToUpper(core::Trim(cpg.substr(0, end))));
  // Must run before CodePage() is asked below, because it stores the language driver byte.
  Read(table, recordCount);
  if (IsUTF8())
    encoding_ = &platform::text::Encoding::UTF8();
  else if (!cpg_.empty())
    encoding_ = platform::text::FindEncodingByName(core::U16(cpg_));
  // Reached with no encoding when the ".cpg" text is empty or its name is not found.
  if (!encoding_ && CodePage() != 0) {
    try {
      encoding_ = &platform::text::Encoding::GetEncoding(CodePage());
    } catch (const core::Exception&) {
      // A code page that the platform cannot supply is no reason to reject the table; the fallback
      // below takes over.
      encoding_ = nullptr;
    }
  }
  // Decode uses the pointer without a check, so it must be set by this point.
  if (!encoding_) encoding_ = &platform::text::Encoding::GetEncoding(1252);
}

void ERSIDBFFile::Read(std::span<const uint8_t> t, size_t recordCount) {
  // This check covers the fixed offsets 10, 11 and 29 read next.
  if (t.size() < kDBFHeaderSize) RaiseDBFError();
  languageDriver_ = t[29];
  // The length is stored low byte first: 0x2C 0x01 gives 300.
  const size_t recordLength = static_cast<size_t>(t[10] | (t[11] << 8));
  size_t pos = kDBFHeaderSize;
  size_t fieldsLength = 0;
  // Descriptors follow until a 0x0D byte, and the rows start right after it. With two columns the
  // mark is at 32 + 2 * 32 = 96 and the first row at 97.
  while (true) {
    if (pos >= t.size()) RaiseDBFError();
    if (t[pos] == 0x0D) {
      ++pos;
      break;
    }
    if (pos + kDBFDescriptorSize > t.size()) RaiseDBFError();
    const uint8_t* d = t.data() + pos;
    // A name that fills all 11 bytes has no closing zero, so the length is capped.
    size_t nameLength = 0;
    while (nameLength < 11 && d[nameLength] != 0) ++nameLength;
    DBFFieldType type = DBFFieldType::dfUnhandled;
    switch (d[11]) {
      case 'C':
        type = DBFFieldType::dfChar;
        break;
      case 'D':
        type = DBFFieldType::dfDate;
        break;
      case 'N':
        type = DBFFieldType::dfNumeric;
        break;
      case 'L':
        type = DBFFieldType::dfLogical;
        break;
      default:
        break;
    }
    // Columns of unhandled types are kept too, since their length is needed to find the fields
    // after them. Each column starts with recordCount empty values.
    columns_.emplace_back(std::string(reinterpret_cast<const char*>(d), nameLength), type, d[16],
                          recordCount);
    fieldsLength += d[16];
    pos += kDBFDescriptorSize;
  }
  // A record holds its flag and every field; a shorter length would make the reader step
  // back over bytes it has read.
  if (recordLength < 1 + fieldsLength) RaiseDBFError();
  size_t row = 0;
  // Stops at the requested count, the end of the data or the 0x1A mark; rows not reached keep
  // their empty values.
  while (row < recordCount && pos < t.size()) {
    if (t[pos] == 0x1A) break;
    if (pos + recordLength > t.size()) RaiseDBFError();  // the table ends inside a row
    // A deleted record keeps its row (with empty values): rows pair with the shapefile's
    // records by position.
    if (t[pos] != '*') {
      // Skips the deletion flag.
      size_t at = pos + 1;
      for (ERSIDBFFileColumn& c : columns_) {
        c.Read(t.data() + at, row);
        at += c.FieldLength();
      }
    }
    // Moves by the stated record length, not by the sum of the fields, so extra bytes at the end
    // of a record are passed over.
    pos += recordLength;
    ++row;
  }
}

void ERSIDBFFile::GetColumnList(platform::components::StringList& list) const {
  for (const ERSIDBFFileColumn& c : columns_) list.Add(Decode(c.FieldName()));
}

std::string ERSIDBFFile::GetLegend(StringView fieldName, size_t row) const {
  // A name that matches no column gives an empty string, and the row is then not checked.
  std::string value;
  for (const ERSIDBFFileColumn& c : columns_)
    if (platform::text::CompareText(Decode(c.FieldName()), fieldName) == 0) value = c.GetData(row);
  return value;
}

std::string ERSIDBFFile::GetLegendByColumn(int32_t column, size_t row) const {
  // Both indexes go through at(), so a bad one throws std::out_of_range; a negative column becomes
  // a huge index and throws too.
  return Column(column).GetData(row);
}

String ERSIDBFFile::Decode(const std::string& bytes) const {
  return encoding_->GetString(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

String ERSIDBFFile::GetLegendToString(int32_t column, size_t row) const {
  return Decode(GetLegendByColumn(column, row));
}

}  // namespace qv::report
