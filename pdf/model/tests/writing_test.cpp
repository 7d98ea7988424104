#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/document_writing_context.h"
#include "pdf/objects/tests/test_objects.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using test::TestDocument;
using test::TestDocumentWriter;

std::string Save(TestDocument& document, PDFEncryptionInfoPtr encryption = nullptr) {
  core::MemoryStream stream;
  {
    TestDocumentWriter writer(&stream, document, std::move(encryption));
    writer.Write();
  }
  return std::string(stream.Data().begin(), stream.Data().end());
}

// The tricky values the saved document carries: names and strings that need escapes.
const char16_t kTrickyName[] = u"A B/C(D)E%F#G<H>[I]{J}";
const char16_t kTitle[] = u"Čćžšđ — Ünïcödé 日本";

void AddTrickyValues(TestDocument& document) {
  document.info->title = kTitle;
  document.info->extra.emplace_back(u"Tricky Key#1", MakeRef<PDFName>(kTrickyName));
  document.info->extra.emplace_back(u"Literal", MakeRef<PDFString>(u"(paren) back\\slash\r\n"));
  document.info->extra.emplace_back(
      u"Binary", MakeRef<PDFString>(PDFBytesArray{0x00, 0x28, 0xFF, 0x80, 0x0A}));
}

TEST(DocumentWriting, ObjectsAreNumberedOneToNInOrderOfRegistration) {
  TestDocument document;
  document.AddPage("one");
  document.AddPage("two");
  const std::string pdf = Save(document);

  EXPECT_EQ(pdf.rfind("%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n", 0), 0u);
  // Information 1, catalog 2, page tree 3, then what the tree refers to in order.
  EXPECT_EQ(document.info->Number(), 1);
  EXPECT_EQ(document.catalog->Number(), 2);
  EXPECT_EQ(document.catalog->pages->Number(), 3);
  EXPECT_EQ(document.catalog->pages->pages[0]->Number(), 4);
  EXPECT_EQ(document.catalog->pages->pages[1]->Number(), 5);
  // The font both pages use is written once: 2 roots, pages, 2 pages, 1 font, 2 contents.
  const int objects = 8;
  for (int n = 1; n <= objects; ++n)
    EXPECT_NE(pdf.find("\r\n" + std::to_string(n) + " 0 obj\r\n"), std::string::npos) << n;
  EXPECT_EQ(pdf.find(std::to_string(objects + 1) + " 0 obj"), std::string::npos);
  EXPECT_NE(pdf.find("xref\r\n0 9\r\n0000000000 65535 f\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Size 9"), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 5), "%%EOF");

  // Every cross-reference entry points at its object's header.
  const size_t xref = pdf.find("xref\r\n");
  for (int n = 1; n <= objects; ++n) {
    const size_t entry = xref + 6 + 5 + 20 * static_cast<size_t>(n);
    const size_t offset = std::stoul(pdf.substr(entry, 10));
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
        << n;
  }
  const size_t startxref = pdf.find("startxref\r\n");
  EXPECT_EQ(std::stoul(pdf.substr(startxref + 11)), xref);

  // A second save numbers the same way.
  EXPECT_EQ(Save(document), pdf);
}

TEST(DocumentWriting, StreamDataIsEncryptedOnceWithTheObjectNumber) {
  TestDocument document;
  document.AddPage("secret");
  auto encryption = std::make_shared<test::XorEncryption>();
  const std::string pdf = Save(document, encryption);
  // Object 6 is the page's contents (information, catalog, pages, page, font, contents).
  const size_t header = pdf.find("\r\n6 0 obj\r\n");
  ASSERT_NE(header, std::string::npos);
  const size_t begin = pdf.find("stream\r\n", header) + 8;
  const size_t end = pdf.find("\r\nendstream", begin);
  const std::string cipher = pdf.substr(begin, end - begin);
  const PDFBytesArray plain = test::XorEncryption::Apply(
      std::span(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size()), 6);
  // What comes back is the zlib stream of the content.
  ASSERT_GE(plain.size(), 2u);
  EXPECT_EQ(plain[0], 0x78);
  const std::string dictionary = pdf.substr(header, begin - header);
  const size_t length = dictionary.find("/Length ");
  ASSERT_NE(length, std::string::npos);
  EXPECT_EQ(std::stoul(dictionary.substr(length + 8)), cipher.size());
  // Strings are encrypted too: the title is not in the file as it stands.
  document.info->title = u"Visible";
  EXPECT_EQ(Save(document, encryption).find("Visible"), std::string::npos);
}

