// Raw print jobs through CUPS: a job created on the printer's queue, one document of the
// raw format written in pieces, then closed.
#include "platform/printing/raw_print_job.h"

#include <cups/cups.h>

#include <mutex>

#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::platform::printing {

namespace {

// Sends a file's bytes unchanged to a printer queue or to an installed sink. PrintRawFile reads
// the whole file, then calls the sink or CupsRawSubmit, which creates a job, starts its single
// document, writes the pieces and finishes it. Failures detected on the way come back as text, and
// an empty string means success.
struct RawSinkState {
  std::mutex Mutex;
  RawPrintSink Sink;
};

RawSinkState& RawSinks() {
  static RawSinkState state;
  return state;
}

String CupsRawSubmit(const std::string& bytes, const RawPrintJobOptions& options) {
  const std::string printer = core::U8(options.Printer), title = core::U8(options.Title);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0)
    return u"The printer " + options.Printer + u" refused the job: " +
           core::U16(cupsLastErrorString());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, title.c_str(), CUPS_FORMAT_RAW,
                        1) != HTTP_STATUS_CONTINUE) {
    // The job already exists on the queue, so it is cancelled rather than left there without a
    // document.
    cupsCancelJob(printer.c_str(), job);
    return u"The printer " + options.Printer + u" refused the job: " +
           core::U16(cupsLastErrorString());
  }
  // The bytes in pieces of 1,024, as the queue takes them.
  for (size_t at = 0; at < bytes.size(); at += 1024) {
    // The last piece takes what remains: 2,500 bytes go as 1,024, 1,024 and 452.
    const size_t n = std::min<size_t>(1024, bytes.size() - at);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data() + at, n) != HTTP_STATUS_CONTINUE) {
      // The open document request has to be ended before the connection can carry another one.
      cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str());
      cupsCancelJob(printer.c_str(), job);
      return u"The job could not be sent to " + options.Printer;
    }
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) != IPP_STATUS_OK)
    return u"The printer " + options.Printer + u" did not take the job: " +
           core::U16(cupsLastErrorString());
  return String();
}

}  // namespace

RawPrintSink SetRawPrintSink(RawPrintSink sink) {
  std::lock_guard lock(RawSinks().Mutex);
  RawPrintSink previous = std::move(RawSinks().Sink);
  RawSinks().Sink = std::move(sink);
  return previous;
}

String PrintRawFile(const String& file, const RawPrintJobOptions& options) {
  RawPrintSink sink;
  {
    std::lock_guard lock(RawSinks().Mutex);
    sink = RawSinks().Sink;
  }
  // A sink can do without a printer name, so this refuses only when both are absent.
  if (options.Printer.empty() && !sink) return u"No printer is installed";
  std::string bytes;
  try {
    // Read before a job is created, so an unreadable file leaves nothing on the queue.
    const std::vector<uint8_t> data = core::ReadFileBytes(file);
    bytes.assign(data.begin(), data.end());
  } catch (const core::Exception& e) {
    return e.Message();
  }
  if (sink)
    return sink(bytes, options) ? String() : u"The job could not be sent to " + options.Printer;
  return CupsRawSubmit(bytes, options);
}

}  // namespace qv::platform::printing
