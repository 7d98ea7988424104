#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/file_parser.h"
#include "pdf/objects/object_table.h"
#include "tests/support/pdf_test_files.h"

namespace qv::pdf {
namespace {

using test::BigEndian;
using test::BuildClassicPdf;
using test::CrossReferenceStreamObject;
using test::TableEntry;

std::span<const uint8_t> Span(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A parser over a file with its own table.
struct ParsedFile {
  explicit ParsedFile(std::string text)
      : bytes(std::move(text)),
        repository(MakeRef<PDFCustomRepository>()),
        parser(repository.get(), Span(bytes)) {}
  const PDFReference* Entry(int32_t number) const {
    return dynamic_cast<const PDFReference*>(repository->Entry(number));
  }
  std::string bytes;
  Ref<PDFCustomRepository> repository;
  PDFDocumentParser parser;
};

TEST(FileStructure, HeaderVersionsAndBytesBeforeTheHeader) {
  const struct {
    const char* header;
    PDFVersion version;
  } cases[] = {{"%PDF-1.4\n", PDFVersion::v1_4},
               {"%PDF-1.0\n", PDFVersion::v1_0},
               {"%PDF-2.0\n", PDFVersion::v1_7},
               {"%PDF-1.x\n", PDFVersion::v1_7}};
  for (const auto& c : cases) {
    ParsedFile file(std::string(c.header) + "1 0 obj\nnull\nendobj\n");
    EXPECT_EQ(file.parser.ReadVersion(), c.version) << c.header;
  }
  ParsedFile none("no header here");
  EXPECT_THROW(none.parser.ReadVersion(), PDFAbortException);

  // 200 bytes before the header: every table offset and the "startxref" offset are
  // taken 200 bytes further on.
  test::ClassicPdf pdf = BuildClassicPdf({"<< /Type /Catalog >>", "(second)"});
  ParsedFile shifted(std::string(200, 'j') + "\n" + pdf.Bytes);
  shifted.parser.ReadVersion();
  EXPECT_EQ(shifted.parser.PositionOffset(), -201);
  const int64_t offset = shifted.parser.ReadCrossReferencesOffset();
  EXPECT_EQ(offset, static_cast<int64_t>(pdf.XrefOffset));
  ASSERT_TRUE(shifted.parser.ReadTrailer(offset));
  ASSERT_TRUE(shifted.Entry(2));
  EXPECT_EQ(shifted.Entry(2)->Offset(), static_cast<int64_t>(pdf.Offsets[1]) + 201);
  EXPECT_TRUE(shifted.parser.IsValidReference(*shifted.Entry(2)));
  const Ref<PDFBase> second = shifted.parser.ReadObject(shifted.Entry(2)->Offset());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Number(), 2);
}

TEST(FileStructure, StartxrefWindow) {
  // Two "%%EOF" in the last 60 bytes: the first one ends the window.
  const std::string padding(80, ' ');
  ParsedFile twice("%PDF-1.4\n" + padding + "startxref\n123\n%%EOF\nstartxref\n456\n%%EOF\n");
  EXPECT_EQ(twice.parser.ReadCrossReferencesOffset(), 123);
  // A "startxref" more than 50 bytes before the end of "%%EOF" is not seen.
  ParsedFile far("%PDF-1.4\n" + std::string(100, ' ') + "startxref\n123\n" + std::string(60, '%') +
                 "\n%%EOF");
  EXPECT_EQ(far.parser.ReadCrossReferencesOffset(), kNotSetValue);
  // No "%%EOF" at all: the first "startxref" of the file.
  ParsedFile noEof("%PDF-1.4\nstartxref\n77\n");
  EXPECT_EQ(noEof.parser.ReadCrossReferencesOffset(), 77);
  ParsedFile nothing("%PDF-1.4\n1 0 obj null endobj\n");
  EXPECT_THROW(nothing.parser.ReadCrossReferencesOffset(), PDFAbortException);
  // Offsets keep 64 bits.
  ParsedFile large("%PDF-1.4\n" + padding + "startxref\n5000000000\n%%EOF\n");
  EXPECT_EQ(large.parser.ReadCrossReferencesOffset(), 5000000000LL);
}

TEST(FileStructure, TableSubsectionsAndEntryEndings) {
  // A subsection said to start at 1 whose first entry is object 0's free entry.
  std::string table = "xref\n1 4\n" + TableEntry(0, 65535, 'f') + TableEntry(100, 0, 'n') +
                      TableEntry(200, 0, 'n') + TableEntry(300, 2, 'n') +
                      "trailer\n<< /Size 4 >>\nstartxref\n0\n%%EOF";
  ParsedFile renumbered(table);
  ASSERT_TRUE(renumbered.parser.ReadTrailer(0));
  ASSERT_TRUE(renumbered.Entry(0) && renumbered.Entry(3));
  EXPECT_TRUE(renumbered.Entry(0)->IsFree());
  EXPECT_EQ(renumbered.Entry(1)->Offset(), 100);
  EXPECT_EQ(renumbered.Entry(3)->Offset(), 300);
  EXPECT_EQ(renumbered.Entry(3)->Generation(), 2);
  EXPECT_FALSE(renumbered.Entry(4));

  const struct {
    const char* ending;
    bool reads;
  } endings[] = {{"\r\n", true}, {" \n", true}, {"\n", true}, {" \r", true}, {" 1", false}};
  for (const auto& e : endings) {
    ParsedFile file("xref\n0 2\n0000000000 65535 f" + std::string(e.ending) + "0000000017 00000 n" +
                    e.ending + "trailer\n<< /Size 2 >>\n");
    if (e.reads) {
      EXPECT_TRUE(file.parser.ReadTrailer(0)) << e.ending;
      ASSERT_TRUE(file.Entry(1)) << e.ending;
      EXPECT_EQ(file.Entry(1)->Offset(), 17);
    } else {
      // The table fails, and no cross-reference stream stands there either.
      EXPECT_THROW(file.parser.ReadTrailer(0), PDFAbortException);
    }
  }

  // Offsets keep 64 bits.
  ParsedFile large("xref\n0 1\n4000000000 00000 n\r\ntrailer\n<< /Size 1 >>\n");
  ASSERT_TRUE(large.parser.ReadTrailer(0));
  EXPECT_EQ(large.Entry(0)->Offset(), 4000000000LL);

  // Sections read newest first: the entry read first wins.
  ParsedFile newest("xref\n0 2\n" + TableEntry(0, 65535, 'f') + TableEntry(10, 0, 'n') +
                    "trailer\n<< /Size 2 >>\n");
  newest.repository->Add(1, new PDFReference(1, 0, 99, false, true), false);
  ASSERT_TRUE(newest.parser.ReadTrailer(0));
  EXPECT_EQ(newest.Entry(1)->Offset(), 99);
}

TEST(FileStructure, CrossReferenceStreams) {
  // W [1 2 1] with two subsections: objects 0, 1, 2, 10 and 11; a type 3 is skipped.
  const std::string data = BigEndian(0, 1) + BigEndian(0, 2) + BigEndian(255, 1) +  // 0: free
                           BigEndian(1, 1) + BigEndian(40, 2) + BigEndian(0, 1) +   // 1
                           BigEndian(2, 1) + BigEndian(7, 2) + BigEndian(3, 1) +    // 2
                           BigEndian(3, 1) + BigEndian(1, 2) + BigEndian(1, 1) +    // 10: ?
                           BigEndian(1, 1) + BigEndian(90, 2) + BigEndian(0, 1);    // 11
  const std::string body =
      CrossReferenceStreamObject(20, "/W [1 2 1] /Index [0 3 10 2] /Size 12", data);
  ParsedFile file(body);
  const Ref<PDFDictionary> trailer = file.parser.ReadTrailer(0);
  ASSERT_TRUE(trailer);
  EXPECT_EQ(trailer->GetInteger(u"Size", 0), 12);
  ASSERT_TRUE(file.Entry(0) && file.Entry(1) && file.Entry(11));
  EXPECT_TRUE(file.Entry(0)->IsFree());
  EXPECT_EQ(file.Entry(1)->Offset(), 40);
  const auto* element = dynamic_cast<const PDFStreamElement*>(file.repository->Entry(2));
  ASSERT_TRUE(element);
  EXPECT_EQ(element->Number(), 7);
  EXPECT_EQ(element->Index(), 3);
  EXPECT_FALSE(file.repository->Entry(10));
  EXPECT_EQ(file.Entry(11)->Offset(), 90);

  // An odd "Index" gives no subsection; a wrong "Type" or "W" gives the trailer alone.
  for (const char* entries : {"/W [1 2 1] /Index [0 3 10] /Size 12", "/W [1 2] /Size 5"}) {
    ParsedFile other(CrossReferenceStreamObject(20, entries, data));
    EXPECT_TRUE(other.parser.ReadTrailer(0)) << entries;
    EXPECT_EQ(other.repository->ObjectCount(), 0) << entries;
  }
  // Entries running past the data: the invalid-format error.
  ParsedFile shortData(CrossReferenceStreamObject(20, "/W [1 4 1] /Size 100", data));
  EXPECT_THROW(shortData.parser.ReadTrailer(0), PDFException);
  // No "Size" and no "Index" aborts.
  ParsedFile noSize(CrossReferenceStreamObject(20, "/W [1 2 1]", data));
  EXPECT_THROW(noSize.parser.ReadTrailer(0), PDFAbortException);
  // Widths of 0 read nothing: a huge "Size" files no more entries than the file has bytes.
  ParsedFile zero(CrossReferenceStreamObject(20, "/W [0 0 0] /Size 2000000000", ""));
  EXPECT_TRUE(zero.parser.ReadTrailer(0));
  EXPECT_LE(zero.repository->ObjectCount(), static_cast<int32_t>(zero.bytes.size()));
}

TEST(FileStructure, ObjectDataRunOnWithoutEndobjAndTheRebuildScan) {
  // Object 1 has no "endobj": its data run on, the "endobj" after object 2's header
  // being object 2's; its value is still read.
  const std::string text =
      "%PDF-1.4\n1 0 obj\n<< /A 1 >>\n2 0 obj\n(two)\nendobj\n3 0 obj\n(three)\nendobj\n";
  ParsedFile file(text);
  int32_t number = 0;
  int32_t generation = 0;
  PDFBytesArray data;
  file.parser.ReadObjectData(number, generation, data, 9);
  EXPECT_EQ(number, 1);
  const std::string collected(data.begin(), data.end());
  EXPECT_NE(collected.find("(three)"), std::string::npos);
  const Ref<PDFBase> value = file.parser.ReadObject(9);
  ASSERT_TRUE(value && value->ObjectType() == PDFBaseType::Dictionary);
  EXPECT_EQ(static_cast<PDFDictionary*>(value.get())->GetInteger(u"A", 0), 1);

  // The rebuild scan leaves such an object out, finds the others, and the last object of
  // a number wins.
  ParsedFile scan(text + "3 0 obj\n(again)\nendobj\n");
  scan.parser.FindObjects();
  EXPECT_FALSE(scan.repository->Entry(1));
  ASSERT_TRUE(scan.Entry(2) && scan.Entry(3));
  EXPECT_EQ(scan.Entry(3)->Offset(), static_cast<int64_t>(scan.bytes.rfind("3 0 obj")));
  // A stream object without "endobj" is kept when "endstream" ends it before the next
  // header.
  ParsedFile stream(
      "%PDF-1.4\n1 0 obj\n<< /Length 3 >>\nstream\nabc\nendstream\n"
      "2 0 obj\n(two)\nendobj\n");
  stream.parser.FindObjects();
  EXPECT_TRUE(stream.Entry(1));
  EXPECT_TRUE(stream.Entry(2));
}

TEST(FileStructure, FindingMisplacedObjects) {
  // The LF form is preferred to the CR form within the first MiB; the header at the very
  // first byte does not count.
  const std::string text = "\n5 0 obj\r5 0 obj null endobj\n5 0 obj (lf) endobj\r6 1 obj x";
  ParsedFile file(text);
  int64_t offset = 0;
  ASSERT_TRUE(file.parser.TryFindObjectOffset(5, 0, offset));
  EXPECT_EQ(offset, static_cast<int64_t>(text.find("\n5 0 obj (lf)") + 1));
  ASSERT_TRUE(file.parser.TryFindObjectOffset(6, 1, offset));
  EXPECT_EQ(offset, static_cast<int64_t>(text.find("\r6 1") + 1));
  EXPECT_FALSE(file.parser.TryFindObjectOffset(6, 0, offset));
  EXPECT_FALSE(file.parser.TryFindObjectOffset(7, 0, offset));
  // A CR form in an earlier MiB than the first LF form wins.
  const std::string far = "x\r9 0 obj a" + std::string(2 << 20, ' ') + "\n9 0 obj b";
  ParsedFile farFile(far);
  ASSERT_TRUE(farFile.parser.TryFindObjectOffset(9, 0, offset));
  EXPECT_EQ(offset, 2);
}

}  // namespace
}  // namespace qv::pdf
