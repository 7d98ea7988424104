// The information and catalog dictionaries, and the date texts of the information.
#include "pdf/writers/imagepdf/info.h"

#include <cmath>
#include <ctime>

#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

namespace {

// Days between 1970-01-01 and a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Eras are blocks of 400 years, or 146097 days. The adjustment makes the division round down for
  // negative years, so `yoe` stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01. Example: 1970-01-01 becomes year
  // 1969 with era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 is 0.
  return era * 146097 + int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil, by the same eras and March-based years. Example: z = 0 gives era
// 4, doe 135080, yoe 369, doy 306 and mp 10, which is day 1, month 1, and the year goes from 1969
// back up to 1970.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

constexpr int64_t kDelphiEpochOffset = 25569;  // days from 1899-12-30 to 1970-01-01

// A date-time is a double: whole days since 1899-12-30 plus the time as a fraction of a day. Noon
// on 1970-01-01 is 25569.5.
double FromTm(const std::tm& t) {
  const int64_t days = DaysFromCivil(t.tm_year + 1900, unsigned(t.tm_mon + 1), unsigned(t.tm_mday));
  return double(days + kDelphiEpochOffset) +
         (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

std::tm ToTm(double dateTime) {
  // Rounding to whole seconds comes before the split into days and time, so a fraction just under
  // a full minute or day carries over properly instead of giving a second of 60.
  int64_t seconds = std::llround(dateTime * 86400.0);
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division truncates toward zero, so values before 1899-12-30 leave a negative rest. Example:
  // -0.25 is -21600 seconds, which becomes day -1 with 64800 seconds, 18:00 on 1899-12-29.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int64_t y;
  unsigned m, d;
  CivilFromDays(days - kDelphiEpochOffset, y, m, d);
  std::tm t{};
  t.tm_year = int(y - 1900);
  t.tm_mon = int(m) - 1;
  t.tm_mday = int(d);
  t.tm_hour = int(rest / 3600);
  t.tm_min = int(rest / 60 % 60);
  t.tm_sec = int(rest % 60);
  // A negative value lets mktime work out whether daylight saving time applies; a fixed 0 would
  // shift summer times by an hour.
  t.tm_isdst = -1;
  return t;
}

}  // namespace

double NowLocalDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return FromTm(t);
}

std::string DateTimeToPdfDate(double localDateTime) {
  // The dates carry the suffix "Z", so they are written in UTC.
  std::tm local = ToTm(localDateTime);
  // mktime reads the fields in the process's time zone, so the text depends on that zone as well
  // as on the argument.
  const std::time_t when = std::mktime(&local);
  std::tm u{};
  gmtime_r(&when, &u);
  // Room for six full-range 32-bit numbers of 11 characters each, the three fixed characters and
  // the terminator, 70 bytes in all.
  char buf[96];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02dZ", u.tm_year + 1900, u.tm_mon + 1,
                u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec);
  return buf;
}

// Reads the form that DateTimeToPdfDate writes, such as "D:20240115093000Z", and returns local
// time. A wrong prefix, a missing digit or a field out of range gives 0, which callers also get
// for an absent dictionary.
double PdfDateToDateTime(std::string_view text) {
  if (text.size() < 16 || text.substr(0, 2) != "D:") return 0;
  int v[6];
  const int widths[6] = {4, 2, 2, 2, 2, 2};
  size_t pos = 2;
  for (int i = 0; i < 6; ++i) {
    v[i] = 0;
    for (int k = 0; k < widths[i]; ++k, ++pos) {
      if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return 0;
      v[i] = v[i] * 10 + (text[pos] - '0');
    }
  }
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] >= 24 || v[4] >= 60 || v[5] >= 60)
    return 0;
  std::tm u{};
  u.tm_year = v[0] - 1900;
  u.tm_mon = v[1] - 1;
  u.tm_mday = v[2];
  u.tm_hour = v[3];
  u.tm_min = v[4];
  u.tm_sec = v[5];
  // timegm takes the fields as UTC, where mktime would apply the local zone a second time.
  const std::time_t when = timegm(&u);
  std::tm local{};
  localtime_r(&when, &local);
  return FromTm(local);
}

