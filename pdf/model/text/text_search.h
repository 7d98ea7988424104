// Finding text in a document's recognized words: the next or previous match from a kept
// position, cycling through the pages (sequential search), or every match at once for
// highlighting (continuous search). One page's recognized content is held at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/document.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

enum class PDFDocumentTextSearchDirection : uint8_t { tsdForward, tsdBackward };
enum class PDFDocumentTextSearchStatus : uint8_t { tssFound, tssNotFound, tssFinished };

struct PDFDocumentTextSearchOptions {
  bool CaseSensitive = false;
  PDFDocumentTextSearchDirection Direction = PDFDocumentTextSearchDirection::tsdForward;
  bool WholeWords = false;
  static PDFDocumentTextSearchOptions Default() { return {}; }
};

struct PDFDocumentTextSearchResult {
  PDFPageTextRange Range;
  PDFDocumentTextSearchStatus Status = PDFDocumentTextSearchStatus::tssNotFound;
};

class PDFRecognitionAhead;

class PDFDocumentSequentialTextSearch {
 public:
  PDFDocumentSequentialTextSearch();
  virtual ~PDFDocumentSequentialTextSearch();
  PDFDocumentSequentialTextSearch(const PDFDocumentSequentialTextSearch&) = delete;
  PDFDocumentSequentialTextSearch& operator=(const PDFDocumentSequentialTextSearch&) = delete;

  // The next match of `text` from the kept position; a new query or new case or whole-word
  // options start over at page `pageIndex`. A page busy in another thread is waited for.
  // Once the search has gone past a page, the pages ahead of it are recognized on worker
  // threads, each under its page lock, while it tests the current one; none of that work
  // outlives the call.
  PDFDocumentTextSearchResult Find(PDFDocument* document, core::StringView text,
                                   const PDFDocumentTextSearchOptions& options, int32_t pageIndex);
  // Forgets the query and position and releases the held page (the document is cleared).
  void Clear();
  // The next search must start over (the document changed).
  void Abort() { aborted_ = true; }
  bool Completed() const { return completed_; }

  // The text split at spaces, tabs and delimiters (which stay at the end of their word),
  // each CJK character a word of its own.
  static std::vector<core::String> SplitWords(core::StringView text);

  std::function<void()> OnComplete;
  PDFDocumentTextSearchProgressEvent OnProgress;

 protected:
  virtual PDFDocumentTextSearchResult GetResult() const { return lastSearchResult_; }
  virtual void Restart();
  virtual void DirectionChanged();
  virtual void Reset();
  virtual void DoFind();
  virtual void SetResult(const PDFDocumentTextSearchResult& result) { lastSearchResult_ = result; }

  // Steps to the next match and stores it with SetResult; false when the pass is over.
  bool FindNext();
  void SetCompleted(bool completed);
  bool Forward() const { return options_.Direction == PDFDocumentTextSearchDirection::tsdForward; }
  PDFDocumentTextSearchResult EndResult() const;
  void ResetProcessedPages() { processedPages_.assign(processedPages_.size(), false); }
  void ReportProgress();

  bool completed_ = false;
  bool hasResults_ = false;
  bool searchStart_ = true;
  int32_t pageIndex_ = 0;
  PDFDocumentTextSearchResult lastSearchResult_;

 private:
  void MoveNext();
  // Loads the page; `step` (+1 or -1) is the way the search goes on from it.
  void LoadPage(int32_t pageIndex, int32_t step);
  // Asks the workers for the pages after `from` in the direction of `step`.
  void ScheduleAhead(int32_t from, int32_t step);
  void ReleasePage();
  void PageProcessed();
  bool TestAt(int32_t wordIndex);
  core::String PageText(int32_t wordIndex, int32_t count) const;
  core::String Normalize(core::StringView text) const;
  // The split and normalised first word of the page word at `index`, computed once.
  const core::String* SingleWordKey(int32_t index);

  bool aborted_ = false;
  PDFDocument* document_ = nullptr;
  int32_t wordIndex_ = -1;
  int32_t startPageIndex_ = 0;
  int32_t startWordIndex_ = -1;
  int32_t recognizedContentPageIndex_ = -1;
  Ref<PDFRecognizedContent> content_;
  std::unique_ptr<PDFRecognitionAhead> ahead_;
  // Pages loaded since the current Find began.
  int32_t pagesLoaded_ = 0;
  const PDFTextWordList* pageWords_ = nullptr;
  std::vector<core::String> singleWordKeys_;
  std::vector<bool> singleWordKnown_;
  std::vector<bool> processedPages_;
  int32_t processedCount_ = 0;
  int32_t foundFirst_ = -1;
  int32_t foundLast_ = -1;
  // Where the match starts in the first word and ends in the last, in the words'
  // characters; -1 for the whole word.
  int32_t foundStartOffset_ = -1;
  int32_t foundEndOffset_ = -1;
  PDFDocumentTextSearchOptions options_;
  core::String searchString_;
  std::vector<core::String> searchWords_;
};

class PDFDocumentContinuousTextSearch : public PDFDocumentSequentialTextSearch {
 public:
  // The ranges of every match, in list order.
  PDFPageTextRanges FoundRanges() const;

 protected:
  PDFDocumentTextSearchResult GetResult() const override;
  void Restart() override {}
  void DirectionChanged() override;
  void Reset() override;
  void DoFind() override;
  void SetResult(const PDFDocumentTextSearchResult& result) override {
    searchResultList_.push_back(result);
  }

 private:
  int32_t currentResultIndex_ = -1;
  int32_t notFoundRecordIndex_ = -1;
  std::vector<PDFDocumentTextSearchResult> searchResultList_;
};

}  // namespace qv::pdf
