// The typed fields: text length limits, passwords and input types; choice options,
// values and item changes; button states over their kids' widgets; signature locks; and
// what a save writes for them.
#include "pdf/model/forms/form_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {
namespace {

// Field and widget share one dictionary, placed on page object 3. Entries with /Parent make it a
// kid, and those without make it a top-level field, since the fixture looks for that text.
std::string Widget(const std::string& entries) {
  return "<< /Type /Annot /Subtype /Widget /P 3 0 R /Rect [10 10 60 30] " + entries + " >>";
}

// One page whose form holds the fields given as objects 10 and up; object 5 is an
// appearance form for the buttons' states.
std::string FieldsFixture(const std::map<int, std::string>& fields) {
  // FIELDS and ANNOTS are placeholders, replaced once the references are known. They are in
  // capitals so that the search does not stop at the keys /Fields and /Annots.
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [FIELDS] >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [ANNOTS] >>"},
      {5, test::StreamBody("/Subtype /Form /BBox [0 0 50 20]", "0 0 50 20 re f")}};
  std::string top, annots;
  // The map runs in order of object number, so the form lists its top-level fields in that order,
  // and the indexes used in the tests depend on it. A body without /Parent goes into "Fields", one
  // with a widget subtype into "Annots"; a widget that is a top-level field goes into both.
  for (const auto& [number, body] : fields) {
    objects[number] = body;
    const std::string reference = std::to_string(number) + " 0 R ";
    if (body.find("/Parent") == std::string::npos) top += reference;
    if (body.find("/Subtype /Widget") != std::string::npos) annots += reference;
  }
  // Both placeholders are six characters long, which is the length replaced here and in the next
  // line.
  objects[1].replace(objects[1].find("FIELDS"), 6, top);
  objects[3].replace(objects[3].find("ANNOTS"), 6, annots);
  return test::ObjectsFile(objects);
}

// The form returned belongs to the document, so the document has to outlive the reference.
PDFInteractiveForm& LoadFields(PDFDocument& document, const std::map<int, std::string>& fields) {
  test::LoadBytes(document, FieldsFixture(fields));
  return document.Catalog()->Form();
}

template <typename TField>
TField& FieldAt(PDFInteractiveForm& form, int32_t index) {
  // The cast is checked at run time: a field that the form built as another type is reported here.
  auto* field = dynamic_cast<TField*>(form.Fields().Items(index));
  EXPECT_NE(field, nullptr);
  return *field;
}

// The copy is read from the saved bytes alone, so checks on it see what was written and not the
// state of the first document.
void SaveAndLoad(PDFDocument& document, PDFDocument& copy) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  test::LoadBytes(copy, std::string(stream.Data().begin(), stream.Data().end()));
}

