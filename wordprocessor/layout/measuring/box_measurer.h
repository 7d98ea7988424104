// The layout's measurer: boxes of runs, marks, spaces and tabs sized in layout units, text
// shaped with kerning and ligatures and kept in the text view cache, the characters of a
// string as rectangles, and the cut of a box to a width.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/layout/measuring/text_view_info_cache.h"
#include "wordprocessor/model/base/layout_interfaces.h"

namespace qv::wp {

class CustomDocumentModel;
class FontInfo;

// Measures the boxes of its story (the document's main story unless set). Measuring runs on
// one thread at a time; the text view cache may be read from others.
class GdiBoxMeasurer : public BoxMeasurer, public IObjectMeasurer {
 public:
  explicit GdiBoxMeasurer(CustomDocumentModel* documentModel);
  ~GdiBoxMeasurer() override;

  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  wp::TextViewInfoCache& TextViewInfoCache() { return cache_; }

  // The cached measurement of the string in the font, made on first use.
  const TextViewInfo& GetTextViewInfo(core::StringView text, const FontInfo& fontInfo);
  core::Size MeasureText(core::StringView text, const FontInfo& fontInfo) {
    return GetTextViewInfo(text, fontInfo).Size;
  }
  // A measurement made afresh, not kept.
  TextViewInfo CreateTextViewInfo(core::StringView text, const FontInfo& fontInfo) const;
  // One rectangle per UTF-16 unit inside `bounds`: characters of one ligature share the
  // width of the cluster.
  std::vector<core::Rect> MeasureCharactersBounds(core::StringView text, const FontInfo& fontInfo,
                                                  const core::Rect& bounds);
  // How many leading units fit into the width.
  int32_t FindLengthToFit(core::StringView text, const FontInfo& fontInfo, int32_t maxWidth);

  // The run at the box's start measures itself through this measurer.
  void MeasureText(BoxInfo& boxInfo) override;
  void MeasureText(BoxInfo& boxInfo, core::StringView text, const FontInfo& fontInfo) override;
  core::Size MeasureRectangularObject(IRectangularObject& object) override;
  bool TryAdjustEndPositionToFit(BoxInfo& boxInfo, core::StringView text, const FontInfo& fontInfo,
                                 int32_t maxWidth) override;
  bool TryAdjustEndPositionToFit(BoxInfo& boxInfo, int32_t maxWidth);
  void BeginTextMeasure() {}
  void EndTextMeasure() {}

  // Marks and spaces, from the box info's font.
  void MeasureParagraphMark(BoxInfo& boxInfo);
  void MeasureSectionMark(BoxInfo& boxInfo);
  void MeasureLineBreakMark(BoxInfo& boxInfo);
  void MeasurePageBreakMark(BoxInfo& boxInfo);
  void MeasureColumnBreakMark(BoxInfo& boxInfo);
  void MeasureSingleSpace(BoxInfo& boxInfo);
  void MeasureSpaces(BoxInfo& boxInfo);
  void MeasureTab(BoxInfo& boxInfo);
  // The hyphen after the character at `position`, in that character's font, not cached.
  void MeasureHyphen(FormatterPosition position, BoxInfo& hyphenBoxInfo);
  // The document's layout unit changed: every measurement is dropped.
  void OnLayoutUnitChanged() { cache_.Clear(); }
  // Cuts the paragraph into measured boxes in its box cache (the character formatter).
  void FormatParagraphBoxes(SimpleParagraph& paragraph) override;

 private:
  CustomDocumentModel* documentModel_;
  wp::TextViewInfoCache cache_;
};

}  // namespace qv::wp
