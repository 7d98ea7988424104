// The interactive form and its field base.
#include "pdf/model/forms/form_base.h"

#include <algorithm>
#include <mutex>

#include "core/date_time.h"
#include "core/exception.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/content/state_operators.h"
#include "pdf/model/content/text_operators.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "platform/graphics/image.h"

namespace qv::pdf {

namespace {

// Deeper field trees are not read: their kids are left out, so the walks over them stay
// bounded.
constexpr int32_t kMaxFieldDepth = 64;

// Null comes back when the object has no repository or one of another kind, so callers have to
// allow for null.
PDFDocumentRepository* FormRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// The trim runs over the joined text, so blank lines at either end vanish while inner ones stay:
// {"", "a", "", "b"} gives "a\n\nb". An empty list gives an empty string.
core::String JoinFormValueLines(const std::vector<core::String>& lines) {
  core::String text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += u'\n';
    text += lines[i];
  }
  return TrimFormValue(text);
}

// Null means there is no DA at all, which differs from an empty list: the walk in
// GetDefaultAppearanceCommands goes on to the parent past a null, but stops at a list even if it
// holds no commands.
Ref<PDFCommandList> ParseAppearanceCommands(PDFDictionary& dictionary, PDFResources* resources,
                                            PDFDocumentRepository* repository) {
  if (!dictionary.Contains(u"DA")) return nullptr;
  Ref<PDFCommandList> commands = MakeRef<PDFCommandList>();
  try {
    const PDFBytesArray bytes = dictionary.GetBytes(u"DA");
    commands->Parse(bytes, repository, resources);
  } catch (const core::Exception&) {
    // A DA that cannot be parsed keeps the commands read before the fault.
  }
  return commands;
}

void AddFormValues(PDFArray& array, const std::vector<core::String>& lines) {
  for (const core::String& line : lines) array.Add(core::String(line));
}

}  // namespace

// Blank means any code unit up to U+0020, so tabs, line breaks and control characters go too,
// while a no-break space stays. For "\t ab \n" begin stops at 2 and end at 4, which leaves "ab".
// Text of blanks alone gives an empty string, because each loop stops where the two ends meet.
core::String TrimFormValue(core::StringView text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  return core::String(text.substr(begin, end - begin));
}

// Breaks inside the text keep their empty lines, but a break at the very end opens no further
// line: "a\n\nb" gives "a", "", "b", and "a\n" gives just "a". Empty text gives an empty list, not
// a list with one empty line.
std::vector<core::String> SplitFormValueLines(core::StringView text) {
  std::vector<core::String> lines;
  size_t start = 0;
  // The index runs one past the last character so that a final line without a break after it is
  // still added. The size test in the next condition comes first and keeps text[i] from being read
  // there.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    if (i < text.size() || start < text.size()) lines.emplace_back(text.substr(start, i - start));
    // A CR followed by LF is one break. Without the extra step "a\r\nb" would give an empty line
    // between "a" and "b".
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  return lines;
}

// --- XFA ---------------------------------------------------------------------------------

void PDFXFAForm::Initialize(PDFDocumentRepository& repository, const PDFArray& array) {
  // The array alternates packet names and stream references, so an odd count leaves a name without
  // its stream and the value is refused as a whole.
  if (array.Count() % 2 != 0) PDFUtils::Abort();
  Content.clear();
  for (int32_t i = 0; i + 1 < array.Count(); i += 2) {
    PDFBase* name = array.Elements(i);
    PDFBase* reference = array.Elements(i + 1);
    // Both halves of a pair are checked before the reference is resolved. The name is only checked
    // for its type; it is not kept.
    if (!name || (name->ObjectType() != PDFBaseType::String) || !reference ||
        reference->ObjectType() != PDFBaseType::IndirectReference)
      PDFUtils::Abort();
    PDFBase* value = repository.ResolveReference(reference);
    PDFStream* stream = value && value->ObjectType() == PDFBaseType::Stream
                            ? static_cast<PDFStream*>(value)
                            : nullptr;
    if (!stream) PDFUtils::Abort();
    core::String text;
    try {
      const PDFBytesArray bytes = stream->UncompressedData();
      text = core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const core::Exception&) {
      // A packet whose data cannot be decoded counts as empty text and the remaining packets are
      // still read, whereas an element of the wrong type gives up the whole array.
      text.clear();
    }
    if (i > 0) Content += u"\\n";
    Content += text;
  }
}

// The reverse of the conversion done on reading: Content is held as a wide string and leaves as
// UTF-8 bytes.
PDFBytesArray PDFXFAForm::ToByteArray() const {
  const std::string bytes = core::U8(Content);
  return PDFBytesArray(bytes.begin(), bytes.end());
}

// --- Edit value --------------------------------------------------------------------------

PDFInteractiveFormCustomFieldEditValue::PDFInteractiveFormCustomFieldEditValue(PDFObject* parent)
    : PDFObject(parent) {}

// The lines are what is stored; the text is put together on each call and comes back trimmed,
// which lets AssignValue compare it directly with trimmed input.
core::String PDFInteractiveFormCustomFieldEditValue::Text() const {
  return JoinFormValueLines(value_);
}

core::String PDFInteractiveFormCustomFieldEditValue::DefaultText() const {
  return JoinFormValueLines(defaultValue_);
}

// The input takes the same trim and split as a value, so text that differs only in outer blanks or
// in the kind of line break equals the stored lines and does not mark the value as modified. No
// handler is called for the default.
void PDFInteractiveFormCustomFieldEditValue::SetDefaultText(core::StringView text) {
  std::vector<core::String> lines = SplitFormValueLines(TrimFormValue(text));
  if (lines == defaultValue_) return;
  defaultValue_ = std::move(lines);
  modified_ = true;
}

// Turning sorting on reorders the lines at once; turning it off leaves them in the order they
// have. Both report a change, which is why SyncEditValueFlags makes this call under a lock.
void PDFInteractiveFormCustomFieldEditValue::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (sorted_) Sort();
  NotifyChanged();
}

// The flag must be down again on both ways out. AssignValue calls the OnChanging and OnChanged
// handlers, which may throw, and a flag left up would stay in force for later assignments.
void PDFInteractiveFormCustomFieldEditValue::SetExportValue(core::StringView text) {
  ignoreReadOnly_ = true;
  try {
    AssignValue(text);
  } catch (...) {
    ignoreReadOnly_ = false;
    throw;
  }
  ignoreReadOnly_ = false;
}

// OnChanging is not asked here, unlike in AssignValue: CanEdit alone decides. The value counts as
// modified even if it was empty already.
void PDFInteractiveFormCustomFieldEditValue::Clear() {
  if (!CanEdit()) return;
  ClearValues();
  modified_ = true;
  NotifyChanged();
}

// An index out of range is ignored. Only the list changes: modified_ is left alone and OnChanged
// is not called.
void PDFInteractiveFormCustomFieldEditValue::DeleteValue(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(value_.size()))
    value_.erase(value_.begin() + index);
}

