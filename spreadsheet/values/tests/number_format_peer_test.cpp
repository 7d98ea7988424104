// Number formats against a real peer: codes and values written to an .xlsx by openpyxl,
// shown by LibreOffice (its CSV export of the contents as shown, en-US) and compared with
// our texts. Skipped when python3-openpyxl or LibreOffice is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/strings.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// One column of cells, one (code, value) per row; a value "s:..." is a text.
constexpr const char kWriter[] = R"PY(
import sys, openpyxl
codes = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
values = open(sys.argv[2], encoding="utf-8").read().split("\n")[:-1]
book = openpyxl.Workbook()
sheet = book.active
row = 1
for code in codes:
    for value in values:
        cell = sheet.cell(row=row, column=1, value=value[2:] if value.startswith("s:") else float(value))
        cell.number_format = code
        row += 1
book.save(sys.argv[3])
)PY";

const char16_t* const kCodes[] = {
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"0.0E+0",
    u"00000",
    u"#.##",
    u"0.0,,",
    u"#,##0,",
    u"$#,##0.00",
    u"#,##0.00;[Red]-#,##0.00",
    u"0;-0;\"zero\"",
    u"0.00;(0.00)",
    u"#,##0.00_);(#,##0.00)",
    u"\"kg \"0.0",
    u"0\" m\"",
    u"?/?",
    u"# ?/?",
    u"# ?\?/?\?",
    u"# ?/8",
    u"?/16",
    u"General",
    u"@",
    u"0;0;0;@",
    u"yyyy-mm-dd",
    u"d-mmm-yy",
    u"mmm d, yyyy",
    u"dddd",
    u"mmmm yyyy",
    u"dd/mm/yyyy hh:mm",
    u"h:mm",
    u"h:mm:ss",
    u"h:mm AM/PM",
    u"hh:mm:ss.000",
    u"[h]:mm:ss",
    u"[mm]:ss",
    u"m/d/yyyy h:mm:ss",
    u"[Red]0.00",
    u"0.0%",
    u"$#,##0_);($#,##0)",
    u"#,##0.000",
    u"0.0#",
    u"?\?/?\?",
    u"# ??\?/?\??",
    u"[$-409]d-mmm-yyyy",
    u"mm:ss",
    u"yy",
    u"mmmmm",
    u"ddd",
    u"h AM/PM",
    u"h:mm:ss AM/PM",
    u"0.00;-0.00;0.00;@",
    u"0.00E-00",
    u"\\$0.00",
    u"0 \\c\\m",
    u"#,##0 \\p\\c\\s",
    u"000-000",
    u"[Blue]#,##0;[Red]-#,##0",
    u"0.000%",
    u"#,##0.0,",
    u"d/m",
    u"[>=100000]0.000;0.00",
    u"[Red][<=-25]0;[Blue][>=25]0.0;0.00",
    u"[<1]0.00;[<10]0.0;0",
    u"[<-5]\"a\"0;[>5]\"b\"0;\"c\"0;@",
    u"[=0]\"zero\";0.0",
    u"[<0]\"neg \"0;\"pos \"0",
    u"0.0_)",
    u"[$-411]ge.m.d",
    u"[$-411]ggge",
    u"hh:mm:ss.000",
};

const char* const kValues[] = {
    "0",   "1.5",  "-1234.567", "0.125",      "45000.75", "123456789.25", "0.000123",
    "2.5", "-0.5", "100",       "44927.2549", "3.14159",  "s:abc",        "s:12"};

bool IsDateCode(StringView code) {
  for (const char16_t c : code)
    if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's' || c == u'g') return true;
  return false;
}

