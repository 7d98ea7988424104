// Form XObjects and soft masks: the mapping of a form onto a rectangle, a page whose forms,
// groups and masks are read from files qpdf and pdftocairo wrote, drawing through "Do",
// replaced content, and forms written back and checked by qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/tests/recording_interpreter.h"
#include "pdf/objects/utils.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace xobjects_test {

// Builds the body of a stream object, without its "N 0 obj" frame, which FormsFile adds. "Length"
// counts the data alone: the line breaks after "stream" and before "endstream" are outside it, so
// "0.5 g 0 0 200 200 re f" gives 22.
std::string StreamObject(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// One page drawing a turned form that takes its font from the page, a form that lists
// and draws itself, a knockout group, and forms under four soft masks.
std::string FormsFile() {
  // The map's order is the order in the file, and its last key gives the table's size. Numbers
  // must run from 1 without a gap: the loop over the cross-reference table looks up an offset for
  // every number below the size.
  std::map<int, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  // "F1" is listed here and in no form, so the turned form can find it only through the page.
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
      "/XObject << /Fm0 5 0 R /Fm1 6 0 R /Gr 8 0 R >> /Font << /F1 11 0 R >> /ExtGState << "
      "/GS0 9 0 R /GS1 10 0 R /GS2 12 0 R /GS3 13 0 R >> >> >>";
  // Each of the first three masks is set between "q" and "Q", so it ends with the form drawn under
  // it. "Missing" is left out of the page's resources on purpose: its "Do" has nothing to resolve
  // to.
  objects[4] = StreamObject(
      "", "q /GS0 gs /Fm0 Do Q q /GS1 gs /Fm1 Do Q q /GS2 gs /Gr Do Q /GS3 gs /Missing Do");
  // The matrix takes (x, y) to (−y, x), a quarter turn. There is no "Resources" entry, and the
  // content has five operators: BT, Tf, Td, Tj and ET.
  objects[5] =
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 50] /Matrix [0 1 -1 0 0 0]",
                   "BT /F1 12 Tf 10 10 Td (Turned) Tj ET");
  // "Self" refers back to this same object, and the last of the four operators (rg, re, f, Do)
  // draws it, so code that follows forms into their content must cope with a cycle.
  objects[6] = StreamObject(
      "/Type /XObject /Subtype /Form /FormType 2 /BBox [0 0 10 10] /Resources << /XObject << "
      "/Self 6 0 R >> >>",
      "0 0 1 rg 0 0 10 10 re f /Self Do");
  // The group that three of the masks share. Its gray color space has one component, which decides
  // whether a mask's "BC" array fits.
  objects[7] = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS "
      "/DeviceGray /I true >>",
      "0.5 g 0 0 200 200 re f");
  objects[8] = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [20 20 120 120] /Group << /Type /Group /S "
      "/Transparency /CS /DeviceRGB /K true >>",
      "1 0 0 rg 20 20 100 100 re f");
  objects[9] = "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R /BC [0.25] >> >>";
  objects[10] = "<< /Type /ExtGState /SMask << /S /Luminosity /G 7 0 R /BC [1 0 0] >> >>";
  objects[11] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // The transfer function is C0 + x^N · (C1 − C0), here x squared: 0.5 becomes 0.25. It must
  // differ from the identity for the tests to tell that it was read.
  objects[12] =
      "<< /Type /ExtGState /SMask << /S /Alpha /G 7 0 R /TR << /FunctionType 2 /Domain [0 1] "
      "/C0 [0] /C1 [1] /N 2 >> >> >>";
  objects[13] = "<< /Type /ExtGState /SMask /None >>";
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    // The offset is taken before the object is appended, so it points at the object's number. The
    // header line is 9 bytes long, which puts object 1 at offset 9.
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The size is one more than the highest number, because entry 0, the head of the free list,
  // counts too: 13 objects give 14.
  const int size = objects.rbegin()->first + 1;
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (int n = 1; n < size; ++n) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes: ten digits, a space, five digits, a space, the
    // letter and a two-byte line end, here a space and a line feed. Readers find entry n by
    // multiplying, so a shorter line would shift all that follow.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// The file as a peer rewrote it: the program's arguments before the input and output.
