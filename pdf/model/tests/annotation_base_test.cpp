// The annotation base: "Border" arrays read and written back, border styles and their
// dash patterns, appearances by state and an "AP" without "N", the written annotation,
// and widgets flattened into the page.
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/annotations/widget_annotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/writer_helper.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// A page whose annotation (object 5) has the entries; object 6 is a form of box
// [0 0 10 10].
std::string AnnotationPage(const std::string& entries) {
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] /Contents 4 "
        "0 R >>"},
       {4, test::StreamBody("", "")},
       {5, "<< /Type /Annot /Subtype /Square /Rect [10 20 50 40] " + entries + " >>"},
       {6, test::StreamBody("/Subtype /Form /BBox [0 0 10 10]", "0 0 1 1 re f")}});
}

struct AnnotationRun {
  PDFDocument document;
  PDFCustomAnnotation* annotation = nullptr;
};

void LoadAnnotation(AnnotationRun& run, const std::string& entries) {
  test::LoadBytes(run.document, AnnotationPage(entries));
  PDFAnnotationList& list = run.document.Pages().GetPage(0)->GetPageData()->Annotations();
  ASSERT_EQ(list.size(), 1u);
  run.annotation = list[0].get();
}

// Writes one model object as object 1 of a file.
class AnnotationTestWriter : public PDFDocumentCustomWriter {
 public:
  AnnotationTestWriter(core::Stream* stream, PDFObject& object)
      : PDFDocumentCustomWriter(stream, nullptr), object_(object) {}

 protected:
  void WriteHeader() override { WriteStandardHeader(u"1.7"); }
  void RegisterRootObjects() override { RegisterObject(&object_); }
  void FillTrailer(PDFWriterDictionary& trailer) override {
    trailer.Add(u"Size", WriteObjectList().Count() + 1);
  }

 private:
  PDFObject& object_;
};

// The text of object 1 as written; the whole file in `file`.
std::string WrittenAnnotation(PDFObject& object, std::string* file = nullptr) {
  core::MemoryStream stream;
  AnnotationTestWriter(&stream, object).Write();
  const std::string bytes(stream.Data().begin(), stream.Data().end());
  if (file) *file = bytes;
  const size_t start = bytes.find("1 0 obj\r\n");
  return bytes.substr(start + 9, bytes.find("endobj", start) - start - 9);
}

TEST(AnnotationBase, BorderArrays) {
  struct Case {
    const char* border;
    bool read;
    std::vector<double> pattern;
    double width;
    const char* written;  // null: not written
  };
  const Case cases[] = {
      // A default border the file had is kept.
      {"[0 0 1]", true, {}, 1, "/Border [0 0 1]"},
      {"[0 0 2 [3]]", true, {3}, 2, "/Border [0 0 2 [3]]"},
      {"[1 2 3 4]", true, {4}, 3, "/Border [1 2 3 [4]]"},
      {"[0 0 2 /D]", true, {}, 2, "/Border [0 0 2]"},
      // Two elements read nothing: the default border.
      {"[5 5]", true, {}, 1, "/Border [0 0 1]"},
      // A negative value drops the border without an error.
      {"[0 0 -1]", false, {}, 0, nullptr},
      {"[0 (x) 1]", false, {}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.border);
    AnnotationRun run;
    LoadAnnotation(run, std::string("/Border ") + c.border);
    PDFAnnotationBorder* border = run.annotation->Border();
    ASSERT_EQ(border != nullptr, c.read);
    const std::string written = WrittenAnnotation(*run.annotation);
    if (!c.written) EXPECT_EQ(written.find("/Border"), std::string::npos) << written;
    if (!border) continue;
    EXPECT_EQ(border->LineStyle()->Pattern(), c.pattern);
    EXPECT_EQ(border->LineWidth(), c.width);
    if (c.written) EXPECT_NE(written.find(c.written), std::string::npos) << written;
  }
}

TEST(AnnotationBase, ArraysNamingTheAnnotationItself) {
  // Reading them must not tie the annotation's dictionary to itself (the leak check of
  // the sanitizer build sees such a cycle); the reference reads as no number.
  AnnotationRun run;
  LoadAnnotation(run, "/Border [0 0 2 5 0 R] /C [5 0 R 0 0] /Rect [10 20 50 5 0 R]");
  (void)run.annotation->Border();
  (void)run.annotation->Color();
  (void)run.annotation->Rect();
  EXPECT_FALSE(WrittenAnnotation(*run.annotation).empty());
}

