// The hyperlinks of the XLS reader: HLINK with its hyperlink object and HLINKTOOLTIP with
// the tip of the link before it. Targets are set once the whole file is read, so that a
// location may name a sheet that comes later.
#include <algorithm>
#include <span>

#include "spreadsheet/formats/xls/xls_hyperlinks.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

namespace {

// First row, last row, first column, last column at the offset; columns within the format.
Area XlsReadRange(const XLSReader& reader, size_t at) {
  const int32_t top = reader.WordAt(at), bottom = reader.WordAt(at + 2);
  const int32_t left = std::min<int32_t>(reader.WordAt(at + 4), xls::kLastColumn);
  const int32_t right = std::min<int32_t>(reader.WordAt(at + 6), xls::kLastColumn);
  return Area{left, top, right, bottom};
}

}  // namespace

void SpreadSheetXLSReader::ReadHyperlink() {
  if (!currentSheet_) return;
  const Area area = XlsReadRange(*reader_, 0);
  if (area.Left > area.Right || area.Top > area.Bottom) return;
  std::span<const uint8_t> data(record_->Data());
  data = data.subspan(8);
  const BIFFHyperlinkObject object = BIFFHyperlinkHelper::Read(data);
  SpreadSheetHyperlink* link = currentSheet_->Hyperlinks().Add(area);
  if (object.HasDisplayText) link->SetDisplayText(object.DisplayText);
  hyperlinks_.push_back({link, object.Target});
}

void SpreadSheetXLSReader::ReadHyperlinkTooltip() {
  if (!currentSheet_) return;
  SpreadSheetHyperlink* last = currentSheet_->Hyperlinks().Last();
  if (!last || reader_->Size() < 10) return;
  if (XlsReadRange(*reader_, 2) != last->GetArea()) return;
  const size_t count = (reader_->Size() - 10) / 2;
  if (count == 0) return;
  reader_->Seek(10);
  last->SetScreenTip(reader_->ReadString(1, count - 1));
}

void SpreadSheetXLSReader::SetHyperlinkTargets() {
  for (const auto& [link, target] : hyperlinks_) link->SetValue(target);
  hyperlinks_.clear();
}

}  // namespace qv::sheet
