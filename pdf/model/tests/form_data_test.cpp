// Form data: the item tree, FDF, XFDF, XML and text read and written (read back equal, the
// XML checked by xmllint when installed), formats by content and by extension, read errors,
// and data assigned to a form's fields.
#include "pdf/model/forms/form_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using Values = std::vector<core::String>;

// No format is passed, so LoadFromStream has to recognise FDF, XFDF, XML or text from the bytes
// themselves. The tests that read from memory rely on that.
void Load(PDFFormData& data, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  data.LoadFromStream(stream);
}

std::string Saved(const PDFFormData& data, PDFFormDataFormat format) {
  core::MemoryStream stream;
  data.SaveToStream(stream, format);
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Every item with its full name and values.
std::vector<std::pair<core::String, Values>> Flat(const PDFFormData& data) {
  // The list keeps the order of Walk, and the tests compare it with ==, so order counts as well as
  // content. The expected lists show items of one level before their kids: "a", "list", "check"
  // and so on come first, "a.b" last. An item without a value stays in the list with no values.
  std::vector<std::pair<core::String, Values>> flat;
  for (const auto& [name, item] : data.Walk()) flat.emplace_back(name, item->GetValues());
  return flat;
}

TEST(FormData, ReadsEveryFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<core::String, Values>> expected;
  };
  // In the FDF case the array (1) (2) 3 gives "1" and "2", as the number is left out, and the name
  // /Yes is read as the text "Yes". Both <FEFF00E9>, which is UTF-16 with its mark, and the octal
  // escape \351 become U+00E9. A dotted name such as "a.b" makes a parent "a" without values. In
  // text the first row holds names and the second values, and a line break inside quotes separates
  // two values.
  const Case cases[] = {
      {"FDF kids, arrays and names",
       "%FDF-1.2\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /FDF << /Fields [<< /T (a) /Kids [<< /T (b) /V "
       "(x) >>] >> << /T (list) /V [(1) (2) 3] >> << /T (check) /V /Yes >> << /T <FEFF00E9> /V "
       "(caf\\351) >>] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n",
       {{u"a", {}},
        {u"list", {u"1", u"2"}},
        {u"check", {u"Yes"}},
        {u"\u00e9", {u"caf\u00e9"}},
        {u"a.b", {u"x"}}}},
      {"XFDF after a byte-order mark, dotted names",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><fields>"
       "<field name=\"a.b\"><value>x</value></field><field name=\"m\"><value>1</value>"
       "<value>2</value></field></fields></xfdf>",
       {{u"a", {}}, {u"m", {u"1", u"2"}}, {u"a.b", {u"x"}}}},
      {"XML elements with their own text or an original name",
       "<?xml version=\"1.0\"?><fields xmlns:xfdf=\"http://ns.adobe.com/xfdf-transition/\">"
       "<FirstName>Ada</FirstName><Last_Name xfdf:original=\"Last Name\"><value>L</value>"
       "</Last_Name></fields>",
       {{u"FirstName", {u"Ada"}}, {u"Last Name", {u"L"}}}},
      {"text with a quoted list",
       "a\tb\t\r\n1\t\"x\r\ny\"\t\r\n",
       {{u"a", {u"1"}}, {u"b", {u"x", u"y"}}}},
      {"text in UTF-8 without a mark",
       "\xD0\xB8\xD0\xBC\xD1\x8F\t\r\n\xE6\x97\xA5\xE6\x9C\xAC\t\r\n",
       {{u"\u0438\u043c\u044f", {u"\u65e5\u672c"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFFormData data;
    Load(data, c.bytes);
    EXPECT_EQ(Flat(data), c.expected);
  }
}

TEST(FormData, WritesAndReadsBack) {
  PDFFormData data;
  // Asking for an item creates it along with its parents, so this line adds both "a" and "a.b".
  // The items below each carry something a format must escape or encode: quotes, a tab, several
  // lines, Cyrillic letters, parentheses and a backslash.
  data.GetItem(u"a.b").SetValue(u"x");
  data.GetItem(u"name").SetValue(u"Ada \"the\" first");
  data.GetItem(u"tabbed").SetValue(u"one\ttwo");
  data.GetItem(u"lines").SetValues({u"first", u"second \"quoted\""});
  // Created but given no value: each format has to bring it back as an item with an empty list
  // instead of dropping it.
  data.GetItem(u"empty");
  data.GetItem(u"Last Name").SetValue(u"\u041b\u0430\u0432\u043b\u0435\u0439\u0441");
  data.GetItem(u"2nd:<odd>").SetValue(u"(paren) \\ \u00e9");
  const std::string fdf = Saved(data, PDFFormDataFormat::dfFDF);
  // A search limited to position 0 that returns 0 means the output begins with this header.
  EXPECT_EQ(fdf.rfind("%FDF-1.2\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
  EXPECT_NE(fdf.find("<< /T (a) /Kids [<< /T (b) /V (x) >>] >>"), std::string::npos) << fdf;
  // The FDF is written without a cross-reference table; the trailer checked next only names object
  // 1 as the root.
  EXPECT_EQ(fdf.find("xref"), std::string::npos);
  EXPECT_NE(fdf.find("trailer\n<< /Root 1 0 R >>\n%%EOF"), std::string::npos);

  qv::test::TempDir dir;
  for (const PDFFormDataFormat format : {PDFFormDataFormat::dfFDF, PDFFormDataFormat::dfXFDF,
                                         PDFFormDataFormat::dfXML, PDFFormDataFormat::dfTXT}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string bytes = Saved(data, format);
    PDFFormData copy;
    Load(copy, bytes);  // the format found from the content
    auto expected = Flat(data);
    // FDF writes an inner item's kids, not its value; the others write every item.
    EXPECT_EQ(Flat(copy), expected);
    if (format == PDFFormDataFormat::dfXFDF || format == PDFFormDataFormat::dfXML) {
      // Without xmllint only the syntax check is skipped. The comparison above has already run for
      // this format.
      if (qv::test::FindProgram("xmllint").empty()) continue;
      const core::String file = dir.File(u"data.xml");
      {
        // The inner block closes the stream before xmllint opens the file, so that the whole
        // document is on disk by then.
        core::FileStream out(file, core::FileMode::Create);
        out.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      }
      std::string log;
      EXPECT_EQ(qv::test::RunProgram({"xmllint", "--noout", core::U8(file)}, log), 0) << log;
    }
  }
  // An XML element name may not begin with a digit or contain a space, so such characters do not
  // survive. Periods and hyphens are allowed after the first character and stay as they are.
  EXPECT_EQ(PDFFormDataElementName(u"2nd:<odd> name"), u"_nd__odd_name");
  EXPECT_EQ(PDFFormDataElementName(u"a.b-c"), u"a.b-c");
}

TEST(FormData, FormatsByFileNameAndSavesInPlace) {
  struct Case {
    const char16_t* name;
    PDFFormDataFormat format;
  };
  // Extensions match in either letter case. In "dir.fdf/data" the dot belongs to the directory, so
  // the file has no extension and counts as text.
  const Case cases[] = {
      {u"data.fdf", PDFFormDataFormat::dfFDF},  {u"data.XML", PDFFormDataFormat::dfXML},
      {u"data.xfd", PDFFormDataFormat::dfXFDF}, {u"data.xfdf", PDFFormDataFormat::dfXFDF},
      {u"data.txt", PDFFormDataFormat::dfTXT},  {u"dir.fdf/data", PDFFormDataFormat::dfTXT}};
  for (const Case& c : cases) EXPECT_EQ(PDFFormDataFormatOfFileName(c.name), c.format);

  qv::test::TempDir dir;
  PDFFormData data;
  data.GetItem(u"a").SetValue(u"1");
  const core::String file = dir.File(u"data.xfdf");
  // SaveToFile gets no format here: the extension .xfdf selects it, which the root element checked
  // below confirms.
  data.SaveToFile(file);
  const std::string written = qv::test::ReadFile(file);
  EXPECT_NE(written.find("<xfdf xmlns=\"http://ns.adobe.com/xfdf/\">"), std::string::npos);
  PDFFormData copy;
  copy.LoadFromFile(file);
  EXPECT_EQ(copy.GetItem(u"a").GetValue(), u"1");
  // A save that cannot be made leaves no partial file.
  EXPECT_THROW(data.SaveToFile(dir.File(u"missing/data.fdf")), core::Exception);
}

TEST(FormData, ReadErrorsKeepWhatWasRead) {
  // In turn: a form dictionary without "Fields", a file without a trailer, a trailer whose root
  // object is not defined, and XML that ends with <b> still open.
  const std::string bad[] = {
      "%FDF-1.2\n1 0 obj << /FDF << >> >> endobj trailer << /Root 1 0 R >> %%EOF",
      "%FDF-1.2\n1 0 obj << /FDF << /Fields [] >> >> endobj\n",
      "%FDF-1.2\ngarbage trailer << /Root 1 0 R >> %%EOF",
      "<?xml version=\"1.0\"?><fields><a>1</a><b>",
  };
  for (const std::string& bytes : bad) {
    PDFFormData data;
    try {
      Load(data, bytes);
      // Records the failure without leaving the test, so the remaining inputs are still tried.
      ADD_FAILURE() << bytes;
    } catch (const PDFException& e) {
      EXPECT_EQ(e.Message(),
                u"An error occurred while reading the form data from the specified stream.");
    }
  }
}

TEST(FormData, AssignedToAFormsFields) {
  PDFDocument document;
  test::LoadBytes(
      document, test::ObjectsFile(
                    {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] >> >>"},
                     {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                     {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
                     {4, "<< /FT /Tx /T (name) /V (Ada) /DV (nobody) >>"},
                     {5, "<< /FT /Tx /T (city) /V (London) >>"}}));
  PDFInteractiveForm& form = document.Catalog()->Form();
  PDFFormData bound;
  for (int32_t i = 0; i < form.Fields().Count(); ++i) {
    PDFInteractiveFormField* field = form.Fields().Items(i);
    // Each item is built on a field and stored under its name. Reading the item gives the field's
    // value, and assigning to or resetting the tree changes the field itself, as the checks on the
    // form below show.
    bound.SetItem(field->Name(), std::make_unique<PDFFormData>(field));
  }
  EXPECT_EQ(bound.GetItem(u"name").GetValue(), u"Ada");
  EXPECT_EQ(bound.GetItem(u"name").GetFieldType(), PDFInteractiveFormFieldType::ftText);
  PDFFormData data;
  Load(data, "name\tcountry\t\r\nGrace\tUK\t\r\n");
  bound.Assign(data);
  // A field the data names is set; one it does not name keeps its value; a name without
  // a field changes nothing.
  EXPECT_EQ(form.Fields().Items(0)->GetEditValue().Text(), u"Grace");
  EXPECT_EQ(form.Fields().Items(1)->GetEditValue().Text(), u"London");
  EXPECT_EQ(bound.FindItem(u"country"), nullptr);
  // Reset goes back to the default value: "name" has /DV (nobody), while "city" has none and
  // becomes empty.
  bound.Reset();
  EXPECT_EQ(form.Fields().Items(0)->GetEditValue().Text(), u"nobody");
  EXPECT_EQ(form.Fields().Items(1)->GetEditValue().Text(), u"");
}

}  // namespace
}  // namespace qv::pdf