TEST(AnnotationBase, FlatteningOntoAPageWithoutResources) {
  const std::string pdf = test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] /Contents 4 0 R >>"},
       {4, test::StreamBody("", "0 0 1 1 re f")},
       {5, "<< /Type /Annot /Subtype /Widget /Rect [10 10 70 30] /F 4 /AP << /N 10 0 R >> >>"},
       {9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {10,
        test::StreamBody("/Subtype /Form /BBox [0 0 60 20] /Resources << /Font << /F1 9 0 R >> >>",
                         "BT /F1 10 Tf 2 5 Td (shown) Tj ET")}});
  PDFDocument document;
  test::LoadBytes(document, pdf);
  PDFPage& page = *document.Pages().GetPage(0);
  auto* widget = dynamic_cast<PDFWidgetAnnotation*>(page.GetPageData()->Annotations()[0].get());
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(RemoveWidgetAnnotations(page, {widget}, true));
  PDFDocument copy;
  core::MemoryStream stream;
  document.SaveToStream(stream);
  test::LoadBytes(copy, std::string(stream.Data().begin(), stream.Data().end()));
  Ref<PDFRecognizedContent> content =
      copy.Pages().GetPage(0)->CreateRecognizedContent({PDFRecognitionObject::rmText});
  const core::String text = PDFRecognizedTextUtils::ConvertToString(
      PDFPageTextPosition::Create(1, 0), PDFPageTextPosition::Create(1 << 30, -1),
      content->TextLines());
  EXPECT_NE(text.find(u"shown"), core::String::npos);
}

