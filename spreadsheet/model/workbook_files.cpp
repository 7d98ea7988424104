// Loading and saving the workbook through the registered formats: the format by extension
// or content, the native backup restored when a read fails, the states and the history
// lock around a read or write, and the "Data" block.
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/atomic_file_stream.h"
#include "core/file_utils.h"
#include "platform/fonts/font_metrics.h"
#include "platform/memory/allocator.h"
#include "platform/threading/parallel_visit.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// From this size on a file is taken to hold a large workbook (some 30,000 cells and more,
// enough to fill the first blocks of the cells' pools).
constexpr uintmax_t kLargeFileBytes = uintmax_t{256} << 10;

[[noreturn]] void RaiseUnsupportedFormat() {
  throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetUnsupportedDocumentFormat"));
}

// Whether the format recognises the stream; the position is kept either way.
bool RecognisesContent(const SpreadSheetCustomFormat* format, core::Stream& stream) {
  if (!format->CanCheckByContent()) return false;
  const int64_t position = stream.Position();
  bool yes = false;
  try {
    yes = format->CanReadFromStream(stream);
  } catch (const core::Exception&) {
    yes = false;
  }
  stream.Seek(position, core::SeekOrigin::Begin);
  return yes;
}

}  // namespace

void CustomSpreadSheet::LoadFromFile(const String& fileName) {
  // A large workbook is made of many small objects, and the file's bytes come first: the
  // allocator is readied before they are read, so that none of them is faulted in 4 KiB at
  // a time.
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(core::U8(fileName), error);
  std::unique_ptr<platform::memory::PageWarmer> warmer;
  // The memory the load then takes is faulted in beside it, on a core that would often wait
  // (a reader with one thread, the formulas resolved after the cells), when the space is new.
  if (!error && size >= kLargeFileBytes && platform::memory::PrepareLargeHeap() &&
      platform::threading::MultithreadingAllowed())
    warmer = platform::memory::WarmLargeHeap();
  core::MemoryStream stream(core::ReadFileBytes(fileName));
  struct Naming {
    String& Slot;
    ~Naming() { Slot.clear(); }
  } naming{fileNameBeingLoaded_};
  fileNameBeingLoaded_ = fileName;
  const SpreadSheetCustomFormat* format = nullptr;
  if (SpreadSheetFormatsRepository::Instance().Find(fileName, format) &&
      !(format->CanCheckByContent() && !RecognisesContent(format, stream))) {
    LoadFromStream(stream, format);
    return;
  }
  LoadFromStream(stream);
}

void CustomSpreadSheet::LoadFromStream(core::Stream& stream) {
  const SpreadSheetFormatsRepository& repository = SpreadSheetFormatsRepository::Instance();
  for (int32_t i = 0; i < repository.Count(); ++i)
    if (RecognisesContent(repository.Items(i), stream)) {
      LoadFromStream(stream, repository.Items(i));
      return;
    }
  // What no format reads: said plainly where it can be told.
  const int64_t position = stream.Position();
  uint8_t head[4] = {};
  const int64_t read = stream.Read(head, 4);
  stream.Seek(position, core::SeekOrigin::Begin);
  if (read <= 0 && stream.Size() - position <= 0)
    throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetFileIsEmpty"));
  // The first record of an Excel 2.x, 3.0 or 4.0 file: its BOF.
  const uint16_t record = static_cast<uint16_t>(head[0] | (head[1] << 8));
  if (read == 4 && (record == 0x0009 || record == 0x0209 || record == 0x0409))
    throw SpreadSheetFormatError(SpreadSheetFileMessage(this, u"sqeSpreadSheetExcel4Workbook"));
  RaiseUnsupportedFormat();
}

void CustomSpreadSheet::LoadFromStream(core::Stream& stream,
                                       const SpreadSheetCustomFormat* format) {
  LoadCore(stream, format, OnProgress);
}

void CustomSpreadSheet::SaveToFile(const String& fileName) {
  const SpreadSheetCustomFormat* format = nullptr;
  if (!SpreadSheetFormatsRepository::Instance().Find(fileName, format)) RaiseUnsupportedFormat();
  if (!format->HasWriter()) RaiseUnsupportedFormat();
  // The previous file is replaced only when the writer finished.
  core::AtomicFileStream file(fileName);
  SaveToStream(file, format);
  file.Commit();
}

void CustomSpreadSheet::SaveToStream(core::Stream& stream, const SpreadSheetCustomFormat* format) {
  SaveCore(stream, format, OnProgress);
}

