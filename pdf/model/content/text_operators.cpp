// The text operators.
#include "pdf/model/content/text_operators.h"

#include <cmath>

#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

// Turns the text operators of a content stream into command objects and back. A constructor takes
// its operands off the stack, Execute hands the stored values to the interpreter, and Write puts
// the operator out again. The stack yields the last operand first, so constructors pop in the
// reverse of the written order, and a Write defined here restores that order. Shown text travels
// as bytes, with one offset per byte where glyphs are positioned one by one.
void PDFBeginTextCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.BeginText();
}

void PDFEndTextCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.EndText();
}

PDFSetCharacterSpacingCommand::PDFSetCharacterSpacingCommand(PDFCommandOperandStack& operands,
                                                             PDFResources*)
    : PDFCustomNumberCommand(operands.PopAsSingle()) {}

// The word spacing command inherits the constructor and overrides Execute; without that override
// it would set the character spacing instead.
void PDFSetCharacterSpacingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetCharacterSpacing(value_);
}

void PDFSetWordSpacingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetWordSpacing(value_);
}

PDFSetTextHorizontalScalingCommand::PDFSetTextHorizontalScalingCommand(
    PDFCommandOperandStack& operands, PDFResources*)
    : PDFCustomNumberCommand(operands.PopAsSingle()) {}

void PDFSetTextHorizontalScalingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetTextHorizontalScaling(value_);
}

PDFSetTextLeadingCommand::PDFSetTextLeadingCommand(PDFCommandOperandStack& operands, PDFResources*)
    : PDFCustomNumberCommand(operands.PopAsSingle()) {}

void PDFSetTextLeadingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetTextLeading(value_);
}

PDFSetTextRiseCommand::PDFSetTextRiseCommand(PDFCommandOperandStack& operands, PDFResources*)
    : PDFCustomNumberCommand(operands.PopAsSingle()) {}

void PDFSetTextRiseCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetTextRise(value_);
}

PDFSetTextFontCommand::PDFSetTextFontCommand(PDFCommandOperandStack& operands,
                                             PDFResources* resources)
    : PDFCustomNamedCommand({}) {
  // The size is written last and so popped first: "/F1 12 Tf" gives 12, then F1.
  fontSize_ = operands.PopAsSingle();
  name_ = operands.PopAsString();
  // Without resources, or when the name is not found, font_ stays null: Execute then does nothing,
  // but the name and size are still there to be written back.
  if (resources) font_ = resources->GetFont(name_);
  // The cast gives null for a null font as well as for one of another type, so both skip the
  // borrowed resources.
  if (const auto* type3 = dynamic_cast<const PDFType3Font*>(font_.get());
      type3 && !type3->Resources)
    fontResources_ = resources->Dictionary();
}

PDFSetTextFontCommand::~PDFSetTextFontCommand() = default;

PDFCustomFont* PDFSetTextFontCommand::Font() const {
  // The cast holds because font_ is filled from GetFont alone; a null font comes back as null.
  return static_cast<PDFCustomFont*>(font_.get());
}

void PDFSetTextFontCommand::Execute(IPDFCommandInterpreter& interpreter) {
  if (!font_) return;
  interpreter.SetTextFont(Font(), fontSize_);
  // Passed on even when null, which is the case for a font that needs no borrowed resources.
  interpreter.SetTextFontResources(fontResources_.get());
}

core::String PDFSetTextFontCommand::GetWrittenName(IPDFWriterContext* context,
                                                   core::StringView name) const {
  // A writer context may give the font another name in the written resources; without one the name
  // stays as read.
  return context ? context->GetFontName(name) : core::String(name);
}

void PDFSetTextFontCommand::WriteOperandsAfterName(PDFWriter& writer) const {
  WriteOperand(writer, fontSize_);
}

PDFSetTextRenderingModeCommand::PDFSetTextRenderingModeCommand(PDFCommandOperandStack& operands,
                                                               PDFResources*)
    : PDFCustomIntegerCommand(operands.PopAsInteger()) {}

