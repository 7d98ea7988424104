// The graphics-state and colour operators: "q", "Q", "cm", "w", "J", "j", "M", "d", "ri",
// "i", "gs", the colour spaces "CS"/"cs" and the colours "SC", "SCN", "G", "RG", "K" and
// their non-stroking forms. Each keeps its operands decoded and its resource resolved.
#pragma once

#include <vector>

#include "pdf/model/content/commands.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFCustomColorSpace;

class PDFSaveGraphicsStateCommand final : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"q")
  PDFSaveGraphicsStateCommand(PDFCommandOperandStack&, PDFResources*) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) override {
    WriteCommandName(writer);
  }
};

class PDFRestoreGraphicsStateCommand final : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"Q")
  PDFRestoreGraphicsStateCommand(PDFCommandOperandStack&, PDFResources*) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) override {
    WriteCommandName(writer);
  }
};

// Six numbers a b c d e f; the null matrix writes the operator alone.
class PDFCustomMatrixCommand : public PDFCustomCommand {
 public:
  const PDFTransformationMatrix& Matrix() const { return matrix_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  explicit PDFCustomMatrixCommand(PDFCommandOperandStack& operands);
  PDFTransformationMatrix matrix_;
};

class PDFModifyTransformationMatrixCommand final : public PDFCustomMatrixCommand {
 public:
  QV_PDF_OPERATOR(u"cm")
  PDFModifyTransformationMatrixCommand(PDFCommandOperandStack& operands, PDFResources*)
      : PDFCustomMatrixCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// An operator of one number; the base of "w", "M", "i".
class PDFCustomNumberCommand : public PDFCustomCommand {
 public:
  float Value() const { return value_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  explicit PDFCustomNumberCommand(float value) : value_(value) {}
  float value_;
};

class PDFSetLineWidthCommand final : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"w")
  PDFSetLineWidthCommand(PDFCommandOperandStack& operands, PDFResources*);
  float LineWidth() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  bool HasSameOperands(const PDFCustomCommand& other) const override;
};

class PDFSetMiterLimitCommand final : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"M")
  PDFSetMiterLimitCommand(PDFCommandOperandStack& operands, PDFResources*);
  float Limit() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// The tolerance clamped into [0, 100].
class PDFSetFlatnessToleranceCommand final : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"i")
  PDFSetFlatnessToleranceCommand(PDFCommandOperandStack& operands, PDFResources*);
  float FlatnessTolerance() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// An operator of one integer, kept as read for writing ("9 Tr" writes 9 again).
class PDFCustomIntegerCommand : public PDFCustomCommand {
 public:
  int32_t Value() const { return value_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  explicit PDFCustomIntegerCommand(int32_t value) : value_(value) {}
  int32_t value_;
};

// The enumeration member of an integer; a value outside the members gives the first.
template <class Enum>
Enum PDFEnumerationOf(int32_t value, int32_t memberCount) {
  return value >= 0 && value < memberCount ? static_cast<Enum>(value) : static_cast<Enum>(0);
}

class PDFSetLineCapStyleCommand final : public PDFCustomIntegerCommand {
 public:
  QV_PDF_OPERATOR(u"J")
  PDFSetLineCapStyleCommand(PDFCommandOperandStack& operands, PDFResources*);
  PDFLineCapStyle LineCapStyle() const { return PDFEnumerationOf<PDFLineCapStyle>(value_, 3); }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetLineJoinStyleCommand final : public PDFCustomIntegerCommand {
 public:
  QV_PDF_OPERATOR(u"j")
  PDFSetLineJoinStyleCommand(PDFCommandOperandStack& operands, PDFResources*);
  PDFLineJoinStyle LineJoinStyle() const { return PDFEnumerationOf<PDFLineJoinStyle>(value_, 3); }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// The dash array and phase; an array operand that is not an array, or a phase that is
// not a number, raises core::InvalidCastException.
class PDFSetLineStyleCommand final : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"d")
  PDFSetLineStyleCommand(PDFCommandOperandStack& operands, PDFResources*);
  PDFLineStyle* LineStyle() const { return lineStyle_.get(); }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 private:
  Ref<PDFLineStyle> lineStyle_;
};

// A name other than the four standard intents gives AbsoluteColorimetric.
class PDFSetRenderingIntentCommand final : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"ri")
  PDFSetRenderingIntentCommand(PDFCommandOperandStack& operands, PDFResources*);
  PDFRenderingIntent RenderingIntent() const { return intent_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 private:
  PDFRenderingIntent intent_ = PDFRenderingIntent::AbsoluteColorimetric;
};

