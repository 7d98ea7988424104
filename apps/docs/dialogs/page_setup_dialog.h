// The Page Setup dialog's logic, without Qt: the selected sections' margins, orientation,
// paper size (a kind of the full paper list or a custom size), section start, headers and
// footers, and what it applies to; blank where the sections differ. Turning the page turns
// the margins and the paper as the page will be turned; picking a paper kind fills its
// sides; typing sides finds their kind. OK hands back only what the user changed.
#pragma once

#include <optional>
#include <vector>

#include "apps/docs/dialogs/dialog_field.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/sections/column_presets.h"

namespace qv::apps::docs {

// The page and its text area as the preview draws them, in a box of the size asked for.
struct PageSetupPreview {
  core::Rect Page;
  core::Rect Text;
};

class PageSetupDialog {
 public:
  // `unitsPerInch`: the document's model units in an inch.
  PageSetupDialog(const wp::PageSetupInfo& shown, float unitsPerInch);

  enum class Box : uint8_t { TopMargin, BottomMargin, LeftMargin, RightMargin, Width, Height };
  static constexpr int kBoxCount = 6;
  const core::String& Text(Box box) const { return texts_[static_cast<int>(box)]; }
  // Typing the paper's width or height finds the kind of that size (Custom for none).
  void SetText(Box box, const core::String& value);

  std::optional<bool> Landscape() const { return landscape_.Value(); }
  // Turns the margins a quarter and swaps the paper's sides, as the page will be turned.
  void SetLandscape(bool landscape);

  std::optional<wp::RichTextPaperKind> PaperKind() const { return paperKind_.Value(); }
  // A kind other than Custom fills the width and height with its sides in the orientation
  // (upright, and portrait chosen, when the sections' orientations differ).
  void SetPaperKind(wp::RichTextPaperKind kind);
  // The kinds the dialog offers: the full paper list, then Custom.
  static const std::vector<wp::RichTextPaperKind>& PaperKinds();
  // "A4 (8.27" x 11.69")", "Custom size".
  static core::String PaperKindCaption(wp::RichTextPaperKind kind);

  std::optional<wp::RichTextSectionStartType> SectionStart() const { return sectionStart_.Value(); }
  void SetSectionStart(wp::RichTextSectionStartType value) { sectionStart_.Set(value); }
  std::optional<bool> DifferentFirstPage() const { return firstPage_.Value(); }
  void SetDifferentFirstPage(bool value) { firstPage_.Set(value); }
  std::optional<bool> DifferentOddAndEvenPages() const { return oddEven_.Value(); }
  void SetDifferentOddAndEvenPages(bool value) { oddEven_.Set(value); }

  // The apply types offered, in the order shown.
  const std::vector<wp::SectionPropertiesApplyType>& ApplyTypes() const { return applyTypes_; }
  wp::SectionPropertiesApplyType ApplyType() const { return applyType_; }
  void SetApplyType(wp::SectionPropertiesApplyType value);
  static core::String ApplyTypeCaption(wp::SectionPropertiesApplyType type);

  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // The page in a box of the size, kept in its proportions, and the text area inside the
  // margins (a value that is blank or invalid takes Letter's size and one-inch margins).
  PageSetupPreview Preview(int32_t width, int32_t height) const;
  // OK: false with the message for invalid input; else `result` holds the apply type and
  // only the changed fields.
  bool Accept(wp::PageSetupInfo& result, core::String& message) const;

 private:
  std::optional<int32_t> BoxValue(Box box) const;
  bool BoxChanged(Box box) const;
  core::String CheckBox(Box box) const;
  std::optional<int32_t> ValueOrShown(Box box) const;
  void SetBox(Box box, std::optional<int32_t> value);
  void SetExact(Box box, int32_t value);
  int32_t TwipsToUnits(int32_t twips) const;

  float unitsPerInch_;
  core::String texts_[kBoxCount];
  // What each box would hold had the user typed nothing: the sections' value, turned with
  // the page.
  std::optional<int32_t> baseline_[kBoxCount];
  // The value the dialog itself last put in each box, unrounded.
  std::optional<int32_t> exact_[kBoxCount];
  DialogField<bool> landscape_;
  DialogField<wp::RichTextPaperKind> paperKind_;
  DialogField<wp::RichTextSectionStartType> sectionStart_;
  DialogField<bool> firstPage_;
  DialogField<bool> oddEven_;
  std::vector<wp::SectionPropertiesApplyType> applyTypes_;
  wp::SectionPropertiesApplyType applyType_;
};

}  // namespace qv::apps::docs
