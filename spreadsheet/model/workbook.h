// The workbook: the root of the spreadsheet model. It owns the sheets, the cell style
// tables, the shared strings and images, the defined names and external links, the
// formula controller, the undo history and the options; it batches changes between
// BeginUpdate and EndUpdate and applies them at the outermost EndUpdate (recalculation,
// one data-changed event, the document's metadata refreshed 300 ms after the last change).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/dropped_content.h"
#include "core/stream.h"
#include "core/variant.h"
#include "spreadsheet/model/sheet.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {

class SpreadSheetControlFormatSettings;
class SpreadSheetDefaultCellStyle;
class SpreadSheetDefinedNames;
class SpreadSheetExternalLinks;
class SpreadSheetFormattedSharedStringCache;
class SpreadSheetFormulaController;
class SpreadSheetHistory;
class SpreadSheetHyperlink;
class SpreadSheetCustomFormat;
class SpreadSheetOptionsBehavior;
class SpreadSheetOptionsMetadata;
class SpreadSheetOptionsView;
class SpreadSheetSharedImages;
class SpreadSheetSharedStringTable;
class SpreadSheetStyles;
class SpreadSheetTableView;
struct SpreadSheetCellData;
class SpreadSheetWorkbookProtectionOptions;

// A wrong password was given to turn protection off.
class SpreadSheetInvalidPasswordError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

enum class SpreadSheetState : uint8_t {
  sssReading = 1,
  sssReadingCells = 2,
  sssReadingFromClipboard = 4,
  sssWriting = 8,
  sssExporting = 16,
  sssBiDiModeChanging = 32,
};

// Makes a sheet of some kind for the workbook (the sheet registers itself).
using SpreadSheetViewClass = std::function<SpreadSheetCustomView*(CustomSpreadSheet*)>;

// The calculation properties the workbook's file gave, which a save writes back as they
// were: the host's own calculation settings (the behaviour options) are not the file's.
struct SpreadSheetFileCalculation {
  enum class Mode : uint8_t { Automatic, AutomaticExceptTables, Manual };
  Mode CalcMode = Mode::Automatic;
  bool Iterate = false;
  int32_t IterateCount = 100;
  double IterateDelta = 0.001;
  bool FullCalcOnLoad = false;
  int32_t CalcId = 0;  // the engine that last calculated the file (0: none given)
};

class CustomSpreadSheet : public ISpreadSheetCellStyleOwner {
 public:
  static constexpr int32_t kMaxCaptionLength = 31;
  static constexpr uint32_t kMetadataWaitInterval = 300;

  CustomSpreadSheet();
  ~CustomSpreadSheet() override;
  CustomSpreadSheet(const CustomSpreadSheet&) = delete;
  CustomSpreadSheet& operator=(const CustomSpreadSheet&) = delete;

  // ---- Sheets --------------------------------------------------------------------------
  int32_t SheetCount() const { return static_cast<int32_t>(sheets_.size()); }
  SpreadSheetCustomView* Sheets(int32_t index) const { return sheets_[static_cast<size_t>(index)]; }
  int32_t VisibleSheetCount() const { return static_cast<int32_t>(visibleSheets_.size()); }
  SpreadSheetCustomView* VisibleSheets(int32_t index) const {
    return visibleSheets_[static_cast<size_t>(index)];
  }
  // Null when the index is outside the list.
  SpreadSheetCustomView* ActiveSheet() const;
  // Null is ignored.
  void SetActiveSheet(SpreadSheetCustomView* sheet);
  SpreadSheetTableView* ActiveSheetAsTable() const;
  int32_t ActiveSheetIndex() const { return activeSheetIndex_; }
  // Normalised over the visible sheets: the nearest visible one at or before the index,
  // else the first visible one, else -1.
  void SetActiveSheetIndex(int32_t index);
  // The sheet of that caption when one exists (ignoring case); otherwise a new sheet of
  // the kind (a worksheet by default) with a unique caption.
  SpreadSheetCustomView* AddSheet(StringView caption = {},
                                  const SpreadSheetViewClass& kind = nullptr);
  // Null on a protected workbook; the new sheet goes to the index (-1: the active sheet's)
  // and becomes active.
  SpreadSheetCustomView* InsertSheet(int32_t index = -1, StringView caption = {},
                                     const SpreadSheetViewClass& kind = nullptr);
  // The first sheet of the caption, ignoring case; null when none.
  SpreadSheetCustomView* GetSheetByName(StringView caption) const;
  // Deletes a sheet (the same as deleting the object).
  void DeleteSheet(SpreadSheetCustomView* sheet);
  void SetSheetIndex(SpreadSheetCustomView* sheet, int32_t index);

