// The worksheet, so far as the workbook needs it: its view options, print options and
// protection, and the sheet interfaces of the formula engine over a sheet without cells
// yet (the cells, rows and columns come with the worksheet model).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/sheet.h"

namespace qv::sheet {

class SpreadSheetTableView;

// A worksheet's view options: default sizes, zoom and seven settings that may follow the
// workbook's view options.
class SpreadSheetTableViewOptions final : public SpreadSheetCustomViewOptions {
 public:
  static constexpr int32_t kMinZoomFactor = 45;
  static constexpr int32_t kMaxZoomFactor = 400;
  explicit SpreadSheetTableViewOptions(SpreadSheetTableView* owner);

  // The seven settings and the zoom (not the default sizes), then a layout change.
  void Assign(const SpreadSheetTableViewOptions& source);
  void ChangeScale(int32_t multiplier, int32_t divisor) override;

  int32_t DefaultColumnWidth() const { return defaultColumnWidth_; }
  void SetDefaultColumnWidth(int32_t v);
  int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int32_t v);
  int32_t ZoomFactor() const { return zoomFactor_; }
  void SetZoomFactor(int32_t v);
  // The sheet protection's flag.
  bool Protected() const;
  void SetProtected(bool v);

  enum Setting {
    GridLines,
    Headers,
    HorizontalScrollBar,
    ShowFormulas,
    RightToLeftLayout,
    VerticalScrollBar,
    ZeroValues
  };
  static constexpr int kSettingCount = 7;
  DefaultBoolean Get(Setting s) const { return settings_[s]; }
  void Set(Setting s, DefaultBoolean v);
  // bTrue, bFalse, or the workbook's view option for bDefault (its right-to-left mode for
  // the layout).
  bool Actual(Setting s) const;
  // bTrue becomes bFalse; anything else bTrue.
  void ToggleShowFormulas();

 private:
  SpreadSheetTableView* view_;
  int32_t defaultColumnWidth_ = 85;
  int32_t defaultRowHeight_ = 20;
  std::array<DefaultBoolean, kSettingCount> settings_;
  int32_t zoomFactor_ = 100;
};

// A worksheet's five print option groups; any change signals sscOptionsPrint.
class SpreadSheetTableViewOptionsPrint final : public SpreadSheetCustomViewOptions {
 public:
  explicit SpreadSheetTableViewOptionsPrint(SpreadSheetCustomView* owner);
  void Reset();
  void Assign(const SpreadSheetTableViewOptionsPrint& source);
  SpreadSheetTableViewOptionsPrintHeaderFooter& HeaderFooter() { return *headerFooter_; }
  SpreadSheetTableViewOptionsPrintPage& Page() { return *page_; }
  SpreadSheetTableViewOptionsPrintPagination& Pagination() { return *pagination_; }
  SpreadSheetTableViewOptionsPrintPrinting& Printing() { return *printing_; }
  SpreadSheetTableViewOptionsPrintSource& Source() { return *source_; }

 private:
  void GroupChanged() { Changed({SpreadSheetChange::sscOptionsPrint}); }
  std::unique_ptr<SpreadSheetTableViewOptionsPrintHeaderFooter> headerFooter_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPage> page_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPagination> pagination_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPrinting> printing_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintSource> source_;
};

class SpreadSheetTableView : public SpreadSheetCustomView, public ISpreadSheetViewData {
 public:
  explicit SpreadSheetTableView(CustomSpreadSheet* owner);
  ~SpreadSheetTableView() override;

  String ClassName() const override { return u"TqeSpreadSheetTableView"; }
  bool IsRightToLeft() const override;
  int32_t GetZoomFactor() const override { return Options().ZoomFactor(); }

  SpreadSheetTableViewOptions& Options() const {
    return static_cast<SpreadSheetTableViewOptions&>(SpreadSheetCustomView::Options());
  }
  SpreadSheetTableViewOptionsPrint& OptionsPrint() const { return *optionsPrint_; }
  SpreadSheetSheetProtectionOptions& OptionsProtection() const { return *optionsProtection_; }

  // The formula engine's view of the cells: a sheet without cells yet.
  const ISpreadSheetCellData* GetCellData(int32_t row, int32_t column) override;
  void SetCellValue(int32_t row, int32_t column, SpreadSheetFormulaErrorCode error,
                    const core::Variant& value) override;
  int32_t GetNextColumnWithNonEmptyCell(int32_t row, int32_t column, bool forward) override;
  int32_t GetNextRowWithNonEmptyCell(int32_t row, int32_t column, bool forward) override;
  bool IsRowVisible(int32_t row) override;
  void ForEachCell(const Area& area,
                   const std::function<void(int32_t, int32_t, const ISpreadSheetCellData&)>& proc,
                   bool forward) override;

 private:
  std::unique_ptr<SpreadSheetTableViewOptionsPrint> optionsPrint_;
  std::unique_ptr<SpreadSheetSheetProtectionOptions> optionsProtection_;
};

}  // namespace qv::sheet
