// The old (per-paragraph, \pn) numbering records the input position carries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

// One \pn description: the texts around the number and the level's settings.
class RtfOldListLevelInfo {
 public:
  bool IncludeInformationFromPreviousLevel = false;
  int32_t Indent = 0;
  bool SkipNumbering = false;
  core::String TextAfter;
  core::String TextBefore;

  void CopyFrom(const RtfOldListLevelInfo& source);
  std::unique_ptr<RtfOldListLevelInfo> Clone() const;
};

// The \pnseclvl descriptions by level number; owns them.
class RtfOldListLevelInfoCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Appends fresh descriptions until the index exists.
  RtfOldListLevelInfo& GetItem(int32_t index);
  void CopyFrom(const RtfOldListLevelInfoCollection& source);
  std::unique_ptr<RtfOldListLevelInfoCollection> Clone() const;

 private:
  std::vector<std::unique_ptr<RtfOldListLevelInfo>> items_;
};

}  // namespace qv::wp
