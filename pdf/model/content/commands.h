// Content commands: the base of the objects a content stream is parsed into (one per
// operator, its operands converted), the list that holds them and writes them back as
// content bytes, and the command that keeps an operator as it was read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class IPDFCommandInterpreter;
class IPDFWriterContext;
class PDFCommandList;
class PDFCustomShading;
class PDFGraphicsStateParameters;
class PDFXForm;
class PDFCustomRepository;
class PDFDictionary;
class PDFResources;
class PDFWriter;

class PDFCommandOperandStack;

// The operator string of a command class: its class constant and its GetName.
#define QV_PDF_OPERATOR(text)                        \
  static constexpr const char16_t* kOperator = text; \
  core::String GetName() const override {            \
    return kOperator;                                \
  }

class PDFCustomCommand : public PDFBase {
 public:
  PDFCustomCommand() : PDFBase(kNotSetValue, kNotSetValue) {}
  PDFBaseType ObjectType() const override { return PDFBaseType::Command; }

  // The operator ("cm", "Tj", ...).
  virtual core::String GetName() const { return {}; }
  // 1; a grouping command counts the commands of its nested list.
  virtual int32_t GetCommandCount() const { return 1; }
  virtual PDFCommandList* GetCommandList() const { return nullptr; }
  virtual PDFXForm* GetXForm() const { return nullptr; }
  virtual PDFGraphicsStateParameters* GetGraphicsStateParameters() const { return nullptr; }
  virtual PDFCustomShading* GetShading() const { return nullptr; }
  // Calls the interpreter's operations for this operator; never changes the command.
  virtual void Execute(IPDFCommandInterpreter& interpreter) = 0;
  // True here; commands with operands compare them.
  virtual bool HasSameOperands(const PDFCustomCommand& other) const {
    (void)other;
    return true;
  }
  // Writes the operands, each after a space, then a space and the operator; names of
  // resources are looked up in `resources`. PDFException here: each class writes itself.
  virtual void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources);
  using PDFBase::Write;
  // Of exactly this command's class with the same operands.
  bool Equals(const PDFCustomCommand& other) const;

 protected:
  // Clamped to the 32-bit range, as readers take numbers.
  static void WriteOperand(PDFWriter& writer, double value);
  // Unclamped (colour components, matrices); a value that is not finite writes 0.
  static void WriteNumber(PDFWriter& writer, double value);
  static void WriteNameOperand(PDFWriter& writer, core::StringView name);
  static void WriteOperand(PDFWriter& writer, int32_t value);
  static void WriteText(PDFWriter& writer, core::StringView text);
  void WriteCommandName(PDFWriter& writer) const;
};

// An operator whose operand names a resource; the name is kept for writing.
class PDFCustomNamedCommand : public PDFCustomCommand {
 public:
  const core::String& Name() const { return name_; }
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

 protected:
  explicit PDFCustomNamedCommand(core::String name) : name_(std::move(name)) {}
  // The name to write in the context's resources.
  virtual core::String GetWrittenName(IPDFWriterContext* context, core::StringView name) const = 0;
  // The operands before the name; none here.
  virtual void WriteOperandsBeforeName(PDFWriter& writer) const { (void)writer; }
  // The operands after the name; none here.
  virtual void WriteOperandsAfterName(PDFWriter& writer) const { (void)writer; }

  core::String name_;
};

// The commands of a content stream in order; it holds a reference on each.
class PDFCommandList : public PDFReferencedObject {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  PDFCustomCommand* GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  void Add(PDFCustomCommand* command) { items_.emplace_back(command); }
  void Clear() {
    items_.clear();
    complete_ = true;
  }
  // The commands counted with those of nested lists.
  int32_t GetCommandCount() const;
  // False when the parser met bytes it could not go on after: the list then holds only
  // what came before, and is not to be written over its stream.
  bool Complete() const { return complete_; }
  void SetComplete(bool complete) { complete_ = complete; }
  // The content bytes: each command written, then CR LF.
  PDFBytesArray ToByteArray(IPDFWriterContext* context, PDFResources* resources = nullptr) const;
  // Appends the commands of the content bytes (the list is not emptied first).
  void Parse(std::span<const uint8_t> data, PDFCustomRepository* repository,
             PDFResources* resources);
  // Equal commands in the same order.
  bool Equals(const PDFCommandList& other) const;
  // Runs every command against the interpreter, in order.
  void Execute(IPDFCommandInterpreter& interpreter) const;

 private:
  std::vector<Ref<PDFCustomCommand>> items_;
  bool complete_ = true;
};

// An operator kept as it was read, with its operands as the object parser reads them,
// written back as read: an operator the factory does not know, one whose operands could
// not be read ("3 0 d"), or a group opener that opened no group.
class PDFUnknownCommand : public PDFCustomCommand {
 public:
  PDFUnknownCommand(core::String name, std::vector<Ref<PDFBase>> operands)
      : name_(std::move(name)), operands_(std::move(operands)) {}
  core::String GetName() const override { return name_; }
  const std::vector<Ref<PDFBase>>& Operands() const { return operands_; }
  bool HasSameOperands(const PDFCustomCommand& other) const override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  void Execute(IPDFCommandInterpreter& interpreter) override;

 private:
  core::String name_;
  std::vector<Ref<PDFBase>> operands_;
};

// An inline image kept as read: its dictionary's entries and its data bytes, written
// back as "BI ... ID data EI", and drawn as the image they make.
class PDFInlineImageCommand : public PDFCustomCommand {
 public:
  PDFInlineImageCommand(std::vector<Ref<PDFBase>> entries, PDFBytesArray data)
      : entries_(std::move(entries)), data_(std::move(data)) {}
  // With the image of the entries and data, read with the resources' colour spaces.
  PDFInlineImageCommand(std::vector<Ref<PDFBase>> entries, PDFBytesArray data,
                        PDFCustomRepository* repository, PDFResources* resources);
  // A new image written inline: its entries and encoded data are the image's at each
  // write, the colour space named when `colorSpaceName` is given (see
  // PDFDocumentImage::InlineEntries). `image` is a PDFDocumentImage.
  PDFInlineImageCommand(Ref<PDFObject> image, core::String colorSpaceName);
  ~PDFInlineImageCommand() override;
  // The image drawn; null when the entries make none.
  PDFObject* Image() const { return image_.get(); }
  core::String GetName() const override { return u"BI"; }
  // Keys and values in turn, as read.
  const std::vector<Ref<PDFBase>>& Entries() const { return entries_; }
  // The value of the first of the two keys the entries hold; null when neither.
  static PDFBase* Entry(const std::vector<Ref<PDFBase>>& entries, core::StringView key,
                        core::StringView alternativeKey);
  // Whether the entries name filters ("F" or "Filter", not an empty array): filtered data
  // keeps the byte before "EI", unfiltered data ends before one white-space byte.
  static bool IsFiltered(const std::vector<Ref<PDFBase>>& entries);
  const PDFBytesArray& Data() const { return data_; }
  bool HasSameOperands(const PDFCustomCommand& other) const override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  void Execute(IPDFCommandInterpreter& interpreter) override;

 private:
  std::vector<Ref<PDFBase>> entries_;
  PDFBytesArray data_;
  Ref<PDFObject> image_;
  // Made from an image rather than read: written from it.
  bool fromImage_ = false;
  core::String colorSpaceName_;
};

}  // namespace qv::pdf
