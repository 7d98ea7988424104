// The clipboard formats of a worksheet after the native one, with their content: XML
// Spreadsheet (cells to and from other programs, with paste options), text (tab-separated
// display values), the picture of a focused drawing object as PNG, and the web page and an
// RTF table (both copy only). RegisterSpreadSheetClipboardFormats hands all six, in their
// order, to the worksheet's clipboard helper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spreadsheet/formats/clipboard/binary_clipboard.h"

namespace qv::sheet {

// ---- XML Spreadsheet --------------------------------------------------------------------------

class SpreadSheetXMLSSClipboardData final : public SpreadSheetNativeClipboardFormatData {
 public:
  // The document's bytes (trailing zero bytes dropped); the data area from its content.
  void Load(std::vector<uint8_t> document);
  const std::vector<uint8_t>& Document() const { return document_; }

 protected:
  void CopyCells(SpreadSheetTableView& sheet) override;
  void CopyContainer(SpreadSheetContainer&) override {}
  void PasteData(SpreadSheetTableView& sheet, const Area& target,
                 SpreadSheetClipboardPasteOptions options) override;
  // Never styles: the reader sets them itself.
  SpreadSheetTableViewClearCellsOptions GetClearCellsOptions(
      SpreadSheetClipboardPasteOptions options) const override;

 private:
  std::vector<uint8_t> document_;
};

class SpreadSheetXMLSSClipboardFormat final : public SpreadSheetCustomClipboardFormat {
 public:
  static const SpreadSheetXMLSSClipboardFormat& Instance();
  SpreadSheetClipboardDataPtr LoadFromStream(core::Stream& stream) const override;
  void SaveToStream(core::Stream& stream, ISpreadSheetClipboardData& data) const override;
  SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                    SpreadSheetTableView& view,
                                    SpreadSheetClipboardCopyMode mode) const override;
  String GetFormatID() const override { return u"XML Spreadsheet"; }
  bool IsPasteOptionsSupported() const override { return true; }
};

// ---- Text -------------------------------------------------------------------------------------

class SpreadSheetTextClipboardFormatData final : public SpreadSheetCustomClipboardData {
 public:
  explicit SpreadSheetTextClipboardFormatData(String text) : text_(std::move(text)) {}
  const String& Text() const { return text_; }
  // From the destination (options ignored): the covered area checked, then the fields.
  void Paste(SpreadSheetTableView& view, const core::Point& destination,
             SpreadSheetClipboardPasteOptions options) override;

 private:
  String text_;
};

class SpreadSheetTextClipboardFormat final : public SpreadSheetCustomClipboardFormat {
 public:
  static const SpreadSheetTextClipboardFormat& Instance();
  SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                    SpreadSheetTableView& view,
                                    SpreadSheetClipboardCopyMode mode) const override;
  bool CanLoadFromClipboard() const override;
  String GetDescription() const override { return u"Text"; }
  String GetFormatID() const override { return u"Text"; }
  SpreadSheetClipboardDataPtr LoadFromClipboard() const override;
  // The text under the plain-text types, when not empty.
  void SaveToClipboard(ISpreadSheetClipboardData& data,
                       platform::ui::ClipboardContent& content) const override;
};

// ---- Picture ----------------------------------------------------------------------------------

class SpreadSheetImageClipboardFormatData final : public SpreadSheetCustomClipboardData {
 public:
  explicit SpreadSheetImageClipboardFormatData(std::vector<uint8_t> png) : png_(std::move(png)) {}
  const std::vector<uint8_t>& Png() const { return png_; }
  // A picture object with the image, anchored to two cells (the second not fixed), at the
  // paste point with the image's size, focused; nothing when pictures may not be edited.
  void Paste(SpreadSheetTableView& view, const core::Point& destination,
             SpreadSheetClipboardPasteOptions options) override;

 private:
  std::vector<uint8_t> png_;
};

class SpreadSheetImageClipboardFormat final : public SpreadSheetCustomClipboardFormat {
 public:
  static const SpreadSheetImageClipboardFormat& Instance();
  // The focused drawing object (not a comment) painted at its bounds.
  SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                    SpreadSheetTableView& view,
                                    SpreadSheetClipboardCopyMode mode) const override;
  bool CanLoadFromClipboard() const override;
  String GetDescription() const override { return u"Picture"; }
  String GetFormatID() const override { return u"PNG"; }
  SpreadSheetClipboardDataPtr LoadFromClipboard() const override;
  void SaveToClipboard(ISpreadSheetClipboardData& data,
                       platform::ui::ClipboardContent& content) const override;
};

// ---- Web page ---------------------------------------------------------------------------------

class SpreadSheetHTMLClipboardFormatData final : public SpreadSheetCustomClipboardData {
 public:
  explicit SpreadSheetHTMLClipboardFormatData(std::vector<uint8_t> page) : page_(std::move(page)) {}
  const std::vector<uint8_t>& Page() const { return page_; }
  // Never pasted.
  void Paste(SpreadSheetTableView&, const core::Point&, SpreadSheetClipboardPasteOptions) override {
  }

 private:
  std::vector<uint8_t> page_;
};

// The five-line header of the "HTML Format" block ("Version:0.9", StartHTML, EndHTML,
// StartFragment, EndFragment, ten digits each, lines ending in CR LF, then an empty line),
// the fragment being the whole page.
std::string HTMLClipboardHeader(size_t pageLength);

class SpreadSheetHTMLClipboardFormat final : public SpreadSheetCustomClipboardFormat {
 public:
  static const SpreadSheetHTMLClipboardFormat& Instance();
  SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                    SpreadSheetTableView& view,
                                    SpreadSheetClipboardCopyMode mode) const override;
  // The header and the page, as the "HTML Format" block holds them.
  void SaveToStream(core::Stream& stream, ISpreadSheetClipboardData& data) const override;
  bool CanLoadFromClipboard() const override { return false; }
  String GetDescription() const override { return u"HTML Format"; }
  String GetFormatID() const override { return u"HTML Format"; }
  // The page alone under text/html, as programs on Linux read it.
  void SaveToClipboard(ISpreadSheetClipboardData& data,
                       platform::ui::ClipboardContent& content) const override;
};

// ---- Rich text ------------------------------------------------------------------------

class SpreadSheetRTFClipboardFormatData final : public SpreadSheetCustomClipboardData {
 public:
  explicit SpreadSheetRTFClipboardFormatData(std::string rtf) : rtf_(std::move(rtf)) {}
  const std::string& Rtf() const { return rtf_; }
  // Never pasted.
  void Paste(SpreadSheetTableView&, const core::Point&, SpreadSheetClipboardPasteOptions) override {
  }

 private:
  std::string rtf_;
};

// The cells as a table for word processors (copy only).
class SpreadSheetRTFClipboardFormat final : public SpreadSheetCustomClipboardFormat {
 public:
  static const SpreadSheetRTFClipboardFormat& Instance();
  SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                    SpreadSheetTableView& view,
                                    SpreadSheetClipboardCopyMode mode) const override;
  bool CanLoadFromClipboard() const override { return false; }
  String GetDescription() const override { return u"Rich Text Format"; }
  String GetFormatID() const override { return u"Rich Text Format"; }
  void SaveToClipboard(ISpreadSheetClipboardData& data,
                       platform::ui::ClipboardContent& content) const override;
};

// The six formats in their order, handed to the worksheet's clipboard helper, and the
// older cell-data stream's reader; once.
void RegisterSpreadSheetClipboardFormats();

}  // namespace qv::sheet
