// Section property modifiers: short-lived objects that carry one new value, write it into
// each section the document model hands them and read it back; the merged ones fold the
// values of several sections into one in which the fields that differ are empty. Here the
// generic and merged modifiers, orientation, line numbering, page setup and columns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class CustomDocumentModel;
class Section;

namespace section_property_modifiers_impl {
// The sections from the one holding the start to the one holding the range's last
// character (a range of length 0 is its start's section).
void FindRangeSections(const CustomDocumentModel& documentModel, int32_t logPositionStart,
                       int32_t length, int32_t& firstSectionIndex, int32_t& lastSectionIndex);
const Section& SectionAt(const CustomDocumentModel& documentModel, int32_t sectionIndex);
Section& AsSection(CustomSection& section);
}  // namespace section_property_modifiers_impl

// One value of type T. Object values are std::unique_ptr: what the getters return belongs
// to the caller. The modifier changes sections through their undoable property objects.
template <typename T>
class SectionPropertyModifier : public SectionPropertyModifierBase {
 public:
  explicit SectionPropertyModifier(T newValue) : newValue_(std::move(newValue)) {}

  const T& NewValue() const { return newValue_; }
  void ModifySection(CustomSection* section, int32_t sectionIndex) override {
    ModifySection(section_property_modifiers_impl::AsSection(*section), sectionIndex);
  }
  virtual void ModifySection(Section& section, int32_t sectionIndex) = 0;
  virtual T GetSectionPropertyValue(const Section& section) const = 0;
  // Only merged modifiers merge; here the default value.
  virtual T ObtainMergedSectionsPropertyValue(const CustomDocumentModel&, int32_t, int32_t) const {
    return T();
  }

  // The common value of the sections of the range; empty when two of them differ.
  std::optional<T> ObtainSectionsPropertyValue(const CustomDocumentModel& documentModel,
                                               int32_t logPositionStart, int32_t length) const {
    using section_property_modifiers_impl::SectionAt;
    int32_t first = 0;
    int32_t last = 0;
    section_property_modifiers_impl::FindRangeSections(documentModel, logPositionStart, length,
                                                       first, last);
    T value = GetSectionPropertyValue(SectionAt(documentModel, first));
    for (int32_t i = first + 1; i <= last; ++i)
      if (!(GetSectionPropertyValue(SectionAt(documentModel, i)) == value)) return std::nullopt;
    return value;
  }

 private:
  T newValue_;
};

template <typename T>
class MergedSectionPropertyModifier : public SectionPropertyModifier<T> {
 public:
  using SectionPropertyModifier<T>::SectionPropertyModifier;
  virtual T Merge(const T& leftValue, const T& rightValue) const = 0;

  // The first section's value merged with every further one's; the caller owns it.
  T ObtainMergedSectionsPropertyValue(const CustomDocumentModel& documentModel,
                                      int32_t logPositionStart, int32_t length) const override {
    using section_property_modifiers_impl::SectionAt;
    int32_t first = 0;
    int32_t last = 0;
    section_property_modifiers_impl::FindRangeSections(documentModel, logPositionStart, length,
                                                       first, last);
    T result = this->GetSectionPropertyValue(SectionAt(documentModel, first));
    for (int32_t i = first + 1; i <= last; ++i)
      result = Merge(result, this->GetSectionPropertyValue(SectionAt(documentModel, i)));
    return result;
  }
};

// Sets the landscape flag and, when it changes, swaps the page's width and height; the
// margins stay.
class SectionPageOrientationLandscapeModifier : public SectionPropertyModifier<bool> {
 public:
  using SectionPropertyModifier::ModifySection;
  using SectionPropertyModifier::SectionPropertyModifier;
  void ModifySection(Section& section, int32_t sectionIndex) override;
  bool GetSectionPropertyValue(const Section& section) const override;
};

// The restart kind of line numbering, or this value for line numbering off (step 0).
inline constexpr auto kLineNumberingRestartOff = static_cast<RichTextLineNumberingRestart>(255);

class SectionLineNumberingStepAndRestartModifier
    : public SectionPropertyModifier<RichTextLineNumberingRestart> {
 public:
  using SectionPropertyModifier::ModifySection;
  using SectionPropertyModifier::SectionPropertyModifier;
  void ModifySection(Section& section, int32_t sectionIndex) override;
  RichTextLineNumberingRestart GetSectionPropertyValue(const Section& section) const override;
};

// The whole line numbering value in one undoable change; the merge over a range is the last
// section's value. Keeps its own copy of the value.
class SectionLineNumberingModifier
    : public MergedSectionPropertyModifier<std::unique_ptr<LineNumberingInfo>> {
 public:
  explicit SectionLineNumberingModifier(const LineNumberingInfo& newValue);
  // Only the fields in which the new value differs from the shown one (the value a dialog
  // was opened with) are written: each section keeps its other values.
  SectionLineNumberingModifier(const LineNumberingInfo& newValue,
                               const LineNumberingInfo& shownValue);
  using MergedSectionPropertyModifier::ModifySection;
  void ModifySection(Section& section, int32_t sectionIndex) override;
  std::unique_ptr<LineNumberingInfo> GetSectionPropertyValue(const Section& section) const override;
  std::unique_ptr<LineNumberingInfo> Merge(
      const std::unique_ptr<LineNumberingInfo>& leftValue,
      const std::unique_ptr<LineNumberingInfo>& rightValue) const override;

 private:
  std::unique_ptr<LineNumberingInfo> shownValue_;
};

// The page setup dialog's value: every field that is given is written (an empty one stays
// as it is); turning the page turns its margins a quarter: to landscape the old top margin
// becomes the left one, the bottom the right, the right the top and the left the bottom,
// and back. Sizes and margins given explicitly win over the turned ones. Keeps its own copy.
class SectionPageSetupModifier
    : public MergedSectionPropertyModifier<std::unique_ptr<PageSetupInfo>> {
 public:
  explicit SectionPageSetupModifier(const PageSetupInfo& newValue);
  using MergedSectionPropertyModifier::ModifySection;
  void ModifySection(Section& section, int32_t sectionIndex) override;
  virtual void ChangeOrientation(Section& section, bool landscape);
  std::unique_ptr<PageSetupInfo> GetSectionPropertyValue(const Section& section) const override;
  std::unique_ptr<PageSetupInfo> Merge(
      const std::unique_ptr<PageSetupInfo>& leftValue,
      const std::unique_ptr<PageSetupInfo>& rightValue) const override;
};

// The columns dialog's value: equal widths with a spacing, or a list of columns with
// their widths and spacings; an empty field stays as it is. Keeps its own copy.
class SectionColumnsSetupModifier
    : public MergedSectionPropertyModifier<std::unique_ptr<ColumnsInfoUI>> {
 public:
  explicit SectionColumnsSetupModifier(const ColumnsInfoUI& newValue);
  using MergedSectionPropertyModifier::ModifySection;
  void ModifySection(Section& section, int32_t sectionIndex) override;
  std::unique_ptr<ColumnsInfoUI> GetSectionPropertyValue(const Section& section) const override;
  std::unique_ptr<ColumnsInfoUI> Merge(
      const std::unique_ptr<ColumnsInfoUI>& leftValue,
      const std::unique_ptr<ColumnsInfoUI>& rightValue) const override;
};

}  // namespace qv::wp
