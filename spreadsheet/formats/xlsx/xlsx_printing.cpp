// Worksheet print settings and protection of SpreadsheetML.
#include "spreadsheet/formats/xlsx/xlsx_printing.h"

#include <algorithm>
#include <memory>

#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xlsx/xlsx_helper.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

namespace {

using platform::storage::XmlConvert;
using platform::storage::XmlStreamWriter;
using Permission = SpreadSheetSheetPermission;

// Keeps three states apart: an absent attribute gives bDefault, a present one bTrue or bFalse.
// WriteDefaultBoolean leaves bDefault out, so a setting the file never mentioned is not turned
// into an explicit "false" by a load and save.
DefaultBoolean ReadDefaultBoolean(XlsxPartWalker& w, std::string_view name) {
  if (!w.HasAttr(name)) return DefaultBoolean::bDefault;
  return w.AttrBool(name, false) ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
}

void WriteDefaultBoolean(XmlStreamWriter& w, std::string_view name, DefaultBoolean v) {
  if (v != DefaultBoolean::bDefault)
    w.WriteAttributeAscii(name, XlsxBoolText(v == DefaultBoolean::bTrue));
}

// A negative number becomes 0 before the cast; without the clamp, "-1" would wrap to 4294967295.
// The fallback passes through the same clamp.
uint32_t ReadUnsigned(XlsxPartWalker& w, std::string_view name, int32_t fallback) {
  return static_cast<uint32_t>(std::max(w.AttrInt(name, fallback), 0));
}

// The sheet's lock attributes with the permission each one denies, and whether an absent
// attribute locks.
struct LockAttribute {
  const char* Name;
  // The opposite sense of the attribute: a true attribute means this permission is denied, so both
  // directions negate the value.
  Permission Allows;
  bool LockedByDefault;
};
// The one table for reading and writing, so a row added here takes effect in both. With the
// attribute absent, "sort" reads as locked and AllowSort is denied, while "objects" reads as
// unlocked and AllowEditContainers is granted.
constexpr LockAttribute kLocks[] = {
    {"deleteColumns", Permission::AllowDeleteColumns, true},
    {"deleteRows", Permission::AllowDeleteRows, true},
    {"formatCells", Permission::AllowFormatCells, true},
    {"formatColumns", Permission::AllowResizeColumns, true},
    {"formatRows", Permission::AllowResizeRows, true},
    {"insertColumns", Permission::AllowInsertColumns, true},
    {"insertRows", Permission::AllowInsertRows, true},
    {"insertHyperlinks", Permission::AllowEditHyperlinks, true},
    {"objects", Permission::AllowEditContainers, false},
    {"selectLockedCells", Permission::AllowSelectLockedCells, false},
    {"selectUnlockedCells", Permission::AllowSelectUnlockedCells, false},
    {"sort", Permission::AllowSort, true},
};

// The margins in the order they are read and written.
using Margins = SpreadSheetTableViewOptionsPrintPageMargins;
// Pairs each attribute with its margin for the reading and the writing loop alike, so the two
// cannot drift apart.
constexpr std::pair<const char*, Margins::Margin> kMarginAttributes[] = {
    {"left", Margins::Left},     {"top", Margins::Top},       {"right", Margins::Right},
    {"bottom", Margins::Bottom}, {"header", Margins::Header}, {"footer", Margins::Footer}};

// Runs only when the element is present. The permissions are set even where "sheet" is false, so
// they are held by the options although the sheet itself is not protected.
void ReadSheetProtection(XlsxPartWalker& w, SpreadSheetTableView& sheet) {
  SpreadSheetSheetProtectionOptions& protection = sheet.OptionsProtection();
  for (const LockAttribute& lock : kLocks) {
    bool locked = w.AttrBool(lock.Name, lock.LockedByDefault);
    // Files written with the attribute's misspelt singular name keep their setting.
    if (lock.Allows == Permission::AllowSelectUnlockedCells && !w.HasAttr(lock.Name))
      locked = w.AttrBool("selectUnlockedCell", lock.LockedByDefault);
    // Turns a lock into a permission: deleteRows="0" gives locked = false and so allows deleting
    // rows.
    protection.SetPermission(lock.Allows, !locked);
  }
  protection.SetProtected(w.AttrBool("sheet", false));
  XlsxReadProtectionInfo(w, kXlsxSheetProtectionNames, protection);
}

void ReadPageSetup(XlsxPartWalker& w, SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  // Taken before any setter runs, since it is compared and put back below. It relies on
  // "pageSetUpPr" having been read earlier, as part of "sheetPr" ahead of this element.
  const auto scaleMode = page.ScaleMode();
  page.SetFitToHeight(ReadUnsigned(w, "fitToHeight", 1));
  page.SetFitToWidth(ReadUnsigned(w, "fitToWidth", 1));
  page.SetOrientation(SpreadSheetXLSXHelper::StringToPrintPageOrientation(w.Attr("orientation")));
  page.SetScale(w.AttrInt("scale", 100));
  // The number counts only together with its flag: firstPageNumber="5" without useFirstPageNumber
  // leaves the page's number as it was.
  if (w.AttrBool("useFirstPageNumber", false))
    page.SetFirstPageNumber(ReadUnsigned(w, "firstPageNumber", 0));
  // The setters above change the scale mode; the one "pageSetUpPr" gave holds.
  if (scaleMode != SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmDefault)
    page.SetScaleMode(scaleMode);

  SpreadSheetTableViewOptionsPrintPagePaper& paper = page.Paper();
  // 0 stands for no listed paper size; a negative id is brought to the same value.
  const int32_t sizeId = std::max(w.AttrInt("paperSize", 0), 0);
  const double width = ValueUnitsHelper::ValueToInchesF(w.Attr("paperWidth"));
  const double height = ValueUnitsHelper::ValueToInchesF(w.Attr("paperHeight"));
  paper.SetCustomSize(width, height);
  paper.SetSizeID(sizeId);
  // Paper counts as given when it has a size id or both custom dimensions. An id of 9 is enough
  // alone; a width of 8.5 with a height of 0 is not, and the writer then leaves the paper
  // attributes out.
  paper.SetAssigned(sizeId != 0 || (width > 0 && height > 0));

  SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
  printing.Draft = ReadDefaultBoolean(w, "draft");
  printing.BlackAndWhite = ReadDefaultBoolean(w, "blackAndWhite");
  printing.Copies = ReadUnsigned(w, "copies", 0);
  printing.PageOrder = SpreadSheetXLSXHelper::StringToPrintPageOrder(w.Attr("pageOrder"));
  // Draft, BlackAndWhite, Copies and PageOrder are assigned directly as fields, so the change is
  // announced once, after the last of them.
  print.Printing().Changed();

  SpreadSheetTableViewOptionsPrintSource& source = print.Source();
  source.SetErrorIndication(SpreadSheetXLSXHelper::StringToPrintErrorIndication(w.Attr("errors")));
  source.SetCellComments(SpreadSheetXLSXHelper::StringToPrintCellComments(w.Attr("cellComments")));
}

// The element's own attributes are all taken before ForEachChild, which moves the walker on to the
// children and away from them.
void ReadHeaderFooter(XlsxPartWalker& w, SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = sheet.OptionsPrint().HeaderFooter();
  hf.SetAlignWithMargins(ReadDefaultBoolean(w, "alignWithMargins"));
  hf.SetScaleWithDocument(ReadDefaultBoolean(w, "scaleWithDoc"));
  // These two flags decide whether the first-page and even-page texts are taken at all: an
  // "evenHeader" without differentOddEven="1" is passed over and its target stays untouched.
  const bool first = w.AttrBool("differentFirst", false);
  const bool even = w.AttrBool("differentOddEven", false);
  w.ForEachChild([&](std::string_view name) {
    // Stays null for an unknown child or one its flag rules out. The odd texts go to the common
    // header and footer, which hold whether or not the file has separate even or first pages.
    SpreadSheetTableViewOptionsPrintHeaderFooterText* text = nullptr;
    if (name == "oddHeader")
      text = &hf.CommonHeader();
    else if (name == "oddFooter")
      text = &hf.CommonFooter();
    else if (name == "firstHeader" && first)
      text = &hf.FirstPageHeader();
    else if (name == "firstFooter" && first)
      text = &hf.FirstPageFooter();
    else if (name == "evenHeader" && even)
      text = &hf.EvenPagesHeader();
    else if (name == "evenFooter" && even)
      text = &hf.EvenPagesFooter();
    if (!text) return;
    // Cleared first so that nothing of an earlier text remains beside what the parse adds.
    text->Reset();
    // Escapes are decoded before the parse, so the header and footer codes are looked for in the
    // real characters.
    SpreadSheetHeaderFooterHelper::Parse(*text, XmlConvert::DecodeEscapes(w.Text(true)));
  });
}

// Collects the manual breaks in file order, neither sorted nor freed of duplicates. The result is
// handed over whole, so an element with no manual break gives an empty list.
std::vector<uint32_t> ReadBreaks(XlsxPartWalker& w) {
  std::vector<uint32_t> breaks;
  w.ForEachChild([&](std::string_view) {
    const int32_t id = w.AttrInt("id", 0);
    // A break not marked "man" is dropped, as is a negative id, which the cast would turn into a
    // huge index. An absent id reads as 0 and is kept.
    if (w.AttrBool("man", false) && id >= 0) breaks.push_back(static_cast<uint32_t>(id));
  });
  return breaks;
}

// The list is taken by value, so the sort below orders a copy and leaves the caller's list alone.
void WriteBreaks(XmlStreamWriter& w, std::string_view element, std::vector<uint32_t> breaks,
                 int32_t last) {
  if (breaks.empty()) return;
  std::sort(breaks.begin(), breaks.end());
  w.StartElement(element);
  w.WriteAttributeInt("count", static_cast<int64_t>(breaks.size()));
  // Equal to "count" because each break written below is marked manual; automatic ones were never
  // kept on reading.
  w.WriteAttributeInt("manualBreakCount", static_cast<int64_t>(breaks.size()));
  for (const uint32_t id : breaks) {
    w.StartElement("brk");
    w.WriteAttributeInt("id", id);
    w.WriteAttributeAscii("min", "0");
    w.WriteAttributeInt("max", std::max(last, 0));
    w.WriteAttributeAscii("man", "true");
    w.EndElement();
  }
  w.EndElement();
}

}  // namespace

