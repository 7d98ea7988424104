/*
 * Hands out the numbers by which the RTF body refers to fonts, colours and users. A lookup appends
 * an entry on first sight and returns the position it already has after that, so numbers already
 * written into the body stay valid while the lists grow. The lists are written out later in the
 * same order, so they must not be sorted or pruned.
 */
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"

#include <cmath>

#include "platform/text/case_mapping.h"
#include "wordprocessor/formats/rtf/common/rtf_range_permission_groups.h"
#include "wordprocessor/model/story/bookmarks.h"

namespace qv::wp {

RtfExportHelper::RtfExportHelper() {
  // The name cache is still empty here, so the default font is appended as number 0.
  defaultFontIndex_ = GetFontNameIndex(kDefaultFontName);
  // Slot 0 is taken by the automatic colour, so the first real colour gets 1.
  colors_.push_back(0);
}

int32_t RtfExportHelper::GetFontNameIndex(core::StringView fontName) {
  if (fontName.empty()) return defaultFontIndex_;
  // Run after run names the same font: the name asked last is answered without folding it.
  if (lastFontIndex_ >= 0 && fontName == lastFontName_) return lastFontIndex_;
  auto [it, inserted] = fontIndexes_.try_emplace(platform::text::FoldCase(fontName),
                                                 static_cast<int32_t>(fontNames_.size()));
  // The first spelling seen is the one kept; "ARIAL" after "Arial" shares its number.
  if (inserted) fontNames_.emplace_back(fontName);
  lastFontName_.assign(fontName);
  lastFontIndex_ = it->second;
  return it->second;
}

int32_t RtfExportHelper::GetColorIndex(AlphaColor color) {
  if (color == 0 || color == 0x00FFFFFF) return 0;
  auto [it, inserted] = colorIndexes_.try_emplace(color, static_cast<int32_t>(colors_.size()));
  if (inserted) colors_.push_back(color);
  return it->second;
}

int32_t RtfExportHelper::AddUser(core::StringView userName) {
  auto [it, inserted] = userIndexes_.try_emplace(platform::text::FoldCase(userName),
                                                 static_cast<int32_t>(users_.size()));
  if (inserted) users_.emplace_back(userName);
  return it->second;
}

int32_t RtfExportHelper::GetUserIndex(const RangePermission& permission) const {
  auto it = userIndexes_.find(platform::text::FoldCase(permission.UserName()));
  // Listed users count from 1, which leaves 0 for neither a user nor a group.
  if (it != userIndexes_.end()) return it->second + 1;
  const int32_t group = RangePermissionGroupNames::GetGroupId(permission.Group());
  return group >= 0 ? group : 0;
}

AlphaColor RtfExportHelper::BlendWithWhite(AlphaColor color) {
  const uint32_t alpha = color >> 24;
  if (alpha == 255) return color;
  const double a = alpha / 255.0;
  auto blend = [a](uint32_t c) {
    // Black at alpha 128 gives 255 * (1 - 128/255) = 127 in each channel, so 0x80000000 becomes
    // 0xFF7F7F7F.
    return static_cast<uint32_t>(std::lrint(c * a + 255.0 * (1.0 - a))) & 0xFF;
  };
  return 0xFF000000u | (blend((color >> 16) & 0xFF) << 16) | (blend((color >> 8) & 0xFF) << 8) |
         blend(color & 0xFF);
}

}  // namespace qv::wp
