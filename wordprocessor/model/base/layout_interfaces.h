// What the model knows of the layout engine: hit-test results, the page-number source of
// layout-dependent fields, the layout service, the measurers the layout hands to runs and
// box calculators and the rectangular objects it measures. The layout engine implements
// them; the boxes and rows the model holds are in layout_boxes.h and layout_rows.h.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class Box;
class BoxInfo;
class FontInfo;
class CustomDocumentModel;
class CustomPieceTable;
class DocumentLayout;
class FloatingObjectAnchorRun;
class RichTextControlOptionsBase;
class Section;
class SimpleParagraph;

// Makes a new, empty box of one class: the formatter passes box classes around as these.
using BoxClass = Box* (*)();

// The depth of a layout node: hit testing and layout positions resolve down to one.
enum class DocumentLayoutDetailsLevel : int32_t {
  None = -1,
  Page = 0,
  PageArea = 1,
  Column = 2,
  TableRow = 3,
  TableCell = 4,
  Row = 5,
  Box = 6,
  Character = 7,
};

// What a hit test of the document layout tells its callers: how deep into the layout tree
// the point was resolved, the story hit and, from the box level on, where the box starts.
// The layout's hit-test result implements it.
class IRichTextHitTestResult {
 public:
  virtual ~IRichTextHitTestResult() = default;
  // None when the hit found nothing.
  virtual DocumentLayoutDetailsLevel DetailsLevel() const = 0;
  virtual CustomPieceTable* PieceTable() const = 0;
  // The run index of the hit box's start position; only from the box level on.
  virtual int32_t BoxStartRunIndex() const = 0;
};

// What a page-number result reads while the layout formats a row: the number of the page
// the row's page numbering follows (a header's or footer's page gives the page it belongs
// to) and the section being formatted. The layout's paragraph formatter implements it.
class IPageNumberSource {
 public:
  virtual ~IPageNumberSource() = default;
  // -1 while no page is being formatted.
  virtual int32_t GetPageOrdinal() const = 0;
  // Null when none is being formatted.
  virtual Section* GetCurrentSection() const = 0;
  // The story being formatted and the log position of the box being measured in it (-1
  // while none is).
  virtual CustomPieceTable* GetFormattedPieceTable() const { return nullptr; }
  virtual int32_t GetFormattedLogPosition() const { return -1; }
  // The number of the note reference at the main story's log position in the layout's
  // counter of that id: the one given to it before, else the counter's next; -1 where the
  // layout numbers no notes.
  virtual int32_t GetNoteNumber(const core::String& /*counterId*/, int32_t /*logPosition*/) {
    return -1;
  }
};

// The layout of a document as its model asks it: a service of the model, absent while
// nothing lays the document out.
class IDocumentLayoutService {
 public:
  virtual ~IDocumentLayoutService() = default;
  // The document laid out, calculated when needed; null while the service cannot lay it out.
  virtual DocumentLayout* GetLayoutCalculatedDocument() { return nullptr; }
  // The number of the page showing the story's log position (a position before every page
  // counts on the first one), laid out when needed; -1 when no page shows it.
  virtual int32_t GetPageOrdinal(CustomPieceTable* /*pieceTable*/, int32_t /*logPosition*/) {
    return -1;
  }
  // Drops the layout made for a passing state of the document.
  virtual void ResetTemporaryLayout() = 0;
  // A model for export is being filled from the service's model, and the filling ended
  // (also when it failed).
  virtual void BeginCreateDocumentModelForExport() = 0;
  virtual void EndCreateDocumentModelForExport() = 0;
  // The layout service of another model, made through a helper document server over it
  // (kept until RemoveLayoutServiceForModel or the end of this service); null where none.
  virtual std::shared_ptr<IDocumentLayoutService> CreateLayoutServiceForModel(
      CustomDocumentModel* /*documentModel*/) {
    return nullptr;
  }
  // Takes the service made for the model off it and frees its helper server.
  virtual void RemoveLayoutServiceForModel(CustomDocumentModel* /*documentModel*/) {}
  // Drops the layout kept from the last request.
  virtual void DiscardCachedLayout() {}
};

// An object laid out as one box (an inline picture).
class IRectangularObject {
 public:
  virtual ~IRectangularObject() = default;
  virtual core::Size GetActualSize() const = 0;
};

