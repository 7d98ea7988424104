// The operators that paint objects of the resources ("Do", "sh") and the groups the
// parser builds: compatibility sections ("BX" ... "EX") and marked content ("BMC" or
// "BDC" ... "EMC").
#pragma once

#include "pdf/model/content/commands.h"

namespace qv::pdf {

class PDFCustomProperties;

// "Do": the XObject named in the resources, which draws itself; a name that resolves to
// nothing draws nothing.
class PDFPaintXObjectCommand : public PDFCustomNamedCommand {
 public:
  QV_PDF_OPERATOR(u"Do")
  PDFPaintXObjectCommand(PDFCommandOperandStack& operands, PDFResources* resources);
  ~PDFPaintXObjectCommand() override;
  PDFObject* XObject() const { return xObject_.get(); }
  PDFResources* Resources() const { return resources_; }
  PDFXForm* GetXForm() const override;
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  core::String GetWrittenName(IPDFWriterContext* context, core::StringView name) const override;

 private:
  PDFResources* resources_ = nullptr;
  Ref<PDFObject> xObject_;
};

// "sh": the shading named in the resources; a name that resolves to nothing draws nothing.
class PDFPaintShadingPatternCommand final : public PDFCustomNamedCommand {
 public:
  QV_PDF_OPERATOR(u"sh")
  PDFPaintShadingPatternCommand(PDFCommandOperandStack& operands, PDFResources* resources);
  ~PDFPaintShadingPatternCommand() override;
  PDFCustomShading* GetShading() const override;
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  core::String GetWrittenName(IPDFWriterContext* context, core::StringView name) const override;

 private:
  Ref<PDFObject> shading_;
};

// A compatibility section: its operators in a list of their own, executed as one, and
// written between "BX" and "EX".
class PDFCommandGroup : public PDFCustomCommand {
 public:
  PDFCommandGroup();
  ~PDFCommandGroup() override;
  core::String GetName() const override { return u"Command Group"; }
  int32_t GetCommandCount() const override;
  PDFCommandList* GetCommandList() const override { return commands_.get(); }
  void Execute(IPDFCommandInterpreter& interpreter) override;
  // The nested lists are equal.
  bool HasSameOperands(const PDFCustomCommand& other) const override;
  void Write(PDFWriter& writer, IPDFWriterContext* context, PDFResources* resources) override;
  using PDFCustomCommand::Write;

  // The operators that open and close the group.
  virtual core::String GetBeginToken() const { return u"BX"; }
  virtual core::String GetEndToken() const { return u"EX"; }

 protected:
  // What stands before the opening operator; nothing here.
  virtual void WriteBeginOperands(PDFWriter& writer) { (void)writer; }

 private:
  Ref<PDFCommandList> commands_;
};

// Marked content: a tag and, for "BDC", a property list given inline or by the name of a
// resource; the properties do not change what is drawn.
class PDFMarkedContentCommand final : public PDFCommandGroup {
 public:
  explicit PDFMarkedContentCommand(core::String tag);
  PDFMarkedContentCommand(core::String tag, const PDFDictionary* properties);
  PDFMarkedContentCommand(core::String tag, core::String propertiesName, PDFResources* resources);
  ~PDFMarkedContentCommand() override;
  core::String GetName() const override { return u"Marked Content"; }
  const core::String& Tag() const { return tag_; }
  PDFCustomProperties* Properties() const { return properties_.get(); }
  const core::String& PropertiesName() const { return propertiesName_; }
  bool HasSameOperands(const PDFCustomCommand& other) const override;
  core::String GetBeginToken() const override;
  core::String GetEndToken() const override { return u"EMC"; }
  // The group's commands, unless it is optional content the interpretation hides.
  void Execute(IPDFCommandInterpreter& interpreter) override;

 protected:
  void WriteBeginOperands(PDFWriter& writer) override;

 private:
  core::String tag_;
  Ref<PDFCustomProperties> properties_;
  // For "/OC": the group or membership dictionary (as the file gives it) and the
  // repository that resolves it.
  Ref<PDFBase> optionalContent_;
  PDFCustomRepository* repository_ = nullptr;
  // The resource name of the properties ("/OC /MC0 BDC"), kept for writing.
  core::String propertiesName_;
};

}  // namespace qv::pdf
