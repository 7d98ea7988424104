// How the TWAIN capabilities map onto a SANE device's well-known options: scan mode and
// depth for the pixel type, resolution, scan area for page sizes, source for the feeder.
#pragma once

#include <string>
#include <vector>

#include "platform/scan/sane_device.h"
#include "platform/scan/twain.h"

namespace qv::platform::scan {

// A source list entry that names a document feeder ("ADF", "Automatic Document Feeder").
bool IsFeederSource(const std::string& source);
bool HasFeeder(const sane::Device& device);
bool FeederEnabled(const sane::Device& device);
// Chooses the feeder or the first entry that is not one.
bool SetFeederEnabled(sane::Device& device, bool enabled);

// The pixel type the device would scan now (TWPT_BW, TWPT_GRAY, TWPT_RGB), from the
// image parameters it announces; -1 when it cannot say.
int CurrentPixelType(sane::Device& device);
// The pixel types its modes offer, in TWPT order.
std::vector<TW_UINT16> SupportedPixelTypes(sane::Device& device);
bool SetPixelType(sane::Device& device, TW_UINT16 pixelType);
// Bits per pixel of the DIBs the pixel type gives: 1, 8 or 24.
int BitDepthOf(int pixelType);

// The resolution option for an axis: "x-resolution" / "y-resolution" when the device
// has them, else "resolution". Null when there is none.
const sane::Option* ResolutionOption(const sane::Device& device, bool vertical);

// The scan area in millimetres: the current corners, and the largest area.
struct ScanArea {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
bool HasGeometry(const sane::Device& device);
bool GetScanArea(const sane::Device& device, ScanArea& area);
bool GetMaximumArea(const sane::Device& device, ScanArea& area);
// Sets the corners, clamped to the largest area; false when the device refused them.
bool SetScanArea(sane::Device& device, const ScanArea& area);

// Page sizes (TWSS values) with their portrait width and height in millimetres.
struct PaperSize {
  TW_UINT16 Code;
  double Width, Height;
};
const std::vector<PaperSize>& PaperSizes();

}  // namespace qv::platform::scan
