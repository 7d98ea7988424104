// Text markup annotations: highlights, underlines, squiggly underlines and strike-outs,
// each over a list of quadrilaterals ("QuadPoints"), one per marked piece of a line.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/model/annotations/annotations.h"
#include "pdf/objects/geometry.h"

namespace qv::pdf {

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

}  // namespace qv::pdf
