#include "meta/effects.h"

#include <cmath>

#include "meta/nan.h"

namespace meta {

std::size_t studyCount(Measure measure, const StudyData& data) {
  switch (measure) {
    case Measure::OR:
    case Measure::RR:
    case Measure::RD:
    case Measure::PETO:
      return data.ai.size();
    case Measure::MD:
    case Measure::SMD:
    case Measure::ROM:
      return data.m1i.size();
    case Measure::ZCOR:
    case Measure::COR:
      return data.ri.size();
    case Measure::PLO:
    case Measure::PR:
      return data.xi.size();
    case Measure::IRR:
      return data.x1i.size();
    case Measure::GEN:
      return data.yi.size();
  }
  return 0;
}

Table2x2 table2x2(const StudyData& data, std::size_t i) {
  const double ai = data.ai[i];
  const double ci = data.ci.size() > i ? data.ci[i] : kNaN;
  const double bi = data.bi.size() > i ? data.bi[i] : data.n1i.size() > i ? data.n1i[i] - ai : kNaN;
  const double di = data.di.size() > i ? data.di[i] : data.n2i.size() > i ? data.n2i[i] - ci : kNaN;
  return {ai, bi, ci, di};
}

Effects escalc(Measure measure, const StudyData& data, const EscalcOptions&) {
  Effects effects;
  effects.measure = measure;
  const std::size_t k = studyCount(measure, data);
  effects.yi.assign(k, std::numeric_limits<double>::quiet_NaN());
  effects.vi.assign(k, std::numeric_limits<double>::quiet_NaN());
  return effects;
}

}  // namespace meta
