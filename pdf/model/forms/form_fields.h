// The typed fields of the form that the form base creates: text fields ("Tx"), choice
// fields ("Ch": list and combo boxes), buttons ("Btn": push buttons, check boxes, radio
// groups) and signature fields ("Sig") with their locks.
#pragma once

#include <vector>

#include "pdf/model/forms/form_base.h"
#include "pdf/model/forms/signatures.h"
#include "pdf/model/security_options.h"

namespace qv::pdf {

class IPDFFontProvider;

// The "Ff" bits of the typed fields.
inline constexpr uint32_t kFieldMultiline = 0x1000;
inline constexpr uint32_t kFieldPassword = 0x2000;
inline constexpr uint32_t kFieldNoToggleToOff = 0x4000;
inline constexpr uint32_t kFieldEdit = 0x40000;
inline constexpr uint32_t kFieldFileSelect = 0x100000;
inline constexpr uint32_t kFieldDoNotSpellCheck = 0x400000;
inline constexpr uint32_t kFieldDoNotScroll = 0x800000;
inline constexpr uint32_t kFieldComb = 0x1000000;
inline constexpr uint32_t kFieldRichText = 0x2000000;
inline constexpr uint32_t kFieldRadiosInUnison = 0x2000000;
inline constexpr uint32_t kFieldCommitOnSelChange = 0x4000000;

enum class PDFTextFieldInputType : uint8_t { itPlainText, itPassword };

// A text field's value: cut to "MaxLen" characters when that is above 0. Several lines
// are one text string with line breaks.
class PDFInteractiveFormTextFieldEditValue : public PDFInteractiveFormCustomFieldEditValue {
 public:
  using PDFInteractiveFormCustomFieldEditValue::PDFInteractiveFormCustomFieldEditValue;
  int32_t MaxLen() const { return maxLen_; }
  void SetMaxLen(int32_t value) { maxLen_ = value < 0 ? 0 : value; }
  void WriteValues(PDFWriterDictionary& dictionary) const override;

 protected:
  core::String TransformValue(core::StringView text) const override;

 private:
  int32_t maxLen_ = 0;
};

class PDFInteractiveFormTextField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  core::String GetTypeName() const override { return u"Tx"; }
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftText;
  }
  core::String Text() const { return GetEditValue().Text(); }
  void SetText(core::StringView text) { SetEditValue(text); }
  core::String DefaultText() const { return GetEditValue().DefaultText(); }
  void SetDefaultText(core::StringView text) { GetEditValue().SetDefaultText(text); }
  // One "*" per character for a password field, else the text.
  core::String AppearanceText() const;
  int32_t MaxLen() const;
  // A new limit re-applies the text, so a smaller one cuts it at once.
  void SetMaxLen(int32_t value);
  PDFTextFieldInputType InputType() const {
    return (GetFlags() & kFieldPassword) != 0 ? PDFTextFieldInputType::itPassword
                                              : PDFTextFieldInputType::itPlainText;
  }
  void SetInputType(PDFTextFieldInputType type);
  bool MultiLine() const { return (GetFlags() & kFieldMultiline) != 0; }
  void SetMultiLine(bool value);
  bool Scrollable() const { return (GetFlags() & kFieldDoNotScroll) == 0; }
  void SetScrollable(bool value);
  bool SpellCheck() const { return (GetFlags() & kFieldDoNotSpellCheck) == 0; }
  void SetSpellCheck(bool value);
  PDFWidgetAnnotation* Widget() const;

 protected:
  Ref<PDFInteractiveFormCustomFieldEditValue> CreateEditValue() override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  bool IsFieldKey(core::StringView key) const override { return key == u"MaxLen"; }

 private:
  PDFInteractiveFormTextFieldEditValue& TextEditValue() const;
  void SetOwnFlag(uint32_t mask, bool value);
};

// An option of a choice field: the value exported and the text shown.
struct PDFChoiceFieldValue {
  core::String ExportValue;
  core::String Value;
  bool operator==(const PDFChoiceFieldValue&) const = default;
};
using PDFChoiceFieldValueList = std::vector<PDFChoiceFieldValue>;

