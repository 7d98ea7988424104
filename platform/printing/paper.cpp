// The paper table (the platform's paper numbers) and the default paper through CUPS.
#include "platform/printing/paper.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/printing/printers.h"

namespace qv::platform::printing {

namespace {

struct PaperEntry {
  int32_t Number;
  double Width;
  double Height;
};

constexpr double kInch = 25.4;

// Portrait sizes in millimetres.
constexpr PaperEntry kPapers[] = {
    {1, 8.5 * kInch, 11 * kInch},        // Letter
    {2, 8.5 * kInch, 11 * kInch},        // Letter small
    {3, 11 * kInch, 17 * kInch},         // Tabloid
    {4, 17 * kInch, 11 * kInch},         // Ledger
    {5, 8.5 * kInch, 14 * kInch},        // Legal
    {6, 5.5 * kInch, 8.5 * kInch},       // Statement
    {7, 7.25 * kInch, 10.5 * kInch},     // Executive
    {8, 297, 420},                       // A3
    {9, 210, 297},                       // A4
    {10, 210, 297},                      // A4 small
    {11, 148, 210},                      // A5
    {12, 250, 354},                      // B4 (JIS)
    {13, 182, 257},                      // B5 (JIS)
    {14, 8.5 * kInch, 13 * kInch},       // Folio
    {15, 215, 275},                      // Quarto
    {16, 10 * kInch, 14 * kInch},        // 10 x 14 in
    {17, 11 * kInch, 17 * kInch},        // 11 x 17 in
    {18, 8.5 * kInch, 11 * kInch},       // Note
    {19, 3.875 * kInch, 8.875 * kInch},  // Envelope #9
    {20, 4.125 * kInch, 9.5 * kInch},    // Envelope #10
    {21, 4.5 * kInch, 10.375 * kInch},   // Envelope #11
    {22, 4.75 * kInch, 11 * kInch},      // Envelope #12
    {23, 5 * kInch, 11.5 * kInch},       // Envelope #14
    {24, 17 * kInch, 22 * kInch},        // C sheet
    {25, 22 * kInch, 34 * kInch},        // D sheet
    {26, 34 * kInch, 44 * kInch},        // E sheet
    {27, 110, 220},                      // Envelope DL
    {28, 162, 229},                      // Envelope C5
    {29, 324, 458},                      // Envelope C3
    {30, 229, 324},                      // Envelope C4
    {31, 114, 162},                      // Envelope C6
    {32, 114, 229},                      // Envelope C65
    {33, 250, 353},                      // Envelope B4
    {34, 176, 250},                      // Envelope B5
    {35, 176, 125},                      // Envelope B6
    {36, 110, 230},                      // Envelope Italy
    {37, 3.875 * kInch, 7.5 * kInch},    // Envelope Monarch
    {38, 3.625 * kInch, 6.5 * kInch},    // Envelope 6 3/4
    {39, 14.875 * kInch, 11 * kInch},    // US standard fanfold
    {40, 8.5 * kInch, 12 * kInch},       // German standard fanfold
    {41, 8.5 * kInch, 13 * kInch},       // German legal fanfold
    {66, 420, 594},                      // A2
    {70, 105, 148},                      // A6
};

struct PaperState {
  std::mutex Mutex;
  PaperSource Source;
};

PaperState& PaperSettings() {
  static PaperState state;
  return state;
}

// A PWG media name ends in the size: "iso_a4_210x297mm", "na_letter_8.5x11in".
std::optional<PaperInfo> PaperFromMediaName(const char* media) {
  if (!media) return std::nullopt;
  const std::string name(media);
  const size_t last = name.rfind('_');
  if (last == std::string::npos) return std::nullopt;
  const std::string size = name.substr(last + 1);
  const size_t x = size.find('x');
  if (x == std::string::npos || size.size() < 3) return std::nullopt;
  const std::string unit = size.substr(size.size() - 2);
  const double scale = unit == "mm" ? 1 : unit == "in" ? kInch : 0;
  if (scale == 0) return std::nullopt;
  char* end = nullptr;
  const double w = std::strtod(size.c_str(), &end) * scale;
  const double h = std::strtod(size.c_str() + x + 1, &end) * scale;
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  PaperInfo info;
  info.Width = w;
  info.Height = h;
  info.Number = PaperNumberOfSize(w, h);
  return info;
}

std::optional<PaperInfo> CupsDefaultPaper() {
  const String printer = CurrentPrinter();
  if (printer.empty()) return std::nullopt;
  const std::string name = core::U8(printer);
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return std::nullopt;
  std::optional<PaperInfo> info =
      PaperFromMediaName(cupsGetOption("media", dest->num_options, dest->options));
  const char* orientation =
      cupsGetOption("orientation-requested", dest->num_options, dest->options);
  if (info && orientation && std::strcmp(orientation, "4") == 0) {
    info->Landscape = true;
    std::swap(info->Width, info->Height);
  }
  cupsFreeDests(1, dest);
  return info;
}

}  // namespace

bool PaperSize(int32_t paper, double& width, double& height) {
  for (const PaperEntry& e : kPapers)
    if (e.Number == paper) {
      width = e.Width;
      height = e.Height;
      return true;
    }
  return false;
}

int32_t PaperNumberOfSize(double width, double height) {
  for (const PaperEntry& e : kPapers)
    if (std::fabs(e.Width - width) < 0.5 && std::fabs(e.Height - height) < 0.5) return e.Number;
  return kPaperCustom;
}

PaperInfo DefaultPrinterPaper() {
  PaperSource source;
  {
    std::lock_guard lock(PaperSettings().Mutex);
    source = PaperSettings().Source;
  }
  std::optional<PaperInfo> info = source ? source() : CupsDefaultPaper();
  return info ? *info : PaperInfo{};
}

PaperSource SetPaperSource(PaperSource source) {
  std::lock_guard lock(PaperSettings().Mutex);
  PaperSource old = std::move(PaperSettings().Source);
  PaperSettings().Source = std::move(source);
  return old;
}

}  // namespace qv::platform::printing
