// The graphics state.
#include "pdf/model/content/graphics_state.h"

#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"

namespace qv::pdf {

// Holds the colours, parameters, text state and matrices of content interpretation and copies them
// between states. Clone and Assign call ApplyParameters first and copy the text state, current
// matrix and soft-mask matrix afterwards, because that call can itself change the font and the
// mask's matrix. Colour spaces are shared between copies, while each state owns its text state.
PDFGraphicsState::PDFGraphicsState()
    : nonStrokingColor_(std::vector<double>{0.0}),
      nonStrokingColorSpace_(MakeRef<PDFGrayDeviceColorSpace>()),
      parameters_(MakeRef<PDFGraphicsStateParameters>()),
      strokingColor_(std::vector<double>{0.0}),
      strokingColorSpace_(MakeRef<PDFGrayDeviceColorSpace>()),
      textState_(std::make_unique<PDFTextState>()),
      softMaskMatrix_(0, 0, 0, 0, 0, 0) {}

PDFGraphicsState::~PDFGraphicsState() = default;

void PDFGraphicsState::SetNonStrokingColorSpace(PDFCustomColorSpace* space) {
  nonStrokingColorSpace_ = space;
}

void PDFGraphicsState::SetStrokingColorSpace(PDFCustomColorSpace* space) {
  strokingColorSpace_ = space;
}

void PDFGraphicsState::Reset() {
  transformMatrix_.Reset();
  parameters_ = MakeRef<PDFGraphicsStateParameters>();
  // The old text state is destroyed here, so a reference taken from TextState() earlier must not
  // be used after a reset.
  textState_ = std::make_unique<PDFTextState>();
}

void PDFGraphicsState::ApplyParameters(const PDFGraphicsStateParameters* parameters, bool clone) {
  if (!parameters) return;
  parameters_->Assign(*parameters, !clone);
  // The mask keeps the matrix in force when it was set; later changes to the current matrix do not
  // move it.
  if (parameters_->IsSoftMaskChanged()) softMaskMatrix_ = transformMatrix_;
  if (PDFCustomFont* font = parameters->Font()) {
    textState_->SetFont(font);
    textState_->FontSize = parameters->FontSize();
  }
}

Ref<PDFGraphicsState> PDFGraphicsState::Clone() const {
  Ref<PDFGraphicsState> state = MakeRef<PDFGraphicsState>();
  state->ApplyParameters(parameters_.get(), true);
  state->strokingColor_ = strokingColor_;
  state->strokingColorSpace_ = strokingColorSpace_;
  state->nonStrokingColor_ = nonStrokingColor_;
  state->nonStrokingColorSpace_ = nonStrokingColorSpace_;
  // This must follow ApplyParameters, which may have set the font held in the parameters although
  // the text state has since moved on to another.
  state->textState_->Assign(*textState_);
  state->transformMatrix_ = transformMatrix_;
  // The mask stays where it was set, not where the copy was made.
  state->softMaskMatrix_ = softMaskMatrix_;
  return state;
}

void PDFGraphicsState::Assign(const PDFGraphicsState* other) {
  if (!other) return;
  // This state's old matrix is still in place during the call and may be taken for the soft mask;
  // the assignments below replace both.
  ApplyParameters(other->parameters_.get(), false);
  strokingColor_ = other->strokingColor_;
  strokingColorSpace_ = other->strokingColorSpace_;
  nonStrokingColor_ = other->nonStrokingColor_;
  nonStrokingColorSpace_ = other->nonStrokingColorSpace_;
  textState_->Assign(*other->textState_);
  transformMatrix_ = other->transformMatrix_;
  softMaskMatrix_ = other->softMaskMatrix_;
}

}  // namespace qv::pdf