// Where LibreOffice and our formats differ on purpose (listed in the closing note of
// the spreadsheet values): the 1900 calendar with its 29 February 1900 (serials below 61
// fall a day later than LibreOffice counts from 1899-12-30) and "#" for serials outside
// 0 to 9999-12-31, where LibreOffice shows negative dates and times of day; the fixed
// layouts of "#.##" (a trailing decimal point), of a zero fraction under a fixed
// denominator ("100    ") and of a missing whole part ("  1/2"); General text with at
// most ten significant digits ("123456789.3").
bool IsDeliberateDifference(StringView code, StringView value) {
  if (value.substr(0, 2) == u"s:") return false;
  double v = 0;
  core::TryStrToFloat(value, v);
  if (IsDateCode(code) && code.find(u'"') == StringView::npos && (v < 61 || v > 2958465.9999999884))
    return true;
  if (code == u"#.##" && std::fabs(v - std::round(v)) < 0.005) return true;
  if (code == u"# ?/8" && v == std::floor(v)) return true;
  if (code.substr(0, 2) == u"# " && std::fabs(v) < 1 && v != 0) return true;
  if ((code == u"General" || code == u"@") && std::fabs(v) >= 1e8 && v != std::floor(v))
    return true;
  return false;
}

std::string Csv(const std::string& path) {
  return test::ReadFile(core::U16(path));
}

// The fields of a one-column CSV, unquoted.
std::vector<String> Fields(const std::string& csv) {
  std::vector<String> fields;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
      std::string unquoted;
      for (size_t i = 1; i + 1 < line.size(); ++i) {
        unquoted.push_back(line[i]);
        if (line[i] == '"' && line[i + 1] == '"') ++i;
      }
      line = unquoted;
    }
    fields.push_back(core::U16(line));
  }
  return fields;
}

TEST(NumberFormatPeer, LibreOfficeShowsTheSameTexts) {
  std::string output;
  if (test::RunProgram({kPython, "-c", "import openpyxl"}, output) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  if (test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "LibreOffice is not installed";

  const test::TempDir dir;
  std::string codes, values;
  for (const char16_t* code : kCodes) codes += core::U8(code) + "\n";
  for (const char* value : kValues) values += std::string(value) + "\n";
  const std::string script = core::U8(dir.Write(u"write.py", kWriter));
  const std::string codesFile = core::U8(dir.Write(u"codes.txt", codes));
  const std::string valuesFile = core::U8(dir.Write(u"values.txt", values));
  const std::string book = core::U8(dir.File(u"cases.xlsx"));
  ASSERT_EQ(test::RunProgram({kPython, script, codesFile, valuesFile, book}, output), 0) << output;

  const test::ScopedEnv locale("LC_ALL", "C.UTF-8");
  const std::string folder = core::U8(dir.Path());
  ASSERT_EQ(test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
                 "--outdir", folder, book},
                output),
            0)
      << output;
  const std::vector<String> shown = Fields(Csv(folder + "/cases.csv"));
  ASSERT_EQ(shown.size(), std::size(kCodes) * std::size(kValues));

  SpreadSheetCustomFormatSettings settings;
  settings.Data = platform::text::LocaleIdFormatSettings(1033);
  settings.Dates = platform::text::LocaleIdDateFormatSettings(1033);
  size_t row = 0, compared = 0;
  for (const char16_t* code : kCodes) {
    const SpreadSheetNumberFormat format(code);
    for (const char* value : kValues) {
      const String text = core::U16(value);
      const String& theirs = shown[row++];
      if (IsDeliberateDifference(code, text)) continue;
      core::Variant v;
      if (text.substr(0, 2) == u"s:") {
        v = core::Variant(text.substr(2));
      } else {
        double d = 0;
        core::TryStrToFloat(text, d);
        v = core::Variant(d);
      }
      SpreadSheetNumberFormatResult result;
      format.Format(v, DataTypeOfVariant(v), result, settings);
      if (result.Text != theirs)
        ADD_FAILURE() << "[" << core::U8(code) << "] of " << value << ": ours ["
                      << core::U8(result.Text) << "], LibreOffice [" << core::U8(theirs) << "]";
      ++compared;
    }
  }
  EXPECT_GT(compared, shown.size() / 2);
}

}  // namespace
}  // namespace qv::sheet
