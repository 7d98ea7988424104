// The Calendar's resources in the component settings: each resource under its position
// ("Resource" and eight hexadecimal digits) with its visibility, working hours and days,
// the dialog's name, colour and ID beside them; the restore putting them at their stored
// positions; files of the earlier "ResourceNN.key" form still loading.
#include "apps/calendar/resource_settings.h"

#include <gtest/gtest.h>

#include "calendar/events/resources.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/ini_file.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::calendar {
namespace {

using core::String;

// Writes a storage's resources to a settings file and reads them back, checking both the exact
// text of the entries and the restored objects. The number stored for a resource holds its
// position times two, plus one if it is visible; a restore orders by that number and not by the
// key. Stored reads the raw text while Items, Add and Names work on the live list, so a test must
// store before it looks at the file.
class CalendarResourceSettings : public ::testing::Test {
 protected:
  test::TempDir dir;
  const String path = dir.File(u"resources.ini");
  cal::SchedulerStorage storage;
  // The same name as the section that Stored reads and that the fixture files contain.
  void SetUp() override { storage.SetStoringName(u"Resources"); }
  cal::StorageResourceItems& Items() { return storage.Resources().Items(); }
  cal::StorageResourceItem* Add(const String& name, const core::Variant& id) {
    cal::StorageResourceItem* r = Items().Add();
    r->SetName(name);
    r->SetResourceID(id);
    return r;
  }
  // Names in list order, so a single comparison checks both which resources are there and their
  // positions.
  std::vector<String> Names() {
    std::vector<String> names;
    for (int32_t i = 0; i < Items().Count(); ++i) names.push_back(Items().Item(i)->Name());
    return names;
  }
  // Returns the entry as written, type prefix included, such as "Integer:5". The file is opened
  // anew on each call and so shows the latest store; "(none)" stands for a key that is absent.
  String Stored(const char16_t* key) {
    return core::IniFile(path).ReadString(u"Resources", key, u"(none)");
  }
};

TEST_F(CalendarResourceSettings, EachResourceIsStoredUnderItsPosition) {
  // Eleven resources take the positions past 9, so the last key shows that the digits are
  // hexadecimal: position 10 is 0000000A.
  for (int i = 0; i <= 10; ++i) Add(u"R" + core::IntToStr(i), core::Variant(100 + i));
  // Hidden at position 1, it is stored as 1 × 2 + 0 = 2; the visible one at position 2 gives 2 × 2
  // + 1 = 5.
  Items().Item(1)->SetVisible(false);
  cal::StorageResourceItem* hours = Items().Item(2);
  hours->SetWorkStart(9.0 / 24);
  hours->SetWorkFinish(18.5 / 24);
  // Monday to Friday are bits 1 to 5, together 62; Saturday's 64 makes it the 126 expected below.
  hours->SetWorkDays(cal::kDefaultWorkDays | 64);  // and Saturday
  // The colour is written in decimal: 0x123456 is 1193046.
  Items().Item(10)->SetColor(0x123456);
  StoreCalendarResources(storage.Resources(), path);

  // Position × 2 + visible; the hours as dates only where set, the days where not Monday
  // to Friday (Sunday bit 0).
  const std::pair<const char16_t*, const char16_t*> expected[] = {
      {u"Resource00000000", u"Integer:1"},           {u"Resource00000001", u"Integer:2"},
      {u"Resource00000002", u"Integer:5"},           {u"Resource0000000A", u"Integer:21"},
      {u"Resource00000002WorkStart", u"Date:0.375"}, {u"Resource00000002WorkDays", u"Integer:126"},
      {u"Resource0000000A.Name", u"String:\"R10\""}, {u"Resource0000000A.ID", u"Integer:110"},
      {u"Resource0000000A.Color", u"Int64:1193046"}, {u"Resource00000000WorkStart", u"(none)"},
      {u"Resource00000000WorkFinish", u"(none)"},    {u"Resource00000000WorkDays", u"(none)"},
      {u"Resource00000001WorkDays", u"(none)"},      {u"Count", u"(none)"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << core::U8(key);
  // 18.5 / 24 is 0.770833 and so on without end, so only the leading digits are compared.
  EXPECT_TRUE(core::StartsWith(Stored(u"Resource00000002WorkFinish"), u"Date:0.77083"));

  // Removed or moved resources leave no gap: the names follow the positions again.
  Items().Delete(0);
  // With R0 gone, R10 is at index 9; moved to the front it gives the order R10, R1, R2 up to R9.
  // R1 and R2 are back at positions 1 and 2 with their own settings.
  Items().Item(9)->SetIndex(0);
  StoreCalendarResources(storage.Resources(), path);
  EXPECT_EQ(Stored(u"Resource00000000.Name"), u"String:\"R10\"");
  EXPECT_EQ(Stored(u"Resource00000000"), u"Integer:1");
  EXPECT_EQ(Stored(u"Resource00000001.Name"), u"String:\"R1\"");
  EXPECT_EQ(Stored(u"Resource00000001"), u"Integer:2");  // hidden
  EXPECT_EQ(Stored(u"Resource00000002WorkStart"), u"Date:0.375");
  // Ten resources fill positions 0 to 9, so the entry the first store made for position 10 must be
  // gone.
  EXPECT_EQ(Stored(u"Resource0000000A"), u"(none)");

  // Read back into a storage holding other resources: the stored ones replace them.
  cal::SchedulerStorage other;
  other.SetStoringName(u"Resources");
  // A resource that is not in the file, to show that a restore replaces the list rather than
  // adding to it.
  other.Resources().Items().Add()->SetName(u"Old");
  RestoreCalendarResources(other.Resources(), path);
  cal::StorageResourceItems& back = other.Resources().Items();
  ASSERT_EQ(back.Count(), 10);
  for (int32_t i = 0; i < back.Count(); ++i) {
    SCOPED_TRACE(i);
    const cal::StorageResourceItem* a = Items().Item(i);
    const cal::StorageResourceItem* b = back.Item(i);
    EXPECT_EQ(b->Name(), a->Name());
    EXPECT_TRUE(core::VariantEquals(b->ResourceID(), a->ResourceID()));
    EXPECT_EQ(b->Color(), a->Color());
    EXPECT_EQ(b->Visible(), a->Visible());
    // Resources without hours of their own are compared as well. The others have been through
    // decimal text, hence the tolerance.
    EXPECT_NEAR(b->WorkStart(), a->WorkStart(), 1e-9);
    EXPECT_NEAR(b->WorkFinish(), a->WorkFinish(), 1e-9);
    EXPECT_EQ(b->WorkDays(), a->WorkDays());
  }
}

// The numbers in the keys disagree with the stored positions on purpose. Anna's 4 is position 2
// and hidden, Bruno's 1 is position 0 and visible, and Carla's 3 is position 1 and visible.
TEST_F(CalendarResourceSettings, TheRestorePutsEachResourceAtItsStoredPosition) {
  const String file = dir.Write(u"fixture.ini",
                                "[Resources]\n"
                                "Resource00000000=Integer:4\n"
                                "Resource00000000.Name=String:\"Anna\"\n"
                                "Resource00000000.ID=Integer:1\n"
                                "Resource00000001=Integer:1\n"
                                "Resource00000001.Name=String:\"Bruno\"\n"
                                "Resource00000001.ID=String:\"b\"\n"
                                "Resource00000001WorkStart=Date:0.375\n"
                                "Resource00000001WorkFinish=Date:0.75\n"
                                "Resource00000001WorkDays=Integer:65\n"
                                "Resource0000000A=Integer:3\n"
                                "Resource0000000A.Name=String:\"Carla\"\n"
                                "ResourceXYZ00000=Integer:1\n"
                                "Other=Integer:1\n");
  Add(u"Old", core::Variant(9));
  RestoreCalendarResources(storage.Resources(), file);
  // "Old" has been replaced. ResourceXYZ00000, whose digits are not hexadecimal, and the unrelated
  // key Other make no resource.
  EXPECT_EQ(Names(), (std::vector<String>{u"Bruno", u"Carla", u"Anna"}));
  const cal::StorageResourceItem* bruno = Items().Item(0);
  // An ID keeps the type it was stored with: text here, a number for Anna.
  EXPECT_TRUE(core::VariantEquals(bruno->ResourceID(), core::Variant(u"b")));
  EXPECT_NEAR(bruno->WorkStart(), 9.0 / 24, 1e-9);
  EXPECT_NEAR(bruno->WorkFinish(), 18.0 / 24, 1e-9);
  EXPECT_EQ(bruno->WorkDays(), 65);  // Sunday and Saturday
  const cal::StorageResourceItem* carla = Items().Item(1);
  EXPECT_TRUE(carla->Visible());
  // Carla has no entries for hours or days, so her start stays unassigned and her days are the
  // default ones.
  EXPECT_FALSE(carla->WorkStartAssigned());
  EXPECT_EQ(carla->WorkDays(), cal::kDefaultWorkDays);
  EXPECT_FALSE(Items().Item(2)->Visible());
  EXPECT_TRUE(core::VariantEquals(Items().Item(2)->ResourceID(), core::Variant(1)));
}

// In this form the position and the visibility have keys of their own, Index and Visible, and
// Count tells how many resources there are.
TEST_F(CalendarResourceSettings, AFileOfTheEarlierFormLoadsAndIsWrittenAnew) {
  const String file = dir.Write(u"fixture.ini",
                                "[Resources]\n"
                                "Count=Integer:2\n"
                                "Resource0.ID=Integer:7\n"
                                "Resource0.Name=String:\"Anna\"\n"
                                "Resource0.Color=Int64:255\n"
                                "Resource0.Index=Integer:1\n"
                                "Resource0.Visible=Boolean:0\n"
                                "Resource0.WorkStart=Float:0.25\n"
                                "Resource0.WorkFinish=Float:0.75\n"
                                "Resource0.WorkDays=Integer:127\n"
                                "Resource1.ID=Integer:8\n"
                                "Resource1.Name=String:\"Bruno\"\n"
                                "Resource1.Index=Integer:0\n"
                                "Resource1.Visible=Boolean:1\n");
  RestoreCalendarResources(storage.Resources(), file);
  // Index decides the order, not the number in the key: Resource0 has Index 1, so Anna comes
  // second.
  EXPECT_EQ(Names(), (std::vector<String>{u"Bruno", u"Anna"}));
  const cal::StorageResourceItem* anna = Items().Item(1);
  EXPECT_TRUE(core::VariantEquals(anna->ResourceID(), core::Variant(7)));
  EXPECT_EQ(anna->Color(), 255u);
  EXPECT_FALSE(anna->Visible());
  // The hours are fractions of a day under a Float prefix here: 0.25 is 6:00 and 0.75 is 18:00.
  EXPECT_NEAR(anna->WorkStart(), 6.0 / 24, 1e-9);
  EXPECT_NEAR(anna->WorkFinish(), 18.0 / 24, 1e-9);
  EXPECT_EQ(anna->WorkDays(), 127);
  EXPECT_TRUE(Items().Item(0)->Visible());

  // Stored again it takes the new form only.
  StoreCalendarResources(storage.Resources(), file);
  // Opened only after the store, so it sees the rewritten file.
  const core::IniFile ini(file);
  EXPECT_EQ(ini.ReadString(u"Resources", u"Resource00000001.Name", u""), u"String:\"Anna\"");
  // Anna is hidden at position 1, which gives 1 × 2 + 0 = 2.
  EXPECT_EQ(ini.ReadString(u"Resources", u"Resource00000001", u""), u"Integer:2");
  // The keys of the earlier form are removed by the store, so a later restore finds only one form
  // in the file.
  EXPECT_FALSE(ini.ValueExists(u"Resources", u"Count"));
  EXPECT_FALSE(ini.ValueExists(u"Resources", u"Resource0.Name"));
}

}  // namespace
}  // namespace qv::apps::calendar