void PDFInteractiveFormCustomFieldEditValue::AssignValue(core::StringView text) {
  const core::String value = TransformValue(TrimFormValue(text));
  const core::String current = Text();
  // The order matters. An unchanged value returns before a handler is asked, and the handler is
  // asked last, so it sees only changes that CanEdit lets through. Nothing has been altered up to
  // this point, so a refusal leaves the old lines in place.
  if (value == current || !CanEdit() || !DoChanging(value, current)) return;
  ClearValues();
  // The lines are added one by one and the change is reported once, after the last of them, so the
  // handler sees the complete value.
  for (const core::String& line : SplitFormValueLines(value)) AddValue(line);
  modified_ = true;
  NotifyChanged();
}

// Takes lists that come from the file: neither CanEdit nor OnChanging is asked, and no change is
// reported. Clearing modified_ at the end lets the field write its value back as the file had it.
void PDFInteractiveFormCustomFieldEditValue::SetReadLists(std::vector<core::String> defaultValue,
                                                          const std::vector<core::String>& value) {
  defaultValue_ = std::move(defaultValue);
  ClearValues();
  for (const core::String& line : value) AddValue(line);
  modified_ = false;
}

// Acceptance is the default, so a change goes through when there is no handler or while the object
// is locked. A handler refuses by setting the flag to false.
bool PDFInteractiveFormCustomFieldEditValue::DoChanging(const core::String& newText,
                                                        const core::String& currentText) {
  bool accept = true;
  if (!IsLocked() && OnChanging) OnChanging(newText, currentText, accept);
  return accept;
}

// A change made under a lock is not queued here: the handler will not hear of it after the unlock.
void PDFInteractiveFormCustomFieldEditValue::NotifyChanged() {
  if (!IsLocked() && OnChanged) OnChanged(*this);
}

// The current default text is the fallback for its own entry, so a missing entry leaves it as it
// is. The value goes in through SetExportValue because the read-only flag may already be set by
// this time.
void PDFInteractiveFormCustomFieldEditValue::ReadDictionary(PDFDictionary& dictionary) {
  SetDefaultText(dictionary.GetTextString(GetDefaultValueKey(), DefaultText()));
  SetExportValue(dictionary.GetTextString(GetValueKey()));
  // Both setters above may have raised the flag. Left up, it would make a field that was merely
  // read count as edited, and Write would replace the file's entry with the model's.
  modified_ = false;
}

// The shape of the entry depends on the count: {"a"} is written as a string, {"a", "b"} as an
// array, and {"a"} with multiple selection also as an array. An empty list writes no entry, so a
// cleared value disappears from the dictionary.
void PDFInteractiveFormCustomFieldEditValue::WriteValues(PDFWriterDictionary& dictionary) const {
  const auto write = [&](const core::String& key, const std::vector<core::String>& lines) {
    if (lines.empty()) return;
    if (lines.size() == 1 && !multiSelect_) {
      dictionary.Add(key, core::StringView(lines[0]));
      return;
    }
    Ref<PDFArray> array = MakeRef<PDFArray>();
    AddFormValues(*array, lines);
    dictionary.Add(key, array.get());
  };
  write(GetValueKey(), value_);
  write(GetDefaultValueKey(), defaultValue_);
}

// --- Text state --------------------------------------------------------------------------

PDFInteractiveFormFieldTextState::PDFInteractiveFormFieldTextState(PDFInteractiveFormField* field)
    : PDFObject(field), field_(field) {
  // The order is needed: ParseDefaultAppearance finds the font command that ApplyFontCommand then
  // reads.
  PDFCommandList* commands = GetDefaultAppearanceCommands();
  ParseDefaultAppearance(commands);
  ReadFontColor();
  ApplyFontCommand();
}

PDFInteractiveFormFieldTextState::~PDFInteractiveFormFieldTextState() = default;

// The nearest field with commands of its own wins, and the form's are used only when the top field
// has none. A chain that is still not at its top after 65 fields gives null, not the form's
// commands.
PDFCommandList* PDFInteractiveFormFieldTextState::GetDefaultAppearanceCommands() const {
  const PDFInteractiveFormField* field = field_;
  for (int32_t depth = 0; field && depth <= kMaxFieldDepth; ++depth) {
    if (PDFCommandList* commands = field->AppearanceCommands()) return commands;
    if (!field->ParentField())
      return field->Form() ? field->Form()->DefaultAppearanceCommands() : nullptr;
    field = field->ParentField();
  }
  return nullptr;
}

// Spacing, scaling and the font end up in members, where the setters can change them; the
// remaining commands are kept as bytes in commandsAsBytes_. If an operator occurs twice, the later
// one wins.
void PDFInteractiveFormFieldTextState::ParseDefaultAppearance(PDFCommandList* commands) {
  if (!commands) return;
  PDFCommandList others;
  for (int32_t i = 0; i < commands->Count(); ++i) {
    PDFCustomCommand* command = commands->GetItem(i);
    // Word spacing derives from character spacing: asked first.
    if (auto* word = dynamic_cast<PDFSetWordSpacingCommand*>(command))
      wordSpacing_ = word->Value();
    else if (auto* character = dynamic_cast<PDFSetCharacterSpacingCommand*>(command))
      characterSpacing_ = character->Value();
    else if (auto* scaling = dynamic_cast<PDFSetTextHorizontalScalingCommand*>(command))
      horizontalScaling_ = scaling->Value();
    else if (auto* font = dynamic_cast<PDFSetTextFontCommand*>(command))
      fontCommand_ = font;
    else
      others.Add(command);
  }
  commandsAsBytes_ = others.ToByteArray(nullptr, field_->Resources());
}

void PDFInteractiveFormFieldTextState::ReadFontColor() {
  PDFCommandList* commands = field_->AppearanceCommands();
  if (!commands) return;
  for (int32_t i = 0; i < commands->Count(); ++i) {
    auto* color = dynamic_cast<PDFSetColorCommand*>(commands->GetItem(i));
    if (!color) continue;
    const std::vector<double>& c = color->Components();
    // The separate conversion needs exactly four components. A command with another count takes
    // the general path below.
    if (dynamic_cast<PDFSetCMYKColorSpaceForNonStrokingOperationsCommand*>(color) &&
        c.size() == 4) {
      // The black part scales down what the other inks leave: components 0, 1, 1, 0.5 give k = 0.5
      // and so the colour 0.5, 0, 0.
      const double k = 1 - c[3];
      fontColor_ = PDFColor({(1 - c[0]) * k, (1 - c[1]) * k, (1 - c[2]) * k}).ToColor();
    } else {
      fontColor_ = PDFColor(c).ToColor();
    }
  }
}

// Without a font command the name, style and size keep their initial values. With a command whose
// font was not found, the size is still taken.
void PDFInteractiveFormFieldTextState::ApplyFontCommand() {
  if (!fontCommand_) return;
  if (PDFCustomFont* font = fontCommand_->Font()) {
    fontName_ = font->Name();
    fontItalic_ = font->Italic();
    fontBold_ = font->ForceBold();
  }
  const double size = fontCommand_->FontSize();
  // In a DA a size of 0 asks for automatic sizing; the text state needs a definite number and
  // takes 12.
  fontSize_ = size == 0 ? 12.0f : static_cast<float>(size);
}