// A null reference leaves the wrapper without a dictionary: the getters below then return their
// defaults, while PdfCatalog::Pages throws.
void PdfDictionaryWrapper::SetData(Ref<PdfDictionary> data) {
  data_ = std::move(data);
  if (data_) data_->SetSaveAtTheEnd(true);
}

core::String PdfInfo::Text(const char* key) const {
  const auto& d = DataPtr();
  return d ? d->PdfTextStringValueByName(key) : core::String();
}

double PdfInfo::Date(const char* key) const {
  const auto& d = DataPtr();
  return d ? PdfDateToDateTime(d->PdfTextValueByName(key)) : 0;
}

void PdfInfo::SetCreationDate(double localDateTime) {
  Data().AddItemText("CreationDate", DateTimeToPdfDate(localDateTime));
}

void PdfInfo::SetModDate(double localDateTime) {
  Data().AddItemText("ModDate", DateTimeToPdfDate(localDateTime));
}

PdfPageLayout PdfCatalog::PageLayout() const {
  const PdfName* n = DataPtr() ? DataPtr()->PdfNameByName("PageLayout") : nullptr;
  if (!n) return PdfPageLayout::plSinglePage;
  if (NameBytes(*n) == "OneColumn") return PdfPageLayout::plOneColumn;
  if (NameBytes(*n) == "TwoColumnLeft") return PdfPageLayout::plTwoColumnLeft;
  if (NameBytes(*n) == "TwoColumnRight") return PdfPageLayout::plTwoColumnRight;
  return PdfPageLayout::plSinglePage;
}

void PdfCatalog::SetPageLayout(PdfPageLayout layout) {
  // Indexed by the enum's value, so the names must stay in the order of PdfPageLayout.
  static const char* kNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
  Data().AddItem("PageLayout", std::string_view(kNames[int(layout)]));
}

namespace {

// The position of a name is the value of its PdfPageMode. Both page mode setters index by it and
// ImagePdfPageModeOf turns a position back into the mode, so a reordering must be made in both
// places.
constexpr const char* kImagePdfPageModes[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};

PdfPageMode ImagePdfPageModeOf(const PdfName* n) {
  if (n)
    for (int i = 0; i < 4; ++i)
      if (NameBytes(*n) == kImagePdfPageModes[i]) return PdfPageMode(i);
  return PdfPageMode::pmUseNone;
}

// Key i belongs to bit i of PdfViewerPreferences, for reading and for writing. Print scaling has
// its own bit and is handled apart from this list.
constexpr const char* kImagePdfViewerKeys[] = {"HideToolbar", "HideMenubar", "HideWindowUI",
                                               "FitWindow", "CenterWindow"};

}  // namespace

PdfPageMode PdfCatalog::PageMode() const {
  return ImagePdfPageModeOf(DataPtr() ? DataPtr()->PdfNameByName("PageMode") : nullptr);
}

void PdfCatalog::SetPageMode(PdfPageMode mode) {
  Data().AddItem("PageMode", std::string_view(kImagePdfPageModes[int(mode)]));
}

PdfPageMode PdfCatalog::NonFullScreenPageMode() const {
  const PdfDictionary* prefs =
      DataPtr() ? DataPtr()->PdfDictionaryByName("ViewerPreferences") : nullptr;
  return ImagePdfPageModeOf(prefs ? prefs->PdfNameByName("NonFullScreenPageMode") : nullptr);
}

