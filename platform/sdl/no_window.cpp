// Built instead of the SDL2 window when SDL2 is not installed: the programs
// then run headless only.
#include "platform/backend.h"

namespace plat {

std::unique_ptr<Backend> make_sdl_backend(const Options&, std::string& error) {
    error = "this build has no window support (SDL2 was not found); use --headless";
    return nullptr;
}

}  // namespace plat