TEST(FormFields, TextLengthLimitsPasswordsAndInputTypes) {
  PDFDocument document;
  // Object 13 names a parent and is reached through field 12, which leaves three top-level fields.
  // It has no type or limit of its own: both come from 12, so its six characters are cut to four.
  PDFInteractiveForm& form =
      LoadFields(document, {{10, Widget("/FT /Tx /T (short) /MaxLen 3 /V (abcdef)")},
                            {11, Widget("/FT /Tx /T (pin) /Ff 8192 /V (123)")},
                            {12, "<< /FT /Tx /T (group) /MaxLen 4 /Kids [13 0 R] >>"},
                            {13, Widget("/Parent 12 0 R /T (kid) /V (123456)")}});
  ASSERT_EQ(form.Fields().Count(), 3);
  auto& limited = FieldAt<PDFInteractiveFormTextField>(form, 0);
  auto& pin = FieldAt<PDFInteractiveFormTextField>(form, 1);
  // The limit applies to the value read after it, also when inherited.
  EXPECT_EQ(limited.Text(), u"abc");
  auto* kid = static_cast<PDFInteractiveFormTextField*>(form.Fields().Items(2)->Kids()->Items(0));
  EXPECT_EQ(kid->MaxLen(), 4);
  EXPECT_EQ(kid->Text(), u"1234");

  // Raising the limit makes room for new text but does not bring back what was cut on reading.
  limited.SetMaxLen(10);
  limited.SetText(u"abcdefgh");
  EXPECT_EQ(limited.Text(), u"abcdefgh");
  limited.SetMaxLen(5);  // a smaller limit cuts at once
  EXPECT_EQ(limited.Text(), u"abcde");
  limited.SetReadOnly(true);
  limited.SetMaxLen(2);  // also on a read-only field
  EXPECT_EQ(limited.Text(), u"ab");
  // "zz" would fit the limit of 2, so only the read-only flag can refuse it. SetText respects that
  // flag, while SetMaxLen above still shortened the value.
  limited.SetText(u"zz");
  EXPECT_EQ(limited.Text(), u"ab");

  EXPECT_EQ(pin.InputType(), PDFTextFieldInputType::itPassword);
  // One asterisk stands for each character of "123".
  EXPECT_EQ(pin.AppearanceText(), u"***");
  struct InputCase {
    uint32_t flags;
    PDFTextFieldInputType type;
    uint32_t expected;
  };
  // Choosing a type clears the flags that conflict with it. Password removes multi-line, comb and
  // file selection; plain text removes password and rich text but leaves the scrolling flag alone.
  // In the last case the field is already plain text, so even multi-line with comb stays.
  const InputCase cases[] = {
      {kFieldMultiline | kFieldComb | kFieldFileSelect, PDFTextFieldInputType::itPassword,
       kFieldPassword},
      {kFieldPassword | kFieldRichText | kFieldDoNotScroll, PDFTextFieldInputType::itPlainText,
       kFieldDoNotScroll},
      // The current type changes nothing.
      {kFieldMultiline | kFieldComb, PDFTextFieldInputType::itPlainText,
       kFieldMultiline | kFieldComb},
  };
  for (const InputCase& c : cases) {
    // Clearing every bit first keeps the flags of one case out of the next.
    pin.SetFlag(0xFFFFFFFFu, false);
    pin.SetFlag(c.flags, true);
    pin.SetInputType(c.type);
    EXPECT_EQ(pin.GetFlags(), c.expected) << c.flags;
  }
  pin.SetFlag(0xFFFFFFFFu, false);
  pin.SetMultiLine(true);
  pin.SetScrollable(false);
  pin.SetSpellCheck(false);
  // Scrolling and spell checking are stored as "do not" flags, so passing false to their setters
  // sets a bit.
  EXPECT_EQ(pin.GetFlags(), kFieldMultiline | kFieldDoNotScroll | kFieldDoNotSpellCheck);
  pin.SetText(u"first\nsecond");

  PDFDocument copy;
  SaveAndLoad(document, copy);
  PDFInteractiveForm& saved = copy.Catalog()->Form();
  auto& savedLimited = FieldAt<PDFInteractiveFormTextField>(saved, 0);
  EXPECT_EQ(savedLimited.MaxLen(), 2);
  EXPECT_EQ(savedLimited.Text(), u"ab");
  // Lines are one text string.
  auto& savedPin = FieldAt<PDFInteractiveFormTextField>(saved, 1);
  EXPECT_EQ(savedPin.Dictionary()->GetTextString(u"V"), u"first\nsecond");
  EXPECT_EQ(savedPin.Text(), u"first\nsecond");
}

