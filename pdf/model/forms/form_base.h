// The interactive form of a document ("AcroForm"): the field tree with the attributes its
// fields inherit, each field's edit value and its change protocol, the text state of a
// default appearance ("DA"), adding text and signature fields, deleting fields (their
// widgets removed or drawn into the page) and the XFA packet kept with the form.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

// A field value's text without the characters up to the space at either end.
core::String TrimFormValue(core::StringView text);
// The lines of a value, split at CR, LF or CR LF (a final line break adds no empty line).
std::vector<core::String> SplitFormValueLines(core::StringView text);

class PDFArray;
class PDFCommandList;
class PDFDocumentRepository;
class PDFInteractiveForm;
class PDFInteractiveFormField;
class PDFInteractiveFormSignatureField;
class PDFInteractiveFormTextField;
class PDFResources;
class PDFSetTextFontCommand;
class PDFWidgetAnnotation;
struct PDFSignatureFieldInfo;

enum class PDFTextJustify : uint8_t { tjLeftJustified, tjCentered, tjRightJustified };

enum class PDFInteractiveFormFieldType : uint8_t {
  ftUnknown,
  ftNode,
  ftPushButton,
  ftCheckBox,
  ftRadioGroup,
  ftListBox,
  ftComboBox,
  ftText,
  ftSignature
};

// Asked before an edit value changes: the new text, the current text, and whether to
// accept (true on entry).
using PDFInteractiveFormFieldEditValueChangingEvent =
    std::function<void(const core::String& newText, const core::String& currentText, bool& accept)>;

// The XFA packet of the form as one text.
struct PDFXFAForm {
  core::String Content;

  // The packets of an "XFA" array: pairs of a name string and a reference to a stream,
  // the streams' text joined by the two characters backslash and n. An odd count, or a
  // pair of other values, raises PDFAbortException.
  void Initialize(PDFDocumentRepository& repository, const PDFArray& array);
  PDFBytesArray ToByteArray() const;
};

// The value of a field ("V") with its default ("DV"): lists of lines.
class PDFInteractiveFormCustomFieldEditValue : public PDFObject {
 public:
  explicit PDFInteractiveFormCustomFieldEditValue(PDFObject* parent);

  // The lines joined with line breaks, trimmed.
  core::String Text() const;
  core::String DefaultText() const;
  // Stores the trimmed text as lines.
  void SetDefaultText(core::StringView text);
  const std::vector<core::String>& ValueList() const { return value_; }
  const std::vector<core::String>& DefaultValueList() const { return defaultValue_; }
  bool MultiSelect() const { return multiSelect_; }
  virtual void SetMultiSelect(bool multiSelect) { multiSelect_ = multiSelect; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool Sorted() const { return sorted_; }
  // When changed: sorts when now sorted, then reports the change.
  void SetSorted(bool sorted);

  // The trimmed text as lines, unless it equals the current text, the value is read-only
  // or OnChanging refuses it.
  void SetValue(core::StringView text) { AssignValue(text); }
  // SetValue, read-only or not.
  virtual void SetExportValue(core::StringView text);
  // Empties the value unless it is read-only.
  void Clear();
  bool CanEdit() const { return ignoreReadOnly_ || !readOnly_; }
  // Whether the value or its default was set since it was read.
  bool Modified() const { return modified_; }
  // The lists as read from a file: no events, not marked modified.
  void SetReadLists(std::vector<core::String> defaultValue, const std::vector<core::String>& value);

  virtual core::String GetDefaultValueKey() const { return u"DV"; }
  virtual core::String GetValueKey() const { return u"V"; }
  // The value and its default: nothing for an empty list, one string for one line unless
  // multi-select, else an array of strings.
  virtual void WriteValues(PDFWriterDictionary& dictionary) const;

  std::function<void(PDFInteractiveFormCustomFieldEditValue&)> OnChanged;
  PDFInteractiveFormFieldEditValueChangingEvent OnChanging;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  virtual core::String TransformValue(core::StringView text) const { return core::String(text); }
  virtual void AddValue(core::StringView line) { value_.emplace_back(line); }
  void DeleteValue(int32_t index);
  virtual void ClearValues() { value_.clear(); }
  virtual void Sort() {}
  void AssignValue(core::StringView text);
  void SetModified() { modified_ = true; }
  bool DoChanging(const core::String& newText, const core::String& currentText);
  void NotifyChanged();

 private:
  std::vector<core::String> defaultValue_;
  std::vector<core::String> value_;
  bool ignoreReadOnly_ = false;
  bool multiSelect_ = false;
  bool readOnly_ = false;
  bool sorted_ = false;
  bool modified_ = false;
};

// What a field's default appearance sets for its text: font, size, colour and spacing.
class PDFInteractiveFormFieldTextState : public PDFObject {
 public:
  explicit PDFInteractiveFormFieldTextState(PDFInteractiveFormField* field);
  ~PDFInteractiveFormFieldTextState() override;

