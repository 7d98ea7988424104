// The lookup combo box over report datasets (aliases, opening when the dialog shows, a
// removed dataset, web answers in the key's type, an error while filling a web model), and
// dialog pages run before preparing an SQLite report: a control named in a query
// parameter filters the records, and a cancelled dialog prepares nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/components/string_list.h"
#include "platform/data/dataset.h"
#include "platform/ui/db_lookup_combo.h"
#include "reports/bindings/report_classes.h"
#include "reports/dialogs/button_control.h"
#include "reports/dialogs/db_lookup_combo_box.h"
#include "reports/dialogs/dialog_classes.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/dialogs/dialog_widgets.h"
#include "reports/engine/db_components.h"
#include "reports/engine/db_datasets.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pd = platform::data;

// The lambda runs during static initialisation, so the script library, the report classes and the
// dialog classes are registered once, before a test body builds a report. The value itself carries
// nothing; the void casts further down merely keep the constant referenced.
const bool kDialogReportLibrary = [] {
  script::library::RegisterScriptLibrary();
  bindings::RegisterReportClasses();
  bindings::RegisterReportDialogClasses();
  RegisterReportDialogs();
  return true;
}();

// Customers in memory: an integer key and a name.
class LookupRows : public pd::DataSet {
 protected:
  // Each opening describes the fields anew. Clearing first keeps a reopened dataset from holding
  // cust_id and cust_name twice, and the values of a record follow the order in which the fields
  // are added.
  void InternalOpen(std::vector<Record>& records) override {
    GetFieldDefs().Clear();
    GetFieldDefs().Add(u"cust_id", pd::FieldType::ftInteger);
    GetFieldDefs().Add(u"cust_name", pd::FieldType::ftString, 20);
    const std::pair<int, const char16_t*> rows[] = {{7, u"Miller"}, {12, u"Baker"}};
    for (const auto& [id, name] : rows)
      records.push_back({NextRecordId(), {core::Variant(id), core::Variant(String(name))}});
  }
};

// The dataset component is created with the report as its owner and the combo with the dialog
// page, so the raw pointers here only refer to them and the fixture deletes neither.
struct LookupReport {
  Report report;
  LookupRows rows;
  DBDataset* customers = nullptr;
  DBLookupComboBox* lookup = nullptr;
  LookupReport() {
    (void)kDialogReportLibrary;
    customers = new DBDataset(&report);
    customers->SetName(u"CustomersDS");
    customers->SetUserName(u"Customers");
    customers->SetDataSet(&rows);
    platform::components::StringList aliases;
    // Each line reads field=alias: the dataset's own name on the left, the name a report uses on
    // the right. Id therefore stands for cust_id.
    aliases.SetText(u"cust_id=Id\ncust_name=Name");
    customers->SetFieldAliases(aliases);
    report.DataSets().Add(customers);
    auto* page = new DialogPage(&report);
    lookup = new DBLookupComboBox(page);
    lookup->SetName(u"Lookup");
    lookup->SetDataSet(customers);
  }
};

