// Pages' text recognized on worker threads ahead of a reader that goes through them one
// after another, each page under its lock as when the reader recognizes it itself.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/referenced_object.h"

namespace qv::platform::threading {
class TaskGroup;
}

namespace qv::pdf {

class PDFPage;
class PDFPageList;
class PDFRecognizedContent;

// The page's recognized text, waiting for a renderer that holds the page. When this
// recognition was what parsed the page's content, the parsed content is let go again, so
// that reading a whole document holds the content of the pages at work only.
Ref<PDFRecognizedContent> RecognizePageText(PDFPage& page);

class PDFRecognitionAhead {
 public:
  // Made on the worker from a page's recognized content, with the content (the search's
  // one-word keys); `cancelled` answers true when the result is no longer wanted.
  using Extra = std::function<std::vector<core::String>(PDFRecognizedContent& content,
                                                        const std::function<bool()>& cancelled)>;

  PDFRecognitionAhead();
  // Cancels what has not started and waits for what runs.
  ~PDFRecognitionAhead();
  PDFRecognitionAhead(const PDFRecognitionAhead&) = delete;
  PDFRecognitionAhead& operator=(const PDFRecognitionAhead&) = delete;

  // Keeps these pages asked for (those not yet asked for are handed to the workers in this
  // order) and lets go of the others. Nothing is asked for when multithreading is off.
  void Schedule(const PDFPageList& pages, std::span<const int32_t> pageIndexes,
                const Extra& extra = {});
  // The page's content, waiting for a worker still at it (or recognizing it here when no
  // worker took it yet), with what `extra` made of it; null when the page was not asked
  // for or its recognition failed (the reader then recognizes it and sees the error).
  Ref<PDFRecognizedContent> Take(int32_t pageIndex, std::vector<core::String>* extra = nullptr);
  // Lets go of content the reader is done with on a worker (freeing a page's words costs
  // about as much as reading its text); here when multithreading is off.
  void Release(Ref<PDFRecognizedContent> content);
  void Clear();

 private:
  struct Entry;
  std::deque<std::unique_ptr<Entry>> entries_;
  std::unique_ptr<platform::threading::TaskGroup> releases_;
};

}  // namespace qv::pdf
