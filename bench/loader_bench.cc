// Loading a data file of generated studies with the echo of every value:
// through the transcript into a sink that keeps nothing (a piped run), and
// through the terminal renderer in its frames (a terminal run), and with a
// frame after every write. The records
// are those of bench/whole_process.py: two means, two standard deviations
// with two decimals, two whole group sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "config/programs.h"
#include "engine/loader.h"
#include "platform/console.h"
#include "platform/terminal_renderer.h"
#include "platform/transcript.h"
#include "tests/support/counting_speaker.h"

namespace zelvant {
namespace {

std::string generatedData(int k) {
  std::mt19937 random(static_cast<unsigned>(k));
  std::uniform_real_distribution<double> mean(10.0, 20.0);
  std::uniform_real_distribution<double> sd(1.0, 6.0);
  std::uniform_int_distribution<int> size(5, 200);
  std::string data;
  char line[96];
  for (int i = 0; i < k; ++i) {
    const int length =
        std::snprintf(line, sizeof line, "%.2f,%.2f,%.2f,%.2f,%d,%d\r\n", mean(random),
                      mean(random), sd(random), sd(random), size(random), size(random));
    data.append(line, static_cast<std::size_t>(length));
  }
  return data;
}

void dropBytes(std::string_view bytes) { benchmark::DoNotOptimize(bytes.data()); }

template <typename MakeOutput>
void loadEchoed(benchmark::State& state, MakeOutput makeOutput) {
  const std::string data = generatedData(static_cast<int>(state.range(0)));
  testing::CountingSpeaker speaker;
  for (auto _ : state) {
    Console console(ConsoleEncoding::utf8, makeOutput(), nullptr);
    const auto analysis = loadStudyTableFromBytes(kZelvant2Config, data, console, speaker);
    benchmark::DoNotOptimize(analysis.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(data.size()));
}

void BM_LoadPiped(benchmark::State& state) {
  loadEchoed(state, [] { return std::make_unique<TranscriptOutput>(dropBytes, dropBytes); });
}

// In the programs' frames, at most one every few milliseconds.
void BM_LoadOnTerminal(benchmark::State& state) {
  loadEchoed(state, [] {
    return std::make_unique<TerminalRenderer>(dropBytes, ConsoleEncoding::utf8,
                                              std::function<int()>(),
                                              RendererFrames{TerminalRenderer::kFrameInterval, {}});
  });
}

// A frame after every console operation: what drawing the changed rows costs.
void BM_LoadOnTerminalEveryWrite(benchmark::State& state) {
  loadEchoed(state,
             [] { return std::make_unique<TerminalRenderer>(dropBytes, ConsoleEncoding::utf8); });
}

BENCHMARK(BM_LoadPiped)->Arg(273)->Arg(2730)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOnTerminal)->Arg(273)->Arg(2730)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOnTerminalEveryWrite)->Arg(273)->Arg(2730)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvant

BENCHMARK_MAIN();
