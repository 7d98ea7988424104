// The path operators: construction ("m", "l", "c", "v", "y", "re", "h"), painting ("S",
// "s", "f", "F", "f*", "B", "B*", "b", "b*", "n") and clipping ("W", "W*").
#pragma once

#include "core/geometry.h"
#include "pdf/model/content/commands.h"

namespace qv::pdf {

// An operator without operands: written as its operator alone.
class PDFCustomOperandlessCommand : public PDFCustomCommand {
 public:
  // Neither the context nor the resources are used, since there is no resource name to translate.
  void Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) override {
    WriteCommandName(writer);
  }
  using PDFCustomCommand::Write;
};

// One point x y.
class PDFCustomPathCommand : public PDFCustomCommand {
 public:
  // The point as read, in the coordinates of the content stream; the current transformation is not
  // applied here.
  core::PointF Point() const { return point_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  // Takes the top two operands as the point, which suits operators whose operands end with x y.
  explicit PDFCustomPathCommand(PDFCommandOperandStack& operands);
  // For subclasses that have operands above the point and must pop those before calling PopPoint
  // themselves.
  PDFCustomPathCommand() = default;
  static core::PointF PopPoint(PDFCommandOperandStack& operands);
  static void WritePoint(PDFWriter& writer, core::PointF point);

  // For "m" the start of a subpath, for "l" the end of the segment, for "re" the corner from which
  // width and height are measured.
  core::PointF point_;
};

// Writing comes from the base class; only the interpreter call tells this command from "l".
class PDFBeginPathCommand final : public PDFCustomPathCommand {
 public:
  QV_PDF_OPERATOR(u"m")
  PDFBeginPathCommand(PDFCommandOperandStack& operands, PDFResources*)
      : PDFCustomPathCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFAppendLineSegmentCommand final : public PDFCustomPathCommand {
 public:
  QV_PDF_OPERATOR(u"l")
  PDFAppendLineSegmentCommand(PDFCommandOperandStack& operands, PDFResources*)
      : PDFCustomPathCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// Overrides Write as well as Execute, because the base would write the point and drop the size.
class PDFAppendRectangleCommand final : public PDFCustomPathCommand {
 public:
  QV_PDF_OPERATOR(u"re")
  PDFAppendRectangleCommand(PDFCommandOperandStack& operands, PDFResources*);
  // Width and height keep their signs as read; a negative one is neither swapped nor made positive
  // here.
  core::SizeF Size() const { return size_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;

 private:
  core::SizeF size_;
};

// Two points; "c" adds a third.
class PDFCustomAppendBezierCurveCommand : public PDFCustomCommand {
 public:
  core::PointF P1() const { return p1_; }
  core::PointF P2() const { return p2_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  // Leaves both points to the subclass constructor, because "c" has to pop its third point before
  // these two.
  PDFCustomAppendBezierCurveCommand() = default;
  // Called by Write before the operator is written. An override must emit the numbers in content
  // order, as "c" does by calling this one and then adding its own point.
  virtual void WritePoints(PDFWriter& writer);

  // The meaning depends on the operator: the first control point for "c" and "y", but the second
  // control point for "v".
  core::PointF p1_;
  // The second control point for "c", the end point for "v", and both of these for "y".
  core::PointF p2_;
};

// The only curve here that spells out all three points, so it alone overrides WritePoints.
class PDFAppendBezierCurveCommand final : public PDFCustomAppendBezierCurveCommand {
 public:
  QV_PDF_OPERATOR(u"c")
  PDFAppendBezierCurveCommand(PDFCommandOperandStack& operands, PDFResources*);
  core::PointF P3() const { return p3_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  void WritePoints(PDFWriter& writer) override;

 private:
  // The end point of the curve, which becomes the current point for the next segment.
  core::PointF p3_;
};

// "v": the first control point is the current point.
class PDFAppendBezierCurveWithPreviousControlPointCommand final
    : public PDFCustomAppendBezierCurveCommand {
 public:
  QV_PDF_OPERATOR(u"v")
  PDFAppendBezierCurveWithPreviousControlPointCommand(PDFCommandOperandStack& operands,
                                                      PDFResources*);
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// "y": the second control point is the end point.
class PDFAppendBezierCurveWithNextControlPointCommand final
    : public PDFCustomAppendBezierCurveCommand {
 public:
  QV_PDF_OPERATOR(u"y")
  PDFAppendBezierCurveWithNextControlPointCommand(PDFCommandOperandStack& operands, PDFResources*);
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// The painting operators: whether each closes the path first, fills (and by which rule)
// and strokes, then ends the path.
#define QV_PDF_PAINT_OPERATOR(ClassName, text)                  \
  class ClassName final : public PDFCustomOperandlessCommand {  \
   public:                                                      \
    QV_PDF_OPERATOR(text)                                       \
    ClassName(PDFCommandOperandStack&, PDFResources*) {}        \
    void Execute(IPDFCommandInterpreter& interpreter) override; \
  };

// Each line declares a whole class whose constructor ignores the operand stack. Execute is only
// declared, so a new line here also needs its own Execute in the source file, or the program will
// not link. "h" uses the same macro although it only closes the subpath and leaves the path open
// for more segments.
QV_PDF_PAINT_OPERATOR(PDFClosePathCommand, u"h")
QV_PDF_PAINT_OPERATOR(PDFStrokePathCommand, u"S")
QV_PDF_PAINT_OPERATOR(PDFCloseAndStrokePathCommand, u"s")
QV_PDF_PAINT_OPERATOR(PDFFillPathUsingNonzeroWindingNumberRuleCommand, u"f")
// "F", the older spelling of "f".
QV_PDF_PAINT_OPERATOR(PDFFillPathObsoleteCommand, u"F")
QV_PDF_PAINT_OPERATOR(PDFFillPathUsingEvenOddRuleCommand, u"f*")
QV_PDF_PAINT_OPERATOR(PDFFillAndStrokePathUsingNonzeroWindingNumberRuleCommand, u"B")
QV_PDF_PAINT_OPERATOR(PDFFillAndStrokePathUsingEvenOddRuleCommand, u"B*")
QV_PDF_PAINT_OPERATOR(PDFCloseFillAndStrokePathUsingNonzeroWindingNumberRuleCommand, u"b")
QV_PDF_PAINT_OPERATOR(PDFCloseFillAndStrokePathUsingEvenOddRuleCommand, u"b*")
QV_PDF_PAINT_OPERATOR(PDFEndPathWithoutFillingAndStrokingCommand, u"n")

#undef QV_PDF_PAINT_OPERATOR

// "W" and "W*": the rule the next path end clips by.
class PDFCustomModifyClippingPathCommand : public PDFCustomOperandlessCommand {
 public:
  // Shared by both operators; they differ only in what UseNonzeroWindingRule answers.
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  // False stands for the even-odd rule, so "W*" can inherit this answer while "W" has to override
  // it.
  virtual bool UseNonzeroWindingRule() const { return false; }
};

// As with the painting operators, the constructor reads no operands; the operator itself carries
// the whole meaning.
class PDFModifyClippingPathUsingNonzeroWindingNumberRuleCommand final
    : public PDFCustomModifyClippingPathCommand {
 public:
  QV_PDF_OPERATOR(u"W")
  PDFModifyClippingPathUsingNonzeroWindingNumberRuleCommand(PDFCommandOperandStack&,
                                                            PDFResources*) {}

 protected:
  bool UseNonzeroWindingRule() const override { return true; }
};

// Adds only its operator and constructor, and takes the even-odd rule from the base. Changing the
// base default would change this command.
class PDFModifyClippingPathUsingEvenOddRuleCommand final
    : public PDFCustomModifyClippingPathCommand {
 public:
  QV_PDF_OPERATOR(u"W*")
  PDFModifyClippingPathUsingEvenOddRuleCommand(PDFCommandOperandStack&, PDFResources*) {}
};

}  // namespace qv::pdf
