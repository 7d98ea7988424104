// The document API's layout object.
#include "wordprocessor/server/rich_text_document_layout.h"

namespace qv::wp {

// Ties three layout event handlers to the object's lifetime: construction registers them and keeps
// the token each registration returns, and destruction hands those tokens back.
RichTextDocumentLayout::RichTextDocumentLayout(IRichTextDocumentLayoutProvider* provider)
    : provider_(provider) {
  // Each handler captures this, so the object must keep its address while registered; the deleted
  // copy operations also rule out moves.
  invalidatedToken_ = provider_->AddDocumentLayoutInvalidated(
      [this](void*, DocumentLayoutInvalidatedEventArgs& args) {
        OnDocumentLayoutInvalidated(args);
      });
  pageFormattedToken_ = provider_->AddPageFormatted(
      [this](void*, PageFormattedEventArgs& args) { OnPageFormatted(args); });
  documentFormattedToken_ =
      provider_->AddDocumentFormatted([this](void*, EventArgs&) { OnDocumentFormatted(); });
}

RichTextDocumentLayout::~RichTextDocumentLayout() {
  // A handler left registered would run on a destroyed object at the provider's next event.
  provider_->RemoveDocumentLayoutInvalidated(invalidatedToken_);
  provider_->RemovePageFormatted(pageFormattedToken_);
  provider_->RemoveDocumentFormatted(documentFormattedToken_);
}

}  // namespace qv::wp
