// The graphics-state and colour operators.
#include "pdf/model/content/state_operators.h"

#include <algorithm>
#include <cmath>

#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/resources.h"
#include "pdf/objects/writer.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

// Runs and writes back the operators that change the graphics state and colours. Constructors pop
// operands from the last to the first, decode them and look up named resources, so Execute needs
// only the interpreter, which holds the state being changed. Write emits the stored operands in
// content order and then the operator, and resource names go through the writer context when there
// is one. Colour commands build on TakeComponents, and those that also choose a device space set
// the space before the colour.
void PDFSaveGraphicsStateCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SaveGraphicsState();
}

// Undoes the state changes made since the matching "q"; the pairing is left to the interpreter, as
// the command keeps no depth.
void PDFRestoreGraphicsStateCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.RestoreGraphicsState();
}

// The operands are written a b c d e f, so f is on top. For "2 0 0 3 10 20 cm" the pops give f 20,
// e 10, d 3, c 0, b 0 and a 2: a scale by 2 and 3 with a shift of (10, 20).
PDFCustomMatrixCommand::PDFCustomMatrixCommand(PDFCommandOperandStack& operands) {
  const float f = operands.PopAsSingle();
  const float e = operands.PopAsSingle();
  const float d = operands.PopAsSingle();
  const float c = operands.PopAsSingle();
  const float b = operands.PopAsSingle();
  const float a = operands.PopAsSingle();
  matrix_.Assign(a, b, c, d, e, f);
}

void PDFCustomMatrixCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  // A null matrix has no numbers worth keeping, so only the operator is written.
  if (!matrix_.IsNull())
    for (const float value : {matrix_.GetA(), matrix_.GetB(), matrix_.GetC(), matrix_.GetD(),
                              matrix_.GetE(), matrix_.GetF()})
      WriteNumber(writer, value);
  WriteCommandName(writer);
}

// Modifies the current matrix rather than replacing it, so the effect depends on the "cm" commands
// run before and lasts until the enclosing "Q".
void PDFModifyTransformationMatrixCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.ModifyTransformationMatrix(matrix_);
}

// Writes the value as stored, so a subclass that limits its operand in the constructor writes the
// limited number.
void PDFCustomNumberCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WriteOperand(writer, value_);
  WriteCommandName(writer);
}

PDFSetLineWidthCommand::PDFSetLineWidthCommand(PDFCommandOperandStack& operands, PDFResources*)
    : PDFCustomNumberCommand(operands.PopAsSingle()) {}

void PDFSetLineWidthCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetLineWidth(value_);
}

// The cast is unchecked, so the caller must pass another line width command.
bool PDFSetLineWidthCommand::HasSameOperands(const PDFCustomCommand& other) const {
  // Equal as written: numbers are written within the 32-bit range with six decimals.
  const auto written = [](float value) {
    // Maps both widths to what the writer would produce: infinities and NaN become 0, and values
    // beyond the 32-bit range become its nearest end. Without this a NaN would differ even from
    // itself.
    return std::isfinite(value)
               ? std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0)
               : 0.0;
  };
  const double a = written(static_cast<const PDFSetLineWidthCommand&>(other).value_);
  const double b = written(value_);
  // The tolerance has a fixed part and a part that grows with this command's width, because a
  // float holds fewer decimals as it gets larger. For a width of 1 or less it is 0.000001, so 0.5
  // and 0.5000004 count as equal; for 1000 it is about 0.0005.
  return std::fabs(a - b) <= 5e-7 * std::max(1.0, std::fabs(b)) + 5e-7;
}

PDFSetMiterLimitCommand::PDFSetMiterLimitCommand(PDFCommandOperandStack& operands, PDFResources*)
    : PDFCustomNumberCommand(operands.PopAsSingle()) {}

void PDFSetMiterLimitCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetMiterLimit(value_);
}

// Clamped before it is stored, so both running and writing see the limited value: "150 i" is kept
// and written as 100.
PDFSetFlatnessToleranceCommand::PDFSetFlatnessToleranceCommand(PDFCommandOperandStack& operands,
                                                               PDFResources*)
    : PDFCustomNumberCommand(std::clamp(operands.PopAsSingle(), 0.0f, 100.0f)) {}

void PDFSetFlatnessToleranceCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetFlatnessTolerance(value_);
}

// Writes the integer as read, not the style derived from it, so an unusual value survives a round
// trip.
void PDFCustomIntegerCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WriteOperand(writer, value_);
  WriteCommandName(writer);
}

PDFSetLineCapStyleCommand::PDFSetLineCapStyleCommand(PDFCommandOperandStack& operands,
                                                     PDFResources*)
    : PDFCustomIntegerCommand(operands.PopAsInteger()) {}

// Goes through LineCapStyle(), which turns a value outside 0 to 2 into the first style. "7 J"
// therefore runs like "0 J" but is still written with 7.
void PDFSetLineCapStyleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetLineCapStyle(LineCapStyle());
}

PDFSetLineJoinStyleCommand::PDFSetLineJoinStyleCommand(PDFCommandOperandStack& operands,
                                                       PDFResources*)
    : PDFCustomIntegerCommand(operands.PopAsInteger()) {}

// Uses the same mapping as the cap style: 0 to 2 select a join, and anything else selects the
// first.
void PDFSetLineJoinStyleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetLineJoinStyle(LineJoinStyle());
}

// The phase follows the array in the content, so it is popped first. For "[3 2] 1 d" phase is 1
// and pattern is the array; both stay objects here, as PDFLineStyle does the decoding.
PDFSetLineStyleCommand::PDFSetLineStyleCommand(PDFCommandOperandStack& operands, PDFResources*) {
  const Ref<PDFBase> phase = operands.PopAsObject();
  const Ref<PDFBase> pattern = operands.PopAsObject();
  lineStyle_ = MakeRef<PDFLineStyle>(pattern.get(), phase.get());
}

void PDFSetLineStyleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetLineStyle(lineStyle_.get());
}

// Rebuilds the operands from the decoded style, not from the original objects. An empty pattern,
// which means a solid line, still needs its brackets, since the phase alone would not be a valid
// operand list.
void PDFSetLineStyleCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  if (!lineStyle_) return;
  writer.WriteSpace();
  writer.WriteOpenBracket();
  for (const double value : lineStyle_->Pattern()) WriteOperand(writer, value);
  writer.WriteCloseBracket();
  WriteOperand(writer, lineStyle_->Phase());
  WriteCommandName(writer);
}

namespace state_operators_detail {

// The index is the numeric value of PDFRenderingIntent in both directions: the constructor turns
// an index into the enumeration and Write turns it back. Reordering either list alone would
// silently change intents.
constexpr const char16_t* kIntentNames[] = {u"AbsoluteColorimetric", u"RelativeColorimetric",
                                            u"Saturation", u"Perceptual"};

}  // namespace state_operators_detail

// When no name matches, intent_ keeps its default from the class. The unknown name itself is not
// stored, so Write then emits AbsoluteColorimetric.
PDFSetRenderingIntentCommand::PDFSetRenderingIntentCommand(PDFCommandOperandStack& operands,
                                                           PDFResources*) {
  const core::String name = operands.PopAsString();
  for (int32_t i = 0; i < 4; ++i)
    if (name == state_operators_detail::kIntentNames[i])
      intent_ = static_cast<PDFRenderingIntent>(i);
}

void PDFSetRenderingIntentCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetRenderingIntent(intent_);
}

void PDFSetRenderingIntentCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WriteNameOperand(writer, state_operators_detail::kIntentNames[static_cast<int>(intent_)]);
  WriteCommandName(writer);
}

// The lookup happens once, here, while the resources are at hand. Without resources parameters_
// stays null but the name is kept, so the command can still be written.
PDFSetGraphicsStateParametersCommand::PDFSetGraphicsStateParametersCommand(
    PDFCommandOperandStack& operands, PDFResources* resources)
    : PDFCustomNamedCommand(operands.PopAsString()) {
  if (resources) parameters_ = resources->GetGraphicsStateParameters(name_);
}

PDFSetGraphicsStateParametersCommand::~PDFSetGraphicsStateParametersCommand() = default;

