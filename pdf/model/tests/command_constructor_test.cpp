// The content builder: each operation's bytes, resources registered under the names it
// writes, a caller's name escaped, and a page of every operation that qpdf accepts and
// whose text pdftotext reads back.
#include "pdf/model/content/command_constructor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/color.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/shared_types.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Turns the builder's byte array into a string, so that a test can compare it with literal
// operators. Operations put their separating space in front, which is why the expected texts open
// with one; BeginText and ClosePath write one behind as well.
std::string BuiltText(const PDFCommandConstructor& builder) {
  const PDFBytesArray bytes = builder.Commands();
  return std::string(bytes.begin(), bytes.end());
}

// The resource dictionary is present but empty, so the first name registered in each category ends
// in 0: O0, P0, Ptrn0, CS0.
const char* kBuilderPage =
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
    ">> >>";

// Object 5 is a 2 × 1 image the page does not use yet.
std::string BuilderDocument() {
  // The image data is two RGB pixels of three bytes each. Its length 6 is given explicitly because
  // the bytes contain zeros: built from the literal alone, the string would end after the first
  // byte.
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, kBuilderPage},
       {4, test::StreamBody("", "")},
       {5, test::StreamBody("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                            "/DeviceRGB /BitsPerComponent 8",
                            std::string("\xff\x00\x00\x00\xff\x00", 6))}});
}