class PDFSetGraphicsStateParametersCommand final : public PDFCustomNamedCommand {
 public:
  QV_PDF_OPERATOR(u"gs")
  PDFSetGraphicsStateParametersCommand(PDFCommandOperandStack& operands, PDFResources* resources);
  ~PDFSetGraphicsStateParametersCommand() override;
  PDFGraphicsStateParameters* GetGraphicsStateParameters() const override;
  // Executes only when the name was found in the resources.
  void Execute(IPDFCommandInterpreter& interpreter) override;
  bool HasSameOperands(const PDFCustomCommand& other) const override;

 protected:
  core::String GetWrittenName(IPDFWriterContext* context, core::StringView name) const override;

 private:
  Ref<PDFReferencedObject> parameters_;
};

// "CS" and "cs": the space named in the resources or a family name ("DeviceRGB",
// "Pattern"); null when neither knows it.
class PDFSetColorSpaceCommand : public PDFCustomNamedCommand {
 public:
  PDFSetColorSpaceCommand(PDFCommandOperandStack& operands, PDFResources* resources);
  PDFCustomColorSpace* ColorSpace() const;
  ~PDFSetColorSpaceCommand() override;

 protected:
  core::String GetWrittenName(IPDFWriterContext* context, core::StringView name) const override;

 private:
  Ref<PDFReferencedObject> colorSpace_;
};

