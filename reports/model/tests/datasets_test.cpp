// Report datasets: navigation and count ranges, user names, host events, field
// definitions with their legacy alias lines, the report's dataset list and the
// process-wide list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/field_defs.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/view.h"

namespace qv::report {
namespace {

namespace pc = platform::components;

// A database adapter over a fixed field list whose definitions get the type String.
class ListDataSet : public CustomDBDataSet {
 public:
  explicit ListDataSet(pc::Component* owner) : CustomDBDataSet(owner) {}
  static const ClassInfo& StaticClassInfo() {
    // The class info is a function-local static, built on the first call. Later calls return the
    // same object, so registering and unregistering the class through this method refer to one and
    // the same entry.
    static const ClassInfo info(u"TListDataSet", &CustomDBDataSet::StaticClassInfo(), {},
                                pc::ComponentFactory<ListDataSet>());
    return info;
  }
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Clears the target first, so the result is exactly Source in its order. Tests edit Source
  // between calls to play a data source whose columns change.
  void GetSourceFieldList(pc::StringList& list) override {
    list.Clear();
    for (const String& f : Source) list.Add(f);
  }
  // Answers from the field definitions instead of Source, so callers get what GetFieldDefsList
  // yields: the aliases of the active definitions.
  void GetFieldList(pc::StringList& list) override { GetFieldDefsList(list); }
  // The flag is ignored. Each call sets the type and is counted, so a test can tell whether
  // definitions were really visited. String also differs from the numeric type reported for an
  // unknown field, which makes a missed update visible.
  void UpdateFieldDef(FieldDef& def, bool) override {
    def.SetFieldType(FieldType::fftString);
    ++Updates;
  }
  std::vector<String> Source;
  int Updates = 0;
};

// A view that binds to data, for the field definitions' bound classes.
class BoundView : public View, public IDataBindingComponent {
 public:
  using View::View;
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info(u"TBoundView", &View::StaticClassInfo(), {},
                                pc::ComponentFactory<BoundView>());
    return info;
  }
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Left empty because the tests need just the interface on the class; they check how the view is
  // listed and created, and never what it is bound to.
  void SetDataBinding(Component*, const String&) override {}
};

// Copies the list into a vector, so one comparison covers the count, the order and the text of the
// entries and a failure prints both sides.
std::vector<String> Lines(const pc::StringList& list) {
  std::vector<String> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

TEST(DataSetTest, CountRangeNavigation) {
  UserDataSet d(nullptr);
  int nexts = 0;
  d.OnNext = [&nexts](DataSet&) { ++nexts; };
  d.SetRangeEnd(RangeEnd::reCount);
  d.SetRangeEndCount(3);
  d.First();
  EXPECT_FALSE(d.Eof());
  d.Next();
  d.Next();
  EXPECT_EQ(d.RecNo(), 2);
  EXPECT_FALSE(d.Eof());
  // With a count of 3 the records are 0, 1 and 2. This third step leaves RecNo at 2 and sets Eof
  // instead of moving on, and three calls to Next raise OnNext just twice.
  d.Next();
  EXPECT_EQ(d.RecNo(), 2);
  EXPECT_TRUE(d.Eof());
  EXPECT_EQ(nexts, 2);
  // The handler receives the end flag by reference and has the last word: it turns Eof back to
  // false although the count is used up.
  d.OnCheckEOF = [](DataSet&, bool& eof) { eof = false; };
  EXPECT_FALSE(d.Eof());

  // A count range with no count set is at its end right after First, so a loop that tests Eof
  // before reading runs zero times.
  UserDataSet empty(nullptr);
  empty.SetRangeEnd(RangeEnd::reCount);
  empty.First();
  EXPECT_TRUE(empty.Eof());

  struct Case {
    RangeBegin Begin;
    RangeEnd End;
    int32_t Count;
  };
  // All three cases set a count of 7, but RecordCount reports it just for a range from the first
  // record to a count. Starting at the current record, or ending at the last one, gives 0.
  for (const Case& c : {Case{RangeBegin::rbFirst, RangeEnd::reCount, 7},
                        Case{RangeBegin::rbCurrent, RangeEnd::reCount, 0},
                        Case{RangeBegin::rbFirst, RangeEnd::reLast, 0}}) {
    UserDataSet r(nullptr);
    r.SetRangeBegin(c.Begin);
    r.SetRangeEnd(c.End);
    r.SetRangeEndCount(7);
    EXPECT_EQ(r.RecordCount(), c.Count);
  }
  UserDataSet endless(nullptr);
  endless.First();
  endless.Next();
  EXPECT_FALSE(endless.Eof());  // only the host ends a dataset without a count range
}

TEST(DataSetTest, UserNamesFollowRenamesAndRefuseBlanks) {
  Report report;
  auto* page = new DialogPage(&report);
  auto* a = new UserDataSet(page);
  a->SetName(u"DataSet1");
  // The user name follows the component name until it is set to something else: DataSet1 becomes
  // Orders along with the rename, while "Customer orders" survives the later rename to Other.
  EXPECT_EQ(a->UserName(), u"DataSet1");
  a->SetName(u"Orders");
  EXPECT_EQ(a->UserName(), u"Orders");
  a->SetUserName(u"Customer orders");
  a->SetName(u"Other");
  EXPECT_EQ(a->UserName(), u"Customer orders");
  // Covers an empty name, spaces alone and mixed whitespace. A try block is used instead of a
  // throw assertion so that the message text can be compared as well.
  for (const char16_t* blank : {u"", u"   ", u" \t\r\n"}) {
    try {
      a->SetUserName(blank);
      ADD_FAILURE() << "accepted a blank user name";
    } catch (const core::Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid property value");
    }
  }
  // A refused assignment must leave the previous user name in place, even after three failures in
  // a row.
  EXPECT_EQ(a->UserName(), u"Customer orders");
  // Just wholly blank names are refused. Spaces around a real name are kept, not trimmed.
  a->SetUserName(u" padded ");
  EXPECT_EQ(a->UserName(), u" padded ");
}

TEST(DataSetTest, UserDataSetAsksTheHost) {
  UserDataSet d(nullptr);
  d.Fields().SetText(u"A\nB");
  EXPECT_EQ(d.FieldsCount(), 2);
  // Field names are matched without regard to case: the list holds "B" and the query is "b".
  EXPECT_TRUE(d.HasField(u"b"));
  // With no handler attached a known field reads as null, and its display text is empty instead of
  // an error.
  EXPECT_EQ(d.GetDisplayText(u"A"), u"");
  EXPECT_TRUE(d.GetValue(u"A").IsNull());
  d.OnGetValue = [](const String& name, core::Variant& v) { v = core::Variant(name + u"1"); };
  d.OnNewGetValue = [](DataSet&, const String&, core::Variant& v) {
    v = core::Variant(v.AsString() + u"2");
  };
  // Shows the handler order: OnGetValue produces "A1", then OnNewGetValue appends to that value
  // and gives "A12". Called the other way round, OnGetValue would overwrite the result and leave
  // "A1".
  EXPECT_EQ(d.GetDisplayText(u"A"), u"A12");
  EXPECT_FALSE(d.IsBlobField(u"A"));
  d.OnIsBlobField = [](DataSet&, const String& f) { return f == u"B"; };
  EXPECT_TRUE(d.IsBlobField(u"B"));
}

TEST(FieldDefsTest, LegacyAliasLinesAndDefinitionsStayInStep) {
  ListDataSet d(nullptr);
  pc::StringList lines;
  // A legacy line is the field name, an equals sign and the alias; a leading minus marks the field
  // inactive and is not part of the name. The second line therefore gives field Code, inactive.
  lines.SetText(u"Name=Customer\n-Code=Code");
  d.SetFieldAliases(lines);
  FieldDefs& defs = d.GetFieldDefs();
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(defs.Items(0)->FieldName(), u"Name");
  EXPECT_EQ(defs.Items(0)->FieldAlias(), u"Customer");
  EXPECT_TRUE(defs.Items(0)->Active());
  EXPECT_EQ(defs.Items(1)->FieldName(), u"Code");
  EXPECT_FALSE(defs.Items(1)->Active());
  // ConvertAlias maps an alias to its field name and GetAlias maps the other way, both ignoring
  // case. A name that matches nothing comes back unchanged, so callers can pass plain field names
  // too.
  EXPECT_EQ(d.ConvertAlias(u"customer"), u"Name");
  EXPECT_EQ(d.GetAlias(u"NAME"), u"Customer");
  EXPECT_EQ(d.ConvertAlias(u"Other"), u"Other");

  pc::StringList fields;
  d.GetFieldDefsList(fields);
  EXPECT_EQ(Lines(fields), std::vector<String>{u"Customer"});  // aliases, active only

  // Single changes keep one line per definition.
  defs.Items(0)->SetFieldAlias(u"Client");
  defs.Items(1)->SetActive(true);
  // Only the field name is set on the new definition, so its alias falls back to the name and the
  // line reads City=City.
  FieldDef* added = defs.AddFieldDef();
  added->SetFieldName(u"City");
  EXPECT_EQ(Lines(d.FieldAliases()),
            (std::vector<String>{u"Name=Client", u"Code=Code", u"City=City"}));
  // Index 1 is Code. Its line must go with it, and the lines around it must keep their places,
  // because lines and definitions correspond by position.
  defs.Delete(1);
  EXPECT_EQ(Lines(d.FieldAliases()), (std::vector<String>{u"Name=Client", u"City=City"}));
  EXPECT_EQ(d.ConvertAlias(u"Client"), u"Name");

  // A change made to the lines from outside rewrites the definitions.
  d.FieldAliases().Add(u"-Zip=Postcode");
  ASSERT_NE(defs.FindFieldDef(u"zip"), nullptr);
  EXPECT_FALSE(defs.FindFieldDef(u"zip")->Active());
  EXPECT_EQ(d.ConvertAlias(u"Postcode"), u"Zip");
  // Clearing works in the same direction as adding: emptying the lines removes the definitions as
  // well.
  d.FieldAliases().Clear();
  EXPECT_EQ(defs.Count(), 0);

  // The lines are built from existing definitions on first use.
  ListDataSet e(nullptr);
  // The definitions are made before FieldAliases is first called, the reverse of the order used
  // for the dataset above.
  e.GetFieldDefs().AddFieldDef()->SetFieldName(u"A");
  FieldDef* b = e.GetFieldDefs().AddFieldDef();
  b->SetFieldName(u"B");
  b->SetActive(false);
  EXPECT_EQ(Lines(e.FieldAliases()), (std::vector<String>{u"A=A", u"-B=B"}));
}

TEST(FieldDefsTest, DefinitionRules) {
  // The view has to be registered before SetBindComponent, which ignores class names it does not
  // know. The DataBinding flag is what the list of binding classes checked below relies on.
  RegisterReportObject({.Info = &BoundView::StaticClassInfo(),
                        .Category = u"Test",
                        .ImageIndex = 3,
                        .DataBinding = true});
  ListDataSet d(nullptr);
  FieldDefs& defs = d.GetFieldDefs();
  FieldDef* def = defs.AddFieldDef();
  def->SetFieldName(u"rfCustomField1");
  // rfCustomField1 is already taken by the first definition, so the generated name moves on to
  // number 2.
  EXPECT_EQ(defs.AddFieldDef()->CreateUniqueFieldName(), u"rfCustomField2");
  // Giving a definition a field name does not make it manual; choosing a bound component does.
  // Manual definitions matter when a dataset opens, since they prevent a full rebuild.
  EXPECT_FALSE(def->IsManualDefine());
  def->SetBindComponent(u"TBoundView");
  EXPECT_EQ(def->BindComponent(), u"TBoundView");
  EXPECT_TRUE(def->IsManualDefine());
  def->SetBindComponent(u"TNoSuchView");  // not registered: kept
  EXPECT_EQ(def->BindComponent(), u"TBoundView");
  Report report;
  auto* page = new ReportPage(&report);
  // Looks up the field's definition and creates an instance of its bound class with the page as
  // parent.
  Component* bound = d.CreateFieldBindComponent(u"rfCustomField1", page);
  ASSERT_NE(bound, nullptr);
  EXPECT_NE(dynamic_cast<BoundView*>(bound), nullptr);
  EXPECT_EQ(bound->Parent(), page);
  EXPECT_EQ(Lines(*FieldDef::DataBindingClassNames()), std::vector<String>{u"TBoundView"});

  // A field without a definition still gets usable answers: width 10 and a numeric type. With a
  // definition, its Size is the width, and the lookup ignores case.
  EXPECT_EQ(d.GetDisplayWidth(u"missing"), 10);
  EXPECT_EQ(d.GetFieldType(u"missing"), FieldType::fftNumeric);
  def->SetSize(25);
  EXPECT_EQ(d.GetDisplayWidth(u"RFCUSTOMFIELD1"), 25);
  // Registration is shared state that outlives the dataset, so it is undone here to keep the test
  // view out of later tests.
  UnregisterReportObject(BoundView::StaticClassInfo());
}

TEST(FieldDefsTest, SyncWithTheSource) {
  ListDataSet d(nullptr);
  d.Source = {u"Id", u"Name", u"City"};
  d.OpeningFieldDefs();  // nothing manual: rebuilt
  FieldDefs& defs = d.GetFieldDefs();
  ASSERT_EQ(defs.Count(), 3);
  EXPECT_EQ(d.GetFieldType(u"City"), FieldType::fftString);
  // A custom alias makes this definition manual, which gives the reset below something to discard.
  defs.FindFieldDef(u"Name")->SetFieldAlias(u"Customer");
  d.Source = {u"Id", u"Name", u"Zip"};
  d.ResetFieldDefs();  // clears and drops nothing manual survives a reset
  // The count is 3 before and after the reset, so it proves little alone. The absence of City
  // shows that the definitions were rebuilt from the new Source.
  EXPECT_EQ(defs.Count(), 3);
  EXPECT_EQ(defs.FindFieldDef(u"City"), nullptr);

  // With a manual definition an open only refreshes the types, once.
  defs.FindFieldDef(u"Name")->SetFieldAlias(u"Customer");
  // The earlier open and reset also called UpdateFieldDef, so the counter is zeroed to measure the
  // next open alone.
  d.Updates = 0;
  d.OpeningFieldDefs();
  // One update for each of Id, Name and Zip. The direct UpdateFieldTypes call that follows adds
  // none, because the types are already up to date.
  EXPECT_EQ(d.Updates, 3);
  d.UpdateFieldTypes();
  EXPECT_EQ(d.Updates, 3);
  EXPECT_EQ(d.ConvertAlias(u"Customer"), u"Name");

  // Missing fields are dropped only when asked.
  d.Source = {u"Id"};
  // The second argument decides whether definitions missing from the source are dropped. With
  // false all 3 stay although the source has just Id; with true only Id is left.
  EXPECT_TRUE(d.SyncFieldDefs(defs, false, nullptr));
  EXPECT_EQ(defs.Count(), 3);
  EXPECT_TRUE(d.SyncFieldDefs(defs, true, nullptr));
  EXPECT_EQ(defs.Count(), 1);
  // A source that reports no fields makes the sync return false, so an empty list is told apart
  // from a successful sync.
  d.Source.clear();
  EXPECT_FALSE(d.SyncFieldDefs(defs, false, nullptr));
}

TEST(FieldDefsTest, StoredAsFieldDefsElement) {
  Report report;
  report.GetEngineOptions().UseGlobalDataSetList = false;
  auto* page = new DialogPage(&report);
  page->SetName(u"Data");
  auto* d = new ListDataSet(page);
  d->SetName(u"Orders");
  // Fractional positions are chosen to show the rounding to whole numbers: after the round trip
  // 60.4 reads as 60 and 19.6 as 20.
  d->SetLeft(60.4);
  d->SetTop(19.6);
  pc::StringList lines;
  lines.SetText(u"Name=Customer\n-Code=Code");
  d->SetFieldAliases(lines);
  core::MemoryStream stream;
  // Loading has to create the dataset from its class name, so the class must be registered before
  // the copy is read.
  pc::RegisterClass(ListDataSet::StaticClassInfo());
  report.SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(text.find("<FieldDefs>"), std::string::npos) << text;
  // An active definition is written without its Active attribute, since that is the default; just
  // the inactive one carries it.
  EXPECT_NE(text.find(R"(<item FieldName="Name" FieldAlias="Customer"/>)"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"(<item Active="False" FieldName="Code" FieldAlias="Code"/>)"),
            std::string::npos)
      << text;

  Report copy;
  // Saving leaves the position at the end of the data, so it has to be rewound before the copy can
  // read anything.
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.Errors().Count(), 0) << core::U8(copy.Errors().Text());
  auto* loaded = dynamic_cast<ListDataSet*>(copy.FindObject(u"Orders"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Left(), 60);
  EXPECT_EQ(loaded->Top(), 20);
  EXPECT_EQ(loaded->ConvertAlias(u"Customer"), u"Name");
  EXPECT_EQ(Lines(loaded->FieldAliases()), (std::vector<String>{u"Name=Customer", u"-Code=Code"}));
  pc::UnregisterClass(ListDataSet::StaticClassInfo());
}

TEST(ReportDataSetsTest, FindInitializeAndFinalize) {
  Report report;
  // With the process-wide list off, names resolve against the enabled datasets, which is why both
  // are added to EnabledDataSets before the list looks up "Beta".
  report.GetEngineOptions().UseGlobalDataSetList = false;
  auto* page = new DialogPage(&report);
  std::vector<String> calls;
  class Traced : public UserDataSet {
   public:
    Traced(pc::Component* owner, std::vector<String>& calls) : UserDataSet(owner), calls_(calls) {}
    // The overrides only record the call and skip the base behaviour, so the log shows nothing but
    // the order in which the list works.
    void Initialize() override { calls_.push_back(u"init " + UserName()); }
    void Finalize() override { calls_.push_back(u"final " + UserName()); }

   private:
    std::vector<String>& calls_;
  };
  auto* a = new Traced(page, calls);
  a->SetName(u"DSA");
  a->SetUserName(u"Alpha");
  auto* b = new Traced(page, calls);
  b->SetName(u"DSB");
  b->SetUserName(u"Beta");
  report.EnabledDataSets().Add(a);
  report.EnabledDataSets().Add(b);
  ReportDataSets& list = report.DataSets();
  // Beta is added first although Alpha was created first, so the log can tell list order from
  // creation order.
  list.Add(u"Beta");
  list.Add(a);
  DataSetItem* lost = list.Add(u"Gamma");  // does not resolve: kept by name
  EXPECT_EQ(lost->DataSet(), nullptr);
  EXPECT_EQ(lost->DataSetName(), u"Gamma");
  EXPECT_EQ(list.Items(0)->DataSet(), b);
  EXPECT_EQ(list.Find(u"dsa"), list.Items(1));    // component name
  EXPECT_EQ(list.Find(u"ALPHA"), list.Items(1));  // user name
  EXPECT_EQ(list.Find(u"Gamma"), nullptr);
  // Datasets are initialized in list order and finalized in reverse, so a later one can rely on an
  // earlier one throughout. The unresolved Gamma item has no dataset and is passed over.
  list.Initialize();
  list.Finalize();
  EXPECT_EQ(calls,
            (std::vector<String>{u"init Beta", u"init Alpha", u"final Alpha", u"final Beta"}));
  EXPECT_EQ(a->ReportRef(), &report);
  // Delete by name ignores case too. Alpha and the unresolved Gamma remain, and after the dataset
  // behind Alpha is destroyed only Gamma is left.
  list.Delete(u"beta");
  EXPECT_EQ(list.Count(), 2);
  delete a;  // the report forgets a destroyed dataset
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(report.EnabledDataSets().Count(), 1);
}

TEST(GlobalDataSetsTest, ReportsFindTheirOwnAndSharedDatasets) {
  Report first, second;
  auto* p1 = new DialogPage(&first);
  auto* p2 = new DialogPage(&second);
  auto* own1 = new UserDataSet(p1);
  own1->SetUserName(u"Orders");
  auto* own2 = new UserDataSet(p2);
  own2->SetUserName(u"Orders");
  // This owner belongs to no report, which makes its dataset shared. The datasets on the dialog
  // pages belong to their own reports, and both use the same user name on purpose.
  pc::Component form;
  auto* shared = new UserDataSet(&form);
  shared->SetUserName(u"Customers");
  EXPECT_EQ(first.FindDataSet(nullptr, u"orders"), own1);
  EXPECT_EQ(second.FindDataSet(nullptr, u"ORDERS"), own2);
  EXPECT_EQ(first.FindDataSet(nullptr, u"Customers"), shared);
  EXPECT_EQ(second.FindDataSet(nullptr, u"Customers"), shared);
  EXPECT_EQ(first.FindDataSet(own1, u"Nothing"), own1);  // the default
  // An empty name means no dataset and gives null, even when a default is passed. The default is
  // just for a name that finds nothing.
  EXPECT_EQ(first.FindDataSet(own1, u""), nullptr);
  // With null as the last argument the default comes back, although a dataset with this user name
  // exists.
  EXPECT_EQ(FindGlobalDataSet(own1, u"Customers", nullptr), own1);

  // Reads the process-wide list afresh on each call, so the same helper shows the effect of
  // disabling and deleting a dataset.
  auto listed = [] {
    pc::StringList list;
    GetGlobalDataSetList(list);
    std::vector<String> names;
    for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    return names;
  };
  // Equal user names are not merged: both Orders entries are listed, in order of creation.
  EXPECT_EQ(listed(), (std::vector<String>{u"Orders", u"Orders", u"Customers"}));
  shared->SetEnabled(false);
  EXPECT_EQ(listed(), (std::vector<String>{u"Orders", u"Orders"}));
  delete own1;
  EXPECT_EQ(listed(), std::vector<String>{u"Orders"});
  EXPECT_EQ(first.FindDataSet(nullptr, u"Orders"), nullptr);  // another report's
  // With the report's own list, only enabled datasets are found.
  second.GetEngineOptions().UseGlobalDataSetList = false;
  EXPECT_EQ(second.FindDataSet(nullptr, u"Orders"), nullptr);
  // Owning the dataset is not enough in this mode; it is found once it has been enabled.
  second.EnabledDataSets().Add(own2);
  EXPECT_EQ(second.FindDataSet(nullptr, u"Orders"), own2);
}

}  // namespace
}  // namespace qv::report
