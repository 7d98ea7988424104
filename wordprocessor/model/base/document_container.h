// Interfaces of the document API that the model's events carry: the programmatic
// document, its hyperlinks, and the containers the document server makes over an
// existing document model. The document API implements them; the model only hands
// them on.
#pragma once

#include <memory>

#include "core/variant.h"

namespace qv::wp {

class CustomDocumentModel;
class IRichTextDocument;   // the programmatic interface of a document
class IRichTextHyperlink;  // the programmatic interface of one hyperlink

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