void PDFSetTextRenderingModeCommand::Execute(IPDFCommandInterpreter& interpreter) {
  // Mode() converts the integer at each call; value_ itself keeps what was read.
  interpreter.SetTextRenderingMode(Mode());
}

void PDFSetTextMatrixCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.SetTextMatrix(matrix_);
}

void PDFStartTextLineCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.StartTextLine();
}

PDFStartTextLineWithOffsetsCommand::PDFStartTextLineWithOffsetsCommand(
    PDFCommandOperandStack& operands, PDFResources*) {
  // For "5 -14 Td" the stack gives -14 for Y, then 5 for X; Write puts X out first again.
  offset_.Y = operands.PopAsSingle();
  offset_.X = operands.PopAsSingle();
}

void PDFStartTextLineWithOffsetsCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.StartTextLineWithOffsets(offset_);
}

void PDFStartTextLineWithOffsetsCommand::Write(PDFWriter& writer, IPDFWriterContext*,
                                               PDFResources*) {
  WriteOperand(writer, offset_.X);
  WriteOperand(writer, offset_.Y);
  WriteCommandName(writer);
}

void PDFStartTextLineWithOffsetsAndLeadingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  // The sign turns because a leading counts downwards: "0 -14 TD" sets a leading of 14 and moves
  // by -14, so a later "T*" goes down by the same 14.
  interpreter.SetTextLeading(-offset_.Y);
  interpreter.StartTextLineWithOffsets(offset_);
}

PDFShowTextCommand::PDFShowTextCommand(PDFCommandOperandStack& operands, PDFResources*)
    : text_(operands.PopAsBytes()) {}

void PDFShowTextCommand::Execute(IPDFCommandInterpreter& interpreter) {
  // The empty offsets mean that no byte has an adjustment.
  interpreter.ShowText(text_, {});
}

void PDFShowTextCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  writer.WriteSpace();
  // Hexadecimal digits carry any byte value without the escapes a literal string would need.
  writer.WriteHexadecimalString(text_);
  WriteCommandName(writer);
}

void PDFShowTextOnNextLine::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.StartTextLine();
  interpreter.ShowText(text_, {});
}

PDFShowTextOnNextLineWithSpacingCommand::PDFShowTextOnNextLineWithSpacingCommand(
    PDFCommandOperandStack& operands, PDFResources*) {
  // For "2 0.5 (Hi)" and the quotation mark the stack gives the text, then 0.5 as character
  // spacing, then 2 as word spacing.
  text_ = operands.PopAsBytes();
  characterSpacing_ = operands.PopAsSingle();
  wordSpacing_ = operands.PopAsSingle();
}

void PDFShowTextOnNextLineWithSpacingCommand::Execute(IPDFCommandInterpreter& interpreter) {
  // Both spacings must be set before the text is shown, or it would be laid out with the earlier
  // ones. They stay in force for the text after it.
  interpreter.SetWordSpacing(wordSpacing_);
  interpreter.SetCharacterSpacing(characterSpacing_);
  interpreter.StartTextLine();
  interpreter.ShowText(text_, {});
}

void PDFShowTextOnNextLineWithSpacingCommand::Write(PDFWriter& writer, IPDFWriterContext*,
                                                    PDFResources*) {
  WriteNumber(writer, wordSpacing_);
  WriteNumber(writer, characterSpacing_);
  writer.WriteSpace();
  writer.WriteHexadecimalString(text_);
  WriteCommandName(writer);
}