// The caller picks the sheet's or the workbook's vocabulary through the names. With both kinds of
// hash present the named algorithm wins and the password is ignored. Nothing here clears an
// earlier info: a caller that must not keep one resets it first, as the workbook reading does.
void XlsxReadProtectionInfo(XlsxPartWalker& w, const XlsxProtectionNames& names,
                            SpreadSheetCustomProtectionOptions& protection) {
  if (w.HasAttr(names.AlgorithmName)) {
    auto info = std::make_shared<SpreadSheetStrongProtectionInfo>();
    info->SetHashAlgorithm(
        SpreadSheetXLSXHelper::StringToHashAlgorithm(w.Attr(names.AlgorithmName)));
    info->SetHashValueAsString(w.Attr(names.HashValue));
    info->SetSaltValueAsString(w.Attr(names.SaltValue));
    info->SetSpinCount(w.AttrInt(names.SpinCount, 0));
    protection.SetProtectionInfo(info);
  } else if (w.HasAttr(names.Password)) {
    auto info = std::make_shared<SpreadSheetStandardProtectionInfo>();
    info->SetKeyWordAsString(w.Attr(names.Password));
    protection.SetProtectionInfo(info);
  }
}

// Adds attributes to the element the caller has open, so it must be called before any child or the
// element's end. A null info fails both casts and writes nothing, which is how protection without
// a password is saved.
void XlsxWriteProtectionInfo(XmlStreamWriter& w, const XlsxProtectionNames& names,
                             const ISpreadSheetProtectionInfo* info) {
  if (auto* standard = dynamic_cast<const SpreadSheetStandardProtectionInfo*>(info)) {
    w.WriteAttribute(names.Password, standard->KeyWordAsString());
  } else if (auto* strong = dynamic_cast<const SpreadSheetStrongProtectionInfo*>(info)) {
    w.WriteAttributeAscii(names.AlgorithmName,
                          SpreadSheetXLSXHelper::HashAlgorithmToString(strong->HashAlgorithm()));
    w.WriteAttribute(names.HashValue, strong->HashValueAsString());
    w.WriteAttribute(names.SaltValue, strong->SaltValueAsString());
    w.WriteAttributeInt(names.SpinCount, strong->SpinCount());
  }
}

