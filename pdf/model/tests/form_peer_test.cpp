// A form LibreOffice made: a flat ODT with text, check box, radio, list and combo controls
// exported to PDF by soffice, read into the form model, set, reset and flattened; the
// copies pass qpdf, reload with their values, render anew in pdftoppm and, flattened, give
// the values to pdftotext.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form.h"
#include "pdf/model/tests/peer_files.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Six controls make five fields, because both radios are named Dir and so form one group. Their
// order sets the item indexes: value N is item 0, and S, the selected one, is item 1. The starting
// values Ada, checked, S, Red and Elm are the ones the test expects after reading, so a change
// here needs the same change there. A draw:control in the body finds its control by id, so
// control1 to control6 must agree in both places.
constexpr const char* kControlsDocument = R"fodt(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:ooo="http://openoffice.org/2004/office" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="P1" style:family="paragraph">
<style:paragraph-properties style:page-number="auto"/>
</style:style>
<style:style style:name="P2" style:family="paragraph">
<style:paragraph-properties fo:text-align="start"/>
</style:style>
<style:style style:name="P3" style:family="paragraph">
<style:paragraph-properties fo:text-align="start"/>
<style:text-properties style:text-line-through-style="none" style:text-line-through-type="none" fo:font-family="&apos;Liberation Mono&apos;" style:font-family-generic="modern" style:font-pitch="fixed" fo:font-size="10pt" fo:font-style="normal" style:text-underline-style="none"/>
</style:style>
<style:style style:name="gr1" style:family="graphic">
<style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline" style:horizontal-pos="from-left" style:horizontal-rel="paragraph" draw:wrap-influence-on-position="once-concurrent" style:flow-with-text="false"/>
</style:style>
</office:automatic-styles>
<office:body>
<office:text>
<office:forms form:automatic-focus="false" form:apply-design-mode="false">
<form:form form:name="Standard" form:apply-filter="true" form:control-implementation="ooo:com.sun.star.form.component.Form" office:target-frame="" xlink:href="" xlink:type="simple">
<form:text form:name="Name" form:control-implementation="ooo:com.sun.star.form.component.TextField" xml:id="control1" form:id="control1" form:current-value="Ada" form:value="Ada" form:input-required="false" form:convert-empty-to-null="true">
</form:text>
<form:checkbox form:name="Agree" form:control-implementation="ooo:com.sun.star.form.component.CheckBox" xml:id="control2" form:id="control2" form:value="Yes" form:input-required="false" form:state="checked" form:current-state="checked" form:image-position="center">
</form:checkbox>
<form:radio form:name="Dir" form:control-implementation="ooo:com.sun.star.form.component.RadioButton" xml:id="control3" form:id="control3" form:value="N" form:input-required="false" form:image-position="center">
</form:radio>
<form:radio form:name="Dir" form:control-implementation="ooo:com.sun.star.form.component.RadioButton" xml:id="control4" form:id="control4" form:current-selected="true" form:selected="true" form:value="S" form:input-required="false" form:image-position="center">
</form:radio>
<form:listbox form:name="Colour" form:control-implementation="ooo:com.sun.star.form.component.ListBox" xml:id="control5" form:id="control5" form:input-required="false" form:bound-column="1">
<form:option form:label="Red" form:value="" form:current-selected="true" form:selected="true"/>
<form:option form:label="Green" form:value=""/>
<form:option form:label="Blue" form:value=""/>
</form:listbox>
<form:combobox form:name="Tree" form:control-implementation="ooo:com.sun.star.form.component.ComboBox" xml:id="control6" form:id="control6" form:dropdown="true" form:current-value="Elm">
<form:item form:label="Oak"/>
<form:item form:label="Elm"/>
</form:combobox>
</form:form>
</office:forms>
<text:p text:style-name="P1">Name <draw:control text:anchor-type="as-char" draw:z-index="0" draw:name="Shape1" draw:style-name="gr1" draw:text-style-name="P3" svg:width="1.7504in" svg:height="0.2815in" draw:control="control1"/>
</text:p>
<text:p>
<draw:control text:anchor-type="as-char" draw:z-index="1" draw:name="Shape2" draw:style-name="gr1" draw:text-style-name="P2" svg:width="0.1358in" svg:height="0.1358in" draw:control="control2"/>
<text:s/>Agree</text:p>
<text:p>
<draw:control text:anchor-type="as-char" draw:z-index="2" draw:name="Shape3" draw:style-name="gr1" draw:text-style-name="P2" svg:width="0.1358in" svg:height="0.1358in" draw:control="control3"/>
<text:s/>North <draw:control text:anchor-type="as-char" draw:z-index="3" draw:name="Shape4" draw:style-name="gr1" draw:text-style-name="P2" svg:width="0.1358in" svg:height="0.1358in" draw:control="control4"/>
<text:s/>South</text:p>
<text:p>Colour <draw:control text:anchor-type="as-char" draw:z-index="4" draw:name="Shape5" draw:style-name="gr1" draw:text-style-name="P2" svg:width="0.6358in" svg:height="0.4795in" draw:control="control5"/>
</text:p>
<text:p>Tree <draw:control text:anchor-type="as-char" draw:z-index="5" draw:name="Shape6" draw:style-name="gr1" draw:text-style-name="P2" svg:width="0.6878in" svg:height="0.2713in" draw:control="control6"/>
</text:p>
</office:text>
</office:body>
</office:document>)fodt";