// This setter and those below return early on an equal value, so LayoutChanged is called only for
// a real change.
void PDFInteractiveFormFieldTextState::SetCharacterSpacing(float value) {
  if (value == characterSpacing_) return;
  characterSpacing_ = value;
  LayoutChanged();
}

void PDFInteractiveFormFieldTextState::SetWordSpacing(float value) {
  if (value == wordSpacing_) return;
  wordSpacing_ = value;
  LayoutChanged();
}

void PDFInteractiveFormFieldTextState::SetHorizontalScaling(float value) {
  if (value == horizontalScaling_) return;
  horizontalScaling_ = value;
  LayoutChanged();
}

void PDFInteractiveFormFieldTextState::SetFontSize(float value) {
  if (value == fontSize_) return;
  fontSize_ = value;
  LayoutChanged();
}

void PDFInteractiveFormFieldTextState::SetFontColor(PlatformColor color) {
  if (color == fontColor_) return;
  fontColor_ = color;
  LayoutChanged();
}

// --- Field collection --------------------------------------------------------------------

int32_t PDFInteractiveFormFieldCollection::IndexOf(const PDFInteractiveFormField* field) const {
  // The search compares pointers, not names, so two fields with the same name are distinct. The
  // result is -1 for a field that is not listed, null included.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == field) return static_cast<int32_t>(i);
  return -1;
}

void PDFInteractiveFormFieldCollection::Load(PDFDictionary* dictionary, const PDFArray& array,
                                             PDFInteractiveFormField* parent,
                                             PDFInteractiveForm* form) {
  items_.clear();
  if (dictionary) SetNumber(dictionary->Number());
  auto* repository = FormRepositoryOf(*this);
  if (!repository) return;
  // Top fields have depth 0, so fields down to depth 64 are created and those at 64 get no kids.
  // The collection is then empty, not an error.
  if (parent && parent->depth_ >= kMaxFieldDepth) return;
  for (int32_t i = 0; i < array.Count(); ++i) {
    PDFBase* element = array.Elements(i);
    // Direct objects and nulls have no number and count as 0, which the cycle test ignores; only
    // numbered objects can refer back to an ancestor. If field 5 has kid 7 and the kids of 7 list
    // 5 again, the walk goes from 7 to 5, finds the number and skips the element.
    const int32_t number = element ? element->Number() : 0;
    // A kid naming its field or an ancestor would make every walk over the kids recurse
    // without end.
    bool cycle = false;
    for (const PDFInteractiveFormField* f = parent; f && !cycle; f = f->ParentField())
      cycle = number > 0 && f->Number() == number;
    if (cycle) continue;
    try {
      // A field listed under another parent already stays there: the fields form a
      // tree, each with one parent.
      if (Ref<PDFInteractiveFormField> field =
              repository->GetInteractiveFormField(form, parent, element))
        if (field->ParentField() == parent && IndexOf(field.get()) < 0)
          items_.push_back(std::move(field));
    } catch (const core::Exception&) {
      // A field that cannot be read is left out; the others stay.
    }
  }
}

// Works upwards: the field joins its parent's kids, then the parent is added in the same way,
// until a field without a parent lands in this collection. Adding c of the chain a, b, c puts c
// under b, b under a, and a here. Levels already linked are left alone, because Append ignores a
// field it has.
void PDFInteractiveFormFieldCollection::AddField(PDFInteractiveFormField* field) {
  if (!field) return;
  if (PDFInteractiveFormField* parent = field->ParentField()) {
    if (!parent->kids_) parent->kids_ = MakeRef<PDFInteractiveFormFieldCollection>(parent);
    parent->kids_->Append(field);
    AddField(parent);
    return;
  }
  Append(field);
}

void PDFInteractiveFormFieldCollection::Append(PDFInteractiveFormField* field) {
  if (field && IndexOf(field) < 0) items_.emplace_back(field);
}

// The collection shares ownership of its fields, so erasing one may destroy it. A caller that goes
// on using the field has to hold its own reference.
bool PDFInteractiveFormFieldCollection::Remove(PDFInteractiveFormField* field) {
  const int32_t index = IndexOf(field);
  if (index < 0) return false;
  items_.erase(items_.begin() + index);
  return true;
}

// --- Field -------------------------------------------------------------------------------

PDFInteractiveFormField::PDFInteractiveFormField(PDFObject* parent) : PDFObject(parent) {}

PDFInteractiveFormField::~PDFInteractiveFormField() {
  // Kids that outlive the field forget it.
  if (kids_)
    for (int32_t i = 0; i < kids_->Count(); ++i) {
      // The pointers from a kid to its parent and its value provider own nothing and would dangle.
      // The provider falls back to the kid itself, since the code dereferences it without a null
      // test.
      PDFInteractiveFormField* kid = kids_->Items(i);
      if (kid->parentField_ == this) kid->parentField_ = nullptr;
      if (kid->editValueProvider_ == this) kid->editValueProvider_ = kid;
    }
  if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(widget_.get());
      widget && widget->Field() == this)
    widget->SetField(nullptr);
  // The repository would otherwise still find this field under its number after it is gone.
  if (registeredIn_) registeredIn_->UnregisterModelObject(Number(), this);
}

void PDFInteractiveFormField::Initialize() {
  resources_ = nullptr;
  // The handlers below capture this field and belong to a value the field creates for itself. They
  // look up editValueProvider_ at each call, because Load may point it at the parent after they
  // are set.
  editValue_ = CreateEditValue();
  editValue_->OnChanging = [this](const core::String& newText, const core::String& currentText,
                                  bool& accept) {
    if (editValueProvider_->IsLocked()) return;
    if (OnEditValueChanging) OnEditValueChanging(newText, currentText, accept);
  };
  // A change is only noted here. EditValueChanged acts on the note later, so several changes under
  // one lock lead to a single rebuild of the appearances.
  editValue_->OnChanged = [this](PDFInteractiveFormCustomFieldEditValue&) {
    editValueProvider_->editValueChanged_ = true;
  };
  SyncEditValueFlags();
}

Ref<PDFInteractiveFormCustomFieldEditValue> PDFInteractiveFormField::CreateEditValue() {
  return MakeRef<PDFInteractiveFormCustomFieldEditValue>(this);
}

// The depth is taken from the parent at this moment, so the parent's own owner has to be set
// first. The limits on nesting in Load, FullName and CollectWidgets rely on it.
void PDFInteractiveFormField::SetOwner(PDFInteractiveForm* form, PDFInteractiveFormField* parent) {
  form_ = form;
  parentField_ = parent;
  depth_ = parent ? parent->depth_ + 1 : 0;
}

