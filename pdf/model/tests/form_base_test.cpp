// The form base: the field tree with inherited names, flags and values (kids that lead
// back to an ancestor left out), edit values and their events, DA text states, deleting
// fields with flattening, XFA arrays, added text and signature fields, and what a save
// writes for them.
#include "pdf/model/forms/form_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::pdf {
namespace {

// Field 5 ("person", read-only, value Ada) has a nameless widget kid 6, itself again and
// node 9 ("age"), whose kids are widget 11 ("years") and field 5 once more. Field 8 is a
// check box, field 10 ("single") a text field with the only kid 12.
std::string FormFixture(const std::string& formEntries = {}) {
  return test::ObjectsFile(
      {{1,
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 8 0 R 10 0 R] /DA (/Helv 9 "
        "Tf 1 0 0 rg) /DR << /Font << /Helv 7 0 R >> >> /CO [5 0 R] " +
            formEntries + " >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [6 0 R 11 0 R 8 0 R 12 0 "
        "R] /Contents 4 0 R /Resources << /Font << /Helv 7 0 R >> >> >>"},
       {4, test::StreamBody("", "BT /Helv 12 Tf 20 150 Td (Form) Tj ET")},
       {5, "<< /FT /Tx /T (person) /Ff 1 /V (Ada) /Kids [6 0 R 5 0 R 9 0 R] >>"},
       {6,
        "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [20 100 120 120] /P 3 0 R /F 4 "
        ">>"},
       {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {8,
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [150 100 "
        "170 120] /P 3 0 R /AP << /N << /Yes 13 0 R /Off 13 0 R >> >> >>"},
       {9, "<< /T (age) /Parent 5 0 R /Kids [11 0 R 5 0 R] >>"},
       {10, "<< /FT /Tx /T (single) /Kids [12 0 R] >>"},
       {11,
        "<< /Type /Annot /Subtype /Widget /T (years) /Parent 9 0 R /DA (/Helv 0 Tf 0 0 0 1 k) "
        "/Rect [20 60 120 80] /P 3 0 R /F 4 /AP << /N 13 0 R >> >>"},
       {12,
        "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /DA (/Helv 10 Tf 1 0 0 rg) /Rect [150 "
        "60 250 80] /P 3 0 R /F 4 /AP << /N 13 0 R >> >>"},
       {13, test::StreamBody("/Subtype /Form /BBox [0 0 100 20]", "0 0 1 rg 0 0 100 20 re f")},
       {14, test::StreamBody("", "<xdp>")},
       {15, test::StreamBody("", "<template/>")},
       {16, test::StreamBody("", "</xdp>")}});
}

struct FormRun {
  PDFDocument document;
  PDFInteractiveForm* form = nullptr;
  PDFInteractiveFormField* person = nullptr;
  PDFInteractiveFormField* agree = nullptr;
  PDFInteractiveFormField* single = nullptr;
};

void LoadForm(FormRun& run, const std::string& bytes) {
  test::LoadBytes(run.document, bytes);
  run.form = &run.document.Catalog()->Form();
  ASSERT_EQ(run.form->Fields().Count(), 3);
  run.person = run.form->Fields().Items(0);
  run.agree = run.form->Fields().Items(1);
  run.single = run.form->Fields().Items(2);
}

std::vector<float> FormRectOf(PDFCustomAnnotation* widget) {
  const PDFRectangle& r = widget->Rect();
  return {r.Left, r.Bottom, r.Right, r.Top};
}

std::string SavedFormBytes(PDFDocument& document) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(FormBase, FieldTreeInheritanceAndKidsLeadingBack) {
  FormRun run;
  LoadForm(run, FormFixture());
  PDFInteractiveFormField& person = *run.person;
  // The kids naming their field or an ancestor are left out.
  ASSERT_NE(person.Kids(), nullptr);
  ASSERT_EQ(person.Kids()->Count(), 2);
  PDFInteractiveFormField& widgetKid = *person.Kids()->Items(0);
  PDFInteractiveFormField& age = *person.Kids()->Items(1);
  ASSERT_EQ(age.Kids()->Count(), 1);
  PDFInteractiveFormField& years = *age.Kids()->Items(0);

  EXPECT_EQ(person.FieldType(), PDFInteractiveFormFieldType::ftText);
  EXPECT_EQ(years.FieldType(), PDFInteractiveFormFieldType::ftText);  // "FT" inherited
  EXPECT_EQ(run.agree->FieldType(), PDFInteractiveFormFieldType::ftCheckBox);
  EXPECT_EQ(years.FullName(), u"person.age.years");
  // A nameless kid shows and edits its parent's value under the parent's name.
  EXPECT_EQ(widgetKid.FullName(), u"person");
  EXPECT_EQ(widgetKid.EditValueProvider(), &person);
  EXPECT_EQ(widgetKid.GetEditValue().Text(), u"Ada");
  ASSERT_NE(widgetKid.Widget(), nullptr);
  EXPECT_EQ(widgetKid.Widget(), run.document.Pages().GetPage(0)->GetPageData()->Annotations()[0]);

  // Flags come from the nearest ancestor that has them; a setter makes them the field's.
  EXPECT_TRUE(years.ReadOnly());
  EXPECT_FALSE(widgetKid.HasFlags());
  widgetKid.SetReadOnly(false);
  EXPECT_TRUE(widgetKid.HasFlags());
  EXPECT_EQ(widgetKid.GetFlags(), 0u);
  EXPECT_TRUE(person.ReadOnly());
  EXPECT_FALSE(person.Exportable() == false);
  person.SetExportable(false);
  EXPECT_EQ(person.GetFlags(),
            PDFInteractiveFormField::kReadOnly | PDFInteractiveFormField::kNoExport);
  EXPECT_FALSE(years.Exportable());
}

TEST(FormBase, EditValuesAndTheirEvents) {
  FormRun run;
  LoadForm(run, FormFixture());
  PDFInteractiveFormField& single = *run.single;
  int changed = 0;
  single.OnEditValueChanged = [&](PDFInteractiveFormField&) { ++changed; };
  single.SetEditValue(u"  a\nb  ");
  EXPECT_EQ(single.GetEditValue().ValueList(), (std::vector<core::String>{u"a", u"b"}));
  EXPECT_EQ(single.GetEditValue().Text(), u"a\nb");
  EXPECT_EQ(changed, 1);
  single.SetEditValue(u"a\nb");
  EXPECT_EQ(changed, 1);

  // The changing event sees the new and the current text and may refuse.
  single.OnEditValueChanging = [](const core::String& next, const core::String& current,
                                  bool& accept) {
    EXPECT_EQ(next, u"c");
    EXPECT_EQ(current, u"a\nb");
    accept = false;
  };
  single.SetEditValue(u"c");
  EXPECT_EQ(single.GetEditValue().Text(), u"a\nb");
  EXPECT_EQ(changed, 1);

  // A batch reports once, when it ends.
  single.OnEditValueChanging = nullptr;
  single.BeginUpdate();
  single.SetEditValue(u"d");
  single.SetEditValue(u"e");
  EXPECT_EQ(changed, 1);
  single.EndUpdate();
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(single.GetEditValue().Text(), u"e");

  // Read-only: only the export path stores a value.
  PDFInteractiveFormField& person = *run.person;
  person.SetEditValue(u"Bob");
  EXPECT_EQ(person.GetEditValue().Text(), u"Ada");
  person.SetExportEditValue(u"Bob");
  EXPECT_EQ(person.GetEditValue().Text(), u"Bob");
  person.ClearEditValue();
  EXPECT_EQ(person.GetEditValue().Text(), u"Bob");
}

TEST(FormBase, TextStatesOfDefaultAppearances) {
  FormRun run;
  LoadForm(run, FormFixture());
  PDFInteractiveFormField& person = *run.person;
  PDFInteractiveFormField& years = *person.Kids()->Items(1)->Kids()->Items(0);
  PDFInteractiveFormField& singleKid = *run.single->Kids()->Items(0);
  struct Case {
    const char* name;
    PDFInteractiveFormField* field;
    float size;
    PlatformColor color;
  };
  const Case cases[] = {
      // Size 0 means 12; a CMYK fill of 0 0 0 1 is black.
      {"own DA, size 0, CMYK black", &years, 12, 0x000000},
      {"own DA, red", &singleKid, 10, 0x0000FF},
      // Without a DA of its own the form's applies, but not its colour.
      {"form's DA", &person, 9, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFInteractiveFormFieldTextState& state = c.field->TextState();
    EXPECT_EQ(state.FontSize(), c.size);
    EXPECT_EQ(state.FontColor(), c.color);
    EXPECT_EQ(state.FontName(), u"Helvetica");
  }
  // The commands other than the text state's own are kept.
  const PDFBytesArray& others = singleKid.TextState().CommandsAsBytes();
  EXPECT_NE(std::string(others.begin(), others.end()).find("rg"), std::string::npos);
}

TEST(FormBase, XFAArrays) {
  struct Case {
    const char* name;
    std::string xfa;
    core::String content;
  };
  const Case cases[] = {
      {"three packets", "/XFA [(preamble) 14 0 R (template) 15 0 R (postamble) 16 0 R]",
       u"<xdp>\\n<template/>\\n</xdp>"},
      {"a stream", "/XFA 15 0 R", u"<template/>"},
      // A malformed array drops only the XFA: the fields are still read.
      {"odd count", "/XFA [(preamble) 14 0 R (template) 15 0 R (postamble)]", u""},
      {"no reference", "/XFA [(preamble) (text)]", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormRun run;
    LoadForm(run, FormFixture(c.xfa));
    EXPECT_EQ(run.form->XFAForm().Content, c.content);
  }
}

TEST(FormBase, DeletingTheOnlyKidFlattensItAndDeletesItsParent) {
  FormRun run;
  LoadForm(run, FormFixture());
  PDFPage& page = *run.document.Pages().GetPage(0);
  PDFInteractiveFormField* kid = run.single->Kids()->Items(0);
  int deleted = 0;
  run.document.Repository().OnDeleteField = [&](PDFInteractiveFormField&) { ++deleted; };
  run.form->Delete(kid, true);
  EXPECT_EQ(deleted, 2);
  ASSERT_EQ(run.form->Fields().Count(), 2);
  EXPECT_EQ(run.form->Fields().IndexOf(run.single), -1);
  EXPECT_EQ(page.GetPageData()->Annotations().size(), 3u);
  const PDFBytesArray content = page.GetPageData()->CommandsData();
  EXPECT_NE(std::string(content.begin(), content.end()).find("Do"), std::string::npos);
  // A field of no form changes nothing.
  run.form->Delete(nullptr, true);
  EXPECT_EQ(run.form->Fields().Count(), 2);

  const std::string saved = SavedFormBytes(run.document);
  EXPECT_EQ(saved.find("(single)"), std::string::npos);
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  EXPECT_EQ(copy.Catalog()->Form().Fields().Count(), 2);
  EXPECT_EQ(copy.Pages().GetPage(0)->GetPageData()->Annotations().size(), 3u);
}

TEST(FormBase, SavedFieldsKeepWhatTheModelDoesNotHold) {
  FormRun run;
  LoadForm(run, FormFixture("/XFA [(template) 15 0 R]"));
  run.person->SetExportEditValue(u"Bob");
  run.single->SetMultiSelect(true);
  run.single->SetEditValue(u"x\ny");
  const std::string saved = SavedFormBytes(run.document);
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  PDFInteractiveForm& form = copy.Catalog()->Form();
  ASSERT_EQ(form.Fields().Count(), 3);
  PDFInteractiveFormField& person = *form.Fields().Items(0);
  EXPECT_EQ(person.GetEditValue().Text(), u"Bob");
  // The tree without the kids that led back; the check box's name value as read.
  EXPECT_EQ(person.Dictionary()->GetArray(u"Kids")->Count(), 2);
  EXPECT_EQ(person.Kids()->Items(1)->Dictionary()->GetArray(u"Kids")->Count(), 1);
  PDFBase* check = form.Fields().Items(1)->Dictionary()->GetValue(u"V");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->ObjectType(), PDFBaseType::Name);
  // A text field's lines are one text string, whatever its flags.
  EXPECT_EQ(form.Fields().Items(2)->Dictionary()->GetTextString(u"V"), u"x\ny");
  EXPECT_EQ(form.Fields().Items(2)->GetEditValue().Text(), u"x\ny");
  EXPECT_EQ(form.XFAForm().Content, u"<template/>");
  EXPECT_NE(form.Dictionary()->GetArray(u"CO"), nullptr);
  EXPECT_EQ(copy.Pages().GetPage(0)->GetPageData()->Annotations().size(), 4u);
}

TEST(FormBase, AddedTextAndSignatureFields) {
  FormRun run;
  LoadForm(run, FormFixture());
  try {
    run.form->AddTextField(u"late", PDFPageRect(1, core::RectF{10, 10, 110, 30}));
    FAIL() << "no exception";
  } catch (const PDFException& e) {
    EXPECT_EQ(e.Message(), u"The page index should be in the range from 0 to 0.");
  }
  int added = 0;
  run.document.Repository().OnAddField = [&](PDFInteractiveFormField&) { ++added; };
  Ref<PDFInteractiveFormTextField> text =
      run.form->AddTextField(u"added", PDFPageRect(0, core::RectF{10, 10, 110, 30}));
  text->SetEditValue(u"typed");
  EXPECT_EQ(added, 1);
  EXPECT_EQ(FormRectOf(text->Widget()), (std::vector<float>{10, 170, 110, 190}));
  // The typed text's appearance box is the widget's, not turned over (which viewers draw
  // as nothing).
  PDFXForm* typed = text->Widget()->GetAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(PDFRectangle::Equals(typed->BBox(), PDFRectangle(0, 0, 100, 20)));
  PDFSignatureFieldInfo signing;
  signing.LoadCertificate(qv::test::MakeTestPkcs12("", "Form", 1024), u"");
  Ref<PDFInteractiveFormSignatureField> signature = run.form->AddSignatureField(signing);
  EXPECT_EQ(signature->Name().size(), 31u);
  EXPECT_EQ(signature->Widget()->Flags(),
            PDFCustomAnnotation::kPrint | PDFCustomAnnotation::kLocked);
  EXPECT_TRUE(run.form->HasSignatureFields());
  ASSERT_EQ(run.form->Fields().Count(), 5);

  qv::test::TempDir dir;
  const std::string path = core::U8(dir.File(u"added.pdf"));
  run.document.SaveToFile(core::U16(path));
  PDFDocument copy;
  test::LoadBytes(copy, qv::test::ReadFile(core::U16(path)));
  PDFInteractiveForm& form = copy.Catalog()->Form();
  ASSERT_EQ(form.Fields().Count(), 5);
  PDFInteractiveFormField& read = *form.Fields().Items(3);
  EXPECT_EQ(read.FullName(), u"added");
  EXPECT_EQ(read.FieldType(), PDFInteractiveFormFieldType::ftText);
  EXPECT_EQ(read.GetEditValue().Text(), u"typed");
  ASSERT_NE(read.Widget(), nullptr);
  EXPECT_EQ(FormRectOf(read.Widget()), (std::vector<float>{10, 170, 110, 190}));
  EXPECT_EQ(form.Fields().Items(4)->FieldType(), PDFInteractiveFormFieldType::ftSignature);
  EXPECT_TRUE(form.HasSignatureFields());
  EXPECT_EQ(copy.Pages().GetPage(0)->GetPageData()->Annotations().size(), 6u);
  if (test::HaveQpdf()) {
    std::string log;
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  }
}

}  // namespace
}  // namespace qv::pdf
