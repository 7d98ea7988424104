// Interfaces of the document API that the model's events carry: the programmatic
// document, its hyperlinks, and the containers the document server makes over an
// existing document model. The document API implements them; the model only hands
// them on.
#pragma once

#include <memory>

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

}  // namespace qv::wp