std::string Rewritten(const qv::test::TempDir& dir, const std::string& input,
                      std::vector<std::string> argv) {
  const std::string in = core::U8(dir.File(u"in.pdf"));
  const std::string out = core::U8(dir.File(u"out.pdf"));
  PDFUtils::SaveToFile(core::U16(in),
                       std::span(reinterpret_cast<const uint8_t*>(input.data()), input.size()));
  // The input goes before the output, an order both qpdf and pdftocairo take. The vector is the
  // function's own copy, so the caller's arguments stay as they were.
  argv.push_back(in);
  argv.push_back(out);
  std::string log;
  const int status = qv::test::RunProgram(argv, log);
  // qpdf exits with 3 when it wrote the output but had warnings, so that still counts as a result.
  // Any other failure gives an empty string, which the callers assert against.
  if (status != 0 && status != 3) return {};
  return qv::test::ReadFile(core::U16(out));
}

// Null also when the object is an XObject of another kind. A null from the lookup passes through
// the cast, so one check covers both cases.
PDFXForm* FormOf(PDFResources* resources, const char16_t* name) {
  auto* object = dynamic_cast<PDFXObject*>(resources->GetXObject(name));
  return object ? object->AsXForm() : nullptr;
}

// Gives the mask as its base class; the tests cast it to find out whether it is a luminosity or an
// alpha mask.
PDFCustomSoftMask* MaskOf(PDFResources* resources, const char16_t* name) {
  PDFGraphicsStateParameters* state = resources->GetGraphicsStateParameters(name);
  return state ? state->SoftMask() : nullptr;
}

void ExpectMatrix(const PDFTransformationMatrix& m, std::array<float, 6> expected) {
  const float got[] = {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4) << "element " << i;
}

