// Barcodes at scale: Code 128 symbols of 10,000 20-character mixed texts encoded and drawn
// onto a 300-dpi image canvas and onto the metafile canvas, EAN-13 and USPS Intelligent
// Mail symbols of 10,000 texts each; QR codes of 10,000 URLs of 60 to 200 characters at
// level M onto both canvases, the module merge of a version-40 matrix, the PDF417
// codewords of 1,000 texts of 1,000 bytes; DataMatrix symbols of 10,000 GS1 strings and
// 100-byte texts (shortest encodation; also encoded and merged only, as are texts of 10 and
// 1,000 bytes), Aztec and DataMatrix symbols of 1,000 characters, and DataBar Expanded
// symbols of 10,000 GS1 strings, each encoded and drawn; composites of an EAN-13 with its 5-digit
// add-on for 10,000 texts laid out and drawn, and QR objects whose EPC (with the frame) and Sber
// texts are built from the expressions of 10,000 records, encoded and drawn. With QV_BENCH_PEERS=1,
// python3-zxing-cpp's writer on the same DataMatrix and Code 128 texts beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "barcodes/aztec.h"
#include "barcodes/data_matrix.h"
#include "barcodes/gs1_databar.h"
#include "barcodes/linear_encoder.h"
#include "barcodes/pdf417.h"
#include "barcodes/qr_barcode.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/composite.h"
#include "reports/barcodes/payment_presets.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "support/libreoffice_document.h"
#include "support/peer_program.h"

namespace {

namespace barcode = qv::barcode;
namespace g = qv::platform::graphics;
namespace rp = qv::report;

constexpr int kSymbols = 10'000;

// 20 characters each: letters of both cases, digits and punctuation in a fixed mix.
const std::vector<std::string>& Code128Texts() {
  static const std::vector<std::string> texts = [] {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./+ ";
    std::vector<std::string> result;
    uint32_t seed = 12345;
    for (int i = 0; i < kSymbols; ++i) {
      std::string text;
      for (int k = 0; k < 20; ++k) {
        seed = seed * 1103515245u + 12345u;
        text += kChars[(seed >> 16) % (sizeof(kChars) - 1)];
      }
      result.push_back(std::move(text));
    }
    return result;
  }();
  return texts;
}

// A 2-inch by 0.6-inch label at 300 dpi.
constexpr qv::core::Rect kLabel = {0, 0, 600, 180};

// One symbol per iteration, the texts taken in turn, so the short minimum time draws a
// few symbols and the default one draws thousands; the rate is per symbol.
void DrawAll(benchmark::State& state, barcode::BarcodeType type,
             const std::vector<std::string>& texts, bool metafile, bool showText = true) {
  g::ImageCanvas image(kLabel.Right, kLabel.Bottom);
  image.SetPixelsPerInch(300, 300);
  barcode::Barcode code;
  code.SetTyp(type);
  size_t next = 0;
  for (auto _ : state) {
    code.SetText(texts[next]);
    next = next + 1 == texts.size() ? 0 : next + 1;
    if (metafile) {
      g::EmfCanvas emf(kLabel.Right, kLabel.Bottom, u"Barcode");
      code.DrawBarcode(emf, kLabel, false, 1, 1, showText);
      benchmark::DoNotOptimize(emf.Recording());
    } else {
      code.DrawBarcode(image, kLabel, false, 1, 1, showText);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Code128ImageCanvas(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), false);
}
BENCHMARK(BM_Code128ImageCanvas)->Unit(benchmark::kMicrosecond);

// The same label without its human-readable text: the bars only, as the peer's image.
void BM_Code128ImageCanvasBarsOnly(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), false, false);
}
BENCHMARK(BM_Code128ImageCanvasBarsOnly)->Unit(benchmark::kMicrosecond);

void BM_Code128MetafileCanvas(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), true);
}
BENCHMARK(BM_Code128MetafileCanvas)->Unit(benchmark::kMicrosecond);

