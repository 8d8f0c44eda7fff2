// Small string helpers shared by several screens. Those that copy take the
// size of the destination and cut the copy to fit, always terminated: a
// listed file name can be longer than its caller's name buffer.
#pragma once

#include <cstddef>

// Removes every ' ' in place: "1 0 0 ms" -> "100ms".
void strx_remove_spaces(char* s);
// The part after the last '/', or the whole path when it has none.
void strx_basename(const char* path, char* out, std::size_t out_size);
// The name cut at its last '.', or the whole name when it has none.
void strx_strip_ext(const char* name, char* out, std::size_t out_size);
// The part after the last '.', or "" when there is none.
void strx_extension(const char* name, char* out, std::size_t out_size);
