// The application's form model.
#include "pdf/model/forms/form.h"

#include <algorithm>
#include <deque>
#include <typeinfo>

#include "core/stream.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/objects/exceptions.h"

namespace qv::pdf {

namespace {

// Deeper field trees are not walked.
constexpr int32_t kMaxDepth = 64;

// Gives null for a type without a case here, field tree nodes among them; callers check for null
// and leave such a field out of the model.
std::unique_ptr<PDFCustomField> MakeModelField(PDFInteractiveFormField* field) {
  switch (field->FieldType()) {
    case PDFInteractiveFormFieldType::ftPushButton:
      return std::make_unique<PDFButtonField>(field);
    case PDFInteractiveFormFieldType::ftCheckBox:
      return std::make_unique<PDFCheckBoxField>(field);
    case PDFInteractiveFormFieldType::ftRadioGroup:
      return std::make_unique<PDFRadioGroupField>(field);
    case PDFInteractiveFormFieldType::ftListBox:
      return std::make_unique<PDFListBoxField>(field);
    case PDFInteractiveFormFieldType::ftComboBox:
      return std::make_unique<PDFComboBoxField>(field);
    case PDFInteractiveFormFieldType::ftText:
      return std::make_unique<PDFTextField>(field);
    case PDFInteractiveFormFieldType::ftSignature:
      return std::make_unique<PDFSignatureField>(field);
    default:
      break;
  }
  return nullptr;
}

// The name, or "%s (%d)" with the first number from 1 that is free.
template <typename TTaken>
core::String UniqueName(const core::String& name, const TTaken& taken) {
  // With "Name" and "Name (1)" both taken, the loop tries n = 1, then returns "Name (2)". It ends
  // because callers test against a finite set of names.
  if (!taken(name)) return name;
  for (int32_t n = 1;; ++n) {
    core::String candidate = core::Format(u"%s (%d)", {name, core::IntToStr(n)});
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace

// --- Widgets -----------------------------------------------------------------------------

PDFInteractiveFormField& PDFCustomWidget::WrappedField() const {
  // The owner passed to CreateWidget decides which field this is: a kid's widget reads font, hint
  // and alignment from the kid's own field, not from its parent.
  return field_->Field();
}

PDFPageRect PDFCustomWidget::Bounds() const {
  return annotation_->PageRect();
}

// Both flags must be clear; either one alone hides the widget.
bool PDFCustomWidget::Visible() const {
  return (annotation_->Flags() & (PDFCustomAnnotation::kHidden | PDFCustomAnnotation::kNoView)) ==
         0;
}

PDFColor PDFCustomWidget::BackgroundColor() const {
  return annotation_->BackgroundColor();
}
float PDFCustomWidget::BorderWidth() const {
  return annotation_->BorderWidth();
}
bool PDFCustomWidget::FontBold() const {
  return WrappedField().TextState().FontBold();
}
bool PDFCustomWidget::FontItalic() const {
  return WrappedField().TextState().FontItalic();
}
PlatformColor PDFCustomWidget::FontColor() const {
  return WrappedField().TextState().FontColor();
}
core::String PDFCustomWidget::FontName() const {
  return WrappedField().TextState().FontName();
}
float PDFCustomWidget::FontSize() const {
  return WrappedField().TextState().FontSize();
}
core::String PDFCustomWidget::Hint() const {
  return WrappedField().AlternateName();
}
PDFTextJustify PDFCustomWidget::TextAlignment() const {
  return WrappedField().TextJustify();
}

PDFButtonStyle PDFCheckBoxFieldWidget::ButtonStyle() const {
  return Annotation()->ButtonStyle();
}
void PDFCheckBoxFieldWidget::SetButtonStyle(PDFButtonStyle style) {
  Annotation()->SetButtonStyle(style);
}

// Here the hint is the button's caption from the annotation, whereas the base widget takes the
// field's alternate name.
core::String PDFButtonFieldWidget::Hint() const {
  return Annotation()->AppearanceCharacteristics()->Caption();
}
void PDFButtonFieldWidget::SetHint(core::StringView caption) {
  Annotation()->AppearanceCharacteristics()->SetCaption(caption);
}

// The getters and setters below all go through this reference, so a setter changes the widget's
// own icon fit and nothing is kept in the options object.
PDFIconFit& PDFButtonFieldAppearanceIconOptions::Fit() const {
  return *widget_->AppearanceCharacteristics()->IconFit();
}
bool PDFButtonFieldAppearanceIconOptions::FitToAnnotationBounds() const {
  return Fit().FitToAnnotationBounds();
}
void PDFButtonFieldAppearanceIconOptions::SetFitToAnnotationBounds(bool value) {
  Fit().SetFitToAnnotationBounds(value);
}
double PDFButtonFieldAppearanceIconOptions::HorizontalPosition() const {
  return Fit().HorizontalPosition();
}
// The value passes through float, so a double such as 0.1 may read back with small differences in
// its last digits.
void PDFButtonFieldAppearanceIconOptions::SetHorizontalPosition(double value) {
  Fit().SetHorizontalPosition(static_cast<float>(value));
}
PDFIconScalingCircumstances PDFButtonFieldAppearanceIconOptions::ScaleCondition() const {
  return Fit().ScalingCircumstances();
}
void PDFButtonFieldAppearanceIconOptions::SetScaleCondition(PDFIconScalingCircumstances value) {
  Fit().SetScalingCircumstances(value);
}
PDFIconScalingType PDFButtonFieldAppearanceIconOptions::ScaleType() const {
  return Fit().ScalingType();
}
void PDFButtonFieldAppearanceIconOptions::SetScaleType(PDFIconScalingType value) {
  Fit().SetScalingType(value);
}
double PDFButtonFieldAppearanceIconOptions::VerticalPosition() const {
  return Fit().VerticalPosition();
}
void PDFButtonFieldAppearanceIconOptions::SetVerticalPosition(double value) {
  Fit().SetVerticalPosition(static_cast<float>(value));
}

// --- Fields ------------------------------------------------------------------------------

PDFCustomField::~PDFCustomField() {
  // The wrapped field outlives the model: it forgets the handlers.
  field_->OnEditValueChanged = nullptr;
  field_->OnEditValueChanging = nullptr;
}

std::unique_ptr<PDFCustomWidget> PDFCustomField::CreateWidget(PDFWidgetAnnotation* annotation,
                                                              PDFCustomField* owner) {
  return std::make_unique<PDFCustomWidget>(annotation, owner);
}

// A kid is modelled by its own field type. Build skips the kid when this gives null.
std::unique_ptr<PDFCustomField> PDFCustomField::CreateItem(PDFInteractiveFormField* kid) {
  return MakeModelField(kid);
}

// Runs once the object is fully constructed. The field's own widget goes first and those of its
// kids follow in order, so Widgets()[0] is the own widget whenever there is one.
void PDFCustomField::Build() {
  if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(field_->Widget()))
    widgets_.push_back(CreateWidget(widget, this));
  const PDFInteractiveFormField& self = *field_;
  if (PDFInteractiveFormFieldCollection* kids = field_->Kids())
    for (int32_t i = 0; i < kids->Count(); ++i) {
      PDFInteractiveFormField* kid = kids->Items(i);
      auto* widget = dynamic_cast<PDFWidgetAnnotation*>(kid->Widget());
      // Kids count as parts of this field only if they have a widget and exactly the same dynamic
      // class as the parent; others get neither an item nor a widget here.
      if (!widget || typeid(*kid) != typeid(self)) continue;
      std::unique_ptr<PDFCustomField> item = CreateItem(kid);
      if (!item) continue;
      // The item builds its own widget list and its own kids. Widgets two levels down therefore
      // belong to the item and do not appear in this field's list.
      item->Build();
      // A second wrapper for the same annotation, held by the parent but with the item as its
      // owner. The raw pointer stays valid after the move below, since moving a unique_ptr leaves
      // the object where it is.
      widgets_.push_back(CreateWidget(widget, item.get()));
      items_.push_back(std::move(item));
    }
  // Comes after widgets_ and items_ are filled and before this model's handlers are attached to
  // the wrapped field.
  Initialize();
  // The wrapped field passes the new text first, the model's event takes the current text first,
  // so the two are swapped on the way. During an update nobody is asked and accept keeps the value
  // it came with.
  field_->OnEditValueChanging = [this](const core::String& newText, const core::String& currentText,
                                       bool& accept) {
    if (!InUpdate() && OnEditValueChanging)
      OnEditValueChanging(*this, currentText, newText, accept);
  };
  // The flag remembers a change that arrives during an update, when Changed returns at once;
  // EndUpdate calls Changed again to report it.
  field_->OnEditValueChanged = [this](PDFInteractiveFormField&) {
    valueChanged_ = true;
    Changed();
  };
}

void PDFCustomField::Changed() {
  if (InUpdate() || !valueChanged_) return;
  // Cleared before the handler runs, so a value set from inside the handler raises the flag anew
  // and gets its own report.
  valueChanged_ = false;
  if (OnEditValueChanged) OnEditValueChanged(*this);
}

void PDFCustomField::BeginUpdate() {
  field_->BeginUpdate();
  ++updateCount_;
}

void PDFCustomField::EndUpdate() {
  // Only the outermost end reports: from a count of 2 the first call leaves 1 and says nothing,
  // the second reaches 0 and calls Changed. However many values were set in between, there is one
  // event.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
  field_->EndUpdate();
}

void PDFCustomField::Clear() {
  BeginUpdate();
  try {
    DoClear();
  } catch (...) {
    // The update must be closed on failure too, or the count would stay above 0 and later changes
    // would never be reported. A change made before the exception is still reported here.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void PDFCustomField::Reset() {
  BeginUpdate();
  try {
    field_->ResetEditValue();
  } catch (...) {
    // Balances BeginUpdate on failure, as in Clear.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool PDFCheckBoxField::Checked() const {
  const auto& button = static_cast<const PDFInteractiveFormButtonField&>(Field());
  // With widgets, the state comes from the field behind the first one, which may be a kid; without
  // any, from the field's own value. Any non-empty name other than the off state counts as
  // checked.
  const core::String value =
      Widgets().empty() ? button.Value() : Widgets()[0]->Field()->ValueText();
  return !value.empty() && value != PDFInteractiveFormButtonField::OffStateName();
}

void PDFCheckBoxField::SetChecked(bool value) {
  auto& button = static_cast<PDFInteractiveFormButtonField&>(Field());
  SetValueText(value ? button.OnStateName() : PDFInteractiveFormButtonField::OffStateName());
}

core::String PDFRadioGroupFieldItem::CheckedStateName() const {
  auto* widget = dynamic_cast<PDFWidgetAnnotation*>(Field().Widget());
  // An item without a widget gives an empty name. ItemIndex cannot match it by accident, since it
  // returns -1 for an empty state before comparing.
  return widget ? widget->GetOnAppearanceName() : core::String();
}

void PDFRadioGroupFieldItem::Changed() {
  // Every change of an item is reported, not only its value's.
  if (!InUpdate() && OnEditValueChanged) OnEditValueChanged(*this);
}

PDFInteractiveFormButtonField& PDFRadioGroupField::Button() const {
  return static_cast<PDFInteractiveFormButtonField&>(Field());
}

PDFRadioGroupFieldItem& PDFRadioGroupField::GetItem(int32_t index) const {
  // A negative index turns into a huge size_t, so at() throws for it just as for an index past the
  // end.
  return static_cast<PDFRadioGroupFieldItem&>(*Items().at(static_cast<size_t>(index)));
}

int32_t PDFRadioGroupField::IndexOf(const PDFRadioGroupFieldItem* item) const {
  for (size_t i = 0; i < Items().size(); ++i)
    if (Items()[i].get() == item) return static_cast<int32_t>(i);
  return -1;
}

core::String PDFRadioGroupField::State() const {
  return Button().State();
}

int32_t PDFRadioGroupField::ItemIndex() const {
  const core::String state = State();
  if (state.empty() || state == PDFInteractiveFormButtonField::OffStateName()) return -1;
  // If several items share one on-state name, the first of them is reported.
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (GetItem(i).CheckedStateName() == state) return i;
  return -1;
}

void PDFRadioGroupField::SetItemIndex(int32_t index) {
  // Out-of-range indexes are clamped, not refused: with 3 items, 7 selects item 2 and -5 selects
  // none. With no items the minimum is -1, which also leads to the off state.
  const int32_t at = index >= 0 ? std::min(ItemCount() - 1, index) : -1;
  Button().SetState(at < 0 ? PDFInteractiveFormButtonField::OffStateName()
                           : GetItem(at).CheckedStateName());
}

PDFInteractiveFormChoiceField& PDFChoiceField::Choice() const {
  return static_cast<PDFInteractiveFormChoiceField&>(Field());
}

int32_t PDFChoiceField::AddItem(core::StringView value, core::StringView exportValue) {
  // The wrapped field's option holds the export value first and the displayed value second, the
  // reverse of this method's parameters. InsertItem swaps them likewise.
  return Choice().AddItem({core::String(exportValue), core::String(value)});
}

void PDFChoiceField::InsertItem(int32_t index, core::StringView value,
                                core::StringView exportValue) {
  Choice().InsertItem(index, {core::String(exportValue), core::String(value)});
}

const PDFChoiceFieldValue& PDFChoiceField::GetItem(int32_t index) const {
  return Choice().Items().at(static_cast<size_t>(index));
}

int32_t PDFChoiceField::ItemIndex() const {
  const std::vector<int32_t>& selected = Choice().SelectedIndexes();
  // With several options selected, the last entry of the list stands for the selection.
  return selected.empty() ? -1 : selected.back();
}

void PDFChoiceField::SetItemIndex(int32_t index) {
  // Unlike the radio group's setter, an index out of range changes nothing; -1 is the one negative
  // value with a meaning, clearing the selection.
  if (index < -1 || index >= ItemCount()) return;
  if (index == -1)
    Choice().ClearEditValue();
  else
    SetValueText(GetItem(index).ExportValue);
}

bool PDFChoiceField::GetSelected(int32_t index) const {
  const std::vector<int32_t>& selected = Choice().SelectedIndexes();
  return std::find(selected.begin(), selected.end(), index) != selected.end();
}

void PDFChoiceField::SetSelected(int32_t index, bool selected) {
  if (index < 0 || index >= ItemCount()) return;
  // Edits a copy of the selected values and writes the whole list back at the end, so the other
  // selected values are kept. For example, with a and c selected, deselecting c writes a alone.
  std::vector<core::String> values = Choice().SelectedValues();
  const core::String& exportValue = GetItem(index).ExportValue;
  if (selected) {
    // Returns early so that the export value is not listed twice.
    if (GetSelected(index)) return;
    values.push_back(exportValue);
  } else {
    // The entry holding the item's export value goes.
    const auto it = std::find(values.begin(), values.end(), exportValue);
    // The item was not selected, so the value is not rewritten and no change is raised.
    if (it == values.end()) return;
    values.erase(it);
  }
  // Removing the last value clears the field instead of writing an empty list.
  if (values.empty())
    Choice().ClearEditValue();
  else
    SetValueText(PDFFormData::PrepareValue(values));
}

void PDFChoiceField::SetImmediatePost(bool value) {
  if (value != ImmediatePost()) Choice().SetCommitOnSelectionChange(value);
}

void PDFListBoxField::SetMultiSelect(bool value) {
  if (value == MultiSelect()) return;
  Choice().SetMultiSelect(value);
  // Read after the flag is switched. When multiple selection goes off with options 1, 3 and 4
  // selected, only 4 stays.
  const std::vector<int32_t>& selected = Choice().SelectedIndexes();
  if (!value && selected.size() > 1) {
    const int32_t last = selected.back();
    // A selected value can have a negative index, with no option to look up; its text is then
    // taken from the selected values themselves.
    Choice().SetExportEditValue(last >= 0 ? GetItem(last).ExportValue
                                          : Choice().SelectedValues().back());
  }
}

void PDFListBoxField::SelectAll() {
  // Does nothing for a single-selection list, which could not hold the result, or for a read-only
  // one.
  if (!MultiSelect() || ReadOnly()) return;
  std::vector<core::String> values;
  for (const PDFChoiceFieldValue& item : Choice().Items()) values.push_back(item.ExportValue);
  SetValueText(PDFFormData::PrepareValue(values));
}

// The displayed text of the selected option; ExportText gives the value stored for the same
// option. Both are empty when nothing is selected.
core::String PDFComboBoxField::Text() const {
  const int32_t index = ItemIndex();
  return index < 0 ? core::String() : GetItem(index).Value;
}

core::String PDFComboBoxField::ExportText() const {
  const int32_t index = ItemIndex();
  return index < 0 ? core::String() : GetItem(index).ExportValue;
}

PDFInteractiveFormTextField& PDFTextField::Wrapped() const {
  return static_cast<PDFInteractiveFormTextField&>(Field());
}

// --- Form --------------------------------------------------------------------------------

PDFForm::PDFForm(PDFDocument& document) : document_(document) {
  Build();
}

PDFForm::~PDFForm() = default;

PDFInteractiveForm* PDFForm::InteractiveForm() const {
  PDFCatalog* catalog = document_.Catalog();
  // Null without a catalog; the methods below then act as for a document without a form.
  return catalog ? &catalog->Form() : nullptr;
}

std::vector<core::String> PDFForm::FieldNames() const {
  std::vector<core::String> names;
  for (const auto& [name, field] : fields_) names.push_back(name);
  return names;
}

PDFCustomField* PDFForm::TryGetField(core::StringView fullName) const {
  const auto it = index_.find(core::String(fullName));
  // index_ holds positions in fields_, not pointers. They stay right because fields are only
  // appended, and both containers are cleared together.
  return it == index_.end() ? nullptr : fields_[it->second].second.get();
}

PDFCustomField& PDFForm::GetField(core::StringView fullName) const {
  PDFCustomField* field = TryGetField(fullName);
  if (!field)
    throw PDFException(
        core::Format(u"The form has no field named \"%s\".", {core::String(fullName)}));
  return *field;
}

PDFCustomWidget* PDFForm::WidgetOf(const PDFWidgetAnnotation* annotation) const {
  // The map holds the widgets listed by the fields in fields_, so an annotation nested deeper,
  // known only to an item, gives null.
  const auto it = annotationWidgetMap_.find(annotation);
  return it == annotationWidgetMap_.end() ? nullptr : it->second;
}

void PDFForm::AddField(PDFInteractiveFormField* field) {
  std::unique_ptr<PDFCustomField> model = MakeModelField(field);
  if (!model) return;
  model->Build();
  // Value changes reach the document's events, except inside a document update.
  model->OnEditValueChanged = [this](PDFCustomField& changed) {
    if (!document_.InUpdate() && document_.OnFieldEditValueChanged)
      document_.OnFieldEditValueChanged(document_, changed);
  };
  // The arguments are already in old, new order here, because PDFCustomField::Build swapped them.
  model->OnEditValueChanging = [this](PDFCustomField& changing, const core::String& oldValue,
                                      const core::String& newValue, bool& accept) {
    if (!document_.InUpdate() && document_.OnFieldEditValueChanging)
      document_.OnFieldEditValueChanging(document_, changing, oldValue, newValue, accept);
  };
  // Two fields with the full name "a.b" are kept as "a.b" and "a.b (1)", and lookups must use
  // these names.
  const core::String name =
      UniqueName(field->FullName(), [&](const core::String& n) { return index_.count(n) > 0; });
  for (const auto& widget : model->Widgets())
    annotationWidgetMap_[widget->Annotation()] = widget.get();
  // The size before the append is the position the field is about to take, so this line must
  // precede emplace_back.
  index_.emplace(name, fields_.size());
  fields_.emplace_back(name, std::move(model));
}

void PDFForm::Build() {
  // The old models must be gone before new ones are built: their destructors reset the handlers on
  // the wrapped fields and would otherwise wipe those just attached. The map goes first, as it
  // points to widgets the fields own.
  annotationWidgetMap_.clear();
  fields_.clear();
  index_.clear();
  PDFInteractiveForm* form = InteractiveForm();
  if (!form) return;
  // The tree by unique names per level: a named node with kids is a level of its own,
  // any other named field a leaf; a nameless field is left out with what is below it.
  struct Node {
    PDFInteractiveFormField* field = nullptr;
    std::vector<std::pair<core::String, std::unique_ptr<Node>>> kids;
    int32_t depth = 0;
  };
  const auto fill = [](Node& node, PDFInteractiveFormFieldCollection& collection) {
    for (int32_t i = 0; i < collection.Count(); ++i) {
      PDFInteractiveFormField* field = collection.Items(i);
      if (field->Name().empty()) continue;
      const core::String key = UniqueName(field->Name(), [&](const core::String& n) {
        return std::any_of(node.kids.begin(), node.kids.end(),
                           [&](const auto& kid) { return kid.first == n; });
      });
      auto kid = std::make_unique<Node>();
      kid->field = field;
      kid->depth = node.depth + 1;
      node.kids.emplace_back(key, std::move(kid));
    }
  };
  Node root;
  fill(root, form->Fields());
  // Breadth first, so leaves of an upper level precede deeper ones: with A holding A.x and a leaf
  // B beside A, the order is B, A.x. The raw pointers stay valid because each node is held by a
  // unique_ptr.
  std::deque<Node*> queue{&root};
  while (!queue.empty()) {
    Node* node = queue.front();
    queue.pop_front();
    for (auto& [key, kid] : node->kids) {
      PDFInteractiveFormField* field = kid->field;
      PDFInteractiveFormFieldCollection* kids = field->Kids();
      // A field that is not a node is added as a whole even if it has kids, which its model takes
      // in as widgets and items. A node without kids also goes to AddField, which drops it.
      if (field->FieldType() == PDFInteractiveFormFieldType::ftNode && kids && kids->Count() > 0) {
        // Top-level fields have depth 1, so a node at depth 63 is still opened and one at 64 is
        // not.
        if (kid->depth < kMaxDepth) {
          fill(*kid, *kids);
          queue.push_back(kid.get());
        }
        continue;
      }
      AddField(field);
    }
  }
}

// Inside a document update this only notes the wish; outside, it rebuilds only if a rebuild was
// noted. A rebuild destroys the models, so field and widget pointers obtained earlier must not be
// kept across it.
void PDFForm::Refresh() {
  if (document_.InUpdate()) {
    needRefresh_ = true;
    return;
  }
  if (!needRefresh_) return;
  needRefresh_ = false;
  Build();
}

void PDFForm::Release() {
  annotationWidgetMap_.clear();
  fields_.clear();
  index_.clear();
  // The emptied model is built again by the next Refresh outside a document update.
  needRefresh_ = true;
}

void PDFForm::ForEach(const std::function<void(PDFCustomField&)>& proc) {
  if (!proc) return;
  // The update silences the document's value events for the whole pass. It also makes a Refresh
  // called from proc wait, so fields_ is not rebuilt while the loop walks it.
  document_.BeginUpdate();
  try {
    for (auto& [name, field] : fields_) proc(*field);
  } catch (...) {
    document_.EndUpdate();
    throw;
  }
  document_.EndUpdate();
}

void PDFForm::ClearValues() {
  ForEach([](PDFCustomField& field) { field.Clear(); });
}

void PDFForm::Reset() {
  ForEach([](PDFCustomField& field) { field.Reset(); });
}

void PDFForm::Flatten(PDFCustomField* field) {
  PDFInteractiveForm* form = InteractiveForm();
  if (!field || !form) return;
  document_.BeginUpdate();
  try {
    form->Delete(&field->Field(), true);
  } catch (...) {
    document_.EndUpdate();
    throw;
  }
  // The model still lists the deleted field until the next Refresh; this overload does not call
  // it.
  needRefresh_ = true;
  document_.EndUpdate();
}

void PDFForm::Flatten() {
  PDFInteractiveForm* form = InteractiveForm();
  if (!form) return;
  // Each page's widgets are drawn in one pass, so the page content is rewritten once and
  // not nested a level deeper per field.
  std::vector<std::pair<PDFPage*, std::vector<PDFWidgetAnnotation*>>> pages;
  // Collected while the fields still exist, grouped by page for the single pass below.
  for (auto& [name, field] : fields_) field->Field().CollectWidgets(pages);
  document_.BeginUpdate();
  try {
    // Must come before the fields are deleted. The deletion then passes false, since the widgets
    // have already been dealt with here.
    for (auto& [page, widgets] : pages) RemoveWidgetAnnotations(*page, widgets, true);
    for (auto& [name, field] : fields_) form->Delete(&field->Field(), false);
  } catch (...) {
    document_.EndUpdate();
    throw;
  }
  needRefresh_ = true;
  document_.EndUpdate();
  // Rebuilds at once, unless the caller has an outer document update open; then the rebuild waits
  // for a later Refresh.
  Refresh();
}

std::unique_ptr<PDFFormData> PDFForm::CreateFormData() {
  // The result is never null: without a form it is an empty set, so the save methods can use it
  // directly.
  auto data = std::make_unique<PDFFormData>();
  PDFInteractiveForm* form = InteractiveForm();
  if (!form) return data;
  // A std::function captured by reference, so that the lambda can call itself for the kids.
  std::function<std::unique_ptr<PDFFormData>(PDFInteractiveFormField*, int32_t)> entry =
      [&](PDFInteractiveFormField* field, int32_t depth) -> std::unique_ptr<PDFFormData> {
    if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(field->Widget()))
      widget->EnsureAppearance();
    // Tested after the appearance is ensured, so push buttons and nameless fields that are reached
    // get theirs even though they yield no data. Null also prunes everything below the field.
    if (field->IsPushButton() || field->Name().empty() || depth > kMaxDepth) return nullptr;
    auto item = std::make_unique<PDFFormData>(field);
    // Kids of a button field are not entered; the field is one entry with one value.
    if (!dynamic_cast<PDFInteractiveFormButtonField*>(field))
      if (PDFInteractiveFormFieldCollection* kids = field->Kids())
        for (int32_t i = 0; i < kids->Count(); ++i)
          if (std::unique_ptr<PDFFormData> kid = entry(kids->Items(i), depth + 1))
            item->SetItem(kids->Items(i)->Name(), std::move(kid));
    return item;
  };
  for (int32_t i = 0; i < form->Fields().Count(); ++i) {
    PDFInteractiveFormField* field = form->Fields().Items(i);
    if (!field->Exportable()) continue;
    if (std::unique_ptr<PDFFormData> item = entry(field, 0))
      data->SetItem(field->Name(), std::move(item));
  }
  return data;
}

void PDFForm::LoadDataFromFile(const core::String& fileName) {
  PDFFormData loaded;
  // Read into a separate tree before the form is touched, so a file that cannot be read leaves the
  // field values as they were.
  loaded.LoadFromFile(fileName);
  std::unique_ptr<PDFFormData> bound = CreateFormData();
  document_.BeginUpdate();
  try {
    // The bound tree's entries were created from the form's fields, unlike those just loaded. The
    // surrounding update keeps the document's value events quiet meanwhile.
    bound->Assign(loaded);
  } catch (...) {
    document_.EndUpdate();
    throw;
  }
  document_.EndUpdate();
}

void PDFForm::LoadDataFromStream(core::Stream& stream) {
  PDFFormData loaded;
  // As with a file, the stream is read in full before the document update begins, so a failure
  // here changes no field.
  loaded.LoadFromStream(stream);
  std::unique_ptr<PDFFormData> bound = CreateFormData();
  document_.BeginUpdate();
  try {
    bound->Assign(loaded);
  } catch (...) {
    document_.EndUpdate();
    throw;
  }
  document_.EndUpdate();
}

void PDFForm::SaveDataToFile(const core::String& fileName) {
  // The data is gathered anew on each save, so it reflects the fields' current values; without a
  // form an empty set is written.
  CreateFormData()->SaveToFile(fileName);
}

void PDFForm::SaveDataToStream(core::Stream& stream, PDFFormDataFormat format) {
  CreateFormData()->SaveToStream(stream, format);
}

}  // namespace qv::pdf