TEST(FormFields, ChoiceOptionsValuesAndItems) {
  PDFDocument document;
  PDFInteractiveForm& form = LoadFields(
      document,
      {// A list whose two values are too many for a single selection.
       {10, Widget("/FT /Ch /T (list) /Opt [(a) [(1) (One)] [(2) (Two)]] /V [(a) (1)]")},
       // A value no option exports is dropped; the other stays.
       {11, Widget("/FT /Ch /T (multi) /Ff 2097152 /Opt [(a) (b) (c)] /V [(zz) (b) (c)]")},
       // An editable combo box keeps the text typed into it.
       {12, Widget("/FT /Ch /T (combo) /Ff 393216 /Opt [(a) (b)] /V (typed)")},
       // An option pair of one element: the options go back as read.
       {13, Widget("/FT /Ch /T (bad) /Opt [(a) [(1)] (c)] /TI 2")}});
  ASSERT_EQ(form.Fields().Count(), 4);
  auto& list = FieldAt<PDFInteractiveFormChoiceField>(form, 0);
  auto& multi = FieldAt<PDFInteractiveFormChoiceField>(form, 1);
  auto& combo = FieldAt<PDFInteractiveFormChoiceField>(form, 2);
  EXPECT_EQ(list.FieldType(), PDFInteractiveFormFieldType::ftListBox);
  EXPECT_EQ(combo.FieldType(), PDFInteractiveFormFieldType::ftComboBox);
  EXPECT_TRUE(combo.Editable());
  ASSERT_EQ(list.Items().size(), 3u);
  // A pair holds the exported value first and the shown text second. A plain string such as (a)
  // serves as both.
  EXPECT_EQ(list.Items()[1], (PDFChoiceFieldValue{u"1", u"One"}));
  EXPECT_TRUE(list.SelectedValues().empty());
  EXPECT_EQ(multi.SelectedValues(), (std::vector<core::String>{u"b", u"c"}));
  EXPECT_EQ(multi.SelectedIndexes(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(combo.SelectedValues(), std::vector<core::String>{u"typed"});
  // The typed text is a selected value although no option has it, and -1 takes the place of its
  // index.
  EXPECT_EQ(combo.SelectedIndexes(), std::vector<int32_t>{-1});

  // Only the letters A to Z match without case.
  struct IndexCase {
    const char16_t* text;
    int32_t shown, exported;
  };
  // The first number is the index by shown text, the second by exported value. "2" is exported by
  // the option showing "Two", so only the second lookup finds it; "A" finds (a) both ways. Spaces
  // are not trimmed, so "one " matches nothing.
  const IndexCase lookups[] = {{u"ONE", 1, -1}, {u"A", 0, 0}, {u"2", -1, 2}, {u"one ", -1, -1}};
  for (const IndexCase& c : lookups) {
    EXPECT_EQ(list.IndexOf(core::StringView(c.text)), c.shown) << core::U8(c.text);
    EXPECT_EQ(list.IndexOfExportValue(c.text), c.exported) << core::U8(c.text);
  }
  EXPECT_EQ(list.IndexOf(PDFChoiceFieldValue{u"2", u"two"}), 2);
  // This fourth option also counts in the saved "Opt" array below. Its capital letter lies outside
  // A to Z, so the small form does not find it.
  list.AddItem({u"\u00c9", u"\u00c9"});
  EXPECT_EQ(list.IndexOf(core::StringView(u"\u00e9")), -1);

  // Deleting an option drops the values exporting it and moves later indexes down.
  multi.SetEditValue(u"a\nc");
  // With "a" and "c" selected out of a, b, c, deleting index 0 removes the value "a" and moves "c"
  // from index 2 to 1.
  multi.DeleteItem(0);
  EXPECT_EQ(multi.SelectedValues(), std::vector<core::String>{u"c"});
  EXPECT_EQ(multi.SelectedIndexes(), std::vector<int32_t>{1});
  // The options go from b, c to c, b, and the selected index follows "c" to 0.
  multi.MoveItem(1, 0);
  EXPECT_EQ(multi.SelectedIndexes(), std::vector<int32_t>{0});
  // Sorted by the text shown, then by the value exported, without case (equal ones keep
  // their order).
  multi.SetSorted(true);
  // The new option shows "b" and exports "B", which without case equals the existing "b". It
  // therefore goes behind it, at index 1. The next one shows "A" and goes to the front.
  EXPECT_EQ(multi.AddItem({u"B", u"b"}), 1);
  EXPECT_EQ(multi.AddItem({u"0", u"A"}), 0);
  std::vector<core::String> shown;
  // Exported values are collected because they tell apart the two options that both show "b".
  for (const PDFChoiceFieldValue& item : multi.Items()) shown.push_back(item.ExportValue);
  EXPECT_EQ(shown, (std::vector<core::String>{u"0", u"b", u"B", u"c"}));
  EXPECT_EQ(multi.SelectedIndexes(), std::vector<int32_t>{3});
  multi.SetReadOnly(true);
  // A read-only field refuses the option, and -1 says that nothing was added.
  EXPECT_EQ(multi.AddItem({u"x", u"x"}), -1);
  multi.SetReadOnly(false);
  // The edit value names the exported value "2", not the shown text "Two", and selects index 2.
  list.SetEditValue(u"2");
  EXPECT_EQ(list.SelectedIndexes(), std::vector<int32_t>{2});

  PDFDocument copy;
  SaveAndLoad(document, copy);
  PDFInteractiveForm& saved = copy.Catalog()->Form();
  PDFDictionary* listDictionary = saved.Fields().Items(0)->Dictionary();
  PDFArray* options = listDictionary->GetArray(u"Opt");
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(options->Count(), 4);
  // An option whose two texts are equal is written as a plain string, and one whose texts differ
  // as an array of two.
  EXPECT_EQ(options->Elements(0)->ObjectType(), PDFBaseType::String);  // equal values
  ASSERT_EQ(options->Elements(1)->ObjectType(), PDFBaseType::Array);
  EXPECT_EQ(listDictionary->GetTextString(u"V"), u"2");
  // The selected indexes are written to "I" next to the value in "V".
  ASSERT_NE(listDictionary->GetArray(u"I"), nullptr);
  EXPECT_EQ(FieldAt<PDFInteractiveFormChoiceField>(saved, 1).SelectedValues(),
            std::vector<core::String>{u"c"});
  EXPECT_EQ(FieldAt<PDFInteractiveFormChoiceField>(saved, 2).SelectedValues(),
            std::vector<core::String>{u"typed"});
  auto& bad = FieldAt<PDFInteractiveFormChoiceField>(saved, 3);
  EXPECT_EQ(bad.TopIndex(), 2);
  PDFArray* badOptions = bad.Dictionary()->GetArray(u"Opt");
  ASSERT_NE(badOptions, nullptr);
  // The three entries include the one-element pair, which the save has to keep.
  EXPECT_EQ(badOptions->Count(), 3);
}

TEST(FormFields, ButtonStatesOverTheirWidgets) {
  const std::string states = "/AP << /N << /Yes 5 0 R /Off 5 0 R >> >>";
  // The key next to /Off in the normal appearances names the on state of a widget, so these two
  // kids answer to "a" and "b".
  const std::string radioA = "/AP << /N << /a 5 0 R /Off 5 0 R >> >>";
  const std::string radioB = "/AP << /N << /b 5 0 R /Off 5 0 R >> >>";
  PDFDocument document;
  // The flags 49152 are 32768 + 16384, a radio group that may not be switched off by clicking its
  // selected button; 65536 marks a push button.
  PDFInteractiveForm& form = LoadFields(
      document,
      {{10, Widget("/FT /Btn /T (agree) /V /Yes /AS /Yes " + states)},
       // A radio group whose kids export "north" and "south".
       {11, "<< /FT /Btn /T (dir) /Ff 49152 /V /b /Opt [(north) (south)] /Kids [12 0 R 13 0 R] >>"},
       {12, Widget("/Parent 11 0 R /AS /Off " + radioA)},
       {13, Widget("/Parent 11 0 R /AS /b " + radioB)},
       {14, Widget("/FT /Btn /T (push) /Ff 65536 /MK << /CA (Go) >>")},
       // "Opt" shorter than the kids: the group is not read.
       {15, "<< /FT /Btn /T (short) /Ff 32768 /Opt [(x)] /Kids [16 0 R 17 0 R] >>"},
       {16, Widget("/Parent 15 0 R " + radioA)},
       {17, Widget("/Parent 15 0 R " + radioB)}});
  // Four fields are listed in the file, but the group whose "Opt" has one entry for two kids is
  // missing from the form.
  ASSERT_EQ(form.Fields().Count(), 3);
  auto& agree = FieldAt<PDFInteractiveFormButtonField>(form, 0);
  auto& dir = FieldAt<PDFInteractiveFormButtonField>(form, 1);
  auto& push = FieldAt<PDFInteractiveFormButtonField>(form, 2);
  EXPECT_EQ(agree.FieldType(), PDFInteractiveFormFieldType::ftCheckBox);
  EXPECT_EQ(dir.FieldType(), PDFInteractiveFormFieldType::ftRadioGroup);
  EXPECT_EQ(push.FieldType(), PDFInteractiveFormFieldType::ftPushButton);
  EXPECT_EQ(agree.OnStateName(), u"Yes");
  // For a group this is the on state of its first kid, whichever kid is selected.
  EXPECT_EQ(dir.OnStateName(), u"a");
  EXPECT_EQ(dir.State(), u"b");
  // The state "b" belongs to the second kid, so the value is the second entry of "Opt", "south".
  EXPECT_EQ(dir.Value(), u"south");
  EXPECT_EQ(dir.KidStateList(), (std::vector<core::String>{u"north", u"south"}));
  EXPECT_EQ(agree.DefaultState(), u"Off");
  EXPECT_FALSE(dir.ToggleToOff());
  EXPECT_TRUE(agree.ToggleToOff());

  // The same state in other letter case changes nothing.
  agree.SetState(u"YES");
  EXPECT_EQ(agree.State(), u"Yes");
  // An empty state means "Off", and the widget's appearance changes along with it.
  agree.SetState({});
  EXPECT_EQ(agree.State(), u"Off");
  EXPECT_EQ(agree.Widget()->AppearanceName(), u"Off");
  agree.SetReadOnly(true);
  agree.SetState(u"Yes");
  EXPECT_EQ(agree.Widget()->AppearanceName(), u"Off");

  auto* kidA = dir.Kids()->Items(0)->Widget();
  auto* kidB = dir.Kids()->Items(1)->Widget();
  // Setting the group's state updates all its kids: the one with the state "a" shows it and the
  // other goes to "Off".
  dir.SetState(u"a");
  EXPECT_EQ(kidA->AppearanceName(), u"a");
  EXPECT_EQ(kidB->AppearanceName(), u"Off");
  EXPECT_EQ(dir.Value(), u"north");
  // A state no kid has sets the group to "Off".
  dir.SetState(u"west");
  EXPECT_EQ(dir.State(), u"Off");
  EXPECT_EQ(kidA->AppearanceName(), u"Off");
  EXPECT_EQ(dir.Value(), u"Off");
  dir.SetState(u"b");
  // The push button has no appearance for "x" yet keeps it as its state. Unlike the radio group,
  // it does not fall back to "Off".
  push.SetState(u"x");
  push.ResetEditValue();  // not for a push button
  EXPECT_EQ(push.State(), u"x");
  // The group has no /DV, so its default state is "Off".
  dir.ResetEditValue();
  EXPECT_EQ(dir.State(), u"Off");
  // Selecting "b" again gives the saved file a state that differs from its exported value "south".
  dir.SetState(u"b");

  PDFDocument copy;
  SaveAndLoad(document, copy);
  PDFInteractiveForm& saved = copy.Catalog()->Form();
  auto& savedDir = FieldAt<PDFInteractiveFormButtonField>(saved, 1);
  // "V" holds the state as a name, not the exported text. On reading, the value "south" is found
  // again through the kid and "Opt".
  EXPECT_EQ(savedDir.Dictionary()->GetValue(u"V")->ObjectType(), PDFBaseType::Name);
  EXPECT_EQ(savedDir.State(), u"b");
  EXPECT_EQ(savedDir.Value(), u"south");
  EXPECT_EQ(FieldAt<PDFInteractiveFormButtonField>(saved, 0).State(), u"Off");
}

TEST(FormFields, ButtonValueFromTheKidsWhenTheStateMatchesNone) {
  const std::string radioA = "/AP << /N << /a 5 0 R /Off 5 0 R >> >>";
  PDFDocument document;
  // "Opt" has one entry for the one kid, so the group is read. Its /V names a state the kid does
  // not have, while the kid's /AS shows "a".
  PDFInteractiveForm& form = LoadFields(
      document, {{11, "<< /FT /Btn /T (dir) /Ff 49152 /V /z /DV /a /Opt [(n)] /Kids [12 0 R] >>"},
                 {12, Widget("/Parent 11 0 R /AS /a " + radioA)}});
  // No kid shows "z": the first kid showing a state gives the value.
  EXPECT_EQ(FieldAt<PDFInteractiveFormButtonField>(form, 0).State(), u"a");
}

TEST(FormFields, SignatureLocks) {
  struct LockCase {
    const char* lock;
    PDFSignatureFieldLockRange range;
    std::vector<core::String> names;
  };
  // The action may be a name, a string or a number, and a single string does for the list of
  // names. With the number 7 or an unknown name the range becomes all fields. A lock on all fields
  // holds no names, even when the file lists some.
  const LockCase cases[] = {
      {"/Action /Include /Fields [(a) (b)]", PDFSignatureFieldLockRange::lrInclude, {u"a", u"b"}},
      {"/Action /All /Fields [(a) (b)]", PDFSignatureFieldLockRange::lrAll, {}},
      {"/Action (Exclude) /Fields (c)", PDFSignatureFieldLockRange::lrExclude, {u"c"}},
      {"/Action 1 /Fields [(d)]", PDFSignatureFieldLockRange::lrInclude, {u"d"}},
      {"/Action 7 /Fields [(d)]", PDFSignatureFieldLockRange::lrAll, {}},
      {"/Action /Other /Fields [(d)]", PDFSignatureFieldLockRange::lrAll, {}},
  };
  for (const LockCase& c : cases) {
    PDFDocument document;
    PDFInteractiveForm& form =
        LoadFields(document, {{10, Widget("/FT /Sig /T (sig) /Lock << /Type /SigFieldLock " +
                                          std::string(c.lock) + " >>")}});
    auto& field = FieldAt<PDFInteractiveFormSignatureField>(form, 0);
    ASSERT_NE(field.Lock(), nullptr) << c.lock;
    EXPECT_EQ(field.Lock()->Range(), c.range) << c.lock;
    EXPECT_EQ(field.Lock()->FieldNames(), c.names) << c.lock;
    PDFDocument copy;
    // The second reading must give the same range and names, also for entries that were not in the
    // usual form at first, such as a string or a number as the action.
    SaveAndLoad(document, copy);
    auto& saved = FieldAt<PDFInteractiveFormSignatureField>(copy.Catalog()->Form(), 0);
    ASSERT_NE(saved.Lock(), nullptr) << c.lock;
    EXPECT_EQ(saved.Lock()->Range(), c.range) << c.lock;
    EXPECT_EQ(saved.Lock()->FieldNames(), c.names) << c.lock;
  }
}

}  // namespace
}  // namespace qv::pdf
