// The background layouts over one document model, and holding them all: the work that reads
// or lays out the whole document outside a batch (a save, an export, printing, a mail merge,
// a print layout of the same paragraphs) runs with every worker over the model held.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace qv::wp {

class CustomDocumentModel;

// Each layout with a worker thread over the model (an editor view, a document server laying
// out automatically) registers how it is held. Thread-safe.
class DocumentLayoutWorkers {
 public:
  using Token = uint64_t;
  // `hold` holds the worker between two units of work and answers whether it did (a
  // layout is held only from its own user-interface thread, never from a worker); `release`
  // lets it go after a hold that did.
  Token Add(std::function<bool()> hold, std::function<void()> release);
  void Remove(Token token);

  // Holds every registered worker, in the order they came; the ones held are released in
  // the opposite order.
  std::vector<Token> HoldAll();
  void ReleaseAll(const std::vector<Token>& held);

 private:
  struct Worker {
    Token Id;
    std::function<bool()> Hold;
    std::function<void()> Release;
  };
  std::mutex mutex_;
  std::vector<Worker> workers_;
  Token next_ = 0;
};

// Holds every worker over the model for its scope.
class DocumentLayoutHold {
 public:
  explicit DocumentLayoutHold(CustomDocumentModel& model);
  ~DocumentLayoutHold();
  DocumentLayoutHold(const DocumentLayoutHold&) = delete;
  DocumentLayoutHold& operator=(const DocumentLayoutHold&) = delete;

 private:
  DocumentLayoutWorkers& workers_;
  std::vector<DocumentLayoutWorkers::Token> held_;
};

}  // namespace qv::wp
