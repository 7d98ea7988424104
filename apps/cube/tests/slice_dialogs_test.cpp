// The slice grid's dialogs filled and confirmed as a user would: a value unchecked in the
// filter popup (with the search, All and Invert), the top N cities, a highlight of each
// kind, a calculated measure with a good and a broken expression, and a measure's
// aggregate and display form.
#include "apps/cube/slice_dialogs.h"

#include <gtest/gtest.h>

#include "olap/report/script_binding.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"

namespace qv::apps::cube {
namespace {

namespace ui = platform::ui;
using core::String;

// Five cities with one sale each: Amsterdam 10, Berlin 20, Cairo 30, Dakar 40, Essen 50.
class DialogSlice {
 public:
  DialogSlice()
      : cube({{u"Amsterdam", 1, 10, 45000},
              {u"Berlin", 1, 20, 45000},
              {u"Cairo", 1, 30, 45000},
              {u"Dakar", 1, 40, 45000},
              {u"Essen", 1, 50, 45000}}) {
    olap::RegisterSliceScriptBinding();
    slice = std::make_unique<olap::Slice>();
    slice->SetCube(&cube.cube);
    slice->BeginUpdate();
    slice->YAxisContainer().AddDimension(City(), u"", u"");
    slice->MeasuresContainer().AddMeasure(slice->GetSliceFieldByName(u"Price"), u"Sales", u"",
                                          olap::AgrFunc::af_Sum);
    slice->MeasuresContainer().MoveToContainer(&slice->XAxisContainer());
    slice->EndUpdate();
  }
  ~DialogSlice() {
    slice.reset();
    olap::UnregisterSliceScriptBinding();
  }
  olap::SliceField* City() { return slice->GetSliceFieldByName(u"City"); }
  // The row headers' texts below the grand total.
  std::vector<String> Rows() {
    std::vector<String> rows;
    olap::AxisContainer& y = slice->YAxisContainer();
    for (int32_t row = 0; row < y.VisibleNodeCount(); ++row) {
      const int32_t cell = y.VisibleNodes().GetIndex(row);
      if (y.LevelOfCell(cell) == 0) rows.push_back(y.GetNodeCaption(0, y.IndexInLevelOfCell(cell)));
    }
    return rows;
  }
  olap::slice_test::SalesCube cube;
  std::unique_ptr<olap::Slice> slice;
};

// Answers every dialog with OK after the test's filling.
class ConfirmDialogs {
 public:
  explicit ConfirmDialogs(std::function<void(ui::Form&)> fill = {}) {
    old_ = SetSliceDialogPresenter([fill](ui::Form& dialog) {
      if (fill) fill(dialog);
      return ui::ModalResult::OK;
    });
  }
  ~ConfirmDialogs() { SetSliceDialogPresenter(old_); }

