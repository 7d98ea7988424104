// Section properties (sectPr) into the importer's current section, and the header and footer
// parts they refer to, read into the section's header and footer stories.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"
#include "wordprocessor/formats/docx/import/document_destinations.h"

namespace qv::wp {

class SectionFooter;
class SectionHeader;

class SectionDestinationBase : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// sectPr in a paragraph's properties: the section the paragraph ends.
class SectionDestination : public SectionDestinationBase {
 public:
  using SectionDestinationBase::SectionDestinationBase;
};

// sectPr at the end of the body: the last section.
class LastSectionDestination : public SectionDestinationBase {
 public:
  using SectionDestinationBase::SectionDestinationBase;
};

// textDirection.
class SectionTextDirectionDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;
};

// The content of a header or footer part, in its own story.
class HeaderFooterDestinationBase : public BodyDestinationBase {
 public:
  HeaderFooterDestinationBase(RichTextDestinationAndXmlBasedImporter* importer,
                              wp::PieceTable* pieceTable)
      : BodyDestinationBase(importer), pieceTable_(pieceTable) {}
  const ElementHandlerTable& HandlerTable() const override { return ContentTable(); }
  // Switches the importer to the story, and back after the story's end fixes.
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

 private:
  wp::PieceTable* pieceTable_;
};

class HeaderDestination : public HeaderFooterDestinationBase {
 public:
  HeaderDestination(RichTextDestinationAndXmlBasedImporter* importer, SectionHeader* header);
};

class FooterDestination : public HeaderFooterDestinationBase {
 public:
  FooterDestination(RichTextDestinationAndXmlBasedImporter* importer, SectionFooter* footer);
};

// headerReference and footerReference: the part of the relationship is read at once.
class HeaderFooterReferenceDestinationBase : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;

 protected:
  virtual core::StringView RootElementName() const = 0;
  // The section's new object of the type, as a destination over its story.
  virtual Destination* CreateHeaderFooterDestination(int32_t type) = 0;
};

class HeaderReferenceDestination : public HeaderFooterReferenceDestinationBase {
 public:
  using HeaderFooterReferenceDestinationBase::HeaderFooterReferenceDestinationBase;

 protected:
  core::StringView RootElementName() const override { return u"hdr"; }
  Destination* CreateHeaderFooterDestination(int32_t type) override;
};

class FooterReferenceDestination : public HeaderFooterReferenceDestinationBase {
 public:
  using HeaderFooterReferenceDestinationBase::HeaderFooterReferenceDestinationBase;

 protected:
  core::StringView RootElementName() const override { return u"ftr"; }
  Destination* CreateHeaderFooterDestination(int32_t type) override;
};

}  // namespace qv::wp