  float CharacterSpacing() const { return characterSpacing_; }
  void SetCharacterSpacing(float value);
  float WordSpacing() const { return wordSpacing_; }
  void SetWordSpacing(float value);
  float HorizontalScaling() const { return horizontalScaling_; }
  void SetHorizontalScaling(float value);
  // The Tf size, 12 for size 0 or without a Tf.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float value);
  const core::String& FontName() const { return fontName_; }
  bool FontBold() const { return fontBold_; }
  bool FontItalic() const { return fontItalic_; }
  // 0x00BBGGRR; 0 (black) without a colour in the field's own DA.
  PlatformColor FontColor() const { return fontColor_; }
  void SetFontColor(PlatformColor color);
  PDFSetTextFontCommand* FontCommand() const { return fontCommand_.get(); }
  // The DA commands other than Tw, Tc, Tz and Tf, written out.
  const PDFBytesArray& CommandsAsBytes() const { return commandsAsBytes_; }

 private:
  // The field's own DA commands, else its nearest ancestor's, else the form's.
  PDFCommandList* GetDefaultAppearanceCommands() const;
  void ParseDefaultAppearance(PDFCommandList* commands);
  void ReadFontColor();
  void ApplyFontCommand();

  PDFInteractiveFormField* field_;
  float characterSpacing_ = 0;
  PDFBytesArray commandsAsBytes_;
  bool fontBold_ = false;
  PlatformColor fontColor_ = 0;
  Ref<PDFSetTextFontCommand> fontCommand_;
  bool fontItalic_ = false;
  core::String fontName_;
  float fontSize_ = 12;
  float horizontalScaling_ = 100;
  float wordSpacing_ = 0;
};

// The kids of a field, or the top-level fields of the form.
class PDFInteractiveFormFieldCollection : public PDFObject {
 public:
  using PDFObject::PDFObject;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  PDFInteractiveFormField* Items(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  int32_t IndexOf(const PDFInteractiveFormField* field) const;
  // Replaces the items by the fields of the array's elements, each built once per object
  // number by the repository. An element naming the parent or one of its ancestors, or
  // lying deeper than the tree may go, is left out, so the walks over kids end.
  void Load(PDFDictionary* dictionary, const PDFArray& array, PDFInteractiveFormField* parent,
            PDFInteractiveForm* form);
  // A kid goes into its parent's kids (unless there), the parent then added in turn; a
  // top-level field into this collection (unless there).
  void AddField(PDFInteractiveFormField* field);
  void Append(PDFInteractiveFormField* field);
  bool Remove(PDFInteractiveFormField* field);
  void Clear() { items_.clear(); }

 private:
  std::vector<Ref<PDFInteractiveFormField>> items_;
};

// A field of the form. A terminal field has a widget annotation, which usually shares
// its dictionary and object number; a field without a name shows and edits its parent's
// value.
class PDFInteractiveFormField : public PDFObject {
 public:
  // The flags of "Ff" the base acts on.
  static constexpr uint32_t kReadOnly = 1;
  static constexpr uint32_t kRequired = 2;
  static constexpr uint32_t kNoExport = 4;
  static constexpr uint32_t kRadio = 0x8000;
  static constexpr uint32_t kPushButton = 0x10000;
  static constexpr uint32_t kCombo = 0x20000;
  static constexpr uint32_t kSort = 0x80000;
  static constexpr uint32_t kMultiSelect = 0x200000;
  static constexpr uint32_t kComposite = 0x1000000;