void BM_Code128EncodeOnly(benchmark::State& state) {
  barcode::Barcode code;
  code.SetTyp(barcode::BarcodeType::bcCode128);
  size_t next = 0;
  for (auto _ : state) {
    code.SetText(Code128Texts()[next]);
    next = (next + 1) % Code128Texts().size();
    benchmark::DoNotOptimize(code.Width());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Code128EncodeOnly)->Unit(benchmark::kMicrosecond);

void BM_Ean13ImageCanvas(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kSymbols; ++i) texts.push_back(std::to_string(400000000000LL + i * 7919LL));
  DrawAll(state, barcode::BarcodeType::bcCodeEAN13, texts, false);
}
BENCHMARK(BM_Ean13ImageCanvas)->Unit(benchmark::kMicrosecond);

void BM_IntelligentMailImageCanvas(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kSymbols; ++i)
    texts.push_back("0123456709" + std::to_string(4987654321LL + i) + "01234567891");
  DrawAll(state, barcode::BarcodeType::bcCodeUSPSIntelligentMail, texts, false);
}
BENCHMARK(BM_IntelligentMailImageCanvas)->Unit(benchmark::kMicrosecond);

// URLs of 60 to 200 characters.
const std::vector<std::string>& QRTexts() {
  static const std::vector<std::string> texts = [] {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<std::string> result;
    uint32_t seed = 777;
    for (int i = 0; i < kSymbols; ++i) {
      std::string text = "https://shop.example.com/item/";
      seed = seed * 1103515245u + 12345u;
      const size_t length = 60 + (seed >> 16) % 141;
      while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        text += kChars[(seed >> 16) % (sizeof(kChars) - 1)];
      }
      result.push_back(std::move(text));
    }
    return result;
  }();
  return texts;
}

