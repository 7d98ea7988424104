// LibreOffice's RTF of a flat ODT document with a table of merged cells, a nested table and
// styles: the tables and styles read here are those of the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"

namespace qv::wp {
namespace {

using test::RtfReaderFixture;

// Four rows of three columns (1, 1.5 and 2 inches): A1 spans two columns, B2 two rows, C2
// holds a table of two cells before its own paragraph; bordered cells, C1 shaded yellow.
// A paragraph style based on another based on Standard, and a character style (LibreOffice
// 7.4 writes no table style to RTF).
constexpr const char* kTableFlatOdt = R"FODT(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Base_20_Style" style:display-name="Base Style" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="Derived_20_Style" style:display-name="Derived Style" style:family="paragraph" style:parent-style-name="Base_20_Style"><style:paragraph-properties fo:margin-left="0.5in"/></style:style>
  <style:style style:name="Emphasis_20_Char" style:display-name="Emphasis Char" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Tbl" style:family="table"><style:table-properties style:width="4.5in" table:align="left"/></style:style>
  <style:style style:name="ColA" style:family="table-column"><style:table-column-properties style:column-width="1in"/></style:style>
  <style:style style:name="ColB" style:family="table-column"><style:table-column-properties style:column-width="1.5in"/></style:style>
  <style:style style:name="ColC" style:family="table-column"><style:table-column-properties style:column-width="2in"/></style:style>
  <style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.04in"/></style:style>
  <style:style style:name="Yellow" style:family="table-cell"><style:table-cell-properties fo:background-color="#ffff00" fo:border="0.5pt solid #000000" fo:padding="0.04in"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Derived_20_Style">Styled <text:span text:style-name="Emphasis_20_Char">emphasis</text:span></text:p>
   <table:table table:name="Outer" table:style-name="Tbl">
    <table:table-column table:style-name="ColA"/>
    <table:table-column table:style-name="ColB"/>
    <table:table-column table:style-name="ColC"/>
    <table:table-row>
     <table:table-cell table:style-name="Cell" table:number-columns-spanned="2" office:value-type="string"><text:p>A1</text:p></table:table-cell>
     <table:covered-table-cell/>
     <table:table-cell table:style-name="Yellow" office:value-type="string"><text:p>C1</text:p></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell table:style-name="Cell" office:value-type="string"><text:p>A2</text:p></table:table-cell>
     <table:table-cell table:style-name="Cell" table:number-rows-spanned="2" office:value-type="string"><text:p>B2</text:p></table:table-cell>
     <table:table-cell table:style-name="Cell" office:value-type="string">
      <table:table table:name="Inner">
       <table:table-column table:number-columns-repeated="2"/>
       <table:table-row>
        <table:table-cell office:value-type="string"><text:p>n1</text:p></table:table-cell>
        <table:table-cell office:value-type="string"><text:p>n2</text:p></table:table-cell>
       </table:table-row>
      </table:table>
      <text:p>C2</text:p>
     </table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell table:style-name="Cell" office:value-type="string"><text:p>A3</text:p></table:table-cell>
     <table:covered-table-cell/>
     <table:table-cell table:style-name="Cell" office:value-type="string"><text:p>C3</text:p></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell table:style-name="Cell" office:value-type="string"><text:p>A4</text:p></table:table-cell>
     <table:table-cell table:style-name="Cell" office:value-type="string"><text:p>B4</text:p></table:table-cell>
     <table:table-cell table:style-name="Cell" office:value-type="string"><text:p>C4</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p>After</text:p>
  </office:text>
 </office:body>
</office:document>
)FODT";

// Reads one table row back as a single string, so that text, column spans and vertical merges are
// checked by one comparison. The texts come from Paragraphs(), indexed by the paragraph indices
// that the cells hold, so both must belong to the document just read.
class RtfTablePeerFixture : public RtfReaderFixture {
 public:
  // A row as its cells: the text of the cell's last paragraph, "*n" for a span of n grid
  // columns, "^" for a vertical merge's first cell and "v" for a continuing one.
  std::string Row(const Table& table, int32_t index) const {
    std::string result;
    const TableRow& row = *table.Rows().Items(index);
    // A column absorbed by a horizontal span has no cell here, but the lower part of a vertical
    // merge does: row 0 of the source gives two entries for three columns, row 2 gives three.
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell& cell = *row.Cells().Items(c);
      if (c > 0) result += " ";
      // The last paragraph is the cell's own text even when a nested table comes before it. The
      // first one of C2 would be n1, from the nested table.
      result += core::U8(Paragraphs()[static_cast<size_t>(cell.EndParagraphIndex())]);
      if (cell.ColumnSpan() > 1) result += "*" + std::to_string(cell.ColumnSpan());
      if (cell.VerticalMerging() == MergingState::Restart) result += "^";
      if (cell.VerticalMerging() == MergingState::Continue) result += "v";
    }
    return result;
  }
};

