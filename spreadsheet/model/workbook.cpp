// The workbook: sheets, batches and their change rounds, captions, protection prompts.
#include "spreadsheet/model/workbook.h"

#include <algorithm>

#include "core/resource_strings.h"
#include "platform/ui/services/clipboard.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_name_helper.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Runs `body` inside one update of the workbook; the update closes on an exception too.
template <typename Body>
void InWorkbookUpdate(CustomSpreadSheet& book, Body&& body) {
  book.BeginUpdate();
  try {
    body();
  } catch (...) {
    book.CancelUpdate();
    throw;
  }
  book.EndUpdate();
}

// Runs `body` with the history locked.
template <typename Body>
void WithHistoryLocked(SpreadSheetHistory& history, Body&& body) {
  history.Lock();
  try {
    body();
  } catch (...) {
    history.Unlock();
    throw;
  }
  history.Unlock();
}

String FormatSheetCaption(int32_t n) {
  return core::Format(u"Sheet%d", {core::IntToStr(n)});
}

}  // namespace

CustomSpreadSheet::CustomSpreadSheet() {
  RegisterSpreadSheetFunctions();
  listeners_ = std::make_unique<SpreadSheetListeners>();
  styles_ = std::make_unique<SpreadSheetStyles>(this);
  history_ = std::make_unique<SpreadSheetHistory>(this);
  optionsBehavior_ = std::make_unique<SpreadSheetOptionsBehavior>(this);
  optionsProtection_ =
      std::make_unique<SpreadSheetWorkbookProtectionOptions>([this] { ProtectionChanged(); });
  optionsMetadata_ = std::make_unique<SpreadSheetOptionsMetadata>(this);
  optionsView_ = std::make_unique<SpreadSheetOptionsView>(this);
  formatSettings_ = std::make_unique<SpreadSheetControlFormatSettings>(this);
  formulaController_ = std::make_unique<SpreadSheetFormulaController>(this);
  cellStyles_ = std::make_unique<SpreadSheetCellStyles>();
  cellStyles_->OnChange.Add([this](SpreadSheetCellStyles*) { CellStylesChanged(); });
  defaultCellStyle_ = std::make_unique<SpreadSheetDefaultCellStyle>(this);
  stringTable_ = std::make_unique<SpreadSheetSharedStringTable>(&cellStyles_->Fonts());
  sharedImages_ = std::make_unique<SpreadSheetSharedImages>();
  metadataAggregator_ = std::make_unique<SpreadSheetChangeAggregator>(
      [this] { optionsMetadata_->UpdateLastModificationData(); }, kMetadataWaitInterval);
  stringCache_ = std::make_unique<SpreadSheetFormattedSharedStringCache>();
  definedNames_ = std::make_unique<SpreadSheetDefinedNames>(this);
  externalLinks_ = std::make_unique<SpreadSheetExternalLinks>(this);
  AddSheet();
  formulaController_->UpdateFormatSettings();
  // A new workbook is unmodified, as one that has just been read.
  metadataAggregator_->Flush();
  SetModified(false);
}

CustomSpreadSheet::~CustomSpreadSheet() {
  if (clipboardListener_) platform::ui::ClipboardChanged().Remove(clipboardListener_);
  StopEditing();
  destroying_ = true;
  history_->Lock();
  history_->Clear();
  stringCache_->Clear();
  definedNames_.reset();
  while (!sheets_.empty()) delete sheets_.back();
  externalLinks_.reset();
  metadataAggregator_.reset();
  defaultCellStyle_.reset();
  sharedImages_.reset();
  stringTable_.reset();
  formulaController_.reset();
  cellStyles_.reset();
}

// ---- Sheets ---------------------------------------------------------------------------

SpreadSheetCustomView* CustomSpreadSheet::ActiveSheet() const {
  return activeSheetIndex_ >= 0 && activeSheetIndex_ < SheetCount() ? Sheets(activeSheetIndex_)
                                                                    : nullptr;
}

