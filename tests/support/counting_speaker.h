// A speaker that only counts its tones and beeps: for tests, fuzz targets and
// the benchmark, which run the engine without sound.
#ifndef ZELVANT_TESTS_SUPPORT_COUNTING_SPEAKER_H_
#define ZELVANT_TESTS_SUPPORT_COUNTING_SPEAKER_H_

#include "platform/speaker.h"

namespace zelvant::testing {

class CountingSpeaker : public Speaker {
 public:
  void tone(int, float) override { ++tones; }
  void beep() override { ++beeps; }
  int tones = 0;
  int beeps = 0;
};

}  // namespace zelvant::testing

#endif  // ZELVANT_TESTS_SUPPORT_COUNTING_SPEAKER_H_
