// A cube built from 10,000 sales records that sqlite3 wrote, saved as a cube file and
// opened in the ZVadeVavo window from its open dialog; the slice laid out by dragging a
// field button, then exported to XLSX and XLS from the grid's export menu. LibreOffice
// converts both workbooks to CSV, whose sums equal sqlite3's GROUP BY of the same layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "apps/cube/form_zvadevavo.h"
#include "apps/cube/slice_grid_adapter.h"
#include "core/file_utils.h"
#include "olap/cube/cube.h"
#include "olap/export/export_filter.h"
#include "olap/export/xls_export.h"
#include "olap/export/xlsx_export.h"
#include "olap/file/cube_file_reader.h"
#include "olap/loading/data_source.h"
#include "olap/loading/dataset_adapter.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/data/sqlite_source.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::cube {
namespace {

namespace ui = platform::ui;
using core::String;

class PeerFiles : public ui::FileDialogPresenter {
 public:
  PeerFiles() { old_ = ui::SetFileDialogPresenter(this); }
  ~PeerFiles() override { ui::SetFileDialogPresenter(old_); }
  String PresentOpen(const ui::OpenDialogRequest&) override {
    if (answers.empty()) return {};
    String a = answers.front();
    answers.pop_front();
    return a;
  }
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest&) override { return {}; }
  std::deque<String> answers;

 private:
  ui::FileDialogPresenter* old_;
};

constexpr int kSalesRecords = 10000;

// sales(region, product, qty, amount): four regions, five products, amounts in quarters
// (short text columns: the cube leaves memo columns out).
std::string PeerSalesScript() {
  static const char* const kRegions[] = {"East", "North", "South", "West"};
  std::ostringstream s;
  s << "CREATE TABLE sales (region VARCHAR(10), product VARCHAR(10), qty INTEGER, amount REAL);\n"
       "BEGIN;\n";
  for (int i = 0; i < kSalesRecords; ++i)
    s << "INSERT INTO sales VALUES ('" << kRegions[(i * 7) % 4] << "', 'P" << (i % 5) << "', "
      << (i % 9) + 1 << ", " << ((i * 37) % 1000) / 4.0 << ");\n";
  s << "COMMIT;\n";
  return s.str();
}

// The numbers of a CSV line's fields (thousands separators and quotes dropped).
std::vector<std::string> PeerCsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (!(c == ',' && quoted)) {
      fields.back() += c;
    }
  }
  return fields;
}

// Region -> sum of amount, from the first column and the first number after it.
std::map<std::string, double> PeerSums(const std::string& csv) {
  std::map<std::string, double> sums;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = PeerCsvFields(line);
    for (size_t i = 1; i < f.size(); ++i) {
      char* end = nullptr;
      const double v = std::strtod(f[i].c_str(), &end);
      if (!f[i].empty() && end && *end == '\0') {
        sums[f[0]] = v;
        break;
      }
    }
  }
  return sums;
}

