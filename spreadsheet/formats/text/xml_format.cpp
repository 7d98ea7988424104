// The XML cache writer and its stylesheet.
#include "spreadsheet/formats/text/xml_format.h"

#include <cstdio>

#include "core/file_utils.h"
#include "core/stream.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/styles/cell_style_handles.h"

namespace qv::sheet {

namespace {

String XmlCacheInt(int64_t value) {
  return core::U16(std::to_string(value));
}

String XmlCacheColor(Color color) {
  char text[40];
  std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return core::U16(text);
}

const char16_t* XmlCacheAlign(SpreadSheetDataAlignHorz align) {
  switch (align) {
    case SpreadSheetDataAlignHorz::ssahCenter:
      return u"Center";
    case SpreadSheetDataAlignHorz::ssahRight:
      return u"Right";
    default:
      return u"Left";
  }
}

String XmlCacheAttribute(StringView name, StringView value) {
  return u" " + String(name) + u"=\"" + String(value) + u"\"";
}

const char16_t* XmlCacheBool(bool value) {
  return value ? u"True" : u"False";
}

// A path as a URI reference: every byte outside the unreserved characters and the path
// separators percent-encoded (so quotes, ampersands and spaces cannot break the attribute).
String XmlCacheUriOfPath(StringView path) {
  const std::string bytes = core::U8(path);
  String out;
  static const char* kHex = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/' || c == ':') {
      out += static_cast<char16_t>(c);
    } else {
      out += u'%';
      out += static_cast<char16_t>(kHex[c >> 4]);
      out += static_cast<char16_t>(kHex[c & 15]);
    }
  }
  return out;
}

constexpr const char* kXmlCacheStylesheet[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">",
    "<xsl:template match=\"/\">",
    "  <xsl:apply-templates select=\"CACHE\"/>",
    "</xsl:template>",
    "<xsl:template match=\"CACHE\">",
    "  <html>",
    "    <head>",
    "      <xsl:apply-templates select=\"TITLE\"/>",
    "      <xsl:apply-templates select=\"STYLES\"/>",
    "    </head>",
    "    <body>",
    "      <xsl:apply-templates select=\"LINES\"/>",
    "    </body>",
    "  </html>",
    "</xsl:template>",
    "<xsl:template match=\"TITLE\">",
    "  <title><xsl:value-of select=\".\"/></title>",
    "</xsl:template>",
    "<xsl:template match=\"STYLES\">",
    "  <style type=\"text/css\">",
    "    table td { overflow: hidden; padding: 0px;}",
    "    <xsl:apply-templates select=\"STYLE\"/>",
    "  </style>",
    "</xsl:template>",
    "<xsl:template match=\"STYLE\">",
    "    .Style<xsl:value-of select=\"@Id\"/> { border-style: solid;"
    " padding: <xsl:value-of select=\"@CellPadding\"/>;"
    " font-family: <xsl:value-of select=\"@FontName\"/>;"
    " mso-font-charset: <xsl:value-of select=\"@FontCharset\"/>;"
    " font-size: <xsl:value-of select=\"@FontSize\"/>pt;"
    " color: <xsl:value-of select=\"@FontColor\"/>;"
    " background-color: <xsl:value-of select=\"@BrushBkColor\"/>;"
    "<xsl:if test=\"@Bold='True'\"> font-weight: bold;</xsl:if>"
    "<xsl:if test=\"@Italic='True'\"> font-style: italic;</xsl:if>"
    "<xsl:if test=\"@Underline='True'\"> text-decoration: underline;</xsl:if>"
    "<xsl:if test=\"@StrikeOut='True'\"> text-decoration: line-through;</xsl:if>"
    "<xsl:apply-templates select=\"BORDER_LEFT|BORDER_UP|BORDER_RIGHT|BORDER_DOWN\"/> }",
    "</xsl:template>",
    "<xsl:template match=\"BORDER_LEFT\"> border-left-width: <xsl:value-of select=\"@Width\"/>px;"
    " border-left-color: <xsl:value-of select=\"@Color\"/>;</xsl:template>",
    "<xsl:template match=\"BORDER_UP\"> border-top-width: <xsl:value-of select=\"@Width\"/>px;"
    " border-top-color: <xsl:value-of select=\"@Color\"/>;</xsl:template>",
    "<xsl:template match=\"BORDER_RIGHT\"> border-right-width: <xsl:value-of "
    "select=\"@Width\"/>px; border-right-color: <xsl:value-of select=\"@Color\"/>;</xsl:template>",
    "<xsl:template match=\"BORDER_DOWN\"> border-bottom-width: <xsl:value-of "
    "select=\"@Width\"/>px; border-bottom-color: <xsl:value-of "
    "select=\"@Color\"/>;</xsl:template>",
    "<xsl:template match=\"LINES\">",
    "  <table border=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse;\">",
    "    <xsl:apply-templates select=\"LINE\"/>",
    "  </table>",
    "</xsl:template>",
    "<xsl:template match=\"LINE\">",
    "  <tr height=\"{@Height}\"><xsl:apply-templates select=\"CELL\"/></tr>",
    "</xsl:template>",
    "<xsl:template match=\"CELL\">",
    "  <td nowrap=\"\" width=\"{@Width}\" height=\"{@Height}\" align=\"{@Align}\""
    " colspan=\"{@ColSpan}\" rowspan=\"{@RowSpan}\" class=\"Style{@StyleClass}\">",
    "    <xsl:choose>",
    "      <xsl:when test=\"LINES\"><xsl:apply-templates select=\"LINES\"/></xsl:when>",
    "      <xsl:when test=\"IMAGE\"><xsl:apply-templates select=\"IMAGE\"/></xsl:when>",
    "      <xsl:otherwise><xsl:value-of select=\".\"/></xsl:otherwise>",
    "    </xsl:choose>",
    "  </td>",
    "</xsl:template>",
    "<xsl:template match=\"IMAGE\">",
    "  <img src=\"{@Src}\"/><xsl:value-of select=\".\"/>",
    "</xsl:template>",
    "</xsl:stylesheet>",
};

}  // namespace