  // A field of the repository under its root parent; Initialize makes the edit value.
  explicit PDFInteractiveFormField(PDFObject* parent);
  ~PDFInteractiveFormField() override;
  core::String GetTypeName() const override { return {}; }

  // A field made in code: of the widget's repository, with the name and form, the
  // widget told its field, and added to the form.
  template <typename TField>
  static Ref<TField> Create(PDFInteractiveForm& form, core::StringView name,
                            PDFWidgetAnnotation* widget);

  // Makes the edit value (CreateEditValue) and binds its events.
  void Initialize();
  // Reads the field from its dictionary, then its kids or its widget, then its DA.
  void Load(PDFBase* object);
  virtual void SetOwner(PDFInteractiveForm* form, PDFInteractiveFormField* parent);

  virtual PDFInteractiveFormFieldType FieldType() const {
    return PDFInteractiveFormFieldType::ftNode;
  }
  PDFInteractiveForm* Form() const { return form_; }
  PDFInteractiveFormField* ParentField() const { return parentField_; }
  PDFInteractiveFormFieldCollection* Kids() const { return kids_.get(); }
  PDFCustomAnnotation* Widget() const { return widget_.get(); }
  // The dictionary the field was read from; null for one made in code.
  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  const core::String& Name() const { return name_; }
  void SetName(core::StringView name);
  // The names from the top joined by "."; an empty part is left out.
  core::String FullName() const;
  // "TU" of the edit-value provider.
  const core::String& AlternateName() const;
  const core::String& MappingName() const { return mappingName_; }
  const core::String& DefaultStyle() const { return defaultStyle_; }
  const core::String& RichTextData() const { return richTextData_; }
  PDFTextJustify TextJustify() const { return textJustify_; }
  // When different: stores it and rebuilds the appearance.
  void SetTextJustify(PDFTextJustify justify);
  PDFResources* Resources() const { return resources_.get(); }
  // Adds the font to "DR" (made when the form has none) under the name, unless the name is
  // taken; a "DR" read from the file is then written from the model.
  void AddDefaultFont(core::StringView name, PDFObject* font);
  // The field's own DA commands; null without "DA".
  PDFCommandList* AppearanceCommands() const { return appearanceCommands_.get(); }
  // Replaces the commands and drops the text state made from the old ones.
  void SetAppearanceCommands(Ref<PDFCommandList> commands);
  // Made from the DA commands on first use.
  PDFInteractiveFormFieldTextState& TextState();
  // The field whose value this field shows: itself, or the parent for a nameless kid.
  PDFInteractiveFormField* EditValueProvider() const { return editValueProvider_; }
  PDFInteractiveFormCustomFieldEditValue& GetEditValue() const;
  int32_t AppearanceCalculationCount() const { return appearanceCalculationCount_; }

  // The field's own "Ff", else its nearest ancestor's; 0 when none has any.
  uint32_t GetFlags() const;
  bool HasFlags() const { return hasFlags_; }
  // Sets or clears the bits in the field's own flag word, which it then has.
  void SetFlag(uint32_t mask, bool value);
  bool ReadOnly() const { return (GetFlags() & kReadOnly) != 0; }
  void SetReadOnly(bool value);
  bool Required() const { return (GetFlags() & kRequired) != 0; }
  void SetRequired(bool value);
  bool Exportable() const { return (GetFlags() & kNoExport) == 0; }
  void SetExportable(bool value);
  bool Sorted() const { return (GetFlags() & kSort) != 0; }
  void SetSorted(bool value);
  bool IsMultiSelect() const { return (GetFlags() & kMultiSelect) != 0; }
  void SetMultiSelect(bool value);
  bool IsRadioButton() const { return (GetFlags() & kRadio) != 0; }
  bool IsPushButton() const { return (GetFlags() & kPushButton) != 0; }
  bool IsComboBox() const { return (GetFlags() & kCombo) != 0; }
  bool IsComposite() const { return (GetFlags() & kComposite) != 0; }
  // Whether the widget's normal appearance has a form of that name.
  bool IsStateName(core::StringView name) const;