void PdfCatalog::SetNonFullScreenPageMode(PdfPageMode mode) {
  PdfDictionary* prefs = Data().PdfDictionaryByName("ViewerPreferences");
  if (!prefs) {
    auto created = MakeRef<PdfDictionary>(Data().ObjectMgr());
    Data().AddItem("ViewerPreferences", created);
    // The raw pointer is used after `created` goes out of scope, so it relies on the catalog entry
    // to hold the dictionary.
    prefs = created.get();
  }
  // For the other modes the entry is removed, and NonFullScreenPageMode then falls back to
  // pmUseNone.
  if (mode == PdfPageMode::pmUseOutlines || mode == PdfPageMode::pmUseThumbs)
    prefs->AddItem("NonFullScreenPageMode", std::string_view(kImagePdfPageModes[int(mode)]));
  else
    prefs->RemoveItem("NonFullScreenPageMode");
}

PdfViewerPreferences PdfCatalog::ViewerPreference() const {
  const PdfDictionary* prefs =
      DataPtr() ? DataPtr()->PdfDictionaryByName("ViewerPreferences") : nullptr;
  PdfViewerPreferences set = 0;
  if (!prefs) return set;
  for (int i = 0; i < 5; ++i)
    if (prefs->ValueByName(kImagePdfViewerKeys[i])) set |= uint8_t(1u << i);
  if (prefs->ValueByName("PrintScaling"))
    set |= uint8_t(PdfViewerPreference::vpEnforcePrintScaling);
  return set;
}

// Preferences that are not set are removed rather than written as false, because ViewerPreference
// looks only at whether a key is present. Example: the value 5 writes HideToolbar and HideWindowUI
// and removes the other three keys.
void PdfCatalog::SetViewerPreference(PdfViewerPreferences preferences) {
  PdfDictionary* prefs = Data().PdfDictionaryByName("ViewerPreferences");
  if (!prefs) {
    // Nothing to set and nothing to clear: no empty dictionary is added to the catalog.
    if (preferences == 0) return;
    auto created = MakeRef<PdfDictionary>(Data().ObjectMgr());
    Data().AddItem("ViewerPreferences", created);
    prefs = created.get();
  }
  for (int i = 0; i < 5; ++i) {
    if (preferences & (1u << i))
      prefs->AddItem(kImagePdfViewerKeys[i], MakeRef<PdfBoolean>(true));
    else
      prefs->RemoveItem(kImagePdfViewerKeys[i]);
  }
  if (preferences & uint8_t(PdfViewerPreference::vpEnforcePrintScaling)) {
    prefs->AddItem("PrintScaling", std::string_view("None"));
    prefs->AddItem("Enforce", PdfArray::CreateNames(Data().ObjectMgr(), {"PrintScaling"}));
    // PrintScaling came with PDF 1.6, so the owning document's format is raised to match. Clearing
    // the preference does not lower it again.
    if (owner_) owner_->RaiseFileFormat(PdfFileFormat::pdf16);
  } else {
    prefs->RemoveItem("PrintScaling");
    prefs->RemoveItem("Enforce");
  }
}

PdfDictionary& PdfCatalog::Pages() const {
  PdfDictionary* p = DataPtr() ? DataPtr()->PdfDictionaryByName("Pages") : nullptr;
  if (!p) throw PdfInvalidOperation("GetPages");
  return *p;
}

void PdfCatalog::SetPages(const Ref<PdfDictionary>& pages) {
  // A null reference or a dictionary of another type is ignored without an error, and the earlier
  // entry stays.
  if (pages && pages->TypeOf() == "Pages") Data().AddItem("Pages", pages);
}

namespace {

// XML character data in UTF-8.
std::string ImagePdfXmlText(const core::String& text) {
  // Quotes are left as they are, so the result fits between tags but not inside an attribute
  // value. Bytes of multi-byte characters are copied unchanged.
  std::string out;
  for (char c : core::U8(text)) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// "YYYY-MM-DDThh:mm:ssZ" from the information's date text.
std::string ImagePdfIsoDate(double dateTime) {
  const std::string d = DateTimeToPdfDate(dateTime);  // D:YYYYMMDDHHmmSSZ
  if (d.size() < 16) return {};
  return d.substr(2, 4) + "-" + d.substr(6, 2) + "-" + d.substr(8, 2) + "T" + d.substr(10, 2) +
         ":" + d.substr(12, 2) + ":" + d.substr(14, 2) + "Z";
}

// Most significant byte first, as ICC profiles store numbers: 0x02100000 becomes 02 10 00 00.
void ImagePdfPutU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(uint8_t(x >> (8 * i)));
}

// An s15Fixed16 number.
uint32_t ImagePdfFixed(double v) {
  // Example: 0.9642 × 65536 is rounded to 63190, or 0xF6D6.
  return uint32_t(int32_t(std::lround(v * 65536)));
}

}  // namespace

