#include "platform/input_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/stream_input.h"
#include "platform/terminal_kind.h"

namespace zelvant {
namespace {

// Input that arrives in pieces, as from a pipe or a terminal: each read gets
// at most the rest of the current piece, and the reads are counted.
struct PiecewiseInput {
  std::vector<std::string> pieces;
  std::size_t piece = 0;
  std::size_t at = 0;
  int reads = 0;

  long read(unsigned char* to, std::size_t size) {
    ++reads;
    if (piece == pieces.size()) return 0;
    const std::string& p = pieces[piece];
    const std::size_t n = std::min(size, p.size() - at);
    std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), n, to);
    at += n;
    if (at == p.size()) ++piece, at = 0;
    return static_cast<long>(n);
  }
};

TEST(InputBuffer, ALongReplyTakesAReadABlockNotAReadAByte) {
  // A reply of 1 MB and a second line, as one pipe delivers them.
  PiecewiseInput input{{std::string(1 << 20, 'a') + "\nsecond\n"}};
  InputBuffer buffer(
      [&input](unsigned char* to, std::size_t size) { return input.read(to, size); });
  StreamInput lines([&buffer] { return buffer.next(); }, ConsoleEncoding::utf8);
  const auto first = lines.readLine([](std::string_view) {}, 4095);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->tooLong);
  EXPECT_EQ(lines.readLine([](std::string_view) {}, 4095)->text, "second");
  EXPECT_EQ(lines.readLine([](std::string_view) {}, 4095), std::nullopt);
  // 1 MB in blocks of 64 KiB: 17 reads with the data, one more for the end.
  EXPECT_EQ(input.reads, static_cast<int>((1 << 20) / InputBuffer::kBlockBytes) + 2);
}

TEST(InputBuffer, HandsOutWhatAReadGaveBeforeReadingAgain) {
  // Replies typed one after the other: each read gives one line, and the
  // line is answered before the next read, which would wait for the user.
  PiecewiseInput input{{"first\n", "x", "second\n"}};
  InputBuffer buffer([&input](unsigned char* to, std::size_t size) { return input.read(to, size); },
                     4);
  std::string got;
  while (got.size() < 6) got += static_cast<char>(buffer.next());
  EXPECT_EQ(got, "first\n");
  EXPECT_EQ(input.reads, 2);  // "firs" and "t\n": the blocks of 4, no read beyond the line
  EXPECT_FALSE(buffer.holdsBytes());
  EXPECT_EQ(buffer.next(), 'x');
  EXPECT_EQ(input.reads, 3);
  for (const char c : std::string("second\n")) EXPECT_EQ(buffer.next(), c);
  EXPECT_EQ(buffer.next(), -1);
  EXPECT_EQ(buffer.next(), -1);  // the end stays the end
}

TEST(InputBuffer, AnErrorEndsTheInput) {
  InputBuffer buffer([](unsigned char*, std::size_t) { return -1L; });
  EXPECT_EQ(buffer.next(), -1);
}

TEST(TerminalKind, OnlyANamedTerminalThatIsNotDumbTakesEscapeSequences) {
  const std::pair<const char*, bool> cases[] = {
      {"xterm-256color", true},
      {"screen", true},
      {"tmux-256color", true},
      {"linux", true},
      {"vt100", true},
      {"dumb", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& [term, takes] : cases) {
    EXPECT_EQ(takesEscapeSequences(term), takes) << (term ? term : "(unset)");
  }
}

}  // namespace
}  // namespace zelvant
