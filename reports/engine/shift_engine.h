// The shift engine: which objects of a container move, and how far, when objects above them
// grow or shrink. Each container gets one structure per run, built from the design
// positions of its objects: a dependency tree (an object hangs below the objects directly
// above it) or a list ordered by top.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "reports/model/tree/component_interfaces.h"

namespace qv::report {

class ReportComponent;
class ObjectShiftEngine;

// One object of a shift structure. The object's shift pointer points back at the item;
// the object's destruction makes the item forget it.
class ShiftItem : public IShiftObject {
 public:
  explicit ShiftItem(ReportComponent* object);
  virtual ~ShiftItem();
  ShiftItem(const ShiftItem&) = delete;
  ShiftItem& operator=(const ShiftItem&) = delete;

  void ForgetComponent(ReportComponent* component) override;
  ReportComponent* ReportObject() const { return object_; }
  // Items this one hangs below, and those that hang below it (not owned).
  const std::vector<ShiftItem*>& Parents() const { return parents_; }
  const std::vector<ShiftItem*>& ShiftChildren() const { return children_; }
  // `item` hangs below this one.
  void AddExist(ShiftItem* item);

  long double Top() const;
  void SetTop(long double value);
  long double Height() const;
  void SetHeight(long double value);
  long double Left() const;
  long double Width() const;
  // The top and height, once, for RestoreState.
  void SaveState();
  // Back to the saved top and height (a stretchable object also drops its content
  // scaling); nothing without a saved state.
  void RestoreState();

  long double ShiftAmount = 0;  // the object's own height change in this row
  long double ShiftedTo = 0;    // how far it has moved in this row
  long double MinDist = 0;      // the lowest bottom of the parents that pushed it
  bool Shifted = false;

 private:
  ReportComponent* object_;
  std::vector<ShiftItem*> parents_;
  std::vector<ShiftItem*> children_;
  struct SavedState {
    long double Height, Top;
  };
  std::optional<SavedState> stored_;
};

// The shift structure of one container: a tree under a root item, or a list ordered by
// top. The container's shift pointer points at it, so the container's destruction puts
// it into the engine's destroy queue. Owns its items.
class ShiftStructure : public IShiftObject {
 public:
  ShiftStructure(ObjectShiftEngine& engine, ReportComponent* container, bool linear);
  virtual ~ShiftStructure();
  ShiftStructure(const ShiftStructure&) = delete;
  ShiftStructure& operator=(const ShiftStructure&) = delete;

  void ForgetComponent(ReportComponent* component) override;
  ReportComponent* Container() const { return container_; }
  bool Linear() const { return linear_; }
  // Tree: the root first, then the items that hang below someone; list: by top.
  std::vector<std::unique_ptr<ShiftItem>>& Items() { return items_; }
  ShiftItem* Root() const { return linear_ || items_.empty() ? nullptr : items_.front().get(); }

 private:
  ObjectShiftEngine& engine_;
  ReportComponent* container_;
  bool linear_;
  std::vector<std::unique_ptr<ShiftItem>> items_;
};

// The engine's shift engine (the band attribute of the same name is ShiftEngine).
class ObjectShiftEngine {
 public:
  ObjectShiftEngine();
  ~ObjectShiftEngine();
  ObjectShiftEngine(const ObjectShiftEngine&) = delete;
  ObjectShiftEngine& operator=(const ObjectShiftEngine&) = delete;

  // Frees every structure (the end of a run).
  void Clear();
  void ClearDestroyQueue();
  // Frees the container's structure, if any.
  void ClearContainer(ReportComponent* container);
  // A structure whose container is being destroyed, freed at the next preparation or shift.
  void ContainerToDestroyQueue(ShiftStructure* structure);

  // Builds the container's structure on its first print: a band's ShiftEngine attribute
  // picks the list or the tree (none for seDontShift); other containers get a tree.
  void PrepareShiftTree(ReportComponent* container);
  // Resets the object's row state with its own height change.
  void InitShiftAmount(ReportComponent* object, long double amount);
  // Moves the container's objects by the height changes set with InitShiftAmount.
  void ShiftObjects(ReportComponent* container);
  // The object shrank to `newHeight` while its content was scaled: the objects below move
  // up again as far as their other parents allow. Answers the object whose bottom is now
  // lowest among those it moved, or null without a structure.
  ReportComponent* ReShiftNodeUP(ReportComponent* container, ReportComponent* object,
                                 long double newHeight);
  // Every item of the container's structure back to its saved state.
  void RestoreState(ReportComponent* container);
  // The container's structure, or null.
  ShiftStructure* StructureOf(ReportComponent* container) const;

 private:
  void BuildTree(ShiftStructure& structure, std::vector<std::unique_ptr<ShiftItem>>& sorted);
  void ShiftTreeNode(ShiftItem* node, long double x);
  void ShiftLinear(ShiftStructure& structure);
  ReportComponent* ReShiftTreeNode(ShiftItem* item, long double x, bool shrinking,
                                   long double newHeight);
  ReportComponent* ReShiftLinear(ShiftStructure& structure, ReportComponent* object,
                                 long double newHeight);

  std::vector<std::unique_ptr<ShiftStructure>> containers_;
  std::vector<std::unique_ptr<ShiftStructure>> destroyQueue_;
};

}  // namespace qv::report