std::string XmpPacket(const PdfInfo& info, PdfALevel level) {
  // Levels outside parts 1 and 2 fall through to part 3. Example: pdfa2A gives part 2 with
  // conformance "A", and pdfa2B gives part 2 with "B".
  const int part = level == PdfALevel::pdfa1A || level == PdfALevel::pdfa1B   ? 1
                   : level == PdfALevel::pdfa2A || level == PdfALevel::pdfa2B ? 2
                                                                              : 3;
  const bool a =
      level == PdfALevel::pdfa1A || level == PdfALevel::pdfa2A || level == PdfALevel::pdfa3A;
  // XMP keeps title and description as language alternatives ("Alt") and the creators as an
  // ordered list ("Seq"), hence the container argument. Only the value is escaped; the element
  // names are written as given.
  auto alt = [](const char* element, const char* container, const core::String& v) {
    return std::string("<") + element + "><rdf:" + container + "><rdf:li xml:lang=\"x-default\">" +
           ImagePdfXmlText(v) + "</rdf:li></rdf:" + container + "></" + element + ">\n";
  };
  // The three bytes in `begin` are the UTF-8 byte order mark, which tells a reader the encoding of
  // the packet.
  std::string x = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"QV Office\">\n";
  x += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
  x += "<xmp:CreateDate>" + ImagePdfIsoDate(info.CreationDate()) + "</xmp:CreateDate>\n";
  x += "<xmp:ModifyDate>" + ImagePdfIsoDate(info.ModDate()) + "</xmp:ModifyDate>\n";
  x += "<xmp:CreatorTool>" + ImagePdfXmlText(info.Creator()) + "</xmp:CreatorTool>\n";
  x += "</rdf:Description>\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
  x += alt("dc:title", "Alt", info.Title());
  x += alt("dc:creator", "Seq", info.Author());
  x += alt("dc:description", "Alt", info.Subject());
  x += "</rdf:Description>\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
  x += "<pdf:Keywords>" + ImagePdfXmlText(info.Keywords()) + "</pdf:Keywords>\n";
  // The producer is written without escaping, so the constant must hold no XML special characters.
  x += std::string("<pdf:Producer>") + kPdfProducer + "</pdf:Producer>\n";
  x += "</rdf:Description>\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n";
  x += "<pdfaid:part>" + std::to_string(part) + "</pdfaid:part>\n";
  x += std::string("<pdfaid:conformance>") + (a ? "A" : "B") + "</pdfaid:conformance>\n";
  x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return x;
}