// The field is held as the general object type, so this cast relies on parameters_ being filled
// only from GetGraphicsStateParameters. A null reference gives a null pointer.
PDFGraphicsStateParameters* PDFSetGraphicsStateParametersCommand::GetGraphicsStateParameters()
    const {
  return static_cast<PDFGraphicsStateParameters*>(parameters_.get());
}

void PDFSetGraphicsStateParametersCommand::Execute(IPDFCommandInterpreter& interpreter) {
  if (parameters_) interpreter.SetGraphicsStateParameters(GetGraphicsStateParameters());
}

bool PDFSetGraphicsStateParametersCommand::HasSameOperands(const PDFCustomCommand& other) const {
  const auto& command = static_cast<const PDFSetGraphicsStateParametersCommand&>(other);
  // Parameters are shared by object number, so equal parameters are the same object;
  // unresolved ones compare by name.
  return command.parameters_ == parameters_ && (parameters_ || command.name_ == name_);
}

// The context may give the resource another name in the output, so the name must go through it;
// without a context the name from the content is kept.
core::String PDFSetGraphicsStateParametersCommand::GetWrittenName(IPDFWriterContext* context,
                                                                  core::StringView name) const {
  return context ? context->GetGraphicsStateParametersName(name) : core::String(name);
}

// The base class takes the name first, as CreateNamedColorSpace needs name_ to be set.
PDFSetColorSpaceCommand::PDFSetColorSpaceCommand(PDFCommandOperandStack& operands,
                                                 PDFResources* resources)
    : PDFCustomNamedCommand(operands.PopAsString()) {
  colorSpace_ = CreateNamedColorSpace(name_, resources);
}

PDFSetColorSpaceCommand::~PDFSetColorSpaceCommand() = default;

// Gives null when the name was not resolved, and Execute in both subclasses passes that null on to
// the interpreter.
PDFCustomColorSpace* PDFSetColorSpaceCommand::ColorSpace() const {
  return static_cast<PDFCustomColorSpace*>(colorSpace_.get());
}

core::String PDFSetColorSpaceCommand::GetWrittenName(IPDFWriterContext* context,
                                                     core::StringView name) const {
  return context ? context->GetColorSpaceName(name) : core::String(name);
}

void PDFSetColorSpaceForStrokingOperationsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetStrokingColorSpace(ColorSpace());
}

void PDFSetColorSpaceForNonStrokingOperationsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetNonStrokingColorSpace(ColorSpace());
}

// Fills the vector from its end, because the last component is on top: for "0.1 0.2 0.3 rg" index
// 2 gets 0.3 first and index 0 gets 0.1 last. A negative count, or one above what the stack holds,
// takes whatever is there, so "0.1 0.2 rg" yields two components and not three.
void PDFSetColorCommand::TakeComponents(PDFCommandOperandStack& operands, int32_t count) {
  if (count < 0 || count > operands.Count()) count = operands.Count();
  components_.assign(static_cast<size_t>(count), 0.0);
  for (int32_t i = count - 1; i >= 0; --i)
    components_[static_cast<size_t>(i)] = operands.PopAsSingle();
  // Built only after all components are in place, and it replaces any earlier colour, so a pattern
  // has to be attached after this call.
  color_ = PDFColor(components_);
}

// WriteComponents is virtual so that subclasses can change the operands while the operator still
// comes last.
void PDFSetColorCommand::Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources*) {
  WriteComponents(writer, context);
  WriteCommandName(writer);
}

void PDFSetColorCommand::WriteComponents(PDFWriter& writer, IPDFWriterContext*) {
  for (const double value : components_) WriteNumber(writer, value);
}

// The number of components depends on the current colour space, which is unknown here, so -1 takes
// the whole stack.
PDFSetColorForStrokingOperationsCommand::PDFSetColorForStrokingOperationsCommand(
    PDFCommandOperandStack& operands, PDFResources*) {
  TakeComponents(operands, -1);
}

void PDFSetColorForStrokingOperationsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetStrokingColor(color_);
}