  // ---- Batches -------------------------------------------------------------------------
  void BeginUpdate();
  // The outermost call applies the changes; it may raise the circular reference warning
  // once the changes are applied.
  void EndUpdate();
  // Drops the collected changes, then EndUpdate.
  void CancelUpdate();
  virtual void AddChanges(SpreadSheetChanges changes);
  void LayoutChanged() { AddChanges({SpreadSheetChange::sscLayout}); }
  bool IsLocked() const { return lockCount_ > 0; }
  bool IsProcessingChanges() const { return processingChanges_; }
  SpreadSheetChanges Changes() const { return changes_; }
  // The control is being read from a form resource (never here) or destroyed.
  bool IsLoading() const { return false; }
  bool IsDestroying() const { return destroying_; }
  bool HasState(SpreadSheetState s) const { return (state_ & static_cast<uint8_t>(s)) != 0; }
  void SetState(SpreadSheetState s, bool on);

  // ---- Files -------------------------------------------------------------------------
  // By the extension's format, else (or when that format rejects the content) by content;
  // a failed read restores the workbook as it was and passes the error on.
  void LoadFromFile(const String& fileName);
  // By content. A stream no format reads fails with a message that says what it is when it
  // can be told (an empty file, an Excel 2.x to 4.0 workbook), else "Unsupported document
  // format".
  void LoadFromStream(core::Stream& stream);
  // The file a load reads (empty for a stream), for messages that name it.
  const String& FileNameBeingLoaded() const { return fileNameBeingLoaded_; }
  void LoadFromStream(core::Stream& stream, const SpreadSheetCustomFormat* format);
  // By the extension's format ("Unsupported document format" and no file otherwise); the
  // previous file is replaced only once the whole workbook is written.
  void SaveToFile(const String& fileName);
  // None: the native format.
  void SaveToStream(core::Stream& stream, const SpreadSheetCustomFormat* format = nullptr);
  // The "Data" block of a form resource: a 32-bit size, then the native stream.
  void WriteData(core::Stream& stream);
  void ReadData(core::Stream& stream);

  // ---- Documents -----------------------------------------------------------------------
  // Clears everything and adds one sheet; the workbook is then unmodified.
  void CreateNew();
  // Leaves no sheet and ActiveSheetIndex -1.
  void ClearAll();
  // A formula text evaluated once against the sheet (the active one by default); null
  // for a text that does not parse or gives an error.
  core::Variant EvaluateExpression(StringView expression, SpreadSheetCustomView* sheet = nullptr);
  // Asks for a password (optional) and protects the workbook.
  void Protect();
  // Asks for the password when one is set; a wrong one raises
  // SpreadSheetInvalidPasswordError; a cancelled prompt changes nothing.
  void Unprotect();
  // For readers of encrypted files: OnGetPassword, else the platform's password prompt.
  virtual bool RequestPassword(String& password);
  void StopEditing();

  void AddListener(ISpreadSheetObserver* listener);
  void RemoveListener(ISpreadSheetObserver* listener);

