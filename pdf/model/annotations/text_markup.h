// Text markup annotations: highlights, underlines, squiggly underlines and strike-outs,
// each over a list of quadrilaterals ("QuadPoints"), one per marked piece of a line.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/model/annotations/annotations.h"
#include "pdf/objects/geometry.h"

namespace qv::pdf {

class PDFTilingPattern;
class PDFXFormCommandConstructor;
class PDFXFormGroup;

enum class PDFTextMarkupAnnotationType : uint8_t {
  tmatHighlight,
  tmatUnderline,
  tmatSquiggly,
  tmatStrikeOut
};

using PDFQuadrilateralArray = std::vector<PDFQuadrilateral>;

class PDFTextMarkupAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  virtual PDFTextMarkupAnnotationType GetMarkupType() const = 0;
  // In page space; empty when "QuadPoints" is absent or not a multiple of 8 numbers.
  const PDFQuadrilateralArray& GetQuadArray();
  void SetQuadArray(PDFQuadrilateralArray quads);
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  PDFQuadrilateralArray quadArray_;
};

class PDFHighlightAnnotation : public PDFTextMarkupAnnotation {
 public:
  using PDFTextMarkupAnnotation::PDFTextMarkupAnnotation;
  core::String GetTypeName() const override { return u"Highlight"; }
  PDFTextMarkupAnnotationType GetMarkupType() const override {
    return PDFTextMarkupAnnotationType::tmatHighlight;
  }
};

class PDFUnderlineAnnotation : public PDFTextMarkupAnnotation {
 public:
  using PDFTextMarkupAnnotation::PDFTextMarkupAnnotation;
  core::String GetTypeName() const override { return u"Underline"; }
  PDFTextMarkupAnnotationType GetMarkupType() const override {
    return PDFTextMarkupAnnotationType::tmatUnderline;
  }
};

class PDFSquigglyAnnotation : public PDFTextMarkupAnnotation {
 public:
  using PDFTextMarkupAnnotation::PDFTextMarkupAnnotation;
  core::String GetTypeName() const override { return u"Squiggly"; }
  PDFTextMarkupAnnotationType GetMarkupType() const override {
    return PDFTextMarkupAnnotationType::tmatSquiggly;
  }
};

class PDFStrikeOutAnnotation : public PDFTextMarkupAnnotation {
 public:
  using PDFTextMarkupAnnotation::PDFTextMarkupAnnotation;
  core::String GetTypeName() const override { return u"StrikeOut"; }
  PDFTextMarkupAnnotationType GetMarkupType() const override {
    return PDFTextMarkupAnnotationType::tmatStrikeOut;
  }
};

// Draws a text markup's quadrilaterals into its appearance form; one kind per markup
// type. Lives for one build; the annotation and the constructor are borrowed.
class PDFTextMarkupAppearanceBuilderStrategy {
 public:
  PDFTextMarkupAppearanceBuilderStrategy(PDFTextMarkupAnnotation& annotation,
                                         PDFXFormCommandConstructor& constructor);
  virtual ~PDFTextMarkupAppearanceBuilderStrategy();
  PDFTextMarkupAppearanceBuilderStrategy(const PDFTextMarkupAppearanceBuilderStrategy&) = delete;
  PDFTextMarkupAppearanceBuilderStrategy& operator=(const PDFTextMarkupAppearanceBuilderStrategy&) =
      delete;
  // Underline (a line 5/36 of the height up), squiggly, strike-out (31/72 up), else
  // highlight.
  static std::unique_ptr<PDFTextMarkupAppearanceBuilderStrategy> CreateStrategy(
      PDFTextMarkupAnnotation& annotation, PDFXFormCommandConstructor& constructor);
  // Nothing without quadrilaterals; else the begin, each quadrilateral, the end.
  void RebuildAppearance();

 protected:
  virtual void BeginDraw();
  virtual void EndDraw();
  virtual void DrawQuadrilateral(const PDFQuadrilateral& quad) = 0;
  PDFTextMarkupAnnotation& annotation_;
  PDFXFormCommandConstructor& constructor_;
};

// Fills a text markup's appearance: its opacity, then the strategy's drawing.
class PDFTextMarkupAnnotationAppearanceBuilder : public PDFAnnotationAppearanceBuilder {
 public:
  explicit PDFTextMarkupAnnotationAppearanceBuilder(PDFTextMarkupAnnotation& annotation)
      : PDFAnnotationAppearanceBuilder(&annotation), markup_(annotation) {}

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFTextMarkupAnnotation& markup_;
};

}  // namespace qv::pdf