TEST(LookupComboBoxTest, AliasesNameTheFieldsAndTheDatasetOpensWhenAsked) {
  LookupReport r;
  // The user name is answered here, not the component name CustomersDS.
  EXPECT_EQ(r.lookup->DataSetName(), u"Customers");
  // The setters take aliases and hand the field names to the inner combo, while the getters of the
  // control still answer the aliases. Both sides are checked below, since mixing them up would
  // leave the combo looking for a field called Id.
  r.lookup->SetKeyField(u"Id");
  r.lookup->SetListField(u"Name");
  EXPECT_EQ(r.lookup->LookupCombo().KeyField(), u"cust_id");
  EXPECT_EQ(r.lookup->LookupCombo().ListField(), u"cust_name");
  EXPECT_EQ(r.lookup->KeyField(), u"Id");
  EXPECT_EQ(r.lookup->ListField(), u"Name");

  // Closed and not asked to open: it stays closed and lists nothing.
  r.lookup->BeforeStartReport();
  // The assertion ends the test before an empty handler could be called on the next line.
  ASSERT_TRUE(r.lookup->OnActivate);
  r.lookup->OnActivate(*r.lookup);
  EXPECT_FALSE(r.rows.Active());
  EXPECT_EQ(r.lookup->LookupCombo().Count(), 0);
  // Only this flag differs from the first activation, so the opening and the two listed records
  // are due to it alone.
  r.lookup->SetAutoOpenDataSet(true);
  r.lookup->OnActivate(*r.lookup);
  EXPECT_TRUE(r.rows.Active());
  ASSERT_EQ(r.lookup->LookupCombo().Count(), 2);
  r.lookup->SetKeyValue(core::Variant(12));
  EXPECT_EQ(r.lookup->Text(), u"Baker");

  // A template keeps aliases; the report's start turns them into field names.
  r.rows.Close();
  // Writing to the inner combo goes round the control's own setter, which would have translated
  // the alias. That puts an alias where a field name belongs, the state BeforeStartReport has to
  // resolve.
  r.lookup->LookupCombo().SetKeyField(u"Id");
  r.lookup->BeforeStartReport();
  EXPECT_EQ(r.lookup->LookupCombo().KeyField(), u"cust_id");

  // Removing the dataset component clears the reference.
  delete r.customers;
  // The control reaches its data by two links, the dataset component and the list source. The rows
  // outlive the component here, so a list source that kept its link would go unnoticed without the
  // second check.
  EXPECT_EQ(r.lookup->DataSet(), nullptr);
  EXPECT_EQ(r.lookup->ListSource().GetDataSet(), nullptr);
}

TEST(LookupComboBoxTest, WebModelsListTheRecordsAndAnswerInTheKeysType) {
  LookupReport r;
  r.lookup->SetKeyField(u"Id");
  r.lookup->SetListField(u"Name");
  r.lookup->SetAutoOpenDataSet(true);
  r.lookup->Activate();
  r.lookup->SetKeyValue(core::Variant(7));
  // GetWebControlModelClass answers a factory, which the second pair of parentheses calls at once.
  // The reference cast on the next line throws if the model is of another type, so a wrong class
  // fails the test.
  std::unique_ptr<CustomWebControlModel> made = r.lookup->GetWebControlModelClass()();
  auto& model = dynamic_cast<WebSelectValueControlModel&>(*made);
  r.lookup->LoadDataToControlModel(model);
  // The two lists run in parallel: line n of the display items belongs to line n of the value
  // items, so Miller goes with 7 and Baker with 12. Every line ends with a line break, the last
  // one included.
  EXPECT_EQ(model.DisplayItems().Text(), u"Miller\r\nBaker\r\n");
  EXPECT_EQ(model.ValueItems().Text(), u"7\r\n12\r\n");
  EXPECT_EQ(model.CheckedValue, u"7");
  // Filling the model walks through the records, yet the combo must still be attached to its list
  // source and show the record of key 7 afterwards.
  EXPECT_EQ(r.lookup->LookupCombo().ListSource(), &r.lookup->ListSource());
  EXPECT_EQ(r.lookup->Text(), u"Miller");

  struct Case {
    const char16_t* Answer;
    int32_t Key;
  };
  // The cases share one control, so their order matters. The first sets the key to 12, the text x
  // is no number and leaves 12 in place, and the last returns the key to 7, which the checks after
  // the error rely on.
  for (const Case& c : {Case{u"12", 12}, Case{u"12.5", 12}, Case{u"x", 12}, Case{u"7", 7}}) {
    model.CheckedValue = c.Answer;
    r.lookup->LoadDataFromControlModel(model);
    // The answer arrives as text while the key field is an integer. The type is checked before the
    // value because a key left as text could still convert to the same number.
    ASSERT_EQ(r.lookup->KeyValue().Type(), core::VariantType::Integer) << core::U8(c.Answer);
    EXPECT_EQ(r.lookup->KeyValue().AsInteger(), c.Key) << core::U8(c.Answer);
  }

  // An error while the records are read becomes the one item "Error"; the control is
  // attached to its list again and keeps its key.
  r.rows.AfterScroll = [](pd::DataSet&) { throw std::runtime_error("disk gone"); };
  r.lookup->LoadDataToControlModel(model);
  EXPECT_EQ(model.ValueItems().Text(), u"Error\r\n");
  EXPECT_EQ(model.DisplayItems().Text(), u"disk gone\r\n");
  // The handler has to go before the Refresh below, which reads the records again and would run
  // into the same exception.
  r.rows.AfterScroll = nullptr;
  EXPECT_EQ(r.lookup->LookupCombo().ListSource(), &r.lookup->ListSource());
  EXPECT_EQ(r.lookup->KeyValue().AsInteger(), 7);
  r.lookup->LookupCombo().Refresh();
  EXPECT_EQ(r.lookup->Text(), u"Miller");
}

