// Generated appearances: the base's rebuild, opacity and the signature builders.
#include "pdf/model/annotations/appearance_builders.h"

#include <algorithm>
#include <cmath>

#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/resources.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

// --- Base ------------------------------------------------------------------------------------

void PDFAnnotationAppearanceBuilder::RebuildAppearance(PDFXForm& form) {
  PDFXFormCommandConstructor constructor(&form);
  form.SetBBox(GetBBox());
  form.SetMatrix(GetMatrix());
  DoCreateAppearance(constructor);
  form.ReplaceCommands(constructor.Commands());
}

PDFRectangle PDFAnnotationAppearanceBuilder::GetBBox() {
  if (!annotation_) return PDFRectangle();
  const PDFRectangle& rect = annotation_->Rect();
  return PDFRectangle(0, 0, rect.GetWidth(), rect.GetHeight());
}

PDFTransformationMatrix PDFAnnotationAppearanceBuilder::GetMatrix() {
  return PDFTransformationMatrix();
}

void SetAppearanceOpacity(PDFCommandConstructor& constructor, float opacity) {
  if (opacity == 1.0f) return;
  auto parameters = MakeRef<PDFGraphicsStateParameters>();
  parameters->SetStrokingColorAlpha(opacity);
  parameters->SetNonStrokingColorAlpha(opacity);
  constructor.SetGraphicsStateParameters(parameters.get());
}

// --- Signatures ------------------------------------------------------------------------------

void PDFSignatureAppearanceBuilder::CreateAppearance(PDFXForm& form) {
  form.EnsureResources();
  PDFCommandConstructor outer(form.Resources());
  auto* repository = dynamic_cast<PDFDocumentRepository*>(form.GetRepository());
  if (!repository) throw PDFException("A signature appearance needs a document.");
  Ref<PDFXForm> inner = repository->CreateForm(form.BBox());
  repository->AddSlot(inner.get());
  {
    PDFXFormCommandConstructor constructor(inner.get());
    DrawSignature(constructor);
    inner->ReplaceCommands(constructor.Commands());
  }
  outer.DrawForm(inner.get(), PDFTransformationMatrix());
  form.ReplaceCommands(outer.Commands());
}

PDFImageSignatureAppearanceBuilder::PDFImageSignatureAppearanceBuilder(
    PDFXObject* object, core::Size imageSize, const PDFTransformationMatrix& contentMatrix,
    const PDFRectangle& contentRect, platform::graphics::ImageFitMode fitMode)
    : contentMatrix_(contentMatrix),
      contentRect_(contentRect),
      fitMode_(fitMode),
      object_(object),
      imageSize_(imageSize) {}

PDFRectangle PDFImageSignatureAppearanceBuilder::ImageRectangle() const {
  // Top-down: the smaller y is the frame's top.
  const auto whole = [](double value, bool up) {
    value = std::clamp(up ? std::ceil(value) : std::floor(value), -1e9, 1e9);
    return static_cast<int32_t>(value);
  };
  const double bottom = std::min(contentRect_.Bottom, contentRect_.Top);
  const double top = std::max(contentRect_.Bottom, contentRect_.Top);
  const core::Rect frame{whole(contentRect_.Left, true), whole(bottom, false),
                         whole(contentRect_.Right, false), whole(top, true)};
  const core::Rect placed = platform::graphics::PlaceImage(frame, imageSize_, fitMode_);
  return PDFRectangle(static_cast<float>(placed.Left), static_cast<float>(placed.Top),
                      static_cast<float>(placed.Right), static_cast<float>(placed.Bottom));
}

void PDFImageSignatureAppearanceBuilder::DrawSignature(PDFXFormCommandConstructor& constructor) {
  if (!contentMatrix_.IsNull() && !contentMatrix_.IsIdentity())
    constructor.ModifyTransformationMatrix(contentMatrix_);
  constructor.DrawImage(object_, ImageRectangle());
}

}  // namespace qv::pdf
