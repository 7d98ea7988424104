// A worksheet's print settings (page scale, print options, margins, page setup, headers and
// footers, manual page breaks) and its protection, in both directions, and the protection
// hashes shared with the workbook part.
#pragma once

#include <string_view>

#include "spreadsheet/formats/xlsx/xlsx_package.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

class ISpreadSheetProtectionInfo;
class SpreadSheetCustomProtectionOptions;
class SpreadSheetTableView;

// The attribute names of a protection hash: the sheet's ("algorithmName", ...) or the
// workbook's ("workbookAlgorithmName", ...).
struct XlsxProtectionNames {
  std::string_view AlgorithmName, HashValue, SaltValue, SpinCount, Password;
};
inline constexpr XlsxProtectionNames kXlsxSheetProtectionNames{
    "algorithmName", "hashValue", "saltValue", "spinCount", "password"};
inline constexpr XlsxProtectionNames kXlsxWorkbookProtectionNames{
    "workbookAlgorithmName", "workbookHashValue", "workbookSaltValue", "workbookSpinCount",
    "workbookPassword"};

// A strong hash when the algorithm is named, else a legacy one when the password hash is
// there; otherwise the options keep their info.
void XlsxReadProtectionInfo(XlsxPartWalker& w, const XlsxProtectionNames& names,
                            SpreadSheetCustomProtectionOptions& protection);
void XlsxWriteProtectionInfo(platform::storage::XmlStreamWriter& w,
                             const XlsxProtectionNames& names,
                             const ISpreadSheetProtectionInfo* info);

// "pageSetUpPr" inside "sheetPr".
void XlsxReadPageSetUpPr(XlsxPartWalker& w, SpreadSheetTableView& sheet);
// One of "sheetProtection", "printOptions", "pageMargins", "pageSetup", "headerFooter",
// "rowBreaks", "colBreaks" at the walker; false for any other element.
bool XlsxReadWorksheetPrintElement(XlsxPartWalker& w, std::string_view name,
                                   SpreadSheetTableView& sheet);

// "pageSetUpPr" when the scale mode is set (inside an open "sheetPr").
void XlsxWritePageSetUpPr(platform::storage::XmlStreamWriter& w, SpreadSheetTableView& sheet);
// "sheetProtection" of a protected sheet, in its place after "sheetData".
void XlsxWriteSheetProtection(platform::storage::XmlStreamWriter& w, SpreadSheetTableView& sheet);
// "printOptions" to "colBreaks", in their place after "hyperlinks"; `dimensions` bounds the
// breaks.
void XlsxWritePrintSettings(platform::storage::XmlStreamWriter& w, SpreadSheetTableView& sheet,
                            const Area& dimensions);

}  // namespace qv::sheet
