// The string table's share of creating the game scene: reading the 13-language table from its
// asset and choosing the language. The goal for the table and fonts together is 15 ms.
#include <benchmark/benchmark.h>

#include "localisation/CSVReader.h"
#include "localisation/localStr.h"

namespace {

void BM_ReadStringTable(benchmark::State& state) {
  for (auto _ : state) {
    auto table = unveil::CSVReader::Read("localStr");
    if (table.size() != 13) state.SkipWithError("the table is not 13 languages");
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_ReadStringTable)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_LookUpEveryCode(benchmark::State& state) {
  unveil::localStr::ar_str = unveil::CSVReader::Read("localStr");
  unveil::localStr::languageNum = 5;
  std::vector<std::string> codes;
  for (const auto& [code, value] : unveil::localStr::ar_str.at(5)) codes.push_back(code);
  for (auto _ : state)
    for (const std::string& c : codes) benchmark::DoNotOptimize(unveil::localStr::getStr(c));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}
BENCHMARK(BM_LookUpEveryCode)->Unit(benchmark::kMicrosecond);

}  // namespace
