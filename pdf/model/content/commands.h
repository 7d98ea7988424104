// Content commands: the base of the objects a content stream is parsed into (one per
// operator, its operands converted), the list that holds them and writes them back as
// content bytes, and the command that keeps an operator as it was read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class IPDFWriterContext;
class PDFCommandList;
class PDFCustomRepository;
class PDFDictionary;
class PDFResources;
class PDFWriter;

class PDFCustomCommand : public PDFBase {
 public:
  PDFCustomCommand() : PDFBase(kNotSetValue, kNotSetValue) {}
  PDFBaseType ObjectType() const override { return PDFBaseType::Command; }

  // The operator ("cm", "Tj", ...).
  virtual core::String GetName() const { return {}; }
  // 1; a grouping command counts the commands of its nested list.
  virtual int32_t GetCommandCount() const { return 1; }
  virtual PDFCommandList* GetCommandList() const { return nullptr; }
  // True here; commands with operands compare them.
  virtual bool HasSameOperands(const PDFCustomCommand& other) const {
    (void)other;
    return true;
  }
  // Writes the operands, each after a space, then a space and the operator; names of
  // resources are looked up in `resources`. PDFException here: each class writes itself.
  virtual void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources);
  using PDFBase::Write;
  // Of this command's class (or one derived from it) with the same operands.
  bool Equals(const PDFCustomCommand& other) const;

 protected:
  // Whether `other` is of this command's class or a class derived from it.
  virtual bool IsKindOf(const PDFCustomCommand& other) const = 0;
  static void WriteOperand(PDFWriter& writer, double value);
  static void WriteOperand(PDFWriter& writer, int32_t value);
  static void WriteText(PDFWriter& writer, core::StringView text);
  void WriteCommandName(PDFWriter& writer) const;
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

 private:
  std::vector<Ref<PDFCustomCommand>> items_;
  bool complete_ = true;
};

// An operator kept as it was read, with its operands as the object parser reads them,
// written back as read. It stands for every operator no command class reads yet.
class PDFUnknownCommand : public PDFCustomCommand {
 public:
  PDFUnknownCommand(core::String name, std::vector<Ref<PDFBase>> operands)
      : name_(std::move(name)), operands_(std::move(operands)) {}
  core::String GetName() const override { return name_; }
  const std::vector<Ref<PDFBase>>& Operands() const { return operands_; }
  bool HasSameOperands(const PDFCustomCommand& other) const override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;

 protected:
  bool IsKindOf(const PDFCustomCommand& other) const override {
    return dynamic_cast<const PDFUnknownCommand*>(&other) != nullptr;
  }

 private:
  core::String name_;
  std::vector<Ref<PDFBase>> operands_;
};

// An inline image kept as read: its dictionary's entries and its data bytes, written
// back as "BI ... ID data EI".
class PDFInlineImageCommand : public PDFCustomCommand {
 public:
  PDFInlineImageCommand(std::vector<Ref<PDFBase>> entries, PDFBytesArray data)
      : entries_(std::move(entries)), data_(std::move(data)) {}
  core::String GetName() const override { return u"BI"; }
  // Keys and values in turn, as read.
  const std::vector<Ref<PDFBase>>& Entries() const { return entries_; }
  const PDFBytesArray& Data() const { return data_; }
  bool HasSameOperands(const PDFCustomCommand& other) const override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;

 protected:
  bool IsKindOf(const PDFCustomCommand& other) const override {
    return dynamic_cast<const PDFInlineImageCommand*>(&other) != nullptr;
  }

 private:
  std::vector<Ref<PDFBase>> entries_;
  PDFBytesArray data_;
};

}  // namespace qv::pdf