// An SQLite file written by the sqlite3 program; false when it is not installed.
bool WriteDialogDatabase(const String& file) {
  // The shell's exit status tells whether the program is found, and the redirection keeps the
  // lookup out of the test's output.
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return false;
  std::ostringstream script;
  script << "CREATE TABLE customers (id INTEGER, name TEXT);\n"
            "CREATE TABLE orders (id INTEGER, customer INTEGER, item TEXT);\n"
            "INSERT INTO customers VALUES (1, 'Miller'), (2, 'Baker'), (3, 'Mason');\n";
  // The customer is (i % 3) + 1: order 1 goes to customer 2, order 2 to customer 3 and order 3 to
  // customer 1. Baker thus has items 1, 4 and 7, Mason 2, 5 and 8, and Miller 3, 6 and 9.
  for (int i = 1; i <= 9; ++i)
    script << "INSERT INTO orders VALUES (" << i << ", " << (i % 3) + 1 << ", 'item" << i
           << "');\n";
  // The quoted EOF stops the shell from expanding anything inside the here-document, so the SQL
  // reaches sqlite3 as written.
  const std::string command =
      "sqlite3 '" + core::U8(file) + "' <<'EOF'\n" + script.str() + "\nEOF\n";
  return std::system(command.c_str()) == 0;
}

// A report whose orders come from a query with one parameter, computed from a control of
// its dialog page.
struct DialogSQLiteReport {
  // Held by pointer because the report must be created after the two registrations and destroyed
  // before the factories are cleared.
  std::unique_ptr<Report> report;
  explicit DialogSQLiteReport(const String& folder, const String& sql, const String& expression,
                              pd::FieldType type) {
    RegisterPreviewPages();
    RegisterReportEngine();
    report = std::make_unique<Report>();
    // No report is stored under this name. It supplies the folder in which the relative database
    // name shop.db is found.
    report->SetFileName(folder + u"/orders.zrt");
    auto* db = new ReportSQLiteDatabase(report.get());
    db->SetName(u"DB");
    db->SetDatabaseName(u"shop.db");
    auto* customers = new ReportSQLiteQuery(report.get());
    customers->SetName(u"CustomersQ");
    customers->SetUserName(u"Customers");
    customers->SetDatabase(db);
    customers->SQL()->SetText(u"SELECT id, name FROM customers ORDER BY name");
    auto* orders = new ReportSQLiteQuery(report.get());
    orders->SetName(u"OrdersQ");
    orders->SetUserName(u"Orders");
    orders->SetDatabase(db);
    orders->SQL()->SetText(sql);
    // The parameter comes from the :name or :cust in the SQL text, so the text has to be set
    // before parameter 0 can be reached.
    orders->Params().GetParam(0)->DataType = type;
    orders->Params().GetParam(0)->Expression = expression;
    report->DataSets().Add(customers);
    report->DataSets().Add(orders);

    auto* dialog = new DialogPage(report.get());
    dialog->SetName(u"Dialog1");
    auto* edit = new EditControl(dialog);
    edit->SetName(u"Edit1");
    auto* lookup = new DBLookupComboBox(dialog);
    lookup->SetName(u"Lookup");
    lookup->SetDataSet(customers);
    lookup->SetKeyField(u"id");
    lookup->SetListField(u"name");
    lookup->SetAutoOpenDataSet(true);
    auto* ok = new ButtonControl(dialog);
    ok->SetName(u"OK");
    // The result 1 accepts the dialog. The tests don't press this button; their answers set the
    // page's modal result directly.
    ok->SetModalResult(1);

    auto* page = new ReportPage(report.get());
    page->SetName(u"Page1");
    auto* band = new MasterData(page);
    band->SetName(u"MD");
    band->SetHeight(20);
    // The band prints once per order, so the prepared pages hold one Item memo for each record
    // that passes the query's filter.
    band->SetDataSet(orders);
    auto* memo = new MemoView(band);
    memo->SetName(u"Item");
    memo->SetBounds(0, 0, 200, 20);
    memo->SetText(u"[Orders.\"item\"]");
  }
  ~DialogSQLiteReport() {
    // Members are destroyed only after this body, so the report is released by hand first.
    // Clearing the factories then keeps this engine and its preview from reaching later tests.
    report.reset();
    SetEngineFactory(nullptr);
    SetPreviewPagesFactory(nullptr);
    SetOutlineFactory(nullptr);
  }
  // Prepares with the dialog answered by `answer`; the printed items.
  std::vector<String> Run(const std::function<void(Page&)>& answer, bool& prepared) {
    // The callback stands in for the user: it fills in the controls and has to set the page's
    // modal result.
    report->GetEngine()->OnRunDialog = answer;
    prepared = report->PrepareReport();
    std::vector<String> items;
    auto& pages = *static_cast<PreviewPages*>(report->PreviewPages());
    // After a cancelled dialog there are no pages and the list stays empty. Trailing whitespace is
    // trimmed so the texts compare with the plain item names.
    for (int32_t p = 0; p < pages.Count(); ++p)
      if (ReportPage* page = pages.GetPage(p))
        for (Component* c : page->AllObjects())
          if (auto* m = dynamic_cast<CustomMemoView*>(c); m && m->Name() == u"Item")
            items.push_back(core::TrimRight(m->GetText()));
    return items;
  }
};

