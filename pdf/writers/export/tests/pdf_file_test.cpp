// The export writer's file structure: objects, page tree, resources, cross references,
// trailer and the save that keeps the previous file when it fails.
#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/tests/export_test_font.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using test::AddAsciiTestFont;
using FileTestFont = test::AsciiTestFont;

// Saves into memory and returns the raw bytes, so that tests can search and compare the file as a
// string. The expectations lean on objects being numbered in a fixed order: info, catalog,
// resources, fonts in use, page tree, then each page followed by its content and, for content that
// isn't empty, its length. A new object anywhere in that order shifts the numbers the tests spell
// out. ExpectXRefMatches then checks that the table agrees with the bytes.
std::string Save(PSPDFFile& file) {
  core::MemoryStream s;
  file.SaveToStream(s);
  return std::string(s.Data().begin(), s.Data().end());
}

// Every xref entry is 20 bytes and points at its object's "n 0 obj" line.
void ExpectXRefMatches(const std::string& pdf, int objects) {
  // The line break in front keeps the search from stopping at "startxref"; it also makes the table
  // itself start at x + 2.
  size_t x = pdf.find("\r\nxref\r\n");
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_NE(x, std::string::npos);
  // Entry 0 is the head of the free list, so the table counts one more than the objects in the
  // file.
  std::string head = "xref\r\n0 " + std::to_string(objects + 1) + "\r\n0000000000 65535 f\r\n";
  ASSERT_EQ(pdf.compare(x + 2, head.size(), head), 0);
  size_t entries = x + 2 + head.size();
  for (int n = 1; n <= objects; ++n) {
    // Entries have a fixed width, which lets a reader jump to object n directly: entry 1 starts at
    // 0, entry 2 at 20, entry 3 at 40.
    std::string e = pdf.substr(entries + 20 * (n - 1), 20);
    ASSERT_EQ(e.substr(10), " 00000 n\r\n");
    size_t off = std::stoul(e.substr(0, 10));
    std::string obj = std::to_string(n) + " 0 obj\r\n";
    EXPECT_EQ(pdf.substr(off, obj.size()), obj) << n;
  }
  std::string tail = "startxref " + std::to_string(x + 2) + "\r\n%%EOF";
  EXPECT_EQ(pdf.substr(pdf.size() - tail.size()), tail);
}

TEST(PSPDFFileTest, EmptyDocument) {
  PSPDFFile file;
  std::string pdf = Save(file);
  const std::string body =
      "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n"
      "1 0 obj\r\n<<\r\n/Title ()\r\n/Author ()\r\n/Subject ()\r\n/Producer ()\r\n"
      "/Keywords ()\r\n/Creator ()\r\n>>\r\nendobj\r\n\r\n"
      "2 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 4 0 R\r\n>>\r\nendobj\r\n\r\n"
      "3 0 obj\r\n<<\r\n/Font <<>>\r\n/ProcSet [/PDF /Text /ImageC]\r\n/XObject <<>>\r\n>>\r\n"
      "endobj\r\n\r\n"
      "4 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [] /Count 0\r\n>>\r\nendobj\r\n\r\n";
  // The checks below cut the file at body.size(), so they mean nothing unless the body matches.
  ASSERT_EQ(pdf.substr(0, body.size()), body);
  EXPECT_EQ(pdf.substr(body.size(), 51),
            "xref\r\n0 5\r\n0000000000 65535 f\r\n0000000017 00000 n\r\n");
  // The trailer follows the 11 bytes of table heading and five entries: 11 + 5 * 20 = 111.
  EXPECT_EQ(pdf.substr(body.size() + 111),
            "trailer\r\n<<\r\n/Size 5\r\n/Root 2 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref " +
                std::to_string(body.size()) + "\r\n%%EOF");
  ExpectXRefMatches(pdf, 4);
}

