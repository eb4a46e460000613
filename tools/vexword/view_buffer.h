// A string's bytes read through a stream without a copy.
#pragma once

#include <ios>
#include <streambuf>
#include <string>

namespace vexword {

// The bytes as a read-only stream buffer, without a copy: the get area is
// the whole text, and seeks move within it (the loader rewinds to byte 0).
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(const std::string& bytes) {
    char* begin = const_cast<char*>(bytes.data());  // never written: no put area
    setg(begin, begin, begin + bytes.size());
  }

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override {
    if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
    const off_type base = dir == std::ios_base::beg   ? 0
                          : dir == std::ios_base::cur ? gptr() - eback()
                                                      : egptr() - eback();
    return Place(base, off);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
    return Place(0, off_type(pos));
  }

 private:
  pos_type Place(off_type base, off_type off) {
    const off_type size = egptr() - eback();
    if (off < -base || off > size - base) return pos_type(off_type(-1));
    setg(eback(), eback() + (base + off), egptr());
    return pos_type(base + off);
  }
};

}  // namespace vexword
