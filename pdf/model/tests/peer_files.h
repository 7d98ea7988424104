// The files of the reading tests: the LibreOffice fixture, variants made by qpdf, and
// what qpdf and poppler say about a file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/document.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf::test {

inline std::string DataFile(const char* name) {
  const char* root = std::getenv("QV_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/pdf/" + name;
}

inline std::string LibreOfficeFixture() {
  return qv::test::ReadFile(core::U16(DataFile("libreoffice.pdf")));
}

inline bool HaveQpdf() {
  return !qv::test::FindProgram("qpdf").empty();
}

// Writes the fixture through qpdf with the arguments into the folder; the new file's
// bytes.
inline std::string QpdfVariant(const qv::test::TempDir& dir, const std::string& name,
                               const std::vector<std::string>& arguments) {
  const std::string input = DataFile("libreoffice.pdf");
  const std::string output = core::U8(dir.File(core::U16(name)));
  std::vector<std::string> argv = {"qpdf"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(input);
  argv.push_back(output);
  std::string log;
  const int status = qv::test::RunProgram(argv, log);
  // qpdf returns 3 for warnings; the file is written then too.
  if (status != 0 && status != 3) return {};
  return qv::test::ReadFile(core::U16(output));
}

// A file of the numbered object bodies in order, with a cross-reference table; object 1
// is the catalog.
inline std::string ObjectsFile(const std::map<int, std::string>& objects) {
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  const int size = objects.empty() ? 1 : objects.rbegin()->first + 1;
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (int n = 1; n < size; ++n) {
    char line[32];
    const bool used = offsets.count(n) != 0;
    std::snprintf(line, sizeof line, "%010zu %05d %c \n", used ? offsets[n] : 0, used ? 0 : 65535,
                  used ? 'n' : 'f');
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

inline std::string StreamBody(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// Loads the bytes, answering the password event with `password` (when not empty).
inline void LoadBytes(PDFDocument& document, const std::string& bytes,
                      const std::string& password = {}) {
  document.OnGetPassword = [password](const void*, core::String& answer) {
    if (password.empty()) return false;
    answer = core::U16(password);
    return true;
  };
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
}

}  // namespace qv::pdf::test
