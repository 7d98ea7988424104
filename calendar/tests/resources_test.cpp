// Resources: visibility, the resource tree, working hours, sharing events and the stored
// settings through INI files and back.
#include <gtest/gtest.h>

#include "calendar/events/resources.h"
#include "calendar/storage/reminders.h"
#include "calendar/tests/calendar_fixtures.h"
#include "core/ini_file.h"
#include "core/stream.h"

namespace qv::cal {
namespace {

using test::Date;

// The collection keeps the item; the returned pointer is for the test's use and isn't deleted.
StorageResourceItem* AddResource(SchedulerStorage& s, const core::Variant& id, StringView name) {
  StorageResourceItem* item = s.Resources().Items().Add();
  item->SetResourceID(id);
  item->SetName(name);
  return item;
}

TEST(ResourcesTest, VisibilityAndTree) {
  SchedulerStorage s;
  auto& r = s.Resources();
  // With no resources defined there is nothing to filter by, so any ID counts as visible. Once
  // there are items, an unknown ID such as 7 no longer does.
  EXPECT_TRUE(r.IsResourceVisible(core::Variant(7)));
  StorageResourceItem* a = AddResource(s, core::Variant(1), u"A");
  StorageResourceItem* b = AddResource(s, core::Variant(2), u"B");
  StorageResourceItem* c = AddResource(s, core::Variant(3), u"C");
  // IDs match by value, not by variant type: an 8-bit 2 finds the resource added with an int 2.
  EXPECT_TRUE(r.IsResourceVisible(core::Variant::FromInt8(2)));
  EXPECT_FALSE(r.IsResourceVisible(core::Variant(7)));
  b->SetParent(a);
  c->SetParent(b);
  // C already hangs under A through B, so this would close a loop that a walk up the parents could
  // not leave.
  a->SetParent(c);  // a cycle is refused
  EXPECT_EQ(a->Parent(), nullptr);
  a->SetVisible(false);
  EXPECT_FALSE(c->ActuallyVisible());
  // This count goes by each item's own flag, so B and C count although their hidden ancestor A
  // keeps them from showing.
  EXPECT_EQ(r.Items().VisibleResourceCount(), 2);
  std::vector<StorageResourceItem*> tree;
  r.PopulateItemsAsTreeStructure(tree);
  // The tree leaves out a hidden item together with what hangs below it.
  EXPECT_TRUE(tree.empty());
  a->SetVisible(true);
  r.PopulateItemsAsTreeStructure(tree);
  EXPECT_EQ(tree, (std::vector<StorageResourceItem*>{a, b, c}));
  // A visible resource with a Null ID makes every ID visible.
  AddResource(s, core::Variant::Null(), u"Anyone");
  EXPECT_TRUE(r.IsResourceVisible(core::Variant(7)));
  EXPECT_EQ(r.GetResourceNameByID(core::Variant(3)), u"C");
  EXPECT_EQ(r.GetResourceItemByID(core::Variant(u"")), nullptr);
}

TEST(ResourcesTest, WorkingHoursAndStoredValues) {
  SchedulerStorage s;
  StorageResourceItem* a = AddResource(s, core::Variant(1), u"A");
  a->SetWorkStart(8.5 / 24);
  EXPECT_TRUE(a->WorkStartAssigned());
  // 8:00:20 is brought to the full minute, 8:00. That is the default, and a time equal to the
  // default isn't reported as assigned.
  a->SetWorkStart(8.0 / 24 + 20.0 / 86400);
  EXPECT_FALSE(a->WorkStartAssigned());
  AddResource(s, core::Variant(2), u"B");
  StorageResourceItem* c = AddResource(s, core::Variant(3), u"C");
  c->SetVisible(false);
  core::Variant v;
  s.Resources().GetPropertyValue(u"Resource00000002", v);
  // The value packs position and visibility: position 2 doubled is 4, and the lowest bit is set
  // for a visible item. Writing 5 therefore shows C and keeps its place.
  EXPECT_TRUE(core::VariantEquals(v, core::Variant(4)));
  s.Resources().SetPropertyValue(u"Resource00000002", core::Variant(5));
  EXPECT_TRUE(c->Visible());
  std::vector<String> names;
  EXPECT_TRUE(s.Resources().GetProperties(names));
  // Four names for each of three resources, so those of the third begin at index 8.
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[8], u"Resource00000002");
  EXPECT_EQ(names[9], u"Resource00000002WorkStart");
  // Unknown names are ignored.
  s.Resources().SetPropertyValue(u"Resource0000ZZZZ", core::Variant(0));
  s.Resources().SetPropertyValue(u"Other", core::Variant(0));
}

TEST(ResourcesTest, SettingsThroughIniAndBack) {
  qv::test::TempDir dir;
  const core::String ini = dir.File(u"settings.ini");
  SchedulerStorage s;
  // The storage's name becomes the section in the INI file, so it is set before the first Store.
  s.SetName(u"Storage1");
  StorageResourceItem* a = AddResource(s, core::Variant(1), u"A");
  StorageResourceItem* b = AddResource(s, core::Variant(2), u"B");
  StorageResourceItem* c = AddResource(s, core::Variant(3), u"C");
  b->SetVisible(false);
  c->SetWorkStart(9.0 / 24);
  c->SetWorkFinish(18.5 / 24);
  c->SetWorkDays(kDefaultWorkDays | 1);
  platform::storage::ComponentStorage(platform::storage::StorageKind::IniFile, ini)
      .Store(s.Resources());
  EXPECT_TRUE(core::IniFile(ini).SectionExists(u"Storage1"));
  b->SetVisible(true);
  c->SetWorkStart(8.0 / 24);
  c->SetWorkDays(kDefaultWorkDays);
  // The restore applies the positions too: move C first, the stored order comes back.
  c->SetIndex(0);
  // C now stands first, yet the stored values must still reach the items they came from: B is
  // hidden again, and C gets its hours and its old place at index 2.
  s.InitRestore();
  platform::storage::ComponentStorage(platform::storage::StorageKind::IniFile, ini)
      .Restore(s.Resources());
  s.DoneRestore();
  EXPECT_FALSE(b->Visible());
  EXPECT_NEAR(c->WorkStart(), 9.0 / 24, 1e-9);
  EXPECT_NEAR(c->WorkFinish(), 18.5 / 24, 1e-9);
  EXPECT_EQ(c->WorkDays(), kDefaultWorkDays | 1);
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(c->Index(), 2);
  // The same through a stream.
  core::MemoryStream stream;
  platform::storage::ComponentStorage(stream).Store(s.Resources());
  b->SetVisible(true);
  // Storing leaves the position at the end of the written data, so reading has to start from 0
  // again.
  stream.SetPosition(0);
  platform::storage::ComponentStorage(stream).Restore(s.Resources());
  EXPECT_FALSE(b->Visible());
}

TEST(ResourcesTest, SharingEvents) {
  SchedulerStorage s;
  StorageResourceItem* ra = AddResource(s, core::Variant(1), u"A");
  StorageResourceItem* rb = AddResource(s, core::Variant(u"B"), u"Bee");
  StorageResourceItem* anyone = AddResource(s, core::Variant::Null(), u"Anyone");
  SchedulerEvent* e = test::AddEvent(s, Date(2024, 1, 1, 9), Date(2024, 1, 1, 10));
  EXPECT_FALSE(e->IsSharedWithResource(ra));
  // The second argument says whether an event without a resource counts as belonging to the given
  // one. The item with the Null ID takes such an event even with false.
  EXPECT_TRUE(e->IsResourceEvent(ra, true));
  EXPECT_FALSE(e->IsResourceEvent(ra, false));
  EXPECT_TRUE(e->IsResourceEvent(anyone, false));
  // One ID is stored as a plain value and several as an array. Sharing and unsharing move between
  // these forms: Null, 1, {1, B}, B and Null again.
  e->ShareWithResource(ra);
  EXPECT_EQ(e->ResourceID().Type(), core::VariantType::Integer);
  EXPECT_FALSE(e->Shared());
  e->ShareWithResource(rb);
  EXPECT_TRUE(e->Shared());
  EXPECT_EQ(e->ResourceIDCount(), 2);
  EXPECT_TRUE(e->IsSharedWithResource(core::Variant::FromInt16(1)));
  EXPECT_TRUE(e->IsSharedWithResource(rb));
  EXPECT_EQ(e->GetResourcesText(), u"A, Bee");
  e->UnshareWithResource(ra);
  EXPECT_FALSE(e->Shared());
  EXPECT_EQ(core::VariantToText(e->ResourceID()), u"B");
  EXPECT_EQ(e->GetResourceItem(), rb);
  rb->SetReadOnly(true);
  EXPECT_TRUE(e->ReadOnly());
  // The read-only mark of rb carries over to the event but doesn't stop this call from removing
  // rb.
  e->UnshareWithResource(rb);
  EXPECT_TRUE(e->ResourceID().IsNull());
  // An array of one, as a store may hold it, loses only the resource it names.
  e->SetValue(InternalField::ResourceID, core::Variant::FromArray({core::Variant(1)}));
  // 2 isn't in the array, so the array must stay as it is. Clearing it just because it has one
  // element would lose resource 1.
  e->UnshareWithResource(core::Variant(2));
  EXPECT_EQ(e->ResourceIDCount(), 1);
  EXPECT_TRUE(e->IsSharedWithResource(ra));
  e->UnshareWithResource(core::Variant(1));
  EXPECT_TRUE(e->ResourceID().IsNull());
  // Reminder data follows the resources of a shared event with a reminder.
  e->SetReminder(true);
  e->ReplaceResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(u"B")}));
  s.GetReminders().SetReminderByResource(true);
  // With reminders kept by resource, this one date gives the event's resources their own entries.
  // 9 isn't among them and has none.
  e->SetReminderDate(Date(2024, 1, 1, 8));
  EXPECT_TRUE(e->HasReminderForResourceID(core::Variant(u"B")));
  EXPECT_FALSE(e->HasReminderForResourceID(core::Variant(9)));
}

