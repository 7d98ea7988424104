// Recalculating a workbook in a real peer for the formula and function tests: a python
// script writes the .xlsx with openpyxl (its arguments: a file of formulas, one a line, and
// the workbook to write), LibreOffice recalculates it on load, and the CSV it exports is read
// back as the first field of each row. Only the peers scripts/setup installs take part: a
// spreadsheet program that happens to be on the machine too (Gnumeric's ssconvert, say) may
// be older or lack functions, and is not compared, so it cannot fail the tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/strings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet::testing_sheet {

inline constexpr const char* kPeerPython = "/usr/bin/python3";

inline constexpr const char kPeerRecalcOnLoad[] = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)XML";

// A number as shown, percentages included.
inline bool TryShownNumber(core::StringView text, double& value) {
  if (!text.empty() && text.back() == u'%') {
    if (!core::TryStrToFloat(text.substr(0, text.size() - 1), value)) return false;
    value /= 100;
    return true;
  }
  return core::TryStrToFloat(text, value);
}

// The first field of each CSV line, unquoted.
inline std::vector<core::String> CsvFirstFields(const std::string& csv) {
  std::vector<core::String> lines;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string field;
    if (!line.empty() && line.front() == '"') {
      for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field.push_back('"');
            ++i;
            continue;
          }
          break;
        }
        field.push_back(line[i]);
      }
    } else {
      field = line.substr(0, line.find(','));
    }
    lines.push_back(core::U16(field));
  }
  return lines;
}

struct PeerLines {
  const char* Peer;
  std::vector<core::String> Lines;
};

// The rows each peer calculated; empty with `skip` set when openpyxl or LibreOffice is
// missing. Failures to run are reported as test failures.
inline std::vector<PeerLines> RecalculateInPeers(const char* writer,
                                                 const std::vector<core::String>& formulas,
                                                 std::string& skip) {
  std::vector<PeerLines> result;
  std::string output;
  if (test::RunProgram({kPeerPython, "-c", "import openpyxl"}, output) != 0) {
    skip = "python3-openpyxl is not installed";
    return result;
  }
  if (test::FindProgram("soffice").empty()) {
    skip = "LibreOffice is not installed";
    return result;
  }
  const test::TempDir dir;
  std::string list;
  for (const core::String& f : formulas) list += core::U8(f) + "\n";
  const std::string script = core::U8(dir.Write(u"write.py", writer));
  const std::string listFile = core::U8(dir.Write(u"formulas.txt", list));
  const std::string book = core::U8(dir.File(u"cases.xlsx"));
  if (test::RunProgram({kPeerPython, script, listFile, book}, output) != 0) {
    ADD_FAILURE() << output;
    return result;
  }
  const test::ScopedEnv locale("LC_ALL", "C.UTF-8");
  const std::string folder = core::U8(dir.Path());
  dir.Write(u"profile/user/registrymodifications.xcu", kPeerRecalcOnLoad);
  if (test::RunProgram(
          {"soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
           "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true",
           "--outdir", folder, book},
          output) != 0)
    ADD_FAILURE() << output;
  else
    result.push_back(
        {"LibreOffice", CsvFirstFields(test::ReadFile(core::U16(folder + "/cases.csv")))});
  return result;
}

}  // namespace qv::sheet::testing_sheet