PDFShowTextWithGlyphPositioningCommand::PDFShowTextWithGlyphPositioningCommand(
    PDFCommandOperandStack& operands, PDFResources*) {
  const Ref<PDFArray> array = operands.PopAsArray();
  // With no array both lists stay empty; otherwise offsets_ ends up exactly one entry longer than
  // text_.
  if (!array) return;
  // The sum of the numbers met since the last byte. [(AB) -120 30 (C) 5] gives the bytes A, B, C
  // and the offsets 0, 0, -90, 5.
  double pending = 0;
  for (int32_t i = 0; i < array->Count(); ++i) {
    PDFBase* element = array->Elements(i);
    if (!element) continue;
    const PDFBaseType type = element->ObjectType();
    if (type == PDFBaseType::Integer || type == PDFBaseType::Double) {
      pending += static_cast<PDFNumericObject*>(element)->AsDouble();
    } else if (type == PDFBaseType::String) {
      const core::String& value = static_cast<PDFString*>(element)->Value();
      // An empty string has no byte to carry the sum, so pending runs on: [10 () 20 (A)] puts 30
      // before A.
      if (value.empty()) continue;
      for (size_t k = 0; k < value.size(); ++k) {
        text_.push_back(static_cast<uint8_t>(value[k] & 0xFF));
        // The adjustment belongs in front of the string, so its first byte takes it and the others
        // get 0.
        offsets_.push_back(k == 0 ? pending : 0);
      }
      pending = 0;
    }
  }
  // Added even when 0, which keeps the list one longer than the text.
  offsets_.push_back(pending);
}

void PDFShowTextWithGlyphPositioningCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.ShowText(text_, offsets_);
}

void PDFShowTextWithGlyphPositioningCommand::Write(PDFWriter& writer, IPDFWriterContext*,
                                                   PDFResources*) {
  writer.WriteSpace();
  writer.WriteOpenBracket();
  const auto adjustment = [&writer](double value) {
    // Tested after narrowing: a tiny double can become 0 and a huge one infinite, and an infinite
    // value has no form as a PDF number.
    const auto single = static_cast<float>(value);
    if (single != 0 && std::isfinite(single)) writer.WriteDouble(single);
  };
  size_t start = 0;
  while (start < text_.size()) {
    // The byte at start belongs to the run whatever its offset, as that offset is written in
    // front; this also makes each pass advance. The run ends before the next byte with an offset,
    // so the example of the constructor is written as AB, -90, C, 5.
    size_t end = start + 1;
    while (end < text_.size() && offsets_[end] == 0) ++end;
    adjustment(offsets_[start]);
    writer.WriteHexadecimalString(std::span<const uint8_t>(text_).subspan(start, end - start));
    start = end;
  }
  // False only when the operand was no array; the brackets are then written empty.
  if (offsets_.size() > text_.size()) adjustment(offsets_[text_.size()]);
  writer.WriteCloseBracket();
  WriteCommandName(writer);
}

PDFSetCharWidthCommand::PDFSetCharWidthCommand(PDFCommandOperandStack& operands, PDFResources*) {
  // The vertical displacement is on top of the stack and must be removed, or it would be taken for
  // the width.
  operands.PopAsSingle();
  width_ = operands.PopAsSingle();
}

void PDFSetCharWidthCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WriteOperand(writer, width_);
  // Stands for the displacement that was dropped on reading; the operator still needs two
  // operands.
  writer.WriteAscii(" 0");
  WriteCommandName(writer);
}

PDFSetCacheDeviceCommand::PDFSetCacheDeviceCommand(PDFCommandOperandStack& operands,
                                                   PDFResources*) {
  // For "500 0 10 -20 480 700 d1" this gives top 700, right 480, bottom -20 and left 10; then 0 is
  // dropped and 500 is the width.
  boundingBox_.Top = operands.PopAsSingle();
  boundingBox_.Right = operands.PopAsSingle();
  boundingBox_.Bottom = operands.PopAsSingle();
  boundingBox_.Left = operands.PopAsSingle();
  operands.PopAsSingle();
  width_ = operands.PopAsSingle();
}

void PDFSetCacheDeviceCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  WriteOperand(writer, width_);
  writer.WriteAscii(" 0");
  // The written order is lower left corner, then upper right, the reverse of the pops.
  for (const float value :
       {boundingBox_.Left, boundingBox_.Bottom, boundingBox_.Right, boundingBox_.Top})
    WriteOperand(writer, value);
  WriteCommandName(writer);
}

}  // namespace qv::pdf