// Runs the LibreOffice export before a test body starts and keeps the resulting PDF as bytes in
// pdf_. Save and Rendered then work on copies in the same temporary folder, so a test can load
// pdf_ again or compare several copies with each other.
class LibreOfficeFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qv::test::FindProgram("soffice").empty())
      QV_PEER_MISSING() << "LibreOffice is not installed";
    // The base name matters: soffice keeps it and changes the extension, so controls.fodt becomes
    // the controls.pdf that is read back below.
    const core::String source = dir_.Write(u"controls.fodt", kControlsDocument);
    std::string log;
    // The private profile folder keeps the run apart from the user's own LibreOffice settings. It
    // also keeps a LibreOffice that is already open from taking over the command or holding the
    // profile lock.
    ASSERT_EQ(qv::test::RunProgram(
                  {"soffice", "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", "pdf", "--outdir", core::U8(dir_.Path()),
                   core::U8(source)},
                  log),
              0)
        << log;
    pdf_ = qv::test::ReadFile(dir_.File(u"controls.pdf"));
    // An exit status of 0 does not prove that soffice wrote a file, so the bytes are checked as
    // well. A fatal failure here in SetUp keeps the test body from running on an empty PDF.
    ASSERT_FALSE(pdf_.empty()) << log;
  }

  // Saves the document into the folder; qpdf finds the copy sound.
  core::String Save(PDFDocument& document, const char16_t* name) {
    // The name has to differ between calls within one test, since the copies share the folder and
    // some are read again later: set.pdf is loaded once for the value checks and again for the
    // reset.
    const core::String path = dir_.File(name);
    document.SaveToFile(path);
    if (test::HaveQpdf()) {
      std::string log;
      const int status = qv::test::RunProgram({"qpdf", "--check", core::U8(path)}, log);
      // qpdf returns 3 when it found warnings but no errors, and this is accepted. Status 2 means
      // errors and fails the test, with the program's output as the message.
      EXPECT_TRUE(status == 0 || status == 3) << log;
    }
    return path;
  }

  // The first page at 40 dpi as pdftoppm draws it; empty without the program.
  std::string Rendered(const core::String& path) {
    if (qv::test::FindProgram("pdftoppm").empty()) return {};
    std::string log;
    const std::string prefix = core::U8(path) + ".page";
    // With -singlefile pdftoppm adds no page number to the name, so the output path is known
    // beforehand: for set.pdf the prefix is set.pdf.page and the image is set.pdf.page.ppm.
    EXPECT_EQ(qv::test::RunProgram({"pdftoppm", "-r", "40", "-singlefile", "-f", "1", "-l", "1",
                                    core::U8(path), prefix},
                                   log),
              0)
        << log;
    return qv::test::ReadFile(core::U16(prefix + ".ppm"));
  }

  // Holds the ODT source, the LibreOffice profile, the exported PDF, the saved copies and their
  // page images.
  qv::test::TempDir dir_;
  // The exported PDF itself, not its path; filled by SetUp.
  std::string pdf_;
};