void CustomSpreadSheet::WriteData(core::Stream& stream) {
  core::MemoryStream data;
  SaveCore(data, nullptr, nullptr);
  if (data.Size() > INT32_MAX) throw SpreadSheetFormatError(u"Stream write error");
  const int32_t size = static_cast<int32_t>(data.Size());
  uint8_t prefix[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                       static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
  stream.WriteBuffer(prefix, 4);
  if (size > 0) stream.WriteBuffer(data.Data().data(), size);
}

void CustomSpreadSheet::ReadData(core::Stream& stream) {
  uint8_t prefix[4];
  if (stream.Read(prefix, 4) != 4) throw SpreadSheetFormatError(u"Document is corrupted");
  const int32_t size = static_cast<int32_t>(
      static_cast<uint32_t>(prefix[0]) | (static_cast<uint32_t>(prefix[1]) << 8) |
      (static_cast<uint32_t>(prefix[2]) << 16) | (static_cast<uint32_t>(prefix[3]) << 24));
  if (size < 0 || size > stream.Size() - stream.Position())
    throw SpreadSheetFormatError(u"Document is corrupted");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && stream.Read(bytes.data(), size) != size)
    throw SpreadSheetFormatError(u"Document is corrupted");
  core::MemoryStream data(std::move(bytes));
  LoadCore(data, SpreadSheetFormatsRepository::Instance().NativeFormat(), nullptr);
}

void CustomSpreadSheet::LoadCore(core::Stream& stream, const SpreadSheetCustomFormat* format,
                                 const std::function<void(CustomSpreadSheet*, int32_t)>& progress) {
  StopEditing();
  if (!format || !format->HasReader()) RaiseUnsupportedFormat();
  // The rows' heights are measured after the read: the fonts' configuration loads meanwhile.
  platform::fonts::PrepareFontMetrics();
  const SpreadSheetCustomFormat* native = SpreadSheetFormatsRepository::Instance().NativeFormat();
  BeginUpdate();
  history_->Lock();
  SetState(SpreadSheetState::sssReading, true);
  history_->Clear();
  try {
    // The workbook as it is, to come back to when the read fails.
    core::MemoryStream backup;
    if (native && native->HasWriter() && native->HasReader()) SaveCore(backup, native, nullptr);
    const core::DroppedContent droppedBefore = DroppedContent;
    const SpreadSheetFileCalculation calculationBefore = FileCalculation;
    const uint32_t encryptorBefore = PasswordEncryptorID;
    try {
      ClearAll();
      defaultCellStyle_->SetHandle(cellStyles_->DefaultStyle());
      FileWarnings.clear();
      DroppedContent.Clear();
      FileCalculation = SpreadSheetFileCalculation();
      PasswordEncryptorID = 0;
      std::unique_ptr<SpreadSheetCustomReader> reader = format->CreateReader(this, stream);
      if (!reader) RaiseUnsupportedFormat();
      reader->OnProgress = progress;
      reader->ReadData();
      reader.reset();
      if (sheets_.empty()) AddSheet();
      for (SpreadSheetCustomView* sheet : std::vector<SpreadSheetCustomView*>(sheets_))
        sheet->Pack();
    } catch (...) {
      if (backup.Size() > 0) {
        backup.Seek(0, core::SeekOrigin::Begin);
        try {
          LoadCore(backup, native, nullptr);
        } catch (...) {
          // The read's own error is the one to report.
        }
      }
      DroppedContent = droppedBefore;
      FileCalculation = calculationBefore;
      PasswordEncryptorID = encryptorBefore;
      throw;
    }
    for (SpreadSheetCustomView* sheet : sheets_) sheet->AfterLoad();
    for (SpreadSheetCustomView* sheet : sheets_) sheet->FitUnsizedRowHeights();
    definedNames_->Reparse();
    FormulaController().ForgetStoredResultInputs();
  } catch (...) {
    SetState(SpreadSheetState::sssReading, false);
    history_->Unlock();
    EndUpdate();
    SetModified(false);
    throw;
  }
  SetState(SpreadSheetState::sssReading, false);
  history_->Unlock();
  for (SpreadSheetCustomView* sheet : sheets_) sheet->ClearModified();
  changes_.Exclude(SpreadSheetChange::sscModified);
  SetModified(false);
  EndUpdate();
  SetModified(false);
}

void CustomSpreadSheet::SaveCore(core::Stream& stream, const SpreadSheetCustomFormat* format,
                                 const std::function<void(CustomSpreadSheet*, int32_t)>& progress) {
  metadataAggregator_->ForceProcess();
  StopEditing();
  if (!format) format = SpreadSheetFormatsRepository::Instance().NativeFormat();
  if (!format || !format->HasWriter()) RaiseUnsupportedFormat();
  BeginUpdate();
  SetState(SpreadSheetState::sssWriting, true);
  try {
    // Packing before a save is no step of the user's.
    history_->Lock();
    try {
      for (SpreadSheetCustomView* sheet : std::vector<SpreadSheetCustomView*>(sheets_))
        sheet->Pack();
    } catch (...) {
      history_->UnlockKeeping();
      throw;
    }
    history_->UnlockKeeping();
    FileWarnings.clear();
    std::unique_ptr<SpreadSheetCustomWriter> writer = format->CreateWriter(this, stream);
    if (!writer) RaiseUnsupportedFormat();
    writer->OnProgress = progress;
    writer->WriteData();
  } catch (...) {
    SetState(SpreadSheetState::sssWriting, false);
    EndUpdate();
    throw;
  }
  SetState(SpreadSheetState::sssWriting, false);
  EndUpdate();
}

}  // namespace qv::sheet
