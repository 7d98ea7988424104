// Content commands and command lists.
#include "pdf/model/content/commands.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/stream.h"
#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/content/content_parser.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

namespace commands_detail {

// The bytes an operand writes, for comparing operands read from two streams.
PDFBytesArray OperandBytes(PDFBase* operand) {
  // The inner block destroys the writer before the stream is read, since bytes could still be in
  // the writer's buffer. A null operand gives no bytes and so equals another null.
  core::MemoryStream stream;
  {
    PDFWriter writer(&stream, false);
    if (operand) operand->Write(writer);
  }
  return stream.Data();
}

// Operands are compared by what they write, not by pointer, because two parsed streams hold
// separate objects for equal values. The size check comes first, which keeps the index valid in
// both vectors.
bool SameOperands(const std::vector<Ref<PDFBase>>& a, const std::vector<Ref<PDFBase>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (OperandBytes(a[i].get()) != OperandBytes(b[i].get())) return false;
  return true;
}

// The operands 3 and 0 give " 3 0", ready for the operator's own leading space. A null operand
// leaves only its space.
void WriteOperands(PDFWriter& writer, const std::vector<Ref<PDFBase>>& operands) {
  for (const Ref<PDFBase>& operand : operands) {
    writer.WriteSpace();
    if (operand) operand->Write(writer);
  }
}

}  // namespace commands_detail

namespace cmd = commands_detail;

void PDFCustomCommand::Write(PDFWriter&, IPDFWriterContext*, PDFResources*) {
  // Raising here keeps a class without its own Write from vanishing silently from the content;
  // typeid on the object names the derived class.
  PDFUtils::RaiseException(core::U16(typeid(*this).name()) + u".Write is not implemented");
}

bool PDFCustomCommand::Equals(const PDFCustomCommand& other) const {
  // The class is compared first, so the default HasSameOperands, which answers true, is enough for
  // operators without operands.
  return typeid(*this) == typeid(other) && HasSameOperands(other);
}

void PDFCustomCommand::WriteNumber(PDFWriter& writer, double value) {
  writer.WriteSpace();
  // PDF numbers have no form for infinity or NaN.
  writer.WriteDouble(std::isfinite(value) ? value : 0);
}

void PDFCustomCommand::WriteNameOperand(PDFWriter& writer, core::StringView name) {
  writer.WriteSpace();
  writer.WriteName(name);
}

void PDFCustomCommand::WriteOperand(PDFWriter& writer, double value) {
  writer.WriteSpace();
  // Written within the 32-bit range, as readers take numbers.
  if (!std::isfinite(value)) value = 0;
  // 4e9 is written as 2147483647 and 2.5 stays as it is. Clamping would not replace a NaN, and
  // would turn an infinity into a limit rather than 0, so both are dealt with before.
  writer.WriteDouble(std::clamp(value, -2147483648.0, 2147483647.0));
}

void PDFCustomCommand::WriteOperand(PDFWriter& writer, int32_t value) {
  writer.WriteSpace();
  writer.WriteInteger(value);
}

void PDFCustomCommand::WriteText(PDFWriter& writer, core::StringView text) {
  writer.WriteSpace();
  writer.WriteString(text);
}

void PDFCustomCommand::WriteCommandName(PDFWriter& writer) const {
  writer.WriteSpace();
  // An operator is the bytes it was read from, one character each.
  for (const char16_t c : GetName()) writer.WriteByte(static_cast<uint8_t>(c));
}

void PDFCustomNamedCommand::Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources*) {
  // The hooks serve operands on either side of the name, as in "/F1 12 Tf", where the size follows
  // it. The written name is asked for at each write and may differ from name_, which stays as it
  // was.
  WriteOperandsBeforeName(writer);
  WriteNameOperand(writer, GetWrittenName(context, name_));
  WriteOperandsAfterName(writer);
  WriteCommandName(writer);
}

int32_t PDFCommandList::GetCommandCount() const {
  // Summed in 64 bits so that large nested counts cannot wrap, then capped. Two plain commands and
  // a group that answers 5 give 7, while Count gives 3.
  int64_t count = 0;
  for (const Ref<PDFCustomCommand>& command : items_) count += command->GetCommandCount();
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

PDFBytesArray PDFCommandList::ToByteArray(IPDFWriterContext* context,
                                          PDFResources* resources) const {
  core::MemoryStream stream;
  {
    PDFWriter writer(&stream, false);
    for (const Ref<PDFCustomCommand>& command : items_) {
      // If a command raises, the exception leaves this method and no partial bytes are returned.
      command->Write(writer, context, resources);
      writer.WriteLineFeed();
    }
  }
  return stream.Data();
}

void PDFCommandList::Parse(std::span<const uint8_t> data, PDFCustomRepository* repository,
                           PDFResources* resources) {
  PDFCommandStreamParser parser(repository, resources);
  // The flag is only ever lowered here: when several streams are parsed into one list, a failure
  // in the first still shows after the second succeeds. Clear raises it again.
  if (!parser.Parse(data, *this)) complete_ = false;
}

// Compares the commands alone; whether either list is complete plays no part.
bool PDFCommandList::Equals(const PDFCommandList& other) const {
  if (items_.size() != other.items_.size()) return false;
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i]->Equals(*other.items_[i])) return false;
  return true;
}