void CustomSpreadSheet::SetActiveSheet(SpreadSheetCustomView* sheet) {
  if (sheet) SetActiveSheetIndex(sheet->Index());
}

SpreadSheetTableView* CustomSpreadSheet::ActiveSheetAsTable() const {
  return dynamic_cast<SpreadSheetTableView*>(ActiveSheet());
}

void CustomSpreadSheet::SetActiveSheetIndex(int32_t index) {
  int32_t normalized = -1;
  for (int32_t i = 0; i < SheetCount(); ++i)
    if (Sheets(i)->Visible()) {
      if (i <= index || normalized < 0) normalized = i;
      if (i > index) break;
    }
  if (normalized == activeSheetIndex_) return;
  activeSheetIndex_ = normalized;
  listeners_->NotifyActiveSheetChanged(this);
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscBiDiMode});
  if (OnActiveSheetChanged) OnActiveSheetChanged(this);
}

String CustomSpreadSheet::UniqueCaption(StringView caption) const {
  if (caption.empty()) {
    for (int32_t n = 1;; ++n) {
      String name = FormatSheetCaption(n);
      if (!GetSheetByName(name)) return name;
    }
  }
  String cut(caption.substr(0, std::min<size_t>(caption.size(), kMaxCaptionLength)));
  if (caption.size() <= static_cast<size_t>(kMaxCaptionLength) || !GetSheetByName(cut)) return cut;
  for (int32_t a = 1; a < kMaxCaptionLength; ++a) {
    const String base = cut.substr(0, static_cast<size_t>(kMaxCaptionLength - a));
    for (int32_t n = 1;; ++n) {
      String name = base + core::IntToStr(n);
      if (GetSheetByName(name)) continue;
      if (name.size() <= static_cast<size_t>(kMaxCaptionLength)) return name;
      break;  // the number outgrew the room: cut one more character
    }
  }
  return cut;
}

SpreadSheetCustomView* CustomSpreadSheet::AddSheet(StringView caption,
                                                   const SpreadSheetViewClass& kind) {
  if (!caption.empty())
    if (SpreadSheetCustomView* existing = GetSheetByName(caption)) return existing;
  const String name = UniqueCaption(caption);
  SpreadSheetCustomView* sheet = kind ? kind(this) : new SpreadSheetTableView(this);
  try {
    sheet->SetCaption(name);
  } catch (...) {
    delete sheet;
    throw;
  }
  if (activeSheetIndex_ == -1) SetActiveSheetIndex(0);
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
  return sheet;
}

SpreadSheetCustomView* CustomSpreadSheet::InsertSheet(int32_t index, StringView caption,
                                                      const SpreadSheetViewClass& kind) {
  if (optionsProtection_->Protected()) return nullptr;
  if (index == -1) index = activeSheetIndex_;
  const int32_t countBefore = SheetCount();
  SpreadSheetCustomView* sheet = AddSheet(caption, kind);
  if (SheetCount() == countBefore) return sheet;
  SetSheetIndex(sheet, std::clamp(index, 0, SheetCount() - 1));
  SetActiveSheet(sheet);
  LayoutChanged();
  return sheet;
}

SpreadSheetCustomView* CustomSpreadSheet::GetSheetByName(StringView caption) const {
  for (SpreadSheetCustomView* sheet : sheets_)
    if (CompareNames(sheet->GetCaption(), caption) == 0) return sheet;
  return nullptr;
}

void CustomSpreadSheet::DeleteSheet(SpreadSheetCustomView* sheet) {
  if (!sheet) return;
  delete sheet;
  // Only now are the links to the sheet gone: whatever read it is calculated afresh.
  if (formulaController_) formulaController_->NoteFullCalculation();
  AddChanges({SpreadSheetChange::sscData});
}