TEST(ZVadeVavoPeers, ExportsOfASqliteCubeMatchGroupBy) {
  const std::string sqlite3 = test::FindProgram("sqlite3");
  if (sqlite3.empty()) QV_PEER_MISSING() << "no sqlite3";
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  const String db = dir.File(u"sales.db");
  {
    std::ofstream script(core::U8(dir.File(u"sales.sql")));
    script << PeerSalesScript();
  }
  const std::string command =
      "'" + sqlite3 + "' '" + core::U8(db) + "' < '" + core::U8(dir.File(u"sales.sql")) + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  // The cube from the database, saved as a cube file.
  const String mdc = dir.File(u"sales.mdc");
  {
    olap::EnsureCubeFileRegistered();
    platform::data::SQLiteDatabase database;
    database.SetDatabaseName(db);
    platform::data::SQLiteQuery query;
    query.Database = &database;
    query.SetForwardOnly(true);
    query.SetSQL(u"SELECT region, product, qty, amount FROM sales");
    olap::DBDataSet adapter;
    adapter.SetName(u"Sales");
    adapter.SetDataSet(&query);
    olap::DataSource source;
    source.SetDataSet(&adapter);
    olap::Cube cube;
    cube.SetDataSource(&source);
    cube.SetCubeSource(olap::CubeSource::olcs_DataSource);
    cube.SetActive(true);
    ASSERT_TRUE(cube.Active());
    cube.SaveToFile(mdc);
  }
  // Kept beside the test program for a try by hand.
  std::filesystem::copy_file(core::U8(mdc), "sales_10000.mdc",
                             std::filesystem::copy_options::overwrite_existing);

  PeerFiles files;
  test::MessageDialogRecorder messages;
  auto form = std::make_unique<FormZVadeVavo>();
  files.answers.push_back(mdc);
  form->ActionOpenFileDialog.Execute();
  ASSERT_TRUE(form->Cube().Active())
      << (messages.Requests.empty() ? "" : core::U8(messages.Requests[0].message));
  EXPECT_EQ(form->Designer().FileName(), mdc);

  // Regions on the rows and the sum of amounts (the measure dropped on the cells), then
  // the product dragged onto the rows and out again.
  olap::Slice& slice = form->Slice();
  slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"region"), u"", u"");
  slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"product"), u"", u"");
  form->GridAdapter().AddMeasure(slice.GetSliceFieldByName(u"amount"));
  form->olSliceGrid.Invalidate();
  ASSERT_EQ(slice.YAxisContainer().Fields().Count(), 2);
  ui::SliceGridView& view = form->olSliceGrid.View();
  view.SetViewSize(900, 500);
  for (const ui::SliceGridFieldButton& b : view.FieldButtons())
    if (!b.ColumnAxis && b.Level == 1) {
      view.UserMouseDown(b.Bounds.Left + b.Bounds.Width / 3, b.Bounds.Top + 3,
                         ui::SliceGridShift::None);
      view.UserMouseUp(-5, -5);
    }
  ASSERT_EQ(slice.YAxisContainer().Fields().Count(), 1);
  EXPECT_EQ(form->GridAdapter().RowCount(), 5);  // the grand total and four regions
  EXPECT_TRUE(form->Designer().Modified());

  std::string expected;
  ASSERT_EQ(test::RunProgram({sqlite3, "-csv", core::U8(db),
                              "SELECT region, printf('%.2f', SUM(amount)) FROM sales GROUP BY "
                              "region ORDER BY region"},
                             expected),
            0);
  const std::map<std::string, double> want = PeerSums(expected);
  ASSERT_EQ(want.size(), 4u);

  const std::string soffice = test::FindProgram("soffice");
  for (const std::u16string ext : {u"xlsx", u"xls"}) {
    olap::CustomExportFilter* filter = nullptr;
    for (const auto& f : form->ExportFilters())
      if (f->GetExportType() == ext) filter = f.get();
    ASSERT_NE(filter, nullptr) << core::U8(ext);
    filter->ShowDialog = false;
    filter->ShowProgress = false;
    filter->FileName = dir.File(u"sales." + ext);
    form->GridExport(*filter);
    ASSERT_TRUE(core::FileExists(filter->FileName)) << core::U8(ext);
    if (soffice.empty()) continue;
    const String outDir = dir.File(u"csv_" + ext);
    std::string output;
    ASSERT_EQ(
        test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                          "--headless", "--convert-to", "csv", "--outdir", core::U8(outDir),
                          core::U8(filter->FileName)},
                         output),
        0)
        << output;
    std::ifstream csv(core::U8(outDir) + "/sales.csv");
    std::stringstream text;
    text << csv.rdbuf();
    const std::map<std::string, double> got = PeerSums(text.str());
    for (const auto& [region, sum] : want) {
      ASSERT_TRUE(got.count(region)) << core::U8(ext) << " " << region << "\n" << text.str();
      EXPECT_NEAR(got.at(region), sum, 0.005) << core::U8(ext) << " " << region;
    }
  }
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  form->Designer().SetModified(false);
  form.reset();
  ui::ProcessEvents();
}

}  // namespace
}  // namespace qv::apps::cube
