// Printers through CUPS.
#include "platform/printing/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <mutex>

namespace qv::platform::printing {

namespace {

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
    if (dests[i].instance) continue;
    String name = core::U16(dests[i].name);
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
    std::lock_guard lock(Printing().Mutex);
    if (!Printing().Current.empty()) return Printing().Current;
  }
  const std::vector<String> names = Printers();
  return names.empty() ? String() : names.front();
}

bool SetCurrentPrinter(StringView name) {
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

}  // namespace qv::platform::printing