void XlsxReadPageSetUpPr(XlsxPartWalker& w, SpreadSheetTableView& sheet) {
  using Mode = SpreadSheetTableViewOptionsPrintPageScaleMode;
  // The element's presence alone moves the mode off its default: without "fitToPage" it becomes
  // oppsmAdjustToScale. A mode still at oppsmDefault therefore tells ReadPageSetup that there was
  // nothing to restore.
  sheet.OptionsPrint().Page().SetScaleMode(
      w.AttrBool("fitToPage", false) ? Mode::oppsmFitToPage : Mode::oppsmAdjustToScale);
}

// The result says only that the name was recognised, not that its values were usable. The
// worksheet reader comes here after its own element table has no match, and passes over what is
// refused here too.
bool XlsxReadWorksheetPrintElement(XlsxPartWalker& w, std::string_view name,
                                   SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  if (name == "sheetProtection") {
    ReadSheetProtection(w, sheet);
  } else if (name == "printOptions") {
    SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
    printing.HorizontalCentered = ReadDefaultBoolean(w, "horizontalCentered");
    printing.VerticalCentered = ReadDefaultBoolean(w, "verticalCentered");
    printing.Changed();
    print.Source().SetGridLines(ReadDefaultBoolean(w, "gridLines"));
    print.Source().SetHeaders(ReadDefaultBoolean(w, "headings"));
  } else if (name == "pageMargins") {
    Margins& margins = print.Page().Margins();
    for (const auto& [attribute, margin] : kMarginAttributes)
      margins.SetValue(margin, static_cast<float>(w.AttrFloat(attribute, 0)));
    // Marks the margins as given, an absent one having been read as 0; the writer emits
    // "pageMargins" only with this mark.
    margins.SetAssigned(true);
  } else if (name == "pageSetup") {
    ReadPageSetup(w, sheet);
  } else if (name == "headerFooter") {
    ReadHeaderFooter(w, sheet);
  } else if (name == "rowBreaks") {
    print.Pagination().SetRowPageBreaks(ReadBreaks(w));
  } else if (name == "colBreaks") {
    print.Pagination().SetColumnPageBreaks(ReadBreaks(w));
  } else {
    return false;
  }
  return true;
}

