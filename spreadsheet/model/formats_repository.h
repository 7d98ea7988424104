// What every spreadsheet reader and writer builds on: the filer (workbook, stream, error
// report with its ignored kinds, staged progress, sub-tasks, interning helpers), the format
// base that describes a file format and makes its reader and writer, and the one repository
// of registered formats (lookup by extension, dialog filters).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/memory_budget.h"
#include "core/stream.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheetBordersHandle;
class SpreadSheetBrushHandle;
class SpreadSheetChartSheet;
class SpreadSheetCellStyleHandle;
class SpreadSheetCellStyles;
class SpreadSheetCustomFiler;
class SpreadSheetFontHandle;
class SpreadSheetFormatHandle;
class SpreadSheetSharedImageHandle;
class SpreadSheetSharedString;
class SpreadSheetSharedStringTable;
class SpreadSheetTableView;

enum class SpreadSheetMessageType : uint8_t { ssmtError = 1, ssmtWarning = 2, ssmtHint = 4 };
using SpreadSheetMessageTypes = uint8_t;

// The most cells one load may create, whatever the format: as many as the document's memory
// budget holds. Past it the reader fails with a message that names the limit.
inline constexpr int64_t kMaxCellsPerLoad =
    static_cast<int64_t>(core::kDocumentMemoryBudget / core::kCellMemory);
// The most elements the array formulas of one load may span together, and the most bytes
// one load may inflate from a package, by the same budget.
inline constexpr int64_t kMaxArrayElementsPerLoad =
    static_cast<int64_t>(core::kDocumentMemoryBudget / core::kArrayElementMemory);
inline constexpr uint64_t kMaxInflatedBytesPerLoad = core::kDocumentMemoryBudget;

// A problem a reader or writer reported.
class SpreadSheetReaderError : public SpreadSheetFormatError {
 public:
  using SpreadSheetFormatError::SpreadSheetFormatError;
};

// Work in stages, each of a number of steps; the filer hears of every new percentage.
class SpreadSheetCustomFilerProgressHelper {
 public:
  SpreadSheetCustomFilerProgressHelper(SpreadSheetCustomFiler* owner, int32_t stageCount)
      : owner_(owner), stageCount_(stageCount > 0 ? stageCount : 1) {}
  void BeginStage(int64_t stepCount);
  void NextStep();
  void EndStage();
  int32_t Percent() const { return percent_; }

 private:
  void Update(int32_t percent);
  SpreadSheetCustomFiler* owner_;
  int32_t stageCount_;
  int32_t stage_ = 0;
  int64_t steps_ = 0;
  int64_t step_ = 0;
  int32_t percent_ = -1;
};

// One part of a read or write job.
class SpreadSheetCustomFilerSubTask {
 public:
  explicit SpreadSheetCustomFilerSubTask(SpreadSheetCustomFiler* owner) : owner_(owner) {}
  virtual ~SpreadSheetCustomFilerSubTask() = default;
  virtual void Execute() = 0;
  SpreadSheetCustomFiler* Owner() const { return owner_; }
  CustomSpreadSheet* SpreadSheet() const;

 private:
  SpreadSheetCustomFiler* owner_;
};

class SpreadSheetCustomFiler : public SpreadSheetPersistentObject {
 public:
  SpreadSheetCustomFiler(CustomSpreadSheet* spreadSheet, core::Stream& stream,
                         int32_t progressStages);
  ~SpreadSheetCustomFiler() override;

  core::Stream& Stream() const { return stream_; }
  SpreadSheetMessageTypes IgnoreMessages =
      static_cast<SpreadSheetMessageTypes>(SpreadSheetMessageType::ssmtWarning);
  std::function<void(CustomSpreadSheet*, int32_t percent)> OnProgress;
  SpreadSheetCustomFilerProgressHelper& ProgressHelper() { return progressHelper_; }

  // Raises SpreadSheetReaderError unless the kind is ignored.
  void DoError(StringView message, SpreadSheetMessageType kind);
  void DoError(StringView format, std::initializer_list<StringView> args,
               SpreadSheetMessageType kind);
  void Check(bool condition, StringView message,
             SpreadSheetMessageType kind = SpreadSheetMessageType::ssmtError);
  void DoProgress(int32_t percent);
  // Runs the task and frees it, also when it raises.
  void ExecuteSubTask(std::unique_ptr<SpreadSheetCustomFilerSubTask> task);

  // ---- Reader helpers ----------------------------------------------------------------------
  SpreadSheetBordersHandle* AddBorders(SpreadSheetBordersHandle* handle);
  SpreadSheetBrushHandle* AddBrush(SpreadSheetBrushHandle* handle);
  SpreadSheetFontHandle* AddFont(SpreadSheetFontHandle* handle);
  SpreadSheetCellStyleHandle* AddCellStyle(SpreadSheetCellStyleHandle* handle);
  // A built-in format by id when the code is empty, else the code under the id (a negative
  // id is looked up among the built-in ones by the code).
  SpreadSheetFormatHandle* AddNumberFormat(StringView code, int32_t id);
  SpreadSheetSharedString* AddSharedString(StringView text);
  SpreadSheetSharedImageHandle* AddImage(core::Stream& stream);
  // A worksheet, or a chart sheet, of that name (a name another kind of sheet has, or that
  // is no sheet name, gives a default one).
  SpreadSheetTableView* AddTableView(StringView caption);
  SpreadSheetChartSheet* AddChartSheet(StringView caption);
  SpreadSheetCellStyles& CellStyles() const;
  SpreadSheetSharedStringTable& StringTable() const;

