// The store of the fast evaluation on its own: sums over the studies kept with
// their partial sums must give the left-to-right sum of the current terms
// after any change of rows, and values must follow the flag they read.
#include "engine/memo.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/programs.h"
#include "engine/run_time_error.h"
#include "tests/support/study_fixture.h"

namespace zelvant {
namespace {

using testing::StudyFixture;

// Σ terms from 0, left to right, in single precision.
float leftToRight(const std::vector<float>& terms) {
  float total = 0.0f;
  for (float term : terms) total = total + term;
  return total;
}

class MemoSum : public ::testing::Test {
 protected:
  MemoSum()
      : fixture_(kZelvant2Config, std::vector<std::array<float, 6>>(8, {1, 0, 1, 1, 5, 5})),
        memo_(8) {
    fixture_.analysis().memo = &memo_;
  }

  // The kept sum of `terms_`; counts the terms it reads.
  float sum() {
    return sumOverStudies(fixture_.analysis(), StudySum::inverseVariances,
                          [&](int j) {
                            ++reads_;
                            return Single(terms_[static_cast<std::size_t>(j - 1)]);
                          })
        .value();
  }
  // Study j's term changes, as a rounded cell would change it.
  void change(int j, float term) {
    terms_[static_cast<std::size_t>(j - 1)] = term;
    memo_.cellChanged(j);
  }

  StudyFixture fixture_;
  Memo memo_;
  std::vector<float> terms_ = {1e6f, 3.0f, 0.25f, 7.5f, 1.0f, 2.0f, 0.125f, 4.0f};
  int reads_ = 0;
};

TEST_F(MemoSum, IsComputedOnceWhileNothingChanges) {
  EXPECT_EQ(sum(), leftToRight(terms_));
  EXPECT_EQ(sum(), leftToRight(terms_));
  EXPECT_EQ(reads_, 8);
}

TEST_F(MemoSum, KeepsThePrefixBeforeAChangedStudy) {
  sum();
  reads_ = 0;
  change(6, 2.5f);  // visible in every later partial sum
  EXPECT_EQ(sum(), leftToRight(terms_));
  EXPECT_EQ(reads_, 3);  // studies 6 to 8
}

TEST_F(MemoSum, StopsWhenAPartialSumComesOutAsBefore) {
  sum();
  reads_ = 0;
  // 1e6 + 3 and 1e6 + 3.01 round to the same single: nothing after study 2 moves.
  change(2, 3.01f);
  EXPECT_EQ(sum(), leftToRight(terms_));
  EXPECT_EQ(reads_, 1);
}

TEST_F(MemoSum, DoesNotStopBeforeTheLastChangedStudy) {
  sum();
  change(2, 3.01f);  // absorbed: the partial sum of study 2 is as before
  change(7, 64.0f);  // not absorbed
  EXPECT_EQ(sum(), leftToRight(terms_));
}

TEST_F(MemoSum, ATermThatEndsTheRunLeavesNoPartialSumTrusted) {
  sum();
  change(2, 3.01f);
  change(4, 7.75f);
  bool fail = true;
  const auto failingSum = [&] {
    return sumOverStudies(fixture_.analysis(), StudySum::inverseVariances, [&](int j) {
      if (j == 6 && fail) endRun(RunTimeError::divisionByZero);
      return Single(terms_[static_cast<std::size_t>(j - 1)]);
    });
  };
  EXPECT_THROW(failingSum(), RunTimeFault);
  fail = false;
  EXPECT_EQ(failingSum().value(), leftToRight(terms_));
  change(3, 0.5f);
  EXPECT_EQ(sum(), leftToRight(terms_));
}

TEST(Memo, KeepsAValuePerValueOfTheFlagItReads) {
  StudyFixture fixture(kZelvant2Config, {{1, 0, 1, 1, 5, 5}});
  Analysis& a = fixture.analysis();
  Memo memo(1);
  a.memo = &memo;
  int computed = 0;
  const auto zrc2i = [&](float value) {
    return reuseOrCompute(a, StudyValue::zrc2i, 1,
                          [&] {
                            ++computed;
                            return Single(value);
                          })
        .value();
  };
  a.rosenthalForm = CorrelationForm::rhi;
  EXPECT_EQ(zrc2i(1.0f), 1.0f);
  a.rosenthalForm = CorrelationForm::rci;
  EXPECT_EQ(zrc2i(2.0f), 2.0f);
  a.hunterSchmidtForm = CorrelationForm::rhi;  // a flag zrc2i does not read
  EXPECT_EQ(zrc2i(3.0f), 2.0f);
  a.rosenthalForm = CorrelationForm::rhi;
  EXPECT_EQ(zrc2i(4.0f), 1.0f);
  EXPECT_EQ(computed, 2);
  memo.cellChanged(1);
  EXPECT_EQ(zrc2i(5.0f), 5.0f);
}

TEST(Memo, ARowChangeKeepsTheOtherStudiesAndDropsThePooledValues) {
  StudyFixture fixture(kZelvant2Config, {{1, 0, 1, 1, 5, 5}, {1, 0, 1, 1, 5, 5}});
  Analysis& a = fixture.analysis();
  Memo memo(2);
  a.memo = &memo;
  const auto ti = [&](int i, float value) {
    return reuseOrCompute(a, StudyValue::ti, i, [&] { return Single(value); }).value();
  };
  const auto dPlus = [&](float value) {
    return reuseOrCompute(a, PooledValue::dPlus, [&] { return Single(value); }).value();
  };
  ti(1, 1.0f);
  ti(2, 2.0f);
  dPlus(3.0f);
  memo.cellChanged(2);
  EXPECT_EQ(ti(1, 10.0f), 1.0f);
  EXPECT_EQ(ti(2, 20.0f), 20.0f);
  EXPECT_EQ(dPlus(30.0f), 30.0f);
  memo.sizeTotalChanged();
  EXPECT_EQ(ti(1, 100.0f), 1.0f);
  EXPECT_EQ(dPlus(300.0f), 300.0f);
}

}  // namespace
}  // namespace zelvant
