// Header and footer destinations.
#include "wordprocessor/formats/rtf/import/rtf_section_destinations.h"

#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// headerFooter is dereferenced in the initialiser list, so it must not be null, and its story must
// really be a wp::PieceTable because the cast is unchecked.
SectionHeaderFooterDestinationBase::SectionHeaderFooterDestinationBase(
    RtfImporter* importer, SectionHeaderFooterBase* headerFooter, wp::Section* section)
    : DestinationPieceTable(importer, static_cast<wp::PieceTable*>(headerFooter->PieceTable())),
      headerFooter_(headerFooter),
      section_(section) {}

// The clone gets the same header and section, so text in nested groups lands in the same story.
std::unique_ptr<RichTextRtfDestinationBase> SectionPageHeaderDestination::CreateClone() {
  return std::make_unique<SectionPageHeaderDestination>(importer_, HeaderFooter(), Section());
}

std::unique_ptr<RichTextRtfDestinationBase> SectionPageFooterDestination::CreateClone() {
  return std::make_unique<SectionPageFooterDestination>(importer_, HeaderFooter(), Section());
}

}  // namespace qv::wp