 private:
  SliceDialogPresenter old_;
};

TEST(SliceDialogsTest, FilterPopupChecksSearchesAllAndInvert) {
  DialogSlice t;
  FormSliceFilter filter(*t.City());
  ASSERT_EQ(filter.Values.Count(), 5);
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(filter.Values.Checked(row));
  // Nothing changed: nothing to store.
  EXPECT_FALSE(filter.Apply());
  // The search lists Berlin alone; its check survives the search being cleared.
  filter.Search.SetText(u"ERL");
  filter.ApplySearch();
  ASSERT_EQ(filter.Values.Count(), 1);
  EXPECT_EQ(filter.Values.Cell(0, 0), u"Berlin");
  filter.Values.UserSetChecked(0, false);
  filter.Search.SetText(u"");
  filter.ApplySearch();
  ASSERT_EQ(filter.Values.Count(), 5);
  EXPECT_FALSE(filter.Values.Checked(1));
  ASSERT_TRUE(filter.Apply());
  EXPECT_EQ(t.Rows(), (std::vector<String>{u"Amsterdam", u"Cairo", u"Dakar", u"Essen"}));

  // Reopened: it shows the filter; Invert keeps Berlin alone, All brings back every city.
  FormSliceFilter again(*t.City());
  EXPECT_FALSE(again.Values.Checked(1));
  again.Invert();
  ASSERT_TRUE(again.Apply());
  EXPECT_EQ(t.Rows(), (std::vector<String>{u"Berlin"}));
  FormSliceFilter all(*t.City());
  all.CheckAll();
  ASSERT_TRUE(all.Apply());
  EXPECT_EQ(t.Rows().size(), 5u);
  // Unchecking every value is refused: nothing would show.
  FormSliceFilter none(*t.City());
  none.CheckAll();
  none.Invert();
  EXPECT_FALSE(none.Apply());
  EXPECT_EQ(t.Rows().size(), 5u);
}

TEST(SliceDialogsTest, TopNKeepsTheLargestAndClears) {
  DialogSlice t;
  olap::AxisField* city = t.slice->YAxisContainer().Fields().GetItem(0);
  ConfirmDialogs confirm([](ui::Form& d) {
    auto& top = static_cast<FormTopN&>(d);
    top.Count.SetValue(2);
    top.Others.SetChecked(false);
  });
  FormTopN dialog(*t.slice, *city);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(t.Rows(), (std::vector<String>{u"Dakar", u"Essen"}));
  FormTopN clear(*t.slice, *city);
  clear.Count.SetValue(0);
  ASSERT_TRUE(clear.Apply());
  EXPECT_EQ(t.Rows().size(), 5u);
}

TEST(SliceDialogsTest, HighlightsOfEachKind) {
  DialogSlice t;
  olap::MeasureField& measure = *t.slice->MeasuresContainer().GetMeasure(0);
  struct Case {
    FormHighlight::HighlightKind Kind;
    const char16_t* ClassName;
  };
  for (const Case c : {Case{FormHighlight::kTopValues, u"TolTopHighlight"},
                       Case{FormHighlight::kAboveAverage, u"TolAverageHighlight"},
                       Case{FormHighlight::kDataBar, u"TolContinuousHighlight"},
                       Case{FormHighlight::kIconSet, u"TolContinuousHighlight"}}) {
    FormHighlight dialog(measure);
    dialog.Kind.SetItemIndex(c.Kind);
    dialog.Count.SetValue(1);
    ASSERT_TRUE(dialog.Apply());
    olap::CustomHighlight* h = measure.Highlights().GetItem(measure.Highlights().Count() - 1);
    EXPECT_EQ(h->ClassName(), c.ClassName);
  }
  // The top-1 highlight accepts Essen's 50 and not Dakar's 40.
  auto* top = static_cast<olap::TopHighlight*>(measure.Highlights().GetItem(0));
  EXPECT_EQ(top->Style().FillColor(), 0x00C0FF);
  const olap::AxisContainer& y = t.slice->YAxisContainer();
  int accepted = 0;
  for (int32_t row = 0; row < y.VisibleNodeCount(); ++row) {
    const olap::MeasureCell cell = t.slice->GetMeasureCell(0, row);
    if (!cell.IsTotal && !cell.IsGrandTotal && top->AcceptCell(cell)) ++accepted;
  }
  EXPECT_EQ(accepted, 1);
}

TEST(SliceDialogsTest, CalculatedMeasureShowsScriptErrors) {
  DialogSlice t;
  olap::MeasuresContainer& measures = t.slice->MeasuresContainer();
  FormCalculatedMeasure good(*t.slice);
  good.Caption.SetText(u"Double");
  good.Expression.SetText(u"[Sales] * 2");
  ASSERT_TRUE(good.Apply()) << core::U8(good.ErrorLabel.CaptionText());
  ASSERT_EQ(measures.Count(), 2);
  // The grand total of the doubled prices: 2 * 150.
  const olap::MeasureCell total = t.slice->GetMeasureCell(1, 0);
  double value = 0;
  ASSERT_TRUE(total.Value.TryAsDouble(value)) << core::U8(total.StrValue);
  EXPECT_EQ(value, 300);

  FormCalculatedMeasure bad(*t.slice);
  bad.Expression.SetText(u"[Sales] * (");
  EXPECT_FALSE(bad.Apply());
  EXPECT_FALSE(bad.ErrorLabel.CaptionText().empty());
  EXPECT_EQ(measures.Count(), 2);
  FormCalculatedMeasure empty(*t.slice);
  EXPECT_FALSE(empty.Apply());
}

TEST(SliceDialogsTest, AggregateAndDisplayForm) {
  DialogSlice t;
  olap::MeasureField& measure = *t.slice->MeasuresContainer().GetMeasure(0);
  FormMeasureSettings dialog(measure);
  EXPECT_EQ(dialog.Aggregate.ItemCaption(dialog.Aggregate.ItemIndex()), u"Sum");
  EXPECT_FALSE(dialog.Apply());
  dialog.Aggregate.SetItemIndex(
      dialog.Aggregate.IndexOfCode(core::IntToStr(static_cast<int32_t>(olap::AgrFunc::af_Max))));
  dialog.DisplayAs.SetItemIndex(static_cast<int>(olap::DisplayAs::da_GrandTotalPercent));
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(measure.GetAgrFunc(), olap::AgrFunc::af_Max);
  EXPECT_EQ(measure.GetDisplayAs(), olap::DisplayAs::da_GrandTotalPercent);
}

}  // namespace
}  // namespace qv::apps::cube
