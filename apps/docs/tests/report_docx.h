// The DOCX files the window tests open: LibreOffice (headless) writes them from flat
// OpenDocument texts. The report: a heading, a paragraph, a table of two rows, a colour
// picture, a second heading and forty paragraphs of text (some pages). The ten-page text:
// three heading levels, a table, a picture and body text over about ten pages.
#pragma once

#include <string>

#include "core/strings.h"

namespace qv::test {
class TempDir;
}

namespace qv::apps::docs::fixtures {

// A flat OpenDocument text (12 pt of `font`, Liberation Sans by default) around the body's
// elements; `styles` goes into the common styles, `layout` (automatic and master styles)
// after them.
std::string FlatOdtText(const std::string& body, const std::string& styles = {},
                        const std::string& layout = {},
                        const std::string& font = "Liberation Sans");
// The flat OpenDocument text of the report.
std::string ReportFlatOdt();
// The words the report shows: its first heading, its table's cells and its first body line.
inline constexpr const char* kReportHeading = "Quarterly report";
inline constexpr const char* kReportCells[] = {"North", "120", "South", "95"};
inline constexpr const char* kReportBody = "Paragraph 1 of the northern office report";

// Writes "<stem>.fodt" into `folder` and has LibreOffice convert it to "<stem>.docx"; the
// DOCX's path, or empty when the conversion failed.
core::String MakeReportDocx(const test::TempDir& folder, const std::string& stem);
// The same for any flat OpenDocument text.
core::String MakeDocxFromFlatOdt(const test::TempDir& folder, const std::string& stem,
                                 const std::string& flatOdt);

// About ten A4 pages (margins 2.54 cm): headings of levels 1 to 3 in the styles "Heading 1"
// to "Heading 3", a table of 3 rows by 4 columns, a PNG picture kept as base64 and many
// paragraphs of body text.
std::string TenPageFlatOdt();
inline constexpr const char* kTenPageHeading = "Annual review";
inline constexpr const char* kTenPageCells[3][4] = {{"Region", "Spring", "Summer", "Autumn"},
                                                    {"North", "120", "135", "128"},
                                                    {"South", "95", "101", "99"}};
// The ten-page text converted to "<stem>.docx" by LibreOffice; empty when that failed.
core::String MakeTenPageDocx(const test::TempDir& folder, const std::string& stem);
// The number of pages LibreOffice lays a document out on: soffice converts it to PDF in
// `folder` and pdfinfo counts the pages; -1 when either failed.
int PdfPageCount(const test::TempDir& folder, const core::String& document);

}  // namespace qv::apps::docs::fixtures
