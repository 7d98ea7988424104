// The sets of prepared pages a report holds: the main result (always the first) and
// further sets opened in tabs of the preview, one of them current.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::report {

class CustomPreviewPages;
class Report;

// Owns its prepared pages, made by the registered prepared-pages class. Never empty
// while a prepared-pages class is registered. Switching to a set points the report's
// engine, script objects and preview window at it, once the report holds this list.
class PreviewPagesList {
 public:
  explicit PreviewPagesList(Report* report);
  ~PreviewPagesList();
  PreviewPagesList(const PreviewPagesList&) = delete;
  PreviewPagesList& operator=(const PreviewPagesList&) = delete;

  // A new set appended (null without a registered prepared-pages class).
  CustomPreviewPages* Add();
  // Add, then make it current.
  CustomPreviewPages* AddAsCurrent();
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  CustomPreviewPages* Items(int32_t index) const { return list_[index].get(); }
  int32_t CurrentIndex() const { return currentIndex_; }
  CustomPreviewPages* Current() const;
  // Makes the set current, adopting it when it is not in the list.
  void SetCurrent(std::unique_ptr<CustomPreviewPages> pages);
  void SetCurrent(CustomPreviewPages* pages);
  CustomPreviewPages* Main() const { return list_.empty() ? nullptr : list_.front().get(); }
  // Moves the set to the front (adopting it when absent); the current set stays current.
  void SetMain(std::unique_ptr<CustomPreviewPages> pages);
  void SetMain(CustomPreviewPages* pages);
  // Nothing while one set is left; deleting the current set makes the last one current.
  void Delete(CustomPreviewPages* pages);
  void Delete(int32_t index);
  // Keeps only the first set, current.
  void Clear();

 private:
  int32_t IndexOf(const CustomPreviewPages* pages) const;
  void SwitchTo(int32_t index);

  Report* report_;
  std::vector<std::unique_ptr<CustomPreviewPages>> list_;
  int32_t currentIndex_ = 0;
};

}  // namespace qv::report