// An object that can be resized by scales of its natural size.
class IRectangularScalableObject : public IRectangularObject {
 public:
  virtual core::Size GetOriginalSize() const = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual void SetScaleX(float value) = 0;
  virtual void SetScaleY(float value) = 0;
};

class IObjectMeasurer {
 public:
  virtual ~IObjectMeasurer() = default;
  // The object's size in layout units.
  virtual core::Size MeasureRectangularObject(IRectangularObject& object) = 0;
  // Fills the box's size with the extent of the text in the font.
  virtual void MeasureText(BoxInfo& boxInfo, core::StringView text, const FontInfo& font) = 0;
  // Moves the box's end back so that the text fits into the width; false when not even
  // one character fits.
  virtual bool TryAdjustEndPositionToFit(BoxInfo& boxInfo, core::StringView text,
                                         const FontInfo& font, int32_t maxWidth) = 0;
};

// Measures the text of its story between two formatter positions; the layout sets the
// story it works on.
class BoxMeasurer {
 public:
  virtual ~BoxMeasurer() = default;
  CustomPieceTable* PieceTable() const { return pieceTable_; }
  void SetPieceTable(CustomPieceTable* value) { pieceTable_ = value; }
  // Fills the box's size with the extent of the text from its start to its end position
  // (both included).
  virtual void MeasureText(BoxInfo& boxInfo) = 0;
  // Builds the boxes of a paragraph of the measurer's story into its box collection (the
  // layout's character formatter over this measurer); nothing without a layout.
  virtual void FormatParagraphBoxes(SimpleParagraph& /*paragraph*/) {}

 private:
  CustomPieceTable* pieceTable_ = nullptr;
};

// A way of measuring and drawing a document (screen, printer, server); its measurer measures
// boxes once it is initialised.
class MeasurementAndDrawingStrategy {
 public:
  explicit MeasurementAndDrawingStrategy(std::unique_ptr<BoxMeasurer> measurer = nullptr)
      : measurer_(std::move(measurer)) {}
  virtual ~MeasurementAndDrawingStrategy() = default;
  virtual void Initialize() {}
  // The model's layout unit changed; the strategy's measures follow it.
  virtual void OnLayoutUnitChanged() {}
  BoxMeasurer* Measurer() const { return measurer_.get(); }

 protected:
  std::unique_ptr<BoxMeasurer> measurer_;
};

// The strategy of a document server without a control, over its model (not owned), with the
// layout's font measurer its server gives it (owned; none where no layout is linked).
class ServerMeasurementAndDrawingStrategy : public MeasurementAndDrawingStrategy {
 public:
  explicit ServerMeasurementAndDrawingStrategy(CustomDocumentModel* documentModel,
                                               std::unique_ptr<BoxMeasurer> measurer = nullptr)
      : MeasurementAndDrawingStrategy(std::move(measurer)), documentModel_(documentModel) {}
  CustomDocumentModel* GetDocumentModel() const { return documentModel_; }

 private:
  CustomDocumentModel* documentModel_;
};

// What the owner of a document server (the server without a control, or the editor control)
// supplies to it and to the model's table commands. Everything it creates belongs to the
// caller.
class IInnerRichTextDocumentServerOwner : public IInnerRichTextDocumentContainerOwner {
 public:
  // The Sender of the server's events (null: events without a sender).
  virtual void* GetEventSender() = 0;
  // A new server over an existing model (the model stays its owner's), not yet initialised.
  virtual std::shared_ptr<IRichTextDocumentServer> CreateDocumentServer(
      CustomDocumentModel* documentModel) = 0;
  virtual std::unique_ptr<MeasurementAndDrawingStrategy> CreateMeasurementAndDrawingStrategy(
      CustomDocumentModel* documentModel) = 0;
  // The option groups of the server.
  virtual std::unique_ptr<RichTextControlOptionsBase> CreateOptions(
      IRichTextDocumentServer* server) = 0;
  // Raises the server's events for the change actions of a finished batch (the owner hands
  // them back to the server's own dispatch, on the thread it chooses).
  virtual void RaiseDeferredEvents(DocumentModelChangeActions changeActions) = 0;
};

// Supplies the layout's current measurer.
class IBoxMeasurerProvider {
 public:
  virtual ~IBoxMeasurerProvider() = default;
  virtual BoxMeasurer* GetMeasurer() = 0;
};

}  // namespace qv::wp
