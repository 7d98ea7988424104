// Default texts of the spreadsheet engine's resource strings.
#include "spreadsheet/values/spreadsheet_resources.h"

#include <iterator>

namespace qv::sheet {

namespace spreadsheet_resources_detail {

// Each entry pairs a lookup name with its default text. The markers %s and %d stay in the text as
// written, and their number and order differ by entry: sqeSpreadSheetReferenceIsInvalid holds %s
// and then %d, sqeSpreadSheetFormulaInsideArrayIsDropped three %s. A change to them has to go
// together with the code that fills them in. Long texts are split into adjacent literals that the
// compiler joins without adding anything, so a piece that ends between words must carry its own
// space. The limits in sqeSpreadSheetXLSLimitsExceeded are plain words of the text and follow no
// constant.
const core::ResourceStringEntry kDefaults[] = {
    // Error values.
    {u"serNullError", u"#NULL!"},
    {u"serDivZeroError", u"#DIV/0!"},
    {u"serValueError", u"#VALUE!"},
    {u"serRefError", u"#REF!"},
    {u"serNameError", u"#NAME?"},
    {u"serNumError", u"#NUM!"},
    {u"serNAError", u"#N/A"},
    // The words of typed Booleans.
    {u"sqeSpreadSheetTrue", u"True"},
    {u"sqeSpreadSheetFalse", u"False"},
    // Messages.
    {u"sqeSpreadSheetInternalError", u"Internal error: "},
    {u"sqeSpreadSheetCannotFormatVariant", u"cannot format variant"},
    {u"sqeSpreadSheetVarCompareError", u"Internal error in qeSpreadSheetVarCompareCore"},
    // The worksheet model.
    {u"sqeSpreadSheetColumnIndexIsInvalid", u"The \"%s\" column index is invalid"},
    {u"sqeSpreadSheetCellReferenceIsInvalid", u"The \"%s\" cell reference is invalid"},
    {u"sqeSpreadSheetCellsReferenceIsInvalid", u"The \"%s\" cells reference is invalid"},
    {u"sqeSpreadSheetHyperlinkCannotBeOpened", u"\"%s\" cannot be opened."},
    {u"sqeSpreadSheetHyperlinkOpenQuestion", u"Do you want to open \"%s\"?"},
    {u"sqeSpreadSheetCellAlreadyExists", u"Cell with \"%d\" index already exists"},
    {u"sqeSpreadSheetCannotChangePartOfArray", u"You cannot change part of an array."},
    {u"sqeSpreadSheetProtectedCell",
     u"The cell that you are trying to change is protected and therefore read-only."},
    {u"sqeSpreadSheetMultipleSelection",
     u"This command cannot be used on multiple selections or an empty selection"},
    {u"sqeSpreadSheetPasteAreaSize",
     u"Cannot paste into selected area because its size is not the same as the copied area's "
     u"size"},
    {u"sqeSpreadSheetClipboardDataInvalid", u"The clipboard data is invalid"},
    {u"sqeSpreadSheetClipboardDataUnavailable", u"Unavailable"},
    {u"sqeSpreadSheetMergedCellsUnmergeQuestion",
     u"This operation will cause some merged cells to unmerge. Do you wish to continue?"},
    {u"sqeSpreadSheetMergedCellsUnmerge",
     u"This operation will cause some merged cells to unmerge."},
    {u"sqeSpreadSheetShiftingNonBlankCells",
     u"To prevent possible loss of data, shifting non-blank cells off the worksheet has been "
     u"canceled. Select another location in which to insert new cells, or delete data from the "
     u"end of your worksheet."},
    {u"sqeSpreadSheetContainerAnchorCellInvalid", u"The \"%s\" cell cannot be used as an anchor"},
    {u"sqeSpreadSheetCommentContainerExists",
     u"Comment container for the \"%s\" cell already exists"},
    {u"sqeSpreadSheetInvalidDateTime", u"'%s' is not a valid date and time"},
    {u"sqeSpreadSheetFormulaIsInvalid", u"The \"%s\" formula is invalid"},
    {u"sqeSpreadSheetUnsupportedOperation", u"Unsupported operation"},
    {u"sqeSpreadSheetUnsupportedDocumentFormat", u"Unsupported document format"},
    {u"sqeSpreadSheetFileIsEmpty", u"The file is empty"},
    {u"sqeSpreadSheetThisFile", u"This file"},
    {u"sqeSpreadSheetExcel95Workbook",
     u"%s is an Excel 5.0/95 workbook; QV Sheets reads Excel 97\u20132003 and later. Open it "
     u"in Excel and save it as \"Excel Workbook\" or \"Excel 97\u20132003 Workbook\"."},
    {u"sqeSpreadSheetExcel4Workbook",
     u"%s is an Excel 2.x\u20134.0 workbook; QV Sheets reads Excel 97\u20132003 and later. "
     u"Open it in Excel and save it as \"Excel Workbook\" or \"Excel 97\u20132003 "
     u"Workbook\"."},
    {u"sqeSpreadSheetXorObfuscated",
     u"%s is protected with Excel's XOR obfuscation, which QV Sheets cannot open. Open it in "
     u"Excel and save it with a password set again (or without one)."},
    {u"sqeSpreadSheetStrictWorkbook",
     u"%s is a Strict Open XML workbook; QV Sheets reads Excel workbooks of the usual kind. "
     u"Open it in Excel and save it as \"Excel Workbook\"."},
    {u"sqeSpreadSheetDocumentIsCorrupted", u"Document is corrupted"},
    {u"sqeSpreadSheetDocumentIsEncrypted",
     u"The document is encrypted with a password; this kind of encryption cannot be opened"},
    {u"sqeSpreadSheetUnsupportedSheetType", u"Unsupported sheet type"},
    {u"sqeSpreadSheetAllSupported", u"All Supported"},
    {u"sqeSpreadSheetInvalidCellRecord", u"The cell record is invalid"},
    {u"sqeSpreadSheetFormulaAreaTooLarge",
     u"The \"%s\" formula covers an area outside the sheet or too large"},
    {u"sqeSpreadSheetDefinedNameSheetIndexIsInvalid", u"The defined name \"%s\" names no sheet"},
    {u"sqeSpreadSheetDefinedNameIsInvalid",
     u"The syntax of this name is incorrect.\r\n\r\nVerify that the name:\r\n - Starts with a "
     u"letter or underscore\r\n - Does not include a space or unallowed character\r\n - Does "
     u"not conflict with an existing name in the workbook."},
    {u"sqeSpreadSheetDuplicateDefinedName", u"Duplicate name \"%s\" is found"},
    {u"sqeSpreadSheetDefinedNameLeftOut",
     u"The defined name \"%s\" is left out: its formula cannot be read (%s)"},
    {u"sqeSpreadSheetReferenceIsInvalid", u"The \"%s\" reference at position %d is invalid"},
    {u"sqeSpreadSheetFileNotFoundInPackage", u"File \"%s\" cannot be found in the package"},
    {u"sqeSpreadSheetUnsupportedDocumentType", u"Unsupported document type"},
    {u"sqeSpreadSheetRelationshipIdIsInvalid", u"The \"%s\" relationship ID is invalid"},
    {u"sqeSpreadSheetSheetIdNotFound", u"Sheet with ID=\"%s\" cannot be found"},
    {u"sqeSpreadSheetStyleIndexIsInvalid", u"The \"%s\" style index is invalid"},
    {u"sqeSpreadSheetSharedStringIndexIsInvalid", u"The \"%s\" shared string index is invalid"},
    {u"sqeSpreadSheetColorIndexIsInvalid", u"The \"%s\" color index is invalid"},
    {u"sqeSpreadSheetAnchorIsInvalid", u"Invalid anchor definition"},
    {u"sqeSpreadSheetPictureNotFound", u"Picture \"%s\" cannot be found"},
    {u"sqeSpreadSheetIconIdIsInvalid", u"The \"%s\" icon is not part of its icon set"},
    {u"sqeSpreadSheetRowIndexIsInvalid", u"The \"%s\" row index is invalid"},
    {u"sqeSpreadSheetTooManyCells",
     u"The document has more cells than the %s that one workbook may load"},
    {u"sqeSpreadSheetTooManyArrayElements",
     u"The document's array formulas span more than the %s cells that one workbook may load"},
    {u"sqeSpreadSheetXmlIsMalformed", u"The document is damaged (%s)"},
    {u"sqeSpreadSheetSharedFormulaIsMissing", u"The shared formula \"%s\" has no master cell"},
    {u"sqeSpreadSheetFormulaInsideArrayIsDropped",
     u"The formula \"%s\" of cell %s lies inside the array formula of %s and is not kept"},
    {u"sqeSpreadSheetXLSLimitsExceeded",
     u"The XLS format holds 65,536 rows and 256 columns: %s cells and %s merged areas "
     u"beyond them were not saved."},
    {u"sqeSpreadSheetNoVisibleSheets",
     u"Cannot save the document because none of its sheets are visible. Make at least one "
     u"sheet visible and try again."},
    {u"sqeSpreadSheetOutlineLevelsLimit",
     u"The number of outline levels for both rows and columns cannot be more than 8."},
    // The undo history's action descriptions.
    {u"sqeActionCellEditing", u"Cell Editing"},
    {u"sqeActionEditComment", u"Edit Comment"},
    {u"sqeActionExpandCollapseGroup", u"Show/Hide Details"},
    {u"sqeActionCellsMerge", u"Cells Merge"},
    {u"sqeActionClearCells", u"Clear Cell(s)"},
    {u"sqeActionDeleteCells", u"Delete Cells"},
    {u"sqeActionDeleteComment", u"Delete Comment"},
    {u"sqeActionFillCells", u"Fill Cells"},
    {u"sqeActionMoveCells", u"Move Cells"},
    {u"sqeActionInsertCells", u"Insert Cells"},
    {u"sqeActionFormatCells", u"Format Cells"},
    {u"sqeActionReplace", u"Replace"},
    {u"sqeActionSortCells", u"Sort Cells"},
    {u"sqeActionCutCells", u"Cut Cells"},
    {u"sqeActionPasteCells", u"Paste Cells"},
    {u"sqeActionAddGroup", u"Group"},
    {u"sqeActionChangeGroup", u"Change Group"},
    {u"sqeActionDeleteGroup", u"Ungroup"},
    {u"sqeActionDragAndDrop", u"Drag and Drop"},
    {u"sqeActionChangeRowColumn", u"Change Row/Column"},
    {u"sqeActionChangeContainer", u"Change Container"},
    {u"sqeActionChangeConditionalFormatting", u"Change Conditional Formatting"},
    {u"sqeActionChangePrintingOptions", u"Change Printing Options"},
    {u"sqeActionCreateDefinedName", u"Create Defined Name(s)"},
    {u"sqeActionChangeDefinedName", u"Change Defined Name"},
    {u"sqeActionDeleteDefinedName", u"Delete Defined Name(s)"},
    {u"sqeActionAutoFill", u"Auto Fill"},
    {u"sqeActionChangeHyperlink", u"Change Hyperlink"},
};

}  // namespace spreadsheet_resources_detail

// The repository is built by the first call, from whichever code makes it, so no start-up step is
// needed and static initialisers in other translation units may ask for texts too. Later calls
// skip the building and return the same object. The reference is not const: what one caller
// changes in the repository is seen by every other caller, SpreadSheetText included.
core::ResourceStringRepository& SpreadSheetResources() {
  // Initialising a function-local static is thread-safe in C++: when several threads make the
  // first call together, one runs the lambda and the others wait for it. The lambda must therefore
  // not call SpreadSheetResources or SpreadSheetText, directly or through something it uses,
  // because re-entering an initialisation that is still running is undefined behaviour.
  static core::ResourceStringRepository* repository = [] {
    // Only the pointer is static, so no destructor of the repository runs at exit. Destructors of
    // other static objects can still read texts, whatever order they run in. A static object in
    // place of the pointer would bring that order back into play.
    auto* r = new core::ResourceStringRepository;  // lives as long as the process
    // The array decays to a pointer when it is passed, so its length has to travel beside it.
    // std::size takes the length from the array's type at compile time, which means that a new
    // entry in kDefaults is registered without a count to adjust here. It would not compile if
    // kDefaults became a plain pointer.
    r->Register(spreadsheet_resources_detail::kDefaults,
                std::size(spreadsheet_resources_detail::kDefaults));
    // The static receives the pointer only here, after Register has returned, so no caller can get
    // hold of a repository whose defaults are still being added.
    return r;
  }();
  // The pointer cannot be null, as a plain new reports failure by throwing. In that case the
  // static stays uninitialised and the next call runs the lambda again.
  return *repository;
}

// The name is looked up anew on each call and nothing is cached here, so code that stores the
// result keeps the old wording after a replacement. With the default in place, u"serNAError" gives
// u"#N/A". Markers are not filled in at this level: u"sqeSpreadSheetPictureNotFound" takes no
// argument for its %s here.
core::String SpreadSheetText(core::StringView name) {
  // Going through the accessor instead of a saved pointer makes sure that the defaults are
  // registered even when this is the first use of any text.
  return SpreadSheetResources().Get(name);
}

}  // namespace qv::sheet