void CustomSpreadSheet::SetSheetIndex(SpreadSheetCustomView* sheet, int32_t index) {
  const auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
  if (it == sheets_.end()) return;
  const bool wasActive = ActiveSheet() == sheet;
  sheets_.erase(it);
  index = std::clamp(index, 0, SheetCount());
  sheets_.insert(sheets_.begin() + index, sheet);
  RebuildVisibleSheets();
  if (wasActive) activeSheetIndex_ = index;
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

void CustomSpreadSheet::RebuildVisibleSheets() {
  visibleSheets_.clear();
  for (SpreadSheetCustomView* sheet : sheets_)
    if (sheet->Visible()) visibleSheets_.push_back(sheet);
}

void CustomSpreadSheet::RegisterSheet(SpreadSheetCustomView* sheet) {
  WithHistoryLocked(*history_, [&] {
    StopEditing();
    sheets_.push_back(sheet);
    if (sheet->Visible()) visibleSheets_.push_back(sheet);
  });
}

void CustomSpreadSheet::UnregisterSheet(SpreadSheetCustomView* sheet) {
  if (destroying_) {
    sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), sheet), sheets_.end());
    return;
  }
  WithHistoryLocked(*history_, [&] {
    InWorkbookUpdate(*this, [&] {
      if (clipboardArea_.View() == sheet) {
        platform::ui::ClearClipboard();
        clipboardArea_.Forget();
      }
      sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), sheet), sheets_.end());
      visibleSheets_.erase(std::remove(visibleSheets_.begin(), visibleSheets_.end(), sheet),
                           visibleSheets_.end());
      if (definedNames_) definedNames_->ResetScope(sheet);
      // The index is applied afresh, so the sheet now at the active place becomes active.
      const int32_t index = activeSheetIndex_;
      activeSheetIndex_ = -2;
      SetActiveSheetIndex(index);
      AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscLayout,
                  SpreadSheetChange::sscModified});
    });
  });
}

void CustomSpreadSheet::SheetVisibilityChanged(SpreadSheetCustomView*) {
  InWorkbookUpdate(*this, [&] {
    StopEditing();
    RebuildVisibleSheets();
    const int32_t index = activeSheetIndex_;
    activeSheetIndex_ = -2;
    SetActiveSheetIndex(index);
    AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
  });
}

void CustomSpreadSheet::SheetSelectionChanged(SpreadSheetCustomView* sheet) {
  listeners_->NotifySelectionChanged(sheet);
  if (!IsLoading() && OnSelectionChanged) OnSelectionChanged(sheet);
}

void CustomSpreadSheet::SheetLayoutChanged(SpreadSheetCustomView*) {
  if (!IsLoading() && OnLayoutChanged) OnLayoutChanged(this);
}

// ---- Batches --------------------------------------------------------------------------

void CustomSpreadSheet::BeginUpdate() {
  ++lockCount_;
}

void CustomSpreadSheet::EndUpdate() {
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0) ProcessChanges();
}

void CustomSpreadSheet::CancelUpdate() {
  changes_.Clear();
  EndUpdate();
}

void CustomSpreadSheet::AddChanges(SpreadSheetChanges changes) {
  // Data changes that are not the noted cells' own are followed by a whole calculation.
  if (formulaController_ && !formulaController_->InNotedDataChange()) {
    if (changes.Has(SpreadSheetChange::sscData)) formulaController_->NoteFullCalculation();
    if (changes.Has(SpreadSheetChange::sscStyle)) formulaController_->DropRangeSums();
  }
  changes_.Include(changes);
  ProcessChanges();
}

void CustomSpreadSheet::SetState(SpreadSheetState s, bool on) {
  if (on)
    state_ |= static_cast<uint8_t>(s);
  else
    state_ &= static_cast<uint8_t>(~static_cast<uint8_t>(s));
}

