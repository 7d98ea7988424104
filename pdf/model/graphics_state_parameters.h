// Graphics-state parameter dictionaries ("ExtGState"): the entries the system
// understands, with the set of entries a dictionary gives, so applying it changes only
// those.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/objects/model_object.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCustomFont;
class PDFCustomFunction;
class PDFCustomSoftMask;

class PDFGraphicsStateParameters : public PDFObject {
 public:
  // The entries a dictionary gave or a setter set, by bit.
  enum AssignedValue : uint16_t {
    kFlatnessTolerance = 1 << 0,
    kFont = 1 << 1,
    kFontSize = 1 << 2,
    kLineCapStyle = 1 << 3,
    kLineJoinStyle = 1 << 4,
    kLineStyle = 1 << 5,
    kLineWidth = 1 << 6,
    kMiterLimit = 1 << 7,
    kNonStrokingColorAlpha = 1 << 8,
    kRenderingIntent = 1 << 9,
    kSoftMask = 1 << 10,
    kSmoothnessTolerance = 1 << 11,
    kStrokingColorAlpha = 1 << 12,
    kTextKnockout = 1 << 13,
    kBlendMode = 1 << 14,
    kTransferFunction = 1 << 15,
  };

  explicit PDFGraphicsStateParameters(PDFObject* parent = nullptr);
  ~PDFGraphicsStateParameters() override;
  core::String GetTypeName() const override { return u"ExtGState"; }

  uint16_t AssignedValues() const { return assignedValues_; }
  bool IsAssigned(AssignedValue value) const { return (assignedValues_ & value) != 0; }
  PDFBlendMode BlendMode() const { return blendMode_; }
  void SetBlendMode(PDFBlendMode mode) {
    blendMode_ = mode;
    assignedValues_ |= kBlendMode;
  }
  double FlatnessTolerance() const { return flatnessTolerance_; }
  void SetFlatnessTolerance(double value) {
    flatnessTolerance_ = value;
    assignedValues_ |= kFlatnessTolerance;
  }
  PDFCustomFont* Font() const { return font_.get(); }
  void SetFont(PDFCustomFont* font);
  double FontSize() const { return fontSize_; }
  void SetFontSize(double size) { fontSize_ = size; }
  bool IsSoftMaskChanged() const { return softMaskChanged_; }
  // The integer read; values outside the enumeration act as its first member.
  int32_t LineCap() const { return lineCap_; }
  PDFLineCapStyle LineCapStyle() const;
  void SetLineCapStyle(PDFLineCapStyle style) {
    lineCap_ = static_cast<int32_t>(style);
    assignedValues_ |= kLineCapStyle;
  }
  int32_t LineJoin() const { return lineJoin_; }
  PDFLineJoinStyle LineJoinStyle() const;
  void SetLineJoinStyle(PDFLineJoinStyle style) {
    lineJoin_ = static_cast<int32_t>(style);
    assignedValues_ |= kLineJoinStyle;
  }
  PDFLineStyle* LineStyle() const { return lineStyle_.get(); }
  void SetLineStyle(PDFLineStyle* style);
  double LineWidth() const { return lineWidth_; }
  // Marks the line width assigned.
  void SetLineWidth(double width);
  double MiterLimit() const { return miterLimit_; }
  void SetMiterLimit(double limit) {
    miterLimit_ = limit;
    assignedValues_ |= kMiterLimit;
  }
  double NonStrokingColorAlpha() const { return nonStrokingColorAlpha_; }
  void SetNonStrokingColorAlpha(double alpha) {
    nonStrokingColorAlpha_ = alpha;
    assignedValues_ |= kNonStrokingColorAlpha;
  }
  PDFRenderingIntent RenderingIntent() const { return renderingIntent_; }
  void SetRenderingIntent(PDFRenderingIntent intent) {
    renderingIntent_ = intent;
    assignedValues_ |= kRenderingIntent;
  }
  double SmoothnessTolerance() const { return smoothnessTolerance_; }
  PDFCustomSoftMask* SoftMask() const { return softMask_.get(); }
  double StrokingColorAlpha() const { return strokingColorAlpha_; }
  void SetStrokingColorAlpha(double alpha) {
    strokingColorAlpha_ = alpha;
    assignedValues_ |= kStrokingColorAlpha;
  }
  bool TextKnockout() const { return textKnockout_; }
  // The transfer functions ("TR2", else "TR"): none for the identity, one for every
  // component, or four (red, green, blue and gray, or the CMYK components), a null entry
  // standing for the identity.
  const std::vector<Ref<PDFCustomFunction>>& TransferFunctions() const { return transfer_; }

  // Copies the values of the other set; with `checkAssignedValues` only those it
  // assigns. The soft mask counts as changed when all values are copied, or when the
  // other set assigns a mask that is not this one.
  void Assign(const PDFGraphicsStateParameters& other, bool checkAssignedValues);
  // Same class and the same values (numbers within 0.0004); font, line style, soft mask
  // and assignments are not compared.
  bool Equals(const PDFGraphicsStateParameters& other) const;

  // "Type" and the assigned entries only.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFCustomFont> font_;
  Ref<PDFLineStyle> lineStyle_;
  Ref<PDFCustomSoftMask> softMask_;
  std::vector<Ref<PDFCustomFunction>> transfer_;
  double flatnessTolerance_ = 1.0;
  double fontSize_ = 0;
  double lineWidth_ = 1.0;
  double miterLimit_ = 10.0;
  double nonStrokingColorAlpha_ = 1.0;
  double smoothnessTolerance_ = 0;
  double strokingColorAlpha_ = 1.0;
  int32_t lineCap_ = 0;
  int32_t lineJoin_ = 0;
  uint16_t assignedValues_ = 0;
  PDFBlendMode blendMode_ = PDFBlendMode::Normal;
  PDFRenderingIntent renderingIntent_ = PDFRenderingIntent::RelativeColorimetric;
  bool softMaskChanged_ = false;
  bool textKnockout_ = true;
};

}  // namespace qv::pdf