class PDFSetColorSpaceForStrokingOperationsCommand final : public PDFSetColorSpaceCommand {
 public:
  QV_PDF_OPERATOR(u"CS")
  using PDFSetColorSpaceCommand::PDFSetColorSpaceCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetColorSpaceForNonStrokingOperationsCommand final : public PDFSetColorSpaceCommand {
 public:
  QV_PDF_OPERATOR(u"cs")
  using PDFSetColorSpaceCommand::PDFSetColorSpaceCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// A colour: its components in content order and the colour made of them.
class PDFSetColorCommand : public PDFCustomCommand {
 public:
  const std::vector<double>& Components() const { return components_; }
  const PDFColor& Color() const { return color_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  PDFSetColorCommand() = default;
  // The top `count` operands, or the whole stack for a negative count.
  void TakeComponents(PDFCommandOperandStack& operands, int32_t count);
  virtual void WriteComponents(PDFWriter& writer, IPDFWriterContext* context);

  std::vector<double> components_;
  PDFColor color_;
};

class PDFSetColorForStrokingOperationsCommand final : public PDFSetColorCommand {
 public:
  QV_PDF_OPERATOR(u"SC")
  PDFSetColorForStrokingOperationsCommand(PDFCommandOperandStack& operands, PDFResources*);
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetColorForNonStrokingOperationsCommand final : public PDFSetColorCommand {
 public:
  QV_PDF_OPERATOR(u"sc")
  PDFSetColorForNonStrokingOperationsCommand(PDFCommandOperandStack& operands, PDFResources*);
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// "SCN"/"scn": the components and, when the last operand is a name, the pattern named
// in the resources.
class PDFSetColorAdvancedCommand : public PDFSetColorCommand {
 public:
  PDFSetColorAdvancedCommand(PDFCommandOperandStack& operands, PDFResources* resources);
  const core::String& PatternName() const { return patternName_; }

 protected:
  void WriteComponents(PDFWriter& writer, IPDFWriterContext* context) override;

 private:
  core::String patternName_;
  Ref<PDFReferencedObject> pattern_;
};

class PDFSetColorAdvancedForStrokingOperationsCommand final : public PDFSetColorAdvancedCommand {
 public:
  QV_PDF_OPERATOR(u"SCN")
  using PDFSetColorAdvancedCommand::PDFSetColorAdvancedCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetColorAdvancedForNonStrokingOperationsCommand final : public PDFSetColorAdvancedCommand {
 public:
  QV_PDF_OPERATOR(u"scn")
  using PDFSetColorAdvancedCommand::PDFSetColorAdvancedCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// "G"/"g": one gray value clamped into [0, 1], set in a new DeviceGray space.
class PDFSetGrayColorSpaceCommand : public PDFSetColorCommand {
 public:
  double Gray() const { return gray_; }

 protected:
  explicit PDFSetGrayColorSpaceCommand(PDFCommandOperandStack& operands);
  void WriteComponents(PDFWriter& writer, IPDFWriterContext* context) override;

 private:
  double gray_ = 0;
};

class PDFSetGrayColorSpaceForStrokingOperationsCommand final : public PDFSetGrayColorSpaceCommand {
 public:
  QV_PDF_OPERATOR(u"G")
  PDFSetGrayColorSpaceForStrokingOperationsCommand(PDFCommandOperandStack& operands, PDFResources*)
      : PDFSetGrayColorSpaceCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetGrayColorSpaceForNonStrokingOperationsCommand final
    : public PDFSetGrayColorSpaceCommand {
 public:
  QV_PDF_OPERATOR(u"g")
  PDFSetGrayColorSpaceForNonStrokingOperationsCommand(PDFCommandOperandStack& operands,
                                                      PDFResources*)
      : PDFSetGrayColorSpaceCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// "RG"/"rg": the top three operands, set in a new DeviceRGB space.
class PDFSetRGBColorSpaceCustomCommand : public PDFSetColorCommand {
 public:
  float R() const { return Component(0); }
  float G() const { return Component(1); }
  float B() const { return Component(2); }

 protected:
  explicit PDFSetRGBColorSpaceCustomCommand(PDFCommandOperandStack& operands) {
    TakeComponents(operands, 3);
  }

 private:
  float Component(size_t index) const {
    return index < components_.size() ? static_cast<float>(components_[index]) : 0;
  }
};

class PDFSetRGBColorSpaceForStrokingOperationsCommand final
    : public PDFSetRGBColorSpaceCustomCommand {
 public:
  QV_PDF_OPERATOR(u"RG")
  PDFSetRGBColorSpaceForStrokingOperationsCommand(PDFCommandOperandStack& operands, PDFResources*)
      : PDFSetRGBColorSpaceCustomCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetRGBColorSpaceForNonStrokingOperationsCommand final
    : public PDFSetRGBColorSpaceCustomCommand {
 public:
  QV_PDF_OPERATOR(u"rg")
  PDFSetRGBColorSpaceForNonStrokingOperationsCommand(PDFCommandOperandStack& operands,
                                                     PDFResources*)
      : PDFSetRGBColorSpaceCustomCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// "K"/"k": the top four operands, set in a new DeviceCMYK space.
class PDFSetCMYKColorSpaceForStrokingOperationsCommand final : public PDFSetColorCommand {
 public:
  QV_PDF_OPERATOR(u"K")
  PDFSetCMYKColorSpaceForStrokingOperationsCommand(PDFCommandOperandStack& operands,
                                                   PDFResources*) {
    TakeComponents(operands, 4);
  }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetCMYKColorSpaceForNonStrokingOperationsCommand final : public PDFSetColorCommand {
 public:
  QV_PDF_OPERATOR(u"k")
  PDFSetCMYKColorSpaceForNonStrokingOperationsCommand(PDFCommandOperandStack& operands,
                                                      PDFResources*) {
    TakeComponents(operands, 4);
  }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

}  // namespace qv::pdf