TEST_F(RtfTablePeerFixture, LibreOfficeRtfOfTablesAndStyles) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ::qv::test::TempDir dir;
  // A profile of its own in the temporary directory keeps the run apart from the user's settings
  // and from a LibreOffice that is already open, which would otherwise hold the lock on the
  // default profile.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  {
    // The inner block ends the life of the stream before the converter starts, so that the file is
    // closed and complete when soffice opens it.
    core::FileStream out(dir.File(u"tables.fodt"), core::FileMode::Create);
    out.WriteBuffer(kTableFlatOdt, static_cast<int64_t>(std::string_view(kTableFlatOdt).size()));
  }
  std::string output;
  // The converter names its result after the source file, so tables.fodt becomes tables.rtf in the
  // directory given by --outdir. The captured output is printed if the exit code is not 0.
  ASSERT_EQ(
      ::qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", "rtf", "--outdir",
                              core::U8(dir.File(u"rtf")), core::U8(dir.File(u"tables.fodt"))},
                             output),
      0)
      << output;
  const std::vector<uint8_t> rtf = core::ReadFileBytes(dir.File(u"rtf/tables.rtf"));
  model->BehaviorOptions().SetUseFontSubstitution(false);
  // The view only points at the bytes, so rtf has to live until Read returns. The length is passed
  // with it, as the vector has no terminating zero.
  Read(std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()));

  // The outer table and the nested one, in the cell that holds it.
  ASSERT_EQ(Main()->Tables().Count(), 2);
  // Fetched after the count is asserted, because both pointers are followed at once. The outer
  // table comes before the one nested in it.
  const Table& outer = *Main()->Tables().Items(0);
  const Table& inner = *Main()->Tables().Items(1);
  ASSERT_EQ(outer.Rows().Count(), 4);
  // A1 covers the columns of 1 and 1.5 inches, and its covered cell is gone, so C1 is cell 1 of
  // this row and not cell 2.
  EXPECT_EQ(Row(outer, 0), "A1*2 C1");
  EXPECT_EQ(Row(outer, 1), "A2 B2^ C2");
  EXPECT_EQ(Row(outer, 2), "A3 v C3");
  EXPECT_EQ(Row(outer, 3), "A4 B4 C4");
  ASSERT_EQ(inner.Rows().Count(), 1);
  EXPECT_EQ(Row(inner, 0), "n1 n2");
  EXPECT_EQ(inner.ParentCell(), outer.Rows().Items(1)->Cells().Items(2));

  // Column widths, borders and shading.
  const TableRow& last = *outer.Rows().Items(3);
  // The last row is measured since it has no merged cell, so each of its three cells is as wide as
  // one column.
  const auto width = [&last](int32_t c) {
    return last.Cells().Items(c)->Properties().PreferredWidth().Value();
  };
  // Only the order of the widths is checked, 1 inch below 1.5 below 2, so small rounding by the
  // writer or the reader does not matter.
  EXPECT_LT(width(0), width(1));
  EXPECT_LT(width(1), width(2));
  const TableCell& a1 = *outer.Rows().Items(0)->Cells().Items(0);
  // None and Nil both mean that no line is drawn, so both are ruled out; which visible style
  // arrives is left open.
  EXPECT_NE(a1.Properties().Borders().TopBorder().Style(), BorderLineStyle::None);
  EXPECT_NE(a1.Properties().Borders().TopBorder().Style(), BorderLineStyle::Nil);
  // Cell 1 is C1, as A1 takes two columns. The colour has its alpha in the top byte, so the
  // source's ffff00 becomes FF followed by FFFF00.
  EXPECT_EQ(outer.Rows().Items(0)->Cells().Items(1)->Properties().BackgroundColor(), 0xFFFFFF00u);

  // The styles of the first paragraph and its word. LibreOffice writes the source's
  // based-on chain without \\sbasedon, so the chain checked is that of its own styles
  // (List on Text Body on Normal).
  ParagraphStyleCollection& styles = model->ParagraphStyles();
  // Styles are looked up by their display names, with a space, and not by the encoded names with
  // _20_. A negative index means that there is no such style, which is why each index is asserted
  // before it is used.
  const int32_t derived = styles.GetStyleIndexByName(u"Derived Style");
  ASSERT_GE(styles.GetStyleIndexByName(u"Base Style"), 0);
  ASSERT_GE(derived, 0);
  const int32_t list = styles.GetStyleIndexByName(u"List");
  const int32_t body = styles.GetStyleIndexByName(u"Text Body");
  ASSERT_GE(list, 0);
  ASSERT_GE(body, 0);
  EXPECT_EQ(styles.GetItem(list)->Parent(), styles.GetItem(body));
  EXPECT_EQ(styles.GetItem(body)->Parent(), styles.GetItem(0));
  EXPECT_EQ(styles.GetItem(0)->StyleName(), u"Normal");
  const auto* first = static_cast<const class Paragraph*>(Main()->Paragraphs().GetItem(0));
  EXPECT_EQ(first->ParagraphStyleIndex(), derived);
  const int32_t emphasis = model->CharacterStyles().GetStyleIndexByName(u"Emphasis Char");
  ASSERT_GE(emphasis, 0);
  // In "Styled emphasis" the word begins at 7. This offset can be compared with run positions as
  // it stands because paragraph 0 begins at position 0 of the document.
  const int32_t at = static_cast<int32_t>(Paragraphs()[0].find(u"emphasis"));
  int32_t position = 0;
  // Stays -1 if no run reaches the offset, which cannot equal the index asserted above.
  int32_t runStyle = -1;
  for (int32_t r = 0; r < Main()->Runs().Count(); ++r) {
    const TextRunBase* run = Main()->Runs().GetItem(r);
    // Takes the first run that ends after the offset. With runs of 7 and 8 characters, 7 is not
    // below 7, so the first is passed; 7 is below 15, so the second is taken.
    if (at < position + run->GetLength()) {
      runStyle = run->CharacterStyleIndex();
      break;
    }
    position += run->GetLength();
  }
  EXPECT_EQ(runStyle, emphasis);
}

}  // namespace
}  // namespace qv::wp