void XlsxWritePageSetUpPr(XmlStreamWriter& w, SpreadSheetTableView& sheet) {
  using Mode = SpreadSheetTableViewOptionsPrintPageScaleMode;
  const Mode mode = sheet.OptionsPrint().Page().ScaleMode();
  if (mode == Mode::oppsmDefault) return;
  w.StartElement("pageSetUpPr");
  // "false" is written out for oppsmAdjustToScale, so that reading it back restores that mode and
  // not the default.
  w.WriteAttributeAscii("fitToPage", XlsxBoolText(mode == Mode::oppsmFitToPage));
  w.EndElement();
}

void XlsxWriteSheetProtection(XmlStreamWriter& w, SpreadSheetTableView& sheet) {
  SpreadSheetSheetProtectionOptions& protection = sheet.OptionsProtection();
  if (!protection.Protected()) return;
  w.StartElement("sheetProtection");
  w.WriteAttributeAscii("sheet", "true");
  // Each lock is written, also where it equals the default for an absent attribute, so the saved
  // text does not depend on those defaults.
  for (const LockAttribute& lock : kLocks)
    w.WriteAttributeAscii(lock.Name, XlsxBoolText(!protection.Permission(lock.Allows)));
  XlsxWriteProtectionInfo(w, kXlsxSheetProtectionNames, protection.ProtectionInfo().get());
  w.EndElement();
}