 private:
  core::Stream& stream_;
  SpreadSheetCustomFilerProgressHelper progressHelper_;
};

class SpreadSheetCustomReader : public SpreadSheetCustomFiler {
 public:
  using SpreadSheetCustomFiler::SpreadSheetCustomFiler;
  virtual void ReadData() = 0;
  // The cells this read may create (kMaxCellsPerLoad unless lowered).
  int64_t MaxCells = kMaxCellsPerLoad;
  // The elements its array formulas may span together, the bytes it may inflate.
  int64_t MaxArrayElements = kMaxArrayElementsPerLoad;
  uint64_t MaxInflatedBytes = kMaxInflatedBytesPerLoad;
  // Counts an array formula over the area (nothing for an empty or inverted one);
  // SpreadSheetReaderError naming the limit when the load's array formulas would pass
  // MaxArrayElements.
  void CountArrayElements(const Area& area);

 private:
  int64_t arrayElements_ = 0;
};

class SpreadSheetCustomWriter : public SpreadSheetCustomFiler {
 public:
  using SpreadSheetCustomFiler::SpreadSheetCustomFiler;
  virtual void WriteData() = 0;
};

// A message about the file being loaded: the resource's text with the file's name in
// quotes in place of its "%s" ("This file" for a stream).
String SpreadSheetFileMessage(const CustomSpreadSheet* book, StringView resource);

// While a file is read or written, formula and name texts are in the invariant formula
// language (A1 references, "," between arguments): the workbook's own settings come back
// when the scope ends.
class SpreadSheetInvariantFormatSettingsScope {
 public:
  explicit SpreadSheetInvariantFormatSettingsScope(CustomSpreadSheet* book);
  ~SpreadSheetInvariantFormatSettingsScope();
  SpreadSheetInvariantFormatSettingsScope(const SpreadSheetInvariantFormatSettingsScope&) = delete;
  SpreadSheetInvariantFormatSettingsScope& operator=(
      const SpreadSheetInvariantFormatSettingsScope&) = delete;

 private:
  CustomSpreadSheet* book_;
  SpreadSheetFormatSettings saved_;
};

// A file format: what it reads and writes and how it is recognised.
class SpreadSheetCustomFormat {
 public:
  virtual ~SpreadSheetCustomFormat() = default;
  virtual bool CanCheckByContent() const { return true; }
  // Whether the stream (at its position, which is kept) holds this format.
  virtual bool CanReadFromStream(core::Stream& /*stream*/) const { return false; }
  // Settings that replace the workbook's while this format reads or writes; none by default.
  virtual std::unique_ptr<SpreadSheetFormatSettings> CreateFormatSettings() const {
    return nullptr;
  }
  // None: the format cannot be read (written).
  virtual std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* /*book*/,
                                                                core::Stream& /*stream*/) const {
    return nullptr;
  }
  virtual std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* /*book*/,
                                                                core::Stream& /*stream*/) const {
    return nullptr;
  }
  virtual bool HasReader() const { return false; }
  virtual bool HasWriter() const { return false; }
  virtual String GetDescription() const { return String(); }
  // With its dot.
  virtual String GetExt() const { return String(); }
};

// The registered formats, in registration order.
class SpreadSheetFormatsRepository {
 public:
  static SpreadSheetFormatsRepository& Instance();
  void Register(const SpreadSheetCustomFormat* format);
  void Unregister(const SpreadSheetCustomFormat* format);
  int32_t Count() const { return static_cast<int32_t>(formats_.size()); }
  const SpreadSheetCustomFormat* Items(int32_t index) const {
    return formats_[static_cast<size_t>(index)];
  }
  String GetDescriptions(int32_t index) const { return Items(index)->GetDescription(); }
  String GetExt(int32_t index) const { return Items(index)->GetExt(); }
  // The first format whose extension equals the name's (ASCII letters ignoring case).
  bool Find(StringView fileName, const SpreadSheetCustomFormat*& format) const;
  // "All Supported|*.a;*.b;|A (*.a)|*.a|B (*.b)|*.b|" over the readable described formats.
  String GetOpenDialogFilter() const;
  String GetSaveDialogFilter() const;
  // The workbook's own format: the fallback for saving and the load backup.
  const SpreadSheetCustomFormat* NativeFormat() const { return nativeFormat_; }
  void SetNativeFormat(const SpreadSheetCustomFormat* format) { nativeFormat_ = format; }

 private:
  std::vector<const SpreadSheetCustomFormat*> formats_;
  const SpreadSheetCustomFormat* nativeFormat_ = nullptr;
};

}  // namespace qv::sheet
