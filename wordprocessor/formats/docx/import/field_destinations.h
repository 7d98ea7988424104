// Fields and hyperlinks: simple fields (w:fldSimple), complex fields over field characters
// (w:fldChar, with the instruction as w:instrText text between begin and separate), and
// hyperlinks (w:hyperlink, stored as HYPERLINK fields). Nested fields go through the story's
// field stack, so an inner field ends before its outer one and has it as its parent.
#pragma once

#include <memory>

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class HyperlinkInfo;
class ImportFieldHelper;

class FieldDestinationBase : public LeafElementDestination {
 public:
  explicit FieldDestinationBase(RichTextDestinationAndXmlBasedImporter* importer);
  ~FieldDestinationBase() override;

  virtual void ProcessFieldBegin(bool disableUpdate);
  virtual void ProcessFieldSeparator();
  virtual void ProcessFieldEnd();

 protected:
  ImportFieldHelper& FieldHelper() const { return *fieldHelper_; }

 private:
  std::unique_ptr<ImportFieldHelper> fieldHelper_;
};

class FieldSimpleDestination : public FieldDestinationBase {
 public:
  using FieldDestinationBase::FieldDestinationBase;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

 private:
  core::String fieldCode_;
};

class FieldCharDestination : public FieldDestinationBase {
 public:
  using FieldDestinationBase::FieldDestinationBase;
  void ProcessElementOpen(XmlReader& reader) override;
};

class HyperlinkDestination : public FieldDestinationBase {
 public:
  using FieldDestinationBase::FieldDestinationBase;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;
  // The attributes by local name; an unknown one (other than a namespace declaration) is
  // the invalid-file error.
  virtual std::unique_ptr<HyperlinkInfo> ReadHyperlinkInfo(XmlReader& reader);

 private:
  bool isField_ = false;
};

Destination* CreateFieldSimpleDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                          XmlReader& reader);
Destination* CreateHyperlinkDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader& reader);
Destination* CreateFieldCharDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader& reader);
// instrText: the instruction as text between the code's marks.
Destination* CreateInstructionTextDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                              XmlReader& reader);

}  // namespace qv::wp