// The way in for fields the program creates. dictionary_ stays null for them, and that is how the
// write methods know to take everything from the model.
void PDFInteractiveFormField::SetUp(PDFInteractiveForm& form, core::StringView name,
                                    PDFWidgetAnnotation* widget) {
  form_ = &form;
  name_ = core::String(name);
  resources_ = form.Resources() ? Ref<PDFResources>(form.Resources())
                                : MakeRef<PDFResources>(form.GetRepositoryParent());
  SetWidget(widget);
  // Adding comes last because it calls the OnAddField handler, which should find the name,
  // resources and widget in place.
  form.Add(this);
}

// Field and widget point at each other, so the old link is cut before the new one is made. This
// also holds when the same widget is set again. An annotation of another kind is stored without a
// link back.
void PDFInteractiveFormField::SetWidget(Ref<PDFCustomAnnotation> widget) {
  if (auto* old = dynamic_cast<PDFWidgetAnnotation*>(widget_.get()); old && old->Field() == this)
    old->SetField(nullptr);
  widget_ = std::move(widget);
  if (auto* annotation = dynamic_cast<PDFWidgetAnnotation*>(widget_.get()))
    annotation->SetField(this);
}

// Read fills in the field's own entries; the steps that need the repository, the parent or the
// form follow here. If it leaves no dictionary, the field is neither resolved nor registered.
void PDFInteractiveFormField::Load(PDFBase* object) {
  Read(object);
  if (!dictionary_) return;
  auto* repository = FormRepositoryOf(*this);
  // Under the lock UpdateAppearances and EditValueChanged hold back, so loading does not rebuild
  // appearances from a field that is half read.
  LockAndRun([&] {
    if (!kidsResolved_) ResolveKidsOrWidget(*dictionary_);
    // A nameless kid is just another view of its parent's field and shares the parent's value:
    // GetEditValue on it returns the parent's object, and edits made through it are marked on the
    // parent.
    if (name_.empty() && parentField_) editValueProvider_ = parentField_;
    // The resources have to be set before the next step, as the DA is parsed against them. A form
    // without any leads to an empty set of the field's own.
    resources_ = form_ && form_->Resources() ? Ref<PDFResources>(form_->Resources())
                                             : MakeRef<PDFResources>(Parent());
    appearanceCommands_ = ParseAppearanceCommands(*dictionary_, resources_.get(), repository);
    ReadAfterKids(*dictionary_);
  });
  // Only an object with a number can be looked up again. Registration comes last, so a load that
  // throws leaves nothing registered, and registeredIn_ tells the destructor where to sign off.
  if (repository && Number() > 0) {
    repository->RegisterModelObject(Number(), this);
    registeredIn_ = repository;
  }
}

void PDFInteractiveFormField::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  name_ = dictionary.GetTextString(u"T");
  alternateName_ = dictionary.GetTextString(u"TU");
  mappingName_ = dictionary.GetTextString(u"TM");
  // This flag separates a field without "Ff", which inherits its flags, from one with "Ff 0",
  // which has none and inherits nothing. An entry that cannot be read counts as the second case.
  hasFlags_ = false;
  if (dictionary.Contains(u"Ff")) {
    hasFlags_ = true;
    try {
      flags_ = static_cast<uint32_t>(dictionary.GetInteger(u"Ff", 0));
    } catch (const core::Exception&) {
      flags_ = 0;
    }
  }
  try {
    // 1 centres and 2 aligns right; other numbers, and a missing entry, align left. If the entry
    // is of the wrong type the justification stays as it was.
    const int32_t q = dictionary.GetInteger(u"Q", 0);
    textJustify_ = q == 1   ? PDFTextJustify::tjCentered
                   : q == 2 ? PDFTextJustify::tjRightJustified
                            : PDFTextJustify::tjLeftJustified;
  } catch (const core::Exception&) {
  }
  defaultStyle_ = dictionary.GetTextString(u"DefaultStyle");
  richTextData_ = dictionary.GetTextString(u"RV");
  // The edit value needs its multiple selection, read-only and sort settings before its lines are
  // read in the next step.
  SyncEditValueFlags();
  try {
    editValue_->Read(&dictionary);
  } catch (const core::Exception&) {
    // A value of another kind (a name, a signature) stays as read.
  }
}

// A field ends up with either kids or a widget from here: once "Kids" is found, no widget is
// looked for.
void PDFInteractiveFormField::ResolveKidsOrWidget(PDFDictionary& dictionary) {
  auto* repository = FormRepositoryOf(*this);
  if (!repository) return;
  PDFArray* kids = nullptr;
  try {
    kids = dictionary.GetArray(u"Kids");
  } catch (const core::Exception&) {
  }
  if (kids) {
    kids_ = MakeRef<PDFInteractiveFormFieldCollection>(Parent());
    kids_->Load(&dictionary, *kids, this, form_);
    // Load tests this flag and does not resolve a second time, which would replace the kids
    // already made.
    kidsResolved_ = true;
    return;
  }
  // Field and widget can share one dictionary, so the widget is looked up under the field's own
  // number.
  Ref<PDFWidgetAnnotation> widget = repository->GetWidget(Number());
  if (!widget && Number() > 0) {
    // The widget is the annotation of the same number on the page "P" names.
    PDFBase* page = dictionary.GetValue(u"P");
    PDFCatalog* catalog = repository->Catalog();
    if (page && page->ObjectType() == PDFBaseType::IndirectReference && catalog) {
      if (PDFPage* target = catalog->Pages().FindPage(page->Number())) {
        // The call is made for its effect and its result is dropped: reading the page's
        // annotations creates the widgets, after which the lookup below can find this one.
        if (PDFPageData* data = target->GetPageData()) data->Annotations();
        widget = repository->GetWidget(Number());
      }
    }
  }
  SetWidget(widget);
}

// The edit value keeps copies of these three flags and has to be brought up to date whenever they
// are read. The sort flag is set under a lock because SetSorted reports a change, and reading a
// flag is not an edit.
void PDFInteractiveFormField::SyncEditValueFlags() {
  if (!editValue_) return;
  const uint32_t flags = GetFlags();
  editValue_->SetMultiSelect((flags & kMultiSelect) != 0);
  editValue_->SetReadOnly((flags & kReadOnly) != 0);
  editValue_->LockAndRun([&] { editValue_->SetSorted((flags & kSort) != 0); });
}

// Flags are not merged along the chain: the nearest field with its own "Ff" decides all bits. With
// a parent of 2, a kid without the entry gets 2 and a kid with "Ff 0" gets 0.
uint32_t PDFInteractiveFormField::GetFlags() const {
  const PDFInteractiveFormField* field = this;
  for (int32_t depth = 0; field && depth <= kMaxFieldDepth; ++depth) {
    if (field->hasFlags_) return field->flags_;
    field = field->parentField_;
  }
  return 0;
}

// The change starts from the flags in effect, so inherited bits are copied into the field. With an
// inherited 1, setting mask 2 gives the field its own 3. From then on it no longer follows its
// ancestors.
void PDFInteractiveFormField::SetFlag(uint32_t mask, bool value) {
  const uint32_t flags = GetFlags();
  flags_ = value ? flags | mask : flags & ~mask;
  hasFlags_ = true;
  flagsSet_ = true;
  DataChanged();
}

