// The Table of Contents dialog's logic, without Qt: what the table is built from (headings,
// or the captions of one label), how many heading levels it lists, whether it uses the
// paragraphs' outline levels, shows page numbers (right-aligned or after the entry) and makes
// its entries links. It reads these from a TOC field's code and writes the code back; the
// switches it has no box for are kept as they were.
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::apps::docs {

class TableOfContentsDialog {
 public:
  explicit TableOfContentsDialog(const core::String& code);

  // The caption label the table lists ("Figure", "Table", "Equation" or another label the
  // code named); empty for headings.
  const core::String& CaptionLabel() const { return captionLabel_; }
  void SetCaptionLabel(const core::String& value) { captionLabel_ = core::Trim(value); }
  // The labels offered: headings (empty), the three standard ones, and the code's own.
  std::vector<core::String> CaptionLabels() const;
  // The deepest heading level listed, as typed (1 to 9).
  const core::String& LevelsText() const { return levelsText_; }
  void SetLevelsText(const core::String& value) { levelsText_ = core::Trim(value); }
  bool ShowPageNumbers() const { return showPageNumbers_; }
  void SetShowPageNumbers(bool value) { showPageNumbers_ = value; }
  bool RightAlignPageNumbers() const { return rightAlign_; }
  void SetRightAlignPageNumbers(bool value) { rightAlign_ = value; }
  bool UseHyperlinks() const { return hyperlinks_; }
  void SetUseHyperlinks(bool value) { hyperlinks_ = value; }
  bool UseOutlineLevels() const { return outlineLevels_; }
  void SetUseOutlineLevels(bool value) { outlineLevels_ = value; }

  // The code as the boxes stand (the levels as typed, when they are a number).
  core::String Code() const;
  bool Changed() const { return Code() != shownCode_; }
  // OK inserts the table even when nothing was changed; false with the message for levels
  // that are no whole number from 1 to 9, and the code is left as it was.
  bool Accept(core::String& code, core::String& message) const;

  // The entries the preview draws: the sample text, its level (1 for captions) and page.
  struct PreviewEntry {
    core::String Text;
    int32_t Level = 1;
    int32_t Page = 1;
  };
  std::vector<PreviewEntry> PreviewEntries() const;

  static constexpr int32_t kMaxLevels = 9;

 private:
  core::String shownCode_;
  core::String captionLabel_;
  core::String levelsText_ = u"9";
  int32_t firstLevel_ = 1;
  bool hadLevels_ = false;
  core::String shownLevels_;
  bool showPageNumbers_ = true;
  // The \n switch's levels, kept while page numbers stay hidden.
  core::String noPageNumberLevels_;
  bool rightAlign_ = true;
  // The \p switch's separator, kept while the numbers stay after the entry.
  core::String separator_ = u" ";
  bool hyperlinks_ = false;
  bool outlineLevels_ = false;
  // The switches without a box, as written.
  core::String others_;
};

}  // namespace qv::apps::docs
