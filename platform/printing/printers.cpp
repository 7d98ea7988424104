// Printers through CUPS.
#include "platform/printing/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <mutex>

namespace qv::platform::printing {

namespace {

// Lists the printers known to CUPS, or those of a replacement source, and remembers the one the
// program has chosen. Looking up, choosing and falling back to the first name go through
// Printers(), with the source and the choice kept in one state behind a mutex.
// DefaultPrinterResolution asks CUPS directly and considers neither of them.
struct PrinterState {
  std::mutex Mutex;
  PrinterSource Source;
  String Current;
};

PrinterState& Printing() {
  static PrinterState state;
  return state;
}

std::vector<String> CupsPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  std::vector<String> names;
  for (int i = 0; i < count; ++i) {
    // An instance is a saved set of options for a queue that is listed anyway, so skipping it
    // avoids repeated names.
    if (dests[i].instance) continue;
    String name = core::U16(dests[i].name);
    // CurrentPrinter relies on this order when it falls back to the front name.
    if (dests[i].is_default)
      names.insert(names.begin(), std::move(name));
    else
      names.push_back(std::move(name));
  }
  cupsFreeDests(count, dests);
  return names;
}

}  // namespace

std::vector<String> Printers() {
  PrinterSource source;
  {
    std::lock_guard lock(Printing().Mutex);
    source = Printing().Source;
  }
  return source ? source() : CupsPrinters();
}

int32_t PrinterIndex(StringView name) {
  const std::vector<String> names = Printers();
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

String CurrentPrinter() {
  {
    // The lock ends with this block because Printers() takes the same non-recursive mutex.
    std::lock_guard lock(Printing().Mutex);
    if (!Printing().Current.empty()) return Printing().Current;
  }
  const std::vector<String> names = Printers();
  return names.empty() ? String() : names.front();
}

bool SetCurrentPrinter(StringView name) {
  // Checked before locking, for the same reason: PrinterIndex calls Printers().
  if (PrinterIndex(name) < 0) return false;
  std::lock_guard lock(Printing().Mutex);
  Printing().Current = String(name);
  return true;
}

PrinterSource SetPrinterSource(PrinterSource source) {
  std::lock_guard lock(Printing().Mutex);
  PrinterSource old = std::move(Printing().Source);
  Printing().Source = std::move(source);
  return old;
}

bool DefaultPrinterResolution(int32_t& x, int32_t& y) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  bool found = false;
  if (cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests)) {
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
      if (ipp_attribute_t* attr =
              cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int yres = 0;
        const int xres = ippGetResolution(attr, 0, &yres, &units);
        if (xres > 0 && yres > 0) {
          // Converts dots per centimetre to dots per inch: 118 becomes 299.72 and rounds to 300.
          const double f = units == IPP_RES_PER_CM ? 2.54 : 1.0;
          x = int32_t(xres * f + 0.5);
          y = int32_t(yres * f + 0.5);
          found = true;
        }
      }
      cupsFreeDestInfo(info);
    }
  }
  cupsFreeDests(count, dests);
  return found;
}

}  // namespace qv::platform::printing
