/*
 * Holds the text names of effect measures and pooling methods, and the properties derived from
 * them, to fixed values. Each enumerator listed goes out through name and back through the parser,
 * so a name that only one side knows fails. For the measures, a table then takes values from the
 * analysis scale back to the natural one. The tests share no state and can run in any order.
 */
#include "meta/measure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "meta/method.h"

namespace meta {
namespace {

TEST(Measure, NamesReadBackCaseInsensitively) {
  for (Measure m : {Measure::OR, Measure::RR, Measure::RD, Measure::PETO, Measure::MD, Measure::SMD,
                    Measure::ROM, Measure::ZCOR, Measure::COR, Measure::PLO, Measure::PR,
                    Measure::IRR, Measure::GEN}) {
    EXPECT_EQ(parseMeasure(name(m)), m) << name(m);
  }
  EXPECT_EQ(parseMeasure("smd"), Measure::SMD);
  EXPECT_EQ(parseMeasure("ZCor"), Measure::ZCOR);
  // One letter more than a valid name: a parser that matched only the beginning would give SMD
  // here.
  EXPECT_EQ(parseMeasure("SMDH"), std::nullopt);
  EXPECT_EQ(parseMeasure(""), std::nullopt);
}

TEST(Measure, TransformsToTheNaturalScale) {
  struct Case {
    Measure measure;
    double value, expected;
    bool ratio;
  };
  // ZCOR and PLO have a transform without being ratios, so the two properties are checked apart:
  // log(0.25 / 0.75) goes back to the proportion 0.25.
  const Case cases[] = {
      {Measure::OR, std::log(2.0), 2, true},
      {Measure::PETO, 0, 1, true},
      {Measure::RR, std::log(0.5), 0.5, true},
      {Measure::ROM, std::log(3.0), 3, true},
      {Measure::IRR, std::log(1.5), 1.5, true},
      {Measure::ZCOR, std::atanh(0.3), 0.3, false},
      {Measure::PLO, std::log(0.25 / 0.75), 0.25, false},
      {Measure::SMD, 0.4, 0.4, false},
      {Measure::RD, -0.1, -0.1, false},
      {Measure::GEN, 7, 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(transform(c.measure, c.value), c.expected, 1e-15) << name(c.measure);
    EXPECT_EQ(isRatio(c.measure), c.ratio) << name(c.measure);
  }
  EXPECT_FALSE(hasTransform(Measure::MD));
  EXPECT_TRUE(hasTransform(Measure::PLO));
}

TEST(Method, NamesReadBackCaseInsensitively) {
  for (Method m : {Method::FE, Method::DL, Method::REML, Method::ML, Method::PM, Method::HS,
                   Method::SJ, Method::HE, Method::EB, Method::MH, Method::PETO}) {
    EXPECT_EQ(parseMethod(name(m)), m) << name(m);
  }
  EXPECT_EQ(parseMethod("reml"), Method::REML);
  EXPECT_EQ(parseMethod("Peto"), Method::PETO);
  EXPECT_EQ(parseMethod("GENQ"), std::nullopt);
  EXPECT_FALSE(isRandomEffects(Method::MH));
  EXPECT_TRUE(isRandomEffects(Method::EB));
}

}  // namespace
}  // namespace meta