void CustomSpreadSheet::ProcessChanges() {
  if (lockCount_ > 0 || IsLoading() || destroying_ || processingChanges_) return;
  processingChanges_ = true;
  bool dataChanged = false;
  auto checkSheets = [this] {
    for (size_t i = 0; i < sheets_.size(); ++i) sheets_[i]->CheckChanges();
  };
  try {
    checkSheets();
    while (!changes_.Empty()) {
      if (changes_.Has(SpreadSheetChange::sscData) || changes_.Has(SpreadSheetChange::sscStyle))
        dataChanged = true;
      if (changes_.Has(SpreadSheetChange::sscBiDiMode)) {
        if (SpreadSheetCustomView* sheet = ActiveSheet()) biDiRightToLeft_ = sheet->IsRightToLeft();
        changes_.Exclude(SpreadSheetChange::sscBiDiMode);
        changes_.Include(SpreadSheetChange::sscLayout);
      }
      if (changes_.Has(SpreadSheetChange::sscData)) {
        for (SpreadSheetCustomView* sheet : sheets_) sheet->DataChanged();
        if (optionsBehavior_->AutomaticCalculation) {
          BeginUpdate();
          try {
            if (!CalculationRunner) {
              formulaController_->CalculateChanges();
            } else if (!CalculationRunner(this,
                                          [this] { formulaController_->CalculateChanges(); })) {
              // Stopped by the user: the next calculation takes every formula.
              formulaController_->NoteFullCalculation();
            }
          } catch (...) {
            --lockCount_;
            throw;
          }
          --lockCount_;  // the running round takes what the calculation added
        }
        changes_.Exclude(SpreadSheetChange::sscData);
        changes_.Include(SpreadSheetChange::sscLayout);
        if (OnDataChanged) OnDataChanged(this);
      }
      if (changes_.Has(SpreadSheetChange::sscLayout)) {
        changes_.Exclude(SpreadSheetChange::sscLayout);
        for (SpreadSheetCustomView* sheet : sheets_)
          sheet->AddChanges({SpreadSheetChange::sscLayout});
        if (!IsLoading() && OnLayoutChanged) OnLayoutChanged(this);
      }
      if (changes_.Has(SpreadSheetChange::sscModified)) {
        changes_.Exclude(SpreadSheetChange::sscModified);
        if (!IsLoading()) {
          if (changes_.Has(SpreadSheetChange::sscMetadata))
            metadataAggregator_->Flush();
          else
            metadataAggregator_->Changed();
          SetModified(true);
        }
      }
      changes_.Exclude(SpreadSheetChange::sscStyle);
      changes_.Exclude(SpreadSheetChange::sscMetadata);
      checkSheets();
    }
  } catch (...) {
    processingChanges_ = false;
    throw;
  }
  processingChanges_ = false;
  checkSheets();
  formulaController_->CheckCircularReferences();
  if (dataChanged) listeners_->NotifyDataChanged(this);
}

// ---- Documents ------------------------------------------------------------------------

void CustomSpreadSheet::StopEditing() {
  if (metadataAggregator_) metadataAggregator_->Flush();
}

void CustomSpreadSheet::ClearAll() {
  InWorkbookUpdate(*this, [&] {
    history_->Lock();
    try {
      clipboardArea_.Forget();
      StopEditing();
      optionsMetadata_->Reset();
      stringCache_->Clear();
      while (!sheets_.empty()) delete sheets_.back();
      definedNames_->Clear();
      defaultCellStyle_->Reset();
      externalLinks_->Clear();
      formatSettings_->CodePage = 0;
      activeSheetIndex_ = -1;
    } catch (...) {
      history_->Unlock();
      throw;
    }
    history_->Unlock();
    history_->Clear();
  });
}

void CustomSpreadSheet::CreateNew() {
  InWorkbookUpdate(*this, [&] {
    ClearAll();
    // Nothing of the previous file's protection or losses goes over to the new workbook.
    Password.clear();
    PasswordEncryptorID = 0;
    DroppedContent.Clear();
    FileCalculation = SpreadSheetFileCalculation();
    AddSheet();
    optionsMetadata_->Initialize();
    for (SpreadSheetCustomView* sheet : sheets_) sheet->ClearModified();
    changes_.Exclude(SpreadSheetChange::sscModified);
    SetModified(false);
  });
}

