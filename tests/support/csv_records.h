// The records of a CSV text as peers write it (LibreOffice, openpyxl): fields split at
// commas, quotes and doubled quotes undone, line breaks inside quotes kept.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

inline std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, any = false;
  const auto endField = [&] {
    rows.back().push_back(field);
    field.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    any = true;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endField();
      rows.emplace_back();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) endField();
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace qv::test
