// The interpreter that draws nothing and collects what a page shows for text selection,
// search and image selection: every glyph string with its graphics state for the text
// parser, and the page-space rectangle of every image.
#pragma once

#include <memory>

#include "pdf/model/content/content_interpreter.h"
#include "pdf/model/text/recognized_text.h"

namespace qv::pdf {

class PDFDocumentContentRecognizer : public PDFCustomCommandInterpreter {
 public:
  PDFDocumentContentRecognizer(PDFRecognizedContent& content,
                               PDFRecognitionObjects recognitionObjects);
  ~PDFDocumentContentRecognizer() override;

  void AppendBezierCurve(core::PointF, core::PointF, core::PointF) override {}
  void AppendBezierCurveFromCurrentPoint(core::PointF, core::PointF) override {}
  void AppendLineSegment(core::PointF) override {}
  void AppendRectangle(float, float, float, float) override {}
  void BeginPath(core::PointF) override {}
  void ClosePath() override {}
  void EndPath() override {}
  void StrokePaths() override {}
  // Records the image's page-space box, newest first; never for annotation appearances.
  void DrawImage(PDFDocumentImage* image) override;

 protected:
  bool IsTextVisible() const override { return true; }
  void IntersectClip() override {}
  // The commands and annotations through a text parser over the page box, then the
  // parse.
  void ExecuteContent(PDFCommandList& commands, const PDFAnnotationList* annotations) override;
  // Text of annotation appearances is left out with rmExcludeField.
  void DrawString(const PDFStringData& data) override;
  // Page space: the page box's left-bottom corner at the origin, no rotation or scaling.
  void InitializeTransformMatrix() override;

 private:
  PDFRecognizedContent& content_;
  std::unique_ptr<PDFTextParser> textParser_;
  PDFRecognitionObjects recognitionObjects_;
};

}  // namespace qv::pdf
