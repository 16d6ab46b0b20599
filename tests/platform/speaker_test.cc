/*
 * Tests the speakers that stand in for a PC's sound: one that logs each sound as a line of text,
 * one that rings a terminal bell, and the choice between them by a setting. The log is checked by
 * reading the file back. The bell runs on callbacks for ringing, waiting and telling the time, so
 * a test can count rings and add up waits without taking real time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sound.h"

namespace zelvant {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path freshPath(const std::string& name) {
  const auto path =
      std::filesystem::temp_directory_path() / ("zelvant_" + std::to_string(getpid()) + "_" + name);
  // The log is appended to, so a file left by an earlier process with the same id would spoil the
  // comparison.
  std::filesystem::remove(path);
  return path;
}

TEST(ToneLogLine, TicksAreTheShortestDecimalOfTheFloat) {
  // Widened to double, 0.1f is about 0.10000000149; the line must show the shortest text that
  // still gives the same float.
  EXPECT_EQ(toneLogLine(1000, 0.1f), "tone 1000 0.1");
  EXPECT_EQ(toneLogLine(100, 1.0f), "tone 100 1");
  EXPECT_EQ(toneLogLine(19900, 0.1f), "tone 19900 0.1");
  EXPECT_EQ(toneLogLine(800, 4.55f), "tone 800 4.55");
}

TEST(LogSpeaker, AppendsOneLinePerSoundAndSharesTheFile) {
  const auto path = freshPath("sound.log");
  {
    // Both speakers have the file open at once. The beep lands between the two tones only if each
    // line is written out when its sound is made, not when the speaker goes.
    std::unique_ptr<Speaker> first = makeSystemSpeaker(("log:" + path.string()).c_str());
    LogSpeaker second(path.string());
    first->tone(1000, 0.1f);
    second.beep();
    first->tone(100, 1.0f);
  }
  LogSpeaker(path.string()).tone(400, 0.1f);  // a later run appends
  EXPECT_EQ(readFile(path), "tone 1000 0.1\nbeep\ntone 100 1\ntone 400 0.1\n");
  std::filesystem::remove(path);
}

// A bell on a clock that only moves when the speaker waits.
struct FakeBell {
  int rings = 0;
  std::chrono::steady_clock::time_point now{};
  std::chrono::microseconds waited{0};
  BellSpeaker speaker{[this] { ++rings; },
                      [this](std::chrono::microseconds d) {
                        now += d;
                        waited += d;
                      },
                      [this] { return now; }};
};

TEST(BellSpeaker, RingsOnceForABeepAndAFewTimesForASweep) {
  FakeBell bell;
  bell.speaker.beep();
  EXPECT_EQ(bell.rings, 1);

  FakeBell sweep;
  // Up from 100 to 19900 is 100 tones and down from 20000 to 400 is 99, hence the 199 waits below.
  // They last about 1.1 seconds together, in which at most 4 rings are allowed.
  for (int f = 100; f <= 20000; f += 200) sweep.speaker.tone(f, 0.1f);
  for (int f = 20000; f >= 300; f -= 200) sweep.speaker.tone(f, 0.1f);
  EXPECT_GE(sweep.rings, 1);
  EXPECT_LE(sweep.rings, 4);
  EXPECT_EQ(sweep.waited, 199 * toneDuration(0.1f));  // a bell sounds, so it waits
}

TEST(BellSpeaker, TimerBeepsThreeSecondsApartEachRing) {
  FakeBell bell;
  for (int i = 0; i < 3; ++i) {
    bell.speaker.tone(1000, 0.1f);
    bell.now += std::chrono::seconds(3);
  }
  EXPECT_EQ(bell.rings, 3);
}

TEST(SystemSpeaker, SettingChoosesTheBackendAndAnUnknownValueWarnsOnce) {
  EXPECT_NE(dynamic_cast<SilentSpeaker*>(makeSystemSpeaker("off").get()), nullptr);
  const auto path = freshPath("chosen.log");
  EXPECT_NE(dynamic_cast<LogSpeaker*>(makeSystemSpeaker(("log:" + path.string()).c_str()).get()),
            nullptr);
  std::filesystem::remove(path);

  ::testing::internal::CaptureStderr();
  EXPECT_NE(makeSystemSpeaker("loud"), nullptr);
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("loud"), std::string::npos);
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1);
}

TEST(ToneDuration, TicksOfThe18Point2HzClock) {
  EXPECT_EQ(toneDuration(18.2f), std::chrono::microseconds(1000000));
  // One tick is 1 / 18.2 seconds, or 54945 whole microseconds.
  EXPECT_EQ(toneDuration(1.0f), std::chrono::microseconds(54945));
  EXPECT_EQ(toneDuration(0.0f), std::chrono::microseconds(0));
}

}  // namespace
}  // namespace zelvant
