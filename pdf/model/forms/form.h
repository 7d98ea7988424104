// The form as the application sees it: the terminal fields by unique full name ("%s (%d)"
// for repeats), each as a typed model field over its interactive-form field with the
// widgets it shows through; clearing, resetting and flattening fields, and importing and
// exporting their values as form data.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pdf/model/annotations/annotations.h"
#include "pdf/model/forms/form_data.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/geometry.h"

namespace qv::pdf {

class PDFCustomField;
class PDFDocument;
class PDFRadioGroupField;

class PDFCustomWidget {
 public:
  PDFCustomWidget(PDFWidgetAnnotation* annotation, PDFCustomField* field)
      : annotation_(annotation), field_(field) {}
  virtual ~PDFCustomWidget() = default;
  PDFWidgetAnnotation* Annotation() const { return annotation_; }
  // The model field the widget belongs to: the field, or the item made for its kid.
  PDFCustomField* Field() const { return field_; }
  // The page index and the rectangle measured from the top left of the page.
  PDFPageRect Bounds() const;
  // Neither Hidden nor NoView.
  bool Visible() const;
  PDFColor BackgroundColor() const;
  float BorderWidth() const;
  bool FontBold() const;
  bool FontItalic() const;
  PlatformColor FontColor() const;
  core::String FontName() const;
  float FontSize() const;
  core::String Hint() const;
  PDFTextJustify TextAlignment() const;

 protected:
  PDFInteractiveFormField& WrappedField() const;

 private:
  PDFWidgetAnnotation* annotation_;
  PDFCustomField* field_;
};

class PDFTextFieldWidget : public PDFCustomWidget {
 public:
  using PDFCustomWidget::PDFCustomWidget;
};

class PDFChoiceFieldWidget : public PDFCustomWidget {
 public:
  using PDFCustomWidget::PDFCustomWidget;
};

class PDFCheckBoxFieldWidget : public PDFCustomWidget {
 public:
  using PDFCustomWidget::PDFCustomWidget;
  PDFButtonStyle ButtonStyle() const;
  void SetButtonStyle(PDFButtonStyle style);
};

class PDFRadioButtonFieldWidget : public PDFCheckBoxFieldWidget {
 public:
  using PDFCheckBoxFieldWidget::PDFCheckBoxFieldWidget;
};

// The icon fit of a push button's widget, made on first use.
class PDFButtonFieldAppearanceIconOptions {
 public:
  explicit PDFButtonFieldAppearanceIconOptions(PDFWidgetAnnotation* widget) : widget_(widget) {}
  bool FitToAnnotationBounds() const;
  void SetFitToAnnotationBounds(bool value);
  double HorizontalPosition() const;
  void SetHorizontalPosition(double value);
  PDFIconScalingCircumstances ScaleCondition() const;
  void SetScaleCondition(PDFIconScalingCircumstances value);
  PDFIconScalingType ScaleType() const;
  void SetScaleType(PDFIconScalingType value);
  double VerticalPosition() const;
  void SetVerticalPosition(double value);

 private:
  PDFIconFit& Fit() const;
  PDFWidgetAnnotation* widget_;
};

class PDFButtonFieldWidget : public PDFCustomWidget {
 public:
  PDFButtonFieldWidget(PDFWidgetAnnotation* annotation, PDFCustomField* field)
      : PDFCustomWidget(annotation, field), iconOptions_(annotation) {}
  // The caption ("MK" "CA").
  core::String Hint() const;
  void SetHint(core::StringView caption);
  PDFButtonFieldAppearanceIconOptions& IconOptions() { return iconOptions_; }

 private:
  PDFButtonFieldAppearanceIconOptions iconOptions_;
};

using PDFFormFieldEditValueChangingEvent =
    std::function<void(PDFCustomField& sender, const core::String& oldValue,
                       const core::String& newValue, bool& accept)>;

// A terminal field of the form over its interactive-form field.
class PDFCustomField {
 public:
  virtual ~PDFCustomField();
  PDFCustomField(const PDFCustomField&) = delete;
  PDFCustomField& operator=(const PDFCustomField&) = delete;

