#include <gtest/gtest.h>

#include <string>

#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/pdf_test_files.h"
#include "tests/support/peers.h"

namespace qv::pdf {
namespace {

using test::BigEndian;
using test::BuildClassicPdf;
using test::CrossReferenceStreamObject;
using test::LoadBytes;

const char kCatalog[] = "<< /Type /Catalog /Pages 2 0 R >>";
const char kPages[] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const char kPage[] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";

const char kInvalidFormat[] = "The document format is not recognized as valid PDF.";

// Loads the bytes and walks every object of the table, decoding the streams.
int32_t LoadAndWalk(const std::string& bytes, const std::string& password = {}) {
  PDFDocument document;
  LoadBytes(document, bytes, password);
  PDFDocumentRepository& repository = document.Repository();
  for (int32_t n = 0; n <= repository.MaxObjectNumber(); ++n)
    if (auto* stream = dynamic_cast<PDFStream*>(repository.GetObject(n)))
      stream->UncompressedData();
  return document.PageCount();
}

std::string LoadError(const std::string& bytes) {
  try {
    LoadAndWalk(bytes);
  } catch (const PDFException& e) {
    return e.what();
  }
  return "loaded";
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to,
                 size_t start = 0) {
  const size_t at = text.find(from, start);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST(Repairs, BytesBeforeTheHeaderAWrongStartxrefAndAGarbledTable) {
  const std::string original = test::LibreOfficeFixture();
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(LoadAndWalk(std::string(200, '#') + "\r\n" + original), 3);

  // A "startxref" that points into an object.
  std::string wrongOffset = original;
  const size_t startxref = wrongOffset.rfind("startxref");
  const size_t digits = wrongOffset.find_first_of("0123456789", startxref);
  wrongOffset[digits] = wrongOffset[digits] == '1' ? '2' : '1';
  EXPECT_EQ(LoadAndWalk(wrongOffset), 3);

  // The table overwritten with junk of the same length.
  std::string garbled = original;
  const size_t xref = garbled.rfind("xref", startxref - 1);
  const size_t trailer = garbled.find("trailer", xref);
  for (size_t i = xref + 6; i < trailer; i += 7) garbled[i] = 'Z';
  EXPECT_EQ(LoadAndWalk(garbled), 3);

  // Nothing of PDF: the invalid-format error.
  EXPECT_EQ(LoadError("%PDF-1.4\nnothing here\n"), kInvalidFormat);
  EXPECT_EQ(LoadError("not a PDF file at all"), kInvalidFormat);
}

TEST(Repairs, TruncatedFileWhoseTrailerWasACrossReferenceStream) {
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  const std::string streams = test::QpdfVariant(dir, "streams.pdf", {"--object-streams=generate"});
  ASSERT_FALSE(streams.empty());
  // The objects before the cut are there; the catalog stands in for the lost trailer.
  EXPECT_EQ(LoadAndWalk(streams.substr(0, streams.size() * 6 / 10)), 3);
}

TEST(Repairs, HostileCrossReferencesAndStreams) {
  // A "Prev" that leads back to its own section.
  test::ClassicPdf cycle = BuildClassicPdf({kCatalog, kPages, kPage});
  cycle = BuildClassicPdf({kCatalog, kPages, kPage}, "/Prev " + std::to_string(cycle.XrefOffset));
  EXPECT_EQ(LoadAndWalk(cycle.Bytes), 1);

  // A stream whose "Length" is the stream itself.
  const test::ClassicPdf selfLength =
      BuildClassicPdf({kCatalog, kPages, kPage, "<< /Length 4 0 R >>\nstream\nabcd\nendstream"});
  {
    PDFDocument document;
    LoadBytes(document, selfLength.Bytes);
    auto* stream = dynamic_cast<PDFStream*>(document.Repository().GetObject(4));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Data(), PDFBytesArray({'a', 'b', 'c', 'd'}));
  }
}

// A file of plain objects 1 to 3 (catalog, pages, page) and a cross-reference stream at
// the end, whose entries the caller gives, with more objects in between.
std::string WithCrossReferenceStream(const std::vector<std::string>& extraObjects,
                                     const std::string& entries, const std::string& data) {
  std::string bytes = "%PDF-1.5\n";
  const char* bodies[] = {kCatalog, kPages, kPage};
  for (int i = 0; i < 3; ++i)
    bytes += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  for (const std::string& object : extraObjects) bytes += object;
  const size_t xref = bytes.size();
  bytes += CrossReferenceStreamObject(20, entries + " /Root 1 0 R", data);
  bytes += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return bytes;
}

TEST(Repairs, HostileObjectStreamsAndCrossReferenceStreams) {
  // Widths of 0 and a huge "Size": every entry points at offset 0, the objects are found
  // by searching, and no more entries are filed than the file has bytes.
  {
    const std::string bytes = WithCrossReferenceStream({}, "/W [0 0 0] /Size 2000000000", "");
    PDFDocument document;
    LoadBytes(document, bytes);
    EXPECT_EQ(document.PageCount(), 1);
    EXPECT_LE(document.Repository().ObjectCount(), static_cast<int32_t>(bytes.size()));
  }
  // Object stream 6 holds objects 7 and 8 and takes its "Length" from object 7; object 9
  // claims to live in itself; object stream 10 says it holds two billion objects.
  const std::string stream6 = "7 0 8 8 (seven) (eight)";
  const std::string stream10 = "11 0 (eleven)";
  const std::string objects[] = {
      "6 0 obj\n<< /Type /ObjStm /N 2 /First 8 /Length 7 0 R >>\nstream\n" + stream6 +
          "\nendstream\nendobj\n",
      "10 0 obj\n<< /Type /ObjStm /N 2000000000 /First 5 /Length " +
          std::to_string(stream10.size()) + " >>\nstream\n" + stream10 + "\nendstream\nendobj\n"};
  std::string prefix = "%PDF-1.5\n";
  const char* bodies[] = {kCatalog, kPages, kPage};
  std::vector<size_t> offsets;
  for (int i = 0; i < 3; ++i) {
    offsets.push_back(prefix.size());
    prefix += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t offset6 = prefix.size();
  prefix += objects[0];
  const size_t offset10 = prefix.size();
  prefix += objects[1];
  std::string data;
  auto entry = [&](int type, uint64_t second, uint64_t third) {
    data += BigEndian(uint64_t(type), 1) + BigEndian(second, 4) + BigEndian(third, 1);
  };
  entry(0, 0, 255);  // 0
  for (size_t o : offsets) entry(1, o, 0);
  entry(1, offset6, 0);   // 4: the object stream's own slot
  entry(0, 0, 0);         // 5
  entry(1, offset6, 0);   // 6
  entry(2, 6, 0);         // 7
  entry(2, 6, 1);         // 8
  entry(2, 9, 0);         // 9: inside itself
  entry(1, offset10, 0);  // 10
  entry(2, 10, 0);        // 11
  const size_t xref = prefix.size();
  const std::string bytes =
      prefix + CrossReferenceStreamObject(20, "/W [1 4 1] /Size 12 /Root 1 0 R", data) +
      "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  PDFDocument document;
  LoadBytes(document, bytes);
  EXPECT_EQ(document.PageCount(), 1);
  PDFDocumentRepository& repository = document.Repository();
  auto text = [&](int32_t n) {
    const auto* s = dynamic_cast<const PDFString*>(repository.GetObject(n));
    return s ? core::U8(s->Value()) : std::string("-");
  };
  EXPECT_EQ(text(7), "seven");
  EXPECT_EQ(text(8), "eight");
  EXPECT_EQ(text(9), "-");
  EXPECT_EQ(text(11), "eleven");
}

// Object numbers above 8,388,607 are not read: an object header, a table entry, a
// cross-reference stream's range and an object stream's pair. A file without a table
// whose last object is numbered 2^31 - 1 opens with its page, and a walk over its objects
// ends.
TEST(Repairs, ObjectNumbersAboveTheLimitAreNotRead) {
  std::string noTable = "%PDF-1.4\n";
  const char* bodies[] = {kCatalog, kPages, kPage};
  for (int i = 0; i < 3; ++i)
    noTable += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  noTable +=
      "2147483647 0 obj\n(huge)\nendobj\n8388608 0 obj\n(over)\nendobj\n"
      "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  EXPECT_EQ(LoadAndWalk(noTable), 1);
  {
    PDFDocument document;
    LoadBytes(document, noTable + "8388607 0 obj\n(last)\nendobj\n");
    EXPECT_EQ(document.PageCount(), 1);
    EXPECT_EQ(document.Repository().MaxObjectNumber(), 8388607);
    const auto* last = dynamic_cast<const PDFString*>(document.Repository().GetObject(8388607));
    ASSERT_TRUE(last);
    EXPECT_EQ(core::U8(last->Value()), "last");
  }

  // A table whose second subsection runs past the limit, and a cross-reference stream
  // whose range does.
  test::ClassicPdf table = BuildClassicPdf({kCatalog, kPages, kPage});
  ReplaceOnce(table.Bytes, "trailer",
              "8388606 3\n" + test::TableEntry(table.Offsets[0], 0, 'n') +
                  test::TableEntry(table.Offsets[1], 0, 'n') +
                  test::TableEntry(table.Offsets[2], 0, 'n') + "trailer");
  {
    PDFDocument document;
    LoadBytes(document, table.Bytes);
    EXPECT_EQ(document.PageCount(), 1);
    EXPECT_EQ(document.Repository().MaxObjectNumber(), 8388607);
  }
  std::string data;
  for (int i = 0; i < 4; ++i) data += BigEndian(1, 1) + BigEndian(9, 4) + BigEndian(0, 1);
  const std::string stream =
      WithCrossReferenceStream({}, "/W [1 4 1] /Index [0 1 8388606 3] /Size 8388609",
                               BigEndian(0, 1) + BigEndian(0, 4) + BigEndian(255, 1) + data);
  PDFDocument document;
  LoadBytes(document, stream);
  EXPECT_EQ(document.PageCount(), 1);
  EXPECT_LE(document.Repository().MaxObjectNumber(), 8388607);
}

TEST(Repairs, EncryptionDictionariesWithStrangeKeyLengths) {
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  const std::string r3 = test::QpdfVariant(
      dir, "r3.pdf",
      {"--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n", "--"});
  ASSERT_FALSE(r3.empty());
  const size_t encrypt = r3.find("/Filter /Standard");
  ASSERT_NE(encrypt, std::string::npos);
  const size_t start = r3.rfind(" obj", encrypt);
  // A "Length" of 4096 bits opens as 128-bit; a "Length" of 0 is the invalid-format error.
  std::string wide = r3;
  ReplaceOnce(wide, "/Length 128 ", "/Length 4096", start);
  EXPECT_EQ(LoadAndWalk(wide, "user"), 3);
  std::string none = r3;
  ReplaceOnce(none, "/Length 128 ", "/Length 0   ", start);
  EXPECT_EQ(LoadError(none), kInvalidFormat);
}

TEST(Hybrid, ObjectsListedOnlyInTheXRefStmAreRead) {
  // The table lists object 2 (the page tree, inside object stream 4) as free, for
  // readers of tables; the hybrid cross-reference stream 5 lists it in the object stream.
  std::string bytes = "%PDF-1.5\n";
  std::vector<size_t> offsets(6, 0);
  offsets[1] = bytes.size();
  bytes += std::string("1 0 obj\n") + kCatalog + "\nendobj\n";
  offsets[3] = bytes.size();
  bytes += std::string("3 0 obj\n") + kPage + "\nendobj\n";
  const std::string objects = std::string("2 0 ") + kPages;
  offsets[4] = bytes.size();
  bytes += "4 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Length " + std::to_string(objects.size()) +
           " >>\nstream\n" + objects + "\nendstream\nendobj\n";
  offsets[5] = bytes.size();
  bytes += CrossReferenceStreamObject(5, "/W [1 2 1] /Index [2 1] /Size 6",
                                      BigEndian(2, 1) + BigEndian(4, 2) + BigEndian(0, 1));
  const size_t xref = bytes.size();
  bytes += "xref\n0 6\n" + test::TableEntry(0, 65535, 'f') + test::TableEntry(offsets[1], 0, 'n') +
           test::TableEntry(0, 0, 'f') + test::TableEntry(offsets[3], 0, 'n') +
           test::TableEntry(offsets[4], 0, 'n') + test::TableEntry(offsets[5], 0, 'n') +
           "trailer\n<< /Size 6 /Root 1 0 R /XRefStm " + std::to_string(offsets[5]) +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  EXPECT_EQ(LoadAndWalk(bytes), 1);
}

}  // namespace
}  // namespace qv::pdf
