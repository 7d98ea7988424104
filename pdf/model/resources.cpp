// Resources.
#include "pdf/model/resources.h"

#include "core/exception.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/page.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

// Serves named resources from lists that are built out of the kept dictionary on first use. A
// lookup goes through List, which reads the sub-dictionary if its field is still null, and on a
// miss climbs to the resources that GetParentResources finds. Pack sets the fields back to null,
// and the next lookup or Write fills them again from the same dictionary. List and Pack share one
// lock, so a list is not released while it is being built.
PDFResources::PDFResources(PDFObject* parent) : PDFObject(parent) {}

PDFResources::~PDFResources() = default;

// Only the dictionary is kept here. The reference must last as long as the resources, because List
// reads from it late and again after a Pack.
void PDFResources::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
}

// The returned reference is good only while the field holds the list, so do not keep it across a
// Pack.
PDFNamedObjectList& PDFResources::List(Ref<PDFNamedObjectList>& field, const char16_t* typeName,
                                       const char16_t* prefix, const char16_t* kindKey,
                                       bool readAllDeferred) {
  // The mutex is recursive: reading an entry may ask these resources for another list on the same
  // thread, which would block on a plain mutex.
  std::lock_guard lock(lock_);
  if (!field) {
    Ref<PDFNamedObjectList> list =
        MakeRef<PDFNamedObjectList>(this, typeName, prefix, kindKey, readAllDeferred);
    // A sub-dictionary that cannot be read leaves the list empty.
    if (dictionary_) {
      try {
        if (PDFDictionary* entries = dictionary_->GetDictionary(typeName)) list->Read(entries);
      } catch (const core::Exception&) {
      }
    }
    // Creating the XObject list loads its XObjects; a form read without resources draws
    // with these.
    if (&field == &xObjects_) {
      PDFResources* self = this;
      list->Enum([self](const core::String&, PDFObject* object) {
        if (auto* form = dynamic_cast<PDFXForm*>(object)) form->SetListingResources(self);
      });
    }
    field = std::move(list);
  }
  return *field;
}

// Goes through GetResources of the page or page list, which may answer with these very resources
// when they are its own; callers must compare the result with this before they recurse.
PDFResources* PDFResources::GetParentResources() const {
  if (auto* data = dynamic_cast<PDFPageData*>(parent_))
    if (auto* page = dynamic_cast<PDFPageTreeObject*>(data->Parent())) return page->GetResources();
  if (auto* list = dynamic_cast<PDFPageList*>(parent_)) return list->GetResources();
  return nullptr;
}

PDFCustomFont* PDFResources::GetFont(core::StringView name) {
  // An entry of this name that is not a font counts as a miss, so the parent's font is used.
  if (auto* font = dynamic_cast<PDFCustomFont*>(Fonts().Lookup(name))) return font;
  PDFResources* parent = GetParentResources();
  return parent && parent != this ? parent->GetFont(name) : nullptr;
}

PDFGraphicsStateParameters* PDFResources::GetGraphicsStateParameters(core::StringView name) {
  if (auto* parameters =
          dynamic_cast<PDFGraphicsStateParameters*>(GraphicsStateParametersList().Lookup(name)))
    return parameters;
  PDFResources* parent = GetParentResources();
  return parent && parent != this ? parent->GetGraphicsStateParameters(name) : nullptr;
}

// Unlike the two typed getters above, these return whatever object is listed under the name, and
// climb only when there is none.
#define QV_PDF_RESOURCE_LOOKUP(Getter, ListName)                      \
  PDFObject* PDFResources::Getter(core::StringView name) {            \
    if (PDFObject* object = ListName().Lookup(name)) return object;   \
    PDFResources* parent = GetParentResources();                      \
    return parent && parent != this ? parent->Getter(name) : nullptr; \
  }
QV_PDF_RESOURCE_LOOKUP(GetXObject, XObjects)
QV_PDF_RESOURCE_LOOKUP(GetColorSpace, ColorSpaces)
QV_PDF_RESOURCE_LOOKUP(GetPattern, Patterns)
QV_PDF_RESOURCE_LOOKUP(GetShading, Shadings)
#undef QV_PDF_RESOURCE_LOOKUP

void PDFResources::Pack(bool shared) {
  std::lock_guard lock(lock_);
  const int32_t count = ReferenceCount();
  // A count of 2 passes only for shared resources; 3 stops here in either case, as someone else
  // may be using the lists.
  if (count != 1 && !(shared && count <= 2)) return;
  // Lists that gained entries in code (a flattened widget's form, say) hold what the file
  // does not, so nothing is released.
  for (const Ref<PDFNamedObjectList>* list :
       {&patterns_, &shadings_, &xObjects_, &graphicsStates_, &fonts_, &colorSpaces_}) {
    if (!*list) continue;
    PDFDictionary* entries = nullptr;
    try {
      if (dictionary_) entries = dictionary_->GetDictionary((*list)->GetTypeName());
    } catch (const core::Exception&) {
    }
    // All lists are checked before one is dropped, so they go together or not at all. Three
    // XObjects listed against two in the file keep everything; for new resources the file's count
    // is 0, so a single entry does.
    if ((*list)->Count() > (entries ? entries->Count() : 0)) return;
  }
  patterns_ = nullptr;
  shadings_ = nullptr;
  xObjects_ = nullptr;
  graphicsStates_ = nullptr;
  fonts_ = nullptr;
  colorSpaces_ = nullptr;
}

void PDFResources::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  Ref<PDFArray> procSet = MakeRef<PDFArray>();
  for (const char16_t* name : {u"PDF", u"Text", u"ImageB", u"ImageC", u"ImageI"})
    procSet->Add(MakeRef<PDFName>(name).get());
  dictionary.Add(u"ProcSet", procSet.get());
  // The accessors read lists not yet loaded, so packed or untouched resources are still written in
  // full.
  for (PDFNamedObjectList* list : {&ColorSpaces(), &Fonts(), &GraphicsStateParametersList(),
                                   &Patterns(), &Shadings(), &XObjects()}) {
    if (list->Count() == 0) continue;
    Ref<PDFWriterDictionary> entries = helper.CreateDictionary();
    list->Write(helper, *entries);
    if (entries->Count() > 0) dictionary.Add(list->GetTypeName(), entries.get());
  }
  // Property lists that marked content names, as read.
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (dictionary_ && repository)
    PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                        {u"Properties"});
}

}  // namespace qv::pdf