  PDFInteractiveFormField& Field() const { return *field_; }
  core::String FullName() const { return field_->FullName(); }
  bool ReadOnly() const { return field_->ReadOnly(); }
  void SetReadOnly(bool value) { field_->SetReadOnly(value); }
  bool Exportable() const { return field_->Exportable(); }
  virtual void SetExportable(bool value) { field_->SetExportable(value); }
  virtual PDFInteractiveFormFieldType FieldType() const {
    return PDFInteractiveFormFieldType::ftUnknown;
  }
  // Its own widget first, then one per kid with a widget.
  const std::vector<std::unique_ptr<PDFCustomWidget>>& Widgets() const { return widgets_; }
  // The items made for kids of the same class.
  const std::vector<std::unique_ptr<PDFCustomField>>& Items() const { return items_; }

  // Nested brackets over the wrapped field's: a value changed inside is reported once.
  void BeginUpdate();
  void EndUpdate();
  // The class's empty value; the default value.
  void Clear();
  void Reset();
  core::String ValueText() const { return field_->GetEditValue().Text(); }
  void SetValueText(core::StringView text) { field_->SetEditValue(text); }

  std::function<void(PDFCustomField&)> OnEditValueChanged;
  PDFFormFieldEditValueChangingEvent OnEditValueChanging;

 protected:
  explicit PDFCustomField(PDFInteractiveFormField* field) : field_(field) {}
  virtual std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                        PDFCustomField* owner);
  virtual std::unique_ptr<PDFCustomField> CreateItem(PDFInteractiveFormField* kid);
  virtual void DoClear() {}
  virtual void Initialize() {}
  virtual void Changed();
  bool InUpdate() const { return updateCount_ > 0; }

 private:
  friend class PDFForm;
  // Widgets, items of the kids, the class's initialisation and the value events.
  void Build();

  Ref<PDFInteractiveFormField> field_;
  std::vector<std::unique_ptr<PDFCustomField>> items_;
  std::vector<std::unique_ptr<PDFCustomWidget>> widgets_;
  int32_t updateCount_ = 0;
  bool valueChanged_ = false;
};

// Push buttons and signatures: never exported.
class PDFCustomNonExportableField : public PDFCustomField {
 public:
  void SetExportable(bool) override { PDFCustomField::SetExportable(false); }

 protected:
  using PDFCustomField::PDFCustomField;
  void Initialize() override { PDFCustomField::SetExportable(false); }
};

class PDFButtonField : public PDFCustomNonExportableField {
 public:
  explicit PDFButtonField(PDFInteractiveFormField* field) : PDFCustomNonExportableField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftPushButton;
  }

 protected:
  std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                PDFCustomField* owner) override {
    return std::make_unique<PDFButtonFieldWidget>(annotation, owner);
  }
};

class PDFSignatureField : public PDFCustomNonExportableField {
 public:
  explicit PDFSignatureField(PDFInteractiveFormField* field) : PDFCustomNonExportableField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftSignature;
  }
};

class PDFCheckBoxField : public PDFCustomField {
 public:
  explicit PDFCheckBoxField(PDFInteractiveFormField* field) : PDFCustomField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftCheckBox;
  }
  // The value is neither empty nor "Off".
  bool Checked() const;
  void SetChecked(bool value);

 protected:
  std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                PDFCustomField* owner) override {
    return std::make_unique<PDFCheckBoxFieldWidget>(annotation, owner);
  }
  void DoClear() override { SetChecked(false); }
};

class PDFRadioGroupFieldItem : public PDFCustomField {
 public:
  PDFRadioGroupFieldItem(PDFInteractiveFormField* field, PDFRadioGroupField* group)
      : PDFCustomField(field), group_(group) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftRadioGroup;
  }
  PDFRadioGroupField* Group() const { return group_; }
  // The on-state of its widget.
  core::String CheckedStateName() const;

 protected:
  std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                PDFCustomField* owner) override {
    return std::make_unique<PDFRadioButtonFieldWidget>(annotation, owner);
  }
  void Changed() override;

 private:
  PDFRadioGroupField* group_;
};

