// Path annotations: line endings, intents, caption offsets, and the measure's number
// formats with the reads that abort.
#include "pdf/model/annotations/path_annotations.h"

#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"

namespace qv::pdf {
namespace {

// The path pointer is borrowed from the annotation list of the document's first page, so it is
// valid only as long as the document in the same struct.
struct PathRun {
  PDFDocument document;
  PDFPathAnnotation* path = nullptr;
};

// The entries must bring their own Subtype, which decides the class created. Number 4 is unused
// and becomes a free entry in the table. A failed assertion leaves only this helper, not the
// calling test, and then the path may still be null.
void LoadPath(PathRun& run, const std::string& entries) {
  test::LoadBytes(
      run.document,
      test::ObjectsFile(
          {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
           {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] >>"},
           {5, "<< /Type /Annot /Rect [0 0 100 100] " + entries + " >>"}}));
  PDFAnnotationList& list = run.document.Pages().GetPage(0)->GetPageData()->Annotations();
  ASSERT_EQ(list.size(), 1u);
  run.path = dynamic_cast<PDFPathAnnotation*>(list[0].get());
  ASSERT_NE(run.path, nullptr);
}

std::string SavedPathFile(PDFDocument& document) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(PathAnnotations, EndingsIntentsAndCaptions) {
  using LE = PDFAnnotationLineEndingStyle;
  struct Case {
    const char* entries;
    LE start, finish;
  };
  // A two-name array gives start and finish, while a single name sets only the finish. An unknown
  // name reads as None without spoiling its neighbour, and an array of one name is ignored as a
  // whole, so Circle does not become the start.
  const Case endings[] = {
      {"/Subtype /Line /L [0 0 10 10] /LE [/OpenArrow /Butt]", LE::OpenArrow, LE::Butt},
      {"/Subtype /Line /L [0 0 10 10] /LE /Slash", LE::None, LE::Slash},
      {"/Subtype /PolyLine /Vertices [0 0 10 10] /LE [/Bogus /RClosedArrow]", LE::None,
       LE::RClosedArrow},
      {"/Subtype /PolyLine /Vertices [0 0 10 10] /LE [/Circle]", LE::None, LE::None},
  };
  for (const Case& c : endings) {
    SCOPED_TRACE(c.entries);
    PathRun run;
    LoadPath(run, c.entries);
    // Lines and polylines share this base, so one check serves both subtypes.
    auto* open = dynamic_cast<PDFUnclosedPathAnnotation*>(run.path);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->StartLineEnding(), c.start);
    EXPECT_EQ(open->FinishLineEnding(), c.finish);
  }
  {
    PathRun run;
    LoadPath(run, "/Subtype /Line /L [1 2 3 4] /CO [3 -4] /IT /LineArrow /CP /Top");
    auto* line = dynamic_cast<PDFLineAnnotation*>(run.path);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Vertices().size(), 2u);
    EXPECT_EQ(line->LineIntent(), PDFLineAnnotationIntent::liArrow);
    EXPECT_EQ(line->CaptionPosition(), PDFLineAnnotationCaptionPosition::cpTop);
    EXPECT_EQ(line->CaptionOffset().Y, -4);
    // An absent leader length is held as an invalid number and not as 0, which lets the writer
    // leave the key out. The space in "/LL " below keeps the search from matching longer keys such
    // as "/LLE".
    EXPECT_FALSE(PDFUtils::IsDoubleValid(line->LeaderLinesLength()));
    const std::string saved = SavedPathFile(run.document);
    EXPECT_NE(saved.find("/CO [3 -4]"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("/LL "), std::string::npos) << saved;
  }
  // An intent counts only for its own subtype: LineDimension belongs to Line, so on a PolyLine it
  // reads as no intent.
  const std::pair<const char*, PDFPolyLineAnnotationIntent> polylines[] = {
      {"/IT /PolyLineDimension", PDFPolyLineAnnotationIntent::pliDimension},
      {"/IT /LineDimension", PDFPolyLineAnnotationIntent::pliNone}};
  for (const auto& [it, intent] : polylines) {
    PathRun run;
    LoadPath(run, std::string("/Subtype /PolyLine /Vertices [0 0 5 5] ") + it);
    EXPECT_EQ(dynamic_cast<PDFPolyLineAnnotation*>(run.path)->PolyLineIntent(), intent) << it;
  }
  PathRun run;
  LoadPath(run, "/Subtype /Polygon /Vertices [0 0 5 5 9 0] /IT /PolygonCloud");
  EXPECT_EQ(dynamic_cast<PDFPolygonAnnotation*>(run.path)->PolygonIntent(),
            PDFPolygonAnnotationIntent::piPolygonCloud);
}

TEST(PathAnnotations, MeasuresAndTheirNumberFormats) {
  struct Case {
    std::string format;  // the "X" list's one number format
    bool read;
    PDFNumberFormatDisplayFormat display;
    int32_t precision;
    int32_t denominator;
  };
  using DF = PDFNumberFormatDisplayFormat;
  // What D means depends on F: with /F /F the 8 is a denominator, with /F /D the 1 is a precision,
  // and without D the decimal precision is 100. A precision of 25, a denominator of -1, a missing
  // C and an entry that is not a dictionary are each refused. The number columns of refused rows
  // are fillers that are not compared.
  const Case cases[] = {
      {"<< /C 2 >>", true, DF::dfDecimal, 100, 16},
      {"<< /C 2 /F /T >>", true, DF::dfTruncate, 100, 16},
      {"<< /C 2 /F /F /D 8 >>", true, DF::dfFraction, 100, 8},
      {"<< /C 2 /F /D /D 1 >>", true, DF::dfDecimal, 1, 16},
      {"<< /C 2 /F /D /D 25 >>", false, DF::dfDecimal, 0, 0},
      {"<< /C 2 /F /F /D -1 >>", false, DF::dfDecimal, 0, 0},
      {"<< /U (ft) >>", false, DF::dfDecimal, 0, 0},
      {"(not a dictionary)", false, DF::dfDecimal, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PathRun run;
    // Only the X list varies; the D and A lists stay valid, so a refused measure can be put down
    // to the format under test.
    LoadPath(run, "/Subtype /Line /L [0 0 9 9] /C [1 0 0] /Measure << /Subtype /RL /R (1:1) /X [" +
                      c.format + "] /D [<< /C 1 >>] /A [<< /C 1 >>] >>");
    PDFRectilinearMeasure* measure = run.path->Measure();
    // A malformed measure ends the annotation's read there: what came before stays.
    EXPECT_EQ(run.path->Color().Components(), std::vector<double>({1, 0, 0}));
    if (!c.read) {
      EXPECT_EQ(measure, nullptr);
      continue;
    }
    ASSERT_NE(measure, nullptr);
    ASSERT_NE(measure->XAxisNumberFormats(), nullptr);
    const PDFNumberFormat& format = *(*measure->XAxisNumberFormats())[0];
    EXPECT_EQ(format.DisplayFormat(), c.display);
    EXPECT_EQ(format.LabelPosition(), PDFNumberFormatLabelPosition::lpSuffix);
    // Precision is compared only for decimal display and the denominator only for fractions, so
    // the 16 in the other rows is not checked.
    if (c.display == DF::dfDecimal) EXPECT_EQ(format.Precision(), c.precision);
    if (c.display == DF::dfFraction) EXPECT_EQ(format.Denominator(), c.denominator);
    // Without "Y" the y axis is the x axis, and no "Y" is written.
    EXPECT_EQ(measure->YAxisNumberFormats(), measure->XAxisNumberFormats());
    const std::string saved = SavedPathFile(run.document);
    EXPECT_EQ(saved.find("/Y ["), std::string::npos) << saved;
  }
}

}  // namespace
}  // namespace qv::pdf