// A choice field's value: the options ("Opt") and, for each selected value, the index of
// the option exporting it (-1 for a text typed into an editable combo box).
class PDFInteractiveFormChoiceFieldEditValue : public PDFInteractiveFormCustomFieldEditValue {
 public:
  using PDFInteractiveFormCustomFieldEditValue::PDFInteractiveFormCustomFieldEditValue;
  const PDFChoiceFieldValueList& Options() const { return options_; }
  const std::vector<int32_t>& SelectedIndexes() const { return selectedIndexes_; }

  // Item changes do nothing while the value cannot be edited; AddItem then gives -1.
  int32_t AddItem(const PDFChoiceFieldValue& item);
  void InsertItem(int32_t index, const PDFChoiceFieldValue& item);
  void MoveItem(int32_t currentIndex, int32_t newIndex);
  // Also drops the selected values exporting the option; higher indexes move down.
  void DeleteItem(int32_t index);
  void ClearItems();
  int32_t IndexOfExportValue(core::StringView exportValue) const;
  // False when "Opt" could not be read whole: it then goes back as read, until the
  // items are changed.
  bool OptionsIntact() const { return optionsIntact_; }

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  void AddValue(core::StringView line) override;
  void ClearValues() override;
  void Sort() override;

 private:
  bool KeepsValuesOutsideOptions() const;
  void RecomputeSelectedIndexes();

  PDFChoiceFieldValueList options_;
  std::vector<int32_t> selectedIndexes_;
  bool optionsIntact_ = true;
};

class PDFInteractiveFormChoiceField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  core::String GetTypeName() const override { return u"Ch"; }
  PDFInteractiveFormFieldType FieldType() const override {
    return IsComboBox() ? PDFInteractiveFormFieldType::ftComboBox
                        : PDFInteractiveFormFieldType::ftListBox;
  }
  const PDFChoiceFieldValueList& Items() const { return ChoiceEditValue().Options(); }
  int32_t AddItem(const PDFChoiceFieldValue& item);
  void InsertItem(int32_t index, const PDFChoiceFieldValue& item);
  void MoveItem(int32_t currentIndex, int32_t newIndex);
  void DeleteItem(int32_t index);
  void ClearItems();
  // The first option showing the text, or the first equal to the record, or the first
  // exporting the value: ASCII letters compared without case; -1 when none.
  int32_t IndexOf(core::StringView value) const;
  int32_t IndexOf(const PDFChoiceFieldValue& value) const;
  int32_t IndexOfExportValue(core::StringView value) const;
  const std::vector<core::String>& SelectedValues() const { return GetEditValue().ValueList(); }
  const std::vector<int32_t>& SelectedIndexes() const {
    return ChoiceEditValue().SelectedIndexes();
  }
  int32_t TopIndex() const { return topIndex_; }
  void SetTopIndex(int32_t value);
  bool CommitOnSelectionChange() const { return (GetFlags() & kFieldCommitOnSelChange) != 0; }
  void SetCommitOnSelectionChange(bool value);
  bool Editable() const { return (GetFlags() & kFieldEdit) != 0; }
  void SetEditable(bool value);
  bool SpellCheck() const { return (GetFlags() & kFieldDoNotSpellCheck) == 0; }
  void SetSpellCheck(bool value);
  PDFWidgetAnnotation* Widget() const;

 protected:
  Ref<PDFInteractiveFormCustomFieldEditValue> CreateEditValue() override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  bool IsFieldKey(core::StringView key) const override;

 private:
  PDFInteractiveFormChoiceFieldEditValue& ChoiceEditValue() const;
  void ItemsChanged();

  int32_t topIndex_ = 0;
};

// A button's value: a state name, "Off" by default, read and written as a name.
class PDFInteractiveFormButtonFieldEditValue : public PDFInteractiveFormCustomFieldEditValue {
 public:
  explicit PDFInteractiveFormButtonFieldEditValue(PDFObject* parent);
  void WriteValues(PDFWriterDictionary& dictionary) const override;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
};