class PDFRadioGroupField : public PDFCustomField {
 public:
  explicit PDFRadioGroupField(PDFInteractiveFormField* field) : PDFCustomField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftRadioGroup;
  }
  int32_t ItemCount() const { return static_cast<int32_t>(Items().size()); }
  PDFRadioGroupFieldItem& GetItem(int32_t index) const;
  int32_t IndexOf(const PDFRadioGroupFieldItem* item) const;
  core::String State() const;
  // -1 for "Off", an empty state or a state no item has.
  int32_t ItemIndex() const;
  // Clamped to the last item; below 0 turns the group off.
  void SetItemIndex(int32_t index);

 protected:
  std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                PDFCustomField* owner) override {
    return std::make_unique<PDFRadioButtonFieldWidget>(annotation, owner);
  }
  std::unique_ptr<PDFCustomField> CreateItem(PDFInteractiveFormField* kid) override {
    return std::make_unique<PDFRadioGroupFieldItem>(kid, this);
  }
  void DoClear() override { SetItemIndex(-1); }

 private:
  PDFInteractiveFormButtonField& Button() const;
};

class PDFChoiceField : public PDFCustomField {
 public:
  int32_t AddItem(core::StringView value) { return AddItem(value, value); }
  int32_t AddItem(core::StringView value, core::StringView exportValue);
  int32_t AddItem(const PDFChoiceFieldValue& item) { return Choice().AddItem(item); }
  void InsertItem(int32_t index, core::StringView value) { InsertItem(index, value, value); }
  void InsertItem(int32_t index, core::StringView value, core::StringView exportValue);
  void InsertItem(int32_t index, const PDFChoiceFieldValue& item) {
    Choice().InsertItem(index, item);
  }
  void MoveItem(int32_t currentIndex, int32_t newIndex) {
    Choice().MoveItem(currentIndex, newIndex);
  }
  void DeleteItem(int32_t index) { Choice().DeleteItem(index); }
  void ClearItems() { Choice().ClearItems(); }
  int32_t IndexOf(core::StringView value) const { return Choice().IndexOf(value); }
  int32_t IndexOfExportValue(core::StringView value) const {
    return Choice().IndexOfExportValue(value);
  }
  const PDFChoiceFieldValue& GetItem(int32_t index) const;
  int32_t ItemCount() const { return static_cast<int32_t>(Choice().Items().size()); }
  // The last selected index; -1 without one.
  int32_t ItemIndex() const;
  // -1 clears the value; an index outside the items changes nothing.
  void SetItemIndex(int32_t index);
  int32_t SelectedCount() const { return static_cast<int32_t>(Choice().SelectedIndexes().size()); }
  bool GetSelected(int32_t index) const;
  // Adds the item's export value, or removes the entry holding it.
  void SetSelected(int32_t index, bool selected);
  bool ImmediatePost() const { return Choice().CommitOnSelectionChange(); }
  void SetImmediatePost(bool value);
  bool Sorted() const { return Choice().Sorted(); }

 protected:
  explicit PDFChoiceField(PDFInteractiveFormField* field) : PDFCustomField(field) {}
  PDFInteractiveFormChoiceField& Choice() const;
  std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                PDFCustomField* owner) override {
    return std::make_unique<PDFChoiceFieldWidget>(annotation, owner);
  }
  void DoClear() override { SetItemIndex(-1); }
};

class PDFListBoxField : public PDFChoiceField {
 public:
  explicit PDFListBoxField(PDFInteractiveFormField* field) : PDFChoiceField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftListBox;
  }
  bool MultiSelect() const { return Choice().IsMultiSelect(); }
  // Turning single-select keeps the last selected item only.
  void SetMultiSelect(bool value);
  int32_t TopIndex() const { return Choice().TopIndex(); }
  void SetTopIndex(int32_t value) { Choice().SetTopIndex(value); }
  void ClearSelection() { Choice().ClearEditValue(); }
  void SelectAll();
};

