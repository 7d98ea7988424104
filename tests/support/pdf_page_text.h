// The text of each page of a PDF as pdftotext reads it, and its page count and first page's
// size as pdfinfo reports them, for tests of what the applications print.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace qv::test {

// One string per page (empty when pdftotext is missing or the file is no PDF).
inline std::vector<std::string> PdfPageTexts(const std::string& pdf, int pages) {
  std::vector<std::string> out;
  for (int p = 1; p <= pages; ++p) {
    std::string text;
    RunProgram({"pdftotext", "-f", std::to_string(p), "-l", std::to_string(p), pdf, "-"}, text);
    out.push_back(text);
  }
  return out;
}

// What pdfinfo says after `key` ("Pages:", "Page size:"), trimmed; empty when it says nothing.
inline std::string PdfInfoValue(const std::string& pdf, const std::string& key) {
  std::string info;
  RunProgram({"pdfinfo", pdf}, info);
  const size_t at = info.find(key);
  if (at == std::string::npos) return {};
  size_t begin = at + key.size();
  while (begin < info.size() && info[begin] == ' ') ++begin;
  const size_t end = info.find('\n', begin);
  return info.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace qv::test
