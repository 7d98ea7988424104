// Laying a story out completely, at once, on the caller's thread, into a layout of its own:
// primary formatting until the story ends (or a height is reached), then the final pass.
// The brick printer lays the document out in print layout, for printing and for the
// document server; the simple printer lays a story into columns of a given place and size
// on one page; the text-box printer lays a text box's (or frame's) story into its content
// bounds. Whoever asked takes the layout and its measurer over.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class DocumentFormattingController;
class DocumentModel;
class DocumentPrinterFormattingController;
class TextBoxContentType;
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
  // A provider owning the measurer CreateMeasurer makes.
  virtual std::shared_ptr<ExplicitBoxMeasurerProvider> CreateMeasurerProvider();
  virtual std::unique_ptr<DocumentFormattingController> CreateDocumentFormattingController(
      DocumentLayout& documentLayout) = 0;
  virtual int32_t PerformPrimaryFormatting(int32_t maxHeight);
  virtual void PerformFinalFormatting();
  virtual void ApplyFinalFormatter(ParagraphFinalFormatter& formatter);
  DocumentFormattingController& Controller() const { return *controller_; }
  bool Formatted() const { return controller_ != nullptr; }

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

// A story laid into columns stacked downward from a location, all of one size, on one page
// that grows with the content.
class SimpleDocumentPrinter : public DocumentPrinter {
 public:
  using DocumentPrinter::DocumentPrinter;

  const core::Point& ColumnLocation() const { return columnLocation_; }
  const core::Size& ColumnSize() const { return columnSize_; }
  void SetColumnLocation(const core::Point& value) { columnLocation_ = value; }
  void SetColumnSize(const core::Size& value) { columnSize_ = value; }
  // The columns laid out; null before formatting.
  ColumnCollection* Columns() const;
  // 0 for an empty story (one row holding only its paragraph mark); else the lower of the
  // last row's bottom and the floating objects of the page.
  int32_t GetEffectiveHeight() const;

 protected:
  std::unique_ptr<DocumentFormattingController> CreateDocumentFormattingController(
      DocumentLayout& documentLayout) override;
  virtual std::unique_ptr<DocumentPrinterFormattingController> CreateFormattingController(
      DocumentLayout& documentLayout, PieceTable& pieceTable);
  void ApplyFinalFormatter(ParagraphFinalFormatter& formatter) override;
  virtual int32_t GetRowBottom(const Row& row) const { return row.Bounds.Bottom; }

 private:
  core::Point columnLocation_;
  core::Size columnSize_;
};

// The story of a text box or of a paragraph frame, laid into the box's content bounds with
// the measurer of the layout it appears in and the page it appears on as page numbers.
class TextBoxFloatingObjectContentPrinter : public SimpleDocumentPrinter {
 public:
  TextBoxFloatingObjectContentPrinter(TextBoxContentType& textBox, GdiBoxMeasurer& measurer,
                                      Page* pageNumberSource);
  PieceTable& GetPieceTable() const override;
  // Lays the story out with the measurer switched to it (switched back on every exit); the
  // content's bottom, at most the height.
  int32_t Format(int32_t maxHeight);

 protected:
  Page* GetPageNumberSource() const override { return pageNumberSource_; }
  std::shared_ptr<ExplicitBoxMeasurerProvider> CreateMeasurerProvider() override;
  std::unique_ptr<DocumentPrinterFormattingController> CreateFormattingController(
      DocumentLayout& documentLayout, PieceTable& pieceTable) override;

 private:
  TextBoxContentType& textBox_;
  GdiBoxMeasurer& measurer_;
  Page* pageNumberSource_;
};

}  // namespace qv::wp
