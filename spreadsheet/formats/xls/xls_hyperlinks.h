// BIFF8 hyperlink objects (MS-OSHARED Hyperlink Object, after the cell range of an HLINK
// record): written from a model hyperlink with a URL or file moniker or a location, and
// read back to the display text, frame and target; URL, file and item monikers.
#pragma once

#include <cstdint>
#include <span>

#include "core/strings.h"

namespace qv::sheet {

class SpreadSheetHyperlink;
class XLSWriter;

// What a hyperlink object read holds.
struct BIFFHyperlinkObject {
  uint32_t Options = 0;
  bool HasDisplayText = false;
  core::String DisplayText;
  core::String FrameText;
  // The moniker's target, or the location with a leading "=".
  core::String Target;
};

class BIFFHyperlinkHelper {
 public:
  // The flags of MS-OSHARED.
  static constexpr uint32_t kHasMoniker = 0x01, kIsAbsolute = 0x02, kSiteGaveDisplayName = 0x04,
                            kHasLocation = 0x08, kHasDisplayName = 0x10, kHasGUID = 0x20,
                            kHasCreationTime = 0x40, kHasFrameName = 0x80,
                            kMonikerSavedAsString = 0x100;

  // The object for a hyperlink: a location for a reference, else a URL moniker for a value
  // with a URL scheme (two letters or more) other than "file:" and for e-mail, else a
  // file moniker with its path also in UTF-16.
  static void Write(XLSWriter& writer, const SpreadSheetHyperlink& hyperlink);
  // Reads an object from the front of `data` (left after it); SpreadSheetReaderError for
  // one cut short. After a moniker of an unknown class the rest is not read.
  static BIFFHyperlinkObject Read(std::span<const uint8_t>& data);
  // The scheme of a URL ("https"), lower-cased; empty when the text names none.
  static core::String UrlScheme(core::StringView text);
};

}  // namespace qv::sheet
