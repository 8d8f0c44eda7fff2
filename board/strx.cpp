#include "board/strx.h"

#include <cstring>

namespace {

// An out_size of 0 writes nothing. Otherwise the copy is cut to out_size - 1 bytes: "report.wav"
// into 5 bytes gives "repo".
void copy_cut(const char* from, std::size_t length, char* out, std::size_t out_size) {
    if (out_size == 0) return;
    if (length > out_size - 1) length = out_size - 1;
    std::memcpy(out, from, length);
    out[length] = '\0';
}

}  // namespace

void strx_remove_spaces(char* s) {
    // The write pointer never passes the read pointer, so the string can be compacted in place.
    char* to = s;
    for (const char* from = s; *from; ++from)
        if (*from != ' ') *to++ = *from;
    *to = '\0';
}

void strx_basename(const char* path, char* out, std::size_t out_size) {
    // Only '/' counts as a separator.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    copy_cut(name, std::strlen(name), out, out_size);
}

void strx_strip_ext(const char* name, char* out, std::size_t out_size) {
    // Only the last dot counts: "a.b.c" gives "a.b" here and "c" from strx_extension.
    const char* dot = std::strrchr(name, '.');
    copy_cut(name, dot ? static_cast<std::size_t>(dot - name) : std::strlen(name), out, out_size);
}

void strx_extension(const char* name, char* out, std::size_t out_size) {
    const char* dot = std::strrchr(name, '.');
    const char* ext = dot ? dot + 1 : "";
    copy_cut(ext, std::strlen(ext), out, out_size);
}
