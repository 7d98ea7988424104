// The application's form model: unique names, typed lookups, check boxes, radio items,
// choice selections, clearing and resetting, flattening, and data exported and imported.
#include "pdf/model/forms/form.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"

namespace qv::pdf {
namespace {

// The common start of the widget dictionaries: a widget on page object 3 with the Print flag set.
// The trailing space keeps the next key apart, and the caller supplies the brackets around it.
const std::string kWidget = "/Type /Annot /Subtype /Widget /P 3 0 R /F 4 ";
// The appearances of the check box: its on state is called Yes and draws the filled square of
// object 5, while Off draws the outlined square of object 6.
const std::string kStates = "/AP << /N << /Yes 5 0 R /Off 6 0 R >> >>";

// Text fields "name" twice, a check box, a radio group of three, a list, a combo box, a
// push button, a NoExport text field and a nameless field.
std::string FormFile(const std::string& checkValue = "/Yes") {
  // The catalog lists nine top-level fields; the radio widgets 14 to 16 are reached through their
  // parent 13. The /Ff values are the standard field flags: 49152 is radio (32768) plus no toggle
  // to off (16384), 2097152 is multiple selection, 131072 a combo box, 65536 a push button and 4
  // NoExport. The check value goes into both /V and /AS, so it must be a complete PDF token such
  // as /Yes or ().
  return test::ObjectsFile(
      {{1,
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R 12 0 R 13 0 R 17 0 R "
        "18 0 R 19 0 R 20 0 R 21 0 R] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 10 Tf 0 g) "
        ">> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [10 0 R 11 0 R 12 0 R 14 "
        "0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R 21 0 R] >>"},
       {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {5, test::StreamBody("/Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re f")},
       {6, test::StreamBody("/Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re S")},
       {10, "<< " + kWidget + "/FT /Tx /T (name) /V (Ada) /DV (nobody) /Rect [10 270 110 290] >>"},
       {11, "<< " + kWidget + "/FT /Tx /T (name) /V (Bob) /Rect [10 240 110 260] >>"},
       {12, "<< " + kWidget + "/FT /Btn /T (agree) /V " + checkValue + " /AS " + checkValue +
                " /Rect [10 210 30 230] " + kStates + " >>"},
       {13, "<< /FT /Btn /T (dir) /Ff 49152 /V /Off /Kids [14 0 R 15 0 R 16 0 R] >>"},
       {14, "<< " + kWidget +
                "/Parent 13 0 R /AS /Off /Rect [10 180 30 200] /AP << /N << /A 5 0 "
                "R /Off 6 0 R >> >> >>"},
       {15, "<< " + kWidget +
                "/Parent 13 0 R /AS /Off /Rect [40 180 60 200] /AP << /N << /B 5 0 "
                "R /Off 6 0 R >> >> >>"},
       {16, "<< " + kWidget +
                "/Parent 13 0 R /AS /Off /Rect [70 180 90 200] /AP << /N << /C 5 0 "
                "R /Off 6 0 R >> >> >>"},
       {17, "<< " + kWidget +
                "/FT /Ch /T (list) /Ff 2097152 /Opt [(r) (g) (b)] /V [(g)] /Rect [10 100 110 170] "
                ">>"},
       {18, "<< " + kWidget +
                "/FT /Ch /T (combo) /Ff 131072 /Opt [[(1) (Oak)] [(2) (Elm)]] /V (2) /Rect [10 70 "
                "110 90] >>"},
       {19,
        "<< " + kWidget + "/FT /Btn /T (go) /Ff 65536 /Rect [10 40 110 60] /MK << /CA (Go) >> >>"},
       {20, "<< " + kWidget + "/FT /Tx /T (secret) /Ff 4 /V (s) /Rect [150 270 250 290] >>"},
       {21, "<< " + kWidget + "/FT /Tx /V (nameless) /Rect [150 240 250 260] >>"}});
}

TEST(Form, NamesAndTypedLookups) {
  PDFDocument document;
  test::LoadBytes(document, FormFile());
  PDFForm form(document);
  // Nine fields are in the file, but the nameless one is left out of the model.
  EXPECT_EQ(form.FieldCount(), 8);
  const std::vector<core::String> names = form.FieldNames();
  EXPECT_NE(std::find(names.begin(), names.end(), u"name"), names.end());
  // A repeated name gets a number in file order: object 10 with Ada stays name, and object 11 with
  // Bob becomes name (1).
  EXPECT_NE(std::find(names.begin(), names.end(), u"name (1)"), names.end());
  EXPECT_EQ(form.GetField<PDFTextField>(u"name (1)").Text(), u"Bob");
  // A field of another type counts as not found: TryGetField answers with null, while GetField
  // throws, just as it does for an unknown name.
  EXPECT_EQ(form.TryGetField<PDFTextField>(u"agree"), nullptr);
  EXPECT_THROW(form.GetField<PDFTextField>(u"agree"), PDFException);
  EXPECT_THROW(form.GetField(u"missing"), PDFException);
  EXPECT_NE(form.TryGetField<PDFButtonField>(u"go"), nullptr);
  // Push buttons and signatures are never exported.
  EXPECT_FALSE(form.GetField(u"go").Exportable());
  PDFCustomField& dir = form.GetField(u"dir");
  ASSERT_EQ(dir.Widgets().size(), 3u);
  // The lookup leads from the annotation back to the very same widget object, hence the comparison
  // of pointers.
  EXPECT_EQ(form.WidgetOf(dir.Widgets()[1]->Annotation()), dir.Widgets()[1].get());
  const PDFPageRect bounds = dir.Widgets()[1]->Bounds();
  EXPECT_EQ(bounds.PageIndex, 0);
  EXPECT_FLOAT_EQ(bounds.Rect.Left, 40);
  // The top is measured downwards from the upper page edge. The widget's /Rect ends at y 200 on a
  // page 300 high, so 300 - 200 gives 100.
  EXPECT_FLOAT_EQ(bounds.Rect.Top, 100);
  EXPECT_TRUE(dir.Widgets()[1]->Visible());
}

TEST(Form, CheckBoxesRadioItemsAndChoices) {
  struct CheckCase {
    const char* value;
    bool checked;
  };
  // /On is not among the appearance states of the file, yet it counts as checked; /Off and an
  // empty string do not.
  for (const CheckCase c : {CheckCase{"/Off", false}, CheckCase{"()", false},
                            CheckCase{"/Yes", true}, CheckCase{"/On", true}}) {
    PDFDocument document;
    test::LoadBytes(document, FormFile(c.value));
    PDFForm form(document);
    EXPECT_EQ(form.GetField<PDFCheckBoxField>(u"agree").Checked(), c.checked) << c.value;
  }
  PDFDocument document;
  test::LoadBytes(document, FormFile());
  PDFForm form(document);
  auto& agree = form.GetField<PDFCheckBoxField>(u"agree");
  agree.SetChecked(false);
  EXPECT_FALSE(agree.Checked());
  agree.SetChecked(true);
  // Checking the box writes the name of its on state, which comes from the appearance dictionary.
  EXPECT_EQ(agree.ValueText(), u"Yes");

  auto& dir = form.GetField<PDFRadioGroupField>(u"dir");
  ASSERT_EQ(dir.ItemCount(), 3);
  // An item's state name is the entry beside Off in its widget's normal appearances: A, B and C in
  // the order of /Kids.
  EXPECT_EQ(dir.GetItem(0).CheckedStateName(), u"A");
  EXPECT_EQ(dir.GetItem(2).CheckedStateName(), u"C");
  EXPECT_EQ(dir.ItemIndex(), -1);
  // An index past the end is brought down to the last item, so 5 selects item 2. The list box
  // further down ignores such an index instead.
  dir.SetItemIndex(5);
  EXPECT_EQ(dir.State(), u"C");
  EXPECT_EQ(dir.ItemIndex(), 2);
  // -1 selects no item and is stored as the state Off.
  dir.SetItemIndex(-1);
  EXPECT_EQ(dir.State(), u"Off");
  EXPECT_EQ(dir.ItemIndex(), -1);

  auto& list = form.GetField<PDFListBoxField>(u"list");
  EXPECT_EQ(list.ItemIndex(), 1);
  list.SetItemIndex(7);  // outside: nothing
  EXPECT_EQ(list.ItemIndex(), 1);
  // SetSelected adds to the selection: g is selected from the file, and r and b join it, which
  // makes three. SetItemIndex takes a single index instead.
  list.SetSelected(0, true);
  list.SetSelected(2, true);
  EXPECT_EQ(list.SelectedCount(), 3);
  list.SetSelected(1, false);
  EXPECT_FALSE(list.GetSelected(1));
  EXPECT_TRUE(list.GetSelected(0));
  EXPECT_EQ(list.SelectedCount(), 2);
  list.SetMultiSelect(false);  // the last selected item stays
  // Items 0 and 2 were selected when multiple selection ended, so 2 remains.
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_EQ(list.SelectedCount(), 1);
  // Multiple selection has to be back on before SelectAll is expected to select three items.
  list.SetMultiSelect(true);
  list.SelectAll();
  EXPECT_EQ(list.SelectedCount(), 3);
  list.ClearSelection();
  EXPECT_EQ(list.ItemIndex(), -1);

  auto& combo = form.GetField<PDFComboBoxField>(u"combo");
  // The options are pairs of export value and shown text. The stored value 2 belongs to Elm, so
  // Text gives Elm and ExportText gives 2.
  EXPECT_EQ(combo.Text(), u"Elm");
  EXPECT_EQ(combo.ExportText(), u"2");
  combo.SetItemIndex(0);
  EXPECT_EQ(combo.Text(), u"Oak");
  combo.Clear();
  EXPECT_EQ(combo.Text(), u"");

  int32_t changed = 0;
  auto& name = form.GetField<PDFTextField>(u"name");
  name.OnEditValueChanged = [&](PDFCustomField&) { ++changed; };
  // The handler runs before the change and decides through accept; with false the field keeps its
  // old text.
  name.OnEditValueChanging = [](PDFCustomField&, const core::String&, const core::String& value,
                                bool& accept) { accept = value != u"veto"; };
  name.SetText(u"veto");
  EXPECT_EQ(name.Text(), u"Ada");
  // Changes between BeginUpdate and EndUpdate are reported once, at the end, and the last text
  // wins. The count of 1 also shows that the vetoed text raised no changed event.
  name.BeginUpdate();
  name.SetText(u"one");
  name.SetText(u"two");
  name.EndUpdate();
  EXPECT_EQ(name.Text(), u"two");
  EXPECT_EQ(changed, 1);
  form.ClearValues();
  EXPECT_EQ(name.Text(), u"");
  EXPECT_FALSE(agree.Checked());
  form.Reset();
  // Reset goes back to the default value /DV, which is nobody, and not to the value Ada that the
  // file was loaded with.
  EXPECT_EQ(name.Text(), u"nobody");
}

TEST(Form, DataExportedAndImported) {
  PDFDocument document;
  test::LoadBytes(document, FormFile());
  PDFForm form(document);
  core::MemoryStream stream;
  form.SaveDataToStream(stream, PDFFormDataFormat::dfXFDF);
  const std::string xfdf(stream.Data().begin(), stream.Data().end());
  // Push buttons, nameless and NoExport fields are left out.
  for (const char* present : {"\"name\"", "\"agree\"", "\"dir\"", "\"list\"", "\"combo\""})
    EXPECT_NE(xfdf.find(present), std::string::npos) << present << xfdf;
  // The word nameless is the value of the field without a name, so its absence shows that the
  // value was not exported either.
  for (const char* absent : {"\"go\"", "\"secret\"", "nameless"})
    EXPECT_EQ(xfdf.find(absent), std::string::npos) << absent << xfdf;

  // Tab-separated data: a row of field names, then a row of values, with a tab after each cell.
  // The combo box gets its export value 1, which is shown as Oak, and the radio group gets the
  // state B, which is item 1. The column unknown matches no field and must not disturb the others.
  const std::string text = "name\tcombo\tdir\tunknown\t\r\nGrace\t1\tB\tz\t\r\n";
  core::MemoryStream input(text.data(), text.size());
  form.LoadDataFromStream(input);
  // Of two top-level fields of one name, the data names the last.
  EXPECT_EQ(form.GetField<PDFTextField>(u"name (1)").Text(), u"Grace");
  EXPECT_EQ(form.GetField<PDFTextField>(u"name").Text(), u"Ada");
  EXPECT_EQ(form.GetField<PDFComboBoxField>(u"combo").Text(), u"Oak");
  EXPECT_EQ(form.GetField<PDFRadioGroupField>(u"dir").ItemIndex(), 1);
  // The data has no column for this field, so it keeps its value.
  EXPECT_EQ(form.GetField<PDFTextField>(u"secret").Text(), u"s");
}

TEST(Form, FlattenDrawsAndEmpties) {
  PDFDocument document;
  test::LoadBytes(document, FormFile());
  PDFForm form(document);
  form.Flatten(u"agree");
  // Rebuilds the field list before it is counted: eight fields without agree leave seven.
  form.Refresh();
  EXPECT_EQ(form.FieldCount(), 7);
  EXPECT_EQ(form.TryGetField(u"agree"), nullptr);
  form.Flatten();
  EXPECT_EQ(form.FieldCount(), 0);
  // The nameless field, which the model leaves out, stays with its widget.
  EXPECT_EQ(document.Catalog()->Form().Fields().Count(), 1);
  PDFPage* page = document.Pages().GetPage(0);
  // The page began with eleven widget annotations, since the radio group alone has three.
  EXPECT_EQ(page->GetPageData()->Annotations().size(), 1u);
  const PDFBytesArray content = page->GetPageData()->CommandsData();
  const std::string drawn(content.begin(), content.end());
  // An appearance is painted by a Do operator, so the letters D in the page content give a rough
  // count of the drawn appearances.
  EXPECT_GE(std::count(drawn.begin(), drawn.end(), 'D'), 5) << drawn;
  EXPECT_NE(drawn.find("Do"), std::string::npos);
  // One rewrite per flatten, not one nested save per field.
  std::istringstream tokens(drawn);
  // Follows the nesting of saved graphics states: q goes one level deeper and Q comes back, so q q
  // Q Q has a deepest level of 2. Wrapping the page content again for each of the eight fields
  // would add a level every time and pass the limit of 4.
  int depth = 0, deepest = 0;
  for (std::string token; tokens >> token;) {
    if (token == "q") deepest = std::max(deepest, ++depth);
    if (token == "Q") --depth;
  }
  EXPECT_LE(deepest, 4) << drawn;
}

// The document's form: one object for the document's life, rebuilt for each load and after
// the outermost document update that flattened a field; value changes reach the
// document's events (a veto keeps the old value), none while the document is in an
// update.
TEST(Form, DocumentFormRefreshAndValueEvents) {
  PDFDocument document;
  test::LoadBytes(document, FormFile());
  PDFForm& form = document.Form();
  // Compares addresses: repeated calls must give the same object, because references to it are
  // kept across loads.
  EXPECT_EQ(&document.Form(), &form);
  EXPECT_EQ(form.FieldCount(), 8);

  // The events in the order they arrive, written as text such as "changing name Ada>Eve", so that
  // a single comparison checks order, field and both values.
  std::vector<std::string> told;
  document.OnFieldEditValueChanging = [&](PDFDocument&, PDFCustomField& field,
                                          const core::String& oldValue,
                                          const core::String& newValue, bool& accept) {
    told.push_back("changing " + core::U8(field.FullName()) + " " + core::U8(oldValue) + ">" +
                   core::U8(newValue));
    accept = newValue != u"vetoed";
  };
  document.OnFieldEditValueChanged = [&](PDFDocument&, PDFCustomField& field) {
    told.push_back("changed " + core::U8(field.FullName()));
  };
  PDFTextField& name = form.GetField<PDFTextField>(u"name");
  name.SetText(u"Eve");
  name.SetText(u"vetoed");
  EXPECT_EQ(name.Text(), u"Eve");
  // Three entries for two calls: the accepted change reports changing and then changed, the vetoed
  // one stops after changing.
  EXPECT_EQ(told, (std::vector<std::string>{"changing name Ada>Eve", "changed name",
                                            "changing name Eve>vetoed"}));
  told.clear();
  // Setters still take effect during a document update, but their events are held back.
  document.BeginUpdate();
  form.GetField<PDFCheckBoxField>(u"agree").SetChecked(false);
  form.GetField<PDFRadioGroupField>(u"dir").SetItemIndex(1);
  EXPECT_TRUE(told.empty());

  // Inside the update the flattened field stays listed; the outermost end rebuilds.
  form.Flatten(u"agree");
  EXPECT_EQ(form.FieldCount(), 8);
  // Closes the one open update, so this is the outermost end, and the field list is rebuilt here.
  document.EndUpdate();
  // The silent changes are not reported afterwards. This differs from a field's own BeginUpdate
  // and EndUpdate, which finish with one changed event.
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(form.FieldCount(), 7);
  EXPECT_EQ(form.TryGetField(u"agree"), nullptr);
  // The group is looked up by name again after the rebuild, and the item set during the update is
  // still selected.
  EXPECT_EQ(form.GetField<PDFRadioGroupField>(u"dir").ItemIndex(), 1);

  // Another document loaded: the same form lists its fields.
  test::LoadBytes(
      document,
      test::ObjectsFile({{1,
                          "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] "
                          ">> >>"},
                         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                         {3,
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots "
                          "[4 0 R] >>"},
                         {4, "<< " + kWidget + "/FT /Tx /T (only) /V (x) /Rect [0 0 50 20] >>"}}));
  EXPECT_EQ(&document.Form(), &form);
  // The whole list is compared, so a field left over from the first document would fail the test.
  EXPECT_EQ(form.FieldNames(), std::vector<core::String>{u"only"});
  // Clearing the document empties its form, but the reference taken at the start can still be
  // used.
  document.Clear();
  EXPECT_EQ(form.FieldCount(), 0);
}

}  // namespace
}  // namespace qv::pdf
