/*
 * Translates between a plot's output number and the function number it is published under. An
 * output number is simply a position in one of two tables, so one template indexes the table and
 * the other searches it. XY output 2 gives 301, and 301 gives 2 back.
 */
#include "plots/plot_outputs.h"

#include <array>
#include <cstddef>

namespace korvel {

namespace {

constexpr std::array<int32_t, 4> kXYPlotOutputs = {299, 300, 301, 302};
constexpr std::array<int32_t, 3> kCountPlotOutputs = {112, 32, 241};

template <size_t N>
int32_t FunctionOf(const std::array<int32_t, N>& outputs, int32_t output) {
  // Keeps the index inside the table: XY output 4 gives -1.
  if (output < 0 || static_cast<size_t>(output) >= N) return -1;
  return outputs[static_cast<size_t>(output)];
}

template <size_t N>
int32_t OutputOf(const std::array<int32_t, N>& outputs, int32_t function) {
  for (size_t i = 0; i < N; ++i) {
    if (outputs[i] == function) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

int32_t XYPlotOutputFunction(int32_t output) { return FunctionOf(kXYPlotOutputs, output); }
int32_t XYPlotFunctionOutput(int32_t function) { return OutputOf(kXYPlotOutputs, function); }
int32_t CountPlotOutputFunction(int32_t output) { return FunctionOf(kCountPlotOutputs, output); }
int32_t CountPlotFunctionOutput(int32_t function) { return OutputOf(kCountPlotOutputs, function); }

}  // namespace korvel
