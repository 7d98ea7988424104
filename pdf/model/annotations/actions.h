// The actions of links, bookmarks and widgets, one class per "S": going to a destination,
// opening a URI and the page commands of named actions run against the viewer's
// controller; every other kind is kept and written back but runs nothing.
#pragma once

#include "core/strings.h"
#include "pdf/model/navigation/destinations.h"

namespace qv::pdf {

// An action that shows a destination ("D"), resolved on first use.
class PDFJumpAction : public PDFCustomAction {
 public:
  using PDFCustomAction::PDFCustomAction;
  ~PDFJumpAction() override;
  PDFDestinationInfo* DestinationInfo() const { return destinationInfo_.get(); }
  // The destination; a name is looked up in the document's names. Null when it cannot
  // be found.
  PDFCustomDestination* GetDestination();
  // Whether the destination lies in this document.
  virtual bool IsInternal() const = 0;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 private:
  Ref<PDFDestinationInfo> destinationInfo_;
};

class PDFGoToAction : public PDFJumpAction {
 public:
  using PDFJumpAction::PDFJumpAction;
  core::String GetTypeName() const override { return u"GoTo"; }
  bool IsInternal() const override { return true; }
  // Shows the destination when it resolves.
  void Execute(IPDFInteractivityController& controller) override;
};

// A destination in another file ("F"); never run.
class PDFRemoteGoToAction : public PDFJumpAction {
 public:
  using PDFJumpAction::PDFJumpAction;
  core::String GetTypeName() const override { return u"GoToR"; }
  bool IsInternal() const override { return false; }
  const core::String& FileName() const { return fileName_; }

 protected:
  // "F" as text; a file spec dictionary gives an empty name and is kept as read.
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 private:
  core::String fileName_;
};

// Opens its URI through the controller, the text handed over unchanged.
class PDFURIAction : public PDFCustomAction {
 public:
  using PDFCustomAction::PDFCustomAction;
  core::String GetTypeName() const override { return u"URI"; }
  const core::String& URI() const { return uri_; }
  void SetURI(core::StringView uri) { uri_ = core::String(uri); }
  void Execute(IPDFInteractivityController& controller) override;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 private:
  core::String uri_;
};

// "NextPage", "PrevPage", "FirstPage" and "LastPage" move through the pages (the names
// compared exactly); other names do nothing.
class PDFNamedAction : public PDFCustomAction {
 public:
  using PDFCustomAction::PDFCustomAction;
  core::String GetTypeName() const override { return u"Named"; }
  const core::String& ActionName() const { return actionName_; }
  void Execute(IPDFInteractivityController& controller) override;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 private:
  core::String actionName_;
};

// The kinds that are kept and written back (their entries as read) but never run: the
// base's Execute does nothing.
template <const char16_t* Name>
class PDFInertAction : public PDFCustomAction {
 public:
  using PDFCustomAction::PDFCustomAction;
  core::String GetTypeName() const override { return Name; }
};

inline constexpr char16_t kPDFGoToEActionName[] = u"GoToE";
inline constexpr char16_t kPDFGoTo3dViewActionName[] = u"GoTo3DView";
inline constexpr char16_t kPDFLaunchActionName[] = u"Launch";
inline constexpr char16_t kPDFThreadActionName[] = u"Thread";
inline constexpr char16_t kPDFSoundActionName[] = u"Sound";
inline constexpr char16_t kPDFRenditionActionName[] = u"Rendition";
inline constexpr char16_t kPDFHideActionName[] = u"Hide";
inline constexpr char16_t kPDFSubmitFormActionName[] = u"SubmitForm";
inline constexpr char16_t kPDFResetFormActionName[] = u"ResetForm";
inline constexpr char16_t kPDFImportDataActionName[] = u"ImportData";
inline constexpr char16_t kPDFJavaScriptActionName[] = u"JavaScript";
inline constexpr char16_t kPDFSetOCGStateActionName[] = u"SetOCGState";
inline constexpr char16_t kPDFTransitionActionName[] = u"Trans";

using PDFEmbeddedGoToAction = PDFInertAction<kPDFGoToEActionName>;
using PDFGoTo3dViewAction = PDFInertAction<kPDFGoTo3dViewActionName>;
using PDFLaunchAction = PDFInertAction<kPDFLaunchActionName>;
using PDFThreadAction = PDFInertAction<kPDFThreadActionName>;
using PDFSoundAction = PDFInertAction<kPDFSoundActionName>;
using PDFRenditionAction = PDFInertAction<kPDFRenditionActionName>;
using PDFHideAction = PDFInertAction<kPDFHideActionName>;
using PDFSubmitFormAction = PDFInertAction<kPDFSubmitFormActionName>;
using PDFResetFormAction = PDFInertAction<kPDFResetFormActionName>;
using PDFImportDataAction = PDFInertAction<kPDFImportDataActionName>;
using PDFJavaScriptAction = PDFInertAction<kPDFJavaScriptActionName>;
using PDFSetOCGStateAction = PDFInertAction<kPDFSetOCGStateActionName>;
using PDFTransitionAction = PDFInertAction<kPDFTransitionActionName>;

// Makes the action of a kind.
using PDFActionClass = Ref<PDFCustomAction> (*)(PDFObject* parent);
// The action classes by "S", filled once with the 17 kinds (GoTo, URI, GoToE, GoTo3DView,
// Hide, ImportData, JavaScript, Launch, Named, GoToR, Rendition, ResetForm, SetOCGState,
// Sound, SubmitForm, Thread, Trans); the first registration of a name wins.
PDFFactory<PDFActionClass>& PDFActionFactory();

}  // namespace qv::pdf
