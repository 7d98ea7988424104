// The graphics state a content interpreter keeps while it runs a command list: colours
// and their spaces, line and transparency parameters, the text state and the matrices.
#pragma once

#include <memory>

#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

class PDFCustomColorSpace;
class PDFGraphicsStateParameters;
class PDFTextState;

class PDFGraphicsState : public PDFReferencedObject {
 public:
  // Default parameters and text state, identity matrices (the soft-mask matrix all
  // zeros), black in DeviceGray for stroking and filling.
  PDFGraphicsState();
  ~PDFGraphicsState() override;

  const PDFColor& NonStrokingColor() const { return nonStrokingColor_; }
  void SetNonStrokingColor(PDFColor color) { nonStrokingColor_ = std::move(color); }
  PDFCustomColorSpace* NonStrokingColorSpace() const { return nonStrokingColorSpace_.get(); }
  void SetNonStrokingColorSpace(PDFCustomColorSpace* space);
  const PDFColor& StrokingColor() const { return strokingColor_; }
  void SetStrokingColor(PDFColor color) { strokingColor_ = std::move(color); }
  PDFCustomColorSpace* StrokingColorSpace() const { return strokingColorSpace_.get(); }
  void SetStrokingColorSpace(PDFCustomColorSpace* space);
  PDFGraphicsStateParameters& Parameters() const { return *parameters_; }
  PDFTextState& TextState() const { return *textState_; }
  const PDFTransformationMatrix& TransformMatrix() const { return transformMatrix_; }
  void SetTransformMatrix(const PDFTransformationMatrix& matrix) { transformMatrix_ = matrix; }
  const PDFTransformationMatrix& DeviceTransformMatrix() const { return deviceTransformMatrix_; }
  void SetDeviceTransformMatrix(const PDFTransformationMatrix& m) { deviceTransformMatrix_ = m; }
  const PDFTransformationMatrix& SoftMaskTransformMatrix() const { return softMaskMatrix_; }

  // Before a page's annotations: identity matrix, default parameters and a new text
  // state; colours stay.
  void Reset();
  // The parameters' values (only those they assign unless `clone`); a changed soft mask
  // takes the current matrix, a font sets the text state's font and size.
  void ApplyParameters(const PDFGraphicsStateParameters* parameters, bool clone);
  // A copy for "q": all parameters, colours and spaces (shared), text state and matrix.
  Ref<PDFGraphicsState> Clone() const;
  // Takes the other state's assigned parameters, colours, spaces, text state and matrix.
  void Assign(const PDFGraphicsState* other);

 private:
  PDFColor nonStrokingColor_;
  Ref<PDFCustomColorSpace> nonStrokingColorSpace_;
  Ref<PDFGraphicsStateParameters> parameters_;
  PDFColor strokingColor_;
  Ref<PDFCustomColorSpace> strokingColorSpace_;
  std::unique_ptr<PDFTextState> textState_;
  PDFTransformationMatrix deviceTransformMatrix_;
  PDFTransformationMatrix softMaskMatrix_;
  PDFTransformationMatrix transformMatrix_;
};

}  // namespace qv::pdf
