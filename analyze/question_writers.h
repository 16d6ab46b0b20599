// The referee's questions in each output format, beside the model's: JSON
// sections, CSV tables (--table subgroups|coefficients|leave_one_out|
// influence|cumulative) and the text summary's paragraphs and tables.
#ifndef ZELVANT_ANALYZE_QUESTION_WRITERS_H_
#define ZELVANT_ANALYZE_QUESTION_WRITERS_H_

#include <string>
#include <string_view>

#include "analyze/output_sink.h"
#include "analyze/result.h"

namespace analyze {

// Appends ",\n  \"subgroups\": ..." and the other sections the run has to a
// JSON object being written into `sink` (its last value written, its brace
// not yet closed); a section of a row a study is handed on as it is written.
void appendQuestionsJson(OutputSink& sink, const Result& result);

// The CSV table `table` names (isQuestionTable), into `sink` (a table of a
// row a study handed on as it is written).
void writeQuestionCsv(const Result& result, std::string_view table, OutputSink& sink);

// The text summary's sections for the run's questions.
void appendQuestionsText(std::string& out, const Result& result);

}  // namespace analyze

#endif  // ZELVANT_ANALYZE_QUESTION_WRITERS_H_
