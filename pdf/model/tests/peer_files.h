// The files of the reading tests: the LibreOffice fixture, variants made by qpdf, and
// what qpdf and poppler say about a file.
#pragma once

#include <cstdlib>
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