// The tag data is laid out first, because the table in front of it needs each offset and size.
// Then header, table and data are joined, giving 456 bytes in all.
std::vector<uint8_t> CompactSrgbProfile() {
  // Tags: description, copyright, white point, the three primaries (adapted to D50) and one
  // tone curve of gamma 2.2 shared by the three channels.
  std::vector<uint8_t> desc = {'d', 'e', 's', 'c', 0, 0, 0, 0};
  // The length of "sRGB" with its terminating zero.
  ImagePdfPutU32(desc, 5);
  for (char c : std::string("sRGB")) desc.push_back(uint8_t(c));
  desc.push_back(0);
  desc.resize(desc.size() + 4 + 4 + 2 + 1 + 67, 0);  // no Unicode or ScriptCode text
  std::vector<uint8_t> cprt = {'t', 'e', 'x', 't', 0, 0, 0, 0};
  for (char c : std::string("No copyright")) cprt.push_back(uint8_t(c));
  cprt.push_back(0);
  auto xyz = [](double x, double y, double z) {
    std::vector<uint8_t> t = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0};
    ImagePdfPutU32(t, ImagePdfFixed(x));
    ImagePdfPutU32(t, ImagePdfFixed(y));
    ImagePdfPutU32(t, ImagePdfFixed(z));
    return t;
  };
  // A count of 1 means that a single gamma value follows, in 8.8 fixed point: 0x0233 is 563 / 256,
  // about 2.2.
  std::vector<uint8_t> curve = {'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 0x02, 0x33};
  struct Tag {
    const char* Sig;
    std::vector<uint8_t> Data;
    // The index of an earlier tag whose data is shared, or -1 for own data. It must point
    // backwards, since `places` is filled in order. A tag inserted before "rTRC" would shift the 6
    // used below.
    int SameAs = -1;
  };
  std::vector<Tag> tags = {{"desc", desc},
                           {"cprt", cprt},
                           {"wtpt", xyz(0.9505, 1.0, 1.0891)},
                           {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
                           {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
                           {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
                           {"rTRC", curve},
                           {"gTRC", {}, 6},
                           {"bTRC", {}, 6}};
  // The header, the tag count and 12 bytes per tag: 240 for the nine tags. Offsets count from the
  // start of the profile, so the tag data begins here.
  const uint32_t tableEnd = 128 + 4 + 12 * uint32_t(tags.size());
  std::vector<uint8_t> body;
  std::vector<std::pair<uint32_t, uint32_t>> places;
  for (const Tag& t : tags) {
    if (t.SameAs >= 0) {
      places.push_back(places[size_t(t.SameAs)]);
      continue;
    }
    // The size is recorded without the padding that follows, which only brings the next tag to a
    // multiple of four. Example: "desc" is 95 bytes at 240, so "cprt" starts at 336.
    places.emplace_back(tableEnd + uint32_t(body.size()), uint32_t(t.Data.size()));
    body.insert(body.end(), t.Data.begin(), t.Data.end());
    while (body.size() % 4) body.push_back(0);
  }
  const uint32_t size = tableEnd + uint32_t(body.size());
  std::vector<uint8_t> p;
  ImagePdfPutU32(p, size);
  ImagePdfPutU32(p, 0);           // preferred CMM
  ImagePdfPutU32(p, 0x02100000);  // version 2.1
  // Display device class, RGB data and XYZ connection space. Four characters are taken from each
  // string, so the trailing spaces are part of the signatures.
  for (const char* s : {"mntr", "RGB ", "XYZ "})
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(s[i]));
  p.resize(p.size() + 12, 0);  // date
  // The signature has to stand at offset 36, which the 12 bytes of numbers, 12 of names and 12 of
  // date before it add up to.
  for (char c : std::string("acsp")) p.push_back(uint8_t(c));
  p.resize(p.size() + 4 + 4 + 4 + 4 + 8 + 4,
           0);                               // platform, flags, maker, model, attributes, intent
  ImagePdfPutU32(p, ImagePdfFixed(0.9642));  // D50
  ImagePdfPutU32(p, ImagePdfFixed(1.0));
  ImagePdfPutU32(p, ImagePdfFixed(0.8249));
  // Fills the header to its fixed length; `tableEnd` and with it all the offsets count on exactly
  // 128 bytes.
  p.resize(128, 0);  // creator, identifier, reserved
  ImagePdfPutU32(p, uint32_t(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) {
    for (int k = 0; k < 4; ++k) p.push_back(uint8_t(tags[i].Sig[k]));
    // The offset comes before the size. The three tone curve entries carry the same pair, 440 and
    // 14.
    ImagePdfPutU32(p, places[i].first);
    ImagePdfPutU32(p, places[i].second);
  }
  p.insert(p.end(), body.begin(), body.end());
  return p;
}

}  // namespace qv::pdf
