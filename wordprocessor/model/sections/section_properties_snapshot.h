// A snapshot of the sizes of a section (page, margins, columns) that the rulers and the
// column and section resizers change while the user drags, then write back in one go.
#pragma once

#include <cstdint>

#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class Section;

// Refers to its section without owning it.
class SectionProperties {
 public:
  // The section's page size, margins and columns.
  explicit SectionProperties(wp::Section* section);
  // Section, page size, margins, equal width and spacing of the other snapshot; the column
  // list and count read again from the section.
  explicit SectionProperties(const SectionProperties& source);
  SectionProperties& operator=(const SectionProperties&) = delete;

  wp::Section* GetSection() const { return section_; }
  int32_t PageWidth() const { return pageWidth_; }
  void SetPageWidth(int32_t value) { pageWidth_ = value; }
  int32_t PageHeight() const { return pageHeight_; }
  void SetPageHeight(int32_t value) { pageHeight_ = value; }
  int32_t LeftMargin() const { return leftMargin_; }
  void SetLeftMargin(int32_t value) { leftMargin_ = value; }
  int32_t RightMargin() const { return rightMargin_; }
  void SetRightMargin(int32_t value) { rightMargin_ = value; }
  int32_t TopMargin() const { return topMargin_; }
  void SetTopMargin(int32_t value) { topMargin_ = value; }
  int32_t BottomMargin() const { return bottomMargin_; }
  void SetBottomMargin(int32_t value) { bottomMargin_ = value; }
  ColumnInfoCollection& ColumnInfos() { return columnInfos_; }
  const ColumnInfoCollection& ColumnInfos() const { return columnInfos_; }
  bool EqualWidthColumns() const { return equalWidthColumns_; }
  void SetEqualWidthColumns(bool value) { equalWidthColumns_ = value; }
  int32_t ColumnCount() const { return columnCount_; }
  void SetColumnCount(int32_t value) { columnCount_ = value; }
  int32_t Space() const { return space_; }
  void SetSpace(int32_t value) { space_ = value; }

  // The margins, then the columns inside one update of the section's columns object (one
  // undo step), then the page size.
  void CopyToSection(wp::Section& section) const;

 private:
  wp::Section* section_;
  int32_t pageWidth_ = 0;
  int32_t pageHeight_ = 0;
  int32_t leftMargin_ = 0;
  int32_t rightMargin_ = 0;
  int32_t topMargin_ = 0;
  int32_t bottomMargin_ = 0;
  ColumnInfoCollection columnInfos_;
  bool equalWidthColumns_ = false;
  int32_t columnCount_ = 0;
  int32_t space_ = 0;
};

}  // namespace qv::wp
