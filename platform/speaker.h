// The speaker: tones of a frequency for a duration in ticks of the 18.2 Hz
// system clock, and a beep.
#ifndef ZELVANT_PLATFORM_SPEAKER_H_
#define ZELVANT_PLATFORM_SPEAKER_H_

namespace zelvant {

inline constexpr float kTicksPerSecond = 18.2f;

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds hz for `ticks` clock ticks. Only a backend that really sounds waits.
  virtual void tone(int hz, float ticks) = 0;
  virtual void beep() = 0;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_SPEAKER_H_
