// The object-painting operators and the groups.
#include "pdf/model/content/object_operators.h"

#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/writer.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

// Paints objects named in the resources and runs nested groups of commands. A paint command takes
// its name from the operand stack and resolves it once, on construction, so executing needs no
// lookup, while writing can still map the name through the writer context. A group owns a command
// list that it hands to the interpreter as a whole. Marked content builds on the group with a tag,
// properties and a visibility test before execution.
PDFPaintXObjectCommand::PDFPaintXObjectCommand(PDFCommandOperandStack& operands,
                                               PDFResources* resources)
    : PDFCustomNamedCommand(operands.PopAsString()), resources_(resources) {
  // The found object is held by reference, but the resources only by plain pointer, so they must
  // still exist when a caller uses Resources().
  if (resources) xObject_ = resources->GetXObject(name_);
}

PDFPaintXObjectCommand::~PDFPaintXObjectCommand() = default;

// Null when the name resolved to nothing and also when the object found is not a form.
PDFXForm* PDFPaintXObjectCommand::GetXForm() const {
  auto* object = dynamic_cast<PDFXObject*>(xObject_.get());
  return object ? object->AsXForm() : nullptr;
}

void PDFPaintXObjectCommand::Execute(IPDFCommandInterpreter& interpreter) {
  if (auto* object = dynamic_cast<PDFXObject*>(xObject_.get())) object->Draw(interpreter);
}

core::String PDFPaintXObjectCommand::GetWrittenName(IPDFWriterContext* context,
                                                    core::StringView name) const {
  return context ? context->GetXObjectName(name) : core::String(name);
}

PDFPaintShadingPatternCommand::PDFPaintShadingPatternCommand(PDFCommandOperandStack& operands,
                                                             PDFResources* resources)
    : PDFCustomNamedCommand(operands.PopAsString()) {
  // Without resources, or with an unknown name, the command still keeps its name and can be
  // written; only Execute has nothing to do.
  if (resources) shading_ = resources->GetShading(name_);
}

PDFPaintShadingPatternCommand::~PDFPaintShadingPatternCommand() = default;

PDFCustomShading* PDFPaintShadingPatternCommand::GetShading() const {
  return dynamic_cast<PDFCustomShading*>(shading_.get());
}

void PDFPaintShadingPatternCommand::Execute(IPDFCommandInterpreter& interpreter) {
  if (PDFCustomShading* shading = GetShading()) interpreter.DrawShading(shading);
}

core::String PDFPaintShadingPatternCommand::GetWrittenName(IPDFWriterContext* context,
                                                           core::StringView name) const {
  return context ? context->GetShadingName(name) : core::String(name);
}

PDFCommandGroup::PDFCommandGroup() : commands_(MakeRef<PDFCommandList>()) {}

PDFCommandGroup::~PDFCommandGroup() = default;

int32_t PDFCommandGroup::GetCommandCount() const {
  return commands_->GetCommandCount();
}

void PDFCommandGroup::Execute(IPDFCommandInterpreter& interpreter) {
  interpreter.ExecuteCommand(commands_.get());
}

bool PDFCommandGroup::HasSameOperands(const PDFCustomCommand& other) const {
  // The cast relies on the caller having established that both commands are of the same class.
  return commands_->Equals(*static_cast<const PDFCommandGroup&>(other).commands_);
}

// The virtual tokens and operands let marked content use this method unchanged. Nested groups
// write themselves through the same loop. No line feed follows the closing token, because an
// enclosing group adds one after each of its commands.
void PDFCommandGroup::Write(PDFWriter& writer, IPDFWriterContext* context,
                            PDFResources* resources) {
  WriteBeginOperands(writer);
  writer.WriteSpace();
  writer.WriteString(GetBeginToken());
  writer.WriteLineFeed();
  for (int32_t i = 0; i < commands_->Count(); ++i) {
    commands_->GetItem(i)->Write(writer, context, resources);
    writer.WriteLineFeed();
  }
  writer.WriteSpace();
  writer.WriteString(GetEndToken());
}

PDFMarkedContentCommand::PDFMarkedContentCommand(core::String tag) : tag_(std::move(tag)) {}

PDFMarkedContentCommand::PDFMarkedContentCommand(core::String tag, const PDFDictionary* properties)
    : tag_(std::move(tag)), properties_(MakeRef<PDFCustomProperties>(properties)) {
  if (tag_ == u"OC" && properties) {
    optionalContent_ = const_cast<PDFDictionary*>(properties);
    repository_ = properties->Repository();
  }
}

PDFMarkedContentCommand::PDFMarkedContentCommand(core::String tag, core::String propertiesName,
                                                 PDFResources* resources)
    : tag_(std::move(tag)), propertiesName_(std::move(propertiesName)) {
  // Property lists of the resources are not modelled, except the optional content an
  // "/OC" tag names: looked up in the resources' "Properties" (and their parents').
  if (tag_ != u"OC") return;
  int32_t depth = 0;
  // The nearest resources that hold the name win; parents are asked only while nothing has been
  // found. The limit of 16 levels ends the walk even if the parent chain loops.
  for (PDFResources* r = resources; r && !optionalContent_ && depth < 16;
       r = r->GetParentResources(), ++depth) {
    PDFDictionary* dictionary = r->Dictionary();
    PDFDictionary* list = dictionary ? dictionary->GetDictionary(u"Properties") : nullptr;
    if (!list) continue;
    optionalContent_ = list->GetValue(propertiesName_);
    // The repository is kept with the value, because Execute passes both on for the visibility
    // test. The list's own repository is preferred to that of the resource dictionary.
    repository_ = list->Repository() ? list->Repository() : dictionary->Repository();
  }
}

void PDFMarkedContentCommand::Execute(IPDFCommandInterpreter& interpreter) {
  // Hidden content skips the whole group, nested groups included. Without an optional content
  // entry the group runs unconditionally.
  if (optionalContent_ &&
      !interpreter.IsOptionalContentVisible(optionalContent_.get(), repository_))
    return;
  PDFCommandGroup::Execute(interpreter);
}

PDFMarkedContentCommand::~PDFMarkedContentCommand() = default;

bool PDFMarkedContentCommand::HasSameOperands(const PDFCustomCommand& other) const {
  const auto& command = static_cast<const PDFMarkedContentCommand&>(other);
  return command.tag_ == tag_ && command.propertiesName_ == propertiesName_ &&
         (command.properties_ != nullptr) == (properties_ != nullptr) &&
         PDFCommandGroup::HasSameOperands(other);
}

core::String PDFMarkedContentCommand::GetBeginToken() const {
  // The condition must match WriteBeginOperands: "BDC" takes a second operand, "BMC" only the tag.
  return properties_ || !propertiesName_.empty() ? u"BDC" : u"BMC";
}

void PDFMarkedContentCommand::WriteBeginOperands(PDFWriter& writer) {
  WriteNameOperand(writer, tag_);
  // At most one of the two forms is set, since each constructor fills either the inline properties
  // or the name. A named list gives, for example, "/OC /MC0" before the token.
  if (properties_) {
    writer.WriteSpace();
    properties_->Write(writer);
  } else if (!propertiesName_.empty()) {
    WriteNameOperand(writer, propertiesName_);
  }
}

}  // namespace qv::pdf