// The elements are written in the order the worksheet schema fixes, from print options to column
// breaks; moving a block would make the part invalid.
void XlsxWritePrintSettings(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                            const Area& dimensions) {
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
  SpreadSheetTableViewOptionsPrintSource& source = print.Source();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  constexpr DefaultBoolean kDefault = DefaultBoolean::bDefault;

  // Checked up front so that no empty "printOptions" is written when all four settings are at
  // their default.
  if (printing.HorizontalCentered != kDefault || printing.VerticalCentered != kDefault ||
      source.Headers() != kDefault || source.GridLines() != kDefault) {
    w.StartElement("printOptions");
    WriteDefaultBoolean(w, "horizontalCentered", printing.HorizontalCentered);
    WriteDefaultBoolean(w, "verticalCentered", printing.VerticalCentered);
    WriteDefaultBoolean(w, "headings", source.Headers());
    if (source.GridLines() != kDefault) {
      WriteDefaultBoolean(w, "gridLines", source.GridLines());
      w.WriteAttributeAscii("gridLinesSet", "true");
    }
    w.EndElement();
  }

  Margins& margins = page.Margins();
  if (margins.Assigned()) {
    w.StartElement("pageMargins");
    for (const auto& [attribute, margin] : kMarginAttributes)
      w.WriteAttributeAscii(attribute, XlsxMeasureText(margins.Value(margin)));
    w.EndElement();
  }

  // Written for every sheet, as orientation and cell comments are always stated; the other
  // attributes appear only where they differ from what their absence means.
  w.StartElement("pageSetup");
  w.WriteAttributeAscii("orientation",
                        SpreadSheetXLSXHelper::PrintPageOrientationToString(page.GetOrientation()));
  // The page counts are saved only in fit mode; in any other mode they are left out and read back
  // as 1 by 1.
  if (page.ScaleMode() == SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmFitToPage) {
    w.WriteAttributeInt("fitToHeight", page.FitToHeight());
    w.WriteAttributeInt("fitToWidth", page.FitToWidth());
  }
  if (page.Scale() != 100) w.WriteAttributeInt("scale", page.Scale());
  // 0 stands for no number set. The flag goes with the number because the reading ignores a number
  // without it.
  if (page.FirstPageNumber() != 0) {
    w.WriteAttributeInt("firstPageNumber", page.FirstPageNumber());
    w.WriteAttributeAscii("useFirstPageNumber", "true");
  }
  SpreadSheetTableViewOptionsPrintPagePaper& paper = page.Paper();
  if (paper.Assigned()) {
    // A listed size id wins over custom dimensions, since the reading may have stored both. The
    // custom size is used only with both sides above 0, and carries its unit: 8.5 is written with
    // "in" after it.
    if (paper.SizeID() >= 1) {
      w.WriteAttributeInt("paperSize", paper.SizeID());
    } else if (paper.CustomSize()[0] > 0 && paper.CustomSize()[1] > 0) {
      w.WriteAttributeAscii("paperWidth", XlsxMeasureText(paper.CustomSize()[0]) + "in");
      w.WriteAttributeAscii("paperHeight", XlsxMeasureText(paper.CustomSize()[1]) + "in");
    }
  }
  WriteDefaultBoolean(w, "blackAndWhite", printing.BlackAndWhite);
  WriteDefaultBoolean(w, "draft", printing.Draft);
  // 0 means no count was given. Larger counts are capped: 40000 is saved as 32767.
  if (printing.Copies != 0)
    w.WriteAttributeInt("copies", std::min<uint32_t>(printing.Copies, 32767));
  using Order = SpreadSheetTableViewOptionsPrintPrintingPageOrder;
  if (printing.PageOrder != Order::opppDefault)
    w.WriteAttributeAscii("pageOrder",
                          SpreadSheetXLSXHelper::PrintPageOrderToString(printing.PageOrder));
  using Errors = SpreadSheetTableViewOptionsPrintSourceErrorIndication;
  if (source.ErrorIndication() != Errors::pseiDefault)
    w.WriteAttributeAscii(
        "errors", SpreadSheetXLSXHelper::PrintErrorIndicationToString(source.ErrorIndication()));
  w.WriteAttributeAscii("cellComments",
                        SpreadSheetXLSXHelper::PrintCellCommentsToString(source.CellComments()));
  w.EndElement();

  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
  if (hf.Assigned()) {
    // The flag is derived from the texts: one assigned even text, header or footer, is enough to
    // write the flag and both elements. Without the flag the reading would pass the even texts
    // over.
    const bool even = hf.EvenPagesHeader().Assigned() || hf.EvenPagesFooter().Assigned();
    const bool first = hf.FirstPageHeader().Assigned() || hf.FirstPageFooter().Assigned();
    w.StartElement("headerFooter");
    WriteDefaultBoolean(w, "alignWithMargins", hf.AlignWithMargins());
    WriteDefaultBoolean(w, "scaleWithDoc", hf.ScaleWithDocument());
    if (even) w.WriteAttributeAscii("differentOddEven", "true");
    if (first) w.WriteAttributeAscii("differentFirst", "true");
    // Build puts the parts back into the single coded string that ReadHeaderFooter parses.
    const auto text = [&](std::string_view name,
                          SpreadSheetTableViewOptionsPrintHeaderFooterText& t) {
      XlsxWriteTextElement(w, name, SpreadSheetHeaderFooterHelper::Build(t));
    };
    text("oddHeader", hf.CommonHeader());
    text("oddFooter", hf.CommonFooter());
    // Even texts come before first-page ones, as the schema orders the children, although the
    // attributes above need no such order.
    if (even) {
      text("evenHeader", hf.EvenPagesHeader());
      text("evenFooter", hf.EvenPagesFooter());
    }
    if (first) {
      text("firstHeader", hf.FirstPageHeader());
      text("firstFooter", hf.FirstPageFooter());
    }
    w.EndElement();
  }

  WriteBreaks(w, "rowBreaks", print.Pagination().RowPageBreaks(), dimensions.Bottom);
  WriteBreaks(w, "colBreaks", print.Pagination().ColumnPageBreaks(), dimensions.Right);
}

}  // namespace qv::sheet