String SpreadSheetXMLWriter::EscapeText(StringView text) {
  const auto plain = [](char16_t c) {
    return c == u' ' || c == u'!' || (c >= u'(' && c <= u';') || (c >= u'A' && c <= u'Z') ||
           c == u'_' || (c >= u'a' && c <= u'z');
  };
  bool allPlain = true;
  for (char16_t c : text)
    if (!plain(c)) {
      allPlain = false;
      break;
    }
  if (allPlain) return String(text);
  String out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    // A surrogate pair is one character reference: references to each half would not be
    // characters XML allows.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF ||
               (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D)) {
      code = 0xFFFD;  // no character reference may name it
    }
    out += u"&#" + XmlCacheInt(code) + u";";
  }
  return out;
}

void SpreadSheetXMLWriter::WriteDocumentHeader() {
  WriteLine(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  const String fileName = TextFormatOutputFileName(Stream());
  if (!fileName.empty()) {
    const String xsl = core::ChangeFileExt(fileName, u".xsl");
    WriteXSLFile(xsl);
    // A processing instruction takes no references: the percent-encoded path holds nothing
    // that would need them.
    WriteLine(u"<?xml-stylesheet type=\"text/xsl\" href=\"" + XmlCacheUriOfPath(xsl) + u"\"?>");
  }
  WriteLine(u"<CACHE>");
  WriteLine(u"<TITLE>" + EscapeText(TableView() ? TableView()->Caption() : String()) + u"</TITLE>");
  WriteLine(u"<STYLES>");
  StylesPositionInStream = Stream().Position();
  WriteLine(u"</STYLES>");
}

void SpreadSheetXMLWriter::WriteDocumentFooter() {
  WriteLine(u"</CACHE>");
}

void SpreadSheetXMLWriter::WriteTableHeader() {
  const Area& area = TableViewArea();
  WriteLine(u"<LINES ColCount=\"" + XmlCacheInt(int64_t{area.Right} + 1) + u"\" RowCount=\"" +
            XmlCacheInt(int64_t{area.Bottom} + 1) + u"\">");
}

void SpreadSheetXMLWriter::WriteTableFooter() {
  WriteLine(u"</LINES>");
}

void SpreadSheetXMLWriter::WriteRowHeader(int32_t, int32_t, SpreadSheetTableRow*) {
  WriteLine(u"<LINE Height=\"" + XmlCacheInt(CurrentRowSize) + u"\">");
}

void SpreadSheetXMLWriter::WriteRowFooter(int32_t, int32_t, SpreadSheetTableRow*) {
  WriteLine(u"</LINE>");
}

void SpreadSheetXMLWriter::WriteCell(int32_t, int32_t, SpreadSheetCell* cell, int32_t column,
                                     int32_t row) {
  Area merged;
  const bool isMerged = FindMergedArea(row, column, merged);
  if (isMerged && (merged.Left != column || merged.Top != row)) return;
  SpreadSheetCellStyleHandle* style = GetFinalStyle(row, column);
  String tag = u"<CELL StyleClass=\"" + RegisterCellStyle(style) + u"\" Width=\"" +
               XmlCacheInt(ColumnWidth(column)) + u"\"";
  if (cell) {
    SpreadSheetDataAlignHorz align = style->AlignHorz();
    if (align == SpreadSheetDataAlignHorz::ssahGeneral && cell->IsNumericValue())
      align = SpreadSheetDataAlignHorz::ssahRight;
    tag += XmlCacheAttribute(u"Align", XmlCacheAlign(align));
  }
  if (isMerged) {
    const int32_t columns = SpanColumnCount(merged), rows = SpanRowCount(merged);
    if (columns > 1) tag += XmlCacheAttribute(u"ColSpan", XmlCacheInt(columns));
    if (rows > 1) tag += XmlCacheAttribute(u"RowSpan", XmlCacheInt(rows));
  }
  WriteString(tag + u">");
  const String text = cell ? EscapeText(cell->DisplayText()) : String();
  SpreadSheetPictureContainer* picture =
      WritingPictures() ? InscribedContainer(row, column) : nullptr;
  if (picture) {
    WriteString(u"<IMAGE Src=\"" + EscapeText(SavePicture(*picture)) + u"\">" + text + u"</IMAGE>");
  } else {
    WriteString(text);
  }
  WriteLine(u"</CELL>");
}

String SpreadSheetXMLWriter::RegisterCellStyle(SpreadSheetCellStyleHandle* style) {
  if (const auto it = StyleIndex().find(style); it != StyleIndex().end())
    return StyleRules()[it->second].Name;
  const String name = XmlCacheInt(static_cast<int64_t>(StyleRules().size()));
  const SpreadSheetFontHandle& font = *style->Font();
  const SpreadSheetBrushHandle& brush = *style->Brush();
  String text =
      u"<STYLE" + XmlCacheAttribute(u"Id", name) +
      XmlCacheAttribute(u"AlignText", XmlCacheAlign(style->AlignHorz())) +
      XmlCacheAttribute(u"FontName", EscapeText(font.Name)) +
      XmlCacheAttribute(u"FontCharset", XmlCacheInt(font.Charset)) +
      XmlCacheAttribute(u"Bold", XmlCacheBool(HasStyle(font.Style, FontStyle::fsBold))) +
      XmlCacheAttribute(u"Italic", XmlCacheBool(HasStyle(font.Style, FontStyle::fsItalic))) +
      XmlCacheAttribute(u"Underline", XmlCacheBool(HasStyle(font.Style, FontStyle::fsUnderline))) +
      XmlCacheAttribute(u"StrikeOut", XmlCacheBool(HasStyle(font.Style, FontStyle::fsStrikeOut))) +
      XmlCacheAttribute(u"FontColor",
                        XmlCacheColor(font.Color == clDefault ? DefaultFontColor : font.Color)) +
      XmlCacheAttribute(u"FontSize", XmlCacheInt(font.Size));
  if (brush.Style == SpreadSheetCellFillStyle::sscfsSolid) {
    text += u" BrushStyle=\"Solid\"";
    text += XmlCacheAttribute(
        u"BrushBkColor", XmlCacheColor(brush.BackgroundColor == clDefault ? DefaultBackgroundColor
                                                                          : brush.BackgroundColor));
    text += XmlCacheAttribute(
        u"BrushFgColor", XmlCacheColor(brush.ForegroundColor == clDefault ? DefaultFontColor
                                                                          : brush.ForegroundColor));
  }
  text += u">\r\n";
  static constexpr const char16_t* kSides[] = {u"BORDER_LEFT", u"BORDER_UP", u"BORDER_RIGHT",
                                               u"BORDER_DOWN"};
  static constexpr int32_t kWeights[kCellBorderStyleCount] = {1, 1, 1, 1, 1, 1, 1, 2,
                                                              2, 2, 2, 2, 3, 3, 0};
  const SpreadSheetBordersHandle& borders = *style->Borders();
  for (int s = 0; s < kBorderCount; ++s) {
    const auto k = static_cast<size_t>(s);
    const Color color =
        borders.BorderColor[k] == clDefault ? DefaultBorderColor : borders.BorderColor[k];
    const int32_t width =
        color == clNone ? 0 : kWeights[static_cast<size_t>(borders.BorderStyle[k])];
    text += u"<" + String(kSides[s]) + XmlCacheAttribute(u"IsDefault", u"False") +
            XmlCacheAttribute(u"Color", XmlCacheColor(color)) +
            XmlCacheAttribute(u"Width", XmlCacheInt(width)) + u"/>";
  }
  text += u"</STYLE>\r\n";
  const std::string bytes = core::U8(text);
  HoldStyleKey(style);
  StyleIndex().emplace(style, StyleRules().size());
  StyleRules().push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  return name;
}

void SpreadSheetXMLWriter::WriteXSLFile(const String& fileName) {
  std::string text = "\xEF\xBB\xBF";
  for (const char* line : kXmlCacheStylesheet) {
    text += line;
    text += "\r\n";
  }
  core::WriteFileAtomic(fileName, std::string_view(text));
}

const SpreadSheetXMLFormat& SpreadSheetXMLFormat::Instance() {
  static const SpreadSheetXMLFormat format;
  return format;
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetXMLFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetXMLWriter>(book, stream);
}

}  // namespace qv::sheet
