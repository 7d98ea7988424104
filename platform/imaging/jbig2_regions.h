// The region decoding procedures of the JBIG2 decoder: generic regions (arithmetic with
// typical prediction, or MMR), generic refinement, text regions, symbol dictionaries,
// pattern dictionaries and halftone regions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/imaging/jbig2_coding.h"

namespace qv::platform::imaging::jbig2 {

using Jbig2Symbol = std::shared_ptr<const Jbig2Bitmap>;
using Jbig2SymbolList = std::vector<Jbig2Symbol>;

// The contexts of a generic region's template (2^16, 2^13 or 2^10 of them).
std::vector<uint8_t> Jbig2GenericContexts(int32_t templateNumber);
// The contexts of a refinement template (2^13 or 2^10).
std::vector<uint8_t> Jbig2RefinementContexts(int32_t templateNumber);

struct Jbig2GenericParameters {
  int32_t Template = 0;
  bool TypicalPrediction = false;
  // The adaptive pixels' offsets (x, y), four for template 0, one for the others.
  std::array<int32_t, 8> At = {3, -1, -3, -1, 2, -2, -2, -2};
  // Pixels set here are not coded and stay 0.
  const Jbig2Bitmap* Skip = nullptr;
  // The region ends where its coded data does (data cut short, or of unknown length
  // without its end marker): rows decoded after the data ran out are left white.
  bool EndsWithData = false;
};

// Decodes an arithmetic-coded generic region into `out` (all white).
void Jbig2DecodeGeneric(Jbig2ArithmeticDecoder& decoder, std::vector<uint8_t>& contexts,
                        const Jbig2GenericParameters& parameters, Jbig2Bitmap& out);

struct Jbig2RefinementParameters {
  int32_t Template = 0;
  bool TypicalPrediction = false;
  std::array<int32_t, 4> At = {-1, -1, -1, -1};
  const Jbig2Bitmap* Reference = nullptr;
  int32_t ReferenceDx = 0;
  int32_t ReferenceDy = 0;
};

void Jbig2DecodeRefinement(Jbig2ArithmeticDecoder& decoder, std::vector<uint8_t>& contexts,
                           const Jbig2RefinementParameters& parameters, Jbig2Bitmap& out);

// The arithmetic contexts of text region decoding, kept across the instances of a region
// and across the symbols of a symbol dictionary that aggregates.
struct Jbig2TextContexts {
  Jbig2IntegerContexts Dt, Fs, Ds, It, Ri, Rdw, Rdh, Rdx, Rdy;
  Jbig2SymbolIdContexts Id;
  std::vector<uint8_t> Refinement;
};

// Huffman tables of a text region, in the order of their flags.
struct Jbig2TextTables {
  const Jbig2HuffmanTable* Fs = nullptr;
  const Jbig2HuffmanTable* Ds = nullptr;
  const Jbig2HuffmanTable* Dt = nullptr;
  const Jbig2HuffmanTable* Rdw = nullptr;
  const Jbig2HuffmanTable* Rdh = nullptr;
  const Jbig2HuffmanTable* Rdx = nullptr;
  const Jbig2HuffmanTable* Rdy = nullptr;
  const Jbig2HuffmanTable* Rsize = nullptr;
  // The symbol codes; none: fixed codes of SymbolCodeLength bits.
  const Jbig2HuffmanTable* SymbolCodes = nullptr;
};

struct Jbig2TextParameters {
  bool Huffman = false;
  bool Refine = false;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LogStrips = 0;
  int32_t RefCorner = 1;  // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right
  bool Transposed = false;
  Jbig2Combination Combination = Jbig2Combination::Or;
  bool DefaultPixel = false;
  int32_t DsOffset = 0;
  int32_t RefinementTemplate = 0;
  std::array<int32_t, 4> RefinementAt = {-1, -1, -1, -1};
  uint32_t Instances = 0;
  int32_t SymbolCodeLength = 0;
  const Jbig2SymbolList* Symbols = nullptr;
  Jbig2TextTables Tables;
};

// Decodes a text region: through `decoder` and `contexts`, or, Huffman-coded, through
// `reader` (refinements then take arithmetic-coded runs of the reader's bytes).
Jbig2Bitmap Jbig2DecodeText(const Jbig2TextParameters& parameters, Jbig2ArithmeticDecoder* decoder,
                            Jbig2TextContexts& contexts, Jbig2BitReader* reader,
                            Jbig2Budget& budget);

// What a symbol dictionary segment says, after its flags.
struct Jbig2SymbolDictionaryParameters {
  bool Huffman = false;
  bool RefineAggregate = false;
  int32_t Template = 0;
  int32_t RefinementTemplate = 0;
  std::array<int32_t, 8> At = {3, -1, -3, -1, 2, -2, -2, -2};
  std::array<int32_t, 4> RefinementAt = {-1, -1, -1, -1};
  uint32_t Exported = 0;
  uint32_t NewSymbols = 0;
  const Jbig2HuffmanTable* Dh = nullptr;
  const Jbig2HuffmanTable* Dw = nullptr;
  const Jbig2HuffmanTable* BitmapSize = nullptr;
  const Jbig2HuffmanTable* AggregateInstances = nullptr;
};

// The contexts a symbol dictionary may hand on to the next that asks for them.
struct Jbig2SymbolContexts {
  std::vector<uint8_t> Generic;
  std::vector<uint8_t> Refinement;
};

// Decodes a symbol dictionary's data into its exported symbols. `contexts` holds the
// generic and refinement contexts to start from (empty: fresh) and those at the end.
Jbig2SymbolList Jbig2DecodeSymbolDictionary(const Jbig2SymbolDictionaryParameters& parameters,
                                            const Jbig2SymbolList& inputs,
                                            std::span<const uint8_t> data,
                                            Jbig2SymbolContexts& contexts, Jbig2Budget& budget);

// A pattern dictionary: GrayMax + 1 patterns of the size.
Jbig2SymbolList Jbig2DecodePatternDictionary(bool mmr, int32_t templateNumber, int32_t patternWidth,
                                             int32_t patternHeight, uint32_t grayMax,
                                             std::span<const uint8_t> data, Jbig2Budget& budget);

struct Jbig2HalftoneParameters {
  int32_t Width = 0;
  int32_t Height = 0;
  bool Mmr = false;
  int32_t Template = 0;
  bool EnableSkip = false;
  Jbig2Combination Combination = Jbig2Combination::Or;
  bool DefaultPixel = false;
  uint32_t GridWidth = 0;
  uint32_t GridHeight = 0;
  int32_t GridX = 0;
  int32_t GridY = 0;
  uint16_t StepX = 0;
  uint16_t StepY = 0;
};

Jbig2Bitmap Jbig2DecodeHalftone(const Jbig2HalftoneParameters& parameters,
                                const Jbig2SymbolList& patterns, std::span<const uint8_t> data,
                                Jbig2Budget& budget);

}  // namespace qv::platform::imaging::jbig2
