// The XML Spreadsheet, text, picture, web page and RTF clipboard formats, and their order.
#include "spreadsheet/formats/clipboard/clipboard_formats.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/canvas_image.h"
#include "platform/graphics/image.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/services/clipboard.h"
#include "spreadsheet/formats/clipboard/older_cell_data_stream.h"
#include "spreadsheet/formats/clipboard/text_clipboard.h"
#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/view/container_painter.h"

namespace qv::sheet {

namespace {

// Takes what lies between the current position and the end, so bytes the caller has already read
// are left out. A position at or past the end gives an empty vector without touching the stream.
std::vector<uint8_t> StreamBytes(core::Stream& stream) {
  std::vector<uint8_t> bytes;
  const int64_t left = stream.Size() - stream.Position();
  if (left <= 0) return bytes;
  bytes.resize(static_cast<size_t>(left));
  stream.ReadBuffer(bytes.data(), left);
  return bytes;
}

}  // namespace

// ---- XML Spreadsheet --------------------------------------------------------------------------

void SpreadSheetXMLSSClipboardData::Load(std::vector<uint8_t> document) {
  while (!document.empty() && document.back() == 0) document.pop_back();
  // The zeros that may trail the text have been dropped by now, so document_ ends with the last
  // non-zero byte; a buffer of nothing but zeros ends up empty. SaveToStream later writes this
  // trimmed form.
  document_ = std::move(document);
  // This pass is just for the extent of the data. The cells are read again from document_ at paste
  // time, so document_ has to outlive this call unchanged.
  core::MemoryStream probe(document_);
  const Area data = SpreadSheetXMLSSReader::GetDataArea(probe);
  originalArea_ = data;
  // The same size moved to the origin: data with Left 2, Top 3, Right 5, Bottom 9 becomes 0, 0, 3,
  // 6. originalArea_ keeps the position the document gave.
  dataArea_ = Area{0, 0, data.Right - data.Left, data.Bottom - data.Top};
}

// Works from originalArea_, which is in sheet coordinates, and not from dataArea_, which is
// relative to (0, 0); with the latter the writer would take cells from the sheet's top-left
// corner.
void SpreadSheetXMLSSClipboardData::CopyCells(SpreadSheetTableView& sheet) {
  core::MemoryStream stream;
  SpreadSheetXMLSSClipboardFormatWriter writer(sheet.SpreadSheet(), stream, sheet, originalArea_);
  writer.WriteData();
  // Takes the buffer out of the stream, so this has to come after WriteData and the stream must
  // not be used afterwards.
  document_ = std::move(stream.Data());
}

// The inherited choice minus the styles flag, so clearing the target leaves the styles already
// there in place. The outer cast is needed because ~ widens to int: for a flag of 4 it gives -5,
// which the cast turns back into the byte mask 251.
SpreadSheetTableViewClearCellsOptions SpreadSheetXMLSSClipboardData::GetClearCellsOptions(
    SpreadSheetClipboardPasteOptions options) const {
  return SpreadSheetNativeClipboardFormatData::GetClearCellsOptions(options) &
         static_cast<uint8_t>(
             ~static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoStyles));
}

void SpreadSheetXMLSSClipboardData::PasteData(SpreadSheetTableView& sheet, const Area& target,
                                              SpreadSheetClipboardPasteOptions options) {
  core::MemoryStream stream(document_);
  SpreadSheetXMLSSClipboardFormatReader reader(sheet.SpreadSheet(), stream);
  // The settings have to be complete before ReadData, which does the reading with them.
  reader.Settings().TargetView = &sheet;
  // The anchor is held to the sheet's first row and column: a target with Left -1 and Top 4
  // anchors at column 0, row 4. ActualDataArea below still gets the target as it came.
  reader.Settings().TargetAnchor = {std::max(0, target.Left), std::max(0, target.Top)};
  reader.Settings().ActualDataArea = target;
  reader.Settings().Options = options;
  reader.ReadData();
  // Runs after ReadData because it works on the borders of cells that have just been written;
  // without the styles option no borders came in, so there is nothing to merge.
  if (HasPasteOption(options, SpreadSheetClipboardPasteOption::cpoStyles))
    MergeInsertedCellBorders(sheet, target);
}

const SpreadSheetXMLSSClipboardFormat& SpreadSheetXMLSSClipboardFormat::Instance() {
  // Built on the first call and kept until the program ends, so the address given to
  // RegisterFormats stays valid. The other Instance methods here follow the same pattern.
  static const SpreadSheetXMLSSClipboardFormat format;
  return format;
}