// The edit value holds its own copy of the flag, so it has to be told as well.
void PDFInteractiveFormField::SetReadOnly(bool value) {
  SetFlag(kReadOnly, value);
  editValue_->SetReadOnly(ReadOnly());
}

void PDFInteractiveFormField::SetRequired(bool value) {
  SetFlag(kRequired, value);
}

// The stored bit has the opposite sense: it is set when the field is not to be exported, hence the
// negation.
void PDFInteractiveFormField::SetExportable(bool value) {
  SetFlag(kNoExport, !value);
}

// Sorting may reorder the lines. SetSorted marks the change through OnChanged, and the last call
// then rebuilds the appearance; with the flag unchanged there is no new mark.
void PDFInteractiveFormField::SetSorted(bool value) {
  SetFlag(kSort, value);
  editValue_->SetSorted(Sorted());
  EditValueChanged();
}

void PDFInteractiveFormField::SetMultiSelect(bool value) {
  SetFlag(kMultiSelect, value);
  editValue_->SetMultiSelect(IsMultiSelect());
}

// A name is a state if the widget's normal appearance has a form under it. Without a widget or a
// normal appearance no name is one.
bool PDFInteractiveFormField::IsStateName(core::StringView name) const {
  auto* widget = dynamic_cast<PDFWidgetAnnotation*>(widget_.get());
  if (!widget) return false;
  PDFAnnotationAppearances* appearances = widget->Appearance();
  if (!appearances || !appearances->Normal()) return false;
  return appearances->Normal()->GetForm(name) != nullptr;
}

// Kids need no update of their own, since FullName is put together from the names on each call.
void PDFInteractiveFormField::SetName(core::StringView name) {
  if (name == name_) return;
  name_ = core::String(name);
  DataChanged();
}

// Names are joined from the top with dots, and nameless levels leave no dot behind: "address" with
// kid "city" gives "address.city", while a nameless kid of "address" gives "address". Past the
// depth limit the field's own name ends the recursion.
core::String PDFInteractiveFormField::FullName() const {
  if (!parentField_ || depth_ > kMaxFieldDepth) return name_;
  const core::String parent = parentField_->FullName();
  if (parent.empty()) return name_;
  if (name_.empty()) return parent;
  return parent + u"." + name_;
}

// A nameless kid reports its parent's alternate name, as it does with the value.
const core::String& PDFInteractiveFormField::AlternateName() const {
  return editValueProvider_->alternateName_;
}

void PDFInteractiveFormField::SetTextJustify(PDFTextJustify justify) {
  if (justify == textJustify_) return;
  textJustify_ = justify;
  AppearanceChanged(true);
}

// The text state is worked out from the commands and cached, so it is dropped and built anew on
// the next request. A reference obtained from TextState before this call must not be used after
// it. The appearance itself is not rebuilt here.
void PDFInteractiveFormField::SetAppearanceCommands(Ref<PDFCommandList> commands) {
  appearanceCommands_ = std::move(commands);
  appearanceCommandsSet_ = true;
  textState_ = nullptr;
}

PDFInteractiveFormFieldTextState& PDFInteractiveFormField::TextState() {
  if (!textState_) textState_ = MakeRef<PDFInteractiveFormFieldTextState>(this);
  return *textState_;
}

PDFInteractiveFormCustomFieldEditValue& PDFInteractiveFormField::GetEditValue() const {
  return *editValueProvider_->editValue_;
}

// The two steps depend on each other: a change that is accepted marks the provider through
// OnChanged, and EditValueChanged acts on that mark. If the value is refused or equal, there is no
// new mark to act on.
void PDFInteractiveFormField::SetEditValue(core::StringView text) {
  GetEditValue().SetValue(text);
  EditValueChanged();
}

void PDFInteractiveFormField::SetExportEditValue(core::StringView text) {
  GetEditValue().SetExportValue(text);
  EditValueChanged();
}

// The default goes in as an export value, the way a value is read from the file. With no default
// text the field becomes empty.
void PDFInteractiveFormField::ResetEditValue() {
  GetEditValue().SetExportValue(GetEditValue().DefaultText());
  EditValueChanged();
}

void PDFInteractiveFormField::ClearEditValue() {
  GetEditValue().Clear();
  EditValueChanged();
}

// The base class has to release its lock first, or EditValueChanged would return at its lock test.
// Marks left by changes made during the update are dealt with here.
void PDFInteractiveFormField::EndUpdate() {
  PDFObject::EndUpdate();
  EditValueChanged();
}

// The marks live on the provider, so a change is seen whichever of the fields sharing the value it
// was made through. While this field is locked they stay set and wait for EndUpdate.
void PDFInteractiveFormField::EditValueChanged() {
  PDFInteractiveFormField* provider = editValueProvider_;
  if (!provider->editValueChanged_ && !provider->appearanceChanged_) return;
  if (IsLocked()) return;
  // The marks are cleared before the rebuild and the handler run, so that a change made from
  // within either is marked afresh and not wiped out afterwards.
  provider->editValueChanged_ = false;
  provider->appearanceChanged_ = false;
  // The rebuild starts at the provider in order to reach all the widgets below it that show the
  // value, while the handler is called for the field the edit came through.
  provider->AppearanceChanged(NeedsForcedAppearanceUpdate());
  if (OnEditValueChanged) OnEditValueChanged(*this);
}

void PDFInteractiveFormField::AppearanceChanged(bool force) {
  UpdateAppearances(force, 0);
  InteractiveLayerChanged();
}

void PDFInteractiveFormField::UpdateAppearances(bool force, int32_t depth) {
  // The request is not lost under a lock: it is noted on the provider, and EditValueChanged picks
  // it up.
  if (IsLocked()) {
    editValueProvider_->appearanceChanged_ = true;
    return;
  }
  // The appearances are built here, so a reader is told not to generate its own.
  if (form_) form_->SetNeedAppearances(false);
  if (widget_) {
    UpdateAppearance(force);
    ++appearanceCalculationCount_;
  }
  if (kids_ && depth < kMaxFieldDepth)
    for (int32_t i = 0; i < kids_->Count(); ++i)
      kids_->Items(i)->UpdateAppearances(force, depth + 1);
}

// This base version rebuilds just the normal appearance without a state name, and does so whether
// or not it is forced.
void PDFInteractiveFormField::UpdateAppearance(bool force) {
  (void)force;
  BuildAppearance(PDFAnnotationAppearanceState::asNormal, {});
}

void PDFInteractiveFormField::BuildAppearance(PDFAnnotationAppearanceState state,
                                              core::StringView name) {
  // A field for which no builder is made keeps the appearance it has.
  if (std::unique_ptr<PDFAnnotationAppearanceBuilder> builder = CreateAppearanceBuilder())
    BuildAppearanceForm(*builder, state, name);
}

