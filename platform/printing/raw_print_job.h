// Raw print jobs: bytes a program made for the printer itself (escape sequences of a
// dot-matrix printer, say) sent unchanged to a queue as "application/vnd.cups-raw", or to
// the sink a host or test installed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/strings.h"

namespace qv::platform::printing {

struct RawPrintJobOptions {
  String Printer;
  String Title;
};

// Where a raw job goes: the printer's queue, or (tests, hosts) elsewhere; false when the
// bytes could not be handed over.
using RawPrintSink = std::function<bool(const std::string& bytes, const RawPrintJobOptions&)>;
// Replaces where raw jobs go; an empty function restores CUPS. Returns the previous one.
RawPrintSink SetRawPrintSink(RawPrintSink sink);

// Sends the file's bytes as one raw job; an empty text on success, else what went wrong
// (no printer named, the file unreadable, the queue refusing the job).
String PrintRawFile(const String& file, const RawPrintJobOptions& options);

}  // namespace qv::platform::printing
