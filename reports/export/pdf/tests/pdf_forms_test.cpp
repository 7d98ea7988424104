// Interactive form fields: editable memos as text fields, list and combo boxes as choice
// fields, check boxes and pictures as buttons, the character-set syntax of the field
// fonts, and the form read back by qpdf.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/list_control_view.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The object "n 0 obj" ... "endobj" holding `key`, or empty.
std::string ObjectWith(const std::string& pdf, const std::string& key) {
  // Only the first occurrence of the key counts, so callers pick a key that occurs first in the
  // object they want.
  const size_t at = pdf.find(key);
  if (at == std::string::npos) return {};
  // The slice starts at " 0 obj", after the object's number. Callers that need the number must
  // take it from a reference, as RefAfter does.
  const size_t start = pdf.rfind(" 0 obj", at);
  return pdf.substr(start, pdf.find("endobj", at) - start);
}

// Gives the form in which names and values are expected in the file: a hex string opened by the
// byte order mark FEFF, then four upper-case digits per UTF-16 unit. "A" becomes <FEFF0041>, and
// empty text still gives <FEFF>, which the list box check relies on.
std::string Utf16Hex(const std::u16string& text) {
  std::string s = "<FEFF";
  static const char* digits = "0123456789ABCDEF";
  // The highest digit goes first: for 'M', 0x004D, the shifts 12, 8, 4 and 0 pick 0, 0, 4 and D.
  for (char16_t c : text)
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(c >> shift) & 0xF];
  return s + ">";
}

TEST(PDFFormsTest, CharacterSubsetSyntax) {
  // Numbers after "#" are decimal, so #43-#47 runs from "+" to "/", and the space after it stands
  // for itself. In the last row the six digits 001234 give 1234, which is U+04D2, and the seventh
  // digit stays a literal "5".
  const struct {
    const char16_t* text;
    const char16_t* chars;
  } cases[] = {
      {u"A-C,x", u"ABCx"}, {u"#43-#47 ", u"+,-./ "},
      {u"#65#66", u"AB"},  {u"a,#,b", u"aab"},  // "#" without digits repeats the character before
      {u"-", u"-"},        {u"#0012345", u"\u04D25"},  // six digits at most
  };
  for (const auto& c : cases)
    EXPECT_EQ(PDFExport::ParseCharSubset(c.text), std::u16string(c.chars))
        << std::string(core::U8(c.text));
  const std::u16string defaults = PDFExport::ParseCharSubset(u"A-Z,a-z,0-9,#43-#47 ");
  // Three ranges of 26, 26 and 10 characters, the five from "+" to "/", and the closing space: 68
  // in all.
  EXPECT_EQ(defaults.size(), 26u + 26 + 10 + 5 + 1);
}

// Holds one page and five views that Export sets up and sends through the exporter. Four are
// editable and should become fields; the fifth is plain text for comparison.
struct FieldReport {
  Report report;
  // The page is built from the report's address, so the report has to be declared before it.
  // Members are destroyed in reverse order, so the page also goes first.
  ReportPage page{&report};
  MemoView memo{nullptr}, plain{nullptr}, tagged{nullptr};
  ListBoxView list{nullptr};
  ComboBoxView combo{nullptr};
  std::string pdf;

  // Runs a whole export with forms on or off and returns the file's bytes. The views are the same
  // in both cases, so differences between two results come from the switch.
  std::string Export(bool forms) {
    memo.SetName(u"Memo1");
    memo.SetBounds(40, 40, 200, 60);
    // Block alignment is chosen because the field is expected to fall back to left, "/Q 0".
    memo.SetHAlign(HAlign::haBlock);
    memo.SetText(u"Editable text");
    memo.SetEditable({EditableRight::AllowInExport});
    // Tagged text is drawn from the memo's metafile.
    tagged.SetName(u"Memo3");
    tagged.SetBounds(260, 40, 200, 40);
    tagged.SetAllowHTMLTags(true);
    tagged.SetText(u"<b>Bold</b> field");
    tagged.SetEditable({EditableRight::AllowInExport});
    // This memo gets no editable right, so it must stay ordinary page text even with forms on.
    plain.SetName(u"Memo2");
    plain.SetBounds(40, 300, 200, 30);
    plain.SetText(u"Fixed text");
    list.SetName(u"ListBox1");
    list.SetBounds(40, 120, 150, 80);
    list.SetItems({u"red", u"green", u"blue"});
    list.SetEditable({EditableRight::AllowInExport});
    combo.SetName(u"ComboBox1");
    combo.SetBounds(220, 120, 150, 24);
    combo.SetItems({u"north", u"south"});
    // Index 1 selects "south", which must become the field's value. The list box above gets no
    // index, so its value is expected to be empty.
    combo.SetItemIndex(1);
    combo.SetEditable({EditableRight::AllowInExport});
    PDFExport e;
    core::MemoryStream out;
    e.Stream = &out;
    // Without compression the streams stay readable, and the tests can search the file for plain
    // operators and keys.
    e.Compressed = false;
    e.SetInteractiveForms(forms);
    // An ASSERT macro returns without a value and can't be used in a function that returns a
    // string, so this is an EXPECT.
    EXPECT_TRUE(e.Start());
    e.StartPage(&page, 0);
    // The order matters to the tests: the field names end in a running number, so the memo gets 1,
    // the list 2, the combo 3 and the tagged memo 4. The plain memo makes no field and takes no
    // number.
    for (View* v : std::initializer_list<View*>{&memo, &list, &combo, &tagged, &plain})
      e.ExportObject(v);
    e.FinishPage(&page, 0);
    e.Finish();
    // The bytes are taken only after Finish, when the document is complete. They are copied
    // because the stream is local to this call.
    pdf.assign(out.Data().begin(), out.Data().end());
    return pdf;
  }
};

