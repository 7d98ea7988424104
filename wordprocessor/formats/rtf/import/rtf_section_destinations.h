// The destinations of header and footer groups: each fills the story of one header or footer
// of a section.
#pragma once

#include <memory>

#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"

namespace qv::wp {

class Section;
class SectionHeaderFooterBase;

// DestinationPieceTable does the text work on the story handed to it; this class adds the two
// pointers that the derived classes need to build a clone of themselves.
class SectionHeaderFooterDestinationBase : public DestinationPieceTable {
 public:
  SectionHeaderFooterDestinationBase(RtfImporter* importer, SectionHeaderFooterBase* headerFooter,
                                     wp::Section* section);
  SectionHeaderFooterBase* HeaderFooter() const { return headerFooter_; }
  wp::Section* Section() const { return section_; }

 private:
  // Plain pointers that this class does not delete: the header or footer and its section must
  // outlive the destination.
  SectionHeaderFooterBase* headerFooter_;
  wp::Section* section_;
};

// Differs from the footer destination in the type its clone has.
class SectionPageHeaderDestination : public SectionHeaderFooterDestinationBase {
 public:
  using SectionHeaderFooterDestinationBase::SectionHeaderFooterDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
};

class SectionPageFooterDestination : public SectionHeaderFooterDestinationBase {
 public:
  using SectionHeaderFooterDestinationBase::SectionHeaderFooterDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
};

}  // namespace qv::wp