// The comparison is exact, so operator order, spacing and number formatting all count as
// behaviour: a change that is harmless to a PDF reader still fails here.
TEST(CommandConstructor, OperationsWriteTheirTokens) {
  // A single point makes no segment. AppendPolygon then writes nothing at all, while DrawLines
  // still writes its stroke operator.
  const std::vector<core::PointF> one = {{1, 2}};
  // The fractions are floats on purpose: 0.1f has to come out as "0.1", without the digits of its
  // binary rounding.
  const std::vector<core::PointF> three = {{0, 0}, {10, 0.1f}, {-0.5f, 2}};
  // The builder is handed raw pointers from these references, and the cases capture the references
  // by address, so both styles must outlive the loop at the end of the test.
  auto dashes = MakeRef<PDFLineStyle>(std::vector<double>{3, 2}, 0);
  auto solid = MakeRef<PDFLineStyle>(std::vector<double>{}, 0);
  PDFGraphicsPath path({0, 0});
  path.AppendLineSegment({10, 0});
  path.AppendBezierSegment({10, 5}, {5, 10}, {0, 10});
  // Closing is a property of the path, not an extra segment: it shows up as "h" after the last
  // curve and before the painting or clipping operator.
  path.SetClosed(true);
  struct Case {
    const char* name;
    std::function<void(PDFCommandConstructor&)> build;
    const char* written;
  };
  const Case cases[] = {
      {"line",
       [](auto& b) {
         b.DrawLine({10, 20}, {30.5f, 20});
       },
       " 10 20 m 30.5 20 l S"},
      {"one point", [&](auto& b) { b.AppendPolygon(one); }, ""},
      {"lines of one point", [&](auto& b) { b.DrawLines(one); }, " S"},
      {"polygon", [&](auto& b) { b.DrawPolygon(three); }, " 0 0 m 10 0.1 l -0.5 2 l s"},
      {"filled even-odd", [&](auto& b) { b.FillPolygon(three, false); },
       " 0 0 m 10 0.1 l -0.5 2 l f*"},
      {"path", [&](auto& b) { b.FillPath(path, true); }, " 0 0 m 10 0 l 10 5 5 10 0 10 c h f"},
      {"clip", [&](auto& b) { b.IntersectClip(PDFRectangle(1, 2, 4, 8)); }, " 1 2 3 6 re W n"},
      {"clip path even-odd", [&](auto& b) { b.IntersectClip(path, false); },
       " 0 0 m 10 0 l 10 5 5 10 0 10 c h W* n"},
      {"rectangles",
       [](auto& b) {
         // PDFRectangle takes two corners, "re" a corner and a size. At the origin the numbers
         // agree; the clip case shows the difference, where corners 1 2 and 4 8 are written as 1 2
         // 3 6.
         b.FillRectangle(PDFRectangle(0, 0, 2, 1));
         b.DrawRectangle(PDFRectangle(0, 0, 2, 1));
       },
       " 0 0 2 1 re f 0 0 2 1 re S"},
      {"painting",
       [](auto& b) {
         b.StrokePath();
         b.CloseAndStrokePath();
         // The flag selects the winding rule: true is nonzero and writes "B", false is even-odd
         // and writes "B*".
         b.FillAndStrokePath(true);
         b.FillAndStrokePath(false);
         b.ClosePath();
       },
       " S s B B* h "},
      {"ellipse", [](auto& b) { b.FillEllipse(PDFRectangle(0, 0, 20, 10)); },
       " 20 5 m 20 7.761424 15.522848 10 10 10 c 4.477152 10 0 7.761424 0 5 c 0 2.238576 "
       "4.477152 0 10 0 c 15.522848 0 20 2.238576 20 5 c h f"},
      {"styles",
       [&](auto& b) {
         b.SetLineJoinStyle(PDFLineJoinStyle::Round);
         b.SetLineCapStyle(PDFLineCapStyle::ProjectingSquare);
         b.SetLineWidth(2.0);
         b.SetMiterLimit(0.1f);
         // Three calls give only two "d" operators: the dashed style writes its array, the style
         // with no dashes writes "[]" and so ends the dashing, and null writes nothing and leaves
         // the current style in force.
         b.SetLineStyle(dashes.get());
         b.SetLineStyle(solid.get());
         b.SetLineStyle(nullptr);
       },
       " 1 j 2 J 2 w 0.1 M [ 3 2] 0 d [] 0 d"},
      {"state and matrix",
       [](auto& b) {
         b.SaveGraphicsState();
         b.ModifyTransformationMatrix(PDFTransformationMatrix(2, 0, 0, 2, 5, 6));
         b.RestoreGraphicsState();
         // The second restore has no matching save and is still written, so balancing "q" and "Q"
         // is the caller's duty.
         b.RestoreGraphicsState();
       },
       " q 2 0 0 2 5 6 cm Q Q"},
      {"colours",
       [](auto& b) {
         // The number of components picks the operator: one gives "g", three "RG", four "k". The
         // null colour and the one with two components write nothing, so seven calls leave five
         // operators. Neither ARGB colour here adds a "gs".
         b.SetColorForNonStrokingOperations(PDFColor({0.5}));
         b.SetColorForStrokingOperations(PDFColor({1, 0, 0}));
         b.SetColorForNonStrokingOperations(PDFColor({0, 0, 0, 1}));
         b.SetColorForStrokingOperations(PDFColor::Null());
         b.SetColorForStrokingOperations(PDFColor({0.5, 0.5}));
         b.SetColorForStrokingOperations(PDFARGBColor(7, 0, 1, 0));
         b.SetColorForNonStrokingOperations(PDFARGBColor(1, 0, 0, 1));
       },
       " 0.5 g 1 0 0 RG 0 0 0 1 k 0 1 0 RG 0 0 1 rg"},
      {"text",
       [](auto& b) {
         b.BeginText();
         b.SetTextFont(u"F1", 12);
         b.SetCharacterSpacing(0.5);
         b.SetWordSpacing(1);
         b.SetTextHorizontalScaling(90);
         b.SetTextRenderingMode(PDFTextRenderingMode::trdStroke);
         b.StartTextLineWithOffsets(2, -3);
         // Writes a whole text matrix, 1 0 0.333 1 4 5: the 0.333 shifts a point to the right by a
         // third of its height, which slants the glyphs, and 4 5 is the new origin.
         b.SetObliqueTextMatrix(4, 5);
         b.ShowText(std::vector<uint8_t>{0x41});
         b.ShowText(std::vector<uint8_t>{0x41}, std::vector<double>{120, 0});
         // The list holds one number more than there are bytes, and entry i stands before byte i.
         // Zeros are left out and their neighbours share a hex string, so 0, 0, -50, 0 around
         // bytes 1 2 3 becomes <0102> -50 <03>.
         b.ShowText(std::vector<uint8_t>{1, 2, 3}, std::vector<double>{0, 0, -50, 0});
         b.ShowText({});
         b.EndText();
       },
       " BT  /F1 12 Tf 0.5 Tc 1 Tw 90 Tz 1 Tr 2 -3 Td 1 0 0.333 1 4 5 Tm <41> Tj [ 120 <41>] "
       "TJ [ <0102> -50 <03>] TJ ET"},
      // A caller's name is escaped as a name token, so that it reads back unchanged.
      {"escaped name", [](auto& b) { b.SetTextFont(u"Helv Bold#2", 9); }, " /Helv#20Bold#232 9 Tf"},
      {"marked content",
       [](auto& b) {
         b.BeginMarkedContent();
         // Raw bytes are passed through as they are, and an empty array adds nothing.
         b.AddCommands(std::vector<uint8_t>{'0', ' ', 'g'});
         b.AddCommands({});
         b.EndMarkedContent();
       },
       " /Tx BMC 0 g EMC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own document and builder, so no registered name or earlier operator
    // carries over into the next expectation.
    PDFDocument document;
    test::LoadBytes(document, BuilderDocument());
    PDFCommandConstructor builder(document.Pages().GetPage(0)->GetResources());
    c.build(builder);
    EXPECT_EQ(BuiltText(builder), c.written);
  }
}

// Registered resources: the names written are the resources' own; the ARGB fill's alpha
// goes through new graphics-state parameters; a form without a number gets one.
TEST(CommandConstructor, ResourcesAndForms) {
  PDFDocument document;
  test::LoadBytes(document, BuilderDocument());
  PDFResources* resources = document.Pages().GetPage(0)->GetResources();
  PDFCommandConstructor builder(resources);
  Ref<PDFXForm> form =
      MakeRef<PDFXForm>(document.Repository().Parent(), PDFRectangle(0, 0, 100, 40));
  // Pins the starting point: the form has no object number yet, so the positive one checked below
  // can only come from drawing it.
  ASSERT_LE(form->Number(), 0);
  builder.DrawForm(form.get(), PDFTransformationMatrix());
  EXPECT_GT(form->Number(), 4);
  const int32_t number = form->Number();
  // Drawing the same form again must reuse both its number and its name; the expected text has /O0
  // in all three draws.
  builder.DrawForm(form.get(), PDFTransformationMatrix(1, 0, 0, 1, 5, 0));
  EXPECT_EQ(form->Number(), number);
  // The matrix scales the unit square to the rectangle: edges 10 and 30 give the width 20, and the
  // last two numbers, 10 20, place its corner.
  builder.DrawImage(form.get(), PDFRectangle(10, 20, 30, 10));
  builder.SetColorForNonStrokingOperations(PDFARGBColor(0, 1, 1, 1));
  // Each draw wraps its "cm" in "q" and "Q", so the matrix the builder tracks must be back at the
  // identity.
  EXPECT_TRUE(builder.CurrentTransformationMatrix().IsIdentity());
  // The XObject's name follows "cm" directly: "/" delimits the operator.
  EXPECT_EQ(BuiltText(builder),
            " q 1 0 0 1 0 0 cm/O0 Do Q q 1 0 0 1 5 0 cm/O0 Do Q q 20 0 0 10 10 20 cm/O0 Do Q "
            "/P0 gs 1 1 1 rg");
  EXPECT_EQ(resources->XObjects().FindName(form.get()), u"O0");
  // The cast gives null both for a name that is not registered and for an object of another type;
  // the assertion stops the test before the pointer is used.
  auto* state = dynamic_cast<PDFGraphicsStateParameters*>(
      resources->GraphicsStateParametersList().Lookup(u"P0"));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->NonStrokingColorAlpha(), 0);

  // A pattern colour goes through the Pattern space and the pattern's registered name.
  auto pattern = MakeRef<PDFShadingPattern>(document.Repository().Parent());
  // A second builder over the same resources starts with empty text but shares the registrations.
  PDFCommandConstructor patterned(resources);
  patterned.SetColorForNonStrokingOperations(PDFColor(pattern.get(), {}));
  patterned.SetColorForStrokingOperations(PDFColor(pattern.get(), {0.5}));
  // Components (of an uncoloured pattern) go through a Pattern space over the device space
  // of their count: "/Pattern" alone takes none.
  EXPECT_EQ(BuiltText(patterned), " /Pattern cs /Ptrn0 scn /CS0 CS 0.5 /Ptrn0 SCN");
  auto* space = dynamic_cast<PDFPatternColorSpace*>(resources->ColorSpaces().Lookup(u"CS0"));
  ASSERT_NE(space, nullptr);
  ASSERT_NE(space->AlternateColorSpace(), nullptr);
  EXPECT_EQ(space->AlternateColorSpace()->GetTypeName(), u"DeviceGray");

  // The form variant: the form's resources (made when missing) and its centred square.
  Ref<PDFXForm> wide = MakeRef<PDFXForm>(document.Repository().Parent());
  wide->SetBBox(PDFRectangle(0, 0, 100, 40));
  // Constructing the builder is what gives the form its resources; nothing has been drawn yet when
  // they are checked.
  PDFXFormCommandConstructor formBuilder(wide.get());
  ASSERT_NE(wide->Resources(), nullptr);
  EXPECT_EQ(formBuilder.Resources(), wide->Resources());
  // The square takes the shorter side, 40, and is centred along the longer one: (100 - 40) / 2 =
  // 30, so it spans 30 to 70.
  EXPECT_TRUE(PDFRectangle::Equal(formBuilder.ContentSquare(), PDFRectangle(30, 0, 70, 40), 1e-4f));
}

