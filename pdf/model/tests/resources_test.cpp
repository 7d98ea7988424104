#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/stream.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/graphics_state.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"
#include "tests/support/pdf_test_model.h"

namespace qv::pdf {
namespace {

Ref<PDFGraphicsStateParameters> ParametersOf(const std::string& text) {
  PDFBaseParser parser;
  const Ref<PDFDictionary> value =
      parser.ReadDictionary(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_TRUE(value) << text;
  Ref<PDFGraphicsStateParameters> parameters = MakeRef<PDFGraphicsStateParameters>();
  parameters->Read(value.get());
  return parameters;
}

std::string WrittenParameters(PDFGraphicsStateParameters& parameters) {
  PDFWritingContext context;
  PDFWriterHelper helper(&context, nullptr);
  const Ref<PDFBase> value = parameters.CreateValue(helper);
  core::MemoryStream stream;
  {
    PDFWriter writer(&stream, false);
    value->Write(writer);
  }
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(GraphicsStateParameters, AssignedEntriesOnly) {
  // A set-graphics-state operator changes only what its dictionary gives: "CA" then
  // "LW" leaves the stroking alpha at 0.5.
  PDFGraphicsStateParameters state;
  state.Assign(*ParametersOf("<< /Type /ExtGState /CA 0.5 >>"), true);
  state.Assign(*ParametersOf("<< /LW 3 >>"), true);
  EXPECT_DOUBLE_EQ(state.StrokingColorAlpha(), 0.5);
  EXPECT_DOUBLE_EQ(state.LineWidth(), 3);
  EXPECT_DOUBLE_EQ(state.NonStrokingColorAlpha(), 1);
  EXPECT_FALSE(state.IsSoftMaskChanged());
  // A clone copies every value and counts the soft mask as changed.
  PDFGraphicsStateParameters clone;
  clone.Assign(state, false);
  EXPECT_DOUBLE_EQ(clone.StrokingColorAlpha(), 0.5);
  EXPECT_TRUE(clone.IsSoftMaskChanged());
  EXPECT_TRUE(clone.Equals(state));
  EXPECT_FALSE(clone.Equals(*ParametersOf("<< /CA 0.4 >>")));

  struct Case {
    const char* read;
    const char* written;
  };
  const Case cases[] = {
      {"<< /LW 0.5 /Font [1 0 R 12] /RI /Perceptual >>", "<</Type /ExtGState /LW 0.5>> "},
      {"<< /LC 1 /LJ 7 /D [[3 2] 1] /BM /Multiply /SMask /None /ca 0.25 >>",
       "<</Type /ExtGState /LC 1 /LJ 7 /D [[3 2] 1] /ca 0.25 /BM /Multiply /SMask /None>> "},
      {"<< /BM /NoSuchMode /TK false >>", "<</Type /ExtGState /TK false /BM /Normal>> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(WrittenParameters(*ParametersOf(c.read)), c.written);
  }
  // An integer out of range acts as the first member and is written as read.
  const Ref<PDFGraphicsStateParameters> join = ParametersOf("<< /LJ 7 >>");
  EXPECT_EQ(join->LineJoinStyle(), PDFLineJoinStyle::Miter);
  EXPECT_EQ(join->LineJoin(), 7);
}

TEST(GraphicsState, ParametersSavesAndRestores) {
  Ref<PDFGraphicsState> state = MakeRef<PDFGraphicsState>();
  EXPECT_EQ(state->StrokingColorSpace()->GetTypeName(), u"DeviceGray");
  EXPECT_EQ(state->StrokingColor().Components(), std::vector<double>{0.0});
  // "/G1 gs /G2 gs": the second state gives only "LW", so the alpha of the first stays.
  state->ApplyParameters(ParametersOf("<< /CA 0.5 >>").get(), false);
  state->ApplyParameters(ParametersOf("<< /LW 3 >>").get(), false);
  EXPECT_DOUBLE_EQ(state->Parameters().StrokingColorAlpha(), 0.5);
  EXPECT_DOUBLE_EQ(state->Parameters().LineWidth(), 3);
  // "q", new colour, space and matrix, "Q": the saved values are current again.
  const Ref<PDFGraphicsState> saved = state->Clone();
  state->SetNonStrokingColorSpace(MakeRef<PDFRGBDeviceColorSpace>().get());
  state->SetNonStrokingColor(PDFColor(std::vector<double>{1, 0, 0}));
  state->SetTransformMatrix(PDFTransformationMatrix(2, 0, 0, 2, 10, 10));
  state->Parameters().SetLineWidth(7);
  EXPECT_EQ(saved->NonStrokingColorSpace()->GetTypeName(), u"DeviceGray");
  EXPECT_EQ(saved->NonStrokingColor().Components(), std::vector<double>{0.0});
  EXPECT_TRUE(saved->TransformMatrix().IsIdentity());
  EXPECT_DOUBLE_EQ(saved->Parameters().LineWidth(), 3);
  EXPECT_DOUBLE_EQ(saved->Parameters().StrokingColorAlpha(), 0.5);
  state->Assign(saved.get());
  EXPECT_EQ(state->NonStrokingColorSpace()->GetTypeName(), u"DeviceGray");
  EXPECT_TRUE(state->TransformMatrix().IsIdentity());
  // A reset before annotations keeps colours.
  state->SetStrokingColor(PDFColor(std::vector<double>{0.5}));
  state->Reset();
  EXPECT_DOUBLE_EQ(state->Parameters().StrokingColorAlpha(), 1);
  EXPECT_EQ(state->StrokingColor().Components(), std::vector<double>{0.5});
  // Device spaces: fixed counts, identity transforms, default decode ranges.
  const PDFCMYKDeviceColorSpace cmyk;
  EXPECT_EQ(cmyk.ComponentCount(), 4);
  EXPECT_EQ(cmyk.Transform(std::vector<double>{0.1, 0.2, 0.3, 0.4}),
            (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(cmyk.CreateDefaultDecodeArray(8).size(), 4u);
}

// Two pages sharing one resource dictionary of three fonts and a graphics state, and a
// third page with resources of its own.
std::string SharedResourcesFile() {
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 200] >>"},
      {3, "<< /Type /Page /Parent 2 0 R /Resources 6 0 R /Contents 11 0 R >>"},
      {4, "<< /Type /Page /Parent 2 0 R /Resources 6 0 R /Contents 11 0 R >>"},
      {5,
       "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 7 0 R >> >> "
       "/Contents 11 0 R >>"},
      {6,
       "<< /Font << /F1 7 0 R /F2 8 0 R /F3 9 0 R >> /ExtGState << /G1 10 0 R >> "
       "/ProcSet [/PDF] >>"},
      {7, font},
      {8, font},
      {9, font},
      {10, "<< /Type /ExtGState /CA 0.5 >>"},
      {11, "<< /Length 37 >>\nstream\n/G1 gs BT /F1 12 Tf 10 10 Td (A) Tj ET\nendstream"},
  };
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 12\n0000000000 65535 f \n";
  for (int n = 1; n <= 11; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size 12 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
}

TEST(Resources, SharedListsLookupsAndWriting) {
  PDFDocument document;
  test::LoadBytes(document, SharedResourcesFile());
  ASSERT_EQ(document.PageCount(), 3);
  PDFResources* shared = document.Pages().GetPage(0)->GetResources();
  ASSERT_NE(shared, nullptr);
  // Pages naming one dictionary share one resources object, and a font object is one
  // model object wherever it is listed.
  EXPECT_EQ(document.Pages().GetPage(1)->GetResources(), shared);
  PDFResources* own = document.Pages().GetPage(2)->GetResources();
  ASSERT_NE(own, shared);
  PDFCustomFont* font = shared->GetFont(u"F1");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(own->GetFont(u"F1"), font);
  EXPECT_EQ(shared->GetFont(u"F4"), nullptr);
  EXPECT_EQ(shared->Fonts().Count(), 3);
  PDFGraphicsStateParameters* state = shared->GetGraphicsStateParameters(u"G1");
  ASSERT_NE(state, nullptr);
  EXPECT_DOUBLE_EQ(state->StrokingColorAlpha(), 0.5);
  // New names skip those in use; an object listed already gets none.
  EXPECT_EQ(shared->AddFont(font), u"");
  const Ref<PDFGraphicsStateParameters> added = MakeRef<PDFGraphicsStateParameters>();
  EXPECT_EQ(shared->AddGraphicsStateParameters(added.get()), u"P0");

  // Written back: three font references and the state, no empty lists; the fonts and
  // resources once for all pages.
  const std::string saved = test::SaveModel(document);
  EXPECT_NE(saved.find("/Font <</F1 "), std::string::npos);
  EXPECT_EQ(saved.find("/Pattern"), std::string::npos);
  size_t fonts = 0;
  for (size_t at = 0; (at = saved.find("/BaseFont /Helvetica", at)) != std::string::npos; ++at)
    ++fonts;
  EXPECT_EQ(fonts, 3u);
  PDFDocument again;
  test::LoadBytes(again, saved);
  ASSERT_EQ(again.PageCount(), 3);
  EXPECT_EQ(again.Pages().GetPage(0)->GetResources(), again.Pages().GetPage(1)->GetResources());
  EXPECT_EQ(again.Pages().GetPage(0)->GetResources()->Fonts().Count(), 3);
  EXPECT_DOUBLE_EQ(again.Pages()
                       .GetPage(1)
                       ->GetResources()
                       ->GetGraphicsStateParameters(u"G1")
                       ->StrokingColorAlpha(),
                   0.5);

  // Packing drops the lists of resources no one else holds; they are read again.
  PDFPage* third = again.Pages().GetPage(2);
  EXPECT_NE(third->GetResources()->GetFont(u"F1"), nullptr);
  third->PackData();
  EXPECT_NE(third->GetResources()->GetFont(u"F1"), nullptr);
}

}  // namespace
}  // namespace qv::pdf
