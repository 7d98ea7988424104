// The path operators.
#include "pdf/model/content/path_operators.h"

#include "pdf/model/content/command_interpreter.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

// Turns the path operators of a content stream into commands that can be run or written back.
// Constructors pop their numbers from the operand stack, so the last number written comes off
// first: PopPoint reads y, then x, and "10 20" gives the point (10, 20). Execute hands the stored
// points to the interpreter, which collects the path, and the painting commands finish with
// EndPath. Write emits the numbers in content order, followed by the operator. The commands share
// nothing but the interpreter, so they must run in the order of the content.
core::PointF PDFCustomPathCommand::PopPoint(PDFCommandOperandStack& operands) {
  const float y = operands.PopAsSingle();
  const float x = operands.PopAsSingle();
  return {x, y};
}

// Writes x before y, the reverse of the order PopPoint takes them, so a point that is read and
// written keeps its content order.
void PDFCustomPathCommand::WritePoint(PDFWriter& writer, core::PointF point) {
  WriteOperand(writer, point.X);
  WriteOperand(writer, point.Y);
}

PDFCustomPathCommand::PDFCustomPathCommand(PDFCommandOperandStack& operands)
    : point_(PopPoint(operands)) {}

void PDFCustomPathCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WritePoint(writer, point_);
  WriteCommandName(writer);
}

void PDFBeginPathCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.BeginPath(point_);
}

void PDFAppendLineSegmentCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.AppendLineSegment(point_);
}

// Runs on the default base constructor, because width and height lie above the point on the stack.
// For "10 20 30 40 re" the pops give height 40, width 30 and then the point (10, 20); popping the
// point first would take 30 and 40 for it.
PDFAppendRectangleCommand::PDFAppendRectangleCommand(PDFCommandOperandStack& operands,
                                                     PDFResources*) {
  size_.Height = operands.PopAsSingle();
  size_.Width = operands.PopAsSingle();
  point_ = PopPoint(operands);
}

void PDFAppendRectangleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.AppendRectangle(point_.X, point_.Y, size_.Width, size_.Height);
}

void PDFAppendRectangleCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WritePoint(writer, point_);
  WriteOperand(writer, size_.Width);
  WriteOperand(writer, size_.Height);
  WriteCommandName(writer);
}

// Fixes the order of points first, operator last; subclasses with more points change only
// WritePoints.
void PDFCustomAppendBezierCurveCommand::Write(PDFWriter& writer, IPDFWriterContext*,
                                              PDFResources*) {
  WritePoints(writer);
  WriteCommandName(writer);
}

void PDFCustomAppendBezierCurveCommand::WritePoints(PDFWriter& writer) {
  for (const core::PointF point : {p1_, p2_}) {
    WriteOperand(writer, point.X);
    WriteOperand(writer, point.Y);
  }
}

namespace path_operators_detail {

core::PointF PopBezierPoint(PDFCommandOperandStack& operands) {
  const float y = operands.PopAsSingle();
  const float x = operands.PopAsSingle();
  return {x, y};
}

}  // namespace path_operators_detail

// The end point is on top of the stack, so the points are filled from p3_ back to p1_. For "1 2 3
// 4 5 6 c" that gives p3_ (5, 6), p2_ (3, 4) and p1_ (1, 2).
PDFAppendBezierCurveCommand::PDFAppendBezierCurveCommand(PDFCommandOperandStack& operands,
                                                         PDFResources*) {
  p3_ = path_operators_detail::PopBezierPoint(operands);
  p2_ = path_operators_detail::PopBezierPoint(operands);
  p1_ = path_operators_detail::PopBezierPoint(operands);
}

void PDFAppendBezierCurveCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.AppendBezierCurve(p1_, p2_, p3_);
}

// The base writes p1_ and p2_ first, so p3_ lands last, where the constructor pops it first.
void PDFAppendBezierCurveCommand::WritePoints(PDFWriter& writer) {
  PDFCustomAppendBezierCurveCommand::WritePoints(writer);
  WriteOperand(writer, p3_.X);
  WriteOperand(writer, p3_.Y);
}

PDFAppendBezierCurveWithPreviousControlPointCommand::
    PDFAppendBezierCurveWithPreviousControlPointCommand(PDFCommandOperandStack& operands,
                                                        PDFResources*) {
  p2_ = path_operators_detail::PopBezierPoint(operands);
  p1_ = path_operators_detail::PopBezierPoint(operands);
}

// Only two points are stored: p1_ is the second control point and p2_ the end. The first control
// point is known only when the command runs, since it is the interpreter's current point.
void PDFAppendBezierCurveWithPreviousControlPointCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  interpreter.AppendBezierCurveFromCurrentPoint(p1_, p2_);
}

PDFAppendBezierCurveWithNextControlPointCommand::PDFAppendBezierCurveWithNextControlPointCommand(
    PDFCommandOperandStack& operands, PDFResources*) {
  p2_ = path_operators_detail::PopBezierPoint(operands);
  p1_ = path_operators_detail::PopBezierPoint(operands);
}

// Passing p2_ twice makes it both the second control point and the end point, so "y" needs no
// interpreter call of its own.
void PDFAppendBezierCurveWithNextControlPointCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.AppendBezierCurve(p1_, p2_, p2_);
}

void PDFClosePathCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.ClosePath();
}

// EndPath comes last, as it finishes the path that StrokePaths still needs.
void PDFStrokePathCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.StrokePaths();
  interpreter.EndPath();
}

// Closing comes before stroking so that the closing segment is stroked too.
void PDFCloseAndStrokePathCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.ClosePath();
  interpreter.StrokePaths();
  interpreter.EndPath();
}

// The argument of FillPaths picks the rule: true for nonzero winding, false for even-odd.
void PDFFillPathUsingNonzeroWindingNumberRuleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.FillPaths(true);
  interpreter.EndPath();
}

void PDFFillPathObsoleteCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.FillPaths(true);
  interpreter.EndPath();
}

void PDFFillPathUsingEvenOddRuleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.FillPaths(false);
  interpreter.EndPath();
}

// The fill goes first so that the stroke is painted over it; the other order would cover the inner
// half of the outline.
void PDFFillAndStrokePathUsingNonzeroWindingNumberRuleCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  interpreter.FillPaths(true);
  interpreter.StrokePaths();
  interpreter.EndPath();
}

void PDFFillAndStrokePathUsingEvenOddRuleCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.FillPaths(false);
  interpreter.StrokePaths();
  interpreter.EndPath();
}

void PDFCloseFillAndStrokePathUsingNonzeroWindingNumberRuleCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  interpreter.ClosePath();
  interpreter.FillPaths(true);
  interpreter.StrokePaths();
  interpreter.EndPath();
}

void PDFCloseFillAndStrokePathUsingEvenOddRuleCommand::Execute(
    IPDFCommandInterpreter& interpreter) {
  interpreter.ClosePath();
  interpreter.FillPaths(false);
  interpreter.StrokePaths();
  interpreter.EndPath();
}

// Paints nothing but still ends the path, which is how "W n" sets a clip without drawing.
void PDFEndPathWithoutFillingAndStrokingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.EndPath();
}

// Only hands over the rule; the path stays open for the painting operator or "n" that follows. The
// virtual call lets "W" and "W*" share this body.
void PDFCustomModifyClippingPathCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetClippingRule(UseNonzeroWindingRule());
}

}  // namespace qv::pdf