TEST(XForms, TransformationMatrixMapsTheTransformedBoxOntoTheRectangle) {
  struct Case {
    const char* what;
    PDFRectangle bbox;
    PDFTransformationMatrix matrix;
    PDFRectangle rect;
    std::array<float, 6> expected;
  };
  // Rectangles are left, bottom, right, top. In the first case the turned box is 50 wide and 100
  // high, as is the rectangle, so both scales are 1 and the move in x is 10 − (−50) = 60. With
  // zero width there is nothing to divide by: x keeps scale 1 and no move, while y still gets 100
  // / 50 = 2 and the move by 10.
  const Case cases[] = {
      // The turned corners span x −50..0 and y 0..100.
      {"a turn by 90 degrees",
       {0, 0, 100, 50},
       {0, 1, -1, 0, 0, 0},
       {10, 10, 60, 110},
       {1, 0, 0, 1, 60, 10}},
      {"zero width", {5, 0, 5, 50}, {}, {10, 10, 60, 110}, {1, 0, 0, 2, 0, 10}},
      {"no matrix, scaled and moved",
       {0, 0, 10, 20},
       PDFTransformationMatrix::Null(),
       {100, 200, 120, 300},
       {2, 0, 0, 5, 100, 200}},
      // The height counts without its sign.
      {"upside-down rectangle", {0, 0, 10, 10}, {}, {0, 20, 10, 0}, {1, 0, 0, 2, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ref<PDFXForm> form = MakeRef<PDFXForm>(nullptr, c.bbox);
    form->SetMatrix(c.matrix);
    ExpectMatrix(form->GetTransformationMatrix(c.rect), c.expected);
  }
}

// What the page of FormsFile gives, read from a file qpdf wrote with object streams.
TEST(XForms, FormsGroupsAndMasksOfAFileQpdfWrote) {
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  // With object streams qpdf packs the objects that are not streams into compressed ones and
  // writes a cross-reference stream, so loading takes another path than for the plain table of
  // FormsFile.
  const std::string file =
      Rewritten(dir, FormsFile(), {"qpdf", "--object-streams=generate", "--compress-streams=y"});
  ASSERT_FALSE(file.empty());
  PDFDocument document;
  test::LoadBytes(document, file);
  ASSERT_EQ(document.PageCount(), 1);
  PDFPage* page = document.Pages().GetPage(0);
  PDFResources* resources = page->GetResources();
  ASSERT_NE(resources, nullptr);

  PDFXForm* turned = FormOf(resources, u"Fm0");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(dynamic_cast<PDFXFormGroup*>(turned), nullptr);
  EXPECT_TRUE(PDFRectangle::Equals(turned->BBox(), {0, 0, 100, 50}));
  ExpectMatrix(turned->Matrix(), {0, 1, -1, 0, 0, 0});
  // Without resources of its own it draws with the page's: its font resolves there.
  EXPECT_EQ(turned->Resources(), resources);
  PDFCommandList& commands = turned->Commands();
  EXPECT_EQ(commands.Count(), 5);
  EXPECT_NE(resources->GetFont(u"F1"), nullptr);

  // A form listing itself (FormType 2 is accepted) is one object wherever it is named.
  PDFXForm* self = FormOf(resources, u"Fm1");
  ASSERT_NE(self, nullptr);
  ASSERT_NE(self->Resources(), resources);
  EXPECT_EQ(FormOf(self->Resources(), u"Self"), self);
  // The last command is the "Do" of "Self". Comparing addresses shows that it resolved to the form
  // itself and not to a second copy.
  EXPECT_EQ(self->Commands().GetItem(self->Commands().Count() - 1)->GetXForm(), self);

  auto* group = dynamic_cast<PDFXFormGroup*>(FormOf(resources, u"Gr"));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->Group(), nullptr);
  EXPECT_TRUE(group->Group()->Knockout());
  // The file gives "K" but no "I", which defaults to false.
  EXPECT_FALSE(group->Group()->Isolated());
  ASSERT_NE(group->GetColorSpace(), nullptr);
  EXPECT_EQ(group->GetColorSpace()->ComponentCount(), 3);

  // The masks: luminosity with a gray backdrop, one whose three numbers do not fit the
  // gray group, alpha with a transfer function, and none.
  auto* luminosity = dynamic_cast<PDFLuminositySoftMask*>(MaskOf(resources, u"GS0"));
  ASSERT_NE(luminosity, nullptr);
  ASSERT_NE(luminosity->TransparencyGroup(), nullptr);
  EXPECT_TRUE(luminosity->TransparencyGroup()->Group()->Isolated());
  ASSERT_FALSE(luminosity->BackdropColor().IsNull());
  EXPECT_EQ(luminosity->BackdropColor().Components(), std::vector<double>{0.25});
  // This mask has no "TR" entry, which reads as the identity function and not as null.
  EXPECT_NE(dynamic_cast<PDFIdentityFunction*>(luminosity->TransparencyFunction()), nullptr);
  auto* unfitting = dynamic_cast<PDFLuminositySoftMask*>(MaskOf(resources, u"GS1"));
  ASSERT_NE(unfitting, nullptr);
  // "BC" has three numbers and DeviceGray takes one. The color is dropped, but the mask and its
  // group are kept.
  EXPECT_TRUE(unfitting->BackdropColor().IsNull());
  // Both masks draw the one form of object 7.
  EXPECT_EQ(unfitting->TransparencyGroup(), luminosity->TransparencyGroup());
  auto* alpha = dynamic_cast<PDFAlphaSoftMask*>(MaskOf(resources, u"GS2"));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(dynamic_cast<PDFIdentityFunction*>(alpha->TransparencyFunction()), nullptr);
  PDFCustomSoftMask* none = MaskOf(resources, u"GS3");
  ASSERT_NE(none, nullptr);
  // "None" is a mask object of its own, not a null pointer.
  EXPECT_TRUE(none->IsEmptySoftMask());
  EXPECT_TRUE(none->IsSame(none));
  EXPECT_FALSE(none->IsSame(alpha));
  // A mask with a group does not even count as the same as itself; of the masks compared here,
  // just the empty one does.
  EXPECT_FALSE(alpha->IsSame(alpha));

  // "Do" hands each kind to its operation; a name the resources lack draws nothing.
  test::RecordingInterpreter interpreter;
  page->GetPageData()->Commands().Execute(interpreter);
  std::vector<std::string> drawn;
  // The exact list also shows that the interpreter is handed a form without its content being run:
  // the "Do" inside "Fm1" would otherwise add more entries. "Missing" adds none.
  for (const std::string& call : interpreter.Calls)
    if (call == "form" || call == "transparency group") drawn.push_back(call);
  EXPECT_EQ(drawn, (std::vector<std::string>{"form", "form", "transparency group"}));
}

// pdftocairo draws what it reads through forms and soft masks of its own making.
TEST(XForms, EveryFormAndMaskOfAFilePdftocairoWrote) {
  if (qv::test::FindProgram("pdftocairo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  qv::test::TempDir dir;
  const std::string file = Rewritten(dir, FormsFile(), {"pdftocairo", "-pdf"});
  ASSERT_FALSE(file.empty());
  PDFDocument document;
  test::LoadBytes(document, file);
  ASSERT_EQ(document.PageCount(), 1);
  // Walks the forms of the resources and of the forms' own, and the masks' groups.
  int forms = 0, masks = 0, unread = 0;
  std::vector<PDFResources*> pending{document.Pages().GetPage(0)->GetResources()};
  // Resources are remembered by address. Without this the walk would not end on a form that lists
  // itself or draws with resources already visited.
  std::vector<PDFResources*> seen;
  while (!pending.empty()) {
    PDFResources* resources = pending.back();
    pending.pop_back();
    if (!resources || std::find(seen.begin(), seen.end(), resources) != seen.end()) continue;
    seen.push_back(resources);
    std::vector<PDFXForm*> found;
    resources->XObjects().Enum([&](const core::String&, PDFObject* object) {
      auto* xObject = dynamic_cast<PDFXObject*>(object);
      if (xObject && xObject->AsXForm()) found.push_back(xObject->AsXForm());
    });
    resources->GraphicsStateParametersList().Enum([&](const core::String&, PDFObject* object) {
      auto* state = dynamic_cast<PDFGraphicsStateParameters*>(object);
      // A state that does not set a mask says nothing about one and is passed over; one that sets
      // "None" is passed over below, before it is counted.
      if (!state || !state->IsAssigned(PDFGraphicsStateParameters::kSoftMask)) return;
      PDFCustomSoftMask* mask = state->SoftMask();
      if (mask->IsEmptySoftMask()) return;
      ++masks;
      if (!mask->TransparencyGroup()) {
        ++unread;
        return;
      }
      found.push_back(mask->TransparencyGroup());
    });
    // Forms are counted per mention, so one used by two masks counts twice. Their resources are
    // queued here, after both enumerations have finished.
    for (PDFXForm* form : found) {
      ++forms;
      EXPECT_GT(form->BBox().GetWidth(), 0);
      EXPECT_GT(form->Commands().Count(), 0);
      EXPECT_TRUE(form->Commands().Complete());
      pending.push_back(form->Resources());
    }
  }
  // Lower bounds, since how many forms the page is split into is up to pdftocairo.
  EXPECT_GE(forms, 3);
  EXPECT_GE(masks, 1);
  EXPECT_EQ(unread, 0);
}

TEST(XForms, ReplacedCommandsAndFormsWrittenBack) {
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  PDFDocument document;
  test::LoadBytes(document, FormsFile());
  PDFResources* resources = document.Pages().GetPage(0)->GetResources();
  PDFXForm* self = FormOf(resources, u"Fm1");
  ASSERT_NE(self, nullptr);
  ASSERT_EQ(self->Commands().Count(), 4);
  const std::string content = "0 1 0 rg 1 1 8 8 re f";
  // The new content drops the "Do" of the form itself, so the count goes from four commands to
  // three: rg, re and f.
  self->ReplaceCommands(PDFBytesArray(content.begin(), content.end()));
  ASSERT_EQ(self->Commands().Count(), 3);
  EXPECT_EQ(self->Commands().GetItem(2)->GetName(), u"f");

  const std::string saved = test::SaveModel(document);
  qv::test::TempDir dir;
  const std::string path = core::U8(dir.File(u"saved.pdf"));
  PDFUtils::SaveToFile(core::U16(path),
                       std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()));
  std::string log;
  // Status 0 means that qpdf found neither errors nor warnings; warnings alone would give 3.
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", path}, log), 0) << log;

  // Read into a second document, so the checks below see what was written and not what the first
  // one still holds in memory.
  PDFDocument again;
  test::LoadBytes(again, saved);
  PDFResources* read = again.Pages().GetPage(0)->GetResources();
  PDFXForm* turned = FormOf(read, u"Fm0");
  ASSERT_NE(turned, nullptr);
  ExpectMatrix(turned->Matrix(), {0, 1, -1, 0, 0, 0});
  EXPECT_TRUE(PDFRectangle::Equals(turned->BBox(), {0, 0, 100, 50}));
  // Written with the page's resources it now names, its font still resolves.
  ASSERT_NE(turned->Resources(), nullptr);
  EXPECT_NE(turned->Resources()->GetFont(u"F1"), nullptr);
  EXPECT_EQ(turned->Commands().Count(), 5);
  PDFXForm* replaced = FormOf(read, u"Fm1");
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->Commands().Count(), 3);
  // The identity matrix is not written; "FormType" 1 always is.
  EXPECT_TRUE(replaced->Matrix().IsNull());
  // The source gave this form type 2, so the saved value does not echo what was read. Searching
  // the bytes works because the dictionary of a stream cannot lie inside an object stream.
  EXPECT_EQ(saved.find("/FormType 2"), std::string::npos);
  EXPECT_NE(saved.find("/FormType 1"), std::string::npos);
  auto* group = dynamic_cast<PDFXFormGroup*>(FormOf(read, u"Gr"));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->Group(), nullptr);
  EXPECT_TRUE(group->Group()->Knockout());
  EXPECT_EQ(group->GetColorSpace()->ComponentCount(), 3);
  auto* luminosity = dynamic_cast<PDFLuminositySoftMask*>(MaskOf(read, u"GS0"));
  ASSERT_NE(luminosity, nullptr);
  ASSERT_NE(luminosity->TransparencyGroup(), nullptr);
  EXPECT_EQ(luminosity->BackdropColor().Components(), std::vector<double>{0.25});
  auto* alpha = dynamic_cast<PDFAlphaSoftMask*>(MaskOf(read, u"GS2"));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(dynamic_cast<PDFIdentityFunction*>(alpha->TransparencyFunction()), nullptr);
  EXPECT_TRUE(MaskOf(read, u"GS3")->IsEmptySoftMask());

  // A new form: an identity matrix, its own empty resources, no commands.
  const Ref<PDFXForm> made = document.Repository().CreateForm(PDFRectangle(0, 0, 30, 40));
  // A form made here starts with a real identity matrix, while the one read back above without a
  // "Matrix" entry has a null one.
  EXPECT_TRUE(made->Matrix().IsIdentity());
  ASSERT_NE(made->Resources(), nullptr);
  EXPECT_EQ(made->Commands().Count(), 0);
}

}  // namespace xobjects_test
}  // namespace qv::pdf