void PDFInteractiveFormField::BuildAppearanceForm(PDFAnnotationAppearanceBuilder& builder,
                                                  PDFAnnotationAppearanceState state,
                                                  core::StringView name) {
  if (!widget_) return;
  // An existing form is rebuilt in place, and a new one is created only when the state has none.
  PDFXForm* form = widget_->GetAppearanceForm(state, name);
  if (!form) form = widget_->CreateAppearanceForm(state, name);
  if (!form) return;
  builder.RebuildAppearance(*form);
  // The fonts the appearance uses join the form's default resources, so that a reader
  // that builds appearances itself finds them under the same names.
  PDFInteractiveForm* interactiveForm =
      editValueProvider_->form_ ? editValueProvider_->form_ : form_;
  PDFResources* used = form->Resources();
  if (!interactiveForm || !used || used->Fonts().Count() == 0) return;
  used->Fonts().Enum([&](const core::String& name, PDFObject* font) {
    interactiveForm->AddDefaultFont(name, font);
  });
}

void PDFInteractiveFormField::CollectWidgets(
    std::vector<std::pair<PDFPage*, std::vector<PDFWidgetAnnotation*>>>& pages) {
  // An explicit stack takes the place of recursion. The kids are pushed from last to first so that
  // they are popped in their listed order. Pages come out in the order they are first met, each
  // with its widgets listed once.
  std::vector<PDFInteractiveFormField*> pending{this};
  while (!pending.empty()) {
    PDFInteractiveFormField* field = pending.back();
    pending.pop_back();
    if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(field->widget_.get());
        widget && widget->Page()) {
      auto it = std::find_if(pages.begin(), pages.end(),
                             [&](const auto& entry) { return entry.first == widget->Page(); });
      if (it == pages.end()) it = pages.insert(pages.end(), {widget->Page(), {}});
      if (std::find(it->second.begin(), it->second.end(), widget) == it->second.end())
        it->second.push_back(widget);
    }
    if (field->kids_ && field->depth_ < kMaxFieldDepth)
      for (int32_t i = field->kids_->Count() - 1; i >= 0; --i)
        pending.push_back(field->kids_->Items(i));
  }
}

// Takes the widgets of the field and of the fields below it off their pages, grouped so that each
// page is handled once. The list removal affects a top field only; a kid is unlinked from its
// parent later, by RemoveField. The hold is needed because that list may own the last reference.
void PDFInteractiveFormField::DeleteAnnotation(bool flatten) {
  const Ref<PDFInteractiveFormField> hold(this);
  if (PDFInteractiveForm* form = editValueProvider_->form_) form->fields_->Remove(this);
  std::vector<std::pair<PDFPage*, std::vector<PDFWidgetAnnotation*>>> pages;
  CollectWidgets(pages);
  for (auto& [page, widgets] : pages) RemoveWidgetAnnotations(*page, widgets, flatten);
}

void PDFInteractiveFormField::WriteProperties(PDFWriterHelper& helper,
                                              PDFWriterDictionary& dictionary) {
  (void)helper;
  dictionary.Add(u"T", core::StringView(name_));
  if (!alternateName_.empty()) dictionary.Add(u"TU", core::StringView(alternateName_));
  if (!mappingName_.empty()) dictionary.Add(u"TM", core::StringView(mappingName_));
  // The flags as they apply to the field, once it or an ancestor has any.
  const uint32_t flags = GetFlags();
  if (flags != 0 || hasFlags_) dictionary.Add(u"Ff", static_cast<int32_t>(flags));
  // Left justification, the default, only when the field had "Q" (or was made here).
  if (textJustify_ != PDFTextJustify::tjLeftJustified || !dictionary_ ||
      dictionary_->Contains(u"Q"))
    dictionary.Add(u"Q", static_cast<int32_t>(textJustify_));
  if (!defaultStyle_.empty()) dictionary.Add(u"DefaultStyle", core::StringView(defaultStyle_));
  if (!richTextData_.empty()) dictionary.Add(u"RV", core::StringView(richTextData_));
  // A value the program set goes from the model; one only read stays as the file has it
  // (a name, an array or a signature dictionary of a class not modelled here).
  if (!dictionary_ || editValue_->Modified()) editValue_->WriteValues(dictionary);
}

// A field with a widget is written as one object: the widget adds its entries to the field's own
// dictionary. Kids are written as references and stay objects of their own.
void PDFInteractiveFormField::WriteKidsOrWidget(PDFWriterHelper& helper,
                                                PDFWriterDictionary& dictionary) {
  if (widget_) {
    widget_->Write(helper, dictionary);
    return;
  }
  if (!kids_) return;
  Ref<PDFWriterArray> array = helper.CreateArray();
  for (int32_t i = 0; i < kids_->Count(); ++i)
    array->AddReference(static_cast<PDFObject*>(kids_->Items(i)));
  dictionary.Add(u"Kids", array.get());
}

// The model's entries go in first and the file's fill the gaps after them, since the last loop
// skips a key that is already there. Reversing the two would let old values win over changes.
void PDFInteractiveFormField::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  dictionary.AddName(u"Type", u"Annot");
  const core::String type = GetTypeName();
  if (!type.empty()) dictionary.AddName(u"FT", type);
  if (parentField_) dictionary.AddReference(u"Parent", static_cast<PDFObject*>(parentField_));
  WriteProperties(helper, dictionary);
  WriteKidsOrWidget(helper, dictionary);
  // Commands that were only read are not written out from the parsed list; the loop below copies
  // the original entry, which keeps operators the parser did not take in.
  const bool ownCommands = !dictionary_ || appearanceCommandsSet_;
  if (ownCommands && appearanceCommands_ && appearanceCommands_->Count() > 0) {
    const PDFBytesArray bytes =
        appearanceCommands_->ToByteArray(helper.Context(), resources_.get());
    dictionary.Add(u"DA", std::span<const uint8_t>(bytes));
  }
  auto* repository = FormRepositoryOf(*this);
  if (!dictionary_ || !repository) return;
  // What the model does not hold goes back as read: the entries of field classes and
  // annotation kinds not modelled here, the widget's own keys when it was not found.
  for (const auto& entry : dictionary_->Entries()) {
    const core::String& key = entry.Key;
    // "Parent" and "Kids" are not taken from the file even when the model wrote neither: a field
    // may have been detached or lost its kids, and a copy would bring back the old links.
    if (dictionary.Contains(key) || key == u"Parent" || key == u"Kids" ||
        (ownCommands && key == u"DA"))
      continue;
    // A cleared value writes no entry, so its key is absent from the new dictionary. Without this
    // test the copy would restore the text that was cleared.
    if (editValue_->Modified() &&
        (key == editValue_->GetValueKey() || key == editValue_->GetDefaultValueKey()))
      continue;
    if ((key == u"Ff" && flagsSet_) || IsFieldKey(key)) continue;
    PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                        {key.c_str()});
  }
}

// --- Form --------------------------------------------------------------------------------

PDFInteractiveForm::PDFInteractiveForm(PDFObject* parent)
    : PDFObject(parent), fields_(MakeRef<PDFInteractiveFormFieldCollection>(this)) {}

