// The web page (".html", ".htm"): one worksheet as an HTML 4.0 table whose rows and cells
// follow the sheet's rows, columns, merged areas, number formats, styles, conditional
// formats, rich text, hyperlinks and pictures. Styles become class rules inserted into the
// head once the last cell is written (or inline styles, for the clipboard); pictures become
// PNG files in a ".images" folder beside a page written to a file. A writer only.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "spreadsheet/formats/text/text_format_writer.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

class SpreadSheetBordersHandle;
class SpreadSheetCellStyleHandle;
class SpreadSheetContainer;
class SpreadSheetFontHandle;
class SpreadSheetHyperlink;
class SpreadSheetPictureContainer;

// The process-wide default of the writers' CellAutoHeight (false); the table export of
// the user interface sets it for the length of one export.
bool& HTMLWriterCellAutoHeightDefault();

class SpreadSheetHTMLWriter : public SpreadSheetCustomTextFormatWriter {
 public:
  SpreadSheetHTMLWriter(CustomSpreadSheet* book, core::Stream& stream);
  ~SpreadSheetHTMLWriter() override;
  void Initialize(SpreadSheetTableView* view, const Area& area) override;
  void WriteData() override;

  // Rows grow with their content: cells get no maximum height.
  bool CellAutoHeight = false;
  // Every element carries its whole style in a style attribute instead of a class.
  bool UseInlineStyles = false;

  // The class name of a style, its rule made on first use.
  virtual String RegisterCellStyle(SpreadSheetCellStyleHandle* style);
  String RegisterFont(SpreadSheetFontHandle* font);

 protected:
  const platform::text::Encoding& GetEncoding() const override;
  void WriteEncodingPreamble() override {}
  void WriteDocumentHeader() override;
  void WriteDocumentFooter() override;
  void WriteRows() override;
  void WriteRow(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item) override;
  void WriteRowHeader(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item) override;
  void WriteRowFooter(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item) override;
  void WriteCell(int32_t row, int32_t column, SpreadSheetCell* cell, int32_t sourceColumn,
                 int32_t sourceRow) override;

  virtual void PrepareContainers();
  virtual void PrepareHyperlinks();
  virtual void WritePicture(SpreadSheetPictureContainer& container, const core::Rect& bounds);
  virtual void WriteFloatingContainers();
  virtual void WriteTableFooter();
  virtual void WriteTableHeader();
  virtual void WriteBordersStyle(const SpreadSheetBordersHandle& borders, String& sink);
  virtual void WriteCellStyleProperties(SpreadSheetCellStyleHandle* style, String& sink);
  virtual void WriteFontStyleProperties(const SpreadSheetFontHandle& font, String& sink);
  virtual void WriteStyleSheet();

  // The style a position shows: its own (or its row's, column's, the default), through the
  // conditional formats, with each border agreed with the neighbour across it. Cached for
  // about three rows of the area.
  SpreadSheetCellStyleHandle* GetFinalStyle(int32_t row, int32_t column);
  // The merged area holding the position (none: false).
  bool FindMergedArea(int32_t row, int32_t column, Area& area);
  // Visible columns and rows of an area (all of them unless hidden cells are skipped).
  int32_t SpanColumnCount(const Area& area);
  int32_t SpanRowCount(const Area& area);
  // Escaped as the page's text: leading and trailing spaces as &nbsp;, line breaks as <br/>.
  static String EscapeText(StringView text);
  static String ColorText(Color color);
  // The hyperlink as an anchor around the inner text (the escaped display text when none).
  String HyperlinkMarkup(SpreadSheetHyperlink* link, const String* innerText);
  // The next picture's file name, the picture drawn into it; the name relative to the page.
  String SavePicture(SpreadSheetPictureContainer& container);
  bool WritingPictures() const { return !targetPathImages_.empty(); }
  int32_t ColumnWidth(int32_t column);
  SpreadSheetPictureContainer* InscribedContainer(int32_t row, int32_t column) const;
  // Registered rules, in the order they were registered.
  struct StyleRule {
    String Name;
    std::vector<uint8_t> Data;
  };
  std::unordered_map<const void*, size_t>& StyleIndex() { return styleIndex_; }
  std::vector<StyleRule>& StyleRules() { return styleRules_; }
  // Keeps the key alive while the rule lives.
  void HoldStyleKey(SpreadSheetCellStyleHandle* style);
  // Where the rules go once the document is written.
  int64_t StylesPositionInStream = -1;
  int32_t CurrentRowSize = 0;

  Color DefaultBackgroundColor = clWhite;
  Color DefaultBorderColor = clNone;
  Color DefaultFontColor = clBlack;
  String DefaultFontName;
  int32_t DefaultFontSize = 11;
  uint8_t DefaultFontCharset = 1;
  SpreadSheetBordersHandle* DefaultBorders = nullptr;

 private:
  void InsertStyleRules();
  std::unordered_map<int64_t, SpreadSheetCellStyleHandle*> finalStyles_;
  std::deque<int64_t> finalStyleOrder_;
  size_t finalStyleCapacity_ = 3;
  std::vector<std::pair<SpreadSheetPictureContainer*, core::Rect>> floatContainers_;
  std::unordered_map<int64_t, SpreadSheetPictureContainer*> inscribedContainers_;
  std::unordered_map<int64_t, SpreadSheetHyperlink*> hyperlinkCells_;
  std::unordered_map<const void*, size_t> styleIndex_;
  std::vector<StyleRule> styleRules_;
  std::vector<SpreadSheetCellStyleHandle*> heldStyles_;
  std::vector<SpreadSheetFontHandle*> heldFonts_;
  String targetPath_;
  String targetPathImages_;
  int32_t graphicCount_ = 0;
};

class SpreadSheetHTMLFormat : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetHTMLFormat& Instance();
  bool CanCheckByContent() const override { return false; }
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasWriter() const override { return true; }
  String GetDescription() const override { return u"Web Page"; }
  String GetExt() const override { return u".html"; }
};

class SpreadSheetHTMFormat final : public SpreadSheetHTMLFormat {
 public:
  static const SpreadSheetHTMFormat& Instance();
  String GetExt() const override { return u".htm"; }
};

// The name of the file the stream writes (the target of an atomic save), else empty.
String TextFormatOutputFileName(core::Stream& stream);

}  // namespace qv::sheet