PDFSetColorForNonStrokingOperationsCommand::PDFSetColorForNonStrokingOperationsCommand(
    PDFCommandOperandStack& operands, PDFResources*) {
  TakeComponents(operands, -1);
}

void PDFSetColorForNonStrokingOperationsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetNonStrokingColor(color_);
}

PDFSetColorAdvancedCommand::PDFSetColorAdvancedCommand(PDFCommandOperandStack& operands,
                                                       PDFResources* resources)
    : patternName_(operands.TryPopLastName()) {
  TakeComponents(operands, -1);
  if (!patternName_.empty() && resources) {
    // pattern_ holds a reference for as long as the command exists, while the colour is given only
    // a raw pointer.
    pattern_ = resources->GetPattern(patternName_);
    color_.SetPattern(pattern_.get());
  }
}

// The name follows the numbers, matching the order in which the constructor takes them off.
void PDFSetColorAdvancedCommand::WriteComponents(PDFWriter& writer, IPDFWriterContext* context) {
  PDFSetColorCommand::WriteComponents(writer, context);
  if (!patternName_.empty())
    WriteNameOperand(writer, context ? context->GetPatternName(patternName_) : patternName_);
}

void PDFSetColorAdvancedForStrokingOperationsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetStrokingColor(color_);
}

void PDFSetColorAdvancedForNonStrokingOperationsCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  interpreter.SetNonStrokingColor(color_);
}

// Limits the value before the colour is made, so "1.5 g" gives gray 1 in the components, the
// colour and the output alike.
PDFSetGrayColorSpaceCommand::PDFSetGrayColorSpaceCommand(PDFCommandOperandStack& operands)
    : gray_(std::clamp(operands.PopAsSingle(), 0.0f, 1.0f)) {
  components_ = {gray_};
  color_ = PDFColor(components_);
}

void PDFSetGrayColorSpaceCommand::WriteComponents(PDFWriter& writer, IPDFWriterContext*) {
  WriteOperand(writer, gray_);
}

void PDFSetGrayColorSpaceForStrokingOperationsCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  // The local reference keeps the new space alive through both calls, which receive only raw
  // pointers or the colour. The space goes first because in PDF choosing a colour space resets the
  // current colour, which would undo a colour set before it.
  const Ref<PDFCustomColorSpace> space = MakeRef<PDFGrayDeviceColorSpace>();
  interpreter.SetStrokingColorSpace(space.get());
  interpreter.SetStrokingColor(color_);
}

void PDFSetGrayColorSpaceForNonStrokingOperationsCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  const Ref<PDFCustomColorSpace> space = MakeRef<PDFGrayDeviceColorSpace>();
  interpreter.SetNonStrokingColorSpace(space.get());
  interpreter.SetNonStrokingColor(color_);
}

// Passes on the components unclamped, unlike gray; the space is again set before the colour.
void PDFSetRGBColorSpaceForStrokingOperationsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  const Ref<PDFCustomColorSpace> space = MakeRef<PDFRGBDeviceColorSpace>();
  interpreter.SetStrokingColorSpace(space.get());
  interpreter.SetStrokingColor(color_);
}

void PDFSetRGBColorSpaceForNonStrokingOperationsCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  const Ref<PDFCustomColorSpace> space = MakeRef<PDFRGBDeviceColorSpace>();
  interpreter.SetNonStrokingColorSpace(space.get());
  interpreter.SetNonStrokingColor(color_);
}

// Works like the RGB form with four components; the stroking and non-stroking colours are separate
// state, so the fill colour is untouched.
void PDFSetCMYKColorSpaceForStrokingOperationsCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  const Ref<PDFCustomColorSpace> space = MakeRef<PDFCMYKDeviceColorSpace>();
  interpreter.SetStrokingColorSpace(space.get());
  interpreter.SetStrokingColor(color_);
}

void PDFSetCMYKColorSpaceForNonStrokingOperationsCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  const Ref<PDFCustomColorSpace> space = MakeRef<PDFCMYKDeviceColorSpace>();
  interpreter.SetNonStrokingColorSpace(space.get());
  interpreter.SetNonStrokingColor(color_);
}

}  // namespace qv::pdf
