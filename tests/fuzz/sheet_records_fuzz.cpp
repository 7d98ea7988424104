// The spreadsheet's native records: a cell style record (with its font, fill, border and
// number-format records), a shared string record (plain or with runs), a variant, or a
// conditional formatting rule's payload, read at a stream version. The first byte picks
// the record, the second the version; for a rule the third picks its kind, and every rule
// read is then asked for the style of a few cells. A damaged record may only raise the
// format error (a rule also the error of a formula text that does not parse).
#include "core/stream.h"
#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace sheet = qv::sheet;

constexpr const char16_t* kRuleKinds[] = {
    u"TqeSpreadSheetConditionalFormattingRuleExpression",
    u"TqeSpreadSheetConditionalFormattingRuleCellIs",
    u"TqeSpreadSheetConditionalFormattingRuleAboveOrBelowAverage",
    u"TqeSpreadSheetConditionalFormattingRuleTopBottomValues",
    u"TqeSpreadSheetConditionalFormattingRuleDuplicateValues",
    u"TqeSpreadSheetConditionalFormattingRuleUniqueValues",
    u"TqeSpreadSheetConditionalFormattingRuleTwoColorScale",
    u"TqeSpreadSheetConditionalFormattingRuleThreeColorScale",
    u"TqeSpreadSheetConditionalFormattingRuleDataBar",
    u"TqeSpreadSheetConditionalFormattingRuleIconSet",
};

// A display style that lends the book's tables and records nothing.
class FuzzDrawOwner final : public sheet::ISpreadSheetCellStyleOwner {
 public:
  explicit FuzzDrawOwner(sheet::CustomSpreadSheet& book) : book_(book) {}
  const sheet::SpreadSheetCustomFormatSettings& GetFormatSettings() override {
    return book_.GetFormatSettings();
  }
  void CellStyleChanged() override {}
  void CellStyleChanging() override {}
  void ProcessStyleChanges(sheet::SpreadSheetCellStyleHandle*,
                           sheet::SpreadSheetCellStyleHandle*) override {}
  sheet::SpreadSheetCellStyles& GetCellStyles() override { return book_.GetCellStyles(); }

 private:
  sheet::CustomSpreadSheet& book_;
};

// One workbook for every input, with a few numbers and texts in A1:C4.
struct RuleBook {
  RuleBook() {
    sheet = book.ActiveSheetAsTable();
    for (int32_t r = 0; r < 4; ++r) {
      sheet->CreateCell(r, 0)->SetAsFloat(r * 7 - 5);
      sheet->CreateCell(r, 1)->SetAsString(r % 2 ? u"a" : u"A");
    }
  }
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView* sheet = nullptr;
  FuzzDrawOwner owner{book};
};

void ReadRules(sheet::Reader& reader, uint8_t kindByte) {
  static RuleBook* rules = new RuleBook;
  sheet::SpreadSheetConditionalFormatting& list = rules->sheet->ConditionalFormatting();
  const auto kind = sheet::FindConditionalFormattingRuleClass(
      kRuleKinds[kindByte % (sizeof kRuleKinds / sizeof kRuleKinds[0])]);
  try {
    for (int n = 0; n < 16 && reader.BytesLeft() > 0; ++n) {
      list.Add(kind)->LoadFromStream(reader);
      list.FlushCache();
      for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 3; ++c) {
          sheet::SpreadSheetCellDisplayStyle style(&rules->owner);
          list.CalculateStyle(style, r, c, rules->sheet->GetCell(r, c));
        }
    }
  } catch (const sheet::SpreadSheetError&) {
  }
  list.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 64 * 1024) return 0;
  const uint8_t kind = data[0] % 4;
  const int32_t version = 1 + data[1] % sheet::kNativeStreamVersion;
  const size_t skip = kind == 3 ? 3 : 2;
  qv::core::ReadOnlyMemoryStream stream(std::span<const uint8_t>(data + skip, size - skip));
  sheet::Reader reader(stream, version);
  if (kind == 3) {
    ReadRules(reader, data[2]);
    return 0;
  }
  sheet::SpreadSheetCellStyles styles;
  sheet::SpreadSheetSharedStringTable strings(&styles.Fonts());
  try {
    while (reader.BytesLeft() > 0) {
      if (kind == 0)
        styles.CreateStyleFromStream(reader);
      else if (kind == 1)
        strings.LoadItemFromStream(reader);
      else
        reader.ReadVariant();
    }
  } catch (const sheet::SpreadSheetFormatError&) {
  }
  return 0;
}