  bool Modified() const { return modified_; }
  void SetModified(bool value);
  // The password a save encrypts with; a reader of an encrypted file leaves the one that
  // opened it here (and tries the one set first).
  String Password;
  // The encrypted container's method (its version) an XLSX was read with, 0 for none: a
  // save keeps the password only where the writer writes that method.
  uint32_t PasswordEncryptorID = 0;
  // The warnings the last load or save passed over (its filer ignores them), for the
  // window to show.
  std::vector<String> FileWarnings;
  // What the reader of the last file skipped of the user's content (charts, pivot tables
  // and the like), emptied by every load and new workbook.
  core::DroppedContent DroppedContent;
  // The calculation properties of the last file read (the defaults for a new workbook).
  SpreadSheetFileCalculation FileCalculation;

  // ---- Owned parts ---------------------------------------------------------------------
  SpreadSheetListeners& Listeners() { return *listeners_; }
  SpreadSheetStyles& Styles() { return *styles_; }
  SpreadSheetFormulaController& FormulaController() { return *formulaController_; }
  // Null while the workbook is being built or destroyed.
  SpreadSheetFormulaController* FormulaControllerIfAny() const { return formulaController_.get(); }
  SpreadSheetOptionsBehavior& OptionsBehavior() { return *optionsBehavior_; }
  SpreadSheetWorkbookProtectionOptions& OptionsProtection() { return *optionsProtection_; }
  SpreadSheetOptionsMetadata& OptionsMetadata() { return *optionsMetadata_; }
  SpreadSheetOptionsView& OptionsView() { return *optionsView_; }
  SpreadSheetCellStyles& CellStyles() { return *cellStyles_; }
  SpreadSheetDefaultCellStyle& DefaultCellStyle() { return *defaultCellStyle_; }
  SpreadSheetSharedStringTable& StringTable() { return *stringTable_; }
  SpreadSheetSharedImages& SharedImages() { return *sharedImages_; }
  SpreadSheetFormattedSharedStringCache& FormattedSharedStringCache() { return *stringCache_; }
  SpreadSheetControlFormatSettings& FormatSettings() { return *formatSettings_; }
  SpreadSheetDefinedNames& DefinedNames() { return *definedNames_; }
  SpreadSheetExternalLinks& ExternalLinks() { return *externalLinks_; }
  SpreadSheetHistory& History() { return *history_; }
  SpreadSheetClipboardArea& ClipboardArea() { return clipboardArea_; }
  // From the first copy on, the workbook hears when the clipboard changes: a change it did
  // not make itself (outside a lock) forgets the marked copy area.
  void ListenToClipboard();
  void LockClipboardListener() { ++clipboardListenerLock_; }
  void UnlockClipboardListener() { --clipboardListenerLock_; }
  SpreadSheetChangeAggregator& MetadataAggregator() { return *metadataAggregator_; }
  // Whether the control reads right to left (the sheets' layout follows it by default).
  bool BiDiModeRightToLeft() const { return biDiRightToLeft_; }
  core::Rect ClientBounds() const { return core::Rect{0, 0, 460, 240}; }

  // ---- Events --------------------------------------------------------------------------
  std::function<void(CustomSpreadSheet*)> OnActiveSheetChanged;
  std::function<void(CustomSpreadSheet*)> OnDataChanged;
  std::function<void(CustomSpreadSheet*)> OnLayoutChanged;
  std::function<void(CustomSpreadSheet*)> OnModifiedChanged;
  std::function<void(CustomSpreadSheet*)> OnHistoryChanged;
  std::function<void(CustomSpreadSheet*, int32_t percent)> OnProgress;
  // Runs the calculation that follows changes (`calculate`) as the host chooses: on a
  // worker of its own with progress and Cancel (RunCalculationOnWorker), while the workbook
  // is the calculation's alone. False when the user stopped it: the formulas it did not
  // reach keep no result until the next calculation, which takes them all. Empty: the
  // calculation runs at once on the calling thread.
  std::function<bool(CustomSpreadSheet*, const std::function<void()>& calculate)> CalculationRunner;
  std::function<bool(CustomSpreadSheet*, String& password)> OnGetPassword;
  std::function<void(SpreadSheetCustomView*)> OnSelectionChanged;
  // May the cell take the focus (set `allow` false to refuse)?
  std::function<void(SpreadSheetTableView*, int32_t row, int32_t column, bool& allow)>
      OnActiveCellChanging;
  // While a range is sorted: the comparison of two cells' values (-1, 0, 1), which the
  // handler may change.
  std::function<void(SpreadSheetTableView*, const SpreadSheetCellData& data1,
                     const SpreadSheetCellData& data2, int& compare)>
      OnCompare;
  // Before a hyperlink is followed (set `handled` true to follow it yourself).
  std::function<void(SpreadSheetHyperlink*, bool& handled)> OnHyperlinkExecute;