  // Value changes go to the edit-value provider and are reported once the field is not
  // locked (EndUpdate reports what a batch changed).
  virtual void SetEditValue(core::StringView text);
  virtual void SetExportEditValue(core::StringView text);
  virtual void ResetEditValue();
  void ClearEditValue();
  void EndUpdate();

  // Rebuilds the appearances of the field and its kids, then reports the change.
  void AppearanceChanged(bool force);
  // Fills the widget's appearance form of the state and name through the field's
  // appearance builder; nothing without one.
  void BuildAppearance(PDFAnnotationAppearanceState state, core::StringView name);
  virtual void UpdateAppearance(bool force);
  virtual bool NeedsForcedAppearanceUpdate() const { return false; }
  // Takes the field off its form's list and the widgets of the field and its kids off
  // their pages, drawing them into the page content when `flatten`.
  void DeleteAnnotation(bool flatten);
  // The widgets of the field and all its kids by page, each once.
  void CollectWidgets(std::vector<std::pair<PDFPage*, std::vector<PDFWidgetAnnotation*>>>& pages);

  // "Type", "FT", "Parent", the properties, the widget's entries or "Kids", "DA"; the
  // entries the model does not hold (and the value when it was not set) as read.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;
  PDFInteractiveFormFieldEditValueChangingEvent OnEditValueChanging;
  std::function<void(PDFInteractiveFormField&)> OnEditValueChanged;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  virtual Ref<PDFInteractiveFormCustomFieldEditValue> CreateEditValue();
  virtual std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() {
    return nullptr;
  }
  virtual void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);
  virtual bool UseDefaultAppearance() const { return true; }
  void BuildAppearanceForm(PDFAnnotationAppearanceBuilder& builder,
                           PDFAnnotationAppearanceState state, core::StringView name);
  // Reads what needs the kids or the widget, once they are resolved.
  virtual void ReadAfterKids(PDFDictionary& dictionary) { (void)dictionary; }
  // Whether a field class writes the key from its model (so it is not written as read).
  virtual bool IsFieldKey(core::StringView key) const {
    (void)key;
    return false;
  }
  // The field's own edit value, also when its parent provides the value it shows.
  PDFInteractiveFormCustomFieldEditValue& OwnEditValue() const { return *editValue_; }
  // Rebuilds the appearance and reports a value changed since the last report.
  void EditValueChanged();

 private:
  friend class PDFInteractiveForm;
  friend class PDFInteractiveFormFieldCollection;
  friend class PDFWidgetAnnotation;
  friend class PDFDocumentRepository;

 protected:
  void SetUp(PDFInteractiveForm& form, core::StringView name, PDFWidgetAnnotation* widget);

 private:
  void ResolveKidsOrWidget(PDFDictionary& dictionary);
  void SyncEditValueFlags();
  void UpdateAppearances(bool force, int32_t depth);
  void WriteKidsOrWidget(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);
  void SetWidget(Ref<PDFCustomAnnotation> widget);

  Ref<PDFDictionary> dictionary_;
  core::String alternateName_;
  bool appearanceChanged_ = false;
  Ref<PDFCommandList> appearanceCommands_;
  bool appearanceCommandsSet_ = false;
  core::String defaultStyle_;
  Ref<PDFInteractiveFormCustomFieldEditValue> editValue_;
  bool editValueChanged_ = false;
  PDFInteractiveFormField* editValueProvider_ = this;
  uint32_t flags_ = 0;
  bool flagsSet_ = false;
  PDFInteractiveForm* form_ = nullptr;
  bool hasFlags_ = false;
  Ref<PDFInteractiveFormFieldCollection> kids_;
  bool kidsResolved_ = false;
  core::String mappingName_;
  PDFInteractiveFormField* parentField_ = nullptr;
  Ref<PDFResources> resources_;
  core::String richTextData_;
  PDFTextJustify textJustify_ = PDFTextJustify::tjLeftJustified;
  Ref<PDFInteractiveFormFieldTextState> textState_;
  Ref<PDFCustomAnnotation> widget_;
  core::String name_;
  int32_t appearanceCalculationCount_ = 0;
  int32_t depth_ = 0;
  PDFDocumentRepository* registeredIn_ = nullptr;
};

// The document's "AcroForm".
class PDFInteractiveForm : public PDFObject {
 public:
  explicit PDFInteractiveForm(PDFObject* parent);
  ~PDFInteractiveForm() override;

