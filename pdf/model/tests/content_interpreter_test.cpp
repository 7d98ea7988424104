// The base content interpreter through a recording subclass: the state stack with its form
// floor and its limit, painting before clipping, "h", text advances with "TJ" shifts and
// word spacing, page rotations, forms that paint themselves or each other, and which
// annotations are drawn on screen and in print.
#include "pdf/model/content/content_interpreter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/model/content/commands.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/tests/peer_files.h"

namespace qv::pdf {
namespace {

// Records what a renderer would be asked to do; with `useFloor`, "Q" stops at the depth
// where the current form began, as renderers do.
class RecordingContentInterpreter : public PDFCustomCommandInterpreter {
 public:
  bool useFloor = false;
  std::vector<std::string> calls;
  std::vector<PDFTransformationMatrix> textMatrices;
  std::vector<double> advances;

  std::vector<PDFTransformationMatrix> fillMatrices;

  void FillPaths(bool nonZero) override {
    calls.push_back(std::string(nonZero ? "fill " : "fill* ") + PathsText());
    fillMatrices.push_back(TransformMatrix());
  }
  void StrokePaths() override { calls.push_back("stroke " + PathsText()); }

 protected:
  size_t GetGraphicsStateStackFloor() const override {
    return useFloor ? GraphicsStateStackLock() : 0;
  }
  void IntersectClip() override {
    calls.push_back(std::string(*ClipUseNonZeroWindingRule() ? "clip " : "clip* ") + PathsText());
  }
  void DrawString(const PDFStringData& data) override {
    textMatrices.push_back(TextState().TextMatrix);
    advances.insert(advances.end(), data.Advances.begin(), data.Advances.end());
    calls.push_back("text");
  }

 private:
  // Subpaths as their segment counts, "c" for closed ones.
  std::string PathsText() const {
    std::string text;
    for (const auto& path : Paths())
      text += std::to_string(path->SegmentCount()) + (path->IsClosed() ? "c" : "") + " ";
    return text;
  }
};

// A page with a Helvetica font, a composite Identity-H font of width 1000, a form that
// draws itself and two forms that draw each other; the content is the page's. The
// annotation, when given, is object 11; objects 12 and 13 are appearance streams of box
// [0 0 10 10] that fill one and two rectangles, 14 one of an empty box.
std::string InterpreterPage(const std::string& content, const std::string& annotation = {}) {
  const std::string fill = "0 0 1 1 re f ";
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
       "/Font << /F1 5 0 R /F2 6 0 R >> /XObject << /Self 7 0 R /A 8 0 R /B 9 0 R /Q 10 0 R >> "
       ">> >>"},
      {4, test::StreamBody("", content)},
      {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      {6,
       "<< /Type /Font /Subtype /Type0 /BaseFont /W /Encoding /Identity-H /DescendantFonts [<< "
       "/Type /Font /Subtype /CIDFontType2 /BaseFont /W /DW 1000 /CIDSystemInfo << /Registry "
       "(Adobe) /Ordering (Identity) /Supplement 0 >> >>] >>"},
      {7, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << "
                           "/XObject << /Self 7 0 R >> >>",
                           fill + "/Self Do")},
      {8, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << "
                           "/XObject << /B 9 0 R >> >>",
                           fill + "/B Do")},
      {9, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << "
                           "/XObject << /A 8 0 R >> >>",
                           fill + "/A Do")},
      // A form that restores more than it saves and leaves states behind.
      {10, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 "
                            "0 0]",
                            "Q Q Q q q 3 0 0 3 0 0 cm")},
      {12, test::StreamBody("/Subtype /Form /BBox [0 0 10 10]", fill)},
      {13, test::StreamBody("/Subtype /Form /BBox [0 0 10 10]", "0 0 1 1 re 2 2 1 1 re f")},
      {14, test::StreamBody("/Subtype /Form /BBox [0 0 10 0]", fill)}};
  if (!annotation.empty()) {
    objects[3].replace(objects[3].find("/Contents"), 0, "/Annots [11 0 R] ");
    objects[11] = annotation;
  }
  return test::ObjectsFile(objects);
}

struct InterpreterRun {
  PDFDocument document;
  PDFExportParameters parameters;
};

void RunContent(InterpreterRun& run, RecordingContentInterpreter& interpreter,
                const std::string& content) {
  test::LoadBytes(run.document, InterpreterPage(content));
  run.parameters.Bounds = {0, 100, 200, 0};
  PDFPage* page = run.document.Pages().GetPage(0);
  interpreter.Export(page->GetPageData()->Commands(), run.parameters);
}

