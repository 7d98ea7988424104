// Laying a story out completely, at once, on the caller's thread, into a layout of its own:
// primary formatting until the story ends (or a height is reached), then the final pass.
// The brick printer lays the document out in print layout, for printing and for the
// document server; whoever asked takes the layout and its measurer over.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class DocumentFormattingController;
class DocumentModel;
class ExplicitBoxMeasurerProvider;
class GdiBoxMeasurer;
class ParagraphFinalFormatter;
class PieceTable;

// Formats with the controller until the story ends or the paragraph formatter reaches the
// height (the lowest position content may take); page numbers show the given page. The
// bottom of the content: the current row's bottom, or its top when it is empty.
int32_t FormatUntilComplete(DocumentFormattingController& controller, Page& pageNumberSource,
                            int32_t maxHeight);

class DocumentPrinter {
 public:
  explicit DocumentPrinter(DocumentModel& documentModel);
  virtual ~DocumentPrinter();
  DocumentPrinter(const DocumentPrinter&) = delete;
  DocumentPrinter& operator=(const DocumentPrinter&) = delete;

  DocumentModel& GetDocumentModel() const { return documentModel_; }
  virtual PieceTable& GetPieceTable() const;
  // Null before formatting.
  DocumentLayout* GetDocumentLayout() const { return documentLayout_.get(); }
  GdiBoxMeasurer* Measurer() const;
  PageCollection* Pages() const;
  // The layout and its measurer for the caller to keep.
  std::unique_ptr<DocumentLayout> TakeDocumentLayout() { return std::move(documentLayout_); }
  int32_t FrameParagraphIndex = -1;

  // Lays the story out to its end; the content's bottom.
  int32_t Format() { return FormatCore(INT32_MAX); }
  int32_t FormatCore(int32_t maxHeight);

 protected:
  virtual Page* GetPageNumberSource() const { return nullptr; }
  virtual std::unique_ptr<GdiBoxMeasurer> CreateMeasurer();
  virtual std::unique_ptr<DocumentFormattingController> CreateDocumentFormattingController(
      DocumentLayout& documentLayout) = 0;
  virtual int32_t PerformPrimaryFormatting(int32_t maxHeight);
  virtual void PerformFinalFormatting();
  virtual void ApplyFinalFormatter(ParagraphFinalFormatter& formatter);
  DocumentFormattingController& Controller() const { return *controller_; }

 private:
  DocumentModel& documentModel_;
  std::unique_ptr<DocumentLayout> documentLayout_;
  std::shared_ptr<ExplicitBoxMeasurerProvider> measurerProvider_;
  std::unique_ptr<DocumentFormattingController> controller_;
};

// The document in print layout: pages of its sections with their headers and footers.
class BrickDocumentPrinter : public DocumentPrinter {
 public:
  using DocumentPrinter::DocumentPrinter;

 protected:
  std::unique_ptr<DocumentFormattingController> CreateDocumentFormattingController(
      DocumentLayout& documentLayout) override;
};

}  // namespace qv::wp
