// The DOCX the new-user tests open: LibreOffice (headless) writes it from a flat OpenDocument
// text of a heading, a paragraph, a table of two rows, a colour picture, a second heading and
// forty paragraphs of text (some pages).
#pragma once

#include <string>

#include "core/strings.h"

namespace qv::test {
class TempDir;
}

namespace qv::apps::docs::fixtures {

// A flat OpenDocument text (Liberation Sans 12 pt by default) around the body's elements.
std::string FlatOdtText(const std::string& body);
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

}  // namespace qv::apps::docs::fixtures