core::Variant CustomSpreadSheet::EvaluateExpression(StringView expression,
                                                    SpreadSheetCustomView* sheet) {
  auto* table = dynamic_cast<SpreadSheetTableView*>(sheet ? sheet : ActiveSheet());
  if (!table) return core::Variant::Null();
  SpreadSheetExpression formula(table);
  if (!formula.Calculate(expression) || formula.ActualErrorCode() != FormulaError::ecNone)
    return core::Variant::Null();
  return formula.ActualValue();
}

void CustomSpreadSheet::ListenToClipboard() {
  if (clipboardListener_) return;
  clipboardListener_ = platform::ui::ClipboardChanged().Add([this] {
    if (clipboardListenerLock_ == 0 && !clipboardArea_.IsEmpty()) clipboardArea_.Reset();
  });
}

void CustomSpreadSheet::Protect() {
  if (optionsProtection_->Protected()) return;
  String password;
  if (!platform::ui::PasswordQuery(u"Protect Workbook", u"Password (optional):", password)) return;
  if (!password.empty())
    optionsProtection_->SetProtectionInfo(
        std::make_shared<SpreadSheetStrongProtectionInfo>(password));
  optionsProtection_->SetProtected(true);
}

void CustomSpreadSheet::Unprotect() {
  if (const SpreadSheetProtectionInfoPtr info = optionsProtection_->ProtectionInfo()) {
    String password;
    if (!platform::ui::PasswordQuery(u"Unprotect Workbook", u"Password:", password)) return;
    if (!info->CheckPassword(password))
      throw SpreadSheetInvalidPasswordError(u"The password you supplied is not correct.");
    optionsProtection_->SetProtectionInfo(nullptr);
  }
  optionsProtection_->SetProtected(false);
}

bool CustomSpreadSheet::RequestPassword(String& password) {
  if (OnGetPassword) return OnGetPassword(this, password);
  return platform::ui::PasswordQuery(u"Password", u"Enter the password:", password);
}

void CustomSpreadSheet::ProtectionChanged() {
  if (optionsProtection_->Protected()) history_->Clear();
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

void CustomSpreadSheet::AddListener(ISpreadSheetObserver* listener) {
  listeners_->Add(listener);
}

void CustomSpreadSheet::RemoveListener(ISpreadSheetObserver* listener) {
  if (listeners_) listeners_->Remove(listener);
}

void CustomSpreadSheet::SetModified(bool value) {
  if (value == modified_) return;
  modified_ = value;
  if (!IsLoading() && OnModifiedChanged) OnModifiedChanged(this);
}

void CustomSpreadSheet::DefinedNamesChanged() {
  if (destroying_) return;
  AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
  listeners_->NotifyDefinedNamesChanged(this);
}

void CustomSpreadSheet::CellStylesChanged() {
  for (SpreadSheetCustomView* sheet : sheets_)
    sheet->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscStyle});
}

const SpreadSheetCustomFormatSettings& CustomSpreadSheet::GetFormatSettings() {
  return *formatSettings_;
}

void CustomSpreadSheet::CellStyleChanging() {
  if (defaultCellStyle_ && !defaultCellStyle_->HandleIsCanonical()) return;
  if (history_ && history_->CanAddCommand())
    history_->AddCommand(std::make_unique<SpreadSheetHistoryChangeDefaultCellStyleCommand>(this));
}

void CustomSpreadSheet::CellStyleChanged() {
  // The default cell style changed: the rows of the active sheet are measured again.
  InWorkbookUpdate(*this, [&] {
    if (SpreadSheetTableView* sheet = ActiveSheetAsTable()) sheet->UpdateRowHeights();
    for (SpreadSheetCustomView* sheet : sheets_) sheet->DataChanged();
    AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
  });
}

}  // namespace qv::sheet
