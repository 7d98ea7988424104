// The document repository and the resolution of its entries.
#include "pdf/model/document_repository.h"

#include "pdf/model/content/xobjects.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/exception.h"
#include "pdf/fonts/font_data_storage.h"
#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/font_registrator.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/content_parser.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/font_provider.h"
#include "pdf/model/font_substitution.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/image_storage.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/model/page.h"
#include "pdf/model/reader_dictionary.h"
#include "pdf/model/reader_object_stream.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/file_parser.h"
#include "pdf/objects/parser.h"

namespace qv::pdf {

namespace document_repository_detail {

// Loads nested deeper than this (a "Length" inside an object stream inside ...) give
// nothing, so hostile chains cannot exhaust the stack.
constexpr size_t kMaxLoadingDepth = 64;

// The numbers being resolved, innermost last: a short stack, searched in place, so a fetch
// allocates nothing.
class LoadingMark {
 public:
  // The destructor takes the number off again even when a parse throws. It removes the last entry
  // without looking which one that is, so marks must end in the reverse order of their creation,
  // as scoped locals do.
  LoadingMark(std::vector<int32_t>& loading, int32_t number) : loading_(loading) {
    loading_.push_back(number);
  }
  ~LoadingMark() { loading_.pop_back(); }
  // A copy would pop a second time and take off the number of an outer load that is still running.
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  std::vector<int32_t>& loading_;
};

}  // namespace document_repository_detail

namespace drd = document_repository_detail;

PDFCustomRepository* PDFDocumentRepositoryParent::GetRepository() const {
  return repository_;
}

// The parser is built on the member file_, because the parameter has given up its bytes by then.
// This needs file_ to be declared ahead of parser_, as members are initialised in declaration
// order. The bytes must then stay put: ResolveEntry parses from spans that point into them.
PDFDocumentRepository::PDFDocumentRepository(std::vector<uint8_t> file)
    : file_(std::move(file)),
      parser_(std::make_unique<PDFDocumentParser>(this, file_)),
      parent_(MakeRef<PDFDocumentRepositoryParent>(this)),
      imageDataStorage_(std::make_unique<PDFDocumentImageDataStorage>(300)) {
  // Type 3 glyph procedures parse through the operators of this library.
  PDFType3FontContentStreamParser::Register();
}

// A change is dropped, not queued, while the parent is locked, has no repository or nobody has set
// OnChanged.
void PDFDocumentRepositoryParent::Changed(PDFDocumentChanges changes) {
  if (IsLocked() || !repository_ || !repository_->OnChanged) return;
  repository_->OnChanged(changes);
}

PDFDocumentRepository::~PDFDocumentRepository() {
  // The storage leaves the fonts' listeners before they go.
  fontDataStorage_.reset();
  // The font data storage was given a pointer to this provider's substitution helper, so the
  // provider can go only after it.
  fontProvider_.reset();
  imageDataStorage_->Clear();
  // Forms and tiles whose content or resources lead back to them would keep each other
  // alive.
  for (auto& [number, object] : sharedObjects_)
    if (auto* form = dynamic_cast<PDFXForm*>(object.get()))
      form->ClearAndRelease();
    else if (auto* tile = dynamic_cast<PDFTilingPattern*>(object.get()))
      tile->ClearContent();
  // The tables go after the loop above has cut the links inside forms and tiles. Dropping the
  // table's references first would leave those cycles with nobody to break them.
  sharedResources_.clear();
  sharedObjects_.clear();
  fileValues_.clear();
  Clear();
  // The name is empty unless FontFolder() was called, so a document that never needed the folder
  // has nothing to remove.
  if (!fontFolder_.empty()) {
    // With an error code a failed removal is reported through error, which is not read. An
    // exception leaving a destructor would end the program instead.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(core::U8(fontFolder_)), error);
  }
}

// The last registration for a number wins. The table holds a plain pointer and does not keep the
// object alive, so an object has to be unregistered before it goes.
void PDFDocumentRepository::RegisterModelObject(int32_t number, PDFObject* object) {
  if (number <= 0 || !object) return;
  std::lock_guard lock(lock_);
  modelObjects_[number] = object;
}

// The entry is erased only if it still names this object. If A registers as 12 and then B does,
// A's later call finds B there and leaves it in place.
void PDFDocumentRepository::UnregisterModelObject(int32_t number, const PDFObject* object) {
  std::lock_guard lock(lock_);
  const auto it = modelObjects_.find(number);
  if (it != modelObjects_.end() && it->second == object) modelObjects_.erase(it);
}

// Finds what stands for a number when it is written: first the model object, then a wrapper made
// by an earlier call, then a new wrapper around the value in the file. The order matters, as a
// model object may carry changes that the file's value lacks. Null means there is nothing to
// write: no such object, a Null value, or a page node that the model does not hold.
PDFObject* PDFDocumentRepository::FileObject(int32_t number) {
  std::lock_guard lock(lock_);
  if (const auto it = modelObjects_.find(number); it != modelObjects_.end()) return it->second;
  if (const auto it = fileValues_.find(number); it != fileValues_.end()) return it->second.get();
  PDFBase* value = GetObject(number);
  if (!value || value->ObjectType() == PDFBaseType::Null) return nullptr;
  // A page or page-tree node the model does not hold (a deleted page) is not written
  // back as read: its parents would bring the old page tree along.
  if (const auto* dictionary = dynamic_cast<const PDFDictionary*>(
          value->ObjectType() == PDFBaseType::Stream ? static_cast<PDFStream*>(value)->Dictionary()
                                                     : value)) {
    const PDFBase* type = dictionary->GetValue(u"Type");
    if (type && type->ObjectType() == PDFBaseType::Name &&
        (static_cast<const PDFName*>(type)->Value() == u"Page" ||
         static_cast<const PDFName*>(type)->Value() == u"Pages"))
      return nullptr;
  }
  // The wrapper is kept under its number, so a second request for the same number gives the same
  // object. The table owns it; the caller gets a plain pointer.
  Ref<PDFObject> object = MakeRef<PDFFileValueObject>(Parent(), *this, value);
  PDFObject* result = object.get();
  fileValues_.emplace(number, std::move(object));
  return result;
}

// The new number is one past the highest in the table and at least 1: a maximum of 41 gives 42, a
// maximum of 0 or below gives 1. Reading the maximum and adding the entry happen under one lock,
// or two callers could be given the same number.
int32_t PDFDocumentRepository::AddSlot(PDFReferencedObject* object) {
  std::lock_guard lock(lock_);
  const int32_t number = std::max(MaxObjectNumber(), 0) + 1;
  if (auto* base = dynamic_cast<PDFBase*>(object)) base->SetNumber(number);
  Add(number, object, true);
  return number;
}

// Both tables are checked for this very object, so an object that merely carries the number of
// another does not remove it. The number is read first, because removing the entry may drop the
// last reference; after that only the pointer is compared.
void PDFDocumentRepository::RemoveObject(PDFBase* object) {
  if (!object) return;
  std::lock_guard lock(lock_);
  const int32_t number = object->Number();
  if (Entry(number) == object) Remove(number);
  if (const auto it = sharedObjects_.find(number);
      it != sharedObjects_.end() && it->second.get() == object)
    sharedObjects_.erase(it);
}

// Checks the slots that have an offset other than 0 against the file and takes out those that
// fail. False therefore means that entries have been removed, not merely that bad ones were seen.
bool PDFDocumentRepository::IsValidReferences() {
  std::lock_guard lock(lock_);
  bool valid = true;
  for (const int32_t number : References().Keys()) {
    auto* entry = dynamic_cast<PDFReference*>(References().Items(number));
    if (!entry || entry->ObjectType() != PDFBaseType::IndirectReference || !entry->IsSlot() ||
        entry->Offset() == 0)
      continue;
    if (parser_->IsValidReference(*entry)) continue;
    Remove(number);
    valid = false;
  }
  return valid;
}

// OnEndBatch follows whether proc returns or throws, so listeners do not stay in a batch, and the
// exception then goes on to the caller. If OnBeginBatch itself throws, neither proc nor OnEndBatch
// runs.
void PDFDocumentRepository::PerformBatchOperation(const std::function<void()>& proc) {
  if (!proc) return;
  if (OnBeginBatch) OnBeginBatch();
  try {
    proc();
  } catch (...) {
    if (OnEndBatch) OnEndBatch();
    throw;
  }
  // This call stands outside the try, so an exception from OnEndBatch does not lead to a second
  // call of it.
  if (OnEndBatch) OnEndBatch();
}

Ref<PDFBase> PDFDocumentRepository::CopyFileValue(PDFWriterHelper& helper, PDFBase* value) {
  return PDFFileValueObject::CopyValue(helper, *this, value);
}

// Builds the model object for an entry of a resource list, choosing the class by the list's Key.
// An entry with a number is looked up first and stored at the end, so two lists that name object
// 12 share one object. An entry without a number is built anew on each call, and an unknown Key
// gives null.
Ref<PDFObject> PDFDocumentRepository::ResolveDeferredObject(const PDFDeferredObjectInfo& info,
                                                            PDFObject* parent) {
  // The lock is held while CreateXObject and CreateForm below take it again on the same thread, so
  // lock_ has to be a recursive mutex. A plain one would block here.
  std::lock_guard lock(lock_);
  if (info.Number > 0)
    if (const auto it = sharedObjects_.find(info.Number); it != sharedObjects_.end())
      return it->second;
  // The list can also arrive as a stream, in which case the stream's dictionary serves as the
  // list.
  auto* list = dynamic_cast<PDFDictionary*>(info.RawObject.get());
  if (!list && info.RawObject && info.RawObject->ObjectType() == PDFBaseType::Stream)
    list = static_cast<PDFStream*>(info.RawObject.get())->Dictionary();
  if (!list) return nullptr;
  if (info.Key == u"XObject") {
    // Forms are shared by number inside CreateForm.
    try {
      // RawObject is the XObject itself here, while the branches below look up Name in it. The
      // early return also skips the storing at the end, since CreateForm and the image storage
      // keep their own objects by number.
      return CreateXObject(info.RawObject.get(), {});
    } catch (const core::Exception&) {
      return nullptr;
    }
  }
  Ref<PDFObject> object;
  if (info.Key == u"Shading" || info.Key == u"Pattern") {
    PDFBase* value = nullptr;
    try {
      value = list->GetObject(info.Name);
    } catch (const core::Exception&) {
    }
    if (info.Key == u"Shading")
      object = CreateShading(Parent(), value);
    else
      object = CreatePattern(Parent(), value);
    if (object && info.Number > 0) object->SetNumber(info.Number);
  } else if (info.Key == u"ColorSpace") {
    // A damaged space gives nothing; the operators that name it then set no space.
    try {
      object = CreateColorSpace(this, list->GetObject(info.Name), nullptr);
    } catch (const core::Exception&) {
      object = nullptr;
    }
    if (object && info.Number > 0) object->SetNumber(info.Number);
  }
  // The entry's own dictionary in the list's dictionary; a font list without one is the
  // font itself.
  PDFDictionary* dictionary = info.Key == u"ColorSpace" ? nullptr : list->GetDictionary(info.Name);
  if (info.Key == u"Font") {
    if (!dictionary) dictionary = list;
    // The number is put on the dictionary before the font is made from it, so it is there while
    // the font is being created. Shadings, patterns and colour spaces get theirs afterwards, on
    // the finished object.
    if (info.Number > 0) dictionary->SetNumber(info.Number);
    object = PDFFontFactory::Instance().CreateFont(Parent(), *dictionary);
  } else if (info.Key == u"ExtGState") {
    if (!dictionary) return nullptr;
    Ref<PDFGraphicsStateParameters> parameters = MakeRef<PDFGraphicsStateParameters>(Parent());
    if (info.Number > 0) dictionary->SetNumber(info.Number);
    parameters->Read(dictionary);
    object = parameters;
  }
  // Shared objects hang below the repository, not below the list that met them first,
  // which may be packed while they are in use.
  (void)parent;
  // sharedObjects_ keeps the object alive, and modelObjects_ lets FileObject find it, so that it
  // is written through its class. An object that could not be built is not stored, and a later
  // call tries again.
  if (object && info.Number > 0) {
    sharedObjects_.emplace(info.Number, object);
    modelObjects_[info.Number] = object.get();
  }
  return object;
}

// Reads a form or an image from a reference, a stream or a stream's dictionary. Null is returned
// for a value that does not resolve, for a dictionary without a stream and for a kind other than
// Form, Group or Image.
Ref<PDFXObject> PDFDocumentRepository::CreateXObject(PDFBase* raw, core::StringView subtype) {
  // The number of a reference or of the stream it names, so one form stands for it.
  int32_t number = raw ? raw->Number() : 0;
  raw = ResolveReference(raw);
  if (!raw) return nullptr;
  if (number <= 0) number = raw->Number();
  PDFDictionary* dictionary = nullptr;
  if (raw->ObjectType() == PDFBaseType::Stream)
    dictionary = static_cast<PDFStream*>(raw)->Dictionary();
  else if (raw->ObjectType() == PDFBaseType::Dictionary &&
           static_cast<PDFDictionary*>(raw)->StreamRef())
    dictionary = static_cast<PDFDictionary*>(raw);
  if (!dictionary) return nullptr;
  // CreateForm gets only the dictionary and recognises a shared form by the dictionary's number.
  // Without this step a form would be read again at each use. A number that is already there is
  // kept.
  if (number > 0 && dictionary->Number() <= 0) dictionary->SetNumber(number);
  core::String kind;
  // The file's own Subtype comes first; the argument counts only when that is missing. Appearance
  // streams are passed with Form, so one that leaves out its Subtype is still read as a form.
  if (!dictionary->TryGetString(u"Subtype", kind)) kind = core::String(subtype);
  if (kind == u"Form" || kind == u"Group") return CreateForm(dictionary);
  if (kind == u"Image") {
    // One image per object number, kept by the image storage.
    std::lock_guard lock(lock_);
    // The storage is asked by number before the image is read, so a picture used on many pages is
    // read once as long as the storage knows it.
    if (number > 0)
      if (Ref<PDFDocumentImage> known = imageDataStorage_->TryGetReference(number)) return known;
    return imageDataStorage_->GetOrRead(this, raw, Parent());
  }
  return nullptr;
}

// Gives one form per object number. A dictionary without a number can be neither shared nor
// recognised, so it is read on each call and is not guarded against being reached again. If the
// number already belongs to a shared object that is not a form, the result is null.
Ref<PDFXForm> PDFDocumentRepository::CreateForm(PDFDictionary* dictionary) {
  if (!dictionary) return nullptr;
  std::lock_guard lock(lock_);
  const int32_t number = dictionary->Number();
  if (number > 0)
    if (const auto it = sharedObjects_.find(number); it != sharedObjects_.end())
      return dynamic_cast<PDFXForm*>(it->second.get());
  // A form reached again while it is being read (through its own soft masks) is not
  // read a second time.
  if (number > 0 && !formsReading_.insert(number).second) return nullptr;
  Ref<PDFXForm> form = dictionary->Contains(u"Group")
                           ? Ref<PDFXForm>(MakeRef<PDFXFormGroup>(Parent()))
                           : MakeRef<PDFXForm>(Parent());
  // The number has to leave formsReading_ on failure as well, or later attempts at this form would
  // be taken for a nested read and give null.
  try {
    form->Read(dictionary);
  } catch (...) {
    formsReading_.erase(number);
    throw;
  }
  formsReading_.erase(number);
  // The form is entered only after a complete read, so the tables do not keep one whose read
  // threw.
  if (number > 0) {
    sharedObjects_.emplace(number, form);
    modelObjects_[number] = form.get();
  }
  return form;
}

Ref<PDFXForm> PDFDocumentRepository::CreateForm(const PDFRectangle& bbox) {
  return MakeRef<PDFXForm>(Parent(), bbox);
}

// A widget that was read before is returned as the same object, so a page and a form field naming
// it work on one widget. Other annotations are read anew on each call. The result is null unless
// the object resolves to a dictionary.
Ref<PDFCustomAnnotation> PDFDocumentRepository::GetAnnotation(PDFBase* object, PDFPage* page) {
  // The number is taken before resolving: the reference names it, and the annotation may end up
  // without one of its own after reading.
  const int32_t number = object ? object->Number() : 0;
  object = ResolveReference(object);
  if (!object || object->ObjectType() != PDFBaseType::Dictionary) return nullptr;
  const core::String subtype = static_cast<PDFDictionary*>(object)->GetString(u"Subtype");
  const bool widget = subtype == u"Widget";
  if (widget && number > 0)
    if (Ref<PDFWidgetAnnotation> existing = GetWidget(number)) return existing;
  Ref<PDFCustomAnnotation> annotation = PDFCreateAnnotation(subtype, page);
  annotation->Read(object);
  if (annotation->Number() <= 0 && number > 0) annotation->SetNumber(number);
  // Nothing can refer to an annotation without a number, so it is entered in no table and lives as
  // long as its holders keep it.
  if (annotation->Number() <= 0) return annotation;
  std::lock_guard lock(lock_);
  if (auto* created = dynamic_cast<PDFWidgetAnnotation*>(annotation.get())) {
    // The table holds a plain pointer and does not keep the widget alive. registeredIn_ records
    // which repository holds that pointer, and the entry has to be taken out through
    // UnregisterWidget before the widget goes.
    widgets_[created->Number()] = created;
    created->registeredIn_ = this;
  }
  // References to the number write the annotation through its class; a form field that
  // shares the number with its widget writes both.
  if (!modelObjects_.contains(annotation->Number())) {
    // Unlike in RegisterModelObject, the first registration stays here, so a form field already
    // entered under the number is not pushed out by its widget. modelRegistry_ is set only on an
    // annotation that was really entered.
    modelObjects_[annotation->Number()] = annotation.get();
    annotation->modelRegistry_ = this;
  }
  return annotation;
}

Ref<PDFWidgetAnnotation> PDFDocumentRepository::GetWidget(int32_t number) {
  std::lock_guard lock(lock_);
  const auto it = widgets_.find(number);
  return it == widgets_.end() ? nullptr : Ref<PDFWidgetAnnotation>(it->second);
}

// As with model objects, the entry goes only if it still names this widget, so a newer widget
// under the same number stays.
void PDFDocumentRepository::UnregisterWidget(int32_t number, const PDFWidgetAnnotation* widget) {
  std::lock_guard lock(lock_);
  const auto it = widgets_.find(number);
  if (it != widgets_.end() && it->second == widget) widgets_.erase(it);
}

// The corners may come in any order: Left 200, Right 50, Bottom 700 and Top 680 become the range
// 50 to 200 across and 680 to 700 up.
Ref<PDFWidgetAnnotation> PDFDocumentRepository::CreateWidget(PDFPage& page,
                                                             const PDFRectangle& rect,
                                                             uint16_t flags) {
  // Bottom below top: the appearance box a rectangle gives is then not turned over (a
  // rectangle measured down from the top comes the other way round).
  const PDFRectangle normal(std::min(rect.Left, rect.Right), std::min(rect.Bottom, rect.Top),
                            std::max(rect.Left, rect.Right), std::max(rect.Bottom, rect.Top));
  Ref<PDFWidgetAnnotation> widget = MakeRef<PDFWidgetAnnotation>(&page, normal, flags);
  // Without page data the widget is still returned but stands in no annotation list. With it, the
  // list is marked as changed along with the addition.
  if (PDFPageData* data = page.GetPageData()) {
    data->Annotations().push_back(widget);
    data->SetAnnotationsChanged();
  }
  return widget;
}

// Gives one field per object number, so a field reached from several places is read once. The
// class is chosen from the field type, and the field is then tied to its form and parent, loaded
// and entered in formFields_.
Ref<PDFInteractiveFormField> PDFDocumentRepository::GetInteractiveFormField(
    PDFInteractiveForm* form, PDFInteractiveFormField* parent, PDFBase* element) {
  const int32_t number = element ? element->Number() : 0;
  if (number > 0) {
    std::lock_guard lock(lock_);
    if (const auto it = formFields_.find(number); it != formFields_.end()) return it->second;
  }
  PDFBase* value = ResolveReference(element);
  if (!value || value->ObjectType() != PDFBaseType::Dictionary) return nullptr;
  auto* dictionary = static_cast<PDFDictionary*>(value);
  // "FT" is inherited: a kid without one takes its nearest ancestor's.
  core::String type = dictionary->GetString(u"FT");
  // The walk stops at the first ancestor that has a type. A kid without one, under a parent
  // without one, whose own parent says Tx, becomes a Tx field.
  for (PDFInteractiveFormField* f = parent; type.empty() && f; f = f->ParentField())
    if (f->Dictionary()) type = f->Dictionary()->GetString(u"FT");
  // The classes must be registered before TryGetClass is asked, or a known type would not be found
  // and would end as the plain field below.
  RegisterInteractiveFormFieldClasses();
  Ref<PDFInteractiveFormField> field;
  PDFObjectClass cls = nullptr;
  if (!type.empty() && PDFObjectFactory().TryGetClass(type, cls))
    field = Ref<PDFInteractiveFormField>(
        dynamic_cast<PDFInteractiveFormField*>(cls(Parent(), type).get()));
  // A type that is missing, has no class or gives some other kind of object falls back to the
  // plain field, so the node keeps its place in the tree.
  if (!field) field = MakeRef<PDFInteractiveFormField>(Parent());
  field->Initialize();
  // Form and parent are set before Load because the kids are read during it, and they climb
  // through ParentField to find an inherited type.
  field->SetOwner(form, parent);
  try {
    field->Load(value);
  } catch (...) {
    // The kids read before the fault point at the field that goes.
    ReleaseInteractiveFormField(field.get());
    throw;
  }
  if (field->Number() <= 0 && number > 0) field->SetNumber(number);
  // The field is entered only after it has loaded completely. One without a number is not entered
  // and is read again on each call.
  if (number > 0) {
    std::lock_guard lock(lock_);
    formFields_.emplace(number, field);
  }
  return field;
}

// Works in two passes: the first collects the field and everything below it, the second takes the
// matching entries out of the table. The kids are thus found while the tree is still whole.
void PDFDocumentRepository::ReleaseInteractiveFormField(PDFInteractiveFormField* field) {
  if (!field) return;
  // The kids go too: they point at the field, which they must not outlive here. Entries
  // are matched by field, as a field may be held under the number that named it.
  std::unordered_set<const PDFInteractiveFormField*> subtree;
  std::vector<PDFInteractiveFormField*> pending{field};
  while (!pending.empty()) {
    PDFInteractiveFormField* f = pending.back();
    pending.pop_back();
    // The set also ends loops: a kid that leads back to a field already collected is skipped, so
    // the work list runs empty.
    if (!subtree.insert(f).second) continue;
    if (PDFInteractiveFormFieldCollection* kids = f->Kids())
      for (int32_t i = 0; i < kids->Count(); ++i) pending.push_back(kids->Items(i));
  }
  // This is declared before the lock and so destroyed after it is released. Fields whose last
  // reference is here then go when the table is no longer being changed and the lock is free.
  std::vector<Ref<PDFInteractiveFormField>> released;
  std::lock_guard lock(lock_);
  for (auto it = formFields_.begin(); it != formFields_.end();) {
    if (subtree.contains(it->second.get())) {
      released.push_back(std::move(it->second));
      it = formFields_.erase(it);
    } else {
      ++it;
    }
  }
}

void PDFDocumentRepository::ReleaseInteractiveFormFields(PDFInteractiveForm* form) {
  // Holds the fields beyond the locked block, so that the loop at the end can clear their form
  // pointer. Whoever else still holds one of them then finds no form instead of one that is gone.
  std::vector<Ref<PDFInteractiveFormField>> released;
  {
    std::lock_guard lock(lock_);
    for (auto it = formFields_.begin(); it != formFields_.end();) {
      if (it->second->Form() == form) {
        released.push_back(std::move(it->second));
        it = formFields_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Only the form is forgotten: a parent may be gone already.
  for (const Ref<PDFInteractiveFormField>& field : released) field->form_ = nullptr;
}

// An appearance entry comes in two shapes. A single stream becomes the one form of the result, and
// parentBBox plays no part; a plain dictionary is loaded with parentBBox.
Ref<PDFAnnotationAppearances> PDFDocumentRepository::GetAnnotationAppearance(
    PDFBase* object, const PDFRectangle& parentBBox) {
  object = ResolveReference(object);
  if (!object) return nullptr;
  if (object->ObjectType() == PDFBaseType::Stream ||
      (object->ObjectType() == PDFBaseType::Dictionary &&
       static_cast<PDFDictionary*>(object)->StreamRef())) {
    Ref<PDFXObject> xobject = CreateXObject(object, u"Form");
    // A stream whose Subtype is Image does give an XObject, but no form, and so no appearance.
    if (!xobject || !xobject->AsXForm()) return nullptr;
    Ref<PDFAnnotationAppearances> appearances = MakeRef<PDFAnnotationAppearances>(Parent());
    appearances->SetForm(xobject->AsXForm());
    return appearances;
  }
  if (object->ObjectType() != PDFBaseType::Dictionary) return nullptr;
  Ref<PDFAnnotationAppearances> appearances = MakeRef<PDFAnnotationAppearances>(Parent());
  appearances->Load(*static_cast<PDFDictionary*>(object), parentBBox);
  return appearances;
}

// The named entry is either one form or a dictionary of states, each with its own form. For states
// it also picks the default form: the state On if its form could be read, otherwise the first
// other than Off whose form could be.
Ref<PDFAnnotationAppearance> PDFDocumentRepository::CreateAppearance(PDFDictionary& dictionary,
                                                                     core::StringView name) {
  const auto formOf = [&](PDFBase* value) -> Ref<PDFXForm> {
    Ref<PDFXObject> xobject = CreateXObject(value, u"Form");
    return xobject ? xobject->AsXForm() : nullptr;
  };
  // The unresolved value is kept beside the resolved one, because a reference carries the number
  // under which CreateXObject shares the form.
  PDFBase* raw = dictionary.GetValue(name);
  PDFBase* value = ResolveReference(raw);
  if (!value) return nullptr;
  if (value->ObjectType() == PDFBaseType::Dictionary &&
      !static_cast<PDFDictionary*>(value)->StreamRef()) {
    auto* states = static_cast<PDFDictionary*>(value);
    PDFAnnotationAppearance::NamedForms forms;
    Ref<PDFXForm> defaultForm, onForm;
    for (const auto& entry : states->Entries()) {
      const core::String& key = entry.Key;
      Ref<PDFXForm> form = formOf(entry.Value.get());
      if (key == u"On") onForm = form;
      // The states Off, Yes, No give Yes as default; if Yes cannot be read, defaultForm is still
      // null and No is taken. With Off alone there is no default, though Off is still listed among
      // the forms.
      if (!defaultForm && key != u"Off") defaultForm = form;
      forms.emplace_back(key, std::move(form));
    }
    if (onForm) defaultForm = onForm;
    return MakeRef<PDFAnnotationAppearance>(Parent(), std::move(defaultForm), std::move(forms));
  }
  Ref<PDFXForm> form = formOf(raw);
  if (!form) return nullptr;
  return MakeRef<PDFAnnotationAppearance>(Parent(), std::move(form));
}

Ref<PDFAnnotationAppearance> PDFDocumentRepository::CreateAppearance(const PDFRectangle& bbox) {
  return MakeRef<PDFAnnotationAppearance>(Parent(), CreateForm(bbox));
}

Ref<PDFDocumentImage> PDFDocumentRepository::CreateImage(const platform::graphics::Image& picture) {
  Ref<PDFDocumentImage> image = PDFDocumentImage::Convert(picture, Parent());
  // The slot is taken before the image goes to the storage, which looks images up by object
  // number.
  AddSlot(image.get());
  imageDataStorage_->Add(image.get());
  return image;
}

// Pages and forms that name the same numbered dictionary get one object, so a change made through
// one shows in the others. A dictionary without a number gives a separate object on each call.
Ref<PDFResources> PDFDocumentRepository::GetSharedResources(PDFDictionary* dictionary) {
  if (!dictionary) return nullptr;
  std::lock_guard lock(lock_);
  const int32_t number = dictionary->Number();
  if (number > 0)
    if (const auto it = sharedResources_.find(number); it != sharedResources_.end())
      return it->second;
  Ref<PDFResources> resources = MakeRef<PDFResources>(Parent());
  resources->Read(dictionary);
  if (number > 0) {
    sharedResources_.emplace(number, resources);
    modelObjects_[number] = resources.get();
  }
  return resources;
}

// True only for the very object in the table; another one that carries the same number does not
// count as shared.
bool PDFDocumentRepository::IsSharedResources(const PDFResources* resources) const {
  if (!resources || resources->Number() <= 0) return false;
  const auto it = sharedResources_.find(resources->Number());
  return it != sharedResources_.end() && it->second.get() == resources;
}

// The folder is named at first use and then stays the same until the destructor removes it with
// everything in it.
const core::String& PDFDocumentRepository::FontFolder() {
  std::lock_guard lock(lock_);
  if (fontFolder_.empty()) fontFolder_ = PDFFontCustomRegistrator::NewTemporaryFolder();
  return fontFolder_;
}

PDFFontProvider& PDFDocumentRepository::FontProvider() {
  const core::String& folder = FontFolder();
  std::lock_guard lock(lock_);
  if (!fontProvider_) fontProvider_ = std::make_unique<PDFFontProvider>(folder);
  return *fontProvider_;
}

// The font data storage points into the old provider, so it goes first; the next call of
// FontDataStorage() builds one over the new provider. References obtained earlier from either
// accessor end here. After a null provider, FontProvider() makes a default one when next asked.
void PDFDocumentRepository::SetFontProvider(std::unique_ptr<PDFFontProvider> provider) {
  std::lock_guard lock(lock_);
  fontDataStorage_.reset();
  fontProvider_ = std::move(provider);
}

PDFFontDataStorage& PDFDocumentRepository::FontDataStorage() {
  PDFFontProvider& provider = FontProvider();
  std::lock_guard lock(lock_);
  if (!fontDataStorage_)
    fontDataStorage_ =
        std::make_unique<PDFFontDataStorage>(FontFolder(), &provider.SubstitutionHelper());
  return *fontDataStorage_;
}

void PDFDocumentRepository::SetEncryptionInfo(PDFEncryptionInfoPtr info) {
  std::lock_guard lock(lock_);
  encryptionInfo_ = std::move(info);
  securityHandler_ = std::dynamic_pointer_cast<PDFEncryptionInfo>(encryptionInfo_);
}

Ref<PDFDictionary> PDFDocumentRepository::CreateDictionary() {
  return MakeRef<PDFReaderDictionary>(this);
}

void PDFDocumentRepository::ReadEncryptionInfo(const PDFDictionary& dictionary,
                                               const PDFDocumentID& documentID) {
  // The old information is cleared first, so if reading the new dictionary throws, the repository
  // is left with none instead of that of an earlier read.
  SetEncryptionInfo(nullptr);
  SetEncryptionInfo(std::make_shared<PDFEncryptionInfo>(documentID, dictionary));
}

// False also when no encryption information has been read, so the result alone does not tell that
// case from a refused password.
bool PDFDocumentRepository::CheckPassword(int32_t attemptsLimit,
                                          const PDFGetPasswordEvent& onGetPassword) {
  return securityHandler_ && securityHandler_->CheckPassword(attemptsLimit, onGetPassword);
}

bool PDFDocumentRepository::HoldsStreamElements() {
  for (const int32_t number : References().Keys()) {
    const auto* entry = dynamic_cast<const PDFBase*>(Entry(number));
    if (entry && entry->ObjectType() == PDFBaseType::StreamElement) return true;
  }
  return false;
}

void PDFDocumentRepository::AddStreamElement(int32_t number, PDFReferencedObject* element) {
  std::lock_guard lock(lock_);
  Add(number, element, false);
}

// Keeps the entries that point into object streams and drops all others, objects already parsed
// included. The offsets found by searching are forgotten too, so ResolveEntry searches anew.
void PDFDocumentRepository::RemoveCorruptedObjects() {
  std::lock_guard lock(lock_);
  for (const int32_t number : References().Keys()) {
    const auto* entry = dynamic_cast<const PDFBase*>(References().Items(number));
    if (!entry || entry->ObjectType() != PDFBaseType::StreamElement) Remove(number);
  }
  xReferences_.clear();
}

bool PDFDocumentRepository::TryGetObject(int32_t number, PDFBase*& object) {
  object = GetObject(number);
  return object != nullptr;
}

bool PDFDocumentRepository::TryGetDictionaryObject(int32_t number, PDFDictionary*& dictionary) {
  dictionary = GetDictionary(number);
  return dictionary != nullptr;
}

// Turns a table entry into its object when first asked for. Slots and raw objects are parsed and
// replaced in the table, so the next fetch returns at once. An element of an object stream keeps
// its entry here and is fetched from its stream each time.
PDFReferencedObject* PDFDocumentRepository::FetchObject(int32_t number) {
  std::lock_guard lock(lock_);
  PDFReferencedObject* entry = References().Items(number);
  auto* object = dynamic_cast<PDFBase*>(entry);
  if (!object) return entry;
  const PDFBaseType type = object->ObjectType();
  // An indirect reference that is neither a slot nor free is a value in its own right and is
  // returned as it stands, without being followed.
  const bool crossReference =
      type == PDFBaseType::IndirectReference && (static_cast<PDFReference*>(object)->IsSlot() ||
                                                 static_cast<PDFReference*>(object)->IsFree());
  if (!crossReference && type != PDFBaseType::IndirectObject && type != PDFBaseType::StreamElement)
    return object;
  // A number asked for again while it is being resolved gives null. If object 5 needs 9 to load
  // and 9 lies in object stream 5, the list holds 5 and 9, and the second request for 5 ends here.
  // With 64 numbers in the list, a 65th is refused in the same way.
  if (std::find(loading_.begin(), loading_.end(), number) != loading_.end() ||
      loading_.size() >= drd::kMaxLoadingDepth)
    return nullptr;
  const drd::LoadingMark mark(loading_, number);
  // Held for the call: resolving replaces the entry in the table.
  const Ref<PDFBase> hold(object);
  switch (type) {
    case PDFBaseType::IndirectReference:
      return ResolveEntry(number, static_cast<PDFReference*>(object));
    case PDFBaseType::IndirectObject:
      return ParseAndStore(number, *static_cast<PDFIndirectObject*>(object));
    default:
      return FetchElement(number, *static_cast<PDFStreamElement*>(object));
  }
}

// Trusts the slot's offset only if the parser confirms it; otherwise the file is searched for the
// object. A free entry has no object and gives null.
PDFReferencedObject* PDFDocumentRepository::ResolveEntry(int32_t number, PDFReference* entry) {
  if (entry->IsFree()) return nullptr;
  int64_t offset = 0;
  if (entry->IsSlot() && parser_->IsValidReference(*entry)) {
    offset = entry->Offset();
  } else {
    auto found = xReferences_.find(number);
    if (found == xReferences_.end()) {
      // An offset found by searching is remembered, so the file is searched once for it. A failed
      // search leaves no entry, and the next fetch searches again.
      if (parser_->TryFindObjectOffset(number, entry->Generation(), offset))
        found = xReferences_.emplace(number, offset).first;
    }
    if (found == xReferences_.end()) return nullptr;
    offset = found->second;
  }
  // Parsed straight from the file's bytes, which the parser holds as long as this table.
  int32_t readNumber = 0;
  int32_t readGeneration = 0;
  const std::span<const uint8_t> data = parser_->ReadObjectSpan(readNumber, readGeneration, offset);
  return ParseAndStore(number, readGeneration, data);
}

PDFBase* PDFDocumentRepository::ParseAndStore(int32_t number, const PDFIndirectObject& object) {
  return ParseAndStore(number, object.Generation(), object.Data());
}

// Reads the object and puts it in the table in place of its entry. With encryption information the
// parser gets the number and generation as well, as decryption in PDF depends on them.
PDFBase* PDFDocumentRepository::ParseAndStore(int32_t number, int32_t readGeneration,
                                              std::span<const uint8_t> data) {
  // A generation outside the valid range counts as 0, both for decryption and on the stored value.
  const int32_t generation = IsIntegerValid(readGeneration) ? readGeneration : 0;
  Ref<PDFBase> value;
  if (encryptionInfo_) {
    PDFEncryptedStructureParser parser(this, number, generation);
    value = parser.ReadObject(data, 0);
  } else {
    PDFStructureParser parser(this);
    value = parser.ReadObject(data, 0);
  }
  // A cross-reference stream is never encrypted, strings of its dictionary included.
  if (encryptionInfo_ && value && value->ObjectType() == PDFBaseType::Stream) {
    const PDFDictionary* dictionary = static_cast<const PDFStream*>(value.get())->Dictionary();
    const PDFBase* type = dictionary ? dictionary->GetValue(u"Type") : nullptr;
    if (type && type->ObjectType() == PDFBaseType::Name &&
        static_cast<const PDFName*>(type)->Value() == u"XRef") {
      // That it is a cross-reference stream shows only after reading. Names are not encrypted in
      // PDF, so Type can be read on the first pass; the object is then read again from the same
      // bytes without decryption.
      PDFStructureParser parser(this);
      value = parser.ReadObject(data, 0);
    }
  }
  // Nothing is stored when the read gives no value, so the entry stays as it was.
  if (!value) return nullptr;
  value->SetNumber(number);
  value->SetGeneration(generation);
  // The table's reference keeps the value alive once the local one ends, so the plain pointer
  // returned stays good until the entry is replaced or removed.
  Add(number, value.get(), true);
  return value.get();
}

// Accepts an object stream that is already open, a stream, or a dictionary that belongs to a
// stream. Anything else gives null.
PDFReaderObjectStream* PDFDocumentRepository::OpenObjectStream(int32_t number) {
  PDFBase* holder = GetObject(number);
  if (!holder) return nullptr;
  if (holder->ObjectType() == PDFBaseType::ObjectStream)
    return static_cast<PDFReaderObjectStream*>(holder);
  PDFStream* stream =
      holder->ObjectType() == PDFBaseType::Stream ? static_cast<PDFStream*>(holder) : nullptr;
  if (!stream && holder->ObjectType() == PDFBaseType::Dictionary)
    stream = static_cast<PDFDictionary*>(holder)->StreamRef();
  if (!stream) return nullptr;
  stream->SetNumber(number);
  // Decoded once: the object stream takes the stream's place in the table.
  auto opened = MakeRef<PDFReaderObjectStream>(this, number, stream);
  Add(number, opened.get(), true);
  return opened.get();
}

// The element's Number() is that of the stream holding it, not the object's own, which is the
// parameter. An entry claiming to lie inside itself is turned away here; longer loops pass through
// GetObject and end at the list of loading numbers.
PDFBase* PDFDocumentRepository::FetchElement(int32_t number, const PDFStreamElement& element) {
  const int32_t streamNumber = element.Number();
  if (streamNumber == number) return nullptr;
  PDFReaderObjectStream* objectStream = OpenObjectStream(streamNumber);
  return objectStream ? objectStream->Objects(element.Index()) : nullptr;
}

// Enters the objects inside the scanned object streams into the table. When a number occurs more
// than once, the greatest file offset wins, an object in a stream counting at its stream's offset.
// With 8 as a slot at 1000, a stream at 5000 holding 8 replaces it, and one at 3000 then does not.
// The catalogs and page nodes met on the way are returned.
PDFScannedStreamObjects PDFDocumentRepository::EnterObjectStreamElements(
    std::span<const PDFScannedObject> objectStreams) {
  PDFScannedStreamObjects found;
  if (objectStreams.empty()) return found;
  std::lock_guard lock(lock_);
  // Where each entry stands in the file: a slot at its offset; an element kept from the
  // broken cross-reference data counts as older than anything the scan found.
  std::unordered_map<int32_t, int64_t> positions;
  for (const int32_t number : References().Keys()) {
    const auto* entry = dynamic_cast<const PDFBase*>(References().Items(number));
    if (entry && entry->ObjectType() == PDFBaseType::IndirectReference &&
        static_cast<const PDFReference*>(entry)->IsSlot())
      positions.emplace(number, static_cast<const PDFReference*>(entry)->Offset());
  }
  const auto positionOf = [&](int32_t number) {
    const auto it = positions.find(number);
    // A number without a known position gives -1, which lies before any offset in the file, so a
    // scanned object takes its place.
    return it == positions.end() ? int64_t{-1} : it->second;
  };
  for (const PDFScannedObject& candidate : objectStreams) {
    // A later object of the same number took its place.
    if (positionOf(candidate.Number) != candidate.Offset) continue;
    PDFReaderObjectStream* objectStream = nullptr;
    try {
      const PDFStream* stream = GetStream(candidate.Number);
      const PDFDictionary* dictionary = stream ? stream->Dictionary() : nullptr;
      const PDFBase* type = dictionary ? dictionary->GetValue(u"Type") : nullptr;
      if (!type || type->ObjectType() != PDFBaseType::Name ||
          static_cast<const PDFName*>(type)->Value() != u"ObjStm")
        continue;
      objectStream = OpenObjectStream(candidate.Number);
    } catch (const core::Exception&) {
      continue;  // a stream that does not read leaves its objects to others
    }
    if (!objectStream) continue;
    for (int32_t i = 0; i < objectStream->Count(); ++i) {
      const PDFBase* object = objectStream->Objects(i);
      if (!object) continue;
      const int32_t number = object->Number();
      // Equal offsets are skipped as well, so when one stream holds a number twice, the first
      // object stays. The stream's own number is left out, as an element there would replace the
      // stream that holds it.
      if (number < 0 || number == candidate.Number || positionOf(number) >= candidate.Offset)
        continue;
      // An object stream opened under that number keeps it.
      const auto* entry = dynamic_cast<const PDFBase*>(Entry(number));
      if (entry && entry->ObjectType() == PDFBaseType::ObjectStream) continue;
      Add(number, new PDFStreamElement(candidate.Number, i), true);
      // Updated at once, so the streams that follow are compared with this position. If the number
      // was that of another candidate stream, that stream now fails the offset check at the top of
      // the loop.
      positions[number] = candidate.Offset;
      if (object->ObjectType() == PDFBaseType::Dictionary) {
        const PDFBase* type = static_cast<const PDFDictionary*>(object)->GetValue(u"Type");
        const core::String* name = type && type->ObjectType() == PDFBaseType::Name
                                       ? &static_cast<const PDFName*>(type)->Value()
                                       : nullptr;
        // A number can be listed twice with different offsets, when a stream further on in the
        // file replaces it; the offset tells which of them is the later.
        if (name && *name == u"Catalog") found.Catalogs.push_back({number, candidate.Offset});
        if (name && (*name == u"Pages" || *name == u"Page"))
          found.PageObjects.push_back({number, candidate.Offset});
      }
    }
  }
  return found;
}

}  // namespace qv::pdf
