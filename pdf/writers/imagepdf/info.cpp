// The information and catalog dictionaries, and the date texts of the information.
#include "pdf/writers/imagepdf/info.h"

#include <cmath>
#include <ctime>

#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

namespace {

// Days between 1970-01-01 and a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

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

double FromTm(const std::tm& t) {
  const int64_t days = DaysFromCivil(t.tm_year + 1900, unsigned(t.tm_mon + 1), unsigned(t.tm_mday));
  return double(days + kDelphiEpochOffset) +
         (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

std::tm ToTm(double dateTime) {
  int64_t seconds = std::llround(dateTime * 86400.0);
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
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
  const std::time_t when = std::mktime(&local);
  std::tm u{};
  gmtime_r(&when, &u);
  char buf[96];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02dZ", u.tm_year + 1900, u.tm_mon + 1,
                u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec);
  return buf;
}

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
  const std::time_t when = timegm(&u);
  std::tm local{};
  localtime_r(&when, &local);
  return FromTm(local);
}

void PdfDictionaryWrapper::SetData(std::shared_ptr<PdfDictionary> data) {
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
  if (n->Value() == "OneColumn") return PdfPageLayout::plOneColumn;
  if (n->Value() == "TwoColumnLeft") return PdfPageLayout::plTwoColumnLeft;
  if (n->Value() == "TwoColumnRight") return PdfPageLayout::plTwoColumnRight;
  return PdfPageLayout::plSinglePage;
}

void PdfCatalog::SetPageLayout(PdfPageLayout layout) {
  static const char* kNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
  Data().AddItem("PageLayout", std::string_view(kNames[int(layout)]));
}

PdfDictionary& PdfCatalog::Pages() const {
  PdfDictionary* p = DataPtr() ? DataPtr()->PdfDictionaryByName("Pages") : nullptr;
  if (!p) throw PdfInvalidOperation("GetPages");
  return *p;
}

void PdfCatalog::SetPages(const std::shared_ptr<PdfDictionary>& pages) {
  if (pages && pages->TypeOf() == "Pages") Data().AddItem("Pages", pages);
}

}  // namespace qv::pdf
