// A text document of many pages that LibreOffice converts to PDF once and keeps in
// $QV_BENCH_DATA (default /tmp/qv-bench), for the PDF benchmarks.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file_utils.h"
#include "core/strings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::bench {

inline std::string BenchDataFolder() {
  const char* folder = std::getenv("QV_BENCH_DATA");
  const std::string path = folder && *folder ? folder : "/tmp/qv-bench";
  std::filesystem::create_directories(path);
  return path;
}

// LibreOffice's PDF of `source` written into `folder` under the source's name, with the bench
// data folder's own profile.
inline void ConvertToPdfWithLibreOffice(const std::string& source, const std::string& folder) {
  std::string log;
  test::RunProgram(
      {"soffice", "-env:UserInstallation=file://" + BenchDataFolder() + "/lo-profile", "--headless",
       "--convert-to", "pdf:writer_pdf_Export", "--outdir", folder, source},
      log);
}

// The path of the PDF of `pages` pages of text (a heading and six paragraphs each);
// empty when LibreOffice could not make it.
inline std::string LibreOfficeDocumentPath(int pages) {
  const std::string folder = BenchDataFolder();
  const std::string name = "libreoffice_text_" + std::to_string(pages);
  const std::string pdf = folder + "/" + name + ".pdf";
  if (!std::filesystem::exists(pdf)) {
    std::string html = "<html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>";
    for (int page = 1; page <= pages; ++page) {
      html += "<h2 style=\"page-break-before: always\">Page " + std::to_string(page) + "</h2>";
      for (int k = 0; k < 6; ++k)
        html += "<p>Paragraph " + std::to_string(k) +
                ": the quick brown fox jumps over the lazy dog, \xc4\x8c\xc4\x87\xc5\xbe "
                "\xc5\xa1\xc4\x91 text that fills a line or two of the page.</p>";
    }
    html += "</body></html>";
    const std::string source = folder + "/" + name + ".html";
    core::WriteFileAtomic(core::U16(source), html);
    ConvertToPdfWithLibreOffice(source, folder);
  }
  return std::filesystem::exists(pdf) ? pdf : std::string();
}

}  // namespace qv::bench