// A page of every operation: qpdf accepts the file and pdftotext reads the text back.
TEST(CommandConstructor, PageOfEveryOperationReadsInPeers) {
  for (const char* tool : {"qpdf", "pdftotext"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  PDFDocument document;
  test::LoadBytes(document, BuilderDocument());
  PDFPage* page = document.Pages().GetPage(0);
  PDFResources* resources = page->GetResources();
  const Ref<PDFDictionary> fontDictionary = MakeRef<PDFDictionary>();
  fontDictionary->AddName(u"Type", u"Font");
  fontDictionary->AddName(u"Subtype", u"Type1");
  // Helvetica is a standard font that needs no embedded file, and WinAnsiEncoding maps the ASCII
  // bytes shown below to the same characters, so the text can be read back.
  fontDictionary->AddName(u"BaseFont", u"Helvetica");
  fontDictionary->AddName(u"Encoding", u"WinAnsiEncoding");
  const Ref<PDFCustomFont> font =
      PDFFontFactory::Instance().CreateFont(document.Repository().Parent(), *fontDictionary);
  Ref<PDFXForm> form =
      MakeRef<PDFXForm>(document.Repository().Parent(), PDFRectangle(0, 0, 10, 10));
  {
    PDFXFormCommandConstructor inner(form.get());
    // The ellipse is four Bézier curves whose control points lie 0.5522848 of a radius from the
    // ends. In the table above, radius 10 around x = 10 gives 15.522848, and radius 5 around y = 5
    // gives 7.761424.
    inner.FillEllipse(inner.ContentSquare());
    // A builder only collects bytes; the form has content only once they are handed over. The page
    // does the same before it is saved.
    form->ReplaceCommands(inner.Commands());
  }
  Ref<PDFXObject> image =
      document.Repository().CreateXObject(document.Repository().GetObject(5), u"Image");
  ASSERT_NE(image, nullptr);
  PDFGraphicsPath path({5, 5});
  path.AppendBezierSegment({10, 20}, {20, 20}, {25, 5});
  PDFGraphicsPaths paths;
  paths.push_back(std::make_unique<PDFGraphicsPath>(core::PointF{0, 0}));
  paths.back()->AppendLineSegment({200, 0});
  paths.push_back(std::make_unique<PDFRectangularGraphicsPath>(0, 0, 200, 100));
  const std::vector<core::PointF> triangle = {{100, 5}, {110, 5}, {105, 15}};
  const auto bytes = [](const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  PDFCommandConstructor b(resources);
  // This save is paired with the restore before the text. In between, the clips shrink to the
  // small curve near the lower left corner, and the text at 20 60 lies outside it.
  b.SaveGraphicsState();
  b.SetLineStyle(MakeRef<PDFLineStyle>(std::vector<double>{3, 2}, 0).get());
  b.SetLineWidth(0.5);
  b.SetMiterLimit(4);
  b.SetLineCapStyle(PDFLineCapStyle::Round);
  b.SetLineJoinStyle(PDFLineJoinStyle::Bevel);
  b.SetColorForStrokingOperations(PDFColor({0, 0, 1}));
  b.DrawEllipse(PDFRectangle(10, 10, 60, 40));
  b.IntersectClip(PDFRectangle(0, 0, 200, 100));
  b.IntersectClip(paths, true);
  b.IntersectClip(path, true);
  b.FillPath(path, false);
  b.FillPath(paths, true);
  b.DrawLine({0, 1}, {200, 1});
  b.DrawLines(triangle);
  b.DrawPolygon(triangle);
  b.FillPolygon(triangle, true);
  b.DrawRectangle(PDFRectangle(1, 1, 199, 99));
  // The Append calls only build a path. Each needs a painting call before any operator that is not
  // part of a path, hence the pairs from here to FillPath.
  b.AppendPolygon(triangle);
  b.ClosePath();
  b.FillAndStrokePath(false);
  b.AppendPath(path);
  b.CloseAndStrokePath();
  b.AppendRectangle(PDFRectangle(2, 2, 4, 4));
  b.StrokePath();
  b.AppendEllipse(PDFRectangle(5, 80, 15, 90));
  b.FillPath(true);
  b.FillEllipse(PDFRectangle(20, 80, 30, 90));
  // The matrix doubles the 10 by 10 box and moves it, so the form covers 150 50 to 170 70.
  b.DrawForm(form.get(), PDFTransformationMatrix(2, 0, 0, 2, 150, 50));
  b.DrawImage(image.get(), PDFRectangle(170, 10, 190, 20));
  b.DrawXObject(form.get(), PDFTransformationMatrix(1, 0, 0, 1, 180, 80));
  b.SetColorForNonStrokingOperations(PDFARGBColor(0x80, 1, 0, 0));
  b.SetColorForStrokingOperations(PDFColor({0, 0, 0, 1}));
  b.FillRectangle(PDFRectangle(120, 10, 140, 30));
  b.ModifyTransformationMatrix(PDFTransformationMatrix(1, 0, 0, 1, 0, 0));
  b.RestoreGraphicsState();
  b.SetColorForNonStrokingOperations(PDFColor({0}));
  // Marked content encloses the whole text object, so the two have to be ended in reverse order.
  b.BeginMarkedContent();
  b.BeginText();
  b.SetTextFont(font.get(), 12);
  b.StartTextLineWithOffsets(20, 60);
  b.ShowText(bytes("Hello builder"));
  // The offset counts from the start of the previous line, not from the end of its text: the new
  // baseline starts at 20 46.
  b.StartTextLineWithOffsets(0, -14);
  // Each 80 pulls the next glyph left by 80 thousandths of the font size, 0.96 units at 12, as
  // kerning does; the peer still has to read the three letters as one word.
  b.ShowText(bytes("AVA"), std::vector<double>{0, 80, 80, 0});
  b.SetCharacterSpacing(1);
  b.SetWordSpacing(4);
  b.SetTextHorizontalScaling(80);
  b.SetTextRenderingMode(PDFTextRenderingMode::trmFillAndStroke);
  // Replaces the position reached by the line offsets: the slanted text starts at 20 20 whatever
  // was shown before.
  b.SetObliqueTextMatrix(20, 20);
  b.ShowText(bytes("Slanted spaced"));
  b.EndText();
  b.EndMarkedContent();
  page->GetPageData()->ReplaceCommands(b.Commands());
  const std::string saved = test::SaveModel(document);
  const qv::test::TempDir dir;
  const std::string file = core::U8(dir.Write(u"built.pdf", saved));
  std::string log;
  // qpdf exits with 0 only when it finds neither errors nor warnings, so a file it merely had to
  // repair fails too; its output is shown on failure.
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", file}, log), 0) << log;
  std::string text;
  // "-" sends the extracted text to standard output, where it is captured. The assertion ends the
  // test here, since the searches below mean nothing without that output.
  ASSERT_EQ(qv::test::RunProgram({"pdftotext", file, "-"}, text), 0);
  EXPECT_NE(text.find("Hello builder"), std::string::npos) << text;
  EXPECT_NE(text.find("AVA"), std::string::npos) << text;
  // Word spacing of 4 and character spacing of 1 must not split or join the words: the phrase has
  // to come back with its single space.
  EXPECT_NE(text.find("Slanted spaced"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::pdf
