// Interfaces of the document API that the model's events carry: the programmatic
// document, its hyperlinks, the containers the document server makes over an existing
// document model and the document server itself as the API sees it. The document API and
// the document server implement them; the model only hands them on.
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "core/variant.h"
#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/units/ui_units.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class BeforeExportEventArgs;
class BeforeImportEventArgs;
class CalculateDocumentVariableEventArgs;
class CustomDocumentModel;
class DocumentModel;
class IRichTextHyperlink;  // the programmatic interface of one hyperlink

// The programmatic interface of a document, as far as the document server needs it: the
// model it works on, the server's units changing, and the detachment from the server
// before the server goes. The document API implements it.
class IRichTextDocument {
 public:
  virtual ~IRichTextDocument() = default;
  virtual CustomDocumentModel* GetDocumentModel() const = 0;
  virtual void UnitsChanged() {}
  virtual void Finalize() {}
};

// A shared container that wraps a document model (which stays with its owner).
class IRichTextDocumentContainer {
 public:
  virtual ~IRichTextDocumentContainer() = default;
  virtual std::shared_ptr<IRichTextDocument> Document() = 0;
};

// Implemented by the document server.
class IInnerRichTextDocumentContainerOwner {
 public:
  virtual ~IInnerRichTextDocumentContainerOwner() = default;
  // A new container over an existing model; the model stays owned by its owner.
  virtual std::shared_ptr<IRichTextDocumentContainer> CreateDocumentContainer(
      CustomDocumentModel* documentModel) = 0;
};

// The close query: listeners may set the flag (true when nobody answers) to false.
using DocumentClosingQueryEvent = core::Event<void*, bool&>;

// The document server as the document API, the editor control and other model parts reach
// it: its batches, its document and texts, its units and its events. The server's events
// pass the owner's sender object (none for a server without a control).
class IRichTextDocumentServer : public IRichTextDocumentContainer, public IBatchUpdatable {
 public:
  virtual float DpiX() const = 0;
  virtual float DpiY() const = 0;
  virtual bool Modified() const = 0;
  virtual core::String Text() const = 0;
  virtual DocumentModel* GetDocumentModel() const = 0;
  virtual RichTextDocumentUnit MeasurementUnit() const = 0;
  virtual DocumentLayoutUnit LayoutUnit() const = 0;
  virtual void SetModified(bool value) = 0;
  virtual void SetText(const core::String& value) = 0;
  // A different unit raises UnitChanging and UnitChanged around the change.
  virtual void SetMeasurementUnit(RichTextDocumentUnit value) = 0;
  virtual void SetLayoutUnit(DocumentLayoutUnit value) = 0;

  virtual Event& AfterExport() = 0;
  virtual Event& SelectionChanged() = 0;
  virtual Event& DocumentLoaded() = 0;
  virtual Event& EmptyDocumentCreated() = 0;
  virtual DocumentClosingQueryEvent& DocumentClosing() = 0;
  virtual Event& ContentChanged() = 0;
  virtual Event& ModifiedChanged() = 0;
  virtual Event& UnitChanging() = 0;
  virtual Event& UnitChanged() = 0;
  virtual core::Event<void*, CalculateDocumentVariableEventArgs&>& CalculateDocumentVariable() = 0;
  virtual core::Event<void*, BeforeImportEventArgs&>& BeforeImport() = 0;
  virtual core::Event<void*, BeforeExportEventArgs&>& BeforeExport() = 0;
  virtual Event& InitializeDocument() = 0;
  virtual Event& RtfTextChanged() = 0;
  virtual core::String RtfText() const = 0;
  virtual void SetRtfText(const core::String& value) = 0;
  virtual Event& HtmlTextChanged() = 0;
  virtual core::String HtmlText() const = 0;
  virtual void SetHtmlText(const core::String& value) = 0;

  // False when a DocumentClosing listener refuses to drop a modified document.
  virtual bool CreateNewDocument(bool raiseDocumentClosing) = 0;
  virtual void LoadDocument(core::Stream& stream, RichTextDocumentFormat documentFormat) = 0;
  virtual void SaveDocument(core::Stream& stream, RichTextDocumentFormat documentFormat) = 0;
  virtual void LoadDocumentTemplate(core::Stream& stream,
                                    RichTextDocumentFormat documentFormat) = 0;
};

// Every object that a value of the word processor carries as an interface
// (core::Variant::FromUnknown) derives from this, so the model can ask what it is. Make such
// values with RichTextObjectValue.
class RichTextVariantObject {
 public:
  virtual ~RichTextVariantObject() = default;
};

inline core::Variant RichTextObjectValue(std::shared_ptr<RichTextVariantObject> object) {
  return core::Variant::FromUnknown(std::move(object));
}

// The document server as a value carries it (a document variable whose value is a whole
// document): its model holds the mail-merge options.
class IInternalRichTextDocumentServer : public virtual RichTextVariantObject {
 public:
  virtual CustomDocumentModel* GetDocumentModel() const = 0;
};

// An object that supplies a document server.
class IInternalRichTextDocumentServerSource : public virtual RichTextVariantObject {
 public:
  virtual std::shared_ptr<IInternalRichTextDocumentServer> GetInternalDocumentServer() const = 0;
};

// The document server a value holds (one that is a server, or one that supplies one); null
// for any other value.
inline std::shared_ptr<IInternalRichTextDocumentServer> TryConvertInternalRichTextDocumentServer(
    const core::Variant& value) {
  if (value.Type() != core::VariantType::Unknown || !value.AsUnknown()) return nullptr;
  auto object = std::static_pointer_cast<RichTextVariantObject>(value.AsUnknown());
  if (auto server = std::dynamic_pointer_cast<IInternalRichTextDocumentServer>(object))
    return server;
  if (auto source = std::dynamic_pointer_cast<IInternalRichTextDocumentServerSource>(object))
    return source->GetInternalDocumentServer();
  return nullptr;
}

}  // namespace qv::wp
