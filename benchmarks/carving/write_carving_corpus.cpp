// Makes a carving corpus image in the benchmark data folder (when it is not
// there already) and writes beside it where each sample lies:
//
//   write_carving_corpus mixed|media
//
// prints the image's path; <image>.truth.tsv lists one placed sample a line:
// its first sector, its size in bytes and its file name in the samples
// folder (whose truth file gives its SHA-256).
#include <cstdio>
#include <cstring>
#include <fstream>

#include "benchmarks/carving/carving_corpus.h"
#include "benchmarks/support/benchmark_data.h"

int main(int argc, char** argv) {
  using namespace orvicel::bench;
  if (argc != 2 || (std::strcmp(argv[1], "mixed") != 0 && std::strcmp(argv[1], "media") != 0)) {
    std::fputs("usage: write_carving_corpus mixed|media\n", stderr);
    return 2;
  }
  const CorpusKind kind = std::strcmp(argv[1], "mixed") == 0 ? CorpusKind::mixed : CorpusKind::media;
  const auto samples = corpusSamples(kind);
  const auto image = benchmarkDataFile(corpusImageName(kind), corpusBytes(),
                                       [&](std::ostream& out) { writeCorpus(kind, samples, &out); });
  std::ofstream truth(image.string() + ".truth.tsv", std::ios::trunc);
  truth << "sector\tsize\tsample\n";
  for (const CorpusPlacement& placed : writeCorpus(kind, samples, nullptr)) {
    truth << placed.offset / corpusSectorBytes << '\t' << samples[placed.sample].bytes.size() << '\t'
          << samples[placed.sample].name << '\n';
  }
  if (!truth.flush()) {
    std::fprintf(stderr, "write_carving_corpus: cannot write the truth beside %s\n", image.c_str());
    return 1;
  }
  std::printf("%s\n", image.c_str());
  return 0;
}
