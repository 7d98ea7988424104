// The base of every project model object: nested updates with one change notification at
// the end of the outermost one, reset to defaults with its handlers, and copying from an
// object of the same kind. Objects are made with CreateObject, which resets them once
// they are fully built.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/event.h"
#include "project/model/types.h"

namespace qv::prj {

class GanttControlPersistent;

// A counter raised by every change of any model object (and by list changes that notify
// nobody), so derived data cached beside the model (a calendar's day index) can tell when
// it must be rebuilt.
namespace detail {
inline uint64_t modelGeneration = 1;

template <class T>
class Constructed;
}  // namespace detail

inline uint64_t ModelGeneration() {
  return detail::modelGeneration;
}
inline void TouchModel() {
  ++detail::modelGeneration;
}

// Makes a model object and runs its after-construction step (reset without a change
// notification) once the whole object exists, so the most derived reset applies.
template <class T, class... Args>
std::unique_ptr<T> CreateObject(Args&&... args) {
  return std::make_unique<detail::Constructed<T>>(std::forward<Args>(args)...);
}

class GanttControlPersistent {
 public:
  using NotifyEvent = core::Event<GanttControlPersistent*>;

  GanttControlPersistent(const GanttControlPersistent&) = delete;
  GanttControlPersistent& operator=(const GanttControlPersistent&) = delete;
  virtual ~GanttControlPersistent();

  void BeginUpdate() { ++lockCount_; }
  // Ends one level and notifies unless an outer level is still open.
  void EndUpdate();
  // Ends one level without notifying.
  void CancelUpdate() { --lockCount_; }
  // The change notification that setters raise: passed on unless updating.
  void Changed();
  virtual bool IsLocked() const { return lockCount_ > 0; }

  // Before-reset handlers, DoReset, after-reset handlers, inside one update.
  void Reset();
  // Null resets; otherwise copies the source's content inside one update. Every class
  // copies only from a source of its own class.
  void Assign(const GanttControlPersistent* source);

  NotifyEvent& AfterResetHandlers();
  NotifyEvent& BeforeResetHandlers();

 protected:
  GanttControlPersistent() = default;

  // The copy step: a class checks the source's class, copies its own fields, then calls
  // the inherited step.
  virtual void AssignContent(const GanttControlPersistent& source);
  // The change notification proper.
  virtual void PropagateChange() = 0;
  // Puts the object's own fields back to their defaults.
  virtual void DoReset() = 0;
  // Runs once the after-construction reset is done (and notified nobody).
  virtual void AfterConstructed() {}

  // Setter rules. An assigned field: nothing when equal and assigned, else assign, store
  // and notify. A field without a bit: store and notify when it differs.
  template <class Set, class E, class T, class V>
  void SetAssigned(Set& set, E bit, T& field, V&& value) {
    if (set.Contains(bit) && field == value) return;
    set.Include(bit);
    field = std::forward<V>(value);
    Changed();
  }
  template <class Set, class E>
  void SetAssignedReal(Set& set, E bit, double& field, double value) {
    if (set.Contains(bit) && SameValue(field, value)) return;
    set.Include(bit);
    field = value;
    Changed();
  }
  template <class T, class V>
  void SetPlain(T& field, V&& value) {
    if (field == value) return;
    field = std::forward<V>(value);
    Changed();
  }
  // Clears an assigned bit (the value stays) and notifies; nothing when it is clear.
  template <class Set, class E>
  void ResetAssigned(Set& set, E bit) {
    if (!set.Contains(bit)) return;
    set.Exclude(bit);
    Changed();
  }

 private:
  template <class T>
  friend class detail::Constructed;

  void AfterConstruction();

  int32_t lockCount_ = 0;
  // Created on first use: most objects never get a reset handler.
  std::unique_ptr<NotifyEvent> afterResetHandlers_;
  std::unique_ptr<NotifyEvent> beforeResetHandlers_;
};

namespace detail {
template <class T>
class Constructed final : public T {
 public:
  template <class... Args>
  explicit Constructed(Args&&... args) : T(std::forward<Args>(args)...) {
    this->AfterConstruction();
  }
};
}  // namespace detail

}  // namespace qv::prj