TEST(PSPDFFileTest, PagesContentsAndInfo) {
  PSPDFFile file;
  file.DocumentInfo().Title = u"Hi";
  file.DocumentInfo().Producer = u"QV Office";
  file.AddPage();  // empty content: no stream, no length object
  PSPDFPage* second = file.AddPage();
  second->SetPageWidth(595);
  second->SetPageHeight(842);
  // WriteCommand appends a line end, so these 5 characters make the 7 bytes that the length object
  // reports. The further line break before endstream isn't counted.
  second->Content().WriteCommand("0 0 m");
  std::string pdf = Save(file);
  // A text that isn't empty is written as UTF-16BE in hex behind the byte order mark FEFF: H is
  // 0048, i is 0069.
  EXPECT_NE(pdf.find("/Title <FEFF00480069>\r\n/Author ()\r\n"), std::string::npos);
  EXPECT_EQ(pdf.find("/CreationDate"), std::string::npos);
  // 1 info, 2 catalog, 3 resources, 4 pages, 5 page, 6 content, 7 page, 8 content, 9 length.
  EXPECT_NE(pdf.find("/Kids [5 0 R 7 0 R ] /Count 2\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("5 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 4 0 R\r\n/MediaBox [0 0 612 792]\r\n"
                     "/Resources 3 0 R\r\n/Contents 6 0 R\r\n/Annots []\r\n>>\r\n"),
            std::string::npos);
  // The empty page still gets its content object, as the page refers to 6 0 R.
  EXPECT_NE(pdf.find("6 0 obj\r\n<<\r\n>>\r\nendobj\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [0 0 595 842]"), std::string::npos);
  EXPECT_NE(pdf.find("8 0 obj\r\n<<\r\n/Length 9 0 R\r\n>>\r\nstream\r\n0 0 m\r\n\r\nendstream\r\n"
                     "endobj\r\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("9 0 obj\r\n7\r\nendobj\r\n"), std::string::npos);
  EXPECT_EQ(pdf.find("/Filter"), std::string::npos);
  EXPECT_EQ(pdf.find("/ID"), std::string::npos);
  EXPECT_EQ(pdf.find("/Encrypt"), std::string::npos);
  ExpectXRefMatches(pdf, 9);
}

TEST(PSPDFFileTest, CreationDateAndCompressedStream) {
  PSPDFFile file;
  // Counted in days from 30 December 1899: 45000 is 15 March 2023 and .5 is noon. The zone part
  // depends on the machine, so the pattern accepts any.
  file.DocumentInfo().Created = 45000.5;
  file.SetCompressStreams(true);
  std::string cmd(5000, 'x');
  file.AddPage()->Content().WriteCommand(cmd);
  std::string pdf = Save(file);
  EXPECT_TRUE(std::regex_search(
      pdf, std::regex("/CreationDate \\(D:20230315120000(Z|[+-]\\d\\d'\\d\\d')\\)\r\n")));
  // One page with content makes the page object 5, its content 6 and the length 7.
  size_t f = pdf.find("/Length 7 0 R\r\n/Filter /FlateDecode\r\n>>\r\nstream\r\n");
  ASSERT_NE(f, std::string::npos);
  // 8 is the length of "stream" and its line end; the data begins right after them.
  size_t data = pdf.find("stream\r\n", f) + 8;
  size_t end = pdf.find("\r\nendstream", data);
  std::vector<uint8_t> out(cmd.size() + 2);
  // Goes in as the capacity of out and comes back as the number of bytes unpacked.
  uLongf outLen = out.size();
  ASSERT_EQ(uncompress(out.data(), &outLen, reinterpret_cast<const Bytef*>(pdf.data() + data),
                       end - data),
            Z_OK);
  EXPECT_EQ(std::string(out.begin(), out.begin() + outLen), cmd + "\r\n");
  // The length object must give the compressed size, the bytes between the stream keywords, not
  // the 5002 that come out.
  EXPECT_NE(pdf.find("7 0 obj\r\n" + std::to_string(end - data) + "\r\n"), std::string::npos);
}

// A font gets its name when it is added, and content may already refer to it, so dropping F0 at
// the save must not rename F1.
TEST(PSPDFFileTest, FontsNamedAtCreationAndUnusedOnesDropped) {
  PSPDFFile file;
  FileTestFont* f0 = AddAsciiTestFont(file, u"Liberation Sans");
  FileTestFont* f1 =
      AddAsciiTestFont(file, u"Deja Vu (Sans)",
                       {platform::fonts::FontStyle::Bold, platform::fonts::FontStyle::Italic});
  EXPECT_EQ(f0->Name(), "F0");
  EXPECT_EQ(f1->Name(), "F1");
  // Characters a PDF name can't hold directly become # and two hex digits: blank #20, parentheses
  // #28 and #29. Others are taken as UTF-8 bytes, so the é in the next name gives #C3#A9.
  EXPECT_EQ(f1->EncodeFontName(), "Deja#20Vu#20#28Sans#29,BoldItalic");
  EXPECT_EQ(AddAsciiTestFont(file, u"Caf\u00E9/Mono")->EncodeFontName(), "Caf#C3#A9#2FMono");
  platform::fonts::Font probe;
  // The family is matched without regard to case, but the style has to match as well: with Bold
  // set, the same name finds nothing.
  probe.SetName(u"liberation sans");
  EXPECT_EQ(file.FontList().FindFont(probe), f0);
  probe.SetStyle({platform::fonts::FontStyle::Bold});
  EXPECT_EQ(file.FontList().FindFont(probe), nullptr);
  f1->SetUsed(true);
  std::string pdf = Save(file);
  // The save itself takes unused fonts out of the list: three were added and only the one marked
  // as used is left.
  ASSERT_EQ(file.FontList().Count(), 1u);
  EXPECT_NE(pdf.find("/Font <</F1 4 0 R>>\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("4 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /TrueType\r\n/Name /F1\r\n"
                     "/BaseFont /Deja#20Vu#20#28Sans#29,BoldItalic\r\n>>\r\n"),
            std::string::npos);
  ExpectXRefMatches(pdf, 5);
}

TEST(PSPDFFileTest, FailedSaveClosesTheStreamAndKeepsThePreviousFile) {
  qv::test::TempDir dir;
  core::String path = dir.Write(u"out.pdf", "previous");
  PSPDFFile file;
  FileTestFont* f = AddAsciiTestFont(file, u"Liberation Sans");
  // An unused font is dropped before it is written, and then FailWrite would never come into play.
  f->SetUsed(true);
  f->FailWrite = true;
  core::MemoryStream s;
  EXPECT_THROW(file.SaveToStream(s), PSPDFException);
  std::string partial(s.Data().begin(), s.Data().end());
  // The exception struck inside object 4, yet the object is closed and the file written through to
  // its end marker before the exception reaches the caller.
  EXPECT_NE(partial.find("4 0 obj\r\n<<\r\nendobj\r\n"), std::string::npos);
  EXPECT_EQ(partial.substr(partial.size() - 5), "%%EOF");

  // A failed save to a path must leave the existing file as it was, byte for byte.
  EXPECT_THROW(file.SaveToFile(path), PSPDFException);
  EXPECT_EQ(core::ReadFileBytes(path),
            std::vector<uint8_t>({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
  f->FailWrite = false;
  // The same PSPDFFile can be saved again once the cause is gone; the first byte is now the % of
  // the PDF header.
  file.SaveToFile(path);
  EXPECT_EQ(core::ReadFileBytes(path)[0], '%');
  EXPECT_EQ(dir.Path().empty(), false);
}

}  // namespace
}  // namespace qv::pdf
