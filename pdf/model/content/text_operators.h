// The text operators: objects ("BT", "ET"), state ("Tc", "Tw", "Tz", "TL", "Tf", "Tr",
// "Ts"), positioning ("Td", "TD", "Tm", "T*"), showing ("Tj", "'", the quotation mark,
// "TJ") and the glyph metrics of Type 3 glyph procedures ("d0", "d1"). Shown text is
// kept as its bytes; the font decodes it when it is shown.
#pragma once

#include <vector>

#include "core/geometry.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/content/path_operators.h"
#include "pdf/model/content/state_operators.h"
#include "pdf/objects/geometry.h"

namespace qv::pdf {

class PDFBeginTextCommand final : public PDFCustomOperandlessCommand {
 public:
  QV_PDF_OPERATOR(u"BT")
  PDFBeginTextCommand(PDFCommandOperandStack&, PDFResources*) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFEndTextCommand final : public PDFCustomOperandlessCommand {
 public:
  QV_PDF_OPERATOR(u"ET")
  PDFEndTextCommand(PDFCommandOperandStack&, PDFResources*) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetCharacterSpacingCommand : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"Tc")
  PDFSetCharacterSpacingCommand(PDFCommandOperandStack& operands, PDFResources*);
  float Spacing() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetWordSpacingCommand final : public PDFSetCharacterSpacingCommand {
 public:
  QV_PDF_OPERATOR(u"Tw")
  using PDFSetCharacterSpacingCommand::PDFSetCharacterSpacingCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// In percent; 100 is unscaled.
class PDFSetTextHorizontalScalingCommand final : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"Tz")
  PDFSetTextHorizontalScalingCommand(PDFCommandOperandStack& operands, PDFResources*);
  double HorizontalScaling() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetTextLeadingCommand final : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"TL")
  PDFSetTextLeadingCommand(PDFCommandOperandStack& operands, PDFResources*);
  double Leading() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetTextRiseCommand final : public PDFCustomNumberCommand {
 public:
  QV_PDF_OPERATOR(u"Ts")
  PDFSetTextRiseCommand(PDFCommandOperandStack& operands, PDFResources*);
  double Rise() const { return value_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// The font named in the resources and its size; executes only when the font was found.
class PDFSetTextFontCommand final : public PDFCustomNamedCommand {
 public:
  QV_PDF_OPERATOR(u"Tf")
  PDFSetTextFontCommand(PDFCommandOperandStack& operands, PDFResources* resources);
  ~PDFSetTextFontCommand() override;
  PDFCustomFont* Font() const;
  double FontSize() const { return fontSize_; }
  const core::String& FontName() const { return name_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  core::String GetWrittenName(IPDFWriterContext* context, core::StringView name) const override;
  void WriteOperandsAfterName(PDFWriter& writer) const override;

 private:
  Ref<PDFReferencedObject> font_;
  // For a Type 3 font without resources: the dictionary of those the command was read
  // with.
  Ref<PDFBase> fontResources_;
  double fontSize_ = 0;
};

class PDFSetTextRenderingModeCommand final : public PDFCustomIntegerCommand {
 public:
  QV_PDF_OPERATOR(u"Tr")
  PDFSetTextRenderingModeCommand(PDFCommandOperandStack& operands, PDFResources*);
  PDFTextRenderingMode Mode() const { return PDFEnumerationOf<PDFTextRenderingMode>(value_, 8); }
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFSetTextMatrixCommand final : public PDFCustomMatrixCommand {
 public:
  QV_PDF_OPERATOR(u"Tm")
  PDFSetTextMatrixCommand(PDFCommandOperandStack& operands, PDFResources*)
      : PDFCustomMatrixCommand(operands) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

class PDFStartTextLineCommand : public PDFCustomOperandlessCommand {
 public:
  QV_PDF_OPERATOR(u"T*")
  PDFStartTextLineCommand(PDFCommandOperandStack&, PDFResources*) {}
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  PDFStartTextLineCommand() = default;
};

class PDFStartTextLineWithOffsetsCommand : public PDFStartTextLineCommand {
 public:
  QV_PDF_OPERATOR(u"Td")
  PDFStartTextLineWithOffsetsCommand(PDFCommandOperandStack& operands, PDFResources*);
  core::PointF Offset() const { return offset_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;

 protected:
  core::PointF offset_;
};

// "TD": the leading becomes -ty, then as "Td".
class PDFStartTextLineWithOffsetsAndLeadingCommand final
    : public PDFStartTextLineWithOffsetsCommand {
 public:
  QV_PDF_OPERATOR(u"TD")
  using PDFStartTextLineWithOffsetsCommand::PDFStartTextLineWithOffsetsCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// "Tj": the string's bytes, written back as a hexadecimal string.
class PDFShowTextCommand : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"Tj")
  PDFShowTextCommand(PDFCommandOperandStack& operands, PDFResources*);
  const PDFBytesArray& Text() const { return text_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  PDFShowTextCommand() = default;
  PDFBytesArray text_;
};

// "'": a new line, then the text.
class PDFShowTextOnNextLine final : public PDFShowTextCommand {
 public:
  QV_PDF_OPERATOR(u"'")
  using PDFShowTextCommand::PDFShowTextCommand;
  void Execute(IPDFCommandInterpreter& interpreter) override;
};

// The quotation mark: word spacing, character spacing, a new line, then the text.
class PDFShowTextOnNextLineWithSpacingCommand final : public PDFShowTextCommand {
 public:
  QV_PDF_OPERATOR(u"\"")
  PDFShowTextOnNextLineWithSpacingCommand(PDFCommandOperandStack& operands, PDFResources*);
  double WordSpacing() const { return wordSpacing_; }
  double CharacterSpacing() const { return characterSpacing_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;

 private:
  double characterSpacing_ = 0;
  double wordSpacing_ = 0;
};

// "TJ": the bytes of its strings and one adjustment before each byte plus one after the
// last; numbers in a row are summed.
class PDFShowTextWithGlyphPositioningCommand final : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"TJ")
  PDFShowTextWithGlyphPositioningCommand(PDFCommandOperandStack& operands, PDFResources*);
  const PDFBytesArray& Text() const { return text_; }
  const std::vector<double>& Offsets() const { return offsets_; }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 private:
  PDFBytesArray text_;
  std::vector<double> offsets_;
};

// "d0": the glyph width; wy is read and dropped. Nothing is executed: glyph metrics come
// from the font.
class PDFSetCharWidthCommand : public PDFCustomCommand {
 public:
  QV_PDF_OPERATOR(u"d0")
  PDFSetCharWidthCommand(PDFCommandOperandStack& operands, PDFResources*);
  double Width() const { return width_; }
  void Execute(IPDFCommandInterpreter&) override {}
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  PDFSetCharWidthCommand() = default;
  double width_ = 0;
};

// "d1": the width and the glyph's bounding box.
class PDFSetCacheDeviceCommand final : public PDFSetCharWidthCommand {
 public:
  QV_PDF_OPERATOR(u"d1")
  PDFSetCacheDeviceCommand(PDFCommandOperandStack& operands, PDFResources*);
  // Left, top (the upper y), right and bottom.
  const core::RectF& BoundingBox() const { return boundingBox_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;

 private:
  core::RectF boundingBox_;
};

}  // namespace qv::pdf
