#include "pdf/model/text/recognition_ahead.h"

#include <algorithm>
#include <atomic>

#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognized_text.h"
#include "platform/threading/parallel_visit.h"
#include "platform/threading/task_group.h"

namespace qv::pdf {

// Shared by a page's entry and its task (outside an anonymous namespace: the entry, a
// member of a named class, holds it).
struct RecognitionAheadSlot {
  std::atomic<bool> cancelled{false};
  // Written by the task before its group ends; null when it was cancelled or failed.
  Ref<PDFRecognizedContent> content;
  std::vector<core::String> extra;
};

struct PDFRecognitionAhead::Entry {
  int32_t pageIndex = 0;
  std::shared_ptr<RecognitionAheadSlot> slot = std::make_shared<RecognitionAheadSlot>();
  std::unique_ptr<platform::threading::TaskGroup> group =
      std::make_unique<platform::threading::TaskGroup>();
  // A task not yet started returns at once; one running is waited for.
  ~Entry() {
    slot->cancelled = true;
    group = nullptr;
  }
};

Ref<PDFRecognizedContent> RecognizePageText(PDFPage& page) {
  return page.RecognizeAndPackData({PDFRecognitionObject::rmText});
}

PDFRecognitionAhead::PDFRecognitionAhead() = default;

PDFRecognitionAhead::~PDFRecognitionAhead() {
  Clear();
  releases_ = nullptr;
}

void PDFRecognitionAhead::Release(Ref<PDFRecognizedContent> content) {
  if (!content || !platform::threading::MultithreadingAllowed()) return;
  if (!releases_) releases_ = std::make_unique<platform::threading::TaskGroup>();
  releases_->Add([content = std::move(content)]() mutable { content = nullptr; });
  releases_->Run();
}

void PDFRecognitionAhead::Clear() {
  entries_.clear();
}

void PDFRecognitionAhead::Schedule(const PDFPageList& pages, std::span<const int32_t> pageIndexes,
                                   const Extra& extra) {
  std::erase_if(entries_, [&](const auto& entry) {
    return std::find(pageIndexes.begin(), pageIndexes.end(), entry->pageIndex) == pageIndexes.end();
  });
  if (!platform::threading::MultithreadingAllowed()) return;
  for (const int32_t pageIndex : pageIndexes) {
    if (pageIndex < 0 || pageIndex >= pages.Count() ||
        std::any_of(entries_.begin(), entries_.end(),
                    [&](const auto& entry) { return entry->pageIndex == pageIndex; }))
      continue;
    PDFPage* page = pages.GetPage(pageIndex);
    auto entry = std::make_unique<Entry>();
    entry->pageIndex = pageIndex;
    entry->group->Add([page, slot = entry->slot, extra] {
      if (slot->cancelled) return;
      try {
        Ref<PDFRecognizedContent> content = RecognizePageText(*page);
        if (extra) slot->extra = extra(*content, [&] { return slot->cancelled.load(); });
        slot->content = std::move(content);
      } catch (...) {
        // The reader recognizes the page itself and sees the error there.
      }
    });
    entry->group->Run();
    entries_.push_back(std::move(entry));
  }
}

Ref<PDFRecognizedContent> PDFRecognitionAhead::Take(int32_t pageIndex,
                                                    std::vector<core::String>* extra) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& entry) { return entry->pageIndex == pageIndex; });
  if (it == entries_.end()) return nullptr;
  (*it)->group->Wait();
  Ref<PDFRecognizedContent> content = std::move((*it)->slot->content);
  if (extra) *extra = std::move((*it)->slot->extra);
  entries_.erase(it);
  return content;
}

}  // namespace qv::pdf