PDFInteractiveForm::~PDFInteractiveForm() {
  // The fields the repository holds outlive the form: they forget it.
  if (PDFDocumentRepository* repository = DocumentRepository())
    repository->ReleaseInteractiveFormFields(this);
}

PDFDocumentRepository* PDFInteractiveForm::DocumentRepository() const {
  return FormRepositoryOf(*this);
}

PDFObject* PDFInteractiveForm::GetRepositoryParent() const {
  PDFDocumentRepository* repository = DocumentRepository();
  return repository ? repository->Parent() : nullptr;
}

// A name already in use keeps its font, so text that refers to that name is not affected. An
// addition marks the resources as changed, and Write then takes "DR" from the model, where the new
// font is.
void PDFInteractiveForm::AddDefaultFont(core::StringView name, PDFObject* font) {
  if (!font || (resources_ && resources_->Fonts().Contains(name))) return;
  if (!resources_) resources_ = MakeRef<PDFResources>(this);
  resources_->Fonts().Add(name, font);
  resourcesChanged_ = modified_ = true;
}

// The order counts: the resources are needed to parse the default appearance, and the fields come
// last because loading them uses the form's resources. Most entries are guarded separately, so
// that a malformed one does not keep the fields from being read.
void PDFInteractiveForm::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  PDFDocumentRepository* repository = DocumentRepository();
  resources_ = nullptr;
  try {
    if (PDFDictionary* resources = dictionary.GetDictionary(u"DR"); resources && repository)
      resources_ = repository->GetSharedResources(resources);
  } catch (const core::Exception&) {
  }
  needAppearances_ = dictionary.GetBoolean(u"NeedAppearances", false);
  try {
    signatureFlags_ = dictionary.GetSignatureFlags(u"SigFlags");
  } catch (const core::Exception&) {
  }
  defaultAppearanceCommands_ = ParseAppearanceCommands(dictionary, resources_.get(), repository);
  try {
    const int32_t q = dictionary.GetInteger(u"Q", 0);
    defaultTextJustify_ = q == 1   ? PDFTextJustify::tjCentered
                          : q == 2 ? PDFTextJustify::tjRightJustified
                                   : PDFTextJustify::tjLeftJustified;
  } catch (const core::Exception&) {
  }
  ReadXFA(dictionary);
  PDFArray* fields = nullptr;
  try {
    fields = dictionary.GetArray(u"Fields");
  } catch (const core::Exception&) {
  }
  // Clearing happens outside Load so that a dictionary without a usable "Fields" array also leaves
  // the form empty.
  fields_->Clear();
  if (fields) fields_->Load(&dictionary, *fields, nullptr, this);
}

