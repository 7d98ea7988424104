/*
 * Builds flat OpenDocument XML in strings and runs external tools over it: soffice for DOCX and
 * PDF, pdfinfo for a page count. FlatOdtText is the common envelope; the report and the ten-page
 * text fill it, and MakeDocxFromFlatOdt writes the result into the caller's temporary folder and
 * converts it there. PdfPageCount takes a finished document the other way, to a PDF and then to a
 * number. Failure of a tool comes back as an empty path or -1, so callers have to check before
 * they use the result.
 */
#include "apps/docs/tests/report_docx.h"

#include <QProcess>
#include <QRegularExpression>

#include "apps/docs/tests/new_user_support.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::docs::fixtures {

// The arguments are pasted in as they are, without XML escaping: `body`, `styles` and `layout`
// must be well-formed fragments that use the prefixes declared on the root, and `font` must hold
// no quotes, since it lands inside quoted attributes.
std::string FlatOdtText(const std::string& body, const std::string& styles,
                        const std::string& layout, const std::string& font) {
  // The XML declaration must be the very first characters of the file, so the raw string starts
  // directly with it. The font is declared under the same name the default paragraph style refers
  // to; the two have to stay equal.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name=")" +
         font + R"(" svg:font-family="')" + font + R"('"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name=")" +
         font + R"(" fo:font-size="12pt"/>
  </style:default-style>)" +
         styles + R"(
 </office:styles>)" +
         layout + R"(
 <office:body><office:text>)" +
         body + R"(
 </office:text></office:body>
</office:document>
)";
}

// The heading, the cells and the start of the first numbered paragraph are typed out here and
// again in kReportHeading, kReportCells and kReportBody, so a change to one side needs the same
// change on the other.
std::string ReportFlatOdt() {
  std::string body;
  // Counting from 1 makes the first line read "Paragraph 1 of the northern office report", the
  // text of kReportBody; "Paragraph 10 of" does not match it, so that text occurs once.
  for (int i = 1; i <= 40; ++i)
    body += "<text:p>Paragraph " + std::to_string(i) +
            " of the northern office report: sales, costs and the outlook for the coming "
            "quarter, with the figures the regional teams sent in before the deadline.</text:p>";
  return FlatOdtText(R"(
  <text:h text:outline-level="1">Quarterly report</text:h>
  <text:p>The figures of the quarter by region.</text:p>
  <table:table table:name="Figures">
   <table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>North</text:p></table:table-cell>
    <table:table-cell><text:p>120</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>South</text:p></table:table-cell>
    <table:table-cell><text:p>95</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p><draw:frame draw:name="Chart" text:anchor-type="as-char" svg:width="4cm"
   svg:height="2.6cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAAAJ0lEQVR42mPQiDoBRyc0NOCIVHGGYWwQJZqRxYezQaPpaDQdUcEgAO2tyZD8i1sTAAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame></text:p>
  <text:h text:outline-level="2">Details</text:h>
)" + body);
}

core::String MakeReportDocx(const test::TempDir& folder, const std::string& stem) {
  return MakeDocxFromFlatOdt(folder, stem, ReportFlatOdt());
}

// soffice names its output after the input's base name, so "a.fodt" becomes "a.docx" in the folder
// given as --outdir, and that is the path looked for afterwards.
core::String MakeDocxFromFlatOdt(const test::TempDir& folder, const std::string& stem,
                                 const std::string& flatOdt) {
  const core::String flat = folder.Write(core::U16(stem + ".fodt"), flatOdt);
  if (!RunSoffice(folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir",
                           QString::fromStdString(core::U8(folder.Path())),
                           QString::fromStdString(core::U8(flat))}))
    return {};
  const core::String docx = folder.File(core::U16(stem + ".docx"));
  // A successful run of the converter is not taken as proof of a file: the DOCX is read back, and
  // an empty read counts as a failed conversion.
  return test::ReadFile(docx).empty() ? core::String() : docx;
}

namespace {

// "_20_" is how OpenDocument writes a space in a style's internal name: level 1 gives
// "Heading_20_1", displayed as "Heading 1". Heading() refers to the internal name, so both must
// build it alike. `size` carries its unit, as in "20pt".
std::string HeadingStyle(int level, const char* size) {
  const std::string n = std::to_string(level);
  return R"(
  <style:style style:name="Heading_20_)" +
         n + R"(" style:display-name="Heading )" + n +
         R"(" style:family="paragraph" style:default-outline-level=")" + n +
         R"(" style:class="text">
   <style:paragraph-properties fo:margin-top="0.42cm" fo:margin-bottom="0.21cm"
    fo:keep-with-next="always"/>
   <style:text-properties fo:font-size=")" +
         size + R"(" fo:font-weight="bold"/>
  </style:style>)";
}