TEST(AnnotationBase, BorderStylesAndDashPatterns) {
  struct Case {
    const char* name;
    float width;
    PDFBorderStyle style;
    std::vector<double> pattern;
  };
  const Case cases[] = {
      {"dot", 2, PDFBorderStyle::bsDot, {2, 2}},
      {"dash", 2, PDFBorderStyle::bsDash, {8, 2}},
      {"dash dot", 2, PDFBorderStyle::bsDashDot, {8, 2, 2, 2}},
      {"dash dot dot", 1, PDFBorderStyle::bsDashDotDot, {4, 1, 1, 1, 1, 1}},
      {"beveled", 2, PDFBorderStyle::bsBeveled, {}},
      {"underline", 2, PDFBorderStyle::bsUnderline, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto style = MakeRef<PDFAnnotationBorderStyle>(nullptr);
    style->SetWidth(c.width);
    style->SetStyle(c.style);
    EXPECT_EQ(style->Style(), c.style);
    EXPECT_EQ(style->LineStyle()->Pattern(), c.pattern);
  }
  // A dashed style follows its width; a solid one stays solid.
  auto dashed = MakeRef<PDFAnnotationBorderStyle>(nullptr);
  dashed->SetStyle(PDFBorderStyle::bsDash);
  dashed->SetWidth(3);
  EXPECT_EQ(dashed->Style(), PDFBorderStyle::bsDash);
  EXPECT_EQ(dashed->LineStyle()->Pattern(), (std::vector<double>{12, 3}));
  auto solid = MakeRef<PDFAnnotationBorderStyle>(nullptr);
  solid->SetWidth(3);
  EXPECT_EQ(solid->Style(), PDFBorderStyle::bsSolid);
  EXPECT_FALSE(solid->LineStyle()->IsDashed());
  // Read from a "BS" dictionary; the dash array is written back as one.
  auto read = MakeRef<PDFAnnotationBorderStyle>(nullptr);
  const std::string pdf = test::ObjectsFile({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                             {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
                                             {3, "<< /S /D /W 2 /D [2 2] >>"}});
  PDFDocument document;
  test::LoadBytes(document, pdf);
  read->Read(document.Repository().GetObject(3));
  EXPECT_EQ(read->Style(), PDFBorderStyle::bsDot);
  const std::string written = WrittenAnnotation(*read);
  EXPECT_NE(written.find("/D [2 2]"), std::string::npos) << written;
}

TEST(AnnotationBase, AppearancesByState) {
  // Without "N", an annotation of some size gets an empty normal appearance of its box.
  AnnotationRun missing;
  LoadAnnotation(missing, "/AP << /D 6 0 R >>");
  PDFAnnotationAppearances* appearances = missing.annotation->Appearance();
  ASSERT_NE(appearances, nullptr);
  ASSERT_NE(appearances->Normal(), nullptr);
  const PDFRectangle& box = appearances->Normal()->DefaultForm()->BBox();
  EXPECT_TRUE(PDFRectangle::Equal(box, PDFRectangle(10, 20, 50, 40), 1e-4f));
  EXPECT_EQ(appearances->Names(), (std::vector<core::String>{u"N", u"D"}));
  // The down state is asked for, the normal one stands in for a missing rollover.
  EXPECT_EQ(missing.annotation->EnsureAppearanceForm(PDFAnnotationAppearanceState::asDown)
                ->Commands()
                .Count(),
            2);
  EXPECT_EQ(missing.annotation->EnsureAppearanceForm(PDFAnnotationAppearanceState::asRollover),
            appearances->Normal()->DefaultForm());

  // Named states, their names and what is written back.
  AnnotationRun named;
  LoadAnnotation(named,
                 "/F 4 /AS /Off /C [1 0 0] /M (D:20240102) /AP << /N << /Off 6 0 R /On "
                 "6 0 R >> >> /Contents (note)");
  EXPECT_EQ(named.annotation->Appearance()->Names(), (std::vector<core::String>{u"Off", u"On"}));
  EXPECT_EQ(named.annotation->Color().Components(), (std::vector<double>{1, 0, 0}));
  std::string file;
  const std::string written = WrittenAnnotation(*named.annotation, &file);
  // "N" refers to the state's dictionary of named forms.
  EXPECT_NE(file.find("<</Off "), std::string::npos) << file;
  for (const char* entry :
       {"/Type /Annot", "/Subtype /Square", "/Rect [10 20 50 40]", "/F 4", "/AS /Off", "/AP <</N ",
        "/C [1 0 0]", "/Contents (note)", "/M (D:20240102"})
    EXPECT_NE(written.find(entry), std::string::npos) << entry << " in " << written;
  EXPECT_EQ(written.find("/Border"), std::string::npos);
}

// Flattening a page with a shown and a hidden widget removes both and draws only the
// shown one's appearance after the page's content; a link stays. The saved page says so
// to pdftotext and qpdf.
TEST(AnnotationBase, FlatteningDrawsTheShownWidget) {
  const auto appearance = [](const std::string& text) {
    return test::StreamBody(
        "/Subtype /Form /BBox [0 0 60 20] /Resources << /Font << /F1 9 0 R "
        ">> >>",
        "BT /F1 10 Tf 2 5 Td (" + text + ") Tj ET");
  };
  const std::string pdf = test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R 6 0 R 7 0 R] "
        "/Contents 4 0 R /Resources << /Font << /F1 9 0 R >> >> >>"},
       {4, test::StreamBody("", "BT /F1 10 Tf 10 80 Td (page) Tj ET")},
       {5, "<< /Type /Annot /Subtype /Widget /Rect [10 10 70 30] /F 4 /AP << /N 10 0 R >> >>"},
       {6, "<< /Type /Annot /Subtype /Widget /Rect [100 10 160 30] /F 6 /AP << /N 11 0 R >> >>"},
       {7, "<< /Type /Annot /Subtype /Link /Rect [10 50 50 60] /Border [0 0 0] >>"},
       {9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {10, appearance("shown")},
       {11, appearance("hidden")}});
  PDFDocument document;
  test::LoadBytes(document, pdf);
  PDFPage& page = *document.Pages().GetPage(0);
  PDFAnnotationList& list = page.GetPageData()->Annotations();
  ASSERT_EQ(list.size(), 3u);
  std::vector<PDFWidgetAnnotation*> widgets;
  for (const auto& annotation : list)
    if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(annotation.get()))
      widgets.push_back(widget);
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_TRUE(RemoveWidgetAnnotations(page, widgets, true));
  EXPECT_FALSE(RemoveWidgetAnnotations(page, widgets, true));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Rect().Top, 60);
  // The page keeps its changes when packed.
  page.PackData();
  Ref<PDFRecognizedContent> content = page.CreateRecognizedContent({PDFRecognitionObject::rmText});
  const core::String text = PDFRecognizedTextUtils::ConvertToString(
      PDFPageTextPosition::Create(1, 0), PDFPageTextPosition::Create(1 << 30, -1),
      content->TextLines());
  EXPECT_NE(text.find(u"page"), core::String::npos);
  EXPECT_NE(text.find(u"shown"), core::String::npos);
  EXPECT_EQ(text.find(u"hidden"), core::String::npos);
  core::MemoryStream stream;
  document.SaveToStream(stream);
  const std::string saved(stream.Data().begin(), stream.Data().end());
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  EXPECT_EQ(copy.Pages().GetPage(0)->GetPageData()->Annotations().size(), 1u);
  if (qv::test::FindProgram("qpdf").empty() || qv::test::FindProgram("pdftotext").empty()) return;
  qv::test::TempDir dir;
  const std::string file = core::U8(dir.Write(u"flat.pdf", saved));
  std::string log, theirs;
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", file}, log), 0) << log;
  ASSERT_EQ(qv::test::RunProgram({"pdftotext", file, "-"}, theirs), 0);
  EXPECT_NE(theirs.find("shown"), std::string::npos) << theirs;
  EXPECT_EQ(theirs.find("hidden"), std::string::npos) << theirs;
}

}  // namespace
}  // namespace qv::pdf
