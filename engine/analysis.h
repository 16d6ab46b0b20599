// One run's analysis state: the configuration, the study table, the three
// program-wide values the loader sets and the two mode flags the report sets.
//
// Every statistic is a function of a const Analysis. Only the report sections
// change it: the in-place rounding of printed n1 and n2 cells and of sumN1 and
// sumN2 (through printAndRoundCell and printAndRoundSizeTotal, which tell the
// store of the fast evaluation), and the mode flags before each table or box.
#ifndef ZELVANT_ENGINE_ANALYSIS_H_
#define ZELVANT_ENGINE_ANALYSIS_H_

#include <utility>

#include "engine/program_config.h"
#include "engine/study_table.h"
#include "platform/speaker.h"

namespace zelvant {

class Memo;
class Report;

// The two forms of a study's correlation: rhi (from the study's t or d and its
// sizes) and rci (sqrt(p * q) * d). The mode flags hold one each.
enum class CorrelationForm : unsigned char { rhi, rci };

struct Analysis {
  // A table as the loader creates it: studyCount its rows, the totals 0, the
  // flags as a program starts (rosenthalForm rhi, hunterSchmidtForm rci).
  Analysis(const ProgramConfig& programConfig, StudyTable studies, Speaker& runSpeaker)
      : config(programConfig),
        table(std::move(studies)),
        studyCount(static_cast<float>(table.rowCount())),
        speaker(runSpeaker) {}

  const ProgramConfig& config;
  StudyTable table;
  float studyCount = 0.0f;  // k: the number of lines of the data file
  float sumN1 = 0.0f;       // total of column 5, accumulated in row order
  float sumN2 = 0.0f;       // total of column 6
  // The form of the Rosenthal statistics (printed 0 for rhi, 1 for rci).
  CorrelationForm rosenthalForm = CorrelationForm::rhi;
  // The form of the Hunter & Schmidt statistics (printed 0 for rci, 1 for rhi).
  CorrelationForm hunterSchmidtForm = CorrelationForm::rci;
  Speaker& speaker;  // selector faults beep before the program ends
  // The store of the fast evaluation (engine/memo.h); none: every value is
  // computed as defined, afresh at each use.
  Memo* memo = nullptr;

  int k() const { return table.rowCount(); }
};

// A selector outside its range, a programming error no input can cause:
// sounds `beeps` beeps and ends the program.
[[noreturn]] void selectorFault(const Analysis& analysis, int beeps);

// Appends the field of study i's cell `column` (n1 or n2), rounding the cell in
// place; a rounding that changes it changes that study's row for the store.
void printAndRoundCell(Analysis& a, Report& report, int i, Column column);

// The size totals that a sum line prints.
enum class SizeTotal : unsigned char { sumN1, sumN2 };

// Appends the field of sumN1 or sumN2, rounding it in place; a rounding that
// changes it changes every pooled value for the store.
void printAndRoundSizeTotal(Analysis& a, Report& report, SizeTotal total);

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_ANALYSIS_H_