std::string Heading(int level, const std::string& text) {
  const std::string n = std::to_string(level);
  return "\n  <text:h text:style-name=\"Heading_20_" + n + "\" text:outline-level=\"" + n + "\">" +
         text + "</text:h>";
}

// `n` counts through the whole chapter, not the section, so no two body paragraphs have the same
// text.
std::string BodyParagraph(int chapter, int n) {
  return "\n  <text:p>Chapter " + std::to_string(chapter) + ", paragraph " + std::to_string(n) +
         ": the year's work of the regional offices, their sales and costs, the staff they "
         "took on, the projects they finished and the plans they made for the next year, "
         "told in the words of the teams that sent their figures in.</text:p>";
}

// The column count of 4 is written out in the XML and has to follow the second dimension of
// kTenPageCells.
std::string Table() {
  std::string rows;
  for (const auto& row : kTenPageCells) {
    rows += "\n   <table:table-row>";
    for (const char* cell : row)
      rows += "<table:table-cell><text:p>" + std::string(cell) + "</text:p></table:table-cell>";
    rows += "</table:table-row>";
  }
  return R"(
  <table:table table:name="Seasons">
   <table:table-column table:number-columns-repeated="4"/>)" +
         rows + R"(
  </table:table>)";
}

}  // namespace

std::string TenPageFlatOdt() {
  const std::string styles =
      HeadingStyle(1, "20pt") + HeadingStyle(2, "16pt") + HeadingStyle(3, "14pt");
  // The page size and margins are set here because the page count depends on them; without them
  // the converter's own defaults would decide.
  const std::string layout = R"(
 <office:automatic-styles>
  <style:page-layout style:name="A4">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
    style:print-orientation="portrait" fo:margin-top="2.54cm" fo:margin-bottom="2.54cm"
    fo:margin-left="2.54cm" fo:margin-right="2.54cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="A4"/>
 </office:master-styles>)";
  std::string body = Heading(1, kTenPageHeading) +
                     "\n  <text:p>The year of the regional offices in figures and words.</text:p>" +
                     Table() + R"(
  <text:p><draw:frame draw:name="Seasons chart" text:anchor-type="as-char" svg:width="6cm"
   svg:height="4cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAADAAAAAgCAIAAADbtmxLAAAAQklEQVR42u3OMQ0AIAwAsIng5pgOHPJgAld4ARMLV5MKaPR1S9wdJUJISEhISEhI6HMoZ5Y4bZQQEhISEhISEvocet6n8mpG0na+AAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame></text:p>)";
  // Four chapters of three sections with 12 paragraphs each give 144 body paragraphs. The number
  // runs on across sections: section 3, n = 12 gives (3 - 1) * 12 + 12 = 36.
  for (int chapter = 1; chapter <= 4; ++chapter) {
    body += Heading(2, "Chapter " + std::to_string(chapter));
    for (int section = 1; section <= 3; ++section) {
      body += Heading(3, "Section " + std::to_string(chapter) + "." + std::to_string(section));
      for (int n = 1; n <= 12; ++n) body += BodyParagraph(chapter, (section - 1) * 12 + n);
    }
  }
  return FlatOdtText(body, styles, layout);
}

core::String MakeTenPageDocx(const test::TempDir& folder, const std::string& stem) {
  return MakeDocxFromFlatOdt(folder, stem, TenPageFlatOdt());
}

int PdfPageCount(const test::TempDir& folder, const core::String& document) {
  const QString path = QString::fromStdString(core::U8(document));
  if (!RunSoffice(folder, {"--convert-to", "pdf", "--outdir",
                           QString::fromStdString(core::U8(folder.Path())), path}))
    return -1;
  // The PDF lies in `folder` even when the document does not, so just the file name is kept:
  // "/x/ten.docx" becomes "/x/ten.pdf", then "<folder>/ten.pdf". The pattern excludes "/" so that
  // a dot in a directory name is not taken for the extension.
  QString pdf = path;
  pdf.replace(QRegularExpression("\\.[^./]*$"), ".pdf");
  pdf = QString::fromStdString(core::U8(folder.Path())) + "/" + pdf.section('/', -1);
  QProcess pdfinfo;
  pdfinfo.start("pdfinfo", {pdf});
  // The wait also returns false when pdfinfo cannot be started, so a machine without it gives -1
  // as well, as does a run longer than 60 seconds.
  if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0) return -1;
  // The page count is one line among several in the output; the multiline option lets "^" match at
  // the start of that line. "Pages:   10" gives 10.
  const QRegularExpressionMatch pages =
      QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
  return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

}  // namespace qv::apps::docs::fixtures