TEST(WriterDictionaries, StreamDataFiltersAndReferences) {
  PDFWritingContext context;
  PDFWriterHelper helper(&context, nullptr);
  // Data for a dictionary that names a filter is kept as it is.
  Ref<PDFWriterDictionary> filtered = helper.CreateDictionary();
  filtered->AddName(u"Filter", u"DCTDecode");
  const uint8_t data[] = {1, 2, 3};
  filtered->SetStreamData(data);
  EXPECT_EQ(filtered->StreamData(), (PDFBytesArray{1, 2, 3}));
  EXPECT_EQ(filtered->GetInteger(u"Length", 0), 3);
  // Compressing empty data still gives a zlib stream.
  Ref<PDFWriterDictionary> empty = helper.CreateDictionary();
  empty->SetStreamData({});
  EXPECT_FALSE(empty->StreamData().empty());
  EXPECT_EQ(empty->GetString(u"Filter"), u"FlateDecode");
  // Stored empty without compression: Length 0 and no stream part.
  Ref<PDFWriterDictionary> bare = helper.CreateDictionary();
  bare->SetStreamData({}, false, false);
  EXPECT_EQ(test::Serialize(bare.get()), "<</Length 0>> ");
  // Null objects are skipped by the dictionary and written as 0 by the array.
  bare->AddReference(u"None", static_cast<PDFObject*>(nullptr));
  EXPECT_FALSE(bare->Contains(u"None"));
  Ref<PDFWriterArray> array = helper.CreateArray();
  array->AddReference(static_cast<PDFObject*>(nullptr));
  EXPECT_EQ(test::Serialize(array.get()), "[0]");
  EXPECT_EQ(helper.RegisterIndirectObject(nullptr), -1);
  // A name is its own written form; another value becomes a reference.
  auto name = MakeRef<PDFWriterDataObject>(MakeRef<PDFName>(u"DeviceRGB").get());
  EXPECT_EQ(helper.GetNameOrReference(name.get())->ObjectType(), PDFBaseType::Name);
}

TEST(DocumentWriting, PeersReadTheSavedDocument) {
  const std::string qpdf = "qpdf", pdfinfo = "pdfinfo", pdftotext = "pdftotext";
  if (qv::test::FindProgram(qpdf).empty() || qv::test::FindProgram(pdfinfo).empty() ||
      qv::test::FindProgram(pdftotext).empty())
    QV_PEER_MISSING() << "qpdf and poppler-utils are not installed";
  TestDocument document;
  AddTrickyValues(document);
  document.AddPage("Hello from QV Office");
  const std::string pdf = Save(document);
  qv::test::TempDir dir;
  const core::String path = dir.File(u"tricky.pdf");
  PDFUtils::SaveToFile(path, std::span(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size()));
  const std::string file = core::U8(path);

  std::string output;
  EXPECT_EQ(qv::test::RunProgram({qpdf, "--check", file}, output), 0) << output;
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;

  // qpdf shows the information dictionary's names and strings back unchanged (it
  // writes "#" itself unescaped, so "#1" and "#G" show that "#23" was read as "#").
  ASSERT_EQ(qv::test::RunProgram({qpdf, "--show-object=1", file}, output), 0) << output;
  EXPECT_NE(output.find("/Tricky#20Key#1 /A#20B#2fC#28D#29E#25F#G#3cH#3e#5bI#5d#7bJ#7d"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("/Literal (\\(paren\\) back\\\\slash\\r\\n)"), std::string::npos) << output;
  EXPECT_NE(output.find("/Binary <0028ff800a>"), std::string::npos) << output;

  ASSERT_EQ(qv::test::RunProgram({pdfinfo, file}, output), 0) << output;
  const size_t title = output.find("Title:");
  ASSERT_NE(title, std::string::npos) << output;
  EXPECT_TRUE(output.substr(title, output.find('\n', title) - title).ends_with(core::U8(kTitle)))
      << output;
  ASSERT_EQ(qv::test::RunProgram({pdftotext, file, "-"}, output), 0) << output;
  EXPECT_NE(output.find("Hello from QV Office"), std::string::npos) << output;
}

}  // namespace
}  // namespace qv::pdf