// A 2-inch square label at 300 dpi; each QR text is encoded (its module merge included)
// and drawn.
void DrawQR(benchmark::State& state, bool metafile) {
  constexpr int32_t kSide = 600;
  g::ImageCanvas image(kSide, kSide);
  image.SetPixelsPerInch(300, 300);
  barcode::BarcodeQR qr;
  qr.SetErrorLevels(barcode::QRErrorLevels::ecM);
  qr.SetQuietZone(4);
  qr.SetShowText(false);
  size_t next = 0;
  for (auto _ : state) {
    qr.SetText(qv::core::U16(QRTexts()[next]));
    next = (next + 1) % QRTexts().size();
    const long double scale = static_cast<long double>(kSide) / qr.Width();
    if (metafile) {
      g::EmfCanvas emf(kSide, kSide, u"Barcode");
      qr.Draw2DBarcode(emf, scale, scale, 0, 0);
      benchmark::DoNotOptimize(emf.Recording());
    } else {
      qr.Draw2DBarcode(image, scale, scale, 0, 0);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QRImageCanvas(benchmark::State& state) {
  DrawQR(state, false);
}
BENCHMARK(BM_QRImageCanvas)->Unit(benchmark::kMicrosecond);

void BM_QRMetafileCanvas(benchmark::State& state) {
  DrawQR(state, true);
}
BENCHMARK(BM_QRMetafileCanvas)->Unit(benchmark::kMicrosecond);

void BM_QREncodeOnly(benchmark::State& state) {
  barcode::QRCodeGenerator gen;
  gen.SetErrorLevels(barcode::QRErrorLevels::ecM);
  size_t next = 0;
  for (auto _ : state) {
    gen.SetData(qv::core::U16(QRTexts()[next]));
    next = (next + 1) % QRTexts().size();
    benchmark::DoNotOptimize(gen.Elements());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QREncodeOnly)->Unit(benchmark::kMicrosecond);

// The merge of one version-40 matrix (177 × 177 modules with the quiet zone of 4).
void BM_MergeVersion40(benchmark::State& state) {
  barcode::QRCodeGenerator gen;
  gen.SetData(qv::core::String(2900, u'x'));
  barcode::Barcode2DBaseWithUnion symbol;
  for (auto _ : state) {
    symbol.T2DBooleanArrayToVectorPrimitives(gen.Elements(), gen.Columns(), gen.Rows(),
                                             gen.QuietZone());
    benchmark::DoNotOptimize(symbol.VectorPrimitives().size());
  }
  state.counters["rectangles"] = static_cast<double>(symbol.VectorPrimitives().size());
  state.counters["dots"] = static_cast<double>(symbol.DotsR().size());
}
BENCHMARK(BM_MergeVersion40)->Unit(benchmark::kMillisecond);

// 1,000 texts of 1,000 bytes each, every byte value equally likely, read as ISO 8859-1.
const std::vector<qv::core::String>& PDF417Texts() {
  static const std::vector<qv::core::String> texts = [] {
    std::vector<qv::core::String> result;
    uint32_t seed = 4242;
    for (int i = 0; i < 1'000; ++i) {
      qv::core::String text;
      for (int k = 0; k < 1'000; ++k) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char16_t>((seed >> 16) & 0xFF);
      }
      result.push_back(std::move(text));
    }
    return result;
  }();
  return texts;
}

// PDF417 codewords (segments, compaction, layout and check codewords) of one text per
// iteration; rows of bars are not drawn.
void BM_PDF417Codewords(benchmark::State& state) {
  barcode::BarcodePDF417 pdf;
  pdf.SetCodePage(28591);
  size_t next = 0;
  for (auto _ : state) {
    pdf.SetText(PDF417Texts()[next]);
    next = (next + 1) % PDF417Texts().size();
    benchmark::DoNotOptimize(pdf.Codewords().size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PDF417Codewords)->Unit(benchmark::kMicrosecond);

// GS1 element strings with a GTIN, a lot and a serial number that vary per symbol.
const std::vector<std::string>& GS1Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> result;
    uint32_t seed = 777;
    for (int i = 0; i < kSymbols; ++i) {
      std::string lot, serial;
      for (int k = 0; k < 6; ++k) {
        seed = seed * 1103515245u + 12345u;
        lot += static_cast<char>('A' + (seed >> 16) % 26);
        serial += static_cast<char>('0' + (seed >> 20) % 10);
      }
      result.push_back("(01)12345678901231(10)" + lot + "(21)" + serial);
    }
    return result;
  }();
  return texts;
}

// Texts of `length` bytes of letters, digits, punctuation and a few bytes above 127.
std::vector<std::string> MixedTexts(int count, int length) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij0123456789 .,:-/\xE9";
  std::vector<std::string> result;
  uint32_t seed = 4242;
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (int k = 0; k < length; ++k) {
      seed = seed * 1103515245u + 12345u;
      text += kChars[(seed >> 16) % (sizeof(kChars) - 1)];
    }
    result.push_back(std::move(text));
  }
  return result;
}

// Each text set on the symbol (which encodes it) and the symbol drawn onto a 600-pixel
// square at 300 dpi.
template <typename Symbol>
void DrawSymbols(benchmark::State& state, Symbol& symbol, const std::vector<std::string>& texts) {
  constexpr int32_t kSide = 600;
  g::ImageCanvas image(kSide, kSide);
  image.SetPixelsPerInch(300, 300);
  symbol.SetShowText(false);
  size_t next = 0;
  for (auto _ : state) {
    symbol.SetText(qv::core::U16(texts[next]));
    next = (next + 1) % texts.size();
    const long double scale = static_cast<long double>(kSide) / std::max(1, symbol.Width());
    symbol.Draw2DBarcode(image, scale, scale, 0, 0);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DataMatrixGS1(benchmark::State& state) {
  barcode::BarcodeDataMatrix m;
  m.SetGS1Rule(true);
  DrawSymbols(state, m, GS1Texts());
}
BENCHMARK(BM_DataMatrixGS1)->Unit(benchmark::kMicrosecond);

void BM_DataMatrix100Bytes(benchmark::State& state) {
  static const std::vector<std::string> texts = MixedTexts(kSymbols, 100);
  barcode::BarcodeDataMatrix m;
  DrawSymbols(state, m, texts);
}
BENCHMARK(BM_DataMatrix100Bytes)->Unit(benchmark::kMicrosecond);

// Texts encoded and merged into rectangles and dots, not drawn; the counters give the size
// of the first text's symbol (the peer's image adds a quiet zone of one module a side).
void EncodeDataMatrixTexts(benchmark::State& state, const std::vector<std::string>& texts) {
  barcode::BarcodeDataMatrix m;
  size_t next = 0;
  for (auto _ : state) {
    m.SetText(qv::core::U16(texts[next]));
    next = (next + 1) % texts.size();
    benchmark::DoNotOptimize(m.VectorPrimitives().size());
  }
  state.SetItemsProcessed(state.iterations());
  m.SetText(qv::core::U16(texts[0]));
  state.counters["rows"] = m.ModuleRows();
  state.counters["columns"] = m.ModuleColumns();
}

void BM_DataMatrix10BytesEncodeOnly(benchmark::State& state) {
  static const std::vector<std::string> texts = MixedTexts(kSymbols, 10);
  EncodeDataMatrixTexts(state, texts);
}
BENCHMARK(BM_DataMatrix10BytesEncodeOnly)->Unit(benchmark::kMicrosecond);

void BM_DataMatrix100BytesEncodeOnly(benchmark::State& state) {
  static const std::vector<std::string> texts = MixedTexts(kSymbols, 100);
  EncodeDataMatrixTexts(state, texts);
}
BENCHMARK(BM_DataMatrix100BytesEncodeOnly)->Unit(benchmark::kMicrosecond);

void BM_DataMatrix1000BytesEncodeOnly(benchmark::State& state) {
  static const std::vector<std::string> texts = MixedTexts(1'000, 1'000);
  EncodeDataMatrixTexts(state, texts);
}
BENCHMARK(BM_DataMatrix1000BytesEncodeOnly)->Unit(benchmark::kMicrosecond);

void BM_DataMatrix1000Characters(benchmark::State& state) {
  static const std::vector<std::string> texts = MixedTexts(1'000, 1'000);
  barcode::BarcodeDataMatrix m;
  DrawSymbols(state, m, texts);
}
BENCHMARK(BM_DataMatrix1000Characters)->Unit(benchmark::kMicrosecond);

void BM_Aztec1000Characters(benchmark::State& state) {
  static const std::vector<std::string> texts = MixedTexts(1'000, 1'000);
  barcode::BarcodeAztec a;
  DrawSymbols(state, a, texts);
}
BENCHMARK(BM_Aztec1000Characters)->Unit(benchmark::kMicrosecond);

void BM_DatabarExpanded(benchmark::State& state) {
  barcode::GS1DatabarE d;
  d.SetHeight(200);
  DrawSymbols(state, d, GS1Texts());
}
BENCHMARK(BM_DatabarExpanded)->Unit(benchmark::kMicrosecond);

// ---- zxing-cpp's writer (python3-zxing-cpp) on the same texts, with QV_BENCH_PEERS=1

// The script times its own loops, so the interpreter's start is not counted: the best of
// five rounds of write_barcode over the texts, and of as many calls of a binding function
// taking one string (barcode_format_from_str), the interpreter's cost of a call and of the
// loop. The benchmark's time is the writer's per symbol less that cost; the counters give
// both, the size of the peer's first image and the texts its writer refused (left out).
constexpr char kZXingScript[] = R"(import sys, time, zxingcpp
name, path, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
fmt = getattr(zxingcpp.BarcodeFormat, name)
texts = [line.rstrip("\n") for line in open(path, encoding="utf-8")]
write, call = zxingcpp.write_barcode, zxingcpp.barcode_format_from_str
def writes(t):
    try:
        write(fmt, t, width, height)
        return True
    except ValueError:
        return False
kept = [t for t in texts if writes(t)]
skipped, texts = len(texts) - len(kept), kept
best_write = best_call = float("inf")
for _ in range(5):
    start = time.perf_counter()
    for t in texts:
        write(fmt, t, width, height)
    best_write = min(best_write, time.perf_counter() - start)
    start = time.perf_counter()
    for t in texts:
        call(name)
    best_call = min(best_call, time.perf_counter() - start)
shape = write(fmt, texts[0], width, height).shape
print(best_write / len(texts), best_call / len(texts), shape[0], shape[1], skipped)
)";

// `texts` as the peer is given them: the characters our encoders see (a byte that is no
// UTF-8 became U+FFFD, which the code pages turn into "?").
void ZXingWriter(benchmark::State& state, const char* format, const std::vector<std::string>& texts,
                 int32_t width, int32_t height) {
  const std::string python =
      qv::bench::PeerProgram(state, "/usr/bin/python3", "python3-zxing-cpp's writer");
  if (python.empty()) return;
  const std::string folder = qv::bench::BenchDataFolder();
  const std::string script = folder + "/zxing_writer.py";
  const std::string list = folder + "/zxing_texts_" + format + ".txt";
  std::ofstream(script) << kZXingScript;
  {
    std::ofstream out(list);
    for (const std::string& text : texts) {
      std::string seen = qv::core::U8(qv::core::U16(text));
      for (size_t at; (at = seen.find("\xEF\xBF\xBD")) != std::string::npos;)
        seen.replace(at, 3, "?");
      out << seen << '\n';
    }
  }
  double write = 0;
  double call = 0;
  int rows = 0;
  int columns = 0;
  int skipped = 0;
  for (auto _ : state) {
    std::string output;
    qv::test::RunProgram(
        {python, script, format, list, std::to_string(width), std::to_string(height)}, output);
    std::istringstream in(output);
    if (!(in >> write >> call >> rows >> columns >> skipped)) {
      state.SkipWithError(("the peer's script failed: " + output).c_str());
      break;
    }
    state.SetIterationTime(std::max(0.0, write - call));
  }
  state.counters["write_us"] = write * 1e6;
  state.counters["python_call_us"] = call * 1e6;
  state.counters["rows"] = rows;
  state.counters["columns"] = columns;
  state.counters["refused"] = skipped;
}

void BM_ZXingDataMatrix10Bytes(benchmark::State& state) {
  ZXingWriter(state, "DataMatrix", MixedTexts(kSymbols, 10), 0, 0);
}
BENCHMARK(BM_ZXingDataMatrix10Bytes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_ZXingDataMatrix100Bytes(benchmark::State& state) {
  ZXingWriter(state, "DataMatrix", MixedTexts(kSymbols, 100), 0, 0);
}
BENCHMARK(BM_ZXingDataMatrix100Bytes)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

void BM_ZXingDataMatrix1000Bytes(benchmark::State& state) {
  ZXingWriter(state, "DataMatrix", MixedTexts(1'000, 1'000), 0, 0);
}
BENCHMARK(BM_ZXingDataMatrix1000Bytes)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

void BM_ZXingCode128Modules(benchmark::State& state) {
  ZXingWriter(state, "Code128", Code128Texts(), 0, 0);
}
BENCHMARK(BM_ZXingCode128Modules)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_ZXingCode128Label(benchmark::State& state) {
  ZXingWriter(state, "Code128", Code128Texts(), kLabel.Right, kLabel.Bottom);
}
BENCHMARK(BM_ZXingCode128Label)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// ---- composites and payment presets

// EAN-13 numbers with a 5-digit add-on, joined as a composite's text.
const std::vector<qv::core::String>& CompositeTexts() {
  static const std::vector<qv::core::String> texts = [] {
    std::vector<qv::core::String> result;
    uint32_t seed = 31337;
    for (int i = 0; i < kSymbols; ++i) {
      std::string ean, addOn;
      for (int k = 0; k < 12; ++k) {
        seed = seed * 1103515245u + 12345u;
        ean += static_cast<char>('0' + (seed >> 16) % 10);
      }
      for (int k = 0; k < 5; ++k) {
        seed = seed * 1103515245u + 12345u;
        addOn += static_cast<char>('0' + (seed >> 16) % 10);
      }
      result.push_back(qv::core::U16(ean + ";" + addOn));
    }
    return result;
  }();
  return texts;
}

// One composite (the EAN-13 with 5-digit add-on preset) per iteration: its texts set,
// both layouts run and the parts drawn onto a 300-dpi label.
void BM_CompositeEan13AddOn(benchmark::State& state) {
  g::ImageCanvas image(kLabel.Right, kLabel.Bottom);
  image.SetPixelsPerInch(300, 300);
  rp::BarCodeCompositeView composite(nullptr);
  composite.SetHeight(60);
  rp::BarPresets()[4]->SetPresset(composite);
  size_t next = 0;
  for (auto _ : state) {
    composite.SetText(CompositeTexts()[next]);
    next = (next + 1) % CompositeTexts().size();
    composite.Draw(image, 3, 3, 0, 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompositeEan13AddOn)->Unit(benchmark::kMicrosecond);

// Payment records: the fields of record n, as the current record of a data set.
class BenchPaymentData : public rp::UserDataSet {
 public:
  using UserDataSet::UserDataSet;
  rp::FieldType GetFieldType(qv::core::StringView) override { return rp::FieldType::fftString; }
  qv::core::Variant GetValue(qv::core::StringView field) override {
    const qv::core::String n = qv::core::IntToStr(Record);
    if (field == u"Name")
      return u"\u041E\u041E\u041E \u00AB\u0420\u043E\u043C\u0430\u0448\u043A\u0430\u00BB " + n;
    if (field == u"Account") return qv::core::String(u"4070281013825012") + n.substr(0, 4);
    if (field == u"Amount") return 10.0 + Record % 1000 + (Record % 100) / 100.0;
    if (field == u"Purpose")
      return u"\u041E\u043F\u043B\u0430\u0442\u0430 \u043F\u043E \u0441\u0447\u0451\u0442\u0443 " +
             n;
    if (field == u"Bic") return qv::core::String(u"044525225");
    if (field == u"EpcBic") return qv::core::String(u"COBADEFFXXX");
    if (field == u"Iban") return qv::core::String(u"DE8937040044053201") + n.substr(0, 4);
    return qv::core::String(u"Beneficiary ") + n;
  }
  int64_t Record = 0;
};

// A report whose page holds a QR object with the preset, fed by the records.
struct PaymentBench {
  PaymentBench() {
    rp::RegisterPaymentPresets();
    data = new BenchPaymentData(&report);
    data->SetUserName(u"Pay");
    report.DataSets().Add(data);
    view = new rp::Barcode2DView(new rp::ReportPage(&report));
    view->SetName(u"QR1");
    view->SetBarType2D(rp::Barcode2DType::bcCodeQR);
  }
  // One record per iteration: the text built from the expressions, encoded and drawn at
  // 300 dpi.
  void Run(benchmark::State& state) {
    g::ImageCanvas image(600, 600);
    image.SetPixelsPerInch(300, 300);
    int64_t record = 0;
    for (auto _ : state) {
      data->Record = record;
      record = (record + 1) % kSymbols;
      view->GetData();
      view->Draw(image, 2, 2, 0, 0);
    }
    state.SetItemsProcessed(state.iterations());
  }
  rp::Report report;
  BenchPaymentData* data;
  rp::Barcode2DView* view;
};

void BM_EPCTextsWithFrame(benchmark::State& state) {
  PaymentBench bench;
  bench.view->ExpressionPreset().SetPresetClass(u"TrpEPCPaymentPreset");
  auto& epc = *dynamic_cast<rp::EPCPaymentPreset*>(bench.view->ExpressionPreset().DataObject());
  epc.BIC = u"Pay.\"EpcBic\"";
  epc.Name = u"Pay.\"Beneficiary\"";
  epc.IBAN = u"Pay.\"Iban\"";
  epc.Money().Amount = u"Pay.\"Amount\"";
  epc.Remittance().Value = u"Pay.\"Reference\"";
  epc.DrawOptions().SetFrameVisible(true);
  epc.DrawOptions().SetHintType(rp::EPCHintType::htEPCTop);
  epc.DrawOptions().SetHint(u"Zahlen mit Code");
  bench.Run(state);
}
BENCHMARK(BM_EPCTextsWithFrame)->Unit(benchmark::kMicrosecond);

void BM_SberTexts(benchmark::State& state) {
  PaymentBench bench;
  bench.view->ExpressionPreset().SetPresetClass(u"TrpSberPaymentPreset");
  auto& sber = *dynamic_cast<rp::SberPaymentPreset*>(bench.view->ExpressionPreset().DataObject());
  rp::SberPayee& payee = sber.RequiredBankingDetails().Payee();
  payee.SetValue(u"Name", u"Pay.\"Name\"");
  payee.SetValue(u"PersonalAcc", u"Pay.\"Account\"");
  payee.SetValue(u"BIC", u"Pay.\"Bic\"");
  sber.AdditionalBankingDetails().SetValue(u"Sum", u"Pay.\"Amount\"");
  sber.AdditionalBankingDetails().SetValue(u"Purpose", u"Pay.\"Purpose\"");
  bench.Run(state);
}
BENCHMARK(BM_SberTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
