// The PDF writer's object numbering and cross-reference table: subsections of consecutive
// numbers, reserved numbers given their offsets later, exact 20-byte entries, a small file
// that qpdf checks; the reference lists, the image register, the per-object stream key and
// the names of colour spaces, versions and standards, and stream objects plain, deflated
// and encrypted; the byte helpers and hex fragments; text in code page 1252, rectangles,
// object bounds, shape kinds and the log list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zlib_streams.h"
#include "reports/export/pdf/crypto_hashes.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/shapes.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Takes the whole buffer, wherever the stream's position is.
std::string Text(const core::MemoryStream& stream) {
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Headers and entry lines of a prepared section, each followed by "|".
std::string Table(CrossReferenceSection& crs) {
  // Preparing comes first because entries may be added in any order; the headers and lines make
  // sense only once they are sorted by number.
  crs.PrepareToOut();
  std::string out, header;
  for (size_t i = 0; i < crs.Count(); ++i) {
    // IsSubsection is true where a new run of consecutive numbers begins and then fills the header
    // with the run's first number and length.
    if (crs.IsSubsection(i, header)) out += header + "|";
    out += crs.OutLine(i) + "|";
  }
  return out;
}

TEST(PdfObjectsHelperTest, SubsectionsJoinConsecutiveNumbers) {
  // In the second case the offsets follow the order of adding: 8 gets 10, 2 gets 20, 7 gets 30, 1
  // gets 40 and 3 gets 50. Sorted, numbers 0 to 3 form "0 4" and 7 and 8 form "7 2". Number 0 is
  // the free entry that the section supplies itself.
  const struct {
    std::vector<int32_t> Ids;
    std::string Table;
  } cases[] = {
      {{1, 2, 3, 4, 5},
       "0 6|0000000000 65535 f|0000000010 00000 n|0000000020 00000 n|0000000030 00000 n|"
       "0000000040 00000 n|0000000050 00000 n|"},
      {{8, 2, 7, 1, 3},
       "0 4|0000000000 65535 f|0000000040 00000 n|0000000020 00000 n|0000000050 00000 n|"
       "7 2|0000000030 00000 n|0000000010 00000 n|"},
      {{5}, "0 1|0000000000 65535 f|5 1|0000000010 00000 n|"},
  };
  for (const auto& c : cases) {
    CrossReferenceSection crs;
    int64_t offset = 0;
    // The offset grows before it is passed on, so the first number gets 10 and each later one 10
    // more.
    for (int32_t id : c.Ids) crs.AddId(id, offset += 10);
    EXPECT_EQ(Table(crs), c.Table);
  }
}

TEST(PdfObjectsHelperTest, ReservedNumbersOffsetsAndErrors) {
  CrossReferenceSection crs;
  // This value appears in the free entry as 0000000007, so it must survive both Clear and Init.
  crs.SetSectionOffset(7);
  crs.Clear();
  EXPECT_EQ(crs.Count(), 0u);
  // Clear removes the free entry too. Init puts it back, which is why the next number handed out
  // is 1.
  crs.Init();
  EXPECT_EQ(crs.AddNext(100), 1);  // reserved, never written: keeps 100
  EXPECT_EQ(crs.AddNext(200), 2);  // reserved, then written twice: keeps the last
  crs.SetOffset(2, 300);
  crs.SetOffset(2, 9999999999);  // the largest offset of ten digits
  crs.SetOffset(4, 400);         // no entry yet: added, numbering untouched
  // Number 4 was set directly, and the counter still stands after the two numbers taken with
  // AddNext.
  EXPECT_EQ(crs.NextId(), 3);
  EXPECT_EQ(Table(crs),
            "0 3|0000000007 65535 f|0000000100 00000 n|9999999999 00000 n|4 1|0000000400 00000 n|");

  // Eleven digits no longer fit the fixed-width field. SetOffset accepts the value and the error
  // comes when the line is made.
  crs.SetOffset(4, 10000000000);
  // OutLine takes a position, not an object number: with the entries 0, 1, 2 and 4, position 3 is
  // object 4.
  EXPECT_THROW(crs.OutLine(3), PDFObjectsException);

  // With true the line gets a trailing space, making 19 characters, so a line end of one character
  // completes the 20 bytes. The default form has 18 characters and needs a two-character line end.
  CrossReferenceSection single(true);
  single.AddNext(0);
  single.PrepareToOut();
  EXPECT_EQ(single.OutLine(1), "0000000000 00000 n ");

  CrossReferenceSection twice;
  twice.AddNext(10);
  // AddNext has already given out number 1. The clash is accepted here and found only by
  // PrepareToOut.
  twice.AddId(1, 20);
  try {
    twice.PrepareToOut();
    FAIL() << "duplicate numbers accepted";
  } catch (const PDFObjectsException& e) {
    EXPECT_STREQ(e.what(), "Cross Reference Error: Entries with the same Id's");
  }
}

// A two-page file whose page tree number is taken first and written last, as the export
// does, with the tail built from the section's headers and lines.
TEST(PdfObjectsHelperTest, SmallFilePassesQpdfCheck) {
  core::MemoryStream out;
  PDFObjectsHelper helper;
  // UpdateXRef takes no offset and depends on this stream's position, so each call stands directly
  // before the object's header is written.
  helper.SetPdfStream(&out);
  WriteAnsiLn(out, std::string("%PDF-") + std::string(PDFVersionName(PDFVersion::pv14)));
  // A comment of four bytes above 127 tells programs that handle the file to treat it as binary.
  WriteAnsiLn(out, "%\xE2\xE3\xCF\xD3");
  // Reserves number 1 so that the pages can name their parent before it is written. The offset
  // recorded now is not the final one and is replaced below.
  const int32_t pages = helper.UpdateXRef();
  EXPECT_EQ(pages, 1);
  ReferenceArray kids;
  for (int page = 0; page < 2; ++page) {
    // The numbers alternate: content 2 and page 3, then content 4 and page 5.
    const int32_t content = helper.UpdateXRef();
    // The first page's content plain, the second's deflated.
    const std::string data = "0 0 m 100 100 l S\n";
    WriteAnsiLn(out, ObjHeader(content));
    // Only the dictionary is opened here. WriteStreamObject adds the length and filter, closes it
    // and writes the data through to "endobj".
    WriteAnsi(out, "<<");
    // The helper receives ownership of the data stream. The number is passed along because the
    // encryption key depends on it.
    helper.WriteStreamObject(out, std::make_unique<core::MemoryStream>(data.data(), data.size()),
                             page == 1, content);
    const int32_t pageObj = helper.UpdateXRef();
    kids.Add(pageObj);
    WriteAnsiLn(out, ObjHeader(pageObj));
    WriteAnsiLn(out, "<<");
    WriteAnsiLn(out, "/Type /Page");
    WriteAnsiLn(out, "/Parent " + ObjRef(pages));
    WriteAnsiLn(out, "/MediaBox [0 0 595 842]");
    WriteAnsiLn(out, "/Contents " + ObjRef(content));
    WriteAnsiLn(out, ">>");
    WriteAnsiLn(out, "endobj");
  }
  // Must come right before the header, since the position at this moment becomes the object's
  // offset.
  helper.CRS().SetOffset(pages, out.Position());
  WriteAnsiLn(out, ObjHeader(pages));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Pages");
  kids.WriteAsArray(out, "/Kids");
  WriteAnsiLn(out, "/Count 2");
  WriteAnsiLn(out, ">>");
  WriteAnsiLn(out, "endobj");
  const int32_t info = helper.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(info));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Producer (QV Office)");
  WriteAnsiLn(out, ">>");
  WriteAnsiLn(out, "endobj");
  const int32_t catalog = helper.UpdateXRef();
  WriteAnsiLn(out, ObjHeader(catalog));
  WriteAnsiLn(out, "<<");
  WriteAnsiLn(out, "/Type /Catalog");
  WriteAnsiLn(out, "/Pages " + ObjRef(pages));
  WriteAnsiLn(out, ">>");
  WriteAnsiLn(out, "endobj");

  // Taken before the "xref" keyword is written, because startxref has to point at that word.
  const int64_t xref = out.Position();
  CrossReferenceSection& crs = helper.CRS();
  crs.PrepareToOut();
  WriteAnsiLn(out, "xref");
  std::string header;
  for (size_t i = 0; i < crs.Count(); ++i) {
    if (crs.IsSubsection(i, header)) WriteAnsiLn(out, header);
    const int64_t before = out.Position();
    WriteAnsiLn(out, crs.OutLine(i));
    // Readers find an entry by multiplying its place by 20, so the 18 characters and the CR LF
    // must come to exactly that.
    EXPECT_EQ(out.Position() - before, 20);
  }
  // Sixteen characters become 32 hex digits, used for both halves of the identifier.
  const std::string id = AnsiToHex("0123456789abcdef");
  WriteAnsiLn(out, "trailer");
  WriteAnsiLn(out, "<<");
  // /Size is one more than the highest number. The catalog is object 7, so this gives 8, matching
  // the header "0 8".
  WriteAnsiLn(out, "/Size " + std::to_string(crs.NextId()));
  WriteAnsiLn(out, "/Root " + ObjRef(catalog));
  WriteAnsiLn(out, "/Info " + ObjRef(info));
  WriteAnsiLn(out, "/ID [<" + id + "><" + id + ">]");
  WriteAnsiLn(out, ">>");
  WriteAnsiLn(out, "startxref");
  WriteAnsiLn(out, std::to_string(xref));
  WriteAnsiLn(out, "%%EOF");

  const std::string text = Text(out);
  // The length 18 includes the data's own newline. The second newline, before "endstream", is not
  // counted.
  EXPECT_NE(text.find("2 0 obj\r\n<</Length 18>>\r\nstream\r\n0 0 m 100 100 l S\n\nendstream\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("/Filter/FlateDecode>>\r\nstream\r\n"), std::string::npos);
  EXPECT_NE(text.find("xref\r\n0 8\r\n0000000000 65535 f\r\n"), std::string::npos);
  EXPECT_NE(text.find("/Kids [3 0 R 5 0 R]\r\n"), std::string::npos);
  // The page tree must have the offset set later, not the one from when its number was taken.
  EXPECT_EQ(crs.Entry(1).Offset, static_cast<int64_t>(text.find("1 0 obj")));

  if (test::FindProgram("qpdf").empty()) QV_PEER_MISSING() << "qpdf is not installed";
  test::TempDir dir;
  const core::String path = dir.Write(u"small.pdf", text);
  std::string output;
  const int status = test::RunProgram({"qpdf", "--check", core::Utf16ToUtf8(path)}, output);
  EXPECT_EQ(status, 0) << output;
  // Warnings count as failure too, with the output shown.
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

TEST(PdfObjectsHelperTest, ReferenceListsAndImageRegister) {
  ReferenceArray refs;
  core::MemoryStream empty;
  // An empty list writes nothing at all, not even the key.
  refs.WriteAsArray(empty, "/Annots");
  EXPECT_EQ(empty.Size(), 0);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(refs.Add(100 + i), i);  // past the first capacity
  // 105 is already held at index 5, so Add returns that index and the count stays at 40.
  EXPECT_EQ(refs.Add(105), 5);
  EXPECT_EQ(refs.Count(), 40);
  refs.Clear();
  refs.Add(12);
  refs.Add(14);
  EXPECT_EQ(refs.GetRef(1), "14 0 R");
  core::MemoryStream line;
  refs.WriteAsArray(line, "/Annots");
  EXPECT_EQ(Text(line), "/Annots [12 0 R 14 0 R]\r\n");

  PageByPageReferenceArray pages;
  EXPECT_EQ(pages.GetData(31), nullptr);
  // Asking beyond the end gives null and adds no slots: after the next call there are 101, not
  // 501.
  EXPECT_EQ(pages.GetData(500), nullptr);
  pages.SetContents(100, 9);
  EXPECT_EQ(pages.SlotCount(), 101u);
  EXPECT_EQ(pages.GetContents(100), 9);
  // A slot that exists but was never set reads as 0.
  EXPECT_EQ(pages.GetContents(99), 0);
  auto first = std::make_unique<ReferenceArray>();
  first->Add(3);
  pages.SetData(2, std::move(first));
  pages.SetData(2, std::make_unique<ReferenceArray>());  // frees the one held before
  EXPECT_EQ(pages.GetData(2)->Count(), 0);

  PDFXObjectArray images;
  PDFXObjectHash a{}, b{};
  // The two hashes differ only in byte 15, so a comparison that stopped early would mix them up.
  b[15] = 1;
  EXPECT_EQ(images.Find(a), -1);
  images.Add(10, a);
  images.Add(11, b);
  // The register keeps a repeated hash as another entry, and Find returns the first one, index 0.
  images.Add(12, a);
  EXPECT_EQ(images.Find(a), 0);
  // Find gives a position in the register; GetId turns it into the object number.
  EXPECT_EQ(images.GetId(images.Find(b)), 11);
  images.Clear();
  EXPECT_EQ(images.Find(a), -1);

  core::MemoryStream picture(std::vector<uint8_t>{'a', 'b', 'c'});
  picture.SetPosition(2);  // read from the start whatever the position
  // The expected text is the well-known MD5 digest of "abc"; false selects lower-case digits.
  EXPECT_EQ(BytesToHex(StreamDigestMD5(picture).data(), 16, false),
            "900150983cd24fb0d6963f7d28e17f72");
}

TEST(PdfObjectsHelperTest, StreamsEncryptWithTheObjectKey) {
  PDFObjectsHelper helper;
  const std::string documentKey =
      "\x01\x23\x45\x67\x89\xAB\xCD\xEF\x10\x32\x54\x76\x98\xBA\xDC\xFE";
  helper.SetEncKey(documentKey);
  // Object 258: the number's bytes 02 01 00, then two zero generation bytes.
  std::array<uint8_t, 16> expected;
  // 258 is 0x102, written lowest byte first. The length 5 is given explicitly because the literal
  // contains zero bytes and would otherwise end at the first one.
  CryptoHash::Hash("MD5", expected.data(), expected.size(),
                   documentKey + std::string("\x02\x01\x00\x00\x00", 5));
  EXPECT_EQ(helper.ObjectKey(258), expected);

  std::vector<uint8_t> plain(5000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  core::MemoryStream source(plain), encrypted;
  // Leaves the source at its end, so the result is right only if encryption reads from the start.
  source.SetPosition(plain.size());
  helper.EncryptStreamRC4(source, encrypted, 258);
  // RC4 combines the data with a key stream byte by byte, so the size doesn't change.
  ASSERT_EQ(encrypted.Size(), 5000);
  EXPECT_NE(encrypted.Data(), plain);
  RC4 rc4;
  // Encrypting and decrypting are the same operation in RC4, provided the cipher starts afresh
  // with the same key.
  rc4.Start(expected.data(), 16);
  std::vector<uint8_t> back(encrypted.Data());
  rc4.Crypt(back.data(), back.data(), back.size());
  EXPECT_EQ(back, plain);
  core::MemoryStream other;
  // The same data under the next object number must come out differently, since the number is part
  // of the key.
  helper.EncryptStreamRC4(source, other, 259);
  EXPECT_NE(other.Data(), encrypted.Data());

  // A protected, deflated stream object: decrypting and inflating its data gives the source.
  helper.SetProtection(true);
  core::MemoryStream object;
  // No "<<" is written first this time, so the text begins directly with "/Length ".
  helper.WriteStreamObject(object, std::make_unique<core::MemoryStream>(plain), true, 258);
  const std::string text = Text(object);
  const size_t start = text.find(">>\r\nstream\r\n");
  ASSERT_EQ(text.rfind("/Length ", 0), 0u);
  ASSERT_NE(start, std::string::npos);
  // Skips the eight characters of "/Length "; the conversion stops at the first character that is
  // not a digit.
  const size_t length = std::stoul(text.substr(8));
  // The marker found at start is 12 characters long, so the data begins at start + 12. The stated
  // length must be that of the bytes as stored, after deflating and encrypting.
  EXPECT_EQ(text.substr(start + 12 + length), "\nendstream\r\nendobj\r\n");
  std::vector<uint8_t> data(
      object.Data().begin() + static_cast<std::ptrdiff_t>(start + 12),
      object.Data().begin() + static_cast<std::ptrdiff_t>(start + 12 + length));
  // The data was deflated first and encrypted second, so it is undone in reverse. Start is called
  // again because the earlier Crypt moved the cipher's state on.
  rc4.Start(expected.data(), 16);
  rc4.Crypt(data.data(), data.data(), data.size());
  core::MemoryStream packed(data), unpacked;
  platform::storage::ZDecompressStream(packed, unpacked, 1 << 20);
  EXPECT_EQ(unpacked.Data(), plain);
}

TEST(PdfObjectsHelperTest, NamesOfSpacesVersionsAndStandards) {
  EXPECT_EQ(PDFColorSpaceFromName("DeviceCMYK"), PDFColorSpace::csDeviceCMYK);
  EXPECT_EQ(PDFVersionFromName("1.7"), PDFVersion::pv17);
  EXPECT_EQ(PDFStandardFromName("PDF/A-2u"), PDFStandard::psPDFA_2u);
  EXPECT_EQ(PDFStandardPart(PDFStandard::psPDFA_3b), "3");
  // The conformance letter comes back in upper case although the standard's name has a small "b".
  EXPECT_EQ(PDFStandardConformance(PDFStandard::psPDFA_3b), "B");
  // For psNone the function returns false and must leave the caller's version alone, so 1.5
  // remains.
  const struct {
    PDFStandard Standard;
    bool Found;
    PDFVersion Version;
  } versions[] = {{PDFStandard::psNone, false, PDFVersion::pv15},
                  {PDFStandard::psPDFA_1a, true, PDFVersion::pv14},
                  {PDFStandard::psPDFA_2b, true, PDFVersion::pv17},
                  {PDFStandard::psPDFA_3u, true, PDFVersion::pv17}};
  for (const auto& c : versions) {
    // Set anew in each pass to a version that none of the tested standards gives, so a value that
    // was not written can't go unnoticed.
    PDFVersion version = PDFVersion::pv15;
    EXPECT_EQ(PDFVersionForStandard(c.Standard, version), c.Found);
    EXPECT_EQ(version, c.Version);
  }
  const struct {
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Call)();
    const char* Message;
  } errors[] = {
      {[] { PDFColorSpaceFromName("devicergb"); }, "Unknown PDF ColorSpace: \"devicergb\""},
      {[] { PDFVersionFromName("2.0"); }, "Unknown/unsupported PDF version: \"2.0\""},
      {[] { PDFStandardFromName("PDF/A-4"); }, "Unknown/unsupported PDF standard: \"PDF/A-4\""},
  };
  for (const auto& c : errors) {
    try {
      c.Call();
      // Reached only when no exception came; the loop then goes on with the remaining names.
      ADD_FAILURE() << c.Message;
    } catch (const PDFObjectsException& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(PdfObjectsHelperTest, ByteHelpersAndFragments) {
  EXPECT_EQ(ByteSwap32(0x01020304u), 0x04030201u);
  EXPECT_EQ(ByteSwap64(0x0102030405060708ull), 0x0807060504030201ull);
  // The top bit wraps round to bit 0 and the old bit 0 moves to bit 1, giving 3.
  EXPECT_EQ(RotateLeft32(0x80000001u, 1), 0x00000003u);
  // A full turn must return the value unchanged. Shifting a 32-bit value by 32 is undefined in
  // C++, so this count is an edge case, as is 0 below.
  EXPECT_EQ(RotateLeft32(0x12345678u, 32), 0x12345678u);
  EXPECT_EQ(RotateLeft16(0x8001, 4), 0x0018);
  EXPECT_EQ(RotateRight16(0x0018, 4), 0x8001);
  EXPECT_EQ(RotateRight16(0xABCD, 0), 0xABCD);
  EXPECT_EQ(AnsiStringOfChar('0', 3) + IntToAnsi(-42), "000-42");
  EXPECT_EQ(BytesToHex("\x0A\xFF", 2, false), "0aff");

  QuickAnsiFragment glyphs('<', 4, '>');
  EXPECT_EQ(glyphs.Compose(), "<>");
  glyphs.Append("0041");
  // 1200 characters against a size of 4 given to the constructor, so the fragment has to grow
  // without losing what came before.
  glyphs.Append(std::string(4 * 300, 'F'));  // past the buffer several times over
  glyphs.Append("0042");
  const std::string text = glyphs.Compose();
  // Two brackets, then 4, 1200 and 4 characters: 1210.
  EXPECT_EQ(text.size(), 2u + 4 + 1200 + 4);
  EXPECT_EQ(text.substr(0, 5), "<0041");
  EXPECT_EQ(text.substr(text.size() - 5), "0042>");
}

TEST(PdfObjectsHelperTest, TextRectanglesBoundsShapesAndLog) {
  // Text in code page 1252, with and without the line end.
  core::MemoryStream text;
  WriteText(text, u"caf\u00e9 \u20ac");
  // Empty text still gives a line end, which closes the line begun by the call before.
  WriteTextLn(text, u"");
  WriteTextLn(text, u"x");
  EXPECT_EQ(Text(text), "caf\xE9 \x80\r\nx\r\n");
  // Starts as true so that the false checked below must come from the call. The Cyrillic letter
  // has no place in code page 1252 and becomes "?".
  bool lossless = true;
  EXPECT_EQ(TextTo1252(u"\u0416a", &lossless), "?a");
  EXPECT_FALSE(lossless);
  // The input gives left, top, right and bottom; the output gives left, top, width and height:
  // 30.25 - 10 = 20.25 and 70 - 20.5 = 49.5. Trailing zeros are dropped.
  EXPECT_EQ(FormatPDFRect({10, 20.5L, 30.25L, 70}, 2), "10 20.5 20.25 49.5");

  // Bounds without the shadow; shapes by kind.
  ShapeView ellipse(nullptr);
  ellipse.Shape = ShapeKind::Ellipse;
  ellipse.SetBounds(10, 20, 100, 50);
  ellipse.GetFrame().SetDropShadow(true);
  ellipse.GetFrame().SetShadowWidth(4);
  const ObjectBounds b = GetObjectBounds(ellipse);
  EXPECT_EQ(b.Left, 10);
  EXPECT_EQ(b.Top, 20);
  // The shadow's 4 units come off both sizes, 100 - 4 and 50 - 4. Right and bottom follow from the
  // reduced sizes: 10 + 96 and 20 + 46.
  EXPECT_EQ(b.Width, 96);
  EXPECT_EQ(b.Height, 46);
  EXPECT_EQ(b.Right, 106);
  EXPECT_EQ(b.Bottom, 66);
  ShapeView diagonal(nullptr);
  diagonal.Shape = ShapeKind::Diagonal1;
  MemoView memo(nullptr);
  EXPECT_TRUE(IsClosedShape(ellipse));
  EXPECT_FALSE(IsClosedShape(diagonal));
  EXPECT_TRUE(IsShapeKind(diagonal, {ShapeKind::Diagonal1, ShapeKind::Diagonal2}));
  // A view that is not a shape simply gives false.
  EXPECT_FALSE(IsShapeKind(memo, {ShapeKind::Rectangle}));

  // The log: the safe calls without a list, saving and appending blocks.
  LogList::SafeAdd(nullptr, u"ignored");
  test::TempDir dir;
  LogList log;
  LogList::SafeAdd(&log, u"one");
  log.SaveAppend(dir.File(u"log.txt"));  // no file yet: saved
  LogList::SafeAdd(&log, u"two");
  log.SaveAppend(dir.File(u"log.txt"));
  const std::vector<uint8_t> saved = core::ReadFileBytes(dir.File(u"log.txt"));
  // Saving doesn't empty the list, so "one" appears again in the second block. The appended block
  // also ends with an extra line end, which the first save doesn't write.
  EXPECT_EQ(std::string(saved.begin(), saved.end()), "one\r\none\r\ntwo\r\n\r\n");
}

}  // namespace
}  // namespace qv::report