  // ---- Called by the parts -------------------------------------------------------------
  void RegisterSheet(SpreadSheetCustomView* sheet);
  void UnregisterSheet(SpreadSheetCustomView* sheet);
  void SheetVisibilityChanged(SpreadSheetCustomView* sheet);
  void SheetSelectionChanged(SpreadSheetCustomView* sheet);
  void SheetLayoutChanged(SpreadSheetCustomView* sheet);
  virtual void DefinedNamesChanged();
  void ProtectionChanged();

  // ---- The default cell style's owner --------------------------------------------------
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override;
  void CellStyleChanged() override;
  void CellStyleChanging() override;
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {}
  SpreadSheetCellStyles& GetCellStyles() override { return *cellStyles_; }

 protected:
  virtual void ProcessChanges();
  virtual void LoadCore(core::Stream& stream, const SpreadSheetCustomFormat* format,
                        const std::function<void(CustomSpreadSheet*, int32_t)>& progress);
  virtual void SaveCore(core::Stream& stream, const SpreadSheetCustomFormat* format,
                        const std::function<void(CustomSpreadSheet*, int32_t)>& progress);

 private:
  String fileNameBeingLoaded_;
  String UniqueCaption(StringView caption) const;
  void RebuildVisibleSheets();
  void CellStylesChanged();

  std::unique_ptr<SpreadSheetListeners> listeners_;
  std::unique_ptr<SpreadSheetStyles> styles_;
  std::unique_ptr<SpreadSheetControlFormatSettings> formatSettings_;
  std::unique_ptr<SpreadSheetFormulaController> formulaController_;
  std::unique_ptr<SpreadSheetOptionsBehavior> optionsBehavior_;
  std::unique_ptr<SpreadSheetWorkbookProtectionOptions> optionsProtection_;
  std::unique_ptr<SpreadSheetOptionsMetadata> optionsMetadata_;
  std::unique_ptr<SpreadSheetOptionsView> optionsView_;
  std::unique_ptr<SpreadSheetCellStyles> cellStyles_;
  std::unique_ptr<SpreadSheetDefaultCellStyle> defaultCellStyle_;
  std::unique_ptr<SpreadSheetSharedStringTable> stringTable_;
  std::unique_ptr<SpreadSheetSharedImages> sharedImages_;
  std::unique_ptr<SpreadSheetChangeAggregator> metadataAggregator_;
  std::unique_ptr<SpreadSheetFormattedSharedStringCache> stringCache_;
  std::vector<SpreadSheetCustomView*> sheets_;  // owned
  std::vector<SpreadSheetCustomView*> visibleSheets_;
  std::unique_ptr<SpreadSheetDefinedNames> definedNames_;
  std::unique_ptr<SpreadSheetExternalLinks> externalLinks_;
  std::unique_ptr<SpreadSheetHistory> history_;
  SpreadSheetClipboardArea clipboardArea_;
  uint64_t clipboardListener_ = 0;
  int32_t clipboardListenerLock_ = 0;

  int32_t activeSheetIndex_ = -1;
  int32_t lockCount_ = 0;
  SpreadSheetChanges changes_;
  bool processingChanges_ = false;
  uint8_t state_ = 0;
  bool modified_ = false;
  bool destroying_ = false;
  bool biDiRightToLeft_ = false;
};

}  // namespace qv::sheet