TEST(PDFFormsTest, TextAndChoiceFields) {
  FieldReport r;
  const std::string pdf = r.Export(true);
  // Both editable memos are text fields; Memo1 is exported first, so the first match is expected
  // to be its field.
  const std::string text = ObjectWith(pdf, "/FT /Tx");
  ASSERT_FALSE(text.empty()) << pdf.substr(0, 4000);
  // The first field made from Memo1 is Memo11; a block memo is left-aligned for typing.
  EXPECT_NE(text.find("/T " + Utf16Hex(u"Memo11")), std::string::npos) << text;
  EXPECT_NE(text.find("/Ff 4096"), std::string::npos) << text;
  EXPECT_NE(text.find("/Q 0"), std::string::npos) << text;
  EXPECT_NE(text.find("/V " + Utf16Hex(u"Editable text")), std::string::npos) << text;
  // Export sets no length limit, so none may be written.
  EXPECT_EQ(text.find("/MaxLen"), std::string::npos);

  // List and combo box share the field type /Ch, so each is found by something else: the list by
  // /TI, the combo by its flag value. The list itself must carry no /Ff.
  const std::string list = ObjectWith(pdf, "/TI ");
  EXPECT_NE(list.find("/T " + Utf16Hex(u"ListBox12")), std::string::npos) << list;
  EXPECT_NE(list.find("/V <FEFF>\r\n/DV <FEFF>"), std::string::npos) << list;  // ItemIndex -1
  EXPECT_EQ(list.find("/Ff "), std::string::npos) << list;
  // The options follow the item order, one per line, so "red" must come directly after the opening
  // bracket.
  EXPECT_NE(list.find("/Opt[\r\n" + Utf16Hex(u"red") + "\r\n"), std::string::npos) << list;
  const std::string combo = ObjectWith(pdf, "/Ff 131072");
  EXPECT_NE(combo.find("/V " + Utf16Hex(u"south")), std::string::npos) << combo;
  EXPECT_NE(combo.find("/T " + Utf16Hex(u"ComboBox13")), std::string::npos) << combo;

  // The page shows no text of the field memo (its appearance does), but the fixed memo's.
  const std::string page = ObjectWith(pdf, "/Type /Page\r\n");
  // The key used to find the page includes the line end, which keeps "/Type /Pages" from matching.
  EXPECT_NE(page.find("/Annots ["), std::string::npos) << page;
  const std::string form = ObjectWith(pdf, "/Fields [");
  EXPECT_NE(form.find("/DR << /Font << /F0 "), std::string::npos) << form;
  const std::string fields = form.substr(form.find("/Fields ["));
  // Cutting at the first "]" leaves just the references in /Fields, one for each of the four
  // editable views.
  EXPECT_EQ(Count(fields.substr(0, fields.find(']')), " 0 R"), 4) << form;
  EXPECT_NE(pdf.find("/AcroForm "), std::string::npos);
  // Each of the four fields brings one appearance stream.
  EXPECT_EQ(Count(pdf, "/Subtype /Form"), 4);
  // The metafile-drawn appearance marks its text as field content and names its fonts.
  const std::string drawn = ObjectWith(pdf, "/T " + Utf16Hex(u"Memo34"));
  ASSERT_FALSE(drawn.empty()) << pdf.substr(0, 6000);
  // "/AP << /N " is ten characters long, so ap + 10 is the first digit of the appearance's object
  // number, which runs to the next space.
  const size_t ap = drawn.find("/AP << /N ");
  const std::string apNo = drawn.substr(ap + 10, drawn.find(' ', ap + 10) - ap - 10);
  // The newline before the number keeps object 4 from matching inside "14 0 obj". The 600
  // characters are a window for the dictionary and the start of the stream, not the exact object.
  const std::string apObj = pdf.substr(pdf.find("\n" + apNo + " 0 obj"), 600);
  EXPECT_NE(apObj.find("/Resources << /Font << /F"), std::string::npos) << apObj;
  EXPECT_NE(apObj.find("/Tx BMC"), std::string::npos) << apObj;

  // Off: no field, no form dictionary, the memo's text on the page.
  FieldReport off;
  const std::string none = off.Export(false);
  EXPECT_EQ(none.find("/Widget"), std::string::npos);
  EXPECT_EQ(none.find("/AcroForm"), std::string::npos);
  EXPECT_EQ(none.find("/Fields"), std::string::npos);
  // A loose bound: the field appearances have text blocks of their own, so the file without forms
  // may hold up to two fewer. With five blocks in the form file, three are enough here.
  EXPECT_GT(Count(none, "BT\r\n"), Count(pdf, "BT\r\n") - 3);

  // Without qpdf the test ends here and the text checks above decide the result.
  if (test::FindProgram("qpdf").empty()) return;
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/fields.pdf";
  core::WriteFileAtomic(core::U16(path), std::string_view(pdf));
  std::string log;
  // qpdf returns a nonzero status for warnings as well as errors, so 0 demands a file it has no
  // complaint about.
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string json;
  ASSERT_EQ(test::RunProgram({"qpdf", "--json", "--json-key=acroform", path}, json), 0) << json;
  // In this output qpdf puts "u:" before text strings. Each wanted piece is searched in the whole
  // JSON, so a match shows that it exists but not to which field it belongs.
  for (const char* want :
       {"\"fullname\": \"Memo11\"", "\"fullname\": \"ListBox12\"", "\"fullname\": \"ComboBox13\"",
        "\"fullname\": \"Memo34\"", "\"value\": \"u:south\"", "\"value\": \"u:Editable text\"",
        "\"green\"", "\"fieldtype\": \"/Ch\""})
    EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json;
}