  PDFCommandList* DefaultAppearanceCommands() const { return defaultAppearanceCommands_.get(); }
  PDFTextJustify DefaultTextJustify() const { return defaultTextJustify_; }
  PDFInteractiveFormFieldCollection& Fields() const { return *fields_; }
  bool NeedAppearances() const { return needAppearances_; }
  void SetNeedAppearances(bool value);
  PDFResources* Resources() const { return resources_.get(); }
  // Adds the font to "DR" (made when the form has none) under the name, unless the name is
  // taken; a "DR" read from the file is then written from the model.
  void AddDefaultFont(core::StringView name, PDFObject* font);
  PDFSignatureFlags SignatureFlags() const { return signatureFlags_; }
  void SetSignatureFlags(PDFSignatureFlags flags);
  const PDFXFAForm& XFAForm() const { return xfaForm_; }
  bool HasSignatureFields() const {
    return HasFlag(signatureFlags_, PDFSignatureFlags::SignaturesExist);
  }
  // The dictionary read; null for a new form.
  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  // Whether fields were added or deleted or form entries set since the form was read.
  bool Modified() const { return modified_; }
  // The parent of the form's fields: the repository's root parent.
  PDFObject* GetRepositoryParent() const;

  // Adds the field to the tree and tells the repository.
  void Add(PDFInteractiveFormField* field);
  // A text field with a new widget (flags 0) on the page of the bounds, whose rectangle
  // is measured down from the top of the page.
  Ref<PDFInteractiveFormTextField> AddTextField(core::StringView name, const PDFPageRect& bounds);
  // A signature field with a new signature and a widget (Print and Locked) on page 0;
  // `contentsLength` as for PDFSignature::Create.
  Ref<PDFInteractiveFormSignatureField> AddSignatureField(const PDFSignatureFieldInfo& info,
                                                          int32_t contentsLength = 0);
  // Deletes a field of the form (with its kids' widgets); a parent left without kids goes
  // too, one level up.
  void Delete(PDFInteractiveFormField* field, bool flatten);
  // Before the page goes: every field with a widget on it is deleted; a field whose kids
  // all went goes too.
  void DeleteFields(PDFPage* page);
  // Raises PDFException when the index names no page.
  void CheckPageIndex(int32_t index) const;

  // "DR", "NeedAppearances", "SigFlags", "DA", "Q", "Fields"; "XFA" as read, the other
  // entries read too.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  friend class PDFInteractiveFormField;
  void ReadXFA(PDFDictionary& dictionary);
  bool IsInForm(const PDFInteractiveFormField* field) const;
  bool HasPageReference(PDFInteractiveFormField* field, PDFPage* page, int32_t depth);
  void RemoveField(PDFInteractiveFormField* field);
  void DeleteField(PDFInteractiveFormField* field, bool flatten);
  PDFDocumentRepository* DocumentRepository() const;

  Ref<PDFDictionary> dictionary_;
  Ref<PDFCommandList> defaultAppearanceCommands_;
  PDFTextJustify defaultTextJustify_ = PDFTextJustify::tjLeftJustified;
  Ref<PDFInteractiveFormFieldCollection> fields_;
  bool needAppearances_ = false;
  Ref<PDFResources> resources_;
  PDFSignatureFlags signatureFlags_ = PDFSignatureFlags::None;
  PDFXFAForm xfaForm_;
  bool modified_ = false;
  bool resourcesChanged_ = false;
};

template <typename TField>
Ref<TField> PDFInteractiveFormField::Create(PDFInteractiveForm& form, core::StringView name,
                                            PDFWidgetAnnotation* widget) {
  Ref<TField> field = MakeRef<TField>(form.GetRepositoryParent());
  field->Initialize();
  field->SetUp(form, name, widget);
  return field;
}

}  // namespace qv::pdf