TEST(ResourcesTest, AnEventOfRemovedResourcesOnlyShowsAsOneWithoutAResource) {
  SchedulerStorage s;
  AddResource(s, core::Variant(1), u"A");
  AddResource(s, core::Variant(2), u"B")->SetVisible(false);
  // Builds the array form in which an event holds several resource IDs.
  const auto ids = [](std::initializer_list<int> v) {
    std::vector<core::Variant> a;
    for (int id : v) a.emplace_back(id);
    return core::Variant::FromArray(a);
  };
  // 9 names no resource (removed since); B is hidden.
  const std::pair<core::Variant, bool> cases[] = {
      {core::Variant(9), true}, {ids({9, 8}), true},       {ids({9, 1}), true},
      {ids({9, 2}), false},     {core::Variant(2), false}, {core::Variant::Null(), true},
      {core::Variant(1), true},
  };
  // IDs that name no resource are passed over, and what is left decides. {9, 8} leaves nothing and
  // shows like Null, {9, 1} leaves the visible A, and {9, 2} leaves only the hidden B, so that
  // event is hidden.
  for (const auto& [id, visible] : cases) {
    SchedulerEvent* e = test::AddEvent(s, Date(2024, 1, 1, 9), Date(2024, 1, 1, 10));
    e->SetResourceID(id);
    EXPECT_EQ(e->Info().Visible, visible) << core::U8(core::VariantToText(id));
  }
}

}  // namespace
}  // namespace qv::cal
