// The BIFF8 workbook model and its records: the globals (fonts, formats, XFs, styles,
// palette, sheets, shared strings) and each sheet's substream (settings, dimensions, row
// blocks with their DBCELL, view, merged areas).
#include "olap/export/biff_workbook.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "olap/export/biff_records.h"
#include "platform/crypto/binary_rc4.h"
#include "platform/crypto/random.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/color.h"

namespace qv::olap {

namespace {

// Entries 16 to 63 of the standard palette, as 0xRRGGBB.
constexpr uint32_t kStandardColors[48] = {
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Swaps red and blue and leaves green in place: 0x3366FF becomes 0xFF6633. Palette entries are
// held in this order so that Write32, low byte first, puts red first in the file.
uint32_t BgrOf(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

// Measures the text by summing the advances of its characters in the matching font. Returns 0 for
// an empty text, a Height below 10 or a font whose metrics cannot be read.
int32_t BiffFont::StrWidth(const core::String& text) const {
  namespace pf = platform::fonts;
  const int32_t cell = Height / 10;
  if (cell <= 0 || text.empty()) return 0;
  pf::FontDescription d;
  d.Name = Name;
  d.Bold = Weight >= 700;
  d.Italic = (Options & 2) != 0;
  d.StrikeOut = (Options & 8) != 0;
  d.Underline = Underline != 0;
  // The em height that gives a cell of that height.
  pf::FontMetrics m;
  if (!pf::GetEmFontMetrics(d, 1000, m) || m.Height() <= 0) return 0;
  // Scales from the metrics at an em of 1000: with Height 200 the cell is 20, and if the font is
  // 1200 high at that em, the result is 20 * 1000 / 1200, rounded to 17. The lower limit of 1
  // keeps tiny cells measurable.
  const int em = std::max(1, static_cast<int>(std::lround(cell * 1000.0 / m.Height())));
  std::vector<int32_t> advances(text.size());
  if (!pf::GetCharAdvances(d, em, text, advances)) return 0;
  return std::accumulate(advances.begin(), advances.end(), 0);
}

// ---- sheets

void BiffSheet::Add(int32_t row, BiffCell cell) {
  Row& r = rows_[row];
  // A row just created by the lookup has no cells yet, so its column range is taken from this
  // cell; otherwise the initial values would take part in the minimum and maximum below.
  if (r.Cells.empty()) {
    r.FirstCol = cell.Col;
    r.LastCol = cell.Col;
  }
  r.FirstCol = std::min(r.FirstCol, cell.Col);
  r.LastCol = std::max(r.LastCol, cell.Col);
  // Counts text cells and not distinct strings, because the shared string table also records how
  // often its strings are used.
  if (cell.Type == BiffCell::Kind::Text) ++strCount_;
  // A negative first row or column means that no cell was added yet. Cells at row 5, column 2 and
  // row 3, column 7 give rows 3 to 5 and columns 2 to 7, which Flush writes as the sheet's
  // dimensions.
  firstRow_ = firstRow_ < 0 ? row : std::min(firstRow_, row);
  lastRow_ = std::max(lastRow_, row);
  firstCol_ = firstCol_ < 0 ? cell.Col : std::min(firstCol_, cell.Col);
  lastCol_ = std::max(lastCol_, cell.Col);
  r.Cells.push_back(cell);
}

void BiffSheet::AddBlank(int32_t row, int32_t col, int32_t xf) {
  BiffCell c;
  c.Col = col;
  c.XF = xf;
  Add(row, c);
}

void BiffSheet::AddNumber(int32_t row, int32_t col, int32_t xf, double value) {
  BiffCell c;
  c.Col = col;
  c.XF = xf;
  c.Type = BiffCell::Kind::Number;
  c.Number = value;
  Add(row, c);
}

// The text itself stays in the workbook: sst is the index that AddString returned, and xf the one
// from AddXF. Neither is checked here.
void BiffSheet::AddText(int32_t row, int32_t col, int32_t xf, int32_t sst) {
  BiffCell c;
  c.Col = col;
  c.XF = xf;
  c.Type = BiffCell::Kind::Text;
  c.SST = sst;
  Add(row, c);
}

EscherShape& BiffSheet::AddDrawing() {
  // The group is made with the first picture, so a sheet without pictures keeps a null group_ and
  // Flush writes no drawing records for it.
  if (!group_) group_ = &drawings_->AddGroup();
  return group_->Add();
}

// The bounds are inclusive. Reversed rectangles and single cells are dropped, since neither merges
// anything; Left 2, Right 2, Top 1, Bottom 3 is kept and joins three cells of one column.
void BiffSheet::MergeCells(const BiffRect& r) {
  if (r.Right < r.Left || r.Bottom < r.Top) return;
  if (r.Right == r.Left && r.Bottom == r.Top) return;
  merges_.push_back(r);
}

// Writes the sheet's whole substream, from BOF to EOF, at the end of the stream. The model is not
// changed, and the workbook's Flush has already recorded where the substream starts.
void BiffSheet::Flush(BiffStream& s) const {
  s.AddBOF(16);
  const auto record16 = [&s](uint16_t id, uint32_t value) {
    s.Add(id);
    s.Write16(value);
  };
  record16(0x000D, 1);    // CALCMODE
  record16(0x000C, 100);  // CALCCOUNT
  record16(0x000F, 1);    // REFMODE
  record16(0x0011, 0);    // ITERATION
  s.Add(0x0010);          // DELTA
  s.WriteDouble(0.001);
  record16(0x005F, 1);  // SAVERECALC
  record16(0x002A, 0);  // PRINTHEADERS
  record16(0x002B, 0);  // PRINTGRIDLINES
  record16(0x0082, 1);  // GRIDSET
  s.Add(0x0080);        // GUTS
  s.WriteZeros(8);
  s.Add(0x0225);  // DEFAULTROWHEIGHT
  s.Write16(0);
  s.Write16(300);
  record16(0x0081, 0x00C1);  // WSBOOL
  s.Add(0x0014);             // HEADER
  s.Add(0x0015);             // FOOTER
  record16(0x0083, 0);       // HCENTER
  record16(0x0084, 0);       // VCENTER
  for (const uint16_t margin : {0x0026, 0x0028, 0x0027, 0x0029}) {
    s.Add(margin);
    s.WriteDouble(0);
  }
  s.Add(0x00A1);  // SETUP: A4, 100 %, portrait, 300 dpi, one copy
  for (const uint32_t v : {9u, 100u, 0u, 1u, 1u, 0x0482u, 300u, 300u}) s.Write16(v);
  s.WriteDouble(0);
  s.WriteDouble(0);
  s.Write16(1);
  record16(0x0055, 8);  // DEFCOLWIDTH
  s.Add(0x0200);        // DIMENSIONS
  // The first row and column are inclusive and the last ones are written one past the end: rows 3
  // to 5 become 3 and 6. A sheet without cells gets zeros.
  s.Write32(static_cast<uint32_t>(std::max(firstRow_, 0)));
  s.Write32(static_cast<uint32_t>(lastRow_ < 0 ? 0 : lastRow_ + 1));
  s.Write16(static_cast<uint32_t>(std::max(firstCol_, 0)));
  s.Write16(static_cast<uint32_t>(lastCol_ < 0 ? 0 : lastCol_ + 1));
  s.Write16(0);
  // Row blocks of at most 32 rows within 32 row numbers, each closed by its DBCELL.
  auto it = rows_.begin();
  // Rows 0, 5, 31 and 40 make two blocks: the first starts at 0 and reaches 31, so it takes three
  // rows, and 40 opens the next. In a block all ROW records come first, then the cells row by row,
  // then the DBCELL.
  while (it != rows_.end()) {
    const int32_t first = it->first;
    auto end = it;
    int32_t count = 0;
    while (end != rows_.end() && end->first <= first + 31 && count < 32) {
      ++end;
      ++count;
    }
    size_t firstRowRecord = 0;
    for (auto r = it; r != end; ++r) {
      if (r == it) firstRowRecord = s.Size();
      s.Add(0x0208);  // ROW
      s.Write16(static_cast<uint32_t>(r->first));
      s.Write16(static_cast<uint32_t>(r->second.FirstCol));
      s.Write16(static_cast<uint32_t>(r->second.LastCol + 1));
      s.Write16(0x8000);  // the default height
      s.WriteZeros(4);
      s.Write32(0x00000100u | (15u << 16));
    }
    // A ROW record is 20 bytes, 4 of header and 16 of body, so this is the position just after the
    // first one, from which the first cell offset is counted.
    const size_t afterFirstRow = firstRowRecord + 20;
    std::vector<size_t> firstCells;
    for (auto r = it; r != end; ++r) {
      firstCells.push_back(s.Size());
      // Cells in column order, as readers expect them.
      std::vector<BiffCell> cells = r->second.Cells;
      // The sort is stable, so cells added for the same column keep the order in which they were
      // added.
      std::stable_sort(cells.begin(), cells.end(),
                       [](const BiffCell& a, const BiffCell& b) { return a.Col < b.Col; });
      for (const BiffCell& c : cells) {
        switch (c.Type) {
          case BiffCell::Kind::Blank:
            s.Add(0x0201);
            break;
          case BiffCell::Kind::Number:
            s.Add(0x0203);
            break;
          case BiffCell::Kind::Text:
            s.Add(0x00FD);
            break;
        }
        // All three cell records begin with row, column and XF. A number then adds 8 bytes and a
        // text its 4-byte string index, while a blank ends here.
        s.Write16(static_cast<uint32_t>(r->first));
        s.Write16(static_cast<uint32_t>(c.Col));
        s.Write16(static_cast<uint32_t>(c.XF));
        if (c.Type == BiffCell::Kind::Number) s.WriteDouble(c.Number);
        if (c.Type == BiffCell::Kind::Text) s.Write32(static_cast<uint32_t>(c.SST));
      }
    }
    // Taken before Add, so it is the position of the DBCELL header itself.
    const size_t dbcell = s.Size();
    s.Add(0x00D7);  // DBCELL
    s.Write32(static_cast<uint32_t>(dbcell - firstRowRecord));
    // The first offset runs from the end of the first ROW record, each later one from the previous
    // row's first cell. With two rows and the first ROW at 1000, cells start at 1040; two 18-byte
    // number records put the second row's cells at 1076, so the offsets are 20 and 36. One number
    // there puts the DBCELL at 1094, and its first field is 94.
    for (size_t i = 0; i < firstCells.size(); ++i)
      s.Write16(
          static_cast<uint32_t>(firstCells[i] - (i == 0 ? afterFirstRow : firstCells[i - 1])));
    it = end;
  }
  if (group_) {
    s.Add(0x00EC);  // MSODRAWING
    const std::vector<uint8_t> drawing = group_->Bytes();
    s.Write(drawing.data(), drawing.size());
    // Every shape of the group needs its own OBJ record. The body is a run of sub-records, each an
    // id, a size and that many bytes: the 18 below covers the 16-bit value 8 and the 16 zeros.
    for (int32_t i = 0; i < group_->Count(); ++i) {
      s.Add(0x005D);  // OBJ: a picture
      s.Write16(0x0015);
      s.Write16(18);
      s.Write16(8);
      s.WriteZeros(16);
      s.Write16(0x0007);
      s.Write16(2);
      s.Write16(0xFFFF);
      s.Write16(0x0008);
      s.Write16(2);
      s.Write16(0);
      s.Write32(0);  // the closing sub-record, which readers of the format expect
    }
  }
  s.Add(0x023E);  // WINDOW2
  s.Write16(Window2Options);
  s.Write16(0);
  s.Write16(0);
  s.Write16(64);
  s.Write16(0);
  s.Write16(0);
  s.Write16(0);
  s.WriteZeros(4);
  // A full batch takes 2 + 1026 * 8 = 8210 bytes and so stays within one record of 8,224. 2000
  // areas are written as 1026 and 974; without areas no record is written.
  for (size_t at = 0; at < merges_.size(); at += 1026) {
    const size_t n = std::min<size_t>(1026, merges_.size() - at);
    s.Add(0x00E5);  // MERGEDCELLS
    s.Write16(static_cast<uint32_t>(n));
    for (size_t i = at; i < at + n; ++i) {
      s.Write16(static_cast<uint32_t>(merges_[i].Top));
      s.Write16(static_cast<uint32_t>(merges_[i].Bottom));
      s.Write16(static_cast<uint32_t>(merges_[i].Left));
      s.Write16(static_cast<uint32_t>(merges_[i].Right));
    }
  }
  s.AddEOF();
}

// ---- the workbook

BiffWorkbook::BiffWorkbook() {
  // The eight basic colours go in twice, as entries 0 to 7 and 8 to 15. Only entries from 8 on are
  // written to the PALETTE record.
  for (int pass = 0; pass < 2; ++pass)
    for (const uint32_t rgb :
         {0x000000u, 0xFFFFFFu, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0xFF00FFu, 0x00FFFFu})
      palette_.push_back(BgrOf(rgb));
  // The first 16 XFs are fixed: 0 to 14 have bit 4 of Prot set, which makes Flush invert their
  // used attributes, and 15 is the plain cell XF with XF 0 as its parent. AddXF appends after
  // them.
  for (int i = 0; i < 16; ++i) {
    BiffXF xf;
    xf.Prot = 5;
    xf.UsedAttrs = i == 0 ? 255 : 2;
    if (i == 15) {
      xf.Prot = 1;
      xf.Parent = 0;
      xf.UsedAttrs = 0;
    }
    xfs_.push_back(xf);
  }
  fonts_.assign(4, BiffFont());
}

BiffWorkbook::~BiffWorkbook() = default;

void BiffWorkbook::SetPassword(const core::String& password) {
  if (password.empty()) {
    cipher_.reset();
    return;
  }
  // Salt and verifier are drawn anew on each call, so the same password gives different bytes each
  // time. The cipher is kept until Flush, and an empty password drops it.
  std::array<uint8_t, 16> salt{}, verifier{};
  platform::crypto::RandomBytes(salt);
  platform::crypto::RandomBytes(verifier);
  cipher_ = std::make_unique<platform::crypto::BinaryRC4>(password, salt, verifier);
}

namespace {

// Encrypts the finished stream in place: record headers and the bodies that readers need
// before decrypting (BOF, FILEPASS, the interface header, the revision records, a
// BOUNDSHEET's sheet position) stay in the clear, but the key stream runs over them.
void EncryptBiffStream(BiffStream& stream, platform::crypto::BinaryRC4& cipher) {
  cipher.Initialize(0);
  stream.EditBodies([&cipher](uint16_t id, std::span<uint8_t> body) {
    size_t clear = 0;
    switch (id) {
      case 0x0809:
      case 0x002F:
      case 0x00E1:
      case 0x0138:
      case 0x0194:
      case 0x0195:
      case 0x0196:
        clear = body.size();
        break;
      // The sheet position in the first four bytes stays readable, while the rest of the body,
      // including the sheet's name, is encrypted.
      case 0x0085:
        clear = std::min<size_t>(4, body.size());
        break;
      default:
        break;
    }
    // The key stream has to move on over the clear bytes too, or everything after them would
    // decrypt wrongly. A BOUNDSHEET body of 20 bytes skips 4 + 4 and encrypts the other 16.
    cipher.Skip(4 + clear);
    cipher.Apply(body.subspan(clear));
  });
}

}  // namespace

BiffSheet& BiffWorkbook::AddSheet(const core::String& name) {
  // Sheets are held by pointer, so a returned reference stays valid while more sheets are added.
  // They all share the workbook's one drawing store.
  sheets_.push_back(std::make_unique<BiffSheet>(name, &escher_));
  return *sheets_.back();
}

int32_t BiffWorkbook::AddBitmap(uint8_t kind, std::vector<uint8_t> data) {
  return escher_.AddBitmap(kind, std::move(data));
}

int32_t BiffWorkbook::AddString(const core::String& text) {
  // A text that is already known keeps its first index, and strings_ does not grow. The index is
  // what text cells store, so strings_ must keep its order.
  const auto [it, added] = stringIndex_.try_emplace(text, UniqueStrings());
  if (added) strings_.push_back(text);
  return it->second;
}

int32_t BiffWorkbook::StringsCount() const {
  int32_t n = 0;
  for (const auto& s : sheets_) n += s->StringCount();
  return n;
}

int32_t BiffWorkbook::AddFont(const BiffFont& font) {
  // The four default fonts are not shared.
  size_t at = 4;
  for (; at < fonts_.size(); ++at)
    if (fonts_[at] == font) break;
  if (at == fonts_.size()) fonts_.push_back(font);
  // Font index 4 does not exist in the format, so positions from 4 up are returned one higher: the
  // first font added sits at position 4 and is known as 5.
  return static_cast<int32_t>(at >= 4 ? at + 1 : at);
}

int32_t BiffWorkbook::AddXF(const BiffXF& xf) {
  // The search starts after the 16 fixed XFs, so a cell format equal to one of them still gets an
  // entry of its own, the first being 16.
  for (size_t at = 16; at < xfs_.size(); ++at)
    if (xfs_[at] == xf) return static_cast<int32_t>(at);
  xfs_.push_back(xf);
  return static_cast<int32_t>(xfs_.size() - 1);
}

int32_t BiffWorkbook::AddFormat(const core::String& format) {
  if (format.empty()) return 0;
  for (const auto& [index, text] : formats_)
    if (text == format) return index;
  // Custom number formats are numbered from 164, in the order added: two different formats get 164
  // and 165. An empty format maps to 0 without an entry.
  const auto index = static_cast<int32_t>(formats_.size()) + 164;
  formats_.emplace_back(index, format);
  return index;
}

// Returns the palette index for a colour. With force it is appended without looking for an equal
// entry while there is room; otherwise an exact match is reused, an unknown colour is appended,
// and once all 64 entries are taken the nearest one stands in.
int32_t BiffWorkbook::AddColor(int32_t color, bool force) {
  const uint32_t c = platform::graphics::ColorToRGB(static_cast<uint32_t>(color)) & 0xFFFFFF;
  if ((palette_.size() < 8 || force) && palette_.size() < 64) {
    palette_.push_back(c);
    return static_cast<int32_t>(palette_.size() - 1);
  }
  const auto distance = [c](uint32_t entry) {
    // The measure adds up the differing bits of each byte, so it is 0 only for equal colours; 0x80
    // against 0x7F counts as 255.
    const uint32_t x = entry ^ c;
    return (x & 0xFF) + ((x >> 8) & 0xFF) + ((x >> 16) & 0xFF) + ((x >> 24) & 0xFF);
  };
  size_t best = 7;
  // Only a smaller distance replaces the choice, so ties go to the lowest index. Searching from 7
  // makes red return 10 and not its twin at 2.
  for (size_t i = 8; i < palette_.size(); ++i)
    if (distance(palette_[i]) < distance(palette_[best])) best = i;
  if (palette_[best] == c || palette_.size() >= 64) return static_cast<int32_t>(best);
  palette_.push_back(c);
  return static_cast<int32_t>(palette_.size() - 1);
}

void BiffWorkbook::AddDefPalette(bool force) {
  for (const uint32_t rgb : kStandardColors) {
    if (palette_.size() >= 64) return;
    const uint32_t bgr = BgrOf(rgb);
    // Without force, colours already present from entry 7 on are left out, including those the
    // table itself repeats, which leaves room for AddColor. With force, the 48 colours fill a
    // fresh palette of 16 exactly to 64.
    if (!force && std::find(palette_.begin() + 7, palette_.end(), bgr) != palette_.end()) continue;
    palette_.push_back(bgr);
  }
}

// Writes the globals, then each sheet's substream, and encrypts last. Sheet positions and the key
// stream both count from the stream's first byte, so the stream must be empty when it is passed
// in.
void BiffWorkbook::Flush(BiffStream& s) const {
  const auto record16 = [&s](uint16_t id, uint32_t value) {
    s.Add(id);
    s.Write16(value);
  };
  s.AddBOF(5);
  // Comes directly after BOF because a reader needs the salt and the verifier before it meets the
  // first encrypted body.
  if (cipher_) {
    s.Add(0x002F);  // FILEPASS: RC4, version 1.1
    s.Write16(1);
    s.Write32(0x00010001);
    s.Write(cipher_->Salt().data(), 16);
    s.Write(cipher_->EncryptedVerifier().data(), 16);
    s.Write(cipher_->EncryptedVerifierHash().data(), 16);
  }
  record16(0x00E1, 1200);  // INTERFACEHDR
  record16(0x00C1, 0);     // MMS
  s.Add(0x00E2);           // INTERFACEEND
  s.Add(0x005C);           // WRITEACCESS
  s.Write16(2);
  s.Write16(0);
  // With the two values before it, the padding brings the body to a fixed 112 bytes.
  const std::vector<uint8_t> blanks(108, 0x20);
  s.Write(blanks.data(), blanks.size());
  record16(0x0042, 1200);  // CODEPAGE
  record16(0x0161, 0);     // DSF
  // 4112 ids of two bytes fill a record of 8,224 bytes exactly; with more sheets the record is
  // left out.
  if (sheets_.size() <= 4112) {
    s.Add(0x013D);  // TABID
    for (size_t i = 0; i < sheets_.size(); ++i) s.Write16(static_cast<uint32_t>(i + 1));
  }
  for (const uint16_t id : {0x0019, 0x0012, 0x0013, 0x01AF, 0x01BC}) record16(id, 0);
  s.Add(0x003D);  // WINDOW1
  for (const uint32_t v : {0u, 0u, 15600u, 8190u, 0x0038u, 0u, 0u, 1u, 400u}) s.Write16(v);
  record16(0x0040, 0);  // BACKUP
  record16(0x008D, 0);  // HIDEOBJ
  record16(0x0022, 0);  // DATEMODE
  record16(0x000E, 1);  // PRECISION
  record16(0x01B7, 0);  // REFRESHALL
  record16(0x00DA, 0);  // BOOKBOOL
  for (const BiffFont& f : fonts_) {
    s.Add(0x0031);
    s.Write16(static_cast<uint32_t>(f.Height < 20 ? 0 : std::min(f.Height, 8191)));
    s.Write16(f.Options);
    s.Write16(f.Color);
    s.Write16(f.Weight);
    s.Write16(f.Esc);
    s.WriteConst(f.Underline, 1);
    s.WriteConst(f.Family, 1);
    s.WriteConst(f.Charset, 1);
    s.WriteConst(0, 1);
    // The length is stored in a single byte, hence the cut at 255 characters.
    const core::String name = f.Name.substr(0, 255);
    s.WriteConst(static_cast<uint32_t>(name.size()), 1);
    s.WriteConst(1, 1);  // 16-bit characters
    for (const char16_t c : name) s.Write16(c);
  }
  for (const auto& [index, text] : formats_) {
    s.Add(0x041E);
    s.Write16(static_cast<uint32_t>(index));
    s.WriteString(text.substr(0, 255), true);
  }
  for (const BiffXF& x : xfs_) {
    s.Add(0x00E0);
    s.Write16(x.Font);
    s.Write16(x.Format);
    s.Write16(static_cast<uint32_t>(x.Prot & 7) | (static_cast<uint32_t>(x.Parent) << 4));
    s.WriteConst(static_cast<uint32_t>(x.HAlign) | (x.WordWrap ? 8u : 0u) |
                     (static_cast<uint32_t>(x.VAlign) << 4),
                 1);
    s.WriteConst(0, 1);  // rotation
    s.WriteConst(0, 1);  // indent, shrink, direction
    // For XFs with bit 4 of Prot set the bits are written inverted: UsedAttrs 2 becomes 0x08 and
    // then 0xF7. XF 15 has Prot 1 and 0, and stays 0.
    uint32_t used = (static_cast<uint32_t>(x.UsedAttrs) << 2) & 0xFF;
    if (x.Prot & 4) used = ~used & 0xFF;
    s.WriteConst(used, 1);
    // Four line styles of 4 bits each, then two colours of 7 bits. The masks keep a large colour
    // index out of its neighbour's bits.
    s.Write32(static_cast<uint32_t>(x.LineL) | (static_cast<uint32_t>(x.LineR) << 4) |
              (static_cast<uint32_t>(x.LineT) << 8) | (static_cast<uint32_t>(x.LineB) << 12) |
              (static_cast<uint32_t>(x.ColorL & 0x7F) << 16) |
              (static_cast<uint32_t>(x.ColorR & 0x7F) << 23));
    s.Write32(static_cast<uint32_t>(x.ColorT & 0x7F) |
              (static_cast<uint32_t>(x.ColorB & 0x7F) << 7) |
              (static_cast<uint32_t>(x.Patt & 0x3F) << 26));
    s.Write16(static_cast<uint32_t>(x.PattColor & 0x7F) |
              (static_cast<uint32_t>(x.PattBgColor & 0x7F) << 7));
  }
  s.Add(0x0293);  // STYLE: the built-in Normal style
  s.Write16(0x8000);
  s.WriteConst(0, 1);
  s.WriteConst(0xFF, 1);
  s.Add(0x0092);  // PALETTE: entries 8 to 63
  s.Write16(56);
  // The record always holds 56 entries, so colours that the palette does not have yet are written
  // as 0.
  for (size_t i = 8; i < 64; ++i) {
    const uint32_t bgr = i < palette_.size() ? palette_[i] : 0;
    s.Write32(bgr & 0xFFFFFF);  // red, green, blue, 0
  }
  record16(0x0160, 0);  // USESELFS
  std::vector<size_t> positions;
  for (const auto& sheet : sheets_) {
    s.Add(0x0085);  // BOUNDSHEET
    // Taken after Add, so it points past the header to the four zero bytes that follow. They are a
    // placeholder, filled in once the sheet's start is known.
    positions.push_back(s.Size());
    s.Write32(0);
    s.WriteConst(0, 1);
    s.WriteConst(0, 1);
    s.WriteString(sheet->Name.substr(0, 31), false);
  }
  s.Add(0x008C);  // COUNTRY
  s.Write32(0x00070007);
  if (!escher_.Empty()) {
    s.Add(0x00EB);  // MSODRAWINGGROUP
    const std::vector<uint8_t> group = escher_.Bytes();
    s.Write(group.data(), group.size());
  }
  if (!strings_.empty()) {
    s.Add(0x00FC);  // SST
    // First the number of text cells, then the number of distinct strings: one text used in three
    // cells gives 3 and 1.
    s.Write32(static_cast<uint32_t>(StringsCount()));
    s.Write32(static_cast<uint32_t>(strings_.size()));
    for (const core::String& text : strings_) s.WriteString(text.substr(0, 65535), true);
  }
  s.AddEOF();
  for (size_t i = 0; i < sheets_.size(); ++i) {
    // The current size is where the sheet's BOF is about to be written, so the patch has to come
    // before the sheet's Flush.
    s.Patch32(positions[i], static_cast<uint32_t>(s.Size()));
    sheets_[i]->Flush(s);
  }
  // Must stay the last step, because the bodies have to be complete and the positions patched
  // before the key stream runs over them.
  if (cipher_) EncryptBiffStream(s, *cipher_);
}

}  // namespace qv::olap
