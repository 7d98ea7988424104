/*
 * Builds small PDF files as text, loads them into a PDFDocument and checks what its page list
 * makes of them: page order, inherited boxes and rotation, contents, moves, deletions and view
 * transforms. PageTreeFile turns a map of object bodies into a file, LoadPageTree reads it, and
 * the tests then compare pages by index, by object number or by the text that Box gives. Later
 * tests save the model and read it back, or set it against what pdfinfo, qpdf and pdftotext report
 * for the same file. The last test follows the temporary font folder from its naming to its
 * removal with the document.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/page.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// A file of the numbered object bodies with a correct cross-reference table; object 1
// is the catalog.
std::string PageTreeFile(const std::map<int, std::string>& objects) {
  // The map must not be empty, because the table size comes from its last key. Objects are written
  // in rising number order whatever order the caller lists them in.
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    // The offset is taken before the object is appended, so it points at the first digit of "N 0
    // obj". The header line is 9 bytes long, so the first object stands at offset 9 and its entry
    // reads "0000000009 00000 n".
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const int size = objects.rbegin()->first + 1;
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  // The table is one run starting at 0, so every number below the size needs a line, even one the
  // map leaves out. Each line is exactly 20 bytes, as the format requires, with the space before
  // the newline counted in.
  for (int n = 1; n < size; ++n) {
    char line[32];
    if (offsets.contains(n))
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    else
      std::snprintf(line, sizeof line, "0000000000 65535 f \n");
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string StreamObject(const std::string& data) {
  // Length counts the data alone and not the newline put before "endstream": "q Q" gives 3.
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

void LoadPageTree(PDFDocument& document, const std::string& file) {
  test::LoadBytes(document, file);
}

std::string Box(const core::RectF& r) {
  // Two decimals in the order of a PDF box array let boxes be compared as text, so rounding noise
  // below that does not fail a test and a mismatch prints readably.
  char text[96];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", r.Left, r.Bottom, r.Right, r.Top);
  return text;
}

// A root with a media box and rotation 90 over a node with a crop box; the pages test
// the inheritance and clipping rules.
std::map<int, std::string> InheritanceTree() {
  // In reading order the pages are objects 4, 5, 7 and 8, since node 3 comes first among the
  // root's kids. Object 6 is only the contents array of page 7. The expected rows in the first
  // test follow this order.
  return {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2,
       "<< /Type /Pages /MediaBox [0 0 600 800] /Rotate 90 /Kids [3 0 R 7 0 R 8 0 R] /Count 4 >>"},
      {3, "<< /Type /Pages /Parent 2 0 R /CropBox [10 10 500 700] /Kids [4 0 R 5 0 R] /Count 2 >>"},
      // Inherits rotation; its crop box is its own media box, not the node's crop box.
      {4, "<< /Type /Page /Parent 3 0 R /Contents 9 0 R >>"},
      // A crop box larger than its media box is clipped; rotation 0 of its own.
      {5,
       "<< /Type /Page /Parent 3 0 R /Rotate 0 /MediaBox [0 0 300 400] "
       "/CropBox [-50 -50 350 200] /Contents 10 0 R >>"},
      {6, "[11 0 R 12 0 R]"},
      // Disjoint crop and media boxes: the media box stands in; contents through an
      // indirect array of two streams.
      {7,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /CropBox [200 200 300 300] "
       "/TrimBox [5 5 95 95] /Rotate -90 /Contents 6 0 R >>"},
      // Contents an empty dictionary.
      {8, "<< /Type /Page /Parent 2 0 R /Contents << >> >>"},
      {9, StreamObject("q Q")},
      {10, StreamObject("0 0 m")},
      {11, StreamObject("1 0 0 1 0")},
      {12, StreamObject("0 cm")},
  };
}

TEST(PageTree, InheritedAttributesAndContents) {
  PDFDocument document;
  LoadPageTree(document, PageTreeFile(InheritanceTree()));
  PDFPageList& pages = document.Pages();
  ASSERT_EQ(pages.Count(), 4);
  ASSERT_EQ(document.PageCount(), 4);
  struct Expected {
    const char* media;
    const char* crop;
    const char* trim;
    int rotation;
    std::string contents;
    size_t streams;
  };
  // The second page's crop box [-50 -50 350 200] cut to its media box [0 0 300 400] leaves 0 0 300
  // 200, and the trim box, not given, follows the crop box. Each stream's data is followed by a
  // space: the third page splits one cm operator over two streams, and "1 0 0 1 0" and "0 cm" must
  // join as "1 0 0 1 0 0 cm ".
  const Expected expected[] = {
      {"0.00 0.00 600.00 800.00", "0.00 0.00 600.00 800.00", "0.00 0.00 600.00 800.00", 90, "q Q ",
       1},
      {"0.00 0.00 300.00 400.00", "0.00 0.00 300.00 200.00", "0.00 0.00 300.00 200.00", 0, "0 0 m ",
       1},
      {"0.00 0.00 100.00 100.00", "0.00 0.00 100.00 100.00", "5.00 5.00 95.00 95.00", -90,
       "1 0 0 1 0 0 cm ", 2},
      {"0.00 0.00 600.00 800.00", "0.00 0.00 600.00 800.00", "0.00 0.00 600.00 800.00", 90, "", 0},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    PDFPage* page = pages.GetPage(i);
    EXPECT_EQ(pages.IndexOf(page), i);
    EXPECT_EQ(pages.FindPage(page->Number()), page);
    EXPECT_EQ(Box(page->GetMediaBox()), expected[i].media);
    EXPECT_EQ(Box(page->GetCropBox()), expected[i].crop);
    EXPECT_EQ(Box(page->GetTrimBox()), expected[i].trim);
    EXPECT_EQ(page->RotationAngle(), expected[i].rotation);
    // This has to stand before the first GetPageData call, which resolves the data. It shows that
    // reading boxes and rotation does not do so.
    EXPECT_FALSE(page->DataResolved());
    const PDFBytesArray data = page->GetPageData()->CommandsData();
    EXPECT_EQ(std::string(data.begin(), data.end()), expected[i].contents);
    EXPECT_EQ(page->GetPageData()->Contents().Streams().size(), expected[i].streams);
    // Packing drops the resolved state again, so the flag returns to false although the contents
    // were just read.
    page->PackData();
    EXPECT_FALSE(page->DataResolved());
  }
  // Rotating by 0 goes back to the inherited angle; a further turn adds to it.
  PDFPage* first = pages.GetPage(0);
  first->Rotate(0);
  EXPECT_EQ(first->RotationAngle(), 90);
  // The turn is added to the inherited 90 and not to the last angle set, giving 180. The next
  // Rotate(0) therefore returns to 90.
  first->Rotate(90);
  EXPECT_EQ(first->RotationAngle(), 180);
  first->Rotate(0);
  EXPECT_EQ(first->RotationAngle(), 90);
}

TEST(PageTree, DamagedTreesReadWhatTheyHold) {
  struct Case {
    const char* name;
    std::map<int, std::string> objects;
    int pages;
  };
  const std::string page = "<< /Type /Page /MediaBox [0 0 10 10] >>";
  std::string deep;
  const Case cases[] = {
      // A node that lists itself and the root, and a page listed twice.
      {"cycle",
       {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 4 0 R] >>"},
        {3, "<< /Type /Pages /Kids [3 0 R 2 0 R 5 0 R] >>"},
        {4, page},
        {5, page}},
       2},
      // A kid that names no object, and a root without a type.
      {"missing kid",
       {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Kids [9 0 R 3 0 R] >>"}, {3, page}},
       1},
      // A root that is itself a page.
      {"page root", {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, page}}, 1},
  };
  // The counts show that an object is taken once however often it is listed: in "cycle" page 4
  // appears twice and nodes 2 and 3 refer back to themselves or each other, yet only pages 4 and 5
  // are counted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDocument document;
    LoadPageTree(document, PageTreeFile(c.objects));
    EXPECT_EQ(document.PageCount(), c.pages);
  }
  // Nodes nested 1,000 deep: those past the limit are left out, without recursing on.
  std::map<int, std::string> chain = {{1, "<< /Type /Catalog /Pages 2 0 R >>"}};
  // Nodes 2 to 1001 each list the next node and page 1003; the last one lists page 1002 instead of
  // a node. Page 1003 is met at the root and counted once, while page 1002 can be reached only
  // through the deepest node, so a count of 1 shows that the descent stopped before it.
  for (int n = 2; n < 1002; ++n)
    chain[n] = "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R 1003 0 R] >>";
  chain[1002] = page;
  chain[1003] = page;
  PDFDocument document;
  LoadPageTree(document, PageTreeFile(chain));
  EXPECT_EQ(document.PageCount(), 1);
  // A page whose type is not "Page" stops the read.
  PDFDocument broken;
  // Object 3 has neither a type nor kids. The untyped root above is accepted because it has Kids,
  // but here nothing marks the object as a node or a page.
  EXPECT_THROW(LoadPageTree(broken, PageTreeFile({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                                  {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                                                  {3, "<< /MediaBox [0 0 1 1] >>"}})),
               core::Exception);
}

TEST(PageTree, MovesDeletionsAndNotifications) {
  std::map<int, std::string> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] >>"}};
  for (int n = 3; n <= 6; ++n)
    objects[n] = "<< /Type /Page /MediaBox [0 0 " + std::to_string(n) + " 1] >>";
  // Spells the page order by object number, 3 as A up to 6 as D, and checks on the way that
  // IndexOf agrees with each position. A stale index after a move or deletion thus fails here even
  // when the order is right.
  auto order = [](const PDFPageList& pages) {
    std::string text;
    for (int i = 0; i < pages.Count(); ++i) {
      text += static_cast<char>('A' + pages.GetPage(i)->Number() - 3);
      EXPECT_EQ(pages.IndexOf(pages.GetPage(i)), i);
    }
    return text;
  };
  struct Case {
    std::vector<int32_t> indexes;
    int32_t target;
    const char* result;
  };
  // The results fit taking the listed pages out first, then inserting them at the target counted
  // among those left, with a target past the end meaning the end. For {3, 0} and target 1, B and C
  // remain and D, A go in after B: BDAC, in the order of the index list and not of the pages.
  const Case cases[] = {{{0, 2}, 0, "ACBD"},
                        {{0, 2}, 3, "BDAC"},
                        {{3, 0}, 1, "BDAC"},
                        {{}, 0, "ABCD"},
                        {{1}, 9, "ACDB"}};
  for (const Case& c : cases) {
    PDFDocument document;
    LoadPageTree(document, PageTreeFile(objects));
    int32_t reports = 0;
    // Set after loading, so that only the move is counted. A move of several pages must report
    // once, not once per page, and an empty list must not report at all.
    document.Repository().OnChanged = [&](PDFDocumentChanges changes) {
      EXPECT_TRUE(changes & kPDFChangeLayout);
      ++reports;
    };
    document.Pages().MovePages(c.indexes, c.target);
    EXPECT_EQ(order(document.Pages()), c.result);
    EXPECT_EQ(reports, c.indexes.empty() ? 0 : 1);
  }
  PDFDocument document;
  LoadPageTree(document, PageTreeFile(objects));
  PDFPageList& pages = document.Pages();
  pages.Move(3, 0);
  EXPECT_EQ(order(pages), "DABC");
  // A target past the end is clamped, but a source index must exist: with four pages, Move(4, 0)
  // throws.
  pages.Move(0, 100);
  EXPECT_EQ(order(pages), "ABCD");
  EXPECT_THROW(pages.Move(4, 0), core::Exception);
  std::vector<int32_t> deleted;
  // The handler reads the page's number, so the page must still be alive when it is called.
  pages.OnPageDeleting = [&](PDFPage* page) { deleted.push_back(page->Number()); };
  // Taken before the deletion to show that pointers to the other pages stay valid and that their
  // indexes close up: C goes from 2 to 1.
  PDFPage* c = pages.GetPage(2);
  pages.Delete(1);
  EXPECT_EQ(order(pages), "ACD");
  EXPECT_EQ(pages.IndexOf(c), 1);
  EXPECT_EQ(pages.FindPage(4), nullptr);
  EXPECT_EQ(deleted, std::vector<int32_t>{4});
  EXPECT_EQ(pages.GetPageCount(), 3);
}

TEST(PageTree, SizesAndViewTransforms) {
  std::map<int, std::string> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                        {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                                        {3,
                                         "<< /Type /Page /MediaBox [0 0 700 900] "
                                         "/CropBox [0 0 600 800] /Rotate 90 >>"}};
  PDFDocument document;
  LoadPageTree(document, PageTreeFile(objects));
  PDFPage* page = document.Pages().GetPage(0);
  // The size comes from the crop box, 600 by 800, not the larger media box, and the page's
  // rotation of 90 swaps its sides.
  EXPECT_EQ(page->Size(), (core::PointF{800, 600}));
  // The view's turn is taken off the page's own angle: 90 - 90 = 0, and 90 + 90 = 180 for the
  // opposite turn.
  EXPECT_EQ(page->CalculateRotationAngle(PDFRotationAngle::Plus90), 0);
  EXPECT_EQ(page->CalculateRotationAngle(PDFRotationAngle::Minus90), 180);
  // A half turn brings the bottom right corner of the unrotated crop box, (600, 0), to the top
  // left.
  EXPECT_EQ(page->GetTopLeft(PDFRotationAngle::Angle180), (core::PointF{600, 0}));
  // The y values are measured down from the turned page's height of 600: 20 becomes 580 and 40
  // becomes 560. The result is not reordered, so Bottom is the larger number here.
  const PDFRectangle placed = page->FromUserSpace(core::RectF{10, 20, 30, 40});
  EXPECT_FLOAT_EQ(placed.Bottom, 580);
  EXPECT_FLOAT_EQ(placed.Top, 560);
  // Every view turn maps page points into the view and back.
  const core::PointF dpi{96, 120};
  const core::PointF scale{1.5f, 0.75f};
  const core::RectF bounds{40, 30, 1000, 1200};
  for (const PDFRotationAngle angle : {PDFRotationAngle::Angle0, PDFRotationAngle::Plus90,
                                       PDFRotationAngle::Minus90, PDFRotationAngle::Angle180}) {
    for (const core::PointF point : {core::PointF{0, 0}, core::PointF{125.5f, 640}}) {
      const core::PointF view = page->ToUserSpace(point, dpi, scale, bounds, angle);
      const core::PointF back = page->FromUserSpace(view, dpi, scale, bounds, angle);
      EXPECT_NEAR(back.X, point.X, 0.01) << static_cast<int>(angle);
      EXPECT_NEAR(back.Y, point.Y, 0.01) << static_cast<int>(angle);
    }
    // Page y grows upwards and view y downwards, and quarter turns swap the axes, so the mapped
    // edges must be put back in order for each angle.
    const core::RectF rect =
        page->ToUserSpace(core::RectF{10, 700, 300, 20}, dpi, scale, bounds, angle);
    EXPECT_LE(rect.Left, rect.Right);
    EXPECT_LE(rect.Top, rect.Bottom);
  }
}

std::string SavePageTree(PDFDocument& document) {
  return test::SaveModel(document);
}

TEST(PageTree, WrittenFlatAndReadBack) {
  PDFDocument document;
  LoadPageTree(document, PageTreeFile(InheritanceTree()));
  // The turn comes before the move, as the index refers to the order at that moment; afterwards
  // this page stands at index 2.
  document.Pages().GetPage(1)->Rotate(90);
  document.Pages().Move(3, 0);
  const std::string saved = SavePageTree(document);
  EXPECT_NE(saved.find("/Count 4"), std::string::npos);
  PDFDocument again;
  LoadPageTree(again, saved);
  ASSERT_EQ(again.PageCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    PDFPage* before = document.Pages().GetPage(i);
    PDFPage* after = again.Pages().GetPage(i);
    EXPECT_EQ(Box(after->GetMediaBox()), Box(before->GetMediaBox()));
    EXPECT_EQ(Box(after->GetCropBox()), Box(before->GetCropBox()));
    EXPECT_EQ(Box(after->GetTrimBox()), Box(before->GetTrimBox()));
    // The remainder keeps the sign in C++, so -90 and 270 would not compare equal; only whole
    // turns are ignored.
    EXPECT_EQ(after->RotationAngle() % 360, before->RotationAngle() % 360);
    // One stream of the parsed commands comes back of several.
    EXPECT_TRUE(after->GetPageData()->Commands().Equals(before->GetPageData()->Commands()));
    // Holds for every page, including the one loaded with two streams and the one loaded with
    // none.
    EXPECT_EQ(after->GetPageData()->Contents().Streams().size(), 1u);
  }
  // The tree is written one level deep; an empty document writes Count 0 and no Kids.
  for (int i = 3; i >= 0; --i) again.Pages().Delete(i);
  const std::string empty = SavePageTree(again);
  EXPECT_NE(empty.find("/Count 0"), std::string::npos);
  EXPECT_EQ(empty.find("/Kids"), std::string::npos);
}

// LibreOffice's fixture and qpdf's copies of it (object streams, rotated pages, a user
// password) open with the pages, boxes and rotation pdfinfo gives, and written back they
// pass qpdf --check and keep their text.
TEST(PageTree, PeerFilesMatchPdfinfo) {
  if (!test::HaveQpdf() || qv::test::FindProgram("pdfinfo").empty() ||
      qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "qpdf or poppler-utils not installed";
  const qv::test::TempDir dir;
  struct Variant {
    const char* name;
    std::vector<std::string> arguments;
    const char* password;
  };
  // In the rotate options "+90" adds to a page's angle while a bare 180 sets it. The encrypt
  // arguments are the user password, the owner password and the key length, with "--" ending the
  // group.
  const Variant variants[] = {
      {"plain.pdf", {}, ""},
      {"objstm.pdf", {"--object-streams=generate"}, ""},
      {"rotated.pdf", {"--rotate=+90:1,3", "--rotate=180:2"}, ""},
      {"locked.pdf", {"--encrypt", "user", "owner", "256", "--"}, "user"},
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    const std::string bytes = test::QpdfVariant(dir, variant.name, variant.arguments);
    ASSERT_FALSE(bytes.empty());
    const std::string path = core::U8(dir.File(core::U16(variant.name)));
    PDFDocument document;
    test::LoadBytes(document, bytes, variant.password);
    std::string info;
    // Giving a page range makes pdfinfo list each page; 99 is just an upper bound that the fixture
    // must stay below.
    std::vector<std::string> argv = {"pdfinfo", "-box", "-f", "1", "-l", "99"};
    if (*variant.password) argv.insert(argv.end(), {"-upw", variant.password});
    argv.push_back(path);
    ASSERT_EQ(qv::test::RunProgram(argv, info), 0) << info;
    // "Page    N rot:   R" and "Page    N MediaBox:  l b r t" as pdfinfo prints them.
    std::map<std::string, std::vector<double>> theirs;
    for (size_t at = 0, next; (next = info.find('\n', at)) != std::string::npos; at = next + 1) {
      const std::string line = info.substr(at, next - at);
      int number = 0;
      char name[32] = {};
      double v[4] = {};
      // A space in the pattern matches any run of blanks. A "Page N size:" line fits neither
      // pattern, because its "x" stops the second after one number, and "Pages:" fails at the page
      // number.
      if (std::sscanf(line.c_str(), "Page %d rot: %lf", &number, &v[0]) == 2)
        theirs[std::to_string(number) + " rot"] = {v[0]};
      else if (std::sscanf(line.c_str(), "Page %d %31[A-Za-z]: %lf %lf %lf %lf", &number, name,
                           &v[0], &v[1], &v[2], &v[3]) == 6)
        theirs[std::to_string(number) + " " + name] = {v[0], v[1], v[2], v[3]};
    }
    // Six entries per page: the rotation and five boxes. A line that failed to parse is caught
    // here.
    ASSERT_EQ(theirs.size(), static_cast<size_t>(document.PageCount() * 6));
    for (int i = 0; i < document.PageCount(); ++i) {
      const PDFPage* page = document.Pages().GetPage(i);
      const std::string n = std::to_string(i + 1);
      // The normalized angle can still be negative, while pdfinfo prints 0 to 270, so -90 has to
      // become 270.
      int rotation = PDFUtils::NormalizeRotate(page->RotationAngle());
      if (rotation < 0) rotation += 360;
      EXPECT_EQ(theirs[n + " rot"], std::vector<double>{static_cast<double>(rotation)}) << n;
      const std::pair<const char*, core::RectF> boxes[] = {{"MediaBox", page->GetMediaBox()},
                                                           {"CropBox", page->GetCropBox()},
                                                           {"BleedBox", page->GetBleedBox()},
                                                           {"TrimBox", page->GetTrimBox()},
                                                           {"ArtBox", page->GetArtBox()}};
      for (const auto& [name, box] : boxes) {
        // Looking up a missing key inserts an empty vector, so the size is asserted before its
        // elements are read.
        const std::vector<double>& expected = theirs[n + " " + name];
        ASSERT_EQ(expected.size(), 4u) << n << name;
        EXPECT_NEAR(box.Left, expected[0], 0.01) << n << name;
        EXPECT_NEAR(box.Bottom, expected[1], 0.01) << n << name;
        EXPECT_NEAR(box.Right, expected[2], 0.01) << n << name;
        EXPECT_NEAR(box.Top, expected[3], 0.01) << n << name;
      }
    }
    EXPECT_NE(info.find("Pages:           " + std::to_string(document.PageCount())),
              std::string::npos);

    const std::string saved = SavePageTree(document);
    const std::string copy = core::U8(dir.Write(u"copy.pdf", saved));
    std::string log;
    // Only status 0 passes, so a warning from qpdf, which gives 3, fails the test as well.
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", copy}, log), 0) << log;
    std::string text, again;
    argv = {"pdftotext"};
    if (*variant.password) argv.insert(argv.end(), {"-upw", variant.password});
    argv.insert(argv.end(), {path, "-"});
    ASSERT_EQ(qv::test::RunProgram(argv, text), 0);
    // The copy is read without a password even for the locked variant, so the saved file must open
    // without one.
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", copy, "-"}, again), 0);
    EXPECT_EQ(again, text);
    PDFDocument reopened;
    test::LoadBytes(reopened, saved);
    ASSERT_EQ(reopened.PageCount(), document.PageCount());
    for (int i = 0; i < document.PageCount(); ++i) {
      EXPECT_EQ(Box(reopened.Pages().GetPage(i)->GetCropBox()),
                Box(document.Pages().GetPage(i)->GetCropBox()));
      EXPECT_EQ(reopened.Pages().GetPage(i)->RotationAngle() % 360,
                document.Pages().GetPage(i)->RotationAngle() % 360);
    }
  }
}

// The document's font folder is named on first need and goes with the repository.
TEST(DocumentRepository, FontFolderGoesWithTheDocument) {
  const qv::test::TempDir dir;
  // Must be set before the folder is first asked for, since the name is chosen then. It keeps the
  // folder inside this test's own directory.
  const qv::test::ScopedEnv tmp("TMPDIR", core::U8(dir.Path()).c_str());
  std::string folder;
  {
    PDFDocument document;
    LoadPageTree(document, PageTreeFile(InheritanceTree()));
    folder = core::U8(document.Repository().FontFolder());
    // A second call has to give the same name, not a new one.
    EXPECT_EQ(document.Repository().FontFolder(), core::U16(folder));
    EXPECT_EQ(folder.rfind(core::U8(dir.Path()) + "/", 0), 0u);
    // The test creates the folder itself and puts a file in it, so that the removal is tried on a
    // folder with contents.
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "font.pfb") << "program";
    EXPECT_TRUE(std::filesystem::exists(folder + "font.pfb"));
  }
  // The inner block has ended, so the document and its repository are destroyed by now.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace qv::pdf