TEST(ContentInterpreter, PathsPaintBeforeTheyClip) {
  struct Case {
    const char* content;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"0 0 10 10 re W n", {"clip 4c "}},
      {"0 0 10 10 re W f", {"fill 4c ", "clip 4c "}},
      {"0 0 m 10 0 l 10 10 l W* b*", {"fill* 3c ", "stroke 3c ", "clip* 3c "}},
      // A rule recorded while there is no path is dropped without a clip.
      {"W f 0 0 1 1 re f", {"fill ", "fill 4c "}},
      // "h" adds a closing line only where the subpath does not end on its start.
      {"0 0 m 10 0 l 0 0 l h S 0 0 m 10 0 l h S", {"stroke 2c ", "stroke 2c "}},
      {"10 0 l 0 0 m 5 5 l 5 5 5 5 v S", {"stroke 2 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    InterpreterRun run;
    RecordingContentInterpreter interpreter;
    RunContent(run, interpreter, c.content);
    EXPECT_EQ(interpreter.calls, c.calls);
    EXPECT_TRUE(interpreter.Paths().empty());
    EXPECT_FALSE(interpreter.ClipUseNonZeroWindingRule().has_value());
  }
}

TEST(ContentInterpreter, StateStackFormsAndTheLimit) {
  struct Case {
    const char* name;
    bool useFloor;
    std::string content;
    size_t depth;
    float matrixA;
  };
  std::string qs, qsAndQs;
  for (int i = 0; i < 70000; ++i) qs += "q ";
  qsAndQs = qs;
  for (int i = 0; i < 70000 - 65536; ++i) qsAndQs += "Q ";
  const Case cases[] = {
      {"unbalanced Q ignored", false, "q 2 0 0 2 0 0 cm Q Q", 0, 1},
      {"saved states", false, "q q 2 0 0 2 0 0 cm", 2, 2},
      // Inside the form, "Q" stops at the form's floor; what the form left goes with it.
      {"form floor", true, "q 5 0 0 5 0 0 cm /Q Do", 1, 5},
      // Without a floor the form's extra "Q"s reach the states saved before it.
      {"base without floor", false, "q q q /Q Do", 2, 1},
      {"q past the limit only counts", false, qs, PDFCustomCommandInterpreter::kMaxSavedStates, 1},
      {"as many Q only count", false, qsAndQs, PDFCustomCommandInterpreter::kMaxSavedStates, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterpreterRun run;
    RecordingContentInterpreter interpreter;
    interpreter.useFloor = c.useFloor;
    RunContent(run, interpreter, c.content);
    EXPECT_EQ(interpreter.GraphicsStateStackCount(), c.depth);
    EXPECT_FLOAT_EQ(interpreter.TransformMatrix().GetA(), c.matrixA);
  }
}

TEST(ContentInterpreter, FormsThatDrawThemselvesOrEachOther) {
  struct Case {
    const char* content;
    size_t fills;
  };
  for (const Case& c : {Case{"/Self Do", 1}, Case{"/A Do", 2}, Case{"/A Do /B Do", 4}}) {
    SCOPED_TRACE(c.content);
    InterpreterRun run;
    RecordingContentInterpreter interpreter;
    RunContent(run, interpreter, c.content);
    EXPECT_EQ(std::count(interpreter.calls.begin(), interpreter.calls.end(), "fill 4c "),
              static_cast<long>(c.fills));
    EXPECT_EQ(interpreter.GraphicsStateStackCount(), 0u);
  }
}

TEST(ContentInterpreter, TextAdvances) {
  struct Case {
    const char* name;
    const char* content;
    double firstE;
    double finalE;
  };
  // Helvetica "A" is 667 wide, the space 278 and "b" 556.
  const Case cases[] = {
      {"plain", "BT /F1 10 Tf (A) Tj ET", 0, 6.67},
      // A leading TJ number shifts the first glyph without horizontal scaling.
      {"leading shift", "BT /F1 10 Tf [-500 (A)] TJ ET", 5, 11.67},
      {"scaled", "BT /F1 10 Tf 50 Tz [-500 (A)] TJ ET", 5, 8.335},
      {"adjustment after a glyph", "BT /F1 10 Tf [(A) 100 (A)] TJ ET", 0, 12.34},
      {"word spacing on byte 32", "BT /F1 10 Tf 3 Tw 1 Tc ( b) Tj ET", 0, 2.78 + 5.56 + 3 + 2},
      // A two-byte 0x0020 is no word space.
      {"composite space", "BT /F2 10 Tf 3 Tw <0020> Tj ET", 0, 10},
      {"moved line", "BT /F1 10 Tf 12 TL 20 30 Td T* (A) Tj ET", 20, 26.67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterpreterRun run;
    RecordingContentInterpreter interpreter;
    RunContent(run, interpreter, c.content);
    ASSERT_FALSE(interpreter.textMatrices.empty());
    EXPECT_NEAR(interpreter.textMatrices.front().GetE(), c.firstE, 1e-4);
    EXPECT_NEAR(interpreter.TextState().TextMatrix.GetE(), c.finalE, 1e-4);
  }
}

TEST(ContentInterpreter, PageRotations) {
  struct Case {
    int32_t angle;
    core::Size size;
    core::PointF origin;  // where the page box's lower left corner goes
  };
  for (const Case& c : {Case{0, {400, 200}, {0, 0}}, Case{90, {200, 400}, {0, 0}},
                        Case{180, {400, 200}, {200, 100}}, Case{270, {200, 400}, {100, -200}}}) {
    SCOPED_TRACE(c.angle);
    InterpreterRun run;
    run.parameters.Angle = c.angle;
    run.parameters.ScaleFactor = 2;
    RecordingContentInterpreter interpreter;
    RunContent(run, interpreter, "");
    EXPECT_EQ(interpreter.ActualSize(), c.size);
    const core::PointF origin = interpreter.TransformMatrix().Transform(core::PointF{0, 0});
    EXPECT_FLOAT_EQ(origin.X, c.origin.X);
    EXPECT_FLOAT_EQ(origin.Y, c.origin.Y);
  }
  // The device size of a rectangle, never below one pixel.
  RecordingContentInterpreter interpreter;
  EXPECT_EQ(
      interpreter.CalculateDeviceSize(PDFTransformationMatrix(), PDFRectangle(0, 0, 0.1f, 30)),
      (core::Size{1, 30}));
  EXPECT_EQ(interpreter.CalculateDeviceSize(PDFTransformationMatrix(), PDFRectangle(0, 0, 0, 3)),
            (core::Size{0, 0}));
}

// A page's export takes its box and its rotation with the requested turn.
TEST(ContentInterpreter, PageExports) {
  struct Case {
    int32_t rotate;
    PDFRotationAngle turn;
    core::Size size;
  };
  for (const Case& c : {Case{0, PDFRotationAngle::Angle0, {200, 100}},
                        Case{90, PDFRotationAngle::Angle0, {100, 200}},
                        Case{90, PDFRotationAngle::Plus90, {200, 100}}}) {
    SCOPED_TRACE(c.rotate);
    PDFDocument document;
    std::string page = InterpreterPage("0 0 1 1 re f");
    if (c.rotate)
      page.replace(page.find("/MediaBox"), 0, "/Rotate " + std::to_string(c.rotate) + " ");
    test::LoadBytes(document, page);
    RecordingContentInterpreter interpreter;
    PDFExportParameters parameters;
    parameters.Rotation = c.turn;
    interpreter.Export(*document.Pages().GetPage(0), parameters);
    EXPECT_EQ(interpreter.ActualSize(), c.size);
    EXPECT_EQ(interpreter.calls, (std::vector<std::string>{"fill 4c "}));
  }
  // Cancelled before it starts, the page is not read.
  PDFDocument document;
  test::LoadBytes(document, InterpreterPage("0 0 1 1 re f"));
  RecordingContentInterpreter interpreter;
  PDFExportParameters parameters;
  parameters.CancelCallback = [] { return true; };
  interpreter.Export(*document.Pages().GetPage(0), parameters);
  EXPECT_TRUE(interpreter.calls.empty());
  EXPECT_FALSE(document.Pages().GetPage(0)->DataResolved());
}

// On screen an annotation shows unless Hidden or NoView; in print only with Print, and
// Hidden still hides. An empty rectangle or box draws nothing.
TEST(ContentInterpreter, AnnotationsShownOnScreenAndInPrint) {
  struct Case {
    const char* name;
    std::string annotation;
    std::vector<std::string> screen, print;
  };
  const auto widget = [](const std::string& entries) {
    return "<< /Type /Annot /Subtype /Widget /Rect [10 20 30 40] " + entries + " >>";
  };
  // The form clips to its box first.
  const std::vector<std::string> one = {"clip 4c ", "fill 4c "}, two = {"clip 4c ", "fill 4c 4c "},
                                 none;
  const Case cases[] = {
      {"no flags", widget("/AP << /N 12 0 R >>"), one, none},
      {"Print", widget("/F 4 /AP << /N 12 0 R >>"), one, one},
      {"Invisible and Print", widget("/F 5 /AP << /N 12 0 R >>"), one, one},
      {"Hidden and Print", widget("/F 6 /AP << /N 12 0 R >>"), none, none},
      {"NoView and Print", widget("/F 36 /AP << /N 12 0 R >>"), none, one},
      {"Hidden and NoView", widget("/F 34 /AP << /N 12 0 R >>"), none, none},
      {"empty rectangle", "<< /Subtype /Widget /Rect [10 20 10 40] /F 4 /AP << /N 12 0 R >> >>",
       none, none},
      {"empty box", widget("/F 4 /AP << /N 14 0 R >>"), none, none},
      // Without an appearance an empty one is made, which paints nothing.
      {"no appearance", widget("/F 4"), {"clip 4c "}, {"clip 4c "}},
      // The state "AS" names is drawn; without a name, "On".
      {"named state", widget("/F 4 /AS /Off /AP << /N << /On 13 0 R /Off 12 0 R >> >>"), one, one},
      {"default state", widget("/F 4 /AP << /N << /Off 12 0 R /On 13 0 R >> >>"), two, two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool printing : {false, true}) {
      PDFDocument document;
      test::LoadBytes(document, InterpreterPage("", c.annotation));
      RecordingContentInterpreter interpreter;
      interpreter.SetPrinting(printing);
      interpreter.Export(*document.Pages().GetPage(0), PDFExportParameters());
      EXPECT_EQ(interpreter.calls, printing ? c.print : c.screen)
          << (printing ? "print" : "screen");
    }
  }
}

// Content that leaves saved states and a changed matrix does not move the annotations:
// each is placed on its rectangle from the page's matrix.
TEST(ContentInterpreter, AnnotationsStartFromTheirRectangle) {
  PDFDocument document;
  test::LoadBytes(
      document, InterpreterPage("q 5 0 0 5 7 7 cm 0 0 1 1 re f",
                                "<< /Subtype /Square /Rect [10 20 30 40] /AP << /N 12 0 R >> >>"));
  RecordingContentInterpreter interpreter;
  interpreter.Export(*document.Pages().GetPage(0), PDFExportParameters());
  ASSERT_EQ(interpreter.fillMatrices.size(), 2u);
  const PDFTransformationMatrix& m = interpreter.fillMatrices[1];
  EXPECT_FLOAT_EQ(m.GetA(), 2);
  EXPECT_FLOAT_EQ(m.GetD(), 2);
  EXPECT_FLOAT_EQ(m.GetE(), 10);
  EXPECT_FLOAT_EQ(m.GetF(), 20);
  EXPECT_EQ(interpreter.GraphicsStateStackCount(), 1u);
}

// Cancellation stops before the next operator.
TEST(ContentInterpreter, CancellationStopsTheContent) {
  InterpreterRun run;
  int polls = 0;
  run.parameters.CancelCallback = [&] { return ++polls > 2; };
  RecordingContentInterpreter interpreter;
  RunContent(run, interpreter, "0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f");
  EXPECT_EQ(interpreter.calls, (std::vector<std::string>{"fill 4c "}));
}

// A page packed while it is being drawn (the progress callback turns the event loop, whose
// idle work packs the document's pages) keeps the commands being drawn; packing works again
// once the drawing ended.
TEST(ContentInterpreter, PackingAPageWhileItIsDrawnKeepsItsCommands) {
  PDFDocument document;
  test::LoadBytes(document, InterpreterPage("0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f"));
  PDFPage& page = *document.Pages().GetPage(0);
  RecordingContentInterpreter interpreter;
  PDFExportParameters parameters;
  parameters.CancelCallback = [&] {
    page.PackData();
    return false;
  };
  interpreter.Export(page, parameters);
  EXPECT_EQ(interpreter.calls, (std::vector<std::string>(3, "fill 4c ")));
  ASSERT_TRUE(page.DataResolved());
  page.PackData();
  EXPECT_FALSE(page.DataResolved());
}

}  // namespace
}  // namespace qv::pdf
