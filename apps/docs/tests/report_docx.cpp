#include "apps/docs/tests/report_docx.h"

#include "apps/docs/tests/new_user_support.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::docs::fixtures {

std::string FlatOdtText(const std::string& body) {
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
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="12pt"/>
  </style:default-style>
 </office:styles>
 <office:body><office:text>)" +
         body + R"(
 </office:text></office:body>
</office:document>
)";
}

std::string ReportFlatOdt() {
  std::string body;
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

core::String MakeDocxFromFlatOdt(const test::TempDir& folder, const std::string& stem,
                                 const std::string& flatOdt) {
  const core::String flat = folder.Write(core::U16(stem + ".fodt"), flatOdt);
  if (!RunSoffice(folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir",
                           QString::fromStdString(core::U8(folder.Path())),
                           QString::fromStdString(core::U8(flat))}))
    return {};
  const core::String docx = folder.File(core::U16(stem + ".docx"));
  return test::ReadFile(docx).empty() ? core::String() : docx;
}

}  // namespace qv::apps::docs::fixtures
