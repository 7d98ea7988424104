// Capability values over SANE options.
#include "platform/scan/sane_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qv::platform::scan {

namespace {

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 127 have where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the haystack is lowered, so the needle must be given in lower case or it never matches.
bool Contains(const std::string& haystack, const char* needle) {
  return Lower(haystack).find(needle) != std::string::npos;
}

// Null both for a missing option and for an inactive one. The pointer leads into the device's own
// option list, so it must not be used after a set, which may reload that list.
const sane::Option* ActiveOption(const sane::Device& device, const char* name) {
  const sane::Option* o = device.Find(name);
  return o && o->Active ? o : nullptr;
}

// The pixel type a scan mode name stands for; -1 for modes without one.
int PixelTypeOfMode(const std::string& mode) {
  // The order of the tests decides names that match more than one: "Color Halftone" gives TWPT_RGB
  // because colour is tested before halftone.
  if (Contains(mode, "color") || Contains(mode, "colour") || Lower(mode) == "rgb") return TWPT_RGB;
  if (Contains(mode, "gray") || Contains(mode, "grey")) return TWPT_GRAY;
  if (Contains(mode, "lineart") || Contains(mode, "binary") || Contains(mode, "black") ||
      Contains(mode, "halftone"))
    return TWPT_BW;
  return -1;
}

bool OffersDepth(const sane::Device& device, double depth) {
  const sane::Option* o = ActiveOption(device, sane::kOptDepth);
  // Without an active depth option no depth counts as offered, so callers neither set one nor
  // derive black and white from grey.
  if (!o) return false;
  if (o->Constraint == sane::ConstraintType::WordList)
    return std::find(o->Words.begin(), o->Words.end(), depth) != o->Words.end();
  if (o->Constraint == sane::ConstraintType::Range) return depth >= o->Min && depth <= o->Max;
  // An option without a range or word list accepts the depth here; only setting it shows whether
  // the device takes it.
  return true;
}

// Geometry values in millimetres; SANE may give them in pixels.
double ToMm(const sane::Device& device, const sane::Option& o, double value) {
  if (o.Unit != 1) return value;  // SANE_UNIT_PIXEL
  double dpi = 0;
  // When the resolution can't be read or isn't positive, 300 dpi stands in, which also avoids a
  // division by zero. At 300 dpi, 2550 pixels give 2550 * 25.4 / 300 = 215.9 mm.
  if (!device.GetNumber(sane::kOptResolution, dpi) || dpi <= 0) dpi = 300;
  return value * 25.4 / dpi;
}

// The inverse of ToMm, with the same fallback, so that a value converted both ways at one
// resolution stays the same.
double FromMm(const sane::Device& device, const sane::Option& o, double mm) {
  if (o.Unit != 1) return mm;
  double dpi = 0;
  if (!device.GetNumber(sane::kOptResolution, dpi) || dpi <= 0) dpi = 300;
  return mm * dpi / 25.4;
}

// The order is left, top, right, bottom; GetScanArea and SetScanArea pair these names with their
// values by index.
const char* const kGeometry[] = {sane::kOptTlX, sane::kOptTlY, sane::kOptBrX, sane::kOptBrY};

}  // namespace

bool IsFeederSource(const std::string& source) {
  return Contains(source, "adf") || Contains(source, "feeder") ||
         Contains(source, "automatic document");
}

bool HasFeeder(const sane::Device& device) {
  const sane::Option* o = ActiveOption(device, sane::kOptSource);
  if (!o || o->Constraint != sane::ConstraintType::StringList) return false;
  return std::any_of(o->Strings.begin(), o->Strings.end(), IsFeederSource);
}

bool FeederEnabled(const sane::Device& device) {
  std::string source;
  return device.GetString(sane::kOptSource, source) && IsFeederSource(source);
}

// Takes the first listed source of the wanted kind: with "Flatbed" and "ADF", false selects
// "Flatbed". Fails when the list has none of that kind, as when a device with only feeder sources
// is asked to disable the feeder.
bool SetFeederEnabled(sane::Device& device, bool enabled) {
  const sane::Option* o = ActiveOption(device, sane::kOptSource);
  if (!o || o->Constraint != sane::ConstraintType::StringList) return false;
  for (const std::string& s : o->Strings) {
    if (IsFeederSource(s) == enabled) {
      const std::string choice = s;  // the option list may be reloaded by the set
      return device.SetString(sane::kOptSource, choice);
    }
  }
  return false;
}

// Judges by the frame the device reports rather than by its mode name. A single colour pass counts
// as RGB, since it is part of a colour image; -1 means that the parameters failed or the frame is
// of another kind.
int CurrentPixelType(sane::Device& device) {
  sane::Parameters p;
  if (device.GetParameters(p) != sane::kGood) return -1;
  switch (p.Kind) {
    case sane::FrameKind::Gray:
      return p.Depth == 1 ? TWPT_BW : TWPT_GRAY;
    case sane::FrameKind::Rgb:
    case sane::FrameKind::Red:
    case sane::FrameKind::Green:
    case sane::FrameKind::Blue:
      return TWPT_RGB;
    default:
      return -1;
  }
}

std::vector<TW_UINT16> SupportedPixelTypes(sane::Device& device) {
  // Indexed by the TWPT values 0 to 2 (black and white, grey, RGB), which also removes duplicates
  // when several modes map to one type.
  bool have[3] = {false, false, false};
  const sane::Option* mode = ActiveOption(device, sane::kOptMode);
  if (mode && mode->Constraint == sane::ConstraintType::StringList) {
    for (const std::string& m : mode->Strings) {
      const int t = PixelTypeOfMode(m);
      if (t >= 0) have[t] = true;
      // Grey at one bit is black and white where the device has no line-art mode.
      if (t == TWPT_GRAY && OffersDepth(device, 1)) have[TWPT_BW] = true;
    }
  }
  // The present type is added even when no mode name was recognised, so a device without a mode
  // option still reports what it delivers.
  const int current = CurrentPixelType(device);
  if (current >= 0) have[current] = true;
  std::vector<TW_UINT16> out;
  for (TW_UINT16 t = 0; t < 3; ++t)
    if (have[t]) out.push_back(t);
  return out;
}

