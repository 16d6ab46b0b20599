// Input taken a block at a time and handed out a byte at a time, so that a
// long reply costs a few reads of the system, not one a byte.
#ifndef ZELVANT_PLATFORM_INPUT_BUFFER_H_
#define ZELVANT_PLATFORM_INPUT_BUFFER_H_

#include <cstddef>
#include <functional>
#include <vector>

namespace zelvant {

class InputBuffer {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  // `read` fills at most `size` bytes at `to` with what is there (waiting
  // only while nothing is) and returns their count, 0 at the end of the
  // input, or less than 0 on an error.
  using Read = std::function<long(unsigned char* to, std::size_t size)>;

  explicit InputBuffer(Read read, std::size_t blockBytes = kBlockBytes)
      : read_(std::move(read)), block_(blockBytes) {}

  // Whether bytes already read are waiting: the next byte needs no read.
  bool holdsBytes() const { return next_ < end_; }

  // The next byte (0..255), or -1 at the end of the input or on an error.
  // Reads a block only when no byte is waiting, and takes what the read
  // gives: a reply typed or piped so far is never waited on to fill it.
  int next() {
    if (next_ == end_) {
      const long got = read_(block_.data(), block_.size());
      if (got <= 0) return -1;
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    return block_[next_++];
  }

 private:
  Read read_;
  std::vector<unsigned char> block_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace zelvant

#endif  // ZELVANT_PLATFORM_INPUT_BUFFER_H_
