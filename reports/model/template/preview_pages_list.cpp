// The report's list of prepared-page sets and the switching between them.
#include "reports/model/template/preview_pages_list.h"

#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report {

// Owns the prepared-page sets and keeps the index of the current one, correcting it as the list
// changes. SetCurrent, AddAsCurrent, Delete and Clear go through SwitchTo, which calls the report
// back so that its engine follows; SetMain only recomputes the index, since the same set stays
// current. The constructor sets the index directly: the report does not hold this list yet, so
// SwitchTo would do nothing.
PreviewPagesList::PreviewPagesList(Report* report) : report_(report) {
  Add();
  currentIndex_ = 0;
}

PreviewPagesList::~PreviewPagesList() = default;

CustomPreviewPages* PreviewPagesList::Add() {
  PreviewPagesFactory make = GetPreviewPagesFactory();
  if (!make || !report_) return nullptr;
  std::unique_ptr<CustomPreviewPages> pages = make(*report_);
  if (!pages) return nullptr;
  list_.push_back(std::move(pages));
  return list_.back().get();
}

CustomPreviewPages* PreviewPagesList::AddAsCurrent() {
  CustomPreviewPages* pages = Add();
  if (pages) SwitchTo(Count() - 1);
  return pages;
}

CustomPreviewPages* PreviewPagesList::Current() const {
  return currentIndex_ >= 0 && currentIndex_ < Count() ? list_[currentIndex_].get() : nullptr;
}

int32_t PreviewPagesList::IndexOf(const CustomPreviewPages* pages) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (list_[i].get() == pages) return i;
  return -1;
}

void PreviewPagesList::SwitchTo(int32_t index) {
  // A list the report does not hold leaves both the report and currentIndex_ untouched. Delete and
  // Clear rely on this: they set -1 first and, when it is still there afterwards, fill in the
  // index themselves.
  if (!report_ || report_->PreviewPagesListObject() != this) return;
  currentIndex_ = index;
  report_->PreviewPagesSwitched();
}

void PreviewPagesList::SetCurrent(CustomPreviewPages* pages) {
  if (!pages || pages == Current()) return;
  const int32_t index = IndexOf(pages);
  if (index >= 0) SwitchTo(index);
}

void PreviewPagesList::SetCurrent(std::unique_ptr<CustomPreviewPages> pages) {
  if (!pages) return;
  CustomPreviewPages* raw = pages.get();
  if (raw == Current()) {
    // list_ already owns this very object, so the argument must give it up or it would be freed
    // twice.
    pages.release();  // already held
    return;
  }
  int32_t index = IndexOf(raw);
  if (index < 0) {
    list_.push_back(std::move(pages));
    index = Count() - 1;
  } else {
    pages.release();
  }
  SwitchTo(index);
}

void PreviewPagesList::SetMain(CustomPreviewPages* pages) {
  const int32_t index = IndexOf(pages);
  // Covers both a set that is not in the list (-1) and one that is already first (0).
  if (index <= 0) return;
  CustomPreviewPages* current = Current();
  std::unique_ptr<CustomPreviewPages> moved = std::move(list_[index]);
  list_.erase(list_.begin() + index);
  list_.insert(list_.begin(), std::move(moved));
  // Found again by address: with A, B, C and B current, moving C to the front gives C, A, B and
  // the index goes from 1 to 2.
  currentIndex_ = IndexOf(current);
}

void PreviewPagesList::SetMain(std::unique_ptr<CustomPreviewPages> pages) {
  if (!pages) return;
  CustomPreviewPages* raw = pages.get();
  if (IndexOf(raw) >= 0) {
    pages.release();
    SetMain(raw);
    return;
  }
  CustomPreviewPages* current = Current();
  list_.insert(list_.begin(), std::move(pages));
  currentIndex_ = current ? IndexOf(current) : 0;
}

void PreviewPagesList::Delete(int32_t index) {
  if (Count() <= 1 || index < 0 || index >= Count()) return;
  const bool wasCurrent = index == currentIndex_;
  CustomPreviewPages* current = Current();
  list_.erase(list_.begin() + index);
  if (wasCurrent) {
    currentIndex_ = -1;
    SwitchTo(Count() - 1);
    if (currentIndex_ < 0) currentIndex_ = Count() - 1;
  } else {
    // The current set stays current.
    currentIndex_ = IndexOf(current);
  }
}

void PreviewPagesList::Delete(CustomPreviewPages* pages) {
  Delete(IndexOf(pages));
}

void PreviewPagesList::Clear() {
  if (Count() > 1) list_.erase(list_.begin() + 1, list_.end());
  currentIndex_ = -1;
  SwitchTo(0);
  if (currentIndex_ < 0) currentIndex_ = 0;
}

}  // namespace qv::report
