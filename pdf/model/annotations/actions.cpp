// Action kinds: reading, writing, running against the viewer's controller, and the action
// factory.
#include "pdf/model/annotations/actions.h"

#include <mutex>
#include <utility>

#include "pdf/model/catalog.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Null when the object has no repository or one of another class, so the callers below test the
// result before they use it.
PDFDocumentRepository* ActionRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// Each instantiation has the same signature whatever the action class, which lets plain function
// pointers share one factory table.
template <typename T>
Ref<PDFCustomAction> CreateActionOf(PDFObject* parent) {
  return MakeRef<T>(parent);
}

}  // namespace

// --- Jump actions ----------------------------------------------------------------------------

PDFJumpAction::~PDFJumpAction() = default;

// Keeps the "D" entry in two forms: the resolved value decides which kind of destination it is,
// while the raw entry, possibly still a reference, is what the repository builds an explicit
// destination from.
void PDFJumpAction::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomAction::ReadDictionary(dictionary);
  // Reset before anything can return early, so a second read from a dictionary without "D" does
  // not keep the previous destination.
  destinationInfo_ = nullptr;
  PDFDocumentRepository* repository = ActionRepositoryOf(*this);
  PDFBase* raw = dictionary.GetValue(u"D");
  PDFBase* value = repository ? repository->ResolveReference(raw) : raw;
  if (!value) return;
  // A name or string is a named destination. Only its text is stored here; the lookup waits until
  // GetDestination has a catalog to search.
  if (value->ObjectType() == PDFBaseType::Name || value->ObjectType() == PDFBaseType::String) {
    destinationInfo_ = MakeRef<PDFDestinationInfo>(static_cast<PDFString*>(value)->Value());
  } else if (repository) {
    // An explicit destination needs the repository to build it; without one, or when the result is
    // null, the action stays without a destination.
    if (Ref<PDFCustomDestination> destination = repository->CreateDestination(raw))
      destinationInfo_ = MakeRef<PDFDestinationInfo>(destination.get());
  }
}

// Null when no destination was read. The catalog is fetched on each call and is null when there is
// no repository, so a named destination is looked up in the document as it is now.
PDFCustomDestination* PDFJumpAction::GetDestination() {
  if (!destinationInfo_) return nullptr;
  PDFDocumentRepository* repository = ActionRepositoryOf(*this);
  return destinationInfo_->GetDestination(repository ? repository->Catalog() : nullptr,
                                          IsInternal());
}

// "D" is left out both when there is no destination and when writing it yields null.
void PDFJumpAction::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomAction::WriteProperties(helper, dictionary);
  if (destinationInfo_)
    if (Ref<PDFBase> value = destinationInfo_->Write(helper)) dictionary.Add(u"D", value);
}

void PDFGoToAction::Execute(IPDFInteractivityController& controller) {
  if (PDFCustomDestination* destination = GetDestination())
    controller.ShowDocumentPosition(destination->GetTarget());
}

void PDFRemoteGoToAction::ReadDictionary(PDFDictionary& dictionary) {
  PDFJumpAction::ReadDictionary(dictionary);
  // Cleared ahead of the try block, so a "F" entry that throws leaves an empty name while the
  // destination already read by the base stays.
  fileName_.clear();
  try {
    fileName_ = dictionary.GetTextString(u"F");
  } catch (const core::Exception&) {
  }
}

void PDFRemoteGoToAction::WriteProperties(PDFWriterHelper& helper,
                                          PDFWriterDictionary& dictionary) {
  PDFJumpAction::WriteProperties(helper, dictionary);
  if (!fileName_.empty()) dictionary.Add(u"F", core::StringView(fileName_));
}

// --- URI -----------------------------------------------------------------------------------

void PDFURIAction::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomAction::ReadDictionary(dictionary);
  uri_.clear();
  try {
    // Read as bytes and then converted, unlike the text strings of the other actions. A
    // core::Exception from either step leaves the URI empty.
    const PDFBytesArray bytes = dictionary.GetBytes(u"URI");
    uri_ = PDFUtils::ConvertToString(bytes);
  } catch (const core::Exception&) {
  }
}

void PDFURIAction::Execute(IPDFInteractivityController& controller) {
  controller.OpenUri(uri_);
}

void PDFURIAction::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomAction::WriteProperties(helper, dictionary);
  if (!uri_.empty()) dictionary.Add(u"URI", core::StringView(uri_));
}

// --- Named ---------------------------------------------------------------------------------

void PDFNamedAction::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomAction::ReadDictionary(dictionary);
  actionName_.clear();
  try {
    actionName_ = dictionary.GetTextString(u"N");
  } catch (const core::Exception&) {
  }
}

void PDFNamedAction::Execute(IPDFInteractivityController& controller) {
  // The comparison is exact, so "NextPage" turns the page but "nextpage" does nothing, as does any
  // name outside these four.
  if (actionName_ == u"NextPage")
    controller.GoToNextPage();
  else if (actionName_ == u"PrevPage")
    controller.GoToPrevPage();
  else if (actionName_ == u"FirstPage")
    controller.GoToFirstPage();
  else if (actionName_ == u"LastPage")
    controller.GoToLastPage();
}

void PDFNamedAction::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomAction::WriteProperties(helper, dictionary);
  // Written as a PDF name object rather than a string, and omitted when empty.
  if (!actionName_.empty()) dictionary.AddName(u"N", actionName_);
}

// --- Factory -------------------------------------------------------------------------------

PDFFactory<PDFActionClass>& PDFActionFactory() {
  static PDFFactory<PDFActionClass> factory;
  static std::once_flag once;
  // Callers on several threads may arrive first together; call_once makes one fill the table while
  // the others wait, so none sees it half registered.
  std::call_once(once, [] {
    // The keys are the action type names of the PDF format and can differ from the class names:
    // "GoToR" creates a PDFRemoteGoToAction and "GoToE" a PDFEmbeddedGoToAction.
    const std::pair<core::StringView, PDFActionClass> classes[] = {
        {u"GoTo", &CreateActionOf<PDFGoToAction>},
        {u"URI", &CreateActionOf<PDFURIAction>},
        {u"GoToE", &CreateActionOf<PDFEmbeddedGoToAction>},
        {u"GoTo3DView", &CreateActionOf<PDFGoTo3dViewAction>},
        {u"Hide", &CreateActionOf<PDFHideAction>},
        {u"ImportData", &CreateActionOf<PDFImportDataAction>},
        {u"JavaScript", &CreateActionOf<PDFJavaScriptAction>},
        {u"Launch", &CreateActionOf<PDFLaunchAction>},
        {u"Named", &CreateActionOf<PDFNamedAction>},
        {u"GoToR", &CreateActionOf<PDFRemoteGoToAction>},
        {u"Rendition", &CreateActionOf<PDFRenditionAction>},
        {u"ResetForm", &CreateActionOf<PDFResetFormAction>},
        {u"SetOCGState", &CreateActionOf<PDFSetOCGStateAction>},
        {u"Sound", &CreateActionOf<PDFSoundAction>},
        {u"SubmitForm", &CreateActionOf<PDFSubmitFormAction>},
        {u"Thread", &CreateActionOf<PDFThreadAction>},
        {u"Trans", &CreateActionOf<PDFTransitionAction>},
    };
    for (const auto& [name, cls] : classes) factory.Register(name, cls);
  });
  return factory;
}

}  // namespace qv::pdf
