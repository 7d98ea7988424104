// Text and image collection over a page's content.
#include "pdf/model/content/content_recognizer.h"

#include <algorithm>
#include <cmath>

namespace qv::pdf {

// Collects what a page shows into recognized content that is held by reference and must outlive
// this object. ExecuteContent creates a text parser, runs the commands and then lets the parser
// work. Meanwhile DrawString feeds it blocks and DrawImage adds boxes straight to the content.
// Both read positions from the current graphics state, whose base matrix InitializeTransformMatrix
// sets.
PDFDocumentContentRecognizer::PDFDocumentContentRecognizer(PDFRecognizedContent& content,
                                                           PDFRecognitionObjects recognitionObjects)
    : content_(content), recognitionObjects_(recognitionObjects) {}

PDFDocumentContentRecognizer::~PDFDocumentContentRecognizer() = default;

void PDFDocumentContentRecognizer::InitializeTransformMatrix() {
  const core::RectF bounds = Bounds();
  // Either side may be the smaller one: a box running from 600 to 10 gives left = 10 and a shift
  // of -10.
  const float left = std::min(bounds.Left, bounds.Right);
  const float bottom = std::min(bounds.Top, bounds.Bottom);
  GraphicsState().SetTransformMatrix(PDFTransformationMatrix(1, 0, 0, 1, -left, -bottom));
}

void PDFDocumentContentRecognizer::ExecuteContent(PDFCommandList& commands,
                                                  const PDFAnnotationList* annotations) {
  const core::RectF bounds = Bounds();
  const float width = std::fabs(bounds.Right - bounds.Left);
  const float height = std::fabs(bounds.Top - bounds.Bottom);
  textParser_ = std::make_unique<PDFTextParser>(core::RectF{0, 0, width, height}, content_);
  // The guard drops the parser on every exit, an exception included, so DrawString finds null
  // outside a run and ignores the string.
  struct ParserGuard {
    std::unique_ptr<PDFTextParser>& parser;
    ~ParserGuard() { parser.reset(); }
  } guard{textParser_};
  PDFCustomCommandInterpreter::ExecuteContent(commands, annotations);
  textParser_->Parse();
}

void PDFDocumentContentRecognizer::DrawString(const PDFStringData& data) {
  if (!textParser_ || !recognitionObjects_.Contains(PDFRecognitionObject::rmText)) return;
  if (IsAnnotationDrawing() && recognitionObjects_.Contains(PDFRecognitionObject::rmExcludeField))
    return;
  textParser_->AddBlock(data, GraphicsState());
}

void PDFDocumentContentRecognizer::DrawImage(PDFDocumentImage* image) {
  if (IsAnnotationDrawing() || !recognitionObjects_.Contains(PDFRecognitionObject::rmImages))
    return;
  // An image fills the unit square of its user space. All four corners are mapped because a turned
  // image has its extremes at any of them: (0, 50, -100, 0, 200, 0) gives X from 100 to 200 and Y
  // from 0 to 50. Top receives the smaller Y here.
  const PDFTransformationMatrix& ctm = GraphicsState().TransformMatrix();
  const core::PointF corners[4] = {
      ctm.Transform(core::PointF{0, 0}), ctm.Transform(core::PointF{1, 0}),
      ctm.Transform(core::PointF{0, 1}), ctm.Transform(core::PointF{1, 1})};
  core::RectF r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const core::PointF& p : corners) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  auto& images = content_.Images();
  images.insert(images.begin(), std::make_shared<PDFImage>(image, r));
}

}  // namespace qv::pdf