TEST(DialogReportTest, ADialogsControlsFilterTheReportAndCancelStopsIt) {
  test::TempDir dir;
  if (!WriteDialogDatabase(dir.File(u"shop.db"))) QV_PEER_MISSING() << "no sqlite3";
  (void)kDialogReportLibrary;
  struct Case {
    const char16_t* Sql;
    const char16_t* Expression;
    pd::FieldType Type;
    std::function<void(Page&)> Answer;
    std::vector<String> Expected;
  };
  const Case cases[] = {
      {u"SELECT o.item FROM orders o JOIN customers c ON c.id = o.customer "
       u"WHERE c.name = :name ORDER BY o.id",
       u"Edit1.Text",
       pd::FieldType::ftString,
       [](Page& page) {
         dynamic_cast<EditControl*>(page.FindObject(u"Edit1"))->SetText(u"Baker");
         dynamic_cast<DialogPage&>(page).SetModalResult(1);
       },
       {u"item1", u"item4", u"item7"}},
      // The lookup combo lists the customers when the dialog is activated; its key filters.
      {u"SELECT item FROM orders WHERE customer = :cust ORDER BY id",
       u"Lookup.KeyValue",
       pd::FieldType::ftInteger,
       [](Page& page) {
         auto* lookup = dynamic_cast<DBLookupComboBox*>(page.FindObject(u"Lookup"));
         // The callback activates the combo itself to get the customers listed; the search needs
         // them.
         lookup->Activate();
         platform::ui::DBLookupCombo& combo = lookup->LookupCombo();
         // The search ignores case and selects Mason, whose key 3 becomes the parameter and leaves
         // orders 2, 5 and 8.
         combo.IncrementalSearch(u"mas");
         EXPECT_EQ(lookup->Text(), u"Mason");
         dynamic_cast<DialogPage&>(page).SetModalResult(1);
       },
       {u"item2", u"item5", u"item8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Expression));
    DialogSQLiteReport r(dir.Path(), c.Sql, c.Expression, c.Type);
    bool prepared = false;
    EXPECT_EQ(r.Run(c.Answer, prepared), c.Expected) << core::U8(r.report->Errors().Text());
    EXPECT_TRUE(prepared);
  }
  DialogSQLiteReport r(dir.Path(), cases[0].Sql, cases[0].Expression, cases[0].Type);
  // The flag starts as the opposite of what is expected, here and in the loop above, so the check
  // can't pass on a leftover value.
  bool prepared = true;
  const std::vector<String> items =
      r.Run([](Page& page) { dynamic_cast<DialogPage&>(page).SetModalResult(2); }, prepared);
  EXPECT_FALSE(prepared);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(r.report->PreviewPages()->Count(), 0);
}

}  // namespace
}  // namespace qv::report
