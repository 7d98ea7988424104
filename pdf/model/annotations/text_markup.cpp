// Text markup annotations: their quadrilaterals read and written.
#include "pdf/model/annotations/text_markup.h"

#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

void PDFTextMarkupAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  quadArray_.clear();
  try {
    quadArray_ = dictionary.GetQuadrilateralArray();
  } catch (const core::Exception&) {
    // A damaged array marks nothing.
  }
}

bool PDFTextMarkupAnnotation::IsModelKey(core::StringView key) const {
  return key == u"QuadPoints" || PDFMarkupAnnotation::IsModelKey(key);
}

const PDFQuadrilateralArray& PDFTextMarkupAnnotation::GetQuadArray() {
  EnsureResolved();
  return quadArray_;
}

void PDFTextMarkupAnnotation::SetQuadArray(PDFQuadrilateralArray quads) {
  EnsureResolved();
  quadArray_ = std::move(quads);
  LayoutChanged();
}

void PDFTextMarkupAnnotation::WriteProperties(PDFWriterHelper& helper,
                                              PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  if (!quadArray_.empty()) dictionary.AddQuadrilateralArray(quadArray_);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFTextMarkupAnnotation::CreateAppearanceBuilder() {
  return nullptr;
}

}  // namespace qv::pdf
