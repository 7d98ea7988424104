// The long document of the Docs benchmarks as a DOCX that our writer keeps, written once into
// the bench data folder, and LibreOffice's conversion of a file timed beside ours.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/docs/tests/print_test_document.h"
#include "bench/support/libreoffice_document.h"
#include "core/atomic_file_stream.h"
#include "core/strings.h"
#include "tests/support/run_program.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::bench {

// The path of the DOCX of `paragraphs` paragraphs of running text (about 100 to a page).
inline std::string LongDocxPath(int32_t paragraphs) {
  const std::string path = BenchDataFolder() + "/docs_long_" + std::to_string(paragraphs) + ".docx";
  if (!std::filesystem::exists(path)) {
    std::unique_ptr<wp::DocumentModel> model = apps::docs::fixtures::CreateLongDocument(paragraphs);
    core::AtomicFileStream out(core::U16(path));
    model->SaveDocument(out, wp::RichTextDocumentFormat::OpenXml, core::U16(path));
    out.Commit();
  }
  return path;
}

// LibreOffice converting `file` to `format` ("txt", "pdf") into `folder`, headless, with its
// own profile there; true when it wrote the converted file.
inline bool SofficeConvert(const std::string& program, const std::string& file,
                           const std::string& format, const std::string& folder) {
  std::string log;
  test::RunProgram({program, "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                    "--convert-to", format, "--outdir", folder, file},
                   log);
  const std::string converted =
      folder + "/" + std::filesystem::path(file).stem().string() + "." + format;
  return std::filesystem::exists(converted);
}

}  // namespace qv::bench