// One document goes through reading, setting and flattening, with a saved copy after each stage.
// The reset part cannot go on from it, because flattening leaves it without fields, so it starts
// again from set.pdf.
TEST_F(LibreOfficeFormFixture, ControlsReadSetResetAndFlattened) {
  PDFDocument document;
  test::LoadBytes(document, pdf_);
  PDFForm& form = document.Form();
  // Stops the test at a wrong count, before the typed lookups below, which throw when a name or
  // type does not match.
  ASSERT_EQ(form.FieldCount(), 5);
  auto& name = form.GetField<PDFTextField>(u"Name");
  auto& agree = form.GetField<PDFCheckBoxField>(u"Agree");
  auto& dir = form.GetField<PDFRadioGroupField>(u"Dir");
  auto& colour = form.GetField<PDFListBoxField>(u"Colour");
  auto& tree = form.GetField<PDFComboBoxField>(u"Tree");
  EXPECT_EQ(name.Text(), u"Ada");
  EXPECT_TRUE(agree.Checked());
  ASSERT_EQ(dir.ItemCount(), 2);
  // Item 1 is the second radio, the one the ODT marks as selected.
  EXPECT_EQ(dir.ItemIndex(), 1);
  EXPECT_EQ(colour.ItemCount(), 3);
  EXPECT_EQ(colour.ItemIndex(), 0);
  EXPECT_EQ(tree.Text(), u"Elm");
  // The picture of the untouched values, taken before the setters run, is the baseline for the
  // comparison with set.pdf.
  const std::string before = Rendered(Save(document, u"as-read.pdf"));

  // The new values differ from the loaded ones in all five fields: Ada becomes Grace Hopper,
  // checked becomes unchecked, radio item 1 becomes 0, list item 0 becomes 2 and Elm becomes Oak.
  // A setter whose result was not saved therefore shows up in the reloaded copy.
  name.SetText(u"Grace Hopper");
  agree.SetChecked(false);
  dir.SetItemIndex(0);
  colour.SetItemIndex(2);
  tree.SetItemIndex(0);
  const core::String set = Save(document, u"set.pdf");
  {
    // A fresh document reads the saved bytes, so these checks test what reached the file and not
    // what the first document holds in memory.
    PDFDocument copy;
    test::LoadBytes(copy, qv::test::ReadFile(set));
    PDFForm& again = copy.Form();
    EXPECT_EQ(again.GetField<PDFTextField>(u"Name").Text(), u"Grace Hopper");
    EXPECT_FALSE(again.GetField<PDFCheckBoxField>(u"Agree").Checked());
    EXPECT_EQ(again.GetField<PDFRadioGroupField>(u"Dir").ItemIndex(), 0);
    EXPECT_EQ(again.GetField<PDFListBoxField>(u"Colour").ItemIndex(), 2);
    EXPECT_EQ(again.GetField<PDFComboBoxField>(u"Tree").Text(), u"Oak");
  }
  const std::string after = Rendered(set);
  // Without pdftoppm both strings are empty and would compare equal, so the check runs only when
  // there is a baseline picture.
  if (!before.empty()) EXPECT_NE(before, after) << "the new appearances are not drawn";

  // Flattened: no fields, the values are page text.
  document.Form().Flatten();
  // No document update is open here, so the field list is rebuilt by the time Flatten returns.
  EXPECT_EQ(document.Form().FieldCount(), 0);
  const core::String flat = Save(document, u"flat.pdf");
  PDFDocument flattened;
  test::LoadBytes(flattened, qv::test::ReadFile(flat));
  EXPECT_EQ(flattened.Form().FieldCount(), 0);
  if (!qv::test::FindProgram("pdftotext").empty()) {
    std::string text;
    // The dash sends the text to standard output, which RunProgram collects in the string.
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", core::U8(flat), "-"}, text), 0);
    EXPECT_NE(text.find("Grace Hopper"), std::string::npos) << text;
    // Oak is not among the labels typed in the ODT body, so finding it shows that the combo box
    // value became page text.
    EXPECT_NE(text.find("Oak"), std::string::npos) << text;
  }

  // Reset: the defaults LibreOffice wrote come back and are saved.
  PDFDocument reset;
  // set.pdf holds the changed values, so a reset that did nothing would leave Grace Hopper and a
  // cleared check box.
  test::LoadBytes(reset, qv::test::ReadFile(set));
  reset.Form().Reset();
  const core::String resetPath = Save(reset, u"reset.pdf");
  PDFDocument reloaded;
  test::LoadBytes(reloaded, qv::test::ReadFile(resetPath));
  // The first comparison shows that saving kept what Reset put into the model; the next one pins
  // that value to the text from the ODT.
  EXPECT_EQ(reloaded.Form().GetField<PDFTextField>(u"Name").Text(),
            reset.Form().GetField<PDFTextField>(u"Name").Text());
  EXPECT_EQ(reloaded.Form().GetField<PDFTextField>(u"Name").Text(), u"Ada");
  EXPECT_TRUE(reloaded.Form().GetField<PDFCheckBoxField>(u"Agree").Checked());
}

}  // namespace
}  // namespace qv::pdf
