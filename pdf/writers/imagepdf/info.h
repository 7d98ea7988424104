// The catalog and information dictionaries around a document's pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "pdf/writers/imagepdf/objects.h"

namespace qv::pdf {

class PdfDocument;

// Wraps a dictionary that is written by the final save.
class PdfDictionaryWrapper {
 public:
  virtual ~PdfDictionaryWrapper() = default;
  PdfDictionary& Data() { return *data_; }
  const Ref<PdfDictionary>& DataPtr() const { return data_; }
  void SetData(Ref<PdfDictionary> data);

 private:
  Ref<PdfDictionary> data_;
};

// The document information dictionary: texts are text strings, dates "D:YYYYMMDDHHmmSSZ".
class PdfInfo : public PdfDictionaryWrapper {
 public:
  core::String Author() const { return Text("Author"); }
  void SetAuthor(core::StringView v) { Data().AddItemTextString("Author", v); }
  core::String Creator() const { return Text("Creator"); }
  void SetCreator(core::StringView v) { Data().AddItemTextString("Creator", v); }
  core::String Keywords() const { return Text("Keywords"); }
  void SetKeywords(core::StringView v) { Data().AddItemTextString("Keywords", v); }
  core::String Subject() const { return Text("Subject"); }
  void SetSubject(core::StringView v) { Data().AddItemTextString("Subject", v); }
  core::String Title() const { return Text("Title"); }
  void SetTitle(core::StringView v) { Data().AddItemTextString("Title", v); }
  // Local date-times (days since 1899-12-30); 0 when absent or unreadable.
  double CreationDate() const { return Date("CreationDate"); }
  void SetCreationDate(double localDateTime);
  double ModDate() const { return Date("ModDate"); }
  void SetModDate(double localDateTime);

 private:
  core::String Text(const char* key) const;
  double Date(const char* key) const;
};

enum class PdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum class PdfPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum class PdfViewerPreference : uint8_t {
  vpHideToolbar = 1,
  vpHideMenubar = 2,
  vpHideWindowUI = 4,
  vpFitWindow = 8,
  vpCenterWindow = 16,
  vpEnforcePrintScaling = 32
};
using PdfViewerPreferences = uint8_t;  // PdfViewerPreference bits

class PdfDestination;

// The document catalog.
class PdfCatalog : public PdfDictionaryWrapper {
 public:
  explicit PdfCatalog(PdfDocument* owner) : owner_(owner) {}
  PdfPageLayout PageLayout() const;
  void SetPageLayout(PdfPageLayout layout);
  PdfPageMode PageMode() const;
  void SetPageMode(PdfPageMode mode);
  // In the "ViewerPreferences": only the outline and thumbnail modes are written.
  PdfPageMode NonFullScreenPageMode() const;
  void SetNonFullScreenPageMode(PdfPageMode mode);
  PdfViewerPreferences ViewerPreference() const;
  // Print scaling "None", enforced, raises the document to PDF 1.6.
  void SetViewerPreference(PdfViewerPreferences preferences);
  // The view the document opens at (written at the start of each save; null: none).
  PdfDestination* OpenAction() const { return openAction_; }
  void SetOpenAction(PdfDestination* destination) { openAction_ = destination; }
  // PdfInvalidOperation "GetPages" without a "Pages" entry.
  PdfDictionary& Pages() const;
  // Accepts only a dictionary whose "Type" is "Pages".
  void SetPages(const Ref<PdfDictionary>& pages);
  PdfDocument* Owner() const { return owner_; }

 private:
  PdfDocument* owner_;
  PdfDestination* openAction_ = nullptr;
};

enum class PdfALevel;

// The XMP packet of a PDF/A document: the information's dates, creator, title, author,
// subject, keywords and producer, and the PDF/A part and conformance.
std::string XmpPacket(const PdfInfo& info, PdfALevel level);
// A small ICC profile of the sRGB space (version 2 display profile), for the output intent.
std::vector<uint8_t> CompactSrgbProfile();

// The producer text of every document.
inline constexpr const char* kPdfProducer = "QV Office 1.0";

// The current local date-time (days since 1899-12-30, fraction of the day).
double NowLocalDateTime();
// "D:" and the date-time in UTC as year, month, day, hour, minute and second, then "Z".
std::string DateTimeToPdfDate(double localDateTime);
// The local date-time of such a text; 0 when it is shorter than 16 characters or out of
// range.
double PdfDateToDateTime(std::string_view text);

}  // namespace qv::pdf
