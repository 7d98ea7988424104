// Maps: the picture of a layer of 100,000 polygons, hover hit tests over it with the grid
// of canvas boxes (10,000) and without it (100, every shape scanned each time), thinning a line of
// 1,000,000 points, automatic clustering of 10,000 values and the stream round trip of 100,000
// shapes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "reports/maps/geojson_reader.h"
#include "reports/maps/map_color_ranges.h"
#include "reports/maps/map_geodata_layer.h"
#include "reports/maps/map_interactive_layer.h"
#include "reports/maps/map_view.h"
#include "reports/maps/osm_reader.h"
#include "reports/maps/shapefile_reader.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"

namespace {

namespace rp = qv::report;

// A square map of n small hexagons on a grid, each a polygon of six points.
struct BenchMap {
  rp::Report report;
  // Members are built in the order they are declared, and each one is passed to the constructor of
  // the next, so report must stay above page and page above view. There is no delete here: the
  // page and the view are left to the owners they were given.
  rp::ReportPage* page = new rp::ReportPage(&report);
  rp::MapView* view = new rp::MapView(page);
  rp::MapInteractiveLayer* layer = nullptr;
  explicit BenchMap(int32_t n) {
    view->SetBounds(0, 0, 1000, 1000);
    view->SetMercatorProjection(false);
    layer = static_cast<rp::MapInteractiveLayer*>(
        view->AddLayer(rp::LayerType::ltInteractive, false, {}, nullptr));
    // The grid is the smallest square that holds n shapes. For 100,000 the root is about 316.2, so
    // side is 317 and the last 489 of the 100,489 cells stay empty.
    const auto side = static_cast<int32_t>(std::ceil(std::sqrt(n)));
    for (int32_t i = 0; i < n; ++i) {
      // Integer division picks the row and the remainder the column; the half moves the centre to
      // the middle of the cell. With side 317, shape 318 lands in column 1, row 1, with its centre
      // at (1.5, 1.5).
      const double cx = i % side + 0.5, cy = i / side + 0.5;
      auto d = rp::ShapeData::CreatePoly(rp::ShapeType::stPolygon, nullptr, 6);
      // A radius of 0.4 in a cell one unit wide leaves a gap of 0.2 between neighbours in a row,
      // so the hexagons do not touch and a point lies in one shape at most. The first corner is
      // not repeated at the end.
      for (int k = 0; k < 6; ++k)
        d->Data()[0][static_cast<size_t>(k)] = {cx + 0.4 * std::cos(k * M_PI / 3),
                                                cy + 0.4 * std::sin(k * M_PI / 3)};
      layer->Shapes()->AddShapeData(std::move(d));
    }
    // The extent is set to the whole grid, 0 to side on both axes, and so includes the margins
    // around the outer hexagons and any empty cells of the last row.
    layer->Shapes()->SetMapRect(0, side, 0, side);
    view->SetUpConverter(1, 1);
  }
};

void BuildGraphic(benchmark::State& state) {
  BenchMap m(qv::bench::Scaled32(100'000));
  // The map is built before the loop, so only the drawing is timed. The canvas size uses the same
  // 1, 1 scale that the constructor gave to SetUpConverter.
  for (auto _ : state) m.layer->BuildGraphic(m.view->CanvasSize(1, 1), false);
}
BENCHMARK(BuildGraphic)->Unit(benchmark::kMillisecond)->Iterations(3);

void HoverHitTests(benchmark::State& state) {
  BenchMap m(qv::bench::Scaled32(100'000));
  m.layer->BuildGraphic(m.view->CanvasSize(1, 1), false);
  m.layer->SetUseHitGrid(state.range(0) != 0);
  // Without the grid every test scans every shape: a hundred tests show the rate.
  const int32_t tests = qv::bench::Scaled32(state.range(0) ? 10'000 : 100);
  int64_t hits = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < tests; ++i) {
      // The multipliers scatter the points instead of sweeping them: test 1 is at (919.25,
      // 729.75). Both remainders repeat after 1,000 tests, so 10,000 tests visit the same 1,000
      // points ten times. The products are int32_t: 9,999 * 104,729 is about 1.05 billion and
      // fits, but an i above 20,505 would overflow.
      const long double x = (i * 7919 % 1000) + 0.25L, y = (i * 104729 % 1000) + 0.75L;
      hits += m.layer->IsInclude({x, y});
    }
  }
  // The gridless case runs the first tests of the same sequence, so its hits are to be compared
  // with the grid's only in proportion to the number of tests.
  state.counters["hits"] = static_cast<double>(hits);
  state.SetItemsProcessed(static_cast<int64_t>(tests) * state.iterations());
}
BENCHMARK(HoverHitTests)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"grid"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void ThinLine(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(1'000'000);
  rp::MapToCanvasCoordinateConverter converter;
  // The rectangle encloses the whole line: x runs from 0 to just under 1, and the sine stays
  // between -1 and 1.
  converter.IncludeRect({0, -1, 1, 1});
  converter.SetCanvasSize({2000, 1000});
  rp::ShapeList list(&converter);
  auto d = rp::ShapeData::CreatePoly(rp::ShapeType::stPolyLine, nullptr, n);
  // One wave of the sine takes about 6,283 points, so a million points make some 159 waves. On a
  // canvas 2,000 wide, hundreds of neighbouring points fall on the same column, which gives the
  // thinning plenty to drop.
  for (int32_t i = 0; i < n; ++i)
    d->Data()[0][static_cast<size_t>(i)] = {static_cast<double>(i) / n, std::sin(i * 0.001)};
  list.AddShapeData(std::move(d));
  // The array lives outside the loop and is handed to each call again; the counter after the loop
  // shows what the last call left in it.
  rp::PointArray points;
  for (auto _ : state) {
    list.IsCanvasPolyPoints(0, 0, 0.0001L, 0.5L, points);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["kept"] = static_cast<double>(points.size());
}
BENCHMARK(ThinLine)->Unit(benchmark::kMillisecond);

void AutoCluster(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(10'000);
  rp::DoubleArray values;
  // The values form five separate bands, 0 to 10,006, 20,000 to 30,006 and so on up to 90,006,
  // with gaps of nearly 10,000 for the clustering to find. Value 1 is 7,919 + 20,000 = 27,919. As
  // 10,007 is prime, the remainders do not repeat below that many values, so there are no
  // duplicates.
  for (int32_t i = 0; i < n; ++i) values.push_back((i * 7919 % 10007) + (i % 5) * 20000.0);
  rp::MapScale scale;
  rp::ColorRanges ranges(&scale);
  ranges.SetRangeFactor(rp::RangeFactor::rfAutoCluster);
  for (auto _ : state) {
    // The same ranges object is filled in each iteration, so from the second one on it starts with
    // the result of the run before.
    ranges.Fill(values);
    benchmark::DoNotOptimize(ranges.RangeCount());
  }
  state.counters["ranges"] = ranges.RangeCount();
}
BENCHMARK(AutoCluster)->Unit(benchmark::kMillisecond);

void StreamRoundTrip(benchmark::State& state) {
  BenchMap m(qv::bench::Scaled32(100'000));
  m.layer->Shapes()->SetEmbeddedData(true);
  int64_t bytes = 0;
  for (auto _ : state) {
    // The stream and the list read back are both local to the iteration, so their allocation and
    // release are part of the measured time.
    qv::core::MemoryStream s;
    m.layer->Shapes()->WriteDFM(s);
    // Writing leaves the position at the end of the data, so the stream has to be rewound before
    // the shapes can be read.
    s.SetPosition(0);
    rp::ShapeList back(&m.view->Converter());
    back.ReadDFM(s);
    bytes = s.Size();
    benchmark::DoNotOptimize(back.Count());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(StreamRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the map file readers

// A temporary folder for the generated files, removed with the fixture.
struct BenchFolder {
  // The name holds the process id, which keeps two benchmark processes apart. Within one process
  // all fixtures share the same path, so only one may be alive at a time: the first to go would
  // delete the files of the other.
  std::filesystem::path path;
  BenchFolder() {
    path = std::filesystem::temp_directory_path() /
           ("qv_bench_maps_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code e;
    std::filesystem::remove_all(path, e);
  }
  qv::core::String File(const char* name) const { return qv::core::U16((path / name).string()); }
};

void PutLE32(std::string& s, int32_t v) {
  // Lowest byte first: 5 becomes 05 00 00 00. The cast to unsigned comes before the shift, so a
  // negative number keeps its bit pattern and -1 gives four FF bytes.
  for (int i = 0; i < 32; i += 8)
    s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> i) & 0xFF));
}
void PutBE32(std::string& s, int32_t v) {
  // The same with the highest byte first: 1 becomes 00 00 00 01.
  for (int i = 24; i >= 0; i -= 8)
    s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> i) & 0xFF));
}
void PutDouble(std::string& s, double d) {
  uint64_t u;
  // The bits are copied to an integer and then shifted out, so the order is little-endian on any
  // host. 1.0 gives six zero bytes, then F0 3F.
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 64; i += 8) s.push_back(static_cast<char>((u >> i) & 0xFF));
}

// A shapefile of `polygons` rings of `points` points each, with a table of two columns.
void WriteBenchShapefile(const BenchFolder& dir, int32_t polygons, int32_t points) {
  // 36 bytes and eight doubles make 100 bytes, the fixed length of a shapefile header, after which
  // the first record starts.
  std::string shp(36, '\0');
  for (double v : {0.0, 0.0, 1000.0, 1000.0, 0.0, 0.0, 0.0, 0.0}) PutDouble(shp, v);
  for (int32_t i = 0; i < polygons; ++i) {
    std::string c;
    // The content is little-endian: type 5 for a polygon, a box of four doubles, one part, the
    // number of points, and the index at which the part starts.
    PutLE32(c, 5);
    for (int k = 0; k < 4; ++k) PutDouble(c, 0);
    PutLE32(c, 1);
    PutLE32(c, points);
    PutLE32(c, 0);
    const double cx = i % 1000 + 0.5, cy = i / 1000 + 0.5;
    for (int32_t k = 0; k < points; ++k) {
      // Dividing by points - 1 puts the last point at a full turn, back on the first one within
      // rounding, which closes the ring. This needs at least two points.
      const double a = 2 * M_PI * k / (points - 1);
      PutDouble(c, cx + 0.4 * std::cos(a));
      PutDouble(c, cy + 0.4 * std::sin(a));
    }
    PutBE32(shp, i + 1);
    // A record header is big-endian, unlike its content, and gives the length in 16-bit words.
    // With 50 points the content is 48 + 800 = 848 bytes, written as 424. The content is built
    // first because its length has to precede it.
    PutBE32(shp, static_cast<int32_t>(c.size() / 2));
    shp += c;
  }
  std::ofstream(dir.path / "bench.shp", std::ios::binary) << shp;
  std::string dbf(32, '\0');
  // The record length: one byte for the deletion mark, ten for the name and eight for the number,
  // 19 in all. It must agree with the column widths below and with the row format.
  dbf[10] = 1 + 10 + 8;
  for (const auto& [name, type, len] : {std::tuple{"NAME", 'C', 10}, std::tuple{"POP", 'N', 8}}) {
    std::string d(32, '\0');
    // As many bytes are replaced as are put in, so the descriptor keeps its 32 bytes and the zeros
    // left over pad the name. Byte 11 holds the column type and byte 16 its width.
    d.replace(0, std::strlen(name), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    dbf += d;
  }
  dbf += '\x0D';
  char row[32];
  for (int32_t i = 0; i < polygons; ++i) {
    // The leading space marks the row as not deleted. The name is cut or padded to ten characters
    // and the number is right-aligned in eight, so a row has 19 characters without its closing
    // zero, which is not appended.
    std::snprintf(row, sizeof row, " %-10.10s%8d", ("r" + std::to_string(i)).c_str(), i);
    dbf.append(row, 19);
  }
  std::ofstream(dir.path / "bench.dbf", std::ios::binary) << dbf;
  std::ofstream(dir.path / "bench.cpg") << "UTF-8";
}

void LoadShapefile(benchmark::State& state) {
  BenchFolder dir;
  const int32_t n = qv::bench::Scaled32(100'000);
  WriteBenchShapefile(dir, n, 50);
  rp::MapToCanvasCoordinateConverter converter;
  for (auto _ : state) {
    // The list is released at the end of each iteration, so the time covers destroying the shapes
    // as well as reading them.
    auto list = rp::ERSIShapeList::CreateFromFile(dir.File("bench.shp"), &converter);
    benchmark::DoNotOptimize(list->Count());
  }
  state.counters["points"] = static_cast<double>(n) * 50;
}
BENCHMARK(LoadShapefile)->Unit(benchmark::kMillisecond)->Iterations(2);

void WriteBenchGeoJSON(const BenchFolder& dir, int32_t n) {
  {
    std::ofstream out(dir.path / "bench.geojson");
    out << R"({"type": "FeatureCollection", "features": [)";
    char buffer[96];
    for (int32_t i = 0; i < n; ++i) {
      out << (i ? "," : "") << R"({"type": "Feature", "properties": {"id": )" << i
          << R"(, "name": "feature )" << i
          << R"("}, "geometry": {"type": "Polygon", "coordinates": [[)";
      const double cx = i % 1000, cy = i / 1000;
      for (int k = 0; k <= 20; ++k) {
        // Taking k modulo 20 gives point 20 the angle of point 0, so both print the same text and
        // the ring is closed exactly, as GeoJSON requires.
        const double a = 2 * M_PI * (k % 20) / 20;
        std::snprintf(buffer, sizeof buffer, "%s[%.6f, %.6f]", k ? ", " : "",
                      cx + 0.4 * std::cos(a), cy + 0.4 * std::sin(a));
        out << buffer;
      }
      out << "]]}}";
    }
    out << "]}";
  }
}

// Declared ahead so that the GeoJSON peer case can stand beside LoadGeoJSON and be registered
// right after it.
void OgrinfoOn(benchmark::State& state, const BenchFolder& dir, const char* name);

void OgrinfoGeoJSON(benchmark::State& state) {
  BenchFolder dir;
  WriteBenchGeoJSON(dir, qv::bench::Scaled32(100'000));
  OgrinfoOn(state, dir, "bench.geojson");
}

void LoadGeoJSON(benchmark::State& state) {
  BenchFolder dir;
  WriteBenchGeoJSON(dir, qv::bench::Scaled32(100'000));
  rp::MapToCanvasCoordinateConverter converter;
  for (auto _ : state) {
    auto list = rp::GeoJSONShapeList::CreateFromFile(dir.File("bench.geojson"), &converter);
    benchmark::DoNotOptimize(list->Count());
  }
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(dir.path / "bench.geojson"));
}
BENCHMARK(LoadGeoJSON)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OgrinfoGeoJSON)->Unit(benchmark::kMillisecond)->Iterations(2);

// ogrinfo -al -so on the same file, as the peer's figure beside ours (QV_BENCH_PEERS=1).
void OgrinfoOn(benchmark::State& state, const BenchFolder& dir, const char* name) {
  const std::string ogrinfo = qv::bench::PeerProgram(state, "ogrinfo", "ogrinfo (gdal-bin)");
  if (ogrinfo.empty()) return;
  const std::string command =
      "'" + ogrinfo + "' -al -so '" + (dir.path / name).string() + "' > /dev/null 2>&1";
  // The call waits for the command to end, so the time includes starting the shell and the
  // program, while our loaders run inside this process.
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}

void OgrinfoShapefile(benchmark::State& state) {
  BenchFolder dir;
  WriteBenchShapefile(dir, qv::bench::Scaled32(100'000), 50);
  OgrinfoOn(state, dir, "bench.shp");
}
BENCHMARK(OgrinfoShapefile)->Unit(benchmark::kMillisecond)->Iterations(2);

void LoadTopoJSON(benchmark::State& state) {
  BenchFolder dir;
  const int32_t n = qv::bench::Scaled32(100'000);
  {
    std::ofstream out(dir.path / "bench.topojson");
    out << R"({"type": "Topology", "transform": {"scale": [0.001, 0.001], "translate": [0, 0]}, "arcs": [)";
    for (int32_t i = 0; i < n; ++i) {
      // With a transform the first position of an arc is absolute and the later ones are steps
      // from the position before. Arc 2345 starts at 345000,2000, which the scale of 0.001 turns
      // into (345, 2). The nine steps add up to 0 across and 4 up.
      out << (i ? "," : "") << "[[" << i % 1000 * 1000 << "," << i / 1000 * 1000 << "]";
      for (int k = 0; k < 9; ++k) out << ",[" << (k % 3) - 1 << "," << (k % 2) << "]";
      out << "]";
    }
    out << R"(], "objects": {)";
    // Each object refers to the one arc with its own number, so there are as many lines as arcs
    // and none is shared.
    for (int32_t i = 0; i < n; ++i)
      out << (i ? "," : "") << "\"o" << i << R"(": {"type": "LineString", "arcs": [)" << i << "]}";
    out << "}}";
  }
  rp::MapToCanvasCoordinateConverter converter;
  for (auto _ : state) {
    auto list = rp::GeoJSONShapeList::CreateFromFile(dir.File("bench.topojson"), &converter);
    benchmark::DoNotOptimize(list->Count());
  }
}
BENCHMARK(LoadTopoJSON)->Unit(benchmark::kMillisecond)->Iterations(2);

void LoadOSM(benchmark::State& state) {
  BenchFolder dir;
  const int32_t n = qv::bench::Scaled32(1'000'000);
  {
    std::ofstream out(dir.path / "bench.osm");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n";
    for (int32_t i = 0; i < n; ++i) {
      // Node 12345 gets latitude 50.345 and longitude 4.012. The stream's default of six
      // significant digits is enough to print these values in full.
      out << " <node id=\"" << i << "\" lat=\"" << 50 + (i % 1000) * 0.001 << "\" lon=\""
          << 4 + (i / 1000) * 0.001 << "\"";
      if (i % 100 == 0)
        out << "><tag k=\"amenity\" v=\"bench\"/></node>\n";
      else
        out << "/>\n";
    }
    // Each way takes ten nodes of its own, and the bound keeps it from referring to a node past
    // the last one. As 10 divides 1,000, no way runs across the jump from one row of nodes to the
    // next.
    for (int32_t w = 0; w + 10 <= n; w += 10) {
      out << " <way id=\"" << w << "\">";
      for (int k = 0; k < 10; ++k) out << "<nd ref=\"" << w + k << "\"/>";
      out << "<tag k=\"highway\" v=\"bench\"/></way>\n";
    }
    out << "</osm>\n";
  }
  rp::MapToCanvasCoordinateConverter converter;
  qv::platform::components::StringList none;
  for (auto _ : state) {
    // The file list is made anew in each iteration, so nothing it gathered in one run is there for
    // the next.
    rp::OSMFileList files;
    files.AddFile(dir.File("bench.osm"));
    auto list = rp::OSMShapeList::CreateFromFile(dir.File("bench.osm"), &converter, files, none);
    benchmark::DoNotOptimize(list->Count());
  }
}
BENCHMARK(LoadOSM)->Unit(benchmark::kMillisecond)->Iterations(2);

void LoadWKBValues(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(100'000);
  std::vector<std::string> values;
  for (int32_t i = 0; i < n; ++i) {
    // The byte 1 announces little-endian data, which is what PutLE32 and PutDouble write. Then
    // come type 3 for a polygon, one ring and five points, 93 bytes in all.
    std::string v(1, '\1');
    PutLE32(v, 3);
    PutLE32(v, 1);
    PutLE32(v, 5);
    // The five points are (i, 0), (i+1, 0), (i+1, 1), (i, 1) and again (i, 0), a closed unit
    // square. The comma joins both calls into one statement; with a semicolon the second would
    // fall outside the loop, which has no braces.
    for (int k = 0; k < 5; ++k)
      PutDouble(v, i + (k == 1 || k == 2)), PutDouble(v, k >= 2 && k <= 3);
    values.push_back(std::move(v));
  }
  rp::MapToCanvasCoordinateConverter converter;
  qv::platform::components::StringList tags;
  tags.Add(u"ID=1");
  for (auto _ : state) {
    rp::ShapeList list(&converter);
    for (const std::string& v : values) {
      qv::core::MemoryStream s(v.data(), v.size());
      rp::LoadWKBShape(s, tags, list);
    }
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(LoadWKBValues)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