// The number of the object the key's reference names ("/Key n 0 R").
std::string RefAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  // The key must end with the space before the number. For "/A 12 0 R" and the key "/A " the
  // result is "12"; without that space the result would be empty.
  const size_t start = at + key.size();
  return text.substr(start, text.find(' ', start) - start);
}

std::string ObjectNumbered(const std::string& pdf, const std::string& number) {
  // The leading newline makes the number match as a whole. An empty number from RefAfter leads to
  // a search for "\n 0 obj", which normally finds nothing, so a missing reference shows up as a
  // failed check on empty text.
  const size_t at = pdf.find("\n" + number + " 0 obj");
  if (at == std::string::npos) return {};
  return pdf.substr(at + 1, pdf.find("endobj", at) - at);
}

TEST(PDFFormsTest, CheckBoxAndImageButtonFields) {
  namespace pg = platform::graphics;
  namespace pi = platform::imaging;
  Report report;
  ReportPage page(&report);
  // A box drawn directly, one drawn from its metafile, and a framed picture.
  CheckBoxView checked(nullptr), drawn(nullptr);
  // This box keeps its default state, which the test later expects to be checked. The second is
  // switched off, so both values are covered.
  checked.SetName(u"CheckBox1");
  checked.SetBounds(40, 40, 20, 20);
  drawn.SetName(u"CheckBox2");
  drawn.SetBounds(80, 40, 20, 20);
  drawn.SetChecked(false);
  // Vector export selects the metafile path for this box. It is turned off for the other two views
  // below, so both drawing paths run in one file.
  drawn.SetAllowVectorExport(true);
  PictureView picture(nullptr);
  picture.SetName(u"Picture1");
  picture.SetBounds(40, 100, 80, 60);
  // Only the left and top lines are on, so the button has to be moved in from the left edge.
  picture.GetFrame().SetTyp({FrameType::Left, FrameType::Top});
  picture.GetFrame().SetWidth(2);
  // The bitmap is owned by this test until its end, so the raw pointer given to SetGraphic stays
  // valid throughout the export.
  auto bitmap = std::make_unique<pg::GraphicBitmap>();
  bitmap->SetPixelFormat(pg::PixelFormat::pf32bit);
  bitmap->SetPixels(pi::Bitmap(8, 6, pi::MakeArgb(0, 128, 255)));
  picture.GetPicture().SetGraphic(bitmap.get());
  for (View* v : std::initializer_list<View*>{&checked, &drawn, &picture})
    v->SetEditable({EditableRight::AllowInExport});
  checked.SetAllowVectorExport(false);
  picture.SetAllowVectorExport(false);

  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = false;
  e.SetInteractiveForms(true);
  ASSERT_TRUE(e.Start());
  e.StartPage(&page, 0);
  // As with the text fields, this order fixes the number at the end of each name: CheckBox11,
  // CheckBox22 and Picture13.
  for (View* v : std::initializer_list<View*>{&checked, &drawn, &picture}) e.ExportObject(v);
  e.FinishPage(&page, 0);
  e.Finish();
  const std::string pdf(out.Data().begin(), out.Data().end());

  // Check boxes: both states as appearances, the value as the box is; the exported box keeps
  // its own value (the states are drawn from a copy).
  const struct {
    const char16_t* name;
    const char* state;
  } boxes[] = {{u"CheckBox11", "/Yes"}, {u"CheckBox22", "/Off"}};
  for (const auto& b : boxes) {
    const std::string field = ObjectWith(pdf, "/T " + Utf16Hex(b.name));
    ASSERT_FALSE(field.empty()) << pdf.substr(0, 6000);
    EXPECT_NE(field.find("/FT /Btn"), std::string::npos) << field;
    // /AS names the appearance being shown and /V the field's value; the two have to agree.
    EXPECT_NE(field.find(std::string("/AS ") + b.state), std::string::npos) << field;
    EXPECT_NE(field.find(std::string("/V ") + b.state), std::string::npos) << field;
    // The trailing space belongs to the key, so that RefAfter starts on the object number. Both
    // states need an appearance, whichever is current.
    for (const char* key : {"/Off ", "/Yes "}) {
      const std::string ap = ObjectNumbered(pdf, RefAfter(field, key));
      EXPECT_NE(ap.find("/Subtype /Form"), std::string::npos) << key << field;
    }
  }
  EXPECT_TRUE(checked.Checked());
  EXPECT_FALSE(drawn.Checked());
  // The checked appearance of the direct box carries the cross, from the form's corner.
  const std::string on =
      ObjectNumbered(pdf, RefAfter(ObjectWith(pdf, "/T " + Utf16Hex(u"CheckBox11")), "/Yes "));
  // A box of 20 units is 15 points wide. The line runs from a quarter to three quarters of that,
  // 3.75 to 11.25, with no page offset added.
  EXPECT_NE(on.find(" 2 J 3.75 11.25 m 11.25 3.75 l"), std::string::npos) << on;

  // The image button: a push button inside the frame lines, an import action, the picture
  // as its appearance's image.
  const std::string button = ObjectWith(pdf, "/Ff 65536");
  ASSERT_FALSE(button.empty()) << pdf.substr(0, 6000);
  EXPECT_NE(button.find("/T " + Utf16Hex(u"Picture13")), std::string::npos) << button;
  // The picture's left side at 40 units is 30 points, so 32.00 lies to the right of it, past the
  // left frame line.
  EXPECT_NE(button.find("/Rect [ 32.00 "), std::string::npos) << button;
  EXPECT_NE(button.find("/MK << /BC [0.75293] /BG [1.0 1.0 1.0] /TP 1 >>"), std::string::npos);
  // The action is an object of its own, reached through the reference after /A.
  const std::string action = ObjectNumbered(pdf, RefAfter(button, "/A "));
  EXPECT_NE(action.find("/S /JavaScript"), std::string::npos) << action;
  const std::string ap = ObjectNumbered(pdf, RefAfter(button, "/AP << /N "));
  EXPECT_NE(ap.find("/ProcSet [/PDF /Text /ImageC]"), std::string::npos) << ap;
  EXPECT_NE(ap.find("/XObject << /Im"), std::string::npos) << ap;
  // An image fills a unit square, so the matrix carries its size: 80 by 60 units become 60 by 45
  // points. The bitmap's 8 by 6 pixels play no part.
  EXPECT_NE(ap.find("60.00 0 0 45.00 0 0 cm"), std::string::npos) << ap;
  const std::string form = ObjectWith(pdf, "/Fields [");
  const std::string fields = form.substr(form.find("/Fields ["));
  // Two check boxes and one button.
  EXPECT_EQ(Count(fields.substr(0, fields.find(']')), " 0 R"), 3) << form;

  if (test::FindProgram("qpdf").empty()) return;
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/buttons.pdf";
  core::WriteFileAtomic(core::U16(path), std::string_view(pdf));
  std::string log;
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string json;
  ASSERT_EQ(test::RunProgram({"qpdf", "--json", "--json-key=acroform", path}, json), 0) << json;
  // qpdf must see the boxes as check boxes with one value each, and the button with the same flag
  // number as in the file.
  for (const char* want :
       {"\"fullname\": \"CheckBox11\"", "\"value\": \"/Yes\"", "\"value\": \"/Off\"",
        "\"fullname\": \"Picture13\"", "\"fieldflags\": 65536", "\"ischeckbox\": true"})
    EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json;
}

}  // namespace
}  // namespace qv::report
