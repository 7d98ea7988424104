// The XML cache (".xml"): one worksheet as a CACHE document of its title, its cell styles
// and its lines of cells, with an XSLT stylesheet written beside a file that turns it into a
// web page. Built on the web page writer (its set-up, walk, spans, final styles, pictures in
// cells and the insertion of styles at the end) with markup of its own. A writer only.
#pragma once

#include "spreadsheet/formats/text/html_format.h"

namespace qv::sheet {

class SpreadSheetXMLWriter : public SpreadSheetHTMLWriter {
 public:
  using SpreadSheetHTMLWriter::SpreadSheetHTMLWriter;
  // Names are the count of styles registered before ("0", "1", ...).
  String RegisterCellStyle(SpreadSheetCellStyleHandle* style) override;
  // A character outside the plain set (letters, digits, space and a few signs) turns the
  // whole text into numeric character references.
  static String EscapeText(StringView text);

 protected:
  void WriteDocumentHeader() override;
  void WriteDocumentFooter() override;
  void WriteRowHeader(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item) override;
  void WriteRowFooter(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item) override;
  void WriteCell(int32_t row, int32_t column, SpreadSheetCell* cell, int32_t sourceColumn,
                 int32_t sourceRow) override;
  void WriteTableHeader() override;
  void WriteTableFooter() override;
  void WritePicture(SpreadSheetPictureContainer&, const core::Rect&) override {}
  void WriteCellStyleProperties(SpreadSheetCellStyleHandle*, String&) override {}
  virtual void WriteXSLFile(const String& fileName);
};

class SpreadSheetXMLFormat final : public SpreadSheetCustomFormat {
 public:
  static const SpreadSheetXMLFormat& Instance();
  bool CanCheckByContent() const override { return false; }
  std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override;
  bool HasWriter() const override { return true; }
  String GetDescription() const override { return u"XML Document"; }
  String GetExt() const override { return u".xml"; }
};

}  // namespace qv::sheet
