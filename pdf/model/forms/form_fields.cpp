// Text, choice, button and signature fields.
#include "pdf/model/forms/form_fields.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "core/exception.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/font_provider.h"
#include "pdf/model/forms/field_appearance_builders.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "platform/text/case_mapping.h"

namespace qv::pdf {

namespace {

// Serves as the factory callback for one field class. Each instantiation has the same signature
// whatever TField is, so RegisterInteractiveFormFieldClasses can put them in one table. The name
// the factory passes goes unused because the type argument already settles the class.
template <typename TField>
Ref<PDFObject> CreateInteractiveFormField(PDFObject* parent, core::StringView) {
  return MakeRef<TField>(parent);
}

// Maps only A to Z, so "Q" (0x51) becomes "q" (0x71) while accented and non-Latin letters come
// back as they are. The result does not depend on the locale.
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// Equal with the letters A to Z matched without case; other characters exactly.
bool EqualsAsciiIgnoreCase(core::StringView a, core::StringView b) {
  // Folding is one unit to one unit, so strings of different length cannot match. This check also
  // keeps b[i] in range in the loop below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Null when the object's repository is of another kind or is missing, since dynamic_cast of a null
// pointer gives null. Callers have to test the result.
PDFDocumentRepository* RepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// Follows a reference through the owner's repository. Without a document repository there is
// nothing to look it up in, and the value comes back unchanged, so callers still check its type
// before casting.
PDFBase* Resolved(const PDFObject& owner, PDFBase* value) {
  if (PDFDocumentRepository* repository = RepositoryOf(owner))
    return repository->ResolveReference(value);
  return value;
}

// The text of a string value, references resolved; empty for anything else.
core::String StringText(const PDFObject& owner, PDFBase* value, bool* isString = nullptr) {
  // The type has to be tested on the resolved value, because a string may be stored as an indirect
  // object. The isString result lets a caller tell an empty string from a value that is no string,
  // as both give empty text.
  value = Resolved(owner, value);
  const bool string = value && value->ObjectType() == PDFBaseType::String;
  if (isString) *isString = string;
  return string ? static_cast<PDFString*>(value)->Text() : core::String();
}

// A string or an array of strings; other elements are left out.
std::vector<core::String> ReadStringList(const PDFObject& owner, PDFDictionary& dictionary,
                                         core::StringView key) {
  // A missing key, or a value that is neither a string nor an array, gives an empty list. A single
  // string gives a list of one, so callers handle "V" the same way in both of its forms.
  std::vector<core::String> list;
  PDFBase* value = Resolved(owner, dictionary.GetValue(key));
  if (!value) return list;
  if (value->ObjectType() == PDFBaseType::Array) {
    auto* array = static_cast<PDFArray*>(value);
    for (int32_t i = 0; i < array->Count(); ++i) {
      bool isString = false;
      core::String text = StringText(owner, array->Elements(i), &isString);
      // Tests the flag and not the text, so an empty string in the array stays in the list as an
      // empty entry.
      if (isString) list.push_back(std::move(text));
    }
  } else if (value->ObjectType() == PDFBaseType::String) {
    list.push_back(static_cast<PDFString*>(value)->Text());
  }
  return list;
}

// Marked noreturn, so callers can rely on the code after a failed check not being reached.
[[noreturn]] void RaiseInvalidFormat() {
  throw PDFException(ResourceString(sqePDFDocumentInvalidFormatMessage));
}

// Turns an empty widget colour into the null colour, so the builders can tell "no background" from
// a real one. The choice and button fields pass the result to their builders.
PDFARGBColor WidgetBackground(PDFWidgetAnnotation* widget) {
  const PDFColor& color = widget->BackgroundColor();
  return IsEmptyAppearanceColor(color) ? PDFARGBColor::Null() : PDFARGBColor(color);
}

}  // namespace

// The provider belongs to the repository and is not owned by the caller. It is null for a field
// outside a document repository, and that null is handed on to the appearance builders.
IPDFFontProvider* FieldFontProvider(const PDFInteractiveFormField& field) {
  PDFDocumentRepository* repository = RepositoryOf(field);
  return repository ? &repository->FontProvider() : nullptr;
}

// --- Text field --------------------------------------------------------------------------

core::String PDFInteractiveFormTextFieldEditValue::TransformValue(core::StringView text) const {
  // A limit of zero or less means no limit, and testing it first keeps a negative number from
  // being cast to a huge size_t. Length counts UTF-16 units: with a limit of 3, "abcde" becomes
  // "abc".
  if (maxLen_ > 0 && text.size() > static_cast<size_t>(maxLen_))
    return core::String(text.substr(0, static_cast<size_t>(maxLen_)));
  return core::String(text);
}

void PDFInteractiveFormTextFieldEditValue::WriteValues(PDFWriterDictionary& dictionary) const {
  // "V" of a text field is a text string; its lines go in it with line breaks.
  if (!ValueList().empty()) dictionary.Add(GetValueKey(), core::StringView(Text()));
  // The value and its default are tested separately, so an empty list leaves its own key out and
  // does not affect the other.
  if (!DefaultValueList().empty())
    dictionary.Add(GetDefaultValueKey(), core::StringView(DefaultText()));
}

Ref<PDFInteractiveFormCustomFieldEditValue> PDFInteractiveFormTextField::CreateEditValue() {
  return MakeRef<PDFInteractiveFormTextFieldEditValue>(this);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder>
PDFInteractiveFormTextField::CreateAppearanceBuilder() {
  // A field without a widget has nothing to draw on, so it gets no builder. The null colour passed
  // below means the text field hands over no background of its own, unlike the choice and button
  // fields.
  PDFWidgetAnnotation* widget = Widget();
  if (!widget) return nullptr;
  return std::make_unique<PDFTextFieldAppearanceBuilder>(widget, this, PDFARGBColor::Null(),
                                                         FieldFontProvider(*this));
}

// The cast relies on CreateEditValue above, which makes the edit value of this class. A subclass
// that makes another kind would break it. This reaches the field's own edit value, which need not
// be the one that provides its value.
PDFInteractiveFormTextFieldEditValue& PDFInteractiveFormTextField::TextEditValue() const {
  return static_cast<PDFInteractiveFormTextFieldEditValue&>(OwnEditValue());
}

void PDFInteractiveFormTextField::ReadDictionary(PDFDictionary& dictionary) {
  // "MaxLen" is inherited, and applies to the value read after it.
  int32_t maxLen = 0;
  // The field's own "MaxLen" comes first, then the parent's if the parent is a text field as well,
  // and otherwise 0. The parent must therefore have been read before its kids.
  try {
    if (dictionary.Contains(u"MaxLen"))
      maxLen = dictionary.GetInteger(u"MaxLen", 0);
    else if (auto* parent = dynamic_cast<PDFInteractiveFormTextField*>(ParentField()))
      maxLen = parent->TextEditValue().MaxLen();
  } catch (const core::Exception&) {
    // An unreadable limit counts as no limit, so a bad "MaxLen" does not stop the field from being
    // read.
    maxLen = 0;
  }
  // Must come before the base class reads the dictionary: the limit has to be in place when the
  // value arrives.
  TextEditValue().SetMaxLen(maxLen);
  PDFInteractiveFormField::ReadDictionary(dictionary);
}

int32_t PDFInteractiveFormTextField::MaxLen() const {
  // The limit is taken from the field that provides the value, so a nameless widget of a shared
  // field reports the same limit as the field itself. If the provider is not a text field, the
  // field's own limit is used.
  const auto* provider = dynamic_cast<const PDFInteractiveFormTextField*>(EditValueProvider());
  return (provider ? provider : this)->TextEditValue().MaxLen();
}

void PDFInteractiveFormTextField::SetMaxLen(int32_t value) {
  auto* provider = dynamic_cast<PDFInteractiveFormTextField*>(EditValueProvider());
  if (!provider) provider = this;
  PDFInteractiveFormTextFieldEditValue& editValue = provider->TextEditValue();
  // Returning early here keeps an unchanged limit from marking the document as changed.
  if (value == editValue.MaxLen()) return;
  editValue.SetMaxLen(value);
  DataChanged();
  // Sets the present text again after the new limit is stored, so that the limit can be applied to
  // a value that was there before it.
  SetExportEditValue(editValue.Text());
}

core::String PDFInteractiveFormTextField::AppearanceText() const {
  const core::String text = Text();
  // A password is drawn as one asterisk per UTF-16 unit, "abc" as "***", so the real text does not
  // get into the appearance stream. The stored value is not changed.
  if (InputType() == PDFTextFieldInputType::itPassword) return core::String(text.size(), u'*');
  return text;
}

void PDFInteractiveFormTextField::SetOwnFlag(uint32_t mask, bool value) {
  // Compares the flag's present state with the wanted one first, so setting a flag to what it
  // already is causes no change notice. With a mask of several bits, one set bit counts as set.
  if (((GetFlags() & mask) != 0) == value) return;
  SetFlag(mask, value);
}

void PDFInteractiveFormTextField::SetInputType(PDFTextFieldInputType type) {
  if (type == InputType()) return;
  const bool password = type == PDFTextFieldInputType::itPassword;
  // The flags that mark the kind of input exclude one another, so they are cleared together before
  // a new one is set. A password field also loses its multiline flag, since it is a single line.
  SetFlag(kFieldPassword | kFieldFileSelect | kFieldComb | kFieldRichText |
              (password ? kFieldMultiline : 0),
          false);
  if (password) SetFlag(kFieldPassword, true);
  // The kind of input changes what AppearanceText returns, so the drawn text has to be rebuilt
  // even though the value is the same.
  AppearanceChanged(true);
}

void PDFInteractiveFormTextField::SetMultiLine(bool value) {
  SetOwnFlag(kFieldMultiline, value);
}

void PDFInteractiveFormTextField::SetScrollable(bool value) {
  // The PDF flag is the negative of the property: scrolling is allowed while the flag is clear.
  // The spell check setter below inverts its flag in the same way.
  SetOwnFlag(kFieldDoNotScroll, !value);
}

void PDFInteractiveFormTextField::SetSpellCheck(bool value) {
  SetOwnFlag(kFieldDoNotSpellCheck, !value);
}

PDFWidgetAnnotation* PDFInteractiveFormTextField::Widget() const {
  // Narrows the base class's widget to the widget annotation class. The result is null both when
  // there is no widget and when it is of another class.
  return dynamic_cast<PDFWidgetAnnotation*>(PDFInteractiveFormField::Widget());
}

void PDFInteractiveFormTextField::WriteProperties(PDFWriterHelper& helper,
                                                  PDFWriterDictionary& dictionary) {
  PDFInteractiveFormField::WriteProperties(helper, dictionary);
  const int32_t maxLen = TextEditValue().MaxLen();
  const auto* parent = dynamic_cast<PDFInteractiveFormTextField*>(ParentField());
  // A limit equal to the parent's is left out, because ReadDictionary takes it from the parent
  // again. With a parent limit of 10, a kid with 10 writes nothing and a kid with 5 writes 5.
  if (maxLen != 0 && (!parent || parent->TextEditValue().MaxLen() != maxLen))
    dictionary.Add(u"MaxLen", maxLen);
}

// --- Choice field ------------------------------------------------------------------------

bool PDFInteractiveFormChoiceFieldEditValue::KeepsValuesOutsideOptions() const {
  // An editable combo box holds the text typed into it, which no option need export.
  const auto* field = dynamic_cast<const PDFInteractiveFormField*>(Parent());
  // Compares against both bits, because the edit flag counts only together with the combo flag. A
  // list box with the edit flag set is still held to its options.
  return field && (field->GetFlags() & (PDFInteractiveFormField::kCombo | kFieldEdit)) ==
                      (PDFInteractiveFormField::kCombo | kFieldEdit);
}

int32_t PDFInteractiveFormChoiceFieldEditValue::IndexOfExportValue(
    core::StringView exportValue) const {
  // Matches exactly, including case, and gives the first of several options with the same export
  // value. The field's own IndexOfExportValue ignores ASCII case, so the two can differ. A result
  // of -1 means the value belongs to no option.
  for (size_t i = 0; i < options_.size(); ++i)
    if (options_[i].ExportValue == exportValue) return static_cast<int32_t>(i);
  return -1;
}

void PDFInteractiveFormChoiceFieldEditValue::AddValue(core::StringView line) {
  PDFInteractiveFormCustomFieldEditValue::AddValue(line);
  // Keeps selectedIndexes_ parallel to the value list: entry i is the option of value i. Text
  // typed into an editable combo box gets -1, so an entry must be tested before it is used as an
  // index.
  selectedIndexes_.push_back(IndexOfExportValue(line));
}

void PDFInteractiveFormChoiceFieldEditValue::ClearValues() {
  PDFInteractiveFormCustomFieldEditValue::ClearValues();
  // Both lists have to be emptied together, or the indexes would refer to values that are gone.
  selectedIndexes_.clear();
}

void PDFInteractiveFormChoiceFieldEditValue::RecomputeSelectedIndexes() {
  // Needed after a change to the order or number of options, since the values stay while their
  // positions move. With exports a, b, c and values "c" and "x", the result is 2 and -1.
  selectedIndexes_.clear();
  for (const core::String& value : ValueList())
    selectedIndexes_.push_back(IndexOfExportValue(value));
}

void PDFInteractiveFormChoiceFieldEditValue::Sort() {
  // By the text shown, then by the value exported, both in the user's order without case.
  std::stable_sort(options_.begin(), options_.end(),
                   [](const PDFChoiceFieldValue& a, const PDFChoiceFieldValue& b) {
                     // The shown text decides and the export value breaks ties. Options equal in
                     // both keep their present order, because the sort is stable.
                     const int byValue = platform::text::CompareText(a.Value, b.Value);
                     if (byValue != 0) return byValue < 0;
                     return platform::text::CompareText(a.ExportValue, b.ExportValue) < 0;
                   });
  // Sorting moves the options without touching the values, so the old indexes would point at other
  // options.
  RecomputeSelectedIndexes();
}

int32_t PDFInteractiveFormChoiceFieldEditValue::AddItem(const PDFChoiceFieldValue& item) {
  // A value that may not be edited keeps its options, and -1 tells the caller that nothing was
  // added.
  if (!CanEdit()) return -1;
  options_.push_back(item);
  // Right for an unsorted list, where the new item stays last. Sorting may move it, so it is then
  // searched for by content, and of several equal items the last position is returned. Adding "b"
  // to a sorted "a", "c" gives 1.
  int32_t index = static_cast<int32_t>(options_.size()) - 1;
  if (Sorted()) {
    Sort();
    for (size_t i = 0; i < options_.size(); ++i)
      if (options_[i] == item) index = static_cast<int32_t>(i);
  }
  RecomputeSelectedIndexes();
  // The list now in memory is the one to save, even if reading "Opt" had failed before. The field
  // then writes its options itself.
  optionsIntact_ = true;
  SetModified();
  NotifyChanged();
  return index;
}

void PDFInteractiveFormChoiceFieldEditValue::InsertItem(int32_t index,
                                                        const PDFChoiceFieldValue& item) {
  if (!CanEdit()) return;
  // Out of range positions are moved to the nearest end, so -5 inserts at the front and 99
  // appends. In a sorted list the position has no lasting effect, because the sort follows.
  index = std::clamp(index, 0, static_cast<int32_t>(options_.size()));
  options_.insert(options_.begin() + index, item);
  if (Sorted()) Sort();
  RecomputeSelectedIndexes();
  optionsIntact_ = true;
  SetModified();
  NotifyChanged();
}

void PDFInteractiveFormChoiceFieldEditValue::MoveItem(int32_t currentIndex, int32_t newIndex) {
  const int32_t count = static_cast<int32_t>(options_.size());
  // Both positions must name existing options. Unlike InsertItem, a position out of range is
  // refused and not clamped.
  if (!CanEdit() || currentIndex < 0 || currentIndex >= count || newIndex < 0 || newIndex >= count)
    return;
  // The option is taken out before it is put back, so newIndex is its position in the finished
  // list. Moving 0 to 2 in A, B, C leaves B, C after the erase and gives B, C, A.
  PDFChoiceFieldValue item = std::move(options_[static_cast<size_t>(currentIndex)]);
  options_.erase(options_.begin() + currentIndex);
  options_.insert(options_.begin() + newIndex, std::move(item));
  if (Sorted()) Sort();
  RecomputeSelectedIndexes();
  optionsIntact_ = true;
  SetModified();
  NotifyChanged();
}

void PDFInteractiveFormChoiceFieldEditValue::DeleteItem(int32_t index) {
  if (!CanEdit() || index < 0 || index >= static_cast<int32_t>(options_.size())) return;
  options_.erase(options_.begin() + index);
  // The selected values that referred to the option go; the indexes after it move down.
  for (int32_t i = static_cast<int32_t>(selectedIndexes_.size()) - 1; i >= 0; --i) {
    int32_t& selected = selectedIndexes_[static_cast<size_t>(i)];
    if (selected == index) {
      // The value and its index go together, which keeps the two lists parallel.
      DeleteValue(i);
      selectedIndexes_.erase(selectedIndexes_.begin() + i);
    } else if (selected > index) {
      --selected;
    }
  }
  optionsIntact_ = true;
  SetModified();
  NotifyChanged();
}

void PDFInteractiveFormChoiceFieldEditValue::ClearItems() {
  if (!CanEdit()) return;
  // The values are cleared along with the options, including text in an editable combo box that
  // matched no option.
  ClearValues();
  options_.clear();
  optionsIntact_ = true;
  SetModified();
  NotifyChanged();
}

void PDFInteractiveFormChoiceFieldEditValue::ReadDictionary(PDFDictionary& dictionary) {
  options_.clear();
  // Stays false if a malformed option raises an exception below. IsFieldKey and WriteProperties
  // then leave "Opt" alone, so a half-read list is not written in place of the file's own.
  optionsIntact_ = false;
  if (PDFBase* value = Resolved(*this, dictionary.GetValue(u"Opt"));
      value && value->ObjectType() == PDFBaseType::Array) {
    auto* array = static_cast<PDFArray*>(value);
    for (int32_t i = 0; i < array->Count(); ++i) {
      PDFBase* element = Resolved(*this, array->Elements(i));
      if (!element) continue;
      if (element->ObjectType() == PDFBaseType::String) {
        const core::String text = static_cast<PDFString*>(element)->Text();
        // A plain string serves as both the exported and the shown text.
        options_.push_back({text, text});
      } else if (element->ObjectType() == PDFBaseType::Array) {
        auto* pair = static_cast<PDFArray*>(element);
        bool exportIsString = false, valueIsString = false;
        // An option given as an array needs two strings, first the export value and then the shown
        // text. Further elements are ignored, while a shorter array or one with other types makes
        // the list invalid.
        if (pair->Count() < 2) RaiseInvalidFormat();
        core::String exportValue = StringText(*this, pair->Elements(0), &exportIsString);
        core::String shown = StringText(*this, pair->Elements(1), &valueIsString);
        if (!exportIsString || !valueIsString) RaiseInvalidFormat();
        options_.push_back({std::move(exportValue), std::move(shown)});
      }
    }
  }
  optionsIntact_ = true;
  // Read after the options, because the filter below looks the values up in them.
  std::vector<core::String> values = ReadStringList(*this, dictionary, GetValueKey());
  // Several values in a field that takes one are contradictory, so none of them is kept, rather
  // than one being picked.
  if (!MultiSelect() && values.size() > 1) values.clear();
  // Drops values that no option exports, except in an editable combo box. With exports "a" and
  // "b", a stored "z" is removed. The default values are passed on without this filter.
  if (!KeepsValuesOutsideOptions())
    std::erase_if(values, [&](const core::String& v) { return IndexOfExportValue(v) < 0; });
  // The options keep the file's order.
  SetReadLists(ReadStringList(*this, dictionary, GetDefaultValueKey()), values);
}

Ref<PDFInteractiveFormCustomFieldEditValue> PDFInteractiveFormChoiceField::CreateEditValue() {
  return MakeRef<PDFInteractiveFormChoiceFieldEditValue>(this);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder>
PDFInteractiveFormChoiceField::CreateAppearanceBuilder() {
  PDFWidgetAnnotation* widget = Widget();
  if (!widget) return nullptr;
  return std::make_unique<PDFChoiceFieldAppearanceBuilder>(widget, this, WidgetBackground(widget),
                                                           FieldFontProvider(*this));
}

PDFInteractiveFormChoiceFieldEditValue& PDFInteractiveFormChoiceField::ChoiceEditValue() const {
  // Uses the edit value of the field that provides it, so fields sharing a value also share one
  // list of options. The field's own is the fallback when the provider is not a choice field,
  // which keeps the static cast valid.
  auto* provider = dynamic_cast<PDFInteractiveFormChoiceField*>(EditValueProvider());
  return static_cast<PDFInteractiveFormChoiceFieldEditValue&>(
      (provider ? provider : this)->OwnEditValue());
}

void PDFInteractiveFormChoiceField::ReadDictionary(PDFDictionary& dictionary) {
  // The top index only concerns scrolling, so a bad "TI" falls back to 0 and the rest of the field
  // is still read.
  try {
    topIndex_ = dictionary.GetInteger(u"TI", 0);
  } catch (const core::Exception&) {
    topIndex_ = 0;
  }
  PDFInteractiveFormField::ReadDictionary(dictionary);
}

bool PDFInteractiveFormChoiceField::IsFieldKey(core::StringView key) const {
  if (key == u"TI") return true;
  if (key != u"Opt" && key != u"I") return false;
  // "Opt" and "I" count as this field's keys only if it provides the value and its options were
  // read in full. WriteProperties applies the same condition, and the two must stay in step, or
  // the keys could be claimed and then not written.
  return EditValueProvider() == this && ChoiceEditValue().OptionsIntact();
}

void PDFInteractiveFormChoiceField::ItemsChanged() {
  // The edit value changes its own lists, but the field object has to be marked as changed and its
  // value change announced as well. The item methods below all end here for that reason.
  DataChanged();
  EditValueChanged();
}

int32_t PDFInteractiveFormChoiceField::AddItem(const PDFChoiceFieldValue& item) {
  const int32_t index = ChoiceEditValue().AddItem(item);
  ItemsChanged();
  return index;
}

void PDFInteractiveFormChoiceField::InsertItem(int32_t index, const PDFChoiceFieldValue& item) {
  ChoiceEditValue().InsertItem(index, item);
  ItemsChanged();
}

void PDFInteractiveFormChoiceField::MoveItem(int32_t currentIndex, int32_t newIndex) {
  ChoiceEditValue().MoveItem(currentIndex, newIndex);
  ItemsChanged();
}

void PDFInteractiveFormChoiceField::DeleteItem(int32_t index) {
  ChoiceEditValue().DeleteItem(index);
  ItemsChanged();
}

void PDFInteractiveFormChoiceField::ClearItems() {
  ChoiceEditValue().ClearItems();
  ItemsChanged();
}

int32_t PDFInteractiveFormChoiceField::IndexOf(core::StringView value) const {
  const PDFChoiceFieldValueList& items = Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (EqualsAsciiIgnoreCase(items[i].Value, value)) return static_cast<int32_t>(i);
  return -1;
}

int32_t PDFInteractiveFormChoiceField::IndexOf(const PDFChoiceFieldValue& value) const {
  const PDFChoiceFieldValueList& items = Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (EqualsAsciiIgnoreCase(items[i].Value, value.Value) &&
        EqualsAsciiIgnoreCase(items[i].ExportValue, value.ExportValue))
      return static_cast<int32_t>(i);
  return -1;
}

int32_t PDFInteractiveFormChoiceField::IndexOfExportValue(core::StringView value) const {
  const PDFChoiceFieldValueList& items = Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (EqualsAsciiIgnoreCase(items[i].ExportValue, value)) return static_cast<int32_t>(i);
  return -1;
}

void PDFInteractiveFormChoiceField::SetTopIndex(int32_t value) {
  if (value == topIndex_) return;
  topIndex_ = value;
  DataChanged();
}

void PDFInteractiveFormChoiceField::SetCommitOnSelectionChange(bool value) {
  if (value != CommitOnSelectionChange()) SetFlag(kFieldCommitOnSelChange, value);
}

void PDFInteractiveFormChoiceField::SetEditable(bool value) {
  if (value != Editable()) SetFlag(kFieldEdit, value);
}

void PDFInteractiveFormChoiceField::SetSpellCheck(bool value) {
  if (value != SpellCheck()) SetFlag(kFieldDoNotSpellCheck, !value);
}

PDFWidgetAnnotation* PDFInteractiveFormChoiceField::Widget() const {
  return dynamic_cast<PDFWidgetAnnotation*>(PDFInteractiveFormField::Widget());
}

void PDFInteractiveFormChoiceField::WriteProperties(PDFWriterHelper& helper,
                                                    PDFWriterDictionary& dictionary) {
  PDFInteractiveFormField::WriteProperties(helper, dictionary);
  // Zero is what a missing "TI" reads as, so it is left out.
  if (topIndex_ != 0) dictionary.Add(u"TI", topIndex_);
  // The options and selected indexes of the field that holds them.
  if (EditValueProvider() != this || !ChoiceEditValue().OptionsIntact()) return;
  const auto& editValue = static_cast<PDFInteractiveFormChoiceFieldEditValue&>(OwnEditValue());
  if (!editValue.Options().empty()) {
    Ref<PDFWriterArray> options = helper.CreateArray();
    for (const PDFChoiceFieldValue& option : editValue.Options()) {
      // An option whose two texts are the same is written as one string, the form that
      // ReadDictionary expands to both. The others become a pair with the export value first, in
      // the order it is read.
      if (option.ExportValue == option.Value) {
        options->Add(option.Value);
        continue;
      }
      Ref<PDFArray> pair = MakeRef<PDFArray>();
      pair->Add(option.ExportValue);
      pair->Add(option.Value);
      options->Add(pair.get());
    }
    dictionary.Add(u"Opt", options.get());
  }
  // Entries of -1 stand for values outside the options and have no place in "I". Selected indexes
  // 2 and -1 write just 2, and if nothing remains the key is left out.
  Ref<PDFWriterArray> indexes = helper.CreateArray();
  for (int32_t index : editValue.SelectedIndexes())
    if (index >= 0) indexes->Add(index);
  if (indexes->Count() > 0) dictionary.Add(u"I", indexes.get());
}

// --- Button field ------------------------------------------------------------------------

PDFInteractiveFormButtonFieldEditValue::PDFInteractiveFormButtonFieldEditValue(PDFObject* parent)
    : PDFInteractiveFormCustomFieldEditValue(parent) {
  // Starts a button with the default "Off" and no value, which is the same state that
  // ReadDictionary gives when both keys are missing.
  SetReadLists({u"Off"}, {});
}

void PDFInteractiveFormButtonFieldEditValue::ReadDictionary(PDFDictionary& dictionary) {
  // A button's states are names (a string is taken too).
  const auto read = [&](core::StringView key, core::StringView fallback) {
    // Stays empty if the key cannot be read as text, so a wrong type is treated like a missing key
    // and takes the fallback.
    core::String value;
    try {
      value = dictionary.GetString(key);
    } catch (const core::Exception&) {
    }
    std::vector<core::String> lines;
    if (!value.empty())
      lines.push_back(value);
    else if (!fallback.empty())
      lines.emplace_back(fallback);
    return lines;
  };
  // Defaults come first and values second. A missing default becomes "Off", but a missing value
  // stays an empty list, so an unset button can be told from one set to "Off".
  SetReadLists(read(GetDefaultValueKey(), u"Off"), read(GetValueKey(), {}));
}

void PDFInteractiveFormButtonFieldEditValue::WriteValues(PDFWriterDictionary& dictionary) const {
  if (!ValueList().empty()) dictionary.AddName(GetValueKey(), Text());
  const core::String defaultText = DefaultText();
  // "Off" is left out because ReadDictionary supplies it when the key is missing. States are
  // written as names, not as strings, to match the names of the appearances.
  if (!defaultText.empty() && defaultText != u"Off")
    dictionary.AddName(GetDefaultValueKey(), defaultText);
}

Ref<PDFInteractiveFormCustomFieldEditValue> PDFInteractiveFormButtonField::CreateEditValue() {
  return MakeRef<PDFInteractiveFormButtonFieldEditValue>(this);
}

PDFWidgetAnnotation* PDFInteractiveFormButtonField::Widget() const {
  return dynamic_cast<PDFWidgetAnnotation*>(PDFInteractiveFormField::Widget());
}

core::String PDFInteractiveFormButtonField::OnStateName() const {
  // A field with a widget of its own answers from it at once, even with an empty name. The search
  // below is for fields whose widgets hang under their kids.
  if (PDFWidgetAnnotation* widget = Widget()) return widget->GetOnAppearanceName();
  // Each level's kids in order, before their kids.
  std::vector<const PDFInteractiveFormField*> level{this};
  // The limit of 64 levels ends the search even if damaged kids form a loop.
  for (int32_t depth = 0; !level.empty() && depth < 64; ++depth) {
    std::vector<const PDFInteractiveFormField*> next;
    for (const PDFInteractiveFormField* field : level) {
      PDFInteractiveFormFieldCollection* kids = field->Kids();
      for (int32_t i = 0; kids && i < kids->Count(); ++i) {
        PDFInteractiveFormField* kid = kids->Items(i);
        if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(kid->Widget())) {
          core::String name = widget->GetOnAppearanceName();
          if (!name.empty()) return name;
        }
        next.push_back(kid);
      }
    }
    level = std::move(next);
  }
  // No widget below has a name for its on state, so the off name is returned.
  return OffStateName();
}

core::String PDFInteractiveFormButtonField::Value() const {
  const auto* provider = dynamic_cast<const PDFInteractiveFormButtonField*>(EditValueProvider());
  if (!provider) provider = this;
  // Maps the state to the text that "Opt" gives for it. With widget states "0" and "1" and the
  // list "Red", "Blue", a state of "1" gives "Blue". This lets several widgets have plain state
  // names and still export readable values.
  const core::String state = State();
  PDFInteractiveFormFieldCollection* kids = provider->Kids();
  // The list is matched to the kids by position, so it is used only if the counts agree. Kids
  // added or removed after reading would otherwise shift the texts to the wrong widgets.
  if (kids && kids->Count() > 0 &&
      provider->kidStateList_.size() == static_cast<size_t>(kids->Count())) {
    for (int32_t i = 0; i < kids->Count(); ++i) {
      auto* widget = dynamic_cast<PDFWidgetAnnotation*>(kids->Items(i)->Widget());
      if (widget && widget->GetStateAppearanceName() == state)
        return provider->kidStateList_[static_cast<size_t>(i)];
    }
  }
  return state.empty() ? OffStateName() : state;
}

void PDFInteractiveFormButtonField::SetRadiosInUnison(bool value) {
  if (value != RadiosInUnison()) SetFlag(kFieldRadiosInUnison, value);
}

void PDFInteractiveFormButtonField::SetToggleToOff(bool value) {
  if (value != ToggleToOff()) SetFlag(kFieldNoToggleToOff, !value);
}

void PDFInteractiveFormButtonField::SetEditValue(core::StringView text) {
  // A read-only value stays, and so do the states its widgets show.
  if (!GetEditValue().CanEdit()) return;
  // An empty text means the off state, so clearing a button and switching it off are the same
  // thing.
  core::String state = text.empty() ? OffStateName() : core::String(text);
  if (EqualsAsciiIgnoreCase(State(), state)) return;
  if (PDFWidgetAnnotation* widget = Widget()) widget->SetAppearanceName(state);
  // The kids come from the field that provides the value, so setting one widget of a group also
  // updates the others.
  PDFInteractiveFormFieldCollection* kids = EditValueProvider()->Kids();
  if (kids && kids->Count() > 0) {
    // A state that no kid accepts would leave the group with a value but nothing shown, so it is
    // replaced by the off state. This has to be settled before the widgets are changed in the loop
    // below.
    if (state != OffStateName()) {
      bool found = false;
      for (int32_t i = 0; i < kids->Count() && !found; ++i)
        found = kids->Items(i)->IsStateName(state);
      if (!found) state = OffStateName();
    }
    for (int32_t i = 0; i < kids->Count(); ++i) {
      PDFInteractiveFormField* kid = kids->Items(i);
      // Each kid shows the new state if it is one of its own and goes off otherwise. Choosing "B"
      // in a group of "A" and "B" switches "A" off, which is what makes radio buttons exclusive.
      if (PDFCustomAnnotation* widget = kid->Widget())
        widget->SetAppearanceName(kid->IsStateName(state) ? state : OffStateName());
      // A named kid holds a value of its own; a nameless one shows this one's.
      if (auto* button = dynamic_cast<PDFInteractiveFormButtonField*>(kid);
          button && button->EditValueProvider() == button)
        button->OwnEditValue().SetExportValue(state);
    }
  }
  // Called last, with the state the kids were given, so that the stored value and the widgets
  // agree.
  PDFInteractiveFormField::SetEditValue(state);
}

void PDFInteractiveFormButtonField::ResetEditValue() {
  // A push button keeps no state, so there is nothing to put back to a default.
  if (IsPushButton()) return;
  PDFInteractiveFormField::ResetEditValue();
}

// Has to run after the kids are read, because it matches "Opt" to them by position and looks at
// their widgets' states. The list is cleared first, so nothing from an earlier read remains.
void PDFInteractiveFormButtonField::ReadAfterKids(PDFDictionary& dictionary) {
  kidStateList_.clear();
  if (IsPushButton()) return;
  PDFBase* value = Resolved(*this, dictionary.GetValue(u"Opt"));
  if (!value || value->ObjectType() != PDFBaseType::Array) return;
  auto* options = static_cast<PDFArray*>(value);
  PDFInteractiveFormFieldCollection* kids = Kids();
  // Without kids there is nothing to match, so the texts are stored as they are and
  // WriteProperties can write them back.
  if (!kids || kids->Count() == 0) {
    for (int32_t i = 0; i < options->Count(); ++i)
      kidStateList_.push_back(StringText(*this, options->Elements(i)));
    return;
  }
  // Each kid needs an entry. Extra entries are allowed, but the loop below stops at the last kid
  // and does not store them.
  if (options->Count() < kids->Count()) RaiseInvalidFormat();
  const core::String state = OwnEditValue().Text();
  const core::String defaultState = OwnEditValue().DefaultText();
  bool matched = false;
  for (int32_t i = 0; i < kids->Count(); ++i) {
    kidStateList_.push_back(StringText(*this, options->Elements(i)));
    PDFCustomAnnotation* widget = kids->Items(i)->Widget();
    const core::String kidState = widget ? widget->AppearanceName() : core::String();
    // A kid counts as a match if it shows the field's value, or if the field has no value. With a
    // default present, its widget must also have an appearance of that name.
    if (!state.empty() && state != kidState) continue;
    if (defaultState.empty()) {
      matched = true;
    } else if (PDFAnnotationAppearances* appearances = widget ? widget->Appearance() : nullptr) {
      const std::vector<core::String> names = appearances->Names();
      matched = matched || std::find(names.begin(), names.end(), defaultState) != names.end();
    }
  }
  if (matched) return;
  // The value fits none of the kids, so the first widget that is switched on decides. With a value
  // of "2" and widgets showing "Off" and "1", the value becomes "1". If none is on, the value read
  // stays.
  for (int32_t i = 0; i < kids->Count(); ++i) {
    PDFCustomAnnotation* widget = kids->Items(i)->Widget();
    const core::String kidState = widget ? widget->AppearanceName() : core::String();
    if (kidState.empty() || kidState == OffStateName()) continue;
    OwnEditValue().SetReadLists(OwnEditValue().DefaultValueList(), {kidState});
    break;
  }
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFInteractiveFormButtonField::CreateButtonBuilder(
    bool checked) {
  PDFWidgetAnnotation* widget = Widget();
  if (!widget) return nullptr;
  // The mark in the text colour of the default appearance (0x00BBGGRR).
  const PlatformColor c = TextState().FontColor();
  const PDFColor foreColor(
      {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0});
  return std::make_unique<PDFButtonFieldAppearanceBuilder>(widget, this, widget->ButtonStyle(),
                                                           foreColor, checked, IsRadioButton(),
                                                           WidgetBackground(widget));
}

std::unique_ptr<PDFAnnotationAppearanceBuilder>
PDFInteractiveFormButtonField::CreateAppearanceBuilder() {
  PDFWidgetAnnotation* widget = Widget();
  if (!widget) return nullptr;
  // A push button shows a caption and not an on or off mark, so it has its own builder and needs
  // the font provider.
  if (IsPushButton())
    return std::make_unique<PDFPushButtonFieldAppearanceBuilder>(widget, this,
                                                                 FieldFontProvider(*this));
  const core::String& state = widget->AppearanceName();
  // Both an empty state name and the off name mean unchecked. Other names mean checked, whatever
  // the on state is called.
  return CreateButtonBuilder(!state.empty() && state != OffStateName());
}

void PDFInteractiveFormButtonField::BuildStateAppearances(PDFInteractiveFormButtonField& field) {
  PDFWidgetAnnotation* widget = field.Widget();
  if (!widget) return;
  core::String on = widget->GetOnAppearanceName();
  // The on appearance needs a name different from the off one, or the two would be stored under
  // the same name. "Yes" is used when the widget has none.
  if (on.empty() || on == OffStateName()) on = u"Yes";
  const struct {
    PDFAnnotationAppearanceState state;
    bool checked;
  } states[] = {{PDFAnnotationAppearanceState::asNormal, true},
                {PDFAnnotationAppearanceState::asNormal, false},
                {PDFAnnotationAppearanceState::asDown, true},
                {PDFAnnotationAppearanceState::asDown, false}};
  // Draws the on and off marks for both the normal and the pressed look, four forms in all, so a
  // viewer can switch states by name without drawing again.
  for (const auto& s : states)
    if (std::unique_ptr<PDFAnnotationAppearanceBuilder> builder =
            field.CreateButtonBuilder(s.checked))
      field.BuildAppearanceForm(*builder, s.state, s.checked ? on : OffStateName());
}

void PDFInteractiveFormButtonField::UpdateAppearance(bool force) {
  switch (FieldType()) {
    case PDFInteractiveFormFieldType::ftPushButton:
      // A push button has a single appearance, so the state name is empty.
      BuildAppearance(PDFAnnotationAppearanceState::asNormal, {});
      break;
    case PDFInteractiveFormFieldType::ftCheckBox:
      BuildStateAppearances(*this);
      break;
    default:
      // A radio button's states are drawn when forced (the form base walks the kids).
      if (force && Widget()) BuildStateAppearances(*this);
      break;
  }
}

void PDFInteractiveFormButtonField::WriteProperties(PDFWriterHelper& helper,
                                                    PDFWriterDictionary& dictionary) {
  PDFInteractiveFormField::WriteProperties(helper, dictionary);
  // An empty list means there was no usable "Opt", so the key is not written. This holds for push
  // buttons too, whose list ReadAfterKids leaves empty.
  if (kidStateList_.empty()) return;
  Ref<PDFWriterArray> options = helper.CreateArray();
  for (const core::String& state : kidStateList_) options->Add(core::String(state));
  dictionary.Add(u"Opt", options.get());
}

// --- Signature field ---------------------------------------------------------------------

Ref<PDFSignatureFieldLock> PDFSignatureFieldLock::Parse(PDFObject* parent,
                                                        PDFDictionary* dictionary) {
  // No dictionary means no lock, which callers have to tell from a lock over all fields.
  if (!dictionary) return nullptr;
  Ref<PDFSignatureFieldLock> lock = MakeRef<PDFSignatureFieldLock>(parent);
  lock->Read(dictionary);
  return lock;
}

void PDFSignatureFieldLock::ReadDictionary(PDFDictionary& dictionary) {
  // Resets to all fields before reading, so a missing or unknown "Action" locks everything rather
  // than nothing, and a second read keeps nothing from the first.
  range_ = PDFSignatureFieldLockRange::lrAll;
  fieldNames_.clear();
  PDFBase* action = Resolved(*this, dictionary.GetValue(u"Action"));
  if (action &&
      (action->ObjectType() == PDFBaseType::Name || action->ObjectType() == PDFBaseType::String)) {
    const core::String& name = static_cast<PDFString*>(action)->Value();
    if (name == u"Include") range_ = PDFSignatureFieldLockRange::lrInclude;
    if (name == u"Exclude") range_ = PDFSignatureFieldLockRange::lrExclude;
  } else if (action && action->ObjectType() == PDFBaseType::Integer) {
    // Ordinals outside 0 to 2 name no range: they read as all fields.
    const int32_t ordinal = static_cast<PDFInteger*>(action)->Value();
    if (ordinal == 1) range_ = PDFSignatureFieldLockRange::lrInclude;
    if (ordinal == 2) range_ = PDFSignatureFieldLockRange::lrExclude;
  }
  // The names have a meaning only for an include or exclude lock. With all fields locked, "Fields"
  // is ignored and the list stays empty.
  if (range_ != PDFSignatureFieldLockRange::lrAll)
    fieldNames_ = ReadStringList(*this, dictionary, u"Fields");
}

void PDFSignatureFieldLock::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  dictionary.AddName(u"Type", u"SigFieldLock");
  // Writes the action as a name even if it was read from a string or a number, so an integer 1
  // goes back as "Include".
  dictionary.AddName(u"Action", range_ == PDFSignatureFieldLockRange::lrInclude   ? u"Include"
                                : range_ == PDFSignatureFieldLockRange::lrExclude ? u"Exclude"
                                                                                  : u"All");
  if (fieldNames_.empty()) return;
  Ref<PDFWriterArray> names = helper.CreateArray();
  for (const core::String& name : fieldNames_) names->Add(core::String(name));
  dictionary.Add(u"Fields", names.get());
}

Ref<PDFInteractiveFormSignatureField> PDFInteractiveFormSignatureField::Create(
    PDFInteractiveForm& form, const PDFSignatureFieldInfo& info, PDFWidgetAnnotation* widget,
    int32_t contentsLength) {
  // The field is named with a new GUID, so it does not clash with a field already in the form.
  Ref<PDFInteractiveFormSignatureField> field =
      PDFInteractiveFormField::Create<PDFInteractiveFormSignatureField>(
          form, PDFUtils::GenerateGUID(), widget);
  field->info_ = info;
  field->signature_ = PDFSignature::Create(field.get(), info, contentsLength);
  // Marks the signature as already present. Otherwise the first call of Signature() would try to
  // parse it from the dictionary and could replace the new one.
  field->signatureRead_ = true;
  // Tells viewers that the form holds signatures and that changes must be appended, since
  // rewriting the signed bytes would make a signature invalid.
  form.SetSignatureFlags(PDFSignatureFlags::SignaturesExist | PDFSignatureFlags::AppendOnly);
  return field;
}

void PDFInteractiveFormSignatureField::SetLock(Ref<PDFSignatureFieldLock> lock) {
  // The field takes a share in the lock, and a null lock removes it. WriteProperties then leaves
  // "Lock" out.
  lock_ = std::move(lock);
  DataChanged();
}

PDFSignature* PDFInteractiveFormSignatureField::Signature() {
  // The signature is parsed on first use, and the flag is set before the attempt. A missing or
  // unreadable signature is therefore remembered as null and not parsed again until the field is
  // read anew.
  if (signatureRead_) return signature_.get();
  signatureRead_ = true;
  PDFDictionary* dictionary = Dictionary();
  if (!dictionary) return nullptr;
  try {
    PDFBase* value = Resolved(*this, dictionary->GetValue(u"V"));
    // A signed field holds a dictionary in "V". A field still waiting for its signature has none,
    // which is a normal case and gives null.
    if (!value || value->ObjectType() != PDFBaseType::Dictionary) return nullptr;
    // Transform methods over the document name the catalog.
    int32_t catalogNumber = -1;
    if (auto* catalog = dynamic_cast<PDFCatalog*>(Form() ? Form()->Parent() : nullptr);
        catalog && catalog->Dictionary())
      catalogNumber = catalog->Dictionary()->Number();
    signature_ = PDFSignature::Parse(this, static_cast<PDFDictionary*>(value), catalogNumber);
  } catch (const core::Exception&) {
    // A signature that cannot be parsed is reported as none, so a damaged one does not stop
    // callers that go through the fields.
    signature_ = nullptr;
  }
  return signature_.get();
}

void PDFInteractiveFormSignatureField::ReadDictionary(PDFDictionary& dictionary) {
  PDFInteractiveFormField::ReadDictionary(dictionary);
  signature_ = nullptr;
  // Makes the next call of Signature() parse again, as the old object belonged to the dictionary
  // read before.
  signatureRead_ = false;
  lock_ = nullptr;
  try {
    PDFBase* lock = Resolved(*this, dictionary.GetValue(u"Lock"));
    if (lock && lock->ObjectType() == PDFBaseType::Dictionary)
      lock_ = PDFSignatureFieldLock::Parse(this, static_cast<PDFDictionary*>(lock));
  } catch (const core::Exception&) {
    // A lock that cannot be read goes back as read.
    lock_ = nullptr;
  }
}

void PDFInteractiveFormSignatureField::WriteProperties(PDFWriterHelper& helper,
                                                       PDFWriterDictionary& dictionary) {
  PDFInteractiveFormField::WriteProperties(helper, dictionary);
  // The lock is written as an object of its own and referred to from the field.
  if (lock_) dictionary.AddReference(u"Lock", static_cast<PDFObject*>(lock_.get()));
  // A new signature is written with its reserved gaps; a read one goes back as read.
  if (signature_ && signature_->ContentsLength() > 0)
    dictionary.AddReference(u"V", static_cast<PDFObject*>(signature_.get()));
}

void RegisterInteractiveFormFieldClasses() {
  // Registration runs once per process even when several threads call this together, and later
  // calls return at once. It has to happen before forms are read, because the factory finds the
  // class by the field type names "Tx", "Ch", "Btn" and "Sig".
  static std::once_flag once;
  std::call_once(once, [] {
    PDFObjectFactory().Register(u"Tx", &CreateInteractiveFormField<PDFInteractiveFormTextField>);
    PDFObjectFactory().Register(u"Ch", &CreateInteractiveFormField<PDFInteractiveFormChoiceField>);
    PDFObjectFactory().Register(u"Btn", &CreateInteractiveFormField<PDFInteractiveFormButtonField>);
    PDFObjectFactory().Register(u"Sig",
                                &CreateInteractiveFormField<PDFInteractiveFormSignatureField>);
  });
}

}  // namespace qv::pdf
