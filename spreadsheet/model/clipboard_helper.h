// The clipboard frame of a worksheet: the content objects of a copy, the format classes
// that build, put and read them, and the helper that offers the formats in their fixed
// order on copy, takes the first one present on paste, tiles a block over a larger
// selection and clears the source of a cut. The format classes live with the file formats
// and register themselves here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "spreadsheet/model/sheet.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::ui {
class ClipboardContent;
}

namespace qv::sheet {

class SpreadSheetContainer;
class SpreadSheetTableView;

enum class SpreadSheetClipboardCopyMode : uint8_t { ccmNone, ccmCopy, ccmCut };

// Clipboard content; shared by whoever holds it, pasted as often as asked.
class ISpreadSheetClipboardData {
 public:
  virtual ~ISpreadSheetClipboardData() = default;
  virtual SpreadSheetClipboardCopyMode GetMode() const = 0;
  // The copied cells; kInvalidArea when the content did not come from cells.
  virtual Area GetOriginalArea() const = 0;
  // The GUID of the sheet it was copied from.
  virtual String GetViewID() const = 0;
  // Writes the content with its top-left at the destination (X the column, Y the row).
  virtual void Paste(SpreadSheetTableView& view, const core::Point& destination,
                     SpreadSheetClipboardPasteOptions options) = 0;
};
using SpreadSheetClipboardDataPtr = std::shared_ptr<ISpreadSheetClipboardData>;

class SpreadSheetCustomClipboardData : public ISpreadSheetClipboardData {
 public:
  SpreadSheetClipboardCopyMode GetMode() const override { return mode_; }
  Area GetOriginalArea() const override { return originalArea_; }
  String GetViewID() const override { return viewID_; }

 protected:
  SpreadSheetClipboardCopyMode mode_ = SpreadSheetClipboardCopyMode::ccmNone;
  Area originalArea_ = kInvalidArea;
  String viewID_;
};

// One clipboard format; its instance stands for the class.
class SpreadSheetCustomClipboardFormat {
 public:
  virtual ~SpreadSheetCustomClipboardFormat() = default;
  // No content by default.
  virtual SpreadSheetClipboardDataPtr LoadFromStream(core::Stream& stream) const;
  // "Unsupported operation" by default.
  virtual void SaveToStream(core::Stream& stream, ISpreadSheetClipboardData& data) const;
  // The content of the area, or of the focused container when one is given; none when the
  // format has nothing to offer.
  virtual SpreadSheetClipboardDataPtr Build(const Area& area, SpreadSheetContainer* container,
                                            SpreadSheetTableView& view,
                                            SpreadSheetClipboardCopyMode mode) const;
  // The clipboard holds the format.
  virtual bool CanLoadFromClipboard() const;
  virtual String GetDescription() const { return GetFormatID(); }
  // The registered format name (its private clipboard type).
  virtual String GetFormatID() const { return {}; }
  virtual bool IsPasteOptionsSupported() const { return false; }
  // The format's bytes read through LoadFromStream; none when absent.
  virtual SpreadSheetClipboardDataPtr LoadFromClipboard() const;
  // SaveToStream into memory, the bytes put under the format (nothing when empty).
  virtual void SaveToClipboard(ISpreadSheetClipboardData& data,
                               platform::ui::ClipboardContent& content) const;
};

// Copy, cut and paste through the registered formats; all operations are static.
class SpreadSheetTableViewClipboardHelper {
 public:
  using FormatProc = std::function<void(const SpreadSheetCustomClipboardFormat&)>;
  // The formats in their order (binary, XML Spreadsheet, text, picture, web page,
  // rich text); set once
  // by the formats at start-up.
  static void RegisterFormats(std::vector<const SpreadSheetCustomClipboardFormat*> formats);
  static void EnumFormats(const FormatProc& proc);
  // The native format (the first registered); none before registration.
  static const SpreadSheetCustomClipboardFormat* NativeFormat();
  // Formats present on the clipboard; for a paste special only those taking paste options.
  static void EnumFormatsForPaste(const FormatProc& proc, bool isPasteSpecial);
  static bool IsPasteSpecial(SpreadSheetClipboardPasteOptions options) {
    return options != kDefaultClipboardPasteOptions;
  }
  static bool CanPaste(SpreadSheetClipboardPasteOptions options);
  // The content of the first format in paste order that yields one.
  static SpreadSheetClipboardDataPtr GetData(
      SpreadSheetClipboardPasteOptions options = kDefaultClipboardPasteOptions);
  // Empty text, ccmNone and kInvalidArea without content.
  static void GetDataInfoFromClipboard(String& viewID, SpreadSheetClipboardCopyMode& mode,
                                       Area& area);
  static void Copy(SpreadSheetTableView& view);
  // A focused container is copied and then freed; no cell is cut then.
  static void Cut(SpreadSheetTableView& view);
  // Every format builds from the selection (or its focused container) and puts what it
  // built; the clipboard's content is replaced once with all of them.
  static void CopyDataToClipboard(SpreadSheetTableView& view, SpreadSheetClipboardCopyMode mode);
  // Pastes at every target point of the selection (a block tiles a selection that is an
  // exact multiple of it); a cut's source is cleared afterwards and the clipboard emptied.
  static void Paste(SpreadSheetTableView& view, ISpreadSheetClipboardData& data,
                    SpreadSheetClipboardPasteOptions options);
  // The top-left points a block of the original area's size is pasted at, for the
  // selection areas given (already grown to the block's size).
  static std::vector<core::Point> TargetPoints(const Area& original, const std::vector<Area>& areas,
                                               bool isCut);
  // Reads the older cell-data stream (after its signature); set by the formats.
  static std::function<SpreadSheetClipboardDataPtr(core::Stream&)> OlderCellDataReader;
};

}  // namespace qv::sheet