bool SetPixelType(sane::Device& device, TW_UINT16 pixelType) {
  if (pixelType > TWPT_RGB) return false;
  const sane::Option* mode = ActiveOption(device, sane::kOptMode);
  bool viaGray = false;
  if (mode && mode->Constraint == sane::ConstraintType::StringList) {
    std::string choice;
    for (const std::string& m : mode->Strings)
      if (PixelTypeOfMode(m) == pixelType) {
        choice = m;
        break;
      }
    // No mode of its own for black and white: a grey mode is chosen instead, and the depth is set
    // to 1 below.
    if (choice.empty() && pixelType == TWPT_BW) {
      for (const std::string& m : mode->Strings)
        if (PixelTypeOfMode(m) == TWPT_GRAY) {
          choice = m;
          viaGray = true;
          break;
        }
    }
    // The mode comes before the depth, because setting it may reload the options and change which
    // depths are offered. `mode` may dangle from here on.
    if (choice.empty() || !device.SetString(sane::kOptMode, choice)) return false;
  }
  if (viaGray) {
    if (!device.SetNumber(sane::kOptDepth, 1)) return false;
  } else if (pixelType != TWPT_BW && OffersDepth(device, 8)) {
    // The result is ignored: 8 bits is only a preference, and the check below decides by pixel
    // type alone.
    device.SetNumber(sane::kOptDepth, 8);
  }
  // Reads the type back, so success means the device now reports the requested type, not merely
  // that it accepted the settings.
  return CurrentPixelType(device) == pixelType;
}

// Bits per whole pixel, so RGB is three samples of 8. Any other value, including the -1 of
// CurrentPixelType, gives 8.
int BitDepthOf(int pixelType) {
  return pixelType == TWPT_BW ? 1 : pixelType == TWPT_RGB ? 24 : 8;
}

const sane::Option* ResolutionOption(const sane::Device& device, bool vertical) {
  const sane::Option* o =
      ActiveOption(device, vertical ? sane::kOptYResolution : sane::kOptXResolution);
  // The axis's own option is preferred; the common one serves when that is missing, inactive or an
  // array.
  if (!o || !o->IsScalar()) o = ActiveOption(device, sane::kOptResolution);
  return o && o->IsScalar() ? o : nullptr;
}

bool HasGeometry(const sane::Device& device) {
  for (const char* name : kGeometry) {
    const sane::Option* o = ActiveOption(device, name);
    // GetMaximumArea depends on the range, since it takes the limits from Min and Max.
    if (!o || !o->IsScalar() || o->Constraint != sane::ConstraintType::Range) return false;
  }
  return true;
}

bool GetScanArea(const sane::Device& device, ScanArea& area) {
  if (!HasGeometry(device)) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!device.GetNumber(kGeometry[i], v[i])) return false;
    // Find needs no null check here, as HasGeometry has just found all four options.
    v[i] = ToMm(device, *device.Find(kGeometry[i]), v[i]);
  }
  area = {v[0], v[1], v[2], v[3]};
  return true;
}

bool GetMaximumArea(const sane::Device& device, ScanArea& area) {
  if (!HasGeometry(device)) return false;
  const sane::Option* tlx = device.Find(sane::kOptTlX);
  const sane::Option* tly = device.Find(sane::kOptTlY);
  const sane::Option* brx = device.Find(sane::kOptBrX);
  const sane::Option* bry = device.Find(sane::kOptBrY);
  // The largest area runs from the lowest top-left to the highest bottom-right position.
  area = {ToMm(device, *tlx, tlx->Min), ToMm(device, *tly, tly->Min), ToMm(device, *brx, brx->Max),
          ToMm(device, *bry, bry->Max)};
  return true;
}

bool SetScanArea(sane::Device& device, const ScanArea& area) {
  ScanArea max;
  if (!GetMaximumArea(device, max)) return false;
  // An area beyond the limits is cut, not refused: a right edge of 210 mm on a 200 mm wide device
  // becomes 200, and the call can still succeed.
  const double v[4] = {
      std::clamp(area.Left, max.Left, max.Right), std::clamp(area.Top, max.Top, max.Bottom),
      std::clamp(area.Right, max.Left, max.Right), std::clamp(area.Bottom, max.Top, max.Bottom)};
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    // Looked up anew in each round, because the set before it may have reloaded the option list.
    const sane::Option* o = device.Find(kGeometry[i]);
    if (!o) return false;
    // The set stands before `&& ok` so that the remaining edges are still tried after one has
    // failed.
    ok = device.SetNumber(kGeometry[i], FromMm(device, *o, v[i])) && ok;
  }
  return ok;
}

// Width and height in millimetres, upright; US Letter's 215.9 by 279.4 is 8.5 by 11 inches. The
// list is built on the first call and the reference stays valid afterwards.
const std::vector<PaperSize>& PaperSizes() {
  static const std::vector<PaperSize> sizes = {
      {TWSS_A4, 210, 297},          {TWSS_B5LETTER, 182, 257}, {TWSS_USLETTER, 215.9, 279.4},
      {TWSS_USLEGAL, 215.9, 355.6}, {TWSS_A5, 148, 210},       {TWSS_B4, 250, 353},
      {TWSS_B6, 125, 176}};
  return sizes;
}

}  // namespace qv::platform::scan
