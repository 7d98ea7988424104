// The size snapshot of a section.
#include "wordprocessor/model/sections/section_properties_snapshot.h"

#include "wordprocessor/model/sections/section.h"

namespace qv::wp {

// The section must not be null: it is dereferenced for every size read here. Later changes of the
// section do not reach these plain numbers.
SectionProperties::SectionProperties(wp::Section* section)
    : section_(section),
      pageWidth_(section->Page().Width()),
      pageHeight_(section->Page().Height()),
      leftMargin_(section->Margins().Left()),
      rightMargin_(section->Margins().Right()),
      topMargin_(section->Margins().Top()),
      bottomMargin_(section->Margins().Bottom()),
      columnInfos_(section->Columns().GetColumns()),
      equalWidthColumns_(section->Columns().EqualWidthColumns()),
      columnCount_(section->Columns().ColumnCount()),
      space_(section->Columns().Space()) {}

// The section must still exist, as it is read again. If the source was set to 3 columns while the
// section has 2, the copy has 2. This relies on section_ being declared, and so initialized,
// before columnInfos_ and columnCount_.
SectionProperties::SectionProperties(const SectionProperties& source)
    : section_(source.section_),
      pageWidth_(source.pageWidth_),
      pageHeight_(source.pageHeight_),
      leftMargin_(source.leftMargin_),
      rightMargin_(source.rightMargin_),
      topMargin_(source.topMargin_),
      bottomMargin_(source.bottomMargin_),
      columnInfos_(section_->Columns().GetColumns()),
      equalWidthColumns_(source.equalWidthColumns_),
      columnCount_(section_->Columns().ColumnCount()),
      space_(source.space_) {}

// The target is the argument, which need not be the section the snapshot was taken from.
void SectionProperties::CopyToSection(wp::Section& section) const {
  SectionMargins& margins = section.Margins();
  margins.SetLeft(leftMargin_);
  margins.SetRight(rightMargin_);
  margins.SetTop(topMargin_);
  margins.SetBottom(bottomMargin_);
  SectionColumns& columns = section.Columns();
  columns.BeginUpdate();
  try {
    columns.SetColumns(columnInfos_);
    columns.SetColumnCount(columnCount_);
    columns.SetEqualWidthColumns(equalWidthColumns_);
    columns.SetSpace(space_);
  } catch (...) {
    // EndUpdate has to run on the failing path too, or the columns object would stay inside its
    // update.
    columns.EndUpdate();
    throw;
  }
  columns.EndUpdate();
  section.Page().SetWidth(pageWidth_);
  section.Page().SetHeight(pageHeight_);
}

}  // namespace qv::wp
