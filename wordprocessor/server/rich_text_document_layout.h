// The document API's layout object and what it asks of the server that provides it: the
// layout calculation mode, the print and model layouts, the three layout events and the
// secondary formatting of a page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "wordprocessor/model/units/events.h"

namespace qv::wp {

class DocumentLayout;
class IRichTextDocument;
class Page;

// Implemented by the server without a control (and the editor control).
class IRichTextDocumentLayoutProvider {
 public:
  using Token = uint64_t;
  virtual ~IRichTextDocumentLayoutProvider() = default;
  virtual std::shared_ptr<IRichTextDocument> GetDocument() = 0;
  virtual CalculationModeType GetLayoutCalculationMode() = 0;
  // NotImplementedException ("Not implemented") while the server keeps no layout.
  virtual DocumentLayout* CalculatePrintDocumentLayout() = 0;
  virtual DocumentLayout* GetModelDocumentLayout() = 0;
  virtual Token AddDocumentLayoutInvalidated(
      std::function<void(void*, DocumentLayoutInvalidatedEventArgs&)> handler) = 0;
  virtual Token AddPageFormatted(std::function<void(void*, PageFormattedEventArgs&)> handler) = 0;
  virtual Token AddDocumentFormatted(std::function<void(void*, EventArgs&)> handler) = 0;
  virtual void RemoveDocumentLayoutInvalidated(Token token) = 0;
  virtual void RemovePageFormatted(Token token) = 0;
  virtual void RemoveDocumentFormatted(Token token) = 0;
  // Only meaningful while the server formats in the background.
  virtual void PerformPageSecondaryFormatting(Page* page) = 0;
};

// Listens to the provider's three layout events from its creation to its destruction; the
// provider must outlive it.
class RichTextDocumentLayout {
 public:
  explicit RichTextDocumentLayout(IRichTextDocumentLayoutProvider* provider);
  RichTextDocumentLayout(const RichTextDocumentLayout&) = delete;
  RichTextDocumentLayout& operator=(const RichTextDocumentLayout&) = delete;
  ~RichTextDocumentLayout();

  IRichTextDocumentLayoutProvider* Provider() const { return provider_; }

 private:
  void OnDocumentLayoutInvalidated(DocumentLayoutInvalidatedEventArgs& /*args*/) {}
  void OnPageFormatted(PageFormattedEventArgs& /*args*/) {}
  void OnDocumentFormatted() {}

  IRichTextDocumentLayoutProvider* provider_;
  IRichTextDocumentLayoutProvider::Token invalidatedToken_ = 0;
  IRichTextDocumentLayoutProvider::Token pageFormattedToken_ = 0;
  IRichTextDocumentLayoutProvider::Token documentFormattedToken_ = 0;
};

}  // namespace qv::wp