class PDFComboBoxField : public PDFChoiceField {
 public:
  explicit PDFComboBoxField(PDFInteractiveFormField* field) : PDFChoiceField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftComboBox;
  }
  // The shown text and export value of the item at ItemIndex; empty for none.
  core::String Text() const;
  core::String ExportText() const;
};

class PDFTextField : public PDFCustomField {
 public:
  explicit PDFTextField(PDFInteractiveFormField* field) : PDFCustomField(field) {}
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftText;
  }
  core::String Text() const { return ValueText(); }
  void SetText(core::StringView text) { SetValueText(text); }
  core::String DefaultText() const { return Wrapped().DefaultText(); }
  PDFTextFieldInputType InputType() const { return Wrapped().InputType(); }
  int32_t MaxLength() const { return Wrapped().MaxLen(); }
  bool MultiLine() const { return Wrapped().MultiLine(); }
  bool Scrollable() const { return Wrapped().Scrollable(); }

 protected:
  std::unique_ptr<PDFCustomWidget> CreateWidget(PDFWidgetAnnotation* annotation,
                                                PDFCustomField* owner) override {
    return std::make_unique<PDFTextFieldWidget>(annotation, owner);
  }
  void DoClear() override { SetText({}); }

 private:
  PDFInteractiveFormTextField& Wrapped() const;
};

class PDFForm {
 public:
  explicit PDFForm(PDFDocument& document);
  ~PDFForm();
  PDFForm(const PDFForm&) = delete;
  PDFForm& operator=(const PDFForm&) = delete;

  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  std::vector<core::String> FieldNames() const;
  // Raises PDFException for a name the form has no field under.
  PDFCustomField& GetField(core::StringView fullName) const;
  PDFCustomField* TryGetField(core::StringView fullName) const;
  // The field under the name when it is of the class; null otherwise.
  template <typename TField>
  TField* TryGetField(core::StringView fullName) const {
    return dynamic_cast<TField*>(TryGetField(fullName));
  }
  // Raises PDFException when the field is missing or of another class.
  template <typename TField>
  TField& GetField(core::StringView fullName) const;
  // The model widget of an annotation; null for one no field shows through.
  PDFCustomWidget* WidgetOf(const PDFWidgetAnnotation* annotation) const;

  // Inside one document update.
  void ForEach(const std::function<void(PDFCustomField&)>& proc);
  void ClearValues();
  void Reset();
  // The fields' widgets drawn into their pages and the fields deleted; the fields are
  // gone once the outermost document update ends.
  void Flatten();
  void Flatten(PDFCustomField* field);
  void Flatten(core::StringView fullName) { Flatten(&GetField(fullName)); }

  // The data's values assigned to the fields they name.
  void LoadDataFromFile(const core::String& fileName);
  void LoadDataFromStream(core::Stream& stream);
  void SaveDataToFile(const core::String& fileName);
  void SaveDataToStream(core::Stream& stream, PDFFormDataFormat format);
  // The exportable fields' data bound to them (push buttons and nameless fields left out).
  std::unique_ptr<PDFFormData> CreateFormData();

  // Rebuilds the fields when a flatten or another change asked for it; inside a document
  // update it only asks for the rebuild, which the document's outermost EndUpdate runs.
  void Refresh();
  void SetNeedRefresh() { needRefresh_ = true; }
  // Lets go of every field (before the document's catalog goes); the next refresh builds
  // them again.
  void Release();

 private:
  void Build();
  void AddField(PDFInteractiveFormField* field);
  PDFInteractiveForm* InteractiveForm() const;

  std::map<const PDFWidgetAnnotation*, PDFCustomWidget*> annotationWidgetMap_;
  PDFDocument& document_;
  std::vector<std::pair<core::String, std::unique_ptr<PDFCustomField>>> fields_;
  std::map<core::String, size_t> index_;
  bool needRefresh_ = false;
};

template <typename TField>
TField& PDFForm::GetField(core::StringView fullName) const {
  auto* field = dynamic_cast<TField*>(&GetField(fullName));
  if (!field) throw PDFException(u"The field is of another type.");
  return *field;
}

}  // namespace qv::pdf