// The entry is either an array of named packets or a single stream; another kind leaves the
// content empty.
void PDFInteractiveForm::ReadXFA(PDFDictionary& dictionary) {
  xfaForm_.Content.clear();
  PDFDocumentRepository* repository = DocumentRepository();
  if (!repository) return;
  try {
    PDFBase* value = repository->ResolveReference(dictionary.GetValue(u"XFA"));
    if (!value) return;
    if (value->ObjectType() == PDFBaseType::Array) {
      xfaForm_.Initialize(*repository, *static_cast<PDFArray*>(value));
    } else if (value->ObjectType() == PDFBaseType::Stream) {
      const PDFBytesArray bytes = static_cast<PDFStream*>(value)->UncompressedData();
      xfaForm_.Content +=
          core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
  } catch (const core::Exception&) {
    // A malformed XFA value drops only the XFA; the fields are still read (and the entry
    // goes back as read).
    xfaForm_.Content.clear();
  }
}

// Each rebuild of an appearance calls this with false, so the equality test keeps those calls from
// marking the form as modified again and again.
void PDFInteractiveForm::SetNeedAppearances(bool value) {
  if (value == needAppearances_) return;
  needAppearances_ = value;
  modified_ = true;
}

void PDFInteractiveForm::SetSignatureFlags(PDFSignatureFlags flags) {
  if (flags == signatureFlags_) return;
  signatureFlags_ = flags;
  modified_ = true;
}

// Besides the range this settles the parent's type: without a catalog the count is 0 and every
// index throws. The callers rely on that when they cast the parent to a catalog without a test, so
// the check has to come first.
void PDFInteractiveForm::CheckPageIndex(int32_t index) const {
  auto* catalog = dynamic_cast<PDFCatalog*>(Parent());
  const int32_t count = catalog ? catalog->Pages().Count() : 0;
  if (index < 0 || index >= count)
    throw PDFException(core::Format(u"The page index should be in the range from 0 to %d.",
                                    {core::IntToStr(count - 1)}));
}

// A field with a parent is placed under that parent, not in the top list. The handler runs once
// the field is in its place.
void PDFInteractiveForm::Add(PDFInteractiveFormField* field) {
  if (!field) return;
  fields_->AddField(field);
  modified_ = true;
  if (PDFDocumentRepository* repository = DocumentRepository();
      repository && repository->OnAddField)
    repository->OnAddField(*field);
  InteractiveLayerChanged();
}

Ref<PDFInteractiveFormTextField> PDFInteractiveForm::AddTextField(core::StringView name,
                                                                  const PDFPageRect& bounds) {
  CheckPageIndex(bounds.PageIndex);
  PDFPage* page = static_cast<PDFCatalog*>(Parent())->Pages().GetPage(bounds.PageIndex);
  PDFDocumentRepository* repository = DocumentRepository();
  if (!repository) throw PDFException(u"The form belongs to no document.");
  // The local reference keeps the new widget alive until the field has taken it over.
  Ref<PDFWidgetAnnotation> widget =
      repository->CreateWidget(*page, page->FromUserSpace(bounds.Rect), 0);
  return PDFInteractiveFormField::Create<PDFInteractiveFormTextField>(*this, name, widget.get());
}

Ref<PDFInteractiveFormSignatureField> PDFInteractiveForm::AddSignatureField(
    const PDFSignatureFieldInfo& info, int32_t contentsLength) {
  // With an image the widget takes the info's page and rectangle and the image as its
  // appearance; without one it is an empty rectangle on the first page.
  const bool visible = info.Image && !info.Image->Empty();
  const int32_t pageIndex = visible ? info.PageIndex : 0;
  CheckPageIndex(pageIndex);
  PDFPage* page = static_cast<PDFCatalog*>(Parent())->Pages().GetPage(pageIndex);
  PDFDocumentRepository* repository = DocumentRepository();
  if (!repository) throw PDFException(u"The form belongs to no document.");
  const PDFRectangle rect = visible ? page->FromUserSpace(info.Bounds) : PDFRectangle(0, 0, 0, 0);
  Ref<PDFWidgetAnnotation> widget = repository->CreateWidget(
      *page, rect, PDFCustomAnnotation::kPrint | PDFCustomAnnotation::kLocked);
  // The remainder keeps the sign of the angle, so a full turn is added and reduced again: -90
  // becomes 270, 450 becomes 90, and 360 becomes 0 and sets nothing.
  if (const int32_t angle = (info.RotationAngle % 360 + 360) % 360; visible && angle != 0)
    widget->AppearanceCharacteristics()->SetRotationAngle(angle);
  Ref<PDFInteractiveFormSignatureField> field =
      PDFInteractiveFormSignatureField::Create(*this, info, widget.get(), contentsLength);
  widget->SetModified(core::DateTimeNow());
  if (visible) {
    auto appearance =
        std::make_unique<PDFImageSignatureAppearance>(pageIndex, rect, info.Image, info.FitMode);
    // The appearance is applied before it is handed to the signature, because the move leaves the
    // local pointer empty.
    appearance->Apply(widget.get());
    field->Signature()->SetAppearance(std::move(appearance));
  }
  SetNeedAppearances(false);
  return field;
}

// Only top fields are in the list, so the chain is climbed first. A field that RemoveField has
// detached has no parent and is not listed, so it is no longer in the form and deleting it a
// second time does nothing.
bool PDFInteractiveForm::IsInForm(const PDFInteractiveFormField* field) const {
  const PDFInteractiveFormField* top = field;
  for (int32_t depth = 0; top && top->ParentField() && depth <= kMaxFieldDepth; ++depth)
    top = top->ParentField();
  return top && fields_->IndexOf(top) >= 0;
}

void PDFInteractiveForm::Delete(PDFInteractiveFormField* field, bool flatten) {
  if (fields_->Count() == 0 || !field || !IsInForm(field)) return;
  const Ref<PDFInteractiveFormField> hold(field);
  // The parent has to be noted now, as DeleteField clears the field's link to it. It is deleted
  // too if this was its last kid; that goes up one level only.
  const Ref<PDFInteractiveFormField> parent(field->ParentField());
  DeleteField(field, flatten);
  if (parent && parent->Kids() && parent->Kids()->Count() == 0) DeleteField(parent.get(), flatten);
  InteractiveLayerChanged();
}

void PDFInteractiveForm::DeleteFields(PDFPage* page) {
  // Goes backwards because deleting shrinks the list. The index is tested again inside the loop,
  // since a single deletion can take more than one field away.
  for (int32_t i = fields_->Count() - 1; i >= 0; --i) {
    if (i >= fields_->Count()) continue;
    PDFInteractiveFormField* field = fields_->Items(i);
    if (HasPageReference(field, page, 0)) Delete(field, false);
  }
}

// This is more than a query: kids found to be on the page are deleted during the walk. The result
// says whether the field itself should go, either because its last kid went or because its own
// widget is on the page. With kids on pages 1 and 2, deleting for page 1 removes the first kid and
// keeps the field.
bool PDFInteractiveForm::HasPageReference(PDFInteractiveFormField* field, PDFPage* page,
                                          int32_t depth) {
  if (PDFInteractiveFormFieldCollection* kids = field->Kids();
      kids && kids->Count() > 0 && depth < kMaxFieldDepth) {
    for (int32_t i = kids->Count() - 1; i >= 0; --i) {
      if (i >= kids->Count()) continue;
      PDFInteractiveFormField* kid = kids->Items(i);
      // DeleteField is used, not Delete, so that an emptied parent is not removed in the middle of
      // the walk; the return value passes that decision to the caller.
      if (HasPageReference(kid, page, depth + 1)) DeleteField(kid, false);
    }
    if (kids->Count() == 0) return true;
  }
  PDFCustomAnnotation* widget = field->Widget();
  return widget && widget->Page() == page;
}

// The annotations go first, while the field still has its links: DeleteAnnotation finds the form
// through the value provider, which RemoveField resets.
void PDFInteractiveForm::DeleteField(PDFInteractiveFormField* field, bool flatten) {
  field->DeleteAnnotation(flatten);
  RemoveField(field);
}

void PDFInteractiveForm::RemoveField(PDFInteractiveFormField* field) {
  // The parent's list or the form's may own the last reference, and the field is still used after
  // it has been removed from there.
  const Ref<PDFInteractiveFormField> hold(field);
  if (PDFInteractiveFormField* parent = field->ParentField()) {
    if (parent->kids_) parent->kids_->Remove(field);
    parent->DataChanged();
  } else {
    fields_->Remove(field);
  }
  modified_ = true;
  PDFDocumentRepository* repository = DocumentRepository();
  if (!repository) return;
  // The handler runs before the links are cut, so it can still ask the field for its parent.
  if (repository->OnDeleteField) repository->OnDeleteField(*field);
  // The field and its kids leave the fields the repository holds, and the field forgets
  // the parent that no longer lists it.
  repository->ReleaseInteractiveFormField(field);
  // These links have to be cut here. The parent's destructor resets only the kids it still lists,
  // so a field removed earlier would keep pointers to a parent that is gone.
  field->parentField_ = nullptr;
  field->editValueProvider_ = field;
}

void PDFInteractiveForm::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  PDFDocumentRepository* repository = DocumentRepository();
  // True for a form that came from a file. It decides between copying the original entries and
  // writing them from the model.
  const bool read = dictionary_ && repository;
  // The resources, the default appearance and the XFA packet as read; the model writes
  // them only for a form it made.
  // A "DR" that gained the fonts of built appearances goes from the model.
  if (resources_ && (!read || resourcesChanged_))
    dictionary.AddReference(u"DR", static_cast<PDFObject*>(resources_.get()));
  if (read) {
    // Unless fonts were added, the original "DR" is copied, which keeps entries the resources
    // model does not hold.
    if (!resourcesChanged_)
      PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary, {u"DR"});
    PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                        {u"DA", u"XFA"});
  } else {
    if (defaultAppearanceCommands_ && defaultAppearanceCommands_->Count() > 0) {
      const PDFBytesArray bytes =
          defaultAppearanceCommands_->ToByteArray(helper.Context(), resources_.get());
      dictionary.Add(u"DA", std::span<const uint8_t>(bytes));
    }
  }
  dictionary.Add(u"NeedAppearances", needAppearances_);
  dictionary.Add(u"SigFlags", signatureFlags_);
  dictionary.Add(u"Q", static_cast<int32_t>(defaultTextJustify_));
  Ref<PDFWriterArray> fields = helper.CreateArray();
  // Only the top fields are listed; those below are reached through the "Kids" of their parents.
  for (int32_t i = 0; i < fields_->Count(); ++i)
    fields->AddReference(static_cast<PDFObject*>(fields_->Items(i)));
  dictionary.Add(u"Fields", fields.get());
  if (!read && !xfaForm_.Content.empty())
    dictionary.AddReference(u"XFA", std::span<const uint8_t>(xfaForm_.ToByteArray()), true);
  // The remaining entries of the original dictionary are carried over. The listed keys have been
  // dealt with above and are left out, so that old values do not replace the ones just written.
  if (read)
    PDFFileValueObject::AddOtherValuesAsRead(
        helper, *repository, *dictionary_, dictionary,
        {u"Type", u"DR", u"DA", u"XFA", u"NeedAppearances", u"SigFlags", u"Q", u"Fields"});
}

}  // namespace qv::pdf
