// The layout workers of a model.
#include "wordprocessor/model/base/document_layout_hold.h"

#include <algorithm>

#include "wordprocessor/model/base/document_model.h"

namespace qv::wp {

// Keeps the registered layout workers in a list guarded by a mutex and stops them together for the
// lifetime of a DocumentLayoutHold. The constructor calls HoldAll and keeps the tokens of the
// workers that agreed to stop; the destructor hands just those to ReleaseAll. Both walk a copy of
// the list, so no callback runs under the mutex.
DocumentLayoutWorkers::Token DocumentLayoutWorkers::Add(std::function<bool()> hold,
                                                        std::function<void()> release) {
  std::lock_guard lock(mutex_);
  workers_.push_back({++next_, std::move(hold), std::move(release)});
  return next_;
}

void DocumentLayoutWorkers::Remove(Token token) {
  std::lock_guard lock(mutex_);
  std::erase_if(workers_, [token](const Worker& w) { return w.Id == token; });
}

std::vector<DocumentLayoutWorkers::Token> DocumentLayoutWorkers::HoldAll() {
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers = workers_;
  }
  // The workers are held outside the lock: holding waits for a unit of work.
  std::vector<Token> held;
  try {
    for (const Worker& w : workers)
      if (w.Hold()) held.push_back(w.Id);
  } catch (...) {
    // A throw leaves the caller without tokens, so the workers held so far are let go here before
    // the exception passes on.
    ReleaseAll(held);
    throw;
  }
  return held;
}

void DocumentLayoutWorkers::ReleaseAll(const std::vector<Token>& held) {
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers = workers_;
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it)
    for (const Worker& w : workers)
      if (w.Id == *it) w.Release();
}

DocumentLayoutHold::DocumentLayoutHold(CustomDocumentModel& model)
    : workers_(model.LayoutWorkers()), held_(workers_.HoldAll()) {}

DocumentLayoutHold::~DocumentLayoutHold() {
  workers_.ReleaseAll(held_);
}

}  // namespace qv::wp
