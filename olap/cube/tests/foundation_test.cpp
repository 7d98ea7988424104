// The engine's tree, change alerts, components with listeners, and errors.
#include <gtest/gtest.h>

#include <vector>

#include "olap/cube/change_alerts.h"
#include "olap/cube/component.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/tree.h"

namespace qv::olap {
namespace {

TEST(OlapTree, AddInsertFindAndTraverse) {
  Tree tree;
  // A null parent means the top level; with a parent, the new node goes after its last child.
  TreeNode* a = tree.AddChild(nullptr);
  EXPECT_EQ(tree.First(), a);
  TreeNode* b = tree.AddChild(nullptr);
  TreeNode* a1 = tree.AddChild(a);
  TreeNode* a2 = tree.AddChild(a);
  // Before the first child, after the last, and in the middle.
  TreeNode* a0 = tree.InsertNode(a1, true);
  TreeNode* a3 = tree.InsertNode(a2, false);
  TreeNode* mid = tree.InsertNode(a1, false);
  // Inserting before the first or after the last child must also move the parent's end pointers,
  // which the middle insert leaves alone.
  EXPECT_EQ(a->FirstChild, a0);
  EXPECT_EQ(a->LastChild, a3);
  std::vector<TreeNode*> walk;
  for (TreeNode* n = a->FirstChild; n; n = n->NextSibling) walk.push_back(n);
  EXPECT_EQ(walk, (std::vector<TreeNode*>{a0, a1, mid, a2, a3}));
  int tag = 0;
  // Data is an opaque pointer. Counting up from one address gives the seven nodes different
  // values, and the test uses them for comparison alone.
  for (TreeNode* n : {a, a0, a1, mid, a2, a3, b}) n->Data = &walk + tag++;
  EXPECT_EQ(tree.FindByData(a3->Data), a3);
  EXPECT_EQ(tree.FindByData(b->Data), b);
  // All linked nodes carry data by now, so a search for null finds nothing.
  EXPECT_EQ(tree.FindByData(nullptr), nullptr);

  // From a1: it, its following siblings, never the parent's sibling b.
  std::vector<TreeNode*> seen;
  tree.Traverse(
      a1, [&](Tree&, TreeNode* n, void*, void*) { seen.push_back(n); }, nullptr);
  EXPECT_EQ(seen, (std::vector<TreeNode*>{a1, mid, a2, a3}));
  seen.clear();
  tree.Traverse(
      tree.First(), [&](Tree&, TreeNode* n, void*, void*) { seen.push_back(n); }, nullptr);
  // Started at the first node, the walk gives a parent before its children and then goes on to the
  // parent's sibling b.
  EXPECT_EQ(seen, (std::vector<TreeNode*>{a, a0, a1, mid, a2, a3, b}));
  tree.InsertNode(nullptr, true);  // unlinked, still freed
  tree.Clear();
  EXPECT_EQ(tree.First(), nullptr);
}

TEST(OlapTree, DeepTreeClearsWithoutRecursion) {
  Tree tree;
  TreeNode* n = nullptr;
  // Each pass hangs the new node under the last one, giving a single chain 200000 levels deep. One
  // call per level could use up the stack, both in Traverse and when the tree is destroyed at the
  // end of the test.
  for (int i = 0; i < 200000; ++i) n = tree.AddChild(n);
  int count = 0;
  tree.Traverse(
      tree.First(), [&](Tree&, TreeNode*, void*, void*) { ++count; }, nullptr);
  EXPECT_EQ(count, 200000);
}

TEST(OlapChangeTypes, ClassifySets) {
  using C = ChangeInCube;
  // A set of changes is reduced to one type, and the member that needs the wider update decides:
  // added fields together with changed groups give ccht_All.
  EXPECT_EQ(CubeChangeTypeOf({C::chc_AddedFields, C::chc_GroupsChanged}), CubeChangeType::ccht_All);
  EXPECT_EQ(CubeChangeTypeOf({C::chc_AddedOneSplit}), CubeChangeType::ccht_OneSplit);
  EXPECT_EQ(CubeChangeTypeOf({C::chc_BeforeOpen}), CubeChangeType::ccht_All);
  EXPECT_EQ(CubeChangeTypeOf({C::chc_AppendedData}), CubeChangeType::ccht_ChangesInData);
  EXPECT_EQ(CubeChangeTypeOf({C::chc_Caption, C::chc_BeforeClose}),
            CubeChangeType::ccht_NeedRedraw);
  using F = ChangeInFilters;
  EXPECT_EQ(FiltersChangeTypeOf({F::chf_Captions, F::chf_NonActivedFilterChanged}),
            FiltersChangeType::olht_DisabledItems);
  EXPECT_EQ(FiltersChangeTypeOf({F::chf_Captions}), FiltersChangeType::olht_NeedRedraw);
  EXPECT_EQ(FiltersChangeTypeOf({F::chf_ResetAllFilters, F::chf_NonActivedFilterChanged}),
            FiltersChangeType::olht_All);
  // An empty filter set counts as a change of everything and not as no change.
  EXPECT_EQ(FiltersChangeTypeOf({}), FiltersChangeType::olht_All);
  using S = ChangeInSlice;
  EXPECT_EQ(SliceChangeTypeOf({S::chs_XTotalPosition}), SliceChangeType::scht_Size);
  // chs_None does not widen a set, so the width change stays a region update. Adding
  // chs_YTotalPosition to the same width change raises it to scht_All.
  EXPECT_EQ(SliceChangeTypeOf({S::chs_CapXWidth, S::chs_None}), SliceChangeType::scht_Region);
  EXPECT_EQ(SliceChangeTypeOf({S::chs_CapXWidth, S::chs_YTotalPosition}),
            SliceChangeType::scht_All);
  EXPECT_EQ(SliceChangeTypeOf({S::chs_Fact}), SliceChangeType::scht_Region);
  EXPECT_EQ(SliceChangeTypeOf({S::chs_Script}), SliceChangeType::scht_All);
  // An alert made without a particular filter reports index -1.
  EXPECT_EQ(FiltersChangeAlert(FiltersChangeType::olht_All, {}).FilterIndex(), -1);
}

// A listener that records what it hears and may leave during a walk.
class RecordingComponent : public Component {
 public:
  using Component::Component;
  // These two calls arrive at the component that owns the listener list, with the listener as
  // argument. The recorded pointers are not owned.
  void ListnerAdded(Component* c) override { added.push_back(c); }
  void ListnerRemoved(Component* c) override { removed.push_back(c); }
  void ExecuteAction(Action& action) override {
    // An action may come without an alert, so the pointer is tested first. The type is copied out
    // because the alert belongs to the sender and need not outlive the call.
    if (action.ChangeAlert()) types.push_back(action.ChangeAlert()->AlertType());
  }
  std::vector<Component*> added, removed;
  std::vector<AlertType> types;
};

TEST(OlapComponent, ListenersAndNotify) {
  RecordingComponent source;
  EXPECT_EQ(source.Version(), u"1.0.0");
  // Setting the version has no effect; the component keeps reporting its own.
  source.SetVersion(u"2");
  EXPECT_EQ(source.Version(), u"1.0.0");
  EXPECT_EQ(source.ScriptLanguage(), u"DiraruRizazu");
  RecordingComponent a, b;
  // A repeated listener and a null one are both ignored, so four calls leave two entries and two
  // ListnerAdded calls.
  source.ListnersManager().AddListner(&a);
  source.ListnersManager().AddListner(&a);
  source.ListnersManager().AddListner(&b);
  source.ListnersManager().AddListner(nullptr);
  EXPECT_EQ(source.ListnersManager().Count(), 2);
  EXPECT_EQ(source.added, (std::vector<Component*>{&a, &b}));
  RecordingComponent stranger;
  // Removing a component that is not in the list does nothing and sends no ListnerRemoved call.
  source.ListnersManager().RemoveListner(&stranger);
  EXPECT_TRUE(source.removed.empty());
  EXPECT_EQ(source.ListnersManager().GetListnerByClass<RecordingComponent>(1), &b);
  // No listener is of this class, so the lookup gives null.
  EXPECT_EQ(source.ListnersManager().GetListnerByClass<AbstractSlice>(0), nullptr);

  int changed = 0;
  source.OnChanged = [&](Component&, const ChangeAlert& alert) {
    EXPECT_EQ(alert.AlertType(), AlertType::at_Cube);
    ++changed;
  };
  // One notification reaches the source's own OnChanged handler and then shows up once in each
  // listener through ExecuteAction. The alert is handed over by unique_ptr, so the caller keeps no
  // part in its lifetime.
  source.NotifyChange(std::make_unique<CubeChangeAlert>(CubeChangeType::ccht_All, ChangesInCube{}));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(a.types, std::vector<AlertType>{AlertType::at_Cube});
  EXPECT_EQ(b.types, std::vector<AlertType>{AlertType::at_Cube});

  // Last to first, removing as it goes.
  std::vector<Component*> order;
  // Walking backwards lets the callback remove the current listener: once b at index 1 is gone, a
  // is still at index 0 and is visited next.
  source.ListnersManager().Listners_Proc([&](Component* c) {
    order.push_back(c);
    source.ListnersManager().RemoveListner(c);
  });
  EXPECT_EQ(order, (std::vector<Component*>{&b, &a}));
  EXPECT_EQ(source.ListnersManager().Count(), 0);
  EXPECT_EQ(source.removed, (std::vector<Component*>{&b, &a}));
}

TEST(OlapComponent, DestroyedListenerLeavesTheList) {
  RecordingComponent source;
  {
    // The listener dies at the end of this block while the source lives on. Its destruction must
    // take it out of the list, or the source would keep a dangling pointer.
    RecordingComponent listener;
    source.ListnersManager().AddListner(&listener);
    EXPECT_EQ(source.ListnersManager().Count(), 1);
  }
  EXPECT_EQ(source.ListnersManager().Count(), 0);
}

TEST(OlapComponent, BeginChangeCountsOnlyOutsideTheSemaphore) {
  class Bracketed : public Component {
   public:
    // Wraps the semaphore call so that the test can hold it from outside the class.
    void Lock() { IncChangeSemaphore(); }
  } component;
  int started = 0;
  component.OnStartChange = [&](Component&) { ++started; };
  component.BeginChange();
  component.BeginChange();
  // The nested call is counted, but OnStartChange fires just for the step from 0 to 1.
  EXPECT_EQ(component.ChangeCount(), 2);
  EXPECT_EQ(started, 1);
  component.Lock();
  component.BeginChange();
  // While the semaphore is held, BeginChange leaves the count where it was, at 2.
  EXPECT_EQ(component.ChangeCount(), 2);
}

TEST(OlapErrors, MessagesAndCodes) {
  try {
    // The number picks the message and is kept as the error code. The listed texts fill its gaps
    // in order, so "String" and "Date" land in that order in message 12 below.
    RaiseCubeError(0, {u"x"});
    // Reached if nothing was thrown. FAIL returns from the test without throwing, so the catch
    // below cannot hide it.
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_EQ(e.Message(), u"VadeVavo error: x");
  }
  try {
    RaiseCubeError(12, {u"String", u"Date"});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.ErrorCode(), 12);
    EXPECT_EQ(e.Message(), u"Type String can not be splitted as Date");
  }
  // A localizer's replacement takes effect; a leading "!" is dropped.
  ASSERT_TRUE(CubeResources().Replace(u"CubeError2", u"!Grupe nisu podržane"));
  EXPECT_EQ(CubeText(u"CubeError2"), u"Grupe nisu podržane");
  // The replaced text is shared state, so the built-in one is put back for whatever runs later.
  CubeResources().Restore(u"CubeError2");
  EXPECT_EQ(CubeText(u"CubeError2"), u"Group is not supported");
}

TEST(OlapScriptStringList, TracksChanges) {
  ScriptStringList list;
  // A new list counts as unchanged, and the first added line sets the flag.
  EXPECT_FALSE(list.IsChanged());
  list.Add(u"begin");
  EXPECT_TRUE(list.IsChanged());
}

}  // namespace
}  // namespace qv::olap
