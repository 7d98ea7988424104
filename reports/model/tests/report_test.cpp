// The report root: its state after creation and Clear, the fixed version, the error
// list, dataset lookups, the dataset fallback while loading and the "Datasets" section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/printing/printers.h"
#include "platform/ui/services/cursors.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"

namespace qv::report {
namespace {

namespace pc = platform::components;

// A host form holding datasets.
class HostForm : public pc::Component {
 public:
  // The dataset owned by this host is later written with the form's name in front, as
  // MainForm.Sales.
  pc::ContainerKind GetContainerKind() const override { return pc::ContainerKind::Form; }
};

TEST(ReportRootTest, CreateAndClearState) {
  Report report;
  // Run after construction and again after Clear, so both must lead to the same state.
  auto expectFresh = [&report] {
    EXPECT_EQ(report.ScriptText().Text(), u"begin\r\n\r\nend.\r\n");
    EXPECT_EQ(report.ScriptText().Count(), 3);
    EXPECT_EQ(report.ScriptLanguage(), u"DiraruRizazu");
    EXPECT_EQ(report.Version(), u"1.0.0");
    EXPECT_EQ(report.DataSets().Count(), 0);
    EXPECT_EQ(report.DataSet(), nullptr);
    EXPECT_TRUE(report.OnStartReport.empty());
  };
  expectFresh();
  EXPECT_EQ(platform::ui::ScreenCursor(kReportHandCursor), platform::ui::CursorShape::Hand);
  EXPECT_EQ(platform::ui::ScreenCursor(kReportFormatCursor), platform::ui::CursorShape::Format);
  EXPECT_EQ(&GlobalVariables(), &GlobalVariables());
  // The setter accepts a value and has no effect; the version stays fixed.
  report.SetVersion(u"2.5");
  EXPECT_EQ(report.Version(), u"1.0.0");
  report.ScriptText().SetText(u"x := 1;");
  report.SetScriptLanguage(u"JScript");
  report.OnStartReport = u"Start";
  report.GetVariables().SetVariable(u"A", core::Variant(1));
  report.GetEngineOptions().DoublePass = true;
  // No dataset has this name, so Clear has to empty the stored name even though no dataset is
  // bound.
  report.SetDataSetName(u"Nowhere");
  // The report owns the page, and Clear removes it; nothing here deletes it.
  new ReportPage(&report);
  report.Clear();
  expectFresh();
  EXPECT_EQ(report.ObjectCount(), 0);
  EXPECT_EQ(report.GetVariables().Count(), 0);
  EXPECT_FALSE(report.GetEngineOptions().DoublePass);
  EXPECT_TRUE(report.DataSetName().empty());

  // The list sorts its messages and drops repeats: three additions leave two lines, with the last
  // one added in front.
  report.Errors().Add(u"Field not found");
  report.Errors().Add(u"Field not found");
  report.Errors().Add(u"A problem");
  EXPECT_EQ(report.Errors().Text(), u"A problem\r\nField not found\r\n");
}

TEST(ReportRootTest, DatasetLookups) {
  Report report;
  auto* page = new DialogPage(&report);
  auto* customers = new UserDataSet(page);
  customers->SetName(u"Customers");
  auto* orders = new UserDataSet(page);
  // Name and user name differ on purpose. Lookups below find this dataset as Orders, while
  // Customers, which gets no user name, is found by its Name.
  orders->SetName(u"OrdersSet");
  orders->SetUserName(u"Orders");
  report.DataSets().Add(customers);
  report.DataSets().Add(orders);

  struct Case {
    const char16_t* Name;
    DataSet* Expected;
    const char16_t* Field;
  };
  // The text is split where a point is followed by a quote. For orders."Order No" the part before
  // it matches Orders without regard to case, and the field is Order No. With an unknown alias the
  // field is still returned, beside a null dataset.
  const Case cases[] = {
      {u"Customers.\"Name\"", customers, u"Name"},
      {u"orders.\"Order No\"", orders, u"Order No"},
      {u"Customers.Name", nullptr, u""},  // no point and quote
      {u"Customers", nullptr, u""},
      {u"Unknown.\"Name\"", nullptr, u"Name"},
      {u"Customers.\"", customers, u""},
  };
  for (const Case& c : cases) {
    // Both outputs start with wrong values, so the null and empty results prove that the call
    // resets them and does not leave them untouched.
    DataSet* dataSet = customers;
    String field = u"stale";
    report.GetDatasetAndField(c.Name, dataSet, field);
    EXPECT_EQ(dataSet, c.Expected) << core::U8(c.Name);
    EXPECT_EQ(field, c.Field) << core::U8(c.Name);
  }

  // Belongs to no page and is not in the report's DataSets. It has to live until the process-wide
  // list is read further down.
  UserDataSet outside(nullptr);
  outside.SetUserName(u"Outside");
  EXPECT_EQ(report.GetAlias(orders), u"Orders");
  EXPECT_EQ(report.GetAlias(&outside), u"(dataset is not included in Report.DataSets)");
  EXPECT_EQ(report.GetAlias(nullptr), u"");

  pc::StringList list;
  report.GetDataSetList(list);
  EXPECT_EQ(list.Text(), u"Customers\r\nOrders\r\n");
  EXPECT_EQ(list.Objects(1), orders);
  // The same list is passed again and ends up empty, so the call replaces the contents and does
  // not append.
  report.GetDataSetList(list, true);  // user datasets are not database ones
  EXPECT_EQ(list.Count(), 0);

  report.SetDataSet(orders);
  EXPECT_EQ(report.DataSetName(), u"Orders");
  // DataSetName follows the bound dataset: renaming it changes the answer without another
  // SetDataSet.
  orders->SetUserName(u"Orders2");
  EXPECT_EQ(report.DataSetName(), u"Orders2");

  // The active list: the process-wide one while the report enables nothing.
  report.GetActiveDataSetList(list);
  // Only presence is checked, because the process-wide list may hold other datasets as well.
  EXPECT_GE(list.IndexOf(u"Outside"), 0);
  // One enabled dataset is enough to switch the active list from the process-wide one to the
  // report's own.
  report.EnabledDataSets().Add(customers);
  report.GetActiveDataSetList(list);
  EXPECT_EQ(list.Text(), u"Customers\r\n");
}

TEST(ReportRootTest, DatasetsSectionAndLoadingFallback) {
  HostForm form;
  form.SetName(u"MainForm");
  auto* formData = new UserDataSet(&form);
  formData->SetName(u"Sales");
  Report report;
  // With the global list off, the enabled datasets are what a lookup by name can draw on.
  report.GetEngineOptions().UseGlobalDataSetList = false;
  report.EnabledDataSets().Add(formData);
  report.DataSets().Add(formData);
  core::MemoryStream stream;
  report.SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(text.find("<Datasets>"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(<item DataSet="MainForm.Sales" DataSetName="Sales"/>)"), std::string::npos)
      << text;

  // A reference to a dataset of another form resolves to the enabled dataset of that
  // name while the template loads.
  Report copy;
  // The receiving report needs its own setup before loading: the flag is not a published option,
  // and the enabled list is where Sales is found.
  copy.GetEngineOptions().UseGlobalDataSetList = false;
  copy.EnabledDataSets().Add(formData);
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  ASSERT_EQ(copy.DataSets().Count(), 1);
  EXPECT_EQ(copy.DataSets().Items(0)->DataSet(), formData);
  // The fallback to enabled datasets works only during loading; afterwards a form's dataset is not
  // an object of the report.
  EXPECT_EQ(copy.FindObject(u"Sales"), nullptr);  // not loading any more

  // Rebinding keeps enabled datasets and drops a form's dataset that is not enabled.
  copy.EnabledDataSets().Clear();
  copy.RebindDataSets();
  EXPECT_EQ(copy.DataSets().Count(), 0);
  auto* page = new DialogPage(&copy);
  auto* own = new UserDataSet(page);
  own->SetName(u"Own");
  // Not enabled either, but it sits on a page of this report, so rebinding keeps it.
  copy.DataSets().Add(own);
  copy.RebindDataSets();
  ASSERT_EQ(copy.DataSets().Count(), 1);
  EXPECT_EQ(copy.DataSets().Items(0)->DataSet(), own);
}

TEST(ReportRootTest, CheckDataPageAndPrinters) {
  Report report;
  auto* first = new ReportPage(&report);
  first->SetName(u"Data");  // the name is taken
  auto* dialog = new DialogPage(&report);
  auto* a = new UserDataSet(dialog);
  auto* b = new UserDataSet(first);
  report.CheckDataPage();
  // Two pages plus the new data page, which is inserted at the front and takes over the datasets
  // of both other pages.
  ASSERT_EQ(report.ObjectCount(), 3);
  auto* data = dynamic_cast<DataPage*>(report.ObjectAt(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Name(), u"DataPage1");
  EXPECT_EQ(a->Parent(), data);
  EXPECT_EQ(b->Parent(), data);
  // b stands on the first page and is placed first, at 60, although a was created earlier. a then
  // follows one step of 64 to the right, at 124.
  EXPECT_EQ(b->Left(), 60);  // in the order of the report's objects
  EXPECT_EQ(a->Left(), 124);
  EXPECT_EQ(a->Top(), 20);
  // A position the layout would not choose, so a second layout would show.
  a->SetLeft(300);
  report.CheckDataPage();  // there is one: nothing changes
  EXPECT_EQ(report.ObjectCount(), 3);
  EXPECT_EQ(a->Left(), 300);
  core::MemoryStream stream;
  report.SaveToStream(stream);
  stream.SetPosition(0);
  Report copy;
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.Errors().Count(), 0) << core::U8(copy.Errors().Text());
  EXPECT_NE(dynamic_cast<DataPage*>(copy.ObjectAt(0)), nullptr);

  // The printer source is shared by the process; the previous one is kept and put back below so
  // that other tests are not affected.
  auto old = platform::printing::SetPrinterSource([] {
    return std::vector<String>{u"Office", u"Label printer"};
  });
  report.GetPrintOptions().Printer = u"Label printer";
  report.SelectPrinter();
  EXPECT_EQ(platform::printing::CurrentPrinter(), u"Label printer");
  report.GetPrintOptions().Printer = u"Gone";
  // A name that no printer has leaves the current printer as it was.
  report.SelectPrinter();
  EXPECT_EQ(platform::printing::CurrentPrinter(), u"Label printer");
  platform::printing::SetPrinterSource(old);

  const pc::StringList& sys = report.SysVariables();
  ASSERT_EQ(sys.Count(), 11);
  EXPECT_EQ(sys.Strings(0), u"Date");
  EXPECT_EQ(sys.Strings(8), u"CopyName#");
  EXPECT_EQ(sys.Strings(10), u"TableColumn");
}

TEST(ReportRootTest, NestedSectionsOnlyWhenNotEmptyAndAgainstTheParent) {
  auto saveText = [](Report& r) {
    core::MemoryStream stream;
    r.SaveToStream(stream);
    return std::string(stream.Data().begin(), stream.Data().end());
  };
  Report empty;
  const std::string bare = saveText(empty);
  // The names are searched without the closing bracket, so a section that carries attributes would
  // be found too.
  for (const char* section : {"<Datasets", "<Variables", "<Styles", "<Watermarks"})
    EXPECT_EQ(bare.find(section), std::string::npos) << section;

  auto parent = std::make_unique<Report>();
  parent->GetVariables().SetVariable(u"Shared", core::Variant(u"p"));
  parent->GetStyles().Add()->SetName(u"Title");
  parent->GetWatermarks().Add()->SetName(u"Draft");
  Report child;
  child.SetName(u"Report1");
  child.GetVariables().SetVariable(u"Shared", core::Variant(u"p"));
  child.GetVariables().SetVariable(u"Own", core::Variant(u"c"));
  child.GetStyles().Add()->SetName(u"Title");
  // A single flag, written below as StyleBookMode="2". It stands on the section element itself and
  // is kept although the style inside is inherited.
  child.GetStyles().SetStyleBookMode({StyleBookModeFlag::fsbPreview});
  child.GetWatermarks().Add()->SetName(u"Draft");
  // Ownership moves to the child, and parent is null from here on. It has to happen before saving,
  // because the save compares items with the parent's by name and writes InheritedName for those
  // it finds.
  child.SetParentReportObject(std::move(parent));
  const std::string text = saveText(child);
  EXPECT_NE(text.find(R"(<Styles StyleBookMode="2">)"), std::string::npos) << text;
  EXPECT_NE(text.find("InheritedName=\"Shared\""), std::string::npos) << text;
  EXPECT_NE(text.find("InheritedName=\"Title\""), std::string::npos) << text;
  EXPECT_NE(text.find("InheritedName=\"Draft\""), std::string::npos) << text;
  // An item the parent does not have is written in full, with name and value.
  EXPECT_NE(text.find(R"(Name="Own" Value="c")"), std::string::npos) << text;

  // This copy has no parent, yet the section mode and the child's own variable still load. The
  // lookup as own shows that names are compared without case.
  Report copy;
  core::MemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.GetStyles().StyleBookMode(), StyleBookModes{StyleBookModeFlag::fsbPreview});
  EXPECT_EQ(copy.GetVariables().GetVariable(u"own").AsString(), u"c");
}

}  // namespace
}  // namespace qv::report
