// The few zlib calls the console-font loader makes, over plain files: the web
// build embeds the font already decompressed, so nothing is inflated here.
#pragma once
#include <cstdio>

using gzFile = std::FILE*;
inline constexpr int Z_OK = 0;
inline constexpr int Z_ERRNO = -1;

inline gzFile gzdopen(int fd, const char* mode) { return fdopen(fd, mode); }
inline int gzread(gzFile file, void* buffer, unsigned length) {
  const std::size_t n = std::fread(buffer, 1, length, file);
  return std::ferror(file) ? -1 : static_cast<int>(n);
}
inline int gzclose(gzFile file) { return std::fclose(file); }
// Read errors here are the system's: errno tells.
inline const char* gzerror(gzFile, int* code) {
  *code = Z_ERRNO;
  return "read error";
}