SpreadSheetClipboardDataPtr SpreadSheetXMLSSClipboardFormat::LoadFromStream(
    core::Stream& stream) const {
  auto data = std::make_shared<SpreadSheetXMLSSClipboardData>();
  data->Load(StreamBytes(stream));
  return data;
}

void SpreadSheetXMLSSClipboardFormat::SaveToStream(core::Stream& stream,
                                                   ISpreadSheetClipboardData& data) const {
  auto* xmlss = dynamic_cast<SpreadSheetXMLSSClipboardData*>(&data);
  // Data built by another format has no document to write, so it raises an error here, whereas the
  // SaveToClipboard methods below pass over foreign data silently.
  if (!xmlss) throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
  const std::vector<uint8_t>& bytes = xmlss->Document();
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

SpreadSheetClipboardDataPtr SpreadSheetXMLSSClipboardFormat::Build(
    const Area& area, SpreadSheetContainer* container, SpreadSheetTableView& view,
    SpreadSheetClipboardCopyMode mode) const {
  // A drawing object has no cells to describe, and null means this format offers nothing for the
  // copy. The text, web page and RTF formats do the same.
  if (container) return nullptr;
  auto data = std::make_shared<SpreadSheetXMLSSClipboardData>();
  // Copy comes back to CopyCells above, which fills the document; until then the new object is
  // empty.
  data->Copy(area, nullptr, view, mode);
  return data;
}

// ---- Text -------------------------------------------------------------------------------------

void SpreadSheetTextClipboardFormatData::Paste(SpreadSheetTableView& view,
                                               const core::Point& destination,
                                               SpreadSheetClipboardPasteOptions) {
  SpreadSheetTableViewSelection& selection = view.Selection();
  // The column is settled first because the next line asks about the adjusted column. With row 5
  // wholly selected and a destination of X 3, Y 5, left becomes 0 and top stays 5 unless column 0
  // is wholly selected too; with the whole sheet selected both are 0.
  const int32_t left = selection.IsEntireRowSelected(destination.Y) ? 0 : destination.X;
  const int32_t top = selection.IsEntireColumnSelected(left) ? 0 : destination.Y;
  // Row first, then column, the reverse of the X, Y order of a point.
  PasteClipboardText(view, text_, top, left);
}

const SpreadSheetTextClipboardFormat& SpreadSheetTextClipboardFormat::Instance() {
  static const SpreadSheetTextClipboardFormat format;
  return format;
}

SpreadSheetClipboardDataPtr SpreadSheetTextClipboardFormat::Build(
    const Area& area, SpreadSheetContainer* container, SpreadSheetTableView& view,
    SpreadSheetClipboardCopyMode) const {
  if (container) return nullptr;
  // The text is produced here at copy time, so later edits of the sheet do not reach it. The area
  // is normalized first because a selection may run from its bottom-right to its top-left.
  SpreadSheetTextClipboardFormatDataWriter writer(view.SpreadSheet(), view, NormalizeArea(area));
  return std::make_shared<SpreadSheetTextClipboardFormatData>(writer.Text());
}

bool SpreadSheetTextClipboardFormat::CanLoadFromClipboard() const {
  return platform::ui::ClipboardHasText();
}

SpreadSheetClipboardDataPtr SpreadSheetTextClipboardFormat::LoadFromClipboard() const {
  String text;
  // Null stands for a failed read. A successful read of an empty text still gives data, unlike the
  // picture format, which treats empty bytes as no data.
  if (!platform::ui::GetClipboardText(text)) return nullptr;
  return std::make_shared<SpreadSheetTextClipboardFormatData>(std::move(text));
}

void SpreadSheetTextClipboardFormat::SaveToClipboard(
    ISpreadSheetClipboardData& data, platform::ui::ClipboardContent& content) const {
  auto* text = dynamic_cast<SpreadSheetTextClipboardFormatData*>(&data);
  if (text && !text->Text().empty()) content.SetText(text->Text());
}

// ---- Picture ----------------------------------------------------------------------------------

void SpreadSheetImageClipboardFormatData::Paste(SpreadSheetTableView& view, const core::Point&,
                                                SpreadSheetClipboardPasteOptions) {
  // No picture bytes, or a view whose objects may not be edited, ends the paste quietly; bytes
  // that cannot be decoded raise an error instead.
  if (png_.empty() || !view.CanEditContainers()) return;
  platform::graphics::Image image;
  try {
    // Decoded before anything is added, so a damaged picture leaves the sheet without a half-made
    // container.
    image.LoadFromBytes(png_);
  } catch (const core::Exception&) {
    throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetClipboardDataInvalid"));
  }
  if (image.Empty()) return;
  SpreadSheetTableViewSelection& selection = view.Selection();
  // The paste point: beside the focused object, else the focused cell's corner.
  core::Point at{0, 0};
  if (SpreadSheetContainer* focused = view.Containers().Items(selection.FocusedContainer())) {
    const core::Rect bounds = focused->Calculator().CalculateBounds();
    // Shifted by 10 both ways so the object underneath stays visible: one at (100, 40) puts the
    // new picture at (110, 50).
    at = {bounds.Left + 10, bounds.Top + 10};
  } else if (selection.FocusedRow() >= 0 && selection.FocusedColumn() >= 0) {
    // Reached when no object has the focus. If there is no focused cell either, the point stays at
    // (0, 0).
    const core::Rect cell =
        view.GetAbsoluteCellBounds(selection.FocusedRow(), selection.FocusedColumn());
    at = {cell.Left, cell.Top};
  }
  // The cast needs no check because the container was created by the picture class's own
  // CreateInstance.
  auto* picture = static_cast<SpreadSheetPictureContainer*>(
      view.Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
  // Groups the image, anchor type and bounds into one update, so the picture is not handled half
  // set up. EndUpdate has to match it before the focus moves.
  picture->BeginUpdate();
  picture->Picture().SetImage(&image);
  picture->SetAnchorType(SpreadSheetContainerAnchorType::catTwoCell);
  picture->AnchorPoint2().SetFixedToCell(false);
  // Comes after the anchor type and the second point's setting, since it works out the anchors for
  // them. The picture keeps its own size: a 64 by 32 image at (110, 50) gets the bounds 110, 50,
  // 174, 82.
  picture->Calculator().UpdateAnchors({at.X, at.Y, at.X + image.Width(), at.Y + image.Height()});
  picture->EndUpdate();
  // The new picture becomes the focused object, so pasting again starts from it and the copies
  // step down and to the right.
  selection.SetFocusedContainer(picture->Index());
}

const SpreadSheetImageClipboardFormat& SpreadSheetImageClipboardFormat::Instance() {
  static const SpreadSheetImageClipboardFormat format;
  return format;
}

SpreadSheetClipboardDataPtr SpreadSheetImageClipboardFormat::Build(
    const Area&, SpreadSheetContainer* container, SpreadSheetTableView&,
    SpreadSheetClipboardCopyMode) const {
  // The reverse of the cell formats: a plain cell area gives nothing, and neither does a comment
  // box.
  if (!container || dynamic_cast<SpreadSheetCommentContainer*>(container)) return nullptr;
  const core::Rect bounds = container->Calculator().CalculateBounds();
  const int32_t width = bounds.Right - bounds.Left, height = bounds.Bottom - bounds.Top;
  // An object with no width or height has nothing to draw, and a canvas needs both.
  if (width <= 0 || height <= 0) return nullptr;
  platform::graphics::ImageCanvas canvas(width, height);
  // The canvas is just as large as the object, so the object's corner is passed as the origin;
  // otherwise an object far from the sheet's corner would fall outside it.
  SpreadSheetContainerPainter::Draw(canvas, *container, {bounds.Left, bounds.Top});
  return std::make_shared<SpreadSheetImageClipboardFormatData>(
      platform::imaging::EncodePng(canvas.ToBitmap()));
}

bool SpreadSheetImageClipboardFormat::CanLoadFromClipboard() const {
  return platform::ui::ClipboardHasPng();
}

SpreadSheetClipboardDataPtr SpreadSheetImageClipboardFormat::LoadFromClipboard() const {
  std::vector<uint8_t> png;
  if (!platform::ui::GetClipboardPng(png) || png.empty()) return nullptr;
  return std::make_shared<SpreadSheetImageClipboardFormatData>(std::move(png));
}

void SpreadSheetImageClipboardFormat::SaveToClipboard(
    ISpreadSheetClipboardData& data, platform::ui::ClipboardContent& content) const {
  auto* image = dynamic_cast<SpreadSheetImageClipboardFormatData*>(&data);
  if (image && !image->Png().empty()) content.SetPng(image->Png());
}

// ---- Web page ---------------------------------------------------------------------------------

std::string HTMLClipboardHeader(size_t pageLength) {
  // Every number has ten digits, so the header's length does not depend on them.
  const auto line = [](const char* name, size_t value) {
    // Room for the longest case: 14 characters of "StartFragment:", up to 20 digits of a 64-bit
    // size, the line end and the closing zero make 37.
    char text[40];
    std::snprintf(text, sizeof text, "%s%010zu\r\n", name, value);
    return std::string(text);
  };
  // Built with zeros purely to be measured: 13 + 22 + 20 + 26 + 24 + 2 gives 107 bytes. Wording
  // changed here must be changed in the returned header too, or the offsets point to the wrong
  // place.
  const std::string probe = "Version:0.9\r\n" + line("StartHTML:", 0) + line("EndHTML:", 0) +
                            line("StartFragment:", 0) + line("EndFragment:", 0) + "\r\n";
  const size_t start = probe.size();
  // Offsets count bytes from the start of the header. A page of 500 bytes starts at 0000000107 and
  // ends at 0000000607; the fragment has the same bounds, so the whole page counts as the copied
  // part.
  return "Version:0.9\r\n" + line("StartHTML:", start) + line("EndHTML:", start + pageLength) +
         line("StartFragment:", start) + line("EndFragment:", start + pageLength) + "\r\n";
}

const SpreadSheetHTMLClipboardFormat& SpreadSheetHTMLClipboardFormat::Instance() {
  static const SpreadSheetHTMLClipboardFormat format;
  return format;
}

SpreadSheetClipboardDataPtr SpreadSheetHTMLClipboardFormat::Build(
    const Area& area, SpreadSheetContainer* container, SpreadSheetTableView& view,
    SpreadSheetClipboardCopyMode) const {
  if (container) return nullptr;
  core::MemoryStream page;
  SpreadSheetHTMLClipboardFormatWriter writer(view.SpreadSheet(), page);
  // The writer learns its view and area here, so this has to precede WriteData.
  writer.Initialize(&view, NormalizeArea(area));
  writer.WriteData();
  return std::make_shared<SpreadSheetHTMLClipboardFormatData>(std::move(page.Data()));
}

void SpreadSheetHTMLClipboardFormat::SaveToStream(core::Stream& stream,
                                                  ISpreadSheetClipboardData& data) const {
  auto* html = dynamic_cast<SpreadSheetHTMLClipboardFormatData*>(&data);
  if (!html) throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
  // The header holds the page's byte count, so the page must follow directly and unaltered.
  const std::string header = HTMLClipboardHeader(html->Page().size());
  stream.WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
  stream.WriteBuffer(html->Page().data(), static_cast<int64_t>(html->Page().size()));
}

void SpreadSheetHTMLClipboardFormat::SaveToClipboard(
    ISpreadSheetClipboardData& data, platform::ui::ClipboardContent& content) const {
  auto* html = dynamic_cast<SpreadSheetHTMLClipboardFormatData*>(&data);
  // Hands over the bare page, without the offset header that SaveToStream puts in front.
  if (html && !html->Page().empty()) content.SetHtml(html->Page());
}

// ---- Rich text ------------------------------------------------------------------------

const SpreadSheetRTFClipboardFormat& SpreadSheetRTFClipboardFormat::Instance() {
  static const SpreadSheetRTFClipboardFormat format;
  return format;
}

SpreadSheetClipboardDataPtr SpreadSheetRTFClipboardFormat::Build(
    const Area& area, SpreadSheetContainer* container, SpreadSheetTableView& view,
    SpreadSheetClipboardCopyMode) const {
  if (container) return nullptr;
  std::string rtf = SpreadSheetRTFTable(view, area);
  // An empty result means there is nothing to offer, so no data object is made for it.
  if (rtf.empty()) return nullptr;
  return std::make_shared<SpreadSheetRTFClipboardFormatData>(std::move(rtf));
}

void SpreadSheetRTFClipboardFormat::SaveToClipboard(ISpreadSheetClipboardData& data,
                                                    platform::ui::ClipboardContent& content) const {
  auto* rtf = dynamic_cast<SpreadSheetRTFClipboardFormatData*>(&data);
  // The format is passed by its registered clipboard name, with the text copied byte for byte and
  // no closing zero added.
  if (rtf && !rtf->Rtf().empty())
    content.SetFormatData(u"Rich Text Format",
                          std::vector<uint8_t>(rtf->Rtf().begin(), rtf->Rtf().end()));
}

// ---- Registration -----------------------------------------------------------------------------

void RegisterSpreadSheetClipboardFormats() {
  // The static's initializer runs once, so repeated calls do not register the formats twice. If it
  // throws, the static stays uninitialized and the next call tries again.
  static const bool registered = [] {
    SpreadSheetTableViewClipboardHelper::RegisterFormats(
        {&SpreadSheetBinaryClipboardFormat::Instance(),
         &SpreadSheetXMLSSClipboardFormat::Instance(), &SpreadSheetTextClipboardFormat::Instance(),
         &SpreadSheetImageClipboardFormat::Instance(), &SpreadSheetHTMLClipboardFormat::Instance(),
         &SpreadSheetRTFClipboardFormat::Instance()});
    // Set in the same one-time step, so the reader for older cell data is in place once this
    // function has returned.
    SpreadSheetTableViewClipboardHelper::OlderCellDataReader = &ReadOlderCellDataStream;
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
