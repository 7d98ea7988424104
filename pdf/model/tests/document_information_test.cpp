/*
 * Checks how a document's information dictionary and its XMP metadata packet are read, updated and
 * saved. The tests load PDF bytes into a PDFDocument, either a LibreOffice sample or a small file
 * assembled here around a given packet, then look at the model, at the raw saved bytes, or at
 * both. Saving is expected to leave the packet byte for byte as it was read, while an explicit
 * Update merges the information into it. The last test compares the results with what pdfinfo
 * prints.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/date_time.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_information.h"
#include "pdf/model/tests/peer_files.h"
#include "platform/storage/xml_document.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// A one-page file whose catalog names a metadata stream of the packet.
std::string FileWithMetadata(const std::string& packet) {
  // Object 5 is the information dictionary that the trailer names. The packet goes in raw with its
  // exact byte count as /Length, so even malformed XML makes a valid stream.
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
      {4, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) +
              " >>\nstream\n" + packet + "\nendstream"},
      {5,
       "<< /Title (Only a title) /Author (Doe, Jane; Roe, R.) /CreationDate "
       "(D:20240102030405+01'00') >>"}};
  std::string pdf = "%PDF-1.7\n";
  // Each offset is taken just before its object is appended, so it is the byte position of "N 0
  // obj". Object 1 follows the nine-byte header line and gets offset 9.
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The count 6 covers the free entry 0 and objects 1 to 5. Adding an object means changing this
  // count, the loop's bound and /Size together.
  pdf += "xref\n0 6\n0000000000 65535 f \n";
  for (int n = 1; n <= 5; ++n) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, hence the space before the newline: object
    // 1 gives "0000000009 00000 n " and the line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return pdf;
}

// Well-formed, with a PDF/A identification but no title or date, so a title found after loading
// can only come from the information dictionary.
const char kPacket[] =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
    "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";

TEST(DocumentInformation, ReadAsPdfinfoReadsIt) {
  PDFDocument document;
  test::LoadBytes(document, test::LibreOfficeFixture());
  const PDFDocumentInformation& info = document.DocumentInformation();
  EXPECT_EQ(info.Title(), u"QV sample");
  EXPECT_EQ(info.Producer(), u"LibreOffice 7.4");
  EXPECT_EQ(info.FileSize(), static_cast<int64_t>(test::LibreOfficeFixture().size()));
  // pdfinfo: "CreationDate: Thu Dec 17 03:42:20 2026 UTC".
  const core::DateTimeParts created = core::DecodeDateTime(info.CreationDate());
  EXPECT_EQ(created.Year, 2026);
  EXPECT_EQ(created.Month, 12);
  EXPECT_EQ(created.Day, 17);
  // A date that was not read is reported as kNotSetDate.
  EXPECT_EQ(info.ModificationDate(), kNotSetDate);
  // The sample has no packet, yet Metadata() can still be called and reports itself empty.
  EXPECT_TRUE(document.Catalog()->Metadata().IsEmpty());
}

TEST(DocumentInformation, PacketsKeptAndWrittenBackAsRead) {
  // The second packet is not well-formed XML: its bytes must survive loading and saving all the
  // same, but Packet() is null for it.
  for (const std::string& packet : {std::string(kPacket), std::string("<x:xmpmeta><unclosed>")}) {
    SCOPED_TRACE(packet);
    const bool wellFormed = packet == kPacket;
    PDFDocument document;
    test::LoadBytes(document, FileWithMetadata(packet));
    const PDFMetadata& metadata = document.Catalog()->Metadata();
    EXPECT_EQ(std::string(metadata.Data().begin(), metadata.Data().end()), packet);
    EXPECT_EQ(metadata.Packet() != nullptr, wellFormed);
    // The author is one text, commas and semicolons included.
    EXPECT_EQ(document.DocumentInformation().Author(), u"Doe, Jane; Roe, R.");

    // Taken before the save, as the lower bound for the modification date checked below.
    const double before = core::DateTimeNow();
    const std::string saved = test::SaveModel(document);
    // Uncompressed, so the packet stands in the file as it was read.
    EXPECT_NE(saved.find(packet), std::string::npos);
    PDFDocument again;
    test::LoadBytes(again, saved);
    const PDFMetadata& read = again.Catalog()->Metadata();
    EXPECT_EQ(std::string(read.Data().begin(), read.Data().end()), packet);
    const PDFDocumentInformation& info = again.DocumentInformation();
    EXPECT_EQ(info.Title(), u"Only a title");
    EXPECT_TRUE(info.Application().empty());
    // The creation date stays as the file gave it; the modification date is the save's
    // and the producer this program.
    EXPECT_NE(saved.find("/CreationDate (D:20240102030405+01'00')"), std::string::npos);
    // Dates count in days, so 1.0 / 86400 is one second. A PDF date holds whole seconds: a save at
    // 12:00:00.7 reads back as 12:00:00, slightly earlier than the time noted before it.
    EXPECT_GE(info.ModificationDate(), before - 1.0 / 86400);
    EXPECT_EQ(info.Producer(), u"QV Office");
    // The file named no creating application, so the save must leave the key out. "/CreationDate"
    // does not match this search.
    EXPECT_EQ(saved.find("/Creator"), std::string::npos);
  }
}

std::string PacketText(const PDFMetadata& metadata) {
  return std::string(metadata.Data().begin(), metadata.Data().end());
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The part must not be empty, or
// the position would never advance.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

TEST(DocumentInformation, UpdateSetsPropertiesInsideThePacket) {
  // The file's packet holds a PDF/A identification and an old title and date: the
  // update replaces the information's properties and keeps the rest.
  const std::string packet =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
      "xmp:CreateDate=\"2001-01-01T00:00:00\">"
      "<pdfaid:part>1</pdfaid:part><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old"
      "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>";
  PDFDocument document;
  test::LoadBytes(document, FileWithMetadata(packet));
  PDFMetadata& metadata = document.Catalog()->Metadata();
  metadata.Update(document.DocumentInformation());
  const std::string updated = PacketText(metadata);
  // rfind with position 0 matches only at the very start. The packet read had a bare newline after
  // this header, so the "\r\n" shows that Update writes the wrapper itself.
  EXPECT_EQ(
      updated.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\r\n", 0),
      0u);
  // The tail is 21 characters: two for the line break and 19 for the closing instruction.
  EXPECT_EQ(updated.substr(updated.size() - 21), "\r\n<?xpacket end=\"w\"?>");
  EXPECT_NE(updated.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos) << updated;
  EXPECT_EQ(updated.find("Old"), std::string::npos);
  // The old date was an attribute of rdf:Description, while the new one is looked for below as an
  // element; the attribute has to go, or the packet would hold two dates.
  EXPECT_EQ(updated.find("2001-01-01"), std::string::npos);
  EXPECT_EQ(Occurrences(updated, "<dc:title>"), 1u);
  EXPECT_NE(updated.find("<rdf:li xml:lang=\"x-default\">Only a title</rdf:li>"),
            std::string::npos);
  // The author is one item, commas and semicolons included.
  EXPECT_NE(updated.find("<rdf:Seq>"), std::string::npos);
  EXPECT_NE(updated.find("<rdf:li>Doe, Jane; Roe, R.</rdf:li>"), std::string::npos);
  EXPECT_NE(updated.find("<dc:format>application/pdf</dc:format>"), std::string::npos);
  // The creation date (2024-01-02 03:04:05 local) in universal time, marked "Z".
  const size_t date = updated.find("<xmp:CreateDate>");
  // Stops here if the element is missing, since adding 16 to npos would wrap round to a
  // meaningless position.
  ASSERT_NE(date, std::string::npos);
  // The opening tag is 16 characters long. The value has 24: 19 for date and time up to the
  // seconds, then ".000Z". The time falls on 2 January, so no time zone shift can move the year
  // checked below.
  const std::string value = updated.substr(date + 16, 24);
  EXPECT_EQ(value.size(), 24u);
  EXPECT_EQ(value.substr(0, 4), "2024");
  EXPECT_EQ(value.substr(19), ".000Z");
  ASSERT_NE(metadata.Packet(), nullptr);
  EXPECT_NO_THROW(platform::storage::XmlDocument::Parse(
      std::span(reinterpret_cast<const uint8_t*>(updated.data()), updated.size()), u"XMP"));
  // Updating again changes nothing more.
  metadata.Update(document.DocumentInformation());
  EXPECT_EQ(Occurrences(PacketText(metadata), "<dc:title>"), 1u);

  // A document without a packet gets a new one; a packet that does not parse stays.
  PDFDocument plain;
  // This sample came without a packet, so the title found afterwards stands in one that Update
  // built.
  test::LoadBytes(plain, test::LibreOfficeFixture());
  plain.Catalog()->Metadata().Update(plain.DocumentInformation());
  EXPECT_NE(PacketText(plain.Catalog()->Metadata()).find("QV sample"), std::string::npos);
  PDFDocument broken;
  test::LoadBytes(broken, FileWithMetadata("<x:xmpmeta><unclosed>"));
  broken.Catalog()->Metadata().Update(broken.DocumentInformation());
  EXPECT_EQ(PacketText(broken.Catalog()->Metadata()), "<x:xmpmeta><unclosed>");
}

TEST(DocumentInformation, MetadataMatchesPdfinfo) {
  if (qv::test::FindProgram("pdfinfo").empty()) QV_PEER_MISSING() << "poppler-utils not installed";
  const qv::test::TempDir dir;
  PDFDocument document;
  test::LoadBytes(document, FileWithMetadata(kPacket));
  const std::string saved = test::SaveModel(document);
  // Both files are held against the packet of the one document loaded above, so the second round
  // shows that pdfinfo finds the same packet after a save.
  for (const auto& [name, bytes] :
       {std::pair<const char16_t*, std::string>{u"in.pdf", FileWithMetadata(kPacket)},
        {u"out.pdf", saved}}) {
    std::string meta, info;
    const std::string path = core::U8(dir.Write(name, bytes));
    ASSERT_EQ(qv::test::RunProgram({"pdfinfo", "-meta", path}, meta), 0);
    const PDFMetadata& metadata = document.Catalog()->Metadata();
    // Searched for rather than compared whole, so that whatever pdfinfo prints around the packet
    // does not matter.
    EXPECT_NE(meta.find(std::string(metadata.Data().begin(), metadata.Data().end())),
              std::string::npos)
        << meta;
    ASSERT_EQ(qv::test::RunProgram({"pdfinfo", path}, info), 0);
    // pdfinfo pads its labels to 17 columns, and the spaces in these expected texts must match
    // that exactly.
    EXPECT_NE(info.find("Title:           Only a title"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Doe, Jane; Roe, R."), std::string::npos) << info;
    EXPECT_NE(info.find("Metadata Stream: yes"), std::string::npos) << info;
  }
}

}  // namespace
}  // namespace qv::pdf