void PDFCommandList::Execute(IPDFCommandInterpreter& interpreter) const {
  // Earlier commands set the state later ones draw with, so order matters. A command must not add
  // to or clear this list while it runs, as that would invalidate the loop's iterators.
  for (const Ref<PDFCustomCommand>& command : items_) command->Execute(interpreter);
}

void PDFUnknownCommand::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.UnknownCommand(name_);
}

bool PDFUnknownCommand::HasSameOperands(const PDFCustomCommand& other) const {
  const auto* command = dynamic_cast<const PDFUnknownCommand*>(&other);
  // One class stands for many operators, so the name has to match as well as the operands.
  return command && command->name_ == name_ && cmd::SameOperands(operands_, command->operands_);
}

void PDFUnknownCommand::Write(PDFWriter& writer, IPDFWriterContext*, PDFResources*) {
  cmd::WriteOperands(writer, operands_);
  WriteCommandName(writer);
}

PDFInlineImageCommand::PDFInlineImageCommand(std::vector<Ref<PDFBase>> entries, PDFBytesArray data,
                                             PDFCustomRepository* repository,
                                             PDFResources* resources)
    : entries_(std::move(entries)), data_(std::move(data)) {
  // Reads the members, not the parameters, which have been moved from by now.
  image_ = PDFDocumentImage::CreateInlineImage(repository, entries_, data_, resources);
}

PDFInlineImageCommand::PDFInlineImageCommand(Ref<PDFObject> image, core::String colorSpaceName)
    : image_(std::move(image)), fromImage_(true), colorSpaceName_(std::move(colorSpaceName)) {
  if (auto* documentImage = dynamic_cast<PDFDocumentImage*>(image_.get())) {
    // Filled without a context so that Entries, Data and comparisons work before the first write;
    // Write builds both again with the real context and resources.
    entries_ = documentImage->InlineEntries(nullptr, nullptr, colorSpaceName_);
    data_ = documentImage->EncodedData();
  }
}

PDFInlineImageCommand::~PDFInlineImageCommand() = default;

void PDFInlineImageCommand::Execute(IPDFCommandInterpreter& interpreter) {
  // Draws nothing when the image is null or not an XObject.
  if (auto* image = dynamic_cast<PDFXObject*>(image_.get())) image->Draw(interpreter);
}

bool PDFInlineImageCommand::HasSameOperands(const PDFCustomCommand& other) const {
  const auto* command = dynamic_cast<const PDFInlineImageCommand*>(&other);
  return command && command->data_ == data_ && cmd::SameOperands(entries_, command->entries_);
}

void PDFInlineImageCommand::Write(PDFWriter& writer, IPDFWriterContext* context,
                                  PDFResources* resources) {
  // An image-made command refreshes its entries and data here, so writing changes what Entries,
  // Data and HasSameOperands see. A command read from content keeps its own.
  if (fromImage_)
    if (auto* image = dynamic_cast<PDFDocumentImage*>(image_.get())) {
      entries_ = image->InlineEntries(context, resources, colorSpaceName_);
      data_ = image->EncodedData();
    }
  // Unlike other commands, the operator comes before its entries, as inline image syntax wants.
  WriteCommandName(writer);
  cmd::WriteOperands(writer, entries_);
  // The data's length, so that a reader takes exactly the data whatever bytes it holds.
  writer.WriteAscii(" /L ");
  // Must follow the refresh above. Three data bytes give " /L 3 ID ", the bytes, then a line feed
  // and "EI"; the line feed is not counted.
  writer.WriteInteger(static_cast<int64_t>(data_.size()));
  writer.WriteAscii(" ID ");
  writer.WriteBytes(data_);
  writer.WriteAscii("\nEI");
}

PDFBase* PDFInlineImageCommand::Entry(const std::vector<Ref<PDFBase>>& entries,
                                      core::StringView key, core::StringView alternativeKey) {
  // The key is the outer loop, so the first key wins wherever it stands. Stepping by two keeps a
  // name used as a value from passing for a key, and a last key without a value is skipped.
  for (const core::StringView wanted : {key, alternativeKey})
    for (size_t i = 0; i + 1 < entries.size(); i += 2)
      if (entries[i]->ObjectType() == PDFBaseType::Name &&
          static_cast<PDFName*>(entries[i].get())->Value() == wanted)
        return entries[i + 1].get();
  return nullptr;
}

bool PDFInlineImageCommand::IsFiltered(const std::vector<Ref<PDFBase>>& entries) {
  // When both keys are present only the value of "F" is judged.
  const PDFBase* filter = Entry(entries, u"F", u"Filter");
  return filter && !(filter->ObjectType() == PDFBaseType::Array &&
                     static_cast<const PDFArray*>(filter)->Count() == 0);
}

}  // namespace qv::pdf