class PDFInteractiveFormButtonField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  core::String GetTypeName() const override { return u"Btn"; }
  PDFInteractiveFormFieldType FieldType() const override {
    return IsPushButton()    ? PDFInteractiveFormFieldType::ftPushButton
           : IsRadioButton() ? PDFInteractiveFormFieldType::ftRadioGroup
                             : PDFInteractiveFormFieldType::ftCheckBox;
  }
  static core::String OffStateName() { return u"Off"; }
  // The own widget's on state; else the first found among the kids' widgets, level by
  // level; "Off" when none.
  core::String OnStateName() const;
  core::String State() const { return GetEditValue().Text(); }
  void SetState(core::StringView state) { SetEditValue(state); }
  core::String DefaultState() const { return GetEditValue().DefaultText(); }
  // The export value ("Opt") of the kid showing the state; else the state, "Off" when
  // empty.
  core::String Value() const;
  // The export values of the kids, from "Opt".
  const std::vector<core::String>& KidStateList() const { return kidStateList_; }
  bool RadiosInUnison() const { return (GetFlags() & kFieldRadiosInUnison) != 0; }
  void SetRadiosInUnison(bool value);
  bool ToggleToOff() const { return (GetFlags() & kFieldNoToggleToOff) == 0; }
  void SetToggleToOff(bool value);
  PDFWidgetAnnotation* Widget() const;

  // The state goes to the widgets: a kid without a form of that name shows "Off"; a name
  // no kid has sets the group to "Off".
  void SetEditValue(core::StringView text) override;
  void SetExportEditValue(core::StringView text) override { SetEditValue(text); }
  // Not for a push button.
  void ResetEditValue() override;
  void UpdateAppearance(bool force) override;

 protected:
  Ref<PDFInteractiveFormCustomFieldEditValue> CreateEditValue() override;
  // A push button's builder, or a check mark's for the state the widget shows.
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
  void ReadAfterKids(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  bool IsFieldKey(core::StringView key) const override { return key == u"Opt"; }
  bool UseDefaultAppearance() const override { return IsPushButton(); }

 private:
  void BuildStateAppearances(PDFInteractiveFormButtonField& field);
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateButtonBuilder(bool checked);

  std::vector<core::String> kidStateList_;
};

enum class PDFSignatureFieldLockRange : uint8_t { lrAll, lrInclude, lrExclude };

// The fields a signature locks ("Lock").
class PDFSignatureFieldLock : public PDFObject {
 public:
  using PDFObject::PDFObject;
  // Null for a null dictionary.
  static Ref<PDFSignatureFieldLock> Parse(PDFObject* parent, PDFDictionary* dictionary);
  const std::vector<core::String>& FieldNames() const { return fieldNames_; }
  void SetFieldNames(std::vector<core::String> names) { fieldNames_ = std::move(names); }
  PDFSignatureFieldLockRange Range() const { return range_; }
  void SetRange(PDFSignatureFieldLockRange range) { range_ = range; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  std::vector<core::String> fieldNames_;
  PDFSignatureFieldLockRange range_ = PDFSignatureFieldLockRange::lrAll;
};

// A signature field. One made for signing is named by a new GUID and marks the form as
// holding signatures that are only to be appended to.
class PDFInteractiveFormSignatureField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  core::String GetTypeName() const override { return u"Sig"; }
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftSignature;
  }
  // A field for signing on save with a new signature (see PDFSignature::Create).
  static Ref<PDFInteractiveFormSignatureField> Create(PDFInteractiveForm& form,
                                                      const PDFSignatureFieldInfo& info,
                                                      PDFWidgetAnnotation* widget,
                                                      int32_t contentsLength = 0);
  // The signing request the field was made for; empty for a field read from a file.
  const PDFSignatureFieldInfo& SignatureInfo() const { return info_; }
  // The new signature, or the one "V" holds (read on first use; null without one or when
  // it cannot be read). A read one is written back as the file has it.
  PDFSignature* Signature();
  // "Lock"; null without one.
  PDFSignatureFieldLock* Lock() const { return lock_.get(); }
  void SetLock(Ref<PDFSignatureFieldLock> lock);

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  bool IsFieldKey(core::StringView key) const override { return key == u"Lock" && lock_; }

 private:
  PDFSignatureFieldInfo info_;
  Ref<PDFSignatureFieldLock> lock_;
  Ref<PDFSignature> signature_;
  bool signatureRead_ = false;
};

// The font provider of the field's document; null outside a document.
IPDFFontProvider* FieldFontProvider(const PDFInteractiveFormField& field);

// Registers the field classes with the model object factory under their type names, once.
void RegisterInteractiveFormFieldClasses();

}  // namespace qv::pdf
