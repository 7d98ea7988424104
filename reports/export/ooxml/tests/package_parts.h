// Test helpers of the office exports: the parts of a written package by name, counting a
// piece of markup, and xmllint's verdict on every XML part.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/run_program.h"

namespace qv::report::ooxmltest {

using PackageParts = std::map<std::string, std::string>;

inline PackageParts ReadPackageParts(const core::String& file) {
  core::FileStream stream(file, core::FileMode::OpenRead);
  auto reader = platform::storage::ZipArchiveReader::Open(stream);
  PackageParts parts;
  for (int32_t i = 0; i < static_cast<int32_t>(reader->Entries().size()); ++i) {
    const std::vector<uint8_t> data = reader->Extract(i);
    parts[core::U8(reader->Entries()[static_cast<size_t>(i)].Name)] =
        std::string(data.begin(), data.end());
  }
  return parts;
}

inline size_t CountMarkup(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The names of the XML parts xmllint rejects (with its messages); empty when all pass.
// `xmllint` is the program's path.
inline std::string RejectedXmlParts(const PackageParts& parts, const std::string& xmllint,
                                    const core::String& folder) {
  std::string rejected;
  int n = 0;
  for (const auto& [name, data] : parts) {
    if (name.size() < 4 ||
        (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels"))
      continue;
    const std::string file = core::U8(folder) + "/part" + std::to_string(n++) + ".xml";
    std::ofstream(file, std::ios::binary) << data;
    std::string out;
    if (test::RunProgram({xmllint, "--noout", file}, out) != 0) rejected += name + ": " + out;
  }
  return rejected;
}

}  // namespace qv::report::ooxmltest
